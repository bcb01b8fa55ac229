import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The actions at the right of the main header: the call pick-up (*98), the voicemail of every account with its
// waiting-message count, and the account button whose menu lists the accounts.
RowLayout {
    id: headerActions

    // The accounts of the program, and the default one the header speaks for.
    property var accountProxy: null
    property var defaultAccount: null

    signal addAccountRequest
    signal editAccountRequested(var account)

    spacing: Utils.getSizeWithScreenRatio(10)

    Control.Button {
        id: callPickupButton
        objectName: "callPickupButton"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(136)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
        hoverEnabled: true
        enabled: !!(headerActions.defaultAccount && headerActions.defaultAccount.core)
        text: qsTr("Call Pick-Up")
        Accessible.name: qsTr("Call Pick-Up. Dial *98")
        Accessible.role: Accessible.Button
        Control.ToolTip.visible: hovered
        Control.ToolTip.text: qsTr("Pick up a ringing call (*98)")
        contentItem: Text {
            text: callPickupButton.text
            color: "#FFFFFF"
            font.pixelSize: Typography.p1.pixelSize
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "#4896D2"
            radius: height / 2
            opacity: !callPickupButton.enabled ? 0.45 : callPickupButton.pressed
                                                  ? 0.75 : callPickupButton.hovered ? 0.9 : 1.0
            border.color: callPickupButton.activeFocus ? "#FFFFFF" : "#66FFFFFF"
            border.width: callPickupButton.activeFocus ? 2 : 1
        }
        onClicked: UtilsCpp.createCall("*98")
    }
    Voicemail {
        id: voicemail
        objectName: "headerVoicemail"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(42)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
        function updateCumulatedMwi() {
            var count = 0
            var anyMwi = false
            var anyVoicemail = false
            var accounts = headerActions.accountProxy
            var rows = accounts && accounts.count ? accounts.count : 0
            for (var i = 0; i < rows; ++i) {
                var account = accounts.getAt(i)
                var core = account ? account.core : null
                if (!core)
                    continue
                count += core.voicemailCount
                if (core.showMwi)
                    anyMwi = true
                if (core.voicemailAddress && core.voicemailAddress.length > 0)
                    anyVoicemail = true
            }
            showMwi = anyMwi
            voicemailCount = count
            visible = anyMwi || anyVoicemail
        }
        Component.onCompleted: updateCumulatedMwi()
        onClicked: {
            if (headerActions.accountProxy && headerActions.accountProxy.count > 1) {
                avatarButton.popup.open()
                return
            }
            var account = headerActions.defaultAccount
            if (!account || !account.core)
                return
            if (account.core.voicemailAddress && account.core.voicemailAddress.length > 0)
                UtilsCpp.createCall(account.core.voicemailAddress)
            else
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              qsTr("no_voicemail_uri_error_message"), false)
        }
        Repeater {
            model: headerActions.accountProxy
            delegate: Item {
                required property var modelData
                Connections {
                    target: modelData && modelData.core ? modelData.core : null
                    function onShowMwiChanged() {
                        voicemail.updateCumulatedMwi()
                    }
                    function onVoicemailAddressChanged() {
                        voicemail.updateCumulatedMwi()
                    }
                }
                Component.onCompleted: voicemail.updateCumulatedMwi()
            }
        }
    }
    PopupButton {
        id: avatarButton
        objectName: "accountButton"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(54)
        Layout.preferredHeight: width
        popup.topPadding: Utils.getSizeWithScreenRatio(23)
        popup.bottomPadding: Utils.getSizeWithScreenRatio(23)
        popup.leftPadding: Utils.getSizeWithScreenRatio(24)
        popup.rightPadding: Utils.getSizeWithScreenRatio(24)
        popUpTitle: qsTr("account_list_accessible_name")
        contentItem: Item {
            Avatar {
                id: avatar
                width: avatarButton.width
                height: avatarButton.height
                account: headerActions.defaultAccount
            }
            Rectangle {
                width: avatar.width
                height: avatar.height
                color: "transparent"
                border.color: DefaultStyle.main2_900
                border.width: 3
                radius: width / 2
                visible: avatarButton.keyboardFocus
            }
        }
        popup.contentItem: AccountListView {
            id: accounts
            accountProxy: headerActions.accountProxy
            getPreviousItem: avatarButton.getPreviousItem
            getNextItem: avatarButton.getNextItem
            onAddAccountRequest: headerActions.addAccountRequest()
            onEditAccount: account => {
                avatarButton.popup.close()
                headerActions.editAccountRequested(account)
            }
        }
    }
}
