import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The reactions to a message: all of them, then one tab per reaction; who reacted with what. A click on the user's
// own reaction takes it back. A reaction is another person's text: it is shown as plain text.
MessageInfosLayout {
    id: mainItem

    readonly property var messageCore: chatMessageGui && chatMessageGui.core ? chatMessageGui.core : null
    readonly property string reactionFilter: {
        var groups = messageCore ? messageCore.reactionsSingleton : []
        var index = tabbar.currentIndex - 1
        return groups && index >= 0 && index < groups.length ? groups[index].body : ""
    }

    //: "Reactions"
    title: qsTr("message_details_reactions_title")
    tabbarModel: messageCore ? messageCore.reactionsSingletonAsStrings : []
    listModel: EmojiProxy {
        reactions: mainItem.messageCore ? mainItem.messageCore.reactions : []
        filter: mainItem.reactionFilter
    }
    listView.delegate: Item {
        id: reactionRow
        required property var modelData
        readonly property var contactObj: UtilsCpp.findFriendByAddress(modelData.address)
        readonly property var nameObj: UtilsCpp.getDisplayName(modelData.address)
        readonly property var isMeObj: UtilsCpp.isMe(modelData.address)
        readonly property bool isMe: !!(isMeObj && isMeObj.value)
        objectName: "reactionRow"
        width: mainItem.listView.width
        height: reactionLayout.implicitHeight
        MouseArea {
            objectName: "reactionRowArea"
            anchors.fill: parent
            enabled: reactionRow.isMe
            hoverEnabled: true
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: mainItem.messageCore.lRemoveReaction()
        }
        RowLayout {
            id: reactionLayout
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(16)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                Layout.alignment: Qt.AlignHCenter
                contact: reactionRow.contactObj && reactionRow.contactObj.value ? reactionRow.contactObj.value : null
                _address: reactionRow.modelData.address
            }
            ColumnLayout {
                Text {
                    textFormat: Text.PlainText
                    text: reactionRow.nameObj && reactionRow.nameObj.value ? reactionRow.nameObj.value : ""
                    color: DefaultStyle.main2_600
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    objectName: "deleteReactionHint"
                    visible: reactionRow.isMe
                    //: "Click to delete"
                    text: qsTr("click_to_delete_reaction_info")
                    color: DefaultStyle.main2_400
                    font.pixelSize: Typography.p3.pixelSize
                    font.weight: Typography.p3.weight
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "reactionBody"
                textFormat: Text.PlainText
                text: reactionRow.modelData.body
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.p3.weight
            }
        }
    }
}
