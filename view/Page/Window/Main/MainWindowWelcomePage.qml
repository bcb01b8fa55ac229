import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import Talvio

// The welcome slides of a first launch in the main window's page stack: compiled and made the first time they show.
WelcomePage {
    readonly property var _stack: Control.StackView.view
    onStartButtonPressed: {
        _stack.appWindow.goToLogin()
        SettingsCpp.setFirstLaunch(false)
    }
}
