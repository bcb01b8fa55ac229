# CRM connectors against local HTTPS stand-ins of the providers' services, with a Secret Service of the test's own
# (gnome-keyring on a private D-Bus session) and the test playing the browser.
set(crm_test_libs brevane_crm brevane_platform brevane_sipcore brevane_settings brevane_utils talvio)
brevane_add_test(tst_crm_zoho SOURCES ${TEST_DIR}/tst_crm_zoho.cpp ${TEST_DIR}/CrmTestSupport.hpp
  LIBS ${crm_test_libs} TIMEOUT 180)
brevane_add_test(tst_crm_salesforce SOURCES ${TEST_DIR}/tst_crm_salesforce.cpp LIBS ${crm_test_libs} TIMEOUT 180)
brevane_add_test(tst_crm_reapit SOURCES ${TEST_DIR}/tst_crm_reapit.cpp LIBS ${crm_test_libs} TIMEOUT 180)
brevane_add_test(tst_crm_jupix SOURCES ${TEST_DIR}/tst_crm_jupix.cpp LIBS ${crm_test_libs} TIMEOUT 180)
brevane_add_test(tst_crm_opencrm SOURCES ${TEST_DIR}/tst_crm_opencrm.cpp LIBS ${crm_test_libs} TIMEOUT 180)
brevane_add_test(tst_crm_calllog SOURCES ${TEST_DIR}/tst_crm_calllog.cpp LIBS ${crm_test_libs} TIMEOUT 60)
brevane_add_test(tst_crm_facade SOURCES ${TEST_DIR}/tst_crm_facade.cpp LIBS ${crm_test_libs} TIMEOUT 180)
# A connector's sign-in listens on its fixed callback port (the providers know the redirect address): two runs of tests
# that use the same port cannot run at once.
foreach(entry tst_crm_zoho:17777 tst_crm_reapit:17778 tst_crm_salesforce:17779 tst_crm_jupix:17780)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 test)
  list(GET entry 1 port)
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "port_${port}")
endforeach()
