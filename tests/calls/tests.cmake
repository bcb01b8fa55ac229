# Application-wide key combinations acting on the current call.
brevane_add_test(tst_keyboardshortcuts
  SOURCES ${TEST_DIR}/tst_keyboardshortcuts.cpp
  LIBS brevane_calls brevane_utils)
