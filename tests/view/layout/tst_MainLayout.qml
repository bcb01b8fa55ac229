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
// callable rule and the call panel's state. The CRM tracking of each call, the header's pick-up and voicemail and
// the missed calls are in tst_MainLayoutCalls.qml, run beside it.
MainLayoutTestCase {
    id: testCase
    name: "MainLayout"

    Component {
        id: windowWithLayoutComponent
        AbstractWindow {
            width: 1400
            height: 900
            property alias layout: layout
            function displayChatPage(address) {
                layout.displayChatPage(address)
            }
            MainLayout {
                id: layout
                anchors.fill: parent
            }
        }
    }
    // A conversation opened from the suggestions of the header's search bar: the conversations tab shows it with the
    // keyboard in its composer, not in the list's search field.
    function test_conversationFromTheSearchBarTakesTheComposer() {
        var chats = realCores.chatList()
        AppCpp.chats = chats
        crm = crmComponent.createObject(testCase)
        AppCpp.crm = crm
        var window = createTemporaryObject(windowWithLayoutComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        // The keys typed go to the window that has the keyboard: this one, once the window of an earlier test has gone.
        window.requestActivate()
        tryVerify(() => window.active)
        realCores.actAsApplication(window)
        var layout = window.layout
        var field = findChild(findChild(layout, "magicSearchBar"), "searchTextField")
        tryVerify(function () { return field.visible && field.width > 0 })
        mouseClick(field)
        tryVerify(function () { return field.activeFocus })
        var typed = "sip:erin@127.0.0.1"
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed[i])
        // The suggestions of the text the search has taken, once they stand still.
        var searchBar = findChild(layout, "magicSearchBar")
        var popup = findChild(layout, "searchSuggestionsPopup")
        tryVerify(function () { return searchBar.text === typed && popup.opened && !popup.contentItem.loading })
        var button = null
        var place = null
        tryVerify(function () {
            button = findChild(popup.contentItem, "chatButton")
            if (!button || !button.visible || button.width <= 0)
                return false
            var now = button.mapToItem(null, 0, 0)
            var same = place !== null && place.x === now.x && place.y === now.y
            place = now
            return same
        })
        mouseClick(button)
        tryCompare(tabBar(layout), "currentIndex", 3)
        var page = null
        tryVerify(function () { page = findChild(layout, "chatPageLoader").item; return page !== null })
        tryVerify(function () {
            return page.selectedChatGui !== null && page.selectedChatGui.core.peerAddress.indexOf("erin") >= 0
        })
        tryCompare(findChild(page, "chatListView"), "loading", false)
        var area = findChild(findChild(page, "messageSender"), "sendingTextArea")
        var listField = findChild(findChild(page, "chatSearchBar"), "searchTextField")
        tryVerify(function () { return area.activeFocus })
        verify(!listField.activeFocus)
        realCores.actAsApplication(null)
        AppCpp.chats = null
    }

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

    // Leaving the meetings tab while a meeting is being created asks first once the user entered something:
    // refused, the tab and the creation stay; accepted, the creation is dropped and the other tab shows. An untouched
    // creation goes without a question. A page opened over the tab keeps the creation without a question.
    function test_meetingCreationKeptOnTabChange() {
        var layout = createLayout()
        tabBar(layout).currentIndex = 7
        tryVerify(function () { return findChild(layout, "meetingPageLoader").item !== null })
        var page = findChild(layout, "meetingPageLoader").item
        page.editConference()
        verify(!page.hasUnsavedEdition)
        tryCompare(findChild(page, "leftPanelStackView"), "busy", false)
        var title = findChild(page, "confTitle")
        tryVerify(function () { return title.visible && title.width > 0 })
        mouseClick(title)
        tryVerify(function () { return title.activeFocus })
        keyClick(Qt.Key_R)
        keyClick(Qt.Key_E)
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

        tabBar(layout).currentIndex = 7
        tryVerify(function () { return findChild(layout, "meetingPageLoader").item !== null })
        page = findChild(layout, "meetingPageLoader").item
        page.askConfirmation = function (title, text, callback) {
            ++asked
            callback(false)
        }
        page.editConference()
        compare(findChild(page, "leftPanelStackView").currentItem.objectName, "createConf")
        tabBar(layout).currentIndex = 1
        compare(asked, 3)
        compare(tabBar(layout).currentIndex, 1)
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
        var window = createTemporaryObject(component, null)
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

    function findTabButton(item, index) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.modelData !== undefined && child.index === index && child.current !== undefined)
                return child
            var found = findTabButton(child, index)
            if (found)
                return found
        }
        return null
    }
    // A shortcut tab opens its address and leaves the page shown: a contact being edited is neither questioned
    // nor dropped.
    function test_shortcutTabKeepsAnEdition() {
        SettingsCpp.shortcutCount = 1
        SettingsCpp.shortcuts = [{ "id": 1, "name": "Panel", "link": "https://pbx.example.org/panel", "icon": "" }]
        realCores.catchLaunchedUrls(true)
        var layout = createLayout()
        layout.createContact("Hana Kato", "sip:hana@127.0.0.1")
        var page = findChild(layout, "contactPageLoader").item
        tryVerify(function () { return page.hasUnsavedEdition })
        var asked = 0
        page.askConfirmation = function (title, text, callback) {
            ++asked
            callback(true)
        }
        var button = findTabButton(tabBar(layout), 8)
        verify(button)
        mouseClick(button)
        tryVerify(() => realCores.launchedUrls().length === 1)
        compare(realCores.launchedUrls()[0], "https://pbx.example.org/panel")
        compare(asked, 0)
        verify(page.hasUnsavedEdition)
        compare(findChild(layout, "mainStackLayout").currentIndex, 1)
    }
    Component {
        id: windowComponent
        AbstractWindow {
            width: 1000
            height: 700
            visible: true
        }
    }
    // A navigation asked while the unsaved-settings question shows waits for its answer; dismissed (Escape), the
    // settings stay and the navigation is dropped: a later close of the page does not run it.
    function test_navigationDroppedWithTheDismissedQuestion() {
        var window = createTemporaryObject(windowComponent, testCase)
        window.requestActivate()
        tryCompare(window, "active", true)
        realCores.actAsApplication(window)
        var layout = createLayout()
        compare(tabBar(layout).currentIndex, 1)
        layout.openSettings()
        SettingsCpp.isSaved = false
        layout.goToNewCall()
        var question = layout._settingsCloseQuestion
        verify(question)
        tryCompare(question, "opened", true)
        tryVerify(function () { return question.contentItem.activeFocus })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !layout._settingsCloseQuestion })
        verify(layout.contextualMenuOpenedComponent)
        // The user closes the settings later, dropping the edits: the page they were on comes back.
        SettingsCpp.isSaved = true
        layout.closeContextualMenuComponent()
        compare(layout.contextualMenuOpenedComponent, undefined)
        compare(tabBar(layout).currentIndex, 1)
        compare(findChild(layout, "mainStackLayout").currentIndex, 1)
        realCores.actAsApplication(null)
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

    // The destination field's hint of each tool that takes a name or a number stands whole in the panel of a
    // desktop window (it was cut: "Staff name, extension or nu…"), and the typed destination replaces it.
    function test_callPanelToolHintsStandWhole() {
        var ratio = DefaultStyle.dp
        DefaultStyle.dp = DefaultStyle.maxDp
        try {
            var layout = createLayout()
            var panel = findChild(layout, "embeddedCallPanel")
            panel.callsCount = 1
            panel.currentCall = makeCall("h", "170", TalvioEnums.CallState.StreamsRunning)
            var field = findChild(findChild(layout, "embeddedKeypad"), "callKeypadDestination")
            function hint() {
                for (var i = 0; i < field.children.length; ++i)
                    if (field.children[i].text === field.placeholderText && field.children[i].truncated !== undefined)
                        return field.children[i]
                return null
            }
            for (var tool of ["transfer", "consult", "AddCall", "conference"]) {
                mouseClick(findChild(layout, "callControl" + tool))
                tryVerify(() => field.visible && field.width > 0)
                compare(field.placeholderText, "Staff name, extension or number")
                waitForRendering(panel)
                if (snapshotDir.length > 0)
                    grabImage(panel).save(snapshotDir + "/call-panel-hint-" + tool + ".png")
                var shown = hint()
                verify(shown !== null && shown.visible, tool + ": no hint shown")
                verify(!shown.truncated, tool + ": the hint is cut in a field of " + field.width)
            }
            mouseClick(field)
            keyClick(Qt.Key_2)
            compare(field.text, "2")
            tryVerify(() => !hint().visible)
        } finally {
            DefaultStyle.dp = ratio
        }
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

    // A call added from the panel (Add Call) and merged with the first one into a conference (as the calls
    // window's "Merge all calls" does): the panel shows a conference of the two with the conference's controls, no
    // longer the second call's session ("End Second Call"); its Hold takes the user out of the mix and back in, its
    // End call ends both calls.
    function test_callPanelShowsAMergedConference() {
        AppCpp.calls = realCores.callList()
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        try {
            var first = realCores.call("carol")
            verify(first !== null, "the call to carol did not ring")
            realCores.peerAnswers()
            tryCompare(first.core, "state", TalvioEnums.CallState.StreamsRunning)
            var addCall = findChild(layout, "callControlAddCall")
            tryCompare(addCall, "enabled", true)
            mouseClick(addCall)
            var field = findChild(findChild(layout, "embeddedKeypad"), "callKeypadDestination")
            tryVerify(() => field.visible)
            mouseClick(field)
            for (var character of first.core.remoteAddress.replace("carol", "dave"))
                keyClick(character)
            keyClick(Qt.Key_Return)
            tryVerify(() => realCores.peerRinging().to !== undefined)
            realCores.peerAnswers()
            tryVerify(() => !!AppCpp.calls.callSession.ready)
            compare(findChild(layout, "cancelCallSession").text, "End Second Call")
            AppCpp.calls.lMergeAll()
            tryVerify(() => !!AppCpp.calls.callSession.conference)
            tryCompare(findChild(layout, "callPanelHeading"), "text", "CONFERENCE CALL")
            compare(findChild(layout, "callPanelName").text, "Conference call")
            tryCompare(findChild(layout, "callSessionNames"), "text", "carol + dave")
            verify(!findChild(layout, "cancelCallSession").visible)
            verify(!findChild(layout, "finishCallSession").visible)
            var holdLabel = findChild(layout, "callControlLabelhold")
            tryCompare(holdLabel, "text", "Hold")
            if (snapshotDir.length > 0)
                grabImage(panel).save(snapshotDir + "/call-panel-merged-conference.png")
            mouseClick(findChild(layout, "callControlhold"))
            tryCompare(holdLabel, "text", "Resume")
            mouseClick(findChild(layout, "callControlhold"))
            tryCompare(holdLabel, "text", "Hold")
            mouseClick(findChild(layout, "callHangUp"))
            tryCompare(AppCpp.calls, "count", 0)
            tryVerify(() => !panel.visible)
        } finally {
            AppCpp.calls = null
            realCores.endCalls()
            realCores.dropCallList()
        }
    }

    // Each control's icon and label stand inside its tile, with room above and below, in the full and the compact
    // form: the tile's height follows the screen's ratio, its font does not, and the transfers' labels take two
    // lines in a narrow panel.
    function test_callControlsHoldTheirLabels() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        panel.callsCount = 1
        panel.currentCall = makeCall("c", "300", TalvioEnums.CallState.StreamsRunning)
        var actions = ["hold", "mute", "keypad", "transfer", "consult", "chat"]
        for (var compact of [false, true]) {
            panel.toolsMode = compact ? "keypad" : ""
            compare(panel.compactControls, compact)
            for (var action of actions) {
                var tile = findChild(layout, "callControl" + action)
                var label = findChild(layout, "callControlLabel" + action)
                tryVerify(function () { return tile.height > 0 && label.height > 0 })
                var icon = findChild(layout, "callControlIcon" + action).mapToItem(tile, 0, 0)
                var text = label.mapToItem(tile, 0, 0)
                var where = action + (compact ? " (compact)" : "") + ": icon at " + icon.y + ", label " + text.y
                        + " to " + (text.y + label.height) + " in a tile of " + tile.height
                verify(icon.y >= 4, where)
                verify(text.y + label.height <= tile.height - 4, where)
            }
            if (snapshotDir.length > 0)
                grabImage(panel).save(snapshotDir + "/call-controls" + (compact ? "-compact" : "") + ".png")
        }
        panel.toolsMode = ""
    }

    // The controls' rules: hold and the transfers follow the call and the session.
    function test_callControls() {
        // In a window of its own that the test's application takes for its main window, as the program's main window
        // holds the layout: a refusal of the SIP core is told there.
        crm = crmComponent.createObject(testCase)
        AppCpp.crm = crm
        var window = createTemporaryObject(windowWithLayoutComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        realCores.actAsApplication(window)
        var layout = window.layout
        var panel = findChild(layout, "embeddedCallPanel")
        var call = makeCall("c", "300", TalvioEnums.CallState.StreamsRunning)
        var pausedRequests = []
        call.core.lSetPaused.connect(function (paused) { pausedRequests.push(paused) })
        panel.callsCount = 1
        panel.currentCall = call
        verify(findChild(layout, "callControltransfer").enabled)
        verify(findChild(layout, "callControlAddCall").enabled)
        var holdButton = findChild(layout, "callControlhold")
        var muteButton = findChild(layout, "callControlmute")
        compare(String(findChild(layout, "callControlIconhold").imageSource), AppIcons.phonePause)
        compare(String(findChild(layout, "callControlIconmute").imageSource), AppIcons.microphone)
        realCores.setCall(call, { "state": TalvioEnums.CallState.Paused, "paused": true, "microphoneMuted": true })
        // The same buttons take the new labels and icons, those of the calls window's buttons (buttons made anew
        // crashed the grid as it placed them).
        wait(50)
        verify(findChild(layout, "callControlhold") === holdButton)
        verify(findChild(layout, "callControlmute") === muteButton)
        compare(findChild(layout, "callControlLabelhold").text, "Resume")
        compare(String(findChild(layout, "callControlIconhold").imageSource), AppIcons.play)
        compare(findChild(layout, "callControlLabelmute").text, "Unmute")
        compare(String(findChild(layout, "callControlIconmute").imageSource), AppIcons.microphoneSlash)
        verify(!findChild(layout, "callControltransfer").enabled)
        verify(findChild(layout, "callControlAddCall").enabled)
        // The call only rings at the peer, held in its core alone: the SIP core refuses to resume it, and the user is
        // told in the window where Resume was pressed.
        ignoreWarning(/The user is told: The call could not be resumed now/)
        mouseClick(findChild(layout, "callControlhold"))
        compare(pausedRequests, [false])
        tryVerify(function () {
            return window.popupList.length === 1
                    && window.popupList[0].description === "The call could not be resumed now. Try again in a moment."
        })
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
            "secondName": "",
            "names": ["Ann"]
        }
        verify(findChild(layout, "callSessionBox").visible)
        compare(findChild(layout, "callSessionNames").text, "Ann")
        verify(!findChild(layout, "finishCallSession").visible)
        compare(findChild(layout, "cancelCallSession").text, "End Second Call")
        verify(!findChild(layout, "callControlAddCall").enabled)
        realCores.actAsApplication(null)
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
}
