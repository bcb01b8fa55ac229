import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The SIP login page signs in to the registrar on 127.0.0.1 (registrarUri, registrarPassword) through the program's
// sign-in service: a good password registers, a wrong one shows the refusal under the form.
TestCase {
    id: testCase
    name: "SignIn"
    visible: true
    width: 1512
    height: 1007
    when: windowShown

    Component { id: pageComponent; SIPLoginPage { anchors.fill: parent } }

    function formOf(page) {
        var stack = findChild(page, "rootStackView")
        if (stack.currentItem.objectName === "warningStep")
            mouseClick(findChild(stack.currentItem, "continueButton"))
        tryVerify(function () { return stack.currentItem.objectName === "formStep" && !stack.busy })
        return stack.currentItem
    }

    function signIn(form, user, password) {
        findChild(form, "usernameEdit").text = user
        findChild(form, "passwordEdit").text = password
        findChild(form, "domainEdit").text = "127.0.0.1"
        findChild(form, "registrarUriEdit").text = registrarUri
        var button = findChild(form, "connectionButton")
        mousePress(button)
        mouseRelease(button)
        return button
    }

    function initTestCase() {
        SettingsCpp.assistantThirdPartySipAccountTransport = "UDP"
    }

    function test_signIn_data() {
        return [
            { tag: "registers", user: "alice", password: registrarPassword, state: TalvioEnums.RegistrationState.Ok, error: "" },
            { tag: "wrong password", user: "bob", password: "not-the-password", state: TalvioEnums.RegistrationState.Failed,
              error: "Username and password do not match" }
        ]
    }
    function test_signIn(data) {
        var page = createTemporaryObject(pageComponent, testCase)
        var form = formOf(page)
        compare(findChild(form, "transportCbox").currentText, "UDP")
        var button = signIn(form, data.user, data.password)
        tryCompare(LoginPageCpp, "registrationState", data.state)
        verify(button.enabled)
        compare(findChild(form, "errorText").text, data.error)
        compare(findChild(form, "usernameEdit").isError, data.error.length > 0)
        compare(findChild(form, "passwordEdit").isError, data.error.length > 0)
    }
}
