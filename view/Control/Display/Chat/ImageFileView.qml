import QtQuick
import Talvio
import UtilsCpp

// The one still picture of a message, shown large: the thumbnail made for it (decoded at a bounded size, never at
// whatever size the file claims). A press opens the file with the desktop's application.
Image {
    id: mainItem

    property var contentGui: null
    readonly property var contentCore: contentGui && contentGui.core ? contentGui.core : null

    mipmap: false
    autoTransform: true
    fillMode: Image.PreserveAspectFit
    source: contentCore && String(contentCore.thumbnail).length > 0 ? contentCore.thumbnail : ""

    MouseArea {
        objectName: "imagePreviewArea"
        anchors.fill: parent
        hoverEnabled: true
        propagateComposedEvents: true
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onContainsMouseChanged: {
            if (containsMouse)
                UtilsCpp.setGlobalCursor(Qt.PointingHandCursor)
            else
                UtilsCpp.restoreGlobalCursor()
        }
        onPressed: mouse => {
            mouse.accepted = true
            if (mainItem.contentCore)
                mainItem.contentCore.lOpenFile()
        }
    }
}
