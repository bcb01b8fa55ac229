import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One open conversation: a header (avatar, title, call, video, search and side-panel
// buttons), the search bar of the history, the history (newest at the bottom, older pages
// as it is scrolled up) over the files chosen for the next message and the composer, and
// the side panel. What other people wrote is shown as escaped rich text.
FocusScope {
    id: mainItem

    enum PanelType {
        MessageReactions,
        SharedFiles,
        Medias,
        ImdnStatus,
        ForwardToList,
        ManageParticipants,
        EphemeralSettings,
        None
    }

    property var chat: null
    property var chatMessage: null
    readonly property var core: chat && chat.core ? chat.core : null
    property var contactObj: peerAddress.length > 0 ? UtilsCpp.findFriendByAddress(peerAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    property alias messagesLoading: historyView.loading
    property var call: null
    property alias callHeaderContent: chatHeader
    property bool replyingToMessage: false
    property bool editingMessage: false
    property bool backButtonVisible: false
    property string lastChar
    property var currentAccount: AppCpp.currentAccount
    // Whether the account can hold encrypted conversations: only then is an unencrypted one flagged.
    property bool showEncryptedInfo: !!currentAccount && !!currentAccount.core
                                     && !!currentAccount.core.limeServerUrl
                                     && !!currentAccount.core.conferenceFactoryAddress
    readonly property string title: core && core.title ? core.title : ""
    readonly property string peerAddress: core && core.peerAddress ? core.peerAddress : ""
    // The conversation as the history reads it: only a real conversation.
    readonly property var historyChat: chat && chat.core && chat.core.identifier !== undefined ? chat : null

    // The files chosen for the next message, in the order they came (at most 12, of 500 MB each): they stay until
    // the message is sent or the user removes them, with their conversation while another one is shown.
    readonly property alias attachments: attachmentsProxy

    signal oneOneCall(bool video)
    signal groupCall
    signal backButtonPressed

    function showSearchBar(show) {
        if (show) {
            searchBarLayout.visible = true
            chatMessagesSearchBar.forceActiveFocus()
        } else {
            searchBarLayout.visible = false
            chatMessagesSearchBar.clearText()
            historyView.filterText = ""
        }
    }
    // Enter (or an arrow button) searches the history: a changed text starts a new search from the rows in view,
    // the same text steps to the next match (up: older, down: newer).
    function searchStep(forward) {
        if (historyView.filterText !== chatMessagesSearchBar.text)
            historyView.filterText = chatMessagesSearchBar.text
        else
            historyView.findIndexWithFilter(!!forward)
    }

    function attachFiles(paths) {
        attachmentsProxy.addFiles(paths)
    }
    // Sends the composer's text and files: a reply or an edit of the chosen message, or a new message.
    function sendComposed(text) {
        if (!core)
            return false
        var files = attachmentsProxy.getAll()
        if (text.trim().length === 0 && files.length === 0)
            return false
        var wasEditing = editingMessage
        if ((replyingToMessage || editingMessage) && chatMessage) {
            // A refusal that comes later gives what was written back through the conversation
            // (takeRefusedComposition).
            var taken = replyingToMessage ? UtilsCpp.sendReplyMessage(chatMessage, chat, text, files)
                                          : UtilsCpp.sendReplaceMessage(chatMessage, chat, text, files)
            // Refused at once (the popup says why): the composer keeps everything as it is.
            if (!taken)
                return false
        } else if (files.length > 0)
            core.lSendMessage(text, files)
        else
            core.lSendTextMessage(text)
        replyingToMessage = false
        editingMessage = false
        // Files still being prepared were not sent: they stay for the next message.
        var pending = attachmentsProxy.getPendingFiles()
        attachmentsProxy.clear()
        if (pending.length > 0)
            attachmentsProxy.addFiles(pending)
        // The text that was being written before the edit comes back once the edit is sent.
        if (wasEditing)
            messageSender.restoreAfterSend(core.sendingText)
        Qt.callLater(mainItem._takeBackRefused)
        return true
    }
    // A reply or an edit that did not go comes back as it was sent, whichever conversation was on screen when its
    // refusal came (the conversation keeps it until then): its mode, its text and its files. It waits while the
    // composer answers or edits another message. An edit's text takes the composer (the unsent text stays aside, as
    // during any edit); a reply's text comes after what the composer holds.
    function _takeBackRefused() {
        if (!core || replyingToMessage || editingMessage || !core.hasRefusedComposition())
            return
        var refused = core.takeRefusedComposition()
        var message = refused.message && refused.message.core ? refused.message : null
        if (!message)
            return
        chatMessage = message
        if (refused.editing) {
            editingMessage = true
            messageSender.text = refused.text
        } else {
            replyingToMessage = true
            messageSender.text = messageSender.text.length > 0 ? messageSender.text + "\n" + refused.text
                                                               : refused.text
        }
        if (refused.files.length > 0)
            attachmentsProxy.addFiles(refused.files)
        messageSender.moveCursorToEnd()
        messageSender.focusTextArea()
    }
    Connections {
        target: mainItem.core
        function onComposedMessageRefused() {
            mainItem._takeBackRefused()
        }
    }
    // The composer shows the conversation's unsent text: when another conversation opens, and when an edit ends
    // (an edit works on the message's text and leaves the unsent text aside).
    function loadUnsentText() {
        messageSender.text = core && core.sendingText ? core.sendingText : ""
        messageSender.moveCursorToEnd()
    }
    // The composer answers the message, or replaces its text, until it is sent or the user gives up.
    function startReply(message) {
        if (!message || !message.core)
            return
        chatMessage = message
        var wasEditing = editingMessage
        editingMessage = false
        replyingToMessage = true
        if (wasEditing)
            loadUnsentText()
    }
    function startEdit(message) {
        if (!message || !message.core)
            return
        chatMessage = message
        replyingToMessage = false
        editingMessage = true
        messageSender.text = message.core.text
        messageSender.moveCursorToEnd()
        messageSender.focusTextArea()
    }
    // Gives up a reply (its text stays) or an edit (the unsent text comes back).
    function cancelComposeMode() {
        var wasEditing = editingMessage
        replyingToMessage = false
        editingMessage = false
        chatMessage = null
        if (wasEditing)
            loadUnsentText()
        _takeBackRefused()
    }

    // The side panel about one message: its delivery states or its reactions.
    property var detailsMessage: null
    function showMessagePanel(message, panelType) {
        detailsMessage = message
        detailsPanel.panelType = panelType
        detailsPanel.visible = true
    }
    function closeMessagePanel() {
        detailsPanel.visible = false
        detailsMessage = null
    }
    // The forwarding panel for the message; an edit under way ends (a reply stays).
    function startForward(message) {
        showMessagePanel(message, SelectedChatView.PanelType.ForwardToList)
        if (editingMessage) {
            // The edited text must not follow into the target conversation and be sent there as a new message.
            editingMessage = false
            chatMessage = null
            loadUnsentText()
        }
    }
    // Sends a forward of the message of the forwarding panel to the conversation and opens that conversation; the
    // message is taken before the change of conversation clears it.
    function forwardTo(targetChat) {
        if (!targetChat || !detailsMessage)
            return
        UtilsCpp.forwardMessageTo(detailsMessage, targetChat, mainItem.Window.window)
        chat = targetChat
        detailsPanel.visible = false
    }

    // The history is read while its newest message is in view and the window active.
    function markAsRead() {
        var window = mainItem.Window.window
        if (core && mainItem.visible && window && window.active && core.unreadMessagesCount > 0
                && (historyView.atYEnd || historyView.lastItemVisible))
            core.lMarkAsRead()
    }
    // An error told in the window that shows the view (the calls window's chat panel, or the main window).
    function showError(text) {
        UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), text, false, mainItem.Window.window)
    }

    // The files chosen for a conversation and not sent stay with it, like its unsent text: another conversation
    // shows its own, and they come back (checked again) when theirs opens again. By conversation identifier.
    property var _attachedFiles: ({})
    property string _shownIdentifier: ""
    function _keepAttachments() {
        if (_shownIdentifier.length === 0)
            return
        var paths = attachmentsProxy.getAll().map(content => content && content.core ? content.core.filePath : "")
                                              .filter(path => path.length > 0)
                                              .concat(attachmentsProxy.getPendingFiles())
        if (paths.length > 0)
            _attachedFiles[_shownIdentifier] = paths
        else
            delete _attachedFiles[_shownIdentifier]
    }
    // The conversation shown: a new wrapper of the same conversation (the list hands out one when it re-sorts) leaves
    // what is being written, its mode, its attachments and the open panels as they are.
    property var _shownCore: null
    onChatChanged: {
        var shown = chat && chat.core ? chat.core : null
        if (shown === _shownCore)
            return
        _keepAttachments()
        _shownCore = shown
        _shownIdentifier = shown && shown.identifier ? shown.identifier : ""
        attachmentsProxy.clear()
        var kept = _attachedFiles[_shownIdentifier]
        if (kept) {
            delete _attachedFiles[_shownIdentifier]
            attachmentsProxy.addFiles(kept)
        }
        chatMessage = null
        detailsMessage = null
        replyingToMessage = false
        editingMessage = false
        showSearchBar(false)
        detailsPanel.visible = false
        detailsPanel.panelType = SelectedChatView.PanelType.None
        // Each conversation keeps what was written to it and not sent, and a reply or an edit that was refused
        // meanwhile.
        loadUnsentText()
        _takeBackRefused()
        messageSender.focusTextArea()
    }
    onReplyingToMessageChanged: if (replyingToMessage) messageSender.focusTextArea()
    onOneOneCall: video => {
        // A group has no peer to call: its call buttons call the group.
        if (core && core.isGroupChat) {
            groupCall()
            return
        }
        if (!core)
            return
        if (contact && typeof mainWindow !== "undefined" && mainWindow.startCallWithContact)
            mainWindow.startCallWithContact(contact, video, mainItem)
        else
            UtilsCpp.createCall(peerAddress, { "localVideoEnabled": video })
    }
    // A group call with the participants, after a question; the conference takes the group's subject.
    onGroupCall: {
        var groupCore = core
        if (!groupCore)
            return
        var window = mainItem.Window.window
        if (!window || typeof window.showConfirmationLambdaPopup !== "function")
            window = UtilsCpp.getMainWindow()
        if (!window)
            return
        //: "Start a group call?"
        window.showConfirmationLambdaPopup("", qsTr("chat_view_group_call_toast_message"), "", function (confirmed) {
            if (!confirmed)
                return
            var addresses = []
            var participants = groupCore.participants
            for (var i = 0; i < participants.length; ++i)
                if (participants[i] && participants[i].core)
                    addresses.push(participants[i].core.sipAddress)
            UtilsCpp.createGroupCall(groupCore.title, addresses)
        })
    }
    onVisibleChanged: markAsRead()
    // Taking the keyboard (a press in the view, the composer focused) is reading too.
    onActiveFocusChanged: if (activeFocus) markAsRead()
    Connections {
        target: mainItem.Window.window
        ignoreUnknownSignals: true
        function onActiveChanged() {
            mainItem.markAsRead()
        }
    }
    Connections {
        target: mainItem.core
        ignoreUnknownSignals: true
        function onUnreadMessagesCountChanged() {
            mainItem.markAsRead()
        }
    }
    ChatMessageContentProxy {
        id: attachmentsProxy
        filterType: ChatMessageContentProxy.FilterContentType.All
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier)) {
            if (!searchBarLayout.visible)
                showSearchBar(true)
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    MouseArea {
        anchors.fill: parent
        onPressed: mouse => {
            mainItem.forceActiveFocus()
            mouse.accepted = false
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        MainRightPanel {
            id: splitPanel
            Layout.fillWidth: true
            Layout.fillHeight: true
            panelColor: DefaultStyle.grey_0
            clip: true
            header.visible: !mainItem.call
            header.leftPadding: Utils.getSizeWithScreenRatio(32)
            header.rightPadding: Utils.getSizeWithScreenRatio(32)
            header.topPadding: Utils.getSizeWithScreenRatio(6)
            header.bottomPadding: searchBarLayout.visible ? Utils.getSizeWithScreenRatio(3) : Utils.getSizeWithScreenRatio(6)
            headerContentItem: ColumnLayout {
                id: chatHeader
                objectName: "chatHeader"
                property real minimumWidthForSwitchintToRowLayout: headerInfos.implicitWidth + headerActionButtons.implicitWidth
                property var useVerticalLayout: width < minimumWidthForSwitchintToRowLayout
                Layout.leftMargin: mainItem.call ? 0 : Utils.getSizeWithScreenRatio(31)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(41)
                spacing: searchBarLayout.visible ? Utils.getSizeWithScreenRatio(9) : 0

                GridLayout {
                    id: chatInfosLayout
                    Layout.fillWidth: true
                    flow: GridLayout.LeftToRight
                    columns: chatHeader.useVerticalLayout ? 1 : 3
                    RowLayout {
                        id: headerInfos
                        spacing: Utils.getSizeWithScreenRatio(12)
                        RoundButton {
                            objectName: "backButton"
                            //: "Back to the conversations"
                            Accessible.name: qsTr("chat_view_back_accessible_name")
                            visible: mainItem.backButtonVisible
                            icon.source: AppIcons.leftArrow
                            style: ButtonStyle.noBackground
                            onPressed: mainItem.backButtonPressed()
                        }
                        Avatar {
                            objectName: "chatAvatar"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            contact: mainItem.contact
                            displayNameVal: mainItem.core && mainItem.core.avatarUri ? mainItem.core.avatarUri : ""
                            secured: !!mainItem.core && !!mainItem.core.isSecured
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Text {
                                objectName: "chatTitle"
                                Layout.fillWidth: true
                                // A name or a subject chosen by someone else: shown as plain text.
                                textFormat: Text.PlainText
                                text: mainItem.title
                                color: DefaultStyle.main2_600
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.pixelSize: Typography.h4.pixelSize
                                font.weight: 400
                            }
                            RowLayout {
                                objectName: "ephemeralLifetimeRow"
                                visible: !!mainItem.core && !!mainItem.core.ephemeralEnabled
                                spacing: Utils.getSizeWithScreenRatio(4)
                                EffectImage {
                                    Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                                    imageSource: AppIcons.clockCountDown
                                    colorizationColor: DefaultStyle.main1_500_main
                                }
                                Text {
                                    objectName: "ephemeralLifetimeText"
                                    text: mainItem.core && mainItem.core.ephemeralEnabled
                                          ? UtilsCpp.getEphemeralFormatedTime(mainItem.core.ephemeralLifetime) : ""
                                    color: DefaultStyle.main1_title
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                }
                            }
                        }
                        // The conversation is not encrypted, though the account could hold encrypted ones.
                        RowLayout {
                            objectName: "notEncryptedMark"
                            visible: mainItem.showEncryptedInfo && !!mainItem.core && !mainItem.core.isEncrypted
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                                imageSource: AppIcons.lockSimpleOpen
                                colorizationColor: DefaultStyle.warning_700
                            }
                        }
                        EffectImage {
                            objectName: "mutedMark"
                            visible: !!mainItem.core && !!mainItem.core.muted
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                            Layout.alignment: Qt.AlignVCenter
                            imageSource: AppIcons.bellSlash
                            colorizationColor: DefaultStyle.main1_500_main
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        id: headerActionButtons
                        spacing: Utils.getSizeWithScreenRatio(16)
                        RoundButton {
                            objectName: "callButton"
                            //: "Call"
                            Accessible.name: qsTr("chat_view_call_accessible_name")
                            visible: !mainItem.call && !(mainItem.core && mainItem.core.isReadOnly)
                            enabled: !!mainItem.core
                            icon.source: AppIcons.phone
                            style: ButtonStyle.noBackground
                            onPressed: mainItem.oneOneCall(false)
                        }
                        RoundButton {
                            id: searchInHistoryButton
                            objectName: "searchInHistoryButton"
                            //: "Search in the conversation"
                            Accessible.name: qsTr("chat_view_search_accessible_name")
                            checkable: true
                            checked: searchBarLayout.visible
                            icon.source: AppIcons.search
                            style: ButtonStyle.noBackground
                            onToggled: mainItem.showSearchBar(checked)
                        }
                        RoundButton {
                            objectName: "videoCallButton"
                            //: "Video call"
                            Accessible.name: qsTr("chat_view_video_call_accessible_name")
                            visible: !mainItem.call && !(mainItem.core && mainItem.core.isGroupChat)
                            enabled: !!mainItem.core
                            icon.source: AppIcons.videoCamera
                            style: ButtonStyle.noBackground
                            onPressed: mainItem.oneOneCall(true)
                        }
                        RoundButton {
                            id: detailsPanelButton
                            objectName: "detailsPanelButton"
                            //: "Conversation details"
                            Accessible.name: qsTr("chat_view_details_accessible_name")
                            visible: !mainItem.call
                            checkable: true
                            checked: detailsPanel.visible
                            icon.source: AppIcons.info
                            style: ButtonStyle.noBackground
                            onToggled: detailsPanel.visible = checked
                        }
                    }
                }
                GridLayout {
                    id: searchBarLayout
                    objectName: "searchBarLayout"
                    Layout.fillWidth: true
                    visible: false
                    flow: GridLayout.LeftToRight
                    columns: mainItem.call ? 1 : 3
                    columnSpacing: Utils.getSizeWithScreenRatio(50)
                    SearchBar {
                        id: chatMessagesSearchBar
                        objectName: "chatMessagesSearchBar"
                        Layout.fillWidth: true
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                        delaySearch: false
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                // Enter: the next match; with Shift, the previous one.
                                mainItem.searchStep(!(event.modifiers & Qt.ShiftModifier))
                                event.accepted = true
                            } else if (event.key === Qt.Key_Escape) {
                                mainItem.showSearchBar(false)
                                event.accepted = true
                            } else {
                                event.accepted = false
                            }
                        }
                    }
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        RoundButton {
                            objectName: "searchUpButton"
                            //: "Previous result"
                            Accessible.name: qsTr("chat_view_search_previous_accessible_name")
                            icon.source: AppIcons.upArrow
                            style: ButtonStyle.noBackground
                            onClicked: mainItem.searchStep(false)
                        }
                        RoundButton {
                            objectName: "searchDownButton"
                            //: "Next result"
                            Accessible.name: qsTr("chat_view_search_next_accessible_name")
                            icon.source: AppIcons.downArrow
                            style: ButtonStyle.noBackground
                            onClicked: mainItem.searchStep(true)
                        }
                    }
                    RoundButton {
                        objectName: "searchCloseButton"
                        //: "Close the search"
                        Accessible.name: qsTr("chat_view_search_close_accessible_name")
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                        visible: !mainItem.call
                        icon.source: AppIcons.closeX
                        style: ButtonStyle.noBackground
                        onClicked: mainItem.showSearchBar(false)
                    }
                }
            }
            content: Control.SplitView {
                id: splitView
                orientation: Qt.Vertical
                // No handle in a read-only conversation: there is no composer to size. The split view may show the
                // handle again when the conversation is replaced, so every change of visibility applies the rule.
                handle: Rectangle {
                    id: splitViewHandle
                    objectName: "splitViewHandle"
                    readonly property bool writable: !(mainItem.core && mainItem.core.isReadOnly)
                    visible: writable
                    enabled: visible
                    implicitHeight: Utils.getSizeWithScreenRatio(8)
                    color: handleHover.hovered ? DefaultStyle.grey_200 : DefaultStyle.grey_100
                    onVisibleChanged: if (visible !== writable) visible = Qt.binding(() => writable)
                    HoverHandler {
                        id: handleHover
                    }
                }
                // The user's size stays the composer's (its text grows it from there, no longer shrinks it).
                onResizingChanged: {
                    if (resizing)
                        messageSender.textAreaHeightSetByUser = true
                    else
                        messageSender.keepUserHeight()
                }
                ColumnLayout {
                    Control.SplitView.fillHeight: true
                    spacing: 0
                    Item {
                        id: messageArea
                        objectName: "messageArea"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        // The part of the area that the window's notices cover, from its bottom: the messages end
                        // above them, the newest one in sight while a notice shows.
                        property real noticesReach: 0
                        Connections {
                            target: messageArea.Window.window
                            ignoreUnknownSignals: true
                            function onNoticesPlaced() {
                                messageArea.noticesReach = target.noticesReach(messageArea)
                            }
                        }
                        ChatMessagesListView {
                            id: historyView
                            objectName: "historyView"
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(18)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
                            anchors.bottomMargin: messageArea.noticesReach
                            clip: true
                            chat: mainItem.historyChat
                            backgroundColor: splitPanel.panelColor
                            Control.ScrollBar.vertical: Control.ScrollBar {
                                policy: Control.ScrollBar.AsNeeded
                            }
                            onReplyToMessageRequested: message => mainItem.startReply(message)
                            onEditMessageRequested: message => mainItem.startEdit(message)
                            onShowImdnStatusForMessageRequested: message => mainItem.showMessagePanel(
                                                                     message, SelectedChatView.PanelType.ImdnStatus)
                            onShowReactionsForMessageRequested: message => mainItem.showMessagePanel(
                                                                    message, SelectedChatView.PanelType.MessageReactions)
                            forwardAvailable: true
                            onForwardMessageRequested: message => mainItem.startForward(message)
                        }
                        Text {
                            objectName: "historyEmptyText"
                            anchors.centerIn: parent
                            width: parent.width - Utils.getSizeWithScreenRatio(40)
                            visible: historyView.count === 0 && !historyView.loading
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Typography.p1.pixelSize
                            text: qsTr("chat_view_history_empty")
                        }
                        // The participants to mention, over the bottom of the history while the last character
                        // typed is an at sign; a click completes the mention with the participant's user name.
                        Control.Control {
                            id: participantListPopup
                            objectName: "participantListPopup"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(18)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
                            visible: mainItem.lastChar === "@"
                            height: visible ? Math.min(participantInfoList.height, Utils.getSizeWithScreenRatio(200)) : 0
                            onVisibleChanged: console.debug("participant list visible changed", visible, height)
                            background: Item {
                                Rectangle {
                                    id: participantBg
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    height: parent.height
                                    color: DefaultStyle.grey_0
                                    radius: Utils.getSizeWithScreenRatio(20)
                                }
                                MultiEffect {
                                    anchors.fill: participantBg
                                    source: participantBg
                                    shadowEnabled: true
                                    shadowBlur: 0.5
                                    shadowColor: DefaultStyle.grey_1000
                                    shadowOpacity: 0.3
                                }
                                Rectangle {
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    height: parent.height / 2
                                    color: DefaultStyle.grey_0
                                }
                            }
                            contentItem: ParticipantInfoListView {
                                id: participantInfoList
                                objectName: "participantInfoList"
                                height: contentHeight
                                width: participantListPopup.width
                                chatGui: mainItem.historyChat
                                delegateHoverRectangleRadius: Utils.getSizeWithScreenRatio(20)
                                onParticipantClicked: username => {
                                    messageSender.text = messageSender.text + username + " "
                                    messageSender.moveCursorToEnd()
                                }
                            }
                        }
                    }
                    // The message being answered or edited, above the composer, with the button that gives up.
                    Rectangle {
                        id: composeModeBanner
                        objectName: "composeModeBanner"
                        Layout.fillWidth: true
                        Layout.preferredHeight: composeModeLayout.implicitHeight + Utils.getSizeWithScreenRatio(16)
                        visible: (mainItem.replyingToMessage || mainItem.editingMessage) && !!mainItem.chatMessage
                        color: DefaultStyle.grey_100
                        KeepNoticesOff {
                            item: composeModeBanner
                        }
                        RowLayout {
                            id: composeModeLayout
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(19)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(19)
                            spacing: Utils.getSizeWithScreenRatio(10)
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Utils.getSizeWithScreenRatio(2)
                                Text {
                                    objectName: "composeModeTitle"
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    //: "Reply to %1" / "Edit message"
                                    text: mainItem.replyingToMessage
                                          ? qsTr("chat_view_replying_to").arg(mainItem.chatMessage && mainItem.chatMessage.core
                                                                              ? mainItem.chatMessage.core.fromName : "")
                                          : qsTr("chat_view_editing_message")
                                    color: DefaultStyle.main1_title
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p2.weight
                                }
                                Text {
                                    objectName: "composeModeText"
                                    Layout.fillWidth: true
                                    // Another person's words: plain text.
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    text: mainItem.chatMessage && mainItem.chatMessage.core ? mainItem.chatMessage.core.text : ""
                                    color: DefaultStyle.main2_500_main
                                    font.pixelSize: Typography.p3.pixelSize
                                }
                            }
                            RoundButton {
                                objectName: "composeModeCancelButton"
                                //: "Cancel the reply" / "Cancel the edit"
                                Accessible.name: mainItem.replyingToMessage ? qsTr("chat_view_cancel_reply_accessible_name")
                                                                            : qsTr("chat_view_cancel_edit_accessible_name")
                                icon.source: AppIcons.closeX
                                style: ButtonStyle.noBackground
                                onClicked: mainItem.cancelComposeMode()
                            }
                        }
                    }
                    // The files chosen for the next message, each with its remove button; the close button drops
                    // them all.
                    Control.Control {
                        id: selectedFilesArea
                        objectName: "selectedFilesArea"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        visible: attachmentsProxy.count > 0
                        KeepNoticesOff {
                            item: selectedFilesArea
                        }
                        topPadding: Utils.getSizeWithScreenRatio(12)
                        bottomPadding: Utils.getSizeWithScreenRatio(12)
                        leftPadding: Utils.getSizeWithScreenRatio(19)
                        rightPadding: Utils.getSizeWithScreenRatio(19)
                        background: Item {
                            Rectangle {
                                width: parent.width
                                height: parent.height / 2
                                color: DefaultStyle.grey_0
                                border.color: DefaultStyle.main2_100
                                border.width: Utils.getSizeWithScreenRatio(2)
                            }
                            Rectangle {
                                y: parent.height / 3
                                width: parent.width
                                height: parent.height * 2 / 3
                                color: DefaultStyle.grey_0
                            }
                        }
                        contentItem: ListView {
                            id: selectedFiles
                            objectName: "selectedFiles"
                            orientation: ListView.Horizontal
                            spacing: Utils.getSizeWithScreenRatio(16)
                            implicitHeight: Utils.getSizeWithScreenRatio(104)
                            clip: true
                            model: attachmentsProxy
                            Control.ScrollBar.horizontal: Control.ScrollBar {
                                policy: Control.ScrollBar.AsNeeded
                            }
                            delegate: Item {
                                id: fileCell
                                required property var modelData
                                readonly property string fileName: modelData && modelData.core ? modelData.core.name : ""
                                width: Utils.getSizeWithScreenRatio(80)
                                height: Utils.getSizeWithScreenRatio(80)
                                Control.Control {
                                    anchors.left: parent.left
                                    anchors.bottom: parent.bottom
                                    width: Utils.getSizeWithScreenRatio(69)
                                    height: Utils.getSizeWithScreenRatio(69)
                                    leftPadding: Utils.getSizeWithScreenRatio(4)
                                    rightPadding: Utils.getSizeWithScreenRatio(4)
                                    topPadding: Utils.getSizeWithScreenRatio(23)
                                    bottomPadding: Utils.getSizeWithScreenRatio(4)
                                    background: Rectangle {
                                        color: FileViewStyle.extension.background.color
                                        radius: FileViewStyle.extension.radius
                                        Rectangle {
                                            color: DefaultStyle.main2_200
                                            width: parent.width
                                            height: Utils.getSizeWithScreenRatio(23)
                                            EffectImage {
                                                anchors.centerIn: parent
                                                imageSource: AppIcons.file
                                                width: Utils.getSizeWithScreenRatio(14)
                                                height: Utils.getSizeWithScreenRatio(14)
                                                colorizationColor: DefaultStyle.main2_600
                                            }
                                        }
                                    }
                                    contentItem: Text {
                                        objectName: "attachedFileName"
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        textFormat: Text.PlainText
                                        text: fileCell.fileName
                                        font.pixelSize: Typography.f1.pixelSize
                                        font.weight: Typography.f1l.weight
                                        wrapMode: Text.WrapAnywhere
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                    }
                                }
                                RoundButton {
                                    objectName: "removeAttachedFileButton"
                                    anchors.top: parent.top
                                    anchors.right: parent.right
                                    icon.source: AppIcons.closeX
                                    icon.width: Utils.getSizeWithScreenRatio(12)
                                    icon.height: Utils.getSizeWithScreenRatio(12)
                                    style: ButtonStyle.numericPad
                                    shadowEnabled: true
                                    padding: Utils.getSizeWithScreenRatio(3)
                                    width: Utils.getSizeWithScreenRatio(18)
                                    Accessible.name: qsTr("chat_view_remove_attached_file_accessible_name")
                                    onClicked: attachmentsProxy.removeContent(fileCell.modelData)
                                }
                            }
                        }
                        Button {
                            objectName: "selectedFilesCloseButton"
                            //: "Remove all attached files"
                            Accessible.name: qsTr("chat_view_remove_all_attached_files_accessible_name")
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.topMargin: selectedFilesArea.topPadding
                            anchors.rightMargin: selectedFilesArea.rightPadding
                            icon.source: AppIcons.closeX
                            style: ButtonStyle.noBackground
                            onClicked: attachmentsProxy.clear()
                        }
                    }
                }
                ChatDroppableTextArea {
                    id: messageSender
                    objectName: "messageSender"
                    // A read-only conversation has no composer: it hides and its pane collapses.
                    readonly property bool writable: !(mainItem.core && mainItem.core.isReadOnly)
                    // Sized by what it asks for, the messages taking the rest of the split: the split places it by
                    // this height, so that a composer grown with its text stays within the conversation.
                    Control.SplitView.preferredHeight: writable ? wantedHeight : 0
                    Control.SplitView.minimumHeight: writable ? Utils.getSizeWithScreenRatio(79) : 0
                    // A drag on the handle sets the split's height in place of the binding: it becomes the wanted one,
                    // bound again.
                    function keepUserHeight() {
                        wantedHeight = height
                        Control.SplitView.preferredHeight = Qt.binding(function () {
                            return writable ? wantedHeight : 0
                        })
                    }
                    visible: writable
                    enabled: writable && !!mainItem.core
                    chat: mainItem.chat
                    callOngoing: !!mainItem.call
                    isEditing: mainItem.editingMessage
                    selectedFilesCount: attachmentsProxy.count
                    onTextChanged: {
                        mainItem.lastChar = text.length > 0 ? text[text.length - 1] : ""
                        // What is written is the conversation's unsent text; the text of an edit is the message's.
                        if (mainItem.core && !mainItem.editingMessage)
                            mainItem.core.sendingText = text
                    }
                    // The peer hears of composing for what the user types, not for a draft or an edit put in.
                    onTyped: {
                        if (text.length > 0 && mainItem.core)
                            mainItem.core.lCompose()
                    }
                    onDropped: files => mainItem.attachFiles(files)
                    onSendMessage: {
                        if (!mainItem.sendComposed(text) && text.trim().length > 0)
                            refuseSend()
                    }
                }
            }
        }
        Rectangle {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
            Layout.fillHeight: true
            color: DefaultStyle.main2_200
            visible: detailsPanel.visible && detailsPanel.width < mainItem.width
        }
        Control.Control {
            id: detailsPanel
            objectName: "detailsPanel"
            visible: false
            Layout.fillHeight: true
            Layout.preferredWidth: visible ? Math.min(Utils.getSizeWithScreenRatio(387), mainItem.width) : 0
            property int panelType: SelectedChatView.PanelType.None
            onVisibleChanged: if (!visible) panelType = SelectedChatView.PanelType.None
            topPadding: Utils.getSizeWithScreenRatio(39)
            rightPadding: Utils.getSizeWithScreenRatio(15)
            background: Rectangle {
                color: DefaultStyle.grey_0
                // Closes the information panel; the other panels have a back button of their own.
                RoundButton {
                    objectName: "detailsCloseButton"
                    //: "Close the details"
                    Accessible.name: qsTr("chat_view_details_close_accessible_name")
                    anchors.top: parent.top
                    anchors.left: parent.left
                    padding: Utils.getSizeWithScreenRatio(7)
                    visible: detailsPanel.panelType === SelectedChatView.PanelType.None
                    icon.source: AppIcons.leftArrow
                    style: ButtonStyle.noBackgroundOrange
                    onClicked: detailsPanel.visible = false
                }
            }
            // The information panel, or the panel it opened (ephemeral messages, shared media or documents).
            contentItem: Loader {
                id: detailsLoader
                objectName: "detailsLoader"
                active: detailsPanel.visible && !!mainItem.chat
                sourceComponent: detailsPanel.panelType === SelectedChatView.PanelType.EphemeralSettings
                                 ? ephemeralComponent
                                 : detailsPanel.panelType === SelectedChatView.PanelType.ManageParticipants
                                   ? manageParticipantsComponent
                                 : detailsPanel.panelType === SelectedChatView.PanelType.ImdnStatus ? imdnComponent
                                 : detailsPanel.panelType === SelectedChatView.PanelType.MessageReactions
                                   ? reactionsComponent
                                 : detailsPanel.panelType === SelectedChatView.PanelType.ForwardToList
                                   ? forwardToListsComponent
                                 : detailsPanel.panelType === SelectedChatView.PanelType.Medias
                                   || detailsPanel.panelType === SelectedChatView.PanelType.SharedFiles
                                   ? sharedFilesComponent : infosComponent
            }
            Component {
                id: infosComponent
                ConversationInfos {
                    objectName: "conversationInfos"
                    chatGui: mainItem.chat
                    onOneOneCall: video => mainItem.oneOneCall(video)
                    onGroupCall: mainItem.groupCall()
                    onEphemeralSettingsRequested: detailsPanel.panelType = SelectedChatView.PanelType.EphemeralSettings
                    onManageParticipantsRequested: detailsPanel.panelType = SelectedChatView.PanelType.ManageParticipants
                    onShowSharedFilesRequested: showMedias => detailsPanel.panelType = showMedias
                                                ? SelectedChatView.PanelType.Medias
                                                : SelectedChatView.PanelType.SharedFiles
                }
            }
            Component {
                id: manageParticipantsComponent
                ManageParticipants {
                    objectName: "manageParticipants"
                    chatGui: mainItem.chat
                    onDone: detailsPanel.panelType = SelectedChatView.PanelType.None
                }
            }
            Component {
                id: imdnComponent
                MessageImdnStatusInfos {
                    objectName: "imdnStatusInfos"
                    chatMessageGui: mainItem.detailsMessage
                    onGoBackRequested: mainItem.closeMessagePanel()
                }
            }
            Component {
                id: reactionsComponent
                MessageReactionsInfos {
                    objectName: "reactionsInfos"
                    chatMessageGui: mainItem.detailsMessage
                    onGoBackRequested: mainItem.closeMessagePanel()
                }
            }
            // The conversations and contacts to forward the message to: a click sends the forward there.
            Component {
                id: forwardToListsComponent
                MessageInfosLayout {
                    objectName: "forwardToList"
                    //: "Forward to…"
                    title: qsTr("forward_to_title")
                    onGoBackRequested: mainItem.closeMessagePanel()
                    content: [
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            spacing: Utils.getSizeWithScreenRatio(31)
                            SearchBar {
                                id: forwardSearchBar
                                objectName: "forwardSearchBar"
                                Layout.fillWidth: true
                            }
                            Flickable {
                                id: forwardScroll
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                contentWidth: width
                                contentHeight: forwardColumn.height
                                clip: true
                                Control.ScrollBar.vertical: ScrollBar {
                                    policy: Control.ScrollBar.AsNeeded
                                    visible: forwardScroll.contentHeight > forwardScroll.height
                                }
                                ColumnLayout {
                                    id: forwardColumn
                                    width: forwardScroll.width
                                    spacing: Utils.getSizeWithScreenRatio(8)
                                    RowLayout {
                                        Layout.fillWidth: true
                                        Text {
                                            //: "Conversations"
                                            text: qsTr("conversations_title")
                                            color: DefaultStyle.main2_600
                                            font.pixelSize: Typography.h4.pixelSize
                                            font.weight: Typography.h4.weight
                                        }
                                        Item {
                                            Layout.fillWidth: true
                                        }
                                        RoundButton {
                                            id: expandChatButton
                                            objectName: "expandChatButton"
                                            //: "Show the conversations" / "Hide the conversations"
                                            Accessible.name: checked ? qsTr("chat_view_forward_hide_conversations_accessible_name")
                                                                    : qsTr("chat_view_forward_show_conversations_accessible_name")
                                            style: ButtonStyle.noBackground
                                            checkable: true
                                            checked: true
                                            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
                                        }
                                    }
                                    ChatListView {
                                        objectName: "forwardChatList"
                                        visible: expandChatButton.checked
                                        Layout.fillWidth: true
                                        Layout.preferredHeight: contentHeight
                                        interactive: false
                                        searchBar: forwardSearchBar
                                        onChatClicked: chat => mainItem.forwardTo(chat)
                                    }
                                    AllContactListView {
                                        id: forwardContactList
                                        objectName: "forwardContactList"
                                        property var selectedFriend: null
                                        // Its conversation, made when there is none; one that cannot be had is told in
                                        // this window, and the contact may be chosen again.
                                        property var chatForSelectedAddressObj: selectedFriend && selectedFriend.core
                                                                                ? UtilsCpp.getChatForAddress(
                                                                                      selectedFriend.core.defaultAddress,
                                                                                      mainItem.Window.window)
                                                                                : null
                                        property var chatForAddress: chatForSelectedAddressObj
                                                                     && chatForSelectedAddressObj.value
                                                                     ? chatForSelectedAddressObj.value : null
                                        Connections {
                                            target: forwardContactList.chatForSelectedAddressObj
                                            function onValueChanged() {
                                                if (forwardContactList.chatForSelectedAddressObj.value === false)
                                                    forwardContactList.selectedFriend = null
                                            }
                                        }
                                        Layout.fillWidth: true
                                        // As tall as its rows, within the panel's height: its page of contacts
                                        // follows its height, and the next page comes at its end.
                                        Layout.preferredHeight: Math.min(contentHeight, forwardScroll.height)
                                        itemsRightMargin: 0
                                        showActions: false
                                        showContactMenu: false
                                        showFavorites: false
                                        searchBarText: forwardSearchBar.text
                                        onContactSelected: contact => selectedFriend = contact
                                        onChatForAddressChanged: if (chatForAddress) mainItem.forwardTo(chatForAddress)
                                    }
                                }
                            }
                        }
                    ]
                }
            }
            Component {
                id: ephemeralComponent
                EphemeralSettings {
                    objectName: "ephemeralSettings"
                    chatGui: mainItem.chat
                    onDone: detailsPanel.panelType = SelectedChatView.PanelType.None
                }
            }
            Component {
                id: sharedFilesComponent
                MessageSharedFilesInfos {
                    objectName: "sharedFilesInfos"
                    readonly property bool medias: detailsPanel.panelType === SelectedChatView.PanelType.Medias
                    chatGui: mainItem.chat
                    filter: medias ? ChatMessageFileProxy.FilterContentType.Medias
                                   : ChatMessageFileProxy.FilterContentType.Documents
                    showAsSquare: medias
                    //: "Shared media" / "Shared documents"
                    title: medias ? qsTr("shared_medias_title") : qsTr("shared_documents_title")
                    onGoBackRequested: detailsPanel.panelType = SelectedChatView.PanelType.None
                }
            }
        }
    }
}
