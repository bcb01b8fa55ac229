import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The text area (placeholder, links of other people's text) and the message
// composer (keys, buttons, files, height).
TestCase {
    id: testCase
    name: "TextInputs"
    visible: true
    width: 600
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: textAreaComponent
        TextArea {
            width: 300
            placeholderText: "Say something"
        }
    }
    Component {
        id: composerComponent
        ChatDroppableTextArea {
            width: 500
        }
    }

    // Only web and mail links open; call addresses ask first; anything else,
    // or a scheme that merely begins like a known one, does nothing.
    function test_linkAction_data() {
        return [
            { tag: "https", link: "https://example.org/x", action: "open" },
            { tag: "http", link: "http://example.org", action: "open" },
            { tag: "upper-case http", link: "HTTP://example.org", action: "open" },
            { tag: "mailto", link: "mailto:bob@example.org", action: "open" },
            { tag: "sip", link: "sip:201@pbx.test", action: "call" },
            { tag: "sips", link: "sips:201@pbx.test", action: "call" },
            { tag: "tel", link: "tel:+33123456789", action: "call" },
            { tag: "sip prefix of another scheme", link: "sipx:201", action: "ignore" },
            { tag: "sip without colon", link: "sip201@pbx.test", action: "ignore" },
            { tag: "file", link: "file:///etc/passwd", action: "ignore" },
            { tag: "javascript", link: "javascript:alert(1)", action: "ignore" },
            { tag: "custom handler", link: "steam://run/1", action: "ignore" },
            { tag: "httpx", link: "httpx://example.org", action: "ignore" },
            { tag: "empty", link: "", action: "ignore" },
            { tag: "mention", link: "mention:sip:bob@pbx.test", action: "ignore" },
        ]
    }
    function test_linkAction(data) {
        compare(Utils.linkAction(data.link), data.action)
    }

    // The hint shows while nothing is written, with the focus in the area too (as in a single-line field), and goes
    // with the first character typed.
    function test_placeholder() {
        var area = createTemporaryObject(textAreaComponent, testCase)
        var placeholder = findChild(area, "placeholder")
        verify(placeholder.visible)
        area.forceActiveFocus()
        verify(placeholder.visible)
        keyClick(Qt.Key_X)
        compare(area.text, "x")
        verify(!placeholder.visible)
        keyClick(Qt.Key_Backspace)
        verify(placeholder.visible)
        area.focus = false
        area.text = "x"
        verify(!placeholder.visible)
        // The rich form is not asked for while it is not shown.
        compare(area.encodeTextObj, null)
    }

    function test_enterSendsShiftEnterBreaks_data() {
        return [
            { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, sends: true },
            { tag: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, sends: true },
            { tag: "control return", key: Qt.Key_Return, modifiers: Qt.ControlModifier, sends: true },
            { tag: "alt return", key: Qt.Key_Return, modifiers: Qt.AltModifier, sends: true },
            { tag: "shift return", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, sends: false },
        ]
    }
    function test_enterSendsShiftEnterBreaks(data) {
        var composer = createTemporaryObject(composerComponent, testCase)
        var sent = []
        composer.sendMessage.connect(function () { sent.push(composer.text) })
        composer.text = "hello"
        var area = findChild(composer, "sendingTextArea")
        compare(area.text, "hello")
        area.forceActiveFocus()
        area.cursorPosition = 5
        keyClick(data.key, data.modifiers)
        if (data.sends) {
            compare(sent, ["hello"])
            compare(composer.text, "")
            verify(!composer.textAreaHeightSetByUser)
            // Emptied by the send, with the focus kept for the next message: the hint is back.
            verify(area.activeFocus)
            verify(findChild(area, "placeholder").visible)
        } else {
            compare(sent, [])
            compare(composer.text, "hello\n")
        }
    }

    function test_buttons_data() {
        return [
            { tag: "empty", text: "", files: 0, editing: false, record: true, send: false, emoji: true },
            { tag: "text", text: "a", files: 0, editing: false, record: false, send: true, emoji: true },
            { tag: "one file", text: "", files: 1, editing: false, record: false, send: true, emoji: true },
            { tag: "editing with text", text: "a", files: 0, editing: true, record: false, send: true, emoji: false },
            { tag: "editing empty", text: "", files: 0, editing: true, record: false, send: false, emoji: false },
        ]
    }
    function test_buttons(data) {
        var composer = createTemporaryObject(composerComponent, testCase, {
            text: data.text,
            selectedFilesCount: data.files,
            isEditing: data.editing
        })
        compare(findChild(composer, "recordButton").visible, data.record)
        compare(findChild(composer, "sendMessageButton").visible, data.send)
        compare(findChild(composer, "emojiPickerButton").visible, data.emoji)
        if (data.editing && data.send)
            compare(String(findChild(composer, "sendMessageButton").icon.source), AppIcons.pencil)
    }

    function test_recordDisabledDuringACall() {
        var composer = createTemporaryObject(composerComponent, testCase, { callOngoing: true })
        var record = findChild(composer, "recordButton")
        verify(record.visible)
        verify(!record.enabled)
    }

    function test_onlyLocalFilesAreReported() {
        var composer = createTemporaryObject(composerComponent, testCase)
        var reports = []
        composer.dropped.connect(function (files) { reports.push(files) })
        composer._emitFiles(["file:///tmp/a.png", "https://example.org/b.png", "file:///tmp/c%20d.txt"])
        composer._emitFiles(["https://example.org/only-web"])
        compare(reports.length, 1)
        compare(reports[0], ["/tmp/a.png", "/tmp/c d.txt"])
    }

    function test_growsWithItsText() {
        var composer = createTemporaryObject(composerComponent, testCase)
        var start = composer.height
        composer.text = "one\ntwo\nthree"
        tryVerify(function () { return composer.height > start })
        var grown = composer.height
        composer.text = ""
        tryVerify(function () { return composer.height < grown })
        // Once resized by the user it no longer shrinks.
        composer.text = "one\ntwo\nthree"
        tryVerify(function () { return composer.height >= grown })
        composer.textAreaHeightSetByUser = true
        composer.text = "one"
        wait(50)
        compare(composer.height, grown)
    }
}
