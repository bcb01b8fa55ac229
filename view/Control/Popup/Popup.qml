import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Templates as T
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The styled base of the in-window popups: a card with a faint shadow and a
// coloured strip under its bottom edge.
Control.Popup {
    id: mainItem

    property color underlineColor: DefaultStyle.main1_500_main
    property real radius: Utils.getSizeWithScreenRatio(16)
    property bool hovered: mouseArea.containsMouse
    property bool keyboardFocus: FocusHelper.keyboardFocus

    padding: 0
    // A modal one dims the window but for what the window keeps free of its questions.
    T.Overlay.modal: ModalDimmer {}

    background: Item {
        Rectangle {
            x: 0
            y: 0
            width: mainItem.width
            height: mainItem.height + Utils.getSizeWithScreenRatio(2)
            color: mainItem.underlineColor
            radius: mainItem.radius
            visible: mainItem.underlineColor != undefined
        }
        Rectangle {
            id: backgroundItem
            width: mainItem.width
            height: mainItem.height
            radius: mainItem.radius
            color: DefaultStyle.grey_0
            border.color: DefaultStyle.grey_0
        }
        MultiEffect {
            anchors.fill: backgroundItem
            source: backgroundItem
            shadowEnabled: true
            shadowColor: DefaultStyle.grey_1000
            shadowBlur: 0.1
            shadowOpacity: 0.1
        }
        MouseArea {
            id: mouseArea
            anchors.fill: parent
            hoverEnabled: true
        }
    }
}
