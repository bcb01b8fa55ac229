import QtQuick
import Talvio

// Stands in for a call (CallGui) whose peer sent an address of its own making ("SIP:bob@pbx.test", "\"201\"",
// "sip:300"): the loopback peer of the tests sends only its own.
QtObject {
    property QtObject core: QtObject {
        property string remoteAddress
        property string remoteName
        property int state: TalvioEnums.CallState.StreamsRunning
    }
}
