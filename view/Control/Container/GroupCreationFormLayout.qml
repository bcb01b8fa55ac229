import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The form that names a group and picks its participants: a header with back
// and create buttons, the group name field and the participant picker. It
// validates nothing; the placing page reads the name and the participants.
FocusScope {
    id: mainItem

    property alias addParticipantsLayout: addParticipantsLayout
    property alias groupNameItem: groupNameItem
    property alias groupName: groupName
    property string formTitle
    property string createGroupButtonText
    property int selectedParticipantsCount: 0

    signal returnRequested
    signal groupCreationRequested

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            Button {
                id: backGroupCallButton
                objectName: "backGroupCallButton"
                style: ButtonStyle.noBackgroundOrange
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                //: "Return"
                Accessible.name: qsTr("return_accessible_name")
                KeyNavigation.down: groupName
                KeyNavigation.left: groupCallButton
                KeyNavigation.right: groupCallButton
                onClicked: mainItem.returnRequested()
            }
            Text {
                objectName: "formTitle"
                text: mainItem.formTitle
                color: DefaultStyle.main1_title
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                font.pixelSize: 18
                font.weight: Typography.h4.weight
                Layout.fillWidth: true
            }
            SmallButton {
                id: groupCallButton
                objectName: "groupCallButton"
                style: ButtonStyle.main
                text: mainItem.createGroupButtonText
                Layout.rightMargin: Utils.getSizeWithScreenRatio(21)
                KeyNavigation.down: addParticipantsLayout
                KeyNavigation.left: backGroupCallButton
                KeyNavigation.right: backGroupCallButton
                onClicked: mainItem.groupCreationRequested()
            }
        }

        FormItemLayout {
            id: groupNameItem
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(18)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(38)
            //: "Group name"
            label: qsTr("group_start_dialog_subject_hint")
            //: "Required"
            labelIndication: qsTr("required")
            enableErrorText: true
            contentItem: TextField {
                id: groupName
                objectName: "groupName"
                width: parent.width
                height: Utils.getSizeWithScreenRatio(49)
                focus: true
                Accessible.name: qsTr("group_start_dialog_subject_hint")
                isError: groupNameItem.errorMessage.length > 0
                KeyNavigation.down: addParticipantsLayout
            }
        }

        AddParticipantsForm {
            id: addParticipantsLayout
            objectName: "addParticipantsLayout"
            focus: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(15)
            onSelectedParticipantsCountChanged: mainItem.selectedParticipantsCount = selectedParticipantsCount
        }
    }
}
