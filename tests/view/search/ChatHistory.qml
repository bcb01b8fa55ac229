import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp

// The history of a conversation of the SIP core (ChatMessagesListView) with the peer writing to it: pages of 20 read
// as the view reaches its top, the button down to the first unread message with the unread count, reading marked at
// the bottom, the jump to the message that a reply quotes, finding words, and the bubbles' footer and previews.
TestCase {
    id: testCase
    name: "ChatHistory"
    when: windowShown

    property var peerChat: null
    readonly property int written: 45

    function initTestCase() {
        realCores.setOwnAccount(true)
        realCores.settle()
        peerChat = realCores.chat(realCores.peerChatAddress())
        verify(peerChat !== null)
    }
    function cleanupTestCase() {
        realCores.setOwnAccount(false)
        realCores.settle()
    }
    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.actAsApplication(null)
    }

    Component {
        id: windowComponent
        AbstractWindow {
            width: 700
            height: 500
            property alias list: list
            ChatMessagesListView {
                id: list
                anchors.fill: parent
                clip: true
                backgroundColor: DefaultStyle.grey_0
            }
        }
    }
    function createList(chat) {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        window.list.chat = chat
        tryCompare(window.list, "loading", false)
        return window
    }
    // The bubble of the row, or null for an event row or a row not made.
    function bubbleAt(list, index) {
        var row = list.itemAtIndex(index)
        return row && row.chatMessage !== undefined ? row : null
    }
    function textOf(bubble) {
        var text = bubble ? findChild(bubble, "messageText") : null
        return text ? text.getText(0, text.length) : ""
    }
    // The text of the message of a row, read from the history's model (rows out of view have no item).
    function modelText(list, index) {
        var event = list.eventLogProxy.getEventAtIndex(index)
        var message = event && event.core ? event.core.chatMessageGui : null
        return message && message.core ? message.core.text : ""
    }
    function rowWithText(list, text) {
        for (var i = 0; i < list.count; ++i) {
            if (modelText(list, i) === text)
                return i
        }
        return -1
    }
    // Older pages until the history holds at least that many rows.
    function loadRows(list, rows) {
        while (list.count < rows) {
            var before = list.count
            list.eventLogProxy.displayMore()
            tryVerify(function () { return list.count > before })
        }
    }
    function snapshot(item, name) {
        if (realCores.snapshotFolder().length === 0)
            return
        wait(300)
        item.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/" + name + ".png"))
        wait(100)
    }

    // A few unread messages, all in view as the conversation opens: showing it reads them all, as before the history
    // came a page at a time.
    function test_0_fewUnreadReadAtOpening() {
        var before = peerChat.core.unreadMessagesCount
        for (var i = 0; i < 3; ++i)
            verify(realCores.peerWrites("short unread " + i))
        tryCompare(peerChat.core, "unreadMessagesCount", before + 3)
        var window = createList(peerChat)
        tryVerify(function () { return rowWithText(window.list, "short unread 2") >= 0 })
        tryCompare(peerChat.core, "unreadMessagesCount", 0)
        window.destroy()
    }

    // The peer writes 45 messages, all unread: the history opens on its newest 20 at the oldest unread of them, the
    // jump button carries the count, each reach of the top reads 20 older entries, and the bottom marks all read.
    function test_1_pagesAndUnreadJump() {
        // What other tests left unread in this conversation.
        var before = peerChat.core.unreadMessagesCount
        for (var i = 0; i < written; ++i)
            verify(realCores.peerWrites("page message " + i))
        tryCompare(peerChat.core, "unreadMessagesCount", before + written)
        var window = createList(peerChat)
        var list = window.list
        tryCompare(list, "count", 20)
        // Opened at the oldest unread message of the page, which is marked read.
        compare(modelText(list, 19), "page message " + (written - 20))
        compare(modelText(list, 0), "page message " + (written - 1))
        tryVerify(function () { return bubbleAt(list, 19) !== null && bubbleAt(list, 19).isFullyVisible })
        tryCompare(peerChat.core, "unreadMessagesCount", before + written - 1)
        var jump = findChild(list, "jumpToUnreadButton")
        verify(!list.atYEnd)
        verify(jump.visible)
        compare(jump.parent, list)
        tryCompare(findChild(jump, "jumpUnreadBadge"), "unread", before + written - 1)
        snapshot(window.list, "chat-history-unread")
        // Older pages as the view reaches its top (the oldest unread row of the page stands at the top, so the next
        // page comes at once), the last one shorter; then nothing more.
        tryCompare(list, "count", 40)
        tryVerify(function () { return !list.atYBeginning })
        list.contentY = list.originY
        tryVerify(function () { return list.count >= written })
        var all = list.count
        list.contentY = list.originY
        wait(300)
        compare(list.count, all)
        compare(rowWithText(list, "page message 0") >= 0, true)
        // The oldest loaded message opens a run of its sender.
        tryVerify(function () { return bubbleAt(list, list.count - 1) !== null })
        verify(bubbleAt(list, list.count - 1).isFirstMessage)
        // The button brings the first unread loaded message into view and marks it read.
        mouseClick(jump)
        tryCompare(peerChat.core, "unreadMessagesCount", before + written - 2)
        // At the bottom the whole conversation is read and the button goes.
        list.positionViewAtIndex(0, ListView.End)
        tryCompare(peerChat.core, "unreadMessagesCount", 0)
        tryVerify(function () { return !jump.visible })
    }

    // A reply quotes a message that the first page does not hold: a click on the quote loads the history back to it,
    // brings it to the middle of the view and highlights it.
    function test_2_replyJump() {
        var window = createList(peerChat)
        var list = window.list
        tryCompare(list, "count", 20)
        // The first message the peer wrote, loaded for the reply.
        loadRows(list, written)
        var first = rowWithText(list, "page message 0")
        verify(first > 0)
        var oldest = list.eventLogProxy.getEventAtIndex(first).core.chatMessageGui
        verify(oldest !== null)
        UtilsCpp.sendReplyMessage(oldest, peerChat, "an answer to the first", [])
        window.destroy()
        window = createList(peerChat)
        list = window.list
        var reply = null
        tryVerify(function () { reply = bubbleAt(list, 0); return reply && textOf(reply) === "an answer to the first" },defaultWaitCeiling, "row 0: " + modelText(list, 0) + " of " + list.count + ", item " + bubbleAt(list, 0))
        verify(reply.isReply)
        compare(findChild(reply, "messageReply").text, "page message 0")
        compare(findChild(reply, "messageReply").textFormat, Text.PlainText)
        compare(findChild(reply, "messageReplyLabel").text, "You replied")
        verify(list.count < written)
        snapshot(window.list, "chat-history-reply")
        mouseClick(findChild(reply, "messageReplyQuoteArea"))
        tryVerify(function () { return list.currentIndex > 0 })
        var quoted = null
        tryVerify(function () { quoted = bubbleAt(list, list.currentIndex); return quoted !== null })
        compare(textOf(quoted), "page message 0")
        tryVerify(function () { return findChild(quoted, "highlightRectangle").opacity > 0.5 })
        tryVerify(function () { return findChild(quoted, "highlightRectangle").opacity === 0 }, 3000)
    }

    // Finding words: the first match, "Last result reached" past the newest one, "No result found" for none.
    function test_3_find() {
        var window = createList(peerChat)
        var list = window.list
        tryCompare(list, "count", 20)
        list.filterText = "page message 42"
        tryVerify(function () { return list.currentIndex >= 0 })
        compare(textOf(bubbleAt(list, list.currentIndex)), "page message 42")
        list.findIndexWithFilter(true)
        tryVerify(function () { return window.popupList.length > 0 })
        compare(window.popupList[window.popupList.length - 1].description, "Last result reached")
        // The newest popup says it (the one before may have closed by itself, 5 s after it opened).
        list.filterText = "nobody wrote this"
        tryVerify(function () { return window.popupList.length > 0
                                       && window.popupList[window.popupList.length - 1].description === "No result found" })
        compare(list.lastIndexFoundWithFilter, -1)
    }

    // A match far back: the view shows the page around it (not the history down to it), the newer pages come under
    // it as the view scrolls towards its bottom (without jumping to them), and scrolling down reads them back to the
    // newest message, where what was written meanwhile is read (and not before).
    function test_3b_findFarBack() {
        var before = peerChat.core.unreadMessagesCount
        verify(realCores.peerWrites("far back target"))
        for (var i = 0; i < 130; ++i)
            verify(realCores.peerWrites("filler " + i))
        tryCompare(peerChat.core, "unreadMessagesCount", before + 131, 30000)
        // Read (at the bottom of a first view): the view opens at the newest message, on the first page alone.
        var reader = createList(peerChat)
        reader.list.positionViewAtIndex(0, ListView.End)
        tryCompare(peerChat.core, "unreadMessagesCount", 0, 10000)
        reader.destroy()
        var window = createList(peerChat)
        var list = window.list
        tryCompare(list, "count", 20)
        list.filterText = "far back target"
        tryVerify(function () { return list.currentIndex >= 0 }, 10000)
        var found = null
        tryVerify(function () { found = bubbleAt(list, list.currentIndex); return found !== null })
        compare(textOf(found), "far back target")
        // At most a page of older rows, the match and a page of newer ones (or two, when the view already asked for
        // the next).
        verify(list.count <= 61, "rows: " + list.count)
        verify(found.mapToItem(list, 0, 0).y >= 0 && found.mapToItem(list, 0, 0).y < list.height)
        // Scrolled down a little at a time, as a user scrolls: the next newer page comes under the rows before the view
        // reaches their end, so that the view does not jump to it.
        var windowRows = list.count
        var newest = modelText(list, 0)
        tryVerify(function () {
            if (list.count === windowRows && !list.atYEnd)
                list.contentY += 15
            return list.count > windowRows
        }, 20000)
        verify(modelText(list, 0) !== newest)
        verify(!list.atYEnd)
        // Written meanwhile: unread while the view reads pages far back, whose bottom is not the conversation's.
        verify(realCores.peerWrites("written while far back"))
        tryCompare(peerChat.core, "unreadMessagesCount", 1)
        // Down to the newest message, a page at a time; there, the conversation is read.
        var readEarly = false
        tryVerify(function () {
            list.positionViewAtIndex(0, ListView.End)
            if (modelText(list, 0) !== "written while far back" && peerChat.core.unreadMessagesCount === 0)
                readEarly = true
            return modelText(list, 0) === "written while far back"
        }, 20000)
        verify(!readEarly, "read before the newest message came")
        list.positionViewAtIndex(0, ListView.End)
        tryCompare(peerChat.core, "unreadMessagesCount", 0)
        verify(rowWithText(list, "far back target") > 0)
        var rows = []
        for (var row = 0; row < list.count; ++row)
            rows.push(modelText(list, row))
        for (var n = 0; n < 130; ++n)
            compare(rows.indexOf("filler " + n), 130 - n)
    }

    // The footer of an own message: the time, and the delivery icon following the state (hourglass or busy while
    // sending, then the delivered marks); a remote message has no icon. A message of emojis only has no bubble.
    function test_4_footerAndEmojis() {
        var before = peerChat.core.unreadMessagesCount
        verify(realCores.peerWrites("first of two"))
        verify(realCores.peerWrites("second of two"))
        tryCompare(peerChat.core, "unreadMessagesCount", before + 2)
        var window = createList(peerChat)
        var list = window.list
        tryVerify(function () { return modelText(list, 0) === "second of two" })
        var remote = null
        tryVerify(function () { remote = bubbleAt(list, 0); return remote !== null })
        verify(remote.isRemoteMessage)
        // Runs of one sender: of two messages of the peer in a row, only the older one opens a run.
        verify(!remote.isFirstMessage)
        verify(!findChild(remote, "messageDeliveryIcon").visible)
        peerChat.core.lSendTextMessage("\uD83D\uDE00\uD83D\uDE00")
        var own = null
        tryVerify(function () { own = bubbleAt(list, 0); return own && textOf(own).length > 0 && !own.isRemoteMessage })
        var icon = findChild(own, "messageDeliveryIcon")
        verify(icon.visible)
        tryVerify(function () { return icon.stateName === "check" || icon.stateName === "checks"
                                       || icon.stateName === "envelope" })
        verify(!findChild(own, "messageSendingIndicator").visible)
        var time = findChild(own, "messageTime").text
        verify(/^\d\d:\d\d$/.test(time), time)
        verify(own.chatBubbleContent.isOnlyEmojis)
        verify(!own.chatBubble.background.visible)
        verify(!remote.chatBubbleContent.isOnlyEmojis)
        verify(remote.chatBubble.background.visible)
        // Own messages sit on the right of the row, received ones on the left.
        verify(own.chatBubble.mapToItem(list, 0, 0).x > list.width / 2)
        verify(remote.chatBubble.mapToItem(list, 0, 0).x < list.width / 2)
    }

    Component {
        id: filesComponent
        ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.FilterContentType.All
        }
    }
    function sendFile(url) {
        var files = createTemporaryObject(filesComponent, testCase)
        files.addFiles([String(url).replace("file://", "")])
        tryCompare(files, "count", 1)
        peerChat.core.lSendMessage("", files.getAll())
    }
    // A message with one picture shows it large from its thumbnail; one with a text file shows the file's tile.
    function test_5_previews() {
        var window = createList(peerChat)
        var list = window.list
        sendFile(realCores.pictureFile("preview.png"))
        var own = null
        tryVerify(function () { own = bubbleAt(list, 0); return own && !own.isRemoteMessage
                                                              && own.chatMessage.core.hasFileContent })
        var image = findChild(own, "singleImageFile")
        tryVerify(function () { return image.visible && image.status === Image.Ready })
        // Shown at the size of its thumbnail.
        tryVerify(function () { return image.paintedWidth > 0 && image.paintedHeight > 0 && image.height > 0 })
        verify(!findChild(own, "messageFilesList").visible)
        snapshot(window.list, "chat-history-picture")
        sendFile(realCores.textFile("notes.txt"))
        var next = null
        tryVerify(function () { next = bubbleAt(list, 0); return next && next !== own })
        tryVerify(function () { return findChild(next, "messageFilesList").visible })
        verify(!findChild(next, "singleImageFile").visible)
    }

    Component {
        id: viewComponent
        AbstractWindow {
            width: 900
            height: 1000
            property alias view: view
            SelectedChatView {
                id: view
                anchors.fill: parent
            }
        }
    }
    // A conversation as the conversations tab shows it: the peer's text, the user's reply to it with a reaction on
    // the text, a file, a picture and a voice message, each in its bubble with its footer.
    function test_7_conversation() {
        verify(realCores.peerWrites("Are we still on for Thursday?"))
        var window = createTemporaryObject(viewComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        realCores.actAsApplication(window)
        window.view.chat = peerChat
        var list = findChild(window.view, "historyView")
        tryVerify(function () { return modelText(list, 0) === "Are we still on for Thursday?" })
        var asked = list.eventLogProxy.getEventAtIndex(0).core.chatMessageGui
        UtilsCpp.sendReplyMessage(asked, peerChat, "Yes, at 10 in room 2", [])
        tryVerify(function () { return modelText(list, 0) === "Yes, at 10 in room 2" })
        asked.core.lSendReaction("\uD83D\uDC4D")
        sendFile(realCores.textFile("agenda.txt"))
        tryVerify(function () { return list.count >= 3 && modelText(list, 0) === "" })
        sendFile(realCores.pictureFile("whiteboard.png"))
        tryVerify(function () { var b = bubbleAt(list, 0); return b && findChild(b, "singleImageFile").visible })
        peerChat.core.lSendMessage("", [realCores.voiceContent()])
        var voice = null
        tryVerify(function () { voice = bubbleAt(list, 0); return voice && voice.chatMessage
                                                                && voice.chatMessage.core.isVoiceRecording })
        tryVerify(function () { return findChild(voice, "messageVoice").visible })
        // The peer invites to a meeting: the bubble shows it.
        var start = new Date(Date.now() + 2 * 24 * 3600 * 1000)
        start.setHours(9, 30, 0, 0)
        verify(realCores.peerInvites(["BEGIN:VCALENDAR", "METHOD:REQUEST", "PRODID:-//Test//EN", "VERSION:2.0",
                                      "BEGIN:VEVENT", "X-CONFURI:sip:conf-1@127.0.0.1", "DTSTAMP:20260301T090000Z",
                                      "UID:9c1d", "SEQUENCE:0", "ORGANIZER;CN=Bob:sip:bob@127.0.0.1",
                                      "ATTENDEE;CN=Me;ROLE=REQ-PARTICIPANT:sip:me@127.0.0.1",
                                      "DTSTART:" + start.toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z"),
                                      "DURATION:PT45M", "SUMMARY:Room 2 planning",
                                      "DESCRIPTION:The agenda is in the file", "END:VEVENT",
                                      "END:VCALENDAR"].join("\r\n") + "\r\n"))
        var invited = null
        tryVerify(function () { invited = bubbleAt(list, 0); return invited && invited.isRemoteMessage
                                                                && findChild(invited, "invitationSubject") !== null })
        compare(findChild(invited, "invitationSubject").text, "Room 2 planning")
        verify(findChild(invited, "invitationJoinButton").visible)
        list.positionViewAtIndex(0, ListView.End)
        var reactions = null
        tryVerify(function () { var row = rowWithText(list, "Are we still on for Thursday?")
                                var b = bubbleAt(list, row)
                                reactions = b ? findChild(b, "messageReactions") : null
                                return reactions && reactions.visible })
        compare(reactions.text, "\uD83D\uDC4D")
        var askedRow = bubbleAt(list, rowWithText(list, "Are we still on for Thursday?"))
        var replyRow = bubbleAt(list, rowWithText(list, "Yes, at 10 in room 2"))
        // A message opening a run of its sender has one square corner: top left when received, bottom right when
        // the user's own.
        verify(askedRow.isFirstMessage && replyRow.isFirstMessage)
        verify(findChild(askedRow, "topLeftCorner").visible && !findChild(askedRow, "bottomRightCorner").visible)
        verify(findChild(replyRow, "bottomRightCorner").visible && !findChild(replyRow, "topLeftCorner").visible)
        wait(500)
        snapshot(window.view, "chat-conversation")
    }

    // The rows of a history make the entries of their options menu and reactions panel only when the user opens one
    // (every row made both, hidden, with their icons and buttons): by a click or by the keyboard they are all there.
    function test_9y_rowsMakeTheirMenusWhenAsked() {
        for (var i = 0; i < 30; ++i)
            verify(realCores.peerWrites("menu message " + i))
        var window = createList(peerChat)
        var list = window.list
        tryVerify(function () { return rowWithText(list, "menu message 29") >= 0 })
        list.positionViewAtIndex(rowWithText(list, "menu message 29"), ListView.End)
        var rows = []
        tryVerify(function () {
            rows = []
            for (var r = 0; r < list.count; ++r) {
                var bubble = bubbleAt(list, r)
                if (bubble)
                    rows.push(bubble)
            }
            return rows.length > 5
        })
        for (var row of rows) {
            verify(findChild(row, "messageOptionsMenu") !== null)
            compare(findChild(row, "deleteButton"), null, "menu entries made for " + textOf(row))
            compare(findChild(findChild(row, "messageReactionsMenu").popup.contentItem, "quickReaction"), null,
                    "reactions made for " + textOf(row))
        }
        // By a click: the whole menu.
        var newest = null
        tryVerify(function () { newest = bubbleAt(list, rowWithText(list, "menu message 29")); return newest !== null })
        mouseMove(findChild(newest, "messageBubble"))
        tryVerify(function () { return findChild(newest, "messageActions").visible })
        var options = findChild(newest, "messageOptionsMenu")
        mouseClick(options)
        tryVerify(function () { return options.popup.opened })
        var shown = ["resendButton", "receptionInfoButton", "editButton", "replyButton", "copyButton", "forwardButton",
                     "deleteButton"].filter(function (name) { return findChild(newest, name).visible })
        compare(shown, ["receptionInfoButton", "replyButton", "copyButton", "deleteButton"])
        compare(findChild(newest, "deleteButton").text, "Delete")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !options.popup.visible })
        // By the keyboard: Space opens it, Down goes to its first entry.
        options.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(function () { return options.popup.opened })
        keyClick(Qt.Key_Down)
        tryCompare(window.activeFocusItem, "objectName", "receptionInfoButton")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !options.popup.visible })
        // The reactions panel: the quick reactions and the picker's button.
        mouseMove(findChild(newest, "messageBubble"))
        var reactions = findChild(newest, "messageReactionsMenu")
        tryVerify(function () { return reactions.visible })
        mouseClick(reactions)
        tryVerify(function () { return reactions.popup.opened })
        verify(findChild(reactions.popup.contentItem, "quickReaction") !== null)
        verify(findChild(newest, "emojiPickerButton").visible)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !reactions.popup.visible })
        // The other rows still have made nothing.
        for (row of rows) {
            if (row !== newest)
                compare(findChild(row, "deleteButton"), null, "menu entries made for " + textOf(row))
        }
    }

    // Scrolled up by the wheel as a user scrolls, the conversation has its older pages before the view reaches the
    // top of its rows (each is asked on the way), and a view that meets the top while a page is coming goes on once it
    // is in: at the end every message is in.
    function test_9z_olderPagesBeforeTheTop() {
        for (var i = 0; i < 120; ++i)
            verify(realCores.peerWrites("scrolled message " + i))
        // Read first (at the bottom of a first view): the view opens at the newest message.
        var reader = createList(peerChat)
        reader.list.positionViewAtIndex(0, ListView.End)
        tryCompare(peerChat.core, "unreadMessagesCount", 0, 10000)
        reader.destroy()
        var window = createList(peerChat)
        var list = window.list
        tryVerify(function () { return list.count >= 20 })
        list.positionViewAtIndex(0, ListView.End)
        tryVerify(function () { return !list.atYBeginning })
        // The row counts at which the view met the top (once each: it rebounds there).
        var tops = []
        list.atYBeginningChanged.connect(function () {
            if (list.atYBeginning && tops.indexOf(list.count) < 0)
                tops.push(list.count)
        })
        // Notch after notch, a notch each 50 ms at least (the view's flick takes its speed from the time between
        // notches), until the view stays at the top and no page comes any more. A page asked on the way is in before
        // the next notch, as a user's notches come slower than a page on a busy machine.
        var still = 0
        for (var notch = 0; notch < 600 && still < 10; ++notch) {
            var before = list.count
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
            wait(50)
            tryVerify(function () { return !list.eventLogProxy.olderLoading })
            still = list.atYBeginning && list.count === before ? still + 1 : 0
        }
        verify(list.atYBeginning)
        var all = list.count
        verify(all > 120)
        // Every row is in: a page asked once more brings none.
        list.eventLogProxy.displayMore()
        tryVerify(function () { return !list.eventLogProxy.olderLoading })
        compare(list.count, all, "the view stayed at the top with " + all + " rows")
        // Tops met with rows missing, over the whole way up: a view that asks a page only at the top meets one at
        // every page. The view's estimate of the height of the rows not made yet moves it now and then past its top
        // as a page's rows are laid out (by a screen or more, while it flicks), on a busy machine up to half the pages.
        var pages = Math.ceil((all - 20) / 20)
        var early = tops.filter(function (count) { return count < all })
        verify(early.length <= pages * 2 / 3,
               "the view met the top before every row was in at " + early.join(", ") + " of " + all)
    }

    // Two voice messages one after the other: once the older has played to its end, its bar is back at its start
    // and the newer plays by itself, from its start, to its own end.
    function test_9_voiceMessagesPlayInTurn() {
        var chat = realCores.chat("sip:voices@127.0.0.1")
        verify(chat !== null)
        var window = createList(chat)
        var list = window.list
        chat.core.lSendMessage("", [realCores.voiceContent(1)])
        tryVerify(function () { return list.count === 1 }, 10000)
        chat.core.lSendMessage("", [realCores.voiceContent(2)])
        var older = null
        var newer = null
        tryVerify(function () {
            var rows = [bubbleAt(list, 1), bubbleAt(list, 0)]
            var voices = rows.map(row => row ? findChild(row, "messageVoice") : null)
            older = voices[0]
            newer = voices[1]
            return list.count === 2 && voices.every(voice => voice && voice.visible && voice.playerCore)
        }, 10000)
        var olderBar = findChild(older, "mediaProgressBar")
        var newerBar = findChild(newer, "mediaProgressBar")
        tryVerify(function () { return olderBar.progressDuration === 1000 && newerBar.progressDuration === 2000 })
        var ends = 0
        older.endOfFileReached.connect(() => ends += 1)
        mouseClick(findChild(olderBar, "mediaPlayButton"))
        tryVerify(function () { return older.isPlaying }, 5000)
        verify(!newer.isPlaying)
        tryVerify(function () { return newer.isPlaying }, 10000)
        compare(ends, 1)
        tryVerify(function () { return !older.isPlaying && olderBar.value === 0 && olderBar.progressPosition === 0 },
                  5000)
        // From its start: the second counts from zero.
        verify(newerBar.progressPosition < 1000, newerBar.progressPosition)
        tryVerify(function () { return !newer.isPlaying }, 10000)
        tryCompare(newerBar, "value", 0, 5000)
        verify(!older.isPlaying)
    }

    // The row of the newest entry of a kind ("chatMessage", "event", "ephemeralEvent"), or null.
    function newestRowOf(list, kind) {
        for (var i = 0; i < list.count; ++i) {
            var row = list.itemAtIndex(i)
            if (row && row.eventType === kind)
                return row
        }
        return null
    }
    // Ephemeral messages switched on, changed and off: each change is a badge of the history, and a message sent
    // meanwhile shows its lifetime in its footer.
    function test_8_ephemeralEvents() {
        var window = createList(peerChat)
        var list = window.list
        var ephemeral = () => newestRowOf(list, "ephemeralEvent")
        peerChat.core.lSetEphemeralLifetime(86400)
        tryVerify(function () { return ephemeral() !== null })
        var badge = findChild(ephemeral(), "ephemeralEventRow")
        verify(badge.visible)
        compare(findChild(badge, "ephemeralEventMessage").text.split("\n")[0], "Ephemeral messages enabled")
        // The newest row of the history reserves room above it.
        compare(ephemeral().index, 0)
        verify(ephemeral().height > badge.height)
        peerChat.core.lSendTextMessage("gone tomorrow")
        var own = null
        tryVerify(function () { own = bubbleAt(list, 0); return own && textOf(own) === "gone tomorrow" })
        tryVerify(function () { return own.messageCore.isEphemeral })
        var countdown = findChild(own, "messageEphemeralTime")
        verify(countdown.visible)
        compare(countdown.text, "Tomorrow")
        snapshot(window.list, "chat-history-ephemeral")
        // A lifetime longer than 24.8 days (another client's choice): counted in days, in the badge as in the footer.
        peerChat.core.lSetEphemeralLifetime(30 * 86400)
        tryVerify(function () { var row = ephemeral()
                                return row && row.index === 0 && findChild(row, "ephemeralEventMessage").text
                                       === "Ephemeral messages updated\nExpiration: 30 days" })
        peerChat.core.lSendTextMessage("gone in a month")
        var monthly = null
        tryVerify(function () { monthly = bubbleAt(list, 0); return monthly && textOf(monthly) === "gone in a month"
                                                                   && monthly.messageCore.isEphemeral })
        compare(findChild(monthly, "messageEphemeralTime").text, "30 days")
        snapshot(window.list, "chat-history-ephemeral-month")
        peerChat.core.lSetEphemeralLifetime(0)
        tryVerify(function () { var row = ephemeral()
                                return row && row.index === 0 && findChild(row, "ephemeralEventMessage").text
                                       === "Ephemeral messages disabled" })
    }

    Component {
        id: animatedComponent
        AnimatedImageFileView {}
    }
    // An animated picture plays from its file; one whose canvas is larger than the decoding limits gets no source.
    function test_6_animatedPictureLimits() {
        var small = createTemporaryObject(animatedComponent, testCase, { "contentGui": realCores.animatedContent() })
        verify(String(small.source).length > 0)
        tryCompare(small, "status", Image.Ready)
        var path = realCores.hugeAnimatedPicture()
        verify(path.length > 0)
        var huge = createTemporaryObject(animatedComponent, testCase,
                                         { "contentGui": realCores.fileContent("huge.gif", 60, path) })
        compare(String(huge.source), "")
        compare(huge.status, Image.Null)
    }
}
