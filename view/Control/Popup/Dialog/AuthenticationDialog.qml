import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Asks again for an account's password after a failed authentication; the
// password goes back through the callback object, the dialog's child, which goes with it.
Dialog {
    id: mainItem

    property string identity
    property string domain
    readonly property string password: passwordEdit.text
    property var callback
    onCallbackChanged: UtilsCpp.keepWith(callback, mainItem)

    topPadding: Utils.getSizeWithScreenRatio(20)
    bottomPadding: Utils.getSizeWithScreenRatio(20)
    leftPadding: Utils.getSizeWithScreenRatio(20)
    rightPadding: Utils.getSizeWithScreenRatio(20)
    preferredWidth: Utils.getSizeWithScreenRatio(637)
    modal: true
    closePolicy: Control.Popup.NoAutoClose

    onAccepted: {
        if (callback)
            callback.cb(password)
        close()
    }
    onRejected: close()

    content: ColumnLayout {
        id: contentLayout
        spacing: Utils.getSizeWithScreenRatio(20)
        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Typography.h3.pixelSize
            font.weight: Typography.h3.weight
            text: qsTr("account_settings_dialog_invalid_password_title")
        }
        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Utils.getSizeWithScreenRatio(16)
            font.weight: Typography.h4.weight
            text: qsTr("account_settings_dialog_invalid_password_message").arg(mainItem.identity)
        }
        FormItemLayout {
            id: passwordItem
            Layout.fillWidth: true
            label: qsTr("password")
            enableErrorText: true
            mandatory: true
            contentItem: TextField {
                id: passwordEdit
                objectName: "passwordEdit"
                hidden: true
                width: parent.width
                isError: passwordItem.errorTextVisible
                KeyNavigation.down: cancelButton
                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
            }
        }
    }

    buttons: [
        MediumButton {
            id: cancelButton
            text: qsTr("cancel")
            style: ButtonStyle.secondary
            Layout.topMargin: Utils.getSizeWithScreenRatio(10)
            KeyNavigation.up: passwordEdit
            KeyNavigation.right: connectButton
            onClicked: mainItem.rejected()
        },
        MediumButton {
            id: connectButton
            objectName: "connectButton"
            text: qsTr("assistant_account_login")
            style: ButtonStyle.main
            Layout.topMargin: Utils.getSizeWithScreenRatio(10)
            KeyNavigation.up: passwordEdit
            KeyNavigation.right: cancelButton
            onClicked: {
                passwordItem.errorMessage = ""
                if (passwordEdit.text.length === 0) {
                    passwordItem.errorMessage = qsTr("assistant_account_login_missing_password")
                    return
                }
                mainItem.accepted()
            }
        }
    ]
}
