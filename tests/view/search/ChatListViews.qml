import QtQuick

// The conversation documents run over a real SIP core that read lists of it: the conversation view's history and
// the conversations tab over the conversation list.
Item {
    ChatHistory {}
    ChatPageTest {}
}
