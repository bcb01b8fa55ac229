import QtQuick

// The documents run over a real SIP core: the contact search of the creation forms and the accounts snippet.
Item {
    ContactSearch {}
    AccountsSnippet {}
}
