import QtQuick
import QtTest
import BrevaneTest
import Talvio
import ConstantsCpp
import SettingsCpp

// With the build constants of the hidden pages switched on (third-party SIP accounts, account creation, more than
// remote provisioning), the program's main window leads to them: the SIP sign-in page signs in at the registrar on
// 127.0.0.1 (registrarUri, registrarPassword) through the program's sign-in service and opens the main page; the
// account-creation page picks a country calling code from its list and creates an account by phone number through
// the program's creation service at the account-manager stand-in (creationService), whose check the test passes in
// the browser, and the code page links the number with the code the user types.
TestCase {
    id: testCase
    name: "HiddenPages"
    visible: true
    width: 1512
    height: 1007
    when: windowShown

    function init() {
        failOnWarning(/.*/)
        AppCpp.coreStarted = true
    }
    function cleanup() {
        realCores.removeAccounts()
        realCores.settle()
    }

    function openWindow() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        // The size the program's window opens with on a screen of this size.
        var window = component.createObject(null, { width: 1512, height: 1007 })
        verify(window !== null)
        window.show()
        return window
    }
    function snap(item, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }
    function formOf(page) {
        var stack = findChild(page, "rootStackView")
        if (stack.currentItem.objectName === "warningStep")
            mouseClick(findChild(stack.currentItem, "continueButton"))
        tryVerify(function () { return stack.currentItem.objectName === "formStep" && !stack.busy })
        return stack.currentItem
    }

    function test_constantsAreSwitched() {
        verify(ConstantsCpp.thirdPartySipAccounts)
        verify(ConstantsCpp.publicTalvioAccountCreation)
        verify(!ConstantsCpp.remoteProvisioningOnly)
    }

    // Without an account the window opens the SIP sign-in page; a domain the user typed stays when the default
    // domain setting changes (an untouched one follows it); signing in registers and opens the main page.
    function test_sipSignInThroughTheWindow() {
        var window = openWindow()
        tryCompare(window, "currentPageName", "sipLoginPage")
        var form = formOf(window.stackView.currentItem)
        snap(window.contentItem, "hidden-sip-login")
        var domain = findChild(form, "domainEdit")
        var initialDefault = SettingsCpp.assistantThirdPartySipAccountDomain
        domain.text = "typed.example"
        SettingsCpp.assistantThirdPartySipAccountDomain = "new-default.example"
        compare(domain.text, "typed.example")
        domain.text = "new-default.example"
        SettingsCpp.assistantThirdPartySipAccountDomain = "third.example"
        compare(domain.text, "third.example")
        SettingsCpp.assistantThirdPartySipAccountDomain = initialDefault

        findChild(form, "usernameEdit").text = "alice"
        findChild(form, "passwordEdit").text = registrarPassword
        domain.text = "127.0.0.1"
        findChild(form, "registrarUriEdit").text = registrarUri
        var button = findChild(form, "connectionButton")
        button.trigger()
        tryCompare(LoginPageCpp, "registrationState", TalvioEnums.RegistrationState.Ok)
        tryCompare(window, "currentPageName", "mainPage")
        window.destroy()
    }

    // With third-party SIP accounts off and more than remote provisioning on, the window opens the login page and
    // its login form: typed into and sent with its button, a wrong password is refused under the form and the page
    // stays; the right one registers at the registrar and the window opens the main page.
    function test_loginFormThroughTheWindow() {
        ConstantsCpp.thirdPartySipAccounts = false
        var window = null
        try {
            verify(!ConstantsCpp.remoteProvisioningOnly)
            window = openWindow()
            tryCompare(window, "currentPageName", "loginPage")
            var form = findChild(window.stackView.currentItem, "loginForm")
            verify(form !== null)
            tryVerify(function () { return form.visible && form.width > 0 })
            var user = findChild(form, "usernameEdit")
            var password = findChild(form, "passwordEdit")
            var button = findChild(form, "connectionButton")
            var errorText = findChild(form, "errorText")
            snap(window.contentItem, "login-form")

            user.text = "erin"
            password.text = "not-the-password"
            mouseClick(button)
            // Under way as soon as it starts: the window keeps the page when the attempt's account shows up before the
            // SIP core's first report.
            verify(LoginPageCpp.signingIn)
            tryCompare(LoginPageCpp, "registrationState", TalvioEnums.RegistrationState.Failed)
            tryCompare(button, "enabled", true)
            // Over once the window's account list no longer holds the refused account, which it may learn of only
            // after the refusal.
            tryVerify(function () { return !LoginPageCpp.signingIn && !window.accountProxy.haveAccount })
            compare(errorText.text, "Username and password do not match")
            verify(password.isError)
            // The attempt's account came and went meanwhile: the page stayed, with what the user typed.
            compare(window.currentPageName, "loginPage")
            compare(findChild(window.stackView.currentItem, "loginForm"), form)
            compare(user.text, "erin")

            password.text = registrarPassword
            mouseClick(button)
            verify(LoginPageCpp.signingIn)
            tryCompare(LoginPageCpp, "registrationState", TalvioEnums.RegistrationState.Ok)
            tryCompare(window, "currentPageName", "mainPage")
            compare(realCores.defaultAccountAddress(), "sip:erin@127.0.0.1")
        } finally {
            ConstantsCpp.thirdPartySipAccounts = true
            if (window)
                window.destroy()
            realCores.removeAccountOf("sip:erin@127.0.0.1")
            realCores.settle()
        }
    }

    readonly property string creationTokensPath: "/api/account_creation_tokens/using-account-creation-request-token"

    // Opens the selector's list and clicks its row; the calling code the row shows.
    function clickCountryRow(combo, index) {
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        var list = findChild(combo.popup.contentItem, "countryList") || combo.popup.contentItem
        compare(list.count, combo.count)
        list.positionViewAtIndex(index, ListView.Center)
        var item = null
        tryVerify(function () { item = list.itemAtIndex(index); return item !== null })
        var shown = item.children[0].children[3].text
        verify(shown.indexOf("+") === 0, shown)
        mouseClick(item)
        tryCompare(combo.popup, "visible", false)
        return shown.substring(1)
    }
    // Types the code into the four digit fields, one key each, as the user does.
    function typeCode(page, code) {
        for (var i = 0; i < 4; ++i)
            findChild(page, "digit" + i).text = ""
        findChild(page, "digit0").forceActiveFocus()
        for (var j = 0; j < code.length; ++j)
            keyClick(code.charCodeAt(j) - 48 + Qt.Key_0)
    }

    // The account-creation pages, reached from the SIP sign-in page. The calling code a row of the list shows is the
    // one a click on it picks, also while the selector's countries are narrowed by a text (the rows are then others
    // than the whole list's). An account created by phone number: the browser opens the service's check, which the
    // user passes; the account is made with the typed name and password and the code is sent to the number written
    // as the calling code's dial plan writes it; the code page then links the number with the code typed (a wrong
    // code is refused with the service's text), its requests carrying the new account's credentials, and the window
    // goes back to the sign-in and says the account is made.
    function test_accountCreationThroughTheWindow() {
        creationService.reset()
        var window = openWindow()
        tryCompare(window, "currentPageName", "sipLoginPage")
        var row = findChild(window.stackView.currentItem, "registerRow")
        verify(row.visible)
        mouseClick(row.children[1])
        tryCompare(window, "currentPageName", "registerPage")
        var page = window.stackView.currentItem
        tryVerify(function () { return !window.stackView.busy })
        var combo = findChild(page, "callingCodeSelector")
        verify(combo !== null)
        tryVerify(function () { return combo.count > 100 })
        compare(combo.text, "33")

        combo.model.filterText = "land"
        tryVerify(function () { return combo.count > 3 && combo.count < 40 })
        var picked = clickCountryRow(combo, 3)
        compare(combo.currentIndex, 3)
        compare(combo.text, picked)
        compare(findChild(combo, "countryCode").text, "+" + picked)
        combo.model.filterText = ""
        tryVerify(function () { return combo.count > 100 })
        snap(window.contentItem, "hidden-country-list")
        compare(clickCountryRow(combo, combo.model.findIndexByCountryCallingCode("33")), "33")
        compare(combo.text, "33")

        creationService.answer("/api/account_creation_request_tokens", 201,
                               '{"token":"rq-1","validation_url":"https://127.0.0.1:1/check/rq-1"}')
        creationService.answer(creationTokensPath, 403, '{"message":"not validated yet"}')
        creationService.answer("/api/accounts/with-account-creation-token", 201,
                               '{"sip_address":"sip:newuser@service.example"}')
        creationService.answer("/api/accounts/me/phone/request", 200, "{}")
        creationService.answer("/api/accounts/me/phone", 400, '{"message":"wrong code"}')
        creationService.answer("/api/accounts/me/phone", 200, "{}")
        creationService.requireDigest("newuser", "secret-pw")
        findChild(page, "usernameInput").text = "newuser"
        findChild(page, "phoneNumberField").text = "0612345678"
        findChild(page, "pwdInput").text = "secret-pw"
        findChild(page, "confirmPwdInput").text = "secret-pw"
        var create = findChild(page, "createButton")
        verify(!create.enabled)
        mouseClick(findChild(page, "termsCheckBox"))
        tryCompare(create, "enabled", true)
        mouseClick(create)
        tryCompare(window.loadingPopup, "opened", true)
        tryVerify(function () { return creationService.opened().length === 1 }, 10000)
        compare(creationService.opened()[0], "https://127.0.0.1:1/check/rq-1")
        tryVerify(function () { return creationService.count(creationTokensPath) >= 1 }, 10000)
        compare(window.currentPageName, "registerPage")
        // The user passes the check in the browser: the next look at it gives the creation token.
        creationService.answer(creationTokensPath, 201, '{"token":"creation-1"}')
        tryCompare(window, "currentPageName", "registerCheckingPage", 15000)
        tryCompare(window.loadingPopup, "visible", false)
        var made = creationService.last("/api/accounts/with-account-creation-token").body
        compare(made.username, "newuser")
        compare(made.password, "secret-pw")
        compare(made.account_creation_token, "creation-1")
        compare(creationService.last(creationTokensPath).body.account_creation_request_token, "rq-1")
        var sent = creationService.last("/api/accounts/me/phone/request")
        compare(sent.body.phone, "+33612345678")
        compare(sent.from, "sip:newuser@service.example")
        verify(sent.authenticated)
        var checking = window.stackView.currentItem
        verify(!checking.registerWithEmail)
        compare(checking.address, "+33612345678")
        compare(checking.sipIdentityAddress, "sip:newuser@service.example")
        tryVerify(function () { return !window.stackView.busy })
        snap(window.contentItem, "hidden-code-page")

        typeCode(checking, "1111")
        tryCompare(checking, "errorMessage", "wrong code", 10000)
        compare(window.currentPageName, "registerCheckingPage")
        typeCode(checking, "1234")
        tryCompare(window, "currentPageName", "sipLoginPage", 10000)
        var linked = creationService.last("/api/accounts/me/phone")
        compare(linked.body.code, "1234")
        verify(linked.authenticated)
        var popups = window.popupList
        verify(popups.length > 0)
        compare(popups[popups.length - 1].title, "Account created")
        compare(popups[popups.length - 1].description, "The account has been created. You can now log in.")
        window.destroy()
    }
}
