import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio

// The base of the program's windows: information popups stacked at the
// bottom-right, one loading popup, and one confirmation dialog per question.
Control.ApplicationWindow {
    id: mainWindow

    // The information popups shown, the lowest first.
    property var popupList: []
    property alias loadingPopup: loadingPopup

    function showInformationPopup(title, description, isSuccess) {
        var popup = informationPopupComponent.createObject(popupLayout, {
            title: title,
            description: description,
            isSuccess: isSuccess === undefined ? true : isSuccess,
            index: popupList.length
        })
        popup.closePopup.connect(removeFromPopupLayout)
        popupList = popupList.concat([popup])
        popup.open()
        return popup
    }
    function removeFromPopupLayout(index) {
        var list = popupList.slice()
        var removed = list.splice(index, 1)
        popupList = list
        for (var i = 0; i < removed.length; ++i)
            removed[i].destroy()
    }
    // Places the popups from the bottom upwards, 15 pixels apart.
    function placePopups() {
        var bottom = popupLayout.height
        for (var i = 0; i < popupList.length; ++i) {
            var popup = popupList[i]
            popup.index = i
            popup.y = bottom - popup.height
            bottom = popup.y - 15
        }
    }
    onPopupListChanged: placePopups()

    function showLoadingPopup(text, cancelButtonVisible, callback) {
        loadingPopup.text = text
        loadingPopup.callback = callback
        loadingPopup.cancelButtonVisible = cancelButtonVisible === undefined ? false : cancelButtonVisible
        loadingPopup.open()
    }
    function closeLoadingPopup() {
        loadingPopup.close()
    }

    // A question of the application: the answer goes back through the request
    // object, 1 for yes and 0 for no.
    function showConfirmationPopup(requestDialog) {
        var dialog = confirmationComponent.createObject(popupLayout, { requestDialog: requestDialog })
        dialog.open()
        return dialog
    }

    Item {
        id: popupLayout
        objectName: "popupLayout"
        anchors.fill: parent
        z: 1
    }
    LoadingPopup {
        id: loadingPopup
        objectName: "loadingPopup"
    }
    Component {
        id: informationPopupComponent
        InformationPopup {
            onHeightChanged: mainWindow.placePopups()
        }
    }
    Component {
        id: confirmationComponent
        Dialog {
            id: confirmation
            objectName: "confirmationPopup"
            property var requestDialog
            text: requestDialog ? requestDialog.message : ""
            details: requestDialog ? requestDialog.details : ""
            onAccepted: if (requestDialog) requestDialog.result(1)
            onRejected: if (requestDialog) requestDialog.result(0)
            onClosed: confirmation.destroy()
        }
    }
}
