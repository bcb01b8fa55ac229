import QtQuick

// Stands in for the history entry of a meeting (CallHistoryGui), which the SIP core cannot give yet: it keeps no
// meetings, so no call log carries one.
QtObject {
    property QtObject core: QtObject {
        property var conferenceInfo: null
        property bool hasChat: false
        property string displayName: "Entry Name"
    }
}
