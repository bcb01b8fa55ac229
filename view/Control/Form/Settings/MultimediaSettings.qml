import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The audio and video devices and the two volumes, with a live microphone level.
// During a call (or when asked to) a choice applies at once; otherwise it edits
// the settings, which the settings page saves or undoes.
ColumnLayout {
    id: mainItem

    property var call: null
    property bool forceUpdatingDeviceWithoutSaving: false
    property bool ringerDevicesVisible: false
    property bool backgroundVisible: true
    property alias speakerVolume: speakerVolume.value
    property alias micVolume: microVolume.value
    property string speakerDevice: outputAudioDeviceCBox.currentText
    property string microDevice: inputAudioDeviceCBox.currentText
    readonly property bool applyAtOnce: call !== null && call !== undefined || forceUpdatingDeviceWithoutSaving

    spacing: Utils.getSizeWithScreenRatio(40)

    component SectionHeader: RowLayout {
        property alias iconSource: headerIcon.imageSource
        property alias title: headerTitle.text
        spacing: Utils.getSizeWithScreenRatio(8)
        EffectImage {
            id: headerIcon
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            imageWidth: Utils.getSizeWithScreenRatio(24)
            imageHeight: Utils.getSizeWithScreenRatio(24)
            colorizationColor: "#FFFFFF"
        }
        Text {
            id: headerTitle
            Layout.fillWidth: true
            font: Typography.p2l
            color: DefaultStyle.main2_600
        }
    }

    Connections {
        target: SettingsCpp
        ignoreUnknownSignals: true
        function onMicVolumeChanged(volume) {
            audioTestSlider.value = volume
        }
        function onCaptureDeviceChanged() {
            console.debug("capture device changed in settings, force changing it in combobox")
            inputAudioDeviceCBox.selectOwnerValue()
        }
    }

    RoundedPane {
        id: pane
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.preferredHeight: contentItem.implicitHeight + topPadding + bottomPadding
        background.visible: mainItem.backgroundVisible
        padding: mainItem.backgroundVisible ? Utils.getSizeWithScreenRatio(25) : 0
        contentItem: ColumnLayout {
            spacing: mainItem.spacing
            Component.onCompleted: {
                SettingsCpp.accessCallSettings()
                audioTestSliderTimer.start()
            }
            Component.onDestruction: {
                audioTestSliderTimer.stop()
                SettingsCpp.closeCallSettings()
            }

            ColumnLayout {
                objectName: "ringerSection"
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: mainItem.ringerDevicesVisible
                SectionHeader {
                    iconSource: AppIcons.bellRinger
                    //: "Ringtone - Incoming calls"
                    title: qsTr("multimedia_settings_ringer_title")
                }
                ComboSetting {
                    objectName: "ringerDevicesCbox"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                    entries: SettingsCpp.ringerDevices
                    propertyName: "ringerDevice"
                    propertyOwner: SettingsCpp
                    textRole: "display_name"
                    Accessible.name: qsTr("choose_something_accessible_name").arg(qsTr("multimedia_settings_ringer_title"))
                }
                Item {
                    Layout.fillHeight: true
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(12)
                SectionHeader {
                    iconSource: AppIcons.speaker
                    //: "Speakers"
                    title: qsTr("multimedia_settings_speaker_title")
                }
                ComboSetting {
                    id: outputAudioDeviceCBox
                    objectName: "outputAudioDeviceCBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                    entries: SettingsCpp.playbackDevices
                    propertyName: "playbackDevice"
                    propertyOwner: SettingsCpp
                    textRole: "display_name"
                    Accessible.name: qsTr("choose_something_accessible_name").arg(qsTr("multimedia_settings_speaker_title"))
                    onCurrentValueChanged: {
                        if (mainItem.applyAtOnce && currentValue !== undefined)
                            SettingsCpp.lSetPlaybackDevice(currentValue)
                    }
                }
                Slider {
                    id: speakerVolume
                    objectName: "speakerVolume"
                    Layout.fillWidth: true
                    from: 0.0
                    to: 1.0
                    value: SettingsCpp.playbackGain !== undefined ? SettingsCpp.playbackGain : 0
                    //: "%1 volume"
                    Accessible.name: qsTr("device_volume_accessible_name").arg(qsTr("multimedia_settings_speaker_title"))
                    onMoved: {
                        if (mainItem.applyAtOnce)
                            SettingsCpp.lSetPlaybackGain(value)
                        else
                            SettingsCpp.playbackGain = value
                    }
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(12)
                SectionHeader {
                    iconSource: AppIcons.microphone
                    //: "Microphone"
                    title: qsTr("multimedia_settings_microphone_title")
                }
                ComboSetting {
                    id: inputAudioDeviceCBox
                    objectName: "inputAudioDeviceCBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                    entries: SettingsCpp.captureDevices
                    propertyName: "captureDevice"
                    propertyOwner: SettingsCpp
                    textRole: "display_name"
                    Accessible.name: qsTr("choose_something_accessible_name").arg(qsTr("multimedia_settings_microphone_title"))
                    onCurrentValueChanged: {
                        if (mainItem.applyAtOnce && currentValue !== undefined)
                            SettingsCpp.lSetCaptureDevice(currentValue)
                    }
                }
                Slider {
                    id: microVolume
                    objectName: "microVolume"
                    Layout.fillWidth: true
                    from: 0.0
                    to: 1.0
                    value: SettingsCpp.captureGain !== undefined ? SettingsCpp.captureGain : 0
                    Accessible.name: qsTr("device_volume_accessible_name").arg(qsTr("multimedia_settings_microphone_title"))
                    onMoved: {
                        if (mainItem.applyAtOnce)
                            SettingsCpp.lSetCaptureGain(value)
                        else
                            SettingsCpp.captureGain = value
                    }
                }
                Timer {
                    id: audioTestSliderTimer
                    interval: 50
                    repeat: true
                    running: false
                    onTriggered: SettingsCpp.updateMicVolume()
                }
                Control.Slider {
                    id: audioTestSlider
                    objectName: "audioTestSlider"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                    enabled: false
                    from: 0.0
                    to: 1.0
                    handle: Item {}
                    background: Rectangle {
                        x: audioTestSlider.leftPadding
                        y: audioTestSlider.topPadding + audioTestSlider.availableHeight / 2 - height / 2
                        implicitWidth: Utils.getSizeWithScreenRatio(200)
                        implicitHeight: Utils.getSizeWithScreenRatio(10)
                        width: audioTestSlider.availableWidth
                        height: implicitHeight
                        radius: Utils.getSizeWithScreenRatio(2)
                        color: DefaultStyle.grey_850
                        Rectangle {
                            objectName: "levelBar"
                            width: audioTestSlider.visualPosition * parent.width
                            height: parent.height
                            radius: Utils.getSizeWithScreenRatio(2)
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0.0; color: DefaultStyle.vue_meter_light_green }
                                GradientStop { position: 1.0; color: DefaultStyle.vue_meter_dark_green }
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                objectName: "cameraSection"
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: SettingsCpp.videoEnabled === true
                SectionHeader {
                    iconSource: AppIcons.videoCamera
                    //: "Camera"
                    title: qsTr("multimedia_settings_camera_title")
                }
                ComboSetting {
                    id: videoDevicesCbox
                    objectName: "videoDevicesCbox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                    entries: SettingsCpp.videoDevices
                    propertyName: "videoDevice"
                    propertyOwner: SettingsCpp
                    Accessible.name: qsTr("choose_something_accessible_name").arg(qsTr("multimedia_settings_camera_title"))
                    onCurrentValueChanged: {
                        if (mainItem.applyAtOnce && currentValue !== undefined)
                            SettingsCpp.lSetVideoDevice(currentValue)
                    }
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
