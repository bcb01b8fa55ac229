import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The contacts' address books: the CardDAV address book (one at most), opened in its
// editor on the same stack. Save saves the listed books, each then synchronising.
AbstractSettingsLayout {
    id: mainItem

    property string layoutsPath: "qrc:/qt/qml/Talvio/view/Page/Layout/Settings"

    function layoutUrl(name) {
        return layoutsPath + "/" + name + ".qml"
    }
    function createGuiObject(name) {
        return Qt.createQmlObject("import Talvio; " + name + "Gui{}", mainItem)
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
            "title": qsTr("settings_contacts_carddav_title"),
            "subTitle": qsTr("settings_contacts_carddav_subtitle").replace("Talvio", applicationName),
            "contentComponent": carddavComponent,
            "hideTopMargin": true
        }]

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
