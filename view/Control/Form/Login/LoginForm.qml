import QtQuick
import QtQuick.Layouts
import Talvio
import ConstantsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Sign-in with a user name and a password of the service's own accounts. The form
// only checks that both fields are filled; the sign-in, its states and its error
// texts belong to LoginPageCpp.
ColumnLayout {
    id: mainItem

    spacing: Utils.getSizeWithScreenRatio(8)

    FormItemLayout {
        id: username
        objectName: "username"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
        label: qsTr("username")
        mandatory: true
        enableErrorText: true
        contentItem: TextField {
            id: usernameEdit
            objectName: "usernameEdit"
            width: parent.width
            height: Utils.getSizeWithScreenRatio(49)
            isError: username.errorTextVisible || (errorText.isVisible && text.length > 0)
            Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("username"))
            onAccepted: passwordEdit.forceActiveFocus()
        }
    }
    Item {
        Layout.preferredHeight: password.implicitHeight
        FormItemLayout {
            id: password
            objectName: "password"
            width: Utils.getSizeWithScreenRatio(346)
            label: qsTr("password")
            mandatory: true
            enableErrorText: true
            contentItem: TextField {
                id: passwordEdit
                objectName: "passwordEdit"
                width: parent.width
                height: Utils.getSizeWithScreenRatio(49)
                hidden: true
                isError: password.errorTextVisible || (errorText.isVisible && text.length > 0)
                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                onAccepted: connectionButton.trigger()
            }
            TemporaryText {
                id: errorText
                objectName: "errorText"
                anchors.bottom: password.bottom
                color: DefaultStyle.danger_500_main
                Connections {
                    target: LoginPageCpp
                    function onErrorMessageChanged() {
                        if (usernameEdit.text.length > 0 || passwordEdit.text.length > 0)
                            errorText.setText(LoginPageCpp.errorMessage)
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.topMargin: Utils.getSizeWithScreenRatio(7)
        spacing: Utils.getSizeWithScreenRatio(29)
        BigButton {
            id: connectionButton
            objectName: "connectionButton"
            style: ButtonStyle.main
            Accessible.name: qsTr("assistant_account_login")

            readonly property bool busy: connectionButtonContent.currentIndex === 1

            function idle() {
                busyTimeout.stop()
                connectionButton.enabled = true
                connectionButtonContent.currentIndex = 0
            }
            // A sign-in already running is not started again: a second Return in the
            // password field while the button is busy changes nothing.
            function trigger() {
                if (busy)
                    return
                username.errorMessage = ""
                password.errorMessage = ""
                errorText.text = ""
                if (usernameEdit.text.length === 0 || passwordEdit.text.length === 0) {
                    if (usernameEdit.text.length === 0)
                        username.errorMessage = qsTr("assistant_account_login_missing_username")
                    if (passwordEdit.text.length === 0)
                        password.errorMessage = qsTr("assistant_account_login_missing_password")
                    return
                }
                console.debug("[LoginForm] User: Log in")
                LoginPageCpp.login(usernameEdit.text, passwordEdit.text)
                connectionButton.enabled = false
                connectionButtonContent.currentIndex = 1
                busyTimeout.restart()
            }

            // A sign-in that reports no outcome does not leave the form waiting for good: it is given up (its account
            // goes, its late outcome changes nothing), the button comes back and the form says so.
            Timer {
                id: busyTimeout
                objectName: "loginBusyTimeout"
                interval: 60000
                repeat: false
                onTriggered: {
                    LoginPageCpp.giveUp()
                    connectionButton.idle()
                    errorText.setText(qsTr("assistant_account_login_no_answer_error"))
                }
            }

            onPressed: trigger()

            contentItem: StackLayout {
                id: connectionButtonContent
                objectName: "connectionButtonContent"
                currentIndex: 0
                Text {
                    text: qsTr("assistant_account_login")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Typography.b1.pixelSize
                    font.weight: Typography.b1.weight
                    color: connectionButton.textColor
                }
                BusyIndicator {
                    implicitWidth: connectionButtonContent.height
                    implicitHeight: connectionButtonContent.height
                    Layout.alignment: Qt.AlignCenter
                    indicatorColor: connectionButton.textColor
                    indicatorWidth: Utils.getSizeWithScreenRatio(25)
                }
                Connections {
                    target: LoginPageCpp
                    function onRegistrationStateChanged() {
                        if (LoginPageCpp.registrationState !== TalvioEnums.RegistrationState.Progress)
                            connectionButton.idle()
                    }
                    function onErrorMessageChanged() {
                        connectionButton.idle()
                    }
                }
            }
        }
        SmallButton {
            id: forgottenButton
            objectName: "forgottenButton"
            visible: ConstantsCpp.publicTalvioServiceLinks
            style: ButtonStyle.noBackground
            text: qsTr("assistant_forgotten_password")
            underline: true
            onClicked: {
                if (UtilsCpp.isWebLink(ConstantsCpp.PasswordRecoveryUrl))
                    Qt.openUrlExternally(ConstantsCpp.PasswordRecoveryUrl)
            }
        }
    }
}
