import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Picks several people by address: the chosen addresses with a remove button
// each, above a search bar, the matching team members and the contact list
// (the user's own address left out). A contact or team member chosen below is
// added once; choosing a selected contact in the list again removes it.
FocusScope {
    id: mainItem

    property color searchBarColor: DefaultStyle.grey_100
    property color searchBarBorderColor: "transparent"
    //: "Find contacts"
    property string placeholderText: qsTr("search_bar_search_contacts_placeholder")
    property alias selectedParticipants: contactList.selectedContacts
    readonly property int selectedParticipantsCount: selectedParticipants.length
    property alias teamMembers: teamResults.members

    function addParticipant(address) {
        if (address)
            contactList.addContactToSelection(address)
    }
    function removeParticipant(address) {
        contactList.removeSelectedContactByAddress(address)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(15)

        Flow {
            id: chosenFlow
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(10)
            visible: mainItem.selectedParticipantsCount > 0
            Repeater {
                model: mainItem.selectedParticipants
                delegate: Rectangle {
                    id: chip
                    required property string modelData
                    width: chipRow.implicitWidth + Utils.getSizeWithScreenRatio(20)
                    height: Utils.getSizeWithScreenRatio(36)
                    radius: height / 2
                    color: DefaultStyle.main2_100
                    RowLayout {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: Utils.getSizeWithScreenRatio(6)
                        Text {
                            text: chip.modelData
                            color: DefaultStyle.main2_700
                            font.pixelSize: Typography.p2.pixelSize
                        }
                        Button {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                            padding: 0
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.closeX
                            icon.width: Utils.getSizeWithScreenRatio(14)
                            icon.height: Utils.getSizeWithScreenRatio(14)
                            Accessible.name: chip.modelData
                            onClicked: mainItem.removeParticipant(chip.modelData)
                        }
                    }
                }
            }
        }

        SearchBar {
            id: searchBar
            objectName: "participantSearchBar"
            focus: mainItem.selectedParticipantsCount === 0
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(6)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(28)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            color: mainItem.searchBarColor
            borderColor: mainItem.searchBarBorderColor
            placeholderText: mainItem.placeholderText
            KeyNavigation.down: contactList
        }

        TeamSearchResults {
            id: teamResults
            searchText: searchBar.text
            excludedAddresses: mainItem.selectedParticipants
            onChosen: (address, name) => mainItem.addParticipant(address)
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
                //: "No result found…" / "No contact for the moment"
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
                searchBarText: searchBar.text
                KeyNavigation.up: searchBar
            }
        }
    }
}
