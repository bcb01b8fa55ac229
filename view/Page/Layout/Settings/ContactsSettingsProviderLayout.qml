import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// One kind of contact directory of the contacts page: a row per directory (its name,
// an edit button and, where the kind has one, its switch), then an Add button. The page
// relays its Save and Undo to every row. The list reloads whenever it shows again (back
// from an editor).
RowLayout {
    id: mainItem

    property string addText
    property string editText
    property string accessibleEditButtonText
    property string accessibleUseButtonText
    // The directory that Add opens: made when Add is clicked (its core comes from the
    // SIP-core thread meanwhile), one for each directory added, never one per reload.
    property var newItemGui: null
    // The kind of the new directory's handle: "Ldap" or "Carddav".
    property string newItemKind
    property string settingsLayout
    property var proxyModel
    property var owner
    property string titleProperty
    // A property of the row's core whose text, when there is one, shows under its title
    // in the danger colour (a book's last synchronisation that failed).
    property string problemProperty: ""
    property bool supportsEnableDisable: false
    property bool showAddButton: false

    signal save
    signal undo

    function openEditor(gui, isNew) {
        owner.container.push(settingsLayout, {
                                 "titleText": isNew ? addText : editText,
                                 "model": gui,
                                 "container": owner.container,
                                 "isNew": isNew
                             })
    }
    function addNew() {
        // A directory opened by Add and left unsaved, or saved (the list now shows it on
        // a core of its own), gives way to a new one with the default values.
        if (newItemGui)
            newItemGui.destroy()
        newItemGui = owner.createGuiObject(newItemKind)
        openEditor(newItemGui, true)
    }

    ColumnLayout {
        id: list
        Layout.fillWidth: true
        spacing: 0
        onVisibleChanged: if (visible) mainItem.proxyModel.updateView()
        Component.onCompleted: mainItem.proxyModel.updateView()

        Repeater {
            id: rows
            objectName: mainItem.newItemKind.toLowerCase() + "Rows"
            model: mainItem.proxyModel
            delegate: RowLayout {
                id: row
                required property var modelData
                readonly property var core: modelData ? modelData.core : null
                readonly property string title: core ? (core[mainItem.titleProperty] || "") : ""
                Layout.fillWidth: true
                Layout.minimumHeight: Utils.getSizeWithScreenRatio(74)
                Connections {
                    target: mainItem
                    function onSave() {
                        if (row.core)
                            row.core.save()
                    }
                    function onUndo() {
                        if (row.core && row.core.undo)
                            row.core.undo()
                    }
                }
                // Said once the SIP core has saved the directory, or has refused it (it then
                // keeps the one it had), while this list shows.
                Connections {
                    target: mainItem.supportsEnableDisable ? row.core : null
                    enabled: list.visible
                    function onSavedChanged() {
                        if (row.core.saved)
                            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"),
                                                          qsTr("information_popup_changes_saved"), true)
                    }
                    function onSaveFailed() {
                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                      qsTr("settings_contacts_ldap_error_toast"), false)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        font: Typography.p2l
                        color: DefaultStyle.main2_600
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        objectName: "rowProblem"
                        readonly property string problem: mainItem.problemProperty.length > 0 && row.core
                                                          ? (row.core[mainItem.problemProperty] || "") : ""
                        Layout.fillWidth: true
                        visible: problem.length > 0
                        text: problem
                        font: Typography.p1
                        color: DefaultStyle.danger_500_main
                        wrapMode: Text.WordWrap
                    }
                }
                Button {
                    objectName: "edit" + mainItem.newItemKind + "Button"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.pencil
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    Accessible.name: mainItem.accessibleEditButtonText.arg(row.title)
                    onClicked: mainItem.openEditor(row.modelData, false)
                }
                Switch {
                    id: useSwitch
                    objectName: "use" + mainItem.newItemKind + "Switch"
                    visible: mainItem.supportsEnableDisable
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    checked: mainItem.supportsEnableDisable && !!row.core && row.core.enabled
                    Accessible.name: mainItem.accessibleUseButtonText.arg(row.title)
                    onToggled: enabledBinding.when = true
                }
                Binding {
                    id: enabledBinding
                    target: row.core
                    property: "enabled"
                    value: useSwitch.checked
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
                objectName: "add" + mainItem.newItemKind + "Button"
                visible: mainItem.showAddButton
                style: ButtonStyle.main
                textColor: "#FFFFFF"
                hoveredTextColor: "#FFFFFF"
                pressedTextColor: "#FFFFFF"
                text: qsTr("add")
                Accessible.name: mainItem.addText
                onClicked: mainItem.addNew()
            }
        }
    }
}
