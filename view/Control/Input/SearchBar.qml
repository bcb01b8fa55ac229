import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The rounded search field: a magnifier, the field, and at its right end a
// dialer button (empty field with a dial pad) or a clear button. `text` is the
// settled search text, taken 300 ms after the last change unless delaySearch is off;
// `typedText` is what the field holds now.
FocusScope {
    id: mainItem

    property bool magnifierVisible: true
    property var validator: RegularExpressionValidator {}
    property var numericPadPopup
    property alias numericPadButton: dialerButton
    readonly property bool hasActiveFocus: textField.activeFocus
    property alias color: backgroundItem.color
    property bool delaySearch: true
    property bool handleNumericPadPopupButtonsPressed: true
    property color borderColor: "transparent"
    property color focusedBorderColor: DefaultStyle.main2_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: 1
    property real keyboardFocusedBorderWidth: 3
    property string placeholderText: ""
    property color placeholderTextColor: DefaultStyle.main2_400
    property real textInputWidth: Utils.getSizeWithScreenRatio(350)
    property string text: textField.searchText
    readonly property string typedText: textField.text
    readonly property bool hasPad: numericPadPopup !== undefined && numericPadPopup !== null

    signal openNumericPadRequested

    function clearText() {
        textField.text = ""
    }
    // The search takes what was typed now, without waiting for the typing to pause.
    function settleText() {
        delayTimer.stop()
        textField.searchText = textField.text
    }

    implicitWidth: textInputWidth
    implicitHeight: Utils.getSizeWithScreenRatio(50)

    Rectangle {
        id: backgroundItem
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(28)
        color: DefaultStyle.grey_100
        border.color: textField.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                                              : textField.activeFocus ? mainItem.focusedBorderColor : mainItem.borderColor
        border.width: textField.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }

    EffectImage {
        id: magnifier
        visible: mainItem.magnifierVisible
        width: Utils.getSizeWithScreenRatio(20)
        height: Utils.getSizeWithScreenRatio(20)
        anchors.left: parent.left
        anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
        anchors.verticalCenter: parent.verticalCenter
        imageSource: AppIcons.magnifier
        colorizationColor: DefaultStyle.main2_500_main
    }

    Control.TextField {
        id: textField
        objectName: "searchTextField"

        property string searchText: ""
        property bool keyboardFocus: FocusHelper.keyboardFocus

        focus: true
        anchors.left: mainItem.magnifierVisible ? magnifier.right : parent.left
        anchors.leftMargin: mainItem.magnifierVisible ? 0 : Utils.getSizeWithScreenRatio(10)
        anchors.right: clearTextButton.left
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: mainItem.placeholderText
        placeholderTextColor: mainItem.placeholderTextColor
        color: DefaultStyle.main2_600
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
        selectByMouse: true
        validator: mainItem.validator instanceof RegularExpressionValidator
                   || mainItem.validator instanceof IntValidator || mainItem.validator instanceof DoubleValidator
                   ? mainItem.validator : null
        background: Item { opacity: 0 }
        cursorDelegate: Rectangle {
            visible: textField.cursorVisible
            width: 1
            color: DefaultStyle.main2_500_main
        }
        Accessible.name: qsTr("search_bar_accessible_name").arg(mainItem.placeholderText)

        onTextChanged: {
            if (mainItem.delaySearch)
                delayTimer.restart()
            else
                searchText = text
        }
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: event => {
            event.accepted = false
            const pad = mainItem.numericPadPopup
            if (mainItem.hasPad && pad.opened
                    && ((event.modifiers & Qt.KeypadModifier) || event.key === Qt.Key_Return)) {
                pad.keyPadKeyPressed(event)
                event.accepted = true
            }
        }

        Timer {
            id: delayTimer
            objectName: "searchDelayTimer"
            interval: 300
            onTriggered: textField.searchText = textField.text
        }
    }

    Button {
        id: dialerButton
        objectName: "dialerButton"
        visible: mainItem.hasPad && textField.text.length === 0
        checked: mainItem.hasPad && mainItem.numericPadPopup.visible
        checkable: false
        style: ButtonStyle.noBackground
        width: Utils.getSizeWithScreenRatio(30)
        height: Utils.getSizeWithScreenRatio(30)
        padding: 0
        icon.source: AppIcons.dialer
        icon.width: Utils.getSizeWithScreenRatio(24)
        icon.height: Utils.getSizeWithScreenRatio(24)
        contentImageColor: checked ? DefaultStyle.main1_500_main : DefaultStyle.main2_600
        hoveredImageColor: contentImageColor
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: qsTr("open_dialer_acccessibility_label")
        onClicked: {
            if (checked) {
                mainItem.numericPadPopup.close()
            } else {
                mainItem.openNumericPadRequested()
                if (mainItem.handleNumericPadPopupButtonsPressed && mainItem.hasPad)
                    mainItem.numericPadPopup.open()
            }
        }
    }

    Button {
        id: clearTextButton
        objectName: "clearTextButton"
        visible: textField.text.length > 0 && mainItem.enabled
        style: ButtonStyle.noBackground
        width: Utils.getSizeWithScreenRatio(24)
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        padding: 0
        icon.source: AppIcons.closeX
        Accessible.name: qsTr("clear_text_input_acccessibility_label")
        onClicked: textField.clear()
    }

    Connections {
        target: mainItem.hasPad && mainItem.handleNumericPadPopupButtonsPressed ? mainItem.numericPadPopup : null
        function onButtonPressed(text) {
            textField.text += text
        }
        // A key whose tone the call did not send goes again (its last one).
        function onKeyRefused(text) {
            const at = textField.text.lastIndexOf(text)
            if (at >= 0)
                textField.text = textField.text.slice(0, at) + textField.text.slice(at + text.length)
        }
        function onWipe() {
            textField.text = textField.text.slice(0, -1)
        }
    }
}
