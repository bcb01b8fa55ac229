import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// How the media of the call are encrypted, as the call reports it: the kind of
// encryption and, for ZRTP, the algorithms agreed on, with the code check for a
// ZRTP call outside any conference.
ColumnLayout {
    id: mainItem

    property var call
    readonly property var core: call && call.core ? call.core : null
    readonly property bool isZrtp: !!core && core.encryption === TalvioEnums.MediaEncryption.Zrtp
    readonly property var zrtpStats: isZrtp ? core.zrtpStats : null

    signal encryptionValidationRequested

    function zrtpField(name) {
        return mainItem.zrtpStats && mainItem.zrtpStats[name] ? mainItem.zrtpStats[name] : ""
    }

    RoundedPane {
        Layout.fillWidth: true
        backgroundColor: DefaultStyle.grey_0
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(16)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            Text {
                Layout.alignment: Qt.AlignHCenter
                //: "Encryption:"
                text: qsTr("call_stats_media_encryption_title")
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Typography.p2.weight
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(7)
                Text {
                    objectName: "encryptionLine"
                    Layout.alignment: Qt.AlignHCenter
                    //: "Media encryption: %1%2"
                    text: qsTr("call_stats_media_encryption").arg(mainItem.core ? mainItem.core.encryptionString : "").arg("")
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 500
                }
                ColumnLayout {
                    objectName: "zrtpAlgorithms"
                    visible: mainItem.isZrtp
                    Repeater {
                        model: [{ "label": qsTr("call_stats_zrtp_cipher_algo"), "field": "cipherAlgo" },
                                { "label": qsTr("call_stats_zrtp_key_agreement_algo"), "field": "keyAgreementAlgo" },
                                { "label": qsTr("call_stats_zrtp_hash_algo"), "field": "hashAlgo" },
                                { "label": qsTr("call_stats_zrtp_auth_tag_algo"), "field": "authenticationAlgo" },
                                { "label": qsTr("call_stats_zrtp_sas_algo"), "field": "sasAlgo" }]
                        delegate: Text {
                            required property var modelData
                            Layout.alignment: Qt.AlignHCenter
                            text: modelData.label.arg(mainItem.zrtpField(modelData.field))
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: 500
                        }
                    }
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
    Button {
        objectName: "encryptionValidationButton"
        Layout.fillWidth: true
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(13)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        visible: mainItem.isZrtp && !mainItem.core.conference
        style: ButtonStyle.main
        //: "Encryption validation"
        text: qsTr("call_zrtp_validation_button_label")
        onClicked: mainItem.encryptionValidationRequested()
    }
}
