import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "../StandIns"

// The in-call side panels: encryption and conference layout, over calls of the SIP core.
TestCase {
    id: testCase
    name: "CallPanels"
    visible: true
    width: 500
    height: 600
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        SettingsCpp.videoEnabled = true
        realCores.endCalls()
    }

    // A call ringing at Carol's, with the statistics its model last reported.
    function makeCall() {
        var call = realCores.call("carol", {
                                      "audioStats": { "codec": "Codec: opus / 48 kHz",
                                                      "bandwidth": "Bandwidth: ↑ 40 kbits/s ↓ 38 kbits/s",
                                                      "lossRate": "Loss rate: 0% 0.5%", "jitterBufferSize": "Jitter buffer: 60 ms" },
                                      "videoStats": { "codec": "Codec: VP8 / 90 kHz" }
                                  })
        verify(call !== null)
        return call
    }
    Component {
        id: encryptionComponent
        EncryptionSettings {
            width: 400
            height: 500
        }
    }
    Component {
        id: statisticsComponent
        CallStatistics {
            width: 400
        }
    }
    Component {
        id: roomComponent
        WaitingRoom {
            width: 1400
            height: 600
        }
    }
    // A meeting: the SIP core keeps none yet.
    Component {
        id: meetingComponent
        Meeting {
            core.subject: "Weekly"
        }
    }
    Component {
        id: realMeetingComponent
        ConferenceInfoGui {}
    }
    Component {
        id: sidePanelComponent
        CallSettingsPanel {
            width: 393
            height: 500
        }
    }
    Component {
        id: blockComponent
        Rectangle {
            property real wanted: 100
            implicitHeight: wanted
            height: wanted
        }
    }
    Component {
        id: layoutComponent
        ChangeLayoutForm {
            width: 400
        }
    }

    // The panel shows the name the call gives its encryption; the ZRTP algorithms and the code check only for
    // ZRTP, the check only outside a conference.
    function test_encryption_data() {
        var e = TalvioEnums.MediaEncryption
        var stats = { "cipherAlgo": "AES-256", "keyAgreementAlgo": "X25519", "hashAlgo": "SHA-256",
                      "authenticationAlgo": "HMAC-SHA1-80", "sasAlgo": "Base32", "isPostQuantum": false }
        return [{ tag: "none", encryption: e.None, name: "None", conference: false, zrtp: false, button: false },
                { tag: "srtp", encryption: e.Srtp, name: "SRTP", conference: false, zrtp: false, button: false },
                { tag: "dtls", encryption: e.Dtls, name: "DTLS", conference: false, zrtp: false, button: false },
                { tag: "zrtp", encryption: e.Zrtp, name: "ZRTP", stats: stats, conference: false, zrtp: true, button: true },
                { tag: "zrtp in a conference", encryption: e.Zrtp, name: "ZRTP", stats: stats, conference: true, zrtp: true,
                  button: false }]
    }
    function test_encryption(data) {
        // No keys are agreed before the call runs: the encryption is set as the call's model would report it.
        var call = makeCall()
        if (data.conference) {
            // Held, then taken into a local conference, which resumes it: as the three-way call takes its first call.
            realCores.peerAnswers()
            tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
            call.core.lSetPaused(true)
            tryCompare(call.core, "state", TalvioEnums.CallState.Paused)
            verify(realCores.joinLocalConference(call))
            tryVerify(function () { return call.core.conference !== null })
        }
        realCores.setCall(call, { "encryption": data.encryption, "zrtpStats": data.stats || {} })
        compare(call.core.encryptionString, data.name)
        var panel = createTemporaryObject(encryptionComponent, testCase, { "call": call })
        compare(findChild(panel, "encryptionLine").text, "Media encryption: " + data.name)
        compare(findChild(panel, "zrtpAlgorithms").visible, data.zrtp)
        compare(findChild(panel, "encryptionValidationButton").visible, data.button)
        if (data.zrtp)
            verify(panel.zrtpField("keyAgreementAlgo") === "X25519")
        var requests = 0
        panel.encryptionValidationRequested.connect(function () { requests++ })
        if (data.button) {
            mouseClick(findChild(panel, "encryptionValidationButton"))
            compare(requests, 1)
        }
    }

    // The mark follows the reported layout, not the click; a paused call or no call disables the entries.
    function test_layoutChoice() {
        var form = createTemporaryObject(layoutComponent, testCase)
        compare(findChild(form, "layoutEntry0").checked, true)
        compare(findChild(form, "layoutEntry0").enabled, false)
        var call = makeCall()
        form.call = call
        // A call outside any conference reports the active speaker layout.
        compare(call.core.conferenceVideoLayout, TalvioEnums.ConferenceLayout.ActiveSpeaker)
        compare(findChild(form, "layoutEntry1").checked, true)
        var requests = []
        form.changeLayoutRequested.connect(function (index) { requests.push(index) })
        var audioOnly = findChild(form, "layoutEntry2")
        verify(audioOnly.enabled)
        mouseClick(audioOnly)
        compare(requests, [2])
        compare(audioOnly.checked, false)
        compare(findChild(form, "layoutEntry1").checked, true)
        realCores.setCall(call, { "conferenceVideoLayout": TalvioEnums.ConferenceLayout.AudioOnly })
        compare(audioOnly.checked, true)
        compare(findChild(form, "layoutEntry1").checked, false)
        mouseClick(audioOnly)
        compare(requests, [2, 2])
        realCores.setCall(call, { "paused": true })
        compare(audioOnly.enabled, false)
        compare(audioOnly.checked, true)
    }

    function lines(section) {
        var texts = []
        var column = section.contentItem.children[1]
        for (var i = 0; i < column.children.length; ++i)
            if (column.children[i].text !== undefined)
                texts.push(column.children[i].text)
        return texts
    }
    // The statistics texts of the call, video only while video flows one way or the other.
    function test_statistics_data() {
        return [{ tag: "no call", call: false, local: false, remote: false, video: false },
                { tag: "audio only", call: true, local: false, remote: false, video: false },
                { tag: "remote video", call: true, local: false, remote: true, video: true },
                { tag: "local video", call: true, local: true, remote: false, video: true }]
    }
    function test_statistics(data) {
        var panel = createTemporaryObject(statisticsComponent, testCase)
        compare(panel.objectName, "statsPanel")
        if (data.call) {
            var call = makeCall()
            realCores.setCall(call, { "localVideoEnabled": data.local, "remoteVideoEnabled": data.remote })
            panel.call = call
        }
        var audio = findChild(panel, "audioStats")
        compare(lines(audio), data.call ? ["Codec: opus / 48 kHz", "Bandwidth: ↑ 40 kbits/s ↓ 38 kbits/s", "Loss rate: 0% 0.5%",
                                           "Jitter buffer: 60 ms"] : ["", "", "", ""])
        compare(findChild(panel, "videoStats").visible, data.video)
        if (data.video)
            compare(lines(findChild(panel, "videoStats")), ["Codec: VP8 / 90 kHz", "", "", "", ""])
        // Once laid out, the rows stand one under the other, each centred. (Rows made anew with each record crashed
        // the layout here, while it placed them.)
        var column = audio.contentItem.children[1]
        tryVerify(function () {
            var rows = []
            for (var i = 0; i < column.children.length; ++i)
                if (column.children[i].text !== undefined)
                    rows.push(column.children[i])
            for (var j = 0; j < rows.length; ++j) {
                if (j > 0 && rows[j].y <= rows[j - 1].y)
                    return false
                if (Math.abs(rows[j].x + rows[j].width / 2 - column.width / 2) > 1)
                    return false
            }
            return rows.length === 4
        })
    }

    // The camera follows the settings; Join moves to the connecting page only with a meeting address.
    function test_waitingRoom_data() {
        return [{ tag: "video on", video: true, uri: "sip:conf@127.0.0.1", page: 1 },
                { tag: "video off", video: false, uri: "sip:conf@127.0.0.1", page: 1 },
                { tag: "no address", video: true, uri: "", page: 0 }]
    }
    function test_waitingRoom(data) {
        SettingsCpp.videoEnabled = data.video
        var meeting = createTemporaryObject(meetingComponent, testCase)
        meeting.core.uri = data.uri
        var room = createTemporaryObject(roomComponent, testCase, { "conferenceInfo": meeting })
        compare(room.localVideoEnabled, data.video)
        compare(findChild(room, "waitingRoomVideoButton").visible, data.video)
        SettingsCpp.videoEnabled = true
        compare(findChild(room, "waitingRoomSubject").text, "Weekly")
        compare(room.microEnabled, true)
        mouseClick(findChild(room, "waitingRoomMicroButton"))
        compare(room.microEnabled, false)
        var joined = []
        room.joinConfRequested.connect(function (uri) { joined.push(uri) })
        room.settingsButtonChecked = true
        mouseClick(findChild(room, "waitingRoomJoinButton"))
        compare(joined, [data.uri])
        compare(room.settingsButtonChecked, false)
        compare(room.currentPage, data.page)
        compare(findChild(room, "waitingRoomSpeakerButton").visible, data.page === 1)
    }

    // Under the subject, the meeting's day and hours as its record words them; nothing without them.
    function test_waitingRoomDate() {
        var meeting = createTemporaryObject(realMeetingComponent, testCase)
        verify(meeting.core)
        verify(meeting.core.startEndDateString.length > 0)
        var room = createTemporaryObject(roomComponent, testCase, { "conferenceInfo": meeting })
        var date = findChild(room, "waitingRoomDate")
        compare(date.text, meeting.core.startEndDateString)
        verify(date.visible)
        room.conferenceInfo = createTemporaryObject(meetingComponent, testCase)
        compare(date.text, "")
        verify(!date.visible)
    }

    // The frame's content scrolls beyond its height, the loader keeping clear of the bar; the close button, in
    // either header (the title's, or the back / validate one of adding participants), hides it.
    function test_sidePanelFrame_data() {
        return [{ tag: "short content", height: 100, bar: false, header: 0 },
                { tag: "tall content", height: 2000, bar: true, header: 0 },
                { tag: "adding participants", height: 100, bar: false, header: 1 }]
    }
    function test_sidePanelFrame(data) {
        var frame = createTemporaryObject(sidePanelComponent, testCase, { "headerTitleText": "Statistics" })
        frame.headerStack.currentIndex = data.header
        frame.contentLoader.sourceComponent = blockComponent
        frame.contentLoader.item.wanted = data.height
        var bar = findChild(frame, "panelScrollBar")
        tryCompare(bar, "visible", data.bar)
        var fullWidth = frame.contentLoader.parent.width
        compare(frame.contentLoader.width, data.bar ? fullWidth - bar.width - Utils.getSizeWithScreenRatio(10) : fullWidth)
        compare(frame.contentItemHeight, Math.trunc(frame.contentItemHeight))
        var close = findChild(frame, "closePanelButton")
        compare(close.Accessible.name, "Close Statistics panel")
        verify(close.visible)
        // Inside the frame, beside (not over) the header's row.
        var box = close.mapToItem(frame, 0, 0, close.width, close.height)
        verify(close.width > 0 && box.x >= 0 && box.x + box.width <= frame.width, "close button at " + box.x)
        var row = frame.headerStack.children[data.header]
        var rowBox = row.mapToItem(frame, 0, 0, row.width, row.height)
        verify(rowBox.x + rowBox.width <= box.x, "the header's row reaches " + (rowBox.x + rowBox.width))
        mouseClick(close)
        compare(frame.visible, false)
    }
}
