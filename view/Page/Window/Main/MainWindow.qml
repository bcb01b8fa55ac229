import QtQuick
import QtQuick.Controls as Control
import Talvio

// The main window: a splash screen until the SIP core has started, then the page area.
// The application calls the functions below by name.
Control.ApplicationWindow {
    id: mainWindow
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 800
    minimumHeight: 500
    title: typeof applicationName !== "undefined" ? applicationName : "Brevane"

    // Emitted by the application when an outgoing call was created.
    signal callCreated

    property bool passwordDialogOpen: authenticationDialog.visible
    property string currentPageName: pageLoader.item ? pageLoader.item.objectName : ""

    function showInformationPopup(title, description, isSuccess) {
        informationPopup.title = title
        informationPopup.description = description
        informationPopup.isSuccess = isSuccess === undefined ? true : isSuccess
        informationPopup.open()
    }

    function openMainPage(connectionSucceed) {
        if (currentPageName !== "mainPage")
            pageLoader.sourceComponent = mainPageComponent
        if (connectionSucceed)
            showInformationPopup(qsTr("information_popup_connexion_succeed_title"),
                                 qsTr("information_popup_connexion_succeed_message").arg("interoperable"), true)
    }

    // Returns true when the dialog took the callback object over (it then destroys it);
    // false when the call was ignored.
    function reauthenticateAccount(identity, domain, callback) {
        if (passwordDialogOpen || currentPageName === "loginPage" || currentPageName === "sipLoginPage")
            return false
        authenticationDialog.identity = identity
        authenticationDialog.domain = domain
        authenticationDialog.callback = callback
        authenticationDialog.open()
        return true
    }

    function showConfirmationPopup(requestDialog) {
        confirmationPopup.requestDialog = requestDialog
        confirmationPopup.open()
    }

    Control.Label {
        anchors.centerIn: parent
        visible: !pageLoader.active
        text: mainWindow.title
    }

    Loader {
        id: pageLoader
        anchors.fill: parent
        active: typeof AppCpp !== "undefined" && AppCpp !== null && AppCpp.coreStarted
        sourceComponent: mainPageComponent
    }

    Component {
        id: mainPageComponent
        Item {
            objectName: "mainPage"
        }
    }

    Control.Popup {
        id: informationPopup
        property string title
        property string description
        property bool isSuccess: true
        anchors.centerIn: parent
        Column {
            Control.Label { text: informationPopup.title; font.bold: true }
            Control.Label { text: informationPopup.description; textFormat: Text.PlainText }
        }
    }

    Control.Dialog {
        id: authenticationDialog
        objectName: "authenticationDialog"
        property string identity
        property string domain
        property var callback
        anchors.centerIn: parent
        modal: true
        title: identity + "@" + domain
        standardButtons: Control.Dialog.Ok | Control.Dialog.Cancel
        Control.TextField {
            id: passwordField
            echoMode: TextInput.Password
        }
        onAccepted: if (callback) callback.cb(passwordField.text)
        onClosed: {
            passwordField.text = ""
            if (callback) callback.destroy()
            callback = null
        }
    }

    Control.Dialog {
        id: confirmationPopup
        objectName: "confirmationPopup"
        property var requestDialog
        anchors.centerIn: parent
        modal: true
        title: requestDialog ? requestDialog.message : ""
        standardButtons: Control.Dialog.Yes | Control.Dialog.No
        Control.Label { text: confirmationPopup.requestDialog ? confirmationPopup.requestDialog.details : "" }
        onAccepted: if (requestDialog) requestDialog.result(1)
        onRejected: if (requestDialog) requestDialog.result(0)
    }
}
