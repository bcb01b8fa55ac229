import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast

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
        // Voice messages record from a sound file.
        verify(realCores.useCaptureDevice("file"))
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
        // What a test took away: the sound file to record from.
        realCores.useCaptureDevice("file")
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

    function createView(address) {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        // On a display (the pictures are taken on one) the keyboard goes to the active window only.
        if (Qt.platform.pluginName !== "offscreen") {
            window.requestActivate()
            tryVerify(function () { return window.active })
        }
        window.view.chat = realCores.chat(address ? address : "sip:bob@127.0.0.1")
        verify(window.view.chat !== null)
        return window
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
            texts.push((text && text.visible ? text.text : "") + (file && file.visible ? file.name : ""))
        }
        return texts
    }

    // A message goes to the conversation: the composer empties and the history shows it at the bottom, its text
    // escaped.
    function test_sendGoesToTheHistory() {
        var window = createView()
        var view = window.view
        compare(view.peerAddress, "sip:bob@127.0.0.1")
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

    // The row of the history that shows the text, or null.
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
    // Whether the row shows whole in the history, no notice of the window over any of it.
    function clearOfNotices(window, view, row) {
        if (!row)
            return false
        var history = findChild(view, "historyView")
        var layout = findChild(window.contentItem, "popupLayout")
        var r = row.mapToItem(null, 0, 0, row.width, row.height)
        var h = history.mapToItem(null, 0, 0, history.width, history.height)
        if (r.y < h.y - 0.5 || r.y + r.height > h.y + h.height + 0.5)
            return false
        return window.popupList.every(function (popup) {
            var p = layout.mapToItem(null, popup.x, popup.y, popup.width, popup.height)
            return !popup.visible || p.x >= r.x + r.width || r.x >= p.x + p.width || p.y >= r.y + r.height
                    || r.y >= p.y + p.height
        })
    }
    function sendText(view, text) {
        var composer = findChild(view, "messageSender")
        composer.text = text
        composer.requestSend()
        var row = null
        tryVerify(function () { row = historyRow(view, text); return row !== null })
        return row
    }

    // A message's actions: a quick reaction shows under it; the reactions panel lists it as the user's own, which a
    // click on its row takes back; a second click of the same quick reaction takes it back too; a reply and an edit
    // go through the composer with the message shown above it; a deletion asks first and removes the message.
    function test_messageActions() {
        var window = createView()
        var view = window.view
        // The lookups of the reactions panel (who reacted, is it the user) need the application.
        realCores.actAsApplication(window)
        var row = sendText(view, "first words")
        mouseMove(findChild(row, "messageBubble"))
        tryVerify(function () { return findChild(row, "messageActions").visible })
        findChild(row, "messageOptionsMenu").open()
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            view.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/chat-view-actions.png"))
            wait(100)
        }
        findChild(row, "messageOptionsMenu").close()
        // A reaction, then the same one again: gone.
        findChild(row, "messageReactionsMenu").open()
        var quick = findChild(findChild(row, "messageReactionsMenu").popup.contentItem, "quickReaction")
        clickWhenSettled(quick)
        tryVerify(function () { return findChild(row, "messageReactions").text.indexOf(quick.text) >= 0 })
        // The reactions panel: all reactions, then one tab per reaction, and who reacted with what.
        mouseClick(findChild(row, "messageReactions"))
        var reactions = null
        tryVerify(function () { reactions = findChild(view, "reactionsInfos"); return reactions !== null })
        compare(reactions.tabbarModel.length, 2)
        tryVerify(function () { return findChild(reactions, "reactionRow") !== null })
        var reactionRow = findChild(reactions, "reactionRow")
        compare(findChild(reactionRow, "reactionBody").text, quick.text)
        // The user's own row says a click takes it back; the click does.
        tryVerify(function () { return reactionRow.isMe })
        verify(findChild(reactionRow, "deleteReactionHint").visible)
        clickWhenSettled(findChild(reactionRow, "reactionRowArea"))
        tryCompare(row.messageCore, "ownReaction", "")
        tryVerify(function () { return !findChild(row, "messageReactions").visible })
        tryVerify(function () { return findChild(reactions, "reactionRow") === null })
        mouseClick(findChild(reactions, "messageInfosBackButton"))
        verify(!findChild(view, "detailsPanel").visible)
        // The reception info: the four states of the message.
        findChild(row, "messageOptionsMenu").open()
        clickWhenSettled(findChild(row, "receptionInfoButton"))
        var imdn = null
        tryVerify(function () { imdn = findChild(view, "imdnStatusInfos"); return imdn !== null })
        compare(imdn.tabbarModel.length, 4)
        mouseClick(findChild(imdn, "messageInfosBackButton"))
        verify(!findChild(view, "detailsPanel").visible)
        // The same quick reaction twice: given, then taken back.
        row.react(quick.text)
        tryVerify(function () { return findChild(row, "messageReactions").text.indexOf(quick.text) >= 0 })
        row.react(quick.text)
        tryVerify(function () { return !findChild(row, "messageReactions").visible })
        // Reply.
        var options = findChild(row, "messageOptionsMenu")
        options.open()
        clickWhenSettled(findChild(row, "replyButton"))
        verify(view.replyingToMessage)
        var banner = findChild(view, "composeModeBanner")
        verify(banner.visible)
        compare(findChild(banner, "composeModeText").text, "first words")
        var reply = sendText(view, "an answer")
        verify(!banner.visible)
        tryVerify(function () { return reply.messageCore && reply.isReply })
        compare(findChild(reply, "messageReply").text, "first words")
        // Giving up an edit empties the composer.
        view.startEdit(reply.chatMessage)
        verify(view.editingMessage)
        compare(findChild(view, "messageSender").text, "an answer")
        // "Edit message" reads on its banner in every theme (the default theme's accent is black).
        var mode = findChild(banner, "composeModeTitle")
        for (var theme of ["black", "orange", "yellow", "green", "blue", "red", "pink", "purple"]) {
            SettingsCpp.themeMainColor = theme
            var ratio = Contrast.ratio(String(mode.color), String(banner.color))
            verify(ratio >= Contrast.textRatio, theme + ": " + mode.color + " on " + banner.color + " is "
                   + ratio.toFixed(2) + " to 1")
        }
        SettingsCpp.themeMainColor = "black"
        mouseClick(findChild(banner, "composeModeCancelButton"))
        verify(!view.editingMessage)
        compare(findChild(view, "messageSender").text, "")
        // Delete, for this device: the dialog offers "For me", and "For everyone" while the message can be retracted.
        row = historyRow(view, "first words")
        options = findChild(row, "messageOptionsMenu")
        options.open()
        clickWhenSettled(findChild(row, "deleteButton"))
        var dialog = findChild(view, "messageDeletionDialog")
        tryVerify(function () { return dialog.opened })
        compare(dialog.title, "Delete this message?")
        compare(findChild(dialog, "deleteForEveryoneButton").visible, row.messageCore.isRetractable && !row.messageCore.isRetracted)
        clickWhenSettled(findChild(dialog, "deleteForMeButton"))
        tryVerify(function () { return !dialog.opened })
        tryVerify(function () { return historyRow(view, "first words") === null })
        verify(historyRow(view, "an answer") !== null)
    }

    // The menu of the newest message, and of the one above it, lies whole in the window, raised since there is no
    // room below its button: each entry can be reached, Delete, the last one, with a click.
    function test_newestMessagesMenuOnScreen() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        sendText(view, "the one above")
        sendText(view, "the newest")
        var texts = ["the newest", "the one above"]
        for (var i = 0; i < texts.length; ++i) {
            var row = historyRow(view, texts[i])
            mouseMove(findChild(row, "messageBubble"))
            tryVerify(function () { return findChild(row, "messageActions").visible })
            var options = findChild(row, "messageOptionsMenu")
            clickWhenSettled(options)
            tryVerify(function () { return options.popup.opened })
            var popup = options.popup
            var remove = findChild(row, "deleteButton")
            // Placed once its entries are laid out.
            var place = null
            tryVerify(function () {
                var now = remove.mapToItem(null, 0, 0)
                var same = place !== null && place.y === now.y && popup.height === popup.implicitHeight
                place = now
                return same
            })
            var top = popup.contentItem.mapToItem(null, 0, 0)
            verify(top.y >= 0 && top.y + popup.implicitHeight <= window.height + 0.5,
                   texts[i] + ": " + top.y + " + " + popup.implicitHeight + " in " + window.height)
            verify(place.y + remove.height <= window.height + 0.5, texts[i] + ": Delete at " + place.y)
            if (realCores.snapshotFolder().length > 0) {
                wait(300)
                grabImage(window.contentItem).save(realCores.snapshotFolder() + "/message-menu-" + i + ".png")
            }
            mouseClick(remove)
            var dialog = findChild(view, "messageDeletionDialog")
            tryVerify(function () { return dialog.opened })
            clickWhenSettled(findChild(dialog, "deleteCancelButton"))
            tryVerify(function () { return !dialog.opened })
        }
    }

    // Part of a message selected with the mouse: the message's menu, once its button took the focus (and the text
    // its selection), offers "Copy selection", which puts that part on the clipboard; with nothing selected the
    // entry is "Copy" and copies the whole text.
    function test_copySelectionOfAMessage() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var row = sendText(view, "copy these words")
        var text = findChild(row, "messageText")
        var from = text.positionToRectangle(5)
        var to = text.positionToRectangle(10)
        var y = from.y + from.height / 2
        mousePress(text, from.x + 1, y)
        mouseMove(text, (from.x + to.x) / 2, y)
        mouseMove(text, to.x, y)
        mouseRelease(text, to.x, y)
        compare(text.selectedText, "these")
        verify(UtilsCpp.copyToClipboard("something else"))
        mouseMove(findChild(row, "messageBubble"))
        tryVerify(function () { return findChild(row, "messageActions").visible })
        var options = findChild(row, "messageOptionsMenu")
        clickWhenSettled(options)
        tryVerify(function () { return options.popup.opened })
        compare(text.selectedText, "")
        var copy = findChild(row, "copyButton")
        compare(copy.text, "Copy selection")
        var popups = window.popupList.length
        clickWhenSettled(copy)
        compare(UtilsCpp.getClipboardText(), "these")
        tryVerify(function () { return window.popupList.length > popups && lastPopupText(window) === "in clipboard" })
        tryVerify(function () { return !options.popup.opened })
        // The notice goes after its time, and the messages, which end above it while it shows, take their room back:
        // the next message's rows move then, as the user sees them move (on a busy machine, under the test's click).
        tryVerify(function () { return window.popupList.length === popups }, 15000)

        // Another message, nothing selected in it: the whole text.
        var other = sendText(view, "all of it")
        mouseMove(findChild(other, "messageBubble"))
        tryVerify(function () { return findChild(other, "messageActions").visible })
        options = findChild(other, "messageOptionsMenu")
        clickWhenSettled(options)
        tryVerify(function () { return options.popup.opened })
        copy = findChild(other, "copyButton")
        compare(copy.text, "Copy")
        clickWhenSettled(copy)
        compare(UtilsCpp.getClipboardText(), "all of it")
    }

    function snapshot(item, name) {
        if (realCores.snapshotFolder().length === 0)
            return
        wait(300)
        item.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/" + name + ".png"))
        wait(100)
    }

    // Each conversation keeps what was written to it and not sent: another conversation shows its own, the composer
    // keeps the focus, and Enter sends the text of the conversation on screen to that conversation only.
    function test_unsentTextPerConversation() {
        var window = createView()
        var view = window.view
        var bob = view.chat
        var carol = realCores.chat("sip:carol@127.0.0.1")
        var composer = findChild(view, "messageSender")
        var area = findChild(composer, "sendingTextArea")
        area.insert(0, "hi bob, see you")
        compare(bob.core.sendingText, "hi bob, see you")
        snapshot(window.view, "chat-draft-bob")
        view.chat = carol
        compare(composer.text, "")
        compare(area.text, "")
        tryVerify(function () { return area.activeFocus })
        area.insert(0, "carol, a draft")
        compare(carol.core.sendingText, "carol, a draft")
        compare(bob.core.sendingText, "hi bob, see you")
        snapshot(window.view, "chat-draft-carol")
        view.chat = bob
        compare(composer.text, "hi bob, see you")
        compare(area.cursorPosition, area.length)
        tryVerify(function () { return area.activeFocus })
        area.insert(area.length, "!")
        composer.requestSend()
        compare(composer.text, "")
        compare(bob.core.sendingText, "")
        tryVerify(function () { return historyRow(view, "hi bob, see you!") !== null })
        view.chat = carol
        compare(composer.text, "carol, a draft")
        verify(historyRow(view, "hi bob, see you!") === null)
    }

    // The files chosen for a conversation stay with it, like its unsent text: another conversation shows its own
    // (none here), and they come back when theirs opens again; sent, they go to that conversation only.
    function test_attachmentsPerConversation() {
        var window = createView()
        var view = window.view
        var bob = view.chat
        var carol = realCores.chat("sip:carol@127.0.0.1")
        var composer = findChild(view, "messageSender")
        var strip = findChild(view, "selectedFilesArea")
        composer._emitFiles([String(Qt.resolvedUrl("ChatComposer.qml"))])
        tryCompare(view.attachments, "count", 1)
        view.chat = carol
        compare(view.attachments.count, 0)
        verify(!strip.visible)
        composer._emitFiles([String(Qt.resolvedUrl("ChatForward.qml"))])
        tryCompare(view.attachments, "count", 1)
        snapshot(window.view, "chat-attachment-carol")
        view.chat = bob
        tryCompare(view.attachments, "count", 1)
        tryVerify(function () { return findChild(strip, "attachedFileName") !== null })
        compare(findChild(strip, "attachedFileName").text, "ChatComposer.qml")
        composer.text = "the file for bob"
        composer.requestSend()
        tryCompare(view.attachments, "count", 0)
        tryVerify(function () { return historyTexts(view).some(t => t.indexOf("ChatComposer.qml") >= 0) }, 10000)
        view.chat = carol
        tryCompare(view.attachments, "count", 1)
        tryVerify(function () { return findChild(strip, "attachedFileName") !== null })
        compare(findChild(strip, "attachedFileName").text, "ChatForward.qml")
        verify(!historyTexts(view).some(t => t.indexOf("ChatComposer.qml") >= 0))
        clickWhenSettled(findChild(strip, "selectedFilesCloseButton"))
        compare(view.attachments.count, 0)
    }

    // Taking the keyboard is reading: a conversation with unread messages opened while the keyboard is elsewhere in
    // the window is marked read as its composer takes the keyboard (nothing else changes: the view and the window
    // were shown already, the count was there before).
    Component {
        id: fieldWindowComponent
        AbstractWindow {
            width: 900
            height: 600
            property alias view: view
            property alias field: field
            TextInput {
                id: field
                width: 100
                height: 20
            }
            SelectedChatView {
                id: view
                y: 30
                width: parent.width
                height: parent.height - 30
            }
        }
    }
    function test_readWhenTakingTheKeyboard() {
        var window = createTemporaryObject(fieldWindowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        if (Qt.platform.pluginName !== "offscreen") {
            window.requestActivate()
            tryVerify(function () { return window.active })
        }
        var view = window.view
        view.chat = realCores.chat("sip:bob@127.0.0.1")
        window.field.forceActiveFocus()
        tryVerify(function () { return window.field.activeFocus && !view.activeFocus })
        var unread = realCores.chat("sip:unread-on-focus@127.0.0.1")
        unread.core.unreadMessagesCount = 2
        var marks = 0
        unread.core.lMarkAsRead.connect(function () { marks += 1 })
        view.chat = unread
        tryVerify(function () { return view.activeFocus })
        tryVerify(function () { return marks > 0 })
        // A press in the view where nothing takes it (the header, between the title and the buttons) takes the
        // keyboard there.
        window.field.forceActiveFocus()
        tryVerify(function () { return !view.activeFocus })
        var header = findChild(view, "chatHeader")
        var spot = header.mapToItem(view, header.width / 2, header.height / 2)
        mouseClick(view, spot.x, spot.y)
        tryVerify(function () { return view.activeFocus })
    }

    // An edit leaves the unsent text aside and gives it back when it ends, given up or taken by the SIP core; the
    // cursor is at the end of the text put in; a voice message cannot be recorded during an edit. An edit the SIP
    // core refuses comes back whole: the edit mode, its text and its files, the unsent text still aside.
    function test_editKeepsTheUnsentText() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var area = findChild(composer, "sendingTextArea")
        var row = sendText(view, "words to edit")
        composer.text = "a draft"
        view.startEdit(row.chatMessage)
        verify(view.editingMessage)
        verify(composer.isEditing)
        compare(composer.text, "words to edit")
        compare(area.cursorPosition, area.length)
        compare(view.chat.core.sendingText, "a draft")
        verify(!findChild(composer, "recordButton").visible)
        // Given up: the draft comes back.
        mouseClick(findChild(findChild(view, "composeModeBanner"), "composeModeCancelButton"))
        verify(!view.editingMessage)
        verify(!composer.isEditing)
        compare(composer.text, "a draft")
        // Sent with a file: the draft shows while the SIP core takes the edit.
        view.startEdit(row.chatMessage)
        area.insert(area.length, ", edited")
        var file = String(Qt.resolvedUrl("ChatComposer.qml"))
        composer._emitFiles([file])
        tryCompare(view.attachments, "count", 1)
        compare(view.chat.core.sendingText, "a draft")
        composer.requestSend()
        verify(!view.editingMessage)
        compare(composer.text, "a draft")
        compare(view.chat.core.sendingText, "a draft")
        compare(view.attachments.count, 0)
        // The peer never took the message (nobody listens at its address): the edit is refused and said so, here,
        // and nothing of it is lost.
        tryVerify(function () {
            return window.popupList.some(popup => popup.description === "Failed to create edited message")
        })
        tryVerify(function () { return view.editingMessage })
        verify(composer.isEditing)
        verify(findChild(view, "composeModeBanner").visible)
        compare(view.chatMessage.core, row.chatMessage.core)
        compare(composer.text, "words to edit, edited")
        compare(area.cursorPosition, area.length)
        tryCompare(view.attachments, "count", 1)
        compare(view.chat.core.sendingText, "a draft")
        // The notice leaves the messages free: once it is in its place, the edited message, the newest, shows
        // whole above it.
        var notice = window.popupList.filter(popup => popup.description === "Failed to create edited message")[0]
        var place = null
        var placedAt = 0
        tryVerify(function () {
            var now = Qt.point(notice.x, notice.y)
            if (place === null || place.x !== now.x || place.y !== now.y) {
                place = now
                placedAt = Date.now()
            }
            // The window places its notices again every 200 ms: unmoved over two of those, it is in its place.
            return notice.opened && Date.now() - placedAt > 450
        })
        tryVerify(function () { return notice.opened && clearOfNotices(window, view, historyRow(view, "words to edit")) })
        snapshot(window.view, "chat-edit-refused")
        if (realCores.snapshotFolder().length > 0)
            grabImage(window.contentItem).save(realCores.snapshotFolder() + "/chat-edit-refused-notice.png")
        // Given up then: the draft comes back, the file stays for the next message. The refusal's message is closed
        // first (once, on a busy machine, the click did not take while it was shown), and the button clicked once the
        // strip of the file that came back has moved it into place.
        window.popupList.forEach(popup => popup.close())
        tryCompare(window.popupList, "length", 0)
        clickWhenSettled(findChild(findChild(view, "composeModeBanner"), "composeModeCancelButton"))
        compare(composer.text, "a draft")
        compare(view.attachments.count, 1)
        view.attachments.clear()
        composer.text = ""
    }

    // The words under a message of the user's own, once its outcome is known ("" for none).
    function failureText(row) {
        var label = findChild(row, "messageFailureText")
        return label && label.visible ? label.text : ""
    }
    function deliveryMark(row) {
        return findChild(row, "messageDeliveryIcon").stateName
    }
    function menuOffers(row, entry) {
        var options = findChild(row, "messageOptionsMenu")
        options.open()
        var offered = findChild(row, entry).visible
        options.close()
        return offered
    }

    // Texts typed and sent with Return to a peer that takes them: once delivered, each bubble holds its one line and
    // its footer with nothing between them, the newest as the others, whatever the fraction of a pixel its text's
    // width ends in.
    function test_bubbleAsTallAsItsText() {
        var window = createView(realCores.answeringPeer("tess", "200 OK"))
        var view = window.view
        realCores.actAsApplication(window)
        var area = findChild(findChild(view, "messageSender"), "sendingTextArea")
        var sent = ["hello bob", "second message", "ok"]
        for (var i = 0; i < sent.length; ++i) {
            clickWhenSettled(area)
            tryVerify(function () { return area.activeFocus })
            for (var c = 0; c < sent[i].length; ++c)
                keyClick(sent[i][c])
            keyClick(Qt.Key_Return)
            var row = null
            var text = sent[i]
            tryVerify(function () {
                row = historyRow(view, text)
                return row !== null && ["envelope", "check"].indexOf(deliveryMark(row)) >= 0
            })
        }
        for (var j = 0; j < sent.length; ++j) {
            var shown = historyRow(view, sent[j])
            var bubble = findChild(shown, "messageBubble")
            var line = findChild(shown, "messageText")
            compare(line.lineCount, 1, sent[j])
            compare(findChild(shown, "messageContents").height, line.height, sent[j])
            compare(bubble.height, bubble.topPadding + line.height + bubble.contentItem.spacing
                    + findChild(shown, "messageFooter").height + bubble.bottomPadding, sent[j])
        }
        snapshot(view, "chat-bubbles-one-line")
    }

    // A message or a reply the other side refuses says so on its bubble, with the reason in words and the answer,
    // and may be sent again; a peer that reads plain text only takes a plain message and refuses a reply (it travels
    // in CPIM).
    function test_refusalsSayWhy_data() {
        return [{
                "tag": "plain text only",
                "answer": "plain text only",
                "first": "",
                "reply": "Not delivered: the other side takes plain text only"
            }, {
                "tag": "refuses everything",
                "answer": "403 Forbidden",
                "first": "Not delivered: the other side refused it (403 Forbidden)",
                "reply": "Not delivered: the other side refused it (403 Forbidden)"
            }, {
                "tag": "no one there",
                "answer": "404 Not Found",
                "first": "Not delivered: no one at this address (404 Not Found)",
                "reply": "Not delivered: no one at this address (404 Not Found)"
            }]
    }
    function test_refusalsSayWhy(data) {
        var address = realCores.answeringPeer("dan", data.answer)
        verify(address.length > 0)
        var window = createView(address)
        var view = window.view
        realCores.actAsApplication(window)
        var row = sendText(view, "are you there")
        tryVerify(function () { return deliveryMark(row) === (data.first.length > 0 ? "warningCircle" : "envelope") })
        tryCompare(row.messageCore, "failureText", data.first)
        compare(failureText(row), data.first)
        compare(menuOffers(row, "resendButton"), data.first.length > 0)
        view.startReply(row.chatMessage)
        var reply = sendText(view, "a reply to it")
        tryVerify(function () { return deliveryMark(reply) === "warningCircle" })
        tryCompare(reply.messageCore, "failureText", data.reply)
        compare(failureText(reply), data.reply)
        verify(menuOffers(reply, "resendButton"))
        snapshot(window.view, "chat-refused-" + data.tag.replace(/ /g, "-"))
    }

    // A message that reached the other side after all says nothing failed beside its mark: a reply (it names its
    // identifier) that a server on the way said it could not deliver, which the other side's notification then says
    // it has; and a message an earlier release kept as not delivered, without a reason, sent again.
    function test_failureGoesOnceDelivered() {
        var address = realCores.answeringPeer("hal", "408 Request Timeout", "delivered")
        verify(address.length > 0)
        var window = createView(address)
        var view = window.view
        realCores.actAsApplication(window)
        var row = sendText(view, "are you there")
        tryVerify(function () { return deliveryMark(row) === "warningCircle" })
        tryCompare(row.messageCore, "failureText", "Not delivered: no answer from the other side")
        view.startReply(row.chatMessage)
        var reply = sendText(view, "here I am")
        tryVerify(function () { return deliveryMark(reply) === "check" })
        compare(reply.messageCore.failureText, "")
        compare(failureText(reply), "")
        compare(failureText(row), "Not delivered: no answer from the other side")
        snapshot(window.view, "chat-delivered-after-all")

        var taking = realCores.answeringPeer("ida", "200 OK")
        verify(taking.length > 0)
        verify(realCores.storeUndeliveredOfAnEarlierRelease(taking, "written before the update"))
        view.chat = realCores.chat(taking)
        var old = null
        tryVerify(function () { old = historyRow(view, "written before the update"); return old !== null })
        compare(deliveryMark(old), "warningCircle")
        compare(failureText(old), "Not delivered")
        var options = findChild(old, "messageOptionsMenu")
        options.open()
        clickWhenSettled(findChild(old, "resendButton"))
        tryVerify(function () { return deliveryMark(old) === "envelope" })
        compare(old.messageCore.failureText, "")
        compare(failureText(old), "")
        snapshot(window.view, "chat-sent-again-after-the-update")
    }

    // A message sent now offers Edit once it reached the other side. An edit that the other side refuses leaves the
    // message as it was and says so on it; the edit comes back to its conversation's composer, although another
    // conversation was on screen when the refusal came (the SIP core is held until the user has switched).
    function test_refusedEditComesBack() {
        var address = realCores.answeringPeer("erin", "plain text only")
        verify(address.length > 0)
        var window = createView(address)
        var view = window.view
        realCores.actAsApplication(window)
        var erin = view.chat
        var carol = realCores.chat("sip:carol@127.0.0.1")
        var composer = findChild(view, "messageSender")
        var row = sendText(view, "the tpyo")
        tryVerify(function () { return deliveryMark(row) === "envelope" })
        tryVerify(function () { return row.messageCore.isEditable })
        verify(menuOffers(row, "editButton"))
        // The history's rows are made again when the conversation shows again: the message is held by its core.
        var edited = row.messageCore
        view.startEdit(row.chatMessage)
        composer.text = "the typo"
        realCores.holdCoreThread(true)
        composer.requestSend()
        verify(!view.editingMessage)
        view.chat = carol
        realCores.holdCoreThread(false)
        tryVerify(function () { return erin.core.hasRefusedComposition() })
        verify(!view.editingMessage)
        compare(composer.text, "")
        var refusal = "Edit not delivered: the other side takes plain text only"
        tryVerify(function () { return window.popupList.some(popup => popup.description === refusal) })
        window.popupList.forEach(popup => popup.close())
        view.chat = erin
        tryVerify(function () { return view.editingMessage })
        compare(composer.text, "the typo")
        compare(view.chatMessage.core, edited)
        verify(!erin.core.hasRefusedComposition())
        tryVerify(function () { row = historyRow(view, "the tpyo"); return row !== null })
        compare(failureText(row), refusal)
        verify(!findChild(row, "messageEditedLabel").visible)
        compare(deliveryMark(row), "envelope")
        snapshot(window.view, "chat-edit-refused-by-peer")
        view.cancelComposeMode()
        compare(composer.text, "")
    }

    // An edit the other side takes changes the message on its bubble: the new text, "Edited", its delivery mark,
    // nothing failed; the composer is empty again.
    function test_editTakenByTheOtherSide() {
        var address = realCores.answeringPeer("joe", "200 OK")
        verify(address.length > 0)
        var window = createView(address)
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var row = sendText(view, "teh words")
        tryVerify(function () { return deliveryMark(row) === "envelope" })
        tryVerify(function () { return row.messageCore.isEditable })
        var edited = row.messageCore
        view.startEdit(row.chatMessage)
        composer.text = "the words"
        composer.requestSend()
        verify(!view.editingMessage)
        tryCompare(edited, "isEdited", true)
        compare(edited.text, "the words")
        tryVerify(function () { row = historyRow(view, "the words"); return row !== null })
        verify(findChild(row, "messageEditedLabel").visible)
        compare(deliveryMark(row), "envelope")
        compare(failureText(row), "")
        compare(composer.text, "")
        verify(historyRow(view, "teh words") === null)
        verify(!window.popupList.some(popup => popup.visible))
    }

    // A file sent while no file server is set up says so on its bubble, with the warning mark, and may be sent again.
    function test_fileWithoutServerSaysSo() {
        var window = createView("sip:fay@127.0.0.1")
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        composer._emitFiles([String(Qt.resolvedUrl("ChatForward.qml"))])
        tryCompare(view.attachments, "count", 1)
        composer.requestSend()
        var row = null
        tryVerify(function () {
            var history = findChild(view, "historyView")
            for (var i = 0; i < history.count; ++i) {
                var item = history.itemAtIndex(i)
                var file = item ? findChild(item, "messageFile") : null
                if (file && file.visible && file.name === "ChatForward.qml")
                    row = item
            }
            return row !== null
        })
        tryCompare(row.messageCore, "failureText", "Not sent: no file server is configured")
        compare(failureText(row), "Not sent: no file server is configured")
        compare(deliveryMark(row), "warningCircle")
        verify(menuOffers(row, "resendButton"))
        snapshot(window.view, "chat-file-without-server")
    }

    // The peer is told that the user is composing only for what the user types: not for the unsent text a
    // conversation shows again when it opens, nor for an edit's text put in the composer.
    function test_composingOnlyForTyping() {
        var window = createView()
        var view = window.view
        var bob = view.chat
        var composer = findChild(view, "messageSender")
        var area = findChild(composer, "sendingTextArea")
        var row = sendText(view, "words to edit")
        area.insert(0, "a draft")
        view.chat = realCores.chat("sip:carol@127.0.0.1")
        compare(composer.text, "")
        var composing = createTemporaryObject(spyComponent, testCase, {"target": bob.core, "signalName": "lCompose"})
        view.chat = bob
        compare(composer.text, "a draft")
        view.startEdit(row.chatMessage)
        compare(composer.text, "words to edit")
        view.cancelComposeMode()
        compare(composer.text, "a draft")
        compare(composing.count, 0)
        area.insert(area.length, "!")
        compare(composer.text, "a draft!")
        verify(composing.count > 0)
        composer.text = ""
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // An edit that starts while a voice message is being recorded gives the recording up, which would otherwise go as
    // a new message beside the edit: the row closes, its file goes, nothing is sent. The composer has its edit look
    // from the view's edit state alone (its text emptied, it shows no record, send or emoji button), for each edit
    // and until each ends.
    function test_editStartedWhileRecording() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var history = findChild(view, "historyView")
        var row = sendText(view, "edited while recording")
        var before = history.count
        var voice = findChild(startRecording(composer), "voiceMessage")
        var file = voice.recorderCore.file
        verify(UtilsCpp.fileExists(file))
        view.startEdit(row.chatMessage)
        tryVerify(function () { return findChild(composer, "voiceRow") === null }, 5000)
        tryVerify(function () { return !UtilsCpp.fileExists(file) }, 5000)
        var banner = findChild(view, "composeModeBanner")
        for (var edit = 0; edit < 2; ++edit) {
            if (edit > 0)
                view.startEdit(row.chatMessage)
            verify(composer.isEditing)
            verify(banner.visible)
            compare(composer.text, "edited while recording")
            composer.text = ""
            verify(!findChild(composer, "recordButton").visible)
            verify(!findChild(composer, "sendMessageButton").visible)
            verify(!findChild(composer, "emojiPickerButton").visible)
            mouseClick(findChild(banner, "composeModeCancelButton"))
            verify(!composer.isEditing)
            verify(findChild(composer, "recordButton").visible)
            verify(findChild(composer, "emojiPickerButton").visible)
        }
        wait(300)
        compare(history.count, before)
    }

    // A conversation asked to open (from a notification) opens in the window even when the object that asked is gone
    // before the SIP core has answered.
    Component {
        id: openChatWindowComponent
        AbstractWindow {
            width: 300
            height: 200
            property var opened: []
            function openChat(chat) {
                opened = opened.concat([chat && chat.core ? chat.core.identifier : ""])
            }
        }
    }
    function test_openChatAfterItsObjectIsGone() {
        // The window is brought forward first, which this platform cannot do.
        ignoreWarning("This plugin does not support raise()")
        ignoreWarning("This plugin does not support raise()")
        var window = createTemporaryObject(openChatWindowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        realCores.actAsApplication(window)
        var gui = realCores.chat("sip:bob@127.0.0.1")
        var identifier = gui.core.identifier
        verify(identifier.length > 0)
        UtilsCpp.openChat(gui)
        gui.destroy()
        gui = null
        tryVerify(function () { return window.opened.length === 1 })
        compare(window.opened[0], identifier)
    }

    // A reaction chip's weight is a weight on any screen, not a length scaled with it (a view made on a small screen).
    function test_reactionChipWeight() {
        var savedDp = DefaultStyle.dp
        DefaultStyle.dp = 0.5
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var row = sendText(view, "weigh my reaction")
        findChild(row, "messageReactionsMenu").open()
        var quick = findChild(findChild(row, "messageReactionsMenu").popup.contentItem, "quickReaction")
        clickWhenSettled(quick)
        var chip = null
        tryVerify(function () { chip = findChild(row, "reactionChipText"); return chip !== null && chip.text.length > 0 })
        compare(chip.font.weight, Font.Normal)
        window.destroy()
        wait(50)
        DefaultStyle.dp = savedDp
    }

    // The voice messages the history shows, as their strips.
    function historyVoices(view) {
        var history = findChild(view, "historyView")
        var voices = []
        for (var i = 0; i < history.count; ++i) {
            var item = history.itemAtIndex(i)
            var audio = item ? findChild(item, "messageVoice") : null
            if (audio && audio.visible)
                voices.push(audio)
        }
        return voices
    }
    // How many voice messages the history holds, read from its rows' model once it has loaded (rows out of view
    // have no item).
    function historyVoiceCount(view) {
        var history = findChild(view, "historyView")
        tryCompare(history, "loading", false)
        var count = 0
        for (var i = 0; i < history.count; ++i) {
            var event = history.eventLogProxy.getEventAtIndex(i)
            var message = event && event.core ? event.core.chatMessageGui : null
            if (message && message.core && message.core.isVoiceRecording)
                ++count
        }
        return count
    }
    // Starts a voice message in the composer and gives its row once it records.
    function startRecording(composer) {
        mouseClick(findChild(composer, "recordButton"))
        var row = null
        tryVerify(function () { row = findChild(composer, "voiceRow"); return row !== null })
        tryVerify(function () { return findChild(row, "voiceMessage").isRecording })
        tryCompare(composer.contentItem, "busy", false)
        return row
    }

    // A voice message through the buttons: recorded, stopped with the bar's button, made a message of the
    // conversation, heard and paused before it goes, sent with the send button; in the history it plays and pauses
    // with its own button and is sought with a click on its bar. The bar's button says what it does.
    function test_voiceMessageRecordedAndSent() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var before = historyVoices(view).length
        var held = historyVoiceCount(view)
        var row = startRecording(composer)
        var voice = findChild(row, "voiceMessage")
        var bar = findChild(voice, "mediaProgressBar")
        var button = findChild(bar, "mediaPlayButton")
        verify(bar.recording)
        compare(button.Accessible.name, "Stop recording")
        tryVerify(function () { return bar.progressDuration >= 3000 })
        mouseClick(button)
        tryVerify(function () { return !voice.isRecording })
        tryVerify(function () { return voice.chatMessage !== null })
        tryVerify(function () { return voice.playerCore !== null })
        compare(button.Accessible.name, "Play the voice message")
        mouseClick(button)
        tryVerify(function () { return voice.isPlaying })
        compare(button.Accessible.name, "Pause the voice message")
        mouseClick(button)
        tryVerify(function () { return !voice.isPlaying })
        compare(button.Accessible.name, "Play the voice message")
        // Made, not sent: the history has no new voice message yet.
        compare(historyVoiceCount(view), held)
        mouseClick(findChild(row, "sendVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        var sent = null
        tryVerify(function () {
            var voices = historyVoices(view)
            sent = voices.length > before ? voices[voices.length - 1] : null
            return sent !== null && sent.playerCore !== null
        })
        var play = findChild(sent, "mediaPlayButton")
        tryVerify(function () { return play.width > 0 })
        mouseClick(play)
        tryVerify(function () { return sent.isPlaying })
        mouseClick(play)
        tryVerify(function () { return !sent.isPlaying })
        // Paused, a click in the middle of its bar seeks the message there; played again, it goes on from there.
        var sentBar = findChild(sent, "mediaProgressBar")
        tryVerify(function () { return sent.duration > 0 && sentBar.progressDuration === sent.duration })
        mouseClick(sentBar, sentBar.width / 2, sentBar.height / 2)
        // The click lands on a whole pixel.
        verify(Math.abs(sentBar.progressPosition - sent.duration / 2) <= sent.duration / sentBar.width + 1,
               sentBar.progressPosition + " of " + sent.duration)
        sent.playerCore.lRefreshPosition()
        tryVerify(function () { return Math.abs(sent.playerCore.position - sent.duration / 2) < 200 })
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            grabImage(window.contentItem).save(realCores.snapshotFolder() + "/voice-message-sought.png")
        }
        mouseClick(play)
        tryVerify(function () { return sent.isPlaying })
        tryVerify(function () { return sentBar.progressPosition > sent.duration / 2 })
        mouseClick(play)
        tryVerify(function () { return !sent.isPlaying })
    }

    // Sent while it records: the recording ends, becomes a message and goes. Given up once made: the message and
    // the recording are deleted.
    function test_voiceMessageSentWhileRecordingAndGivenUpOnceMade() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var history = findChild(view, "historyView")
        tryCompare(history, "loading", false)
        var before = history.count
        var row = startRecording(composer)
        mouseClick(findChild(row, "sendVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryVerify(function () {
            var newest = history.itemAtIndex(0)
            var audio = newest ? findChild(newest, "messageVoice") : null
            return history.count === before + 1 && audio !== null && audio.visible
        })
        row = startRecording(composer)
        var voice = findChild(row, "voiceMessage")
        var file = voice.recorderCore.file
        mouseClick(findChild(findChild(voice, "mediaProgressBar"), "mediaPlayButton"))
        tryVerify(function () { return voice.chatMessage !== null })
        var deleted = false
        view.chat.core.lDeleteMessage.connect(function () { deleted = true })
        mouseClick(findChild(row, "cancelVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        verify(deleted)
        tryVerify(function () { return !UtilsCpp.fileExists(file) })
        compare(history.count, before + 1)
    }

    // A recorder that cannot record: none at all without a device that captures sound, none that starts when its
    // device gives nothing. The composer's window says why, and the row closes, back to the text, leaving no file.
    function test_voiceMessageCannotBeRecorded_data() {
        return [
            { tag: "no recording device", device: "none",
              told: /^No voice message can be recorded: no sound can be captured\.$/,
              logged: [/The SIP core made no recorder\./] },
            { tag: "a device that gives nothing", device: "missing",
              told: /^Unable to open safe file path for: vocal_.*\.mka\.$/,
              logged: [/Unable to open safe file path for: vocal_/] }
        ]
    }
    function test_voiceMessageCannotBeRecorded(data) {
        verify(realCores.useCaptureDevice(data.device))
        var window = createView()
        var composer = findChild(window.view, "messageSender")
        var before = realCores.recordings()
        data.logged.forEach(message => ignoreWarning(message))
        mouseClick(findChild(composer, "recordButton"))
        tryVerify(function () { return window.popupList.some(popup => data.told.test(popup.description)) })
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            grabImage(window.contentItem).save(realCores.snapshotFolder() + "/voice-not-recorded-" + data.device + ".png")
        }
        tryCompare(composer.contentItem, "busy", false)
        verify(findChild(composer, "sendingTextArea").visible)
        compare(realCores.recordings(), before)
    }

    // A recording whose message cannot be made (here the SIP core is away when send is pressed): the composer's
    // window says so and the recording stays in its row; send, once the core is back, makes the message and sends it.
    function test_voiceMessageNotMadeIsTold() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var before = historyVoiceCount(view)
        var row = startRecording(composer)
        var voice = findChild(row, "voiceMessage")
        tryVerify(function () { return findChild(voice, "mediaProgressBar").progressDuration >= 1000 })
        realCores.setApplicationCoreStarted(false)
        mouseClick(findChild(row, "sendVoiceButton"))
        tryVerify(function () {
            return window.popupList.some(popup => popup.description
                                         === "The voice message could not be made of the recording.")
        })
        verify(!voice.isRecording)
        compare(findChild(composer, "voiceRow"), row)
        verify(UtilsCpp.fileExists(voice.recorderCore.file))
        compare(historyVoiceCount(view), before)
        realCores.setApplicationCoreStarted(true)
        // The notice, which lies over the row's buttons, closed as the user closes it.
        window.popupList.forEach(popup => popup.close())
        tryCompare(window.popupList, "length", 0)
        mouseClick(findChild(row, "sendVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryVerify(function () { return historyVoiceCount(view) === before + 1 })
    }

    // A recording goes with its row whichever way the row closes: the view's window closed (as at a quit) while it
    // records leaves no file; a voice message sent keeps its own.
    function test_voiceRecordingGoesWithItsRow() {
        var window = createView()
        var view = window.view
        realCores.actAsApplication(window)
        var composer = findChild(view, "messageSender")
        var row = startRecording(composer)
        var voice = findChild(row, "voiceMessage")
        var sentFile = voice.recorderCore.file
        mouseClick(findChild(row, "sendVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        row = startRecording(composer)
        var file = findChild(row, "voiceMessage").recorderCore.file
        verify(UtilsCpp.fileExists(file))
        window.destroy()
        tryVerify(function () { return !UtilsCpp.fileExists(file) })
        verify(UtilsCpp.fileExists(sentFile))
    }

    // A voice recording given up is deleted; a voice message cannot be recorded during a call, and says why under
    // the pointer.
    function test_voiceMessageRowCancelsAndDeletes() {
        var window = createView()
        var composer = findChild(window.view, "messageSender")
        mouseClick(findChild(composer, "recordButton"))
        var row = null
        tryVerify(function () { row = findChild(composer, "voiceRow"); return row !== null })
        var voice = findChild(row, "voiceMessage")
        tryVerify(function () { return voice.isRecording })
        tryCompare(composer.contentItem, "busy", false)
        var file = voice.recorderCore.file
        verify(file.length > 0)
        verify(UtilsCpp.fileExists(file))
        mouseClick(findChild(row, "cancelVoiceButton"))
        tryVerify(function () { return findChild(composer, "voiceRow") === null })
        tryVerify(function () { return !UtilsCpp.fileExists(file) })
        composer.callOngoing = true
        var record = findChild(composer, "recordButton")
        verify(record.visible)
        verify(!record.enabled)
        mouseMove(record)
        var tip = findChild(composer, "recordDisabledToolTip")
        tryVerify(function () { return tip.visible })
        compare(tip.text, "Cannot record a message while a call is ongoing")
    }

    // The composer's emoji button: the picker takes the keyboard as it opens, so that typing searches at once; a
    // result goes into the text at the cursor and becomes the conversation's unsent text; closing the popup ends the
    // search.
    function test_emojiSearchedAndPickedInTheComposer() {
        var window = createView()
        var view = window.view
        var composer = findChild(view, "messageSender")
        var area = findChild(composer, "sendingTextArea")
        area.insert(0, "see you  then")
        area.cursorPosition = 8
        var button = findChild(composer, "emojiPickerButton")
        clickWhenSettled(button)
        var picker = button.popup.contentItem
        tryVerify(function () { return button.popup.opened && picker.activeFocus })
        keyClick("s")
        keyClick("m")
        keyClick("i")
        verify(picker.searchMode)
        compare(picker.searchField.text, "smi")
        verify(picker.searchModel.count > 0)
        var cell = null
        tryVerify(function () { cell = findChild(picker.list, "emojiCell"); return cell !== null && cell.y > 0 })
        compare(cell.path, picker.searchModel.get(0).path)
        // The picker lies on a card of its cells' own colour (no disc around each emoji), where its section titles
        // read.
        var ground = String(button.popupBackgroundColor)
        compare(String(cell.color), ground)
        var title = null
        for (var i = 0; i < picker.list.contentItem.children.length && !title; ++i) {
            var section = picker.list.contentItem.children[i]
            if (section.objectName === "emojiSection" && section.children.length > 0) title = section.children[0]
        }
        verify(title)
        verify(Contrast.ratio(String(title.color), ground) >= Contrast.textRatio)
        // The window's picture, with the popup over the view.
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            grabImage(window.contentItem).save(realCores.snapshotFolder() + "/emoji-search.png")
        }
        clickWhenSettled(cell)
        var emoji = Utils.codepointFromFilename(cell.path.split("/").pop())
        compare(composer.text, "see you " + emoji + " then")
        compare(view.chat.core.sendingText, composer.text)
        button.popup.close()
        tryVerify(function () { return !button.popup.visible })
        verify(!picker.searchMode)
        compare(picker.searchField.text, "")
        composer.text = ""
    }

    // The header: the title is the conversation's (the peer's name, not an address); the marks of ephemeral messages,
    // of a muted conversation and of one not encrypted.
    function test_header() {
        var window = createView()
        var view = window.view
        compare(findChild(view, "chatTitle").text, view.chat.core.title)
        verify(findChild(view, "chatTitle").text.indexOf("sip:") < 0)
        verify(findChild(view, "callButton").visible)
        verify(findChild(view, "videoCallButton").visible)
        view.chat.core.lSetEphemeralLifetime(0)
        tryVerify(function () { return !findChild(view, "ephemeralLifetimeRow").visible })
        view.chat.core.lSetEphemeralLifetime(3600)
        tryVerify(function () { return findChild(view, "ephemeralLifetimeRow").visible })
        compare(findChild(view, "ephemeralLifetimeText").text, "1 hour")
        view.chat.core.muted = true
        tryVerify(function () { return findChild(view, "mutedMark").visible })
        // Not encrypted: flagged only for an account that could hold encrypted conversations.
        verify(!findChild(view, "notEncryptedMark").visible)
        var account = realCores.account("sip:lime@127.0.0.1")
        account.core.limeServerUrl = "https://127.0.0.1:9/lime"
        account.core.conferenceFactoryAddress = "sip:focus@127.0.0.1"
        var previousAccount = AppCpp.currentAccount
        AppCpp.currentAccount = account
        tryVerify(function () { return findChild(view, "notEncryptedMark").visible })
        snapshot(window.view, "chat-header-marks")
        AppCpp.currentAccount = previousAccount
        view.chat.core.lSetEphemeralLifetime(0)
        view.chat.core.muted = false
        tryVerify(function () { return !findChild(view, "mutedMark").visible })
    }

    // The information panel of the conversation: the peer's contact, mute, the ephemeral messages panel (applied on
    // back), the shared documents and the deletion of the history after a confirmation.
    function test_detailsPanel() {
        var window = createView()
        var view = window.view
        sendText(view, "kept until deleted")
        mouseClick(findChild(view, "detailsPanelButton"))
        var infos = null
        tryVerify(function () { infos = findChild(view, "conversationInfos"); return infos !== null })
        compare(findChild(infos, "conversationAddress").text, "sip:bob@127.0.0.1")
        // The third action opens the peer's contact of the address book, or creates one.
        var contactButton = findChild(infos, "infoContactButton")
        compare(contactButton.label, infos.isAppFriend ? "Show contact" : "Create contact")
        compare(findChild(infos, "conversationPresence").visible, infos.contact !== null)
        var mute = findChild(infos, "infoMuteButton")
        compare(mute.label, "Mute")
        // Two quick clicks ask once: the second comes before the conversation told the first.
        var asked = []
        view.chat.core.lSetMuted.connect(muted => asked.push(muted))
        mouseClick(mute.button)
        mouseClick(mute.button)
        tryCompare(mute, "label", "Unmute")
        compare(asked, [true])
        mouseClick(mute.button)
        tryCompare(mute, "label", "Mute")
        compare(asked, [true, false])
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            view.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/chat-view-infos.png"))
            wait(100)
        }
        // The ephemeral messages panel: the choice is applied when going back.
        var panel = findChild(view, "detailsPanel")
        panel.panelType = SelectedChatView.PanelType.EphemeralSettings
        var ephemeral = null
        tryVerify(function () { ephemeral = findChild(view, "ephemeralSettings"); return ephemeral !== null })
        compare(ephemeral.selectedLifetime, view.chat.core.ephemeralLifetime)
        var lifetimes = []
        ephemeral.chatGui.core.lSetEphemeralLifetime.connect(time => lifetimes.push(time))
        ephemeral.choose(3600)
        compare(ephemeral.selectedLifetime, 3600)
        compare(lifetimes, [])
        mouseClick(findChild(ephemeral, "ephemeralBackButton"))
        compare(lifetimes, [3600])
        tryVerify(function () { return findChild(view, "conversationInfos") !== null })
        // Shared documents: the list loads.
        panel.panelType = SelectedChatView.PanelType.SharedFiles
        var shared = null
        tryVerify(function () { shared = findChild(view, "sharedFilesInfos"); return shared !== null })
        compare(shared.title, "Shared documents")
        verify(!shared.showAsSquare)
        tryCompare(shared.gridView, "loading", false)
        mouseClick(findChild(shared, "sharedFilesBackButton"))
        tryVerify(function () { infos = findChild(view, "conversationInfos"); return infos !== null })
        // Shared media: square tiles, also for files not downloaded yet.
        panel.panelType = SelectedChatView.PanelType.Medias
        tryVerify(function () {
            shared = findChild(view, "sharedFilesInfos")
            return shared !== null && shared.title === "Shared media"
        })
        verify(shared.showAsSquare)
        tryCompare(shared.gridView, "loading", false)
        mouseClick(findChild(shared, "sharedFilesBackButton"))
        tryVerify(function () { infos = findChild(view, "conversationInfos"); return infos !== null })
        // Delete history, confirmed.
        var actions = findChild(infos, "otherActions")
        compare(actions.entries[actions.entries.length - 1].text, "Delete history")
        actions.entries[actions.entries.length - 1].action()
        var dialog = null
        tryVerify(function () { dialog = findChild(window, "confirmationPopup"); return dialog !== null && dialog.opened })
        compare(dialog.title, "Delete history?")
        dialog.accepted()
        dialog.close()
        tryVerify(function () { return historyRow(view, "kept until deleted") === null })
    }
}
