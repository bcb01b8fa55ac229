# QML documents, run with Qt Quick Test.
brevane_add_test(tst_qml
  SOURCES ${TEST_DIR}/tst_qml.cpp
  LIBS Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin)
target_compile_definitions(tst_qml PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}")
