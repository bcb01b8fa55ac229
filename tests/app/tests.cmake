# The SIP-core thread and its checks.
brevane_add_test(tst_app_thread
  SOURCES ${TEST_DIR}/tst_app_thread.cpp
  LIBS brevane_app)

# The application object in process: command list, one run of the command line per process,
# graphics back-end wiring, the update popup link.
brevane_add_test(tst_app_object
  SOURCES ${TEST_DIR}/tst_app_object.cpp
  LIBS brevane_app
  ENV "BREVANE_FORCE_SOFTWARE_RENDERING=1;BREVANE_FORCE_D3D11_RENDERING=1")
# It opens the user guide that the build makes.
add_dependencies(${TEST_TARGET} brevane_user_guide)

# The program itself: command line, start and stop, single-instance forwarding.
brevane_add_test(tst_app_cli
  SOURCES ${TEST_DIR}/tst_app_cli.cpp ${TEST_DIR}/AppProcess.hpp
  LIBS Qt6::Core
  TIMEOUT 180)
target_compile_definitions(${TEST_TARGET} PRIVATE BREVANE_PBX_BINARY="$<TARGET_FILE:BrevanePBX>")
add_dependencies(${TEST_TARGET} BrevanePBX)

# The program's data folder after a call with ZRTP (the program registered at a kamailio on 127.0.0.1, a second SIP
# core as the peer): its folders and files are the user's alone, what it held before the start too.
brevane_add_test(tst_app_data_folder
  SOURCES ${TEST_DIR}/tst_app_data_folder.cpp ${TEST_DIR}/AppProcess.hpp ${TEST_DIR}/PbxCallScene.hpp
  LIBS talvio Qt6::Core
  TIMEOUT 180)

# The presence that a call implies, in the program registered at a kamailio on 127.0.0.1 (a second SIP core as the
# peer): set, and the configuration written, once for each change.
brevane_add_test(tst_app_call_presence
  SOURCES ${TEST_DIR}/tst_app_call_presence.cpp ${TEST_DIR}/AppProcess.hpp ${TEST_DIR}/PbxCallScene.hpp
  LIBS talvio Qt6::Core
  TIMEOUT 180)

# SIGTERM obeyed within seconds by the program itself, during a start on the data-set generator's large set and with
# its SIP core's thread stuck, registered at a kamailio on 127.0.0.1.
brevane_add_test(tst_app_sigterm
  SOURCES ${TEST_DIR}/tst_app_sigterm.cpp ${TEST_DIR}/AppProcess.hpp
  LIBS Qt6::Core
  TIMEOUT 180)
