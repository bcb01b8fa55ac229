import QtQuick
import QtTest
import Talvio

// The two windows of the program load and run without a single warning.
TestCase {
    id: testCase
    name: "Windows"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.removeAccounts()
        realCores.setOwnAccount(true)
        realCores.settle()
    }

    function test_mainWindowLoads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        window.show()
        wait(200)
        window.destroy()
    }

    function test_callsWindowLoads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        window.show()
        wait(300)
        window.destroy()
    }

    // The window's accounts are the SIP core's: these tests start without any.
    function withoutAccounts() {
        realCores.setOwnAccount(false)
        realCores.settle()
    }

    function pageOf(window) {
        return window.stackView && window.stackView.currentItem ? window.stackView.currentItem.objectName : ""
    }

    // Giving up the wait for the captcha stops the account creation; the security mode page
    // leads to the main page.
    function test_mainWindowAssistantPages() {
        AppCpp.coreStarted = true
        RegisterPageCpp.testReset()
        withoutAccounts()
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        var window = component.createObject(null)
        window.show()
        tryCompare(window, "currentPageName", "loginPage")
        window.stackView.currentItem.goToRegister()
        tryVerify(function () { return window.stackView.currentItem.browserValidationRequested !== undefined })
        window.stackView.currentItem.browserValidationRequested()
        tryCompare(window.loadingPopup, "opened", true)
        var cancel = findChild(window.loadingPopup.contentItem, "loadingCancelButton")
        verify(cancel.visible)
        mouseClick(cancel)
        compare(RegisterPageCpp.testCancellations, 1)
        tryCompare(window.loadingPopup, "visible", false)

        window.stackView.replace(window.stackView.securityModePage)
        tryCompare(window, "currentPageName", "securityModePage")
        window.stackView.currentItem.modeSelected(1)
        tryCompare(window, "currentPageName", "mainPage")
        window.destroy()
    }

    // The splash until the core is on, then the page the accounts call for;
    // navigation asked before the core is on does nothing.
    function test_mainWindowPages() {
        AppCpp.coreStarted = false
        withoutAccounts()
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        var window = component.createObject(null)
        window.show()
        verify(findChild(window.contentItem, "splashScreen") !== null)
        window.openMainPage(true)
        window.displayChatPage("sip:bob@127.0.0.1")
        compare(window.popupList.length, 0)
        AppCpp.coreStarted = true
        tryCompare(window, "currentPageName", "loginPage")
        tryVerify(function () { return findChild(window.contentItem, "splashScreen") === null })
        // Signing in is not interrupted by a password request.
        var callback = programObjects.callback()
        compare(window.reauthenticateAccount("alice", "127.0.0.1", callback), false)
        // An account appears: the main page, then a sign-in popup on demand.
        verify(realCores.account("sip:alice@127.0.0.1") !== null)
        tryCompare(window, "currentPageName", "mainPage")
        var mainPage = window.stackView.currentItem
        window.openMainPage(true)
        compare(window.stackView.currentItem, mainPage)
        compare(window.popupList.length, 1)
        compare(window.popupList[0].title, "Connection succeed")
        compare(window.popupList[0].description, "You are logged in interoperable mode")
        compare(window.reauthenticateAccount("alice", "127.0.0.1", callback), true)
        compare(window.reauthenticateAccount("alice", "127.0.0.1", programObjects.callback()), false)
        window.authenticationDialog.close()
        tryCompare(window, "authenticationPopupOpened", false)
        // The last account removed: back to the sign-in.
        realCores.removeAccounts()
        tryCompare(window, "currentPageName", "loginPage")
        // A core restart brings the splash back.
        AppCpp.coreStarted = false
        tryVerify(function () { return findChild(window.contentItem, "splashScreen") !== null })
        compare(window.stackView, null)
        window.destroy()
    }
}
