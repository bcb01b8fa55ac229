# Single-instance guard, run across real processes.
brevane_add_test(tst_SingleApplication
  SOURCES ${TEST_DIR}/tst_SingleApplication.cpp
  LIBS brevane_notifications
  TIMEOUT 180)

# Session lock detection over private D-Bus daemons.
brevane_add_test(tst_LockEventFilter
  SOURCES ${TEST_DIR}/tst_LockEventFilter.cpp
  LIBS brevane_notifications Qt6::DBus)

# Notifier, desktop notification back end (private D-Bus daemon), registration layer.
brevane_add_test(tst_Notifications
  SOURCES ${TEST_DIR}/tst_Notifications.cpp
  LIBS brevane_notifications Qt6::DBus)
