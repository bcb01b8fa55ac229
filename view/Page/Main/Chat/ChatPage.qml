import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The conversations tab: the conversation list in the left column with the new-conversation and new-group forms
// pushed over it, and the selected conversation on the right. One conversation view is made for the page's life
// and only changes its conversation, so that its composer keeps its focus when the list re-orders. The page opens
// the conversation with an address on request, creates group conversations, tells the application which
// conversation is on screen and refreshes the PBX's chat history whenever it shows.
AbstractMainPage {
    id: mainItem

    //: "New conversation"
    noItemButtonText: qsTr("chat_start_title")
    //: "No conversation"
    emptyListText: qsTr("chat_empty_title")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: {
        if (mainItem._searchText.length > 0)
            return false
        var top = listStackView.currentItem
        return !!(mainItem.selectedChatGui === null && top && top.objectName === "chatListItem"
                  && top.listView.count === 0 && !top.listView.loading)
    }
    rightPanelStackView.initialItem: currentChatComp
    detailsChosen: selectedChatGui !== null
    onListRequested: {
        var list = _listView()
        if (list)
            list.selectChat(null)
    }

    property alias accounts: accountProxy
    property var account: accountProxy.defaultAccount
    property bool isRegistered: !!(account && account.core
                                   && account.core.registrationState === TalvioEnums.RegistrationState.Ok)
    property var selectedChatGui: null
    property string remoteAddress: ""
    // A conversation that cannot be had is told in the main window, where the user asked for it.
    property var remoteChatObj: remoteAddress.length > 0 ? UtilsCpp.getChatForAddress(remoteAddress, _window()) : null
    property var remoteChat: remoteChatObj ? remoteChatObj.value : null
    // The conversation view, made once with the page.
    property var chatView: null
    readonly property string _searchText: listStackView.currentItem && listStackView.currentItem.searchBar
                                          ? listStackView.currentItem.searchBar.text : ""

    signal openChatRequested(ChatGui chat)
    signal newChatItemOpen

    function goToNewChat() {
        if (listStackView.currentItem && listStackView.currentItem.objectName !== "newChatItem")
            listStackView.push(newChatItem)
        mainItem.newChatItemOpen()
    }
    function forceActiveFocus(reason) {
        var item = listStackView.currentItem
        if (item && item.objectName === "chatListItem" && item.newChatButton)
            item.newChatButton.forceActiveFocus(reason)
    }
    function _listView() {
        var bottom = listStackView.get(0, Control.StackView.DontLoad)
        return bottom && bottom.listView ? bottom.listView : null
    }
    function _window() {
        var window = UtilsCpp.getMainWindow()
        return window ? window : mainItem.Window.window
    }
    function _showCreationFailed() {
        //: "Error" / "Chat room creation failed!"
        UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"), qsTr("info_popup_chatroom_creation_failed"),
                                      false)
    }
    // The conversation on screen, told to the application with the window that shows it (no notification for
    // its messages while that window is active); cleared only by this page.
    function _updateCurrentChat() {
        AppCpp.reportShownChat(mainItem, mainItem.visible ? mainItem.selectedChatGui : null, _window())
    }
    // The group checks, all run before deciding: a name, a participant and a registered account.
    function createGroup(form) {
        var valid = true
        if (form.groupName.text.length === 0) {
            //: "A name must be set for the group"
            form.groupNameItem.errorMessage = qsTr("group_chat_error_must_have_name")
            valid = false
        }
        if (form.addParticipantsLayout.selectedParticipantsCount === 0) {
            //: "Error" / "Please select at least one participant"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("group_chat_error_no_participant"), false)
            valid = false
        }
        if (!mainItem.isRegistered) {
            //: "You are not connected"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("group_call_error_not_connected"), false)
            valid = false
        }
        if (!valid)
            return false
        var window = mainItem._window()
        if (window)
            //: "Chat creation pending…"
            form.loadingOperation = window.showLoadingPopup(qsTr("chat_creation_in_progress"), true, function () {
                form.loadingOperation = -1
                mainItem._abandonCreation(form)
            })
        form.groupChatObj = UtilsCpp.createGroupChat(form.groupName.text,
                                                     form.addParticipantsLayout.selectedParticipants)
        return true
    }

    // The group creations given up (Cancel on the wait), before or after their conversation came back: each
    // conversation is deleted once the SIP core has made its room (a room still being made cannot be deleted yet),
    // and never opened. Each is held here until then.
    property var _abandonedCreations: []
    function _abandonCreation(form) {
        var pending = form.groupChatObj
        form.groupChatObj = null
        if (!pending)
            return
        _abandonedCreations = _abandonedCreations.concat([pending])
        var done = function () {
            mainItem._abandonedCreations = mainItem._abandonedCreations.filter(other => other !== pending)
        }
        var deleteWhenMade = function () {
            var chat = pending.value
            if (!chat || !chat.core) {
                done()
                return
            }
            var core = chat.core
            var tryDelete = function () {
                if (core.state === TalvioEnums.ChatRoomState.Instantiated
                        || core.state === TalvioEnums.ChatRoomState.CreationPending)
                    return
                core.chatRoomStateChanged.disconnect(tryDelete)
                if (core.state === TalvioEnums.ChatRoomState.Created)
                    core.lDelete()
                done()
            }
            core.chatRoomStateChanged.connect(tryDelete)
            tryDelete()
        }
        if (pending.value === undefined || pending.value === null)
            pending.valueChanged.connect(deleteWhenMade)
        else
            deleteWhenMade()
    }

    Component.onCompleted: {
        if (visible && AppCpp.pbxChatSync)
            AppCpp.pbxChatSync.refresh()
    }
    Component.onDestruction: {
        AppCpp.reportShownChat(mainItem, null, null)
        // The waits go with the page, and their loading popups with them.
        _creationWaits.forEach(wait => wait.end())
    }
    onVisibleChanged: {
        _updateCurrentChat()
        if (visible && AppCpp.pbxChatSync)
            AppCpp.pbxChatSync.refresh()
    }
    onNoItemButtonPressed: goToNewChat()
    onNewChatItemOpen: {
        var list = _listView()
        if (list)
            list.currentIndex = -1
    }
    onOpenChatRequested: chat => {
        var list = _listView()
        if (list)
            list.chatToSelect = chat
    }
    onSelectedChatGuiChanged: {
        if (selectedChatGui && listStackView.currentItem && listStackView.currentItem.objectName !== "chatListItem") {
            listStackView.pop(null)
            if (!listStackView.currentItem || listStackView.currentItem.objectName !== "chatListItem")
                listStackView.push(chatListItem)
        }
        if (chatView)
            chatView.chat = selectedChatGui
        _updateCurrentChat()
    }
    onRemoteChatChanged: {
        if (!remoteChat || !remoteChat.core)
            return
        if (remoteChat.core.state === TalvioEnums.ChatRoomState.Created)
            mainItem.openChatRequested(remoteChat)
        else if (remoteChat.core.state === TalvioEnums.ChatRoomState.CreationFailed)
            _showCreationFailed()
        else if (remoteChat.core.state === TalvioEnums.ChatRoomState.CreationPending)
            _waitForCreation(remoteChat)
    }

    // A conversation being created: the user waits at most creationTimeout ms, and may give up; either way the
    // half-made conversation is deleted. Each wait belongs to its own conversation: a display request for another
    // address meanwhile leaves it to end by itself, and a conversation made after another was asked for is not opened.
    property int creationTimeout: 30000
    property var _creationWaits: []
    function _waitForCreation(chat) {
        var core = chat && chat.core ? chat.core : null
        if (!core || _creationWaits.some(wait => wait.core === core))
            return
        var wait = creationWaitComponent.createObject(mainItem, {"chat": chat})
        if (!wait) {
            console.warn("ChatPage: the wait for a conversation being created could not be made")
            return
        }
        _creationWaits = _creationWaits.concat([wait])
        wait.start()
    }
    Component {
        id: creationWaitComponent
        QtObject {
            id: wait
            property var chat: null
            readonly property var core: chat && chat.core ? chat.core : null
            property int loadingOperation: -1
            property bool ended: false
            property Timer timer: Timer {
                objectName: "creationTimer"
                interval: mainItem.creationTimeout
                running: !wait.ended
                onTriggered: wait.giveUp(true)
            }
            property Connections watch: Connections {
                target: wait.core
                function onChatRoomStateChanged() {
                    wait.follow()
                }
            }
            function start() {
                var window = mainItem._window()
                if (window)
                    //: "Chat room is being created..."
                    loadingOperation = window.showLoadingPopup(qsTr("loading_popup_chatroom_creation_pending_message"),
                                                               true, function () {
                                                                   wait.loadingOperation = -1
                                                                   wait.giveUp(false)
                                                               })
                follow()
            }
            function end() {
                if (ended)
                    return
                ended = true
                var window = mainItem._window()
                if (window && loadingOperation >= 0)
                    window.closeLoadingPopup(loadingOperation)
                loadingOperation = -1
                mainItem._creationWaits = mainItem._creationWaits.filter(other => other !== wait)
                wait.destroy()
            }
            function giveUp(timedOut) {
                if (ended)
                    return
                var pending = core && core.state === TalvioEnums.ChatRoomState.CreationPending
                var made = core
                end()
                if (pending)
                    made.lDelete()
                if (timedOut)
                    mainItem._showCreationFailed()
            }
            function follow() {
                if (ended || !core)
                    return
                var state = core.state
                if (state === TalvioEnums.ChatRoomState.CreationPending)
                    return
                var shown = chat
                var asked = !!mainItem.remoteChat && mainItem.remoteChat.core === core
                end()
                if (state === TalvioEnums.ChatRoomState.CreationFailed)
                    mainItem._showCreationFailed()
                else if (state === TalvioEnums.ChatRoomState.Created && asked)
                    mainItem.selectedChatGui = shown
            }
        }
    }
    Connections {
        target: AppCpp
        function onDefaultAccountChanged() {
            if (mainItem.chatView)
                mainItem.chatView.chat = null
        }
    }

    AccountProxy {
        id: accountProxy
    }

    leftPanelContent: Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Control.StackView {
            id: listStackView
            objectName: "listStackView"
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(45)
            clip: true
            initialItem: chatListItem
            focus: true
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus()
            }
        }
    }

    // --- The conversation list -------------------------------------------------------------------------------
    Component {
        id: chatListItem
        FocusScope {
            objectName: "chatListItem"
            property alias listView: chatListView
            property alias newChatButton: newChatButton
            property alias searchBar: searchBar

            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(16)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    Layout.fillHeight: false
                    Text {
                        Layout.fillWidth: true
                        //: "Conversations"
                        text: qsTr("chat_list_title")
                        maximumLineCount: 1
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    PopupButton {
                        id: chatListMenu
                        objectName: "chatListMenu"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        focus: true
                        popup.x: 0
                        //: "Chat option"
                        Accessible.name: qsTr("chat_option_acccessibility_label")
                        KeyNavigation.right: newChatButton
                        KeyNavigation.down: searchBar
                        popup.contentItem: ColumnLayout {
                            IconLabelButton {
                                objectName: "markAllAsReadButton"
                                Layout.fillWidth: true
                                focus: visible
                                icon.source: AppIcons.checks
                                //: "Mark all as read"
                                text: qsTr("menu_mark_all_as_read")
                                onClicked: {
                                    chatListView.markAllAsRead()
                                    chatListMenu.close()
                                }
                            }
                        }
                    }
                    Button {
                        id: newChatButton
                        objectName: "newChatButton"
                        focus: true
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.plusCircle
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                        //: "New chat"
                        Accessible.name: qsTr("new_chat_acccessibility_label")
                        KeyNavigation.left: chatListMenu
                        KeyNavigation.down: searchBar
                        onClicked: mainItem.goToNewChat()
                    }
                }
                SearchBar {
                    id: searchBar
                    objectName: "chatSearchBar"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    //: "Search for a chat"
                    placeholderText: qsTr("chat_search_in_history")
                    focus: true
                    visible: chatListView.count !== 0 || text.length !== 0
                    KeyNavigation.up: newChatButton
                    KeyNavigation.down: chatListView
                }
                Item {
                    id: listArea
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(39)
                        spacing: 0
                        Text {
                            objectName: "emptyListText"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                            visible: chatListView.count === 0 && !chatListView.loading
                            //: "No result…" / "No conversation in history"
                            text: searchBar.text.length !== 0 ? qsTr("list_filter_no_result_found")
                                                              : qsTr("chat_list_empty_history")
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        ChatListView {
                            id: chatListView
                            objectName: "chatListView"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.topMargin: Utils.getSizeWithScreenRatio(39)
                            chatProxy.model: AppCpp.chats
                            searchBar: searchBar
                            Control.ScrollBar.vertical: scrollbar
                            onCurrentChatGuiChanged: mainItem.selectedChatGui = currentChatGui
                            onResearchDone: searchBar.forceActiveFocus()
                        }
                    }
                    ScrollBar {
                        id: scrollbar
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                        policy: Control.ScrollBar.AsNeeded
                        visible: chatListView.contentHeight > listArea.height
                        active: visible
                    }
                }
            }
        }
    }

    // --- A new conversation ----------------------------------------------------------------------------------
    Component {
        id: newChatItem
        FocusScope {
            objectName: "newChatItem"
            property alias newChatForm: newChatForm
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Button {
                        objectName: "newChatBackButton"
                        //: "Back to the conversations"
                        Accessible.name: qsTr("new_chat_back_accessible_name")
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        focus: true
                        KeyNavigation.down: listStackView
                        onClicked: {
                            listStackView.pop()
                            listStackView.forceActiveFocus()
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        //: "New conversation"
                        text: qsTr("chat_action_start_new_chat")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2m.pixelSize
                        font.weight: Typography.h2m.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                NewChatForm {
                    id: newChatForm
                    objectName: "newChatForm"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    startGroupButtonVisible: !!(mainItem.account && mainItem.account.core
                                                && mainItem.account.core.conferenceFactoryAddress.length > 0)
                    onContactClicked: contact => {
                        if (!contact || !contact.core)
                            return
                        mainItem.remoteAddress = ""
                        mainItem.remoteAddress = contact.core.defaultAddress
                    }
                    onGroupCreationRequested: listStackView.push(groupChatItem)
                }
            }
        }
    }

    // --- A new group -----------------------------------------------------------------------------------------
    Component {
        id: groupChatItem
        GroupCreationFormLayout {
            id: groupForm
            objectName: "groupChatItem"
            property var groupChatObj: null
            property var groupChat: groupChatObj ? groupChatObj.value : null
            property int loadingOperation: -1
            //: "New group"
            formTitle: qsTr("chat_start_group_chat_title")
            //: "Create"
            createGroupButtonText: qsTr("chat_action_start_group_chat")
            Control.StackView.onActivated: addParticipantsLayout.forceActiveFocus()
            onReturnRequested: {
                listStackView.pop()
                if (listStackView.currentItem)
                    listStackView.currentItem.forceActiveFocus()
            }
            onGroupCreationRequested: mainItem.createGroup(groupForm)
            function closeLoading() {
                var window = mainItem._window()
                if (window && loadingOperation >= 0)
                    window.closeLoadingPopup(loadingOperation)
                loadingOperation = -1
            }
            onGroupChatChanged: {
                if (groupChat === false) {
                    // The SIP core refused the group at once.
                    closeLoading()
                    var window = mainItem._window()
                    if (window)
                        //: "Error" / "Creation failed"
                        window.showInformationPopup(qsTr("information_popup_error_title"),
                                                    qsTr("information_popup_chat_creation_failed_message"), false)
                    return
                }
                if (groupChat && groupChat.core && groupChat.core.state === TalvioEnums.ChatRoomState.Created) {
                    closeLoading()
                    mainItem.selectedChatGui = groupChat
                }
            }
            Connections {
                target: groupForm.groupChat && groupForm.groupChat.core ? groupForm.groupChat.core : null
                function onChatRoomStateChanged() {
                    var chat = groupForm.groupChat
                    var state = chat.core.state
                    if (state === TalvioEnums.ChatRoomState.Created) {
                        groupForm.closeLoading()
                        mainItem.selectedChatGui = chat
                    } else if (state === TalvioEnums.ChatRoomState.CreationFailed) {
                        groupForm.closeLoading()
                        var window = mainItem._window()
                        if (window)
                            //: "Error" / "Creation failed"
                            window.showInformationPopup(qsTr("information_popup_error_title"),
                                                        qsTr("information_popup_chat_creation_failed_message"), false)
                        chat.core.lDelete()
                    }
                }
            }
        }
    }

    // --- The selected conversation ---------------------------------------------------------------------------
    Component {
        id: currentChatComp
        FocusScope {
            objectName: "currentChatItem"
            SelectedChatView {
                id: selectedChatView
                objectName: "selectedChatView"
                anchors.fill: parent
                visible: chat !== null
                chat: mainItem.selectedChatGui ? mainItem.selectedChatGui : null
                // A conversation the view opened by itself (after forwarding a message there) becomes the tab's:
                // selected in the list and told to the application as the one on screen.
                onChatChanged: if (chat && chat !== mainItem.selectedChatGui) mainItem.openChatRequested(chat)
                Component.onCompleted: mainItem.chatView = selectedChatView
            }
        }
    }
}
