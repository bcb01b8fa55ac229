import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Files and notifications of conversations: automatic download of received files,
// the folder they go to, and whether notifications show the message. The edits wait
// for Save.
AbstractSettingsLayout {
    id: mainItem

    // Writes the folder that the chooser gave (a file URL).
    function chooseDownloadFolder(folderUrl) {
        SettingsCpp.downloadFolder = Utils.getSystemPathFromUri(folderUrl)
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_chat_attached_files_title"),
            "subTitle": "",
            "contentComponent": attachedFilesComponent
        }, {
            "title": qsTr("settings_chat_notifications_title"),
            "subTitle": "",
            "contentComponent": notificationsComponent
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    FolderDialog {
        id: folderDialog
        objectName: "downloadFolderDialog"
        //: "Choose the folder for downloaded files"
        title: qsTr("settings_chat_download_folder_chooser_title")
        currentFolder: SettingsCpp.downloadFolder.length > 0 ? "file://" + encodeURI(SettingsCpp.downloadFolder) : ""
        options: FolderDialog.DontResolveSymlinks
        onAccepted: mainItem.chooseDownloadFolder(selectedFolder)
    }

    Component {
        id: attachedFilesComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "autoDownloadSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_chat_attached_files_auto_download_title")
                subTitleText: qsTr("settings_chat_attached_files_auto_download_subtitle")
                propertyName: "autoDownloadReceivedFiles"
                propertyOwner: SettingsCpp
            }
            DecoratedTextField {
                id: folderField
                objectName: "downloadFolderField"
                Layout.fillWidth: true
                title: qsTr("settings_chat_download_folder_title")
                propertyName: "downloadFolder"
                propertyOwner: SettingsCpp
                toValidate: true
                customButtonIcon: AppIcons.arrowSquareOut
                customButtonAccessibleName: qsTr("settings_chat_download_folder_browse_button")
                customCallback: function () {
                    Utils.openChooser(folderDialog, UtilsCpp)
                }
                Connections {
                    target: SettingsCpp
                    function onDownloadFolderChanged() {
                        if (folderField.text !== SettingsCpp.downloadFolder)
                            folderField.text = SettingsCpp.downloadFolder
                    }
                }
            }
        }
    }

    Component {
        id: notificationsComponent
        SwitchSetting {
            objectName: "displayNotificationContentSwitch"
            titleText: qsTr("settings_chat_display_notification_content_title")
            subTitleText: qsTr("settings_chat_display_notification_content_subtitle")
            propertyName: "displayNotificationContent"
            propertyOwner: SettingsCpp
        }
    }
}
