import QtQuick
import QtQuick.Controls as Control
import Talvio

// The main window: a splash screen until the SIP core has started, then the page area.
// The application calls the functions below by name.
AbstractWindow {
    id: mainWindow
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 500
    title: typeof applicationName !== "undefined" ? applicationName : "Brevane"

    // Emitted by the application when an outgoing call was created.
    signal callCreated

    // The password dialog open, if any: one per authentication request.
    property var authenticationDialog: null
    property bool passwordDialogOpen: authenticationDialog !== null
    property string currentPageName: pageLoader.item ? pageLoader.item.objectName : ""

    function openMainPage(connectionSucceed) {
        if (currentPageName !== "mainPage")
            pageLoader.sourceComponent = mainPageComponent
        if (connectionSucceed)
            showInformationPopup(qsTr("information_popup_connexion_succeed_title"),
                                 qsTr("information_popup_connexion_succeed_message").arg("interoperable"), true)
    }

    // Returns true when a dialog took the callback over (it then destroys it with
    // itself); false when the call was ignored.
    function reauthenticateAccount(identity, domain, callback) {
        if (passwordDialogOpen || currentPageName === "loginPage" || currentPageName === "sipLoginPage")
            return false
        var dialog = authenticationDialogComponent.createObject(mainWindow.contentItem, {
            identity: identity,
            domain: domain,
            callback: callback
        })
        authenticationDialog = dialog
        dialog.open()
        return true
    }

    Control.Label {
        anchors.centerIn: parent
        visible: !pageLoader.active
        text: mainWindow.title
    }

    Loader {
        id: pageLoader
        anchors.fill: parent
        active: typeof AppCpp !== "undefined" && AppCpp !== null && !!AppCpp.coreStarted
        sourceComponent: mainPageComponent
    }

    Component {
        id: mainPageComponent
        Item {
            objectName: "mainPage"
        }
    }

    Component {
        id: authenticationDialogComponent
        AuthenticationDialog {
            id: dialog
            objectName: "authenticationDialog"
            onClosed: {
                if (mainWindow.authenticationDialog === dialog)
                    mainWindow.authenticationDialog = null
                dialog.destroy()
            }
        }
    }
}
