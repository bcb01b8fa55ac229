import QtQuick
import QtTest
import BrevaneTest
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

    // Password requests are asked one after the other, in the order they came: one that comes while the closed
    // dialog's successor has not shown yet waits behind it, and an account already waiting is not asked twice.
    function test_passwordRequestsInOrder() {
        AppCpp.coreStarted = true
        withoutAccounts()
        verify(realCores.account("sip:alice@127.0.0.1") !== null)
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        var window = component.createObject(null)
        window.show()
        tryCompare(window, "currentPageName", "mainPage")
        verify(window.reauthenticateAccount("alice", "127.0.0.1", programObjects.callback()))
        compare(window.authenticationDialog.identity, "alice")
        verify(window.reauthenticateAccount("bob", "127.0.0.1", programObjects.callback()))
        compare(window.authenticationDialog.identity, "alice")
        // Carol asks right after Alice's dialog has closed, before Bob's shows.
        var carolTaken = null
        var bobAgain = null
        window.authenticationDialog.closed.connect(function () {
            carolTaken = window.reauthenticateAccount("carol", "127.0.0.1", programObjects.callback())
            bobAgain = window.reauthenticateAccount("bob", "127.0.0.1", programObjects.callback())
        })
        window.authenticationDialog.close()
        tryVerify(function () { return carolTaken !== null })
        compare(carolTaken, true)
        compare(bobAgain, false)
        var order = []
        for (var i = 0; i < 2; ++i) {
            tryVerify(function () { return window.authenticationPopupOpened && window.authenticationDialog !== null })
            order.push(window.authenticationDialog.identity)
            window.authenticationDialog.close()
            tryCompare(window, "authenticationPopupOpened", false)
        }
        compare(order, ["bob", "carol"])
        wait(50)
        verify(!window.authenticationPopupOpened)
        window.destroy()
    }

    // While a window is open, Qt's animation timer keeps its driver whatever starts and stops: here the last timer
    // running ends, a movement starts and stops at once (as a list's own do while it lays its rows out), and a timer
    // starts next. Without a window that keeps it busy, the animation timer stopped its driver twice and warned that
    // the driver was not running.
    Item { id: moved }
    Component { id: timerComponent; Timer { interval: 60000 } }
    Component {
        id: movementComponent
        NumberAnimation { target: moved; property: "x"; from: 0; to: 100; duration: 60000 }
    }
    function test_animationTimerKeptWhileAWindowIsOpen() {
        // Named, since a test case may spare this notice of Qt's in its any-warning check.
        failOnWarning("QUnifiedTimer::stopAnimationDriver: driver is not running")
        var window = Qt.createQmlObject('import QtQuick; import Talvio; AbstractWindow { width: 400; height: 300 }',
                                        testCase)
        window.show()
        tryCompare(window, "visible", true)
        var last = createTemporaryObject(timerComponent, testCase)
        var next = createTemporaryObject(timerComponent, testCase)
        var movement = createTemporaryObject(movementComponent, testCase)
        last.start()
        wait(50)
        last.stop()
        Qt.callLater(function () { next.start() })
        movement.start()
        movement.stop()
        wait(100)
        verify(next.running)
        next.stop()
        window.destroy()
    }

    // A click where no control takes it gives the keyboard focus back to the window's content: a text field being
    // edited loses it.
    function test_backgroundClickTakesTheFocus() {
        var window = Qt.createQmlObject('import QtQuick; import Talvio; AbstractWindow { width: 400; height: 300;'
                                        + ' TextField { objectName: "field"; width: 200 } }', testCase)
        window.show()
        window.requestActivate()
        tryCompare(window, "active", true)
        var field = findChild(window.contentItem, "field")
        field.forceActiveFocus()
        verify(field.activeFocus)
        mouseClick(window.contentItem, 300, 250)
        tryCompare(field, "activeFocus", false)
        window.destroy()
    }

    // A contact with several addresses: the chooser lists them, the phone number first; Return takes the current one
    // for the message action, whose window opens that conversation.
    function test_addressChooserForAMessage() {
        var window = Qt.createQmlObject('import QtQuick; import Talvio; AbstractWindow { width: 600; height: 500;'
                                        + ' property var opened: []; function displayChatPage(address) {'
                                        + ' opened = opened.concat([address]) } }', testCase)
        window.show()
        window.requestActivate()
        tryCompare(window, "active", true)
        var contact = realCores.contact({ "name": "Dana Reed", "address": "sip:dana@127.0.0.1",
                                          "phoneNumbers": ["+33612345678"] })
        verify(contact !== null)
        tryVerify(function () { return contact.core.allAddresses.length === 2 })
        var chooser = window.sendMessageToContact(contact)
        verify(chooser !== null)
        tryCompare(chooser, "opened", true)
        var list = findChild(chooser.contentItem, "popuplist")
        tryCompare(list, "count", 2)
        tryCompare(list, "activeFocus", true)
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(window.opened, ["sip:dana@127.0.0.1"])
        tryVerify(function () { return !chooser || !chooser.visible })
        // One address only: no chooser, straight to the conversation.
        var single = realCores.contact({ "name": "Eli Moss", "address": "sip:eli@127.0.0.1" })
        compare(window.sendMessageToContact(single), null)
        compare(window.opened, ["sip:dana@127.0.0.1", "sip:eli@127.0.0.1"])
        window.destroy()
    }

    // The chooser's document cannot be made: the program's window says so, starts nothing and throws nothing, for a
    // call as for a message.
    function test_addressChooserThatCannotBeMade() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        var window = component.createObject(null)
        window.show()
        var broken = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/NoSuchChooser.qml")
        compare(broken.status, Component.Error)
        window._components[window.addressChooserUrl] = broken
        var contact = realCores.contact({ "name": "Dana Reed", "address": "sip:dana@127.0.0.1",
                                          "phoneNumbers": ["+33612345678"] })
        tryVerify(function () { return contact.core.allAddresses.length === 2 })
        var told = "This contact has several addresses, but the list to choose one from could not be opened: "
                + "nothing was started."
        var page = window.currentPageName
        var called = realCores.calledAddresses()
        compare(window.startCallWithContact(contact, false), null)
        compare(window.sendMessageToContact(contact), null)
        var descriptions = window.popupList.map(function (popup) { return popup.description })
        compare(descriptions, [told, told])
        compare(window.currentPageName, page)
        compare(realCores.calledAddresses(), called)
        window.destroy()
    }
}
