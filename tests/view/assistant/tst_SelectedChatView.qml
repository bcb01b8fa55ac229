import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The conversation view: the header follows the conversation, Control+F opens the
// history search and Escape closes it, and a change of conversation resets the view. Sending is tested with the
// conversations of a SIP core (search/ChatComposer.qml, tst_calls_window_call).
TestCase {
    id: testCase
    name: "SelectedChatView"
    visible: true
    width: 1000
    height: 700
    when: windowShown

    Component { id: viewComponent; SelectedChatView { anchors.fill: parent } }
    Component {
        id: chatComponent
        QtObject {
            property QtObject core: QtObject {
                property string peerAddress: "sip:<b>mallory</b>@127.0.0.1"
                property string title: "<b>mallory</b>"
            }
        }
    }
    Component {
        id: readOnlyChatComponent
        QtObject {
            property QtObject core: QtObject { property string peerAddress: "sip:bob@127.0.0.1" }
        }
    }

    function init() {
        failOnWarning(/.*/)
    }

    function test_headerFollowsTheConversation() {
        var view = createTemporaryObject(viewComponent, testCase)
        verify(!findChild(view, "callButton").enabled)
        verify(!findChild(view, "videoCallButton").enabled)
        var chat = chatComponent.createObject(testCase)
        view.chat = chat
        var title = findChild(view, "chatTitle")
        // The conversation's title (the peer's name), as plain text.
        compare(title.text, "<b>mallory</b>")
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
        var view = createTemporaryObject(viewComponent, testCase, { chat: chatComponent.createObject(testCase) })
        var bar = findChild(view, "searchBarLayout")
        var field = findChild(view, "chatMessagesSearchBar")
        var area = findChild(view, "historyView")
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
        // Then Enter steps to the next match, Shift+Enter to the previous one.
        var steps = []
        area.findIndexWithFilter.connect(forward => steps.push(forward))
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(steps, [true, false])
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
        var view = createTemporaryObject(viewComponent, testCase, { chat: chatComponent.createObject(testCase) })
        view.replyingToMessage = true
        view.editingMessage = true
        view.chatMessage = {}
        mouseClick(findChild(view, "detailsPanelButton"))
        verify(findChild(view, "detailsPanel").visible)
        view.showSearchBar(true)
        view.chat = readOnlyChatComponent.createObject(testCase)
        verify(!view.replyingToMessage && !view.editingMessage)
        compare(view.chatMessage, null)
        verify(!findChild(view, "searchBarLayout").visible)
        verify(!findChild(view, "detailsPanel").visible)
        verify(!findChild(view, "detailsPanelButton").checked)
    }

    // The information panel sits inset in the details panel, and its round back arrow closes the panel.
    function test_detailsPanelFrame() {
        var view = createTemporaryObject(viewComponent, testCase, { chat: chatComponent.createObject(testCase) })
        mouseClick(findChild(view, "detailsPanelButton"))
        var panel = findChild(view, "detailsPanel")
        verify(panel.visible)
        var loader = findChild(view, "detailsLoader")
        compare(loader.y, panel.topPadding)
        verify(panel.topPadding > 0 && panel.rightPadding > 0)
        compare(loader.width, panel.width - panel.leftPadding - panel.rightPadding)
        var close = findChild(panel, "detailsCloseButton")
        verify(close.visible)
        verify(close.height <= panel.topPadding)
        mouseClick(close)
        verify(!panel.visible)
        verify(!findChild(view, "detailsPanelButton").checked)
    }
}
