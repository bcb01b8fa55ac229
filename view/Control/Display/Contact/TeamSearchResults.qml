import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// PBX team members matching searchText (name or extension), as the program's PBX
// phonebook service finds them: at most 20 rows of 48, at most four rows tall;
// hidden while it has no rows. Members whose address is in excludedAddresses are
// left out.
ListView {
    id: results

    property string searchText: ""
    // Addresses left out of the rows (those already chosen).
    property var excludedAddresses: []

    signal chosen(string address, string name)

    function refresh() {
        const directory = AppCpp.blfPresence
        const found = directory ? directory.searchTeam(searchText) : []
        const excluded = excludedAddresses || []
        const kept = []
        for (let i = 0; i < found.length; ++i) {
            if (!excluded.includes(found[i].address))
                kept.push(found[i])
        }
        model = kept
    }

    onSearchTextChanged: debounce.restart()
    onExcludedAddressesChanged: debounce.restart()

    Timer {
        id: debounce
        interval: 150
        onTriggered: results.refresh()
    }

    visible: count > 0
    clip: true
    model: []
    Layout.fillWidth: true
    Layout.preferredHeight: Math.min(count, 4) * Utils.getSizeWithScreenRatio(48)

    Control.ScrollBar.vertical: Control.ScrollBar {}

    delegate: Control.Button {
        id: row
        required property var modelData
        width: results.width
        height: Utils.getSizeWithScreenRatio(48)
        text: row.modelData.name + "  ·  " + row.modelData.extension
        Accessible.name: qsTr("Select team member %1, extension %2").arg(row.modelData.name).arg(row.modelData.extension)
        onClicked: results.chosen(row.modelData.address, row.modelData.name)
        contentItem: Text {
            text: row.text
            textFormat: Text.PlainText
            color: DefaultStyle.grey_1000
            font.pixelSize: Typography.p1.pixelSize
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Utils.getSizeWithScreenRatio(6)
            color: row.hovered || row.activeFocus ? DefaultStyle.grey_200 : DefaultStyle.grey_100
        }
    }
}
