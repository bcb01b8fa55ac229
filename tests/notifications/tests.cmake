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

# Call and message notification rules; real calls from a second SIP core on 127.0.0.1.
brevane_add_test(tst_notifier_rules
  SOURCES ${TEST_DIR}/tst_notifier_rules.cpp
  LIBS brevane_notifications brevane_sipcore brevane_settings brevane_accounts talvio
  TIMEOUT 120)

# Frame counter: the rate over the last second and when it is announced.
brevane_add_test(tst_FPSCounter
  SOURCES ${TEST_DIR}/tst_FPSCounter.cpp
  LIBS brevane_notifications)
# Once more in a window drawn on a render thread (virtual X server, OpenGL, the threaded render loop).
if(BREVANE_TEST_STANDALONE)
  set(fps_counter_program $<TARGET_FILE:tst_FPSCounter>)
else()
  set(fps_counter_program $<TARGET_FILE:${TEST_TARGET}> tst_FPSCounter)
endif()
add_test(NAME tst_FPSCounter_threaded
  COMMAND ${BREVANE_X_SERVER_RUN} -s "-screen 0 640x480x24" ${fps_counter_program} countsTheFramesOfAThreadedWindow)
set_tests_properties(tst_FPSCounter_threaded PROPERTIES TIMEOUT 120
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QSG_RHI_BACKEND=opengl;QSG_RENDER_LOOP=threaded")

# Desktop notifications end to end: a session bus of the test's own with a recording notification service, real
# calls and messages from a second SIP core on 127.0.0.1; the notification documents and their icons.
brevane_add_test(tst_desktop_notifications
  SOURCES ${TEST_DIR}/tst_desktop_notifications.cpp
  LIBS brevane_notification_test_server brevane_notifications brevane_sipcore brevane_settings brevane_calls brevane_chat brevane_data talvio Qt6::DBus
  TIMEOUT 180)

# The unread badge: counting over a real SIP core written to by a second core on 127.0.0.1, drawing and blinking.
brevane_add_test(tst_event_count_notifier
  SOURCES ${TEST_DIR}/tst_event_count_notifier.cpp
  LIBS brevane_notifications brevane_sipcore brevane_settings brevane_data talvio
  TIMEOUT 120)
