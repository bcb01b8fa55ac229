# SIP core model and command interface, run against the real SIP core library on the loopback interface.
set(SIPCORE_TEST_LIBS brevane_sipcore brevane_settings brevane_utils brevane_bridge brevane_sipcore brevane_settings
    brevane_utils talvio)
brevane_add_test(tst_coremodel
  SOURCES ${TEST_DIR}/tst_coremodel.cpp
  LIBS ${SIPCORE_TEST_LIBS})
brevane_add_test(tst_climodel
  SOURCES ${TEST_DIR}/tst_climodel.cpp
  LIBS brevane_calls ${SIPCORE_TEST_LIBS})
brevane_add_test(tst_toolmodel_codecs
  SOURCES ${TEST_DIR}/tst_toolmodel_codecs.cpp
  LIBS ${SIPCORE_TEST_LIBS})
add_library(tst_codec_library SHARED ${TEST_DIR}/codec_library.cpp)
target_compile_definitions(${TEST_TARGET} PRIVATE CODEC_LIBRARY_PATH="$<TARGET_FILE:tst_codec_library>")
add_dependencies(${TEST_TARGET} tst_codec_library)
brevane_add_test(tst_coremodel_failure
  SOURCES ${TEST_DIR}/tst_coremodel_failure.cpp
  LIBS ${SIPCORE_TEST_LIBS})
brevane_add_test(tst_coremodel_migration
  SOURCES ${TEST_DIR}/tst_coremodel_migration.cpp
  LIBS ${SIPCORE_TEST_LIBS})
brevane_add_test(tst_coremodel_events
  SOURCES ${TEST_DIR}/tst_coremodel_events.cpp
  LIBS ${SIPCORE_TEST_LIBS} brevane_contacts brevane_utils TIMEOUT 90)
brevane_add_test(tst_bounded_network
  SOURCES ${TEST_DIR}/tst_bounded_network.cpp
  LIBS brevane_utils TIMEOUT 60)
brevane_add_test(tst_coremodel_calls
  SOURCES ${TEST_DIR}/tst_coremodel_calls.cpp
  LIBS brevane_calls ${SIPCORE_TEST_LIBS} brevane_platform TIMEOUT 120)
brevane_add_test(tst_coremodel_messages
  SOURCES ${TEST_DIR}/tst_coremodel_messages.cpp
  LIBS ${SIPCORE_TEST_LIBS} brevane_contacts brevane_chat TIMEOUT 120)
brevane_add_test(tst_coremodel_search
  SOURCES ${TEST_DIR}/tst_coremodel_search.cpp
  LIBS ${SIPCORE_TEST_LIBS} brevane_contacts TIMEOUT 60)
brevane_add_test(tst_coremodel_oidc
  SOURCES ${TEST_DIR}/tst_coremodel_oidc.cpp
  LIBS ${SIPCORE_TEST_LIBS} brevane_accounts TIMEOUT 60)
# Remote provisioning from a server of the test over HTTPS on 127.0.0.1 (tests/common/FakePbx.hpp).
brevane_add_test(tst_coremodel_provisioning
  SOURCES ${TEST_DIR}/tst_coremodel_provisioning.cpp
  LIBS ${SIPCORE_TEST_LIBS} OpenSSL::SSL OpenSSL::Crypto)
