import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio

// The choice of the security mode in the main window's page stack: compiled and made the first time it shows.
SecurityModePage {
    objectName: "securityModePage"
    readonly property var _stack: Control.StackView.view
    onModeSelected: index => {
        console.info("[SelectMode]User: User selected mode " + (index === 0 ? "chiffrement" : "interoperable"))
        _stack.appWindow.openMainPage()
    }
}
