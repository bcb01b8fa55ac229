import QtQuick

// The conversation view's documents run over a real SIP core: the view with a conversation of the core, its composer
// and its forwarding panel. The history and the conversations tab are in ChatListViews.qml, run by a program of
// their own.
Item {
    ChatComposer {}
    ChatForward {}
}
