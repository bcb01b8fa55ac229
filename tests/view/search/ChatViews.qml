import QtQuick

// The conversation documents run over a real SIP core: the conversation view with a conversation of the core, its
// composer and forwarding panel, its history, and the conversations tab.
Item {
    ChatComposer {}
    ChatForward {}
    ChatHistory {}
    ChatPageTest {}
}
