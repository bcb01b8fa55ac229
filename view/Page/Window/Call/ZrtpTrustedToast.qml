import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// "Device trusted": slides down from above the window's top edge and back up 4000 ms after the last
// opening; an opening while it shows, or while it slides, brings it back and starts the 4000 ms again.
// Its texts are the calls window's, translated under that window's name.
Control.Control {
    id: zrtpValidationToast
    objectName: "zrtpValidationToast"

    required property var callsWindow
    // The toast comes down to half the height of the window's header.
    required property Item headerItem

    function open() {
        if (callsWindow.isConference)
            return
        y = headerItem.height / 2
        autoCloseZrtpToast.restart()
    }
    function hide() {
        autoCloseZrtpToast.stop()
        y = -2 * height
    }
    y: -2 * height
    z: 1
    visible: y + height > 0
    anchors.horizontalCenter: parent.horizontalCenter
    topPadding: Utils.getSizeWithScreenRatio(8)
    bottomPadding: Utils.getSizeWithScreenRatio(8)
    leftPadding: Utils.getSizeWithScreenRatio(50)
    rightPadding: Utils.getSizeWithScreenRatio(50)
    clip: true
    Behavior on y {
        NumberAnimation {
            duration: 1000
        }
    }
    background: Rectangle {
        color: DefaultStyle.grey_0
        border.color: DefaultStyle.info_500_main
        border.width: Utils.getSizeWithScreenRatio(1)
        radius: Utils.getSizeWithScreenRatio(50)
    }
    contentItem: RowLayout {
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            Layout.fillWidth: true
            imageSource: AppIcons.trusted
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "zrtpValidationToastText"
            Layout.fillWidth: true
            text: qsTranslate("CallsWindow", "call_can_be_trusted_toast")
            color: DefaultStyle.info_500_main
            font.pixelSize: Utils.getSizeWithScreenRatio(14)
        }
    }

    Timer {
        id: autoCloseZrtpToast
        objectName: "autoCloseZrtpToast"
        interval: 4000
        repeat: false
        onTriggered: zrtpValidationToast.y = -2 * zrtpValidationToast.height
    }
}
