import QtQuick
import Talvio

// Follows each call into the CRM: the caller is looked up while the call rings, the matched record opens once the
// call is answered, and one activity is logged at the call's real end. One record per call (by call id): the
// snapshot that the activity is built from, whether the call was looked up, its matched record opened and the call
// logged, and the wait for a final match after its end.
Item {
    id: crmTracker

    // The CRM front; null when the program runs without one.
    property var crm: null
    // The calls of the program, and the one now shown.
    property var callsModel: null
    property var currentCall: null
    property var defaultAccount: null
    // Whether the current call is on screen: its state is polled meanwhile.
    property bool active: false
    readonly property int callState: callStates.stateOf(currentCall)
    CallStates {
        id: callStates
    }

    property var crmRecords: ({})
    property string crmCurrentCallId: ""
    // How long an ended call waits for the answer of its last look-up.
    property int crmFinalLookupTimeout: 10000

    function isCrmMatchFor(address) {
        var crm = crmTracker.crm
        return !!crm && crm.matchFound && !!address && crm.matchedAddress === address
    }
    function callIdOf(call) {
        return call && call.core ? String(call.core.callId || "") : ""
    }
    function agentName() {
        var account = crmTracker.defaultAccount
        return account && account.core ? (account.core.displayName || "") : ""
    }
    function crmRecordOf(call) {
        var id = callIdOf(call)
        if (id.length === 0)
            return null
        var record = crmRecords[id]
        if (!record) {
            record = {
                "callId": id,
                "incoming": false,
                "duration": 0,
                "agent": agentName(),
                "address": call.core.remoteAddress || "",
                "lookupStarted": false,
                "recordOpened": false,
                "logged": false,
                "awaitingMatch": false,
                "deadline": 0,
                "done": false
            }
            crmRecords[id] = record
        }
        return record
    }
    function rememberCrmCall() {
        if (!currentCall || !currentCall.core)
            return
        var record = crmRecordOf(currentCall)
        if (!record || record.done)
            return
        record.incoming = callStates.isIncoming(currentCall)
        record.duration = Math.max(record.duration, currentCall.core.duration || 0)
        record.agent = agentName()
        if (currentCall.core.remoteAddress)
            record.address = currentCall.core.remoteAddress
    }
    function logRememberedCrmCall(record) {
        if (!record || record.logged || record.duration <= 0 || !isCrmMatchFor(record.address))
            return false
        record.logged = !!crmTracker.crm.logCompletedCall(record.incoming, record.agent, record.duration)
        return record.logged
    }
    // The call has really ended: log it once, or look its address up one last
    // time and log it when that match arrives.
    function finishCrmCall(record) {
        if (!record)
            return
        if (record.done)
            return
        if (record.logged || record.duration <= 0) {
            record.done = true
            record.awaitingMatch = false
            return
        }
        if (logRememberedCrmCall(record)) {
            record.done = true
            record.awaitingMatch = false
            if (!currentCall || callIdOf(currentCall) === record.callId)
                crmTracker.crm.clearMatch()
            else
                restartCurrentLookup()
            return
        }
        if (!record.awaitingMatch && record.address.length > 0 && crmTracker.crm) {
            record.awaitingMatch = true
            record.deadline = Date.now() + crmFinalLookupTimeout
            crmTracker.crm.lookupNumber(record.address, false)
            scheduleCrmFinalise()
        }
    }
    function scheduleCrmFinalise() {
        var next = 0
        for (var id in crmRecords) {
            var record = crmRecords[id]
            if (record.awaitingMatch && (next === 0 || record.deadline < next))
                next = record.deadline
        }
        if (next === 0) {
            crmFinaliseTimer.stop()
        } else {
            crmFinaliseTimer.interval = Math.max(1, next - Date.now())
            crmFinaliseTimer.restart()
        }
    }
    function crmCallEnded(callId) {
        var record = crmRecords[callId]
        if (record && !record.awaitingMatch)
            finishCrmCall(record)
        pruneCrmRecords()
    }
    // Finished records of calls that have left the list are forgotten.
    function pruneCrmRecords() {
        for (var id in crmRecords) {
            var record = crmRecords[id]
            if (record.done && id !== crmCurrentCallId && !callAlive(id))
                delete crmRecords[id]
        }
    }
    function startCrmLookup() {
        if (!currentCall || !currentCall.core || !crmTracker.crm)
            return
        var record = crmRecordOf(currentCall)
        if (!record || record.done || record.lookupStarted || callStates.isTerminal(callStates.stateOf(currentCall)))
            return
        record.lookupStarted = true
        crmTracker.crm.lookupNumber(currentCall.core.remoteAddress, false)
    }
    // The screen-pop: once the current call is answered and its own match is
    // there, its record opens, once per call (even when the opening fails: the
    // "Open record" button stays for the user).
    function openCrmRecordAfterAnswer() {
        if (!currentCall || !currentCall.core || !crmTracker.crm)
            return
        var record = crmRecordOf(currentCall)
        if (!record || record.done || record.recordOpened || !callStates.isAnswered(currentCall)
                || !isCrmMatchFor(record.address))
            return
        record.recordOpened = true
        crmTracker.crm.openMatchedRecord()
    }
    // The match now shown belongs to another call: look the current one up again.
    function restartCurrentLookup() {
        var record = currentCall ? crmRecordOf(currentCall) : null
        if (!record || record.done || isCrmMatchFor(record.address))
            return
        record.lookupStarted = false
        startCrmLookup()
    }

    onCurrentCallChanged: {
        var previous = crmRecords[crmCurrentCallId]
        crmCurrentCallId = callIdOf(currentCall)
        // A call that ended, or left the list, is finished now; a held call
        // keeps its record until its own end.
        if (previous && !callAlive(previous.callId))
            finishCrmCall(previous)
        pruneCrmRecords()
        if (!currentCall) {
            if (!hasAwaitingCrmRecord() && crmTracker.crm)
                crmTracker.crm.clearMatch()
            return
        }
        var record = crmRecordOf(currentCall)
        if (record) {
            record.incoming = callStates.isIncoming(currentCall)
            record.agent = agentName()
            if (!isCrmMatchFor(record.address))
                record.lookupStarted = false
        }
        Qt.callLater(startCrmLookup)
    }
    onCallStateChanged: {
        rememberCrmCall()
        if (callStates.isTerminal(callStates.stateOf(currentCall))) {
            var record = crmRecords[crmCurrentCallId]
            if (record && !record.awaitingMatch)
                finishCrmCall(record)
        } else {
            startCrmLookup()
            Qt.callLater(openCrmRecordAfterAnswer)
        }
    }
    function hasAwaitingCrmRecord() {
        for (var id in crmRecords)
            if (crmRecords[id].awaitingMatch)
                return true
        return false
    }
    // Whether a call is still in the list and not ended.
    property var callAlive: callId => callsModelHasCall(callId)
    function callsModelHasCall(callId) {
        for (var i = 0; i < callTrackers.count; ++i) {
            var tracker = callTrackers.objectAt(i)
            if (tracker && tracker.callId === callId && !tracker.ended)
                return true
        }
        return false
    }
    Connections {
        target: crmTracker.crm
        ignoreUnknownSignals: true
        function onMatchChanged() {
            var crm = crmTracker.crm
            if (!crm.matchFound)
                return
            for (var id in crmTracker.crmRecords) {
                var record = crmTracker.crmRecords[id]
                if (record.awaitingMatch && crmTracker.isCrmMatchFor(record.address))
                    crmTracker.finishCrmCall(record)
            }
            crmTracker.scheduleCrmFinalise()
            crmTracker.openCrmRecordAfterAnswer()
        }
    }
    Timer {
        id: crmFinaliseTimer
        interval: 10000
        onTriggered: {
            var now = Date.now()
            var dropped = false
            for (var id in crmTracker.crmRecords) {
                var record = crmTracker.crmRecords[id]
                if (record.awaitingMatch && record.deadline <= now) {
                    record.awaitingMatch = false
                    record.done = true
                    dropped = true
                }
            }
            if (dropped && !crmTracker.currentCall && crmTracker.crm)
                crmTracker.crm.clearMatch()
            crmTracker.scheduleCrmFinalise()
            // The ended call's look-up took the place of the current call's: the current call is looked
            // up again, so that its name, its record and its activity find their match.
            if (dropped && crmTracker.currentCall && !crmTracker.hasAwaitingCrmRecord())
                crmTracker.restartCurrentLookup()
        }
    }
    Timer {
        interval: 350
        repeat: true
        running: crmTracker.active
        onTriggered: {
            crmTracker.rememberCrmCall()
            crmTracker.startCrmLookup()
            crmTracker.openCrmRecordAfterAnswer()
        }
    }
    // Each call of the list: its end is seen even while another call is current.
    Instantiator {
        id: callTrackers
        model: crmTracker.callsModel
        delegate: QtObject {
            required property var modelData
            readonly property var core: modelData && modelData.core ? modelData.core : null
            readonly property string callId: core ? String(core.callId || "") : ""
            readonly property int state: core ? core.state : TalvioEnums.CallState.Idle
            readonly property bool ended: state !== TalvioEnums.CallState.Idle
                                          && callStates.isTerminal(state)
            // While the layout itself goes away, the tracker may already be gone.
            onEndedChanged: if (ended && crmTracker && callId !== crmTracker.crmCurrentCallId)
                                crmTracker.crmCallEnded(callId)
            Component.onDestruction: if (crmTracker && callId !== crmTracker.crmCurrentCallId)
                                         crmTracker.crmCallEnded(callId)
        }
    }
    Component.onCompleted: Qt.callLater(startCrmLookup)
}
