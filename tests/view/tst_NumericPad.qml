import QtQuick
import QtTest
import Talvio

// Dial pad, its popup and the digit box.
TestCase {
    id: testCase
    name: "NumericPad"
    visible: true
    width: 600
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.endCalls()
    }

    Component { id: popupComponent; NumericPadPopup {} }
    Component { id: digitComponent; DigitInput {} }

    function test_popup_relays_keys() {
        // A call that Carol answered: the pad's keys go into it as tones.
        var call = realCores.call("carol")
        verify(call !== null)
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning, 8000)
        var sent = []
        call.core.lSendDtmf.connect(function (text) { sent.push(text) })
        var popup = createTemporaryObject(popupComponent, testCase, { currentCall: call })
        var pressed = []
        var calls = 0
        var wipes = 0
        popup.buttonPressed.connect(function (text) { pressed.push(text) })
        popup.launchCall.connect(function () { ++calls })
        popup.wipe.connect(function () { ++wipes })
        popup.open()
        tryCompare(popup, "opened", true)
        var pad = popup.contentItem.children[1]
        tryCompare(pad, "activeFocus", true)
        keyClick(Qt.Key_5, Qt.KeypadModifier)
        keyClick(Qt.Key_0, Qt.KeypadModifier)
        // "+" is no tone: the call's model leaves it out.
        ignoreWarning(/Not a DTMF key: `\+`/)
        keyClick(Qt.Key_Plus, Qt.KeypadModifier)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Backspace)
        compare(pressed, ["5", "0", "+"])
        compare(sent, ["5", "0", "+"])
        realCores.sync()
        compare(calls, 1)
        compare(wipes, 1)
        // A press outside leaves it open; Escape closes it.
        mouseClick(testCase, 590, 690)
        verify(popup.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
    }

    function test_last_row_hidden() {
        var popup = createTemporaryObject(popupComponent, testCase, { lastRowVisible: false, closeButtonVisible: false })
        popup.open()
        tryCompare(popup, "opened", true)
        var pad = popup.contentItem.children[1]
        var grid = pad.children[0]
        verify(!grid.getButtonAt(12).visible)
        verify(!grid.getButtonAt(14).visible)
        verify(!popup.contentItem.children[0].visible)
        compare(grid.getButtonAt(-1), grid.getButtonAt(14))
        popup.close()
    }

    function test_digit_input() {
        var box = createTemporaryObject(digitComponent, testCase)
        box.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(box.text, "")
        keyClick(Qt.Key_7)
        compare(box.text, "7")
        compare(box.height, box.inputSize)
        compare(box.width, box.inputSize * 0.9)
        verify(box.background.children[1].visible)
    }
}
