brevane_add_test(talvio_config SOURCES ${TEST_DIR}/tst_talvio_config.cpp LIBS talvio TIMEOUT 240)
brevane_add_test(talvio_address SOURCES ${TEST_DIR}/tst_talvio_address.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_core SOURCES ${TEST_DIR}/tst_talvio_core.cpp LIBS talvio TIMEOUT 60)
brevane_add_test(talvio_logging SOURCES ${TEST_DIR}/tst_talvio_logging.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_provisioning SOURCES ${TEST_DIR}/tst_talvio_provisioning.cpp LIBS talvio Qt6::Network OpenSSL::SSL
                 TIMEOUT 120)
brevane_add_test(talvio_media_settings SOURCES ${TEST_DIR}/tst_talvio_media_settings.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_registration SOURCES ${TEST_DIR}/tst_talvio_registration.cpp LIBS talvio TIMEOUT 90)
brevane_add_test(talvio_documents SOURCES ${TEST_DIR}/tst_talvio_documents.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_events SOURCES ${TEST_DIR}/tst_talvio_events.cpp LIBS talvio PkgConfig::SOFIA TIMEOUT 120)
brevane_add_test(talvio_chat SOURCES ${TEST_DIR}/tst_talvio_chat.cpp LIBS talvio SQLite::SQLite3 TIMEOUT 180)
brevane_add_test(talvio_chat_rich SOURCES ${TEST_DIR}/tst_talvio_chat_rich.cpp LIBS talvio SQLite::SQLite3 TIMEOUT 120)
# Files and voice messages through a file server of the test (file_server.py, HTTP and HTTPS).
brevane_add_test(talvio_file_transfer SOURCES ${TEST_DIR}/tst_talvio_file_transfer.cpp LIBS talvio TIMEOUT 120)
brevane_add_test(talvio_contacts SOURCES ${TEST_DIR}/tst_talvio_contacts.cpp LIBS talvio TIMEOUT 60)
# Headsets: the reports of a HID headset written into a FIFO in place of its node (HeadsetTestSupport.hpp).
brevane_add_test(talvio_calls SOURCES ${TEST_DIR}/tst_talvio_calls.cpp LIBS talvio SQLite::SQLite3 PkgConfig::SOFIA
                 TIMEOUT 240)
brevane_add_test(talvio_tls SOURCES ${TEST_DIR}/tst_talvio_tls.cpp LIBS talvio TIMEOUT 30 ENV "${TALVIO_LSAN_SLOW_UNWIND}")
brevane_add_test(talvio_presence SOURCES ${TEST_DIR}/tst_talvio_presence.cpp LIBS talvio PkgConfig::SOFIA TIMEOUT 240)
# Many subscriptions ended a few at a time, at the pace of the core's bulk requests: most of the test's time (90 s of
# 123 on two busy CPUs), in an entry of its own.
brevane_test_apart(talvio_presence talvio_presence_ended_few_at_a_time FUNCTIONS endedFewAtATime)
# A subscription refreshed through kamailio's presence server over two of its 60 s grants.
brevane_add_test(talvio_presence_refresh SOURCES ${TEST_DIR}/tst_talvio_presence_refresh.cpp LIBS talvio TIMEOUT 240)
# A registration refused for a while, and the subscriptions made through it (a presence server and registrar of the
# test written with the SIP stack).
brevane_add_test(talvio_reachability SOURCES ${TEST_DIR}/tst_talvio_reachability.cpp LIBS talvio PkgConfig::SOFIA
                 TIMEOUT 300)
# Every request the core sends, as a proxy with the stock anti-flood counts them (kamailio logging each request).
brevane_add_test(talvio_request_pacing SOURCES ${TEST_DIR}/tst_talvio_request_pacing.cpp LIBS talvio PkgConfig::SOFIA
                 TIMEOUT 240)
# Its wave at a server that refuses presence (70 s of its 173 beside a busy loop on each of two processors), in an
# entry of its own.
brevane_test_apart(talvio_request_pacing talvio_request_pacing_refused FUNCTIONS pacedAtAServerRefusingPresence)
# A presence service that stops answering, a proxy that challenges every request and a book larger than the pace keeps,
# each in an entry of its own.
brevane_test_apart(talvio_request_pacing talvio_request_pacing_unanswered FUNCTIONS presenceServiceStopsAnswering)
brevane_test_apart(talvio_request_pacing talvio_request_pacing_challenged FUNCTIONS challengingProxy
                   closesLeaveOncePresenceIsOff)
