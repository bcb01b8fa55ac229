import QtQuick

// Keeps its item free of the modal questions of its window (the call panel of the main window): while a question
// shows, the item stays undimmed and takes its clicks. (Made known to the window a turn later, outside the binding,
// as KeepNoticesOff does.)
QtObject {
    property Item item: null
    readonly property var window: item ? item.Window.window : null

    function _register() {
        if (window && window.freeOfQuestions !== undefined)
            window.freeOfQuestions = item
    }
    readonly property bool _inWindow: {
        if (window)
            Qt.callLater(_register)
        return !!window
    }
}
