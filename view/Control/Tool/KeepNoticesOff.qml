import QtQuick

// Keeps the notices of its item's window off the item, controls the user works with (the call's controls, a
// conversation's composer): while the item shows in that window, the window places its notices above it, or beside
// it. (The window forgets an item that is gone or has left it: nothing is asked of a window that may be going.)
QtObject {
    property Item item: null
    readonly property var window: item ? item.Window.window : null

    function _register() {
        if (window && typeof window.keepNoticesOff === "function")
            window.keepNoticesOff(item)
    }
    // Evaluated as the item is made and whenever it changes windows; the window is told a turn later, outside the
    // binding. (No Component.onCompleted: Qt 6.4 crashed tearing down a window whose items held many of these.)
    readonly property bool _inWindow: {
        if (window)
            Qt.callLater(_register)
        return !!window
    }
}
