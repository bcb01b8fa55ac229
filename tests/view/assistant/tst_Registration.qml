import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Account creation: the registration page's checks and service errors, the code page's
// digits and paste, and the security mode choice. RegisterPageCpp is a stand-in that
// records the requests.
TestCase {
    id: testCase
    name: "Registration"
    visible: true
    width: 1512
    height: 1007
    when: windowShown

    Component { id: registerComponent; RegisterPage { anchors.fill: parent } }
    Component { id: checkingComponent; RegisterCheckingPage { anchors.fill: parent } }
    Component { id: securityComponent; SecurityModePage { anchors.fill: parent } }
    Component { id: spyComponent; SignalSpy {} }
    TextInput { id: clipboardSource; visible: false }

    function init() {
        failOnWarning(/.*/)
        RegisterPageCpp.testReset()
    }

    // ---- Registration page ----------------------------------------------------------------

    function test_createChecks_data() {
        return [
            { tag: "all empty", tab: 0, user: "", pwd: "", confirm: "", phone: "", email: "",
              errors: { user: "Please enter a username", pwd: "Please enter a password", phone: "Please enter a phone number", email: "" }, sent: false },
            { tag: "confirmation differs", tab: 0, user: "u", pwd: "", confirm: "x", phone: "612", email: "",
              errors: { user: "", pwd: "Passwords do not match", phone: "", email: "" }, sent: false },
            { tag: "e-mail tab ignores the phone", tab: 1, user: "u", pwd: "p", confirm: "p", phone: "", email: "",
              errors: { user: "", pwd: "", phone: "", email: "Please enter an email" }, sent: false },
            { tag: "by e-mail", tab: 1, user: "u", pwd: "p", confirm: "p", phone: "", email: "u@mail.example",
              errors: { user: "", pwd: "", phone: "", email: "" }, sent: ["u", "p", "u@mail.example", "", ""] },
            { tag: "by phone", tab: 0, user: "u", pwd: "p", confirm: "p", phone: "612345678", email: "u@mail.example",
              errors: { user: "", pwd: "", phone: "", email: "" }, sent: ["u", "p", "", null, "612345678"] }
        ]
    }
    function test_createChecks(data) {
        var page = createTemporaryObject(registerComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "browserValidationRequested" })
        findChild(page, "tabBar").setCurrentIndex(data.tab)
        findChild(page, "usernameInput").text = data.user
        findChild(page, "pwdInput").text = data.pwd
        findChild(page, "confirmPwdInput").text = data.confirm
        findChild(findChild(page, "phoneNumberInput"), "phoneNumberField").text = data.phone
        findChild(page, "emailInput").text = data.email
        var create = findChild(page, "createButton")
        verify(!create.enabled)
        mouseClick(findChild(page, "termsCheckBox"))
        verify(create.enabled)
        mouseClick(create)
        compare(findChild(page, "usernameItem").errorMessage, data.errors.user)
        compare(findChild(page, "passwordItem").errorMessage, data.errors.pwd)
        compare(findChild(page, "phoneNumberInput").errorMessage, data.errors.phone)
        compare(findChild(page, "emailItem").errorMessage, data.errors.email)
        compare(spy.count, data.sent ? 1 : 0)
        compare(RegisterPageCpp.testRequests.length, data.sent ? 1 : 0)
        // The calling code is the one the phone field shows (null in the table).
        for (var i = 0; data.sent && i < data.sent.length; ++i)
            compare(RegisterPageCpp.testRequests[0][i], data.sent[i] === null ? page.countryCode : data.sent[i], "argument " + i)
    }

    function test_serviceErrors_data() {
        return [
            { tag: "username", field: "username", item: "usernameItem", tab: 0 },
            { tag: "email shown from the phone tab", field: "email", item: "emailItem", tab: 1 },
            { tag: "phone shown from the e-mail tab", field: "phone", item: "phoneNumberInput", tab: 0, startTab: 1 },
            { tag: "another field", field: "algorithm", item: "otherErrorText", tab: 0 }
        ]
    }
    function test_serviceErrors(data) {
        var page = createTemporaryObject(registerComponent, testCase)
        var bar = findChild(page, "tabBar")
        bar.setCurrentIndex(data.startTab || 0)
        RegisterPageCpp.errorInField(data.field, "refused")
        var item = findChild(page, data.item)
        compare(item.errorMessage !== undefined ? item.errorMessage : item.text, "refused")
        compare(bar.currentIndex, data.tab)
    }

    function test_leavingGivesUpTheRequest() {
        var page = createTemporaryObject(registerComponent, testCase)
        compare(RegisterPageCpp.testCancellations, 0)
        page.destroy()
        tryCompare(RegisterPageCpp, "testCancellations", 1)
    }

    function test_phoneValidationNotAvailable() {
        var page = createTemporaryObject(registerComponent, testCase)
        findChild(page, "usernameInput").text = "kept"
        RegisterPageCpp.phoneNumberValidationNotAvailable()
        var dialog = findChild(page, "phoneNumberNotAvailableDialog")
        tryCompare(dialog, "opened", true)
        // The box centres itself on the page once its texts are laid out: click where it settled.
        waitForRendering(dialog.contentItem)
        mouseClick(dialog.firstButton)
        tryCompare(dialog, "opened", false)
        compare(findChild(page, "tabBar").currentIndex, 1)
        compare(findChild(page, "usernameInput").text, "kept")
    }

    // ---- Code page ------------------------------------------------------------------------

    function digit(page, i) {
        return findChild(page, "digit" + i)
    }

    // Only a whole code is submitted, in field order; the fields keep their digits.
    function test_codeEntry_data() {
        return [
            { tag: "four digits from the first field", start: 0, keys: "1234", sent: ["1234"] },
            { tag: "one digit in the last field", start: 3, keys: "7", sent: [] }
        ]
    }
    function test_codeEntry(data) {
        var page = createTemporaryObject(checkingComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "sendCode" })
        digit(page, data.start).forceActiveFocus()
        for (var k = 0; k < data.keys.length; ++k)
            keyClick(data.keys[k])
        compare(spy.count, data.sent.length)
        for (var s = 0; s < data.sent.length; ++s)
            compare(spy.signalArguments[s][0], data.sent[s])
        compare(page.code, data.sent.length > 0 ? "" : page.code)
        if (data.start === 0) {
            verify(digit(page, 3).activeFocus)
            compare(digit(page, 1).text, data.keys[1])
            // Backspace walks back through the fields.
            for (var b = 0; b < 4; ++b)
                keyClick(Qt.Key_Backspace)
            verify(digit(page, 0).activeFocus)
            compare(digit(page, 0).text, "")
        }
    }

    function test_codePaste_data() {
        return [
            { tag: "five digits", clipboard: "98765", fields: ["9", "8", "7", "6"], sent: 1 },
            { tag: "two digits", clipboard: "42", fields: ["4", "2", "", ""], sent: 0 },
            { tag: "not only digits", clipboard: "12-34", fields: ["", "", "", ""], sent: 0 }
        ]
    }
    function test_codePaste(data) {
        clipboardSource.text = data.clipboard
        clipboardSource.selectAll()
        clipboardSource.copy()
        var page = createTemporaryObject(checkingComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "sendCode" })
        digit(page, 0).forceActiveFocus()
        keyClick(Qt.Key_V, Qt.ControlModifier)
        for (var i = 0; i < 4; ++i)
            compare(digit(page, i).text, data.fields[i], "field " + i)
        compare(spy.count, data.sent)
    }

    // Paste is what the key itself says: Ctrl+V or the desktop's paste key pastes; a V typed after Ctrl was let go
    // elsewhere (its release never reached the field) is only a V.
    function test_pasteFromTheKey_data() {
        return [
            { tag: "Ctrl+V", key: Qt.Key_V, modifiers: Qt.ControlModifier, ctrlElsewhere: false, pasted: true },
            { tag: "Shift+Insert", key: Qt.Key_Insert, modifiers: Qt.ShiftModifier, ctrlElsewhere: false, pasted: true },
            { tag: "V after Ctrl let go elsewhere", key: Qt.Key_V, modifiers: Qt.NoModifier, ctrlElsewhere: true,
              pasted: false }
        ]
    }
    function test_pasteFromTheKey(data) {
        clipboardSource.text = "98765"
        clipboardSource.selectAll()
        clipboardSource.copy()
        var page = createTemporaryObject(checkingComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "sendCode" })
        digit(page, 0).forceActiveFocus()
        if (data.ctrlElsewhere) {
            var elsewhere = createTemporaryQmlObject('import QtQuick; TextInput { width: 50; height: 20 }', testCase)
            keyPress(Qt.Key_Control)
            elsewhere.forceActiveFocus()
            verify(elsewhere.activeFocus)
            keyRelease(Qt.Key_Control)
            digit(page, 0).forceActiveFocus()
        }
        keyClick(data.key, data.modifiers)
        compare(digit(page, 0).text, data.pasted ? "9" : "")
        compare(spy.count, data.pasted ? 1 : 0)
    }

    function test_codeExplanationShowsAddressAsText() {
        var page = createTemporaryObject(checkingComponent, testCase, { registerWithEmail: true, address: "<b>x</b>@mail.example" })
        var explanation = findChild(page, "explanation")
        verify(explanation.text.indexOf("&lt;b&gt;x&lt;/b&gt;@mail.example") >= 0)
        verify(explanation.text.indexOf("<b>x</b>") < 0)
        compare(findChild(page, "title").text, "Register | Confirm your email")
        page.registerWithEmail = false
        compare(findChild(page, "title").text, "Register | Confirm your phone number")
    }

    // ---- Security mode --------------------------------------------------------------------

    function test_securityMode_data() {
        return [
            { tag: "untouched", clicks: [], index: 0 },
            { tag: "interoperable", clicks: [1], index: 1 },
            { tag: "back to encryption", clicks: [1, 0], index: 0 },
            { tag: "selected one again", clicks: [0], index: 0 }
        ]
    }
    function test_securityMode(data) {
        var page = createTemporaryObject(securityComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "modeSelected" })
        for (var i = 0; i < data.clicks.length; ++i)
            mouseClick(findChild(page, "modeButton" + data.clicks[i]))
        verify(findChild(page, "modeButton" + data.index).checked)
        mouseClick(findChild(page, "continueButton"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.index)
    }
}
