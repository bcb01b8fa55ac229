# Account models and sign-in, run against the SIP core library (and a kamailio registrar) on 127.0.0.1.
set(ACCOUNTS_TEST_LIBS brevane_accounts brevane_sipcore brevane_settings brevane_utils brevane_bridge brevane_accounts
    brevane_sipcore brevane_settings brevane_utils talvio)
brevane_add_test(tst_account_signin
  SOURCES ${TEST_DIR}/tst_account_signin.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 180)
brevane_add_test(tst_account_model
  SOURCES ${TEST_DIR}/tst_account_model.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 60)
brevane_add_test(tst_account_devices
  SOURCES ${TEST_DIR}/tst_account_devices.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 120)
brevane_add_test(tst_oidc
  SOURCES ${TEST_DIR}/tst_oidc.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} OpenSSL::Crypto TIMEOUT 120)
brevane_add_test(tst_login_page
  SOURCES ${TEST_DIR}/tst_login_page.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 120)
brevane_add_test(tst_account_creation
  SOURCES ${TEST_DIR}/tst_account_creation.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 120)
brevane_add_test(tst_register_page
  SOURCES ${TEST_DIR}/tst_register_page.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 120)
brevane_add_test(tst_account_core
  SOURCES ${TEST_DIR}/tst_account_core.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 120)
brevane_add_test(tst_profile_avatar_store
  SOURCES ${TEST_DIR}/tst_profile_avatar_store.cpp
  LIBS ${ACCOUNTS_TEST_LIBS} TIMEOUT 60)
