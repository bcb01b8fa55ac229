import QtQuick
import Talvio

// The settings menu of one account. Leaving with unsaved changes asks first; Escape
// on that question stays on the page with the changes.
AbstractSettingsMenu {
    id: mainItem

    property var account

    signal accountRemoved

    layoutsPath: "qrc:/qt/qml/Talvio/view/Page/Layout/Settings"
    titleText: qsTr("drawer_menu_manage_account")
    families: [{
            "title": qsTr("settings_general_title"),
            "layout": "AccountSettingsGeneralLayout",
            "model": account
        }, {
            "title": qsTr("settings_account_title"),
            "layout": "AccountSettingsParametersLayout",
            "model": account
        }]

    onGoBackRequested: {
        if (!account || account.core.isSaved)
            goBack()
        else
            unsavedChangesDialog.open()
    }

    Connections {
        target: mainItem.account ? mainItem.account.core : null
        function onRemoved() {
            mainItem.accountRemoved()
        }
    }

    // "Save" and "Do not save" answer and leave; Escape closes the question only.
    Dialog {
        id: unsavedChangesDialog
        objectName: "unsavedChangesDialog"
        parent: mainItem
        title: qsTr("contact_editor_popup_abort_confirmation_title")
        text: qsTr("contact_editor_popup_abort_confirmation_message")
        firstButtonText: qsTr("contact_editor_dialog_abort_confirmation_do_not_save")
        secondButtonText: qsTr("contact_editor_dialog_abort_confirmation_save")
        firstButtonAccept: false
        secondButtonAccept: true
        onAccepted: {
            mainItem.account.core.save()
            mainItem.goBack()
        }
        // The edits are dropped: the account has nothing left to save.
        onRejected: {
            mainItem.account.core.undo()
            mainItem.account.core.isSaved = true
            mainItem.goBack()
        }
    }
}
