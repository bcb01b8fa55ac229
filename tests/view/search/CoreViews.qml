import QtQuick

// The documents run over a real SIP core: the contact search of the creation forms, the accounts and call snippets
// and the conversation view with a conversation of the core.
Item {
    ContactSearch {}
    AccountsSnippet {}
    CallSnippet {}
    ChatComposer {}
    ChatPageTest {}
}