brevane_test_apart(talvio_request_pacing talvio_request_pacing_large_book FUNCTIONS largeBookAskedWhole)
brevane_add_test(talvio_account_services SOURCES ${TEST_DIR}/tst_talvio_account_services.cpp LIBS talvio TIMEOUT 60)
brevane_add_test(talvio_dialplan SOURCES ${TEST_DIR}/tst_talvio_dialplan.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_media SOURCES ${TEST_DIR}/tst_talvio_media.cpp LIBS talvio TIMEOUT 60)
brevane_add_test(talvio_logupload SOURCES ${TEST_DIR}/tst_talvio_logupload.cpp LIBS talvio OpenSSL::SSL TIMEOUT 60)
brevane_add_test(talvio_tls_registration SOURCES ${TEST_DIR}/tst_talvio_tls_registration.cpp LIBS talvio TIMEOUT 120
                 ENV "${TALVIO_LSAN_SLOW_UNWIND}")
brevane_add_test(talvio_core_settings SOURCES ${TEST_DIR}/tst_talvio_core_settings.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_sdp SOURCES ${TEST_DIR}/tst_talvio_sdp.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_audio SOURCES ${TEST_DIR}/tst_talvio_audio.cpp LIBS talvio TIMEOUT 240)
brevane_add_test(talvio_rtp SOURCES ${TEST_DIR}/tst_talvio_rtp.cpp LIBS talvio TIMEOUT 300)
# The sound a stream plays: cuts of what waits for the device, skips of what waits in the jitter buffer, and the
# allocations of the concealment (counted by the program's own allocation functions).
brevane_add_test(talvio_playback SOURCES ${TEST_DIR}/tst_talvio_playback.cpp LIBS talvio TIMEOUT 30)
brevane_add_test(talvio_baresip SOURCES ${TEST_DIR}/tst_talvio_baresip.cpp LIBS talvio TIMEOUT 120)
brevane_add_test(talvio_pulse SOURCES ${TEST_DIR}/tst_talvio_pulse.cpp LIBS talvio TIMEOUT 180)
brevane_add_test(talvio_transfers SOURCES ${TEST_DIR}/tst_talvio_transfers.cpp LIBS talvio TIMEOUT 120)
brevane_add_test(talvio_sipp SOURCES ${TEST_DIR}/tst_talvio_sipp.cpp LIBS talvio TIMEOUT 150)
# The interop suite: SIPp scenarios (written by the test) for the ways PBXes and carriers behave, directly and through a
# kamailio proxy of several UDP workers. Its groups of rows (test functions) run as programs of their own, at once; the
# one over TLS unwinds slowly for the leak checker's suppressions of the TLS library.
brevane_add_test(talvio_sipp_interop SOURCES ${TEST_DIR}/tst_talvio_sipp_interop.cpp LIBS talvio PkgConfig::SOFIA
                 TIMEOUT 120 ARGS answered)
if(TARGET talvio_sipp_interop)
  set(interop_program $<TARGET_FILE:talvio_sipp_interop>)
else()
  set(interop_program $<TARGET_FILE:${TEST_TARGET}> tst_talvio_sipp_interop)
endif()
get_test_property(talvio_sipp_interop ENVIRONMENT interop_environment)
foreach(group tls outgoing incoming faults)
  add_test(NAME talvio_sipp_interop_${group} COMMAND ${interop_program} ${group})
  set(group_environment "${interop_environment}")
  if(group STREQUAL "tls")
    list(APPEND group_environment "${TALVIO_LSAN_SLOW_UNWIND}")
  endif()
  set_tests_properties(talvio_sipp_interop_${group} PROPERTIES TIMEOUT 120 ENVIRONMENT "${group_environment}")
endforeach()
brevane_add_test(talvio_encryption SOURCES ${TEST_DIR}/tst_talvio_encryption.cpp LIBS talvio PkgConfig::SOFIA OpenSSL::Crypto
                 TIMEOUT 240)
