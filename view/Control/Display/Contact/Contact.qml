import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The card of one account: its avatar, name and address, its unread count, its
// voicemail indicator and the button to its settings.
Control.Control {
    id: mainItem

    property var account: null
    property var style: ButtonStyle.whiteSelected
    property bool isSelected: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    readonly property var core: account ? account.core : null

    signal avatarClicked
    signal backgroundClicked
    signal edit

    activeFocusOnTab: true
    focusPolicy: Qt.StrongFocus
    padding: Utils.getSizeWithScreenRatio(12)

    background: Rectangle {
        radius: 10
        border.width: mainItem.keyboardFocus ? 3 : 1
        border.color: mainItem.keyboardFocus && mainItem.style.borderColor ? mainItem.style.borderColor.keybaordFocused
                                                                           : DefaultStyle.grey_200
        color: mainItem.isSelected ? mainItem.style.color.selected
                                   : mainItem.hovered ? mainItem.style.color.hovered : mainItem.style.color.normal
        MouseArea {
            anchors.fill: parent
            onClicked: mainItem.backgroundClicked()
        }
    }
    Keys.onSpacePressed: backgroundClicked()

    contentItem: RowLayout {
        spacing: mainItem.spacing
        Item {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            Avatar {
                anchors.fill: parent
                account: mainItem.account
            }
            MouseArea {
                objectName: "accountAvatarButton"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.avatarClicked()
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(2)
            Text {
                Layout.fillWidth: true
                text: mainItem.core ? mainItem.core.displayName : ""
                color: DefaultStyle.main2_700
                font: Typography.p2
                wrapMode: Text.NoWrap
            }
            Text {
                Layout.fillWidth: true
                text: mainItem.core ? (mainItem.core.identityAddress || "") : ""
                color: DefaultStyle.main2_600
                font: Typography.p1
                wrapMode: Text.NoWrap
            }
        }
        Rectangle {
            readonly property int unread: mainItem.core ? (mainItem.core.unreadNotifications || 0) : 0
            visible: unread > 0
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(18)
            Layout.preferredWidth: Math.max(Layout.preferredHeight, unreadText.implicitWidth + Utils.getSizeWithScreenRatio(8))
            radius: height / 2
            color: DefaultStyle.danger_500_main
            Text {
                id: unreadText
                anchors.centerIn: parent
                text: parent.unread >= 100 ? "99+" : String(parent.unread)
                color: DefaultStyle.grey_1000
                font.pixelSize: Utils.getSizeWithScreenRatio(10)
            }
        }
        Voicemail {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(42)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
            visible: !!mainItem.core && (mainItem.core.showMwi || (mainItem.core.voicemailAddress || "").length > 0)
            showMwi: !!mainItem.core && mainItem.core.showMwi
            voicemailCount: mainItem.core ? mainItem.core.voicemailCount : 0
            onClicked: if (mainItem.core && mainItem.core.voicemailAddress) UtilsCpp.createCall(mainItem.core.voicemailAddress)
        }
        Button {
            objectName: "accountSettingsButton"
            visible: !SettingsCpp.hideAccountSettings
            style: ButtonStyle.noBackground
            icon.source: AppIcons.settings
            icon.width: Utils.getSizeWithScreenRatio(22)
            icon.height: Utils.getSizeWithScreenRatio(22)
            Accessible.name: qsTr("account_settings_name_accessible_name").arg(mainItem.core ? mainItem.core.displayName : "")
            onClicked: mainItem.edit()
        }
    }
}
