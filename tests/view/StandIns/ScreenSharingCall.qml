import QtQuick

// Stands in for a call of a conference whose screen can be shared (CallGui), whose reports of a share (started here
// or elsewhere) the test sets. Its screen-sharing source is the one the test gives (testSource), the
// program's own; it records each source the page sets (testApplied).
QtObject {
    id: call
    property var testApplied: []
    property var testSource: null
    property QtObject core: QtObject {
        property QtObject conference: ScreenSharingConference {}
        property var videoSourceDescriptor: call.testSource
        onVideoSourceDescriptorChanged: call.testApplied.push(videoSourceDescriptor)
    }
    // The source given at creation is no source set by the page.
    Component.onCompleted: testApplied = []
}
