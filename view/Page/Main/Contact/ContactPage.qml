import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import UtilsCpp
import SettingsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The contacts tab: the list of contacts, favourites, directory and address-book results at the left, and at the
// right a stack of the selected contact's details, the contact editor and the shared-files panel. The page owns the
// contact operations (create, edit, delete) and the device-verification and trust dialogs of the details.
AbstractMainPage {
    id: mainItem

    noItemButtonText: qsTr("contacts_add")
    emptyListText: qsTr("contacts_list_empty")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: rightPanelStackView.depth === 0 && !contactList.haveContacts && contactList.searchBarText.length === 0
    onNoItemButtonPressed: createContact("", "")
    // The details or the editor.
    detailsChosen: rightPanelStackView.depth > 0
    onListRequested: confirmDiscardEdition(function () {
        contactList.resetSelections()
        rightPanelStackView.clear()
        _dropNewContact()
    })

    property alias verifyDevicePopup: verifyDevicePopup
    property alias trustInfoDialog: trustInfoDialog
    readonly property bool leftPanelEnabled: !rightPanelStackView.currentItem
                                             || rightPanelStackView.currentItem.objectName !== "contactEdition"
    // The contact whose details are shown: the list's highlighted contact.
    property var selectedContact: null
    // A contact address to select as soon as the list holds it.
    property string initialFriendToDisplay: ""
    // The contact made by createContact for the open editor; dropped when the editor closes.
    property var _newContact: null
    // The editor in front with changes not saved.
    readonly property bool hasUnsavedEdition: {
        var item = rightPanelStackView.currentItem
        return !!item && item.objectName === "contactEdition" && !!item.core && !item.core.isSaved
    }

    // Where the page's questions and toasts go: the main window's confirmation popup (callback(true) when the user
    // confirms) and information popups.
    property var askConfirmation: function (title, text, callback) {
        var window = UtilsCpp.getMainWindow()
        if (window && window.showConfirmationLambdaPopup)
            window.showConfirmationLambdaPopup(title, text, "", callback)
        else
            callback(false)
    }
    property var notify: function (title, message, success) {
        UtilsCpp.showInformationPopup(title, message, success)
    }

    function forceActiveFocus(reason) {
        createContactButton.forceActiveFocus(reason)
    }

    function goToContactDetails(focusEditButton) {
        if (!selectedContact) {
            rightPanelStackView.clear()
            _dropNewContact()
            return
        }
        var bottom = rightPanelStackView.get(0, Control.StackView.DontLoad)
        if (bottom && bottom.objectName === "contactDetail") {
            rightPanelStackView.pop(bottom, Control.StackView.Immediate)
        } else if (rightPanelStackView.depth > 0) {
            rightPanelStackView.replace(bottom, contactDetail, {}, Control.StackView.Immediate)
        } else {
            rightPanelStackView.push(contactDetail, {}, Control.StackView.Immediate)
        }
        _dropNewContact()
        if (focusEditButton) {
            var detail = rightPanelStackView.get(0)
            if (detail && detail.focusEditButton)
                detail.focusEditButton()
        }
    }
    onSelectedContactChanged: {
        var current = rightPanelStackView.currentItem
        if (!current || current.objectName !== "contactEdition") {
            console.log("selected contact changed, go to contact details")
            goToContactDetails(false)
        }
    }

    // Asks before open changes of the editor are thrown away; proceed() runs when there are none or the user agrees
    // to lose them (they are undone first).
    function confirmDiscardEdition(proceed) {
        if (!hasUnsavedEdition) {
            proceed()
            return
        }
        var editor = rightPanelStackView.currentItem
        askConfirmation("", qsTr("contact_editor_dialog_cancel_change_message"), function (confirmed) {
                                               if (!confirmed)
                                                   return
                                               if (editor && editor.core && !editor.core.isSaved)
                                                   editor.core.undo()
                                               proceed()
                                           })
    }
    function _dropNewContact() {
        var gui = _newContact
        _newContact = null
        if (gui)
            Qt.callLater(() => gui.destroy())
    }

    function createContact(name, address) {
        var current = rightPanelStackView.currentItem
        if (current && current.objectName === "contactEdition") {
            // A new contact while the editor is open: the open edition is closed first, after a question when it
            // holds changes.
            confirmDiscardEdition(function () {
                mainItem.goToContactDetails(false)
                mainItem.createContact(name, address)
            })
            return
        }
        var gui = Qt.createQmlObject("import Talvio\nFriendGui {}", mainItem)
        gui.core.givenName = UtilsCpp.getGivenNameFromFullName(name || "")
        gui.core.familyName = UtilsCpp.getFamilyNameFromFullName(name || "")
        gui.core.appendAddress(address || "")
        _dropNewContact()
        _newContact = gui
        rightPanelStackView.push(contactEdition, {
                                     "contact": gui,
                                     "title": qsTr("contact_new_title"),
                                     "saveButtonText": qsTr("create")
                                 }, Control.StackView.Immediate)
    }
    function editContact(friendGui) {
        if (!friendGui)
            return
        rightPanelStackView.push(contactEdition, {
                                     "contact": friendGui,
                                     "title": qsTr("contact_edit_title"),
                                     "saveButtonText": qsTr("save")
                                 }, Control.StackView.Immediate)
    }
    // The deletions asked for and not answered yet: each contact once, followed by one
    // connection (below) that goes with its answer or with the page.
    property var pendingDeletions: []
    function endDeletion(core) {
        pendingDeletions = pendingDeletions.filter(entry => entry.core !== core)
    }
    // Deletes after a confirmation; the toast follows the removal the contact reports.
    function deleteContact(contact) {
        if (!contact || !contact.core)
            return
        var core = contact.core
        var name = core.fullName
        askConfirmation(qsTr("contact_dialog_delete_title").arg(name), qsTr("contact_dialog_delete_message"),
                        function (confirmed) {
                            if (!confirmed)
                                return
                            if (!mainItem.pendingDeletions.some(entry => entry.core === core))
                                mainItem.pendingDeletions = mainItem.pendingDeletions.concat([{"core": core, "name": name}])
                            core.remove()
                            contactList.resetSelections()
                        })
    }
    Instantiator {
        objectName: "pendingDeletions"
        model: mainItem.pendingDeletions
        delegate: Connections {
            required property var modelData
            target: modelData.core
            // The toast comes first: ending the deletion takes this connection away.
            function onRemoved() {
                mainItem.notify(qsTr("contact_deleted_toast"), qsTr("contact_deleted_message").arg(modelData.name), true)
                mainItem.endDeletion(modelData.core)
            }
            function onRemovalFailed() {
                mainItem.notify(qsTr("information_popup_error_title"), qsTr("contact_delete_error_message").arg(modelData.name),
                                false)
                mainItem.endDeletion(modelData.core)
            }
        }
    }
    // The media or documents (a ChatMessageFileProxy.FilterContentType) exchanged with the selected contact, over its
    // details. The panel keeps the contact it was opened for: another selection takes it away, and must not look up
    // (and so make) a conversation with the newly selected contact on its way out.
    function showSharedFiles(filter) {
        if (!selectedContact)
            return
        rightPanelStackView.push(contactSharedFiles, {
                                     "contact": selectedContact,
                                     "filter": filter
                                 }, Control.StackView.Immediate)
    }
    function _selectInitialFriend() {
        if (initialFriendToDisplay.length === 0)
            return
        var index = contactList.selectContact(initialFriendToDisplay)
        if (index !== -1)
            initialFriendToDisplay = ""
        else
            console.log("Abstract not selected yet: " + initialFriendToDisplay)
    }
    onInitialFriendToDisplayChanged: _selectInitialFriend()

    // Another tab was chosen: the stack and the selection are cleared. An editor with changes stays (the main
    // layout asks before it leaves the tab, and other pages shown over this one must not lose them).
    onVisibleChanged: {
        if (visible || hasUnsavedEdition)
            return
        rightPanelStackView.clear()
        _dropNewContact()
        contactList.resetSelections()
    }

    leftPanelContent: FocusScope {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)

        RowLayout {
            id: titleRow
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: Utils.getSizeWithScreenRatio(39)
            spacing: Utils.getSizeWithScreenRatio(16)
            Text {
                Layout.fillWidth: true
                text: qsTr("bottom_navigation_contacts_label")
                maximumLineCount: 1
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.h2.pixelSize
                font.weight: Typography.h2.weight
            }
            Button {
                id: refreshRemoteContactsButton
                objectName: "refreshRemoteContactsButton"
                style: ButtonStyle.noBackground
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                icon.source: AppIcons.reloadArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                focus: true
                Accessible.name: qsTr("Refresh remote contacts")
                onClicked: {
                    if (typeof AppCpp !== "undefined" && AppCpp)
                        AppCpp.refreshRemotePhonebook()
                }
                KeyNavigation.down: searchBar
            }
            Button {
                id: createContactButton
                objectName: "createContactButton"
                visible: mainItem.leftPanelEnabled
                style: ButtonStyle.noBackground
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                icon.source: AppIcons.plusCircle
                icon.width: Utils.getSizeWithScreenRatio(28)
                icon.height: Utils.getSizeWithScreenRatio(28)
                focus: true
                Accessible.name: qsTr("create_contact_accessible_name")
                onClicked: mainItem.createContact("", "")
                KeyNavigation.down: searchBar
            }
        }
        ColumnLayout {
            anchors.top: titleRow.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: Utils.getSizeWithScreenRatio(38)
            enabled: mainItem.leftPanelEnabled
            SearchBar {
                id: searchBar
                objectName: "contactSearchBar"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                visible: contactList.haveContacts || text.length !== 0
                placeholderText: qsTr("search_bar_look_for_contact_text")
                KeyNavigation.up: createContactButton
                KeyNavigation.down: contactList
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(15)
                Text {
                    objectName: "emptyListText"
                    visible: !contactList.loading && !contactList.haveContacts
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                    text: searchBar.text.length !== 0 ? qsTr("list_filter_no_result_found") : qsTr("contact_list_empty")
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                }
                AllContactListView {
                    id: contactList
                    objectName: "contactList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                    searchBarText: searchBar.text
                    hideSuggestions: true
                    sourceFlags: TalvioEnums.MagicSearchSource.Friends | TalvioEnums.MagicSearchSource.FavoriteFriends
                                 | TalvioEnums.MagicSearchSource.LdapServers
                                 | TalvioEnums.MagicSearchSource.RemoteCardDAV
                    onHighlightedContactChanged: mainItem.selectedContact = highlightedContact
                    onContactDeletionRequested: contact => mainItem.deleteContact(contact)
                    onLoadingChanged: {
                        if (!loading && mainItem.initialFriendToDisplay.length !== 0)
                            Qt.callLater(mainItem._selectInitialFriend)
                    }
                }
            }
        }
    }

    Dialog {
        id: verifyDevicePopup
        objectName: "verifyDevicePopup"
        property string deviceName
        property string deviceAddress
        parent: mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        padding: Utils.getSizeWithScreenRatio(30)
        title: qsTr("contact_dialog_devices_trust_popup_title")
        text: qsTr("contact_dialog_devices_trust_popup_message").arg(deviceName)
        onAboutToHide: neverDisplayAgainCheckbox.checked = false
        buttons: RowLayout {
            CheckBox {
                id: neverDisplayAgainCheckbox
                objectName: "neverDisplayAgainCheckbox"
            }
            Text {
                Layout.leftMargin: Utils.getSizeWithScreenRatio(7)
                text: qsTr("popup_do_not_show_again")
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                MouseArea {
                    anchors.fill: parent
                    onClicked: neverDisplayAgainCheckbox.toggle()
                }
            }
            Item {
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(15)
                BigButton {
                    objectName: "verifyCancelButton"
                    style: ButtonStyle.secondary
                    text: qsTr("cancel")
                    onClicked: verifyDevicePopup.close()
                }
                BigButton {
                    objectName: "verifyCallButton"
                    style: ButtonStyle.main
                    text: qsTr("dialog_call")
                    onClicked: {
                        SettingsCpp.setDisplayDeviceCheckConfirmation(!neverDisplayAgainCheckbox.checked)
                        UtilsCpp.createCall(verifyDevicePopup.deviceAddress, {}, TalvioEnums.MediaEncryption.Zrtp)
                        verifyDevicePopup.close()
                    }
                }
            }
        }
    }
    Dialog {
        id: trustInfoDialog
        objectName: "trustInfoDialog"
        parent: mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        title: qsTr("contact_dialog_devices_trust_help_title")
        text: qsTr("contact_dialog_devices_trust_help_message")
        content: RowLayout {
            spacing: Utils.getSizeWithScreenRatio(50)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                displayNameVal: "A C"
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                imageSource: AppIcons.arrowRight
                colorizationColor: DefaultStyle.main2_600
            }
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                displayNameVal: "A C"
                secured: true
            }
        }
        buttons: MediumButton {
            style: ButtonStyle.main
            text: qsTr("dialog_ok")
            leftPadding: Utils.getSizeWithScreenRatio(30)
            rightPadding: Utils.getSizeWithScreenRatio(30)
            onClicked: trustInfoDialog.close()
        }
    }

    Component {
        id: contactEdition
        ContactEdition {
            objectName: "contactEdition"
            onCloseEdition: redirectAddress => {
                mainItem.goToContactDetails(true)
                if (redirectAddress && redirectAddress.length > 0)
                    mainItem.initialFriendToDisplay = redirectAddress
            }
        }
    }
    Component {
        id: contactSharedFiles
        ContactSharedFiles {
            objectName: "contactSharedFiles"
            onClose: rightPanelStackView.pop(Control.StackView.Immediate)
        }
    }
    Component {
        id: contactDetail
        ContactDetail {
            page: mainItem
            contact: mainItem.selectedContact
        }
    }
}
