# Platform layers: autostart entry and graphics back-end choice.
brevane_add_test(tst_Platform
  SOURCES ${TEST_DIR}/tst_Platform.cpp
  LIBS brevane_platform)
