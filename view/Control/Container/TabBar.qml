import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The horizontal tab bar of the pages: one tab per label, an underline under
// the current and the hovered tab, a frame around a tab focused by keyboard.
Control.TabBar {
    id: mainItem

    property var model
    property real pixelSize: Typography.h3.pixelSize
    property real textWeight: Typography.h3.weight
    property int capitalization: Font.Capitalize

    wheelEnabled: true

    background: Item {
        id: tabBarBackground
        anchors.fill: parent
        Rectangle {
            id: barBG
            width: parent.width
            height: Utils.getSizeWithScreenRatio(4)
            anchors.bottom: parent.bottom
            color: DefaultStyle.grey_200
        }
    }

    Repeater {
        model: mainItem.model
        Control.TabButton {
            id: tabButton
            required property string modelData
            required property int index
            property bool shadowEnabled: activeFocus || hovered
            property bool keyboardFocus: FocusHelper.keyboardFocus
            readonly property bool current: mainItem.currentIndex === index

            width: implicitWidth
            activeFocusOnTab: true
            hoverEnabled: true
            Accessible.name: modelData

            ToolTip {
                text: tabButton.modelData
                delay: 1000
                visible: tabText.truncated && tabButton.hovered
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: tabButton.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
            background: Item {
                anchors.fill: parent
                Rectangle {
                    id: tabBackground
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: Utils.getSizeWithScreenRatio(5)
                    visible: tabButton.current || tabButton.hovered
                    color: tabButton.current ? DefaultStyle.main1_500_main : DefaultStyle.main2_400
                }
                MultiEffect {
                    anchors.fill: tabBackground
                    source: tabBackground
                    shadowEnabled: true
                    shadowColor: DefaultStyle.grey_1000
                    shadowBlur: 0.1
                    shadowOpacity: 0.5
                    visible: tabBackground.visible && tabButton.shadowEnabled
                }
                Rectangle {
                    id: borderBackground
                    width: tabButton.width
                    height: tabButton.height
                    color: "transparent"
                    border.color: "black"
                    border.width: 3
                    visible: tabButton.keyboardFocus
                }
            }
            contentItem: Text {
                id: tabText
                width: implicitWidth
                // Labels may be reactions and states sent by other people.
                textFormat: Text.PlainText
                font.pixelSize: mainItem.pixelSize
                font.weight: mainItem.textWeight
                font.capitalization: mainItem.capitalization
                color: tabButton.current ? DefaultStyle.main2_600 : DefaultStyle.main2_400
                maximumLineCount: 1
                elide: Text.ElideRight
                text: tabButton.modelData
                bottomPadding: Utils.getSizeWithScreenRatio(5)
            }
        }
    }
}
