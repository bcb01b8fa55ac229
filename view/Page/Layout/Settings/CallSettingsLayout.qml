import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Calls on this computer: the desk-phone (CTI) mode and the PBX's do-not-disturb, both
// applied at once; the echo canceller, call tones, the ringtone file and the audio and
// video devices, which wait in the settings until Save.
AbstractSettingsLayout {
    id: mainItem

    // The PBX's presence services (feature codes, desk phone); none outside the program.
    readonly property var blfPresence: typeof AppCpp !== "undefined" && AppCpp ? (AppCpp.blfPresence || null) : null
    readonly property bool coreStarted: typeof AppCpp !== "undefined" && AppCpp ? !!AppCpp.coreStarted : false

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

    FileChooser {
        id: fileDialog
        objectName: "ringtoneDialog"
        //: "Choose a ringtone"
        title: qsTr("settings_calls_ringtone_chooser_title")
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
                objectName: "ctiSwitch"
                Layout.fillWidth: true
                visible: mainItem.coreStarted && mainItem.blfPresence !== null && mainItem.blfPresence.ctiAvailable
                titleText: qsTr("CTI Mode")
                subTitleText: qsTr("Use your desk phone for calls started from this app")
                propertyName: "ctiEnabled"
                propertyOwner: SettingsCpp
            }
            // The button beside its texts, or under them in a narrow page (a call docked beside it), where the texts
            // would be left a word a line.
            GridLayout {
                id: dndSettingsRow
                objectName: "dndSettingsRow"
                Layout.fillWidth: true
                columns: width < Utils.getSizeWithScreenRatio(440) ? 1 : 2
                columnSpacing: Utils.getSizeWithScreenRatio(20)
                rowSpacing: Utils.getSizeWithScreenRatio(10)
                readonly property var presence: mainItem.blfPresence
                readonly property bool available: !!presence && presence.dndAvailable
                readonly property bool busy: !!presence && presence.dndRequestBusy
                readonly property bool pending: !!presence && presence.dndRequestPending
                readonly property bool requestedActive: !!presence && presence.dndRequestedActive
                readonly property bool active: !!presence && presence.dndActive
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Do Not Disturb (DND)")
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Turn Do Not Disturb on or off for your PBX extension")
                        font: Typography.p1
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    // Why the button cannot be used.
                    Text {
                        objectName: "dndUnavailableText"
                        Layout.fillWidth: true
                        visible: !dndSettingsRow.available
                        text: qsTr("PBX DND is not configured")
                        font: Typography.p1
                        color: DefaultStyle.main2_500_main
                        wrapMode: Text.WordWrap
                    }
                }
                Control.Button {
                    id: dndStatusButton
                    objectName: "dndStatusButton"
                    // Without a PBX to ask, grey: the state it names is only the last one read.
                    readonly property color stateColor: !dndSettingsRow.available ? DefaultStyle.grey_300
                                                        : dndSettingsRow.busy || dndSettingsRow.pending
                                                        ? "#9A6700" : dndSettingsRow.active ? "#E34B4B" : "#40B95C"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(174)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
                    hoverEnabled: true
                    enabled: dndSettingsRow.available && !dndSettingsRow.busy
                    text: dndSettingsRow.busy ? qsTr("Sending DND…")
                                              : dndSettingsRow.pending ? (dndSettingsRow.requestedActive ? qsTr("DND ON") : qsTr("DND OFF"))
                                                                       : dndSettingsRow.active ? qsTr("Last DND ON") : qsTr("Last DND OFF")
                    Accessible.role: Accessible.Button
                    Accessible.name: dndSettingsRow.busy ? qsTr("Sending DND request")
                                                         : !dndSettingsRow.available ? qsTr("PBX DND is not configured")
                                                         : dndSettingsRow.pending
                                                           ? (dndSettingsRow.requestedActive ? qsTr("DND on requested, unconfirmed. Click to request off")
                                                                                             : qsTr("DND off requested, unconfirmed. Click to request on"))
                                                           : dndSettingsRow.active ? qsTr("Last known DND on. Click to request off")
                                                                                   : qsTr("Last known DND off. Click to request on")
                    contentItem: Item {
                        implicitWidth: dndContent.implicitWidth
                        implicitHeight: dndContent.implicitHeight
                        Row {
                            id: dndContent
                            anchors.centerIn: parent
                            spacing: Utils.getSizeWithScreenRatio(8)
                            Text {
                                objectName: "dndStatusText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: dndStatusButton.text
                                color: dndSettingsRow.available ? "#FFFFFF" : DefaultStyle.grey_400
                                font.family: Typography.p1.family
                                font.pixelSize: Typography.p1.pixelSize
                                font.weight: Font.DemiBold
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Utils.getSizeWithScreenRatio(12)
                                height: width
                                radius: width / 2
                                color: dndSettingsRow.available ? "#FFFFFF" : DefaultStyle.grey_400
                            }
                        }
                    }
                    background: Rectangle {
                        objectName: "dndStatusBackground"
                        radius: height / 2
                        border.width: 1
                        border.color: dndSettingsRow.available ? "#66FFFFFF" : DefaultStyle.grey_200
                        color: dndStatusButton.stateColor
                        opacity: !dndStatusButton.enabled ? 0.6 : dndStatusButton.pressed ? 0.75
                                                                                           : dndStatusButton.hovered ? 0.9 : 1.0
                    }
                    onClicked: dndSettingsRow.presence.togglePbxDnd()
                }
            }
            SwitchSetting {
                objectName: "echoCancellationSwitch"
                Layout.fillWidth: true
                titleText: qsTr("settings_calls_echo_canceller_title")
                subTitleText: qsTr("settings_calls_echo_canceller_subtitle")
                propertyName: "echoCancellationEnabled"
                propertyOwner: SettingsCpp
            }
            // The calibration measures the echo delay of the chosen devices; the SIP core keeps the delay found, or that
            // the last calibration heard no echo (the outcome shown from the start of a later run).
            RowLayout {
                objectName: "echoCalibrationRow"
                Layout.fillWidth: true
                visible: SettingsCpp.echoCancellationEnabled
                spacing: Utils.getSizeWithScreenRatio(10)
                Text {
                    objectName: "echoCalibrationStatus"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    font: Typography.p1
                    color: SettingsCpp.echoCancellerCalibrationState === 2 ? DefaultStyle.danger_500_main
                                                                          : DefaultStyle.main2_600
                    text: {
                        // While a call is up the calibration is not offered: its beeps would go to the call's devices.
                        if (SettingsCpp.isInCall && SettingsCpp.echoCancellerCalibrationState !== 0)
                            //: "The calibration is not available during a call"
                            return qsTr("settings_calls_echo_canceller_calibration_in_call")
                        switch (SettingsCpp.echoCancellerCalibrationState) {
                        case 0:
                            return qsTr("settings_calls_echo_canceller_calibrating")
                        case 1:
                            return qsTr("settings_calls_echo_canceller_calibration_delay").arg(
                                        SettingsCpp.echoCancellationCalibration)
                        case 2:
                            return qsTr("settings_calls_echo_canceller_calibration_failed")
                        case 3:
                            return qsTr("settings_calls_echo_canceller_calibration_no_echo")
                        default:
                            // The delay a calibration measured before, kept by the SIP core; none before the first.
                            return SettingsCpp.echoCancellationCalibration >= 0
                                    ? qsTr("settings_calls_echo_canceller_calibration_delay").arg(
                                          SettingsCpp.echoCancellationCalibration)
                                      //: "Not measured"
                                    : qsTr("settings_calls_echo_canceller_calibration_not_measured")
                        }
                    }
                }
                MediumButton {
                    objectName: "echoCalibrationButton"
                    style: ButtonStyle.tertiary
                    text: qsTr("settings_calls_echo_canceller_calibrate")
                    enabled: SettingsCpp.echoCancellerCalibrationState !== 0 && !SettingsCpp.isInCall
                    onClicked: SettingsCpp.startEchoCancellerCalibration()
                }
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
                            // One line: the module's text wraps, and a wrapped text is cut at its end only.
                            wrapMode: Text.NoWrap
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
                    onClicked: Utils.openChooser(fileDialog, UtilsCpp)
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
