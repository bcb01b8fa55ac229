import QtQuick
import Talvio

// Stands in for a conference device that sends video (ParticipantDeviceGui): a local conference carries none yet.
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
