import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Sign-in with a user name and a password of the PBX; the SIP account form adds
// the domain. The outcome comes back through the sign-in service's state.
LoginLayout {
    id: mainItem

    property bool sipAccountForm: false
    readonly property var loginService: typeof LoginPageCpp !== "undefined" ? LoginPageCpp : null

    signal useSIPButtonClicked
    signal goToRegister

    titleText: sipAccountForm ? qsTr("assistant_login_third_party_sip_account_title") : qsTr("assistant_account_login")

    function submit() {
        if (!loginService)
            return
        loginService.login(username.text.trim(), password.text, "", sipAccountForm ? domain.text.trim() : "")
    }

    FormItemLayout {
        Layout.fillWidth: true
        label: qsTr("username")
        contentItem: TextField {
            id: username
            objectName: "usernameField"
            width: parent.width
        }
    }
    FormItemLayout {
        Layout.fillWidth: true
        label: qsTr("password")
        contentItem: TextField {
            id: password
            objectName: "passwordField"
            width: parent.width
            hidden: true
        }
    }
    FormItemLayout {
        Layout.fillWidth: true
        visible: mainItem.sipAccountForm
        label: qsTr("sip_address_domain")
        contentItem: TextField {
            id: domain
            objectName: "domainField"
            width: parent.width
        }
    }
    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        text: mainItem.loginService && mainItem.loginService.errorMessage ? mainItem.loginService.errorMessage : ""
        color: DefaultStyle.danger_500_main
        font.pixelSize: Typography.p1.pixelSize
    }
    BigButton {
        objectName: "connectionButton"
        style: ButtonStyle.main
        text: qsTr("assistant_account_login")
        enabled: username.text.trim().length > 0 && password.text.length > 0
        onClicked: mainItem.submit()
    }
    SmallButton {
        visible: !mainItem.sipAccountForm
        style: ButtonStyle.noBackground
        text: qsTr("assistant_login_third_party_sip_account_title")
        onClicked: mainItem.useSIPButtonClicked()
    }
    Item {
        Layout.fillHeight: true
    }
}
