import QtQuick
import QtTest
import Talvio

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
            // Yes transfers; a dialog dismissed without an answer transfers nothing.
            if (answers[i])
                dialog.firstButton.clicked()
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
            property var sent: []
            property QtObject core: QtObject {
                function lSendTextMessage(text) { sent.push(text) }
            }
        }
    }
    // The call's conversation in the side panel sends what is typed into it.
    function test_chatPanelSends() {
        var window = createWindow()
        var call = callComponent.createObject(testCase)
        call.core.state = TalvioEnums.CallState.StreamsRunning
        window.call = call
        var chat = chatComponent.createObject(testCase)
        window.chatObj = { "value": chat }
        mouseClick(item(window, "chatTile"))
        var composer = item(window, "callChatComposer")
        verify(composer.visible)
        composer.text = "on my way"
        composer.requestSend()
        compare(chat.sent, ["on my way"])
        compare(composer.text, "")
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
}
