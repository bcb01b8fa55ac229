import QtQuick

// Stands in for a meeting (ConferenceInfoGui), which no class of the program gives yet: its subject, its address and
// its participants.
QtObject {
    property QtObject core: QtObject {
        property string subject
        property string uri
        property var participants: []
        function getParticipantAddressAt(index) {
            return participants[index]
        }
    }
}
