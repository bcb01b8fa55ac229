import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The participants of a call's conference, the newest first and the local user last: a row per participant with
// its avatar (its picture and, for a verified address, the trust ring), name and address (an invited address shows
// at once, until it joins or its invitation is withdrawn); the conference's administrator also gets a switch for each
// other one's administrator right, a button that removes it, and under the list the button that asks to add
// participants.
ListView {
    id: mainItem

    property var call: null
    property int rightMargin: Utils.getSizeWithScreenRatio(5)
    property ParticipantProxy participants: ParticipantProxy {
        currentCall: mainItem.call || null
    }
    // The local user's participant: the conference's own, then the object of the local user's row.
    property var me: call && call.core && call.core.conference && call.core.conference.core
                     ? call.core.conference.core.me : null
    property bool isMeAdmin: !!(me && me.core && me.core.isAdmin)
    property bool displayNameCapitalization: true

    signal addParticipantRequested

    visible: contentHeight > 0
    implicitHeight: contentHeight
    interactive: false
    clip: true
    currentIndex: -1
    spacing: Utils.getSizeWithScreenRatio(8)
    model: participants

    Control.ScrollBar.vertical: ScrollBar {
        id: scrollBar
        objectName: "participantScrollBar"
        anchors.top: mainItem.top
        anchors.bottom: mainItem.bottom
        anchors.right: mainItem.right
        visible: mainItem.height < mainItem.contentHeight
    }

    delegate: Item {
        id: participantRow
        required property var modelData
        required property int index
        readonly property var participant: modelData ? modelData.core : null
        readonly property string address: participant ? participant.sipAddress : ""
        readonly property bool isMe: !!participant && participant.isMe
        readonly property bool isAdmin: !!participant && participant.isAdmin
        // The administrator's controls, for the other participants.
        readonly property bool administered: mainItem.isMeAdmin && !isMe
        readonly property var displayNameObj: UtilsCpp.getDisplayName(address)
        // The participant's own name (its address's, or its contact's), else the one the address gives.
        readonly property string name: participant && participant.displayName ? participant.displayName
                                       : displayNameObj && displayNameObj.value ? displayNameObj.value
                                       : UtilsCpp.getUsername(address)
        width: mainItem.width - mainItem.rightMargin
        height: Utils.getSizeWithScreenRatio(56)
        onIsMeChanged: if (isMe) mainItem.me = modelData
        Component.onCompleted: if (isMe) mainItem.me = modelData
        RowLayout {
            z: 1
            anchors.fill: parent
            anchors.rightMargin: scrollBar.width + Utils.getSizeWithScreenRatio(5)
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                id: participantAvatar
                objectName: "participantAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: participantRow.address
                displayNameVal: participantRow.name
                secured: friendSecurityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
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
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: DefaultStyle.main2_900
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    font.capitalization: mainItem.displayNameCapitalization ? Font.Capitalize : Font.MixedCase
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
            RowLayout {
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                spacing: Utils.getSizeWithScreenRatio(26)
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    // The switch's label for the administrator; the mark of an administrator for the others.
                    Text {
                        objectName: "participantAdminLabel"
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        visible: mainItem.isMeAdmin || participantRow.isAdmin
                        text: qsTr("meeting_participant_is_admin_label")
                        color: DefaultStyle.main2_400
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: 300
                    }
                    Switch {
                        objectName: "participantAdminSwitch"
                        opacity: participantRow.administered ? 1 : 0
                        enabled: participantRow.administered
                        checked: participantRow.isAdmin
                        Accessible.name: qsTr("meeting_participant_is_admin_label") + " " + participantRow.name
                        onToggled: mainItem.participants.setParticipantAdminStatus(participantRow.participant,
                                                                                   position === 1)
                    }
                }
                SmallButton {
                    objectName: "participantRemoveButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    opacity: participantRow.administered ? 1 : 0
                    enabled: participantRow.administered
                    color: DefaultStyle.main2_100
                    leftPadding: Utils.getSizeWithScreenRatio(3)
                    rightPadding: Utils.getSizeWithScreenRatio(3)
                    topPadding: Utils.getSizeWithScreenRatio(3)
                    bottomPadding: Utils.getSizeWithScreenRatio(3)
                    style: ButtonStyle.hoveredBackground
                    icon.source: AppIcons.closeX
                    Accessible.name: qsTr("meeting_participant_remove") + " " + participantRow.name
                    onClicked: mainItem.participants.removeParticipant(participantRow.participant)
                }
            }
        }
    }

    footer: Rectangle {
        width: mainItem.width - mainItem.rightMargin
        height: mainItem.isMeAdmin ? addButton.implicitHeight + Utils.getSizeWithScreenRatio(15) : 0
        color: "transparent"
        visible: mainItem.isMeAdmin
        MediumButton {
            id: addButton
            objectName: "addParticipantsButton"
            anchors.centerIn: parent
            text: qsTr("meeting_add_participants_title")
            icon.source: AppIcons.plusCircle
            style: ButtonStyle.tertiary
            onClicked: mainItem.addParticipantRequested()
        }
    }
}
