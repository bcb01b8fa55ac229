import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The sign of pending work: a tinted icon turning once every 15 s while visible.
Item {
    id: mainItem

    property color indicatorColor: DefaultStyle.main1_500_main
    property alias indicatorHeight: busyIndicator.height
    property alias indicatorWidth: busyIndicator.width

    width: busyIndicator.width
    height: busyIndicator.height

    // Turns from the next turn of the event loop on that finds it still shown: shown and hidden again at once (a
    // list's model reset in one go), it draws no frame and starts no animation. An animation started and stopped
    // before Qt's animation timer takes it in, as the last other one ends, leaves that timer stopping its driver
    // twice (it then warns that the driver is not running).
    property bool _turning: false
    function _updateTurning() {
        mainItem._turning = mainItem.visible
    }
    onVisibleChanged: {
        if (mainItem.visible)
            Qt.callLater(mainItem._updateTurning)
        else
            mainItem._turning = false
    }
    Component.onCompleted: if (mainItem.visible) Qt.callLater(mainItem._updateTurning)

    Control.BusyIndicator {
        id: busyIndicator
        width: Utils.getSizeWithScreenRatio(60)
        height: width
        running: mainItem.visible
        anchors.centerIn: mainItem
        contentItem: EffectImage {
            id: busyImage
            imageWidth: mainItem.width
            imageHeight: mainItem.height
            imageSource: AppIcons.busyIndicator
            colorizationColor: mainItem.indicatorColor
            RotationAnimator {
                objectName: "busyRotation"
                target: busyImage
                running: busyIndicator.running && mainItem._turning
                from: 0
                to: 360
                loops: Animation.Infinite
                duration: 15000
            }
        }
    }
}
