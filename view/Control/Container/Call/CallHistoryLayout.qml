import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The header of a call-history detail: the correspondent (avatar, name,
// address, presence) with the actions that suit the entry, then the detail
// area that the page fills.
ColumnLayout {
    id: mainItem

    property var callHistoryGui
    property var contact: null
    property string specificAddress
    // The meeting of a meeting's entry: the waiting room shows and joins it.
    property var conferenceInfo: callHistoryGui && callHistoryGui.core ? callHistoryGui.core.conferenceInfo : null
    property bool isConference: !!conferenceInfo
    property string contactAddress: specificAddress !== "" ? specificAddress
                                    : contact && contact.core && contact.core.defaultAddress ? contact.core.defaultAddress
                                    : ""
    property var computedContactNameObj: UtilsCpp.getDisplayName(contactAddress)
    property string computedContactName: computedContactNameObj && computedContactNameObj.value
                                         ? computedContactNameObj.value : ""
    property string contactName: contact && contact.core ? contact.core.fullName
                                 : callHistoryGui && callHistoryGui.core ? callHistoryGui.core.displayName
                                 : computedContactName
    // The window that starts calls and conversations with a contact.
    property var mainWindow: UtilsCpp.getMainWindow()
    property alias buttonContent: rightButton.data
    property alias detailContent: detailControl.data

    signal conferenceChatDisplayRequested

    spacing: Utils.getSizeWithScreenRatio(30)

    function _callWithContact(video) {
        if (mainItem.specificAddress === "") {
            if (mainItem.mainWindow && typeof mainItem.mainWindow.startCallWithContact === "function")
                mainItem.mainWindow.startCallWithContact(mainItem.contact, video, mainItem)
            else
                console.warn("[CallHistoryLayout] No window to call the contact from")
        } else if (video) {
            UtilsCpp.createCall(mainItem.specificAddress, { "localVideoEnabled": true })
        } else {
            UtilsCpp.createCall(mainItem.specificAddress)
        }
    }
    function _join() {
        if (!mainItem.conferenceInfo)
            return
        var callsWindow = UtilsCpp.getOrCreateCallsWindow()
        if (!callsWindow)
            return
        callsWindow.setupConference(mainItem.conferenceInfo)
        UtilsCpp.smartShowWindow(callsWindow)
    }

    ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(13)
        Layout.alignment: Qt.AlignHCenter
        Item {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
            Layout.preferredHeight: detailAvatar.height
            Layout.alignment: Qt.AlignHCenter
            Avatar {
                id: detailAvatar
                objectName: "detailAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Utils.getSizeWithScreenRatio(100)
                height: Utils.getSizeWithScreenRatio(100)
                contact: mainItem.contact || null
                // The trust shown is the entry's own address's, not the contact's default one.
                _address: mainItem.contactAddress
                isConference: mainItem.isConference
                displayNameVal: mainItem.contactName
                secured: securityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
            }
            Item {
                id: rightButton
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
                anchors.verticalCenter: detailAvatar.verticalCenter
                width: Utils.getSizeWithScreenRatio(30)
                height: Utils.getSizeWithScreenRatio(30)
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
            spacing: Utils.getSizeWithScreenRatio(5)
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(2)
                Layout.alignment: Qt.AlignHCenter
                Text {
                    objectName: "nameLine"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: implicitWidth
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: mainItem.contactName
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    objectName: "addressLine"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: 1
                    // One line: the module's text wraps, and a wrapped text is cut at its end only.
                    wrapMode: Text.NoWrap
                    elide: Text.ElideMiddle
                    visible: mainItem.specificAddress !== "" && !mainItem.isConference
                    text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(mainItem.specificAddress)
                                                       : mainItem.specificAddress
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                }
            }
            Text {
                objectName: "presenceLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                visible: !!mainItem.contact
                text: mainItem.contact && mainItem.contact.core ? mainItem.contact.core.presenceStatus || "" : ""
                color: mainItem.contact && mainItem.contact.core ? mainItem.contact.core.presenceColor : "transparent"
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
            }
        }
    }
    MediumButton {
        objectName: "greyJoinButton"
        Layout.alignment: Qt.AlignHCenter
        style: ButtonStyle.grey
        //: "Join meeting"
        text: qsTr("meeting_info_join_title")
        visible: mainItem.isConference && !SettingsCpp.disableMeetingsFeature && !confWithChatLayout.visible
        onClicked: mainItem._join()
    }
    RowLayout {
        id: confWithChatLayout
        objectName: "confWithChatLayout"
        Layout.alignment: Qt.AlignHCenter
        spacing: Utils.getSizeWithScreenRatio(72)
        Layout.preferredHeight: childrenRect.height
        visible: mainItem.isConference && !SettingsCpp.disableMeetingsFeature
                 && !!(mainItem.callHistoryGui && mainItem.callHistoryGui.core && mainItem.callHistoryGui.core.hasChat)
        LabelButton {
            objectName: "joinButton"
            width: Utils.getSizeWithScreenRatio(56)
            height: Utils.getSizeWithScreenRatio(56)
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            button.icon.source: AppIcons.videoconference
            label: qsTr("meeting_info_join_title")
            button.onClicked: mainItem._join()
        }
        LabelButton {
            objectName: "conversationButton"
            width: Utils.getSizeWithScreenRatio(56)
            height: Utils.getSizeWithScreenRatio(56)
            visible: !SettingsCpp.disableChatFeature
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            button.icon.source: AppIcons.chatTeardropText
            //: "Conversation"
            label: qsTr("contact_conversation_action")
            button.onPressed: mainItem.conferenceChatDisplayRequested()
        }
    }
    RowLayout {
        objectName: "actionRow"
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(72)
        Layout.preferredHeight: childrenRect.height
        visible: !mainItem.isConference
        LabelButton {
            objectName: "callButton"
            width: Utils.getSizeWithScreenRatio(56)
            height: Utils.getSizeWithScreenRatio(56)
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            button.icon.source: AppIcons.phone
            //: "Call"
            label: qsTr("contact_call_action")
            button.onClicked: mainItem._callWithContact(false)
        }
        LabelButton {
            objectName: "messageButton"
            width: Utils.getSizeWithScreenRatio(56)
            height: Utils.getSizeWithScreenRatio(56)
            visible: !SettingsCpp.disableChatFeature
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            button.icon.source: AppIcons.chatTeardropText
            //: "Message"
            label: qsTr("contact_message_action")
            button.onClicked: {
                console.debug("[CallHistoryLayout] Open conversation")
                if (mainItem.specificAddress === "") {
                    if (mainItem.mainWindow && typeof mainItem.mainWindow.sendMessageToContact === "function")
                        mainItem.mainWindow.sendMessageToContact(mainItem.contact)
                    else
                        console.warn("[CallHistoryLayout] No window to write to the contact from")
                } else {
                    console.debug("specific address", mainItem.specificAddress)
                    if (mainItem.mainWindow && typeof mainItem.mainWindow.displayChatPage === "function")
                        mainItem.mainWindow.displayChatPage(mainItem.specificAddress)
                    else
                        console.warn("[CallHistoryLayout] No window to show the conversation in")
                }
            }
        }
        LabelButton {
            objectName: "videoCallButton"
            width: Utils.getSizeWithScreenRatio(56)
            height: Utils.getSizeWithScreenRatio(56)
            visible: SettingsCpp.videoEnabled
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            button.icon.source: AppIcons.videoCamera
            //: "Video call"
            label: qsTr("contact_video_call_action")
            button.onClicked: mainItem._callWithContact(true)
        }
    }
    ColumnLayout {
        id: detailControl
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
    }
}
