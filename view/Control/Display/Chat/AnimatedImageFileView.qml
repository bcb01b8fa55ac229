import QtQuick
import Talvio
import UtilsCpp

// The one animated picture of a message, played from its file in the bubble (only an animation whose frames stay
// within the decoding limits; any other file gets no source). A press opens the file with the desktop's application.
AnimatedImage {
    id: mainItem

    property var contentGui: null
    readonly property var contentCore: contentGui && contentGui.core ? contentGui.core : null
    readonly property string filePath: contentCore ? contentCore.filePath : ""

    mipmap: false
    autoTransform: true
    fillMode: Image.PreserveAspectFit
    // The address is made from the local path (a path read as "file:/" + path would name a host).
    source: contentCore && UtilsCpp.isAnimatedImage(filePath) ? UtilsCpp.localFileUrl(filePath) : ""

    MouseArea {
        objectName: "animatedPreviewArea"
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
