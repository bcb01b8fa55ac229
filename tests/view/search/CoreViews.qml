import QtQuick

// The documents run over a real SIP core: the contact search of the creation forms the accounts and call snippets.
Item {
    ContactSearch {}
    AccountsSnippet {}
    CallSnippet {}
}
