import QtQuick

// The documents run over a real SIP core: the contact search of the creation forms, the accounts and call snippets,
// the account card with its presence menu over an account of the core, with the team search over the PBX team
// directory, and the contact editor and pages over contacts of the core. The conversation documents are in
// ChatViews.qml, ChatListViews.qml and ChatHistoryViews.qml, run by programs of their own.
Item {
    ContactSearch {}
    AccountsSnippet {}
    CallSnippet {}
    AccountCard {}
    ContactEditor {}
    ContactPageTest {}
    ContactSharedFilesTest {}
    TeamPageTest {}
}
