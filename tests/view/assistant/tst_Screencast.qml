import QtQuick
import QtTest
import Talvio

// The screen-sharing panel: a tile per screen, the pick written to the call's source,
// and Share / Stop asked of the conference, hidden while someone else shares.
TestCase {
    id: testCase
    name: "Screencast"
    visible: true
    width: 500
    height: 900
    when: windowShown

    Component { id: panelComponent; ScreencastSettings { width: 400 } }
    Component {
        id: callComponent
        QtObject {
            id: call
            property var toggles: 0
            property var applied: []
            property QtObject core: QtObject {
                property QtObject conference: QtObject {
                    property QtObject core: QtObject {
                        property bool isLocalScreenSharing: false
                        property bool isScreenSharingEnabled: false
                        function lToggleScreenSharing() { call.toggles += 1 }
                    }
                }
                property var videoSourceDescriptor: QtObject {
                    property QtObject core: QtObject {
                        property int screenSharingIndex: -1
                        property var windowId: 0
                    }
                }
                onVideoSourceDescriptorChanged: call.applied.push(videoSourceDescriptor)
            }
        }
    }

    function init() {
        failOnWarning(/.*/)
    }
    // Saves a picture of the panel when the run asks for pictures (BREVANE_QML_SNAPSHOT_DIR).
    function snap(item, name) {
        if (snapshotDir.length === 0)
            return
        waitForRendering(item)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }

    function test_withoutConference() {
        var panel = createTemporaryObject(panelComponent, testCase)
        var screens = findChild(panel, "screensLayout")
        tryVerify(function () { return screens.count === Qt.application.screens.length })
        verify(findChild(panel, "screenTile0"))
        compare(findChild(findChild(panel, "screenTile0"), "previewCaption").text, "Screen 1")
        // Nothing to share into: no button.
        verify(!findChild(panel, "shareButton").visible)
    }

    // A conference mixed on this computer shares no screen: a pick is kept, but Share stays disabled and the
    // panel says why.
    function test_pickShareAndStop() {
        var call = callComponent.createObject(testCase)
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var button = findChild(panel, "shareButton")
        var reason = findChild(panel, "shareUnavailableText")
        var conference = call.core.conference.core
        verify(button.visible)
        verify(!button.enabled)
        compare(button.text, "Share")
        verify(reason.visible)
        compare(reason.text, "Screen sharing is not available in a conference mixed on this computer.")
        snap(panel, "screencast-unavailable")
        var tile = findChild(panel, "screenTile0")
        mouseClick(tile)
        compare(call.core.videoSourceDescriptor.core.screenSharingIndex, 0)
        verify(tile.selected)
        verify(!button.enabled)
        compare(call.applied.length, 0) // not sharing: the pick waits for Share
        mouseClick(button)
        compare(call.toggles, 0)
        // A share that runs (started elsewhere) can be stopped from here.
        conference.isLocalScreenSharing = true
        verify(button.enabled)
        verify(!reason.visible)
        mouseClick(button)
        compare(call.toggles, 1)
        compare(call.applied.length, 1)
        compare(button.text, "Stop")
        // While sharing, a new pick switches the share at once.
        mouseClick(tile)
        compare(call.applied.length, 2)
        conference.isLocalScreenSharing = false
        compare(button.text, "Share")
        // Someone else shares: no button.
        conference.isScreenSharingEnabled = true
        verify(!button.visible)
    }
}
