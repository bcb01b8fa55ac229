import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The SIP parameters of one account: voicemail addresses, registrar, outbound proxy,
// NAT traversal, AVPF, bundle, expiry and the conference, key and CCMP servers. The
// edits wait in the account's core until Save, which writes them into the account;
// each value that the account refuses is told in a popup of its own.
AbstractSettingsLayout {
    id: mainItem

    property alias account: mainItem.model

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_title"),
            "subTitle": "",
            "contentComponent": generalParametersComponent
        }, {
            "title": qsTr("settings_account_title"),
            "subTitle": "",
            "contentComponent": advancedParametersComponent
        }]

    onSave: if (account) account.core.save()
    onUndo: if (account) account.core.undo()

    Connections {
        enabled: !!mainItem.account
        target: mainItem.account ? mainItem.account.core : null
        // Only a save says so: dropping the edits ("Do not save") marks the account saved too.
        function onSaved() {
            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"), qsTr("contact_editor_saved_changes_toast"), true,
                                          UtilsCpp.getMainWindow())
        }
        function onSetValueFailed(error) {
            if (error && error.length > 0)
                UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), error, false, UtilsCpp.getMainWindow())
        }
    }

    Component {
        id: generalParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            AccountParameterField {
                objectName: "mwiServerAddressField"
                title: qsTr("account_settings_mwi_uri_title")
                tooltip: qsTr("mwi_server_address_tooltip")
                propertyName: "mwiServerAddress"
                // The SIP core is never given an address that ends with a full stop.
                isValid: function (text) {
                    return text.length === 0 || !text.endsWith(".")
                }
            }
            AccountParameterField {
                objectName: "voicemailAddressField"
                title: qsTr("account_settings_voicemail_uri_title")
                tooltip: qsTr("voicemail_address_tooltip")
                propertyName: "voicemailAddress"
            }
        }
    }

    Component {
        id: advancedParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            AccountParameterField {
                objectName: "registrarUriField"
                title: qsTr("account_settings_registrar_uri_title")
                propertyName: "registrarUri"
            }
            AccountParameterField {
                objectName: "outboundProxyUriField"
                title: qsTr("account_settings_sip_proxy_url_title")
                tooltip: qsTr("login_proxy_server_url_tooltip")
                propertyName: "outboundProxyUri"
            }
            AccountParameterField {
                objectName: "stunServerField"
                title: qsTr("account_settings_stun_server_url_title")
                propertyName: "stunServer"
            }
            AccountParameterSwitch {
                objectName: "iceEnabledSwitch"
                titleText: qsTr("account_settings_enable_ice_title")
                propertyName: "iceEnabled"
            }
            AccountParameterSwitch {
                objectName: "avpfEnabledSwitch"
                titleText: qsTr("account_settings_avpf_title")
                propertyName: "avpfEnabled"
            }
            AccountParameterSwitch {
                objectName: "bundleModeEnabledSwitch"
                titleText: qsTr("account_settings_bundle_mode_title")
                propertyName: "bundleModeEnabled"
            }
            AccountParameterField {
                objectName: "expireField"
                title: qsTr("account_settings_expire_title")
                propertyName: "expire"
                canBeEmpty: false
                isValid: function (text) {
                    return !isNaN(Number(text))
                }
            }
            AccountParameterField {
                objectName: "conferenceFactoryAddressField"
                title: qsTr("account_settings_conference_factory_uri_title")
                propertyName: "conferenceFactoryAddress"
            }
            AccountParameterField {
                objectName: "audioVideoConferenceFactoryAddressField"
                title: qsTr("account_settings_audio_video_conference_factory_uri_title")
                propertyName: "audioVideoConferenceFactoryAddress"
            }
            AccountParameterField {
                objectName: "limeServerUrlField"
                title: qsTr("account_settings_lime_server_url_title")
                propertyName: "limeServerUrl"
            }
            AccountParameterField {
                objectName: "ccmpServerUrlField"
                title: qsTr("account_settings_ccmp_server_url_title")
                propertyName: "ccmpServerUrl"
                followsCore: false
            }
        }
    }

    // A text field of the account's core, checked as it is typed; it shows the core's
    // value again when the core changes (after a save, the value the account holds).
    component AccountParameterField: DecoratedTextField {
        id: field
        property bool followsCore: true
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.account
        toValidate: true
        Connections {
            enabled: field.followsCore
            target: mainItem.account ? mainItem.account.core : null
            ignoreUnknownSignals: true
            function onMwiServerAddressChanged() { field.follow("mwiServerAddress") }
            function onVoicemailAddressChanged() { field.follow("voicemailAddress") }
            function onRegistrarUriChanged() { field.follow("registrarUri") }
            function onOutboundProxyUriChanged() { field.follow("outboundProxyUri") }
            function onStunServerChanged() { field.follow("stunServer") }
            function onExpireChanged() { field.follow("expire") }
            function onConferenceFactoryAddressChanged() { field.follow("conferenceFactoryAddress") }
            function onAudioVideoConferenceFactoryAddressChanged() { field.follow("audioVideoConferenceFactoryAddress") }
            function onLimeServerUrlChanged() { field.follow("limeServerUrl") }
        }
        function follow(name) {
            if (name !== propertyName || !mainItem.account)
                return
            var value = mainItem.account.core[name]
            var shown = value === undefined || value === null ? "" : String(value)
            if (text !== shown)
                text = shown
        }
    }

    component AccountParameterSwitch: SwitchSetting {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.account
    }
}
