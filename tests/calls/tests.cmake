brevane_add_test(tst_call_history_proxy SOURCES ${TEST_DIR}/tst_call_history_proxy.cpp
  LIBS brevane_calls brevane_conference brevane_app)

# Application-wide key combinations acting on the current call.
brevane_add_test(tst_keyboardshortcuts
  SOURCES ${TEST_DIR}/tst_keyboardshortcuts.cpp
  LIBS brevane_calls brevane_utils)

# The call model and call core against real calls between two SIP cores on 127.0.0.1, and with a peer written by hand
# for the requests no SIP stack of the tests sends (an INFO of its own, RTCP TMMBR).
brevane_add_test(tst_call_core
  SOURCES ${TEST_DIR}/tst_call_core.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
# The video surface showing a real video call's pictures, drawn with OpenGL as the program draws, and the call sharing
# a screen: on a virtual X server.
brevane_add_test(tst_camera_surface
  SOURCES ${TEST_DIR}/tst_camera_surface.cpp
  LIBS brevane_calls brevane_media brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1024x768x24"
  ENV "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=;QSG_RHI_BACKEND=opengl")
brevane_add_test(tst_call_list
  SOURCES ${TEST_DIR}/tst_call_list.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
# The user's sound in calls and merged conferences with two baresip peers, on a PulseAudio server of the test's own
# (tests/common/LoopbackSoundServer.hpp): who hears whom, and the microphone's capture streams after each end.
brevane_add_test(tst_conference_sound
  SOURCES ${TEST_DIR}/tst_conference_sound.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 240)
# The user's sound each way in a call and in a merged conference with two baresip peers, with a microphone that gives
# 2 s at once and with a steady one: packets a second and jitter at the peers, continuity and levels. The echo of the
# user's loudspeaker in the microphone, in a call and in a conference, runs as a test entry of its own.
brevane_add_test(tst_call_sound
  SOURCES ${TEST_DIR}/tst_call_sound.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 300 ARGS soundEachWay)
get_test_property(tst_call_sound ENVIRONMENT call_sound_environment)
if(TARGET tst_call_sound)
  add_test(NAME tst_call_sound_echo COMMAND $<TARGET_FILE:tst_call_sound> noEchoOfTheLoudspeaker)
else()
  add_test(NAME tst_call_sound_echo COMMAND $<TARGET_FILE:${TEST_TARGET}> tst_call_sound noEchoOfTheLoudspeaker)
endif()
set_tests_properties(tst_call_sound_echo PROPERTIES TIMEOUT 300 ENVIRONMENT "${call_sound_environment}")
# Cores, lists and proxies destroyed while their models report on the SIP-core thread. A program of its own, so that
# scripts/test-sanitize can build it, and only what it needs, with the sanitizers.
brevane_add_test(tst_thread_lifetime OWN_PROGRAM
  SOURCES ${TEST_DIR}/tst_thread_lifetime.cpp
  LIBS brevane_calls brevane_accounts brevane_contacts brevane_conference brevane_sipcore brevane_settings
       brevane_utils brevane_bridge talvio
  TIMEOUT 300)
# A conference mixed by the program's SIP core with two peers sending video: the participants' devices and their
# video on a surface, the participant list with its administrator right, invitation time-out and removal; on a
# virtual X server.
brevane_add_test(tst_conference_video
  SOURCES ${TEST_DIR}/tst_conference_video.cpp
  LIBS brevane_calls brevane_conference brevane_media brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1024x768x24"
  ENV "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=;QSG_RHI_BACKEND=opengl")
# A meeting booked at the conference server of the SIP core's tests (TestFocus.hpp, behind a kamailio registrar) and
# joined as the waiting room joins it, with two peers: the calls window's participant and device lists, an
# administrator right, an invitation withdrawn at the server after its time-out and a participant taken out; and
# the user's screen shared in such a meeting, the server telling everyone who shares. On a virtual X server, whose
# screen is shared.
brevane_add_test(tst_meeting_join
  SOURCES ${TEST_DIR}/tst_meeting_join.cpp
  LIBS brevane_calls brevane_conference brevane_media brevane_sipcore brevane_settings brevane_utils talvio
       PkgConfig::SOFIA
  TIMEOUT 180
  LAUNCHER ${BREVANE_X_SERVER_RUN} -s "-screen 0 1024x768x24"
  ENV "QT_QPA_PLATFORM=xcb")
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
# The name of an unknown caller found in an LDAP directory (slapd on 127.0.0.1, tests/common/SlapdServer.hpp).
brevane_add_test(tst_remote_lookup
  SOURCES ${TEST_DIR}/tst_remote_lookup.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
# The call history beside a CardDAV address book on radicale that the program's SIP core synchronises.
brevane_add_test(tst_call_history_book
  SOURCES ${TEST_DIR}/tst_call_history_book.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio SQLite::SQLite3 TIMEOUT 120)
# A user's years of calls (the data-set generator's ten thousand contacts and twenty thousand calls) in the call
# history, with the program's SIP core registered at a kamailio on 127.0.0.1.
brevane_add_test(tst_call_history_large
  SOURCES ${TEST_DIR}/tst_call_history_large.cpp
  LIBS brevane_calls brevane_sipcore brevane_settings brevane_utils talvio SQLite::SQLite3 TIMEOUT 180)
target_compile_definitions(${TEST_TARGET} PRIVATE TALVIO_DATASET_BINARY="$<TARGET_FILE:talvio_dataset>")
add_dependencies(${TEST_TARGET} talvio_dataset)
