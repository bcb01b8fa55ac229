import QtQuick
import QtTest
import BrevaneTest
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
    // A call of a conference whose reports of a share the test sets; its screen-sharing source is the program's own.
    Component {
        id: callComponent
        ScreenSharingCall {}
    }

    // The window where the program tells the user (the calls window, whose share panel this is).
    Component {
        id: noticeWindowComponent
        Window {
            property var informations: []
            width: 200
            height: 100
            visible: true
            function showInformationPopup(title, description, isSuccess) {
                informations = informations.concat([{"title": title, "description": description, "isSuccess": isSuccess}])
            }
        }
    }

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.actAsApplication(null)
        realCores.endCalls()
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
        var call = callComponent.createObject(testCase, { testSource: realCores.videoSource() })
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var button = findChild(panel, "shareButton")
        var reason = findChild(panel, "shareUnavailableText")
        var conference = call.core.conference.core
        var toggles = 0
        conference.lToggleScreenSharing.connect(function () { ++toggles })
        verify(button.visible)
        verify(!button.enabled)
        compare(button.text, "Share")
        verify(reason.visible)
        compare(reason.text, "Screen sharing is not available in a conference mixed on this computer.")
        snap(panel, "screencast-unavailable")
        var tile = findChild(panel, "screenTile0")
        mouseClick(tile)
        tryCompare(call.core.videoSourceDescriptor.core, "screenSharingIndex", 0)
        verify(tile.selected)
        verify(!button.enabled)
        compare(call.testApplied.length, 0) // not sharing: the pick waits for Share
        mouseClick(button)
        compare(toggles, 0)
        // A share that runs (started elsewhere) can be stopped from here.
        conference.isLocalScreenSharing = true
        verify(button.enabled)
        verify(!reason.visible)
        mouseClick(button)
        compare(toggles, 1)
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

    // A conference a server hosts shares a screen: once a screen is picked Share is offered and asks the conference;
    // when the conference reports the user's share the pick becomes the call's video source, and Stop asks the
    // conference again. (The same flow against the SIP core and the test conference server: tst_meeting_join.)
    function test_conferenceHostedByServer() {
        var call = callComponent.createObject(testCase, { testSource: realCores.videoSource() })
        var conference = call.core.conference.core
        conference.isHostedByServer = true
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var button = findChild(panel, "shareButton")
        var reason = findChild(panel, "shareUnavailableText")
        var toggles = 0
        conference.lToggleScreenSharing.connect(function () { ++toggles })
        verify(button.visible)
        verify(!button.enabled, "nothing picked yet")
        verify(!reason.visible)
        mouseClick(findChild(panel, "screenTile0"))
        tryCompare(call.core.videoSourceDescriptor.core, "screenSharingIndex", 0)
        verify(button.enabled)
        compare(button.text, "Share")
        snap(panel, "screencast-hosted")
        mouseClick(button)
        compare(toggles, 1)
        compare(call.testApplied.length, 0) // the call's source changes once the conference reports the share
        conference.isScreenSharingEnabled = true
        conference.isLocalScreenSharing = true
        compare(call.testApplied.length, 1)
        compare(call.testApplied[0], call.testSource)
        verify(button.visible)
        compare(button.text, "Stop")
        mouseClick(button)
        compare(toggles, 2)
        conference.isLocalScreenSharing = false
        conference.isScreenSharingEnabled = false
        compare(button.text, "Share")
        verify(button.enabled)
        // Someone else shares: no button.
        conference.isScreenSharingEnabled = true
        verify(!button.visible)
    }

    // A call of the SIP core in a local conference: the pick goes into its screen-sharing source, but such a
    // conference shares no screen, so the panel keeps Share disabled, says why, and asks nothing of the conference.
    function test_callOfTheSipCore() {
        var call = realCores.call("carol")
        verify(call !== null)
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null })
        verify(!call.core.conference.core.isHostedByServer)
        verify(call.core.videoSourceDescriptor !== null)
        compare(call.core.videoSourceDescriptor.core.screenSharingIndex, -1)
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var toggles = 0
        call.core.conference.core.lToggleScreenSharing.connect(function () { ++toggles })
        var tile = findChild(panel, "screenTile0")
        mouseClick(tile)
        // The source takes the pick once the SIP-core thread has applied it.
        tryCompare(call.core.videoSourceDescriptor.core, "screenSharingIndex", 0)
        verify(tile.selected)
        var button = findChild(panel, "shareButton")
        verify(button.visible)
        verify(!button.enabled, "Share offered")
        compare(button.text, "Share")
        var reason = findChild(panel, "shareUnavailableText")
        verify(reason.visible)
        compare(reason.text, "Screen sharing is not available in a conference mixed on this computer.")
        mouseClick(button)
        compare(toggles, 0)
    }

    // A call of the SIP core outside a conference: once a screen is picked, Share is offered and makes the pick the
    // call's video source. The SIP core sends it when it can capture the screen (an X11 session), and Stop sends the
    // camera again; without one the window (here the test's) is told at once that the screen cannot be shared,
    // which is no reason for the call's end, and Share stays.
    function test_callOutsideAConference() {
        var window = createTemporaryObject(noticeWindowComponent, testCase)
        realCores.actAsApplication(window, window)
        var call = realCores.call("carol")
        verify(call !== null)
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        verify(call.core.conference === null)
        verify(!call.core.isScreenSharing)
        var panel = createTemporaryObject(panelComponent, testCase, { call: call })
        var button = findChild(panel, "shareButton")
        verify(button.visible)
        verify(!button.enabled, "nothing picked yet")
        verify(!findChild(panel, "shareUnavailableText").visible)
        mouseClick(findChild(panel, "screenTile0"))
        tryCompare(call.core.videoSourceDescriptor.core, "screenSharingIndex", 0)
        verify(button.enabled)
        compare(button.text, "Share")
        snap(panel, "screencast-call")
        mouseClick(button)
        tryVerify(function () {
            return call.core.isScreenSharing || window.informations.length > 0
        })
        if (!call.core.isScreenSharing) {
            compare(window.informations.length, 1)
            compare(window.informations[0].title, "Screen sharing")
            compare(window.informations[0].description, "The screen or window cannot be shared.")
            compare(window.informations[0].isSuccess, false)
            compare(call.core.lastErrorMessage, "")
        }
        if (call.core.isScreenSharing) {
            compare(button.text, "Stop")
            mouseClick(button)
            tryCompare(call.core, "isScreenSharing", false)
        }
        compare(button.text, "Share")
        verify(button.enabled)
    }
}
