import QtQuick

// The documents run over a real SIP core: the contact search of the creation forms, the accounts and call snippets,
// the conversation view with a conversation of the core and its forwarding panel, and the account card with its
// presence menu over an account of the core, with the team search over the PBX team directory, and the contact editor
// over contacts of the core.
Item {
    ContactSearch {}
    AccountsSnippet {}
    CallSnippet {}
    ChatComposer {}
    ChatForward {}
    ChatHistory {}
    ChatPageTest {}
    AccountCard {}
    ContactEditor {}
    ContactPageTest {}
    ContactSharedFilesTest {}
    TeamPageTest {}
}