# Chat rooms and conferences of a conference server: the focus of the tests (TestFocus.hpp) is written with the SIP
# stack and the library's own parts (its mixer, audio sessions, documents).
brevane_add_test(talvio_group_chat SOURCES ${TEST_DIR}/tst_talvio_group_chat.cpp LIBS talvio PkgConfig::SOFIA
                 TIMEOUT 180)
brevane_add_test(talvio_meetings SOURCES ${TEST_DIR}/tst_talvio_meetings.cpp LIBS talvio PkgConfig::SOFIA
                 TIMEOUT 180)
# Snapshots of a call are read with QImage.
brevane_add_test(talvio_video SOURCES ${TEST_DIR}/tst_talvio_video.cpp LIBS talvio Qt6::Gui PkgConfig::SOFIA
                 TIMEOUT 180)
brevane_add_test(talvio_video_conference SOURCES ${TEST_DIR}/tst_talvio_video_conference.cpp LIBS talvio TIMEOUT 120)
brevane_add_test(talvio_video_loss SOURCES ${TEST_DIR}/tst_talvio_video_loss.cpp LIBS talvio TIMEOUT 120)
# Screen sharing of an Xvfb server the test starts and paints (Xlib for its window).
pkg_check_modules(TALVIO_TEST_X11 REQUIRED IMPORTED_TARGET x11)
# Video with baresip (vp8, fakevideo and snapshot modules); its PNG snapshots are read with QImage.
brevane_add_test(talvio_baresip_video SOURCES ${TEST_DIR}/tst_talvio_baresip_video.cpp LIBS talvio Qt6::Gui
                 Qt6::Network TIMEOUT 120)
# The library's H.264 received by a GStreamer pipeline (gst-launch-1.0); its PNG pictures are read with QImage.
brevane_add_test(talvio_gst_h264 SOURCES ${TEST_DIR}/tst_talvio_gst_h264.cpp LIBS talvio Qt6::Gui TIMEOUT 120)
brevane_add_test(talvio_screen SOURCES ${TEST_DIR}/tst_talvio_screen.cpp LIBS talvio PkgConfig::TALVIO_TEST_X11
                 TIMEOUT 120)
# The media tests reach the engine's own parts (files, sessions, packets) beside the library's interface.
foreach(media_test talvio_calls talvio_audio talvio_rtp talvio_playback talvio_baresip talvio_pulse talvio_transfers talvio_group_chat talvio_meetings
                   talvio_sipp_interop
                   talvio_video talvio_video_loss talvio_screen talvio_baresip_video talvio_gst_h264
                   talvio_video_conference talvio_encryption)
  if(TARGET ${media_test})
    target_include_directories(${media_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../talvio/src)
  endif()
endforeach()
# The presence, pacing and events tests move the event channels' clock (features/events/event_channel.hh).
foreach(clock_test talvio_presence talvio_request_pacing talvio_events)
  if(TARGET ${clock_test})
    target_include_directories(${clock_test} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../talvio/src)
  endif()
endforeach()
if(DEFINED TEST_TARGET)
  target_include_directories(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../talvio/src)
endif()
# The layers of the library, checked by the script that checks the program's folders.
add_test(NAME talvio_layers COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../scripts/check-folder-order ${CMAKE_CURRENT_LIST_DIR}/../..)
brevane_add_test(talvio_directories SOURCES ${TEST_DIR}/tst_talvio_directories.cpp LIBS talvio TIMEOUT 120)
# CardDAV against radicale (Debian's package), started by the test. Its book of 10000 cards is synchronised four
# times: 50 s alone in the sanitizer build, over four times that beside the other tests and a busy process on each
# processor.
brevane_add_test(talvio_radicale SOURCES ${TEST_DIR}/tst_talvio_radicale.cpp LIBS talvio Qt6::Network TIMEOUT 900)
# A benchmark program, not a test: build/tests/bench_directories <source folder>.
add_executable(bench_directories ${TEST_DIR}/bench_directories.cpp)
target_link_libraries(bench_directories PRIVATE Qt6::Core talvio)
