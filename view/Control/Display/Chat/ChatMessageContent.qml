import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Every content of one message, one below the other: the voice messages, the meeting invitations, the files (one
// picture, animated picture or video shown large on its own, else a grid of file tiles) and last the texts. It tells
// the bubble whether the message is one text of emojis only.
ColumnLayout {
    id: mainItem

    property var chatMessageGui: null
    property var chatGui: null
    property string searchedTextPart: ""
    property int maxWidth: 0
    property string selectedText: ""
    property bool isOnlyEmojis: messagesTextsList.isOnlyEmojis && messagesVoicesList.count === 0
                                && conferenceList.count === 0 && !singleImageFile.visible
                                && !singleAnimatedImageFile.visible && !singleVideoFile.visible
                                && !messageFilesList.visible
    property ChatMessageContentProxy filescontentProxy: ChatMessageContentProxy {
        filterType: ChatMessageContentProxy.FilterContentType.File
        chatMessageGui: mainItem.chatMessageGui
    }
    // The one file of the message, when there is exactly one: a preview of its kind may show it large.
    readonly property var singleFile: filescontentProxy.count === 1 ? filescontentProxy.getChatMessageContentAtIndex(0)
                                                                    : null
    readonly property bool isOwnMessage: !!chatMessageGui && !!chatMessageGui.core && !chatMessageGui.core.isRemoteMessage
    readonly property string singleFilePath: singleFile && singleFile.core ? singleFile.core.filePath : ""

    signal mouseEvent(var event)
    signal endOfVoiceRecordingReached
    signal requestAutoPlayVoiceRecording

    spacing: Utils.getSizeWithScreenRatio(5)

    Repeater {
        id: messagesVoicesList
        objectName: "messagesVoicesList"
        model: ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.FilterContentType.Voice
            chatMessageGui: mainItem.chatMessageGui
        }
        // A voice message plays here once its file is on this device; until then it is a file to download.
        delegate: Item {
            id: voiceItem
            required property var modelData
            readonly property var contentCore: modelData ? modelData.core : null
            readonly property bool playable: !!contentCore && (contentCore.wasDownloaded || mainItem.isOwnMessage)
            Layout.preferredWidth: playable ? Utils.getSizeWithScreenRatio(269) : Utils.getSizeWithScreenRatio(95)
            Layout.preferredHeight: playable ? Utils.getSizeWithScreenRatio(48) : Utils.getSizeWithScreenRatio(95)
            ChatAudioContent {
                id: audioContent
                objectName: "messageVoice"
                anchors.fill: parent
                visible: voiceItem.playable
                chatMessageContentGui: voiceItem.playable ? voiceItem.modelData : null
                onEndOfFileReached: mainItem.endOfVoiceRecordingReached()
                Connections {
                    target: mainItem
                    function onRequestAutoPlayVoiceRecording() {
                        audioContent.requestPlaying()
                    }
                }
            }
            FileView {
                anchors.fill: parent
                visible: !voiceItem.playable
                contentGui: visible ? voiceItem.modelData : null
            }
        }
    }
    Repeater {
        id: conferenceList
        objectName: "conferenceList"
        model: ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.FilterContentType.Conference
            chatMessageGui: mainItem.chatMessageGui
        }
        delegate: ChatMessageInvitationBubble {
            required property var modelData
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(490)
            contentGui: modelData
            onMouseEvent: event => mainItem.mouseEvent(event)
        }
    }
    ImageFileView {
        id: singleImageFile
        objectName: "singleImageFile"
        visible: String(source).length > 0 && UtilsCpp.isImage(mainItem.singleFilePath)
        contentGui: mainItem.singleFile
        cache: false
        fillMode: Image.PreserveAspectFit
        // As wide as the picture, at most the bubble's width, and as high as its proportions give.
        readonly property real shownWidth: Math.min(implicitWidth, mainItem.maxWidth)
        Layout.fillWidth: true
        Layout.maximumWidth: mainItem.maxWidth
        Layout.preferredWidth: shownWidth
        Layout.preferredHeight: visible && implicitWidth > 0 ? Math.round(shownWidth * implicitHeight / implicitWidth) : 0
        Layout.alignment: Qt.AlignHCenter
    }
    AnimatedImageFileView {
        id: singleAnimatedImageFile
        objectName: "singleAnimatedImageFile"
        property int initialSourceWidth: 0
        property int initialSourceHeight: 0
        property bool initialization: true
        visible: String(source).length > 0 && UtilsCpp.isAnimatedImage(mainItem.singleFilePath)
        contentGui: mainItem.singleFile
        cache: false
        fillMode: Image.PreserveAspectFit
        // Plays only while it is in view.
        playing: visible
        readonly property real shownWidth: Math.min(implicitWidth, mainItem.maxWidth)
        Layout.fillWidth: true
        Layout.maximumWidth: mainItem.maxWidth
        Layout.preferredWidth: shownWidth
        Layout.preferredHeight: visible && implicitWidth > 0 ? Math.round(shownWidth * implicitHeight / implicitWidth) : 0
        Layout.alignment: Qt.AlignHCenter
        // Decoded no wider than the bubble allows, in proportion.
        onStatusChanged: {
            if (status !== Image.Ready)
                return
            if (initialization) {
                initialSourceWidth = sourceSize.width
                initialSourceHeight = sourceSize.height
                initialization = false
            }
            if (initialSourceWidth <= 0)
                return
            var sourceW = Math.min(initialSourceWidth, mainItem.maxWidth)
            sourceSize.height = Math.round(initialSourceHeight * sourceW / initialSourceWidth)
            sourceSize.width = sourceW
        }
    }
    VideoFileView {
        id: singleVideoFile
        objectName: "singleVideoFile"
        readonly property real side: Math.min(Utils.getSizeWithScreenRatio(285), mainItem.maxWidth)
        visible: !!mainItem.singleFile && UtilsCpp.isVideo(mainItem.singleFilePath)
        contentGui: visible ? mainItem.singleFile : null
        width: side
        height: side
        Layout.preferredWidth: side
        Layout.preferredHeight: visible ? side : 0
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignHCenter
    }
    ChatFilesGridLayout {
        id: messageFilesList
        objectName: "messageFilesList"
        visible: mainItem.filescontentProxy.count > 0 && !singleImageFile.visible
                 && !singleAnimatedImageFile.visible && !singleVideoFile.visible
        maxWidth: Utils.getSizeWithScreenRatio(3 * 115)
        Layout.fillWidth: visible
        Layout.fillHeight: visible
        proxyModel: visible ? mainItem.filescontentProxy : null
    }
    Repeater {
        id: messagesTextsList
        objectName: "messagesTextsList"
        // One text, of emojis only.
        property bool isOnlyEmojis: false
        function updateOnlyEmojis() {
            isOnlyEmojis = count === 1 && !!itemAt(0) && itemAt(0).isOnlyEmojis
        }
        onItemAdded: updateOnlyEmojis()
        onItemRemoved: updateOnlyEmojis()
        model: ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.FilterContentType.Text
            chatMessageGui: mainItem.chatMessageGui
        }
        delegate: ChatTextContent {
            objectName: "messageText"
            required property var modelData
            // Whole pixels: the layout rounds sizes to pixels, and a width rounded down below the text's own wraps
            // its last word, leaving the bubble the height of two lines once the text is back on one.
            Layout.preferredWidth: Math.min(mainItem.maxWidth, Math.ceil(implicitWidth))
            Layout.fillWidth: true
            width: Math.min(mainItem.maxWidth, Math.ceil(implicitWidth))
            contentGui: modelData
            chatGui: mainItem.chatGui
            searchedTextPart: mainItem.searchedTextPart
            onLastTextSelectedChanged: mainItem.selectedText = selectedText
            onIsOnlyEmojisChanged: messagesTextsList.updateOnlyEmojis()
        }
    }
}
