import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import CustomControls 1.0
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The card of one of the user's accounts: avatar, caption, presence and
// registration pill with its menu, unread badge, voicemail button and the
// button to its settings.
Control.Control {
    id: mainItem

    property var account: null
    property var style
    property bool isSelected: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    readonly property var core: account ? account.core : null
    readonly property color defaultBackgroundColor: style && style.color && style.color.normal ? style.color.normal
                                                                                               : DefaultStyle.grey_0
    readonly property color hoveredBackgroundColor: style && style.color && style.color.hovered ? style.color.hovered
                                                                                                : defaultBackgroundColor
    readonly property color selectedBackgroundColor: style && style.color && style.color.selected ? style.color.selected
                                                                                                  : defaultBackgroundColor
    readonly property color defaultBorderColor: style && style.borderColor && style.borderColor.normal
                                                ? style.borderColor.normal : "transparent"
    readonly property color hoveredBorderColor: style && style.borderColor && style.borderColor.hovered
                                                ? style.borderColor.hovered : defaultBorderColor
    readonly property color selectedBorderColor: style && style.borderColor && style.borderColor.selected
                                                 ? style.borderColor.selected : defaultBorderColor
    readonly property color keyboardFocusedBorderColor: style && style.borderColor && style.borderColor.keybaordFocused
                                                        ? style.borderColor.keybaordFocused : DefaultStyle.main2_900
    property real borderWidth: 1
    property real keyboardFocusedBorderWidth: 3

    signal avatarClicked
    signal backgroundClicked
    signal edit

    activeFocusOnTab: true
    padding: Utils.getSizeWithScreenRatio(10)
    leftPadding: Utils.getSizeWithScreenRatio(8)
    rightPadding: Utils.getSizeWithScreenRatio(8)
    Keys.onSpacePressed: backgroundClicked()

    background: Rectangle {
        radius: Utils.getSizeWithScreenRatio(10)
        color: mainItem.isSelected ? mainItem.selectedBackgroundColor
                                   : mainItem.hovered ? mainItem.hoveredBackgroundColor : mainItem.defaultBackgroundColor
        border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                                             : mainItem.isSelected ? mainItem.selectedBorderColor
                                                                   : mainItem.hovered ? mainItem.hoveredBorderColor
                                                                                      : mainItem.defaultBorderColor
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        MouseArea {
            id: mouseArea
            objectName: "cardBackground"
            anchors.fill: parent
            onClicked: mainItem.backgroundClicked()
        }
    }

    contentItem: RowLayout {
        spacing: 0
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            Button {
                id: avatarButton
                objectName: "accountAvatarButton"
                // A click chooses the account's picture.
                //: "Choose a picture for %1", %1 being the account's name
                Accessible.name: qsTr("account_choose_picture_accessible_name").arg(mainItem.core ? mainItem.core.displayName : "")
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                color: "transparent"
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                contentItem: Item {
                    anchors.fill: parent
                    Avatar {
                        id: avatar
                        anchors.fill: parent
                        account: mainItem.account
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.color: DefaultStyle.main2_900
                        border.width: Utils.getSizeWithScreenRatio(3)
                        visible: avatarButton.keyboardFocus
                    }
                }
                onClicked: mainItem.avatarClicked()
            }
            // The name and address give way to the pill (their texts cut at their end) down to a minimum of their
            // own: the pill's words are the ones said whole.
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: Utils.getSizeWithScreenRatio(90)
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(200)
                Layout.maximumWidth: Utils.getSizeWithScreenRatio(200)
                Layout.fillHeight: true
                Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                ContactDescription {
                    id: description
                    anchors.fill: parent
                    account: mainItem.account
                }
            }
        }
        Item {
            // As wide as the pill's text asks, within the room the row leaves it (the badge and the buttons keep theirs;
            // the name and address give way first, down to their minimum).
            readonly property real wanted: contactStatusPopup.visible ? contactStatusPopup.naturalWidth
                                                                      : registrationState.implicitWidth
            Layout.fillWidth: true
            Layout.minimumWidth: Math.max(Utils.getSizeWithScreenRatio(86), Math.min(wanted, Utils.getSizeWithScreenRatio(220)))
            Layout.maximumWidth: Math.max(Layout.minimumWidth, Layout.preferredWidth)
            Layout.preferredWidth: wanted
            Layout.preferredHeight: contactStatusPopup.height
            ContactStatusPopup {
                id: contactStatusPopup
                objectName: "contactStatusPopup"
                account: mainItem.account
                visible: !!mainItem.core && mainItem.core.publishEnabled
            }
            // An account that publishes no presence shows its registration state in place of the pill.
            RowLayout {
                id: registrationState
                objectName: "registrationState"
                anchors.verticalCenter: contactStatusPopup.verticalCenter
                visible: !!mainItem.core && !mainItem.core.publishEnabled
                spacing: Utils.getSizeWithScreenRatio(5)
                Image {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(11)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(11)
                    sourceSize.width: Utils.getSizeWithScreenRatio(11)
                    sourceSize.height: Utils.getSizeWithScreenRatio(11)
                    smooth: false
                    source: !mainItem.core ? ""
                            : mainItem.core.registrationState === TalvioEnums.RegistrationState.Ok
                              ? AppIcons.presenceOnline : (mainItem.core.registrationIcon || "")
                }
                Text {
                    objectName: "registrationStateText"
                    text: mainItem.core ? mainItem.core.humaneReadableRegistrationState : ""
                    color: !mainItem.core ? "transparent"
                           : mainItem.core.registrationState === TalvioEnums.RegistrationState.Ok
                             ? DefaultStyle.success_500_main : mainItem.core.registrationColor
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: Font.DemiBold
                }
            }
            // An account that is not registered is asked to register again.
            MouseArea {
                objectName: "registerAgainArea"
                anchors.fill: contactStatusPopup
                enabled: !contactStatusPopup.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: if (mainItem.core) mainItem.core.lSetRegisterEnabled(true)
            }
        }
        Item {
            objectName: "unreadSlot"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(26)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(26)
            Layout.fillHeight: true
            Layout.leftMargin: Utils.getSizeWithScreenRatio(40)
            visible: !!mainItem.core && mainItem.core.unreadNotifications > 0
            Rectangle {
                id: unreadNotifications
                anchors.verticalCenter: parent.verticalCenter
                width: Utils.getSizeWithScreenRatio(26)
                height: width
                radius: width / 2
                color: DefaultStyle.danger_500_main
                border.color: DefaultStyle.grey_0
                border.width: Utils.getSizeWithScreenRatio(2)
                Text {
                    id: unreadCount
                    objectName: "unreadCount"
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(2)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: DefaultStyle.grey_0
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 5
                    font.pixelSize: Utils.getSizeWithScreenRatio(11)
                    font.weight: 700
                    text: !mainItem.core ? "" : mainItem.core.unreadNotifications >= 100
                                                ? "99+" : String(mainItem.core.unreadNotifications)
                }
            }
            MultiEffect {
                anchors.fill: unreadNotifications
                source: unreadNotifications
                shadowEnabled: true
                shadowBlur: 0.1
                shadowOpacity: 0.15
            }
        }
        Voicemail {
            objectName: "accountVoicemail"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(18)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(26)
            scaleFactor: 0.7
            showMwi: !!mainItem.core && mainItem.core.showMwi
            voicemailCount: mainItem.core ? mainItem.core.voicemailCount : 0
            visible: !!mainItem.core && (mainItem.core.voicemailAddress.length > 0 || mainItem.core.showMwi)
            onClicked: {
                if (mainItem.core && mainItem.core.voicemailAddress.length > 0)
                    UtilsCpp.createCall(mainItem.core.voicemailAddress)
                else
                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                  qsTr("information_popup_voicemail_address_undefined_message"), false)
            }
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: manageAccount
            objectName: "accountSettingsButton"
            style: ButtonStyle.noBackground
            icon.source: AppIcons.manageProfile
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            visible: !SettingsCpp.hideAccountSettings
            Accessible.name: qsTr("account_settings_name_accessible_name").arg(mainItem.core ? mainItem.core.displayName : "")
            onClicked: mainItem.edit()
        }
    }
}
