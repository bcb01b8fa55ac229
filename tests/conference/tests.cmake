# The conference core and its QML handle.
brevane_add_test(tst_conference_core SOURCES ${TEST_DIR}/tst_conference_core.cpp LIBS brevane_conference)
# The conference core over a local conference of three SIP cores.
brevane_add_test(tst_conference_local SOURCES ${TEST_DIR}/tst_conference_local.cpp LIBS brevane_conference TIMEOUT 60)
# The conference model's events and requests, and the rules of the participant and device cores.
brevane_add_test(tst_participant_models SOURCES ${TEST_DIR}/tst_participant_models.cpp LIBS brevane_conference)
