import QtQuick
import QtTest
import BrevaneTest
import Talvio

// Forwarding a message from the conversation view over conversations of the SIP core: the message's menu entry opens
// the forwarding panel (ending an edit), whose conversations and contacts are the targets; the forward reaches the
// peer marked as such.
TestCase {
    id: testCase
    name: "ChatForward"
    when: windowShown

    function initTestCase() {
        realCores.setOwnAccount(true)
        realCores.settle()
    }
    function cleanupTestCase() {
        realCores.setOwnAccount(false)
        realCores.settle()
    }
    function init() {
        // Any warning fails, but the animation timer's note when a busy indicator of the panel's lists starts and
        // stops between two frames.
        failOnWarning(/^(?!QUnifiedTimer::stopAnimationDriver: driver is not running$)/)
    }
    function cleanup() {
        realCores.actAsApplication(null)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            // Room for the history beside the panel's full width.
            width: 1100
            height: 700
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
    function historyRow(view, text) {
        var history = findChild(view, "historyView")
        for (var i = 0; i < history.count; ++i) {
            var row = history.itemAtIndex(i)
            var item = row ? findChild(row, "messageText") : null
            if (item && item.visible && item.getText(0, item.length).indexOf(text) >= 0)
                return row
        }
        return null
    }
    function sendText(view, text) {
        var composer = findChild(view, "messageSender")
        composer.text = text
        composer.requestSend()
        var row = null
        tryVerify(function () { row = historyRow(view, text); return row !== null })
        return row
    }

    // Forward: the menu entry opens the forwarding panel with the conversations; a click on the peer's conversation
    // sends the message there marked as forwarded, opens that conversation and closes the panel; the peer receives
    // it marked as well. The panel's back button closes it without sending.
    function test_forwardToAConversation() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        // The conversation with the peer, to forward to.
        verify(realCores.peerWrites("ready for forwards"))
        var row = sendText(view, "worth forwarding")
        var options = findChild(row, "messageOptionsMenu")
        options.open()
        var forwardButton = findChild(row, "forwardButton")
        verify(forwardButton.visible)
        // Back closes the panel, nothing sent.
        clickWhenSettled(forwardButton)
        var panel = null
        tryVerify(function () { panel = findChild(view, "forwardToList"); return panel !== null })
        compare(panel.title, "Forward to…")
        mouseClick(findChild(panel, "messageInfosBackButton"))
        verify(!findChild(view, "detailsPanel").visible)
        compare(view.detailsMessage, null)
        compare(view.peerAddress, "sip:bob@127.0.0.1")
        // Again, during an edit, which ends; and to the peer's conversation.
        view.startEdit(row.chatMessage)
        verify(view.editingMessage)
        verify(findChild(view, "messageSender").text.length > 0)
        options.open()
        clickWhenSettled(findChild(row, "forwardButton"))
        tryVerify(function () { panel = findChild(view, "forwardToList"); return panel !== null })
        verify(!view.editingMessage)
        // The edited text does not stay in the composer, to be sent again in the target conversation.
        compare(findChild(view, "messageSender").text, "")
        var list = findChild(panel, "forwardChatList")
        var clicks = 0
        list.chatClicked.connect(function () { clicks++ })
        verify(list.visible)
        tryCompare(list, "loading", false)
        function peerRow() {
            for (var i = 0; i < list.count; ++i) {
                var item = list.itemAtIndex(i)
                if (item && item.chatCore && item.chatCore.peerAddress.indexOf(realCores.peerChatAddress()) >= 0)
                    return item
            }
            return null
        }
        tryVerify(function () { return peerRow() !== null })
        // The list shows all its rows: the panel scrolls, not the list.
        tryVerify(function () { return list.height > 0 && Math.abs(list.height - list.contentHeight) < 1 })
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            view.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/chat-view-forward.png"))
            wait(100)
        }
        // Folding the conversations hides them.
        var expand = findChild(panel, "expandChatButton")
        clickWhenSettled(expand)
        verify(!list.visible)
        clickWhenSettled(expand)
        verify(list.visible)
        tryVerify(function () { return Math.abs(list.height - list.contentHeight) < 1 && peerRow() !== null })
        // The pointer comes over the row before it clicks, as a user's does; the row is looked up again on each try,
        // as the list may make its rows anew while messages come.
        tryVerify(function () {
            var item = peerRow()
            var area = item ? findChild(item, "chatRowArea") : null
            if (area && area.visible && area.width > 0) {
                mouseMove(area)
                wait(50)
                mouseClick(area)
            }
            return clicks > 0
        })
        compare(clicks, 1)
        // The view opens the peer's conversation, the panel closed.
        tryVerify(function () { return view.peerAddress.indexOf(realCores.peerChatAddress()) >= 0 })
        verify(!findChild(view, "detailsPanel").visible)
        compare(view.detailsMessage, null)
        var forwarded = null
        tryVerify(function () { forwarded = historyRow(view, "worth forwarding"); return forwarded !== null })
        tryVerify(function () { return forwarded.isForward })
        verify(findChild(forwarded, "messageForwarded").visible)
        compare(window.popupList.length, 0)
        // The peer got it as a forward.
        var received = null
        tryVerify(function () {
            received = realCores.peerLastReceived()
            return received.text === "worth forwarding"
        })
        verify(received.isForward)
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            view.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/chat-view-forwarded.png"))
            wait(100)
        }
        // A contact chosen in the panel: the message goes to the contact's conversation, which opens.
        findChild(forwarded, "messageOptionsMenu").open()
        clickWhenSettled(findChild(forwarded, "forwardButton"))
        tryVerify(function () { panel = findChild(view, "forwardToList"); return panel !== null })
        var contacts = findChild(panel, "forwardContactList")
        verify(contacts.visible)
        contacts.contactSelected(realCores.contact({ "name": "Bob Home", "address": "sip:bob@127.0.0.1" }))
        tryCompare(view, "peerAddress", "sip:bob@127.0.0.1")
        verify(!findChild(view, "detailsPanel").visible)
        tryVerify(function () {
            var history = findChild(view, "historyView")
            for (var i = 0; i < history.count; ++i) {
                var item = history.itemAtIndex(i)
                var text = item ? findChild(item, "messageText") : null
                if (text && text.visible && text.getText(0, text.length) === "worth forwarding" && item.isForward)
                    return true
            }
            return false
        })
    }

    // A contact chosen to forward to, whose conversation the SIP core cannot make (no account to make it with): told
    // in the window of the view, where the user chose (here not the main window, as in the calls window's
    // conversation); the panel stays and the contact may be chosen again, which tells it again.
    Component {
        id: mainWindowComponent
        AbstractWindow {
            width: 400
            height: 300
        }
    }
    function test_forwardToAContactWithoutConversation() {
        var mainWindow = createTemporaryObject(mainWindowComponent, null)
        mainWindow.show()
        var window = createView()
        var view = window.view
        realCores.actAsApplication(mainWindow)
        var row = sendText(view, "forward me, if you can")
        mouseMove(findChild(row, "messageBubble"))
        tryVerify(function () { return findChild(row, "messageActions").visible })
        clickWhenSettled(findChild(row, "messageOptionsMenu"))
        clickWhenSettled(findChild(row, "forwardButton"))
        var panel = null
        tryVerify(function () { panel = findChild(view, "forwardToList"); return panel !== null })
        var contacts = findChild(panel, "forwardContactList")
        // The row of the contact (each row's area is a child of the row, which is named for the contact).
        var areaOf = function (item, name) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "contactArea" && child.parent.Accessible.name === name && child.visible)
                    return child
                var found = areaOf(child, name)
                if (found)
                    return found
            }
            return null
        }
        realCores.clearDefaultAccount()
        var told = "Failed to create 1-1 conversation with sip:alice@127.0.0.1!"
        for (var attempt = 1; attempt <= 2; ++attempt) {
            // What the SIP-core side logs of the failure.
            ignoreWarning("failed to get account, return")
            ignoreWarning("failed to create chatroom params for address sip:alice@127.0.0.1")
            ignoreWarning("[Utils] Failed to create 1-1 conversation with sip:alice@127.0.0.1 !")
            clickWhenSettled(function () { return areaOf(contacts, "Alice Martin") })
            tryVerify(function () {
                return window.popupList.filter(popup => popup.description === told).length === attempt
            })
            compare(mainWindow.popupList.length, 0)
            verify(findChild(view, "detailsPanel").visible)
            compare(view.peerAddress, "sip:bob@127.0.0.1")
        }
        verify(realCores.setDefaultAccount("sip:me@127.0.0.1"))
    }
}
