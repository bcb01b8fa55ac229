import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Picks several people by address: a grid of the chosen people (avatar, name
// and a remove button each) under their count, above a search bar, the
// matching team members and the contact list (the user's own address left
// out). The contact list holds the selection; the form follows it one
// event-loop turn later in selectedParticipants, which a caller may also set.
FocusScope {
    id: mainItem

    property color searchBarColor: DefaultStyle.grey_100
    property color searchBarBorderColor: "transparent"
    //: "Find contacts"
    property string placeHolderText: qsTr("search_bar_search_contacts_placeholder")
    // The chosen addresses, in the order they were chosen.
    property var selectedParticipants: []
    readonly property int selectedParticipantsCount: selectedParticipants.length
    // A meeting whose participants start out selected.
    property var conferenceInfoGui: null
    property int participantscSrollBarRightMargin: 8

    function clearSelectedParticipants() {
        selectedParticipants = []
    }

    // The contact list's selection, copied into selectedParticipants once the
    // engine is back in the event loop. The copy brings the contact list back
    // to following selectedParticipants, which its own changes replace.
    function copySelection() {
        const current = contactList.selectedContacts || []
        const held = selectedParticipants || []
        if (current.length === held.length && current.every((address, index) => address === held[index]))
            return
        selectedParticipants = current.slice()
        contactList.selectedContacts = Qt.binding(() => mainItem.selectedParticipants)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(15)

        GridView {
            id: participantList
            objectName: "participantList"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: mainItem.height / 3
            visible: contentHeight > 0
            clip: true
            cellWidth: Utils.getSizeWithScreenRatio(50 + 18)
            cellHeight: Utils.getSizeWithScreenRatio(80)
            model: mainItem.selectedParticipants
            // Takes no room while nobody is chosen, so the grid hides then.
            header: ColumnLayout {
                width: participantList.width
                height: mainItem.selectedParticipantsCount > 0 ? implicitHeight : 0
                visible: mainItem.selectedParticipantsCount > 0
                Text {
                    objectName: "selectedCountText"
                    Layout.fillWidth: true
                    visible: mainItem.selectedParticipantsCount > 0
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 1
                    color: DefaultStyle.grey_1000
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                    //: "%n selected participant(s)"
                    text: qsTr("add_participant_selected_count", "", mainItem.selectedParticipantsCount)
                          .arg(mainItem.selectedParticipantsCount)
                }
                Item {
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                }
            }
            delegate: FocusScope {
                id: cell
                required property string modelData
                property var nameObj: UtilsCpp.getDisplayName(modelData)
                property string displayName: nameObj ? String(nameObj.value) : ""
                width: participantList.cellWidth
                height: participantList.cellHeight
                ColumnLayout {
                    width: Utils.getSizeWithScreenRatio(50)
                    spacing: Utils.getSizeWithScreenRatio(4)
                    Item {
                        id: participantItem
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(50)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(50)
                        Avatar {
                            id: avatar
                            anchors.fill: parent
                            _address: cell.modelData
                            shadowEnabled: false
                            secured: avatar.friendSecurityLevel === TalvioEnums.SecurityLevel.EndToEndEncryptedAndVerified
                        }
                        Button {
                            objectName: "removeParticipantButton"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            width: Utils.getSizeWithScreenRatio(17)
                            height: Utils.getSizeWithScreenRatio(17)
                            padding: 0
                            style: ButtonStyle.whiteSelected
                            shadowEnabled: true
                            icon.source: AppIcons.closeX
                            icon.width: Utils.getSizeWithScreenRatio(12)
                            icon.height: Utils.getSizeWithScreenRatio(12)
                            //: "Remove participant %1"
                            Accessible.name: qsTr("remove_participant_accessible_name").arg(cell.displayName)
                            onClicked: contactList.removeSelectedContactByAddress(cell.modelData)
                        }
                    }
                    Text {
                        objectName: "participantName"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(50)
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 1
                        wrapMode: Text.WrapAnywhere
                        clip: true
                        text: cell.displayName
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.p3.pixelSize
                        font.weight: Typography.p3.weight
                        font.capitalization: Font.Capitalize
                    }
                }
            }
            // Up from the first cell leaves the grid backwards; the grid still sees the key.
            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Up || currentIndex > 0)
                    return
                const previous = nextItemInFocusChain(false)
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason)
            }
            ScrollBar {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                anchors.rightMargin: mainItem.participantscSrollBarRightMargin
                active: true
                interactive: true
                policy: Control.ScrollBar.AsNeeded
                visible: participantList.height < participantList.contentHeight
            }
        }

        SearchBar {
            id: searchBar
            objectName: "participantSearchBar"
            focus: participantList.count === 0
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(6)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(28)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            color: mainItem.searchBarColor
            borderColor: mainItem.searchBarBorderColor
            placeholderText: mainItem.placeHolderText
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Up) {
                    const target = participantList.count > 0 ? participantList : searchBar.nextItemInFocusChain(false)
                    if (target)
                        target.forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                } else if (event.key === Qt.Key_Down) {
                    contactList.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                }
            }
        }

        TeamSearchResults {
            id: teamResults
            objectName: "participantTeamResults"
            searchText: searchBar.text
            excludedAddresses: mainItem.selectedParticipants
            onChosen: (address, name) => contactList.addContactToSelection(address)
        }

        ColumnLayout {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Utils.getSizeWithScreenRatio(15)

            Text {
                objectName: "emptyText"
                visible: !contactList.loading && contactList.count === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                //: "No result found…" / "No contact at the moment"
                text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found") : qsTr("contact_list_empty")
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
            }
            AllContactListView {
                id: contactList
                objectName: "participantContactList"
                focus: mainItem.selectedParticipantsCount > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                itemsRightMargin: Utils.getSizeWithScreenRatio(28)
                showContactMenu: false
                showMe: false
                multiSelectionEnabled: true
                confInfoGui: mainItem.conferenceInfoGui
                selectedContacts: mainItem.selectedParticipants
                searchBarText: searchBar.text
                KeyNavigation.up: searchBar
                onSelectedContactsChanged: Qt.callLater(mainItem.copySelection)
                onContactAddedToSelection: address => contactList.addContactToSelection(address)
                onContactRemovedFromSelection: address => contactList.removeSelectedContactByAddress(address)
            }
        }
    }
}
