import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The main page: a side bar with the account, and the call page, where a number
// or address is typed or dialled and called. Contacts, conversations and
// meetings open here once their pages exist; until then asking for one says so.
Item {
    id: mainItem

    signal callCreated
    signal addAccountRequest
    signal accountRemoved

    function _notAvailable(what) {
        var window = UtilsCpp.getMainWindow()
        if (window)
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("%1 cannot be shown in this version.").arg(what),
                                          false, window)
    }
    function displayContactPage(contactAddress) {
        _notAvailable(qsTr("The contact %1").arg(contactAddress))
    }
    function createContact(name, contactAddress) {
        _notAvailable(qsTr("A new contact"))
    }
    function displayChatPage(contactAddress) {
        _notAvailable(qsTr("The conversation with %1").arg(contactAddress))
    }
    function openChat(chat) {
        _notAvailable(qsTr("The conversation"))
    }
    function scheduleMeeting(subject, addresses) {
        _notAvailable(qsTr("The meeting form"))
    }
    function call(address) {
        var text = address.trim()
        if (text.length > 0)
            UtilsCpp.createCall(text)
    }

    // A new outgoing call shows in the calls window, which follows the current call.
    onCallCreated: {
        searchBar.clearText()
        var window = UtilsCpp.getOrCreateCallsWindow()
        if (window)
            UtilsCpp.smartShowWindow(window)
    }

    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_0
    }
    RowLayout {
        anchors.fill: parent
        spacing: 0
        Rectangle {
            objectName: "sideBar"
            Layout.fillHeight: true
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(82)
            color: DefaultStyle.grey_100
            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: Utils.getSizeWithScreenRatio(24)
                anchors.bottomMargin: Utils.getSizeWithScreenRatio(24)
                spacing: Utils.getSizeWithScreenRatio(20)
                Image {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(40)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: AppIcons.splashscreenLogo
                }
                RoundButton {
                    objectName: "callsTabButton"
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.phoneSelected
                    contentImageColor: DefaultStyle.main1_500_main
                    Accessible.name: qsTr("bottom_navigation_calls_label")
                }
                Item {
                    Layout.fillHeight: true
                }
                RoundButton {
                    objectName: "addAccountButton"
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.manageProfile
                    Accessible.name: qsTr("drawer_menu_add_account")
                    onClicked: mainItem.addAccountRequest()
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - Utils.getSizeWithScreenRatio(80), Utils.getSizeWithScreenRatio(420))
                spacing: Utils.getSizeWithScreenRatio(24)
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("call_action_start_new_call")
                    color: DefaultStyle.main2_900
                    font: Typography.h3
                }
                SearchBar {
                    id: searchBar
                    objectName: "newCallSearchBar"
                    Layout.fillWidth: true
                    delaySearch: false
                    placeholderText: qsTr("call_search_contact_placeholder")
                    numericPadPopup: numPad
                    numericPadButton.visible: false
                }
                NumericPad {
                    id: numPad
                    objectName: "newCallNumPad"
                    Layout.alignment: Qt.AlignHCenter
                    onLaunchCall: mainItem.call(searchBar.text)
                }
            }
        }
    }
}
