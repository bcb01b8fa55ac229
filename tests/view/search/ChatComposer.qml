import QtQuick
import QtTest
import Talvio

// The conversation view over a conversation of the SIP core, in a window of the program: a message and the files
// chosen for it go to the conversation and appear in its history; the voice message row closes on cancel.
TestCase {
    id: testCase
    name: "ChatComposer"
    when: windowShown

    // The conversations belong to the default account: the core of this runner has none of its own until here.
    function initTestCase() {
        realCores.setOwnAccount(true)
        realCores.settle()
    }
    function cleanupTestCase() {
        realCores.setOwnAccount(false)
        realCores.settle()
    }
    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            width: 900
            height: 600
            property alias view: view
            SelectedChatView {
                id: view
                anchors.fill: parent
            }
        }
    }

    function createView() {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        window.view.chat = realCores.chat("sip:bob@127.0.0.1")
        verify(window.view.chat !== null)
        return window
    }
    // Clicks an item once it stays in place (the strip and the composer's rows are laid out after they show).
    function clickWhenSettled(item) {
        var place = null
        tryVerify(function () {
            var now = item.mapToItem(null, 0, 0)
            var same = place !== null && place.x === now.x && place.y === now.y && item.width > 0
            place = now
            return same
        })
        mouseClick(item)
    }
    function lastPopupText(window) {
        var list = window.popupList
        return list.length > 0 ? list[list.length - 1].description : ""
    }
    function historyTexts(view) {
        var history = findChild(view, "historyView")
        var texts = []
        for (var i = 0; i < history.count; ++i) {
            var row = history.itemAtIndex(i)
            if (!row)
                continue
            var text = findChild(row, "messageText")
            var file = findChild(row, "messageFile")
            texts.push((text && text.visible ? text.text : "") + (file && file.visible ? file.text : ""))
        }
        return texts
    }

    // A message goes to the conversation: the composer empties and the history shows it at the bottom, its text
    // escaped.
    function test_sendGoesToTheHistory() {
        var window = createView()
        var view = window.view
        compare(view.title, "sip:bob@127.0.0.1")
        var composer = findChild(view, "messageSender")
        var history = findChild(view, "historyView")
        var area = findChild(composer, "sendingTextArea")
        area.insert(0, "hi <b>bob</b>")
        compare(composer.text, "hi <b>bob</b>")
        composer.requestSend()
        compare(composer.text, "")
        compare(area.text, "")
        tryVerify(function () { return historyTexts(view).some(t => t.indexOf("hi &lt;b&gt;bob&lt;/b&gt;") >= 0
                                                                      || t.indexOf("hi \u2063&lt;b\u2063&gt;bob") >= 0) })
        compare(window.popupList.length, 0)
        // A blank message is no message: nothing is sent, the composer empties.
        var rows = history.count
        composer.text = "   "
        composer.requestSend()
        compare(composer.text, "")
        wait(300)
        compare(history.count, rows)
        compare(window.popupList.length, 0)
    }

    // Files chosen for the next message stay in the strip until they are removed or sent.
    function test_chosenFilesAreSent() {
        var window = createView()
        var view = window.view
        var composer = findChild(view, "messageSender")
        var area = findChild(view, "selectedFilesArea")
        var history = findChild(view, "historyView")
        verify(!area.visible)
        var file = String(Qt.resolvedUrl("ChatComposer.qml"))
        composer._emitFiles([file, "https://example.org/x.png"])
        tryCompare(view.attachments, "count", 1)
        verify(area.visible)
        compare(composer.selectedFilesCount, 1)
        verify(findChild(composer, "sendMessageButton").visible)
        verify(!findChild(composer, "recordButton").visible)
        tryVerify(function () { return findChild(area, "attachedFileName") !== null })
        compare(findChild(area, "attachedFileName").text, "ChatComposer.qml")
        // Each file goes by its own button, all by the close button.
        var list = findChild(area, "selectedFiles")
        tryVerify(function () { return list.itemAtIndex(0) !== null })
        clickWhenSettled(findChild(list.itemAtIndex(0), "removeAttachedFileButton"))
        compare(view.attachments.count, 0)
        composer._emitFiles([file])
        tryCompare(view.attachments, "count", 1)
        clickWhenSettled(findChild(area, "selectedFilesCloseButton"))
        compare(view.attachments.count, 0)
        verify(!area.visible)
        // A missing file is said so and not attached.
        composer._emitFiles(["file:///nonexistent/missing.pdf"])
        compare(lastPopupText(window), "File was not found: /nonexistent/missing.pdf")
        compare(view.attachments.count, 0)
        // Sent with the message: the strip empties and the history shows the file.
        composer._emitFiles([file])
        tryCompare(view.attachments, "count", 1)
        composer.requestSend()
        tryCompare(view.attachments, "count", 0)
        tryVerify(function () { return historyTexts(view).some(t => t.indexOf("ChatComposer.qml") >= 0) })
    }

    function test_voiceMessageRowCancels() {
        var window = createView()
        var composer = findChild(window.view, "messageSender")
        mouseClick(findChild(composer, "recordButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") !== null })
        tryCompare(composer.contentItem, "busy", false)
        var row = findChild(composer, "voiceRow")
        mouseClick(findChild(row, "cancelVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryCompare(composer.contentItem, "busy", false)
        verify(findChild(composer, "sendingTextArea").visible)
    }
}
