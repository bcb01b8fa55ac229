import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import UtilsCpp
import "StandIns"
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
        // Qt's animation timer may say that its driver is not running: its own posted stop came after the driver had
        // already stopped (seen while a local conference's call renegotiates as its tiles are made again).
        failOnWarning(/^(?!QUnifiedTimer::stopAnimationDriver: driver is not running$).*/)
    }
    function cleanup() {
        realCores.endCalls()
    }

    // A two-party call of the SIP core, ringing at Carol's, as the views read it.
    function makeCall() {
        var call = realCores.call("carol", {
                                      "remoteName": "Carol Smith",
                                      "encryption": TalvioEnums.MediaEncryption.Srtp,
                                      "lastErrorMessage": "Not found"
                                  })
        verify(call !== null, "the call did not ring")
        compare(call.core.state, TalvioEnums.CallState.OutgoingRinging)
        return call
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
        var call = makeCall()
        realCores.setCall(call, { "state": data.state })
        var sticker = createTemporaryObject(stickerComponent, testCase, { call: call })
        compare(sticker.displayName, "Carol Smith")
        compare(sticker.remoteAddress, call.core.remoteAddress)
        verify(call.core.remoteAddress.startsWith("sip:carol@127.0.0.1:"))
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
        var call = makeCall()
        realCores.setCall(call, { "state": TalvioEnums.CallState.Paused })
        var sticker = createTemporaryObject(stickerComponent, testCase, { call: call, previewEnabled: true })
        // The local user put the call on hold: the preview shows the pause sign.
        verify(sticker.remoteIsPaused)
        verify(!sticker.videoEnabled)
        realCores.setCall(call, { "cameraEnabled": true })
        verify(sticker.videoEnabled)
        verify(!findChild(sticker, "muteBadge").visible)
        sticker.mutedStatus = true
        verify(findChild(sticker, "muteBadge").visible)
        tryCompare(findChild(sticker, "muteBadge"), "width", Math.min(Math.round(400 / 16), Utils.getSizeWithScreenRatio(20)))
        compare(findChild(sticker, "stickerGround").border.width, 0)
        sticker.displayBorder = true
        compare(findChild(sticker, "stickerGround").border.width, Utils.getSizeWithScreenRatio(3))
    }

    // A conference device that sends video: the program's device core reports none yet.
    Component {
        id: deviceComponent
        VideoParticipantDevice {}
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

    // With addresses hidden, a name stays whole under its tile, even one with an at sign; an address is cut.
    function test_sticker_caption_keeps_a_name() {
        var call = realCores.call("carol", { "remoteName": "Ann @ Reception" })
        verify(call !== null)
        var sticker = createTemporaryObject(stickerComponent, testCase, { call: call })
        var caption = findChild(sticker, "stickerCaption")
        SettingsCpp.hideSipAddresses = true
        compare(caption.text, "Ann @ Reception")
        caption._text = "sip:ann@pbx.test"
        compare(caption.text, "ann")
        // Both schemes, in any case; the address line under the avatar too.
        caption._text = "sips:ann@pbx.test"
        compare(caption.text, "ann")
        caption._text = "SIPS:ann@pbx.test"
        compare(caption.text, "ann")
        var address = findChild(sticker, "stickerAddress")
        address._text = "sips:carol@pbx.test"
        compare(address.text, "carol")
        SettingsCpp.hideSipAddresses = false
        compare(caption.text, "SIPS:ann@pbx.test")
        compare(address.text, "sips:carol@pbx.test")
    }

    function test_active_speaker_two_party() {
        var call = makeCall()
        var layout = createTemporaryObject(activeSpeakerComponent, testCase, { call: call })
        var big = findChild(layout, "activeSpeakerSticker")
        verify(!findChild(layout, "sideStickers").visible)
        verify(big.displayAll)
        verify(!big.displayPresence)
        compare(big.displayName, "Carol Smith")
        verify(!big.videoEnabled)
        realCores.setCall(call, { "remoteVideoEnabled": true })
        verify(big.videoEnabled)
        verify(!big.securityBreach)
        realCores.setCall(call, { "isMismatch": true })
        verify(big.securityBreach)
        compare(layout.participantDevices.count, 0)
        // The large tile shows the call's party: its address is the one the strip leaves out.
        compare(layout.activeSpeakerAddress, call.core.remoteAddress)
        verify(layout.activeSpeakerAddress.startsWith("sip:carol@127.0.0.1:"))
    }

    // A strip row without a device core (a device list that names no device there) is left out, without an
    // error from its row rule.
    function test_active_speaker_strip_row_without_core() {
        var call = makeCall()
        var layout = createTemporaryObject(activeSpeakerComponent, testCase, { call: call })
        var strip = findChild(layout, "sideStickers")
        strip.model = [null, { "core": null }]
        tryCompare(strip, "count", 2)
        // The rows' rules have run once a frame shows them.
        verify(waitForRendering(layout, 5000))
        for (var i = 0; i < 2; ++i) {
            var row = strip.itemAtIndex(i)
            verify(row !== null)
            verify(!row.visible)
            compare(row.height, 0)
        }
    }

    function test_grid_two_party() {
        var call = makeCall()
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
        var call = makeCall()
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
        tryVerify(function () { return findChild(area, "activeSpeakerLayout") !== null })
        var preview = findChild(area, "callPreview")
        compare(area.participantDeviceCount, -1)
        compare(area.localAddress, "sip:me@127.0.0.1")
        // Not while the call is still going out.
        verify(!preview.visible)
        realCores.setCall(call, { "state": TalvioEnums.CallState.StreamsRunning })
        tryVerify(function () { return preview.visible })
        compare(preview.width, Utils.getSizeWithScreenRatio(300))
        verify(!findChild(area, "callTerminatedText").visible)
        // An end the call gives no reason for: who ended it.
        realCores.setCall(call, { "isStarted": true, "lastErrorMessage": "", "state": TalvioEnums.CallState.End })
        verify(!preview.visible)
        var text = findChild(area, "callTerminatedText")
        verify(text.visible)
        compare(text.text, "Your caller has ended the call")
        area.callTerminatedByUser = true
        compare(text.text, "You have ended the call")
        area.callTerminatedByUser = false
        // The call's own reason, whether the call had started or not.
        realCores.setCall(call, { "lastErrorMessage": "The call was ended: no audio from the other side" })
        compare(text.text, "The call was ended: no audio from the other side")
        // The user's own end, with the reason the SIP core gives a call declined here: the user's.
        realCores.setCall(call, { "lastErrorMessage": "User declined the call" })
        area.callTerminatedByUser = true
        compare(text.text, "You have ended the call")
        area.callTerminatedByUser = false
        realCores.setCall(call, { "isStarted": false, "lastErrorMessage": "Not found" })
        compare(text.text, "Not found")
    }

    // A call to Carol that she answered, then held and put into a conference mixed on this machine, as the call list
    // merges calls: the user's own device and Carol's.
    function conferenceCall() {
        var call = realCores.call("carol", { "remoteName": "Carol Smith" })
        verify(call !== null, "the call did not ring")
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
        verify(realCores.joinLocalConference(call))
        tryVerify(function () { return call.core.conference !== null })
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        return call
    }
    // Asks the call for a layout and waits until it has it and runs again (each choice is a new offer).
    function chooseLayout(call, layout) {
        call.core.lSetConferenceVideoLayout(layout)
        tryCompare(call.core, "conferenceVideoLayout", layout)
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
    }
    function shownView(area) {
        var loader = findChild(area, "callLayoutLoader")
        return loader.item ? loader.item.objectName : ""
    }

    // The views of a conference: the wait for others, the speaker, the grid, screen sharing, the held conference and
    // its end; the corner preview only where the Part shows it.
    function test_call_layout_conference() {
        var call = conferenceCall()
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
        var preview = findChild(area, "callPreview")
        chooseLayout(call, TalvioEnums.ConferenceLayout.Grid)
        // Alone in the meeting: the wait for others, with the link to share, and the user's camera in the corner.
        realCores.setConference(call, { "participantDeviceCount": 1 })
        tryCompare(area, "participantDeviceCount", 1)
        tryVerify(function () { return shownView(area) === "waitingView" })
        compare(findChild(area, "waitText").text, "Waiting for other participants…")
        verify(findChild(area, "shareLinkButton").visible)
        verify(preview.visible)
        // Two devices: the grid, without the corner preview.
        realCores.setConference(call, { "participantDeviceCount": 2 })
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        verify(!preview.visible)
        // The speaker layout with two devices keeps the preview, with three it leaves it to the strip.
        chooseLayout(call, TalvioEnums.ConferenceLayout.ActiveSpeaker)
        tryVerify(function () { return shownView(area) === "activeSpeakerLayout" })
        verify(preview.visible)
        realCores.setConference(call, { "participantDeviceCount": 3 })
        tryVerify(function () { return !preview.visible })
        compare(shownView(area), "activeSpeakerLayout")
        // Somebody shares a screen: the speaker view whatever the layout, no preview.
        chooseLayout(call, TalvioEnums.ConferenceLayout.Grid)
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        call.core.conference.core.isScreenSharingEnabled = true
        tryVerify(function () { return shownView(area) === "activeSpeakerLayout" })
        verify(!preview.visible)
        call.core.conference.core.isScreenSharingEnabled = false
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        // Held: the paused tile, no preview.
        realCores.setCall(call, { "state": TalvioEnums.CallState.Paused })
        tryVerify(function () { return shownView(area) === "pauseSticker" })
        verify(!preview.visible)
        // The end of the meeting.
        realCores.setCall(call, { "state": TalvioEnums.CallState.End })
        var text = findChild(area, "callTerminatedText")
        verify(text.visible)
        compare(text.text, "You have left the meeting")
        verify(!preview.visible)
    }

    // The user's own share: the layout it started in comes back through the call when it ends, and the view keeps
    // following the call's layout afterwards.
    function test_call_layout_restored_after_local_sharing() {
        var call = conferenceCall()
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
        chooseLayout(call, TalvioEnums.ConferenceLayout.Grid)
        realCores.setConference(call, { "participantDeviceCount": 2 })
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        var conference = call.core.conference.core
        conference.isLocalScreenSharing = true
        conference.isScreenSharingEnabled = true
        compare(area.lastConfLayoutBeforeSharing, TalvioEnums.ConferenceLayout.Grid)
        tryVerify(function () { return shownView(area) === "activeSpeakerLayout" })
        // The share turned the call to the speaker layout meanwhile.
        chooseLayout(call, TalvioEnums.ConferenceLayout.ActiveSpeaker)
        conference.isScreenSharingEnabled = false
        conference.isLocalScreenSharing = false
        tryCompare(call.core, "conferenceVideoLayout", TalvioEnums.ConferenceLayout.Grid)
        compare(area.lastConfLayoutBeforeSharing, -1)
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
        // A later choice of layout still changes the view.
        chooseLayout(call, TalvioEnums.ConferenceLayout.ActiveSpeaker)
        compare(area.conferenceLayout, TalvioEnums.ConferenceLayout.ActiveSpeaker)
        tryVerify(function () { return shownView(area) === "activeSpeakerLayout" })
    }

    // Changes that come together choose the view once: its video tiles are not built again for each of them.
    function test_call_layout_one_choice_per_burst() {
        var call = conferenceCall()
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
        chooseLayout(call, TalvioEnums.ConferenceLayout.Grid)
        realCores.setConference(call, { "participantDeviceCount": 2 })
        tryVerify(function () { return shownView(area) === "callGridLayout" })
        var loader = findChild(area, "callLayoutLoader")
        wait(100)
        var loads = 0
        loader.loaded.connect(function () { ++loads })
        realCores.setConference(call, { "participantDeviceCount": 3 })
        realCores.setConference(call, { "participantDeviceCount": 4 })
        call.core.conference.core.isScreenSharingEnabled = true
        tryVerify(function () { return shownView(area) === "activeSpeakerLayout" })
        wait(100)
        compare(loads, 1)
    }

    // The corner preview hides when the call ends and shows again for the next call the window gives the layout.
    function test_call_layout_preview_for_the_next_call() {
        var first = makeCall()
        var area = createTemporaryObject(callLayoutComponent, testCase, { call: first })
        var preview = findChild(area, "callPreview")
        realCores.setCall(first, { "state": TalvioEnums.CallState.StreamsRunning })
        tryVerify(function () { return preview.visible })
        realCores.setCall(first, { "state": TalvioEnums.CallState.End })
        verify(!preview.visible)
        var next = realCores.call("dave", { "state": TalvioEnums.CallState.StreamsRunning })
        verify(next !== null)
        area.call = next
        tryVerify(function () { return preview.visible })
    }

    Component { id: historyComponent; CallHistoryLayout { width: 360; height: 600 } }
    // The history entry of a call to Carol, shown under another name.
    function makeEntry() {
        var entry = realCores.historyEntry(makeCall())
        verify(entry !== null)
        entry.core.displayName = "Entry Name"
        return entry
    }

    Component { id: avatarComponent; Avatar { width: 92; height: 92 } }
    // The user's own tile shows the user as the main window's header does (its picture of the default account): the
    // same name and initials whether the call went out (from the account's identity), came in to an address of the
    // user's that no account names, or is a conference mixed here shown as a grid.
    function test_own_tile_shows_the_user_data() {
        return [{ tag: "outgoing" }, { tag: "incoming" }, { tag: "conference" }]
    }
    function test_own_tile_shows_the_user(data) {
        // The program's accounts are looked up once the SIP core runs, as in the program.
        realCores.actAsApplication(testCase.Window.window)
        // The user's account (the default one, sip:me@127.0.0.1) named as the user named it on My account.
        var accountObj = UtilsCpp.findLocalAccountByAddress("sip:me@127.0.0.1")
        tryVerify(() => !!accountObj.value)
        var account = accountObj.value
        account.core.displayName = "Alice R. Example"
        try {
            // The pictures are made as they load.
            var initialsOf = function (item) {
                var text = item ? findChild(item, "initialsText") : null
                return text ? text.text : ""
            }
            var header = createTemporaryObject(avatarComponent, testCase, { account: account })
            tryCompare(header, "displayNameVal", "Alice R. Example")
            tryVerify(() => initialsOf(header) === "AR")
            var call = data.tag === "incoming" ? realCores.incomingCall("bob") : data.tag === "conference"
                                                 ? conferenceCall() : realCores.call("carol")
            verify(call !== null, "no call")
            var area = createTemporaryObject(callLayoutComponent, testCase, { call: call })
            if (data.tag === "conference") {
                realCores.setConference(call, { "participantDeviceCount": 2 })
                chooseLayout(call, TalvioEnums.ConferenceLayout.Grid)
            }
            var own = function () {
                if (data.tag !== "conference")
                    return findChild(area, "callPreview")
                var queue = [findChild(area, "callGridLayout")]
                while (queue.length > 0) {
                    var item = queue.shift()
                    if (!item)
                        continue
                    if (item.qmlName !== undefined && String(item.qmlName).indexOf("G_") === 0 && item.previewEnabled)
                        return item
                    for (var i = 0; i < item.children.length; ++i)
                        queue.push(item.children[i])
                }
                return null
            }
            tryVerify(() => own() !== null, 10000, "the user's own tile is not shown")
            tryCompare(own(), "displayName", "Alice R. Example")
            compare(findChild(own(), "stickerCaption").text, "Alice R. Example")
            tryVerify(() => initialsOf(own()) === "AR", 10000, "the own tile's initials: " + initialsOf(own()))
            if (snapshotDir.length > 0)
                grabImage(area).save(snapshotDir + "/own-tile-" + data.tag + ".png")
        } finally {
            realCores.endCalls()
            account.core.displayName = ""
            tryVerify(() => account.core.displayName !== "Alice R. Example")
            realCores.actAsApplication(null)
        }
    }

    function test_call_history_person() {
        var entry = makeEntry()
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
        var contact = realCores.contact({ "name": "", "address": "sip:bob@127.0.0.1",
                                          "presence": TalvioEnums.Presence.Online })
        var entry = makeEntry()
        var layout = createTemporaryObject(historyComponent, testCase, { callHistoryGui: entry, contact: contact })
        // The contact's name wins, even empty.
        compare(contact.core.fullName, "")
        compare(layout.contactName, "")
        compare(layout.contactAddress, "sip:bob@127.0.0.1")
        verify(!findChild(layout, "addressLine").visible)
        var presence = findChild(layout, "presenceLine")
        verify(presence.visible)
        compare(presence.text, "Available")
        compare(presence.color, contact.core.presenceColor)
        verify(presence.color !== Qt.color("transparent"))
    }

    function test_call_history_meeting_data() {
        return [
            { tag: "without chat", hasChat: false, disabled: false, grey: true, row: false },
            { tag: "with chat", hasChat: true, disabled: false, grey: false, row: true },
            { tag: "meetings off", hasChat: true, disabled: true, grey: false, row: false }
        ]
    }
    function test_call_history_meeting(data) {
        // The entry of a call to a meeting the SIP core knows: named after the meeting, at its address.
        var uri = "sip:meet-" + data.tag.replace(/ /g, "-") + "@127.0.0.1"
        var entry = realCores.meetingEntry(uri, "Weekly " + data.tag, data.hasChat)
        verify(entry !== null)
        verify(entry.core.isConference)
        compare(entry.core.hasChat, data.hasChat)
        compare(entry.core.displayName, "Weekly " + data.tag)
        compare(entry.core.remoteAddress, uri)
        compare(entry.core.conferenceInfo.core.subject, "Weekly " + data.tag)
        SettingsCpp.disableMeetingsFeature = data.disabled
        var layout = createTemporaryObject(historyComponent, testCase,
                                           { callHistoryGui: entry, specificAddress: uri })
        verify(layout.isConference)
        compare(layout.conferenceInfo.core.uri, uri)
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
