# Platform layers: autostart entry and graphics back-end choice.
brevane_add_test(tst_Platform
  SOURCES ${TEST_DIR}/tst_Platform.cpp
  LIBS brevane_platform)

# The tray item over a session bus of the test's own (dbus-daemon), with and without a tray's watcher on it.
brevane_add_test(tst_tray_item
  SOURCES ${TEST_DIR}/tst_tray_item.cpp
  LIBS brevane_platform brevane_notification_test_server Qt6::DBus Qt6::Widgets)
