import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The red counter badge of unread items, shown only while there are some.
Control.Control {
    id: mainItem

    property int unread: 0
    property string badgeType: qsTr("unread")

    width: Utils.getSizeWithScreenRatio(14)
    height: Utils.getSizeWithScreenRatio(14)
    visible: unread > 0
    focus: true
    focusPolicy: Qt.TabFocus
    activeFocusOnTab: true
    Accessible.name: qsTr("unread_notification_accessible_name").arg(badgeType).arg(unread)

    background: Item {
        anchors.fill: parent
        Rectangle {
            id: background
            anchors.fill: parent
            radius: width / 2
            color: DefaultStyle.danger_500_main
            border.color: DefaultStyle.main2_900
            border.width: mainItem.activeFocus ? Utils.getSizeWithScreenRatio(2) : 0
        }
        MultiEffect {
            id: shadow
            anchors.fill: background
            source: background
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 1
            shadowOpacity: 0.15
            z: mainItem.z - 1
        }
    }
    contentItem: Text {
        anchors.fill: parent
        text: mainItem.unread > 99 ? "99+" : mainItem.unread
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: DefaultStyle.grey_0
        fontSizeMode: Text.Fit
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
    }
}
