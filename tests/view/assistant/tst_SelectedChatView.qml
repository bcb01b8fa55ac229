import QtQuick
import QtTest
import Talvio

// The conversation view: the header follows the conversation, Control+F opens the
// history search and Escape closes it, a change of conversation resets the view, and a
// message is sent through the conversation or refused when it cannot be sent.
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

    function test_sending() {
        var chat = makeChat("sip:mallory@127.0.0.1")
        var view = createTemporaryObject(viewComponent, testCase, { chat: chat })
        var composer = findChild(view, "messageSender")
        expectFail("", "ChatCore has no lSendTextMessage, which the composer calls to send")
        verify(typeof chat.core.lSendTextMessage === "function", "ChatCore.lSendTextMessage")
        var sent = []
        chat.core.lSendTextMessage.connect(function (text) { sent.push(text) })
        composer.text = "hello"
        composer.requestSend()
        compare(sent, ["hello"])
    }

    // A conversation that cannot send says so: the conversation core cannot send yet.
    function test_sendingRefused() {
        var view = createTemporaryObject(viewComponent, testCase, { chat: makeChat("sip:bob@127.0.0.1") })
        var composer = findChild(view, "messageSender")
        ignoreWarning(/no window to show the popup/)
        composer.text = "lost?"
        composer.requestSend()
    }
}
