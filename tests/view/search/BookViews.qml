import QtQuick

// The contacts page over a user's address book in the real SIP core (tst_qml_search_book).
Item {
    width: 1000
    height: 900
    ContactBookTest {}
}
