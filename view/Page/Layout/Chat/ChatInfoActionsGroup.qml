import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A titled group of action rows: each record gives its icon, text, colour, whether it shows, whether it ends in an
// arrow, and the function a click runs.
ColumnLayout {
    id: mainItem

    property string title
    property var entries: []

    Text {
        objectName: "actionsGroupTitle"
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        text: mainItem.title
        color: DefaultStyle.main2_600
        font.pixelSize: Typography.h4.pixelSize
        font.weight: Typography.h4.weight
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(9)
        Layout.preferredHeight: rows.implicitHeight
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(15)
        ColumnLayout {
            id: rows
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            // One row per entry, made once: a changed entry (its text, its visibility) changes only the
            // row. (Rows made anew with each change crashed Qt 6.4's layout, which measured a destroyed row
            // while it polished.)
            Repeater {
                model: mainItem.entries.length
                delegate: ColumnLayout {
                    id: row
                    required property int index
                    // A row past a shortened list reads a hidden blank entry until it goes.
                    readonly property var modelData: mainItem.entries[index]
                                                     ?? ({ "icon": "", "visible": false, "text": "", "color": "transparent",
                                                           "showRightArrow": false, "action": () => {} })
                    property bool hovered: false
                    Layout.fillWidth: true
                    spacing: 0
                    Item {
                        objectName: "actionRow"
                        Layout.fillWidth: true
                        Layout.preferredHeight: row.modelData.visible ? Utils.getSizeWithScreenRatio(56) : 0
                        visible: row.modelData.visible
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(17)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                fillMode: Image.PreserveAspectFit
                                imageSource: row.modelData.icon
                                colorizationColor: row.modelData.color
                            }
                            Text {
                                objectName: "actionText"
                                Layout.fillWidth: true
                                verticalAlignment: Text.AlignVCenter
                                text: row.modelData.text
                                color: row.modelData.color
                                font.pixelSize: row.hovered ? Typography.p1b.pixelSize : Typography.p1.pixelSize
                                font.weight: row.hovered ? Typography.p1b.weight : Typography.p1.weight
                            }
                            EffectImage {
                                visible: row.modelData.showRightArrow
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                fillMode: Image.PreserveAspectFit
                                imageSource: AppIcons.rightArrow
                                colorizationColor: row.modelData.color
                            }
                        }
                        MouseArea {
                            objectName: "actionArea"
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onEntered: row.hovered = true
                            onExited: row.hovered = false
                            onClicked: row.modelData.action()
                        }
                    }
                    Rectangle {
                        visible: row.index < mainItem.entries.length - 1
                        Layout.fillWidth: true
                        Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(13)
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_200
                    }
                }
            }
        }
    }
}
