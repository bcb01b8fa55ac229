import QtQuick
import QtTest
import Talvio
import "../StandIns"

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
    // A call whose screen can be shared: no call of the SIP core has a video source yet.
    Component {
        id: callComponent
        ScreenSharingCall {}
    }

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.endCalls()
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

    function test_pickShareAndStop() {
        var call = callComponent.createObject(testCase)
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var button = findChild(panel, "shareButton")
        var conference = call.core.conference.core
        var toggles = 0
        conference.lToggleScreenSharing.connect(function () { ++toggles })
        verify(button.visible)
        verify(!button.enabled)
        compare(button.text, "Share")
        var tile = findChild(panel, "screenTile0")
        mouseClick(tile)
        compare(call.core.videoSourceDescriptor.core.screenSharingIndex, 0)
        verify(tile.selected)
        verify(button.enabled)
        compare(call.testApplied.length, 0) // not sharing: the pick waits for Share
        mouseClick(button)
        compare(toggles, 1)
        conference.isLocalScreenSharing = true
        compare(call.testApplied.length, 1)
        compare(button.text, "Stop")
        // While sharing, a new pick switches the share at once.
        mouseClick(tile)
        compare(call.testApplied.length, 2)
        conference.isLocalScreenSharing = false
        compare(button.text, "Share")
        // Someone else shares: no button.
        conference.isScreenSharingEnabled = true
        verify(!button.visible)
    }

    // A call of the SIP core in a local conference: it has no video source, so nothing can be shared, and the
    // panel must not offer to.
    function test_callOfTheSipCore() {
        var call = realCores.call("carol")
        verify(call !== null)
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning, 8000)
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused, 8000)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null }, 8000)
        compare(call.core.videoSourceDescriptor, null)
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        mouseClick(findChild(panel, "screenTile0"))
        var button = findChild(panel, "shareButton")
        expectFail("", "The Share button is offered while a call of the SIP core cannot share a screen")
        verify(!button.visible || !button.enabled, "Share offered")
    }
}
