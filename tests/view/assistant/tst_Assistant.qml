import QtQuick
import QtTest
import BrevaneTest
import Talvio
import ConstantsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The account assistant: its frame, the login form, the login page and the SIP login page,
// with the sign-in service stood in for (LoginPageCpp records the sign-ins asked for).
TestCase {
    id: testCase
    name: "Assistant"
    visible: true
    width: 1512
    height: 1007
    when: windowShown

    // The frame's margins follow the main window, found by this id.
    QtObject {
        id: mainWindow
        property real width: 1512
        property real height: 1007
        property real minimumWidth: 900
        property real minimumHeight: 800
    }

    Component { id: layoutComponent; LoginLayout { anchors.fill: parent } }
    Component { id: formComponent; LoginForm {} }
    Component { id: loginPageComponent; LoginPage { anchors.fill: parent } }
    Component { id: sipLoginPageComponent; SIPLoginPage { anchors.fill: parent } }

    // Saves a picture of the page when the run asks for them.
    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        grabImage(page).save(snapshotDir + "/" + name + ".png")
    }

    function init() {
        failOnWarning(/.*/)
        LoginPageCpp.testReset()
        mainWindow.width = 1512
        mainWindow.height = 1007
    }

    // ---- Frame ----------------------------------------------------------------------------

    function test_frameMargins_data() {
        return [
            { tag: "design size", height: 1007, width: 1512, about: 25, title: 40, center: 70, right: 42 },
            { tag: "minimum size", height: 800, width: 900, about: 5, title: 10, center: 15, right: 5 },
            { tag: "larger", height: 1100, width: 1700, about: 36.23, title: 57.97, center: 101.45, right: 54.90 }
        ]
    }
    function test_frameMargins(data) {
        mainWindow.height = data.height
        mainWindow.width = data.width
        var frame = createTemporaryObject(layoutComponent, testCase)
        var about = findChild(frame, "aboutButton")
        var title = findChild(frame, "titleLayout")
        var center = findChild(frame, "centerLayout")
        var aboutRow = about.parent
        waitForRendering(frame)
        fuzzyCompare(aboutRow.y, Utils.getSizeWithScreenRatio(data.about), 0.1)
        fuzzyCompare(title.y - (aboutRow.y + aboutRow.height), Utils.getSizeWithScreenRatio(data.title), 0.1)
        fuzzyCompare(center.y - (title.y + title.height), Utils.getSizeWithScreenRatio(data.center), 0.1)
        fuzzyCompare(frame.width - (aboutRow.x + aboutRow.width), Utils.getSizeWithScreenRatio(data.right), 0.1)
    }

    function test_frameHiddenBands() {
        var frame = createTemporaryObject(layoutComponent, testCase, { showTitleContent: false, showBottomArtwork: false })
        var about = findChild(frame, "aboutButton")
        var center = findChild(frame, "centerLayout")
        waitForRendering(frame)
        var aboutRow = about.parent
        // No title row and no margin of it: the centre starts its own margin under the about row.
        fuzzyCompare(center.y - (aboutRow.y + aboutRow.height), Utils.getSizeWithScreenRatio(70), 0.1)
        fuzzyCompare(center.y + center.height, frame.height, 0.5)
        verify(!findChild(frame, "bottomArtwork").visible)
    }

    function test_aboutDialog() {
        var frame = createTemporaryObject(layoutComponent, testCase)
        mouseClick(findChild(frame, "aboutButton"))
        var dialog = findChild(frame, "aboutPopup")
        tryCompare(dialog, "opened", true)
        compare(findChild(frame, "versionLine").text, Qt.application.version)
        // Only the privacy line reacts to the mouse.
        var lines = ["privacyLine", "versionLine", "licenceLine", "vendorLine"]
        for (var i = 0; i < lines.length; ++i)
            compare(findChild(findChild(frame, lines[i]), "aboutLineMouseArea").enabled, i === 0, lines[i])
        // Only the dialog's own "Close" button shows.
        verify(!dialog.firstButton.visible && !dialog.secondButton.visible)
        mouseClick(findChild(frame, "aboutCloseButton"))
        tryCompare(dialog, "opened", false)
    }

    // ---- Login form -----------------------------------------------------------------------

    function test_formChecks_data() {
        return [
            { tag: "both empty", user: "", password: "", userError: "Please enter a username", passwordError: "Please enter a password", logins: 0 },
            { tag: "no password", user: "alice", password: "", userError: "", passwordError: "Please enter a password", logins: 0 },
            { tag: "no user name", user: "", password: "secret", userError: "Please enter a username", passwordError: "", logins: 0 },
            { tag: "blank user name counts", user: "  ", password: "secret", userError: "", passwordError: "", logins: 1 },
            { tag: "filled", user: "alice", password: "secret", userError: "", passwordError: "", logins: 1 }
        ]
    }
    function test_formChecks(data) {
        var form = createTemporaryObject(formComponent, testCase)
        findChild(form, "usernameEdit").text = data.user
        findChild(form, "passwordEdit").text = data.password
        var button = findChild(form, "connectionButton")
        mousePress(button)
        mouseRelease(button)
        compare(findChild(form, "username").errorMessage, data.userError)
        compare(findChild(form, "password").errorMessage, data.passwordError)
        compare(LoginPageCpp.testLogins.length, data.logins)
        if (data.logins > 0) {
            compare(LoginPageCpp.testLogins[0][0], data.user)
            compare(LoginPageCpp.testLogins[0][1], data.password)
        }
        compare(button.enabled, data.logins === 0)
        compare(findChild(form, "connectionButtonContent").currentIndex, data.logins)
    }

    function test_formKeyboardAndBusy() {
        var form = createTemporaryObject(formComponent, testCase)
        var user = findChild(form, "usernameEdit")
        var password = findChild(form, "passwordEdit")
        var button = findChild(form, "connectionButton")
        user.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(password.activeFocus)
        compare(findChild(form, "username").errorMessage, "")
        user.text = "alice"
        password.text = "secret"
        keyClick(Qt.Key_Return)
        compare(LoginPageCpp.testLogins.length, 1)
        // A second Return while the sign-in runs starts nothing.
        keyClick(Qt.Key_Return)
        compare(LoginPageCpp.testLogins.length, 1)
        LoginPageCpp.registrationState = TalvioEnums.RegistrationState.Progress
        verify(!button.enabled)
        LoginPageCpp.registrationState = TalvioEnums.RegistrationState.Ok
        verify(button.enabled)
        compare(findChild(form, "connectionButtonContent").currentIndex, 0)
    }

    // A sign-in that reports nothing (no state, no error) does not keep the button busy for good: after its time-out
    // (a minute; here sooner) the button comes back and the form says the server did not answer.
    function test_formBusyEndsWithoutAnswer() {
        var form = createTemporaryObject(formComponent, testCase)
        var button = findChild(form, "connectionButton")
        var timeout = findChild(form, "loginBusyTimeout")
        compare(timeout.interval, 60000)
        timeout.interval = 300
        findChild(form, "usernameEdit").text = "alice"
        findChild(form, "passwordEdit").text = "secret"
        button.trigger()
        verify(!button.enabled)
        tryCompare(button, "enabled", true, 3000)
        compare(findChild(form, "connectionButtonContent").currentIndex, 0)
        compare(findChild(form, "errorText").text, "The server did not answer. Please try again.")
        // The sign-in waited for is given up.
        compare(LoginPageCpp.testGiveUps, 1)
        // An outcome in time stops the wait, and nothing is given up.
        button.trigger()
        LoginPageCpp.registrationState = TalvioEnums.RegistrationState.Failed
        verify(button.enabled)
        verify(!timeout.running)
        compare(LoginPageCpp.testGiveUps, 1)
    }

    function test_formSignInError() {
        var form = createTemporaryObject(formComponent, testCase)
        var user = findChild(form, "usernameEdit")
        var password = findChild(form, "passwordEdit")
        user.text = "alice"
        password.text = "wrong"
        findChild(form, "connectionButton").trigger()
        LoginPageCpp.errorMessage = "Username and password do not match"
        var errorText = findChild(form, "errorText")
        compare(errorText.text, "Username and password do not match")
        verify(findChild(form, "connectionButton").enabled)
        verify(user.isError && password.isError)
        // The same failure again shows again, since every sign-in clears the text first; it goes by itself (after
        // 5 s, here sooner).
        findChild(errorText, "autoHideTimer").interval = 1000
        findChild(form, "connectionButton").trigger()
        compare(errorText.text, "")
        LoginPageCpp.errorMessage = "Username and password do not match"
        compare(errorText.text, "Username and password do not match")
        tryCompare(errorText, "text", "", 3000)
        verify(!user.isError && !password.isError)
        // A failure while both fields are empty frees the button but shows nothing.
        user.text = ""
        password.text = ""
        LoginPageCpp.errorMessage = "Error during connection"
        compare(errorText.text, "")
    }

    // ---- Login page -----------------------------------------------------------------------

    function test_loginPageModes_data() {
        return [
            { tag: "provisioning only", provisioningOnly: true, title: false, provisioning: true, form: false },
            { tag: "full", provisioningOnly: false, title: true, provisioning: false, form: true }
        ]
    }
    function test_loginPageModes(data) {
        var page = createTemporaryObject(loginPageComponent, testCase, { provisioningOnly: data.provisioningOnly })
        compare(findChild(page, "titleLayout").visible, data.title)
        compare(findChild(page, "bottomArtwork").visible, data.title)
        compare(findChild(page, "provisioningColumn").visible, data.provisioning)
        compare(findChild(page, "formColumn").visible, data.form)
        compare(findChild(page, "sidePicture").visible, data.form)
        // The form itself follows the build's constant, not the page's mode.
        compare(findChild(page, "loginForm").visible, data.form && !ConstantsCpp.remoteProvisioningOnly)
        compare(findChild(page, "provisioningButton").visible, data.form && ConstantsCpp.remoteProvisioning)
        snap(page, data.provisioningOnly ? "login-page-provisioning" : "login-page-full")
    }

    function test_loginPageBackButton() {
        var page = createTemporaryObject(loginPageComponent, testCase, { provisioningOnly: false })
        var back = findChild(page, "backButton")
        var spy = createTemporaryObject(signalSpyComponent, testCase, { target: page, signalName: "goBack" })
        compare(back.opacity, 0)
        verify(!back.enabled)
        var x = back.x
        page.showBackButton = true
        compare(back.opacity, 1)
        compare(back.x, x)
        mouseClick(back)
        compare(spy.count, 1)
    }
    Component { id: signalSpyComponent; SignalSpy {} }

    // Only an https address goes on to the configuration download, as the later refreshes take it.
    function test_fetchConfigLinks_data() {
        return [
            { tag: "https", link: "https://127.0.0.1:1/provisioning.xml", accepted: true },
            { tag: "https, capitals", link: "HTTPS://pbx.example.invalid/p.xml", accepted: true },
            { tag: "http", link: "http://127.0.0.1:1/p.xml", accepted: false },
            { tag: "http, capitals", link: "HTTP://pbx.example.invalid/p.xml", accepted: false },
            { tag: "credentials in the link", link: "https://user:secret@pbx.example.invalid/p.xml", accepted: false },
            { tag: "empty", link: "", accepted: false },
            { tag: "local file", link: "file:///etc/passwd", accepted: false },
            { tag: "bare path", link: "provisioning.xml", accepted: false },
            { tag: "script", link: "javascript:alert(1)", accepted: false },
            { tag: "no host", link: "https://", accepted: false }
        ]
    }
    function test_fetchConfigLinks(data) {
        var page = createTemporaryObject(loginPageComponent, testCase)
        if (!data.accepted)
            ignoreWarning(/no window to show the popup/)
        else
            ignoreWarning(/no message channel to fetch a configuration/)
        compare(page.fetchConfig(data.link), data.accepted)
    }

    function test_fetchConfigDialogKeepsLink() {
        var page = createTemporaryObject(loginPageComponent, testCase)
        var dialog = findChild(page, "fetchConfigDialog")
        mouseClick(findChild(page, "provisioningOnlyButton"))
        tryCompare(dialog, "opened", true)
        findChild(page, "configUrl").text = "https://example.invalid/p.xml"
        mouseClick(dialog.firstButton)
        tryCompare(dialog, "opened", false)
        mouseClick(findChild(page, "provisioningOnlyButton"))
        tryCompare(dialog, "opened", true)
        compare(findChild(page, "configUrl").text, "https://example.invalid/p.xml")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "opened", false)
    }

    // The question of a stored plain-http provisioning address: the address is offered over
    // https; a link that is not https is refused with the reason and the dialog stays; an https
    // link goes on to the configuration download and the dialog closes; "Later" only closes.
    Component { id: secureProvisioningComponent; SecureProvisioningDialog {} }
    function test_secureProvisioningDialog() {
        var background = createTemporaryObject(backgroundComponent, testCase)
        var dialog = createTemporaryObject(secureProvisioningComponent, background,
                                           { address: "http://pbx.example.invalid/p.xml?device=7" })
        dialog.open()
        tryCompare(dialog, "opened", true)
        var field = findChild(dialog, "secureProvisioningLink")
        var refusal = findChild(dialog, "secureProvisioningRefusal")
        compare(field.text, "https://pbx.example.invalid/p.xml?device=7")
        verify(!refusal.visible)
        snap(background, "secure-provisioning-dialog")

        field.text = "http://pbx.example.invalid/p.xml"
        mouseClick(findChild(dialog, "secureProvisioningValidate"))
        verify(dialog.opened)
        verify(refusal.visible)
        compare(refusal.text, "The setup link must be an https address.")
        snap(background, "secure-provisioning-dialog-refused")

        field.text = "  https://pbx.example.invalid/secure.xml "
        ignoreWarning(/no message channel to fetch a configuration/)
        mouseClick(findChild(dialog, "secureProvisioningValidate"))
        tryCompare(dialog, "opened", false)

        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!refusal.visible)
        mouseClick(findChild(dialog, "secureProvisioningLater"))
        tryCompare(dialog, "opened", false)
    }
    Component { id: backgroundComponent; Rectangle { anchors.fill: parent; color: DefaultStyle.grey_0 } }

    // ---- SIP login page -------------------------------------------------------------------

    function sipForm(page) {
        var stack = findChild(page, "rootStackView")
        if (!ConstantsCpp.thirdPartySipAccounts) {
            var cont = findChild(stack.currentItem, "continueButton")
            mouseClick(cont)
        }
        tryVerify(function () { return stack.currentItem && stack.currentItem.objectName === "formStep" && !stack.busy })
        return stack.currentItem
    }

    function test_sipChecks_data() {
        return [
            { tag: "all empty", user: "", password: "", domain: "", errors: [true, true, true] },
            { tag: "no domain", user: "alice", password: "pw", domain: "", errors: [false, false, true] },
            { tag: "blank user name counts", user: " ", password: "pw", domain: "127.0.0.1", errors: [false, false, false] }
        ]
    }
    function test_sipChecks(data) {
        var page = createTemporaryObject(sipLoginPageComponent, testCase)
        var form = sipForm(page)
        findChild(form, "usernameEdit").text = data.user
        findChild(form, "passwordEdit").text = data.password
        findChild(form, "domainEdit").text = data.domain
        var button = findChild(form, "connectionButton")
        mousePress(button)
        mouseRelease(button)
        wait(100)
        mousePress(button)
        mouseRelease(button)
        compare(LoginPageCpp.testLogins.length, 0)
        var ok = data.errors.indexOf(true) < 0
        tryCompare(LoginPageCpp.testLogins, "length", ok ? 1 : 0, 1000)
        wait(300)
        compare(LoginPageCpp.testLogins.length, ok ? 1 : 0)
        var items = ["usernameEdit", "passwordEdit", "domainEdit"]
        for (var i = 0; i < items.length; ++i)
            compare(findChild(form, items[i]).isError, data.errors[i], items[i])
        if (ok) {
            compare(LoginPageCpp.testLogins[0][0], data.user)
            compare(LoginPageCpp.testLogins[0][3], data.domain)
            verify(!button.enabled)
            // A non-empty error frees the button; an empty one would not.
            LoginPageCpp.errorMessage = "Unable to add account."
            verify(button.enabled)
        }
    }

    function test_sipTransport_data() {
        return [
            { tag: "default TLS", setting: "TLS", index: 2, sent: TalvioEnums.TransportType.Tls },
            { tag: "lower-case udp", setting: "udp", index: 1, sent: TalvioEnums.TransportType.Udp },
            { tag: "unknown falls back to TLS", setting: "SCTP", index: -1, sent: TalvioEnums.TransportType.Tls }
        ]
    }
    function test_sipTransport(data) {
        SettingsCpp.assistantThirdPartySipAccountTransport = data.setting
        var page = createTemporaryObject(sipLoginPageComponent, testCase)
        var form = sipForm(page)
        compare(findChild(form, "transportCbox").currentIndex, data.index)
        findChild(form, "usernameEdit").text = "alice"
        findChild(form, "passwordEdit").text = "pw"
        findChild(form, "domainEdit").text = "127.0.0.1"
        findChild(form, "connectionButton").trigger()
        tryCompare(LoginPageCpp.testLogins, "length", 1, 1000)
        compare(LoginPageCpp.testLogins[0][4], data.sent)
        SettingsCpp.assistantThirdPartySipAccountTransport = "TLS"
    }

    function test_sipWrongPasswordColours() {
        var page = createTemporaryObject(sipLoginPageComponent, testCase)
        var form = sipForm(page)
        findChild(form, "usernameEdit").text = "alice"
        findChild(form, "passwordEdit").text = "wrong"
        findChild(form, "domainEdit").text = "127.0.0.1"
        LoginPageCpp.badIds = true
        LoginPageCpp.errorMessage = "Username and password do not match"
        compare(findChild(form, "errorText").text, "Username and password do not match")
        verify(findChild(form, "usernameEdit").isError)
        verify(findChild(form, "passwordEdit").isError)
        verify(!findChild(form, "domainEdit").isError)
    }
}
