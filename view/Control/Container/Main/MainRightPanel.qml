import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The frame of the right side of the main pages: a header strip casting a soft
// shadow over the content area below it.
ColumnLayout {
    id: mainItem

    property color panelColor: DefaultStyle.grey_100
    property alias headerContentItem: rightPanelHeader.contentItem
    property alias content: rightPanelContent.contentItem
    property alias header: rightPanelHeader
    // Already scaled by the caller.
    property int contentTopPadding: 0

    spacing: 0

    Control.Control {
        id: rightPanelHeader
        Layout.fillWidth: true
        topPadding: Utils.getSizeWithScreenRatio(30)
        bottomPadding: Utils.getSizeWithScreenRatio(24)
        leftPadding: Utils.getSizeWithScreenRatio(32)
        rightPadding: Utils.getSizeWithScreenRatio(32)
        z: rightPanelContent.z + 1
        background: Item {
            anchors.fill: parent
            Rectangle {
                id: bg
                anchors.fill: parent
                color: DefaultStyle.grey_0
            }
            MultiEffect {
                anchors.fill: bg
                source: bg
                shadowEnabled: true
                shadowColor: DefaultStyle.grey_1000
                shadowBlur: 1.0
                shadowOpacity: 0.05
                shadowVerticalOffset: Utils.getSizeWithScreenRatio(10)
                shadowHorizontalOffset: 0
            }
        }
    }

    Control.Control {
        id: rightPanelContent
        Layout.fillWidth: true
        Layout.fillHeight: true
        topPadding: mainItem.contentTopPadding
        background: Rectangle {
            anchors.fill: parent
            color: mainItem.panelColor
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton
                onClicked: rightPanelContent.forceActiveFocus()
            }
        }
    }
}
