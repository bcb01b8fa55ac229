import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp

// The conversations tab in a window of the program over the conversation list of the SIP core: a message that the
// peer writes is listed (its text as plain text, unread), opened in the conversation view and told to the
// application; the row menu mutes and deletes after a confirmation; an address opens its conversation; the
// new-conversation and group pages, the group checks, the search and the empty state; a user's thousands of
// conversations.
TestCase {
    id: testCase
    name: "ChatPage"
    when: windowShown

    property var chatList: null

    function initTestCase() {
        realCores.setOwnAccount(true)
        realCores.settle()
        // Voice messages record from a sound file.
        verify(realCores.useCaptureDevice("file"))
        chatList = realCores.chatList()
        AppCpp.chats = chatList
    }
    function cleanup() {
        realCores.actAsApplication(null)
    }
    function cleanupTestCase() {
        AppCpp.chats = null
        AppCpp.currentChat = null
        realCores.setOwnAccount(false)
        realCores.settle()
    }
    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            width: 1100
            height: 700
            property alias page: page
            ChatPage {
                id: page
                anchors.fill: parent
            }
        }
    }

    function createPage() {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        realCores.actAsApplication(window)
        var list = findChild(window.page, "chatListView")
        verify(list !== null)
        tryCompare(list, "loading", false)
        return window
    }
    // The row of the list whose preview reads the text, or null.
    function rowWithText(list, text) {
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            var preview = row ? findChild(row, "lastMessageText") : null
            if (preview && preview.text === text)
                return row
        }
        return null
    }
    // The index of the conversation whose last message reads the text, or -1.
    function indexWithText(list, text) {
        for (var i = 0; i < list.count; ++i) {
            var chat = list.chatProxy.getAt(i)
            if (chat && chat.core && chat.core.lastMessageText === text)
                return i
        }
        return -1
    }
    // That conversation's row, brought into view first (rows are made only as they come into view; conversations
    // updated within the same second may stand in any order); null until it is made.
    function rowShowingText(list, text) {
        var i = indexWithText(list, text)
        if (i < 0)
            return null
        list.positionViewAtIndex(i, ListView.Contain)
        return list.itemAtIndex(i)
    }
    function rowOf(list, peerPart) {
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            if (row && row.chatCore && row.chatCore.peerAddress.indexOf(peerPart) >= 0)
                return row
        }
        return null
    }
    function popupTexts(window) {
        return window.popupList.map(popup => popup.description)
    }
    function snapshot(window, name) {
        var folder = realCores.snapshotFolder()
        if (folder.length === 0)
            return
        var saved = false
        window.page.grabToImage(result => saved = result.saveToFile(folder + "/" + name + ".png"))
        tryVerify(function () { return saved })
    }

    function test_1_writtenMessageIsListedAndOpened() {
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        verify(realCores.peerWrites("hello <b>me</b>"))
        var row = null
        tryVerify(function () { row = rowWithText(list, "hello <b>me</b>"); return row !== null })
        var preview = findChild(row, "lastMessageText")
        compare(preview.textFormat, Text.PlainText)
        tryCompare(findChild(row, "unreadCount"), "unread", 1)
        compare(findChild(row, "chatTitle").font.weight, Typography.p2.weight)
        // The other party's message has no delivery mark.
        verify(!findChild(row, "deliveryMark").visible)
        verify(findChild(row, "activityDate").text.length > 0)
        verify(!page.showDefaultItem)
        compare(page.selectedChatGui, null)
        clickWhenSettled(function () {
            row = rowWithText(list, "hello <b>me</b>")
            return row ? findChild(row, "chatRowArea") : null
        })
        tryVerify(function () { return page.selectedChatGui !== null })
        tryVerify(function () { row = rowWithText(list, "hello <b>me</b>"); return row !== null })
        compare(page.selectedChatGui.core.identifier, row.chatCore.identifier)
        compare(AppCpp.currentChat, page.selectedChatGui)
        var view = findChild(page, "selectedChatView")
        verify(view.visible)
        compare(view.chat.core.identifier, row.chatCore.identifier)
        snapshot(window, "chat-page-selected")
        // Hidden, the page no longer tells the application of the conversation on screen.
        page.visible = false
        compare(AppCpp.currentChat, null)
        page.visible = true
        compare(AppCpp.currentChat, page.selectedChatGui)
    }

    function test_2_rowMenuMutesAndDeletes() {
        var window = createPage()
        var list = findChild(window.page, "chatListView")
        verify(realCores.peerWrites("to be deleted"))
        // The row is looked up again at each step: a reload of the list makes its rows anew.
        var theRow = () => rowWithText(list, "to be deleted")
        tryVerify(function () { return theRow() !== null })
        var identifier = theRow().chatCore.identifier
        // Mute, then unmute, through the row's menu (its entries are triggered where they show: the popup of a row
        // that only shows under the pointer moves when it opens).
        function menuEntry(name) {
            var row = theRow()
            findChild(row, "chatroomPopup").open()
            var entry = findChild(row, name)
            tryVerify(function () { return entry.visible && findChild(theRow(), "chatroomPopup").popup.opened })
            return entry
        }
        verify(!findChild(theRow(), "mutedMark").visible)
        clickWhenSettled(menuEntry("muteButton"))
        tryVerify(function () { return findChild(theRow(), "mutedMark").visible })
        compare(findChild(theRow(), "muteButton").text, "Unmute")
        clickWhenSettled(menuEntry("muteButton"))
        tryVerify(function () { return !findChild(theRow(), "mutedMark").visible })
        // A one-to-one conversation cannot be left.
        var markAsRead = menuEntry("markAsReadButton")
        verify(!findChild(theRow(), "leaveButton").visible)
        clickWhenSettled(markAsRead)
        tryCompare(findChild(theRow(), "unreadCount"), "unread", 0)
        compare(findChild(theRow(), "chatTitle").font.weight, Typography.p1.weight)
        // Delete asks first; cancelled, the conversation stays.
        clickWhenSettled(menuEntry("deleteButton"))
        var dialog = null
        tryVerify(function () { dialog = findChild(window, "confirmationPopup"); return dialog !== null && dialog.opened })
        compare(dialog.title, "Delete the conversation?")
        compare(dialog.text, "This conversation and all its messages will be deleted. Do you want to continue?")
        dialog.rejected()
        dialog.close()
        wait(200)
        verify(theRow() !== null)
        clickWhenSettled(menuEntry("deleteButton"))
        tryVerify(function () {
            var dialogs = findChild(window, "confirmationPopup")
            dialog = dialogs && dialogs.opened ? dialogs : null
            return dialog !== null
        })
        dialog.accepted()
        dialog.close()
        tryVerify(function () { return theRow() === null })
        for (var i = 0; i < list.count; ++i) {
            var other = list.itemAtIndex(i)
            verify(!other || !other.chatCore || other.chatCore.identifier !== identifier)
        }
    }

    // The main layout asks for the conversation with an address: the page opens it, creating it when needed, and
    // selects it, also from the new-conversation page.
    function test_3_addressOpensItsConversation() {
        var window = createPage()
        var page = window.page
        var stack = findChild(page, "listStackView")
        page.goToNewChat()
        compare(stack.currentItem.objectName, "newChatItem")
        // A conversation that the list does not hold yet is made: a usual case, which warns of nothing.
        page.remoteAddress = ""
        page.remoteAddress = "sip:carla@127.0.0.1"
        tryVerify(function () { return page.selectedChatGui !== null })
        verify(page.selectedChatGui.core.peerAddress.indexOf("carla") >= 0)
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "chatListItem")
        var list = findChild(page, "chatListView")
        tryVerify(function () { return list.currentIndex >= 0 })
        compare(list.currentChatGui.core.identifier, page.selectedChatGui.core.identifier)
    }

    // A conversation the view shows by itself (as after a forward there) becomes the selected one of the list and
    // the one the application is told is on screen.
    function test_3b_conversationOpenedByTheView() {
        verify(realCores.chat("sip:dave@127.0.0.1") !== null)
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        tryVerify(function () { return list.count >= 2 })
        clickWhenSettled(function () {
            var row = list.itemAtIndex(0)
            return row ? findChild(row, "chatRowArea") : null
        })
        tryVerify(function () { return page.selectedChatGui !== null })
        var target = list.chatProxy.getAt(1)
        verify(target && target.core)
        verify(target.core.identifier !== page.selectedChatGui.core.identifier)
        var view = findChild(page, "selectedChatView")
        view.chat = target
        tryVerify(function () {
            return page.selectedChatGui && page.selectedChatGui.core.identifier === target.core.identifier
        })
        tryVerify(function () {
            return list.currentChatGui && list.currentChatGui.core.identifier === target.core.identifier
        })
        compare(AppCpp.currentChat.core.identifier, target.core.identifier)
        compare(view.chat.core.identifier, target.core.identifier)
    }

    // Two conversations of one person under two addresses (with and without a port) have the same title: each row
    // names its address; a title of its own names none.
    function test_3c_sameTitleShowsTheAddress() {
        verify(realCores.chat("sip:erin@127.0.0.1") !== null)
        verify(realCores.chat("sip:erin@127.0.0.1:5070") !== null)
        var window = createPage()
        var list = findChild(window.page, "chatListView")
        var rows = function () {
            var found = []
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var row = list.itemAtIndex(i)
                if (row && row.chatCore && row.chatCore.peerAddress.indexOf("erin@") >= 0)
                    found.push(row)
            }
            return found
        }
        tryVerify(function () { return rows().length === 2 })
        var shown = rows().map(function (row) {
            var address = findChild(row, "chatTitleAddress")
            return address.visible ? findChild(row, "chatTitle").text + " " + address.text : ""
        }).sort()
        var title = rows()[0].chatCore.title
        compare(rows()[1].chatCore.title, title)
        compare(shown, [title + " erin@127.0.0.1", title + " erin@127.0.0.1:5070"])
        snapshot(window, "chat-list-same-title")
        // Another conversation, titled after its own person, names no address.
        var other = rowOf(list, "carla")
        if (other)
            verify(!findChild(other, "chatTitleAddress").visible)
    }

    // One person under two addresses whose titles differ (a name the other side gave, "Dana", and the address's
    // user, "dana"): each row names its address all the same.
    function test_3d_samePersonShowsTheAddress() {
        verify(realCores.chat("\"Dana\" <sip:dana@127.0.0.1:5070>") !== null)
        verify(realCores.chat("sip:dana@127.0.0.1") !== null)
        var window = createPage()
        var list = findChild(window.page, "chatListView")
        var rows = function () {
            var found = []
            for (var i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                var row = list.itemAtIndex(i)
                if (row && row.chatCore && row.chatCore.peerAddress.indexOf("dana@") >= 0)
                    found.push(row)
            }
            return found
        }
        tryVerify(function () { return rows().length === 2 })
        var titles = rows().map(row => findChild(row, "chatTitle").text).sort()
        compare(titles, ["Dana", "dana"])
        var shown = rows().map(function (row) {
            var address = findChild(row, "chatTitleAddress")
            return address.visible ? findChild(row, "chatTitle").text + " " + address.text : ""
        }).sort()
        compare(shown, ["Dana dana@127.0.0.1:5070", "dana dana@127.0.0.1"])
        snapshot(window, "chat-list-same-person")
    }

    TextMetrics {
        id: shownAddress
        elide: Text.ElideMiddle
    }
    TextMetrics {
        id: shownWidth
    }
    // One person under two addresses, a long name beside the address with a port (and the row's menu button, which
    // a hovered row shows): the address is cut in its middle, so that its end, the port that tells the two apart,
    // stays in view.
    function test_3e_addressCutInItsMiddle() {
        verify(realCores.chat("\"Frank Long\" <sip:frank@127.0.0.1:5070>") !== null)
        verify(realCores.chat("sip:frank@127.0.0.1") !== null)
        var window = createPage()
        var list = findChild(window.page, "chatListView")
        // Looked up each time: the list may make its rows anew while the conversations arrive.
        var addressOf = function () {
            var row = rowOf(list, "frank@127.0.0.1:5070")
            var address = row ? findChild(row, "chatTitleAddress") : null
            return address && address.visible ? address : null
        }
        tryVerify(function () { return addressOf() !== null })
        mouseMove(rowOf(list, "frank@127.0.0.1:5070"))
        tryVerify(function () { var row = rowOf(list, "frank@127.0.0.1:5070")
                                return row && findChild(row, "chatroomPopup").visible })
        tryVerify(function () {
            var address = addressOf()
            if (!address || address.width <= 0 || address.width >= address.implicitWidth)
                return false
            shownAddress.font = address.font
            shownAddress.elideWidth = address.width
            shownAddress.text = address.text
            shownWidth.font = address.font
            shownWidth.text = shownAddress.elidedText
            // What the row draws is the address cut in its middle, on one line.
            return address.lineCount === 1 && Math.abs(address.contentWidth - shownWidth.advanceWidth) < 1
        })
        verify(shownAddress.elidedText.endsWith(":5070"), shownAddress.elidedText)
        snapshot(window, "chat-list-port")
    }

    // A conversation the SIP core cannot make (no account to make it with): the user who picked its contact is told
    // in the main window, not in the calls window, which the program keeps hidden until a call; the contact may be
    // picked again, and is told again.
    Component {
        id: hiddenWindowComponent
        AbstractWindow {
            width: 400
            height: 300
        }
    }
    function test_3f_conversationNotMadeIsTold() {
        var window = createPage()
        var page = window.page
        var callsWindow = createTemporaryObject(hiddenWindowComponent, null)
        realCores.actAsApplication(window, callsWindow)
        realCores.clearDefaultAccount()
        var stack = findChild(page, "listStackView")
        clickWhenSettled(findChild(page, "newChatButton"))
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "newChatItem")
        var contacts = findChild(stack.currentItem, "contactList")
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
        var alice = function () { return areaOf(contacts, "Alice Martin") }
        var told = "Failed to create 1-1 conversation with sip:alice@127.0.0.1!"
        for (var attempt = 1; attempt <= 2; ++attempt) {
            // What the SIP-core side logs of the failure.
            ignoreWarning("failed to get account, return")
            ignoreWarning("failed to create chatroom params for address sip:alice@127.0.0.1")
            ignoreWarning("[Utils] Failed to create 1-1 conversation with sip:alice@127.0.0.1 !")
            clickWhenSettled(alice)
            tryVerify(function () { return popupTexts(window).filter(text => text === told).length === attempt })
            compare(callsWindow.popupList.length, 0)
            compare(page.selectedChatGui, null)
        }
        verify(realCores.setDefaultAccount("sip:me@127.0.0.1"))
    }

    function test_4_newConversationAndGroupChecks() {
        var window = createPage()
        var page = window.page
        var stack = findChild(page, "listStackView")
        var list = findChild(page, "chatListView")
        clickWhenSettled(findChild(page, "newChatButton"))
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "newChatItem")
        compare(list.currentIndex, -1)
        // Without a conference server the form offers no group.
        var form = findChild(stack.currentItem, "newChatForm")
        verify(!form.startGroupButtonVisible)
        clickWhenSettled(findChild(stack.currentItem, "newChatBackButton"))
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "chatListItem")
        page.goToNewChat()
        tryCompare(stack, "busy", false)
        stack.currentItem.newChatForm.groupCreationRequested()
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "groupChatItem")
        snapshot(window, "chat-page-group")
        // No name, no participant, not registered: all three are told and nothing is created.
        var group = stack.currentItem
        group.groupCreationRequested()
        compare(group.groupNameItem.errorMessage, "A name must be set for the group")
        tryVerify(function () {
            var texts = popupTexts(window)
            return texts.indexOf("Please select at least one participant") >= 0
                    && texts.indexOf("You are not connected") >= 0
        })
        compare(group.groupChatObj, null)
        group.returnRequested()
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "newChatItem")
    }

    function test_5_searchWithoutResult() {
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        tryVerify(function () { return list.count > 0 })
        var field = findChild(findChild(page, "chatSearchBar"), "searchTextField")
        field.text = "no-such-conversation-here"
        tryCompare(list, "count", 0)
        tryCompare(list, "loading", false)
        var empty = findChild(page, "emptyListText")
        verify(empty.visible)
        compare(empty.text, "No result…")
        verify(findChild(page, "chatSearchBar").visible)
        verify(!page.showDefaultItem)
        field.text = ""
        tryVerify(function () { return list.count > 0 })
        verify(!empty.visible)
    }

    // Rows are made as they come into view, not all of them; marking all conversations read goes through the list's
    // conversations, not its rows. The sixty conversations are the user's already, as a start finds them, listed in
    // one load: made one by one as the user makes one, each was opened in turn as the list took it, sixty
    // conversation views built and dropped before the message's row, which took past 90 s on a loaded machine.
    function test_5b_markAllAsReadBeyondTheRows() {
        var crowd = []
        for (var i = 0; i < 60; ++i)
            crowd.push("sip:crowd" + i + "@127.0.0.1")
        verify(realCores.existingChats(crowd))
        verify(realCores.peerWrites("read through the list"))
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        var row = null
        tryVerify(function () { row = rowShowingText(list, "read through the list"); return row !== null })
        var chat = row.chatCore
        tryVerify(function () { return list.count >= 61 })
        tryVerify(function () { return chat.unreadMessagesCount > 0 })
        // None of them was opened: the user opened none.
        verify(!page.selectedChatGui, "a conversation was opened")
        // The list has made what it makes of the rows once it stands still.
        tryVerify(function () { return !list.moving && !list.flicking })
        waitForItemPolished(list)
        var built = 0
        for (var j = 0; j < list.count; ++j)
            if (list.itemAtIndex(j))
                built += 1
        // The rows in view only: far fewer than the conversations.
        verify(built < list.count / 2, built + " rows made of " + list.count)
        // Away from the conversation, until its row is gone.
        var far = indexWithText(list, "read through the list") < list.count / 2
        tryVerify(function () {
            if (far)
                list.positionViewAtEnd()
            else
                list.positionViewAtBeginning()
            var index = indexWithText(list, "read through the list")
            return index >= 0 && list.itemAtIndex(index) === null
        })
        // Marked read as the user does: the list's menu, then its entry, which closes the menu.
        var menu = findChild(page, "chatListMenu")
        clickWhenSettled(menu)
        tryCompare(menu.popup, "opened", true)
        clickWhenSettled(findChild(page, "markAllAsReadButton"))
        tryCompare(chat, "unreadMessagesCount", 0)
        tryCompare(menu.popup, "visible", false)
    }

    // A conversation whose creation hangs: the waiting can be given up, and ends by itself after a time with the
    // reason; either way the half-made conversation is deleted. (The SIP core cannot be held in that state at will:
    // a small object with the conversation's state, its signal and its deletion stands for it.)
    Component {
        id: pendingChatComponent
        QtObject {
            property int deletions: 0
            property QtObject core: QtObject {
                property int state: TalvioEnums.ChatRoomState.CreationPending
                signal chatRoomStateChanged
                function lDelete() {
                    deletions += 1
                }
            }
        }
    }
    function test_5c_pendingCreationGivenUp() {
        // The stand-in for a conversation still being created has what the page reads and calls of a real one, of
        // the same kinds.
        var real = realCores.chat("sip:bob@127.0.0.1")
        verify(real !== null)
        var standIn = createTemporaryObject(pendingChatComponent, testCase)
        for (var name of ["state", "chatRoomStateChanged", "lDelete"])
            compare(typeof standIn.core[name], typeof real.core[name], name)
        compare(typeof real.core.state, "number")
        var window = createPage()
        var page = window.page
        // Given up by the user.
        var first = createTemporaryObject(pendingChatComponent, testCase)
        page.remoteChat = first
        tryVerify(function () { return window.loadingPopup.opened })
        verify(window.loadingPopup.cancelButtonVisible)
        var cancel = findChild(window.loadingPopup.contentItem, "loadingCancelButton")
        tryVerify(function () { return cancel.visible && cancel.width > 0 })
        mouseClick(cancel)
        tryVerify(function () { return !window.loadingPopup.opened })
        compare(first.deletions, 1)
        // No answer in time.
        page.creationTimeout = 50
        var second = createTemporaryObject(pendingChatComponent, testCase)
        page.remoteChat = second
        tryVerify(function () { return window.loadingPopup.opened })
        tryVerify(function () {
            return popupTexts(window).indexOf("Chat room creation failed!") >= 0
        })
        tryVerify(function () { return !window.loadingPopup.opened })
        compare(second.deletions, 1)
        page.remoteChat = null
    }

    // Each wait belongs to the conversation it was opened for. A display request for another address during a wait
    // (asked before anything else runs) opens that conversation; the first wait's time-out then deletes only its own
    // half-made conversation and says so, and a conversation made after another was asked for is not opened.
    function test_5c2_waitBelongsToItsConversation() {
        var other = realCores.chat("sip:bob@127.0.0.1")
        verify(other !== null)
        var window = createPage()
        var page = window.page
        var deletedElsewhere = 0
        other.core.lDelete.connect(function () { deletedElsewhere += 1 })
        page.creationTimeout = 300
        var first = createTemporaryObject(pendingChatComponent, testCase)
        page.remoteChat = first
        page.remoteChat = other
        // The list's own object of that conversation is selected (realCores made another of the same room).
        var shownIsOther = function () {
            return page.selectedChatGui !== null && page.selectedChatGui.core.identifier === other.core.identifier
        }
        tryVerify(shownIsOther)
        tryVerify(function () { return first.deletions === 1 })
        tryVerify(function () { return popupTexts(window).indexOf("Chat room creation failed!") >= 0 })
        tryVerify(function () { return !window.loadingPopup.opened })
        compare(deletedElsewhere, 0)
        verify(shownIsOther())
        window.popupList.forEach(popup => popup.close())
        // Made after another conversation was asked for: its wait ends, nothing opens, nothing is deleted or said.
        page.creationTimeout = 30000
        var late = createTemporaryObject(pendingChatComponent, testCase)
        page.remoteChat = late
        tryVerify(function () { return window.loadingPopup.opened })
        page.remoteChat = other
        late.core.state = TalvioEnums.ChatRoomState.Created
        late.core.chatRoomStateChanged()
        tryVerify(function () { return !window.loadingPopup.opened })
        verify(shownIsOther())
        compare(late.deletions, 0)
        compare(popupTexts(window).length, 0)
        page.remoteChat = null
    }

    // Waits until the rows in view stand still (the list makes them as the conversations arrive), so that a search
    // starts from a list that has stopped changing.
    function settleRows(list) {
        var last = -1
        var steady = 0
        tryVerify(function () {
            var made = 0
            for (var i = 0; i < list.count; ++i)
                if (list.itemAtIndex(i))
                    made += 1
            steady = made === last ? steady + 1 : 0
            last = made
            return steady >= 5
        })
    }
    // Opens the conversation of that peer from its row and gives its view.
    function openRow(page, list, peerPart) {
        clickWhenSettled(function () {
            var row = rowOf(list, peerPart)
            return row ? findChild(row, "chatRowArea") : null
        })
        tryVerify(function () {
            return page.selectedChatGui !== null && page.selectedChatGui.core.peerAddress.indexOf(peerPart) >= 0
        })
        return findChild(page, "selectedChatView")
    }

    // A message in another conversation moves that one to the top of the list: the open conversation stays as it
    // was, a voice message being recorded, the text being written with its cursor, the reply being written.
    function test_5d_reorderKeepsTheOpenConversation() {
        verify(realCores.peerWrites("bob first"))
        verify(realCores.chat("sip:fay@127.0.0.1") !== null)
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        var view = openRow(page, list, "fay")
        var changes = 0
        view.chatChanged.connect(function () { changes += 1 })
        var composer = findChild(view, "messageSender")
        var area = findChild(composer, "sendingTextArea")
        // The text being written, with its cursor, and the reply being written.
        area.insert(0, "hello world")
        area.cursorPosition = 2
        view.replyingToMessage = true
        // The list orders by the conversations' times, which count seconds, and leaves equal times in their order:
        // the new message comes in a later second than the open conversation's time (its room was just made).
        var openedAt = Math.floor(view.chat.core.lastUpdatedTime.getTime() / 1000)
        tryVerify(function () { return Math.floor(Date.now() / 1000) > openedAt }, 3000)
        verify(realCores.peerWrites("bob again"))
        tryVerify(function () {
            var top = list.itemAtIndex(0)
            var preview = top ? findChild(top, "lastMessageText") : null
            return preview !== null && preview.text === "bob again"
        })
        compare(changes, 0)
        compare(composer.text, "hello world")
        compare(area.cursorPosition, 2)
        verify(view.replyingToMessage)
        compare(view.chat.core.peerAddress.indexOf("fay") >= 0, true)
        view.replyingToMessage = false
        area.clear()
        // A voice message being recorded, while the user types in the list's search field and the open
        // conversation stays listed.
        mouseClick(findChild(composer, "recordButton"))
        var row = null
        tryVerify(function () { row = findChild(composer, "voiceRow"); return row !== null })
        var voice = findChild(row, "voiceMessage")
        tryVerify(function () { return voice.isRecording })
        tryCompare(composer.contentItem, "busy", false)
        var file = voice.recorderCore.file
        var search = findChild(page, "chatSearchBar")
        settleRows(list)
        findChild(search, "searchTextField").text = "fa"
        tryVerify(function () { return rowOf(list, "bob") === null && rowOf(list, "fay") !== null })
        search.clearText()
        tryVerify(function () { return rowOf(list, "bob") !== null })
        compare(changes, 0)
        compare(findChild(composer, "voiceRow"), row)
        verify(voice.isRecording)
        verify(UtilsCpp.fileExists(file))
        mouseClick(findChild(row, "cancelVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryVerify(function () { return !UtilsCpp.fileExists(file) })
    }

    // What was written to a conversation stays with it when a search of the list hides it and the list makes its
    // conversation objects again.
    function test_5e_draftKeptWhenTheListHidesItsConversation() {
        verify(realCores.chat("sip:zed@127.0.0.1") !== null)
        verify(realCores.chat("sip:yuri@127.0.0.1") !== null)
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        var field = findChild(findChild(page, "chatSearchBar"), "searchTextField")
        settleRows(list)
        field.text = "zed"
        tryVerify(function () { return list.count === 1 && rowOf(list, "zed") !== null })
        var view = openRow(page, list, "zed")
        var composer = findChild(view, "messageSender")
        findChild(composer, "sendingTextArea").insert(0, "zed draft")
        compare(view.chat.core.sendingText, "zed draft")
        field.text = "yuri"
        tryVerify(function () { return rowOf(list, "zed") === null && rowOf(list, "yuri") !== null })
        field.text = "zed"
        tryVerify(function () { return list.count === 1 && rowOf(list, "zed") !== null })
        view = openRow(page, list, "zed")
        tryCompare(composer, "text", "zed draft")
        compare(view.chat.core.sendingText, "zed draft")
        findChild(composer, "sendingTextArea").clear()
        compare(view.chat.core.sendingText, "")
        field.text = ""
        tryVerify(function () { return rowOf(list, "yuri") !== null })
        settleRows(list)
    }

    // A file sent with no file server set up: the conversation's row shows its last message with the warning mark,
    // as a message not delivered.
    function test_5f_fileNotSentMarkedInTheList() {
        verify(realCores.chat("sip:uma@127.0.0.1") !== null)
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        settleRows(list)
        var view = openRow(page, list, "uma")
        var composer = findChild(view, "messageSender")
        composer._emitFiles([String(Qt.resolvedUrl("ChatPageTest.qml"))])
        tryCompare(view.attachments, "count", 1)
        composer.requestSend()
        tryCompare(view.chat.core, "lastMessageState", TalvioEnums.ChatMessageState.StateFileTransferError)
        var mark = null
        tryVerify(function () {
            var row = rowOf(list, "uma")
            mark = row ? findChild(row, "deliveryMark") : null
            return mark !== null && mark.visible
        })
        compare(String(mark.imageSource), String(AppIcons.warningCircle))
        snapshot(window, "chat-list-file-not-sent")
    }

    Component {
        id: resetSpy
        SignalSpy {
            signalName: "modelReset"
        }
    }
    // A user's thousands of conversations: whether another conversation has a row's title or person (the row then
    // names its address) is a look-up of what the list counts, not a walk. Each row in view walked every
    // conversation, a wrapper made for each, whenever the list changed (26,000 objects made for a conversation that
    // came, one deleted out of view, or a contact named for one of them, where a new row makes some 1,500).
    function test_7_thousandsOfConversationsNameTheirAddressesByLookUp() {
        var crowd = []
        for (var i = 0; i < 2000; ++i)
            crowd.push("sip:throng" + i + "@127.0.0.1")
        // One person under two addresses among them.
        crowd.push("sip:twin@127.0.0.1")
        crowd.push("sip:twin@127.0.0.1:5070")
        verify(realCores.existingChats(crowd))
        var resets = createTemporaryObject(resetSpy, testCase, { "target": testCase.chatList })
        var window = createPage()
        var list = findChild(window.page, "chatListView")
        // The application's list, which took them one by one as they were made, reads them again as the page takes
        // it.
        tryVerify(function () { return resets.count > 0 && list.count >= crowd.length })
        var chatOf = function (peer) {
            for (var i = 0; i < list.count; ++i) {
                var chat = list.chatProxy.getAt(i)
                if (chat && chat.core && chat.core.peerAddress === peer)
                    return { "chat": chat, "index": i }
            }
            return null
        }
        // The address a conversation's row names ("" for none), its row brought into view; null before it is made.
        var shownFor = function (peer) {
            var found = chatOf(peer)
            if (!found)
                return null
            list.positionViewAtIndex(found.index, ListView.Contain)
            var row = list.itemAtIndex(found.index)
            var address = row ? findChild(row, "chatTitleAddress") : null
            return address ? (address.visible ? address.text : "") : null
        }
        tryVerify(function () { return shownFor("sip:twin@127.0.0.1") === "twin@127.0.0.1" })
        tryVerify(function () { return shownFor("sip:twin@127.0.0.1:5070") === "twin@127.0.0.1:5070" })
        tryVerify(function () { return shownFor("sip:throng7@127.0.0.1") === "" })
        // The twins in the middle of the view, the avatars drawn.
        list.positionViewAtIndex(chatOf("sip:twin@127.0.0.1").index, ListView.Center)
        tryVerify(function () {
            if (list.moving)
                return false
            for (var i = 0; i < list.count; ++i) {
                var row = list.itemAtIndex(i)
                var avatar = row ? findChild(row, "chatAvatar") : null
                if (avatar && avatar.status !== Loader.Ready)
                    return false
            }
            return true
        })
        snapshot(window, "chat-list-thousands")
        var seventh = chatOf("sip:throng7@127.0.0.1").chat
        var gone = chatOf("sip:throng1500@127.0.0.1").chat
        // Back at the top, once the list's scrolling animation is over.
        list.positionViewAtBeginning()
        tryVerify(function () { return list.atYBeginning && !list.moving })
        waitForItemPolished(list)
        var rows = 0
        for (var j = 0; j < list.count; ++j)
            if (list.itemAtIndex(j))
                rows += 1
        verify(rows > 5, rows + " rows in view")
        // What the rows make of each change a user's list sees.
        var changes = [{
                "what": "a conversation that comes",
                "change": function () { verify(realCores.existingChats(["sip:newcomer@127.0.0.1"])) },
                "done": function (count) { return list.count === count + 1 }
            }, {
                "what": "a conversation deleted out of view",
                "change": function () { gone.core.lDelete() },
                "done": function (count) { return list.count === count - 1 }
            }, {
                "what": "a contact named for one of them",
                "change": function () { realCores.addBookContact("Throng Seven", "sip:throng7@127.0.0.1") },
                "done": function () { return seventh.core.title === "Throng Seven" }
            }]
        for (var k = 0; k < changes.length; ++k) {
            var count = list.count
            objectsMade.start()
            changes[k].change()
            tryVerify(function () { return changes[k].done(count) }, 0, changes[k].what + " is not in the list")
            waitForItemPolished(list)
            var made = objectsMade.made()
            objectsMade.stop()
            verify(made < 5000, made + " objects made for " + changes[k].what + " with " + rows + " rows in view of "
                   + list.count + " conversations")
        }
        compare(shownFor("sip:twin@127.0.0.1:5070"), "twin@127.0.0.1:5070")
        compare(shownFor("sip:throng7@127.0.0.1"), "")
        // Another contact of that name: both conversations are titled so, and both rows name their addresses.
        realCores.addBookContact("Throng Seven", "sip:throng8@127.0.0.1")
        tryVerify(function () { return shownFor("sip:throng8@127.0.0.1") === "throng8@127.0.0.1" })
        tryVerify(function () { return shownFor("sip:throng7@127.0.0.1") === "throng7@127.0.0.1" })
    }

    // Without conversations: the search field hides, the list says so and the right side offers a new one.
    function test_6_emptyState() {
        AppCpp.chats = null
        var window = createPage()
        var page = window.page
        var list = findChild(page, "chatListView")
        compare(list.count, 0)
        verify(!findChild(page, "chatSearchBar").visible)
        compare(findChild(page, "emptyListText").text, "No conversation in history")
        verify(page.showDefaultItem)
        snapshot(window, "chat-page-empty")
        clickWhenSettled(findChild(page, "noItemButton"))
        var stack = findChild(page, "listStackView")
        tryCompare(stack, "busy", false)
        compare(stack.currentItem.objectName, "newChatItem")
        verify(!page.showDefaultItem)
        AppCpp.chats = testCase.chatList
    }
}
