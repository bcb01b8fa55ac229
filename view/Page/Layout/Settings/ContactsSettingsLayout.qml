import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The contacts' directories: the LDAP servers of the contact search, each switched on
// or off here, and the CardDAV address book (one at most), each opened in its editor on
// the same stack. Save saves the listed servers and books, a book then synchronising.
AbstractSettingsLayout {
    id: mainItem

    property string layoutsPath: "qrc:/qt/qml/Talvio/view/Page/Layout/Settings"

    function layoutUrl(name) {
        return layoutsPath + "/" + name + ".qml"
    }
    function createGuiObject(name) {
        return Qt.createQmlObject("import Talvio; " + name + "Gui{}", mainItem)
    }
    function openLdapEditor(gui, isNew) {
        container.push(layoutUrl("LdapSettingsLayout"), {
                           "titleText": isNew ? qsTr("settings_contacts_add_ldap_server_title") : qsTr(
                                                    "settings_contacts_edit_ldap_server_title"),
                           "model": gui,
                           "container": container,
                           "isNew": isNew
                       })
    }
    function openEditor(gui, isNew) {
        container.push(layoutUrl("CarddavSettingsLayout"), {
                           "titleText": isNew ? qsTr("settings_contacts_add_carddav_server_title") : qsTr(
                                                    "settings_contacts_edit_carddav_server_title"),
                           "model": gui,
                           "container": container,
                           "isNew": isNew
                       })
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
        ColumnLayout {
            id: ldapList
            property var newItemGui: mainItem.createGuiObject("Ldap")
            spacing: 0
            // Reloaded whenever it shows again (back from an editor).
            onVisibleChanged: if (visible) ldapProxy.updateView()
            Component.onCompleted: ldapProxy.updateView()
            Connections {
                target: mainItem
                function onSave() {
                    for (var i = 0; i < ldapRows.count; ++i) {
                        var row = ldapRows.itemAt(i)
                        if (row && row.modelData && row.modelData.core)
                            row.modelData.core.save()
                    }
                }
                function onUndo() {
                    for (var i = 0; i < ldapRows.count; ++i) {
                        var row = ldapRows.itemAt(i)
                        if (row && row.modelData && row.modelData.core)
                            row.modelData.core.undo()
                    }
                }
            }
            Repeater {
                id: ldapRows
                objectName: "ldapRows"
                model: LdapProxy {
                    id: ldapProxy
                    onModelReset: ldapList.newItemGui = mainItem.createGuiObject("Ldap")
                }
                delegate: RowLayout {
                    id: ldapRow
                    required property var modelData
                    readonly property string title: modelData && modelData.core ? modelData.core.serverUrl : ""
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(74)
                    // Said once the SIP core has saved the directory, while this page shows.
                    Connections {
                        target: ldapRow.modelData ? ldapRow.modelData.core : null
                        enabled: ldapList.visible
                        function onSavedChanged() {
                            if (ldapRow.modelData.core.saved)
                                UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"),
                                                              qsTr("information_popup_changes_saved"), true)
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: ldapRow.title
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    Button {
                        objectName: "editLdapButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.pencil
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        Accessible.name: qsTr("edit_ldap_server_accessible_name").arg(ldapRow.title)
                        onClicked: mainItem.openLdapEditor(ldapRow.modelData, false)
                    }
                    Switch {
                        id: ldapSwitch
                        objectName: "useLdapSwitch"
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        checked: !!ldapRow.modelData && !!ldapRow.modelData.core && ldapRow.modelData.core.enabled
                        Accessible.name: qsTr("use_ldap_server_accessible_name").arg(ldapRow.title)
                        onToggled: enabledBinding.when = true
                    }
                    Binding {
                        id: enabledBinding
                        target: ldapRow.modelData ? ldapRow.modelData.core : null
                        property: "enabled"
                        value: ldapSwitch.checked
                        when: false
                        restoreMode: Binding.RestoreNone
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "addLdapButton"
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    pressedTextColor: "#FFFFFF"
                    text: qsTr("add")
                    Accessible.name: qsTr("settings_contacts_add_ldap_server_title")
                    onClicked: mainItem.openLdapEditor(ldapList.newItemGui, true)
                }
            }
        }
    }

    Component {
        id: carddavComponent
        ColumnLayout {
            id: carddavList
            property var newItemGui: mainItem.createGuiObject("Carddav")
            property bool showAddButton: false
            spacing: 0
            // Reloaded whenever it shows again (back from an editor).
            onVisibleChanged: if (visible) carddavProxy.updateView()
            Component.onCompleted: carddavProxy.updateView()
            Connections {
                target: mainItem
                function onSave() {
                    for (var i = 0; i < carddavRows.count; ++i) {
                        var row = carddavRows.itemAt(i)
                        if (row && row.modelData && row.modelData.core)
                            row.modelData.core.save()
                    }
                }
            }
            Repeater {
                id: carddavRows
                objectName: "carddavRows"
                model: CarddavProxy {
                    id: carddavProxy
                    onModelReset: {
                        carddavList.showAddButton = count === 0
                        carddavList.newItemGui = mainItem.createGuiObject("Carddav")
                    }
                }
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(74)
                    Text {
                        Layout.fillWidth: true
                        text: modelData.core.displayName
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    Button {
                        objectName: "editCarddavButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.pencil
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        Accessible.name: qsTr("edit_cardav_server_accessible_name").arg(modelData.core.displayName)
                        onClicked: mainItem.openEditor(modelData, false)
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "addCarddavButton"
                    visible: carddavList.showAddButton
                    style: ButtonStyle.main
                    textColor: "#FFFFFF"
                    hoveredTextColor: "#FFFFFF"
                    pressedTextColor: "#FFFFFF"
                    text: qsTr("add")
                    Accessible.name: qsTr("settings_contacts_add_carddav_server_title")
                    onClicked: mainItem.openEditor(carddavList.newItemGui, true)
                }
            }
        }
    }
}
