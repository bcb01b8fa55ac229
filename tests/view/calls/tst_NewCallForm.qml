import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The new-call form and the list of current calls it shows for a transfer: without calls, and with calls of the SIP
// core (a meeting's row, the transfer offered only to another party).
TestCase {
    id: testCase
    name: "NewCallForm"
    visible: true
    width: 600
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        SettingsCpp.disableMeetingsFeature = false
        realCores.endCalls()
        AppCpp.calls = null
    }

    Component {
        id: formComponent
        NewCallForm {
            width: 400
            height: 600
        }
    }
    Component {
        id: callListComponent
        CallListView {
            width: 300
        }
    }

    function test_groupButton_data() {
        return [{ tag: "meetings on", disabled: false, visible: true },
                { tag: "meetings off", disabled: true, visible: false }]
    }
    function test_groupButton(data) {
        SettingsCpp.disableMeetingsFeature = data.disabled
        var form = createTemporaryObject(formComponent, testCase)
        compare(findChild(form, "groupCreationButton").visible, data.visible)
        compare(findChild(form, "groupCreationButton").Accessible.name, "Group call")
    }

    // Without other calls the ongoing-calls area stays hidden, whoever asks for it.
    function test_ongoingCallsHidden_data() {
        return [{ tag: "calls page", display: false }, { tag: "transfer panel", display: true }]
    }
    function test_ongoingCallsHidden(data) {
        var form = createTemporaryObject(formComponent, testCase, { "displayCurrentCalls": data.display })
        compare(findChild(form, "ongoingCallList").count, 0)
        compare(form.topLayoutVisible, false)
    }

    function test_callListWithoutCalls() {
        var list = createTemporaryObject(callListComponent, testCase)
        compare(list.count, 0)
        compare(list.implicitHeight, 0)
        compare(list.currentRemoteAddress, "")
    }

    // Ringing and calls being set up take no transfer; established and held ones do.
    function test_transferStates_data() {
        var s = TalvioEnums.CallState
        return [{ tag: "incoming", state: s.IncomingReceived, can: false },
                { tag: "push incoming", state: s.PushIncomingReceived, can: false },
                { tag: "outgoing init", state: s.OutgoingInit, can: false },
                { tag: "outgoing progress", state: s.OutgoingProgress, can: false },
                { tag: "outgoing ringing", state: s.OutgoingRinging, can: false },
                { tag: "outgoing early media", state: s.OutgoingEarlyMedia, can: false },
                { tag: "incoming early media", state: s.IncomingEarlyMedia, can: false },
                { tag: "streams running", state: s.StreamsRunning, can: true },
                { tag: "paused", state: s.Paused, can: true },
                { tag: "paused by remote", state: s.PausedByRemote, can: true }]
    }
    function test_transferStates(data) {
        var list = createTemporaryObject(callListComponent, testCase, { "isTransferList": true })
        compare(list.canTakeTransfer(data.state), data.can)
    }

    function connectedCall(user) {
        var call = realCores.call(user)
        verify(call !== null, "the call to " + user + " did not ring")
        realCores.peerAnswers()
        tryVerify(function () {
            return call.core.state === TalvioEnums.CallState.StreamsRunning
                    || call.core.state === TalvioEnums.CallState.Paused
        })
        return call
    }
    // The row of the list whose call goes to that party's address; null while none is made.
    function rowOf(list, call) {
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            if (row && row.call && row.call.remoteAddress === call.core.remoteAddress)
                return row
        }
        return null
    }
    // A call of a conference mixed here is one party's call: listed by its party as an ongoing call, not by the
    // conference's subject (each row ends its own party's call). In the transfer list, a call to the current call's
    // party offers no transfer (the call would go to the party it comes from); a call to another party that is up
    // does.
    function test_rowsOfTheCalls() {
        AppCpp.calls = realCores.callList()
        var meeting = connectedCall("carol")
        meeting.core.lSetPaused(true)
        tryCompare(meeting.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(meeting, "Design review"))
        tryVerify(function () { return meeting.core.conference !== null && meeting.core.isConference })
        var list = createTemporaryObject(callListComponent, testCase)
        var row = null
        tryVerify(function () { row = rowOf(list, meeting); return row !== null })
        tryCompare(findChild(row, "callName"), "text", "carol")
        tryCompare(findChild(row, "callStateText"), "text", "Ongoing Call")
        realCores.endCalls()

        var first = connectedCall("alice")
        var other = connectedCall("dave")
        var again = connectedCall("alice")
        // The last call made is the current one: the list leaves it out, and lists the first call to the same
        // party.
        tryVerify(function () { return AppCpp.calls.currentCall && AppCpp.calls.count === 3 })
        var transfers = createTemporaryObject(callListComponent, testCase, { "isTransferList": true })
        compare(transfers.currentRemoteAddress, again.core.remoteAddress)
        compare(first.core.remoteAddress, again.core.remoteAddress)
        var firstRow = null, otherRow = null
        tryVerify(function () {
            firstRow = rowOf(transfers, first)
            otherRow = rowOf(transfers, other)
            return firstRow !== null && otherRow !== null && transfers.count === 2
        })
        verify(!findChild(firstRow, "transferButton").visible)
        verify(findChild(otherRow, "transferButton").visible)
    }
}
