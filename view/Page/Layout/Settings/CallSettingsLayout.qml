import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Calls on this computer: echo canceller, call tones, the ringtone file and the audio
// and video devices. The edits wait in the settings until Save.
AbstractSettingsLayout {
    id: mainItem

    // Takes the file that the dialog gave (a file URL) as the ringtone.
    function chooseRingtone(fileUrl) {
        SettingsCpp.ringtonePath = Utils.getSystemPathFromUri(fileUrl)
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": "",
            "subTitle": "",
            "contentComponent": genericParametersComponent
        }, {
            "title": qsTr("settings_call_devices_title"),
            "subTitle": qsTr("settings_call_devices_subtitle"),
            "contentComponent": multiMediaParametersComponent,
            "width": 540,
            "customRightMargin": 36
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    FileDialog {
        id: fileDialog
        objectName: "ringtoneDialog"
        currentFolder: SettingsCpp.ringtoneFolder.length > 0 ? "file://" + encodeURI(SettingsCpp.ringtoneFolder) : ""
        nameFilters: [qsTr("settings_calls_ringtone_wav_filter"), qsTr("settings_calls_ringtone_mkv_filter")]
        options: FileDialog.ReadOnly
        onAccepted: mainItem.chooseRingtone(selectedFile)
    }

    Component {
        id: genericParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "echoCancellationSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_calls_echo_canceller_title")
                subTitleText: qsTr("settings_calls_echo_canceller_subtitle")
                propertyName: "echoCancellationEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "callTonesSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_call_enable_tones_title")
                subTitleText: qsTr("settings_call_enable_tones_subtitle")
                propertyName: "callToneIndicationsEnabled"
                propertyOwner: SettingsCpp
            }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Text {
                        text: qsTr("settings_calls_change_ringtone_title")
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                    }
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(3)
                        Text {
                            text: qsTr("settings_calls_current_ringtone_filename")
                            font: Typography.p1
                            color: DefaultStyle.main2_600
                        }
                        Text {
                            objectName: "ringtoneName"
                            Layout.fillWidth: true
                            text: SettingsCpp.ringtoneName
                            visible: text.length > 0
                            font.pixelSize: Typography.p1.pixelSize
                            font.italic: true
                            color: DefaultStyle.main2_600
                            elide: Text.ElideMiddle
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                RoundButton {
                    objectName: "ringtoneButton"
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.arrowSquareOut
                    Accessible.name: qsTr("choose_ringtone_file_accessible_name")
                    onClicked: fileDialog.open()
                }
            }
        }
    }

    Component {
        id: multiMediaParametersComponent
        MultimediaSettings {
            ringerDevicesVisible: true
            backgroundVisible: false
            spacing: Utils.getSizeWithScreenRatio(20)
        }
    }
}
