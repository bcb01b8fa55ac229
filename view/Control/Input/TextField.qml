import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The single-line text field: a pill 49 high, a thin blinking cursor in the
// accent colour, a password mode with a show-and-hide button (reached with the
// Right key from the end of the text), an error look, an optional custom button, and, when
// asked, validation after a pause in typing that writes a valid text into a
// named property of its owner.
Control.TextField {
    id: mainItem

    property bool hidden: false
    property bool isError: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color backgroundColor: DefaultStyle.grey_100
    property color disabledBackgroundColor: DefaultStyle.grey_200
    property color backgroundBorderColor: DefaultStyle.grey_200
    property color activeBorderColor: DefaultStyle.main1_500_main
    property color errorBorderColor: DefaultStyle.danger_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property bool backgroundVisible: true
    property string initialText
    property string customButtonIcon
    property var customCallback: function () {}
    property string customButtonAccessibleName
    property string propertyName
    property var propertyOwner
    property var propertyOwnerGui
    property var isValid: function (text) { return true }
    property bool toValidate: false
    property int idleTimeOut: 200
    property bool canBeEmpty: true
    property bool empty: {
        var owner = propertyOwnerGui ? propertyOwnerGui.core : propertyOwner
        var value = owner ? owner[propertyName] : undefined
        return typeof value === "string" && value.length === 0
    }

    signal enterPressed
    signal validationChecked(bool valid)

    // Whether the user has changed the text since the field last took its initial text (keys, paste, undo), and
    // the initial text it took then.
    property bool edited: false
    property string takenText

    function resetText() {
        text = initialText
        takenText = initialText
        edited = false
    }
    // The text this field last wrote into its owner's property (null before its first write).
    property var writtenText: null

    // Checks the text and, when it passes, writes it into the owner's property
    // unless the owner already holds exactly that text. A property its owner does
    // not give back (a password reads as an empty text) is compared with what the
    // field wrote last: emptied again, the field writes the empty text too.
    function updateText() {
        empty = text.length === 0
        if (empty && !canBeEmpty) {
            validationChecked(false)
            return
        }
        if (propertyName.length > 0 && isValid(text)) {
            var owner = propertyOwnerGui ? propertyOwnerGui.core : propertyOwner
            if (!owner)
                return
            if (String(owner[propertyName]) !== text || (writtenText !== null && writtenText !== text))
                owner[propertyName] = text
            writtenText = text
            validationChecked(true)
        } else {
            validationChecked(false)
        }
    }

    // A page that sets the text itself keeps it. A field that validates checks its first value too, empty or not,
    // so that a mandatory field still empty is known to be so (a decorated field says it once the field was left or
    // the form's Save asked).
    Component.onCompleted: {
        if (initialText.length > 0)
            resetText()
        completed = true
        if (toValidate)
            idleTimer.restart()
    }
    // A value that comes after the field was made (a password the secret store gives later, a value read from the
    // SIP core) shows too, while the field still shows what it took and the user has not edited it, or once the
    // user has emptied it: what they typed is never replaced, and an empty field never stands for a value its owner
    // holds. Text a page set itself stays.
    property bool completed: false
    onInitialTextChanged: {
        if (!completed || text === initialText)
            return
        if (edited ? text.length === 0 : text === takenText)
            resetText()
    }
    onTextEdited: edited = true
    onTextChanged: if (toValidate) idleTimer.restart()
    onAccepted: {
        idleTimer.stop()
        updateText()
    }

    Timer {
        id: idleTimer
        interval: mainItem.idleTimeOut
        repeat: false
        onTriggered: mainItem.accepted()
    }

    implicitHeight: Utils.getSizeWithScreenRatio(49)
    leftPadding: Utils.getSizeWithScreenRatio(15)
    // The text stops before the buttons at the right end: the eye button's place, and the custom button's too (a
    // long folder path would otherwise run under it).
    rightPadding: (hidden ? eyeButton.width + Utils.getSizeWithScreenRatio(20) : Utils.getSizeWithScreenRatio(15))
                  + (customButton.visible ? customButton.width + Utils.getSizeWithScreenRatio(10) : 0)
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
    // Right goes on to the eye button once the cursor cannot go further right (the field takes the key first).
    KeyNavigation.priority: KeyNavigation.AfterItem
    KeyNavigation.right: eyeButton.visible ? eyeButton : null

    cursorDelegate: Rectangle {
        id: cursor
        objectName: "cursor"
        width: Utils.getSizeWithScreenRatio(1)
        color: DefaultStyle.main1_500_main
        visible: false

        SequentialAnimation {
            loops: Animation.Infinite
            running: mainItem.cursorVisible
            onRunningChanged: if (!running) cursor.visible = false
            PropertyAction {
                target: cursor
                property: "visible"
                value: true
            }
            PauseAnimation {
                duration: 600
            }
            PropertyAction {
                target: cursor
                property: "visible"
                value: false
            }
            PauseAnimation {
                duration: 600
            }
        }
    }

    background: Rectangle {
        id: inputBackground
        visible: mainItem.backgroundVisible
        radius: Math.round(height / 2)
        color: mainItem.enabled ? mainItem.backgroundColor : mainItem.disabledBackgroundColor
        border.color: mainItem.isError ? mainItem.errorBorderColor
                                       : mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                                                                : mainItem.activeFocus ? mainItem.activeBorderColor : mainItem.backgroundBorderColor
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }

    Button {
        id: customButton
        objectName: "customButton"
        z: 1
        visible: mainItem.customButtonIcon !== undefined && mainItem.customButtonIcon.length > 0
        style: ButtonStyle.noBackground
        width: visible ? Utils.getSizeWithScreenRatio(20) : 0
        height: Utils.getSizeWithScreenRatio(20)
        padding: 0
        icon.source: mainItem.customButtonIcon
        icon.width: width
        icon.height: height
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        KeyNavigation.left: mainItem
        Accessible.name: qsTr("textfield_custom_button_accessible_name").arg(mainItem.customButtonAccessibleName).arg(mainItem.Accessible.name)
        onClicked: mainItem.customCallback()
    }

    Button {
        id: eyeButton
        objectName: "eyeButton"
        visible: mainItem.hidden
        checkable: true
        style: ButtonStyle.noBackground
        z: 1
        width: Utils.getSizeWithScreenRatio(20)
        height: Utils.getSizeWithScreenRatio(20)
        padding: 0
        icon.width: width
        icon.height: height
        icon.source: checked ? AppIcons.eyeShow : AppIcons.eyeHide
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        KeyNavigation.left: mainItem
        Accessible.name: (checked ? qsTr("hide_accessible_name") : qsTr("show_accessible_name")).arg(mainItem.Accessible.name)
    }
}
