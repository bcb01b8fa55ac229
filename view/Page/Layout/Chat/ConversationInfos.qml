import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The information panel of a conversation: who it is with (avatar, title or subject, address, presence), the quick
// actions (call, mute, the contact or a meeting), the shared media and documents, the ephemeral messages, leaving a
// group and deleting the history after a confirmation. The subject, like every other text of other people, is shown
// as plain text.
ColumnLayout {
    id: mainItem

    property ChatGui chatGui: null
    readonly property var chatCore: chatGui && chatGui.core ? chatGui.core : null
    property var contactObj: chatCore ? UtilsCpp.findFriendByAddress(chatCore.peerAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    readonly property bool isAppFriend: !!(contact && contact.core && contact.core.isAppFriend)
    readonly property bool isGroup: !!(chatCore && chatCore.isGroupChat)
    property bool isEditingSubject: false
    readonly property bool canEditSubject: !!(chatCore && chatCore.meAdmin && chatCore.isGroupChat)

    signal ephemeralSettingsRequested
    signal showSharedFilesRequested(bool showMedias)
    signal manageParticipantsRequested
    signal oneOneCall(bool video)
    signal groupCall

    // Sends the edited subject; a group needs one: an empty subject is refused, and the editing goes on.
    function saveSubject() {
        if (!chatCore)
            return true
        if (subjectEditor.text.trim().length === 0) {
            //: "Error" / "A group needs a subject."
            UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), qsTr("group_infos_subject_empty_error"),
                                          false)
            return false
        }
        chatCore.lSetSubject(subjectEditor.text)
        return true
    }
    function toggleSubjectEditing() {
        if (isEditingSubject) {
            if (!saveSubject())
                return
        } else {
            subjectEditor.text = chatCore ? chatCore.title : ""
        }
        isEditingSubject = !isEditingSubject
    }
    // A mute or unmute is asked once until the conversation tells it changed (or a few seconds passed).
    property bool mutePending: false
    function toggleMuted() {
        if (!chatCore || mutePending)
            return
        mutePending = true
        chatCore.muted = !chatCore.muted
    }
    function _window() {
        var window = mainItem.Window.window
        return window ? window : UtilsCpp.getMainWindow()
    }
    function confirm(title, text, onConfirmed) {
        var window = _window()
        if (window && typeof window.showConfirmationLambdaPopup === "function")
            window.showConfirmationLambdaPopup(title, text, "", function (confirmed) {
                if (confirmed)
                    onConfirmed()
            })
    }
    // The third quick action: a meeting with the group, or the peer's contact (shown or created).
    function openContactOrMeeting() {
        var main = UtilsCpp.getMainWindow()
        if (!main || !chatCore)
            return
        if (isGroup)
            main.scheduleMeeting(chatCore.title, chatCore.participantsAddresses)
        else if (isAppFriend)
            main.displayContactPage(contact.core.defaultAddress)
        else
            main.displayCreateContactPage("", chatCore.peerAddress)
    }
    function ephemeralText(group) {
        if (chatCore && chatCore.ephemeralEnabled)
            //: "Ephemeral messages: "
            return (group ? qsTr("group_infos_ephemerals") : qsTr("one_one_infos_ephemerals"))
                    + UtilsCpp.getEphemeralFormatedTime(chatCore.ephemeralLifetime)
        //: "Enable ephemeral messages"
        return group ? qsTr("group_infos_enable_ephemerals") : qsTr("one_one_infos_enable_ephemerals")
    }

    spacing: 0
    Connections {
        target: mainItem.chatCore
        function onTitleChanged() {
            if (mainItem.isEditingSubject)
                subjectEditor.text = mainItem.chatCore.title
        }
        function onMutedChanged() {
            mainItem.mutePending = false
        }
    }
    Timer {
        interval: 3000
        running: mainItem.mutePending
        onTriggered: mainItem.mutePending = false
    }

    Item {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(40)
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
        Avatar {
            anchors.fill: parent
            contact: mainItem.contact
            _address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
            displayNameVal: mainItem.chatCore && mainItem.chatCore.avatarUri ? mainItem.chatCore.avatarUri : ""
            secured: mainItem.chatCore ? !!mainItem.chatCore.isSecured : false
        }
        // The conversation's own address, for support: a right press held on the avatar's corner shows it, with a
        // button that copies it.
        PopupButton {
            id: debugButton
            objectName: "debugButton"
            //: "Conversation address", as a screen reader names the button that shows it
            popUpTitle: qsTr("conversation_infos_address_title")
            anchors.top: parent.top
            anchors.right: parent.right
            z: parent.z + 1
            icon.source: ""
            hoverEnabled: false
            color: "transparent"
            popup.contentItem: RowLayout {
                spacing: Utils.getSizeWithScreenRatio(10)
                Text {
                    id: chatroomaddress
                    objectName: "chatroomaddress"
                    textFormat: Text.PlainText
                    text: mainItem.chatCore && mainItem.chatCore.chatRoomAddress ? mainItem.chatCore.chatRoomAddress : ""
                    color: DefaultStyle.main2_700
                    font.pixelSize: Typography.p3.pixelSize
                    font.weight: Typography.p3.weight
                }
                SmallButton {
                    objectName: "copyChatRoomAddressButton"
                    icon.source: AppIcons.copy
                    style: ButtonStyle.noBackground
                    //: "Copy"
                    Accessible.name: qsTr("chat_room_address_copy_accessible_name")
                    onClicked: {
                        debugButton.close()
                        if (UtilsCpp.copyToClipboard(chatroomaddress.text))
                            //: "Copied" / "The conversation's address has been copied to the clipboard"
                            UtilsCpp.showInformationPopup(qsTr("copied"), qsTr("chat_room_address_copied_message"), true)
                        else
                            //: "The conversation's address could not be copied to the clipboard"
                            UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"),
                                                          qsTr("chat_room_address_copy_error_message"), false)
                    }
                }
            }
            MouseArea {
                objectName: "debugButtonArea"
                anchors.fill: parent
                z: parent.z + 1
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressAndHold: mouse => {
                    if (mouse.button === Qt.RightButton)
                        debugButton.open()
                }
            }
        }
    }
    // The title, or the group's subject with its editor for an administrator.
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(11)
        spacing: Utils.getSizeWithScreenRatio(4)
        Item {
            visible: mainItem.canEditSubject
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(18)
        }
        Rectangle {
            Layout.preferredWidth: mainItem.isGroup ? Utils.getSizeWithScreenRatio(150) : titleText.implicitWidth
            Layout.preferredHeight: Math.max(titleText.implicitHeight, subjectEditor.contentHeight) + 12
            color: "transparent"
            radius: 4
            border.width: mainItem.isGroup ? 1 : 0
            border.color: mainItem.isEditingSubject ? DefaultStyle.main1_500_main : "transparent"
            Text {
                id: titleText
                objectName: "conversationTitle"
                anchors.fill: parent
                anchors.margins: mainItem.isGroup ? 6 : 0
                visible: !mainItem.isEditingSubject
                // A subject any member may set, or the peer's name: plain text.
                textFormat: Text.PlainText
                text: mainItem.chatCore && mainItem.chatCore.title ? mainItem.chatCore.title : ""
                color: DefaultStyle.main2_700
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
            }
            TextEdit {
                id: subjectEditor
                objectName: "subjectEditor"
                anchors.fill: parent
                anchors.margins: 6
                visible: mainItem.isEditingSubject
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignHCenter
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.p1.pixelSize
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        mainItem.toggleSubjectEditing()
                        event.accepted = true
                    }
                }
            }
        }
        Item {
            visible: mainItem.canEditSubject
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(18)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(18)
            Layout.alignment: Qt.AlignVCenter
            EffectImage {
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                imageSource: mainItem.isEditingSubject ? AppIcons.check : AppIcons.pencil
                colorizationColor: mainItem.isEditingSubject ? DefaultStyle.main1_500_main : DefaultStyle.main2_500_main
            }
            MouseArea {
                objectName: "editSubjectArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.toggleSubjectEditing()
            }
        }
    }
    Text {
        objectName: "conversationAddress"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        textFormat: Text.PlainText
        readonly property string address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
        text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(address) : address
        color: DefaultStyle.main2_700
        font.pixelSize: Typography.p3.pixelSize
        font.weight: Typography.p3.weight
    }
    Text {
        objectName: "conversationPresence"
        visible: !!mainItem.contact
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        textFormat: Text.PlainText
        text: mainItem.contact && mainItem.contact.core ? mainItem.contact.core.presenceStatus : ""
        color: mainItem.contact && mainItem.contact.core ? mainItem.contact.core.presenceColor : "transparent"
        font.pixelSize: Typography.p3.pixelSize
        font.weight: Typography.p3.weight
    }
    RowLayout {
        objectName: "quickActions"
        readonly property bool shown: !!mainItem.chatCore && !mainItem.chatCore.isReadOnly
        visible: shown
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
        Layout.preferredHeight: shown ? Utils.getSizeWithScreenRatio(110) : 0
        Layout.minimumHeight: shown ? Utils.getSizeWithScreenRatio(110) : 0
        spacing: Utils.getSizeWithScreenRatio(10)
        LabelButton {
            objectName: "infoCallButton"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
            Layout.maximumWidth: Utils.getSizeWithScreenRatio(130)
            button.icon.source: AppIcons.phone
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Call"
            label: qsTr("one_one_infos_call")
            button.onClicked: mainItem.isGroup ? mainItem.groupCall() : mainItem.oneOneCall(false)
        }
        LabelButton {
            objectName: "infoMuteButton"
            readonly property bool muted: !!mainItem.chatCore && mainItem.chatCore.muted
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
            Layout.maximumWidth: Utils.getSizeWithScreenRatio(130)
            button.icon.source: muted ? AppIcons.bell : AppIcons.bellSlash
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Unmute" / "Mute"
            label: muted ? qsTr("one_one_infos_unmute") : qsTr("one_one_infos_mute")
            button.onClicked: mainItem.toggleMuted()
        }
        LabelButton {
            objectName: "infoContactButton"
            visible: !mainItem.isGroup || !SettingsCpp.disableMeetingsFeature
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(130)
            Layout.maximumWidth: Utils.getSizeWithScreenRatio(130)
            button.icon.source: mainItem.isGroup ? AppIcons.videoconference
                                                 : mainItem.isAppFriend ? AppIcons.adressBook : AppIcons.plusCircle
            button.icon.width: Utils.getSizeWithScreenRatio(24)
            button.icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Schedule a meeting" / "Show contact" / "Create contact"
            label: mainItem.isGroup ? qsTr("group_infos_meeting")
                                    : mainItem.isAppFriend ? qsTr("one_one_infos_open_contact")
                                                           : qsTr("one_one_infos_create_contact")
            button.onClicked: mainItem.openContactOrMeeting()
        }
    }
    Control.ScrollView {
        id: scrollView
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(15)
        clip: true
        Control.ScrollBar.vertical: ScrollBar {
            id: scrollbar
            anchors.top: scrollView.top
            anchors.bottom: scrollView.bottom
            anchors.right: scrollView.right
            visible: scrollView.contentHeight > scrollView.height
        }
        ColumnLayout {
            width: scrollView.width - scrollbar.width - Utils.getSizeWithScreenRatio(5)
            spacing: 0
            // The participants of a group, made anew whenever its participant list changes.
            Loader {
                id: participantLoader
                objectName: "participantLoader"
                Layout.fillWidth: true
                active: mainItem.isGroup
                property var participants: mainItem.chatCore ? mainItem.chatCore.participants : []
                onParticipantsChanged: if (active) {
                                           active = false
                                           active = Qt.binding(() => mainItem.isGroup)
                                       }
                sourceComponent: GroupChatInfoParticipants {
                    objectName: "groupChatInfoParticipants"
                    //: "Participants (%1)"
                    title: qsTr("group_infos_participants").arg(participantLoader.participants.length)
                    participants: participantLoader.participants
                    chatGui: mainItem.chatGui
                    onManageParticipantsRequested: mainItem.manageParticipantsRequested()
                }
            }
            ChatInfoActionsGroup {
                objectName: "mediaActions"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(30)
                //: "Media & documents"
                title: qsTr("group_infos_media_docs")
                entries: [
                    { icon: AppIcons.photo, visible: true, text: qsTr("group_infos_shared_medias"),
                      color: DefaultStyle.main2_600, showRightArrow: true,
                      action: () => mainItem.showSharedFilesRequested(true) },
                    { icon: AppIcons.pdf, visible: true, text: qsTr("group_infos_shared_docs"),
                      color: DefaultStyle.main2_600, showRightArrow: true,
                      action: () => mainItem.showSharedFilesRequested(false) }
                ]
            }
            ChatInfoActionsGroup {
                objectName: "otherActions"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(17)
                //: "Other actions"
                title: qsTr("group_infos_other_actions")
                readonly property bool readOnly: !!mainItem.chatCore && mainItem.chatCore.isReadOnly
                entries: mainItem.isGroup ? [
                    { icon: AppIcons.clockCountDown, visible: !readOnly, text: mainItem.ephemeralText(true),
                      color: DefaultStyle.main2_600, showRightArrow: false,
                      action: () => mainItem.ephemeralSettingsRequested() },
                    //: "Leave Chat Room"
                    { icon: AppIcons.signOut, visible: !readOnly, text: qsTr("group_infos_leave_room"),
                      color: DefaultStyle.main2_600, showRightArrow: false,
                      //: "Leave Chat Room?" / "All the messages will be removed from the chat room. Do you want to continue?"
                      action: () => mainItem.confirm(qsTr("group_infos_leave_room_toast_title"),
                                                     qsTr("group_infos_leave_room_toast_message"),
                                                     () => mainItem.chatCore.lLeave()) },
                    //: "Delete history"
                    { icon: AppIcons.trashCan, visible: true, text: qsTr("group_infos_delete_history"),
                      color: DefaultStyle.danger_500_main, showRightArrow: false,
                      //: "Delete history?" / "All the messages will be removed from the chat room. Do you want to continue?"
                      action: () => mainItem.confirm(qsTr("group_infos_delete_history_toast_title"),
                                                     qsTr("group_infos_delete_history_toast_message"),
                                                     () => mainItem.chatCore.lDeleteHistory()) }
                ] : [
                    { icon: AppIcons.clockCountDown,
                      visible: !readOnly && !!mainItem.chatCore && !mainItem.chatCore.isBasic,
                      text: mainItem.ephemeralText(false), color: DefaultStyle.main2_600, showRightArrow: false,
                      action: () => mainItem.ephemeralSettingsRequested() },
                    //: "Delete history"
                    { icon: AppIcons.trashCan, visible: true, text: qsTr("one_one_infos_delete_history"),
                      color: DefaultStyle.danger_500_main, showRightArrow: false,
                      //: "Delete history?" / "All the messages will be removed from the chat room. Do you want to continue?"
                      action: () => mainItem.confirm(qsTr("one_one_infos_delete_history_toast_title"),
                                                     qsTr("one_one_infos_delete_history_toast_message"),
                                                     () => mainItem.chatCore.lDeleteHistory()) }
                ]
            }
        }
    }
    Item {
        Layout.fillHeight: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
    }
}
