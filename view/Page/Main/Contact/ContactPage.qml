import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The contacts tab in its least form: no contact list yet; asking for a contact says so. A new contact (from a call's
// party, a search result, a conversation) opens the contact editor over the page.
FocusScope {
    id: mainItem
    function _notAvailable(what) {
        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                      qsTr("%1 cannot be shown in this version.").arg(what), false)
    }

    // A contact address to select once the list has it.
    property string initialFriendToDisplay: ""
    onInitialFriendToDisplayChanged: {
        if (initialFriendToDisplay.length === 0)
            return
        var address = initialFriendToDisplay
        initialFriendToDisplay = ""
        _notAvailable(qsTr("The contact %1").arg(address))
    }
    // The editor for a new contact: the name split into first and last name, the address as its first one.
    function createContact(name, address) {
        var gui = newContactComponent.createObject(mainItem)
        var parts = (name || "").trim().split(/\s+/)
        gui.core.givenName = parts.length > 0 ? parts[0] : ""
        gui.core.familyName = parts.length > 1 ? parts.slice(1).join(" ") : ""
        if (address && address.length > 0)
            gui.core.appendAddress(address)
        editorLoader.setSource("qrc:/qt/qml/Talvio/view/Page/Form/Contact/ContactEdition.qml", {
                                   "contact": gui,
                                   "title": qsTr("contact_new_title"),
                                   "saveButtonText": qsTr("create")
                               })
    }
    Component {
        id: newContactComponent
        FriendGui {}
    }
    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_100
    }
    Loader {
        id: editorLoader
        objectName: "contactEditorLoader"
        anchors.fill: parent
        z: 1
        Connections {
            target: editorLoader.item
            ignoreUnknownSignals: true
            function onCloseEdition(redirectAddress) {
                var gui = editorLoader.item.contact
                editorLoader.source = ""
                if (gui)
                    gui.destroy()
            }
        }
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Utils.getSizeWithScreenRatio(40), Utils.getSizeWithScreenRatio(520))
        spacing: Utils.getSizeWithScreenRatio(16)
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("bottom_navigation_contacts_label")
            color: DefaultStyle.main2_700
            font: Typography.h3
        }
        Text {
            objectName: "notAvailableText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("This page is not available in this version.")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
    }
}
