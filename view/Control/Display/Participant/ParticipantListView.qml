import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The participants of a call's conference, the newest first and the local user last: a row per participant with
// its avatar, name and address (an invited address shows at once, until it joins or its invitation is withdrawn);
// the conference's administrator also gets a switch for each other one's administrator right, a button that removes
// it, and under the list the button that asks to add participants.
ListView {
    id: mainItem

    property var call: null
    property int rightMargin: Utils.getSizeWithScreenRatio(5)
    property ParticipantProxy participants: ParticipantProxy {
        currentCall: mainItem.call || null
    }
    property bool isMeAdmin: participants.isMeAdmin

    signal addParticipantRequested

    visible: contentHeight > 0
    implicitHeight: contentHeight
    interactive: false
    clip: true
    spacing: Utils.getSizeWithScreenRatio(5)
    model: participants

    delegate: Item {
        id: participantRow
        required property var modelData
        required property int index
        readonly property var participant: modelData ? modelData.core : null
        readonly property string address: participant ? participant.sipAddress : ""
        readonly property bool isMe: !!participant && participant.isMe
        readonly property bool isAdmin: !!participant && participant.isAdmin
        readonly property var displayNameObj: UtilsCpp.getDisplayName(address)
        // The participant's own name (its address's, or its contact's), else the one the address gives.
        readonly property string name: participant && participant.displayName ? participant.displayName
                                       : displayNameObj && displayNameObj.value ? displayNameObj.value
                                       : UtilsCpp.getUsername(address)
        width: mainItem.width - mainItem.rightMargin
        height: Utils.getSizeWithScreenRatio(56)
        RowLayout {
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                displayNameVal: participantRow.name
                displayPresence: false
                shadowEnabled: false
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    objectName: "participantName"
                    Layout.fillWidth: true
                    text: participantRow.name
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: DefaultStyle.main2_900
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    Layout.fillWidth: true
                    visible: !SettingsCpp.hideSipAddresses
                    text: participantRow.address
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: DefaultStyle.main2_500_main
                    font.pixelSize: Typography.p3.pixelSize
                }
            }
            Text {
                visible: participantRow.isAdmin && (!mainItem.isMeAdmin || participantRow.isMe)
                text: qsTr("meeting_participant_admin")
                color: DefaultStyle.main2_500_main
                font.pixelSize: Typography.p3.pixelSize
            }
            Switch {
                objectName: "participantAdminSwitch"
                visible: mainItem.isMeAdmin && !participantRow.isMe
                text: qsTr("meeting_participant_admin")
                checked: participantRow.isAdmin
                Accessible.name: qsTr("meeting_participant_admin") + " " + participantRow.name
                onToggled: mainItem.participants.setParticipantAdminStatus(participantRow.participant, checked)
            }
            Button {
                objectName: "participantRemoveButton"
                visible: mainItem.isMeAdmin && !participantRow.isMe
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                padding: 0
                style: ButtonStyle.noBackgroundRed
                icon.source: AppIcons.trashCan
                icon.width: Utils.getSizeWithScreenRatio(20)
                icon.height: Utils.getSizeWithScreenRatio(20)
                Accessible.name: qsTr("meeting_participant_remove") + " " + participantRow.name
                onClicked: mainItem.participants.removeParticipant(participantRow.participant)
            }
        }
    }

    footer: Item {
        width: mainItem.width - mainItem.rightMargin
        height: mainItem.isMeAdmin && mainItem.count > 0 ? addButton.implicitHeight + Utils.getSizeWithScreenRatio(15) : 0
        visible: mainItem.isMeAdmin && mainItem.count > 0
        MediumButton {
            id: addButton
            objectName: "addParticipantsButton"
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            text: qsTr("meeting_add_participants_title")
            icon.source: AppIcons.plusCircle
            style: ButtonStyle.secondary
            onClicked: mainItem.addParticipantRequested()
        }
    }
}
