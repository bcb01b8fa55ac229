import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The body of the forms that start something with a person: optional content
// on top, a search bar, matching team members, a group button and the contact
// list filtered by the same search. The placing page acts on its signals.
FocusScope {
    id: mainItem

    property color searchBarColor: DefaultStyle.grey_100
    property color searchBarBorderColor: "transparent"
    property alias searchBar: searchBar
    // Addresses whose people the contact list does not offer.
    property var excludedAddresses: []
    property string startGroupButtonText
    property bool startGroupButtonVisible: true
    property NumericPadPopup numPadPopup: null
    property bool showTeamResults: false
    property alias topContent: topLayout.data
    property bool topLayoutVisible: topLayout.children.length > 0
    property int searchBarRightMaring: Utils.getSizeWithScreenRatio(39)

    signal groupCreationRequested
    signal contactClicked(var contact)
    signal teamAddressClicked(string address, string name)

    clip: true

    ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(22)

        ColumnLayout {
            id: topLayout
            visible: mainItem.topLayoutVisible
            spacing: Utils.getSizeWithScreenRatio(18)
        }

        ColumnLayout {
            id: searchColumn
            spacing: Utils.getSizeWithScreenRatio(38)
            onVisibleChanged: {
                if (!visible && mainItem.numPadPopup)
                    mainItem.numPadPopup.close()
            }

            SearchBar {
                id: searchBar
                objectName: "searchBar"
                focus: true
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.rightMargin: mainItem.searchBarRightMaring
                color: mainItem.searchBarColor
                borderColor: mainItem.searchBarBorderColor
                //: "Find contact"
                placeholderText: qsTr("search_bar_look_for_contact_text")
                numericPadPopup: mainItem.numPadPopup
                KeyNavigation.down: groupCreationButton
            }

            TeamSearchResults {
                id: teamResults
                objectName: "teamResults"
                searchText: mainItem.showTeamResults ? searchBar.text : ""
                onChosen: (address, name) => mainItem.teamAddressClicked(address, name)
            }

            ColumnLayout {
                id: content
                spacing: Utils.getSizeWithScreenRatio(32)
                Layout.fillWidth: true
                Layout.fillHeight: true

                Button {
                    id: groupCreationButton
                    objectName: "groupCreationButton"
                    visible: mainItem.startGroupButtonVisible
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(320)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(44)
                    Layout.alignment: Qt.AlignLeft
                    padding: 0
                    Accessible.name: mainItem.startGroupButtonText
                    KeyNavigation.up: searchBar
                    KeyNavigation.down: contactList
                    onClicked: mainItem.groupCreationRequested()
                    background: Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        border.color: DefaultStyle.main2_900
                        border.width: groupCreationButton.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: DefaultStyle.main2_100 }
                            GradientStop { position: 1.0; color: DefaultStyle.grey_0 }
                        }
                    }
                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(16)
                        Rectangle {
                            id: badge
                            width: Utils.getSizeWithScreenRatio(44)
                            height: width
                            radius: width / 2
                            color: DefaultStyle.main1_500_main
                            EffectImage {
                                anchors.centerIn: parent
                                width: Utils.getSizeWithScreenRatio(24)
                                height: Utils.getSizeWithScreenRatio(24)
                                imageSource: AppIcons.usersThreeFilled
                                fillMode: Image.PreserveAspectFit
                                colorizationColor: DefaultStyle.grey_0
                            }
                        }
                        Text {
                            text: mainItem.startGroupButtonText
                            color: DefaultStyle.grey_1000
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        EffectImage {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                            imageSource: AppIcons.rightArrow
                            colorizationColor: DefaultStyle.main2_500_main
                        }
                    }
                }

                AllContactListView {
                    id: contactList
                    objectName: "contactList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    showContactMenu: false
                    excludedAddresses: mainItem.excludedAddresses
                    searchBarText: searchBar.text
                    KeyNavigation.up: groupCreationButton
                    onContactSelected: contact => mainItem.contactClicked(contact)
                }
            }
        }
    }
}
