import QtQuick
import QtTest
import BrevaneTest
import SettingsCpp
import UtilsCpp
import Talvio
import UtilsCpp
import "../StandIns"
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main layout's rules: tabs and contextual pages, navigation, the dialler's
// callable rule, the call panel's state and the CRM tracking of each call.
TestCase {
    id: testCase
    name: "MainLayout"
    when: windowShown
    visible: true
    width: 1400
    height: 900

    // The CRM front, whose connectors answer nothing yet: look-ups, opened records and logged activities are
    // recorded, a match is set by the test.
    Component {
        id: crmComponent
        Crm {}
    }
    Component {
        id: layoutComponent
        MainLayout {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy {
        id: newCallSpy
        signalName: "openNewCallRequest"
    }

    property var crm: null

    // A call of the SIP core to the user at the peer, named "Remote <name>", in the state and direction its model
    // reports.
    function makeCall(name, user, state, dir) {
        var call = realCores.call(user, {
                                      "remoteName": "Remote " + name,
                                      "dir": dir === undefined ? TalvioEnums.CallDir.Outgoing : dir,
                                      "state": state
                                  })
        verify(call !== null, "the call did not ring")
        return call
    }
    // The layout over the CRM front given, else over a new stand-in.
    function createLayout(front) {
        crm = front || crmComponent.createObject(testCase)
        AppCpp.crm = crm
        var layout = createTemporaryObject(layoutComponent, testCase)
        verify(layout !== null)
        return layout
    }
    function tabBar(layout) {
        return findChild(layout, "mainTabBar")
    }

    function init() {
        failOnWarning(/.*/)
        SettingsCpp.disableChatFeature = false
        SettingsCpp.disableMeetingsFeature = false
        SettingsCpp.isSaved = true
        SettingsCpp.shortcutCount = 0
        SettingsCpp.shortcuts = []
        SettingsCpp.testLastActiveTabIndex = 1
    }
    function cleanup() {
        realCores.catchLaunchedUrls(false)
        realCores.endCalls()
        verify(realCores.setDefaultAccount("sip:me@127.0.0.1"))
        realCores.removeAccounts()
        realCores.settle()
    }

    // Start-up restores the remembered tab, unless its button is hidden or gone.
    function test_startupTab_data() {
        return [{
                    "tag": "remembered contacts",
                    "remembered": 1,
                    "chatHidden": false,
                    "expected": 1
                }, {
                    "tag": "meetings with chat hidden",
                    "remembered": 7,
                    "chatHidden": true,
                    "expected": 7
                }, {
                    "tag": "hidden chat tab",
                    "remembered": 3,
                    "chatHidden": true,
                    "expected": 0
                }, {
                    "tag": "removed shortcut",
                    "remembered": 9,
                    "chatHidden": false,
                    "expected": 0
                }]
    }
    function test_startupTab(data) {
        SettingsCpp.testLastActiveTabIndex = data.remembered
        SettingsCpp.disableChatFeature = data.chatHidden
        var layout = createLayout()
        var bar = tabBar(layout)
        compare(bar.count, 8)
        compare(bar.currentIndex, data.expected)
        compare(findChild(layout, "mainStackLayout").currentIndex, data.expected)
    }

    // A contextual page holds the index at -1 and gives back the remembered tab;
    // another contextual page replaces it directly; choosing the meetings tab with
    // the chat tab hidden closes it too.
    function test_contextualPages() {
        SettingsCpp.disableChatFeature = true
        var layout = createLayout()
        var bar = tabBar(layout)
        compare(bar.currentIndex, 1)
        layout.openHelp()
        var help = layout.contextualMenuOpenedComponent
        verify(help)
        compare(bar.currentIndex, -1)
        layout.openSettings()
        verify(layout.contextualMenuOpenedComponent !== help)
        compare(bar.currentIndex, -1)
        compare(findChild(layout, "mainStackView").depth, 2)
        bar.currentIndex = 7
        compare(layout.contextualMenuOpenedComponent, undefined)
        compare(findChild(layout, "mainStackView").depth, 1)
        // The write-back returns to the tab of before; a click selects again.
        compare(bar.currentIndex, 1)
        bar.setCurrentIndex(7)
        compare(findChild(layout, "mainStackLayout").currentIndex, 7)
        compare(SettingsCpp.testLastActiveTabIndex, 7)
    }

    // A navigation function with a contextual page open reaches the page it names.
    function test_navigationClosesContextualPage() {
        var layout = createLayout()
        newCallSpy.target = layout
        newCallSpy.clear()
        layout.openSettings()
        layout.goToNewCall()
        compare(layout.contextualMenuOpenedComponent, undefined)
        compare(tabBar(layout).currentIndex, 0)
        compare(newCallSpy.count, 1)
        verify(findChild(layout, "callPage") !== null)
        // Unsaved settings without a window to ask: the page closes all the same.
        layout.openHelp()
        SettingsCpp.isSaved = false
        layout.displayContactPage("sip:bob@127.0.0.1")
        compare(layout.contextualMenuOpenedComponent, undefined)
        compare(tabBar(layout).currentIndex, 1)
    }

    // Leaving the contacts tab while its editor holds changes asks first: refused, the tab and the editor stay;
    // accepted, the changes are dropped and the other tab shows. A navigation request waits for the answer alike.
    function test_contactEditionKeptOnTabChange() {
        var layout = createLayout()
        layout.createContact("Hana Kato", "sip:hana@127.0.0.1")
        compare(tabBar(layout).currentIndex, 1)
        var page = findChild(layout, "contactPageLoader").item
        tryVerify(function () { return page.hasUnsavedEdition })
        var asked = 0
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            ++asked
            callback(agree)
        }
        tabBar(layout).currentIndex = 0
        compare(asked, 1)
        compare(tabBar(layout).currentIndex, 1)
        verify(page.hasUnsavedEdition)
        layout.goToNewCall()
        compare(asked, 2)
        compare(tabBar(layout).currentIndex, 1)
        agree = true
        layout.goToNewCall()
        compare(asked, 3)
        compare(tabBar(layout).currentIndex, 0)
        verify(!page.hasUnsavedEdition)
        compare(findChild(page, "rightPanelStackView").depth, 0)
    }

    // Leaving the meetings tab while a meeting is being created asks first: refused, the tab and the creation stay;
    // accepted, the creation is dropped and the other tab shows. A page opened over the tab keeps the creation
    // without a question.
    function test_meetingCreationKeptOnTabChange() {
        var layout = createLayout()
        tabBar(layout).currentIndex = 7
        tryVerify(function () { return findChild(layout, "meetingPageLoader").item !== null })
        var page = findChild(layout, "meetingPageLoader").item
        page.editConference()
        verify(page.hasUnsavedEdition)
        var asked = 0
        var agree = false
        page.askConfirmation = function (title, text, callback) {
            ++asked
            compare(text, "The meeting being created or edited will be lost. Do you wish to continue?")
            callback(agree)
        }
        tabBar(layout).currentIndex = 1
        compare(asked, 1)
        compare(tabBar(layout).currentIndex, 7)
        compare(findChild(layout, "mainStackLayout").currentIndex, 7)
        compare(findChild(page, "leftPanelStackView").currentItem.objectName, "createConf")
        layout.openSettings()
        verify(layout.contextualMenuOpenedComponent !== undefined)
        compare(asked, 1)
        compare(findChild(page, "leftPanelStackView").currentItem.objectName, "createConf")
        layout.closeContextualMenuComponent()
        compare(tabBar(layout).currentIndex, 7)
        verify(page.visible)
        compare(findChild(page, "leftPanelStackView").currentItem.objectName, "createConf")
        layout.goToNewCall()
        compare(asked, 2)
        compare(tabBar(layout).currentIndex, 7)
        agree = true
        tabBar(layout).currentIndex = 1
        compare(asked, 3)
        compare(tabBar(layout).currentIndex, 1)
        compare(findChild(layout, "mainStackLayout").currentIndex, 1)
    }

    // The calls tab is the calls page: it follows the layout's navigation, lends its pad to the
    // search bar and hands its requests to the layout.
    function test_callsTab() {
        var layout = createLayout()
        tabBar(layout).currentIndex = 0
        tryVerify(function () { return findChild(layout, "callPage") !== null })
        var page = findChild(layout, "callPage")
        var stack = findChild(page, "listStackView")
        compare(findChild(layout, "magicSearchBar").numericPadPopup, page.numericPadPopup)
        layout.goToNewCall()
        compare(stack.currentItem.objectName, "newCallItem")
        tryCompare(stack, "busy", false)
        layout.goToCallHistory()
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "historyListItem")

        page.enterpriseDialerRequested()
        verify(layout.preCallDialerVisible)
        compare(layout.preCallNumber, "")
        layout.preCallDialerVisible = false

        // Call forwarding opens the settings on their call-forwarding family.
        SettingsCpp.isSaved = false
        page.goToCallForwardSettings()
        var settings = layout.contextualMenuOpenedComponent
        verify(settings)
        compare(settings.defaultIndex, layout.callForwardSettingsIndex)
        verify(SettingsCpp.isSaved)
        var settingsStack = findChild(settings, "rightPanelStackView")
        tryVerify(function () { return settingsStack.currentItem !== null })
        compare(findChild(settingsStack.currentItem, "settingsTitle").text, "Call forwarding")
        layout.closeContextualMenuComponent()
        compare(tabBar(layout).currentIndex, 0)

        // Leaving the tab ends the page.
        tabBar(layout).currentIndex = 1
        tryVerify(function () { return findChild(layout, "callPage") === null })
    }

    // Closing the settings with unsaved changes and no window to ask: the changes are dropped (undo) and the page
    // closes.
    function test_unsavedSettingsOnCloseWithoutWindow() {
        realCores.actAsApplication(null)
        verify(UtilsCpp.getMainWindow() === null)
        var layout = createLayout()
        layout.openSettings()
        verify(layout.contextualMenuOpenedComponent !== undefined)
        SettingsCpp.isSaved = false
        var undos = SettingsCpp.testUndoCount, saves = SettingsCpp.testSaveCount
        layout.closeContextualMenuComponent()
        compare(SettingsCpp.testUndoCount, undos + 1)
        compare(SettingsCpp.testSaveCount, saves)
        verify(layout.contextualMenuOpenedComponent === undefined)
    }

    // The same in the program's main window, which asks: a second close request while the question shows (a second
    // click on the back arrow) asks nothing more, and the user's answer runs once: "Do not save" undoes, "Save"
    // saves, and the page closes either way.
    function test_unsavedSettingsOnCloseAsksTheWindow_data() {
        return [{ tag: "do not save", save: false }, { tag: "save", save: true }]
    }
    function test_unsavedSettingsOnCloseAsksTheWindow(data) {
        AppCpp.coreStarted = true
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        window.show()
        realCores.actAsApplication(window)
        try {
            tryCompare(window, "currentPageName", "mainPage", 10000)
            compare(UtilsCpp.getMainWindow(), window)
            var layout = window.stackView.currentItem
            layout.openSettings()
            verify(layout.contextualMenuOpenedComponent !== undefined)
            // The first page's sections are built after the page shows, while the user looks at it.
            tryVerify(function () {
                return findChild(layout.contextualMenuOpenedComponent, "echoCalibrationRow") !== null
            })
            SettingsCpp.isSaved = false
            var undos = SettingsCpp.testUndoCount, saves = SettingsCpp.testSaveCount
            layout.closeContextualMenuComponent()
            layout.closeContextualMenuComponent()
            var popups = findChild(window.contentItem, "popupLayout")
            var question = findChild(popups, "confirmationPopup")
            verify(question !== null)
            tryCompare(question, "opened", true)
            // Renamed, the one question is out of the search: no other is there.
            question.objectName = "askedQuestion"
            compare(findChild(popups, "confirmationPopup"), null)
            compare(question.firstButton.text, "Do not save")
            compare(question.secondButton.text, "Save")
            mouseClick(data.save ? question.secondButton : question.firstButton)
            tryVerify(function () { return layout.contextualMenuOpenedComponent === undefined })
            compare(SettingsCpp.testUndoCount, undos + (data.save ? 0 : 1))
            compare(SettingsCpp.testSaveCount, saves + (data.save ? 1 : 0))
            // Another close request now closes nothing more and asks nothing.
            layout.closeContextualMenuComponent()
            compare(findChild(popups, "confirmationPopup"), null)
            compare(SettingsCpp.testUndoCount, undos + (data.save ? 0 : 1))
            compare(SettingsCpp.testSaveCount, saves + (data.save ? 1 : 0))
        } finally {
            realCores.actAsApplication(null)
            window.destroy()
        }
    }

    // The account menu: removing the account closes it and tells the window.
    function test_accountSettingsPage() {
        var layout = createLayout()
        var account = realCores.account("sip:agent@127.0.0.1")
        verify(account !== null)
        var spy = createTemporaryObject(spyComponent, testCase, { target: layout, signalName: "accountRemoved" })
        layout.openAccountSettings(account)
        var page = layout.contextualMenuOpenedComponent
        verify(page)
        compare(page.account, account)
        compare(tabBar(layout).currentIndex, -1)
        account.core.removeAccount()
        tryCompare(spy, "count", 1)
        compare(layout.contextualMenuOpenedComponent, undefined)
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // Shortcut tabs: only web addresses leave the program; an empty link is no tab page.
    function test_shortcutTabs() {
        SettingsCpp.shortcutCount = 1
        SettingsCpp.shortcuts = [{
                                     "id": 1,
                                     "name": "Empty",
                                     "link": "",
                                     "icon": ""
                                 }, {
                                     "id": 2,
                                     "name": "File",
                                     "link": "file:///etc/passwd",
                                     "icon": ""
                                 }]
        var layout = createLayout()
        var bar = tabBar(layout)
        compare(bar.count, 10)
        bar.currentIndex = 8
        compare(findChild(layout, "mainStackLayout").currentIndex, 1)
        compare(SettingsCpp.testLastActiveTabIndex, 1)
        ignoreWarning(/Shortcut link ignored.*file:\/\/\/etc\/passwd/)
        bar.currentIndex = 9
        compare(findChild(layout, "mainStackLayout").currentIndex, 1)
        compare(SettingsCpp.testLastActiveTabIndex, 1)
        // A switch changed at run time keeps the shortcut tabs.
        SettingsCpp.disableMeetingsFeature = true
        compare(bar.count, 10)
        var links = [["https://pbx.example.org/panel", true], ["HTTP://host", true], ["file:///tmp/x", false],
                     ["javascript:alert(1)", false], ["https://", false], ["", false], ["callto:123", false]]
        for (var i = 0; i < links.length; ++i)
            compare(layout.isOpenableLink(links[i][0]), links[i][1], links[i][0])
    }

    function test_isCallable_data() {
        return [{
                    "tag": "digits",
                    "value": "12",
                    "callable": true
                }, {
                    "tag": "star code",
                    "value": "*67",
                    "callable": true
                }, {
                    "tag": "hash code",
                    "value": "#31#",
                    "callable": true
                }, {
                    "tag": "formatted",
                    "value": "0044 (20) 1234-5678",
                    "callable": true
                }, {
                    "tag": "empty",
                    "value": "",
                    "callable": false
                }, {
                    "tag": "undefined",
                    "value": undefined,
                    "callable": false
                }, {
                    "tag": "plus",
                    "value": "+",
                    "callable": false
                }, {
                    "tag": "punctuation",
                    "value": "( ) .-",
                    "callable": false
                }, {
                    "tag": "name",
                    "value": "john",
                    "callable": false
                }, {
                    "tag": "mixed",
                    "value": "12a",
                    "callable": false
                }]
    }
    function test_isCallable(data) {
        var layout = createLayout()
        var dialler = findChild(layout, "enterprisePreCallDialer")
        compare(dialler.isCallable(data.value), data.callable)
        layout.preCallNumber = data.value === undefined ? "" : data.value
        compare(findChild(layout, "diallerCallButton").enabled, data.callable)
    }

    // Every way of starting a call from the dialler follows the one rule: a name
    // typed in the field is not dialled by Return, nor by the keypad's Enter.
    function test_diallerKeys() {
        var layout = createLayout()
        layout.preCallDialerVisible = true
        var dialler = findChild(layout, "enterprisePreCallDialer")
        tryVerify(() => dialler.visible)
        var input = findChild(layout, "preCallInput")
        tryVerify(() => input.activeFocus)
        keyClick(Qt.Key_J)
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_N)
        compare(layout.preCallNumber, "john")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(layout.preCallDialerVisible, true)
        compare(layout.preCallNumber, "john")
        // The panel's own keys: digits append, Backspace removes, Escape closes.
        dialler.forceActiveFocus()
        layout.preCallNumber = ""
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_Asterisk)
        keyClick(Qt.Key_A)
        compare(layout.preCallNumber, "1*a")
        keyClick(Qt.Key_Backspace)
        compare(layout.preCallNumber, "1*")
        keyClick(Qt.Key_Escape)
        compare(layout.preCallDialerVisible, false)
        verify(!dialler.visible)
    }

    // A call's number: the user part of its address. The SIP core's calls have plain addresses; the others are
    // those a peer may send, which the loopback peer cannot.
    Component {
        id: addressedCallComponent
        CallFromAddress {}
    }
    function test_remoteNumber_data() {
        return [{
                    "tag": "call of the SIP core",
                    "user": "100",
                    "number": "100"
                }, {
                    "tag": "capital scheme",
                    "address": "SIP:100@pbx.example.org",
                    "number": "100"
                }, {
                    "tag": "quoted",
                    "address": "sip:\"100\"@pbx.example.org",
                    "number": "100"
                }, {
                    "tag": "tel",
                    "address": "tel:+44123",
                    "number": "tel:+44123"
                }]
    }
    function test_remoteNumber(data) {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var call = null
        if (data.user) {
            call = makeCall("n", data.user, TalvioEnums.CallState.StreamsRunning)
        } else {
            call = addressedCallComponent.createObject(testCase)
            call.core.remoteAddress = data.address
        }
        panel.currentCall = call
        compare(panel.remoteNumber(), data.number)
        compare(findChild(layout, "callPanelNumber").text, data.number)
    }

    // What the panel shows follows the call's state and direction.
    function test_callPanelState_data() {
        return [{
                    "tag": "ringing",
                    "state": TalvioEnums.CallState.IncomingReceived,
                    "dir": TalvioEnums.CallDir.Incoming,
                    "visible": true,
                    "heading": "INCOMING CALL",
                    "colour": "#7ec7ff",
                    "answer": true
                }, {
                    "tag": "answered incoming",
                    "state": TalvioEnums.CallState.StreamsRunning,
                    "dir": TalvioEnums.CallDir.Incoming,
                    "visible": true,
                    "heading": "INCOMING CALL",
                    "colour": "#7ec7ff",
                    "answer": false
                }, {
                    "tag": "outgoing",
                    "state": TalvioEnums.CallState.OutgoingRinging,
                    "dir": TalvioEnums.CallDir.Outgoing,
                    "visible": true,
                    "heading": "OUTGOING CALL",
                    "colour": "#78dfaa",
                    "answer": false
                }, {
                    "tag": "ended",
                    "state": TalvioEnums.CallState.End,
                    "dir": TalvioEnums.CallDir.Outgoing,
                    "visible": false,
                    "heading": "OUTGOING CALL",
                    "colour": "#78dfaa",
                    "answer": false
                }]
    }
    function test_callPanelState(data) {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        verify(!panel.visible)
        panel.currentCall = makeCall("s", "200", data.state, data.dir)
        compare(panel.visible, data.visible)
        var heading = findChild(layout, "callPanelHeading")
        compare(heading.text, data.heading)
        compare(String(heading.color), data.colour)
        compare(findChild(layout, "callAnswer").visible, data.answer)
        compare(findChild(layout, "callPanelName").text, "Remote s")
    }

    // The panel says where the call stands (the heading keeps the call's direction): an incoming call that rings
    // offers only what can act on it (answer, hang up, chat); answered, the call's controls; held, "On hold".
    function test_callPanelFollowsTheCallState() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var call = realCores.incomingCall("bob")
        verify(call !== null, "the call did not ring")
        panel.callsCount = 1
        panel.currentCall = call
        var heading = findChild(layout, "callPanelHeading")
        var state = findChild(layout, "callPanelState")
        verify(state, "no state line")
        compare(heading.text, "INCOMING CALL")
        compare(state.text, "Ringing")
        var ringingOff = ["callControlhold", "callControlmute", "callControlkeypad", "callControltransfer",
                          "callControlconsult", "callControlAddCall", "callControlconference"]
        for (var i = 0; i < ringingOff.length; ++i) {
            var control = findChild(layout, ringingOff[i])
            verify(!control.enabled, ringingOff[i] + " acts on a call that rings")
            // A control that cannot act looks so, its label too.
            verify(control.opacity < 1 || control.contentItem.opacity < 1, ringingOff[i] + " looks usable")
        }
        verify(findChild(layout, "callControlchat").enabled)
        verify(findChild(layout, "callAnswer").visible)
        // Clicked where it is drawn, once the panel has been laid out for the call.
        waitForRendering(panel)
        if (snapshotDir.length > 0)
            grabImage(panel).save(snapshotDir + "/call-panel-ringing.png")
        mouseClick(findChild(layout, "callAnswer"))
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        compare(heading.text, "INCOMING CALL")
        tryCompare(state, "text", "In call")
        for (var j = 0; j < 3; ++j)
            verify(findChild(layout, ringingOff[j]).enabled, ringingOff[j] + " does not act on the answered call")
        waitForRendering(panel)
        if (snapshotDir.length > 0)
            grabImage(panel).save(snapshotDir + "/call-panel-in-call.png")
        mouseClick(findChild(layout, "callControlhold"))
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        tryCompare(state, "text", "On hold")
        compare(findChild(layout, "callControlLabelhold").text, "Resume")
        verify(findChild(layout, "callControlhold").enabled)
    }

    // The keypad opened in a panel of a small window's height pushes nothing out of reach: End call stays whole
    // in the panel.
    function test_callPanelKeypadKeepsEndCall() {
        // At the size of a desktop window (the offscreen screen's shape would scale the panel down).
        var ratio = DefaultStyle.dp
        DefaultStyle.dp = DefaultStyle.maxDp
        var layout = createLayout()
        layout.height = 760
        var panel = findChild(layout, "embeddedCallPanel")
        panel.callsCount = 1
        panel.currentCall = makeCall("k", "160", TalvioEnums.CallState.StreamsRunning)
        var hangUp = findChild(layout, "callHangUp")
        function reachable() {
            var at = hangUp.mapToItem(panel, 0, 0)
            return hangUp.visible && at.y >= 0 && at.y + hangUp.height <= panel.height
        }
        verify(reachable(), "End call out of reach before the keypad opens")
        mouseClick(findChild(layout, "callControlkeypad"))
        compare(panel.toolsMode, "keypad")
        waitForRendering(panel)
        if (snapshotDir.length > 0)
            grabImage(panel).save(snapshotDir + "/call-panel-keypad.png")
        var kept = reachable()
        DefaultStyle.dp = ratio
        verify(kept, "End call pushed out of the panel by the keypad")
        mouseClick(hangUp)
        tryVerify(() => !panel.visible)
    }

    // Two calls merged into one conference (from the calls window's call list): the panel's End call ends the whole
    // conference, not the party of the call it shows alone.
    function test_callPanelEndsMergedCalls() {
        AppCpp.calls = realCores.callList()
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        try {
            var calls = []
            for (var user of ["carol", "dave"]) {
                if (calls.length > 0) {
                    calls[0].core.lSetPaused(true)
                    tryCompare(calls[0].core, "state", TalvioEnums.CallState.Paused)
                }
                var call = realCores.call(user)
                verify(call !== null, "the call to " + user + " did not ring")
                realCores.peerAnswers()
                tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
                calls.push(call)
            }
            AppCpp.calls.lMergeAll()
            tryVerify(() => calls.every(call => call.core.isConference
                                        && call.core.state === TalvioEnums.CallState.StreamsRunning))
            var hangUp = findChild(layout, "callHangUp")
            tryVerify(() => hangUp.visible)
            mouseClick(hangUp)
            tryVerify(() => calls.every(call => call.core.state === TalvioEnums.CallState.End
                                        || call.core.state === TalvioEnums.CallState.Released))
            tryCompare(AppCpp.calls, "count", 0)
            tryVerify(() => !panel.visible)
        } finally {
            AppCpp.calls = null
            realCores.endCalls()
            realCores.dropCallList()
        }
    }

    // The controls' rules: hold and the transfers follow the call and the session.
    function test_callControls() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var call = makeCall("c", "300", TalvioEnums.CallState.StreamsRunning)
        var pausedRequests = []
        call.core.lSetPaused.connect(function (paused) { pausedRequests.push(paused) })
        panel.callsCount = 1
        panel.currentCall = call
        verify(findChild(layout, "callControltransfer").enabled)
        verify(findChild(layout, "callControlAddCall").enabled)
        var holdButton = findChild(layout, "callControlhold")
        realCores.setCall(call, { "state": TalvioEnums.CallState.Paused, "paused": true })
        // The same buttons take the new labels (buttons made anew crashed the grid as it placed them).
        wait(50)
        verify(findChild(layout, "callControlhold") === holdButton)
        compare(findChild(layout, "callControlLabelhold").text, "Resume")
        verify(!findChild(layout, "callControltransfer").enabled)
        verify(findChild(layout, "callControlAddCall").enabled)
        mouseClick(findChild(layout, "callControlhold"))
        compare(pausedRequests, [false])
        // Keypad twice closes it; transfer replaces it.
        mouseClick(findChild(layout, "callControlkeypad"))
        compare(panel.toolsMode, "keypad")
        verify(panel.compactControls)
        mouseClick(findChild(layout, "callControlkeypad"))
        compare(panel.toolsMode, "")
        // A session: its names joined, its buttons by mode.
        panel.callSession = {
            "active": true,
            "mode": "separate",
            "originalName": "Ann",
            "secondName": ""
        }
        verify(findChild(layout, "callSessionBox").visible)
        compare(findChild(layout, "callSessionNames").text, "Ann")
        verify(!findChild(layout, "finishCallSession").visible)
        compare(findChild(layout, "cancelCallSession").text, "End Second Call")
        verify(!findChild(layout, "callControlAddCall").enabled)
    }

    // The CRM match belongs to the call it was looked up for, and each call is
    // logged once, at its own end, with its whole duration.
    function test_crmTrackingPerCall() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var alive = []
        panel.callAlive = id => alive.indexOf(id) >= 0
        var a = makeCall("a", "100", TalvioEnums.CallState.IncomingReceived, TalvioEnums.CallDir.Incoming)
        var first = a.core.remoteAddress
        alive = [a.core.callId]
        panel.currentCall = a
        tryCompare(crm, "testLookups", [first])
        crm.testAnswer(first, "Alice Customer", "+44 100")
        compare(findChild(layout, "callPanelName").text, "Alice Customer")
        compare(findChild(layout, "callPanelNumber").text, "+44 100")
        verify(findChild(layout, "openCrmRecordButton").visible)
        realCores.setCall(a, { "state": TalvioEnums.CallState.StreamsRunning })
        realCores.setCall(a, { "duration": 30 })
        // Answered with its match there: the record opens, once.
        tryCompare(crm, "testOpened", 1)
        wait(400)
        compare(crm.testOpened, 1)
        // A second call while the first is held: the first is not logged yet.
        var b = makeCall("b", "200", TalvioEnums.CallState.OutgoingInit)
        var second = b.core.remoteAddress
        alive = [a.core.callId, b.core.callId]
        panel.currentCall = b
        tryCompare(crm, "testLookups", [first, second])
        compare(crm.testLogs.length, 0)
        // A late reply for the held call is not this call's match.
        crm.testAnswer(first, "Alice Customer", "+44 100")
        compare(findChild(layout, "callPanelName").text, "Remote b")
        verify(!findChild(layout, "openCrmRecordButton").visible)
        crm.testAnswer(second, "Bob Customer", "")
        realCores.setCall(b, { "state": TalvioEnums.CallState.StreamsRunning })
        realCores.setCall(b, { "duration": 10 })
        realCores.setCall(b, { "state": TalvioEnums.CallState.End })
        realCores.setCall(b, { "state": TalvioEnums.CallState.Released })
        compare(crm.testLogs.length, 1)
        compare(crm.testLogs[0].name, "Bob Customer")
        compare(crm.testLogs[0].seconds, 10)
        // Back to the first call: looked up again, logged once with its whole time.
        alive = [a.core.callId]
        panel.currentCall = a
        tryCompare(crm, "testLookups", [first, second, first])
        crm.testAnswer(first, "Alice Customer", "+44 100")
        realCores.setCall(a, { "duration": 75 })
        // Its record was opened already: not again.
        wait(400)
        compare(crm.testOpened, 1)
        realCores.setCall(a, { "state": TalvioEnums.CallState.End })
        realCores.setCall(a, { "state": TalvioEnums.CallState.Released })
        alive = []
        panel.currentCall = null
        compare(crm.testLogs.length, 2)
        compare(crm.testLogs[1].name, "Alice Customer")
        compare(crm.testLogs[1].seconds, 75)
        compare(crm.testLogs[1].incoming, true)
    }

    // The screen-pop: the matched record opens once the call is answered, whichever
    // comes first, the answer or the match, and once only; a ringing or early call,
    // a match of another call and a missed call open nothing.
    function test_crmScreenPop() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var alive = []
        panel.callAlive = id => alive.indexOf(id) >= 0
        // Matched while it rings, opened when answered.
        var p = makeCall("p", "400", TalvioEnums.CallState.IncomingReceived, TalvioEnums.CallDir.Incoming)
        var first = p.core.remoteAddress
        alive.push(p.core.callId)
        panel.currentCall = p
        tryCompare(crm, "testLookups", [first])
        crm.testAnswer(first, "Dora Customer", "+44 400")
        realCores.setCall(p, { "state": TalvioEnums.CallState.IncomingEarlyMedia })
        wait(400)
        compare(crm.testOpened, 0)
        realCores.setCall(p, { "state": TalvioEnums.CallState.Connected })
        tryCompare(crm, "testOpened", 1)
        realCores.setCall(p, { "state": TalvioEnums.CallState.StreamsRunning })
        realCores.setCall(p, { "duration": 5 })
        realCores.setCall(p, { "state": TalvioEnums.CallState.Paused })
        realCores.setCall(p, { "state": TalvioEnums.CallState.StreamsRunning })
        wait(400)
        compare(crm.testOpened, 1)
        // Answered first, matched later: opened when the match comes, not by another call's match.
        var q = makeCall("q", "500", TalvioEnums.CallState.OutgoingRinging)
        var second = q.core.remoteAddress
        alive.push(q.core.callId)
        panel.currentCall = q
        tryCompare(crm, "testLookups", [first, second])
        realCores.setCall(q, { "state": TalvioEnums.CallState.StreamsRunning })
        crm.testAnswer(first, "Dora Customer", "+44 400")
        wait(400)
        compare(crm.testOpened, 1)
        crm.testAnswer(second, "Eve Customer", "")
        compare(crm.testOpened, 2)
        // A missed call opens nothing.
        var r = makeCall("r", "600", TalvioEnums.CallState.IncomingReceived, TalvioEnums.CallDir.Incoming)
        var third = r.core.remoteAddress
        alive.push(r.core.callId)
        panel.currentCall = r
        tryVerify(() => crm.testLookups.indexOf(third) >= 0)
        crm.testAnswer(third, "Fred Customer", "")
        realCores.setCall(r, { "state": TalvioEnums.CallState.End })
        realCores.setCall(r, { "state": TalvioEnums.CallState.Released })
        alive = []
        panel.currentCall = null
        wait(400)
        compare(crm.testOpened, 2)
    }

    // The duration the call panel has noted for a call, for the activity it logs; -1 before it tracks the call.
    function crmDuration(panel, call) {
        var record = panel.crmRecords[panel.callIdOf(call)]
        return record ? record.duration : -1
    }

    // Calls dropped before their match arrived, one after the other while another call is looked up: each is
    // handed to the CRM at once with its own address and its own values (the CRM looks each one up for that call
    // alone), and no look-up is made for them here.
    function test_crmEndedCallsHandedOver() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        panel.callAlive = id => false
        var c = makeCall("c", "300", TalvioEnums.CallState.StreamsRunning)
        var third = c.core.remoteAddress
        panel.currentCall = c
        realCores.setCall(c, { "duration": 42 })
        tryCompare(crm, "testLookups", [third])
        // The panel notes the call's duration on its next round.
        tryVerify(() => crmDuration(panel, c) === 42)
        var d = makeCall("d", "400", TalvioEnums.CallState.StreamsRunning, TalvioEnums.CallDir.Incoming)
        var fourth = d.core.remoteAddress
        panel.currentCall = d
        realCores.setCall(d, { "duration": 7 })
        tryVerify(() => crmDuration(panel, d) === 7)
        compare(crm.testLogs.length, 1)
        compare(crm.testLogs[0].address, third)
        compare(crm.testLogs[0].name, "")
        compare(crm.testLogs[0].seconds, 42)
        compare(crm.testLogs[0].incoming, false)
        panel.currentCall = null
        compare(crm.testLogs.length, 2)
        compare(crm.testLogs[1].address, fourth)
        compare(crm.testLogs[1].seconds, 7)
        compare(crm.testLogs[1].incoming, true)
        compare(crm.testLookups, [third, fourth])
        compare(crm.matchFound, false)
    }

    // A look-up of the program's CRM front drops the match the front holds (its connectors are signed in nowhere:
    // the test gives the answers): the action is seen to look a call up once a match of nobody's call, given first,
    // is gone.
    function expectLookup(front, action) {
        realCores.crmMatch(front, "sip:nobody@127.0.0.1", "1", "Nobody", "", "Contacts")
        verify(front.matchFound)
        action()
        tryCompare(front, "matchFound", false, 5000)
    }

    // A held call ends while another is current, with the program's CRM front: it is handed to the front with its
    // own address, and the current call keeps the match the front found for it, its name and its record, opened
    // once.
    function test_crmHeldCallEndsBesideTheCurrentOne() {
        realCores.catchLaunchedUrls(true)
        var front = realCores.crm()
        var layout = createLayout(front)
        var panel = findChild(layout, "embeddedCallPanel")
        var alive = []
        panel.callAlive = id => alive.indexOf(id) >= 0
        var held = makeCall("h", "110", TalvioEnums.CallState.StreamsRunning)
        alive = [held.core.callId]
        expectLookup(front, () => panel.currentCall = held)
        realCores.setCall(held, { "duration": 20 })
        tryVerify(() => crmDuration(panel, held) === 20)
        var current = makeCall("c", "120", TalvioEnums.CallState.StreamsRunning)
        var currentAddress = current.core.remoteAddress
        alive = [held.core.callId, current.core.callId]
        expectLookup(front, () => panel.currentCall = current)
        realCores.crmMatch(front, currentAddress, "120", "Carl Customer", "+44 120", "Contacts")
        tryCompare(findChild(layout, "callPanelName"), "text", "Carl Customer")
        tryVerify(() => realCores.launchedUrls().length === 1, 5000)
        verify(realCores.launchedUrls()[0].endsWith("/crm/tab/Contacts/120"), realCores.launchedUrls()[0])
        // The held call ends: nothing is looked up for it here, and the current call's match stays.
        alive = [current.core.callId]
        realCores.setCall(held, { "state": TalvioEnums.CallState.End })
        panel.crmCallEnded(held.core.callId)
        verify(front.matchFound)
        compare(front.matchedAddress, currentAddress)
        compare(findChild(layout, "callPanelName").text, "Carl Customer")
        wait(400)
        verify(front.matchFound)
        compare(realCores.launchedUrls().length, 1)
    }

    // The call panel shows the kept profile picture of the user's account whose extension the caller has, and the
    // contact avatar for anybody else; a picture replaced shows under its new address, a picture removed gives way
    // to the avatar at once.
    function test_callPanelProfilePicture() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var picture = UtilsCpp.createAvatar(realCores.pictureFile("desk.png"))
        verify(picture.length > 0)
        verify(ProfileAvatarsCpp.upload("sip:130@127.0.0.1", picture))
        var call = makeCall("d", "130", TalvioEnums.CallState.StreamsRunning)
        panel.currentCall = call
        tryVerify(() => panel.extensionAvatar.length > 0)
        compare(panel.extensionAvatar, ProfileAvatarsCpp.avatarOf("sip:130@127.0.0.1"))
        verify(findChild(layout, "callPanelPortalPicture").visible)
        verify(!findChild(layout, "callPanelAvatar").visible)
        // A picture chosen again for the account has an address of its own: the panel shows the new one.
        var first = panel.extensionAvatar
        verify(ProfileAvatarsCpp.upload("sip:130@127.0.0.1", UtilsCpp.createAvatar(realCores.pictureFile("desk-again.png"))))
        compare(panel.extensionAvatar, ProfileAvatarsCpp.avatarOf("sip:130@127.0.0.1"))
        verify(panel.extensionAvatar !== first)
        var other = makeCall("e", "140", TalvioEnums.CallState.StreamsRunning)
        panel.currentCall = other
        compare(panel.extensionAvatar, "")
        verify(findChild(layout, "callPanelAvatar").visible)
        panel.currentCall = call
        verify(panel.extensionAvatar.length > 0)
        ProfileAvatarsCpp.remove("sip:130@127.0.0.1")
        compare(panel.extensionAvatar, "")
        verify(!findChild(layout, "callPanelPortalPicture").visible)
    }

    // The tool areas of the call panel ask the call list, or the call, for what the keypad was opened for: a
    // consultation, a conference, a blind transfer, another call, tones.
    function test_callPanelToolRequests() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var call = makeCall("t", "150", TalvioEnums.CallState.StreamsRunning)
        panel.callsCount = 1
        panel.currentCall = call
        var asked = []
        layout.callsModel.lStartSecondCall.connect((destination, conference) => asked.push(
                                                       (conference ? "conference:" : "consult:") + destination))
        layout.callsModel.lAddCall.connect(destination => asked.push("add:" + destination))
        call.core.lTransferCall.connect(destination => asked.push("transfer:" + destination))
        call.core.lSendDtmf.connect(digit => asked.push("tone:" + digit))
        var keypad = findChild(layout, "embeddedKeypad")
        // The tests' call only rings at the peer: the SIP core cannot transfer it, and says so.
        ignoreWarning(/Unable to transfer/)
        var tools = [["callControlconsult", "consult", "201"], ["callControlconference", "conference", "202"],
                     ["callControltransfer", "transfer", "203"], ["callControlAddCall", "addcall", "204"]]
        for (var i = 0; i < tools.length; ++i) {
            var button = findChild(layout, tools[i][0])
            verify(button, tools[i][0])
            tryCompare(button, "enabled", true)
            mouseClick(button)
            compare(panel.toolsMode, tools[i][1])
            compare(keypad.mode, tools[i][1])
            verify(keypad.visible)
            findChild(keypad, "callKeypadDestination").text = tools[i][2]
            keypad.submit()
            compare(panel.toolsMode, "", "the area closes once asked")
        }
        mouseClick(findChild(layout, "callControlkeypad"))
        compare(keypad.mode, "keypad")
        keypad.pressDigit("7")
        compare(asked, ["consult:201", "conference:202", "transfer:203", "add:204", "tone:7"])
    }

    // The header's pick-up dials the PBX's pick-up code; the voicemail button calls the default account's voicemail,
    // or, with several accounts, opens the accounts to choose from.
    function test_headerPickUpAndVoicemail() {
        // The registered account alone.
        realCores.setOwnAccount(false)
        var peer = realCores.registeredPeer("vm")
        try {
            verify(peer.length > 0, "the accounts did not register")
            var layout = createLayout()
            tryCompare(layout.accountProxy, "count", 1)
            tryVerify(() => layout.defaultAccount && layout.defaultAccount.core
                      && layout.defaultAccount.core.registrationState === TalvioEnums.RegistrationState.Ok)
            var pickup = findChild(layout, "callPickupButton")
            tryCompare(pickup, "enabled", true)
            mouseClick(pickup)
            tryVerify(() => realCores.calledAddresses().some(address => address.indexOf("sip:*98@") === 0))
            realCores.endCalls()
            realCores.setAccount(layout.defaultAccount, { "voicemailAddress": peer })
            var voicemail = findChild(layout, "headerVoicemail")
            voicemail.updateCumulatedMwi()
            tryCompare(voicemail, "visible", true)
            // Shown just now: clicked once the header has placed it.
            tryVerify(() => voicemail.width > 0 && voicemail.mapToItem(layout, 0, 0).x > 0)
            waitForRendering(layout)
            mouseClick(voicemail)
            tryVerify(() => realCores.peerRinging().to === peer)
            realCores.endCalls()
            // Another account: the accounts open to choose from, and nothing is called.
            verify(realCores.account("sip:other@127.0.0.1") !== null)
            tryCompare(layout.accountProxy, "count", 2)
            waitForRendering(layout)
            mouseClick(voicemail)
            var accounts = findChild(layout, "accountButton")
            tryCompare(accounts.popup, "opened", true)
            accounts.popup.close()
            compare(realCores.peerRinging().to, undefined)
        } finally {
            realCores.endCalls()
            realCores.dropRegistrar()
            realCores.setOwnAccount(true)
            realCores.settle()
        }
    }

    // Calls in the list when the layout goes away: their trackers end without an error.
    function test_teardownWithCalls() {
        AppCpp.calls = realCores.callList()
        crm = crmComponent.createObject(testCase)
        AppCpp.crm = crm
        var layout = layoutComponent.createObject(testCase)
        makeCall("x", "160", TalvioEnums.CallState.OutgoingRinging)
        tryVerify(() => layout.callsModel.count > 0)
        layout.destroy()
        wait(100)
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // The layout's accounts are the SIP core's: its own account, sip:me@127.0.0.1, and those a test adds. The rows
    // of the layout's account list, once it holds that many.
    function accountRows(layout, count) {
        tryCompare(layout.accountProxy, "count", count)
        var rows = []
        for (var i = 0; i < count; ++i)
            rows.push(layout.accountProxy.getAt(i))
        return rows
    }

    // Choosing the calls tab clears the default account's missed calls, as does a
    // new default account while the calls tab is shown.
    function test_missedCallsReset() {
        verify(realCores.account("sip:other@127.0.0.1") !== null)
        var layout = createLayout()
        var rows = accountRows(layout, 2)
        // The list's last reports of its first build reach the layout.
        wait(100)
        var resets = {}
        rows.forEach(function (row) {
            resets[row.core.identityAddress] = 0
            row.core.lResetMissedCalls.connect(function () { ++resets[row.core.identityAddress] })
        })
        var bar = tabBar(layout)
        bar.currentIndex = 2
        compare(resets["sip:me@127.0.0.1"], 0)
        bar.currentIndex = 0
        compare(resets["sip:me@127.0.0.1"], 1)
        compare(resets["sip:other@127.0.0.1"], 0)
        verify(realCores.setDefaultAccount("sip:other@127.0.0.1"))
        tryCompare(resets, "sip:other@127.0.0.1", 1)
        compare(resets["sip:me@127.0.0.1"], 1)
    }

    // Calls missed while another tab shows are counted on the calls tab's badge (the caller dialled this core's port,
    // not the registrar's of the account's address), until the calls tab is shown.
    function test_missedCallsBadge() {
        realCores.setOwnAccount(false)
        var peer = realCores.registeredPeer("caller")
        try {
            verify(peer.length > 0, "the accounts did not register")
            var layout = createLayout()
            tryVerify(() => layout.defaultAccount && layout.defaultAccount.core
                      && layout.defaultAccount.core.registrationState === TalvioEnums.RegistrationState.Ok)
            var bar = tabBar(layout)
            bar.currentIndex = 1
            var badge = findChild(bar, "tabBadge0")
            verify(badge)
            compare(badge.visible, false)
            for (var missed = 1; missed <= 2; ++missed) {
                verify(realCores.incomingCall("me") !== null, "the call did not ring")
                realCores.peerHangsUp()
                tryCompare(badge, "unread", missed)
            }
            verify(badge.visible)
            if (snapshotDir.length > 0)
                grabImage(bar).save(snapshotDir + "/missed-calls-badge.png")
            bar.currentIndex = 0
            tryCompare(badge, "visible", false)
            compare(layout.defaultAccount.core.unreadCallNotifications, 0)
        } finally {
            realCores.endCalls()
            realCores.dropRegistrar()
            realCores.setOwnAccount(true)
            realCores.settle()
        }
    }

    // A call missed while the calls tab shows in the active window is seen as it arrives: no badge. One missed while
    // the window is in the background is counted until the window becomes active again on the calls tab.
    Component {
        id: otherWindowComponent
        Window { width: 100; height: 100 }
    }
    function test_missedCallSeenOnTheCallsTab() {
        realCores.setOwnAccount(false)
        var peer = realCores.registeredPeer("caller")
        // A window of its own, not one over the test's (whose window would count as active with it).
        var other = otherWindowComponent.createObject(null)
        try {
            verify(peer.length > 0, "the accounts did not register")
            var layout = createLayout()
            tryVerify(() => layout.defaultAccount && layout.defaultAccount.core
                      && layout.defaultAccount.core.registrationState === TalvioEnums.RegistrationState.Ok)
            var window = layout.Window.window
            window.requestActivate()
            tryCompare(window, "active", true)
            var bar = tabBar(layout)
            bar.currentIndex = 0
            var badge = findChild(bar, "tabBadge0")
            var core = layout.defaultAccount.core
            var resets = 0
            core.lResetMissedCalls.connect(function () { ++resets })
            verify(realCores.incomingCall("me") !== null, "the call did not ring")
            realCores.peerHangsUp()
            tryVerify(() => resets > 0, defaultWaitCeiling, "the missed call was not taken as seen")
            tryCompare(core, "unreadCallNotifications", 0)
            compare(badge.visible, false)
            if (snapshotDir.length > 0)
                grabImage(bar).save(snapshotDir + "/missed-call-seen-on-calls-tab.png")

            other.show()
            other.requestActivate()
            tryCompare(window, "active", false)
            verify(realCores.incomingCall("me") !== null, "the call did not ring")
            realCores.peerHangsUp()
            tryCompare(badge, "unread", 1)
            verify(badge.visible)
            window.requestActivate()
            tryCompare(window, "active", true)
            tryCompare(badge, "visible", false)
            compare(core.unreadCallNotifications, 0)
        } finally {
            other.destroy()
            realCores.endCalls()
            realCores.dropRegistrar()
            realCores.setOwnAccount(true)
            realCores.settle()
        }
    }

    // The voicemail indicator sums every account; it hides without voicemail at all.
    function test_cumulatedVoicemail_data() {
        return [{
                    "tag": "two accounts",
                    "counts": [3, 2],
                    "mwi": [true, true],
                    "addresses": ["", ""],
                    "visible": true,
                    "badge": "5"
                }, {
                    "tag": "many",
                    "counts": [100, 20],
                    "mwi": [true, false],
                    "addresses": ["", ""],
                    "visible": true,
                    "badge": "99+"
                }, {
                    "tag": "address only",
                    "counts": [0],
                    "mwi": [false],
                    "addresses": ["sip:*97@127.0.0.1"],
                    "visible": true,
                    "badge": ""
                }, {
                    "tag": "nothing",
                    "counts": [0],
                    "mwi": [false],
                    "addresses": [""],
                    "visible": false,
                    "badge": ""
                }]
    }
    function test_cumulatedVoicemail(data) {
        for (var i = 1; i < data.counts.length; ++i)
            verify(realCores.account("sip:line" + i + "@127.0.0.1") !== null)
        var layout = createLayout()
        var rows = accountRows(layout, data.counts.length)
        // What the accounts' models report of the message-waiting notifications and the voicemail address.
        for (i = 0; i < rows.length; ++i)
            realCores.setAccount(rows[i], {
                                     "voicemailCount": data.counts[i],
                                     "showMwi": data.mwi[i],
                                     "voicemailAddress": data.addresses[i]
                                 })
        var voicemail = findChild(layout, "headerVoicemail")
        voicemail.updateCumulatedMwi()
        compare(voicemail.visible, data.visible)
        var badge = findChild(voicemail, "voicemailCountBadge")
        compare(badge.visible, data.badge.length > 0)
        if (data.badge.length > 0)
            compare(badge.text, data.badge)
    }

    // Below 1000 design pixels the header takes two rows, the search bar on its own.
    function test_compactHeader() {
        var layout = createLayout()
        var header = findChild(layout, "mainHeader")
        var row = findChild(layout, "topRow")
        verify(!row.compactHeader)
        layout.width = 600
        tryVerify(() => row.compactHeader)
        tryCompare(header, "height", Utils.getSizeWithScreenRatio(130))
        compare(row.columns, 2)
    }

    // The CRM is asked once per pause of 350 ms, and only for 3 characters or more
    // without the surrounding blanks; shorter numbers clear its results at once.
    function test_diallerCrmSearch() {
        var layout = createLayout()
        layout.preCallDialerVisible = true
        var digits = ["1", "12", "123", "1234"]
        for (var i = 0; i < digits.length; ++i) {
            layout.preCallNumber = digits[i]
            wait(100)
        }
        compare(crm.testSearches, [])
        tryCompare(crm, "testSearches", ["1234"])
        var clears = crm.testClears
        layout.preCallNumber = " 12 "
        compare(crm.testClears, clears + 1)
        wait(450)
        compare(crm.testSearches, ["1234"])
    }
}
