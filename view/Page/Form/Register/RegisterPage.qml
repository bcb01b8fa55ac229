import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import ConstantsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Creation of an account on the account service, by phone number or by e-mail,
// with a user name and a password. The page checks the entries, hands the request
// to RegisterPageCpp and shows the errors that come back under their fields.
LoginLayout {
    id: mainItem

    readonly property string countryCode: phoneNumberInput.countryCode
    readonly property string phoneNumber: phoneNumberInput.phoneNumber
    readonly property string email: emailInput.text

    signal returnToLogin
    signal browserValidationRequested

    function goBack() {
        console.debug("[RegisterPage] User: return")
        returnToLogin()
    }
    function create() {
        var valid = true
        if (usernameInput.text.length === 0) {
            valid = false
            console.debug("ERROR username")
            usernameItem.errorMessage = qsTr("assistant_account_create_missing_username_error")
        }
        if (pwdInput.text.length === 0) {
            valid = false
            console.debug("ERROR password")
            passwordItem.errorMessage = qsTr("assistant_account_create_missing_password_error")
        }
        if (pwdInput.text !== confirmPwdInput.text) {
            valid = false
            console.debug("ERROR confirm pwd")
            passwordItem.errorMessage = qsTr("assistant_account_create_confirm_password_error")
        }
        if (bar.currentIndex === 0 && phoneNumberInput.phoneNumber.length === 0) {
            valid = false
            console.debug("ERROR phone number")
            phoneNumberInput.errorMessage = qsTr("assistant_account_create_missing_number_error")
        }
        if (bar.currentIndex === 1 && emailInput.text.length === 0) {
            valid = false
            console.debug("ERROR email")
            emailItem.errorMessage = qsTr("assistant_account_create_missing_email_error")
        }
        if (!valid)
            return false
        console.debug("[RegisterPage] User: Call register")
        mainItem.browserValidationRequested()
        if (bar.currentIndex === 0)
            RegisterPageCpp.registerNewAccount(usernameInput.text, pwdInput.text, "", phoneNumberInput.countryCode,
                                               phoneNumberInput.phoneNumber)
        else
            RegisterPageCpp.registerNewAccount(usernameInput.text, pwdInput.text, emailInput.text)
        return true
    }

    // Leaving the page gives up a request still waiting for its browser check.
    Component.onDestruction: RegisterPageCpp.cancelRegistration()

    Dialog {
        id: phoneNumberNotAvailableDialog
        objectName: "phoneNumberNotAvailableDialog"
        title: qsTr("phone_number_validation_not_available_title")
        text: qsTr("phone_number_validation_not_available_text")
        firstButtonText: qsTr("register_with_email_button")
        onAccepted: {
            bar.setCurrentIndex(1)
            close()
        }
        onRejected: close()
    }
    Connections {
        target: RegisterPageCpp
        function onErrorInField(field, errorMessage) {
            console.debug("set error message", errorMessage, field)
            if (field === "username") {
                usernameItem.errorMessage = errorMessage
            } else if (field === "password") {
                passwordItem.errorMessage = errorMessage
            } else if (field === "phone") {
                // The field the error names is brought into view.
                bar.setCurrentIndex(0)
                phoneNumberInput.errorMessage = errorMessage
            } else if (field === "email") {
                bar.setCurrentIndex(1)
                emailItem.errorMessage = errorMessage
            } else {
                otherErrorText.setText(errorMessage)
            }
        }
        function onRegisterNewAccountFailed(errorMessage) {
            console.debug("register failed", errorMessage)
            otherErrorText.setText(errorMessage)
        }
        function onPhoneNumberValidationNotAvailable() {
            phoneNumberNotAvailableDialog.open()
        }
    }

    titleContent: [
        RowLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(79)
            spacing: Utils.getSizeWithScreenRatio(21)
            BigButton {
                objectName: "backButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                Accessible.name: qsTr("return_accessible_name")
                onClicked: mainItem.goBack()
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                fillMode: Image.PreserveAspectFit
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                Layout.preferredWidth: width
                wrapMode: Text.NoWrap
                text: qsTr("assistant_account_register")
                font.pixelSize: Typography.h1.pixelSize
                font.weight: Typography.h1.weight
                scaleLettersFactor: 1.1
            }
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            Layout.rightMargin: mainItem.horizontalMargin(51, 10)
            spacing: Utils.getSizeWithScreenRatio(20)
            Text {
                Layout.rightMargin: Utils.getSizeWithScreenRatio(15)
                color: DefaultStyle.main2_700
                text: qsTr("assistant_already_have_an_account")
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
            }
            BigButton {
                objectName: "loginButton"
                style: ButtonStyle.main
                text: qsTr("assistant_account_login")
                onClicked: mainItem.goBack()
            }
        }
    ]

    centerContent: [
        ColumnLayout {
            id: registerForm
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            spacing: Utils.getSizeWithScreenRatio(50)
            TabBar {
                id: bar
                objectName: "tabBar"
                Layout.fillWidth: true
                Layout.rightMargin: mainItem.horizontalMargin(127, 5)
                spacing: Utils.getSizeWithScreenRatio(40)
                capitalization: Font.MixedCase
                model: [qsTr("assistant_account_register_with_phone_number"), qsTr("assistant_account_register_with_email")]
            }
            Flickable {
                id: formFlickable
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: contentLayout.height
                clip: true
                flickableDirection: Flickable.VerticalFlick
                Control.ScrollBar.vertical: ScrollBar {
                    id: scrollbar
                    parent: formFlickable
                    z: 1
                    active: true
                    interactive: true
                    policy: Control.ScrollBar.AsNeeded
                    visible: formFlickable.contentHeight > formFlickable.height
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                }
                ColumnLayout {
                    id: contentLayout
                    spacing: Utils.getSizeWithScreenRatio(8)
                    ColumnLayout {
                        id: formLayout
                        spacing: Utils.getSizeWithScreenRatio(24)
                        RowLayout {
                            FormItemLayout {
                                id: usernameItem
                                objectName: "usernameItem"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                                label: qsTr("username")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: usernameInput
                                    objectName: "usernameInput"
                                    width: parent.width
                                    isError: usernameItem.errorMessage.length > 0
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("username"))
                                }
                            }
                            RowLayout {
                                Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
                                spacing: Utils.getSizeWithScreenRatio(10)
                                ComboBox {
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(210)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                                    enabled: false
                                    model: [{
                                            "text": "@sip-domain"
                                        }]
                                    textRole: "text"
                                    Accessible.name: qsTr("domain")
                                }
                                EffectImage {
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                                    imageSource: AppIcons.lock
                                    colorizationColor: DefaultStyle.main2_600
                                }
                            }
                        }
                        StackLayout {
                            currentIndex: bar.currentIndex
                            Layout.preferredHeight: Math.max(phoneNumberInput.implicitHeight, emailItem.implicitHeight)
                            PhoneNumberInput {
                                id: phoneNumberInput
                                objectName: "phoneNumberInput"
                                property string completePhoneNumber: countryCode + phoneNumber
                                Layout.fillWidth: false
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                                label: qsTr("phone_number")
                                mandatory: true
                                enableErrorText: true
                                placeholderText: qsTr("phone_number")
                                defaultCallingCode: "33"
                                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("phone_number"))
                            }
                            FormItemLayout {
                                id: emailItem
                                objectName: "emailItem"
                                Layout.fillWidth: false
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                                label: qsTr("email")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: emailInput
                                    objectName: "emailInput"
                                    width: parent.width
                                    isError: emailItem.errorMessage.length > 0
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("email"))
                                }
                            }
                        }
                        RowLayout {
                            id: rowlayout
                            spacing: Utils.getSizeWithScreenRatio(16)
                            FormItemLayout {
                                id: passwordItem
                                objectName: "passwordItem"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                                label: qsTr("password")
                                mandatory: true
                                enableErrorText: true
                                contentItem: TextField {
                                    id: pwdInput
                                    objectName: "pwdInput"
                                    width: parent.width
                                    hidden: true
                                    isError: passwordItem.errorMessage.length > 0
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                                }
                            }
                            FormItemLayout {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                                Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
                                label: qsTr("assistant_account_register_password_confirmation")
                                mandatory: true
                                contentItem: TextField {
                                    id: confirmPwdInput
                                    objectName: "confirmPwdInput"
                                    width: parent.width
                                    hidden: true
                                    isError: passwordItem.errorMessage.length > 0
                                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(
                                                         qsTr("assistant_account_register_password_confirmation"))
                                }
                            }
                        }
                    }
                    TemporaryText {
                        id: otherErrorText
                        objectName: "otherErrorText"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                    }
                    RowLayout {
                        id: acceptCguAndPrivacyPolicyItem
                        spacing: Utils.getSizeWithScreenRatio(10)
                        property string associatedText: qsTr("assistant_dialog_cgu_and_privacy_policy_message").arg(
                                                            "<a href='%1'><font color='%2'>%3</font></a>".arg(ConstantsCpp.CguUrl).arg(
                                                                DefaultStyle.main2_600).arg(qsTr("assistant_dialog_general_terms_label"))).arg(
                                                            "<a href='%1'><font color='%2'>%3</font></a>".arg(ConstantsCpp.PrivatePolicyUrl).arg(
                                                                DefaultStyle.main2_600).arg(qsTr("assistant_dialog_privacy_policy_label")))
                        CheckBox {
                            id: termsCheckBox
                            objectName: "termsCheckBox"
                            Accessible.name: qsTr("assistant_dialog_cgu_and_privacy_policy_message").arg(
                                                 qsTr("assistant_dialog_general_terms_label")).arg(
                                                 qsTr("assistant_dialog_privacy_policy_label"))
                        }
                        Text {
                            id: privacyLinkText
                            objectName: "privacyLinkText"
                            text: acceptCguAndPrivacyPolicyItem.associatedText
                            textFormat: Text.RichText
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                            onLinkActivated: link => {
                                if (UtilsCpp.isWebLink(link))
                                    Qt.openUrlExternally(link)
                            }
                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.LeftButton
                                cursorShape: privacyLinkText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: mouse => {
                                    mouse.accepted = false
                                    var link = privacyLinkText.linkAt(mouse.x, mouse.y)
                                    if (link.length > 0)
                                        privacyLinkText.linkActivated(link)
                                    else
                                        termsCheckBox.toggle()
                                }
                            }
                        }
                    }
                    Button {
                        objectName: "createButton"
                        style: ButtonStyle.main
                        text: qsTr("assistant_account_create")
                        enabled: termsCheckBox.checked
                        onClicked: mainItem.create()
                    }
                }
            }
        },
        Image {
            z: -1
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: Utils.getSizeWithScreenRatio(129)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(127)
            width: Utils.getSizeWithScreenRatio(395)
            height: Utils.getSizeWithScreenRatio(350)
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            source: AppIcons.loginImage
        }
    ]
}
