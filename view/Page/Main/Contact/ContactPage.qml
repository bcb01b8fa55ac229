import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The contacts tab in its least form: no contact list yet. Its button (or a call's party, a search result, a
// conversation) opens the contact editor for a new contact over the page; a contact another page asks to show is
// shown by its picture and name, with the editor to change it. A contact the editor has saved is shown so.
FocusScope {
    id: mainItem

    // A contact address to show once the address book has it.
    property string initialFriendToDisplay: ""
    onInitialFriendToDisplayChanged: {
        if (initialFriendToDisplay.length === 0)
            return
        var address = initialFriendToDisplay
        initialFriendToDisplay = ""
        _lookup = UtilsCpp.findFriendByAddress(address)
        _takeLookup()
    }
    // The contact shown; null while none is.
    property var selectedContact: null
    property var _lookup: null
    function _takeLookup() {
        if (_lookup && _lookup.value)
            selectedContact = _lookup.value
    }
    Connections {
        target: mainItem._lookup
        function onValueChanged() {
            mainItem._takeLookup()
        }
    }
    readonly property bool editing: !!editorLoader.item
    // The contact made by createContact, dropped with its editor unless it was stored.
    property var _newContact: null

    // The editor for a new contact: the name split into first and last name, the address as its first one.
    function createContact(name, address) {
        if (editing)
            return
        var gui = newContactComponent.createObject(mainItem)
        var parts = (name || "").trim().split(/\s+/)
        gui.core.givenName = parts.length > 0 ? parts[0] : ""
        gui.core.familyName = parts.length > 1 ? parts.slice(1).join(" ") : ""
        if (address && address.length > 0)
            gui.core.appendAddress(address)
        _newContact = gui
        editorLoader.setSource("qrc:/qt/qml/Talvio/view/Page/Form/Contact/ContactEdition.qml", {
                                   "contact": gui,
                                   "title": qsTr("contact_new_title"),
                                   "saveButtonText": qsTr("create")
                               })
    }
    // The editor for a stored contact.
    function editContact(friendGui) {
        if (!friendGui)
            return
        editorLoader.setSource("qrc:/qt/qml/Talvio/view/Page/Form/Contact/ContactEdition.qml", {
                                   "contact": friendGui,
                                   "title": qsTr("contact_edit_title"),
                                   "saveButtonText": qsTr("save")
                               })
    }
    // Drops the editor without a question (another tab was chosen, or the editor is done); a new contact that was
    // stored is shown.
    function _closeEditor() {
        editorLoader.source = ""
        if (_newContact) {
            if (_newContact.core.isStored)
                selectedContact = _newContact
            else
                _newContact.destroy()
        }
        _newContact = null
    }
    onVisibleChanged: if (!visible && editing) _closeEditor()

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
                mainItem._closeEditor()
                if (redirectAddress && redirectAddress.length > 0)
                    mainItem.initialFriendToDisplay = redirectAddress
            }
        }
    }
    RowLayout {
        id: header
        visible: !mainItem.editing
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Utils.getSizeWithScreenRatio(30)
        anchors.leftMargin: Utils.getSizeWithScreenRatio(45)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(39)
        spacing: Utils.getSizeWithScreenRatio(16)
        Text {
            Layout.fillWidth: true
            text: qsTr("bottom_navigation_contacts_label")
            color: DefaultStyle.main2_700
            font: Typography.h3
        }
        Button {
            id: createContactButton
            objectName: "createContactButton"
            visible: !mainItem.editing
            style: ButtonStyle.noBackground
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
            icon.source: AppIcons.plusCircle
            icon.width: Utils.getSizeWithScreenRatio(28)
            icon.height: Utils.getSizeWithScreenRatio(28)
            Accessible.name: qsTr("create_contact_accessible_name")
            onClicked: mainItem.createContact("", "")
        }
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Utils.getSizeWithScreenRatio(40), Utils.getSizeWithScreenRatio(520))
        spacing: Utils.getSizeWithScreenRatio(16)
        visible: !mainItem.editing
        Avatar {
            objectName: "shownContactAvatar"
            visible: !!mainItem.selectedContact
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
            contact: mainItem.selectedContact
        }
        Text {
            objectName: "shownContactName"
            visible: !!mainItem.selectedContact
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // A name is other people's text: shown as it is written.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: mainItem.selectedContact ? mainItem.selectedContact.core.fullName : ""
            color: DefaultStyle.main2_700
            font: Typography.h3
        }
        MediumButton {
            id: editContactButton
            objectName: "editContactButton"
            visible: !!mainItem.selectedContact && !mainItem.selectedContact.core.readOnly
            Layout.alignment: Qt.AlignHCenter
            style: ButtonStyle.secondary
            icon.source: AppIcons.pencil
            text: qsTr("contact_details_edit")
            onClicked: mainItem.editContact(mainItem.selectedContact)
        }
        Text {
            objectName: "notAvailableText"
            visible: !mainItem.selectedContact
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("This page is not available in this version.")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
    }
}
