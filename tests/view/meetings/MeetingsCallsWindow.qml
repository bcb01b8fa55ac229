import QtQuick

// Stands for the calls window: records the meetings handed to its waiting room.
Window {
    property var conferences: []
    width: 400
    height: 300
    function setupConference(conferenceInfo) {
        conferences = conferences.concat([conferenceInfo])
    }
}
