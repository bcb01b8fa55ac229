import QtQuick
import QtQuick.Controls

// The calls window: shows one call, or the waiting room of a meeting, in a window of its own.
ApplicationWindow {
    id: callsWindow
    objectName: "callsWindow"
    width: 900
    height: 600
    title: typeof applicationName !== "undefined" ? applicationName : "Brevane"

    property var call
    property var conferenceInfo

    function showInformationPopup(title, description, isSuccess) {
        informationPopup.title = title
        informationPopup.description = description
        informationPopup.open()
    }

    function setupConference(conferenceInfo) {
        callsWindow.conferenceInfo = conferenceInfo
    }

    Popup {
        id: informationPopup
        property string title
        property string description
        anchors.centerIn: parent
        Column {
            Label { text: informationPopup.title; font.bold: true }
            Label { text: informationPopup.description }
        }
    }
}
