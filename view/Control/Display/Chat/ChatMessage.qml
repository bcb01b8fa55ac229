import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One message of a conversation as a row of the history: the sender's name (groups), the forwarded and reply headers
// with the quote of the replied-to message, then the bubble (the user's own on the right) with the contents, or the
// deleted-message text, and the footer (ephemeral countdown, edited label, time, delivery icon). Under the bubble hang
// its reactions; beside it, while the pointer is over the row, its actions: the options menu and the reactions.
// Everything other people wrote (names, quotes, reactions) is plain text.
Control.Control {
    id: mainItem

    property color backgroundColor
    property bool isFirstMessage: false
    property var chatMessage: null
    property var chat: null
    property string searchedTextPart: ""
    readonly property var messageCore: chatMessage && chatMessage.core ? chatMessage.core : null
    property string ownReaction: messageCore ? messageCore.ownReaction : ""
    property string fromAddress: messageCore ? messageCore.fromAddress : ""
    property bool isRemoteMessage: messageCore ? messageCore.isRemoteMessage : false
    property bool isFromChatGroup: messageCore ? messageCore.isFromChatGroup : false
    property bool isReply: messageCore ? messageCore.isReply : false
    property bool isForward: messageCore ? messageCore.isForward : false
    property string replyText: messageCore ? messageCore.replyText : ""
    property string replyMessageId: messageCore ? messageCore.replyMessageId : ""
    property var msgState: messageCore ? messageCore.messageState : TalvioEnums.ChatMessageState.StateIdle
    property real maxWidth: parent ? parent.width : 300
    // Whether the holder can forward a message (it offers the conversations to forward to).
    property bool forwardAvailable: false
    readonly property alias optionsMenu: optionsMenu
    readonly property alias chatBubble: chatBubble
    readonly property alias chatBubbleContent: chatBubbleContent
    // Whether the options menu's entries, and the reactions panel's, were made (the first time each opened).
    property bool _optionsMade: false
    property bool _reactionsMade: false

    signal messageDeletionRequested
    signal messageEditionRequested
    signal showReactionsForMessageRequested
    signal showImdnStatusForMessageRequested
    signal replyToMessageRequested
    signal forwardMessageRequested
    signal searchMessageByIdRequested(string id)
    signal endOfVoiceRecordingReached
    signal requestAutoPlayVoiceRecording

    // Shows the highlight for a second; a second request within it does not lengthen it.
    function requestHighlight() {
        highlightRectangle.opacity = 0.8
        if (!hightlightTimer.running)
            hightlightTimer.start()
    }
    // A right click on the bubble opens the options menu; other buttons are left to the contents.
    function handleDefaultMouseEvent(event) {
        if (event.button === Qt.RightButton)
            optionsMenu.open()
    }
    // A reaction: the user's own one again takes it back, another replaces it.
    function react(emoji) {
        if (!messageCore)
            return
        if (emoji === ownReaction)
            messageCore.lRemoveReaction()
        else
            messageCore.lSendReaction(emoji)
    }
    function copyText() {
        var text = chatBubbleContent.selectedText.length > 0 ? chatBubbleContent.selectedText
                                                              : (messageCore ? messageCore.text : "")
        if (UtilsCpp.copyToClipboard(text))
            //: "Copied" / "in clipboard"
            UtilsCpp.showInformationPopup(qsTr("chat_message_copied_to_clipboard_title"),
                                          qsTr("chat_message_copied_to_clipboard_toast"), true)
    }

    onRequestAutoPlayVoiceRecording: chatBubbleContent.requestAutoPlayVoiceRecording()

    hoverEnabled: true
    leftPadding: isRemoteMessage ? Utils.getSizeWithScreenRatio(5) : 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0

    Timer {
        id: hightlightTimer
        interval: 1000
        repeat: false
        onTriggered: highlightRectangle.opacity = 0
    }

    background: Item {
        anchors.fill: parent
    }
    contentItem: ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(5)

        Text {
            id: fromNameText
            objectName: "messageSender"
            Layout.alignment: Qt.AlignTop
            Layout.leftMargin: mainItem.isFromChatGroup ? Utils.getSizeWithScreenRatio(9) + avatar.width : 0
            visible: mainItem.isFromChatGroup && mainItem.isRemoteMessage && mainItem.isFirstMessage
                     && !replyLayout.visible
            maximumLineCount: 1
            textFormat: Text.PlainText
            text: mainItem.messageCore ? mainItem.messageCore.fromName : ""
            color: DefaultStyle.main2_500_main
            font.pixelSize: Typography.p4.pixelSize
            font.weight: Typography.p4.weight
        }
        RowLayout {
            id: forwardLayout
            objectName: "messageForwarded"
            visible: mainItem.isForward
            spacing: Utils.getSizeWithScreenRatio(8)
            Layout.leftMargin: fromNameText.Layout.leftMargin
            Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
            EffectImage {
                imageSource: AppIcons.forward
                colorizationColor: DefaultStyle.main2_500_main
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
            }
            Text {
                //: "Forwarded"
                text: qsTr("chat_message_forwarded")
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.p4.pixelSize
                font.weight: Typography.p4.weight
            }
        }
        RowLayout {
            id: replyLayout
            objectName: "messageReplyHeader"
            visible: mainItem.isReply
            Layout.leftMargin: fromNameText.Layout.leftMargin
            layoutDirection: mainItem.isRemoteMessage ? Qt.LeftToRight : Qt.RightToLeft
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(5)
                RowLayout {
                    id: replyLabel
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Layout.fillWidth: false
                    Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
                    EffectImage {
                        imageSource: AppIcons.reply
                        colorizationColor: DefaultStyle.main2_500_main
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
                    }
                    Text {
                        objectName: "messageReplyLabel"
                        Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
                        textFormat: Text.PlainText
                        readonly property string fromName: mainItem.messageCore ? mainItem.messageCore.fromName : ""
                        readonly property string repliedToName: mainItem.messageCore ? mainItem.messageCore.repliedToName
                                                                                     : ""
                        text: mainItem.isRemoteMessage
                              ? (repliedToName.length > 0
                                 //: "%1 replied to %2"
                                 ? qsTr("chat_message_remote_replied_to").arg(fromName).arg(repliedToName)
                                 //: "%1 replied to"
                                 : qsTr("chat_message_remote_replied").arg(fromName))
                              : (repliedToName.length > 0
                                 //: "You replied to %1"
                                 ? qsTr("chat_message_user_replied_to").arg(repliedToName)
                                 //: "You replied"
                                 : qsTr("chat_message_user_replied"))
                        color: DefaultStyle.main2_600
                        font.pixelSize: Typography.p4.pixelSize
                        font.weight: Typography.p4.weight
                    }
                }
                Control.Control {
                    id: replyMessage
                    objectName: "messageReplyQuote"
                    visible: mainItem.replyText.length > 0
                    Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
                    Layout.preferredWidth: Math.min(implicitWidth, mainItem.maxWidth - avatar.implicitWidth)
                    topPadding: Utils.getSizeWithScreenRatio(12)
                    bottomPadding: Utils.getSizeWithScreenRatio(19)
                    leftPadding: Utils.getSizeWithScreenRatio(18)
                    rightPadding: Utils.getSizeWithScreenRatio(18)
                    background: Rectangle {
                        color: DefaultStyle.grey_200
                        radius: Utils.getSizeWithScreenRatio(16)
                        MouseArea {
                            objectName: "messageReplyQuoteArea"
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: mainItem.searchMessageByIdRequested(mainItem.replyMessageId)
                        }
                    }
                    contentItem: Text {
                        objectName: "messageReply"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: mainItem.replyText
                        color: DefaultStyle.main2_800
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
        RowLayout {
            id: bubbleLayout
            z: replyLayout.z + 1
            spacing: 0
            layoutDirection: mainItem.isRemoteMessage ? Qt.LeftToRight : Qt.RightToLeft
            Layout.topMargin: replyMessage.visible ? -Utils.getSizeWithScreenRatio(20) : 0

            Avatar {
                id: avatar
                objectName: "messageAvatar"
                visible: mainItem.isFromChatGroup && mainItem.isRemoteMessage
                _address: mainItem.messageCore ? mainItem.messageCore.fromAddress : ""
                displayPresence: false
                shadowEnabled: false
                Layout.preferredWidth: mainItem.isRemoteMessage ? 26 : 0
                Layout.preferredHeight: 26
                Layout.alignment: Qt.AlignTop
            }
            Item {
                id: bubbleContainer
                Layout.leftMargin: mainItem.isFromChatGroup ? Utils.getSizeWithScreenRatio(9) : 0
                Layout.preferredWidth: childrenRect.width
                Layout.preferredHeight: childrenRect.height

                Control.Control {
                    id: chatBubble
                    objectName: "messageBubble"
                    topPadding: Utils.getSizeWithScreenRatio(12)
                    bottomPadding: Utils.getSizeWithScreenRatio(6)
                    leftPadding: Utils.getSizeWithScreenRatio(18)
                    rightPadding: Utils.getSizeWithScreenRatio(18)

                    MouseArea {
                        id: defaultMouseArea
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: mouse => mainItem.handleDefaultMouseEvent(mouse)
                    }
                    background: Item {
                        anchors.fill: parent
                        visible: !chatBubbleContent.isOnlyEmojis
                        Rectangle {
                            anchors.fill: parent
                            color: mainItem.backgroundColor
                            radius: Utils.getSizeWithScreenRatio(16)
                        }
                        // A message that opens a run of its sender has one square corner.
                        Rectangle {
                            objectName: "topLeftCorner"
                            visible: mainItem.isFirstMessage && mainItem.isRemoteMessage
                            anchors.top: parent.top
                            anchors.left: parent.left
                            width: Utils.getSizeWithScreenRatio(parent.width / 4)
                            height: Utils.getSizeWithScreenRatio(parent.height / 4)
                            color: mainItem.backgroundColor
                        }
                        Rectangle {
                            objectName: "bottomRightCorner"
                            visible: mainItem.isFirstMessage && !mainItem.isRemoteMessage
                            anchors.bottom: parent.bottom
                            anchors.right: parent.right
                            width: Utils.getSizeWithScreenRatio(parent.width / 4)
                            height: Utils.getSizeWithScreenRatio(parent.height / 4)
                            color: mainItem.backgroundColor
                        }
                        Rectangle {
                            id: highlightRectangle
                            objectName: "highlightRectangle"
                            anchors.fill: parent
                            radius: Utils.getSizeWithScreenRatio(16)
                            color: Qt.lighter(mainItem.backgroundColor, 2)
                            border.color: mainItem.backgroundColor
                            border.width: Utils.getSizeWithScreenRatio(2)
                            opacity: 0
                            Behavior on opacity {
                                NumberAnimation {
                                    duration: 300
                                    easing.type: Easing.InOutQuad
                                }
                            }
                        }
                    }
                    contentItem: ColumnLayout {
                        id: bubbleColumn
                        spacing: Utils.getSizeWithScreenRatio(5)
                        width: Math.min(implicitWidth, mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding)

                        Text {
                            id: retractedId
                            objectName: "messageRetracted"
                            visible: !!mainItem.messageCore && mainItem.messageCore.isRetracted
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            // The program's own label of a deleted message.
                            textFormat: Text.PlainText
                            text: visible ? mainItem.messageCore.text : ""
                            font: Typography.p1i
                            color: mainItem.isRemoteMessage ? DefaultStyle.info_800_main : DefaultStyle.main2_700
                        }
                        ChatMessageContent {
                            id: chatBubbleContent
                            objectName: "messageContents"
                            Layout.fillWidth: true
                            Layout.maximumWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            visible: !retractedId.visible
                            chatGui: mainItem.chat
                            chatMessageGui: mainItem.chatMessage
                            searchedTextPart: mainItem.searchedTextPart
                            maxWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            onMouseEvent: event => mainItem.handleDefaultMouseEvent(event)
                            onEndOfVoiceRecordingReached: mainItem.endOfVoiceRecordingReached()
                        }
                        // The footer: remaining lifetime, edited label, time and delivery icon.
                        RowLayout {
                            id: footer
                            objectName: "messageFooter"
                            Layout.preferredHeight: childrenRect.height
                            Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
                            layoutDirection: mainItem.isRemoteMessage ? Qt.RightToLeft : Qt.LeftToRight
                            spacing: Utils.getSizeWithScreenRatio(7)
                            // The footer's words, as one line (what the tests and screen readers read).
                            readonly property string text: {
                                var parts = []
                                if (ephemeralTime.visible)
                                    parts.push(ephemeralTime.text)
                                if (editedLabel.visible)
                                    parts.push(editedLabel.text)
                                parts.push(timeLabel.text)
                                return parts.join(" ")
                            }
                            RowLayout {
                                spacing: Utils.getSizeWithScreenRatio(3)
                                Layout.preferredHeight: childrenRect.height
                                Text {
                                    id: ephemeralTime
                                    objectName: "messageEphemeralTime"
                                    visible: !!mainItem.messageCore && mainItem.messageCore.isEphemeral
                                    color: DefaultStyle.main2_500_main
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                    text: visible ? UtilsCpp.formatDuration(mainItem.messageCore.ephemeralDuration * 1000) : ""
                                }
                                EffectImage {
                                    visible: ephemeralTime.visible
                                    imageSource: AppIcons.clockCountDown
                                    colorizationColor: DefaultStyle.main2_500_main
                                    Layout.preferredWidth: visible ? 14 : 0
                                    Layout.preferredHeight: visible ? 14 : 0
                                }
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignVCenter
                                Layout.preferredHeight: childrenRect.height
                                spacing: mainItem.isRemoteMessage && !editedLabel.visible ? 0
                                                                                           : Utils.getSizeWithScreenRatio(5)
                                Text {
                                    id: editedLabel
                                    objectName: "messageEditedLabel"
                                    Layout.alignment: Qt.AlignVCenter
                                    visible: !!mainItem.messageCore && mainItem.messageCore.isEdited
                                    //: "Edited"
                                    text: qsTr("conversation_message_edited_label")
                                    color: DefaultStyle.main2_500_main
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                }
                                Text {
                                    id: timeLabel
                                    objectName: "messageTime"
                                    Layout.alignment: Qt.AlignVCenter
                                    text: mainItem.messageCore ? mainItem.timeText(mainItem.messageCore.timestamp) : ""
                                    color: DefaultStyle.main2_500_main
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                }
                                EffectImage {
                                    id: deliveryIcon
                                    objectName: "messageDeliveryIcon"
                                    Layout.alignment: Qt.AlignVCenter
                                    visible: !mainItem.isRemoteMessage
                                    Layout.preferredWidth: 14
                                    Layout.preferredHeight: 14
                                    colorizationColor: DefaultStyle.main2_700
                                    // Which mark the message's delivery state shows ("" for none).
                                    readonly property string stateName: {
                                        switch (mainItem.msgState) {
                                        case TalvioEnums.ChatMessageState.StateDelivered:
                                            return "envelope"
                                        case TalvioEnums.ChatMessageState.StateDeliveredToUser:
                                            return "check"
                                        case TalvioEnums.ChatMessageState.StateNotDelivered:
                                        case TalvioEnums.ChatMessageState.StateFileTransferError:
                                            return "warningCircle"
                                        case TalvioEnums.ChatMessageState.StateDisplayed:
                                            return "checks"
                                        case TalvioEnums.ChatMessageState.StatePendingDelivery:
                                        case TalvioEnums.ChatMessageState.StateIdle:
                                            return "hourglass"
                                        default:
                                            return ""
                                        }
                                    }
                                    imageSource: stateName.length > 0 ? AppIcons[stateName] : ""
                                    BusyIndicator {
                                        objectName: "messageSendingIndicator"
                                        anchors.fill: parent
                                        indicatorWidth: 14
                                        indicatorHeight: 14
                                        visible: mainItem.msgState === TalvioEnums.ChatMessageState.StateInProgress
                                                 || mainItem.msgState === TalvioEnums.ChatMessageState.StateFileTransferInProgress
                                    }
                                }
                            }
                        }
                        // What went wrong with the user's own message, or with its last edit, and why.
                        Text {
                            id: failureLabel
                            objectName: "messageFailureText"
                            readonly property string failure: mainItem.messageCore ? mainItem.messageCore.failureText : ""
                            visible: !mainItem.isRemoteMessage && failure.length > 0
                            Layout.fillWidth: true
                            Layout.maximumWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            horizontalAlignment: Text.AlignRight
                            // The reason may quote the other side's answer: plain text.
                            textFormat: Text.PlainText
                            text: failure
                            wrapMode: Text.Wrap
                            // The footer's colour, which reads on the bubble, a little heavier.
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Typography.p3.pixelSize
                            font.weight: 600
                        }
                    }
                }
                // The reactions, each distinct emoji once with its count, hanging under the bubble's inner end.
                Button {
                    id: reactionsButton
                    objectName: "messageReactions"
                    visible: reactionList.count > 0
                    text: reactionsText
                    anchors.top: chatBubble.bottom
                    anchors.topMargin: -Utils.getSizeWithScreenRatio(6)
                    anchors.left: mainItem.isRemoteMessage ? undefined : chatBubble.left
                    anchors.right: mainItem.isRemoteMessage ? chatBubble.right : undefined
                    padding: Utils.getSizeWithScreenRatio(8)
                    style: ButtonStyle.noBackground
                    // The reactions as one line (what the tests and screen readers read).
                    readonly property string reactionsText: {
                        var groups = mainItem.messageCore ? mainItem.messageCore.reactionsSingleton : []
                        var parts = []
                        for (var i = 0; i < groups.length; ++i)
                            parts.push(groups[i].count > 1 ? groups[i].body + " " + groups[i].count : groups[i].body)
                        return parts.join("  ")
                    }
                    background: Rectangle {
                        color: DefaultStyle.grey_100
                        border.color: DefaultStyle.grey_0
                        border.width: Utils.getSizeWithScreenRatio(2)
                        radius: Utils.getSizeWithScreenRatio(20)
                    }
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(6)
                        // One chip per emoji, made once: a new reaction to a shown emoji changes only its count.
                        // (Chips made anew with each reaction crashed Qt 6.4's layout, which measured a destroyed
                        // one while it polished.)
                        Repeater {
                            id: reactionList
                            readonly property var reactions: mainItem.messageCore ? mainItem.messageCore.reactionsSingleton : []
                            model: reactions.length
                            delegate: RowLayout {
                                required property int index
                                // A row past a shortened list reads a blank reaction until it goes.
                                readonly property var modelData: reactionList.reactions[index] ?? ({ "body": "", "count": 0 })
                                spacing: Utils.getSizeWithScreenRatio(3)
                                // A reaction is any text its sender chose: plain text.
                                Text {
                                    objectName: "reactionChipText"
                                    textFormat: Text.PlainText
                                    text: UtilsCpp.encodeEmojiToQmlRichFormat(modelData.body)
                                    font.pixelSize: Utils.getSizeWithScreenRatio(15)
                                    font.weight: 400
                                }
                                Text {
                                    visible: modelData.count > 1
                                    text: modelData.count
                                    verticalAlignment: Text.AlignBottom
                                    font.pixelSize: Typography.p4.pixelSize
                                    font.weight: Typography.p4.weight
                                }
                            }
                        }
                    }
                    onClicked: mainItem.showReactionsForMessageRequested()
                }
            }
            RowLayout {
                id: actionsLayout
                objectName: "messageActions"
                visible: mainItem.hovered || optionsMenu.hovered || optionsMenu.popup.opened || emojiButton.hovered
                         || emojiButton.popup.opened
                Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                Layout.alignment: Qt.AlignVCenter
                spacing: Utils.getSizeWithScreenRatio(7)
                layoutDirection: mainItem.isRemoteMessage ? Qt.LeftToRight : Qt.RightToLeft
                PopupButton {
                    id: optionsMenu
                    objectName: "messageOptionsMenu"
                    //: "Message options", as a screen reader names its button
                    popUpTitle: qsTr("chat_message_options_title")
                    popup.padding: 0
                    // (checked while its panel shows)
                    onCheckedChanged: if (checked) mainItem._optionsMade = true
                    // The entries are made the first time the menu opens: a history makes a row for each message it
                    // shows, and the entries with their icons cost more than the rest of the row.
                    popup.contentItem: Loader {
                        active: mainItem._optionsMade
                        sourceComponent: optionsEntries
                    }
                }
                Component {
                    id: optionsEntries
                    ColumnLayout {
                        spacing: 0
                        IconLabelButton {
                            objectName: "resendButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            // Not delivered, or its file not sent: it may go again.
                            visible: !mainItem.isRemoteMessage
                                     && (mainItem.msgState === TalvioEnums.ChatMessageState.StateNotDelivered
                                         || mainItem.msgState === TalvioEnums.ChatMessageState.StateFileTransferError)
                            //: "Re-send"
                            text: qsTr("chat_message_send_again")
                            icon.source: AppIcons.chatTeardropText
                            style: ButtonStyle.hoveredBackground
                            onClicked: mainItem.messageCore.lSend(false)
                        }
                        IconLabelButton {
                            objectName: "receptionInfoButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            //: "Reception info"
                            text: qsTr("chat_message_reception_info")
                            icon.source: AppIcons.chatTeardropText
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                mainItem.showImdnStatusForMessageRequested()
                                optionsMenu.close()
                            }
                        }
                        IconLabelButton {
                            objectName: "editButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            visible: !!mainItem.messageCore && mainItem.messageCore.isEditable
                            //: "Edit"
                            text: qsTr("menu_edit_chat_message")
                            icon.source: AppIcons.pencil
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                mainItem.messageEditionRequested()
                                optionsMenu.close()
                            }
                        }
                        IconLabelButton {
                            objectName: "replyButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            visible: !!mainItem.messageCore && !mainItem.messageCore.isRetracted
                            //: "Reply"
                            text: qsTr("chat_message_reply")
                            icon.source: AppIcons.reply
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                mainItem.replyToMessageRequested()
                                optionsMenu.close()
                            }
                        }
                        IconLabelButton {
                            objectName: "copyButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            visible: !!mainItem.messageCore && !mainItem.messageCore.isRetracted
                            text: chatBubbleContent.selectedText.length > 0
                                  //: "Copy selection"
                                  ? qsTr("chat_message_copy_selection")
                                  //: "Copy"
                                  : qsTr("chat_message_copy")
                            icon.source: AppIcons.copy
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                mainItem.copyText()
                                optionsMenu.close()
                            }
                        }
                        IconLabelButton {
                            objectName: "forwardButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            visible: mainItem.forwardAvailable && !!mainItem.messageCore && !mainItem.messageCore.isRetracted
                            //: "Forward"
                            text: qsTr("chat_message_forward")
                            icon.source: AppIcons.forward
                            style: ButtonStyle.hoveredBackground
                            onClicked: {
                                mainItem.forwardMessageRequested()
                                optionsMenu.close()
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
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            inverseLayout: true
                            //: "Delete"
                            text: qsTr("chat_message_delete")
                            icon.source: AppIcons.trashCan
                            style: ButtonStyle.hoveredBackgroundRed
                            onClicked: {
                                mainItem.messageDeletionRequested()
                                optionsMenu.close()
                            }
                        }
                    }
                }
                PopupButton {
                    id: emojiButton
                    objectName: "messageReactionsMenu"
                    //: "Reactions", as a screen reader names its button
                    popUpTitle: qsTr("chat_message_reactions_title")
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.smiley
                    onCheckedChanged: if (checked) mainItem._reactionsMade = true
                    // The quick reactions and the picker's button, made the first time the panel opens.
                    popup.contentItem: Loader {
                        active: mainItem._reactionsMade
                        sourceComponent: reactionEntries
                    }
                }
                Component {
                    id: reactionEntries
                    RowLayout {
                        Repeater {
                            model: ConstantsCpp.reactionsList
                            delegate: Button {
                                required property string modelData
                                objectName: "quickReaction"
                                style: ButtonStyle.noBackground
                                // The program's six reactions.
                                textFormat: Text.PlainText
                                text: UtilsCpp.encodeEmojiToQmlRichFormat(modelData)
                                textSize: Typography.h3.pixelSize
                                background: Rectangle {
                                    radius: 4 * width
                                    color: DefaultStyle.grey_200
                                    visible: modelData === mainItem.ownReaction
                                }
                                onClicked: {
                                    mainItem.react(modelData)
                                    emojiButton.close()
                                }
                            }
                        }
                        PopupButton {
                            id: emojiPickerButton
                            objectName: "emojiPickerButton"
                            //: "Emoji picker", as a screen reader names its button
                            popUpTitle: qsTr("chat_message_emoji_picker_title")
                            icon.source: AppIcons.plusCircle
                            popup.width: Utils.getSizeWithScreenRatio(393)
                            popup.height: Utils.getSizeWithScreenRatio(291)
                            // The picker's own white card, which its dark texts, icons and round cells are drawn for.
                            popupBackgroundColor: "#ffffff"
                            // The picker (and its catalogue) is made only while it shows.
                            popup.contentItem: Loader {
                                active: emojiPickerButton.popup.opened
                                sourceComponent: EmojiPicker {
                                    id: emojiPicker
                                    onEmojiClicked: emoji => {
                                        mainItem.react(emoji)
                                        emojiPickerButton.close()
                                        emojiButton.close()
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    // The time of the message: the time alone today, "Yesterday | hh:mm", else the day and month (and the year
    // outside the current one) with the time.
    function timeText(timestamp) {
        if (!timestamp || isNaN(timestamp.getTime()))
            return ""
        var now = new Date()
        var format = timestamp.getFullYear() === now.getFullYear() ? "dd/MM" : "dd/MM/yy"
        return UtilsCpp.formatDate(timestamp, true, false, format)
    }
}
