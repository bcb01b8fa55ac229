import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The voicemail button: an icon button with, at its top right, the number of
// new messages ("99+" from 100) or a bell badge when messages wait without a
// number. Every size follows scaleFactor.
Rectangle {
    id: mainItem

    property int voicemailCount: 0
    property bool showMwi: false
    property real scaleFactor: 1.0

    signal clicked

    color: "transparent"
    implicitWidth: Utils.getSizeWithScreenRatio(42 * scaleFactor)
    implicitHeight: Utils.getSizeWithScreenRatio(36 * scaleFactor)

    IconButton {
        id: iconButton
        objectName: "voicemailButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        width: Utils.getSizeWithScreenRatio(33 * mainItem.scaleFactor)
        height: width
        style: ButtonStyle.noBackground
        icon.source: AppIcons.voicemail
        icon.width: width
        icon.height: height
        Accessible.name: qsTr("voicemail_accessible_name")
        onClicked: mainItem.clicked()
    }
    Text {
        objectName: "voicemailCountBadge"
        visible: mainItem.showMwi && mainItem.voicemailCount > 0
        anchors.top: parent.top
        anchors.right: parent.right
        width: Utils.getSizeWithScreenRatio(14 * mainItem.scaleFactor)
        height: width
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        text: mainItem.voicemailCount >= 100 ? "99+" : String(mainItem.voicemailCount)
        color: DefaultStyle.danger_500_main
        font.weight: Typography.p2.weight
        font.pixelSize: Typography.p2.pixelSize * mainItem.scaleFactor
    }
    Rectangle {
        objectName: "voicemailBellDot"
        visible: mainItem.showMwi && mainItem.voicemailCount === 0
        anchors.top: parent.top
        anchors.right: parent.right
        width: Utils.getSizeWithScreenRatio(14 * mainItem.scaleFactor)
        height: width
        radius: width / 2
        color: DefaultStyle.danger_500_main
        EffectImage {
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(1.5 * mainItem.scaleFactor)
            imageSource: AppIcons.bell
            colorizationColor: DefaultStyle.grey_0
        }
    }
}
