# The conference core and its QML handle.
brevane_add_test(tst_conference_core SOURCES ${TEST_DIR}/tst_conference_core.cpp LIBS brevane_conference)
# The conference core over a local conference of three SIP cores.
brevane_add_test(tst_conference_local SOURCES ${TEST_DIR}/tst_conference_local.cpp LIBS brevane_conference TIMEOUT 60)
