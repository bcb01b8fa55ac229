# Utilities: window helpers, dialogs and focus helpers.
brevane_add_test(tst_utils
  SOURCES ${TEST_DIR}/tst_utils.cpp
  LIBS brevane_utils Qt6::Quick Qt6::Qml)

# Image providers, served from test resources under :/data.
brevane_add_test(tst_utils_providers
  SOURCES ${TEST_DIR}/tst_utils_providers.cpp ${TEST_DIR}/data/tst_images.qrc
  LIBS brevane_utils Qt6::Quick Qt6::Svg)
set_target_properties(tst_utils_providers PROPERTIES AUTORCC ON)

# Link and mention recognition, duration texts.
brevane_add_test(tst_utils_text
  SOURCES ${TEST_DIR}/tst_utils_text.cpp
  LIBS brevane_utils)
