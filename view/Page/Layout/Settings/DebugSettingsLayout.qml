import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Troubleshooting: the versions of the program and its libraries, the debug logs
// (switched on Save), their deletion, and their upload with the link shared by
// clipboard or e-mail.
AbstractSettingsLayout {
    id: mainItem

    property string logsUrl
    property int loadingId: -1

    // The mail that shares the uploaded logs' address. Each part is encoded on its own and joined as it is: an
    // encoded part holds "%2B", "%3F"... which a further arg() would take for its own markers.
    function mailLink() {
        return "mailto:" + encodeURIComponent(SettingsCpp.logsEmail) + "?subject=" + encodeURIComponent(
                    qsTr("debug_settings_trace").arg(applicationName)) + "&body=" + encodeURIComponent(logsUrl)
    }
    function shareByMail() {
        shareLogs.close()
        if (!Qt.openUrlExternally(mailLink())) {
            // Both values go in in one pass for the same reason: the link may hold "%2".
            var text = qsTr("information_popup_email_sharing_failed").replace(/%([12])/g, function (marker, n) {
                return n === "1" ? logsUrl : SettingsCpp.logsEmail
            })
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), text, false)
        }
    }
    function shareByClipboard() {
        shareLogs.close()
        if (UtilsCpp.copyToClipboard(logsUrl))
            //: "Copied" / "The link to the logs has been copied to the clipboard"
            UtilsCpp.showInformationPopup(qsTr("copied"), qsTr("settings_debug_logs_link_copied_message"), true)
        else
            //: "The link to the logs could not be copied to the clipboard"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("settings_debug_logs_link_copy_error_message"), false)
    }
    function uploadLogs() {
        var window = UtilsCpp.getMainWindow()
        if (window)
            loadingId = window.showLoadingPopup(qsTr("settings_debug_share_logs_loading_message"), false)
        SettingsCpp.sendLogs()
    }

    contentModel: [{
            "title": "",
            "subTitle": "",
            "contentComponent": versionsComponent
        }, {
            "title": "",
            "subTitle": "",
            "contentComponent": logsComponent
        }]

    onSave: SettingsCpp.save()

    Connections {
        target: SettingsCpp
        function onLogsUploadTerminated(status, url) {
            var window = UtilsCpp.getMainWindow()
            if (window)
                window.closeLoadingPopup(mainItem.loadingId)
            if (status) {
                mainItem.logsUrl = url
                shareLogs.open()
            } else {
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                              qsTr("settings_debug_share_logs_error").arg(SettingsCpp.logsFolder), false)
            }
        }
    }

    Dialog {
        id: deleteLogs
        objectName: "deleteLogsDialog"
        parent: mainItem
        text: qsTr("settings_debug_clean_logs_message")
        onAccepted: SettingsCpp.cleanLogs()
    }
    Dialog {
        id: shareLogs
        objectName: "shareLogsDialog"
        parent: mainItem
        text: qsTr("settings_debug_share_logs_message")
        buttons: [
            BigButton {
                objectName: "shareByClipboardButton"
                style: ButtonStyle.main
                text: qsTr("settings_debug_clipboard")
                onClicked: mainItem.shareByClipboard()
            },
            BigButton {
                objectName: "shareByMailButton"
                style: ButtonStyle.main
                text: qsTr("settings_debug_email")
                onClicked: mainItem.shareByMail()
            }
        ]
    }

    Component {
        id: versionsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            HelpIconLabelButton {
                objectName: "appVersionRow"
                Layout.fillWidth: true
                enabled: false
                iconSize: Utils.getSizeWithScreenRatio(24)
                iconSource: AppIcons.appWindow
                title: qsTr("settings_debug_app_version_title")
                subTitle: AppCpp.shortApplicationVersion + " (" + (AppCpp.gitBranchName || "") + ")"
            }
            HelpIconLabelButton {
                Layout.fillWidth: true
                enabled: false
                iconSize: Utils.getSizeWithScreenRatio(24)
                iconSource: AppIcons.resourcePackage
                title: qsTr("settings_debug_sdk_version_title")
                subTitle: AppCpp.sdkVersion || ""
            }
            HelpIconLabelButton {
                objectName: "qtVersionRow"
                Layout.fillWidth: true
                enabled: false
                iconSize: Utils.getSizeWithScreenRatio(24)
                iconSource: AppIcons.qtLogo
                iconColored: true
                title: qsTr("settings_debug_qt_version_title")
                subTitle: AppCpp.qtVersion || ""
            }
        }
    }

    Component {
        id: logsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "logsSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_debug_enable_logs_title")
                propertyOwner: SettingsCpp
                propertyName: "logsEnabled"
            }
            SwitchSetting {
                objectName: "fullLogsSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_debug_enable_full_logs_title")
                propertyOwner: SettingsCpp
                propertyName: "fullLogsEnabled"
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Utils.getSizeWithScreenRatio(10)
                MediumButton {
                    objectName: "deleteLogsButton"
                    style: ButtonStyle.tertiary
                    text: qsTr("settings_debug_delete_logs_title")
                    onClicked: deleteLogs.open()
                }
                MediumButton {
                    objectName: "shareLogsButton"
                    style: ButtonStyle.tertiary
                    text: qsTr("settings_debug_share_logs_title")
                    enabled: SettingsCpp.logsEnabled || SettingsCpp.fullLogsEnabled
                    onClicked: mainItem.uploadLogs()
                }
            }
        }
    }
}
