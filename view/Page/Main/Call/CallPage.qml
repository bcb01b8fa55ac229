import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import SettingsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The calls tab: the call history (the PBX's while its service is available, else
// the local one) in the left column with the new-call and group-call panels pushed
// over it, and the selected entry's details on the right.
AbstractMainPage {
    id: mainItem

    noItemButtonText: qsTr("history_call_start_title")
    emptyListText: qsTr("call_history_empty_title")
    newItemIconSource: AppIcons.newCall
    showDefaultItem: listStackView.currentItem !== null
                     && listStackView.currentItem.objectName === "historyListItem"
                     && listStackView.currentItem.listView.count === 0
                     && listStackView.currentItem.searchText.length === 0
                     && !listStackView.currentItem.listView.loading
    rightPanelStackView.initialItem: emptySelection
    rightPanelStackView.width: Math.min(Utils.getSizeWithScreenRatio(360), rightPanel.width)
    detailsChosen: !!selectedRowHistoryGui
    onListRequested: {
        var item = listStackView.currentItem
        if (item && item.listView)
            item.listView.currentIndex = -1
        selectedRowHistoryGui = undefined
    }

    // --- The page --------------------------------------------------------------------------------------------
    property var selectedRowHistoryGui
    property alias accounts: accountProxy
    property var account: accountProxy.defaultAccount
    property bool isRegistered: !!(account && account.core
                                   && account.core.registrationState === TalvioEnums.RegistrationState.Ok)
    property alias numericPadPopup: numericPadPopupItem
    // The PBX call history; its rows replace the local history while it is available.
    readonly property var pbxHistory: AppCpp.pbxCallHistory ? AppCpp.pbxCallHistory : null
    readonly property bool pbxAvailable: !!(pbxHistory && pbxHistory.available)
    readonly property bool pbxLoading: !!(pbxHistory && pbxHistory.loading)

    signal listViewUpdated
    signal goToCallForwardSettings
    signal createCallFromSearchBarRequested
    signal createContactRequested(string name, string address)
    signal openNumPadRequest
    signal enterpriseDialerRequested

    function refreshPbxCallHistory() {
        if (mainItem.pbxAvailable)
            mainItem.pbxHistory.refresh()
    }
    function forceActiveFocus(reason) {
        var item = listStackView.currentItem
        if (item && item.newCallButton)
            item.newCallButton.forceActiveFocus(reason)
    }
    function goToNewCall() {
        mainItem.selectedRowHistoryGui = undefined
        if (listStackView.currentItem && listStackView.currentItem.objectName !== "newCallItem")
            listStackView.push(newCallItem)
    }
    function goToCallHistory() {
        mainItem.selectedRowHistoryGui = undefined
        mainItem.refreshPbxCallHistory()
        if (listStackView.currentItem && listStackView.currentItem.objectName !== "historyListItem")
            listStackView.replace(historyListItem)
    }
    // The text of the call-forwarding notice; empty while calls are not forwarded.
    function callForwardText() {
        var address = SettingsCpp.callForwardToAddress
        if (!address || SettingsCpp.disableCallForward)
            return ""
        //: "Forward calls to: "
        return qsTr("call_forward_to_address_info")
                + (address === "voicemail" ? qsTr("call_forward_to_address_info_voicemail") : address)
    }

    Component.onCompleted: refreshPbxCallHistory()
    onVisibleChanged: {
        if (!visible)
            goToCallHistory()
        else
            refreshPbxCallHistory()
    }
    onNoItemButtonPressed: goToNewCall()
    onSelectedRowHistoryGuiChanged: {
        if (selectedRowHistoryGui)
            rightPanelStackView.replace(contactDetailComp, Control.StackView.Immediate)
        else
            rightPanelStackView.replace(emptySelection, Control.StackView.Immediate)
    }
    onListViewUpdated: {
        var item = listStackView.currentItem
        if (item && item.listView)
            item.listView.model.reload()
    }

    AccountProxy {
        id: accountProxy
    }

    Dialog {
        id: deleteHistoryPopup
        objectName: "deleteHistoryPopup"
        parent: mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        //: "Delete call history?"
        title: qsTr("history_dialog_delete_all_call_logs_title")
        //: "Call history will be permanently deleted."
        text: qsTr("history_dialog_delete_all_call_logs_message")
    }
    Dialog {
        id: deleteForUserPopup
        objectName: "deleteForUserPopup"
        // Asked from the details panel's menu; answered by the panel shown.
        onAccepted: {
            var details = rightPanelStackView.currentItem
            if (details && typeof details.deleteHistoryWithUser === "function")
                details.deleteHistoryWithUser()
        }
        parent: mainItem
        preferredWidth: Utils.getSizeWithScreenRatio(637)
        //: "Delete call history?"
        title: qsTr("history_dialog_delete_call_logs_title")
        //: "Call history with this user will be permanently deleted."
        text: qsTr("history_dialog_delete_call_logs_message")
    }

    leftPanelContent: Item {
        id: leftPanel
        objectName: "leftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true

        Control.StackView {
            id: listStackView
            objectName: "listStackView"
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(45)
            clip: true
            initialItem: historyListItem
            focus: true
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus()
            }
        }
        Item {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: Utils.getSizeWithScreenRatio(402)
            NumericPadPopup {
                id: numericPadPopupItem
                objectName: "numericPadPopup"
                width: parent.width
                height: parent.height
                visible: false
                onLaunchCall: mainItem.createCallFromSearchBarRequested()
            }
        }
    }

    // --- History panel ---------------------------------------------------------------------------------------
    Component {
        id: historyListItem
        FocusScope {
            id: historyPanel
            objectName: "historyListItem"
            property alias listView: historyListView
            property alias newCallButton: newCallButton
            property alias searchBar: searchBar
            readonly property string searchText: searchBar.text
            readonly property int pbxCount: pbxHistoryList.count

            // The selected entry follows the list's current row, only when it is another entry: its details are made
            // again at each change.
            function updateSelection() {
                var chosen = historyListView.currentIndex >= 0
                        ? historyListView.model.getAt(historyListView.currentIndex) : undefined
                var shown = mainItem.selectedRowHistoryGui
                if (chosen && shown && chosen.core === shown.core)
                    return
                mainItem.selectedRowHistoryGui = chosen
            }

            Connections {
                target: deleteHistoryPopup
                function onAccepted() {
                    // The list removes every entry itself on this dialog; the page only asks for the selection again.
                    historyPanel.updateSelection()
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(16)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    Layout.fillHeight: false
                    Text {
                        Layout.fillWidth: true
                        //: "Calls"
                        text: qsTr("call_history_call_list_title")
                        maximumLineCount: 1
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    Button {
                        objectName: "refreshButton"
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.reloadArrow
                        icon.width: Utils.getSizeWithScreenRatio(23)
                        icon.height: Utils.getSizeWithScreenRatio(23)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                        visible: mainItem.pbxAvailable
                        enabled: !mainItem.pbxLoading
                        Accessible.name: "Refresh PBX call history"
                        ToolTip.text: "Refresh"
                        onClicked: mainItem.pbxHistory.refresh()
                    }
                    PopupButton {
                        id: removeHistory
                        objectName: "removeHistory"
                        visible: !mainItem.pbxAvailable
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        focus: true
                        popup.x: 0
                        //: "Call history options"
                        popUpTitle: qsTr("call_history_list_options_accessible_name")
                        KeyNavigation.right: newCallButton
                        KeyNavigation.down: listStackView
                        popup.contentItem: ColumnLayout {
                            IconLabelButton {
                                objectName: "deleteAllHistoryButton"
                                Layout.fillWidth: true
                                focus: visible
                                //: "Delete history"
                                text: qsTr("menu_delete_history")
                                icon.source: AppIcons.trashCan
                                style: ButtonStyle.hoveredBackgroundRed
                                onClicked: {
                                    removeHistory.close()
                                    deleteHistoryPopup.open()
                                }
                            }
                        }
                    }
                    Button {
                        id: newCallButton
                        objectName: "newCallButton"
                        focus: true
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.newCall
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                        //: "Create new call"
                        Accessible.name: qsTr("create_new_call_accessible_name")
                        KeyNavigation.left: removeHistory
                        KeyNavigation.down: listStackView
                        onClicked: {
                            console.debug("[CallPage]User: create new call")
                            listStackView.push(newCallItem)
                            mainItem.enterpriseDialerRequested()
                        }
                    }
                }
                SearchBar {
                    id: searchBar
                    objectName: "historySearchBar"
                    // The search of the PBX's history is the model's own filter.
                    onTextChanged: {
                        if (mainItem.pbxHistory)
                            mainItem.pbxHistory.filterText = text
                    }
                    Component.onCompleted: {
                        if (mainItem.pbxHistory)
                            mainItem.pbxHistory.filterText = text
                    }
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    //: "Find call"
                    placeholderText: qsTr("call_search_in_history")
                    focus: true
                    visible: (mainItem.pbxAvailable ? pbxHistoryList.count !== 0 : historyListView.count !== 0)
                             || text.length !== 0
                    KeyNavigation.up: newCallButton
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                            mainItem.createCallFromSearchBarRequested()
                        } else if (event.key === Qt.Key_Down && historyListView.visible) {
                            historyListView.forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }
                    }
                }
                Button {
                    objectName: "callForwardNotice"
                    readonly property string forwardText: mainItem.callForwardText()
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(40)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    visible: forwardText.length > 0
                    text: forwardText
                    radius: Utils.getSizeWithScreenRatio(25)
                    color: "transparent"
                    hoveredColor: "transparent"
                    pressedColor: "transparent"
                    borderColor: DefaultStyle.warning_500_main
                    borderWidth: Utils.getSizeWithScreenRatio(2)
                    textColor: DefaultStyle.warning_500_main
                    hoveredTextColor: DefaultStyle.warning_500_main
                    pressedTextColor: DefaultStyle.warning_500_main
                    textSize: Typography.p1.pixelSize
                    textWeight: Typography.p1.weight
                    icon.source: AppIcons.callForward
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    contentImageColor: DefaultStyle.warning_500_main
                    onClicked: mainItem.goToCallForwardSettings()
                }
                Item {
                    id: listArea
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Control.Control {
                        id: listLayout
                        anchors.fill: parent
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(39)
                        padding: 0
                        background: Item {}
                        contentItem: ColumnLayout {
                            spacing: 0
                            Text {
                                objectName: "emptyListText"
                                Layout.fillWidth: true
                                Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 2
                                wrapMode: Text.WordWrap
                                visible: mainItem.pbxAvailable ? (pbxHistoryList.count === 0 && !mainItem.pbxLoading)
                                                               : (historyListView.count === 0 && !historyListView.loading)
                                //: "No result found…" / "No call in history"
                                text: searchBar.text.length !== 0 ? qsTr("list_filter_no_result_found")
                                                                  : qsTr("history_list_empty_history")
                                font.pixelSize: Typography.h4.pixelSize
                                font.weight: Typography.h4.weight
                            }
                            CallHistoryListView {
                                id: historyListView
                                objectName: "historyListView"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                Layout.topMargin: Utils.getSizeWithScreenRatio(38)
                                visible: !mainItem.pbxAvailable
                                searchBar: searchBar
                                chooseByDefault: !mainItem.narrowPage
                                Control.ScrollBar.vertical: scrollbar
                                // Once the list has settled: a search's new rows change the count and the current
                                // row in turn, and each change made the details again.
                                onCurrentIndexChanged: Qt.callLater(historyPanel.updateSelection)
                                onCountChanged: Qt.callLater(historyPanel.updateSelection)
                            }
                            ListView {
                                id: pbxHistoryList
                                objectName: "pbxHistoryList"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                                visible: mainItem.pbxAvailable
                                clip: true
                                spacing: Utils.getSizeWithScreenRatio(6)
                                model: mainItem.pbxAvailable ? mainItem.pbxHistory : null
                                delegate: PbxHistoryRow {}
                            }
                            BusyIndicator {
                                objectName: "pbxBusyIndicator"
                                Layout.alignment: Qt.AlignHCenter
                                visible: mainItem.pbxAvailable && mainItem.pbxLoading && pbxHistoryList.count === 0
                            }
                            Text {
                                objectName: "pbxErrorText"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                visible: mainItem.pbxAvailable && text.length > 0 && pbxHistoryList.count === 0
                                text: mainItem.pbxHistory && mainItem.pbxHistory.errorMessage ? mainItem.pbxHistory.errorMessage : ""
                                color: DefaultStyle.danger_500_main
                                font.pixelSize: Typography.p2.pixelSize
                            }
                        }
                    }
                    ScrollBar {
                        id: scrollbar
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                        policy: Control.ScrollBar.AsNeeded
                        active: visible
                        visible: historyListView.contentHeight > listArea.height
                    }
                }
            }
        }
    }

    // One row of the PBX call history.
    component PbxHistoryRow: Rectangle {
        id: pbxRow
        required property string number
        required property string name
        required property string direction
        required property string directionText
        required property string statusText
        required property string startText
        required property string durationText
        required property bool missed
        width: ListView.view ? ListView.view.width : 0
        height: Utils.getSizeWithScreenRatio(72)
        radius: Utils.getSizeWithScreenRatio(10)
        color: rowMouse.containsMouse ? DefaultStyle.grey_200 : DefaultStyle.grey_100
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(14)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(12)
            Text {
                text: pbxRow.direction === "OUT" ? "↗" : pbxRow.direction === "IN" ? "↙" : "↔"
                color: pbxRow.missed ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
                font.pixelSize: Utils.getSizeWithScreenRatio(22)
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(2)
                Text {
                    Layout.fillWidth: true
                    text: pbxRow.name.length > 0 ? pbxRow.name + "  " + pbxRow.number : pbxRow.number
                    color: DefaultStyle.main2_700
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: [pbxRow.directionText, pbxRow.statusText, pbxRow.startText, pbxRow.durationText].join(" · ")
                    color: pbxRow.missed ? DefaultStyle.danger_500_main : DefaultStyle.main2_600
                    font.pixelSize: Typography.p2.pixelSize
                    elide: Text.ElideRight
                }
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(22)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(22)
                imageSource: AppIcons.phone
                colorizationColor: DefaultStyle.main2_600
            }
        }
        MouseArea {
            id: rowMouse
            objectName: "pbxRowArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: UtilsCpp.createCall(pbxRow.number)
        }
    }

    // --- New-call and group-call panels, empty selection -----------------------------------------------------
    Component {
        id: newCallItem
        FocusScope {
            id: newCallPanel
            objectName: "newCallItem"
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            property alias form: callContactsList
            Control.StackView.onActivated: {
                if (!numericPadPopupItem.visible)
                    callContactsList.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason
                                                                                                 : Qt.OtherFocusReason)
            }
            Connections {
                target: mainItem
                function onCreateCallFromSearchBarRequested() {
                    // An empty field dials nothing.
                    var text = callContactsList.searchBar.text.trim()
                    if (text.length > 0)
                        UtilsCpp.createCall(text)
                }
            }
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Button {
                        objectName: "backButton"
                        focus: true
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                        //: "Return to call history"
                        Accessible.name: qsTr("return_to_call_history_accessible_name")
                        KeyNavigation.down: listStackView
                        onClicked: {
                            console.debug("[CallPage]User: return to call history")
                            listStackView.pop()
                            listStackView.forceActiveFocus()
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        //: "New call"
                        text: qsTr("call_action_start_new_call")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                NewCallForm {
                    id: callContactsList
                    objectName: "callContactsList"
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    numPadPopup: null
                    searchBarColor: DefaultStyle.grey_100
                    onContactClicked: contact => mainItem.startCallWithContact(contact, callContactsList)
                    onGroupCreationRequested: {
                        console.log("groupe call requetsed")
                        listStackView.push(groupCallItem)
                    }
                }
            }
        }
    }

    // An audio call to the contact, through the main window that lets the user pick one of several addresses.
    function startCallWithContact(contact, parentItem) {
        var window = UtilsCpp.getMainWindow()
        if (window && typeof window.startCallWithContact === "function") {
            window.startCallWithContact(contact, false, parentItem)
            return
        }
        var address = contact && contact.core ? contact.core.defaultAddress : ""
        if (address)
            UtilsCpp.createCall(address)
    }

    Component {
        id: groupCallItem
        GroupCreationFormLayout {
            id: groupCallForm
            objectName: "groupCallItem"
            //: "Group call"
            formTitle: qsTr("call_start_group_call_title")
            //: "Start"
            createGroupButtonText: qsTr("call_action_start_group_call")
            Control.StackView.onActivated: addParticipantsLayout.forceActiveFocus()
            onReturnRequested: {
                listStackView.pop()
                if (listStackView.currentItem)
                    listStackView.currentItem.forceActiveFocus()
            }
            onGroupCreationRequested: mainItem.startGroupCall(groupName.text, addParticipantsLayout.selectedParticipants)
        }
    }

    // Why a group call cannot start with this name and these participants; empty when it can.
    function groupCallError(name, participants) {
        if (name.trim().length === 0)
            //: "A name must be provided for the call"
            return qsTr("group_call_error_must_have_name")
        if (!participants || participants.length === 0)
            //: "Choose at least one participant"
            return qsTr("group_call_error_no_participant")
        if (!mainItem.isRegistered)
            //: "You are not connected"
            return qsTr("group_call_error_not_connected")
        return ""
    }
    // Starts the group call, or shows why it cannot start.
    function startGroupCall(name, participants) {
        var error = groupCallError(name, participants)
        if (error.length > 0) {
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), error, false)
            return false
        }
        UtilsCpp.createGroupCall(name, participants)
        return true
    }

    Component {
        id: emptySelection
        FocusScope {
            objectName: "emptySelection"
        }
    }

    // --- Details of the selected entry ----------------------------------------------------------------------
    Component {
        id: contactDetailComp
        CallDetails {}
    }
    component CallDetails: FocusScope {
        id: detailsPanel
        objectName: "contactDetail"
        readonly property var entry: mainItem.selectedRowHistoryGui && mainItem.selectedRowHistoryGui.core
                                     ? mainItem.selectedRowHistoryGui.core : null
        property alias detailListView: detailListView
        property alias detailOptions: detailOptions

        // Removes every call with this very correspondent, then has the page reload its history.
        function deleteHistoryWithUser() {
            detailListView.model.removeEntriesWithFilter(detailListView.remoteAddress)
            mainItem.listViewUpdated()
        }

        CallHistoryLayout {
            id: contactDetail
            objectName: "callHistoryLayout"
            anchors.fill: parent
            anchors.topMargin: Utils.getSizeWithScreenRatio(45)
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(45)
            visible: !!mainItem.selectedRowHistoryGui
            callHistoryGui: mainItem.selectedRowHistoryGui
            specificAddress: detailsPanel.entry ? detailsPanel.entry.remoteAddress : ""
            property var contactObj: UtilsCpp.findFriendByAddress(specificAddress)
            contact: contactObj && contactObj.value ? contactObj.value : null
            property bool isLocalFriend: !!(contact && contact.core && contact.core.isAppFriend)
            onConferenceChatDisplayRequested: rightPanelStackView.push(historyChatComp,
                                                                       { "callHistory": mainItem.selectedRowHistoryGui })

            buttonContent: PopupButton {
                id: detailOptions
                objectName: "detailOptions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                //: "Call history options"
                popUpTitle: qsTr("call_history_options_accessible_name")
                popup.x: width
                popup.contentItem: FocusScope {
                    implicitWidth: detailsButtons.implicitWidth
                    implicitHeight: detailsButtons.implicitHeight
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Left || event.key === Qt.Key_Escape) {
                            detailOptions.close()
                            event.accepted = true
                        }
                    }
                    ColumnLayout {
                        id: detailsButtons
                        anchors.fill: parent
                        IconLabelButton {
                            id: addContactButton
                            objectName: "addContactButton"
                            Layout.fillWidth: true
                            focus: true
                            icon.width: Utils.getSizeWithScreenRatio(32)
                            icon.height: Utils.getSizeWithScreenRatio(32)
                            //: "Show contact" / "Add to contacts"
                            text: contactDetail.isLocalFriend ? qsTr("menu_see_existing_contact")
                                                              : qsTr("menu_add_address_to_contacts")
                            icon.source: contactDetail.isLocalFriend ? AppIcons.adressBook : AppIcons.plusCircle
                            KeyNavigation.up: deleteHistoryButton
                            KeyNavigation.down: copySIPAddressButton
                            onClicked: {
                                detailOptions.close()
                                if (contactDetail.isLocalFriend) {
                                    var window = UtilsCpp.getMainWindow()
                                    if (window && typeof window.displayContactPage === "function")
                                        window.displayContactPage(contactDetail.contactAddress)
                                } else {
                                    mainItem.createContactRequested(contactDetail.contactName, contactDetail.contactAddress)
                                }
                            }
                        }
                        IconLabelButton {
                            id: copySIPAddressButton
                            objectName: "copySIPAddressButton"
                            Layout.fillWidth: true
                            //: "Copy SIP address"
                            text: qsTr("menu_copy_sip_address")
                            icon.source: AppIcons.copy
                            icon.width: Utils.getSizeWithScreenRatio(32)
                            icon.height: Utils.getSizeWithScreenRatio(32)
                            KeyNavigation.up: addContactButton
                            KeyNavigation.down: deleteHistoryButton
                            onClicked: {
                                detailOptions.close()
                                if (UtilsCpp.copyToClipboard(detailsPanel.entry ? detailsPanel.entry.remoteAddress : ""))
                                    UtilsCpp.showInformationPopup(qsTr("sip_address_copied_to_clipboard_toast"),
                                                                  qsTr("sip_address_copied_to_clipboard_message"), true)
                                else
                                    UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                                  qsTr("sip_address_copy_to_clipboard_error"), false)
                            }
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(2)
                            color: DefaultStyle.main2_400
                        }
                        IconLabelButton {
                            id: deleteHistoryButton
                            objectName: "deleteHistoryButton"
                            Layout.fillWidth: true
                            //: "Delete history"
                            text: qsTr("menu_delete_history")
                            icon.source: AppIcons.trashCan
                            icon.width: Utils.getSizeWithScreenRatio(32)
                            icon.height: Utils.getSizeWithScreenRatio(32)
                            style: ButtonStyle.hoveredBackgroundRed
                            KeyNavigation.up: copySIPAddressButton
                            KeyNavigation.down: addContactButton
                            onClicked: {
                                detailOptions.close()
                                deleteForUserPopup.open()
                            }
                        }
                    }
                }
            }

            detailContent: Item {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                Layout.fillHeight: true
                RoundedPane {
                    id: detailControl
                    width: parent.width
                    visible: detailListView.count > 0
                    // As tall as the rows, up to the panel. Set once the list has settled: the rows the list makes
                    // depend on its height, so a height set at once would feed back into itself.
                    Binding on height {
                        value: Math.min(detailControl.parent.height, detailListView.contentHeight)
                               + detailControl.topPadding + detailControl.bottomPadding
                        delayed: true
                    }
                    background: Rectangle {
                        anchors.fill: parent
                        color: DefaultStyle.grey_0
                        radius: Utils.getSizeWithScreenRatio(15)
                    }
                    contentItem: Control.ScrollView {
                        id: historyScrollView
                        Control.ScrollBar.vertical: ScrollBar {
                            id: historyScrollBar
                            anchors.top: historyScrollView.top
                            anchors.bottom: historyScrollView.bottom
                            anchors.right: historyScrollView.right
                            visible: historyScrollView.contentHeight > historyScrollView.height
                        }
                        CallHistoryListView {
                            id: detailListView
                            objectName: "detailListView"
                            // Only the calls with this very address: the same correspondent, not every address that
                            // contains it.
                            remoteAddress: detailsPanel.entry ? detailsPanel.entry.remoteAddress : ""
                            anchors.fill: parent
                            spacing: Utils.getSizeWithScreenRatio(14)
                            clip: true
                            busyIndicatorSize: Utils.getSizeWithScreenRatio(40)
                            searchText: ""
                            delegate: CallRow {}
                        }
                    }
                }
            }
            Item {
                Layout.fillHeight: true
            }
        }
    }

    // One call with the selected correspondent: outcome, date and duration.
    component CallRow: Item {
        id: callRow
        required property var modelData
        readonly property var entry: modelData && modelData.core ? modelData.core : null
        readonly property var list: ListView.view
        readonly property var visual: list && entry ? list.statusVisual(entry.status, entry.isOutgoing)
                                                    : { "icon": "", "color": "transparent", "rotation": 0 }
        width: ListView.view ? ListView.view.width : 0
        height: Utils.getSizeWithScreenRatio(56)
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                RowLayout {
                    EffectImage {
                        objectName: "statusIcon"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                        imageSource: callRow.visual.icon
                        colorizationColor: callRow.visual.color
                        transformOrigin: Item.Center
                        rotation: callRow.visual.rotation
                    }
                    Text {
                        objectName: "statusLabel"
                        text: callRow.list && callRow.entry ? callRow.list.statusLabel(callRow.entry.status, callRow.entry.isOutgoing,
                                                                                       callRow.entry.cutOff)
                                                            : ""
                        font.pixelSize: Typography.p1.pixelSize
                        font.weight: Typography.p1.weight
                    }
                }
                Text {
                    text: callRow.entry && callRow.list ? callRow.list.dateText(callRow.entry.date, callRow.list.today) : ""
                    color: callRow.entry && callRow.entry.status === TalvioEnums.CallStatus.Missed
                           ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            Text {
                objectName: "durationText"
                text: callRow.entry ? UtilsCpp.formatElapsedTime(callRow.entry.duration, false) : ""
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
            }
        }
    }
    // The conversation of a meeting entry, over its details.
    Component {
        id: historyChatComp
        SelectedChatView {
            id: historyChatView
            objectName: "historyChat"
            property var callHistory: null
            property var chatObj: callHistory ? UtilsCpp.getChatForCallLog(callHistory) : null
            backButtonVisible: true
            chat: chatObj && chatObj.value ? chatObj.value : null
            // The conversation on screen: its messages raise no notification while this window is active.
            readonly property var shownChat: visible && Window.window && Window.window.visible ? chat : null
            onShownChatChanged: AppCpp.reportShownChat(historyChatView, shownChat, Window.window)
            Component.onCompleted: AppCpp.reportShownChat(historyChatView, shownChat, Window.window)
            Component.onDestruction: AppCpp.reportShownChat(historyChatView, null, null)
            onBackButtonPressed: rightPanelStackView.pop()
        }
    }
}
