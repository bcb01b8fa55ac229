import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The new-call form and the list of current calls it shows for a transfer, without calls.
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
}
