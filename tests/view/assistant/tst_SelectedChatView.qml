import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The conversation view over conversations of the runner's SIP core: the header follows the conversation, Control+F
// opens the history search and Escape closes it, and a change of conversation resets the view. Sending is tested in
// search/ChatComposer.qml and tst_calls_window_call.
TestCase {
    id: testCase
    name: "SelectedChatView"
    visible: true
    width: 1000
    height: 700
    when: windowShown

    Component { id: viewComponent; SelectedChatView { anchors.fill: parent } }
    // A window of the program, which shows the history's popups.
    Component {
        id: windowComponent
        AbstractWindow {
            width: 1000
            height: 700
            property alias view: view
            SelectedChatView {
                id: view
                anchors.fill: parent
            }
        }
    }

    // The conversations are the program's own, over the runner's SIP core: a stand-in would not be taken where a
    // conversation is typed (the information panel's).
    function chatWith(peer) {
        var chat = realCores.chat(peer)
        verify(chat !== null, peer)
        return chat
    }
    // The views a test makes go in its cleanup, which fails on warnings again: Qt Quick Test stops failing on them
    // once the test function has returned, and deletes what createTemporaryObject made only after the cleanup,
    // where a warning fails nothing.
    property var views: []
    function makeView(properties) {
        var view = viewComponent.createObject(testCase, properties || {})
        views.push(view)
        return view
    }
    // The view in a window of the program acting as the application's; the keyboard goes to it.
    function makeWindowedView(properties) {
        var window = windowComponent.createObject(null)
        views.push(window)
        window.show()
        tryCompare(window, "visible", true)
        if (Qt.platform.pluginName !== "offscreen") {
            window.requestActivate()
            tryVerify(function () { return window.active })
        }
        realCores.actAsApplication(window)
        for (var name in properties)
            window.view[name] = properties[name]
        return window
    }
    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        failOnWarning(/.*/)
        realCores.actAsApplication(null)
        for (var i = 0; i < views.length; ++i)
            if (views[i])
                views[i].destroy()
        views = []
        wait(0)
    }

    function test_headerFollowsTheConversation() {
        var view = makeView()
        verify(!findChild(view, "callButton").enabled)
        verify(!findChild(view, "videoCallButton").enabled)
        view.chat = chatWith("sip:%3Cb%3Emallory%3C%2Fb%3E@127.0.0.1")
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
        var window = makeWindowedView({ chat: chatWith("sip:mallory@127.0.0.1") })
        var view = window.view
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
        // The conversation has no message: the search and each step say so.
        tryVerify(function () {
            return window.popupList.filter(popup => popup.description === "No result found").length === 3
        }, 5000)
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
        var view = makeView({ chat: chatWith("sip:mallory@127.0.0.1") })
        view.replyingToMessage = true
        view.editingMessage = true
        view.chatMessage = {}
        mouseClick(findChild(view, "detailsPanelButton"))
        verify(findChild(view, "detailsPanel").visible)
        view.showSearchBar(true)
        view.chat = chatWith("sip:bob@127.0.0.1")
        verify(!view.replyingToMessage && !view.editingMessage)
        compare(view.chatMessage, null)
        verify(!findChild(view, "searchBarLayout").visible)
        verify(!findChild(view, "detailsPanel").visible)
        verify(!findChild(view, "detailsPanelButton").checked)
    }

    // The information panel sits inset in the details panel, and its round back arrow closes the panel.
    function test_detailsPanelFrame() {
        var view = makeView({ chat: chatWith("sip:mallory@127.0.0.1") })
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
