import QtQuick

// The conversations tab over the conversation list of a real SIP core. The conversation view's history is in
// ChatHistoryViews.qml, run by a program of its own.
Item {
    ChatPageTest {}
}
