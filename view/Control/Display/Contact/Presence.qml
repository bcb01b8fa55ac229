import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The presence menu of an account: the five statuses, a way back to the
// automatic presence after a status was chosen by hand, and the custom status
// message with its Set, Edit and Delete buttons.
ColumnLayout {
    id: mainItem

    property var accountGui
    readonly property var core: accountGui ? accountGui.core : null
    readonly property string note: core ? core.presenceNote : ""

    signal setCustomStatusClicked
    signal isSet

    spacing: Utils.getSizeWithScreenRatio(8)

    Repeater {
        model: [TalvioEnums.Presence.Online, TalvioEnums.Presence.Away, TalvioEnums.Presence.Busy,
            TalvioEnums.Presence.DoNotDisturb, TalvioEnums.Presence.Offline]
        delegate: PresenceStatusItem {
            required property var modelData
            required property int index
            objectName: "presenceEntry" + index
            presence: modelData
            accountGui: mainItem.accountGui
            onClick: mainItem.isSet()
        }
    }
    RowLayout {
        objectName: "resetStatusRow"
        spacing: 0
        Layout.alignment: Qt.AlignLeft
        Layout.topMargin: Utils.getSizeWithScreenRatio(3)
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(3)
        visible: !!mainItem.core && mainItem.core.explicitPresence !== TalvioEnums.Presence.Undefined
        Control.Label {
            font: Typography.p1
            color: DefaultStyle.main2_600
            text: qsTr("contact_presence_reset_status")
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: resetStatusItem
            objectName: "resetStatusButton"
            style: ButtonStyle.noBackground
            icon.source: AppIcons.reloadArrow
            icon.width: Utils.getSizeWithScreenRatio(17)
            icon.height: Utils.getSizeWithScreenRatio(17)
            Accessible.name: qsTr("contact_presence_reset_status")
            onClicked: if (mainItem.core) mainItem.core.resetToAutomaticPresence()
        }
    }
    HorizontalBar {
        Layout.topMargin: Utils.getSizeWithScreenRatio(8)
    }
    ColumnLayout {
        spacing: Utils.getSizeWithScreenRatio(19)
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            Layout.topMargin: Utils.getSizeWithScreenRatio(3)
            Layout.alignment: Qt.AlignLeft
            Text {
                objectName: "customStatusText"
                font: Typography.p1
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
                text: mainItem.note.length > 0 ? mainItem.note : qsTr("contact_presence_custom_status")
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(mainItem.note.length > 0 ? 230 : 175)
            }
            Item {
                Layout.fillWidth: true
            }
            SmallButton {
                objectName: "setCustomStatusButton"
                style: ButtonStyle.secondary
                text: qsTr("contact_presence_button_set_custom_status")
                visible: mainItem.note.length === 0
                onClicked: mainItem.setCustomStatusClicked()
            }
        }
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            visible: mainItem.note.length > 0
            Item {
                Layout.fillWidth: true
            }
            SmallButton {
                objectName: "editCustomStatusButton"
                style: ButtonStyle.secondary
                text: qsTr("contact_presence_button_edit_custom_status")
                onClicked: mainItem.setCustomStatusClicked()
            }
            SmallButton {
                objectName: "deleteCustomStatusButton"
                style: ButtonStyle.secondary
                text: qsTr("contact_presence_button_delete_custom_status")
                visible: mainItem.note.length > 0
                onClicked: if (mainItem.core) mainItem.core.presenceNote = ""
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
