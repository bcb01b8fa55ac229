import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// PBX team members matching searchText (name or extension), at most 20 rows of
// 48, at most four rows tall; hidden while it has no rows. `members` is the
// directory to search: a list of { name, extension, address } records.
ListView {
    id: mainItem

    property string searchText: ""
    property var members: []
    // Addresses left out of the rows (those already chosen).
    property var excludedAddresses: []
    property var results: []

    signal chosen(string address, string name)

    function refresh() {
        const filter = searchText.trim().toLowerCase()
        if (filter.length === 0) {
            results = []
            return
        }
        results = members.filter(member => (member.name || "").toLowerCase().includes(filter)
                                 || (member.extension || "").toLowerCase().includes(filter)).filter(member => !excludedAddresses.includes(member.address)).slice(0, 20)
    }

    onSearchTextChanged: searchDelay.restart()
    onMembersChanged: searchDelay.restart()
    onExcludedAddressesChanged: searchDelay.restart()

    Timer {
        id: searchDelay
        interval: 150
        onTriggered: mainItem.refresh()
    }

    visible: count > 0
    clip: true
    model: results
    Layout.fillWidth: true
    Layout.preferredHeight: Math.min(count, 4) * Utils.getSizeWithScreenRatio(48)

    Control.ScrollBar.vertical: Control.ScrollBar {}

    delegate: Control.Button {
        id: row
        required property var modelData
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(48)
        text: row.modelData.name + "  ·  " + row.modelData.extension
        Accessible.name: qsTr("Select team member %1, extension %2").arg(row.modelData.name).arg(row.modelData.extension)
        onClicked: mainItem.chosen(row.modelData.address, row.modelData.name)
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
