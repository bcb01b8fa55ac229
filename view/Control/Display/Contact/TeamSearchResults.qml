import QtQuick
import QtQuick.Layouts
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

    delegate: Rectangle {
        id: row
        required property var modelData
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(48)
        color: mouseArea.containsMouse ? DefaultStyle.main2_100 : "transparent"
        Text {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            verticalAlignment: Text.AlignVCenter
            text: row.modelData.name + "  ·  " + row.modelData.extension
            color: DefaultStyle.main2_700
            font.pixelSize: Typography.p1.pixelSize
            elide: Text.ElideRight
        }
        MouseArea {
            id: mouseArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: mainItem.chosen(row.modelData.address, row.modelData.name)
        }
    }
}
