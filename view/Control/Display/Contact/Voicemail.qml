import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The voicemail indicator: an icon button with, at its top right, the count of
// waiting messages ("99+" from 100) or a dot when messages wait without a count.
Item {
    id: mainItem

    property int voicemailCount: 0
    property bool showMwi: false

    signal clicked

    implicitWidth: Utils.getSizeWithScreenRatio(42)
    implicitHeight: Utils.getSizeWithScreenRatio(36)

    Button {
        id: iconButton
        objectName: "voicemailButton"
        anchors.fill: parent
        style: ButtonStyle.noBackground
        icon.source: AppIcons.voicemail
        icon.width: Utils.getSizeWithScreenRatio(26)
        icon.height: Utils.getSizeWithScreenRatio(26)
        Accessible.name: qsTr("voicemail_accessible_name")
        onClicked: mainItem.clicked()
    }
    Rectangle {
        objectName: "voicemailCountBadge"
        visible: mainItem.showMwi && mainItem.voicemailCount > 0
        anchors.top: parent.top
        anchors.right: parent.right
        height: Utils.getSizeWithScreenRatio(16)
        width: Math.max(height, countText.implicitWidth + Utils.getSizeWithScreenRatio(8))
        radius: height / 2
        color: DefaultStyle.danger_500_main
        Text {
            id: countText
            anchors.centerIn: parent
            text: mainItem.voicemailCount >= 100 ? "99+" : String(mainItem.voicemailCount)
            color: DefaultStyle.grey_1000
            font.pixelSize: Utils.getSizeWithScreenRatio(10)
            font.weight: Font.Bold
        }
    }
    Rectangle {
        objectName: "voicemailBellDot"
        visible: mainItem.showMwi && mainItem.voicemailCount <= 0
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: Utils.getSizeWithScreenRatio(2)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(2)
        width: Utils.getSizeWithScreenRatio(10)
        height: width
        radius: width / 2
        color: DefaultStyle.danger_500_main
    }
}
