import QtQuick

// An Image that can keep its last loaded picture on screen while a new source
// loads (`retainWhileLoading`, which Qt Quick's Image gains only in later Qt
// versions).
Image {
    id: mainItem

    property bool retainWhileLoading: false
    property url retainedSource

    onStatusChanged: {
        if (status === Image.Ready)
            retainedSource = source
    }

    Image {
        anchors.fill: parent
        visible: mainItem.retainWhileLoading && mainItem.status === Image.Loading && mainItem.retainedSource != ""
        source: visible ? mainItem.retainedSource : ""
        fillMode: mainItem.fillMode
        sourceSize: mainItem.sourceSize
    }
}
