import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The desktop window of an incoming chat message: the conversation's avatar
// and name, the sender in a group conversation and two lines of the message.
// A click opens the conversation; it closes once the conversation is opened
// anywhere.
Notification {
    id: mainItem

    property var chat: notificationData ? notificationData.chat : null
    property string avatarUri: notificationData && notificationData.avatarUri ? notificationData.avatarUri : ""
    property string chatRoomName: notificationData && notificationData.chatRoomName ? notificationData.chatRoomName : ""
    property string remoteAddress: notificationData && notificationData.remoteAddress ? notificationData.remoteAddress : ""
    // The sender's SIP address: the key of its contact (remoteAddress is the name shown).
    property string senderAddress: notificationData && notificationData.senderAddress ? notificationData.senderAddress : ""
    property bool isGroupChat: !!(notificationData && notificationData.isGroupChat)
    property string message: notificationData && notificationData.message ? notificationData.message : ""

    overriddenWidth: Utils.getSizeWithScreenRatio(400)
    overriddenHeight: content.height
    radius: Utils.getSizeWithScreenRatio(10)
    backgroundColor: DefaultStyle.grey_600
    backgroundOpacity: 0.8

    Connections {
        enabled: !!mainItem.chat
        target: mainItem.chat ? mainItem.chat.core : null
        ignoreUnknownSignals: true
        function onMessageOpen() {
            mainItem.close()
        }
    }

    Popup {
        id: content
        objectName: "notificationContent"
        visible: mainItem.visible
        width: parent.width
        leftPadding: Utils.getSizeWithScreenRatio(18)
        rightPadding: Utils.getSizeWithScreenRatio(18)
        topPadding: Utils.getSizeWithScreenRatio(32)
        bottomPadding: Utils.getSizeWithScreenRatio(18)
        background: Item {
            anchors.fill: parent
            RowLayout {
                anchors.top: parent.top
                anchors.topMargin: Utils.getSizeWithScreenRatio(9)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Utils.getSizeWithScreenRatio(4)
                Image {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: AppIcons.logo
                }
                Text {
                    text: applicationName
                    color: DefaultStyle.grey_0
                    font {
                        pixelSize: Utils.getSizeWithScreenRatio(12)
                        weight: Typography.b3.weight
                        capitalization: Font.Capitalize
                    }
                }
            }
            Button {
                objectName: "closeButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: Utils.getSizeWithScreenRatio(9)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(12)
                padding: 0
                z: mousearea.z + 1
                background: Item {
                    anchors.fill: parent
                }
                icon.source: AppIcons.closeX
                width: Utils.getSizeWithScreenRatio(14)
                height: Utils.getSizeWithScreenRatio(14)
                icon.width: Utils.getSizeWithScreenRatio(14)
                icon.height: Utils.getSizeWithScreenRatio(14)
                contentImageColor: DefaultStyle.grey_0
                onPressed: mainItem.close()
            }
            MouseArea {
                id: mousearea
                objectName: "openArea"
                anchors.fill: parent
                onClicked: {
                    UtilsCpp.openChat(mainItem.chat || null)
                    mainItem.close()
                }
            }
        }
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(9)
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(14)
                Avatar {
                    objectName: "senderAvatar"
                    property var contactObj: mainItem.senderAddress.length > 0 ? UtilsCpp.findFriendByAddress(mainItem.senderAddress)
                                                                                : null
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                    contact: contactObj && contactObj.value ? contactObj.value : null
                    displayNameVal: mainItem.avatarUri
                }
                ColumnLayout {
                    spacing: 0
                    Text {
                        objectName: "chatRoomNameText"
                        Layout.fillWidth: true
                        text: mainItem.chatRoomName
                        color: DefaultStyle.grey_100
                        maximumLineCount: 1
                        font {
                            pixelSize: Typography.h4.pixelSize
                            weight: Typography.h4.weight
                            capitalization: Font.Capitalize
                        }
                    }
                    Text {
                        objectName: "senderText"
                        Layout.fillWidth: true
                        visible: mainItem.isGroupChat
                        text: mainItem.remoteAddress
                        color: DefaultStyle.main2_100
                        maximumLineCount: 1
                        font {
                            pixelSize: Typography.p4.pixelSize
                            weight: Typography.p4.weight
                        }
                    }
                    Text {
                        objectName: "messageText"
                        Layout.fillWidth: true
                        text: mainItem.message
                        color: DefaultStyle.grey_300
                        maximumLineCount: 2
                        font {
                            pixelSize: Typography.p1s.pixelSize
                            weight: Typography.p1s.weight
                        }
                    }
                }
            }
        }
    }
}
