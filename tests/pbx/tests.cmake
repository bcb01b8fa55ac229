# The PBX models against the PBX of the test (tests/common/FakePbx.hpp, HTTPS on 127.0.0.1) and the program's SIP core
# on its own thread.
set(PBX_TEST_LIBS brevane_pbx brevane_sipcore brevane_settings brevane_utils brevane_bridge talvio OpenSSL::SSL
    OpenSSL::Crypto)
brevane_add_test(tst_pbx_api SOURCES ${TEST_DIR}/tst_pbx_api.cpp LIBS ${PBX_TEST_LIBS})
# The chat sync's test also reads and changes the SIP core's database behind its back.
brevane_add_test(tst_pbx_chat_sync SOURCES ${TEST_DIR}/tst_pbx_chat_sync.cpp LIBS ${PBX_TEST_LIBS} SQLite::SQLite3
                 TIMEOUT 180)
foreach(test tst_pbx_call_history tst_pbx_voicemail tst_pbx_recordings tst_pbx_reporting)
  brevane_add_test(${test} SOURCES ${TEST_DIR}/${test}.cpp LIBS ${PBX_TEST_LIBS}
                   TIMEOUT 180)
endforeach()
