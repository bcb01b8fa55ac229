import QtQuick

// The conversation view's documents run over a real SIP core: the view with a conversation of the core, its composer
// and its forwarding panel. The history and the conversations tab are in ChatHistoryViews.qml and ChatListViews.qml,
// run by programs of their own.
Item {
    ChatComposer {}
    ChatForward {}
}
