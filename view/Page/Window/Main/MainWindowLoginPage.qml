import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio

// The sign-in page of the main window's page stack.
LoginPage {
    objectName: "loginPage"
    readonly property var _stack: Control.StackView.view
    showBackButton: false
    onGoBack: _stack.appWindow.openMainPage()
    onUseSIPButtonClicked: _stack.push(_stack.sipLoginPage)
    onGoToRegister: _stack.replace(_stack.registerPage)
    Control.StackView.onActivated: if (_stack.appWindow.accountProxy && _stack.appWindow.accountProxy.haveAccount)
                                       showBackButton = true
}
