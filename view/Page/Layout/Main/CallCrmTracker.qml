import QtQuick
import Talvio

// Follows each call into the CRM: the caller is looked up while the call rings, the matched record opens once the
// call is answered, and the call is handed to the CRM at its real end, to be logged as one activity. One record per
// call (by call id): the snapshot that the activity is built from, whether the call was looked up, its matched record
// opened and the call handed over. A call's time is read from the call itself, current or not (a call held behind
// another goes on counting): its longest duration and the moment it was connected.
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
                "started": 0,
                "agent": agentName(),
                "address": call.core.remoteAddress || "",
                "lookupStarted": false,
                "recordOpened": false,
                "logged": false,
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
        noteCallTime(record.callId, currentCall.core.duration || 0)
        record.agent = agentName()
        if (currentCall.core.remoteAddress)
            record.address = currentCall.core.remoteAddress
    }
    // The call's duration as the call reports it: the longest one seen, and the moment it was connected (each report
    // bounds it from above; the earliest bound is the closest).
    function noteCallTime(callId, duration) {
        var record = crmRecords[callId]
        if (!record || record.done || !(duration > 0))
            return
        record.duration = Math.max(record.duration, duration)
        var connected = Date.now() - duration * 1000
        if (!(record.started > 0) || connected < record.started)
            record.started = connected
    }
    // The call has really ended: it is handed to the CRM once, with its address and its snapshot. With the match
    // of that address in hand it goes on that record; otherwise the CRM looks the address up for this call alone, so
    // that no other call's look-up or dialler search takes the answer away. The CRM writes it, tries again when that
    // fails, and tells the user when it finally could not.
    function finishCrmCall(record) {
        if (!record || record.done)
            return
        record.done = true
        var crm = crmTracker.crm
        if (!crm || record.logged || record.duration <= 0 || record.address.length === 0)
            return
        var matched = isCrmMatchFor(record.address)
        var started = new Date(record.started > 0 ? record.started : Date.now() - record.duration * 1000)
        record.logged = !!crm.logEndedCall(record.address, record.incoming, record.agent, record.duration, started)
        if (!record.logged || !matched)
            return
        // The match of this call has served: cleared when no other call is current, else the current call's own is
        // looked for again.
        if (!currentCall || callIdOf(currentCall) === record.callId)
            crm.clearMatch()
        else
            restartCurrentLookup()
    }
    function crmCallEnded(callId) {
        finishCrmCall(crmRecords[callId])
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
            if (crmTracker.crm)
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
            finishCrmCall(crmRecords[crmCurrentCallId])
        } else {
            startCrmLookup()
            Qt.callLater(openCrmRecordAfterAnswer)
        }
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
            if (crmTracker.crm.matchFound)
                crmTracker.openCrmRecordAfterAnswer()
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
            readonly property int duration: core ? core.duration : 0
            readonly property bool ended: state !== TalvioEnums.CallState.Idle
                                          && callStates.isTerminal(state)
            // While the layout itself goes away, the tracker may already be gone.
            onDurationChanged: if (crmTracker)
                                   crmTracker.noteCallTime(callId, duration)
            onEndedChanged: if (ended && crmTracker && callId !== crmTracker.crmCurrentCallId) {
                                crmTracker.noteCallTime(callId, duration)
                                crmTracker.crmCallEnded(callId)
                            }
            Component.onDestruction: if (crmTracker && callId !== crmTracker.crmCurrentCallId) {
                                         crmTracker.noteCallTime(callId, duration)
                                         crmTracker.crmCallEnded(callId)
                                     }
        }
    }
    Component.onCompleted: Qt.callLater(startCrmLookup)
}
