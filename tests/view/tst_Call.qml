import QtQuick
import QtTest
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The participant tile and the call layouts: active speaker, grid and the call area.
TestCase {
    id: testCase
    name: "Call"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    function init() {
        failOnWarning(/.*/)
    }

    // A two-party call as the views read it.
    Component {
        id: callComponent
        QtObject {
            property QtObject core: QtObject {
                property int state: TalvioEnums.CallState.OutgoingRinging
                property string remoteAddress: "sip:carol@127.0.0.1"
                property string remoteName: "Carol Smith"
                property string localAddress: "sip:me@127.0.0.1"
                property var conference: null
                property bool isConference: false
                property bool isStarted: false
                property bool isMismatch: false
                property bool remoteVideoEnabled: false
                property bool cameraEnabled: false
                property bool microphoneMuted: false
                property int encryption: TalvioEnums.MediaEncryption.Srtp
                property bool tokenVerified: false
                property string lastErrorMessage: "Not found"
                property int conferenceVideoLayout: TalvioEnums.ConferenceLayout.ActiveSpeaker
            }
        }
    }
    Component { id: stickerComponent; Sticker { width: 400; height: 300 } }
    Component { id: activeSpeakerComponent; ActiveSpeakerLayout { width: 900; height: 600 } }
    Component { id: gridComponent; CallGridLayout { width: 900; height: 600 } }
    Component { id: callLayoutComponent; CallLayout { width: 900; height: 600 } }

    function test_sticker_states_data() {
        return [
            { tag: "ringing", state: TalvioEnums.CallState.OutgoingRinging, calling: true, paused: false },
            { tag: "incoming", state: TalvioEnums.CallState.IncomingReceived, calling: true, paused: false },
            { tag: "running", state: TalvioEnums.CallState.StreamsRunning, calling: false, paused: false },
            { tag: "paused by remote", state: TalvioEnums.CallState.PausedByRemote, calling: false, paused: true },
            { tag: "paused here", state: TalvioEnums.CallState.Paused, calling: false, paused: false }
        ]
    }
    function test_sticker_states(data) {
        var call = createTemporaryObject(callComponent, testCase)
        call.core.state = data.state
        var sticker = createTemporaryObject(stickerComponent, testCase, { call: call })
        compare(sticker.displayName, "Carol Smith")
        compare(sticker.remoteAddress, "sip:carol@127.0.0.1")
        verify(sticker.displayAll)
        compare(findChild(sticker, "callingIndicator").visible, data.calling)
        compare(sticker.remoteIsPaused, data.paused)
        compare(findChild(sticker, "pausedView").visible, data.paused)
        compare(findChild(sticker, "stickerCenter").visible, !data.paused)
        compare(findChild(sticker, "nameBlock").visible, !data.paused)
        compare(findChild(sticker, "stickerCaption").text, "Carol Smith")
        compare(findChild(sticker, "stickerGround").color, Qt.color(DefaultStyle.grey_600))
        compare(findChild(sticker, "stickerCenter").width, Utils.getSizeWithScreenRatio(120))
    }

    function test_sticker_preview_and_badge() {
        var call = createTemporaryObject(callComponent, testCase)
        call.core.state = TalvioEnums.CallState.Paused
        var sticker = createTemporaryObject(stickerComponent, testCase, { call: call, previewEnabled: true })
        // The local user put the call on hold: the preview shows the pause sign.
        verify(sticker.remoteIsPaused)
        verify(!sticker.videoEnabled)
        call.core.cameraEnabled = true
        verify(sticker.videoEnabled)
        verify(!findChild(sticker, "muteBadge").visible)
        sticker.mutedStatus = true
        verify(findChild(sticker, "muteBadge").visible)
        tryCompare(findChild(sticker, "muteBadge"), "width", Math.min(Math.round(400 / 16), Utils.getSizeWithScreenRatio(20)))
        compare(findChild(sticker, "stickerGround").border.width, 0)
        sticker.displayBorder = true
        compare(findChild(sticker, "stickerGround").border.width, Utils.getSizeWithScreenRatio(3))
    }

    // A conference device as the tiles read it.
    Component {
        id: deviceComponent
        QtObject {
            property QtObject core: QtObject {
                property string address: "sip:dave@127.0.0.1"
                property string displayName: "Dave"
                property bool videoEnabled: false
                property bool isPaused: false
                property bool isMuted: false
                property bool isSpeaking: false
                property int state: TalvioEnums.ParticipantDeviceState.Present
            }
        }
    }

    // A party with video gets a video surface; the avatar ground stays until the surface is
    // ready, and a request for a new renderer replaces the surface.
    function test_sticker_video_surface() {
        var device = createTemporaryObject(deviceComponent, testCase)
        var sticker = createTemporaryObject(stickerComponent, testCase, { participantDevice: device, qmlName: "dave" })
        var loader = findChild(sticker, "cameraLoader")
        var avatarGround = findChild(sticker, "noCameraLayout")
        verify(!loader.active)
        verify(avatarGround.visible)
        device.core.videoEnabled = true
        tryCompare(loader, "status", Loader.Ready)
        var surface = findChild(sticker, "cameraItem")
        compare(surface.qmlName, "dave")
        compare(surface.participantDevice, device)
        verify(!surface.isPreview)
        verify(!surface.isReady)
        verify(avatarGround.visible)
        compare(findChild(sticker, "stickerGround").color, Qt.color(DefaultStyle.grey_600))
        surface.isReady = true
        verify(!avatarGround.visible)
        compare(findChild(sticker, "stickerGround").color, Qt.color("transparent"))
        surface.isReady = false
        verify(avatarGround.visible)
        surface.requestNewRenderer()
        tryVerify(function () {
            var next = findChild(sticker, "cameraItem")
            return loader.active && loader.status === Loader.Ready && next !== null && next !== surface
        })
        verify(avatarGround.visible)
        // A paused party shows no video.
        device.core.isPaused = true
        verify(!loader.active)
        verify(avatarGround.visible)
    }

    function test_active_speaker_two_party() {
        var call = createTemporaryObject(callComponent, testCase)
        var layout = createTemporaryObject(activeSpeakerComponent, testCase, { call: call })
        var big = findChild(layout, "activeSpeakerSticker")
        verify(!findChild(layout, "sideStickers").visible)
        verify(big.displayAll)
        verify(!big.displayPresence)
        compare(big.displayName, "Carol Smith")
        verify(!big.videoEnabled)
        call.core.remoteVideoEnabled = true
        verify(big.videoEnabled)
        verify(!big.securityBreach)
        call.core.isMismatch = true
        verify(big.securityBreach)
        compare(layout.participantDevices.count, 0)
        // The large tile shows the call's party: its address is the one the strip leaves out.
        compare(layout.activeSpeakerAddress, "sip:carol@127.0.0.1")
    }

    function test_grid_two_party() {
        var call = createTemporaryObject(callComponent, testCase)
        var grid = createTemporaryObject(gridComponent, testCase, {
            call: call, callState: TalvioEnums.CallState.StreamsRunning, localAddress: "sip:me@127.0.0.1" })
        tryVerify(function () { return findChild(grid, "") !== null })
        var tiles = []
        tryVerify(function () {
            tiles = []
            var queue = [grid]
            while (queue.length > 0) {
                var item = queue.shift()
                if (item.qmlName !== undefined && String(item.qmlName).indexOf("G_") === 0)
                    tiles.push(item)
                for (var i = 0; i < item.children.length; ++i)
                    queue.push(item.children[i])
            }
            return tiles.length === 2
        })
        tiles.sort(function (a, b) { return a.qmlName < b.qmlName ? -1 : 1 })
        verify(tiles[0].previewEnabled)
        verify(!tiles[1].previewEnabled)
        verify(tiles[0].call === call)
        verify(!tiles[0].displayAll)
        grid.callState = TalvioEnums.CallState.End
        verify(!tiles[0].visible)
        verify(!tiles[1].visible)
    }

    function test_call_layout_two_party() {
        var call = createTemporaryObject(callComponent, testCase)
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
        tryVerify(function () { return findChild(area, "activeSpeakerLayout") !== null })
        var preview = findChild(area, "callPreview")
        compare(area.participantDeviceCount, -1)
        compare(area.localAddress, "sip:me@127.0.0.1")
        // Not while the call is still going out.
        verify(!preview.visible)
        call.core.state = TalvioEnums.CallState.StreamsRunning
        tryVerify(function () { return preview.visible })
        compare(preview.width, Utils.getSizeWithScreenRatio(300))
        verify(!findChild(area, "callTerminatedText").visible)
        call.core.isStarted = true
        call.core.state = TalvioEnums.CallState.End
        verify(!preview.visible)
        var text = findChild(area, "callTerminatedText")
        verify(text.visible)
        compare(text.text, "Your caller has ended the call")
        area.callTerminatedByUser = true
        compare(text.text, "You have ended the call")
        area.callTerminatedByUser = false
        call.core.isStarted = false
        compare(text.text, "Not found")
    }

    Component { id: historyComponent; CallHistoryLayout { width: 360; height: 600 } }
    Component {
        id: entryComponent
        QtObject {
            // What the history entry (CallHistoryCore) offers.
            property QtObject core: QtObject {
                property bool isConference: false
                property bool hasChat: false
                property string displayName: "Entry Name"
                property string remoteAddress: "sip:dan@127.0.0.1"
            }
        }
    }
    Component {
        id: historyContactComponent
        QtObject {
            property QtObject core: QtObject {
                property string defaultAddress: "sip:bob@127.0.0.1"
                property string fullName: ""
                property string pictureUri: ""
                property var devices: []
                property int verifiedDeviceCount: 0
                property string presenceIcon: ""
                property string presenceStatus: "Online"
                property color presenceColor: "green"
            }
        }
    }

    function test_call_history_person() {
        var entry = createTemporaryObject(entryComponent, testCase)
        var layout = createTemporaryObject(historyComponent, testCase,
                                           { callHistoryGui: entry, specificAddress: "sip:dan@127.0.0.1" })
        verify(!layout.isConference)
        compare(layout.contactName, "Entry Name")
        compare(layout.contactAddress, "sip:dan@127.0.0.1")
        var address = findChild(layout, "addressLine")
        verify(address.visible)
        compare(address.text, "sip:dan@127.0.0.1")
        SettingsCpp.hideSipAddresses = true
        compare(address.text, "dan")
        SettingsCpp.hideSipAddresses = false
        verify(findChild(layout, "actionRow").visible)
        verify(!findChild(layout, "greyJoinButton").visible)
        verify(!findChild(layout, "confWithChatLayout").visible)
        verify(!findChild(layout, "presenceLine").visible)
        compare(findChild(layout, "callButton").label, "Call")
        compare(findChild(layout, "detailAvatar").width, Utils.getSizeWithScreenRatio(100))
        SettingsCpp.videoEnabled = false
        verify(!findChild(layout, "videoCallButton").visible)
        SettingsCpp.videoEnabled = true
        verify(findChild(layout, "videoCallButton").visible)
    }

    function test_call_history_contact() {
        var contact = createTemporaryObject(historyContactComponent, testCase)
        var entry = createTemporaryObject(entryComponent, testCase)
        var layout = createTemporaryObject(historyComponent, testCase, { callHistoryGui: entry, contact: contact })
        // The contact's name wins, even empty.
        compare(layout.contactName, "")
        compare(layout.contactAddress, "sip:bob@127.0.0.1")
        verify(!findChild(layout, "addressLine").visible)
        var presence = findChild(layout, "presenceLine")
        verify(presence.visible)
        compare(presence.text, "Online")
        compare(presence.color, Qt.color("green"))
    }

    function test_call_history_meeting_data() {
        return [
            { tag: "without chat", hasChat: false, disabled: false, grey: true, row: false },
            { tag: "with chat", hasChat: true, disabled: false, grey: false, row: true },
            { tag: "meetings off", hasChat: true, disabled: true, grey: false, row: false }
        ]
    }
    function test_call_history_meeting(data) {
        var entry = createTemporaryObject(entryComponent, testCase)
        entry.core.isConference = true
        entry.core.hasChat = data.hasChat
        SettingsCpp.disableMeetingsFeature = data.disabled
        var layout = createTemporaryObject(historyComponent, testCase,
                                           { callHistoryGui: entry, specificAddress: "sip:meet@127.0.0.1" })
        verify(layout.isConference)
        verify(!findChild(layout, "addressLine").visible)
        verify(!findChild(layout, "actionRow").visible)
        compare(findChild(layout, "greyJoinButton").visible, data.grey)
        compare(findChild(layout, "confWithChatLayout").visible, data.row)
        if (data.row) {
            // On press already.
            var requests = 0
            layout.conferenceChatDisplayRequested.connect(function () { ++requests })
            var button = findChild(layout, "conversationButton").button
            tryVerify(function () { return button.width > 0 })
            mousePress(button)
            compare(requests, 1)
            mouseRelease(button)
        }
        SettingsCpp.disableMeetingsFeature = false
    }
}
