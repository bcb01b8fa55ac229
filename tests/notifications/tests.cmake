# Single-instance guard, run across real processes.
brevane_add_test(tst_SingleApplication
  SOURCES ${TEST_DIR}/tst_SingleApplication.cpp
  LIBS brevane_notifications
  TIMEOUT 180)
