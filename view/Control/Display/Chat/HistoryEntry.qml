import QtQuick
import QtQuick.Layouts
import ConstantsCpp
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One row of a conversation's history (a delegate of an EventLogProxy): a message as a bubble, on the right for the
// user's own, with its sender, reply, text (escaped rich text), files, reactions, time and delivery mark; or a notice
// of the room, centred. Beside a message, while the pointer is over it, its actions: the quick reactions and the
// options menu (re-send, edit, reply, copy, delete); the conversation view carries out the edit, the reply and the
// deletion.
Item {
    id: mainItem

    required property var modelData
    required property string eventType
    required property int index
    property bool highlighted: false
    property string searchText: ""

    readonly property var eventCore: modelData && modelData.core ? modelData.core : null
    readonly property var messageGui: eventType === "chatMessage" && eventCore ? eventCore.chatMessageGui : null
    readonly property var message: messageGui && messageGui.core ? messageGui.core : null
    readonly property bool outgoing: !!message && !message.isRemoteMessage
    readonly property bool actionsVisible: !!message && (rowHover.hovered || optionsMenu.popup.opened
                                                         || reactionsMenu.popup.opened)

    signal messageEditionRequested(var message)
    signal replyToMessageRequested(var message)
    signal messageDeletionRequested(var message)
    signal showImdnStatusForMessageRequested(var message)
    signal showReactionsForMessageRequested(var message)

    // A quick reaction: the user's own one again takes it back, another replaces it.
    function react(emoji) {
        if (!message)
            return
        if (emoji === message.ownReaction)
            message.lRemoveReaction()
        else
            message.lSendReaction(emoji)
    }
    function copyText() {
        if (message && UtilsCpp.copyToClipboard(message.text))
            //: "Copied" / "in clipboard"
            UtilsCpp.showInformationPopup(qsTr("chat_message_copied_to_clipboard_title"),
                                          qsTr("chat_message_copied_to_clipboard_toast"), true)
    }

    HoverHandler {
        id: rowHover
    }

    implicitHeight: message ? bubble.height : notice.implicitHeight + Utils.getSizeWithScreenRatio(8)
    height: implicitHeight

    // A notice of the room: who joined, the subject, the ephemeral settings.
    Text {
        id: notice
        objectName: "historyNotice"
        visible: !mainItem.message
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width * 0.8
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        text: mainItem.eventCore && mainItem.eventCore.handled ? mainItem.eventCore.eventDetails : ""
        color: mainItem.eventCore && mainItem.eventCore.important ? DefaultStyle.danger_500_main
                                                                   : DefaultStyle.main2_500_main
        font.pixelSize: Typography.p3.pixelSize
    }

    Rectangle {
        id: bubble
        objectName: "messageBubble"
        visible: !!mainItem.message
        anchors.right: mainItem.outgoing ? parent.right : undefined
        anchors.left: mainItem.outgoing ? undefined : parent.left
        width: Math.min(parent.width * 0.75, Math.max(content.implicitWidth, footer.implicitWidth) + 2 * radius)
        height: content.implicitHeight + Utils.getSizeWithScreenRatio(16)
        radius: Utils.getSizeWithScreenRatio(12)
        color: mainItem.outgoing ? DefaultStyle.main2_200 : DefaultStyle.main2_100
        border.width: mainItem.highlighted ? Utils.getSizeWithScreenRatio(2) : 0
        border.color: DefaultStyle.main1_500_main

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(8)
            spacing: Utils.getSizeWithScreenRatio(4)
            Text {
                objectName: "messageSender"
                visible: !!mainItem.message && !mainItem.outgoing
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: mainItem.message ? mainItem.message.fromName : ""
                color: DefaultStyle.main1_500_main
                font.pixelSize: Typography.p3.pixelSize
                font.bold: true
            }
            Text {
                objectName: "messageReply"
                visible: !!mainItem.message && mainItem.message.isReply
                Layout.fillWidth: true
                textFormat: Text.PlainText
                maximumLineCount: 2
                elide: Text.ElideRight
                text: mainItem.message ? "\u201C" + mainItem.message.replyText + "\u201D" : ""
                color: DefaultStyle.main2_500_main
                font.pixelSize: Typography.p3.pixelSize
                font.italic: true
            }
            Repeater {
                model: ChatMessageContentProxy {
                    filterType: ChatMessageContentProxy.FilterContentType.All
                    chatMessageGui: mainItem.messageGui
                }
                delegate: Item {
                    id: contentItem
                    required property var modelData
                    readonly property var contentCore: modelData ? modelData.core : null
                    // A voice message plays here once its file is on this device.
                    readonly property bool playable: !!contentCore && contentCore.isVoiceRecording
                                                     && (contentCore.wasDownloaded || mainItem.outgoing)
                    Layout.fillWidth: true
                    implicitWidth: contentCore && contentCore.isText ? textItem.implicitWidth
                                 : playable ? Utils.getSizeWithScreenRatio(240) : fileItem.implicitWidth
                    implicitHeight: contentCore && contentCore.isText ? textItem.implicitHeight
                                  : playable ? voiceLoader.height : fileItem.implicitHeight
                    Loader {
                        id: voiceLoader
                        objectName: "messageVoice"
                        width: parent.width
                        active: contentItem.playable
                        visible: active
                        height: active && item ? item.implicitHeight : 0
                        sourceComponent: ChatAudioContent {
                            chatMessageContentGui: contentItem.modelData
                        }
                    }
                    // What someone wrote: rich text built escaped by the SIP-core side, links as anchors.
                    ChatTextContent {
                        id: textItem
                        objectName: "messageText"
                        width: parent.width
                        contentGui: contentItem.contentCore && contentItem.contentCore.isText ? contentItem.modelData
                                                                                              : null
                        searchedTextPart: mainItem.searchText
                    }
                    // A file: its name and size; a press fetches it, then opens it (its folder for programs).
                    Text {
                        id: fileItem
                        objectName: "messageFile"
                        visible: !!contentItem.contentCore && !contentItem.contentCore.isText && !contentItem.playable
                        width: parent.width
                        textFormat: Text.PlainText
                        wrapMode: Text.WrapAnywhere
                        text: visible ? "\uD83D\uDCCE " + contentItem.contentCore.name
                                        + (contentItem.contentCore.fileSize > 0
                                           ? " (" + Math.ceil(contentItem.contentCore.fileSize / 1024) + " KB)" : "")
                                      : ""
                        font.pixelSize: Typography.p1.pixelSize
                        font.underline: true
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onPressed: {
                                var core = contentItem.contentCore
                                if (!core)
                                    return
                                if (core.wasDownloaded || mainItem.outgoing)
                                    core.lOpenFile(false)
                                else
                                    core.lDownloadFile()
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "messageReactions"
                visible: !!mainItem.message && mainItem.message.reactionsSingleton.length > 0
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: {
                    if (!mainItem.message)
                        return ""
                    var groups = mainItem.message.reactionsSingleton
                    var parts = []
                    for (var i = 0; i < groups.length; ++i)
                        parts.push(groups[i].count > 1 ? groups[i].body + " " + groups[i].count : groups[i].body)
                    return parts.join("  ")
                }
                font.pixelSize: Typography.p1.pixelSize
                MouseArea {
                    objectName: "messageReactionsArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mainItem.showReactionsForMessageRequested(mainItem.messageGui)
                }
            }
            Text {
                id: footer
                objectName: "messageFooter"
                Layout.alignment: Qt.AlignRight
                textFormat: Text.PlainText
                color: DefaultStyle.main2_500_main
                font.pixelSize: Typography.p3.pixelSize
                text: {
                    if (!mainItem.message)
                        return ""
                    var parts = []
                    if (mainItem.message.isEphemeral && mainItem.message.ephemeralDuration > 0)
                        parts.push("\u23F1 " + UtilsCpp.formatElapsedTime(mainItem.message.ephemeralDuration, false))
                    if (mainItem.message.isEdited)
                        parts.push(qsTr("chat_message_edited_label"))
                    parts.push(UtilsCpp.formatTime(mainItem.message.timestamp))
                    if (mainItem.outgoing) {
                        var state = mainItem.message.messageState
                        if (state === TalvioEnums.ChatMessageState.StateDisplayed)
                            parts.push("\u2713\u2713")
                        else if (state === TalvioEnums.ChatMessageState.StateDeliveredToUser
                                 || state === TalvioEnums.ChatMessageState.StateDelivered)
                            parts.push("\u2713")
                        else if (state === TalvioEnums.ChatMessageState.StateNotDelivered
                                 || state === TalvioEnums.ChatMessageState.StateFileTransferError)
                            parts.push("!")
                    }
                    return parts.join(" ")
                }
            }
        }
    }

    RowLayout {
        id: actionsRow
        objectName: "messageActions"
        visible: mainItem.actionsVisible
        anchors.verticalCenter: bubble.verticalCenter
        anchors.right: mainItem.outgoing ? bubble.left : undefined
        anchors.left: mainItem.outgoing ? undefined : bubble.right
        anchors.leftMargin: Utils.getSizeWithScreenRatio(6)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(6)
        layoutDirection: mainItem.outgoing ? Qt.RightToLeft : Qt.LeftToRight
        spacing: Utils.getSizeWithScreenRatio(4)
        PopupButton {
            id: optionsMenu
            objectName: "messageOptionsMenu"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            popup.padding: 0
            popup.contentItem: ColumnLayout {
                spacing: 0
                IconLabelButton {
                    objectName: "resendButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    inverseLayout: true
                    visible: !!mainItem.message
                             && mainItem.message.messageState === TalvioEnums.ChatMessageState.StateNotDelivered
                    //: "Re-send"
                    text: qsTr("chat_message_send_again")
                    icon.source: AppIcons.chatTeardropText
                    style: ButtonStyle.hoveredBackground
                    onClicked: mainItem.message.lSend(false)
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
                        mainItem.showImdnStatusForMessageRequested(mainItem.messageGui)
                        optionsMenu.close()
                    }
                }
                IconLabelButton {
                    objectName: "editButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    inverseLayout: true
                    visible: !!mainItem.message && mainItem.message.isEditable
                    //: "Edit"
                    text: qsTr("menu_edit_chat_message")
                    icon.source: AppIcons.pencil
                    style: ButtonStyle.hoveredBackground
                    onClicked: {
                        mainItem.messageEditionRequested(mainItem.messageGui)
                        optionsMenu.close()
                    }
                }
                IconLabelButton {
                    objectName: "replyButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    inverseLayout: true
                    visible: !!mainItem.message && !mainItem.message.isRetracted
                    //: "Reply"
                    text: qsTr("chat_message_reply")
                    icon.source: AppIcons.reply
                    style: ButtonStyle.hoveredBackground
                    onClicked: {
                        mainItem.replyToMessageRequested(mainItem.messageGui)
                        optionsMenu.close()
                    }
                }
                IconLabelButton {
                    objectName: "copyButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                    inverseLayout: true
                    visible: !!mainItem.message && !mainItem.message.isRetracted
                    //: "Copy"
                    text: qsTr("chat_message_copy")
                    icon.source: AppIcons.copy
                    style: ButtonStyle.hoveredBackground
                    onClicked: {
                        mainItem.copyText()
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
                        mainItem.messageDeletionRequested(mainItem.messageGui)
                        optionsMenu.close()
                    }
                }
            }
        }
        PopupButton {
            id: reactionsMenu
            objectName: "messageReactionsMenu"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            icon.source: AppIcons.smiley
            popup.padding: Utils.getSizeWithScreenRatio(5)
            popup.contentItem: RowLayout {
                spacing: Utils.getSizeWithScreenRatio(2)
                Repeater {
                    model: ConstantsCpp.reactionsList
                    delegate: Button {
                        required property string modelData
                        objectName: "quickReaction"
                        style: ButtonStyle.noBackground
                        // The six reactions of the program, never another person's text.
                        textFormat: Text.PlainText
                        text: modelData
                        textSize: Typography.h3.pixelSize
                        background: Rectangle {
                            radius: width
                            color: DefaultStyle.grey_200
                            visible: !!mainItem.message && parent.text === mainItem.message.ownReaction
                        }
                        onClicked: {
                            mainItem.react(modelData)
                            reactionsMenu.close()
                        }
                    }
                }
            }
        }
    }
}
