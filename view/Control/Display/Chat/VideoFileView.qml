import QtQuick
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The one video of a message: a dark square with a play icon. The video is never decoded in the bubble; a press
// opens it in the desktop's player.
Rectangle {
    id: mainItem

    property var contentGui: null
    readonly property var contentCore: contentGui && contentGui.core ? contentGui.core : null

    color: DefaultStyle.grey_1000

    MouseArea {
        objectName: "videoPreviewArea"
        anchors.fill: parent
        enabled: mainItem.visible
        hoverEnabled: true
        propagateComposedEvents: false
        acceptedButtons: Qt.LeftButton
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
    EffectImage {
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(24)
        height: Utils.getSizeWithScreenRatio(24)
        imageSource: AppIcons.playFill
        colorizationColor: DefaultStyle.main2_0
    }
}
