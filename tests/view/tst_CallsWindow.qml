import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "StandIns"

// The calls window over calls of the SIP core, with a record of what the window
// asks of them: the incoming card answers and declines, the card holds and ends,
// the dial pad sends tones into the call and never places a call, transfer and
// park act on the call shown, and another call starts with a fresh chat and
// security state.
TestCase {
    id: testCase
    name: "CallsWindow"
    when: windowShown

    function init() {
        // Besides the offscreen platform's size hints, Qt's animation timer may say that its driver is not running:
        // its own posted stop came after the driver had already stopped (seen while a local conference's call
        // renegotiates as its tiles are made again); it changes nothing of ours.
        failOnWarning(/^(?!This plugin does not support propagateSizeHints|QUnifiedTimer::stopAnimationDriver: driver is not running$).*/)
    }
    function cleanup() {
        // Also after a test that stopped half-way.
        if (sharedWindow)
            releaseWindow(sharedWindow)
        AppCpp.crm = null
        // The program's call list of a test that stopped half-way is not the next test's: the window would list its
        // calls there, with cores of their own.
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
        // The contacts a test put in the address book.
        for (var name of ["Carla Alvarez", "Dave Lind"])
            realCores.removeBookContactsNamed(name)
    }

    // What the window asked of the call's core, in order: each request signal with its argument.
    function recordRequests(call) {
        var requests = []
        var core = call.core
        core.lAccept.connect(function (withVideo) { requests.push("lAccept:" + withVideo) })
        core.lTerminate.connect(function () { requests.push("lTerminate") })
        core.lHangUp.connect(function () { requests.push("lHangUp") })
        core.lSetPaused.connect(function (value) { requests.push("lSetPaused:" + value) })
        core.lSetMicrophoneMuted.connect(function (value) { requests.push("lSetMicrophoneMuted:" + value) })
        core.lSendDtmf.connect(function (value) { requests.push("lSendDtmf:" + value) })
        core.lTransferCall.connect(function (value) { requests.push("lTransferCall:" + value) })
        core.lSetConferenceVideoLayout.connect(function (value) { requests.push("layout:" + value) })
        core.lSetSpeakerMuted.connect(function (value) { requests.push("lSetSpeakerMuted:" + value) })
        core.lStartRecording.connect(function () { requests.push("lStartRecording") })
        core.lStopRecording.connect(function () { requests.push("lStopRecording") })
        core.lSetCameraEnabled.connect(function (value) { requests.push("lSetCameraEnabled:" + value) })
        return requests
    }
    // A call from the peer, "Bob Peer" <sip:bob@127.0.0.1:port>, ringing here.
    function incomingCall() {
        var call = realCores.incomingCall("alice")
        verify(call !== null, "no call rang")
        compare(call.core.state, TalvioEnums.CallState.IncomingReceived)
        return call
    }
    // A call to Alice that she answered.
    function connectedCall() {
        var call = realCores.call("alice")
        verify(call !== null, "the call did not ring")
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        return call
    }

    // One window for every test, as the program keeps one while calls come and
    // go; the calls stay with the test case until its end.
    property var sharedWindow: null
    function createWindow() {
        if (!sharedWindow) {
            var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
            compare(component.status, Component.Ready, component.errorString())
            sharedWindow = component.createObject(null)
            verify(sharedWindow)
        }
        sharedWindow.show()
        return sharedWindow
    }
    function releaseWindow(window) {
        findChild(window.contentItem, "rightPanel").visible = false
        window.call = null
        window.callTerminatedByUser = false
        findChild(window, "autoCloseWindow").stop()
    }
    function cleanupTestCase() {
        if (sharedWindow)
            sharedWindow.destroy()
    }
    // Opens the call's transfer panel with its tile, as the user does once the tile stays in place.
    function openTransferPanel(window) {
        clickNamedWhenSettled(window, "transferTile", function () { return window.shownPanel === "callTransferPanel" })
    }
    // Waits until the item of that name has the value, the item found again at each look (a surface made again
    // meanwhile has items of its own).
    function tryCompareNamed(window, name, property, value) {
        var last
        tryVerify(function () {
            var found = findChild(window.contentItem, name)
            last = found ? found[property] : undefined
            return found !== null && last === value
        }, defaultWaitCeiling, name + "." + property + " is " + last + ", not " + value)
    }
    // The row of the contact of that name in the transfer form's contacts, once the text typed into the form's
    // search bar (clicked first, as the user does) lists it.
    function contactRowFound(window, form, typed, name) {
        var field = findChild(form.searchBar, "searchTextField")
        clickWhenSettled(field)
        tryCompare(field, "activeFocus", true)
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed[i])
        compare(form.searchBar.typedText, typed)
        tryCompare(form.searchBar, "text", typed)
        var contacts = findChild(findChild(form, "contactList"), "contactsList")
        var found = null
        tryVerify(function () {
            found = null
            for (var i = 0; i < contacts.count && !found; ++i) {
                var row = contacts.itemAtIndex(i)
                if (row && row.visible && row.searchResultItem && row.searchResultItem.core
                        && row.searchResultItem.core.fullName === name)
                    found = row
            }
            return found !== null
        }, defaultWaitCeiling, name + " listed")
        return found
    }
    function item(window, name) {
        var found = null
        tryVerify(function () {
            found = findChild(window.contentItem, name)
            return found !== null
        }, defaultWaitCeiling, name)
        return found
    }

    function test_callThroughTheWindow() {
        var window = createWindow()
        var call = incomingCall()
        var requests = recordRequests(call)
        window.call = call
        // The incoming audio call: the card answers and declines.
        var answer = item(window, "cardAnswerButton")
        tryCompare(answer, "visible", true)
        verify(item(window, "cardDeclineButton").visible)
        verify(!item(window, "cardEndCallButton").visible)
        compare(item(window, "statusLabel").text, "INCOMING CALL")
        compare(item(window, "partyName").text, "Bob Peer")
        compare(item(window, "partyNumber").text, "bob")
        verify(!item(window, "bottomButtonsLayout").visible)
        mouseClick(answer)
        compare(requests, ["lAccept:false"])

        // Connected: hold, then the call reports that it is held; resume.
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        tryCompare(answer, "visible", false)
        verify(item(window, "cardEndCallButton").visible)
        var hold = item(window, "holdTile")
        mouseClick(hold)
        compare(requests[1], "lSetPaused:true")
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        tryCompare(call.core, "paused", true)
        compare(hold.checked, true)
        compare(hold.actionText, "Resume")
        mouseClick(hold)
        compare(requests[2], "lSetPaused:false")
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        tryCompare(call.core, "paused", false)
        compare(hold.actionText, "Hold")
        requests.splice(1, 2)

        // The dial pad sends tones into the call; its Enter places no call. (The panel opening narrows the call's
        // surface, and its tiles move as it is laid out again: each click waits for the tile to stay in place.)
        var panel = item(window, "rightPanel")
        clickNamedWhenSettled(window, "keypadTile", function () { return panel.visible })
        verify(panel.visible)
        compare(panel.contentLoader.item.objectName, "dialerPanel")
        compare(panel.headerTitleText, "Dialer")
        var pad = item(window, "dialerNumPad")
        pad.buttonPressed("5")
        pad.keypadKeyPressedAtIndex(10)
        pad.launchCall()
        compare(requests.slice(1), ["lSendDtmf:5", "lSendDtmf:0"])
        tryCompare(item(window, "dialerSearchBar"), "text", "50")
        clickNamedWhenSettled(window, "keypadTile", function () { return !panel.visible })
        verify(!panel.visible)
        compare(panel.contentLoader.item, null)

        // Hanging up (the call, or the whole conference mixed here it would belong to) marks the end as the user's
        // and closes sooner. The closing is judged by the timer's start, with the period it started with: on a busy
        // machine the period may be over before the test sees the call ended.
        var timer = findChild(window, "autoCloseWindow")
        var started = []
        var onRunning = function () {
            if (timer.running)
                started.push(timer.interval)
        }
        timer.runningChanged.connect(onRunning)
        mouseClick(item(window, "cardEndCallButton"))
        compare(requests[requests.length - 1], "lHangUp")
        verify(window.callTerminatedByUser)
        tryVerify(function () {
            return call.core.state === TalvioEnums.CallState.End || call.core.state === TalvioEnums.CallState.Released
        })
        tryVerify(function () { return started.length > 0 }, defaultWaitCeiling, "the window's closing did not start")
        timer.runningChanged.disconnect(onRunning)
        compare(started[0], 1500)
        releaseWindow(window)
    }

    function test_transferAsksFirst() {
        var window = createWindow()
        var shown = connectedCall()
        var requests = recordRequests(shown)
        var errors = window.popupList.length
        window.call = shown
        compare(window.activeCallForControl().core, shown.core)
        window.requestActivate()
        tryCompare(window, "active", true)
        // Dismissed first: once the party takes the transfer, the call ends. The number typed on the keyboard and
        // sent with Return, then clicked on the keypad's keys and sent with its button.
        var answers = [false, true]
        for (var i = 0; i < answers.length; ++i) {
            openTransferPanel(window)
            var keypad = item(window, "transferKeypad")
            tryCompare(keypad, "callAvailable", true)
            var destination = findChild(keypad, "callKeypadDestination")
            if (answers[i]) {
                for (var digit of ["2", "0", "5"])
                    clickWhenSettled(findChild(keypad, "callKeypadDigit" + digit))
                compare(destination.text, "205")
                mouseClick(findChild(keypad, "callKeypadConfirm"))
            } else {
                clickWhenSettled(destination)
                tryCompare(destination, "activeFocus", true)
                keyClick("2")
                keyClick("0")
                keyClick("5")
                compare(destination.text, "205")
                keyClick(Qt.Key_Return)
            }
            var dialog = null
            tryVerify(function () {
                dialog = findChild(window, "confirmationPopup")
                return dialog !== null && dialog.opened
            }, defaultWaitCeiling, "confirmation " + i)
            compare(dialog.text, "You are going to transfer alice to 205.")
            // Yes (the titled question's second button) transfers; a question dismissed with Escape, without an
            // answer, transfers nothing.
            if (answers[i])
                clickWhenSettled(dialog.secondButton)
            else
                keyClick(Qt.Key_Escape)
            tryVerify(function () { return findChild(window, "confirmationPopup") === null })
            // The panel closed with its button, and opened again; the transfer asked, the window waits for it.
            if (!answers[i]) {
                clickWhenSettled(item(window, "closePanelButton"))
                tryVerify(function () { return findChild(window.contentItem, "transferKeypad") === null })
            }
        }
        compare(requests, ["lTransferCall:205"])
        // Nobody takes calls for 205: the transfer fails and the window says so, once, with the reason the other side
        // reported.
        tryCompare(shown.core, "transferState", TalvioEnums.CallState.Error)
        var told = ""
        tryVerify(function () {
            var failures = window.popupList.slice(errors).filter(popup => popup.title === "Error")
            told = failures.map(popup => popup.description).join(" | ")
            return failures.length === 1 && failures[0].description === "Transfer failed: the service is unavailable (503)."
        }, defaultWaitCeiling, told)
        verify(!window.loadingPopup.visible)
        releaseWindow(window)
    }

    function test_anotherCallStartsClean() {
        var window = createWindow()
        var first = connectedCall()
        var second = incomingCall()
        window.call = first
        window.chatObj = { "value": testCase }
        var zrtp = findChild(window, "zrtpValidation")
        realCores.setCall(first, { "tokenCheckFailed": true })
        compare(zrtp.securityError, true)
        compare(window.chat, testCase)
        window.call = second
        compare(window.chat, null)
        compare(zrtp.securityError, false)
        // The failed check is the first call's: shown again, it is still marked.
        window.call = first
        compare(zrtp.securityError, true)
        releaseWindow(window)
    }

    // The chat panel's view opens another conversation when the user forwards a message there; the conversation of
    // the next call still replaces it.
    function test_chatPanelFollowsTheCall() {
        var window = createWindow()
        connectedVideoCall(window)
        var first = realCores.chat("sip:alice@127.0.0.1")
        var forwardedTo = realCores.chat("sip:carol@127.0.0.1")
        var next = realCores.chat("sip:dave@127.0.0.1")
        window.chatObj = { "value": first }
        var button = item(window, "chatPanelButton")
        tryCompare(button, "visible", true)
        clickWhenSettled(button)
        var view = null
        tryVerify(function () { view = findChild(window, "callChatView"); return view !== null })
        compare(view.chat, first)
        // What a forward does to the view.
        view.chat = forwardedTo
        compare(view.chat, forwardedTo)
        window.chatObj = { "value": next }
        compare(view.chat, next)
        releaseWindow(window)
    }

    // The transfer panel picks its target with the new-call form: no group call, no other calls listed while there
    // are none; a contact is asked about first, then the call is transferred to its address.
    function test_transferToContact() {
        realCores.addBookContact("Carla Alvarez", "sip:carla@127.0.0.1")
        var window = createWindow()
        var shown = connectedCall()
        var requests = recordRequests(shown)
        window.call = shown
        window.requestActivate()
        tryCompare(window, "active", true)
        openTransferPanel(window)
        var form = item(window, "transferForm")
        verify(!findChild(form, "groupCreationButton").visible)
        compare(form.displayCurrentCalls, true)
        compare(form.topLayoutVisible, false)
        clickWhenSettled(contactRowFound(window, form, "carla", "Carla Alvarez"))
        var dialog = null
        tryVerify(function () {
            dialog = findChild(window, "confirmationPopup")
            return dialog !== null && dialog.opened
        })
        compare(dialog.text, "You are going to transfer alice to Carla Alvarez.")
        clickWhenSettled(dialog.secondButton)
        tryVerify(function () { return findChild(window, "confirmationPopup") === null })
        compare(requests, ["lTransferCall:sip:carla@127.0.0.1"])
        // Nobody answers at Carla's address: the transfer fails.
        tryCompare(shown.core, "transferState", TalvioEnums.CallState.Error)
        tryCompare(window.loadingPopup, "visible", false)
        releaseWindow(window)
    }

    // A contact of several addresses: the panel asks which one first, then the confirmation names the one chosen
    // (it asked to confirm the contact before the choice), and the call is transferred there.
    function test_transferToAContactOfSeveralAddresses() {
        realCores.addBookContactWith({ "name": "Dave Lind", "addresses": ["sip:dave@127.0.0.1"],
                                       "phoneNumbers": ["+33612345678"] })
        var window = createWindow()
        var shown = connectedCall()
        var requests = recordRequests(shown)
        window.call = shown
        window.requestActivate()
        tryCompare(window, "active", true)
        openTransferPanel(window)
        var form = item(window, "transferForm")
        var row = contactRowFound(window, form, "dave", "Dave Lind")
        tryVerify(function () { return row.searchResultItem.core.allAddresses.length === 2 })
        clickWhenSettled(row)
        // The chooser, over the window (in its overlay, beside its content).
        var list = null
        tryVerify(function () {
            list = findChild(window.contentItem.parent, "popuplist")
            return list !== null && list.visible
        })
        var question = findChild(window, "confirmationPopup")
        verify(!question || !question.visible, "the transfer was confirmed before its address was chosen")
        tryCompare(list, "count", 2)
        tryCompare(list, "activeFocus", true)
        // The second address, the SIP one.
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(function () {
            question = findChild(window, "confirmationPopup")
            return question !== null && question.visible
        })
        compare(question.text, "You are going to transfer alice to Dave Lind (sip:dave@127.0.0.1).")
        if (snapshotDir.length > 0) {
            wait(500)
            grabImage(window.contentItem).save(snapshotDir + "/transfer-to-the-address-chosen.png")
        }
        compare(requests, [])
        clickWhenSettled(question.secondButton)
        tryVerify(function () { return findChild(window, "confirmationPopup") === null })
        compare(requests, ["lTransferCall:sip:dave@127.0.0.1"])
        tryCompare(shown.core, "transferState", TalvioEnums.CallState.Error)
        tryCompare(window.loadingPopup, "visible", false)
        releaseWindow(window)
    }

    // The transfer panel does not offer the party being transferred as the target, under any of its addresses
    // (with or without a port): the search for it that lists it elsewhere lists it not here.
    function test_transferPanelLeavesOutTheParty() {
        var window = createWindow()
        var shown = connectedCall()
        window.call = shown
        // The tile clicked once the window has laid the call's surface out (after the last test's panel closed) and it
        // stays in place, until the transfer panel shows.
        openTransferPanel(window)
        var form = item(window, "transferForm")
        var list = findChild(form, "contactList")
        compare(list.excludedAddresses, [shown.core.remoteAddress])
        var offersAlice = function () {
            var names = []
            for (var section of ["favoritesList", "contactsList", "suggestionsList"]) {
                var rows = findChild(list, section)
                for (var i = 0; i < rows.count; ++i) {
                    var row = rows.itemAtIndex(i)
                    if (row && row.searchResultItem && row.searchResultItem.core.defaultAddress.indexOf("alice@") >= 0)
                        names.push(row.searchResultItem.core.defaultAddress)
                }
            }
            return names.length > 0
        }
        form.searchBar.text = "alice"
        // Without the exclusion the search offers her (her call, and the calls of the earlier tests)...
        list.excludedAddresses = []
        tryVerify(offersAlice)
        // ...with it, under no address, with its port or without.
        list.excludedAddresses = [shown.core.remoteAddress.replace(/:[0-9]+$/, "")]
        tryVerify(function () { return !offersAlice() })
        list.excludedAddresses = [shown.core.remoteAddress]
        tryVerify(function () { return !offersAlice() })
        releaseWindow(window)
    }

    // The transfer form's search bar opens its dial pad at the bottom of the side panel, as wide as the panel's
    // content; the pad's keys go into the search text and never reach the call, and nothing places a call.
    function test_transferFormDialPad() {
        var window = createWindow()
        var shown = connectedCall()
        var requests = recordRequests(shown)
        window.call = shown
        openTransferPanel(window)
        var form = item(window, "transferForm")
        var pad = form.numPadPopup
        verify(pad)
        compare(pad.objectName, "transferNumPadPopup")
        verify(!pad.visible)
        var container = item(window, "numericPadContainer")
        var dialer = findChild(form, "dialerButton")
        tryCompare(dialer, "visible", true)
        mouseClick(dialer)
        tryCompare(pad, "opened", true)
        compare(pad.width, container.width)
        verify(pad.height > 0)
        compare(container.height, pad.height)
        var padInWindow = pad.contentItem.mapToItem(null, 0, 0)
        var panel = item(window, "rightPanel")
        var panelInWindow = panel.mapToItem(null, 0, 0)
        verify(padInWindow.y + pad.contentItem.height <= panelInWindow.y + panel.height + 1)
        pad.buttonPressed("5")
        pad.buttonPressed("#")
        tryCompare(form.searchBar, "text", "5#")
        pad.wipe()
        tryCompare(form.searchBar, "text", "5")
        pad.launchCall()
        compare(requests, [])
        // Closing the side panel takes the pad with it.
        panel.visible = false
        tryVerify(function () { return findChild(window.contentItem, "transferForm") === null })
        releaseWindow(window)
    }

    // A meeting: the SIP core keeps none yet.
    Component {
        id: meetingComponent
        Meeting {
            core.subject: "Weekly review"
        }
    }
    // A meeting set up in the window shows its waiting room with the meeting's subject; the room's settings toggle
    // opens the device panel beside it and closing the panel turns the toggle off.
    function test_waitingRoomShowsTheMeeting() {
        var window = createWindow()
        window.setupConference(meetingComponent.createObject(testCase))
        var room = item(window, "waitingRoom")
        tryCompare(findChild(room, "waitingRoomSubject"), "text", "Weekly review")
        room.settingsButtonChecked = true
        var panel = item(window, "rightPanel")
        verify(panel.visible)
        compare(panel.contentLoader.item.objectName, "settingsPanel")
        compare(panel.contentLoader.item.forceUpdatingDeviceWithoutSaving, true)
        panel.visible = false
        compare(room.settingsButtonChecked, false)
        window.cancelJoinConference()
        releaseWindow(window)
    }

    // The call joined from the waiting room reaches the window once it has connected (the window takes the calls
    // list's new call later than the call's connection when the program is busy): the window leaves the room and
    // shows the call, with its control bar, as it does at a connection it sees.
    function test_callConnectedBeforeTheWindowTakesIt() {
        var window = createWindow()
        window.setupConference(meetingComponent.createObject(testCase))
        var stack = item(window, "middleItemStackView")
        tryCompare(stack.currentItem, "objectName", "waitingRoom")
        var call = connectedCall()
        window.call = call
        tryCompare(stack, "busy", false)
        tryCompare(stack.currentItem, "objectName", "inCallItem")
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        // The bar shown at a connection stays shown in its window: the tests after this one expect the shared window
        // without a connection seen.
        item(window, "bottomButtonsLayout")._forcedVisible = false
        releaseWindow(window)
    }

    // The call list panel acts on each call; one call has nothing to merge.
    function test_callListPanel() {
        var window = createWindow()
        var call = connectedCall()
        var requests = recordRequests(call)
        window.call = call
        // The tile clicked once the window has laid the call's surface out and the tile stays in place, until the
        // panel shows the list.
        var listShown = function () {
            var panel = findChild(window.contentItem, "rightPanel")
            return panel !== null && panel.visible && panel.headerTitleText === "Call list"
        }
        clickNamedWhenSettled(window, "callsTile", listShown)
        compare(item(window, "rightPanel").headerTitleText, "Call list")
        verify(!item(window, "mergeCallsButton").visible)
        // The panel hiding takes its merge button out of the header at once: a button left in the header while it
        // was destroyed crashed Qt 6.4's layout when the panel showed again.
        var merge = item(window, "mergeCallsButton")
        verify(merge.parent !== null)
        item(window, "rightPanel").visible = false
        compare(merge.parent, null)
        clickNamedWhenSettled(window, "callsTile", listShown)
        tryVerify(function () {
            var again = findChild(window.contentItem, "mergeCallsButton")
            return again !== null && again !== merge
        })
        // Another panel takes the merge button away with the list, while the call goes on (an ended call's keypad
        // tile takes no click). The list's panel narrows the call's surface: the tile is clicked once it stays in
        // place, until its panel shows.
        clickNamedWhenSettled(window, "keypadTile", function () { return window.shownPanel === "dialerPanel" })
        tryVerify(function () { return findChild(window, "mergeCallsButton") === null })
        clickNamedWhenSettled(window, "callsTile", listShown)
        // The list's buttons clicked once they stay in place, as the panel slides in and its row is laid out, until
        // the call is asked to pause, then to end.
        clickNamedWhenSettled(window, "callListPauseButton", function () {
            return requests.indexOf("lSetPaused:true") >= 0
        })
        clickNamedWhenSettled(window, "callListEndButton", function () { return requests.indexOf("lTerminate") >= 0 })
        compare(requests, ["lSetPaused:true", "lTerminate"])
        verify(window.callTerminatedByUser)

        releaseWindow(window)
    }

    // The security check: a ZRTP call that is not verified asks for the codes when
    // it connects; a verified one slides the toast in; other encryptions ask nothing.
    function test_zrtpValidation_data() {
        return [
            { tag: "zrtp not verified", encryption: TalvioEnums.MediaEncryption.Zrtp, verified: false, dialog: true, toast: false },
            { tag: "zrtp verified", encryption: TalvioEnums.MediaEncryption.Zrtp, verified: true, dialog: false, toast: true },
            { tag: "srtp", encryption: TalvioEnums.MediaEncryption.Srtp, verified: false, dialog: false, toast: false },
            { tag: "none", encryption: TalvioEnums.MediaEncryption.None, verified: false, dialog: false, toast: false },
        ]
    }
    function test_zrtpValidation(data) {
        var window = createWindow()
        // Ringing at Alice's, with no keys agreed yet, so the call's security is set as its model would report it.
        var call = realCores.call("alice", { "encryption": data.encryption, "tokenVerified": data.verified })
        verify(call !== null)
        window.call = call
        var dialog = findChild(window, "zrtpValidation")
        var toast = findChild(window, "zrtpValidationToast")
        realCores.setCall(call, { "state": TalvioEnums.CallState.Connected })
        compare(dialog.opened || dialog.visible, !data.verified && data.encryption === TalvioEnums.MediaEncryption.Zrtp)
        call.core.securityUpdated()
        tryCompare(dialog, "visible", data.dialog)
        tryCompare(toast, "visible", data.toast)
        // Another call starts without the alert of this one.
        realCores.setCall(call, { "tokenCheckFailed": true })
        verify(dialog.securityError)
        window.call = realCores.call("bob")
        verify(!dialog.securityError)
        tryCompare(dialog, "visible", false)
        releaseWindow(window)
    }

    // The "Device trusted" toast shows until 4000 ms after its last opening, however often it opens; a
    // conference shows none. The toast's period is judged by when its timer ran out against the last opening (a
    // timer runs out at the end of its period or later, never sooner), not by a look after a fixed wait, which a busy
    // machine lets run past the period.
    function test_trustedToastRestarts() {
        var window = createWindow()
        // Ringing at Alice's, with no keys agreed yet, so the call's security is set as its model would report it.
        var call = realCores.call("alice", {
                                      "encryption": TalvioEnums.MediaEncryption.Zrtp,
                                      "tokenVerified": true,
                                      "state": TalvioEnums.CallState.StreamsRunning
                                  })
        verify(call !== null)
        window.call = call
        var toast = findChild(window, "zrtpValidationToast")
        verify(!toast.visible)
        // It hides 4 s after the last security update: here after a shorter time, by the same timer.
        var timer = findChild(window, "autoCloseZrtpToast")
        compare(timer.interval, 4000)
        timer.interval = 1500
        var ranOut = []
        var recordEnd = function () { ranOut.push(Date.now()) }
        timer.triggered.connect(recordEnd)
        var shownY = toast.headerItem.height / 2
        // Opened again once it has slid into place (a second after the first opening, within its period): where the
        // machine was too busy to see it in place before the period ran out, the pair is tried again.
        var again = 0
        for (var attempt = 0; attempt < 5 && again === 0; ++attempt) {
            ranOut.splice(0, ranOut.length)
            call.core.securityUpdated()
            tryVerify(function () { return (toast.visible && toast.y === shownY) || ranOut.length > 0 })
            if (ranOut.length > 0) {
                tryCompare(toast, "visible", false)
                continue
            }
            again = Date.now()
            call.core.securityUpdated()
        }
        verify(again > 0, "the toast never stayed in place until a second opening")
        verify(toast.visible)
        tryCompare(toast, "visible", false)
        timer.triggered.disconnect(recordEnd)
        // Once, a whole period after the second opening (less a tick of the animation clock that drives QML's
        // timers): the first opening's period, which ended about half a period after it, did not close it.
        compare(ranOut.length, 1)
        verify(ranOut[0] - again >= timer.interval - 100,
               "the toast went " + (ranOut[0] - again) + " ms after the second opening")
        timer.interval = 4000

        realCores.setCall(call, { "isConference": true })
        call.core.securityUpdated()
        verify(!timer.running)
        wait(300)
        verify(!toast.visible)
        releaseWindow(window)
    }

    function test_displayedRemoteNumber_data() {
        return [
            { tag: "user part", address: "sip:1234@pbx.test", number: "1234" },
            { tag: "upper-case prefix", address: "SIP:bob@pbx.test", number: "bob" },
            { tag: "sips prefix", address: "sips:bob@pbx.test", number: "bob" },
            { tag: "quotes", address: "\"201\"", number: "201" },
            { tag: "no at sign", address: "sip:300", number: "300" },
        ]
    }
    // Addresses of peers that the loopback peer cannot have (the window shows a call's handle, which only a call of
    // the SIP core has); a call of the SIP core has its own below.
    function test_displayedRemoteNumber(data) {
        var window = createWindow()
        compare(window.displayedRemoteNumber(), "")
        compare(window.remoteNumberOf(data.address), data.number)
        releaseWindow(window)
    }
    function test_displayedRemoteNumberOfACall_data() {
        return [{ tag: "digits", user: "1234" }, { tag: "name", user: "bob" }]
    }
    function test_displayedRemoteNumberOfACall(data) {
        var window = createWindow()
        var call = realCores.call(data.user)
        verify(call !== null)
        verify(call.core.remoteAddress.startsWith("sip:" + data.user + "@127.0.0.1:"))
        window.call = call
        compare(window.displayedRemoteNumber(), data.user)
        releaseWindow(window)
    }

    function test_changeLayout_data() {
        return [
            { tag: "grid", index: 0, layout: TalvioEnums.ConferenceLayout.Grid },
            { tag: "active speaker", index: 1, layout: TalvioEnums.ConferenceLayout.ActiveSpeaker },
            { tag: "two", index: 2, layout: TalvioEnums.ConferenceLayout.AudioOnly },
            { tag: "seven", index: 7, layout: TalvioEnums.ConferenceLayout.AudioOnly },
            { tag: "minus one", index: -1, layout: TalvioEnums.ConferenceLayout.AudioOnly },
        ]
    }
    function test_changeLayout(data) {
        var window = createWindow()
        var call = realCores.call("alice")
        verify(call !== null)
        var requests = recordRequests(call)
        window.call = call
        var before = call.core.conferenceVideoLayout
        // A call in no conference of this machine has no layout to choose: its model refuses and says so in a
        // popup of the calls window (none here, outside the application), and the layout stays.
        ignoreWarning(new RegExp("Conference layout " + data.layout + ": the call belongs to no conference of this machine"))
        ignoreWarning(/no window to show the popup "Error"/)
        window.changeLayout(data.index)
        compare(requests, ["layout:" + data.layout])
        realCores.settle()
        compare(call.core.conferenceVideoLayout, before)
        releaseWindow(window)
    }

    // In a conference mixed on this machine the layout chosen applies to the call, without a word.
    function test_changeLayoutInALocalConference() {
        var window = createWindow()
        var call = connectedCall()
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null })
        window.call = call
        var layouts = [TalvioEnums.ConferenceLayout.Grid, TalvioEnums.ConferenceLayout.ActiveSpeaker,
                       TalvioEnums.ConferenceLayout.AudioOnly]
        // Each choice is also offered to the call's party (a new offer): the call runs again before the next.
        for (var i = 0; i < layouts.length; ++i) {
            window.changeLayout(i)
            tryCompare(call.core, "conferenceVideoLayout", layouts[i])
            tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        }
        releaseWindow(window)
    }

    // A connected call with video, so that the call control bar shows: the tests' calls are placed without
    // video, so the video is set as the call's model would report it.
    function connectedVideoCall(window) {
        var call = connectedCall()
        realCores.setCall(call, { "remoteVideoEnabled": true })
        window.call = call
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        tryCompare(item(window, "moreOptionsButton"), "visible", true)
        tryCompare(item(window, "connectedCallButtons"), "visible", true)
        return call
    }

    // The participant panel of a conference call: the list titles the side panel with its count and puts the share
    // button into its header; "Add participants" opens the picker under the back / "Add" header, whose subtitle
    // counts the chosen people; back returns without adding, "Add" hands the chosen addresses to the list, which
    // says when the call cannot take them.
    function test_participantPanel() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        realCores.setCall(call, { "isConference": true })
        var button = item(window, "participantListButton")
        tryCompare(button, "visible", true)
        // The bar lays its buttons out again once this one shows.
        clickWhenSettled(button)
        var panel = item(window, "rightPanel")
        // The panel's content is loaded once the panel shows.
        tryVerify(function () {
            return panel.contentLoader.item !== null && panel.contentLoader.item.objectName === "participantListPanel"
        })
        compare(panel.headerStack.currentIndex, 0)
        compare(panel.headerTitleText, "Participants (0)")
        var share = item(panel, "participantsShareButton")
        var list = item(window, "participantListView")
        compare(list.count, 0)
        // Share link: the call's address here, since the call has no conference object.
        share.open()
        tryCompare(share.popup, "opened", true)
        var before = window.popupList.length
        mouseClick(findChild(share.popup.contentItem, "shareLinkEntry") || share.popup.contentItem)
        tryCompare(window.popupList, "length", before + 1)
        compare(window.popupList[window.popupList.length - 1].title, "Copied")
        share.close()

        var stack = item(window, "participantsStack")
        var form = item(window, "addParticipantLayout")
        // The list's page: the participants, then the devices.
        var listPage = item(window, "participantListPage")
        list.addParticipantRequested()
        tryCompare(stack, "currentItem", form)
        compare(panel.headerStack.currentIndex, 1)
        compare(panel.headerTitleText, "Add participants")
        compare(panel.headerSubtitleText, "0 selected participants")
        form.selectedParticipants = form.selectedParticipants.concat(["sip:bob@127.0.0.1"])
        tryCompare(panel, "headerSubtitleText", "1 selected participant")
        form.selectedParticipants = form.selectedParticipants.concat(["sip:carol@127.0.0.1"])
        tryCompare(panel, "headerSubtitleText", "2 selected participants")
        compare(stack.selectedParticipants.length, 2)
        panel.returnRequested()
        tryCompare(stack, "currentItem", listPage)
        compare(panel.headerStack.currentIndex, 0)
        compare(panel.headerSubtitleText, "")
        compare(window.popupList.length, before + 1, "going back adds nobody")

        list.addParticipantRequested()
        tryCompare(stack, "currentItem", form)
        form.selectedParticipants = form.selectedParticipants.concat(["sip:bob@127.0.0.1"])
        tryVerify(function () { return stack.selectedParticipants.length > 0 })
        panel.validateRequested()
        tryCompare(stack, "currentItem", listPage)
        // A call without conference cannot take anybody: the window says so.
        tryCompare(window.popupList, "length", before + 2)
        compare(window.popupList[window.popupList.length - 1].title, "Error")
        keyClick(Qt.Key_Escape)
        panel.visible = false
        realCores.setCall(call, { "isConference": false })
        releaseWindow(window)
    }

    function test_videoNameShownOnce() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        var overlay = item(window, "identityOverlay")
        var layout = item(window, "callLayout")
        var name = item(window, "overlayName")
        tryCompare(overlay, "visible", true)
        // No picture of the party has come: its tile names it in large under its avatar, alone.
        tryVerify(function () { return findChild(layout, "nameBlock") && findChild(layout, "nameBlock").visible })
        tryCompare(name, "opacity", 0)
        var sizes = [[1100, 760], [1500, 1000], [1100, 420]]
        for (var i = 0; i < sizes.length; ++i) {
            window.minimumHeight = 0
            window.width = sizes[i][0]
            window.height = sizes[i][1]
            waitForRendering(window.contentItem)
            var number = item(window, "overlayNumber")
            compare(number.opacity, name.opacity)
            var shown = name.opacity > 0
            var own = findChild(layout, "stickerCaption")
            var block = findChild(layout, "nameBlock")
            verify(own)
            // The overlay's name never sits over a name that the call layout draws itself.
            var mine = name.mapToItem(window.contentItem, 0, 0, name.width, number.y + number.height)
            var theirs = [own]
            if (block && block.visible)
                theirs.push(block)
            for (var j = 0; j < theirs.length; ++j) {
                var other = theirs[j].mapToItem(window.contentItem, 0, 0, theirs[j].width, theirs[j].height)
                var overlaps = mine.y < other.y + other.height && other.y < mine.y + mine.height
                        && mine.x < other.x + other.width && other.x < mine.x + mine.width
                verify(!(shown && overlaps), "size " + sizes[i] + " against " + theirs[j].objectName)
            }
        }
        window.minimumHeight = Qt.binding(function () { return Utils.getSizeWithScreenRatio(700) })
        // A conference has no one party to lay over its picture: its tiles name each participant.
        realCores.setCall(call, { "isConference": true })
        tryCompare(overlay, "visible", false)
        realCores.setCall(call, { "isConference": false })
        releaseWindow(window)
    }

    // A call outside a conference offers screen sharing too: the bar's Share button opens the panel, whose Share
    // button is offered (the SIP core sends a picked screen in the call).
    function test_screenSharingOfACall() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        verify(!window.isConference)
        var share = item(window, "screencastPanelButton")
        verify(share.visible)
        mouseClick(share)
        var panel = item(window, "rightPanel")
        tryCompare(panel, "visible", true)
        compare(panel.contentLoader.item.objectName, "screencastPanel")
        compare(panel.headerTitleText, "Share your screen")
        var button = item(window, "shareButton")
        verify(button.visible)
        verify(!item(window, "shareUnavailableText").visible)
        releaseWindow(window)
    }

    function test_tabOrderOfTheBar() {
        var window = createWindow()
        connectedVideoCall(window)
        window.requestActivate()
        tryCompare(window, "active", true)
        // The window has put the keyboard on End call for its new call.
        settle()
        var end = item(window, "endCallButton")
        var camera = item(window, "videoCameraButton")
        var more = item(window, "moreOptionsButton")
        var pause = item(window, "pauseButton")
        var calls = item(window, "callListButton")
        tryCompare(camera, "enabled", true)
        end.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, camera, "end call leads to the media group")
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, pause, "more options leads to hold")
        keyClick(Qt.Key_Backtab)
        compare(window.activeFocusItem, more, "back from hold to more options")
        calls.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, end, "the call list leads to end call")
        keyClick(Qt.Key_Backtab)
        compare(window.activeFocusItem, calls, "back from end call to the call list")
        // The whole cycle stays in the bar and comes back to its start.
        var bar = item(window, "bottomButtonsLayout")
        end.forceActiveFocus(Qt.TabFocusReason)
        var seen = []
        for (var i = 0; i < 20 && (i === 0 || window.activeFocusItem !== end); ++i) {
            keyClick(Qt.Key_Tab)
            verify(Utils.isDescendant(window.activeFocusItem, bar), "step " + i + ": " + window.activeFocusItem)
            seen.push(window.activeFocusItem.objectName)
        }
        compare(window.activeFocusItem, end)
        verify(seen.indexOf("pauseButton") > seen.indexOf("moreOptionsButton"))
        verify(seen.indexOf("moreOptionsButton") > seen.indexOf("videoCameraButton"))
        // With the microphone muted button and no usable camera, end call leads to the microphone.
        realCores.setCall(window.call, { "state": TalvioEnums.CallState.Paused })
        tryCompare(camera, "enabled", false)
        end.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, item(window, "audioMicrophoneButton"))
        releaseWindow(window)
    }

    function test_moreOptionsMenuStaysInTheWindow() {
        var window = createWindow()
        connectedVideoCall(window)
        var more = item(window, "moreOptionsButton")
        more.open()
        var popup = more.popup
        tryCompare(popup, "opened", true)
        wait(50)
        var box = popup.contentItem.parent.mapToItem(window.contentItem, 0, 0, popup.width, popup.height)
        var button = more.mapToItem(window.contentItem, 0, 0, more.width, more.height)
        verify(box.x >= 0 && box.y >= 0, "left " + box.x + " top " + box.y)
        verify(box.x + box.width <= window.width && box.y + box.height <= window.height, "box " + box)
        var covers = box.y < button.y + button.height && button.y < box.y + box.height
                && box.x < button.x + button.width && button.x < box.x + box.width
        verify(!covers, "the menu leaves its button free")
        more.close()
        releaseWindow(window)
    }

    // The speaker entry acts and leaves the menu open, the recording entry acts and closes it; Tab leaves the open
    // menu for hold, while Up and Down walk its shown entries, wrapping around.
    function test_moreOptionsMenuEntries() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        var requests = recordRequests(call)
        window.requestActivate()
        var more = item(window, "moreOptionsButton")
        var popup = more.popup
        more.open()
        tryCompare(popup, "opened", true)
        var speaker = findChild(popup.contentItem, "speakerEntry")
        var recording = findChild(popup.contentItem, "recordingEntry")
        var fullScreen = findChild(popup.contentItem, "fullScreenEntry")
        var settings = findChild(popup.contentItem, "mediaSettingsEntry")
        verify(!findChild(popup.contentItem, "changeLayoutEntry").visible)
        compare(speaker.text, "Mute speaker")
        verify(Qt.colorEqual(speaker.textColor, DefaultStyle.main2_500_main))

        mouseClick(speaker)
        compare(requests, ["lSetSpeakerMuted:true"])
        verify(popup.opened, "the speaker entry keeps the menu open")
        tryCompare(call.core, "speakerMuted", true)
        compare(speaker.text, "Activate speaker")
        verify(Qt.colorEqual(speaker.textColor, DefaultStyle.danger_500_main))
        mouseClick(speaker)
        compare(requests, ["lSetSpeakerMuted:true", "lSetSpeakerMuted:false"])
        tryCompare(call.core, "speakerMuted", false)

        mouseClick(recording)
        compare(requests[2], "lStartRecording")
        tryCompare(popup, "visible", false)
        tryCompare(call.core, "recording", true)
        more.open()
        tryCompare(popup, "opened", true)
        compare(recording.text, "End recording")
        // Into the program's folder for recordings (here the test's), under the called user's name.
        tryVerify(function () {
            return realCores.recordings().some(function (name) { return /^alice-\d+\.mkv$/.test(name) })
        })
        realCores.setCall(call, { "recordable": false })
        verify(!recording.enabled)

        // Keys: Down from the button reaches the first shown entry, from the speaker the next one; Down from the settings
        // wraps to full screen.
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, fullScreen)
        speaker.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, findChild(popup.contentItem, "statisticsMenuEntry"))
        settings.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, fullScreen)
        keyClick(Qt.Key_Up)
        compare(window.activeFocusItem, settings)
        more.forceActiveFocus(Qt.TabFocusReason)
        verify(popup.opened)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, item(window, "pauseButton"), "Tab leaves the open menu for hold")
        more.close()
        releaseWindow(window)
    }

    // A call placed while no folder for recordings could be had has no record file: Record says that it cannot
    // record and why, the entry stays off, and no file is written anywhere.
    function test_recordingWithoutFolder() {
        var window = createWindow()
        var call = realCores.call("alice", {}, false)
        verify(call !== null, "the call did not ring")
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        realCores.setCall(call, { "remoteVideoEnabled": true })
        window.call = call
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        tryCompare(item(window, "connectedCallButtons"), "visible", true)
        var more = item(window, "moreOptionsButton")
        tryCompare(more, "visible", true)
        more.open()
        tryCompare(more.popup, "opened", true)
        var recording = findChild(more.popup.contentItem, "recordingEntry")
        tryCompare(recording, "enabled", true)
        var files = realCores.recordings()
        var before = window.popupList.length
        ignoreWarning("[CallModel]: The call cannot be recorded. It has no record file: no folder for recordings is available.")
        mouseClick(recording)
        // The notice comes once the SIP core has answered (the window's list is a new array with each notice).
        tryVerify(function () { return window.popupList.length === before + 1 })
        var notice = window.popupList[window.popupList.length - 1]
        compare(notice.title, "Error")
        compare(notice.description, "The call cannot be recorded: no folder for recordings is available.")
        compare(notice.isSuccess, false)
        verify(!call.core.recording)
        compare(recording.checked, false)
        compare(recording.text, "Record call")
        compare(realCores.recordings(), files)
        notice.close()
        tryVerify(function () { return window.popupList.length === before })
        more.close()
        releaseWindow(window)
    }

    // A call that turns to video gets a window where its call control bar fits: the audio card's narrow window grows
    // back, and End call and More lie inside it.
    function test_videoCallWindowSize() {
        var window = createWindow()
        var call = connectedCall()
        window.call = call
        window.minimumWidth = 0
        window.resizeForCallMode()
        compare(window.width, Utils.getSizeWithScreenRatio(520))
        window.minimumWidth = Qt.binding(function () {
            return window.cardSized ? Utils.getSizeWithScreenRatio(findChild(window.contentItem, "rightPanel").visible ? 900 : 500)
                                    : Utils.getSizeWithScreenRatio(1020)
        })
        realCores.setCall(call, { "remoteVideoEnabled": true })
        tryVerify(function () { return window.width >= Utils.getSizeWithScreenRatio(1020) })
        var bar = item(window, "bottomButtonsLayout")
        tryCompare(bar, "visible", true)
        tryCompare(item(window, "moreOptionsButton"), "visible", true)
        waitForRendering(window.contentItem)
        var names = ["endCallButton", "moreOptionsButton", "videoCameraButton"]
        for (var i = 0; i < names.length; ++i) {
            var button = item(window, names[i])
            var box = button.mapToItem(window.contentItem, 0, 0, button.width, button.height)
            verify(box.x >= 0 && box.x + box.width <= window.width, names[i] + " at " + box.x + " in " + window.width)
        }
        // Back to audio: the card's size again.
        realCores.setCall(call, { "remoteVideoEnabled": false })
        tryCompare(window, "width", Utils.getSizeWithScreenRatio(520))
        releaseWindow(window)
    }

    // Runs the functions that the window left for later (Qt.callLater), then returns.
    function settle() {
        var settled = false
        Qt.callLater(function () { settled = true })
        tryVerify(function () { return settled })
    }
    // Activated while its call control bar shows, the window has the keyboard on End call the first time. Coming
    // back later, the keyboard stays where it was inside the window (Space typed in the call's chat then does not end
    // the call); only when nothing inside held it does End call take it again.
    function test_endCallHasTheFocus() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        var requests = recordRequests(call)
        var other = Qt.createQmlObject('import QtQuick; Window { width: 100; height: 100 }', testCase)
        var away = function () {
            other.show()
            other.requestActivate()
            tryCompare(window, "active", false)
        }
        var back = function () {
            window.requestActivate()
            tryCompare(window, "active", true)
            settle()
        }
        away()
        back()
        var end = item(window, "endCallButton")
        compare(window.activeFocusItem, end)

        window.chatObj = { "value": realCores.chat("sip:alice@127.0.0.1") }
        clickWhenSettled(item(window, "chatPanelButton"))
        var field = null
        tryVerify(function () {
            var view = findChild(window, "callChatView")
            field = view ? findChild(view, "sendingTextArea") : null
            return field !== null && field.visible
        })
        field.forceActiveFocus()
        away()
        back()
        compare(window.activeFocusItem, field)
        keyClick(Qt.Key_Space)
        compare(requests.indexOf("lTerminate"), -1)
        compare(requests.indexOf("lHangUp"), -1)
        compare(call.core.state, TalvioEnums.CallState.StreamsRunning)

        // Nothing inside holds the keyboard: a click on no control gives it to the window's content.
        findChild(window, "backgroundMouseArea").clicked(null)
        verify(window.activeFocusItem !== field)
        away()
        back()
        compare(window.activeFocusItem, end)
        other.destroy()
        releaseWindow(window)
    }

    // An active window that takes another call puts the keyboard on that call's End call at once; coming back to
    // the window later, the keyboard stays where the user put it inside (the new call's chat), so that Space typed
    // there does not end the call.
    function test_endCallFocusedForANewCallOfTheActiveWindow() {
        var window = createWindow()
        connectedVideoCall(window)
        var other = Qt.createQmlObject('import QtQuick; Window { width: 100; height: 100 }', testCase)
        var away = function () {
            other.show()
            other.requestActivate()
            tryCompare(window, "active", false)
        }
        var back = function () {
            window.requestActivate()
            tryCompare(window, "active", true)
            settle()
        }
        away()
        back()
        compare(window.activeFocusItem, item(window, "endCallButton"))
        var more = item(window, "moreOptionsButton")
        more.forceActiveFocus()
        compare(window.activeFocusItem, more)

        var second = realCores.call("dave")
        verify(second !== null, "the second call did not ring")
        realCores.peerAnswers()
        tryCompare(second.core, "state", TalvioEnums.CallState.StreamsRunning)
        realCores.setCall(second, { "remoteVideoEnabled": true })
        var requests = recordRequests(second)
        window.call = second
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        settle()
        tryCompare(window, "activeFocusItem", item(window, "endCallButton"))
        if (snapshotDir.length > 0) {
            waitForRendering(window.contentItem)
            grabImage(item(window, "bottomButtonsLayout")).save(snapshotDir + "/new-call-end-call-focused.png")
        }

        window.chatObj = { "value": realCores.chat("sip:dave@127.0.0.1") }
        clickWhenSettled(item(window, "chatPanelButton"))
        var field = null
        tryVerify(function () {
            var view = findChild(window, "callChatView")
            field = view ? findChild(view, "sendingTextArea") : null
            return field !== null && field.visible
        })
        field.forceActiveFocus()
        away()
        back()
        compare(window.activeFocusItem, field)
        keyClick(Qt.Key_Space)
        compare(requests.indexOf("lTerminate"), -1)
        compare(requests.indexOf("lHangUp"), -1)
        compare(second.core.state, TalvioEnums.CallState.StreamsRunning)
        other.destroy()
        releaseWindow(window)
    }

    // The bar's controls, clicked: hold, the panels of transfer, add call and the call list as toggles, the camera
    // and the microphone.
    function test_barControls() {
        // The application's call list: Add Call needs to know that this is the only call.
        AppCpp.calls = realCores.callList()
        var window = createWindow()
        connectedCall()
        tryVerify(function () { return window.callsModel.count === 1 && !!window.call })
        var call = window.call
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        realCores.setCall(call, { "remoteVideoEnabled": true })
        tryCompare(item(window, "connectedCallButtons"), "visible", true)
        var requests = recordRequests(call)
        var panel = item(window, "rightPanel")
        clickWhenSettled(item(window, "pauseButton"))
        compare(requests, ["lSetPaused:true"])
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        tryCompare(item(window, "pauseButton"), "checked", true)
        clickWhenSettled(item(window, "pauseButton"))
        compare(requests[1], "lSetPaused:false")
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        // The resumed call is read again from the SIP core, without video (the tests' calls have none): as before.
        realCores.setCall(call, { "remoteVideoEnabled": true })
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        var toggles = [["transferCallButton", "callTransferPanel"], ["newCallButton", "addCallPanel"],
                       ["callListButton", "callListPanel"]]
        for (var i = 0; i < toggles.length; ++i) {
            var button = item(window, toggles[i][0])
            tryCompare(button, "enabled", true)
            clickWhenSettled(button)
            tryCompare(panel, "visible", true)
            compare(panel.contentLoader.item.objectName, toggles[i][1])
            verify(button.checked)
            for (var j = 0; j < toggles.length; ++j)
                if (j !== i)
                    verify(!item(window, toggles[j][0]).checked, toggles[j][0])
        }
        // A checked button closes its panel again.
        clickWhenSettled(item(window, "callListButton"))
        tryCompare(panel, "visible", false)
        verify(!item(window, "callListButton").checked)
        requests.splice(0, requests.length)
        clickWhenSettled(item(window, "audioMicrophoneButton"))
        clickWhenSettled(item(window, "videoCameraButton"))
        compare(requests, ["lSetMicrophoneMuted:true", "lSetCameraEnabled:true"])
        tryCompare(call.core, "microphoneMuted", true)
        tryCompare(item(window, "audioMicrophoneButton"), "checked", true)
        releaseWindow(window)
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // With parking set up, the bar's Park button lists the slots; a slot's Park sends the window's call to that
    // slot's park code and closes the list. Without parking there is no Park button.
    SignalSpy {
        id: parkSpy
        signalName: "transferCurrentCallRequested"
    }
    function test_parkFromTheBar() {
        AppCpp.calls = realCores.callList()
        var window = createWindow()
        connectedCall()
        tryVerify(function () { return window.callsModel.count === 1 && !!window.call })
        var call = window.call
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        realCores.setCall(call, { "remoteVideoEnabled": true })
        tryCompare(item(window, "connectedCallButtons"), "visible", true)
        var park = item(window, "parkCallButton")
        verify(!park.visible)
        var parking = realCores.parkingService("*85", "*86", "1,2")
        AppCpp.blfPresence = parking
        tryCompare(parking, "parkingAvailable", true)
        tryCompare(park, "visible", true)
        parkSpy.clear()
        parkSpy.target = parking
        clickWhenSettled(park)
        tryCompare(park.popup, "opened", true)
        var slots = findChild(park.popup.contentItem, "parkingSlotRepeater")
        compare(slots.count, 2)
        mouseClick(findChild(slots.itemAt(1), "parkSlotButton"))
        compare(parkSpy.count, 1)
        compare(parkSpy.signalArguments[0][0], "*852")
        tryCompare(park.popup, "visible", false)
        compare(window.callsModel.currentCall.core, call.core)
        parkSpy.target = null
        AppCpp.blfPresence = null
        realCores.parkingService("", "", "")
        releaseWindow(window)
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // An incoming call with video: the bar's Answer takes it without video.
    function test_answerFromTheBar() {
        var window = createWindow()
        var incoming = incomingCall()
        var asked = recordRequests(incoming)
        realCores.setCall(incoming, { "remoteVideoEnabled": true })
        window.call = incoming
        var accept = item(window, "acceptCallButton")
        tryCompare(accept, "visible", true)
        clickWhenSettled(accept)
        compare(asked, ["lAccept:false"])
        tryCompare(incoming.core, "state", TalvioEnums.CallState.StreamsRunning)
        releaseWindow(window)
    }

    // A calls window made only to host a popup, not shown yet, keeps its own call (none, or the one it was given)
    // while the list's current call changes; shown with the call it was given, it shows that call.
    SignalSpy {
        id: currentCallSpy
        signalName: "currentCallChanged"
    }
    SignalSpy {
        id: shownSpy
        signalName: "visibleChanged"
    }
    function test_popupHostKeepsItsCall() {
        // No call of the tests before: each call that becomes current here is one of this test.
        realCores.endCalls()
        AppCpp.calls = realCores.callList()
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        connectedCall()
        var host = component.createObject(null)
        verify(host)
        // The list has cores of its own: a call is told by its party.
        var party = function (aCall) { return aCall && aCall.core ? aCall.core.remoteAddress.split("@")[0] : "" }
        currentCallSpy.target = host.callsModel
        var becomesCurrent = function (user) {
            currentCallSpy.clear()
            verify(realCores.call(user) !== null, "the call did not ring")
            tryVerify(function () {
                return currentCallSpy.count > 0 && party(host.callsModel.currentCall) === "sip:" + user
            })
        }
        becomesCurrent("erin")
        verify(!host.call, "a popup host takes no call")
        host.call = host.callsModel.currentCall
        becomesCurrent("frank")
        compare(party(host.call), "sip:erin", "a popup host keeps the call it was given")
        shownSpy.target = host
        host.show()
        tryVerify(function () { return shownSpy.count > 0 && host.visible })
        compare(party(host.call), "sip:erin")
        shownSpy.target = null
        currentCallSpy.target = null
        host.destroy()
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // The two calls of a conference merged here end together (both parties hang up at once): their ends reach the
    // window before the list lets either go. The window takes the end of the call it shows, then the list's current
    // call, ended too, once: no script error (the window took each ended call in turn without end, until it ran out
    // of stack) and no binding loop on the call's state (any warning fails the test). A garbage collection of the
    // script engine before the ends (one comes at any time) changes nothing: the window still finds the list's current
    // call, where it found none and hid itself while the other call went on.
    function test_bothCallsEndTogether() {
        realCores.endCalls()
        AppCpp.calls = realCores.callList()
        var window = createWindow()
        verify(realCores.call("erin") !== null, "the call did not ring")
        verify(realCores.call("frank") !== null, "the call did not ring")
        realCores.peerAnswers()
        var rows = []
        tryVerify(function () {
            rows = [window.callsModel.getAt(0), window.callsModel.getAt(1)]
            return window.callsModel.count === 2 && rows.every(function (row) {
                return row && row.core && row.core.state === TalvioEnums.CallState.StreamsRunning
            })
        })
        // The list's current call is one, the window shows the other.
        window.callsModel.currentCall = rows[1]
        tryVerify(function () { return window.callsModel.currentCall && window.callsModel.currentCall.core === rows[1].core })
        // The list's notices of its current call have reached the window, which took that call (as the list's handle).
        realCores.settle()
        window.call = rows[0]
        compare(window.callCore, rows[0].core)
        var taken = []
        var record = function () { taken.push(window.call && window.call.core ? window.call.core.remoteAddress : null) }
        window.callChanged.connect(record)
        gc()
        realCores.setCall(rows[1], {"state": TalvioEnums.CallState.End})
        realCores.setCall(rows[0], {"state": TalvioEnums.CallState.End})
        tryCompare(window, "callCore", rows[1].core)
        // What the window asked for after it took that call has run too: it took no other.
        realCores.settle()
        window.callChanged.disconnect(record)
        compare(window.callCore, rows[1].core)
        compare(taken, [rows[1].core.remoteAddress])
        releaseWindow(window)
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // Closing the window during a call only hides it: the call goes on.
    function test_closeDuringACall() {
        AppCpp.calls = realCores.callList()
        var window = createWindow()
        var call = connectedCall()
        tryVerify(function () { return window.callsModel.haveCall })
        window.call = window.callsModel.currentCall
        window.close()
        tryCompare(window, "visible", false)
        wait(100)
        compare(call.core.state, TalvioEnums.CallState.StreamsRunning)
        verify(window.callsModel.haveCall)
        releaseWindow(window)
        AppCpp.calls = null
        realCores.endCalls()
        realCores.dropCallList()
    }

    // The chat button counts the unread messages of the call's conversation.
    function test_chatBadgeCounts() {
        var window = createWindow()
        connectedVideoCall(window)
        var badge = item(window, "chatUnreadBadge")
        compare(badge.unread, 0)
        var chat = realCores.chat("sip:alice@127.0.0.1")
        window.chatObj = { "value": chat }
        chat.core.unreadMessagesCount = 3
        tryCompare(badge, "unread", 3)
        verify(badge.visible)
        chat.core.unreadMessagesCount = 0
        tryCompare(badge, "unread", 0)
        releaseWindow(window)
    }

    // The Tab order leaves a panel for the call control bar: from its last item, and from the panel itself.
    function test_panelTabLinks() {
        var window = createWindow()
        connectedVideoCall(window)
        var panel = item(window, "rightPanel")
        clickWhenSettled(item(window, "transferCallButton"))
        tryCompare(panel, "visible", true)
        var last = panel.lastContentFocusableItem
        verify(last !== null && last !== undefined)
        verify(Utils.isDescendant(last, panel.contentLoader.item))
        compare(last.KeyNavigation.tab, window.firstButtonInBottomTab)
        compare(panel.KeyNavigation.tab, item(window, "videoCameraButton"))
        window.requestActivate()
        tryCompare(window, "active", true)
        // The keypad of the panel takes the focus into its field first.
        tryCompare(item(window, "callKeypadDestination"), "activeFocus", true)
        last.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, window.firstButtonInBottomTab)
        releaseWindow(window)
    }

    // The transfer's wait can be given up with its Cancel, and gives way to a notice once the target rings: the
    // window is usable meanwhile, and the outcome is still told.
    function test_transferWaitCancelAndRinging() {
        var window = createWindow()
        var call = connectedCall()
        window.call = call
        var popups = window.popupList.length
        // A transfer asked in this window (as its transfer panel asks it): its states are told here.
        window._transferAskedCore = call.core
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.OutgoingInit })
        tryCompare(window.loadingPopup, "opened", true)
        compare(window.loadingPopup.text, "Transfer in progress, please wait")
        var cancel = findChild(window.loadingPopup.contentItem, "loadingCancelButton")
        tryVerify(function () { return cancel.visible && cancel.width > 0 })
        mouseClick(cancel)
        tryCompare(window.loadingPopup, "visible", false)
        compare(window.transferLoading, null)
        // The outcome after a Cancel: told all the same.
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.Error })
        tryVerify(function () {
            return window.popupList.some(popup => popup.description === "Transfer failed")
        })

        // Another transfer: the target rings, the wait closes, and the ringing is told once.
        window._transferAskedCore = call.core
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.OutgoingInit })
        tryCompare(window.loadingPopup, "opened", true)
        var before = window.popupList.length
        // Tried, not ringing yet: still the wait.
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.OutgoingProgress })
        verify(window.loadingPopup.opened)
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.OutgoingRinging })
        tryCompare(window.loadingPopup, "visible", false)
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.OutgoingEarlyMedia })
        var ringing = window.popupList.slice(before).filter(
                    popup => popup.description === "The transfer target is ringing")
        compare(ringing.length, 1)
        // Titled as a notice of its own, not with the bar button's verb.
        compare(ringing[0].title, "Transfer under way")
        if (snapshotDir.length > 0) {
            waitForRendering(window.contentItem)
            grabImage(window.contentItem).save(snapshotDir + "/transfer-ringing-notice.png")
        }
        compare(window.transferLoading, null)
        realCores.setCall(call, { "transferState": TalvioEnums.CallState.Error })
        releaseWindow(window)
    }

    // The transfer's wait belongs to its call: when the window shows another call, it ends.
    function test_transferWaitEndsWithItsCall() {
        var window = createWindow()
        var first = connectedCall()
        var second = incomingCall()
        window.call = first
        window._transferAskedCore = first.core
        realCores.setCall(first, { "transferState": TalvioEnums.CallState.OutgoingInit })
        tryCompare(window.loadingPopup, "opened", true)
        window.call = second
        tryCompare(window.loadingPopup, "visible", false)
        compare(window.transferLoading, null)
        releaseWindow(window)
    }

    // The layout and screen-sharing panels close when the window's call becomes a conference call.
    function test_panelsCloseForAConference() {
        var window = createWindow()
        var inConference = connectedCall()
        inConference.core.lSetPaused(true)
        tryCompare(inConference.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(inConference))
        tryVerify(function () { return inConference.core.conference !== null })
        tryCompare(inConference.core, "state", TalvioEnums.CallState.StreamsRunning)
        var call = connectedVideoCall(window)
        var panel = item(window, "rightPanel")
        clickWhenSettled(item(window, "screencastPanelButton"))
        tryCompare(panel, "visible", true)
        compare(panel.contentLoader.item.objectName, "screencastPanel")
        window.call = inConference
        tryCompare(panel, "visible", false)

        // The layout panel, from the menu of a call about to join a conference.
        window.call = call
        realCores.setCall(call, { "isConference": true })
        var more = item(window, "moreOptionsButton")
        tryCompare(more, "visible", true)
        more.open()
        tryCompare(more.popup, "opened", true)
        var entry = findChild(more.popup.contentItem, "changeLayoutEntry")
        tryCompare(entry, "visible", true)
        clickWhenSettled(entry)
        tryCompare(panel, "visible", true)
        compare(panel.contentLoader.item.objectName, "changeLayoutPanel")
        window.call = inConference
        tryCompare(panel, "visible", false)
        realCores.setCall(call, { "isConference": false })
        releaseWindow(window)
    }

    // The participant panel's share entry of a conference call copies the conference's address and says "Copied";
    // a conference without an address has nothing to copy, and says so instead.
    function test_participantPanelSharesTheConferenceAddress() {
        var window = createWindow()
        var call = connectedCall()
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null })
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        window.call = call
        var button = item(window, "participantListButton")
        tryCompare(button, "visible", true)
        clickWhenSettled(button)
        var panel = item(window, "rightPanel")
        tryVerify(function () {
            return panel.contentLoader.item !== null && panel.contentLoader.item.objectName === "participantListPanel"
        })
        var share = item(panel, "participantsShareButton")
        var cases = [
            { uri: "sip:meeting@127.0.0.1", title: "Copied", success: true,
              description: "The meeting link has been copied to the clipboard" },
            { uri: "", title: "Error", success: false,
              description: "The meeting link could not be copied to the clipboard" }
        ]
        for (var i = 0; i < cases.length; ++i) {
            call.core.conference.core.uri = cases[i].uri
            share.open()
            tryCompare(share.popup, "opened", true)
            var before = window.popupList.length
            compare(share.popup.contentItem.objectName, "shareLinkEntry")
            mouseClick(share.popup.contentItem)
            tryVerify(function () { return window.popupList.length === before + 1 })
            var notice = window.popupList[window.popupList.length - 1]
            compare(notice.title, cases[i].title, cases[i].uri)
            compare(notice.description, cases[i].description)
            compare(notice.isSuccess, cases[i].success)
            if (cases[i].success)
                compare(UtilsCpp.getClipboardText(), cases[i].uri)
            share.close()
        }
        // The notices would lie over the next tests' controls for their five seconds.
        var notices = window.popupList.slice()
        for (var j = 0; j < notices.length; ++j)
            notices[j].close()
        tryVerify(function () { return window.popupList.length === 0 })
        releaseWindow(window)
    }

    // The meeting's link from the wait for others: copied, it says so; when nothing could be copied (a meeting
    // without address), it says that instead of "Copied".
    function test_shareLinkOfTheWait() {
        var window = createWindow()
        var call = connectedCall()
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null })
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        window.call = call
        call.core.lSetConferenceVideoLayout(TalvioEnums.ConferenceLayout.Grid)
        tryCompare(call.core, "conferenceVideoLayout", TalvioEnums.ConferenceLayout.Grid)
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        realCores.setConference(call, { "participantDeviceCount": 1 })
        var share = null
        tryVerify(function () {
            share = findChild(window.contentItem, "shareLinkButton")
            return share !== null && share.visible
        })
        var before = window.popupList.length
        call.core.conference.core.uri = "sip:meeting@127.0.0.1"
        clickWhenSettled(share)
        tryCompare(window.popupList, "length", before + 1)
        compare(window.popupList[window.popupList.length - 1].title, "Copied")
        compare(window.popupList[window.popupList.length - 1].isSuccess, true)
        call.core.conference.core.uri = ""
        clickWhenSettled(share)
        tryCompare(window.popupList, "length", before + 2)
        compare(window.popupList[window.popupList.length - 1].title, "Error")
        compare(window.popupList[window.popupList.length - 1].description,
                "The meeting link could not be copied to the clipboard")
        compare(window.popupList[window.popupList.length - 1].isSuccess, false)
        // The two notices would lie over the next tests' controls for their five seconds.
        var notices = window.popupList.slice()
        for (var i = 0; i < notices.length; ++i)
            notices[i].close()
        tryCompare(window.popupList, "length", 0)
        releaseWindow(window)
    }

    // A call that fails while the window shows it is told on the surface that shows it: the surface is not made
    // again (a new one slid in over the old one, whose controls were found where the new one took the clicks).
    function test_failedCallKeepsItsSurface() {
        var window = createWindow()
        var call = connectedCall()
        window.call = call
        var stack = item(window, "middleItemStackView")
        tryCompare(stack, "busy", false)
        var surface = stack.currentItem
        compare(surface.objectName, "inCallItem")
        realCores.setCall(call, { "state": TalvioEnums.CallState.Error })
        compare(window.callState, TalvioEnums.CallState.Error)
        realCores.settle()
        verify(stack.currentItem === surface, "the surface was made again")
        verify(!stack.busy)
        verify(findChild(window.contentItem, "inCallItem") === surface)
        releaseWindow(window)
    }

    // A recording under way shows its sign, on the audio card and over the video layout, for as long as it lasts;
    // the user's screen being shared shows a banner with its Stop, which sends the camera again.
    function test_recordingAndSharingAreShown() {
        var window = createWindow()
        var call = connectedCall()
        window.call = call
        var cardSign = item(window, "cardRecordingSign")
        tryCompare(item(window, "enterpriseAudioCard"), "visible", true)
        verify(!cardSign.visible)
        var more = item(window, "moreOptionsButton")
        more.open()
        tryCompare(more.popup, "opened", true)
        var recording = findChild(more.popup.contentItem, "recordingEntry")
        tryCompare(recording, "enabled", true)
        mouseClick(recording)
        tryCompare(call.core, "recording", true)
        more.close()
        tryCompareNamed(window, "cardRecordingSign", "visible", true)
        compare(item(window, "cardRecordingSign").Accessible.name, "Recording")
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(window.contentItem).save(snapshotDir + "/call-card-recording.png")
        }

        realCores.setCall(call, { "remoteVideoEnabled": true })
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        tryCompareNamed(window, "layoutRecordingSign", "visible", true)
        verify(!item(window, "screenSharingBanner").visible)

        var asked = []
        call.core.lSetVideoSourceDescriptor.connect(function (descriptor) { asked.push(descriptor) })
        realCores.setCall(call, { "isScreenSharing": true })
        tryCompareNamed(window, "screenSharingBanner", "visible", true)
        compare(item(window, "screenSharingText").text, "You are sharing your screen")
        compare(item(window, "stopSharingButton").text, "Stop")
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(window.contentItem).save(snapshotDir + "/call-video-sharing-recording.png")
        }
        clickNamedWhenSettled(window, "stopSharingButton", function () { return asked.length > 0 })
        compare(asked.length, 1)
        compare(asked[0], null)
        if (call.core.isScreenSharing)
            realCores.setCall(call, { "isScreenSharing": false })
        tryCompareNamed(window, "screenSharingBanner", "visible", false)

        more.open()
        tryCompare(more.popup, "opened", true)
        // The saved file's notice goes to the main window, which this test has not.
        ignoreWarning("[Utils]: no window to show the popup \"Recording ended\"")
        mouseClick(recording)
        tryCompare(call.core, "recording", false)
        more.close()
        tryCompareNamed(window, "layoutRecordingSign", "visible", false)
        releaseWindow(window)
    }

    // The screen-sharing panel closes when a share starts after it opened; opened during a share, it stays (to pick
    // another screen), and Escape closes it.
    function test_screencastPanelAndTheShare() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        var panel = item(window, "rightPanel")
        clickWhenSettled(item(window, "screencastPanelButton"))
        tryCompare(panel, "visible", true)
        realCores.setCall(call, { "isScreenSharing": true })
        tryCompare(panel, "visible", false)
        clickWhenSettled(item(window, "screencastPanelButton"))
        tryCompare(panel, "visible", true)
        compare(panel.contentLoader.item.objectName, "screencastPanel")
        wait(100)
        verify(panel.visible)
        window.requestActivate()
        tryCompare(window, "active", true)
        panel.contentLoader.item.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(panel, "visible", false)
        realCores.setCall(call, { "isScreenSharing": false })
        releaseWindow(window)
    }

    // The card names the CRM record found for its own call only: another call's match is not this caller's.
    function test_crmMatchOfAnotherCall() {
        var crm = realCores.crm()
        AppCpp.crm = crm
        var window = createWindow()
        var call = incomingCall()
        window.call = call
        tryCompare(item(window, "partyName"), "text", "Bob Peer")
        realCores.crmMatch(crm, "sip:someone-else@127.0.0.1", "7", "Other Customer", "+44 700", "Contacts")
        wait(50)
        compare(item(window, "partyName").text, "Bob Peer")
        verify(!item(window, "crmCaption").visible)
        // The window leaves the match in place when its call ends: the call panel logs the call with it.
        realCores.crmMatch(crm, call.core.remoteAddress, "42", "Alice Customer", "+44 100", "Contacts")
        tryCompare(item(window, "partyName"), "text", "Alice Customer")
        window.endCall(call)
        tryVerify(function () { return window.isTerminalCallState(window.callState) })
        wait(50)
        verify(crm.matchFound)
        compare(crm.matchedAddress, call.core.remoteAddress)
        releaseWindow(window)
    }

    // The CRM front's match shows on the call's card: the record's name and number, and the provider and module it
    // comes from.
    function test_crmMatchOnTheCard() {
        var crm = realCores.crm()
        AppCpp.crm = crm
        var window = createWindow()
        var call = incomingCall()
        window.call = call
        tryCompare(item(window, "partyName"), "text", "Bob Peer")
        realCores.crmMatch(crm, call.core.remoteAddress, "42", "Alice Customer", "+44 100", "Contacts")
        tryCompare(item(window, "partyName"), "text", "Alice Customer")
        compare(item(window, "partyNumber").text, "+44 100")
        compare(crm.matchedModule, "Contacts")
        verify(crm.providerDisplayName.length > 0)
        compare(item(window, "crmCaption").text, crm.providerDisplayName.toUpperCase() + " \u00B7 CONTACTS")
        // Without a match the card shows the caller again.
        crm.clearMatch()
        tryCompare(item(window, "partyName"), "text", "Bob Peer")
    }

    // The captions of the control bar's buttons are on one line: the round buttons', "More"'s and the end-call and
    // answer pills'.
    function test_barCaptionsLevel_data() {
        return [{tag: "connected video call", incoming: false}, {tag: "incoming video call", incoming: true}]
    }
    function test_barCaptionsLevel(data) {
        var window = createWindow()
        if (data.incoming) {
            var call = incomingCall()
            realCores.setCall(call, { "remoteVideoEnabled": true })
            window.call = call
        } else {
            connectedVideoCall(window)
        }
        var bar = item(window, "bottomButtonsLayout")
        tryCompare(bar, "visible", true)
        var captions = {}
        function collect(node) {
            for (var i = 0; i < node.children.length; ++i) {
                var child = node.children[i]
                if (!child.visible)
                    continue
                if (child.text !== undefined && child.font !== undefined && child.contentHeight !== undefined
                        && child.horizontalAlignment !== undefined && String(child.text).length > 0)
                    captions[child.text] = child.mapToItem(bar, 0, 0).y
                collect(child)
            }
        }
        tryVerify(function () {
            captions = {}
            collect(bar)
            var names = Object.keys(captions)
            var expected = data.incoming ? ["Answer", "End call"] : ["End call", "More", "Hold"]
            for (var n = 0; n < expected.length; ++n)
                if (captions[expected[n]] === undefined)
                    return false
            for (var k = 1; k < names.length; ++k)
                if (Math.abs(captions[names[k]] - captions[names[0]]) > 1)
                    return false
            return true
        }, defaultWaitCeiling, "the captions are on one line")
        releaseWindow(window)
    }
}
