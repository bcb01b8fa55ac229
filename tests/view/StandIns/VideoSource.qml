import QtQuick

// Stands in for a call's video source (what screen or window it shares), which no class of the program gives yet.
QtObject {
    property QtObject core: QtObject {
        property int screenSharingIndex: -1
        property var windowId: 0
    }
}
