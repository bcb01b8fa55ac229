import QtQuick
import QtTest
import BrevaneTest
import SettingsCpp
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
        var window = createTemporaryObject(component, null)
        verify(window !== null)
        window.show()
        wait(200)
        window.destroy()
    }

    function test_callsWindowLoads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, null)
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
        var window = createTemporaryObject(component, null)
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
        var window = createTemporaryObject(component, null)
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
        var window = createTemporaryObject(component, null)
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

    // What is drawn of an item, in the window: its box, cut by the items above it that clip.
    function drawnBox(item) {
        var box = item.mapToItem(null, 0, 0, item.width, item.height)
        var left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height
        for (var up = item.parent; up; up = up.parent)
            if (up.clip) {
                var cut = up.mapToItem(null, 0, 0, up.width, up.height)
                left = Math.max(left, cut.x)
                top = Math.max(top, cut.y)
                right = Math.min(right, cut.x + cut.width)
                bottom = Math.min(bottom, cut.y + cut.height)
            }
        return Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
    }
    function overlap(a, b) {
        return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width
                && a.y < b.y + b.height && b.y < a.y + a.height
    }
    // The control can be clicked in the window: scrolled into its view by the wheel where a view holds it, it lies
    // whole inside the window, and a click at its middle reaches it. Empty when it can, else what is wrong.
    function unreachable(window, control, name) {
        var view = null
        for (var up = control.parent; up; up = up.parent)
            if (up.contentY !== undefined && up.flickableDirection !== undefined) {
                view = up
                break
            }
        function box(item) {
            return item.mapToItem(null, 0, 0, item.width, item.height)
        }
        function within(inner, outer) {
            return inner.x >= outer.x - 0.5 && inner.y >= outer.y - 0.5
                    && inner.x + inner.width <= outer.x + outer.width + 0.5
                    && inner.y + inner.height <= outer.y + outer.height + 0.5
        }
        if (view) {
            for (var turn = 0; turn < 40 && !within(box(control), box(view)); ++turn) {
                var below = box(control).y > box(view).y
                mouseWheel(view, view.width / 2, view.height / 2, 0, below ? -120 : 120)
                tryVerify(() => !view.moving)
            }
            if (!within(box(control), box(view)))
                return name + " stays out of its view's sight"
        }
        var place = box(control)
        if (!within(place, Qt.rect(0, 0, window.width, window.height)))
            return name + " lies past the window: " + JSON.stringify(place)
        // Pressed at its middle, then left sideways (no flick) and released away from it: no click is made.
        if (!control.enabled)
            return name + " is disabled"
        var middle = control.mapToItem(window.contentItem, control.width / 2, control.height / 2)
        mousePress(window.contentItem, middle.x, middle.y)
        var pressed = control.pressed
        var right = middle.x + control.width / 2 + 40
        var away = right < window.width ? right : middle.x - control.width / 2 - 40
        mouseMove(window.contentItem, away, middle.y, -1, Qt.LeftButton)
        mouseRelease(window.contentItem, away, middle.y)
        return pressed ? "" : name + " does not take a press at its middle"
    }

    // A short window (a desktop's tile under its bars, or a short screen) keeps every control of the main page in
    // reach with a call in the docked panel: each tab of the navigation bar, its settings, help and quit actions, and
    // every control of the call panel down to End call. Quit asks its question and End call ends the call.
    Component {
        id: mainWindowComponent
        MainWindow {}
    }
    function test_mainWindowShortHeight_data() {
        return [{ "tag": "700 px", "height": 700, "sizedByTheDesktop": false },
                { "tag": "the smallest height of a window the desktop sizes", "height": 0, "sizedByTheDesktop": true }]
    }
    function test_mainWindowShortHeight(data) {
        var ratio = DefaultStyle.dp
        // At the size of a desktop window (the offscreen screen's shape would scale the page down).
        DefaultStyle.dp = DefaultStyle.maxDp
        SettingsCpp.disableMeetingsFeature = false
        SettingsCpp.disableChatFeature = false
        AppCpp.coreStarted = true
        AppCpp.calls = realCores.callList()
        var window = null
        try {
            window = createTemporaryObject(mainWindowComponent, null, { "sizedByTheDesktop": data.sizedByTheDesktop })
            realCores.actAsApplication(window)
            window.width = 1280
            window.height = data.height > 0 ? data.height : window.minimumHeight
            verify(window.height <= 700, "a window of " + window.height + " px")
            window.show()
            tryCompare(window, "currentPageName", "mainPage")
            var call = realCores.call("bob")
            verify(call !== null, "the call did not ring")
            realCores.peerAnswers()
            tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
            var page = window.stackView.currentItem
            var panel = findChild(page, "embeddedCallPanel")
            tryVerify(() => panel.visible)
            var bar = findChild(page, "mainTabBar")
            tryVerify(() => bar.restored)
            waitForRendering(window.contentItem)
            if (snapshotDir.length > 0)
                grabImage(window.contentItem).save(snapshotDir + "/main-window-" + window.height + ".png")
            var faults = []
            var tabs = 0
            for (var i = 0; i < bar.contentChildren.length; ++i) {
                var tab = bar.contentChildren[i]
                if (!tab.visible)
                    continue
                ++tabs
                faults.push(unreachable(window, tab, "the tab " + i))
            }
            compare(tabs, 8)
            var actions = findChild(bar, "bottomActions")
            var shownActions = 0
            for (var j = 0; j < actions.children.length; ++j)
                if (actions.children[j].visible) {
                    ++shownActions
                    faults.push(unreachable(window, actions.children[j], actions.children[j].Accessible.name))
                }
            compare(shownActions, 3)
            for (var name of ["openCallsWindowButton", "callControlhold", "callControlmute", "callControlkeypad",
                              "callControltransfer", "callControlconsult", "callControlchat", "callControlAddCall",
                              "callControlconference", "callHangUp"])
                faults.push(unreachable(window, findChild(page, name), name))
            // Scrolled down to the last tab and the last controls.
            waitForRendering(window.contentItem)
            if (snapshotDir.length > 0)
                grabImage(window.contentItem).save(snapshotDir + "/main-window-" + window.height + "-scrolled.png")
            // What is drawn of the tabs at the top of the list stays off the actions under it.
            var list = bar.contentItem
            list.positionViewAtBeginning()
            for (var k = 0; k < bar.contentChildren.length; ++k)
                for (var a = 0; a < actions.children.length; ++a)
                    if (bar.contentChildren[k].visible && actions.children[a].visible
                            && overlap(drawnBox(bar.contentChildren[k]), drawnBox(actions.children[a])))
                        faults.push("the tab " + k + " is drawn over " + actions.children[a].Accessible.name)
            compare(faults.filter(fault => fault.length > 0), [])
            // The two that matter most, clicked where they are drawn.
            var quit = actions.children[2]
            compare(quit.Accessible.name, "Quit")
            mouseClick(quit)
            tryVerify(() => window._quitQuestion && window._quitQuestion.opened)
            window._quitQuestion.close()
            tryVerify(() => !window._quitQuestion)
            mouseClick(findChild(page, "callHangUp"))
            tryVerify(() => call.core.state === TalvioEnums.CallState.End
                      || call.core.state === TalvioEnums.CallState.Released)
            tryVerify(() => !panel.visible)
        } finally {
            if (window) {
                window.destroy()
                // Gone before the scale changes back, which would resize it.
                tryVerify(() => window.objectName === undefined)
            }
            DefaultStyle.dp = ratio
            realCores.actAsApplication(null)
            AppCpp.calls = null
            realCores.endCalls()
            realCores.dropCallList()
        }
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
        var window = createTemporaryObject(component, null)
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
