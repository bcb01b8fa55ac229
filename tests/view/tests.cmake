# QML documents, run with Qt Quick Test: each control family in a tst_<Family>.qml
# file. The image provider of the program serves the icons; the settings and the
# application object are small stand-ins declared in the runner.
brevane_add_test(tst_qml
  SOURCES ${TEST_DIR}/tst_qml.cpp
  LIBS Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin brevane_utils brevane_data)
target_compile_definitions(tst_qml PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}")
