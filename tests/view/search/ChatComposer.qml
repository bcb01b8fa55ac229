import QtQuick
import QtTest
import Talvio

// The conversation view over a conversation of the SIP core, in a window of the program: the conversation cannot
// send yet, so a send says so in the window and keeps the typed text and the chosen files; a voice message is
// refused the same way, without calling what the conversation does not have.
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

    function test_sendKeepsTheTextAndSaysSo() {
        var window = createView()
        var view = window.view
        compare(view.title, "sip:bob@127.0.0.1")
        var composer = findChild(view, "messageSender")
        verify(composer.enabled)
        var area = findChild(composer, "sendingTextArea")
        area.insert(0, "hi")
        compare(composer.text, "hi")
        composer.requestSend()
        compare(composer.text, "hi")
        compare(area.text, "hi")
        compare(window.popupList.length, 1)
        compare(lastPopupText(window), "Messages cannot be sent from this conversation in this version.")
        verify(!window.popupList[0].isSuccess)
        // The send button says it again, and the text is still there.
        mouseClick(findChild(composer, "sendMessageButton"))
        compare(composer.text, "hi")
        compare(window.popupList.length, 2)
        // A blank message is no message: nothing to say, the composer empties.
        composer.text = "   "
        composer.requestSend()
        compare(composer.text, "")
        compare(window.popupList.length, 2)
    }

    function test_chosenFilesStay() {
        var window = createView()
        var view = window.view
        var composer = findChild(view, "messageSender")
        var area = findChild(view, "selectedFilesArea")
        verify(!area.visible)
        composer._emitFiles(["file:///tmp/report.pdf", "https://example.org/x.png", "file:///tmp/photo%201.png"])
        compare(view.attachedFiles, ["/tmp/report.pdf", "/tmp/photo 1.png"])
        composer._emitFiles(["file:///tmp/report.pdf"])
        compare(view.attachedFiles.length, 2)
        verify(area.visible)
        compare(composer.selectedFilesCount, 2)
        verify(findChild(composer, "sendMessageButton").visible)
        verify(!findChild(composer, "recordButton").visible)
        tryVerify(function () { return findChild(area, "attachedFileName") !== null })
        compare(findChild(area, "attachedFileName").text, "report.pdf")

        // A send with files only: refused, the files stay.
        mouseClick(findChild(composer, "sendMessageButton"))
        compare(view.attachedFiles.length, 2)
        compare(lastPopupText(window), "Messages cannot be sent from this conversation in this version.")
        // Each file goes by its own button, all by the close button.
        var list = findChild(area, "selectedFiles")
        tryVerify(function () { return list.itemAtIndex(0) !== null })
        clickWhenSettled(findChild(list.itemAtIndex(0), "removeAttachedFileButton"))
        compare(view.attachedFiles, ["/tmp/photo 1.png"])
        composer._emitFiles(["file:///tmp/report.pdf"])
        clickWhenSettled(findChild(area, "selectedFilesCloseButton"))
        compare(view.attachedFiles, [])
        verify(!area.visible)
    }

    function test_voiceMessageIsRefused() {
        var window = createView()
        var composer = findChild(window.view, "messageSender")
        mouseClick(findChild(composer, "recordButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") !== null })
        tryCompare(composer.contentItem, "busy", false)
        var row = findChild(composer, "voiceRow")
        mouseClick(findChild(row, "sendVoiceButton"))
        compare(lastPopupText(window), "Voice messages cannot be sent from this conversation in this version.")
        verify(findChild(composer, "voiceRow") !== null)
        mouseClick(findChild(row, "cancelVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryCompare(composer.contentItem, "busy", false)
        verify(findChild(composer, "sendingTextArea").visible)
    }
}
