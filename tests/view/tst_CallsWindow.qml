import QtQuick
import QtTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The calls window driven by a call that records what the window asks of it:
// the incoming card answers and declines, the card holds and ends, the dial pad
// sends tones into the call and never places a call, transfer and park act on
// the call shown, and another call starts with a fresh chat and security state.
TestCase {
    id: testCase
    name: "CallsWindow"
    when: windowShown

    function init() {
        failOnWarning(/^(?!This plugin does not support propagateSizeHints).*/)
    }

    Component {
        id: callComponent
        QtObject {
            id: call
            property var requests: []
            property QtObject core: QtObject {
                property int state: TalvioEnums.CallState.IncomingReceived
                property int dir: TalvioEnums.CallDir.Incoming
                property string remoteAddress: "sip:alice@127.0.0.1"
                property string remoteName: "Alice"
                property int duration: 0
                property bool paused: false
                property bool microphoneMuted: false
                property bool speakerMuted: false
                property bool recordable: true
                property bool recording: false
                property bool cameraEnabled: false
                property bool remoteVideoEnabled: false
                property bool isConference: false
                property int encryption: TalvioEnums.MediaEncryption.None
                property bool tokenVerified: false
                property bool isMismatch: false
                property var transferState: TalvioEnums.CallState.Idle
                signal securityUpdated
                function record(text) {
                    call.requests = call.requests.concat([text])
                }
                function lAccept(withVideo) { record("lAccept:" + withVideo) }
                function lTerminate() { record("lTerminate") }
                function lSetPaused(value) { record("lSetPaused:" + value) }
                function lSetMicrophoneMuted(value) { record("lSetMicrophoneMuted:" + value) }
                function lSendDtmf(value) { record("lSendDtmf:" + value) }
                function lTransferCall(value) { record("lTransferCall:" + value) }
                function lSetConferenceVideoLayout(value) { record("layout:" + value) }
                function lSetSpeakerMuted(value) { record("lSetSpeakerMuted:" + value) }
                function lStartRecording() { record("lStartRecording") }
                function lStopRecording() { record("lStopRecording") }
            }
        }
    }

    // One window for every test, as the program keeps one while calls come and
    // go; the calls stay with the test case until its end.
    property var sharedWindow: null
    function createWindow() {
        if (!sharedWindow) {
            var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
            compare(component.status, Component.Ready, component.errorString())
            sharedWindow = component.createObject(null)
            verify(sharedWindow)
        }
        sharedWindow.show()
        return sharedWindow
    }
    function releaseWindow(window) {
        findChild(window.contentItem, "rightPanel").visible = false
        window.call = null
        window.callTerminatedByUser = false
        findChild(window, "autoCloseWindow").stop()
    }
    function cleanupTestCase() {
        if (sharedWindow)
            sharedWindow.destroy()
    }
    function item(window, name) {
        var found = null
        tryVerify(function () {
            found = findChild(window.contentItem, name)
            return found !== null
        })
        return found
    }

    function test_callThroughTheWindow() {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        window.call = call
        // The incoming audio call: the card answers and declines.
        var answer = item(window, "cardAnswerButton")
        tryCompare(answer, "visible", true)
        verify(item(window, "cardDeclineButton").visible)
        verify(!item(window, "cardEndCallButton").visible)
        compare(item(window, "statusLabel").text, "INCOMING CALL")
        compare(item(window, "partyName").text, "Alice")
        compare(item(window, "partyNumber").text, "alice")
        verify(!item(window, "bottomButtonsLayout").visible)
        mouseClick(answer)
        compare(call.requests, ["lAccept:false"])

        // Connected: hold, then the call reports that it is held.
        call.core.state = TalvioEnums.CallState.StreamsRunning
        tryCompare(answer, "visible", false)
        verify(item(window, "cardEndCallButton").visible)
        var hold = item(window, "holdTile")
        mouseClick(hold)
        compare(call.requests[1], "lSetPaused:true")
        call.core.state = TalvioEnums.CallState.Paused
        call.core.paused = true
        compare(hold.checked, true)
        compare(hold.actionText, "Resume")
        call.core.state = TalvioEnums.CallState.StreamsRunning
        call.core.paused = false
        compare(hold.actionText, "Hold")

        // The dial pad sends tones into the call; its Enter places no call.
        mouseClick(item(window, "keypadTile"))
        var panel = item(window, "rightPanel")
        verify(panel.visible)
        compare(panel.contentLoader.item.objectName, "dialerPanel")
        compare(panel.headerTitleText, "Dialer")
        var pad = item(window, "dialerNumPad")
        pad.buttonPressed("5")
        pad.keypadKeyPressedAtIndex(10)
        pad.launchCall()
        compare(call.requests.slice(2), ["lSendDtmf:5", "lSendDtmf:0"])
        tryCompare(item(window, "dialerSearchBar"), "text", "50")
        mouseClick(item(window, "keypadTile"))
        verify(!panel.visible)
        compare(panel.contentLoader.item, null)

        // Hanging up marks the end as the user's and closes sooner.
        mouseClick(item(window, "cardEndCallButton"))
        compare(call.requests[call.requests.length - 1], "lTerminate")
        verify(window.callTerminatedByUser)
        call.core.state = TalvioEnums.CallState.End
        var timer = findChild(window, "autoCloseWindow")
        verify(timer.running)
        compare(timer.interval, 1500)
        releaseWindow(window)
    }

    function test_transferAsksFirst() {
        var window = createWindow()
        var shown = callComponent.createObject(testCase)
        shown.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = shown
        compare(window.activeCallForControl(), shown)
        var answers = [true, false]
        for (var i = 0; i < answers.length; ++i) {
            mouseClick(item(window, "transferTile"))
            var keypad = item(window, "transferKeypad")
            verify(keypad.callAvailable)
            findChild(keypad, "callKeypadDestination").text = "205"
            keypad.submit()
            var dialog = null
            tryVerify(function () {
                dialog = findChild(window, "confirmationPopup")
                return dialog !== null && dialog.visible
            }, 5000, "confirmation " + i)
            compare(dialog.text, "You are going to transfer Alice to 205.")
            // Yes (the titled question's second button) transfers; a dialog dismissed without an answer
            // transfers nothing.
            if (answers[i])
                dialog.secondButton.clicked()
            else
                dialog.close()
            tryVerify(function () { return findChild(window, "confirmationPopup") === null })
            item(window, "rightPanel").visible = false
            tryVerify(function () { return findChild(window.contentItem, "transferKeypad") === null })
        }
        compare(shown.requests, ["lTransferCall:205"])
        releaseWindow(window)
    }

    function test_anotherCallStartsClean() {
        var window = createWindow()
        var first = callComponent.createObject(testCase)
        var second = callComponent.createObject(testCase)
        first.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = first
        window.chatObj = { "value": testCase }
        var zrtp = findChild(window, "zrtpValidation")
        zrtp.securityError = true
        compare(window.chat, testCase)
        window.call = second
        compare(window.chat, null)
        compare(zrtp.securityError, false)
        releaseWindow(window)
    }

    Component {
        id: chatComponent
        QtObject {
            property QtObject core: QtObject {
                property string peerAddress: "sip:alice@127.0.0.1"
            }
        }
    }
    // The call's conversation in the side panel: a message that cannot be sent is kept, and the calls window
    // says why.
    function test_chatPanelSends() {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        call.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = call
        var chat = chatComponent.createObject(testCase)
        window.chatObj = { "value": chat }
        mouseClick(item(window, "chatTile"))
        var composer = item(window, "messageSender")
        verify(composer.visible)
        composer.text = "on my way"
        var shown = window.popupList.length
        composer.requestSend()
        compare(composer.text, "on my way")
        compare(window.popupList.length, shown + 1)
        compare(window.popupList[shown].description, "Messages cannot be sent from this conversation in this version.")
        // The popup would lie over the bar's buttons for the next tests.
        window.popupList[shown].close()
        tryCompare(window.popupList, "length", shown)
        composer.text = ""
        releaseWindow(window)
    }

    Component {
        id: contactComponent
        QtObject {
            property QtObject core: QtObject {
                property string fullName: "Carla Alvarez"
                property string defaultAddress: "sip:carla@127.0.0.1"
                property var allAddresses: [{ "address": "sip:carla@127.0.0.1" }]
            }
        }
    }
    // The transfer panel picks its target with the new-call form: no group call, no other calls listed while there
    // are none; a contact is asked about first, then the call is transferred to its address.
    function test_transferToContact() {
        var window = createWindow()
        var shown = callComponent.createObject(testCase)
        shown.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = shown
        mouseClick(item(window, "transferTile"))
        var form = item(window, "transferForm")
        verify(!findChild(form, "groupCreationButton").visible)
        compare(form.displayCurrentCalls, true)
        compare(form.topLayoutVisible, false)
        form.contactClicked(contactComponent.createObject(testCase))
        var dialog = null
        tryVerify(function () {
            dialog = findChild(window, "confirmationPopup")
            return dialog !== null && dialog.visible
        }, 5000)
        compare(dialog.text, "You are going to transfer Alice to Carla Alvarez.")
        dialog.secondButton.clicked()
        tryVerify(function () { return findChild(window, "confirmationPopup") === null })
        compare(shown.requests, ["lTransferCall:sip:carla@127.0.0.1"])
        releaseWindow(window)
    }

    // The transfer form's search bar opens its dial pad at the bottom of the side panel, as wide as the panel's
    // content; the pad's keys go into the search text and never reach the call, and nothing places a call.
    function test_transferFormDialPad() {
        var window = createWindow()
        var shown = callComponent.createObject(testCase)
        shown.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = shown
        mouseClick(item(window, "transferTile"))
        var form = item(window, "transferForm")
        var pad = form.numPadPopup
        verify(pad)
        compare(pad.objectName, "transferNumPadPopup")
        verify(!pad.visible)
        var container = item(window, "numericPadContainer")
        var dialer = findChild(form, "dialerButton")
        tryCompare(dialer, "visible", true)
        mouseClick(dialer)
        tryCompare(pad, "opened", true)
        compare(pad.width, container.width)
        verify(pad.height > 0)
        compare(container.height, pad.height)
        var padInWindow = pad.contentItem.mapToItem(null, 0, 0)
        var panel = item(window, "rightPanel")
        var panelInWindow = panel.mapToItem(null, 0, 0)
        verify(padInWindow.y + pad.contentItem.height <= panelInWindow.y + panel.height + 1)
        pad.buttonPressed("5")
        pad.buttonPressed("#")
        tryCompare(form.searchBar, "text", "5#")
        pad.wipe()
        tryCompare(form.searchBar, "text", "5")
        pad.launchCall()
        compare(shown.requests, [])
        // Closing the side panel takes the pad with it.
        panel.visible = false
        tryVerify(function () { return findChild(window.contentItem, "transferForm") === null })
        releaseWindow(window)
    }

    Component {
        id: meetingComponent
        QtObject {
            property QtObject core: QtObject {
                property string subject: "Weekly review"
                property string uri: ""
            }
        }
    }
    // A meeting set up in the window shows its waiting room with the meeting's subject; the room's settings toggle
    // opens the device panel beside it and closing the panel turns the toggle off.
    function test_waitingRoomShowsTheMeeting() {
        var window = createWindow()
        window.setupConference(meetingComponent.createObject(testCase))
        var room = item(window, "waitingRoom")
        tryCompare(findChild(room, "waitingRoomSubject"), "text", "Weekly review")
        room.settingsButtonChecked = true
        var panel = item(window, "rightPanel")
        verify(panel.visible)
        compare(panel.contentLoader.item.objectName, "settingsPanel")
        compare(panel.contentLoader.item.forceUpdatingDeviceWithoutSaving, true)
        panel.visible = false
        compare(room.settingsButtonChecked, false)
        window.cancelJoinConference()
        releaseWindow(window)
    }

    // The call list panel acts on each call; one call has nothing to merge.
    function test_callListPanel() {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        call.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = call
        mouseClick(item(window, "callsTile"))
        compare(item(window, "rightPanel").headerTitleText, "Call list")
        verify(!item(window, "mergeCallsButton").visible)
        item(window, "callListPauseButton").clicked()
        item(window, "callListEndButton").clicked()
        compare(call.requests, ["lSetPaused:true", "lTerminate"])
        verify(window.callTerminatedByUser)
        // Another panel takes the merge button away with the list.
        mouseClick(item(window, "keypadTile"))
        tryVerify(function () { return findChild(window, "mergeCallsButton") === null })
        releaseWindow(window)
    }

    // The security check: a ZRTP call that is not verified asks for the codes when
    // it connects; a verified one slides the toast in; other encryptions ask nothing.
    function test_zrtpValidation_data() {
        return [
            { tag: "zrtp not verified", encryption: TalvioEnums.MediaEncryption.Zrtp, verified: false, dialog: true, toast: false },
            { tag: "zrtp verified", encryption: TalvioEnums.MediaEncryption.Zrtp, verified: true, dialog: false, toast: true },
            { tag: "srtp", encryption: TalvioEnums.MediaEncryption.Srtp, verified: false, dialog: false, toast: false },
            { tag: "none", encryption: TalvioEnums.MediaEncryption.None, verified: false, dialog: false, toast: false },
        ]
    }
    function test_zrtpValidation(data) {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        call.core.state = TalvioEnums.CallState.OutgoingRinging
        call.core.encryption = data.encryption
        call.core.tokenVerified = data.verified
        window.call = call
        var dialog = findChild(window, "zrtpValidation")
        var toast = findChild(window, "zrtpValidationToast")
        call.core.state = TalvioEnums.CallState.Connected
        compare(dialog.opened || dialog.visible, !data.verified && data.encryption === TalvioEnums.MediaEncryption.Zrtp)
        call.core.securityUpdated()
        tryCompare(dialog, "visible", data.dialog)
        tryCompare(toast, "visible", data.toast)
        // Another call starts without the alert of this one.
        dialog.securityError = true
        window.call = callComponent.createObject(testCase)
        verify(!dialog.securityError)
        tryCompare(dialog, "visible", false)
        releaseWindow(window)
    }

    // The "Device trusted" toast shows until 4000 ms after its last opening, however often it opens; a
    // conference shows none.
    function test_trustedToastRestarts() {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        call.core.state = TalvioEnums.CallState.StreamsRunning
        call.core.encryption = TalvioEnums.MediaEncryption.Zrtp
        call.core.tokenVerified = true
        window.call = call
        var toast = findChild(window, "zrtpValidationToast")
        verify(!toast.visible)
        call.core.securityUpdated()
        tryCompare(toast, "visible", true)
        wait(3000)
        call.core.securityUpdated()
        wait(1500)
        verify(toast.visible)
        compare(toast.y, 0)
        tryCompare(toast, "visible", false, 5000)

        call.core.isConference = true
        call.core.securityUpdated()
        wait(300)
        verify(!toast.visible)
        releaseWindow(window)
    }

    function test_displayedRemoteNumber_data() {
        return [
            { tag: "user part", address: "sip:1234@pbx.test", number: "1234" },
            { tag: "upper-case prefix", address: "SIP:bob@pbx.test", number: "bob" },
            { tag: "sips kept", address: "sips:bob@pbx.test", number: "sips:bob" },
            { tag: "quotes", address: "\"201\"", number: "201" },
            { tag: "no at sign", address: "sip:300", number: "300" },
        ]
    }
    function test_displayedRemoteNumber(data) {
        var window = createWindow()
        compare(window.displayedRemoteNumber(), "")
        var call = callComponent.createObject(testCase)
        call.core.remoteAddress = data.address
        window.call = call
        compare(window.displayedRemoteNumber(), data.number)
        releaseWindow(window)
    }

    function test_changeLayout_data() {
        return [
            { tag: "grid", index: 0, layout: TalvioEnums.ConferenceLayout.Grid },
            { tag: "active speaker", index: 1, layout: TalvioEnums.ConferenceLayout.ActiveSpeaker },
            { tag: "two", index: 2, layout: TalvioEnums.ConferenceLayout.AudioOnly },
            { tag: "seven", index: 7, layout: TalvioEnums.ConferenceLayout.AudioOnly },
            { tag: "minus one", index: -1, layout: TalvioEnums.ConferenceLayout.AudioOnly },
        ]
    }
    function test_changeLayout(data) {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        window.call = call
        window.changeLayout(data.index)
        compare(call.requests, ["layout:" + data.layout])
        releaseWindow(window)
    }

    // A connected call with video, so that the call control bar shows.
    function connectedVideoCall(window) {
        var call = callComponent.createObject(testCase)
        call.core.dir = TalvioEnums.CallDir.Outgoing
        call.core.state = TalvioEnums.CallState.StreamsRunning
        call.core.remoteVideoEnabled = true
        window.call = call
        tryCompare(item(window, "bottomButtonsLayout"), "visible", true)
        tryCompare(item(window, "moreOptionsButton"), "visible", true)
        tryCompare(item(window, "connectedCallButtons"), "visible", true)
        return call
    }

    // The participant panel of a conference call: the list titles the side panel with its count and puts the share
    // button into its header; "Add participants" opens the picker under the back / "Add" header, whose subtitle
    // counts the chosen people; back returns without adding, "Add" hands the chosen addresses to the list, which
    // says when the call cannot take them.
    function test_participantPanel() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        call.core.isConference = true
        var button = item(window, "participantListButton")
        tryCompare(button, "visible", true)
        mouseClick(button)
        var panel = item(window, "rightPanel")
        tryCompare(panel.contentLoader.item, "objectName", "participantListPanel")
        compare(panel.headerStack.currentIndex, 0)
        compare(panel.headerTitleText, "Participants (0)")
        var share = item(panel, "participantsShareButton")
        var list = item(window, "participantListView")
        compare(list.count, 0)
        // Share link: the call's address here, since the call has no conference object.
        share.open()
        tryCompare(share.popup, "opened", true)
        var before = window.popupList.length
        mouseClick(findChild(share.popup.contentItem, "shareLinkEntry") || share.popup.contentItem)
        tryCompare(window.popupList, "length", before + 1)
        compare(window.popupList[window.popupList.length - 1].title, "Copied")
        share.close()

        var stack = item(window, "participantsStack")
        var form = item(window, "addParticipantLayout")
        list.addParticipantRequested()
        tryCompare(stack, "currentItem", form)
        compare(panel.headerStack.currentIndex, 1)
        compare(panel.headerTitleText, "Add participants")
        compare(panel.headerSubtitleText, "0 selected participants")
        form.selectedParticipants = form.selectedParticipants.concat(["sip:bob@127.0.0.1"])
        tryCompare(panel, "headerSubtitleText", "1 selected participant")
        form.selectedParticipants = form.selectedParticipants.concat(["sip:carol@127.0.0.1"])
        tryCompare(panel, "headerSubtitleText", "2 selected participants")
        compare(stack.selectedParticipants.length, 2)
        panel.returnRequested()
        tryCompare(stack, "currentItem", list)
        compare(panel.headerStack.currentIndex, 0)
        compare(panel.headerSubtitleText, "")
        compare(window.popupList.length, before + 1, "going back adds nobody")

        list.addParticipantRequested()
        tryCompare(stack, "currentItem", form)
        form.selectedParticipants = form.selectedParticipants.concat(["sip:bob@127.0.0.1"])
        tryVerify(function () { return stack.selectedParticipants.length > 0 })
        panel.validateRequested()
        tryCompare(stack, "currentItem", list)
        // A call without conference cannot take anybody: the window says so.
        tryCompare(window.popupList, "length", before + 2)
        compare(window.popupList[window.popupList.length - 1].title, "Error")
        keyClick(Qt.Key_Escape)
        panel.visible = false
        call.core.isConference = false
        releaseWindow(window)
    }

    function test_videoNameShownOnce() {
        var window = createWindow()
        connectedVideoCall(window)
        var overlay = item(window, "identityOverlay")
        var layout = item(window, "callLayout")
        var name = item(window, "overlayName")
        tryCompare(overlay, "visible", true)
        var sizes = [[1100, 760], [1500, 1000], [1100, 420]]
        for (var i = 0; i < sizes.length; ++i) {
            window.minimumHeight = 0
            window.width = sizes[i][0]
            window.height = sizes[i][1]
            waitForRendering(window.contentItem)
            var number = item(window, "overlayNumber")
            compare(number.opacity, name.opacity)
            var shown = name.opacity > 0
            var own = findChild(layout, "stickerCaption")
            var block = findChild(layout, "nameBlock")
            verify(own)
            // The overlay's name never sits over a name that the call layout draws itself.
            var mine = name.mapToItem(window.contentItem, 0, 0, name.width, number.y + number.height)
            var theirs = [own]
            if (block && block.visible)
                theirs.push(block)
            for (var j = 0; j < theirs.length; ++j) {
                var other = theirs[j].mapToItem(window.contentItem, 0, 0, theirs[j].width, theirs[j].height)
                var overlaps = mine.y < other.y + other.height && other.y < mine.y + mine.height
                        && mine.x < other.x + other.width && other.x < mine.x + mine.width
                verify(!(shown && overlaps), "size " + sizes[i] + " against " + theirs[j].objectName)
            }
        }
        window.minimumHeight = Qt.binding(function () { return Utils.getSizeWithScreenRatio(700) })
        releaseWindow(window)
    }

    function test_tabOrderOfTheBar() {
        var window = createWindow()
        connectedVideoCall(window)
        window.requestActivate()
        var end = item(window, "endCallButton")
        var camera = item(window, "videoCameraButton")
        var more = item(window, "moreOptionsButton")
        var pause = item(window, "pauseButton")
        var calls = item(window, "callListButton")
        tryCompare(camera, "enabled", true)
        end.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, camera, "end call leads to the media group")
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, pause, "more options leads to hold")
        keyClick(Qt.Key_Backtab)
        compare(window.activeFocusItem, more, "back from hold to more options")
        calls.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, end, "the call list leads to end call")
        keyClick(Qt.Key_Backtab)
        compare(window.activeFocusItem, calls, "back from end call to the call list")
        // The whole cycle stays in the bar and comes back to its start.
        var bar = item(window, "bottomButtonsLayout")
        end.forceActiveFocus(Qt.TabFocusReason)
        var seen = []
        for (var i = 0; i < 20 && (i === 0 || window.activeFocusItem !== end); ++i) {
            keyClick(Qt.Key_Tab)
            verify(Utils.isDescendant(window.activeFocusItem, bar), "step " + i + ": " + window.activeFocusItem)
            seen.push(window.activeFocusItem.objectName)
        }
        compare(window.activeFocusItem, end)
        verify(seen.indexOf("pauseButton") > seen.indexOf("moreOptionsButton"))
        verify(seen.indexOf("moreOptionsButton") > seen.indexOf("videoCameraButton"))
        // With the microphone muted button and no usable camera, end call leads to the microphone.
        window.callCore.state = TalvioEnums.CallState.Paused
        tryCompare(camera, "enabled", false)
        end.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, item(window, "audioMicrophoneButton"))
        releaseWindow(window)
    }

    function test_moreOptionsMenuStaysInTheWindow() {
        var window = createWindow()
        connectedVideoCall(window)
        var more = item(window, "moreOptionsButton")
        more.open()
        var popup = more.popup
        tryCompare(popup, "opened", true)
        wait(50)
        var box = popup.contentItem.parent.mapToItem(window.contentItem, 0, 0, popup.width, popup.height)
        var button = more.mapToItem(window.contentItem, 0, 0, more.width, more.height)
        verify(box.x >= 0 && box.y >= 0, "left " + box.x + " top " + box.y)
        verify(box.x + box.width <= window.width && box.y + box.height <= window.height, "box " + box)
        var covers = box.y < button.y + button.height && button.y < box.y + box.height
                && box.x < button.x + button.width && button.x < box.x + box.width
        verify(!covers, "the menu leaves its button free")
        more.close()
        releaseWindow(window)
    }

    // The speaker and recording entries act and leave the menu open; Tab leaves the open menu for hold, while Up
    // and Down walk its shown entries, wrapping around.
    function test_moreOptionsMenuEntries() {
        var window = createWindow()
        var call = connectedVideoCall(window)
        window.requestActivate()
        var more = item(window, "moreOptionsButton")
        var popup = more.popup
        more.open()
        tryCompare(popup, "opened", true)
        var speaker = findChild(popup.contentItem, "speakerEntry")
        var recording = findChild(popup.contentItem, "recordingEntry")
        var fullScreen = findChild(popup.contentItem, "fullScreenEntry")
        var settings = findChild(popup.contentItem, "mediaSettingsEntry")
        verify(!findChild(popup.contentItem, "changeLayoutEntry").visible)
        compare(speaker.text, "Mute speaker")
        verify(Qt.colorEqual(speaker.textColor, DefaultStyle.main2_500_main))

        call.requests = []
        mouseClick(speaker)
        compare(call.requests, ["lSetSpeakerMuted:true"])
        verify(popup.opened, "the speaker entry keeps the menu open")
        call.core.speakerMuted = true
        compare(speaker.text, "Activate speaker")
        verify(Qt.colorEqual(speaker.textColor, DefaultStyle.danger_500_main))
        mouseClick(speaker)
        compare(call.requests, ["lSetSpeakerMuted:true", "lSetSpeakerMuted:false"])
        call.core.speakerMuted = false

        mouseClick(recording)
        compare(call.requests[2], "lStartRecording")
        verify(popup.opened, "the recording entry keeps the menu open")
        call.core.recording = true
        compare(recording.text, "End recording")
        call.core.recordable = false
        verify(!recording.enabled)

        // Keys: Down from the button reaches the first shown entry, from the speaker the next one; Down from the settings
        // wraps to full screen.
        more.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, fullScreen)
        speaker.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, findChild(popup.contentItem, "statisticsMenuEntry"))
        settings.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(window.activeFocusItem, fullScreen)
        keyClick(Qt.Key_Up)
        compare(window.activeFocusItem, settings)
        more.forceActiveFocus(Qt.TabFocusReason)
        verify(popup.opened)
        keyClick(Qt.Key_Tab)
        compare(window.activeFocusItem, item(window, "pauseButton"), "Tab leaves the open menu for hold")
        more.close()
        releaseWindow(window)
    }
}
