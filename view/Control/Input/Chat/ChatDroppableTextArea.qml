import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The message composer of a conversation: a growing text area in a rounded
// capsule with emoji, attachments (file dialog or drop) and send, or, in its
// place, the recording of a voice message that is created and sent from here.
Control.Control {
    id: mainItem

    property string text
    property var textArea
    property int selectedFilesCount: 0
    property bool dropEnabled: true
    property bool callOngoing: false
    property bool isEditing: false
    property bool textAreaHeightSetByUser: false
    property var chat: null

    // Outer and inner vertical room around the text.
    readonly property real _outerPadding: topPadding + bottomPadding
    readonly property real _innerPadding: _outerPadding + Utils.getSizeWithScreenRatio(24)

    signal sendMessage
    // The user changed the text in the text area (typed, pasted, deleted): not text put in by the page.
    signal typed
    signal dropped(var files)
    signal focusTextArea

    // The window's notices leave the composer's buttons free.
    KeepNoticesOff {
        item: mainItem
    }

    // Reports the local files among the URLs, in their order.
    function _emitFiles(files) {
        var paths = []
        for (var i = 0; i < files.length; ++i) {
            var entry = String(files[i])
            if (entry.startsWith("file:"))
                paths.push(Utils.getSystemPathFromUri(entry))
        }
        if (paths.length > 0)
            dropped(paths)
    }

    leftPadding: Utils.getSizeWithScreenRatio(15)
    rightPadding: Utils.getSizeWithScreenRatio(15)
    topPadding: Utils.getSizeWithScreenRatio(16)
    bottomPadding: Utils.getSizeWithScreenRatio(16)
    // The height the composer asks for: one line, growing with its text up to a few lines, past which the text
    // scrolls in its field. A holder that lays the composer out (the conversation's split) sizes it by this, not by
    // the height the composer would give itself, which the holder does not follow.
    property real wantedHeight: Utils.getSizeWithScreenRatio(79)
    readonly property real maximumTextHeight: Utils.getSizeWithScreenRatio(100)
    height: wantedHeight

    // The page sends what it reads in `text` first; then the composer empties, unless the page refused the send
    // (refuseSend, from its sendMessage handler): the text then stays for the user to keep or change.
    property bool _sendRefused: false
    property string _textAfterSend: ""
    function refuseSend() {
        _sendRefused = true
    }
    // From the page's sendMessage handler: the composer shows this text once it has emptied (an edit sent gives the
    // text that was being written before it back).
    function restoreAfterSend(text) {
        _textAfterSend = text
    }
    function requestSend() {
        _sendRefused = false
        _textAfterSend = ""
        sendMessage()
        if (_sendRefused)
            return
        textAreaHeightSetByUser = false
        if (textArea)
            textArea.clear()
        if (_textAfterSend.length > 0) {
            text = _textAfterSend
            moveCursorToEnd()
        }
        _textAfterSend = ""
    }
    // Typing goes on after the text put in by the page (a mention, the text of an edit, a conversation's draft).
    function moveCursorToEnd() {
        if (textArea)
            textArea.cursorPosition = textArea.length
    }
    // A voice message is recorded here; once its recording has ended it is made a message of the conversation (not
    // sent yet: the user may hear it first), and the send button sends that message.
    function _sendVoiceMessage(message) {
        if (!message || !message.core)
            return
        var row = sendingAreaStackView.currentItem
        if (row && row.keepRecording)
            row.keepRecording()
        message.core.lSend()
        if (sendingAreaStackView.depth > 1)
            sendingAreaStackView.pop()
    }
    // Gives up the voice message being recorded: the message made of it, if any, and the recording are deleted and
    // the row closes.
    function cancelVoiceMessage() {
        if (sendingAreaStackView.depth <= 1)
            return
        var row = sendingAreaStackView.currentItem
        if (row && row.cancelRecording)
            row.cancelRecording()
        sendingAreaStackView.pop()
    }
    // A composer not shown yet (its conversation opened as the page is made) takes the keyboard once it shows.
    property bool _focusWhenShown: false
    onFocusTextArea: {
        _focusWhenShown = !visible || !textArea
        if (!_focusWhenShown)
            textArea.forceActiveFocus()
    }
    onVisibleChanged: {
        if (visible && _focusWhenShown && textArea) {
            _focusWhenShown = false
            textArea.forceActiveFocus()
        }
    }
    // A voice message belongs to the conversation it was recorded in and is no edit: a change of conversation, or an
    // edit that starts, gives it up. A new wrapper of the same conversation is no change.
    property var _chatCore: null
    onChatChanged: {
        var core = chat && chat.core ? chat.core : null
        if (core === _chatCore)
            return
        _chatCore = core
        cancelVoiceMessage()
    }
    onIsEditingChanged: if (isEditing) cancelVoiceMessage()

    background: Rectangle {
        color: DefaultStyle.grey_100
    }

    FileChooser {
        id: fileDialog
        objectName: "attachmentDialog"
        //: "Choose files to send"
        title: qsTr("chat_attachment_chooser_title")
        fileMode: FileDialog.OpenFiles
        onAccepted: mainItem._emitFiles(selectedFiles)
    }

    contentItem: Control.StackView {
        id: sendingAreaStackView
        initialItem: textAreaComp
        onHeightChanged: mainItem.wantedHeight = height + mainItem._outerPadding
    }

    Component {
        id: textAreaComp
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            PopupButton {
                id: emojiPickerButton
                objectName: "emojiPickerButton"
                //: "Emoji picker", as a screen reader names its button
                popUpTitle: qsTr("chat_composer_emoji_title")
                visible: !mainItem.isEditing
                style: ButtonStyle.noBackground
                icon.source: checked ? AppIcons.closeX : AppIcons.smiley
                popup.width: Utils.getSizeWithScreenRatio(393)
                popup.height: Utils.getSizeWithScreenRatio(291)
                popup.y: -popup.height
                // The picker's own white card, which its dark texts, icons and round cells are drawn for.
                popupBackgroundColor: "#ffffff"
                popup.onOpened: emojiPicker.forceActiveFocus()
                popup.onClosed: emojiPicker.clearSearchField()
                popup.contentItem: EmojiPicker {
                    id: emojiPicker
                    editor: sendingTextArea
                }
            }
            BigButton {
                objectName: "attachButton"
                //: "Attach a file"
                Accessible.name: qsTr("chat_composer_attach_accessible_name")
                style: ButtonStyle.noBackground
                icon.source: AppIcons.paperclip
                onClicked: Utils.openChooser(fileDialog, UtilsCpp)
            }
            Control.Control {
                id: sendingControl
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: mainItem.height - mainItem._outerPadding
                leftPadding: Utils.getSizeWithScreenRatio(24)
                rightPadding: Utils.getSizeWithScreenRatio(20)
                topPadding: Utils.getSizeWithScreenRatio(12)
                bottomPadding: Utils.getSizeWithScreenRatio(12)
                background: Rectangle {
                    id: inputBackground
                    radius: Utils.getSizeWithScreenRatio(35)
                    color: DefaultStyle.grey_0
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.IBeamCursor
                        onPressed: sendingTextArea.forceActiveFocus()
                    }
                }
                contentItem: RowLayout {
                    Flickable {
                        id: sendingAreaFlickable
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.alignment: Qt.AlignVCenter
                        contentHeight: sendingTextArea.contentHeight
                        contentWidth: width
                        clip: true
                        function ensureVisible(r) {
                            if (contentX >= r.x)
                                contentX = r.x
                            else if (contentX + width <= r.x + r.width)
                                contentX = r.x + r.width - width
                            if (contentY >= r.y)
                                contentY = r.y
                            else if (contentY + height <= r.y + r.height)
                                contentY = r.y + r.height - height
                        }
                        // Grows with the text up to its bound (a longer text scrolls here); shrinks with it unless
                        // the user sized the composer.
                        onContentHeightChanged: {
                            var c = Math.min(contentHeight, mainItem.maximumTextHeight)
                            var shown = mainItem.height - mainItem._innerPadding
                            if (c > shown || (!mainItem.textAreaHeightSetByUser && c < shown))
                                mainItem.wantedHeight = c + mainItem._innerPadding
                        }

                        TextArea {
                            id: sendingTextArea
                            objectName: "sendingTextArea"
                            width: sendingAreaFlickable.width
                            height: implicitHeight
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.WordWrap
                            placeholderText: qsTr("chat_view_send_area_placeholder_text")
                            placeholderTextColor: DefaultStyle.main2_400
                            color: DefaultStyle.main2_700
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                            KeyNavigation.tab: recordButton.visible ? recordButton : sendMessageButton
                            Component.onCompleted: {
                                mainItem.textArea = sendingTextArea
                                text = mainItem.text
                            }
                            onTextChanged: {
                                if (mainItem.text === text)
                                    return
                                mainItem.text = text
                                mainItem.typed()
                            }
                            onCursorRectangleChanged: sendingAreaFlickable.ensureVisible(cursorRectangle)
                            Keys.onPressed: event => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && !(event.modifiers & Qt.ShiftModifier)) {
                                    mainItem.requestSend()
                                    event.accepted = true
                                }
                            }
                            Connections {
                                target: mainItem
                                function onTextChanged() {
                                    if (sendingTextArea.text !== mainItem.text)
                                        sendingTextArea.text = mainItem.text
                                }
                            }
                        }
                    }
                    RowLayout {
                        id: stackButton
                        spacing: 0
                        Layout.preferredHeight: Math.max(recordButton.height, sendMessageButton.height)
                        // During a call the record button stays in view, disabled, with its reason under the pointer:
                        // a disabled button has no hover of its own, its holder has.
                        Item {
                            id: recordHolder
                            visible: mainItem.text.length === 0 && mainItem.selectedFilesCount === 0 && !mainItem.isEditing
                            Layout.preferredWidth: visible ? recordButton.implicitWidth : 0
                            Layout.preferredHeight: recordButton.implicitHeight
                            HoverHandler {
                                id: recordHover
                            }
                            BigButton {
                                id: recordButton
                                objectName: "recordButton"
                                //: "Record a voice message"
                                Accessible.name: qsTr("chat_composer_record_accessible_name")
                                anchors.fill: parent
                                style: ButtonStyle.noBackground
                                icon.source: AppIcons.microphone
                                enabled: !mainItem.callOngoing
                                onClicked: sendingAreaStackView.push(voiceMessageRecordComp)
                            }
                            ToolTip {
                                objectName: "recordDisabledToolTip"
                                text: qsTr("cannot_record_while_in_call_tooltip")
                                visible: recordHover.hovered && !recordButton.enabled
                            }
                        }
                        BigButton {
                            id: sendMessageButton
                            objectName: "sendMessageButton"
                            //: "Send the message", or "Save the edited message" while a message is edited
                            Accessible.name: mainItem.isEditing ? qsTr("chat_composer_edit_accessible_name")
                                                                : qsTr("chat_composer_send_accessible_name")
                            style: ButtonStyle.noBackgroundOrange
                            icon.source: mainItem.isEditing ? AppIcons.pencil : AppIcons.paperPlaneRight
                            visible: mainItem.text.length > 0 || mainItem.selectedFilesCount > 0
                            Layout.preferredWidth: visible ? implicitWidth : 0
                            onClicked: mainItem.requestSend()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: voiceMessageRecordComp
        RowLayout {
            id: voiceRow
            objectName: "voiceRow"
            spacing: Utils.getSizeWithScreenRatio(16)
            // The conversation the message of the recording was made in (the composer may show another one by now).
            property var messageChat: null
            function cancelRecording() {
                if (voiceMessage.chatMessage && messageChat && messageChat.core)
                    messageChat.core.lDeleteMessage(voiceMessage.chatMessage)
                voiceMessage.cancelRecording()
            }
            function keepRecording() {
                voiceMessage.keepRecording()
            }
            // Makes the message of the ended recording in the composer's conversation.
            function makeMessage() {
                messageChat = mainItem.chat
                voiceMessage.createVoiceMessageInChat(mainItem.chat)
            }
            RoundButton {
                objectName: "cancelVoiceButton"
                //: "Discard the voice message"
                Accessible.name: qsTr("chat_composer_cancel_voice_accessible_name")
                style: ButtonStyle.player
                shadowEnabled: true
                padding: Utils.getSizeWithScreenRatio(4)
                icon.source: AppIcons.closeX
                icon.width: Utils.getSizeWithScreenRatio(22)
                icon.height: Utils.getSizeWithScreenRatio(22)
                width: Utils.getSizeWithScreenRatio(30)
                Layout.preferredWidth: width
                Layout.preferredHeight: width
                onClicked: mainItem.cancelVoiceMessage()
            }
            ChatAudioContent {
                id: voiceMessage
                objectName: "voiceMessage"
                recording: true
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                onHeightChanged: sendingAreaStackView.height = height
                onVoiceRecordingMessageCreationRequested: voiceRow.makeMessage()
                onChatMessageChanged: {
                    if (chatMessage && sendButton.sendWhenCreated) {
                        sendButton.sendWhenCreated = false
                        mainItem._sendVoiceMessage(chatMessage)
                    }
                }
                // Nothing records (the user was told): the row closes, back to the text.
                onRecordingFailed: Qt.callLater(mainItem.cancelVoiceMessage)
                // Not sent: the recording stays here, to hear, send again or give up.
                onVoiceMessageNotMade: sendButton.sendWhenCreated = false
            }
            BigButton {
                id: sendButton
                objectName: "sendVoiceButton"
                //: "Send the voice message"
                Accessible.name: qsTr("chat_composer_send_voice_accessible_name")
                style: ButtonStyle.noBackgroundOrange
                icon.source: AppIcons.paperPlaneRight
                icon.width: Utils.getSizeWithScreenRatio(22)
                icon.height: Utils.getSizeWithScreenRatio(22)
                // The message of the recording goes; before it is made, the recording ends and it goes once made (made
                // again when an earlier try did not make it).
                property bool sendWhenCreated: false
                onClicked: {
                    if (voiceMessage.chatMessage) {
                        mainItem._sendVoiceMessage(voiceMessage.chatMessage)
                        return
                    }
                    sendWhenCreated = true
                    if (voiceMessage.recordingEnded && !voiceMessage.messagePending)
                        voiceRow.makeMessage()
                    else
                        voiceMessage.stopRecording()
                }
            }
        }
    }

    Rectangle {
        id: hoverContent
        objectName: "dropOverlay"
        anchors.fill: parent
        z: 10
        color: DefaultStyle.main2_0
        radius: Utils.getSizeWithScreenRatio(20)
        visible: dropArea.containsDrag && dropArea.acceptingDrag
        EffectImage {
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(37)
            height: Utils.getSizeWithScreenRatio(37)
            imageSource: AppIcons.filePlus
            colorizationColor: DefaultStyle.main2_500_main
        }
        DashRectangle {
            anchors.fill: parent
            radius: hoverContent.radius
            color: DefaultStyle.main2_500_main
        }
    }
    DropArea {
        id: dropArea
        property bool acceptingDrag: false
        anchors.fill: parent
        visible: mainItem.dropEnabled
        keys: ["text/uri-list"]
        onEntered: drag => acceptingDrag = drag.hasUrls
        onExited: acceptingDrag = false
        onDropped: drop => {
            acceptingDrag = false
            if (drop.hasUrls)
                mainItem._emitFiles(drop.urls)
        }
    }
}
