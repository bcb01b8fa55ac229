import QtQuick
import Talvio
import SettingsCpp

// The application's settings menu.
AbstractSettingsMenu {
    id: mainItem
    objectName: "settingsPage"

    layoutsPath: "qrc:/qt/qml/Talvio/view/Page/Layout/Settings"
    titleText: qsTr("settings_title")
    families: [{
            "title": qsTr("settings_calls_title"),
            "layout": "CallSettingsLayout"
        }, {
            "title": qsTr("Call Control"),
            "layout": "CallControlSettingsLayout"
        }, {
            "title": qsTr("CRM"),
            "layout": "CrmSettingsLayout"
        }, {
            "title": qsTr("AI"),
            "layout": "AiSettingsLayout"
        }, {
            "title": qsTr("Call forwarding"),
            "layout": "CallForwardSettingsLayout",
            "visible": !SettingsCpp.disableCallForward
        }, {
            "title": qsTr("settings_conversations_title"),
            "layout": "ChatSettingsLayout",
            "visible": !SettingsCpp.disableChatFeature
        }, {
            "title": qsTr("settings_contacts_title"),
            "layout": "ContactsSettingsLayout"
        }, {
            "title": qsTr("settings_meetings_title"),
            "layout": "MeetingsSettingsLayout",
            "visible": !SettingsCpp.disableMeetingsFeature
        }, {
            "title": qsTr("settings_network_title"),
            "layout": "NetworkSettingsLayout"
        }, {
            "title": qsTr("settings_advanced_title"),
            "layout": "AdvancedSettingsLayout"
        }]

    onGoBackRequested: goBack()
    Component.onCompleted: SettingsCpp.isSaved = true
}
