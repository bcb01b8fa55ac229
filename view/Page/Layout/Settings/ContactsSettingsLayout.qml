import QtQuick
import QtQuick.Layouts
import Talvio

// The contacts' directories: the LDAP servers of the contact search, each switched on
// or off here, and the CardDAV address book (one at most), each kind in a provider list
// whose rows open their editor on the same stack. Save saves the listed servers and
// books, a book then synchronising.
AbstractSettingsLayout {
    id: mainItem

    property string layoutsPath: "qrc:/qt/qml/Talvio/view/Page/Layout/Settings"

    function layoutUrl(name) {
        return layoutsPath + "/" + name + ".qml"
    }
    // A new directory of the kind ("Ldap" or "Carddav"), not yet in the SIP core, child of the page.
    function createGuiObject(name) {
        return Qt.createQmlObject("import Talvio; " + name + "Gui{}", mainItem)
    }

    width: parent ? parent.width : 0
    contentModel: [{
            "title": qsTr("settings_contacts_ldap_title"),
            "subTitle": qsTr("settings_contacts_ldap_subtitle"),
            "contentComponent": ldapComponent,
            "hideTopMargin": true
        }, {
            "title": qsTr("settings_contacts_carddav_title"),
            "subTitle": qsTr("settings_contacts_carddav_subtitle").replace("Talvio", applicationName),
            "contentComponent": carddavComponent,
            "hideTopMargin": true
        }]

    Component {
        id: ldapComponent
        ContactsSettingsProviderLayout {
            id: ldapProviders
            addText: qsTr("settings_contacts_add_ldap_server_title")
            editText: qsTr("settings_contacts_edit_ldap_server_title")
            accessibleEditButtonText: qsTr("edit_ldap_server_accessible_name")
            accessibleUseButtonText: qsTr("use_ldap_server_accessible_name")
            newItemKind: "Ldap"
            settingsLayout: mainItem.layoutUrl("LdapSettingsLayout")
            proxyModel: LdapProxy {}
            owner: mainItem
            titleProperty: "serverUrl"
            supportsEnableDisable: true
            showAddButton: true
            Connections {
                target: mainItem
                function onSave() {
                    ldapProviders.save()
                }
                function onUndo() {
                    ldapProviders.undo()
                }
            }
        }
    }

    Component {
        id: carddavComponent
        ContactsSettingsProviderLayout {
            id: carddavProviders
            addText: qsTr("settings_contacts_add_carddav_server_title")
            editText: qsTr("settings_contacts_edit_carddav_server_title")
            accessibleEditButtonText: qsTr("edit_cardav_server_accessible_name")
            accessibleUseButtonText: qsTr("use_cardav_server_accessible_name")
            newItemKind: "Carddav"
            settingsLayout: mainItem.layoutUrl("CarddavSettingsLayout")
            proxyModel: CarddavProxy {
                onModelReset: carddavProviders.showAddButton = count === 0
            }
            owner: mainItem
            titleProperty: "displayName"
            problemProperty: "syncError"
            Connections {
                target: mainItem
                function onSave() {
                    carddavProviders.save()
                }
                function onUndo() {
                    carddavProviders.undo()
                }
            }
        }
    }
}
