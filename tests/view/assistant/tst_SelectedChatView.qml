import QtQuick
import QtTest
import Talvio

// The conversation view: the header follows the conversation, Control+F opens the
// history search and Escape closes it, a change of conversation resets the view, and a
// message that cannot be sent is refused and kept.
TestCase {
    id: testCase
    name: "SelectedChatView"
    visible: true
    width: 1000
    height: 700
    when: windowShown

    Component { id: viewComponent; SelectedChatView { anchors.fill: parent } }
    // Conversations of the SIP core's account.
    function makeChat(peer) {
        var chat = realCores.chat(peer)
        verify(chat !== null)
        return chat
    }

    function init() {
        failOnWarning(/.*/)
    }

    function test_headerFollowsTheConversation() {
        var view = createTemporaryObject(viewComponent, testCase)
        verify(!findChild(view, "callButton").enabled)
        verify(!findChild(view, "videoCallButton").enabled)
        var chat = makeChat("sip:mallory@127.0.0.1")
        view.chat = chat
        var title = findChild(view, "chatTitle")
        compare(title.text, "sip:mallory@127.0.0.1")
        // A peer's address is never read as markup.
        compare(title.textFormat, Text.PlainText)
        verify(findChild(view, "callButton").enabled)
        // In the calls window the view's header goes to the window's panel, without
        // the buttons for calls and the side panel.
        view.call = {}
        var header = view.callHeaderContent
        header.parent = testCase
        verify(!findChild(header, "callButton").visible)
        verify(!findChild(header, "detailsPanelButton").visible)
        verify(findChild(header, "searchInHistoryButton").visible)
    }

    function test_search() {
        var view = createTemporaryObject(viewComponent, testCase, { chat: makeChat("sip:mallory@127.0.0.1") })
        var bar = findChild(view, "searchBarLayout")
        var field = findChild(view, "chatMessagesSearchBar")
        var area = findChild(view, "messageArea")
        view.forceActiveFocus()
        keyClick(Qt.Key_F)
        verify(!bar.visible)
        keyClick(Qt.Key_F, Qt.ControlModifier)
        verify(bar.visible)
        verify(findChild(view, "searchInHistoryButton").checked)
        keyClick("h")
        keyClick("i")
        compare(area.filterText, "")
        keyClick(Qt.Key_Return)
        compare(area.filterText, "hi")
        keyClick(Qt.Key_Escape)
        verify(!bar.visible)
        compare(area.filterText, "")
        compare(field.text, "")
        // The button and the bar follow each other.
        mouseClick(findChild(view, "searchInHistoryButton"))
        verify(bar.visible)
        mouseClick(findChild(view, "searchInHistoryButton"))
        verify(!bar.visible)
    }

    function test_changeOfConversationResets() {
        var view = createTemporaryObject(viewComponent, testCase, { chat: makeChat("sip:mallory@127.0.0.1") })
        view.replyingToMessage = true
        view.editingMessage = true
        view.chatMessage = {}
        mouseClick(findChild(view, "detailsPanelButton"))
        verify(findChild(view, "detailsPanel").visible)
        view.showSearchBar(true)
        view.chat = makeChat("sip:bob@127.0.0.1")
        verify(!view.replyingToMessage && !view.editingMessage)
        compare(view.chatMessage, null)
        verify(!findChild(view, "searchBarLayout").visible)
        verify(!findChild(view, "detailsPanel").visible)
        verify(!findChild(view, "detailsPanelButton").checked)
    }

    // The conversation core cannot send yet: a send asks nothing of it, keeps the text and says so. Outside a
    // window of the program the refusal goes to the main window (none here).
    function test_sending() {
        var chat = makeChat("sip:mallory@127.0.0.1")
        var view = createTemporaryObject(viewComponent, testCase, { chat: chat })
        var composer = findChild(view, "messageSender")
        composer.text = "kept?"
        ignoreWarning(/no window to show the popup/)
        composer.requestSend()
        compare(composer.text, "kept?")
    }

    // A refused send keeps the files chosen for the message too, and a blank message without files is no message:
    // nothing is said and the composer empties.
    function test_sendingRefused() {
        var view = createTemporaryObject(viewComponent, testCase, { chat: makeChat("sip:bob@127.0.0.1") })
        var composer = findChild(view, "messageSender")
        composer.text = "   "
        composer.requestSend()
        compare(composer.text, "")
        view.attachFiles(["/tmp/report.pdf"])
        ignoreWarning(/no window to show the popup/)
        composer.requestSend()
        compare(view.attachedFiles, ["/tmp/report.pdf"])
        verify(findChild(view, "selectedFilesArea").visible)
    }
}
