import QtQuick
import QtQuick.Controls.Basic as Control
import ConstantsCpp
import Talvio

// The SIP account sign-in page of the main window's page stack: compiled and made the first time it shows.
SIPLoginPage {
    objectName: "sipLoginPage"
    readonly property var _stack: Control.StackView.view
    showBackButton: false
    onGoBack: ConstantsCpp.thirdPartySipAccounts ? _stack.appWindow.openMainPage() : _stack.pop()
    onGoToRegister: _stack.replace(_stack.registerPage)
    Control.StackView.onActivated: {
        var accounts = _stack.appWindow.accountProxy
        if (!ConstantsCpp.thirdPartySipAccounts || (accounts && accounts.haveAccount))
            showBackButton = true
    }
}