target_compile_definitions(${TEST_TARGET} PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>")
add_dependencies(${TEST_TARGET} talvio_dataset)

brevane_add_test(tst_app_single_instance
  SOURCES ${TEST_DIR}/tst_app_single_instance.cpp ${TEST_DIR}/AppProcess.hpp
  LIBS Qt6::Core
  TIMEOUT 180)

# The window documents' members that the application calls by name.
brevane_add_test(tst_app_windows
  SOURCES ${TEST_DIR}/tst_app_windows.cpp
  LIBS brevane_view_test_support Qt6::QuickTest Qt6::Quick Qt6::QuickControls2 brevane_view brevane_viewplugin
       brevane_utils brevane_conference brevane_contacts brevane_calls brevane_accounts brevane_bridge brevane_data
       brevane_provisioning
  OWN_PROGRAM)
target_compile_definitions(tst_app_windows PRIVATE QUICK_TEST_SOURCE_DIR="${TEST_DIR}/qml")

# A remote configuration that the SIP core refuses, asked for as the command line asks: the application object of
# the test restarts the core and its main window says why.
brevane_add_test(tst_app_provisioning
  SOURCES ${TEST_DIR}/tst_app_provisioning.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app
  OWN_PROGRAM
  TIMEOUT 180)

# Received messages shown as the program wires them: the application object's core registered at a kamailio on
# 127.0.0.1, messages from a second core, a session bus of the test's own with a recording notification service; the
# conversation that a view reports on screen.
brevane_add_test(tst_app_notifications
  SOURCES ${TEST_DIR}/tst_app_notifications.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_notification_test_server brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 180)

# The shell around the windows, as the program wires it: the password prompt of an account that a kamailio on
# 127.0.0.1 challenges, the tray menu's entries and rebuilds, the download folder given to the core, the settings
# reloaded when an account is added.
brevane_add_test(tst_app_shell
  SOURCES ${TEST_DIR}/tst_app_shell.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 180)

# The program stopped while a call runs in the calls window: the application object of this process calls a second
# SIP core on 127.0.0.1 and is stopped as the program stops, the call running and the window open.
brevane_add_test(tst_app_teardown
  SOURCES ${TEST_DIR}/tst_app_teardown.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 120)

# What the user applies or removes in the program's main window outlives a kill -9 right after the window shows it
# done: the application object in child processes of the test (one folder for all, a kamailio, a radicale and a
# secret store of the test on 127.0.0.1), each killed at once, the next started from what it left.
brevane_add_test(tst_app_applied_on_disk
  SOURCES ${TEST_DIR}/tst_app_applied_on_disk.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app brevane_platform talvio
  OWN_PROGRAM
  TIMEOUT 300)
set_tests_properties(tst_app_applied_on_disk PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=")

# A call going on when the program itself is killed (SIGKILL) is in the history at the next start, cut off: the program
# registered at a kamailio on 127.0.0.1 calls a second SIP core there; the application object in a child process of
# the test starts on the folders it left.
brevane_add_test(tst_app_call_cut_off
  SOURCES ${TEST_DIR}/tst_app_call_cut_off.cpp ${TEST_DIR}/AppProcess.hpp ${TEST_DIR}/AppSandbox.hpp
          ${TEST_DIR}/PbxCallScene.hpp
  LIBS brevane_app talvio SQLite::SQLite3
  OWN_PROGRAM
  TIMEOUT 180)
target_compile_definitions(tst_app_call_cut_off PRIVATE BREVANE_PBX_BINARY="$<TARGET_FILE:BrevanePBX>")
add_dependencies(tst_app_call_cut_off BrevanePBX)
set_tests_properties(tst_app_call_cut_off PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=")

# A password the setup link's configuration gives wrong, corrected in the main window's authentication dialog, stays in
# use at the next start, which fetches the same configuration again; a configuration with another one replaces it
# (the application object in child processes of the test, one start each, on a kamailio and an https server of the
# test on 127.0.0.1).
brevane_add_test(tst_app_provisioned_password
  SOURCES ${TEST_DIR}/tst_app_provisioned_password.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio OpenSSL::SSL OpenSSL::Crypto
  OWN_PROGRAM
  TIMEOUT 300)
set_tests_properties(tst_app_provisioned_password PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=")

# What "Save" confirms, given in the program's main window (the application object of this process registered at a
# kamailio on 127.0.0.1): on disk when the confirmation shows, a codec on across a restart of the SIP core, the
# troubleshooting page's Save confirmed; a remote configuration applied from the advanced page leaves the window there.
brevane_add_test(tst_app_settings_saved
  SOURCES ${TEST_DIR}/tst_app_settings_saved.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio OpenSSL::SSL OpenSSL::Crypto
  OWN_PROGRAM
  TIMEOUT 180)
# On a screen of a laptop's size, where the settings pages' rows fit.
set_tests_properties(tst_app_settings_saved PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")

# The program stopped while its SIP-core thread is held inside the notifier (a message's chat sound that a named pipe
# of the test holds up; the message from a second SIP core on 127.0.0.1): the core's stop times out, and the
# announcement that goes on after the script engine has gone reaches no notifier.
brevane_add_test(tst_app_stop_stuck_core
  SOURCES ${TEST_DIR}/tst_app_stop_stuck_core.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 180)

# The program stopped right after its start while the secret store (a Secret Service of the test's own) has not
# answered: its late answer starts no SIP core.
brevane_add_test(tst_app_stop_at_start
  SOURCES ${TEST_DIR}/tst_app_stop_at_start.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 120)

# The controls of a call as a screen reader reads them over the desktop's accessibility bus (a session bus of the
# test's own, on which at-spi2-core's bus starts): the application object of this process registered at a kamailio on
# 127.0.0.1 beside a peer SIP core.
brevane_add_test(tst_app_call_accessibility
  SOURCES ${TEST_DIR}/tst_app_call_accessibility.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio Qt6::DBus
  OWN_PROGRAM
  TIMEOUT 180
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24"
  ENV "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8;LANGUAGE=")
# The calls window's controls where the tree says they lie, on a short screen, where its card scrolls.
brevane_test_apart(tst_app_call_accessibility tst_app_call_accessibility_short_screen
  FUNCTIONS controlsLieWhereTheTreeSaysOnAShortScreen
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x628x24")
# The main window's pages, each with what the user has there, read as a screen reader reads them.
brevane_test_apart(tst_app_call_accessibility tst_app_main_window_accessibility FUNCTIONS mainWindowControlsNamed)

# A call followed in both windows of the program (the application object of this process registered at a kamailio
# on 127.0.0.1 beside two peer SIP cores): the call shortcuts pressed in either window, what the main window's call
# panel shows, where the outcome of what the user asked is told. On an X server, where the windows take the keyboard.
# Do-not-disturb chosen in the presence menu at a kamailio on 127.0.0.1 that refuses PUBLISH: shown in force in that run
# and after a restart, and a call meanwhile changes no window (the application object in child processes of the test,
# one run each, in one folder).
brevane_add_test(tst_app_do_not_disturb
  SOURCES ${TEST_DIR}/tst_app_do_not_disturb.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 300)
set_tests_properties(tst_app_do_not_disturb PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=")

# The waiting tone of a second call during a call, as the speaker of a sound server of the test's own plays it.
brevane_add_test(tst_app_waiting_tone
  SOURCES ${TEST_DIR}/tst_app_waiting_tone.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 180)
set_tests_properties(tst_app_waiting_tone PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=")

brevane_add_test(tst_app_call_windows
  SOURCES ${TEST_DIR}/tst_app_call_windows.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_notification_test_server brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 300
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24"
  ENV "QT_QPA_PLATFORM=xcb;LC_ALL=C.UTF-8;LANGUAGE=;BREVANE_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
# Runs of its own, each well within its limit on two busy CPUs; the main entry runs every other function (a new one
# too).
# Its waiting call on a desktop with a notification service and a tray, on a session bus of its own.
brevane_test_apart(tst_app_call_windows tst_app_call_windows_desktop FUNCTIONS waitingCallOnADesktop TIMEOUT 180
  ENV BREVANE_TEST_ON_A_DESKTOP=1)
# The calls window's scenes with the script engine's garbage collected at each step, with baresip parties.
brevane_test_apart(tst_app_call_windows tst_app_calls_window_kept FUNCTIONS callsWindowShowsTheCallGoingOn TIMEOUT 240)
# Waiting calls beside a call and beside a conference, with baresip parties.
brevane_test_apart(tst_app_call_windows tst_app_call_windows_waiting
  FUNCTIONS waitingCallShownAnsweredAndDeclined callBesideAConferenceShownAndDeclined)
# Every page of the main window beside a docked call, at two sizes.
brevane_test_apart(tst_app_call_windows tst_app_call_windows_pages FUNCTIONS everyPageBesideTheDockedCall)
# What the user asks of a call as it ends (Hold, a key, a blind transfer), in the call panel and on the calls window's
# card; a second call and a merge asked in the calls window as its calls end, the end heard there after the refusal or
# before it.
brevane_test_apart(tst_app_call_windows tst_app_call_refusals FUNCTIONS requestOnACallEndingMeanwhileIsTold TIMEOUT 180)
# Both windows of a call drawn on the GUI thread under OpenGL through Mesa's software rasteriser (llvmpipe), as on a
# machine without a graphics processor.
brevane_test_apart(tst_app_call_windows tst_app_call_windows_software_gl FUNCTIONS windowsOfACallDrawnOnTheGuiThread
  ENV QT_QUICK_BACKEND= QSG_RHI_BACKEND=opengl LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe)
# A notice of the calls window at its narrowest, in English and in German, and the same notice in the main window.
brevane_test_apart(tst_app_call_windows tst_app_calls_window_notices
  FUNCTIONS noticesOfTheNarrowCallsWindowLeaveTheCallerInSight)

# A user's years of data (the large data set of talvio_dataset: a CardDAV book on a radicale of the test, a call
# history and conversations in the SIP core's database): the application object of this process registered at a
# kamailio on 127.0.0.1 answers a MESSAGE soon after the registration, builds its lists and stays within its memory.
brevane_add_test(tst_app_large_data
  SOURCES ${TEST_DIR}/tst_app_large_data.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 300)
target_compile_definitions(tst_app_large_data PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>")
add_dependencies(tst_app_large_data talvio_dataset)
# The program behind a proxy with the stock anti-flood (kamailio's pike as its stock configuration loads it), on a book
# of 1,000 contacts of a CardDAV server, for the 10 minutes of its start's presence wave and first refreshes; it waits
# meanwhile, and starts first (tests/CMakeLists.txt).
brevane_add_test(tst_app_proxy_anti_flood
  SOURCES ${TEST_DIR}/tst_app_proxy_anti_flood.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 1260
  ENV "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;QTEST_FUNCTION_TIMEOUT=1230000")
target_compile_definitions(tst_app_proxy_anti_flood PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>")
add_dependencies(tst_app_proxy_anti_flood talvio_dataset)
# The program behind a PBX with the stock anti-flood and a presence service that restarts, forgetting its bindings and
# subscriptions: gone for 30 s during the presence wave, and restarted at once after a refresh of the registration. It
# mostly waits for the PBX's grants (120 s registrations, 60 s subscriptions).
brevane_add_test(tst_app_registrar_restarts
  SOURCES ${TEST_DIR}/tst_app_registrar_restarts.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 600
  ENV "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;LANGUAGE=;QTEST_FUNCTION_TIMEOUT=570000")
target_compile_definitions(tst_app_registrar_restarts PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>")
add_dependencies(tst_app_registrar_restarts talvio_dataset)
# As a user of a language runs the program (a locale scripts/setup makes): the names sorted as that language sorts them.
set_tests_properties(tst_app_large_data PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=;LANG=de_DE.UTF-8;LANGUAGE=")
# The same with the contacts in the program's local book (as a user who imported a vCard file has them), under the
# same bounds.
add_test(NAME tst_app_large_data_local_book COMMAND $<TARGET_FILE:tst_app_large_data>)
set_tests_properties(tst_app_large_data_local_book PROPERTIES TIMEOUT 300 ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${TEST_DIR}/large-screen.json;QT_QUICK_BACKEND=software;LC_ALL=;LANG=de_DE.UTF-8;LANGUAGE=;BREVANE_DATA_SET_BOOK=local")

# Settings > Calls opened again and again in the program's main window (the application object of this process), with
# a ringtone of a long name and a PBX's do-not-disturb and desk phone, its first opening in the run first: no QML
# warning at any opening, the page laid out alike each time; the side bar's labels in one size, within the bar. In
# German, and in French at a scale of 150 %.
brevane_add_test(tst_app_settings_layout
  SOURCES ${TEST_DIR}/tst_app_settings_layout.cpp ${TEST_DIR}/AppSandbox.hpp
  LIBS brevane_app talvio
  OWN_PROGRAM
  TIMEOUT 180
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24"
  ENV "QT_QPA_PLATFORM=xcb;LC_ALL=;LANG=de_DE.UTF-8;LANGUAGE=")
add_test(NAME tst_app_settings_layout_scaled
  COMMAND ${BREVANE_X_SERVER_RUN} -s "-screen 0 1512x1007x24" $<TARGET_FILE:tst_app_settings_layout>)
set_tests_properties(tst_app_settings_layout_scaled PROPERTIES TIMEOUT 180 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;LC_ALL=;LANG=fr_FR.UTF-8;LANGUAGE=;QT_SCALE_FACTOR=1.5")

# Not a test: the time from the user's Quit to the program's end, in the scenes where the stop waits for something
# (a registered account, a book of 1,000 contacts subscribed or during its presence wave, a call, the PBX frozen or
# gone). bench_app_quit --binary <BrevanePBX> [--scene <name>]... [--runs N]
add_executable(bench_app_quit ${TEST_DIR}/bench_app_quit.cpp)
target_link_libraries(bench_app_quit PRIVATE brevane_notification_test_server talvio Qt6::Test Qt6::DBus Qt6::Network)
target_include_directories(bench_app_quit PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_app_quit PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>"
                                                  BREVANE_PBX_BINARY="$<TARGET_FILE:BrevanePBX>")
add_dependencies(bench_app_quit talvio_dataset)
