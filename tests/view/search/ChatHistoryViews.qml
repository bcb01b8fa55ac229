import QtQuick

// The conversation view's history over a conversation of a real SIP core that the peer writes in. The conversations
// tab is in ChatListViews.qml, run by a program of its own.
Item {
    ChatHistory {}
}
