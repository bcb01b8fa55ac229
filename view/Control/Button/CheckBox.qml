import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A check box: an empty square, or filled with a check mark when checked.
Control.CheckBox {
    id: mainItem

    property bool keyboardFocus: FocusHelper.keyboardFocus

    hoverEnabled: enabled
    indicator: Item {
        implicitWidth: Utils.getSizeWithScreenRatio(20)
        implicitHeight: Utils.getSizeWithScreenRatio(20)
        x: (mainItem.width - width) / 2
        y: (mainItem.height - height) / 2
        Rectangle {
            id: backgroundArea
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(3)
            border.color: mainItem.keyboardFocus ? DefaultStyle.main2_900 : mainItem.hovered || mainItem.activeFocus ? DefaultStyle.main1_700
                                                                                                                    : DefaultStyle.main1_500_main
            border.width: mainItem.hovered || mainItem.activeFocus || mainItem.keyboardFocus ? Utils.getSizeWithScreenRatio(3)
                                                                                            : Utils.getSizeWithScreenRatio(2)
            color: mainItem.checked ? DefaultStyle.main1_500_main : "transparent"
            EffectImage {
                anchors.fill: parent
                imageSource: AppIcons.check
                colorizationColor: DefaultStyle.grey_0
                visible: mainItem.checked
            }
        }
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
