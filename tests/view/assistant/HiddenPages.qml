import QtQuick
import QtTest
import BrevaneTest
import Talvio
import ConstantsCpp
import SettingsCpp

// With the build constants of the hidden pages switched on (third-party SIP accounts, account creation, more than
// remote provisioning), the program's main window leads to them: the SIP sign-in page signs in at the registrar on
// 127.0.0.1 (registrarUri, registrarPassword) through the program's sign-in service and opens the main page; the
// account-creation page picks a country calling code from its list.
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
        var window = component.createObject(null)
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

    // The account-creation page, reached from the SIP sign-in page: a country picked in the calling-code list is the
    // one the selector shows, with its calling code.
    function test_accountCreationThroughTheWindow() {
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
        tryVerify(function () { return combo.count > 10 })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        var list = findChild(combo.popup.contentItem, "countryList") || combo.popup.contentItem
        compare(list.count, combo.count)
        var pick = 7
        list.positionViewAtIndex(pick, ListView.Center)
        var item = null
        tryVerify(function () { item = list.itemAtIndex(pick); return item !== null })
        snap(window.contentItem, "hidden-country-list")
        mouseClick(item)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentIndex, pick)
        var chosen = combo.model.getAt(pick)
        verify(chosen.countryCallingCode.length > 0)
        compare(combo.text, chosen.countryCallingCode)
        compare(findChild(combo, "countryCode").text, "+" + chosen.countryCallingCode)
        window.destroy()
    }
}
