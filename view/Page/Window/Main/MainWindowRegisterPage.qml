import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio

// The account creation page of the main window's page stack: compiled and made the first time it shows.
RegisterPage {
    id: registerPageItem
    objectName: "registerPage"
    readonly property var _stack: Control.StackView.view
    // The window whose popups the page uses, kept for its destruction (the stack has let it go by then).
    property var _window: null
    on_StackChanged: if (_stack) _window = _stack.appWindow
    // The wait for the captcha validation, as an operation of the window's loading popup.
    property var validationLoading: null
    function endValidationLoading() {
        if (validationLoading !== null && _window)
            _window.closeLoadingPopup(validationLoading)
        validationLoading = null
    }
    onReturnToLogin: _window.goToLogin()
    onBrowserValidationRequested: {
        endValidationLoading()
        validationLoading = _window.showLoadingPopup(qsTr("captcha_validation_loading_message"), true, function () {
            registerPageItem.validationLoading = null
            RegisterPageCpp.cancelRegistration()
        })
    }
    Component.onDestruction: endValidationLoading()
    Connections {
        target: typeof RegisterPageCpp !== "undefined" ? RegisterPageCpp : null
        ignoreUnknownSignals: true
        function onNewAccountCreationSucceed(withEmail, address, sipIdentityAddress) {
            registerPageItem._stack.push(registerPageItem._stack.checkingPage, {
                                             "registerWithEmail": withEmail,
                                             "address": address,
                                             "sipIdentityAddress": sipIdentityAddress
                                         })
        }
        function onRegisterNewAccountFailed(errorMessage) {
            registerPageItem._window.showInformationPopup(qsTr("assistant_register_error_title"), errorMessage, false)
            registerPageItem.endValidationLoading()
        }
        function onTokenConversionSucceed() {
            registerPageItem.endValidationLoading()
        }
    }
}
