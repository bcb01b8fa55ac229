brevane_add_test(tst_update_manager SOURCES ${TEST_DIR}/tst_update_manager.cpp LIBS brevane_provisioning brevane_app)
brevane_add_test(tst_neighbour_models SOURCES ${TEST_DIR}/tst_neighbour_models.cpp
  LIBS brevane_provisioning brevane_pbx brevane_crm brevane_contacts brevane_calls brevane_conference brevane_accounts brevane_app)
