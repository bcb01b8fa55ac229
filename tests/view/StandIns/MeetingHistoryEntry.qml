import QtQuick

// Stands in for the history entry of a meeting (CallHistoryGui), which the SIP core cannot give yet: it keeps no
// meetings, so no call log carries one. A meeting's entry is named after the meeting and holds its address.
QtObject {
    property QtObject core: QtObject {
        property bool isConference: true
        property bool hasChat: false
        property string displayName: "Entry Name"
        property string remoteAddress: "sip:meet@127.0.0.1"
    }
}
