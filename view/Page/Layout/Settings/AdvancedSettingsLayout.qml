import QtQuick
import QtQuick.Layouts
import Talvio
import SettingsCpp
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle
import "codecEdits.js" as CodecEdits

// The settings without a page of their own: start with the session, the remote
// provisioning address with an immediate refresh, media encryption, the audio and
// video codecs (one downloaded on request) and the frame-rate overlay. The codec
// switches are applied by the next Save of the settings, from whichever page.
AbstractSettingsLayout {
    id: mainItem

    // Hands the address to the provisioning manager, which checks it strictly and
    // applies the configuration it downloads.
    function refreshProvisioning(address) {
        if (!UtilsCpp.isValidURL(address)) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_advanced_invalid_url_message"), false)
            return
        }
        AppCpp.provisioning.refresh(address)
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_system_title"),
            "subTitle": "",
            "contentComponent": systemComponent
        }, {
            "title": qsTr("settings_remote_provisioning_title"),
            "subTitle": "",
            "contentComponent": provisioningComponent,
            "hideTopSeparator": true
        }, {
            "title": qsTr("settings_security_title"),
            "subTitle": "",
            "contentComponent": securityComponent
        }, {
            "title": qsTr("settings_advanced_audio_codecs_title"),
            "subTitle": "",
            "contentComponent": audioCodecsComponent
        }, {
            "title": qsTr("settings_advanced_video_codecs_title"),
            "subTitle": "",
            "contentComponent": videoCodecsComponent
        }, {
            "title": "",
            "subTitle": "",
            "contentComponent": hideFpsComponent
        }]

    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: systemComponent
        SwitchSetting {
            objectName: "autoStartSwitch"
            titleText: qsTr("settings_advanced_auto_start_title").arg(applicationName)
            propertyOwner: SettingsCpp
            propertyName: "autoStart"
        }
    }

    Component {
        id: provisioningComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(6)
            // The field's own writes stay here: only the button hands the address over.
            QtObject {
                id: typedAddress
                property string url
            }
            DecoratedTextField {
                id: configUri
                objectName: "provisioningUrlField"
                Layout.fillWidth: true
                title: qsTr("settings_advanced_remote_provisioning_url")
                propertyOwner: typedAddress
                propertyName: "url"
                toValidate: true
                Component.onCompleted: text = AppCpp.provisioning ? AppCpp.provisioning.url : ""
            }
            SmallButton {
                objectName: "provisioningRefreshButton"
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                style: ButtonStyle.tertiary
                enabled: !!AppCpp.provisioning && !AppCpp.provisioning.busy
                text: AppCpp.provisioning && AppCpp.provisioning.busy ? qsTr("Refreshing…") : qsTr("Refresh and apply")
                Accessible.name: qsTr("download_apply_remote_provisioning_accessible_name")
                onClicked: mainItem.refreshProvisioning(configUri.text)
            }
            Text {
                objectName: "provisioningStatus"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                color: DefaultStyle.grey_1000
                font: Typography.p2
                text: AppCpp.provisioning && AppCpp.provisioning.status.length > 0 ? AppCpp.provisioning.status
                                                                                   : qsTr("Configuration refreshes hourly. Changes wait until active calls finish.")
            }
        }
    }

    Component {
        id: securityComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            Text {
                text: qsTr("settings_advanced_media_encryption_title")
                font.pixelSize: Typography.p2l.pixelSize
                font.weight: Typography.p2l.weight
                color: DefaultStyle.main2_600
            }
            ComboSetting {
                objectName: "mediaEncryptionCombo"
                Layout.fillWidth: true
                entries: SettingsCpp.mediaEncryptions
                propertyName: "mediaEncryption"
                propertyOwner: SettingsCpp
                textRole: "display_name"
                accessibleLabel: qsTr("settings_advanced_media_encryption_title")
            }
            SwitchSetting {
                objectName: "mediaEncryptionMandatorySwitch"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                titleText: qsTr("settings_advanced_media_encryption_mandatory_title")
                propertyOwner: SettingsCpp
                propertyName: "mediaEncryptionMandatory"
            }
        }
    }

    Component {
        id: audioCodecsComponent
        CodecList {
            objectName: "audioCodecList"
            model: PayloadTypeProxy {
                filterType: PayloadTypeProxy.Audio | PayloadTypeProxy.NotDownloadable
            }
            // The rate of the sound, as users know a codec (G722 carries 16 kHz over an 8000 Hz RTP clock).
            subTitleOf: function (core) {
                //: The rate of an audio codec's sound: "%1 kHz"
                return qsTr("settings_advanced_audio_codec_rate").arg(core.sampleRate / 1000)
            }
        }
    }

    Component {
        id: videoCodecsComponent
        ColumnLayout {
            spacing: 0
            CodecList {
                objectName: "videoCodecList"
                Layout.fillWidth: true
                model: PayloadTypeProxy {
                    id: videoPayloadTypeProxy
                    filterType: PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable
                }
            }
            ListView {
                objectName: "downloadableCodecList"
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                spacing: Utils.getSizeWithScreenRatio(10)
                interactive: false
                model: PayloadTypeProxy {
                    id: downloadableVideoPayloadTypeProxy
                    filterType: PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable
                }
                delegate: SwitchSetting {
                    id: downloadableRow
                    required property var modelData
                    width: ListView.view ? ListView.view.width : 0
                    height: Math.max(Utils.getSizeWithScreenRatio(32), implicitHeight)
                    titleText: Utils.capitalizeFirstLetter(modelData.core.mimeType)
                    subTitleText: modelData.core.encoderDescription
                    onToggled: {
                        Utils.openCodecOnlineInstallerDialog(UtilsCpp.getMainWindow(), modelData.core, function () {
                            downloadableRow.checked = false
                        }, function () {
                            videoPayloadTypeProxy.reload()
                            downloadableVideoPayloadTypeProxy.reload()
                        }, function () {
                            downloadableRow.checked = false
                        })
                    }
                }
            }
        }
    }

    Component {
        id: hideFpsComponent
        SwitchSetting {
            objectName: "hideFpsSwitch"
            titleText: qsTr("settings_advanced_hide_fps_title")
            propertyOwner: SettingsCpp
            propertyName: "hideFps"
        }
    }

    // The installed codecs of a proxy, one switch each; a change waits for the next Save.
    component CodecList: ListView {
        property var subTitleOf: function (core) {
            return core.encoderDescription
        }
        implicitHeight: contentHeight
        height: contentHeight
        spacing: Utils.getSizeWithScreenRatio(10)
        interactive: false
        delegate: Component {
            SwitchSetting {
                required property var modelData
                objectName: "codec_" + modelData.core.mimeType
                width: ListView.view ? ListView.view.width : 0
                height: Math.max(Utils.getSizeWithScreenRatio(32), implicitHeight)
                titleText: Utils.capitalizeFirstLetter(modelData.core.mimeType)
                subTitleText: ListView.view ? ListView.view.subTitleOf(modelData.core) : ""
                propertyOwnerGui: modelData
                propertyName: "enabled"
                Connections {
                    target: modelData.core
                    function onChanged() {
                        CodecEdits.track(SettingsCpp, modelData)
                        SettingsCpp.isSaved = false
                    }
                }
            }
        }
    }
}
