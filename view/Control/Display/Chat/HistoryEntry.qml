import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// One row of a conversation's history (a delegate of an EventLogProxy): a message as a bubble, on the right for the
// user's own, with its sender, reply, text (escaped rich text), files, reactions, time and delivery mark; or a notice
// of the room, centred.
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
                    Layout.fillWidth: true
                    implicitWidth: contentCore && contentCore.isText ? textItem.implicitWidth : fileItem.implicitWidth
                    implicitHeight: contentCore && contentCore.isText ? textItem.implicitHeight : fileItem.implicitHeight
                    // What someone wrote: rich text built escaped by the SIP-core side, links as anchors.
                    Text {
                        id: textItem
                        objectName: "messageText"
                        visible: !!contentItem.contentCore && contentItem.contentCore.isText
                        width: parent.width
                        textFormat: Text.RichText
                        wrapMode: Text.Wrap
                        text: visible ? contentItem.contentCore.richFormatText : ""
                        font.pixelSize: Typography.p1.pixelSize
                        onLinkActivated: link => {
                            if (UtilsCpp.isWebLink(link))
                                Qt.openUrlExternally(link)
                        }
                        Component.onCompleted: if (contentItem.contentCore) contentItem.contentCore.setSearchedTextPart(mainItem.searchText)
                        Connections {
                            target: mainItem
                            function onSearchTextChanged() {
                                if (contentItem.contentCore)
                                    contentItem.contentCore.setSearchedTextPart(mainItem.searchText)
                            }
                        }
                    }
                    // A file: its name and size; a press fetches it, then opens it (its folder for programs).
                    Text {
                        id: fileItem
                        objectName: "messageFile"
                        visible: !!contentItem.contentCore && !contentItem.contentCore.isText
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
}
