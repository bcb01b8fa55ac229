# The conference core and its QML handle.
brevane_add_test(tst_conference_core SOURCES ${TEST_DIR}/tst_conference_core.cpp LIBS brevane_conference)
