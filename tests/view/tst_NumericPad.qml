import QtQuick
import QtTest
import BrevaneTest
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
    Component { id: padComponent; NumericPad {} }

    function padKeys(pad) {
        var grid = findChild(pad, "numPadGrid") || pad.children[0]
        var keys = []
        for (var i = 0; i < 15; ++i)
            keys.push(grid.getButtonAt(i))
        return keys
    }
    function keyName(keys, item) {
        var names = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#", "call", "call", "erase"]
        var at = keys.indexOf(item)
        return at < 0 ? String(item) : names[at]
    }

    // The arrow keys follow the links of the whole pad, also towards keys made after the one that has the focus.
    function test_arrowLinks_data() {
        return [
            { tag: "right from 1", from: 0, key: Qt.Key_Right, to: "2" },
            { tag: "down from 1", from: 0, key: Qt.Key_Down, to: "4" },
            { tag: "up from 1", from: 0, key: Qt.Key_Up, to: "call" },
            { tag: "left from 1", from: 0, key: Qt.Key_Left, to: "erase" },
            { tag: "right from 9", from: 8, key: Qt.Key_Right, to: "*" },
            { tag: "down from 8", from: 7, key: Qt.Key_Down, to: "0" },
            { tag: "down from 9", from: 8, key: Qt.Key_Down, to: "#" },
            { tag: "right from *", from: 9, key: Qt.Key_Right, to: "0" },
            { tag: "down from *", from: 9, key: Qt.Key_Down, to: "call" },
            { tag: "right from #", from: 11, key: Qt.Key_Right, to: "call" },
            { tag: "down from #", from: 11, key: Qt.Key_Down, to: "erase" },
            { tag: "up from call", from: 12, key: Qt.Key_Up, to: "0" },
            { tag: "down from erase", from: 14, key: Qt.Key_Down, to: "2" },
        ]
    }
    function test_arrowLinks(data) {
        var pad = createTemporaryObject(padComponent, testCase)
        var keys = padKeys(pad)
        keys[data.from].forceActiveFocus()
        keyClick(data.key)
        var focused = keys.filter(function (key, index) { return key.activeFocus && index !== 13 })
        compare(focused.length, 1)
        compare(keyName(keys, focused[0]), data.to)
    }

    Component {
        id: holdSpyComponent
        SignalSpy {
            signalName: "pressAndHold"
        }
    }
    // Holds the key down until the key itself says the press was a long one (its own press-and-hold interval, however
    // late a loaded machine delivers it), then lets it go.
    function longPress(key) {
        var held = createTemporaryObject(holdSpyComponent, testCase, { target: key })
        mousePress(key)
        tryCompare(held, "count", 1, 10000)
        mouseRelease(key)
    }

    // A long press on "0" gives "+" alone where a number is typed, as "+" typed on the keyboard does; in a call, whose
    // tones have no "+", it sends the "0", the key offers no "+" and the keyboard's "+" gives nothing. A key held gives
    // itself; the "0" pressed next, by click or keypad, is not lost.
    function test_zeroAfterLongPress_data() {
        return [
            { tag: "a number typed", inCall: false, held: "+", zeroName: "0 longpress +", typedPlus: ["+"] },
            { tag: "in a call", inCall: true, held: "0", zeroName: "0", typedPlus: [] },
        ]
    }
    function test_zeroAfterLongPress(data) {
        var call = null
        var sent = []
        if (data.inCall) {
            // A call that Carol answered: the pad's keys go into it.
            call = realCores.call("carol")
            verify(call !== null)
            realCores.peerAnswers()
            tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
            call.core.lSendDtmf.connect(function (text) { sent.push(text) })
        }
        var pad = createTemporaryObject(padComponent, testCase, { currentCall: call })
        var pressed = []
        pad.buttonPressed.connect(function (text) { pressed.push(text) })
        var zero = padKeys(pad)[10]
        compare(zero.Accessible.name, data.zeroName)
        longPress(zero)
        compare(pressed, [data.held])
        mouseClick(zero)
        compare(pressed, [data.held, "0"])
        longPress(zero)
        pad.forceActiveFocus()
        keyClick(Qt.Key_0, Qt.KeypadModifier)
        compare(pressed, [data.held, "0", data.held, "0"])
        // "*" held gives "*", a digit held that digit.
        longPress(padKeys(pad)[9])
        longPress(padKeys(pad)[4])
        compare(pressed, [data.held, "0", data.held, "0", "*", "5"])
        pad.forceActiveFocus()
        keyClick(Qt.Key_Plus, Qt.KeypadModifier)
        compare(pressed, [data.held, "0", data.held, "0", "*", "5"].concat(data.typedPlus))
        if (data.inCall) {
            compare(sent, pressed)
            realCores.sync()
        }
    }

    // Every key says what it is: the digits by their text, the others by their own name.
    function test_accessibleNames() {
        var pad = createTemporaryObject(padComponent, testCase)
        var keys = padKeys(pad)
        var names = []
        for (var i = 0; i < keys.length; ++i)
            if (i !== 13)
                names.push(i < 9 ? keys[i].text : keys[i].Accessible.name)
        compare(names, ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0 longpress +", "#", "Call", "Erase"])
    }
    Component { id: digitComponent; DigitInput {} }

    function test_popup_relays_keys() {
        // A call that Carol answered: the pad's keys go into it as tones.
        var call = realCores.call("carol")
        verify(call !== null)
        realCores.peerAnswers()
        tryCompare(call.core, "state", TalvioEnums.CallState.StreamsRunning)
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
        // "+" is no tone: in a call the pad takes no "+".
        keyClick(Qt.Key_Plus, Qt.KeypadModifier)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Backspace)
        compare(pressed, ["5", "0"])
        compare(sent, ["5", "0"])
        realCores.sync()
        compare(calls, 1)
        compare(wipes, 1)
        // A press outside leaves it open; Escape closes it.
        mouseClick(testCase, 590, 690)
        verify(popup.visible)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
    }

    // A call whose core is already gone takes no tone: the key is played here, without an error.
    function test_key_of_a_call_without_core() {
        var pad = createTemporaryObject(padComponent, testCase, { currentCall: { "core": null } })
        var pressed = []
        pad.buttonPressed.connect(function (text) { pressed.push(text) })
        pad.keypadKeyPressedAtIndex(4)
        compare(pressed, ["5"])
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
