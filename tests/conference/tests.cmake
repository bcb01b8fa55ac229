# The conference core and its QML handle.
brevane_add_test(tst_conference_core SOURCES ${TEST_DIR}/tst_conference_core.cpp LIBS brevane_conference)
# The conference core over a local conference of three SIP cores.
brevane_add_test(tst_conference_local SOURCES ${TEST_DIR}/tst_conference_local.cpp LIBS brevane_conference TIMEOUT 60)
# Meetings booked from the meeting record at the conference server of the SIP core's tests (TestFocus.hpp, written
# with the SIP stack and the library's own parts), with a registrar (kamailio) for the program's account.
brevane_add_test(tst_conference_meetings SOURCES ${TEST_DIR}/tst_conference_meetings.cpp LIBS brevane_conference
                 PkgConfig::SOFIA TIMEOUT 120)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/talvio/src)
# The conference model's events and requests, and the rules of the participant and device cores.
brevane_add_test(tst_participant_models SOURCES ${TEST_DIR}/tst_participant_models.cpp LIBS brevane_conference)
# The participant list's invitations in a conference mixed by the program's SIP core with peer cores.
brevane_add_test(tst_participant_invitations SOURCES ${TEST_DIR}/tst_participant_invitations.cpp
                 LIBS brevane_conference brevane_sipcore brevane_settings brevane_utils talvio TIMEOUT 120)
