import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The participants of a group conversation in its information panel: a collapsible list (picture, name, "Admin"),
// a menu per participant (the contact, administrator rights, the address, removal) and the "Manage participants"
// button. What changes the group is offered only to an administrator of a conversation that can still be written to.
ColumnLayout {
    id: mainItem

    property string title
    property var participants: []
    property ChatGui chatGui: null
    readonly property bool isGroupEditable: !!(chatGui && chatGui.core && chatGui.core.meAdmin
                                               && !chatGui.core.isReadOnly)

    signal manageParticipantsRequested

    function _mainWindow() {
        return UtilsCpp.getMainWindow()
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            objectName: "participantsTitle"
            Layout.topMargin: Utils.getSizeWithScreenRatio(5)
            text: mainItem.title
            color: DefaultStyle.main2_600
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
        Item {
            Layout.fillWidth: true
        }
        BigButton {
            id: expandButton
            objectName: "participantsExpandButton"
            //: "Hide the participants" / "Show the participants"
            Accessible.name: checked ? qsTr("group_infos_participants_hide_accessible_name")
                                    : qsTr("group_infos_participants_show_accessible_name")
            style: ButtonStyle.noBackground
            checkable: true
            checked: true
            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
        }
    }
    Rectangle {
        objectName: "participantsPanel"
        visible: expandButton.checked
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(9)
        Layout.preferredHeight: participantsColumn.implicitHeight + Utils.getSizeWithScreenRatio(15)
        color: DefaultStyle.grey_100
        radius: Utils.getSizeWithScreenRatio(15)
        ColumnLayout {
            id: participantsColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: Utils.getSizeWithScreenRatio(16)
            Item {
                Layout.topMargin: Utils.getSizeWithScreenRatio(7)
            }
            Repeater {
                id: participantRepeater
                objectName: "participantRepeater"
                model: mainItem.participants
                delegate: RowLayout {
                    id: participantRow
                    objectName: "participantRow"
                    required property var modelData
                    readonly property var participantGui: modelData
                    readonly property string sipAddress: participantGui && participantGui.core
                                                         ? participantGui.core.sipAddress : ""
                    readonly property bool isAdmin: !!(participantGui && participantGui.core
                                                       && participantGui.core.isAdmin)
                    property var contactObj: sipAddress.length > 0 ? UtilsCpp.findFriendByAddress(sipAddress) : null
                    readonly property var contact: contactObj && contactObj.value ? contactObj.value : null
                    readonly property bool isAppFriend: !!(contact && contact.core && contact.core.isAppFriend)
                    property var displayNameObj: sipAddress.length > 0 ? UtilsCpp.getDisplayName(sipAddress) : null
                    readonly property string displayName: displayNameObj && displayNameObj.value
                                                          ? displayNameObj.value : UtilsCpp.getUsername(sipAddress)
                    Layout.fillWidth: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Avatar {
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                        contact: participantRow.contact
                        displayNameVal: participantRow.displayName
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(56)
                        Layout.alignment: Qt.AlignVCenter
                        spacing: Utils.getSizeWithScreenRatio(2)
                        Item {
                            Layout.fillHeight: true
                        }
                        Text {
                            objectName: "participantName"
                            Layout.fillWidth: true
                            // Another person's name: plain text.
                            textFormat: Text.PlainText
                            text: participantRow.displayName
                            color: DefaultStyle.main2_700
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "participantAdminLabel"
                            visible: participantRow.isAdmin
                            //: "Admin"
                            text: qsTr("group_infos_participant_is_admin")
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Typography.p3.pixelSize
                            font.weight: Typography.p3.weight
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                    }
                    PopupButton {
                        id: detailOptions
                        objectName: "participantMenuButton"
                        //: "Participant options", as a screen reader names its button
                        popUpTitle: qsTr("group_infos_participant_menu_title")
                        popup.x: width
                        popup.contentItem: FocusScope {
                            implicitHeight: menuColumn.implicitHeight
                            implicitWidth: menuColumn.implicitWidth
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Left || event.key === Qt.Key_Escape) {
                                    detailOptions.close()
                                    event.accepted = true
                                }
                            }
                            ColumnLayout {
                                id: menuColumn
                                anchors.fill: parent
                                IconLabelButton {
                                    objectName: "participantContactButton"
                                    Layout.fillWidth: true
                                    icon.width: Utils.getSizeWithScreenRatio(32)
                                    icon.height: Utils.getSizeWithScreenRatio(32)
                                    //: "Show contact" / "Add to contacts"
                                    text: participantRow.isAppFriend ? qsTr("menu_see_existing_contact")
                                                                     : qsTr("menu_add_address_to_contacts")
                                    icon.source: participantRow.isAppFriend ? AppIcons.adressBook : AppIcons.plusCircle
                                    onClicked: {
                                        detailOptions.close()
                                        var window = mainItem._mainWindow()
                                        if (!window)
                                            return
                                        if (participantRow.isAppFriend)
                                            window.displayContactPage(participantRow.sipAddress)
                                        else
                                            window.displayCreateContactPage("", participantRow.sipAddress)
                                    }
                                }
                                IconLabelButton {
                                    objectName: "participantAdminButton"
                                    Layout.fillWidth: true
                                    visible: mainItem.isGroupEditable
                                    icon.width: Utils.getSizeWithScreenRatio(32)
                                    icon.height: Utils.getSizeWithScreenRatio(32)
                                    //: "Remove admin rights" / "Give admin rights"
                                    text: participantRow.isAdmin ? qsTr("group_infos_remove_admin_rights")
                                                                 : qsTr("group_infos_give_admin_rights")
                                    icon.source: AppIcons.profile
                                    onClicked: {
                                        detailOptions.close()
                                        mainItem.chatGui.core.lToggleParticipantAdminStatus(participantRow.sipAddress)
                                    }
                                }
                                IconLabelButton {
                                    objectName: "participantCopyButton"
                                    Layout.fillWidth: true
                                    icon.width: Utils.getSizeWithScreenRatio(32)
                                    icon.height: Utils.getSizeWithScreenRatio(32)
                                    //: "Copy SIP Address"
                                    text: qsTr("group_infos_copy_sip_address")
                                    icon.source: AppIcons.copy
                                    onClicked: {
                                        detailOptions.close()
                                        if (UtilsCpp.copyToClipboard(participantRow.sipAddress))
                                            //: "Copied" / "The SIP address has been copied to the clipboard"
                                            UtilsCpp.showInformationPopup(qsTr("copied"),
                                                                          qsTr("group_infos_sip_address_copied_message"), true)
                                        else
                                            //: "Error" / "The SIP address could not be copied to the clipboard"
                                            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                                          qsTr("group_infos_sip_address_copy_error_message"),
                                                                          false)
                                    }
                                }
                                Rectangle {
                                    visible: mainItem.isGroupEditable
                                    Layout.fillWidth: true
                                    Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                                    Layout.preferredHeight: 1
                                    color: DefaultStyle.main2_200
                                }
                                IconLabelButton {
                                    objectName: "participantRemoveButton"
                                    Layout.fillWidth: true
                                    visible: mainItem.isGroupEditable
                                    icon.width: Utils.getSizeWithScreenRatio(32)
                                    icon.height: Utils.getSizeWithScreenRatio(32)
                                    //: "Remove participant"
                                    text: qsTr("group_infos_remove_participant")
                                    icon.source: AppIcons.trashCan
                                    style: ButtonStyle.hoveredBackgroundRed
                                    onClicked: {
                                        detailOptions.close()
                                        var window = mainItem._mainWindow()
                                        var address = participantRow.sipAddress
                                        var core = mainItem.chatGui ? mainItem.chatGui.core : null
                                        if (window && core)
                                            //: "Remove participant?" / "Participant will be removed from chat room."
                                            window.showConfirmationLambdaPopup(
                                                        qsTr("group_infos_remove_participants_toast_title"),
                                                        qsTr("group_infos_remove_participants_toast_message"), "",
                                                        function (confirmed) {
                                                            if (confirmed)
                                                                core.lRemoveParticipant(address)
                                                        })
                                    }
                                }
                            }
                        }
                    }
                }
            }
            MediumButton {
                id: manageParticipants
                objectName: "manageParticipantsButton"
                visible: mainItem.isGroupEditable
                Layout.alignment: Qt.AlignHCenter
                style: ButtonStyle.secondary
                icon.source: AppIcons.plusCircle
                icon.width: Utils.getSizeWithScreenRatio(16)
                icon.height: Utils.getSizeWithScreenRatio(16)
                //: "Manage participants"
                text: qsTr("group_infos_manage_participants_title")
                onClicked: mainItem.manageParticipantsRequested()
            }
        }
    }
}
