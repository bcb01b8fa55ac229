brevane_add_test(tst_update_manager SOURCES ${TEST_DIR}/tst_update_manager.cpp LIBS brevane_provisioning brevane_app)
brevane_add_test(tst_neighbour_models SOURCES ${TEST_DIR}/tst_neighbour_models.cpp
  LIBS brevane_provisioning brevane_pbx brevane_crm brevane_contacts brevane_calls brevane_conference brevane_accounts brevane_app)
# Provisioning and updates against a local HTTPS server (the CRM tests' stand-in) and the program's SIP core, with a
# Secret Service of the test's own for the provisioning password.
set(provisioning_test_libs brevane_provisioning brevane_platform brevane_sipcore brevane_settings brevane_utils talvio)
brevane_add_test(tst_provisioning_manager SOURCES ${TEST_DIR}/tst_provisioning_manager.cpp
  LIBS ${provisioning_test_libs} TIMEOUT 180)
# The hand-over runs the updater program itself.
add_dependencies(${TEST_TARGET} BrevaneUpdater)
brevane_add_test(tst_update_installation SOURCES ${TEST_DIR}/tst_update_installation.cpp
  LIBS ${provisioning_test_libs} TIMEOUT 180 ENV "BREVANE_UPDATER=$<TARGET_FILE:BrevaneUpdater>")
brevane_add_test(tst_downloads SOURCES ${TEST_DIR}/tst_downloads.cpp LIBS ${provisioning_test_libs})
