import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio

// The check of a new account's code in the main window's page stack: compiled and made the first time it shows.
RegisterCheckingPage {
    id: registerCheckingPage
    objectName: "registerCheckingPage"
    readonly property var _stack: Control.StackView.view
    onReturnToRegister: {
        RegisterPageCpp.leaveLinking(sipIdentityAddress)
        _stack.pop()
    }
    onSendCode: code => RegisterPageCpp.linkNewAccountUsingCode(code, registerWithEmail, sipIdentityAddress)
    Connections {
        target: typeof RegisterPageCpp !== "undefined" ? RegisterPageCpp : null
        ignoreUnknownSignals: true
        function onLinkingNewAccountWithCodeSucceed() {
            var window = registerCheckingPage._stack.appWindow
            window.goToLogin()
            window.showInformationPopup(qsTr("assistant_register_success_title"),
                                        qsTr("assistant_register_success_message"), true)
        }
        function onLinkingNewAccountWithCodeFailed(errorMessage) {
            registerCheckingPage.errorMessage = ""
            registerCheckingPage.errorMessage = errorMessage.length > 0 ? errorMessage
                                                                        : qsTr("assistant_register_error_code")
        }
    }
}
