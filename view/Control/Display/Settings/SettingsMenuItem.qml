import QtQuick
import Talvio
import CustomControls
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// One entry of a settings menu: the title of a family of settings, highlighted
// while hovered, selected or focused from the keyboard or the program; a click,
// Space, Return or Enter reports it as chosen.
Item {
    id: mainItem

    property string titleText
    property bool isSelected: false
    // Room on either side of the title (less in a narrow menu).
    property real sideMargin: 25
    property bool keyboardOtherFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus

    signal selected

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    // A title of two lines (a narrow menu) makes the entry higher.
    height: visible ? Math.max(Utils.getSizeWithScreenRatio(50), titleLabel.implicitHeight + Utils.getSizeWithScreenRatio(16)) : 0
    Accessible.role: Accessible.ListItem
    //: "%1 settings"
    Accessible.name: qsTr("setting_tab_accessible_name").arg(titleText)

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            mainItem.selected()
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: mainItem.selected()

        // Rounded on the left, straight on the right: a pill whose right end lies outside the clipped area, closed
        // by a straight border line.
        Item {
            id: background
            objectName: "background"
            readonly property real borderWidth: mainItem.keyboardOtherFocus ? Utils.getSizeWithScreenRatio(3) : 0
            property color color: mainItem.isSelected ? DefaultStyle.main2_200
                                                      : mouseArea.containsMouse ? DefaultStyle.main2_100 : "transparent"
            anchors.fill: parent
            clip: true
            visible: mouseArea.containsMouse || mainItem.isSelected || mainItem.keyboardOtherFocus
            Rectangle {
                width: parent.width + height
                height: parent.height
                radius: height / 2
                color: background.color
                border.color: DefaultStyle.main2_900
                border.width: background.borderWidth
            }
            Rectangle {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: background.borderWidth
                color: DefaultStyle.main2_900
            }
        }
    }
    Text {
        id: titleLabel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: mainItem.sideMargin
        anchors.rightMargin: mainItem.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        text: mainItem.titleText
        font: Typography.h4
        // Between words only, never inside one.
        wrapMode: Text.WordWrap
    }
}
