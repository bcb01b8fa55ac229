import QtQuick

// Stands in for a meeting (ConferenceInfoGui) where a test needs one without the SIP core: its subject, its address
// and its participants' addresses.
QtObject {
    component MeetingCore: QtObject {
        property string subject
        property string uri
        property var participants: []
        function getParticipantAddressAt(index) {
            return participants[index]
        }
    }
    property MeetingCore core: MeetingCore {}
}
