import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The editor of one LDAP directory of the contact search. Each value goes to the
// directory's editable copy as it is typed; Save re-creates the directory in the SIP
// core from them, and says so once the SIP core has done it (or that it has not).
// StartTLS is on for a new directory; a bind password that would go without TLS is
// sent only once the user confirms it here.
AbstractSettingsLayout {
    id: mainItem

    property alias ldapGui: mainItem.model
    property bool isNew: false
    // A save was asked for and its result is awaited.
    property bool savePending: false

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_contacts_ldap_title"),
            "subTitle": qsTr("settings_contacts_ldap_subtitle"),
            "contentComponent": formComponent
        }]
    topbarOptionalComponent: Component {
        Button {
            objectName: "deleteLdapButton"
            visible: !mainItem.isNew
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
            style: ButtonStyle.noBackground
            icon.source: AppIcons.trashCan
            icon.width: Utils.getSizeWithScreenRatio(30)
            icon.height: Utils.getSizeWithScreenRatio(30)
            Accessible.name: qsTr("delete_ldap_server_accessible_name")
            onClicked: {
                var core = mainItem.ldapGui.core
                var stack = mainItem.container
                UtilsCpp.getMainWindow().showConfirmationLambdaPopup("", qsTr("settings_contacts_ldap_delete_confirmation_message"), "",
                                                                     function (confirmed) {
                                                                         if (!confirmed)
                                                                             return
                                                                         core.remove()
                                                                         stack.pop()
                                                                     })
            }
        }
    }

    onSave: {
        var core = ldapGui ? ldapGui.core : null
        if (!core) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("settings_contacts_ldap_still_preparing_toast"), false)
            return
        }
        if (!core.isValid()) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_ldap_error_toast"), false)
            return
        }
        // The core turns saved once the SIP core holds the directory again.
        savePending = true
        core.saved = false
        core.save()
    }

    Connections {
        target: mainItem.ldapGui ? mainItem.ldapGui.core : null
        function onSavedChanged() {
            if (!mainItem.savePending || !mainItem.ldapGui.core.saved)
                return
            mainItem.savePending = false
            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"), qsTr("settings_contacts_ldap_success_toast"), true)
        }
        // The SIP core kept the directory it had: after a Save, or after a change of the
        // debug switch, which applies at once.
        function onSaveFailed() {
            mainItem.savePending = false
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_ldap_error_toast"), false)
        }
        function onPasswordNotStored() {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_ldap_password_not_stored_toast"), false)
        }
        function onPasswordNotDeleted() {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_ldap_password_not_deleted_toast"), false)
        }
    }

    // The form shows once the directory's core is there: a new one is made on the SIP-core
    // thread, which may take a while when the SIP core is busy.
    Component {
        id: formComponent
        ColumnLayout {
            Text {
                objectName: "preparingText"
                Layout.fillWidth: true
                visible: !form.active
                text: qsTr("settings_contacts_ldap_preparing_text")
                font: Typography.p1
                color: DefaultStyle.main2_600
                wrapMode: Text.WordWrap
            }
            Loader {
                id: form
                Layout.fillWidth: true
                active: !!mainItem.ldapGui && !!mainItem.ldapGui.core
                sourceComponent: fieldsComponent
            }
        }
    }
    Component {
        id: fieldsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(16)
            LdapField {
                objectName: "ldapServerUrlField"
                title: qsTr("settings_contacts_ldap_server_url_title")
                propertyName: "serverUrl"
            }
            LdapField {
                objectName: "ldapBindDnField"
                title: qsTr("settings_contacts_ldap_bind_dn_title")
                propertyName: "bindDn"
            }
            LdapField {
                objectName: "ldapPasswordField"
                title: qsTr("settings_contacts_ldap_password_title")
                propertyName: "password"
                hidden: true
            }
            LdapSwitch {
                objectName: "ldapTlsSwitch"
                titleText: qsTr("settings_contacts_ldap_use_tls_title")
                propertyName: "tls"
            }
            // A bind password that would go without TLS: the page says why that is
            // dangerous, and the directory is searched with it only once the user
            // confirms it.
            Text {
                id: ldapPasswordInClearWarning
                objectName: "ldapPasswordInClearWarning"
                Layout.fillWidth: true
                visible: !!mainItem.ldapGui && !!mainItem.ldapGui.core && mainItem.ldapGui.core.passwordInClear
                text: qsTr("settings_contacts_ldap_password_in_clear_warning")
                font: Typography.p1
                color: DefaultStyle.danger_500_main
                wrapMode: Text.WordWrap
            }
            LdapSwitch {
                objectName: "ldapPasswordWithoutTlsSwitch"
                visible: ldapPasswordInClearWarning.visible
                titleText: qsTr("settings_contacts_ldap_password_without_tls_title")
                subTitleText: qsTr("settings_contacts_ldap_password_without_tls_subtitle")
                propertyName: "passwordWithoutTls"
            }
            LdapField {
                objectName: "ldapBaseObjectField"
                title: qsTr("settings_contacts_ldap_search_base_title")
                propertyName: "baseObject"
            }
            LdapField {
                objectName: "ldapFilterField"
                title: qsTr("settings_contacts_ldap_search_filter_title")
                propertyName: "filter"
            }
            NumberField {
                objectName: "ldapLimitField"
                title: qsTr("settings_contacts_ldap_max_results_title")
                propertyName: "limit"
            }
            NumberField {
                objectName: "ldapDelayField"
                title: qsTr("settings_contacts_ldap_request_delay_title")
                propertyName: "delay"
            }
            NumberField {
                objectName: "ldapTimeoutField"
                title: qsTr("settings_contacts_ldap_request_timeout_title")
                propertyName: "timeout"
            }
            NumberField {
                objectName: "ldapMinCharactersField"
                title: qsTr("settings_contacts_ldap_min_characters_title")
                propertyName: "minCharacters"
            }
            LdapField {
                objectName: "ldapNameAttributeField"
                title: qsTr("settings_contacts_ldap_name_attributes_title")
                propertyName: "nameAttribute"
            }
            LdapField {
                objectName: "ldapSipAttributeField"
                title: qsTr("settings_contacts_ldap_sip_attributes_title")
                propertyName: "sipAttribute"
            }
            LdapField {
                objectName: "ldapSipDomainField"
                title: qsTr("settings_contacts_ldap_sip_domain_title")
                propertyName: "sipDomain"
            }
            LdapSwitch {
                objectName: "ldapDebugSwitch"
                titleText: qsTr("settings_contacts_ldap_debug_title")
                propertyName: "debug"
            }
        }
    }

    component LdapField: DecoratedTextField {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.ldapGui
        toValidate: true
    }
    component NumberField: LdapField {
        validator: RegularExpressionValidator {
            regularExpression: /[0-9]+/
        }
    }
    component LdapSwitch: SwitchSetting {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.ldapGui
    }
}
