import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls 1.0
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The user's conversations, newest activity first: avatar, title, a one-line preview of the last message (or what
// the other party is typing, or the unsent draft), the time of the last activity and the state marks. A row's menu
// mutes, marks as read, leaves a group and deletes. The selection is kept across reloads and re-sorting; rows are
// matched to conversations by the proxy, never by the identity of their wrappers. What other people wrote is shown as
// plain text.
ListView {
    id: mainItem
    clip: true
    spacing: Utils.getSizeWithScreenRatio(10)

    property SearchBar searchBar: null
    property bool loading: false
    property string searchText: searchBar ? searchBar.text : ""
    property alias chatProxy: chatProxy
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property ChatGui currentChatGui: null
    property ChatGui chatToSelect: null
    property ChatGui chatToSelectLater: null
    property bool makingResearch: false
    property int lastMouseContainsIndex: -1
    property var _currentItemY: currentItem ? currentItem.y : 0

    signal markAllAsRead
    signal chatClicked(ChatGui chat)
    signal researchDone

    // Makes a conversation the selected one; a forced conversation that the list lacks is added first.
    function selectChat(chatGui, force) {
        var index = chatProxy.findChatIndex(chatGui)
        if (index === -1 && force === true && chatGui) {
            if (chatProxy.addChatInList(chatGui))
                index = chatProxy.findChatIndex(chatGui)
            else
                console.debug("could not add chat in list !")
        }
        currentIndex = index
        _takeCurrentChat()
    }
    // The row's conversation becomes the current one; a new wrapper of the same conversation (the rows hand out a new
    // one each time they are read) leaves the current one in place, so that a re-sorted or filtered list does not
    // hand the open conversation over again.
    function _takeCurrentChat() {
        var chat = _chatAt(currentIndex)
        if (chat && currentChatGui && chat.core === currentChatGui.core)
            return
        currentChatGui = chat
    }
    function _chatAt(index) {
        if (index < 0)
            return null
        var chat = chatProxy.getAt(index)
        return chat ? chat : null
    }
    // A confirmation asked in the window that shows the list (the main window); the answer is 1 or 0.
    function _confirm(title, text, callback) {
        var window = mainItem.Window.window
        if (window && typeof window.showConfirmationLambdaPopup === "function")
            window.showConfirmationLambdaPopup(title, text, "", callback)
        else
            console.warn("ChatListView: no window to ask", title)
    }
    function moveToCurrentItem() {
        if (currentIndex < 0)
            return
        Utils.updatePosition(mainItem, mainItem)
    }

    onChatToSelectChanged: {
        if (chatToSelect) {
            var chat = chatToSelect
            chatToSelect = null
            selectChat(chat, true)
        }
    }
    onChatClicked: chat => selectChat(chat)
    onResearchDone: makingResearch = false
    onCurrentChatGuiChanged: positionViewAtIndex(currentIndex, ListView.Center)
    onCurrentItemChanged: moveToCurrentItem()
    on_CurrentItemYChanged: {
        if (_currentItemY !== 0 && moveAnimation.running)
            moveToCurrentItem()
    }
    onActiveFocusChanged: {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = 0
    }
    // Rows are made as they come into view, and at once: rows made ahead of the view would be made in the
    // background, and a search that resets the list while one is being made leaves Qt cancelling a row that is no
    // longer there. List-wide commands go through the conversations of the model.
    cacheBuffer: 0
    onMarkAllAsRead: {
        for (var i = 0; i < chatProxy.rowCount(); ++i) {
            var chat = chatProxy.getAt(i)
            if (chat && chat.core && chat.core.unreadMessagesCount > 0)
                chat.core.lMarkAsRead()
        }
    }

    Behavior on contentY {
        NumberAnimation {
            id: moveAnimation
            duration: 500
            easing.type: Easing.OutExpo
            alwaysRunToEnd: true
        }
    }

    model: ChatProxy {
        id: chatProxy
        filterText: mainItem.searchText
        onFilterTextChanged: {
            mainItem.makingResearch = true
            mainItem.chatToSelectLater = mainItem.currentChatGui
        }
        onModelAboutToBeReset: mainItem.loading = true
        onModelReset: {
            mainItem.loading = false
            if (mainItem.chatToSelectLater) {
                mainItem.selectChat(mainItem.chatToSelectLater)
                mainItem.chatToSelectLater = null
            } else {
                mainItem.selectChat(mainItem.currentChatGui)
            }
            mainItem.researchDone()
        }
        onChatAdded: chat => mainItem.chatToSelect = chat
        onRowsRemoved: {
            var index = mainItem.currentIndex
            mainItem.currentIndex = -1
            mainItem.currentIndex = index
            mainItem._takeCurrentChat()
        }
        onLayoutChanged: {
            mainItem.loading = false
            if (mainItem.chatToSelectLater) {
                mainItem.selectChat(mainItem.chatToSelectLater)
                mainItem.chatToSelectLater = null
            } else {
                mainItem.selectChat(mainItem.currentChatGui)
            }
        }
    }

    header: Item {
        width: mainItem.width
        height: busyIndicator.height
        BusyIndicator {
            id: busyIndicator
            objectName: "chatListBusyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: mainItem.loading
            width: mainItem.busyIndicatorSize
            height: visible ? mainItem.busyIndicatorSize : 0
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: mainItem.busyIndicatorSize
            indicatorColor: DefaultStyle.main1_500_main
        }
    }

    delegate: FocusScope {
        id: chatRow
        objectName: "chatRow"
        visible: !mainItem.loading
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(63)

        required property var modelData
        required property int index
        readonly property var chatCore: modelData && modelData.core ? modelData.core : null
        readonly property var lastMessageCore: chatCore && chatCore.lastMessage && chatCore.lastMessage.core
                                               ? chatCore.lastMessage.core : null
        readonly property int unread: chatCore ? chatCore.unreadMessagesCount : 0
        readonly property var contactObj: chatCore ? UtilsCpp.findFriendByAddress(chatCore.peerAddress) : null
        readonly property bool keyboardFocus: mouseArea.keyboardFocus
        readonly property bool showMarks: lastMessageCore !== null && !remoteComposingInfo.visible
        readonly property var account: AppCpp.currentAccount ? AppCpp.currentAccount : null
        // Another row has the same title or is with the same person: the list counts them (a look-up, no walk).
        readonly property bool titleShared: chatProxy.identityChanges >= 0 && chatProxy.sharesIdentity(chatCore)

        RowLayout {
            z: 1
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(11)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(11)
            anchors.topMargin: Utils.getSizeWithScreenRatio(9)
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(9)
            spacing: Utils.getSizeWithScreenRatio(10)

            Avatar {
                objectName: "chatAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                contact: chatRow.contactObj && chatRow.contactObj.value ? chatRow.contactObj.value : null
                _address: chatRow.chatCore ? chatRow.chatCore.peerAddress : ""
                displayNameVal: chatRow.chatCore && chatRow.chatCore.avatarUri ? chatRow.chatCore.avatarUri : ""
                secured: chatRow.chatCore ? !!chatRow.chatCore.isSecured : false
                shadowEnabled: false
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(5)
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(6)
                    Text {
                        id: friendAddress
                        objectName: "chatTitle"
                        Layout.fillWidth: !chatRow.titleShared
                        Layout.maximumWidth: chatRow.titleShared ? implicitWidth : -1
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: chatRow.chatCore ? chatRow.chatCore.title : ""
                        color: DefaultStyle.main2_800
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: chatRow.unread > 0 ? Typography.p2.weight : Typography.p1.weight
                    }
                    // The address that tells apart conversations of the same title.
                    Text {
                        objectName: "chatTitleAddress"
                        Layout.fillWidth: true
                        visible: chatRow.titleShared
                        maximumLineCount: 1
                        // One line: the module's text wraps, and a wrapped text is cut at its end only.
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        text: chatRow.chatCore ? String(chatRow.chatCore.peerAddress).replace(/^sips?:/, "") : ""
                        color: DefaultStyle.main2_500_main
                        font.pixelSize: Typography.p2.pixelSize
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(5)
                    Repeater {
                        // Reply, forward, attachment, voice recording, meeting invitation.
                        model: [
                            { name: "replyMark", icon: AppIcons.reply, member: "isReply" },
                            { name: "forwardMark", icon: AppIcons.forward, member: "isForward" },
                            { name: "fileMark", icon: AppIcons.paperclip, member: "hasFileContent" },
                            { name: "voiceMark", icon: AppIcons.waveform, member: "isVoiceRecording" },
                            { name: "invitationMark", icon: AppIcons.calendarBlank, member: "isCalendarInvite" }
                        ]
                        delegate: EffectImage {
                            required property var modelData
                            objectName: modelData.name
                            visible: chatRow.showMarks && !!chatRow.lastMessageCore[modelData.member]
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                            fillMode: Image.PreserveAspectFit
                            imageSource: modelData.icon
                            colorizationColor: DefaultStyle.main2_500_main
                        }
                    }
                    Text {
                        id: lastMessageText
                        objectName: "lastMessageText"
                        Layout.fillWidth: true
                        visible: !remoteComposingInfo.visible
                        // One line of the message, its lines joined: the module's text wraps, and a message of several
                        // lines wrapped in a narrow row changed its width with each layout (a polish loop).
                        wrapMode: Text.NoWrap
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        // Another person's words: never read as markup.
                        textFormat: Text.PlainText
                        text: chatRow.chatCore ? chatRow.chatCore.lastMessageText.replace(/\s*\n\s*/g, " ") : ""
                        color: DefaultStyle.main2_400
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: chatRow.unread > 0 ? Typography.p2.weight : Typography.p1.weight
                    }
                    Text {
                        id: remoteComposingInfo
                        objectName: "remoteComposingInfo"
                        Layout.fillWidth: true
                        readonly property string composingName: chatRow.chatCore && chatRow.chatCore.composingName
                                                                ? chatRow.chatCore.composingName : ""
                        readonly property string sendingText: chatRow.chatCore && chatRow.chatCore.sendingText
                                                              ? chatRow.chatCore.sendingText : ""
                        visible: composingName.length > 0 || sendingText.length > 0
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: Typography.p3.pixelSize
                        font.weight: Typography.p3.weight
                        font.italic: sendingText.length > 0
                        //: "%1 is writing…"
                        text: composingName.length > 0 ? qsTr("chat_message_is_writing_info").arg(composingName)
                                                         //: "Draft: %1"
                                                       : qsTr("chat_message_draft_sending_text").arg(sendingText)
                    }
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignRight
                RowLayout {
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "activityDate"
                        readonly property var time: chatRow.chatCore ? chatRow.chatCore.lastUpdatedTime : undefined
                        // In the form of the Calls page's dates.
                        text: time ? Utils.formatListDate(UtilsCpp, time) : ""
                        color: DefaultStyle.main2_500_main
                        font.pixelSize: Typography.p3.pixelSize
                        font.weight: Typography.p3.weight
                        font.capitalization: Font.Capitalize
                    }
                }
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Item {
                        Layout.fillWidth: true
                    }
                    EffectImage {
                        objectName: "ephemeralMark"
                        visible: chatRow.chatCore ? chatRow.chatCore.ephemeralEnabled : false
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        imageSource: AppIcons.clockCountDown
                        colorizationColor: DefaultStyle.main2_400
                    }
                    EffectImage {
                        objectName: "unencryptedMark"
                        visible: !!(chatRow.chatCore && !chatRow.chatCore.isEncrypted && chatRow.account
                                    && chatRow.account.core && chatRow.account.core.limeServerUrl.length > 0
                                    && chatRow.account.core.conferenceFactoryAddress.length > 0)
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        imageSource: AppIcons.lockSimpleOpen
                        colorizationColor: DefaultStyle.warning_700
                    }
                    EffectImage {
                        objectName: "mutedMark"
                        visible: chatRow.chatCore ? chatRow.chatCore.muted : false
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        imageSource: AppIcons.bellSlash
                        colorizationColor: DefaultStyle.main2_400
                    }
                    UnreadNotification {
                        id: unreadCount
                        objectName: "unreadCount"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        unread: chatRow.unread
                        activeFocusOnTab: false
                        //: "%1 chat"
                        badgeType: qsTr("chat_unread_badge_type").arg(chatRow.chatCore ? chatRow.chatCore.title : "")
                    }
                    EffectImage {
                        id: deliveryMark
                        objectName: "deliveryMark"
                        readonly property int state: chatRow.chatCore ? chatRow.chatCore.lastMessageState
                                                                      : TalvioEnums.ChatMessageState.StateIdle
                        visible: chatRow.lastMessageCore !== null && !chatRow.lastMessageCore.isRemoteMessage
                                 && state !== TalvioEnums.ChatMessageState.StateIdle
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        imageSource: state === TalvioEnums.ChatMessageState.StateDelivered ? AppIcons.envelope
                                   : state === TalvioEnums.ChatMessageState.StateDeliveredToUser ? AppIcons.check
                                   : state === TalvioEnums.ChatMessageState.StateNotDelivered
                                     || state === TalvioEnums.ChatMessageState.StateFileTransferError ? AppIcons.warningCircle
                                   : state === TalvioEnums.ChatMessageState.StateDisplayed ? AppIcons.checks : ""
                        colorizationColor: DefaultStyle.main1_500_main
                    }
                }
            }
            PopupButton {
                id: chatroomPopup
                objectName: "chatroomPopup"
                //: "Conversation options", as a screen reader names its button
                popUpTitle: qsTr("chat_list_item_menu_title")
                popup.x: 0
                popup.padding: Utils.getSizeWithScreenRatio(10)
                visible: mouseArea.containsMouse || hovered || popup.opened || chatRow.keyboardFocus
                         || activeFocus
                enabled: visible
                focus: true
                activeFocusOnTab: true
                focusPolicy: Qt.StrongFocus
                popup.contentItem: ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    IconLabelButton {
                        objectName: "muteButton"
                        Layout.fillWidth: true
                        readonly property bool muted: chatRow.chatCore ? chatRow.chatCore.muted : false
                        //: "Unmute" / "Mute"
                        text: muted ? qsTr("chat_room_unmute") : qsTr("chat_room_mute")
                        icon.source: muted ? AppIcons.bell : AppIcons.bellSlash
                        spacing: Utils.getSizeWithScreenRatio(10)
                        style: ButtonStyle.hoveredBackground
                        onClicked: {
                            chatRow.chatCore.muted = !muted
                            chatroomPopup.close()
                        }
                    }
                    IconLabelButton {
                        objectName: "markAsReadButton"
                        Layout.fillWidth: true
                        visible: chatRow.unread !== 0
                        //: "Mark as read"
                        text: qsTr("chat_room_mark_as_read")
                        icon.source: AppIcons.checks
                        spacing: Utils.getSizeWithScreenRatio(10)
                        style: ButtonStyle.hoveredBackground
                        onClicked: {
                            chatRow.chatCore.lMarkAsRead()
                            chatroomPopup.close()
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: parent.spacing
                        visible: chatRow.chatCore ? !chatRow.chatCore.isReadOnly && chatRow.chatCore.isGroupChat
                                                  : false
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: DefaultStyle.main2_400
                        }
                        IconLabelButton {
                            objectName: "leaveButton"
                            Layout.fillWidth: true
                            //: "Leave"
                            text: qsTr("chat_room_leave")
                            icon.source: AppIcons.trashCan
                            spacing: Utils.getSizeWithScreenRatio(10)
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                var core = chatRow.chatCore
                                //: "Leave the conversation?"
                                mainItem._confirm(qsTr("chat_list_leave_chat_popup_title"),
                                    //: "You will not be able to send or receive messages in this conversation anymore. Do you want to continue?"
                                    qsTr("chat_list_leave_chat_popup_message"), function (confirmed) {
                                        if (confirmed) {
                                            core.lLeave()
                                            chatroomPopup.close()
                                        }
                                    })
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_400
                    }
                    IconLabelButton {
                        objectName: "deleteButton"
                        Layout.fillWidth: true
                        //: "Delete"
                        text: qsTr("chat_room_delete")
                        icon.source: AppIcons.trashCan
                        spacing: Utils.getSizeWithScreenRatio(10)
                        style: ButtonStyle.hoveredBackgroundRed
                        onClicked: {
                            var core = chatRow.chatCore
                            //: "Delete the conversation?"
                            mainItem._confirm(qsTr("chat_list_delete_chat_popup_title"),
                                //: "This conversation and all its messages will be deleted. Do you want to continue?"
                                qsTr("chat_list_delete_chat_popup_message"), function (confirmed) {
                                    if (confirmed) {
                                        core.lDelete()
                                        chatroomPopup.close()
                                    }
                                })
                        }
                    }
                }
            }
        }
        MouseArea {
            id: mouseArea
            objectName: "chatRowArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.RightButton | Qt.LeftButton
            activeFocusOnTab: true
            property bool keyboardFocus: FocusHelper.keyboardFocus
            //: "%1 chat %2"
            Accessible.name: qsTr("focused_chat_accessible_label").arg(chatRow.chatCore ? chatRow.chatCore.title : "")
                             //: ": %1 unread messages"
                             .arg(chatRow.unread > 0 ? qsTr("unread_messages_accessible_label").arg(chatRow.unread)
                                                     : "")
            onKeyboardFocusChanged: mainItem.currentIndex = chatRow.index
            onContainsMouseChanged: {
                if (containsMouse)
                    mainItem.lastMouseContainsIndex = chatRow.index
                else if (mainItem.lastMouseContainsIndex === chatRow.index)
                    mainItem.lastMouseContainsIndex = -1
            }
            onClicked: mouse => {
                if (mouse.button === Qt.RightButton)
                    chatroomPopup.open()
                else
                    mainItem.chatClicked(chatRow.modelData)
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return || event.key === Qt.Key_Space) {
                    mainItem.chatClicked(chatRow.modelData)
                    event.accepted = true
                }
            }
            Rectangle {
                objectName: "rowHighlight"
                anchors.fill: parent
                opacity: 0.7
                radius: Utils.getSizeWithScreenRatio(8)
                color: mainItem.currentIndex === chatRow.index ? DefaultStyle.main2_200 : DefaultStyle.main2_100
                visible: mainItem.lastMouseContainsIndex === chatRow.index || mainItem.currentIndex === chatRow.index
                         || chatRow.keyboardFocus
                border.color: DefaultStyle.main2_900
                border.width: chatRow.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: Utils.getSizeWithScreenRatio(8)
                border.color: DefaultStyle.main2_900
                border.width: Utils.getSizeWithScreenRatio(3)
                visible: chatRow.keyboardFocus
            }
        }
    }
}
