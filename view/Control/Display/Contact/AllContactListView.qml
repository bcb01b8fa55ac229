import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The list of contacts, filtered by searchBarText (empty shows all). Each row
// is an avatar and the display name; a click, Space or Enter selects it.
// `contacts` is the list of FriendGui handles to show.
ListView {
    id: mainItem

    property var contacts: []
    property string searchBarText: ""
    property bool showContactMenu: true
    property real rowRightMargin: Utils.getSizeWithScreenRatio(39)

    signal contactSelected(var contact)

    function matches(contact) {
        const filter = searchBarText.trim().toLowerCase()
        if (filter.length === 0)
            return true
        const core = contact && contact.core
        return !!core && ((core.fullName || "").toLowerCase().includes(filter)
                          || (core.defaultAddress || "").toLowerCase().includes(filter))
    }

    clip: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    model: contacts.filter(contact => matches(contact))

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                && currentIndex >= 0 && currentIndex < count) {
            contactSelected(model[currentIndex])
            event.accepted = true
        }
    }

    delegate: Rectangle {
        id: row
        required property var modelData
        required property int index
        width: mainItem.width - mainItem.rowRightMargin
        height: Utils.getSizeWithScreenRatio(56)
        radius: Utils.getSizeWithScreenRatio(8)
        color: mouseArea.containsMouse || (mainItem.activeFocus && ListView.isCurrentItem) ? DefaultStyle.main2_100
                                                                                          : "transparent"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(16)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                contact: row.modelData
            }
            Text {
                Layout.fillWidth: true
                text: row.modelData && row.modelData.core ? row.modelData.core.fullName : ""
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        MouseArea {
            id: mouseArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            acceptedButtons: Qt.LeftButton
            onClicked: {
                mainItem.currentIndex = row.index
                mainItem.contactSelected(row.modelData)
            }
        }
    }
}
