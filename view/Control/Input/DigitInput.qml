import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A one-digit entry box of a code, with a focus line under the digit.
Control.TextField {
    id: mainItem

    property real inputSize: Utils.getSizeWithScreenRatio(100)
    property bool isError: false

    width: inputSize * 0.9
    height: inputSize
    implicitWidth: inputSize * 0.9
    implicitHeight: inputSize
    color: activeFocus ? DefaultStyle.main1_title : DefaultStyle.main2_500_main
    validator: RegularExpressionValidator {
        regularExpression: /[0-9]/
    }
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    overwriteMode: true
    placeholderText: "0"
    placeholderTextColor: "transparent"
    cursorDelegate: Item {}
    font.family: DefaultStyle.defaultFont
    font.pixelSize: inputSize / 2 | 0
    font.weight: 300

    background: Item {
        anchors.fill: parent
        Rectangle {
            id: background
            width: mainItem.inputSize * 0.9
            height: mainItem.inputSize
            radius: mainItem.inputSize * 0.15
            border.width: Utils.getSizeWithScreenRatio(1)
            border.color: mainItem.isError ? DefaultStyle.danger_500_main
                                           : mainItem.activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.main2_500_main
        }
        Rectangle {
            id: indicator
            width: mainItem.inputSize * 0.67
            height: Utils.getSizeWithScreenRatio(1)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(mainItem.inputSize / 8)
            color: DefaultStyle.main1_500_main
            visible: mainItem.activeFocus
        }
    }
}
