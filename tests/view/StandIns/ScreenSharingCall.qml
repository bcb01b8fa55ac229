import QtQuick

// Stands in for a call of a conference whose screen can be shared (CallGui): no call of the SIP core has a video
// source yet. It records each source the page sets (testApplied).
QtObject {
    id: call
    property var testApplied: []
    property QtObject core: QtObject {
        property QtObject conference: ScreenSharingConference {}
        property var videoSourceDescriptor: VideoSource {}
        onVideoSourceDescriptorChanged: call.testApplied.push(videoSourceDescriptor)
    }
}
