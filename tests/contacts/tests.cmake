# Contacts: the directory models and address-book cores, run against the real SIP core on its own thread, with a
# CardDAV server the test starts on 127.0.0.1.
set(CONTACTS_TEST_LIBS brevane_contacts brevane_sipcore brevane_settings brevane_utils brevane_bridge brevane_contacts
    brevane_sipcore brevane_settings brevane_utils brevane_data talvio)
brevane_add_test(tst_contacts_directories
  SOURCES ${TEST_DIR}/tst_contacts_directories.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
brevane_add_test(tst_contacts_search
  SOURCES ${TEST_DIR}/tst_contacts_search.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
brevane_add_test(tst_contacts_friend
  SOURCES ${TEST_DIR}/tst_contacts_friend.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
brevane_add_test(tst_contacts_ldap
  SOURCES ${TEST_DIR}/tst_contacts_ldap.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
# The bind password in a Secret Service of the test's own.
brevane_add_test(tst_ldap_password
  SOURCES ${TEST_DIR}/tst_ldap_password.cpp
  LIBS ${CONTACTS_TEST_LIBS} brevane_platform
  TIMEOUT 120)
brevane_add_test(tst_contacts_phonebook
  SOURCES ${TEST_DIR}/tst_contacts_phonebook.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
brevane_add_test(tst_contacts_blf_presence
  SOURCES ${TEST_DIR}/tst_contacts_blf_presence.cpp
  LIBS ${CONTACTS_TEST_LIBS}
  TIMEOUT 120)
# A CardDAV book's password in a Secret Service of the test's own, the book on radicale.
brevane_add_test(tst_carddav_password
  SOURCES ${TEST_DIR}/tst_carddav_password.cpp
  LIBS ${CONTACTS_TEST_LIBS} brevane_platform
  TIMEOUT 120)
