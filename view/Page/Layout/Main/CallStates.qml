import QtQuick
import Talvio

// The states of a call as the main layout's call panel, its CRM tracking and the calls window's card read them: from
// the call itself, since handlers run before the bindings that follow the call catch up.
QtObject {
    function stateOf(call) {
        return call && call.core ? call.core.state : TalvioEnums.CallState.Idle
    }
    function isTerminal(state) {
        return state === TalvioEnums.CallState.Idle || state === TalvioEnums.CallState.End
                || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Error
    }
    function isRinging(state) {
        return state === TalvioEnums.CallState.IncomingReceived || state === TalvioEnums.CallState.IncomingEarlyMedia
                || state === TalvioEnums.CallState.PushIncomingReceived
    }
    function isIncoming(call) {
        return !!call && !!call.core && (call.core.dir === TalvioEnums.CallDir.Incoming || isRinging(call.core.state))
    }
    // Where the call stands, in words, beside its direction: ringing, being placed, going on, held or ended (a call
    // kept on screen after its end, for its reason or a notice); "" without a call. A conference goes on as a whole.
    function stateText(call, conference) {
        if (conference)
            return conferenceHeld(call) ? qsTr("On hold") : qsTr("In call")
        var state = stateOf(call)
        if (!call || state === TalvioEnums.CallState.Idle)
            return ""
        if (isTerminal(state))
            return qsTr("Call ended")
        switch (state) {
        case TalvioEnums.CallState.IncomingReceived:
        case TalvioEnums.CallState.PushIncomingReceived:
        case TalvioEnums.CallState.IncomingEarlyMedia:
        case TalvioEnums.CallState.OutgoingRinging:
        case TalvioEnums.CallState.OutgoingEarlyMedia:
            return qsTr("Ringing")
        case TalvioEnums.CallState.OutgoingInit:
        case TalvioEnums.CallState.OutgoingProgress:
            return qsTr("Calling")
        case TalvioEnums.CallState.Pausing:
        case TalvioEnums.CallState.Paused:
            return qsTr("On hold")
        case TalvioEnums.CallState.PausedByRemote:
            return qsTr("Held by the other side")
        default:
            return qsTr("In call")
        }
    }
    // The conference mixed here that the call belongs to (its calls go on while the user leaves it), or null.
    function localConference(call) {
        var conference = call && call.core && call.core.conference ? call.core.conference.core : null
        return conference && !conference.isHostedByServer ? conference : null
    }
    // Whether the user is out of the conference of the call: wherever it was asked (either window, a shortcut), the
    // user's place in the mix says it.
    function conferenceHeld(call) {
        var conference = localConference(call)
        return !!conference && !conference.isIn
    }
    // Whether the call has been answered and still goes on: ringing, calling out and early media do not count.
    function isAnswered(call) {
        var state = stateOf(call)
        if (!call || isTerminal(state) || isRinging(state))
            return false
        return [TalvioEnums.CallState.OutgoingInit, TalvioEnums.CallState.OutgoingProgress,
                TalvioEnums.CallState.OutgoingRinging, TalvioEnums.CallState.OutgoingEarlyMedia,
                TalvioEnums.CallState.IncomingEarlyMedia].indexOf(state) < 0
    }
}
