import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The single-line text field: a pill 49 high, a password mode with a
// show-and-hide button, an error look.
Control.TextField {
    id: mainItem

    property bool hidden: false
    property bool isError: false
    property bool keyboardFocus: FocusHelper.keyboardFocus

    signal enterPressed

    implicitHeight: Utils.getSizeWithScreenRatio(49)
    leftPadding: Utils.getSizeWithScreenRatio(15)
    rightPadding: hidden ? eyeButton.width + Utils.getSizeWithScreenRatio(20) : Utils.getSizeWithScreenRatio(15)
    echoMode: hidden && !eyeButton.checked ? TextInput.Password : TextInput.Normal
    color: isError ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
    placeholderTextColor: DefaultStyle.placeholders
    font.family: DefaultStyle.defaultFont
    font.pixelSize: Typography.p1.pixelSize
    font.weight: Typography.p1.weight
    activeFocusOnTab: true
    verticalAlignment: TextInput.AlignVCenter

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return)
            mainItem.enterPressed()
    }

    background: Rectangle {
        radius: Math.round(height / 2)
        color: DefaultStyle.grey_100
        border.color: mainItem.isError ? DefaultStyle.danger_500_main
                                       : mainItem.keyboardFocus ? DefaultStyle.main2_900
                                                                : mainItem.activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.grey_200
        border.width: mainItem.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : Utils.getSizeWithScreenRatio(1)
    }

    Button {
        id: eyeButton
        objectName: "eyeButton"
        visible: mainItem.hidden
        checkable: true
        style: ButtonStyle.noBackground
        width: Utils.getSizeWithScreenRatio(24)
        height: Utils.getSizeWithScreenRatio(24)
        padding: 0
        icon.width: width
        icon.height: height
        icon.source: checked ? AppIcons.eyeShow : AppIcons.eyeHide
        contentImageColor: DefaultStyle.main2_600
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: (checked ? qsTr("hide_accessible_name") : qsTr("show_accessible_name")).arg(mainItem.Accessible.name)
    }
}
