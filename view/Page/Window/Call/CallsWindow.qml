import QtQuick
import Talvio

// The calls window: shows one call, or the waiting room of a meeting, in a window of its own.
AbstractWindow {
    id: callsWindow
    objectName: "callsWindow"
    width: 900
    height: 600
    title: typeof applicationName !== "undefined" ? applicationName : "Brevane"
    color: DefaultStyle.grey_0

    property var call
    property var conferenceInfo
    // Set when the local user ended the call.
    property bool callTerminatedByUser: false

    function setupConference(conferenceInfo) {
        callsWindow.conferenceInfo = conferenceInfo
    }

    CallLayout {
        id: callLayout
        objectName: "callLayout"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.topMargin: 10
        anchors.rightMargin: 10
        call: callsWindow.call || null
        callTerminatedByUser: callsWindow.callTerminatedByUser
    }
}
