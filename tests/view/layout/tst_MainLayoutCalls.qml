import QtQuick
import QtTest
import BrevaneTest
import SettingsCpp
import UtilsCpp
import Talvio
import UtilsCpp
import "../StandIns"
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main layout with calls of the SIP core: the CRM tracking of each call and its search from the dialler, the
// header's pick-up and voicemail, the missed calls. Its tabs, navigation, dialler and call panel are in
// tst_MainLayout.qml, run beside it.
MainLayoutTestCase {
    id: testCase
    name: "MainLayoutCalls"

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

    // A call that ends while another is current (the first call of an attended transfer, held behind the second)
    // went on counting meanwhile: it is handed over with its own whole duration and the moment it was connected,
    // not with what was seen while it was current.
    function test_crmCallEndingBehindAnotherKeepsItsTime() {
        AppCpp.calls = realCores.callList()
        try {
            var layout = createLayout()
            var panel = findChild(layout, "embeddedCallPanel")
            var first = realCores.call("191")
            verify(first !== null, "the call did not ring")
            realCores.peerAnswers()
            tryVerify(() => panel.currentCall && panel.callIdOf(panel.currentCall) === first.core.callId
                      && crmDuration(panel, panel.currentCall) >= 2)
            var listed = panel.currentCall
            var second = realCores.call("192")
            verify(second !== null, "the second call did not ring")
            tryVerify(() => panel.currentCall && panel.callIdOf(panel.currentCall) === second.core.callId)
            var seen = crmDuration(panel, listed)
            // The first call counts on behind the second one.
            tryVerify(() => listed.core.duration >= seen + 2)
            compare(crm.testLogs.length, 0)
            first.core.lTerminate()
            tryVerify(() => crm.testLogs.length === 1)
            var logged = crm.testLogs[0]
            compare(logged.address, first.core.remoteAddress)
            verify(logged.seconds >= seen + 2, logged.seconds + " seconds logged, " + seen + " seen while current")
            var expectedStart = Date.now() - logged.seconds * 1000
            verify(Math.abs(logged.started.getTime() - expectedStart) < 2500,
                   "connected at " + logged.started + ", " + logged.seconds + " s before now")
        } finally {
            AppCpp.calls = null
            realCores.endCalls()
            realCores.dropCallList()
        }
    }

    Component {
        id: ringingNoticeComponent
        NotificationReceivedCall {}
    }
    // An item of the notice's card, which the window's popup shows in its overlay.
    function noticePart(window, name) {
        var queue = [window.contentItem]
        while (queue.length > 0) {
            var item = queue.shift()
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }

    // A second call rings while the first is current, with the program's CRM front: its ringing notice looks its own
    // caller up, and the current call keeps the match the front found for it (its name, number and record); the
    // notice names its caller once that caller's look-up answers.
    function test_crmRingingNoticeKeepsTheCurrentMatch() {
        var front = realCores.crm()
        var layout = createLayout(front)
        var panel = findChild(layout, "embeddedCallPanel")
        panel.callAlive = id => true
        var current = makeCall("c", "210", TalvioEnums.CallState.StreamsRunning)
        var currentAddress = current.core.remoteAddress
        expectLookup(front, () => panel.currentCall = current)
        realCores.crmMatch(front, currentAddress, "210", "Cara Customer", "+44 210", "Contacts")
        tryCompare(findChild(layout, "callPanelName"), "text", "Cara Customer")
        var ringing = realCores.incomingCall("dave")
        verify(ringing !== null, "no call rang")
        var notice = createTemporaryObject(ringingNoticeComponent, null, {
                                                              "notificationData": {
                                                                  "call": ringing,
                                                                  "displayName": "Dave"
                                                              }
                                                          })
        try {
            notice.show()
            tryVerify(() => noticePart(notice, "callerName") !== null)
            compare(noticePart(notice, "callerName").text, "Dave")
            if (snapshotDir.length > 0) {
                waitForRendering(layout)
                grabImage(panel).save(snapshotDir + "/call-panel-beside-a-ringing-notice.png")
            }
            verify(front.matchFound)
            compare(front.matchedAddress, currentAddress)
            compare(findChild(layout, "callPanelName").text, "Cara Customer")
            compare(findChild(layout, "callPanelNumber").text, "+44 210")
            verify(findChild(layout, "openCrmRecordButton").visible)
            realCores.crmCallerMatch(front, ringing.core.remoteAddress, "220", "Dave Customer", "+44 220", "Contacts")
            tryCompare(noticePart(notice, "callerName"), "text", "Dave Customer")
            verify(front.matchFound)
            compare(front.matchedAddress, currentAddress)
            compare(findChild(layout, "callPanelName").text, "Cara Customer")
            verify(findChild(layout, "openCrmRecordButton").visible)
        } finally {
            notice.close()
            notice.destroy()
        }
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

    // A party's long name and number are cut to the call panel's width, with the whole text in a tip under the
    // pointer and for a screen reader; a short name is whole and shows no tip.
    function test_callPanelLongNameAndNumber() {
        var layout = createLayout()
        var panel = findChild(layout, "embeddedCallPanel")
        var longName = "Maximiliane Alexandra Konstanze von Hohenberg-Wittelsbach"
        var longNumber = "0049151123456789012345678901234567890123456789"
        panel.currentCall = realCores.call(longNumber, {
                                               "remoteName": longName,
                                               "state": TalvioEnums.CallState.StreamsRunning
                                           })
        verify(panel.currentCall !== null, "the call did not ring")
        var shown = [[findChild(layout, "callPanelName"), "callPanelNameTip", longName],
                     [findChild(layout, "callPanelNumber"), "callPanelNumberTip", longNumber]]
        for (var i = 0; i < shown.length; ++i) {
            var text = shown[i][0], tip = findChild(text, shown[i][1]), whole = shown[i][2]
            tryCompare(text, "text", whole)
            tryCompare(text, "truncated", true)
            var place = text.mapToItem(panel, 0, 0)
            verify(place.x >= 0 && place.x + text.width <= panel.width, text.objectName + " out of the panel")
            compare(text.Accessible.name, whole)
            verify(tip !== null, shown[i][1])
            mouseMove(text, text.width / 2, text.height / 2)
            tryCompare(tip, "visible", true)
            compare(tip.text, whole)
            mouseMove(panel, 2, panel.height - 2)
            tryCompare(tip, "visible", false)
        }
        // A short name: whole, and no tip.
        realCores.setCall(panel.currentCall, {"remoteName": "Ann"})
        var name = findChild(layout, "callPanelName")
        tryCompare(name, "text", "Ann")
        verify(!name.truncated)
        mouseMove(name, name.width / 2, name.height / 2)
        wait(1200)
        verify(!findChild(name, "callPanelNameTip").visible)
        mouseMove(panel, 2, panel.height - 2)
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
        // The tests' call only rings at the peer: the SIP core cannot transfer it nor send it a tone, and says so; the
        // refusals are told in no window here (the layout is in none of the program's windows).
        ignoreWarning(/Unable to transfer/)
        ignoreWarning(/The user is told: The call could not be transferred: it is not connected/)
        ignoreWarning(/The tone `7` was not sent/)
        ignoreWarning(/The user is told: The tone could not be sent: the call is not connected yet/)
        ignoreWarning(/no window to show the popup "Error"/)
        ignoreWarning(/no window to show the popup "Error"/)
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
        // The refusals reach the cores within this test.
        realCores.settle()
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
        var other = createTemporaryObject(otherWindowComponent, null)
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
