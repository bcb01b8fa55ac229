import QtQuick
import Talvio

// Stands in for a conference device that sends video (ParticipantDeviceGui): the program's device core reports
// none yet, as the tiles do not show the SIP core's video.
QtObject {
    property QtObject core: QtObject {
        property string address: "sip:dave@127.0.0.1"
        property string displayName: "Dave"
        property bool videoEnabled: false
        property bool isPaused: false
        property bool isMuted: false
        property bool isSpeaking: false
        property int state: TalvioEnums.ParticipantDeviceState.Present
    }
}
