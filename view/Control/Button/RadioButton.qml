import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A radio button: a ring in the page's colour, a dot inside while checked, a
// soft shadow while hovered or focused.
Control.RadioButton {
    id: mainItem

    property color color
    property real indicatorSize: Utils.getSizeWithScreenRatio(16)
    property bool shadowEnabled: activeFocus || hovered
    property bool checkOnClick: true

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    indicator: Item {
        implicitWidth: mainItem.indicatorSize
        implicitHeight: mainItem.indicatorSize
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            id: backgroundArea
            anchors.fill: parent
            radius: mainItem.indicatorSize / 2
            color: "transparent"
            border.color: mainItem.color
            border.width: Utils.getSizeWithScreenRatio(2)
            Rectangle {
                width: backgroundArea.width / 2
                height: backgroundArea.height / 2
                x: backgroundArea.width / 4
                y: backgroundArea.width / 4
                radius: width / 2
                color: mainItem.color
                visible: mainItem.checked
            }
        }
        MultiEffect {
            anchors.fill: backgroundArea
            source: backgroundArea
            visible: mainItem.shadowEnabled
            enabled: mainItem.shadowEnabled
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }
}
