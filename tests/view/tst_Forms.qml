import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

// Form item layout, text field, password dialog and ZRTP verification dialog.
TestCase {
    id: testCase
    name: "Forms"
    visible: true
    width: 900
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: formComponent
        FormItemLayout {
            width: 300
            label: "Name"
            contentItem: TextField { width: parent.width }
        }
    }
    Component {
        id: scrolledFormComponent
        Flickable {
            width: 300
            height: 100
            contentHeight: 1000
            property alias item: formItem
            FormItemLayout {
                id: formItem
                y: 400
                width: 300
                contentItem: TextField { width: parent.width }
            }
        }
    }
    Component { id: textFieldComponent; TextField { width: 200 } }
    Component { id: authenticationComponent; AuthenticationDialog { identity: "alice" } }
    Component { id: zrtpComponent; ZrtpAuthenticationDialog {} }
    // A call ringing at Carol's whose ZRTP check waits: a ringing call has agreed no keys yet, so the security state
    // is set as the call's model would report it.
    function zrtpCall() {
        var call = realCores.call("carol", { "encryption": TalvioEnums.MediaEncryption.Zrtp, "localToken": "AB12",
                                             "remoteTokens": ["CD34", "EF56", "GH78", "IJ90"] })
        verify(call !== null)
        return call
    }
    function cleanup() {
        realCores.endCalls()
    }

    function test_form_item_label_and_error() {
        var form = createTemporaryObject(formComponent, testCase, { mandatory: true })
        var label = form.children[0].children[0].children[0]
        compare(label.text, "Name*")
        compare(label.textFormat, Text.PlainText)
        compare(label.color, Qt.color(DefaultStyle.main2_600))
        form.contentItem[0].forceActiveFocus()
        compare(label.color, Qt.color(DefaultStyle.main1_title))
        var height = form.height
        form.errorMessage = "Please enter a username"
        verify(form.errorTextVisible)
        compare(form.height, height)
        form.clearErrorText()
        verify(!form.errorTextVisible)
        form.label = ""
        verify(!label.visible)
    }

    function test_form_item_scrolls_into_view() {
        var view = createTemporaryObject(scrolledFormComponent, testCase)
        compare(view.contentY, 0)
        view.item.errorMessage = "Unknown format"
        compare(view.contentY, 400 + view.item.height - 100)
        view.contentY = 600
        view.item.errorMessage = "cannot be empty"
        compare(view.contentY, 400)
    }

    function test_text_field() {
        var field = createTemporaryObject(textFieldComponent, testCase, { hidden: true })
        compare(field.height, Utils.getSizeWithScreenRatio(49))
        compare(field.echoMode, TextInput.Password)
        var eye = findChild(field, "eyeButton")
        verify(eye.visible)
        eye.toggle()
        compare(field.echoMode, TextInput.Normal)
        field.isError = true
        compare(field.color, Qt.color(DefaultStyle.danger_500_main))
        var entered = 0
        field.enterPressed.connect(function () { ++entered })
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(entered, 1)
    }

    // The custom button sits at the right end of the field, and the text stops before it: a long text (a folder's
    // path) never runs under the button. Its click runs the page's function.
    function test_text_field_custom_button_keeps_the_text_clear() {
        var clicks = 0
        var field = createTemporaryObject(textFieldComponent, testCase, {
            width: 300,
            customButtonIcon: AppIcons.arrowSquareOut,
            customCallback: function () { ++clicks },
            text: "/home/someone/Documents/received files/from the team/a folder with a very long name"
        })
        var button = findChild(field, "customButton")
        verify(button.visible)
        verify(field.width - field.rightPadding <= button.x, (field.width - field.rightPadding) + " past " + button.x)
        mouseClick(button)
        compare(clicks, 1)
        field.customButtonIcon = ""
        verify(!button.visible)
        compare(field.rightPadding, Utils.getSizeWithScreenRatio(15))
    }

    // The eye button: 20 by 20, coloured by its style (the accent colour, readable on the panel, while the text shows), reached with Right
    // from the end of the text and left with Left; Right inside the text moves the cursor.
    function test_text_field_eye_button_and_keys() {
        var field = createTemporaryObject(textFieldComponent, testCase, { hidden: true })
        var eye = findChild(field, "eyeButton")
        compare(eye.width, Utils.getSizeWithScreenRatio(20))
        compare(eye.height, Utils.getSizeWithScreenRatio(20))
        compare(field.rightPadding, Utils.getSizeWithScreenRatio(20) + Utils.getSizeWithScreenRatio(20))
        compare(Qt.color(eye.contentImageColor), Qt.color(DefaultStyle.main2_600))
        compare(Qt.color(eye.checkedImageColor), Qt.color(Contrast.readable(DefaultStyle.main1_500_main, DefaultStyle.grey_0, Contrast.largeRatio)))
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_Left)
        compare(field.cursorPosition, 1)
        keyClick(Qt.Key_Right)
        verify(field.activeFocus)
        compare(field.cursorPosition, 2)
        keyClick(Qt.Key_Right)
        verify(eye.activeFocus)
        keyClick(Qt.Key_Left)
        verify(field.activeFocus)
        // Without the eye button Right stays in the field.
        field.hidden = false
        field.cursorPosition = 2
        keyClick(Qt.Key_Right)
        verify(field.activeFocus)
    }

    // The cursor: 1 wide in the accent colour, shown and hidden every 600 ms while the field has focus.
    function test_text_field_cursor() {
        var field = createTemporaryObject(textFieldComponent, testCase)
        field.forceActiveFocus()
        var cursor = findChild(field, "cursor")
        verify(cursor)
        compare(cursor.width, Utils.getSizeWithScreenRatio(1))
        compare(cursor.color, Qt.color(DefaultStyle.main1_500_main))
        tryCompare(cursor, "visible", true, 1500)
        tryCompare(cursor, "visible", false, 1500)
        tryCompare(cursor, "visible", true, 1500)
        testCase.forceActiveFocus()
        tryCompare(cursor, "visible", false, 1500)
    }

    // A validating field checks its first value, empty too: a mandatory field left empty fails at once.
    function test_text_field_validates_its_first_value() {
        var field = createTemporaryObject(textFieldComponent, testCase, { toValidate: true, canBeEmpty: false,
                                                                          idleTimeOut: 50 })
        var outcomes = []
        field.validationChecked.connect(function (valid) { outcomes.push(valid) })
        tryCompare(outcomes, "length", 1)
        compare(outcomes[0], false)
    }

    function test_password_dialog() {
        var dialog = authenticationComponent.createObject(testCase)
        // The reply channel the application hands to the dialog.
        var callback = programObjects.callback()
        var passwords = []
        callback.cb.connect(function (password) { passwords.push(password) })

        dialog.callback = callback
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!dialog.firstButton.visible)
        var connect = findChild(dialog.contentItem, "connectButton")
        mouseClick(connect)
        compare(passwords.length, 0)
        verify(dialog.visible)
        var field = findChild(dialog.contentItem, "passwordEdit")
        field.text = "  "
        mouseClick(connect)
        compare(passwords, ["  "])
        tryCompare(dialog, "visible", false)
        dialog.destroy()
        // The dialog frees the callback as it goes.
        var name = callback.objectName
        callback = null
        tryVerify(function () { return !programObjects.isAlive(name) })
    }

    function test_zrtp_dialog_states() {
        var call = zrtpCall()
        var dialog = createTemporaryObject(zrtpComponent, testCase, { call: call })
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.headerColor, Qt.color(DefaultStyle.info_500_main))
        realCores.setCall(call, { "isMismatch": true })
        compare(dialog.headerColor, Qt.color(DefaultStyle.warning_600))
        realCores.setCall(call, { "tokenCheckFailed": true })
        verify(dialog.securityError)
        compare(dialog.headerColor, Qt.color(DefaultStyle.danger_500_main))
        // Another call has a check of its own; the failed one stays with its call.
        var other = zrtpCall()
        dialog.call = other
        verify(!dialog.securityError)
        dialog.call = call
        verify(dialog.securityError)
        dialog.call = null
        tryCompare(dialog, "visible", false)
    }

    function test_zrtp_dialog_requests() {
        var call = zrtpCall()
        var checked = []
        var terminated = 0
        call.core.lCheckAuthenticationTokenSelected.connect(function (token) { checked.push(token) })
        call.core.lTerminate.connect(function () { ++terminated })
        var dialog = createTemporaryObject(zrtpComponent, testCase, { call: call })
        dialog.open()
        tryCompare(dialog, "opened", true)
        var grid = findChild(dialog.contentItem, "securityGridView")
        compare(grid.children.length, 5)
        var noMatch = findChild(dialog.contentItem, "noMatchButton")
        var hangUp = findChild(dialog.contentItem, "hangUpButton")
        // Each pick goes to the call's model, which hands it to the SIP core; while that check is not answered
        // (the SIP core is busy), nothing else is sent.
        realCores.holdCoreThread(true)
        mouseClick(grid.children[1])
        compare(checked, ["EF56"])
        verify(!grid.children[0].enabled)
        verify(!noMatch.enabled)
        mouseClick(grid.children[0])
        mouseClick(noMatch)
        compare(checked, ["EF56"])
        // The SIP core refuses it (its call has no ZRTP keys): with no outcome to wait for, the codes can be picked
        // again.
        realCores.holdCoreThread(false)
        tryVerify(function () { return grid.children[0].enabled && noMatch.enabled }, 5000)
        verify(!dialog.securityError)
        // A security report of the call (its model's answer to a check) lets the user check again as well.
        realCores.holdCoreThread(true)
        mouseClick(noMatch)
        compare(checked, ["EF56", " "])
        verify(!noMatch.enabled)
        call.core.securityUpdated()
        verify(grid.children[0].enabled)
        realCores.sync()
        realCores.setCall(call, { "tokenCheckFailed": true })
        verify(!noMatch.visible)
        verify(hangUp.visible)
        // The alert's buttons are laid out anew beside its Close.
        waitForRendering(dialog.contentItem)
        mouseClick(hangUp)
        compare(terminated, 1)
        tryVerify(function () {
            return call.core.state === TalvioEnums.CallState.End || call.core.state === TalvioEnums.CallState.Released
        })
        dialog.close()
    }

    // Each code stands whole in its circle, also one of the widest letters.
    function test_zrtp_dialog_wide_codes_whole() {
        var call = realCores.call("carol", { "encryption": TalvioEnums.MediaEncryption.Zrtp, "localToken": "AB",
                                             "remoteTokens": ["WM", "MW", "WW", "MM"] })
        verify(call !== null)
        var dialog = createTemporaryObject(zrtpComponent, testCase, { call: call })
        dialog.open()
        tryCompare(dialog, "opened", true)
        var grid = findChild(dialog.contentItem, "securityGridView")
        waitForRendering(dialog.contentItem)
        var shown = []
        for (var i = 0; i < 4; ++i) {
            var label = grid.children[i].contentItem.currentItem
            verify(label.width > 0)
            shown.push(label.truncated ? "cut: " + label.text : label.text)
        }
        compare(shown, ["WM", "MW", "WW", "MM"])
        dialog.close()
    }

    // Escape leaves the check without a request, and the alert too; a failed check stays failed for its call: the
    // dialog opened again shows the alert, not a new check, and its Close leaves it.
    function test_zrtp_dialog_failed_check_stays() {
        var call = zrtpCall()
        var checked = []
        var terminated = 0
        call.core.lCheckAuthenticationTokenSelected.connect(function (token) { checked.push(token) })
        call.core.lTerminate.connect(function () { ++terminated })
        var dialog = createTemporaryObject(zrtpComponent, testCase, { call: call })
        dialog.open()
        tryCompare(dialog, "opened", true)
        var noMatch = findChild(dialog.contentItem, "noMatchButton")
        var hangUp = findChild(dialog.contentItem, "hangUpButton")
        var closeAlert = findChild(dialog.contentItem, "closeAlertButton")
        verify(!closeAlert.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        realCores.setCall(call, { "tokenCheckFailed": true })
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(dialog.securityError)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(dialog.securityError)
        verify(hangUp.visible)
        verify(!noMatch.visible)
        tryVerify(function () { return closeAlert.visible && closeAlert.width > 0 })
        waitForRendering(dialog.contentItem)
        mouseClick(closeAlert)
        tryCompare(dialog, "visible", false)
        compare(checked, [])
        compare(terminated, 0)
        verify(call.core.tokenCheckFailed)
    }
}
