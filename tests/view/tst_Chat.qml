import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// File tiles of a message and their grid.
TestCase {
    id: testCase
    name: "Chat"
    when: windowShown
    visible: true
    width: 500
    height: 500

    function init() {
        failOnWarning(/.*/)
    }

    // A file of a message, as the SIP core gives it: "report.pdf", 2048 bytes.
    function makeContent() {
        var content = realCores.fileContent("report.pdf", 2048)
        verify(content !== null)
        return content
    }
    // What the file card reads and asks of the file: the content core must have each.
    function missingFileMembers(core) {
        return ["thumbnail", "wasDownloaded", "fileSize", "fileOffset", "lDownloadFile", "lCancelDownloadFile",
                "lOpenFile", "msgStateChanged"].filter(name => core[name] === undefined)
    }

    Component { id: fileComponent; FileView { width: 95; height: 95 } }
    Component { id: gridComponent; ChatFilesGridLayout {} }
    Component { id: textComponent; ChatTextContent { width: 400 } }
    Component { id: audioComponent; ChatAudioContent { width: 240 } }
    Component { id: invitationComponent; ChatMessageInvitationBubble {} }
    Component { id: bubbleComponent; ChatMessage { width: 400 } }
    // A video view over the bubble's own mouse area, which counts the presses that reach it.
    Component {
        id: videoHolderComponent
        Item {
            property int bubblePresses: 0
            property alias video: video
            width: 200
            height: 200
            MouseArea {
                anchors.fill: parent
                onPressed: parent.bubblePresses += 1
            }
            VideoFileView { id: video; anchors.fill: parent }
        }
    }

    // An animated picture plays from its own file, whatever characters its path holds.
    function test_animated_picture() {
        var content = realCores.animatedContent()
        verify(content !== null)
        var view = createTemporaryObject(fileComponent, testCase, { contentGui: content })
        verify(view.isAnimatedImage)
        var animated = null
        tryVerify(function () { animated = findChild(view, "animatedImage"); return animated !== null })
        compare(String(animated.source), String(UtilsCpp.localFileUrl(content.core.filePath)))
        verify(String(animated.source).startsWith("file:///"))
        tryCompare(animated, "status", Image.Ready)
        compare(animated.frameCount, 2)
    }

    // A voice message of the history plays its recording from the file it came in, through its bar: the button plays,
    // pauses and resumes where it stopped; a click on the bar seeks there, also while paused; at the end of the file
    // the bar is back at its start and the holder is told once.
    function test_voice_message_plays() {
        var content = realCores.voiceContent(10)
        verify(content !== null)
        verify(content.core.isVoiceRecording)
        verify(content.core.wasDownloaded)
        var view = createTemporaryObject(audioComponent, testCase, { chatMessageContentGui: content })
        compare(view.playbackSource, content.core.filePath)
        verify(!view.recording)
        tryVerify(function () { return view.playerCore !== null })
        var bar = findChild(view, "mediaProgressBar")
        var button = findChild(bar, "mediaPlayButton")
        tryVerify(function () { return Math.abs(bar.progressDuration - 10000) < 100 })
        compare(findChild(bar, "mediaTimeText").text, "00:10")
        var ends = 0
        view.endOfFileReached.connect(() => ends += 1)
        mouseClick(button)
        tryVerify(function () { return view.isPlaying })
        tryVerify(function () { return bar.progressPosition > 200 })
        mouseClick(button)
        tryVerify(function () { return !view.isPlaying })
        // Where it paused: a position asked for before the pause took effect may still come in, so two readings
        // in a row agree first (the position is read on the player's thread and comes back later).
        var paused = -1
        tryVerify(function () {
            var before = view.playerCore.position
            view.playerCore.lRefreshPosition()
            wait(150)
            if (view.playerCore.position === before && before > 200)
                paused = before
            return paused > 0
        })
        // Paused, it stays there.
        wait(300)
        view.playerCore.lRefreshPosition()
        wait(300)
        compare(view.playerCore.position, paused)
        // Paused, a click in the middle of the bar seeks to the middle of the message.
        mouseClick(bar, bar.width / 2, bar.height / 2)
        compare(bar.progressPosition, 5000)
        view.playerCore.lRefreshPosition()
        tryVerify(function () { return Math.abs(view.playerCore.position - 5000) < 200 })
        if (realCores.snapshotFolder().length > 0) {
            wait(300)
            view.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/voice-message-sought.png"))
            wait(100)
        }
        // Resumed from there, not from the start.
        mouseClick(button)
        tryVerify(function () { return view.isPlaying })
        tryVerify(function () { return bar.progressPosition > 5000 })
        // Nearer the end: the end of the file puts the bar back to its start, the holder is told once.
        mouseClick(bar, bar.width * 0.7, bar.height / 2)
        tryCompare(view, "isPlaying", false)
        tryCompare(bar, "value", 0)
        compare(bar.progressPosition, 0)
        compare(ends, 1)
        compare(findChild(bar, "mediaTimeText").text, "00:10")
    }
    // A voice message clicked as soon as it shows, while the SIP core is still busy making its player, plays and goes
    // on playing: the close of the first player for the message's file, announced after the click, stops nothing.
    function test_voice_message_clicked_at_once_plays() {
        var content = realCores.voiceContent(10)
        verify(content !== null)
        realCores.holdCoreThread(true)
        var view = createTemporaryObject(audioComponent, testCase, { chatMessageContentGui: content })
        var bar = findChild(view, "mediaProgressBar")
        var button = findChild(bar, "mediaPlayButton")
        verify(view.playerCore !== null)
        mouseClick(button)
        // The SIP core does all that was asked, then is busy again while what it told comes in.
        realCores.holdCoreThread(false)
        realCores.holdCoreThread(true)
        tryVerify(function () { return view.isPlaying })
        realCores.settle()
        realCores.settle()
        verify(view.isPlaying)
        tryVerify(function () { return bar.progressPosition > 200 })
        verify(view.isPlaying)
        mouseClick(button)
        tryVerify(function () { return !view.isPlaying })
    }
    // While a voice message plays, its bar asks the player for its position at the display's pace (no more than the
    // frames of a 60 Hz display, each a trip to the SIP core's thread and back), and moves with it.
    function test_voice_message_position_read_at_display_pace() {
        var content = realCores.voiceContent(10)
        verify(content !== null)
        var view = createTemporaryObject(audioComponent, testCase, { chatMessageContentGui: content })
        tryVerify(function () { return view.playerCore !== null })
        var bar = findChild(view, "mediaProgressBar")
        tryVerify(function () { return bar.progressDuration > 0 })
        var requests = 0
        bar.refreshPositionRequested.connect(() => requests += 1)
        mouseClick(findChild(bar, "mediaPlayButton"))
        tryVerify(function () { return view.isPlaying && bar.progressPosition > 0 })
        requests = 0
        var start = Date.now()
        var from = bar.progressPosition
        // Judged over two seconds of playing.
        wait(2000)
        var seconds = (Date.now() - start) / 1000
        verify(view.isPlaying)
        verify(requests / seconds <= 70, requests + " requests in " + seconds + " s")
        verify(bar.progressPosition > from + 1000, from + " to " + bar.progressPosition)
        mouseClick(findChild(bar, "mediaPlayButton"))
        tryVerify(function () { return !view.isPlaying })
    }
    // A voice message stopped other than at the end of its file (the player closed for another sound device, or a
    // stop asked elsewhere) has its bar back at the start, its button ready to play; the holder is not told of an
    // end. Played again, it starts from the start.
    function test_voice_message_stopped_data() {
        return [{ tag: "closed for another device", force: true }, { tag: "stop asked", force: false }]
    }
    function test_voice_message_stopped(data) {
        var content = realCores.voiceContent(10)
        verify(content !== null)
        var view = createTemporaryObject(audioComponent, testCase, { chatMessageContentGui: content })
        tryVerify(function () { return view.playerCore !== null })
        var bar = findChild(view, "mediaProgressBar")
        tryVerify(function () { return bar.progressDuration > 0 }, 5000)
        var ends = 0
        view.endOfFileReached.connect(() => ends += 1)
        mouseClick(findChild(bar, "mediaPlayButton"))
        tryVerify(function () { return view.isPlaying }, 5000)
        tryVerify(function () { return bar.progressPosition > 500 && bar.value > 0 }, 5000)
        view.playerCore.lStop(data.force)
        tryCompare(view, "isPlaying", false, 5000)
        tryCompare(bar, "value", 0, 5000)
        compare(bar.progressPosition, 0)
        compare(findChild(bar, "mediaTimeText").text, "00:10")
        compare(ends, 0)
        mouseClick(findChild(bar, "mediaPlayButton"))
        tryVerify(function () { return view.isPlaying }, 5000)
        view.playerCore.lRefreshPosition()
        tryVerify(function () { return view.playerCore.position > 0 }, 5000)
        verify(view.playerCore.position < 2000, view.playerCore.position)
        view.playerCore.lStop()
        tryCompare(view, "isPlaying", false, 5000)
    }

    // Asked to play (the history plays the next voice message once one ends), a voice message plays from its start,
    // also while it plays already, and goes on playing.
    function test_voice_message_request_playing() {
        var content = realCores.voiceContent(10)
        verify(content !== null)
        var view = createTemporaryObject(audioComponent, testCase, { chatMessageContentGui: content })
        tryVerify(function () { return view.playerCore !== null })
        var bar = findChild(view, "mediaProgressBar")
        tryVerify(function () { return bar.progressDuration > 0 }, 5000)
        view.requestPlaying()
        tryVerify(function () { return view.isPlaying }, 5000)
        tryVerify(function () { return bar.progressPosition > 1500 }, 5000)
        view.requestPlaying()
        tryVerify(function () { return bar.progressPosition > 0 && bar.progressPosition < 1500 }, 5000)
        verify(view.isPlaying)
        // It goes on from there.
        tryVerify(function () { return bar.progressPosition > 1000 }, 5000)
        verify(view.isPlaying)
        view.playerCore.lStop()
        tryCompare(view, "isPlaying", false, 5000)
    }

    Component {
        id: pickerComponent
        // On the white card of the popups that hold it in the program.
        Rectangle {
            width: 393
            height: 291
            color: "#ffffff"
            property alias picker: picker
            property alias editor: editor
            TextEdit { id: editor; text: "ab" }
            EmojiPicker { id: picker; anchors.fill: parent; editor: editor }
        }
    }

    // The emoji picker over the program's catalogue: nine sections, an emoji picked goes into the editor at its
    // cursor with its skin tone, and the keyword search.
    function test_emoji_picker() {
        var holder = createTemporaryObject(pickerComponent, testCase)
        var picker = holder.picker
        compare(picker.list.count, 9)
        verify(picker.model.count("Smileys & Emotion") > 100)
        compare(picker.model.count("Component"), picker.model.count("Component"))
        var picked = []
        picker.emojiClicked.connect(emoji => picked.push(emoji))
        holder.editor.cursorPosition = 1
        compare(picker.pick("image://emoji/emojiSvgs/1f44b-1f3fd.svg"), "\u{1F44B}\u{1F3FD}")
        compare(holder.editor.text, "a\u{1F44B}\u{1F3FD}b")
        compare(picked, ["\u{1F44B}\u{1F3FD}"])
        // A tone applies to the people only.
        picker.changeSkinColor(2)
        compare(picker.skinColor, 2)
        var people = picker.model.path("People & Body", 0, picker.skinColor)
        var smiley = picker.model.path("Smileys & Emotion", 0, -1)
        verify(smiley.indexOf("1f3fd") < 0)
        // A click on a cell picks what it shows.
        tryVerify(function () { return findChild(picker.list, "emojiCell") !== null })
        if (realCores.snapshotFolder().length > 0) {
            wait(500)
            holder.grabToImage(result => result.saveToFile(realCores.snapshotFolder() + "/emoji-picker.png"))
            wait(100)
        }
        var cell = findChild(picker.list, "emojiCell")
        mouseClick(cell)
        compare(picked.length, 2)
        compare(picked[1], Utils.codepointFromFilename(cell.path.split("/").pop()))
        // Search: typing while the picker has the focus opens it.
        picker.forceActiveFocus()
        keyClick("s")
        verify(picker.searchMode)
        compare(picker.searchField.text, "s")
        picker.searchField.text = "smi"
        verify(picker.searchModel.count > 0)
        // The results are cells of their emoji: each shows its own, and a click picks it.
        var result = null
        tryVerify(function () { result = findChild(picker.list, "emojiCell"); return result !== null })
        compare(result.path, picker.searchModel.get(0).path)
        verify(result.path.indexOf("image://emoji/emojiSvgs/") === 0)
        if (realCores.snapshotFolder().length > 0) {
            wait(500)
            holder.grabToImage(grab => grab.saveToFile(realCores.snapshotFolder() + "/emoji-search.png"))
            wait(100)
        }
        // Clicked once laid out under the section's title.
        tryVerify(function () { return result.y > 0 && result.width > 0 })
        wait(50)
        mouseClick(result)
        compare(picked[picked.length - 1], Utils.codepointFromFilename(result.path.split("/").pop()))
        picker.searchField.text = "Smi"
        compare(picker.searchModel.count, 0)
        picker.searchField.text = "no-such-keyword"
        compare(picker.searchModel.count, 0)
        compare(picker.list.count, 1)
        picker.clearSearchField()
        verify(!picker.searchMode)
        compare(picker.searchField.text, "")
        compare(picker.list.count, 9)
        compare(picker.skinColor, 2)
        // A blank is text too: it opens the search.
        picker.forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(picker.searchMode)
        compare(picker.searchField.text, " ")
        picker.clearSearchField()
    }

    function emojiCategoryIcons(picker) {
        var icons = []
        var row = findChild(picker, "emojiCategories")
        for (var i = 0; i < row.children.length; ++i)
            if (row.children[i].objectName === "emojiCategoryIcon")
                icons.push(row.children[i])
        return icons
    }
    // The category icons: the one of the section at the top in blue, the others grey; a click moves the list and the
    // highlight, and so does the scroll, also through the results of a search (their only section).
    function test_emoji_picker_categories() {
        var holder = createTemporaryObject(pickerComponent, testCase)
        var picker = holder.picker
        var icons = emojiCategoryIcons(picker)
        compare(icons.length, 9)
        compare(String(icons[0].source), "image://emoji/icons/emoji-smiley-blue.svg")
        compare(String(icons[1].source), "image://emoji/icons/emoji-people.svg")
        tryVerify(function () { return icons.every(icon => icon.status === Image.Ready) })
        compare(String(findChild(picker, "emojiSearchIcon").source), "image://emoji/icons/search.svg")
        mouseClick(icons[3])
        compare(String(icons[3].source), "image://emoji/icons/emoji-food-blue.svg")
        compare(String(icons[0].source), "image://emoji/icons/emoji-smiley.svg")
        // Scrolling back to the top takes the highlight with it.
        picker.list.positionViewAtBeginning()
        tryVerify(function () { return String(icons[0].source) === "image://emoji/icons/emoji-smiley-blue.svg" })
        picker.selectCategory(5)
        picker.openSearch()
        picker.searchField.text = "smi"
        picker.list.contentY = picker.list.contentY + 1
        tryVerify(function () { return String(icons[0].source) === "image://emoji/icons/emoji-smiley-blue.svg" })
        picker.clearSearchField()
    }

    // A message's text: what someone wrote stays text, links are anchors, emojis alone are drawn large.
    function test_text_content_data() {
        return [
            { tag: "plain", text: "hello there", emojis: false },
            { tag: "markup", text: "<img src=\"http://127.0.0.1:1/x.png\"><b>bold</b>", emojis: false },
            { tag: "two emojis", text: "\uD83D\uDC4B\uD83D\uDE00", emojis: true },
            { tag: "emojis and blanks", text: "\uD83D\uDC4B \n\uD83D\uDE00", emojis: true },
            { tag: "emojis and a word", text: "\uD83D\uDC4B hi", emojis: false },
            { tag: "key cap", text: "1\uFE0F\u20E3", emojis: false }
        ]
    }
    function test_text_content(data) {
        var content = realCores.textContent(data.text)
        verify(content !== null)
        var view = createTemporaryObject(textComponent, testCase, { contentGui: content })
        verify(view.visible)
        verify(view.readOnly)
        verify(view.selectByMouse)
        compare(view.isOnlyEmojis, data.emojis)
        compare(view.font.pixelSize, data.emojis ? Typography.emoji.pixelSize : Typography.p1.pixelSize)
        // The shown text is the written one, markup included, as characters.
        compare(view.getText(0, view.length).replace(/[\s\u2063\u2028\u2029]/g, ""), data.text.replace(/\s/g, ""))
        // A selection is kept for the bubble's "Copy selection", also once the text lost it.
        view.select(0, 2)
        verify(view.selectedText.length > 0)
        compare(view.lastTextSelected, view.selectedText)
        var selected = view.selectedText
        view.deselect()
        compare(view.lastTextSelected, selected)
        view.contentGui = null
        verify(!view.visible)
        compare(view.height, 0)
    }

    // Which links are followed: SIP addresses call, mentions open the contact, web addresses open in the browser;
    // any other scheme is left alone.
    function test_text_links_data() {
        return [
            { tag: "sip", link: "sip:alice@127.0.0.1", kind: "call" },
            { tag: "sips", link: "SIPS:alice@127.0.0.1", kind: "call" },
            { tag: "mention", link: "mention:sip:bob@127.0.0.1", kind: "contact" },
            { tag: "https", link: "https://example.org/a", kind: "web" },
            { tag: "http", link: "http://example.org", kind: "web" },
            { tag: "file", link: "file:///etc/passwd", kind: "" },
            { tag: "javascript", link: "javascript:alert(1)", kind: "" },
            { tag: "custom", link: "ms-settings:privacy", kind: "" },
            { tag: "sip-like", link: "sipx:alice", kind: "" },
            { tag: "empty mention", link: "mention:", kind: "" }
        ]
    }
    function test_text_links(data) {
        var view = createTemporaryObject(textComponent, testCase, { contentGui: realCores.textContent("a") })
        compare(view.linkKind(data.link), data.kind)
        if (data.kind === "")
            compare(view.activateLink(data.link), "")
    }

    function test_text_search_bold() {
        var content = realCores.textContent("say hello to <b>me</b>")
        var view = createTemporaryObject(textComponent, testCase, { contentGui: content })
        view.searchedTextPart = "HELLO"
        tryVerify(function () { return content.core.richFormatText.indexOf("HELLO") >= 0 })
        verify(content.core.richFormatText.indexOf("<b>me") < 0)
        verify(content.core.richFormatText.indexOf("&lt;") >= 0)
        view.searchedTextPart = ""
        tryVerify(function () { return content.core.richFormatText.indexOf("HELLO") < 0 })
    }

    function test_grid_columns_data() {
        return [
            { tag: "none", cells: 0, columns: 3 },
            { tag: "one", cells: 1, columns: 1 },
            { tag: "two", cells: 2, columns: 2 },
            { tag: "three", cells: 3, columns: 3 },
            { tag: "four", cells: 4, columns: 2 },
            { tag: "five", cells: 5, columns: 3 },
            { tag: "seven", cells: 7, columns: 3 }
        ]
    }
    function test_grid_columns(data) {
        var contents = []
        if (data.cells > 0) {
            compare(missingFileMembers(makeContent().core), [])
        }
        for (var i = 0; i < data.cells; ++i)
            contents.push(makeContent())
        var grid = createTemporaryObject(gridComponent, testCase, { proxyModel: contents })
        compare(grid.itemCount, data.cells)
        compare(grid.optimalColumns, data.columns)
        compare(grid.columns, data.columns)
        grid.maxWidth = grid.itemWidth - 1
        compare(grid.optimalColumns, 1)
        grid.maxWidth = Utils.getSizeWithScreenRatio(315)
        grid.proxyModel = null
        compare(grid.itemCount, 0)
        compare(grid.optimalColumns, 3)
    }

    function test_file_card_and_press() {
        var content = makeContent()
        compare(missingFileMembers(content.core), [])
        var view = createTemporaryObject(fileComponent, testCase, { contentGui: content })
        compare(view.imageSource, AppIcons.file)
        verify(!view.haveThumbnail)
        tryVerify(function () { return findChild(view, "fileName") !== null })
        compare(findChild(view, "fileName").text, "report.pdf")
        compare(findChild(view, "fileName").maximumLineCount, 2)
        compare(findChild(view, "fileSizeText").text, Utils.formatSize(2048))
        var asked = []
        content.core.lDownloadFile.connect(function () { asked.push("download") })
        content.core.lCancelDownloadFile.connect(function () { asked.push("cancel") })
        content.core.lOpenFile.connect(function () { asked.push("open") })
        var area = findChild(view, "fileArea")
        // The real content has no server to fetch from nor a file to open: each request is refused with a popup,
        // which this runner has no window for.
        ignoreWarning(/no window to show the popup/)
        ignoreWarning(/no window to show the popup/)
        mouseClick(area)
        realCores.setContentMsgState(content, TalvioEnums.ChatMessageState.StateFileTransferInProgress)
        verify(view.isTransferring)
        // A quarter of the file has come.
        content.core.fileOffset = 512
        compare(view._progress, 25)
        verify(!findChild(view, "fileName").visible)
        mouseClick(area)
        realCores.setContentMsgState(content, TalvioEnums.ChatMessageState.StateDelivered)
        verify(!view.isTransferring)
        content.core.wasDownloaded = true
        mouseClick(area)
        compare(asked, ["download", "cancel", "open"])
        view.showAsSquare = false
        tryVerify(function () { return findChild(view, "fileName") === null })
        view.contentGui = null
        compare(view.imageSource, "")
        // The refused download's popup comes back from the SIP-core thread: a loaded machine may take a while.
        wait(1500)
    }

    // A view made while the file is on its way (scrolled back into the history, the shared files panel) shows the
    // transfer at once, and a press cancels it instead of starting another download.
    function test_file_made_during_transfer() {
        var content = makeContent()
        realCores.setContentMsgState(content, TalvioEnums.ChatMessageState.StateFileTransferInProgress)
        content.core.fileOffset = 1024
        var view = createTemporaryObject(fileComponent, testCase, { contentGui: content })
        verify(view.isTransferring)
        compare(view._progress, 50)
        tryVerify(function () { return findChild(view, "fileName") !== null })
        verify(!findChild(view, "fileName").visible)
        var asked = []
        content.core.lDownloadFile.connect(function () { asked.push("download") })
        content.core.lCancelDownloadFile.connect(function () { asked.push("cancel") })
        mouseClick(findChild(view, "fileArea"))
        compare(asked, ["cancel"])
    }

    // A video shows a dark square with a play icon; a press gives the file to the desktop's opener and stays with
    // the view; a hidden view leaves the press to the bubble.
    function test_video_file_view() {
        var content = realCores.videoContent()
        verify(content !== null)
        verify(content.core.isVideo)
        realCores.catchOpenedFiles(true)
        var holder = createTemporaryObject(videoHolderComponent, testCase)
        holder.video.contentGui = content
        verify(Qt.colorEqual(holder.video.color, DefaultStyle.grey_1000))
        compare(findChild(holder.video, "videoPreviewArea").enabled, true)
        mouseClick(holder)
        tryVerify(function () { return realCores.openedFiles().length > 0 })
        compare(realCores.openedFiles(), [content.core.filePath])
        compare(holder.bubblePresses, 0)
        holder.video.visible = false
        mouseClick(holder)
        compare(holder.bubblePresses, 1)
        wait(300)
        compare(realCores.openedFiles(), [content.core.filePath])
        realCores.catchOpenedFiles(false)
    }

    // An iCalendar invitation: a meeting of 90 minutes at 09:05 local time on 14 July 2026, with two attendees.
    function invitation(method, sequence, description) {
        var start = new Date(2026, 6, 14, 9, 5)
        var utc = start.toISOString().replace(/[-:]/g, "").replace(/\.\d+Z$/, "Z")
        return ["BEGIN:VCALENDAR", "METHOD:" + method, "PRODID:-//Test//EN", "VERSION:2.0", "BEGIN:VEVENT",
                "X-CONFURI:sip:conf-1@127.0.0.1", "DTSTAMP:20260301T090000Z", "UID:7b3e1f0a", "SEQUENCE:" + sequence,
                "ORGANIZER;CN=Alice:sip:alice@127.0.0.1", "ATTENDEE;CN=Bob;ROLE=REQ-PARTICIPANT:sip:bob@127.0.0.1",
                "ATTENDEE;CN=Carol;ROLE=REQ-PARTICIPANT:sip:carol@127.0.0.1", "DTSTART:" + utc, "DURATION:PT1H30M",
                "SUMMARY:<b>Budget</b> review", description.length > 0 ? "DESCRIPTION:" + description : "",
                "END:VEVENT", "END:VCALENDAR"].filter(line => line.length > 0).join("\r\n") + "\r\n"
    }
    function invitationBubble(ics) {
        var content = realCores.invitationContent(ics)
        verify(content !== null)
        verify(content.core.isCalendar)
        return createTemporaryObject(invitationComponent, testCase, { "contentGui": content })
    }
    Component {
        id: invitationWindowComponent
        AbstractWindow {
            width: 500
            height: 400
            property alias bubble: bubble
            ChatMessageInvitationBubble { id: bubble }
        }
    }
    // A meeting that cannot be exported to a calendar file says so.
    function test_invitation_export_failure() {
        ignoreWarning(/the invitation cannot be written/)
        verify(realCores.blockMeetingExport(true, ["7b3e1f0a", "sip:conf-1@127.0.0.1"]))
        var window = createTemporaryObject(invitationWindowComponent, null)
        window.show()
        tryCompare(window, "visible", true)
        window.bubble.contentGui = realCores.invitationContent(invitation("REQUEST", 0, ""))
        var button = findChild(window.bubble, "invitationExportButton")
        tryVerify(function () { return button.visible && button.width > 0 })
        mouseClick(button)
        tryVerify(function () {
            return window.popupList.length > 0 && window.popupList[window.popupList.length - 1].description
                    === "The meeting could not be exported to a calendar file."
        })
        verify(realCores.blockMeetingExport(false, ["7b3e1f0a", "sip:conf-1@127.0.0.1"]))
    }
    // A meeting invitation shows the meeting its calendar content carries: the time line with the offset of the
    // meeting's date, the subject and the description as plain text (they are the sender's), the participants and
    // Join, the export button; the state line of an updated or cancelled meeting, and no Join for a cancelled one.
    function test_invitation_bubble() {
        var bubble = invitationBubble(invitation("REQUEST", 0, "<img src='http://127.0.0.1:9/t.png'>Bring numbers"))
        verify(bubble.visible)
        verify(bubble.conferenceInfo !== null)
        verify(!findChild(bubble, "invitationState").visible)
        var start = new Date(2026, 6, 14, 9, 5)
        compare(findChild(bubble, "invitationTime").text,
                "from 09:05 to 10:35 (UTC" + bubble.offsetText(-start.getTimezoneOffset() * 60) + ")")
        compare(findChild(bubble, "invitationSubject").text, "<b>Budget</b> review")
        compare(findChild(bubble, "invitationSubject").textFormat, Text.PlainText)
        compare(findChild(bubble, "invitationDescription").text, "<img src='http://127.0.0.1:9/t.png'>Bring numbers")
        compare(findChild(bubble, "invitationDescription").textFormat, Text.PlainText)
        compare(findChild(bubble, "invitationParticipants").text, "2 participants")
        verify(findChild(bubble, "invitationJoinButton").visible)
        // The day on its badge and Join's text stand out from the accent they sit on (the default accent is black).
        var join = findChild(bubble, "invitationJoinButton")
        var accent = Qt.darker(DefaultStyle.main1_500_main, 1.0)
        verify(Qt.colorEqual(join.color, accent))
        verify(Math.abs(join.textColor.hslLightness - accent.hslLightness) > 0.5)
        verify(Math.abs(findChild(bubble, "invitationDay").color.hslLightness - accent.hslLightness) > 0.5)
        verify(findChild(bubble, "invitationExportButton").visible)
        verify(findChild(bubble, "invitationDetails").visible)
        compare([3600, 0, -18000, 19800, 20700].map(bubble.offsetText), ["+1", "0", "-5", "+5.5", "+5.75"])

        var updated = invitationBubble(invitation("REQUEST", 2, ""))
        compare(findChild(updated, "invitationState").text, "Meeting has been updated:")
        verify(Qt.colorEqual(findChild(updated, "invitationState").color, DefaultStyle.warning_600))

        var cancelled = invitationBubble(invitation("CANCEL", 3, ""))
        compare(findChild(cancelled, "invitationState").text, "Meeting has been cancelled:")
        verify(Qt.colorEqual(findChild(cancelled, "invitationState").color, DefaultStyle.danger_500_main))
        verify(findChild(cancelled, "invitationParticipants").visible)
        verify(!findChild(cancelled, "invitationJoinButton").visible)
        verify(findChild(cancelled, "invitationExportButton").visible)
    }

    // The time of a message: the time alone today, "Yesterday | hh:mm", else the day and month, with the year when it
    // is not this year's (an old message must not look recent).
    function test_message_time() {
        var bubble = createTemporaryObject(bubbleComponent, testCase)
        var now = new Date()
        var today = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 8, 30)
        var yesterday = new Date(today.getTime() - 24 * 3600 * 1000)
        var lastYear = new Date(now.getFullYear() - 1, 2, 5, 8, 30)
        compare(bubble.timeText(today), "08:30")
        compare(bubble.timeText(yesterday), "Yesterday | 08:30")
        compare(bubble.timeText(lastYear), "05/03/" + String(lastYear.getFullYear()).substring(2) + " | 08:30")
        if (now.getMonth() !== 0 || now.getDate() > 5) {
            var earlier = new Date(now.getFullYear(), 0, 3, 8, 30)
            compare(bubble.timeText(earlier), "03/01 | 08:30")
        }
    }
}
