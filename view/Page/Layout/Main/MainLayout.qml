import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The working layout of the main window: the navigation tab bar at the left,
// the header (search bar, pick-up, voicemail, account) above the stack of tab
// pages, and two panels docked at the right under the header: the pre-call
// dialler and the panel of the current call, which also follows each call
// into the CRM. Settings, account settings and help open over the tab pages.
Item {
    id: mainItem

    // The contextual page now pushed over the tab pages (a page object).
    property var contextualMenuOpenedComponent: undefined
    property bool focusPageOnNextLoad: false
    property bool preCallDialerVisible: false
    property string preCallNumber: ""
    // The CRM front of the application; a page that runs without one sees null.
    property var crm: typeof AppCpp !== "undefined" && AppCpp && AppCpp.crm ? AppCpp.crm : null

    // The tab that was current when the contextual page opened.
    property int _rememberedTabIndex: 0
    property bool _contextualHeld: false
    // A navigation asked for while the unsaved-settings question is shown: run once the page has closed.
    property var _pendingNavigation: null
    property var _tabStack: null

    // The call-forwarding family of the settings page.
    readonly property int callForwardSettingsIndex: 4

    signal addAccountRequest
    signal openNewCallRequest
    signal callCreated
    signal openCallHistory
    signal displayContactRequested(string contactAddress)
    signal displayChatRequested(string contactAddress)
    signal openChatRequested(var chat)
    signal createContactRequested(string name, string address)
    signal scheduleMeetingRequested(string subject, var addresses)
    signal accountRemoved

    // Navigation: an open contextual page is closed first, so that the request
    // reaches the tab it names whatever tab was current before the page opened.
    function _navigate(index, emitRequest) {
        var go = function () {
            if (mainItem._holdForEdition(index, go))
                return
            tabbar.currentIndex = index
            emitRequest()
        }
        if (contextualMenuOpenedComponent) {
            _pendingNavigation = go
            closeContextualMenuComponent()
        } else {
            go()
        }
    }
    // Leaving the contacts tab while its editor holds unsaved changes, or the meetings tab while a meeting is being
    // created or edited: the tab stays until the user agrees to lose them, then proceed() runs. Returns true when it
    // holds. A contextual page opened over the tab (index -1) leaves the tab's page loaded with its changes: no
    // question then.
    property bool _returningToTab: false
    function _holdForEdition(index, proceed) {
        var stack = _tabStack
        var tab = stack ? stack.currentIndex : -1
        if (_returningToTab || (tab !== 1 && tab !== 7) || index === tab || index < 0)
            return false
        var page = stack.children[tab] ? stack.children[tab].item : null
        if (!page || !page.hasUnsavedEdition)
            return false
        if (tabbar.currentIndex !== tab) {
            _returningToTab = true
            tabbar.currentIndex = tab
            _returningToTab = false
        }
        page.confirmDiscardEdition(function () {
            if (tab === 1)
                page.goToContactDetails(false)
            proceed()
        })
        return true
    }
    function goToNewCall() {
        _navigate(0, () => mainItem.openNewCallRequest())
    }
    function goToCallHistory() {
        _navigate(0, () => mainItem.openCallHistory())
    }
    function displayContactPage(contactAddress) {
        _navigate(1, () => mainItem.displayContactRequested(contactAddress))
    }
    function createContact(name, address) {
        _navigate(1, () => mainItem.createContactRequested(name, address))
    }
    function displayChatPage(contactAddress) {
        _navigate(3, () => mainItem.displayChatRequested(contactAddress))
    }
    function openChat(chat) {
        _navigate(3, () => mainItem.openChatRequested(chat))
    }
    function scheduleMeeting(subject, addresses) {
        _navigate(7, () => mainItem.scheduleMeetingRequested(subject, addresses))
    }

    function openContextualMenuComponent(page) {
        if (contextualMenuOpenedComponent && contextualMenuOpenedComponent !== page) {
            mainStackView.pop(null, Control.StackView.Immediate)
            var old = contextualMenuOpenedComponent
            contextualMenuOpenedComponent = undefined
            old.destroy()
        }
        if (!contextualMenuOpenedComponent) {
            _pendingNavigation = null
            mainStackView.push(page, {}, Control.StackView.Immediate)
            contextualMenuOpenedComponent = page
        }
    }
    function _finishClosingContextualPage() {
        if (mainStackView.depth > 1)
            mainStackView.pop(null, Control.StackView.Immediate)
        var page = contextualMenuOpenedComponent
        contextualMenuOpenedComponent = undefined
        if (page)
            page.destroy()
        var pending = _pendingNavigation
        _pendingNavigation = null
        if (pending)
            pending()
    }
    // The unsaved-settings question of a close request: while it shows, another request waits for its answer.
    property var _settingsCloseQuestion: null
    function closeContextualMenuComponent() {
        if (_settingsCloseQuestion && _settingsCloseQuestion.visible)
            return
        if (!SettingsCpp.isSaved) {
            var window = UtilsCpp.getMainWindow()
            if (!window) {
                // Nobody to ask: the edits are dropped, as "Do not save" would, rather than left half-applied.
                console.info("[MainLayout] Unsaved settings dropped: no window to ask")
                SettingsCpp.undo()
                _finishClosingContextualPage()
                return
            }
            _settingsCloseQuestion = window.showConfirmationLambdaPopup(qsTr("contact_editor_popup_abort_confirmation_title"),
                                               qsTr("contact_editor_popup_abort_confirmation_message"), "",
                                               function (accepted) {
                                                   mainItem._settingsCloseQuestion = null
                                                   if (accepted)
                                                       SettingsCpp.save()
                                                   else
                                                       SettingsCpp.undo()
                                                   mainItem._finishClosingContextualPage()
                                               }, qsTr("contact_editor_dialog_abort_confirmation_do_not_save"),
                                               qsTr("contact_editor_dialog_abort_confirmation_save"))
            return
        }
        _finishClosingContextualPage()
    }
    function openAccountSettings(account) {
        openContextualMenuComponent(accountSettingsPageComponent.createObject(mainItem, {
            account: account
        }))
    }
    function openSettings(defaultIndex) {
        var properties = {}
        if (defaultIndex !== undefined)
            properties.defaultIndex = defaultIndex
        openContextualMenuComponent(settingsPageComponent.createObject(mainItem, properties))
    }
    function openHelp() {
        openContextualMenuComponent(helpPageComponent.createObject(mainItem))
    }
    function _contextualPageGoBack() {
        closeContextualMenuComponent()
        if (FocusNavigator.doesLastFocusWasKeyboard()) {
            var next = mainItem.nextItemInFocusChain(true)
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // While a contextual page is open the tab bar reads -1; it gets back the tab
    // that was current when the page opened once the page is gone.
    onContextualMenuOpenedComponentChanged: {
        if (contextualMenuOpenedComponent && !_contextualHeld) {
            _contextualHeld = true
            _rememberedTabIndex = tabbar.currentIndex
            tabbar.currentIndex = -1
        } else if (!contextualMenuOpenedComponent && _contextualHeld) {
            _contextualHeld = false
            tabbar.currentIndex = _rememberedTabIndex
        }
    }

    // A tab counts when it exists and its button is shown (a hidden chat tab keeps
    // the indexes of the tabs after it).
    function isUsableTabIndex(index) {
        if (index < 0 || !tabbar.model || index >= tabbar.model.length)
            return false
        var entry = _tabEntry(index)
        return !entry || entry.visible !== false
    }
    function _resetMissedCallsOfDefaultAccount() {
        var account = defaultAccount
        if (account && account.core)
            account.core.lResetMissedCalls()
    }
    function _tabEntry(index) {
        return tabbar.model && index >= 0 && index < tabbar.model.length ? tabbar.model[index] : null
    }
    // Only web addresses leave the program through a tab.
    function isOpenableLink(link) {
        return /^https?:\/\/[^\s\/?#]+/i.test(String(link || "").trim())
    }
    function _builtInTabs() {
        return [{
                "icon": AppIcons.phone,
                "selectedIcon": AppIcons.phoneSelected,
                "label": qsTr("bottom_navigation_calls_label"),
                "accessibilityLabel": qsTr("open_calls_page_accessible_name")
            }, {
                "icon": AppIcons.adressBook,
                "selectedIcon": AppIcons.adressBookSelected,
                "label": qsTr("bottom_navigation_contacts_label"),
                "accessibilityLabel": qsTr("open_contacts_page_accessible_name")
            }, {
                "icon": AppIcons.usersThree,
                "selectedIcon": AppIcons.usersThreeSelected,
                "label": qsTr("Team"),
                "accessibilityLabel": qsTr("Open team presence page")
            }, {
                "icon": AppIcons.chatTeardropText,
                "selectedIcon": AppIcons.chatTeardropTextSelected,
                "label": qsTr("Chat"),
                "accessibilityLabel": qsTr("open_conversations_page_accessible_name"),
                "visible": !SettingsCpp.disableChatFeature
            }, {
                "icon": AppIcons.fileText,
                "selectedIcon": AppIcons.fileText,
                "label": qsTr("Reporting"),
                "accessibilityLabel": qsTr("Open tenant reporting")
            }, {
                "icon": AppIcons.recordFill,
                "selectedIcon": AppIcons.recordFill,
                "label": qsTr("Recordings"),
                "accessibilityLabel": qsTr("Open recordings page")
            }, {
                "icon": AppIcons.voicemail,
                "selectedIcon": AppIcons.voicemail,
                "label": qsTr("Voicemail"),
                "accessibilityLabel": qsTr("Open voicemail page")
            }, {
                "icon": AppIcons.videoconference,
                "selectedIcon": AppIcons.videoconferenceSelected,
                "label": qsTr("bottom_navigation_meetings_label"),
                "accessibilityLabel": qsTr("open_contact_page_accessible_name"),
                "visible": !SettingsCpp.disableMeetingsFeature
            }]
    }
    function _shortcutTabs() {
        var entries = []
        if (!(SettingsCpp.shortcutCount > 0))
            return entries
        var shortcuts = SettingsCpp.shortcuts || []
        for (var i = 0; i < shortcuts.length; ++i) {
            var shortcut = shortcuts[i]
            entries.push({
                             "icon": shortcut.icon,
                             "selectedIcon": shortcut.icon,
                             "label": shortcut.name,
                             "colored": true,
                             "link": shortcut.link
                         })
        }
        return entries
    }
    // The built-in tabs with their current switches, then the shortcut tabs: a
    // switch changed at run time keeps the shortcuts.
    function _tabModel() {
        return _builtInTabs().concat(_shortcutTabs())
    }

    function _pageLoaded(page) {
        if (focusPageOnNextLoad && page)
            page.forceActiveFocus(Qt.TabFocusReason)
        focusPageOnNextLoad = false
    }

    // The tab page stack follows the tab bar after its rules have run.
    function _followTab(index) {
        var stack = _tabStack
        if (!stack || stack.children.length === 0)
            return
        if (index >= stack.children.length) {
            var entry = _tabEntry(index)
            var link = entry && entry.link ? String(entry.link).trim() : ""
            if (link.length === 0)
                return
            if (isOpenableLink(link))
                Qt.openUrlExternally(link)
            else
                console.warn("Shortcut link ignored, only http and https addresses are opened:", link)
            return
        }
        if (index >= 0) {
            stack.currentIndex = index
            SettingsCpp.setLastActiveTabIndex(index)
        }
    }

    // A new outgoing call: the search starts afresh, and the calls window
    // follows the call beside the docked call panel.
    onCallCreated: {
        magicSearchBar.focus = false
        magicSearchBar.clearText()
        var window = UtilsCpp.getOrCreateCallsWindow()
        if (window)
            UtilsCpp.smartShowWindow(window)
    }

    // The accounts: the main window gives its own list; a layout made on its own
    // makes one.
    property var accountProxy: null
    readonly property var defaultAccount: accountProxy && accountProxy.defaultAccount ? accountProxy.defaultAccount : null
    Component {
        id: accountProxyComponent
        AccountProxy {}
    }
    Component.onCompleted: {
        if (!accountProxy)
            accountProxy = accountProxyComponent.createObject(mainItem)
    }
    Connections {
        target: mainItem.accountProxy
        ignoreUnknownSignals: true
        function onDefaultAccountChanged() {
            if (tabbar.currentIndex === 0)
                mainItem._resetMissedCallsOfDefaultAccount()
        }
    }
    CallProxy {
        id: callsModel
        sourceModel: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.calls : null
        onHaveCallChanged: if (haveCall) mainItem.preCallDialerVisible = false
    }
    readonly property alias callsModel: callsModel

    Component {
        id: accountSettingsPageComponent
        AccountSettingsPage {
            onGoBack: mainItem._contextualPageGoBack()
            onAccountRemoved: {
                mainItem.closeContextualMenuComponent()
                mainItem.accountRemoved()
            }
        }
    }
    Component {
        id: settingsPageComponent
        SettingsPage {
            onGoBack: mainItem._contextualPageGoBack()
        }
    }
    Component {
        id: helpPageComponent
        HelpPage {
            onGoBack: mainItem._contextualPageGoBack()
        }
    }

    // The Add Call and Conference buttons: each opens its tool in the call panel.
    component SessionButton: Control.Button {
        id: sessionButton
        property string toolName
        property string toolsMode
        signal toggled
        Layout.fillWidth: true
        // Equal halves of the row, or the whole row alone.
        Layout.preferredWidth: 1
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
        hoverEnabled: true
        Accessible.name: text
        contentItem: Text {
            text: sessionButton.text
            color: "#ffffff"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            font.weight: Font.DemiBold
            // A longer German or French label shrinks to the button's width.
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
        background: Rectangle {
            radius: 7
            border.width: 1
            border.color: "#566170"
            color: sessionButton.toolsMode === sessionButton.toolName ? "#2878b5" : sessionButton.hovered ? "#46505e" : "#39414c"
            opacity: sessionButton.enabled ? 1 : 0.45
        }
        onClicked: toggled()
    }
    // The buttons of the second-call session box.
    component SessionBoxButton: Control.Button {
        id: boxButton
        property color backgroundColor
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
        Accessible.name: text
        contentItem: Text {
            text: boxButton.text
            color: "#ffffff"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: boxButton.backgroundColor
            opacity: boxButton.enabled ? 1 : 0.45
        }
    }

    Item {
        id: container
        anchors.fill: parent

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 0
            spacing: 0

            VerticalTabBar {
                id: tabbar
                objectName: "mainTabBar"
                Layout.fillHeight: true
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(82)
                defaultAccount: mainItem.defaultAccount
                currentIndex: 0
                bottomActionVisible: !SettingsCpp.hideSettings
                bottomActionIcon: AppIcons.settings
                bottomActionLabel: qsTr("settings_title")
                bottomActionAccessibilityLabel: qsTr("settings_title")
                model: mainItem._tabModel()

                onBottomActionTriggered: mainItem.openSettings()
                onHelpActionTriggered: mainItem.openHelp()
                onQuitActionTriggered: {
                    var window = UtilsCpp.getMainWindow()
                    if (!window)
                        return
                    window.showConfirmationLambdaPopup("", qsTr("quit_app_question").arg(applicationName), "",
                                                       function (accepted) {
                                                           if (accepted) {
                                                               console.info("Exiting App from left navigation")
                                                               Qt.quit()
                                                           }
                                                       })
                }
                // Fewer buttons than the current index: back to the first tab.
                property int _previousCount: 0
                onCountChanged: {
                    if (count < _previousCount && currentIndex >= count)
                        currentIndex = 0
                    _previousCount = count
                    // Once the last button is in place: not while it is being added.
                    if (!_restored && model && count >= model.length)
                        Qt.callLater(_restoreTab)
                }
                onCurrentIndexChanged: {
                    var index = currentIndex
                    if (mainItem._returningToTab)
                        return
                    if (mainItem._holdForEdition(index, () => tabbar.currentIndex = index))
                        return
                    if (mainItem.isUsableTabIndex(index)) {
                        if (index === 0)
                            mainItem._resetMissedCallsOfDefaultAccount()
                        if (mainItem.contextualMenuOpenedComponent)
                            mainItem.closeContextualMenuComponent()
                    }
                    // A closing above may already have moved the index on.
                    if (currentIndex === index)
                        mainItem._followTab(index)
                }
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Right && mainStackView.currentItem)
                        mainStackView.currentItem.forceActiveFocus()
                    event.accepted = false
                }
                onEnterPressed: mainItem.focusPageOnNextLoad = true
                onSpacePressed: mainItem.focusPageOnNextLoad = true

                // The tab of the previous run, once the buttons exist (they are
                // built when the bar itself is complete).
                property bool _restored: false
                function _restoreTab() {
                    if (_restored || !model || count < model.length)
                        return
                    _restored = true
                    currentIndex = SettingsCpp.getLastActiveTabIndex()
                    updateVisibleCount()
                    if (!mainItem.isUsableTabIndex(currentIndex))
                        currentIndex = 0
                }
                Component.onCompleted: {
                    initButtons()
                    _restoreTab()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                // Header: the search bar and, at its right, pick-up, voicemail and account.
                Item {
                    objectName: "mainHeader"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(topRow.compactHeader ? 130 : 72)
                    Rectangle {
                        anchors.fill: parent
                        color: "#202326"
                    }
                    GridLayout {
                        id: topRow
                        objectName: "topRow"
                        // The grid's width, known before the layouts run (the strip's
                        // height must not change while they do).
                        readonly property bool compactHeader: mainItem.width - Utils.getSizeWithScreenRatio(82)
                                                              - Utils.getSizeWithScreenRatio(32) - Utils.getSizeWithScreenRatio(24)
                                                              < Utils.getSizeWithScreenRatio(1000)
                        anchors.fill: parent
                        anchors.leftMargin: Utils.getSizeWithScreenRatio(32)
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(24)
                        columnSpacing: Utils.getSizeWithScreenRatio(25)
                        rowSpacing: Utils.getSizeWithScreenRatio(8)
                        columns: compactHeader ? 2 : 3

                        SearchBar {
                            id: magicSearchBar
                            objectName: "magicSearchBar"
                            Layout.row: topRow.compactHeader ? 1 : 0
                            Layout.column: 0
                            Layout.columnSpan: topRow.compactHeader ? 2 : 1
                            Layout.fillWidth: topRow.compactHeader
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: topRow.compactHeader
                                                   ? topRow.width
                                                   : Math.max(0, (topRow.width - headerActions.implicitWidth - 2
                                                                  * topRow.columnSpacing) / 2)
                            Layout.bottomMargin: topRow.compactHeader ? Utils.getSizeWithScreenRatio(10) : 0
                            placeholderText: qsTr("searchbar_placeholder_text").arg(
                                                 SettingsCpp.disableChatFeature
                                                 ? "…" : qsTr("searchbar_placeholder_text_chat_feature_enabled"))
                            focusedBorderColor: "#4896D2"
                            numericPadButton.visible: text.length === 0
                            numericPadButton.checkable: false
                            handleNumericPadPopupButtonsPressed: false
                            onOpenNumericPadRequested: {
                                mainItem.goToNewCall()
                                mainItem.preCallNumber = ""
                                mainItem.preCallDialerVisible = true
                                Qt.callLater(() => {
                                                 if (magicSearchBar.numericPadPopup)
                                                 magicSearchBar.numericPadPopup.close()
                                             })
                            }
                            onTextChanged: {
                                if (text.length > 0)
                                    listPopup.open()
                                else
                                    listPopup.close()
                            }
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                                    if (listPopup.visible)
                                        contactList.forceActiveFocus()
                                    event.accepted = true
                                    return
                                }
                                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    var first = contactList.getFirstContact()
                                    if (first && first.searchResultItem) {
                                        var contact = first.searchResultItem
                                        console.log("Enter pressed from magic search bar, calling",
                                                    contact.core ? contact.core.defaultAddress : "")
                                        var window = UtilsCpp.getMainWindow()
                                        if (window)
                                            window.startCallWithContact(contact, false)
                                    }
                                }
                                event.accepted = false
                            }

                            Popup {
                                id: listPopup
                                objectName: "searchSuggestionsPopup"
                                readonly property real maxHeight: Utils.getSizeWithScreenRatio(400)
                                width: magicSearchBar.width
                                x: 0
                                y: magicSearchBar.height
                                height: Math.min(contactList.contentHeight, maxHeight) + topPadding + bottomPadding
                                topPadding: Utils.getSizeWithScreenRatio(20)
                                bottomPadding: Utils.getSizeWithScreenRatio(contactList.haveContacts ? 20 : 10)
                                leftPadding: Utils.getSizeWithScreenRatio(20)
                                rightPadding: Utils.getSizeWithScreenRatio(8)
                                background: Item {
                                    anchors.fill: parent
                                    Rectangle {
                                        id: popupBg
                                        anchors.fill: parent
                                        radius: Utils.getSizeWithScreenRatio(16)
                                        color: DefaultStyle.grey_0
                                        border.color: DefaultStyle.main1_500_main
                                        border.width: contactList.activeFocus ? 2 : 0
                                    }
                                    MultiEffect {
                                        anchors.fill: popupBg
                                        source: popupBg
                                        shadowEnabled: true
                                        shadowBlur: 0.1
                                        shadowColor: DefaultStyle.grey_1000
                                        shadowOpacity: 0.1
                                    }
                                }
                                contentItem: AllContactListView {
                                    id: contactList
                                    width: listPopup.width - listPopup.leftPadding - listPopup.rightPadding
                                    itemsRightMargin: Utils.getSizeWithScreenRatio(5)
                                    showInitials: false
                                    showContactMenu: false
                                    showActions: true
                                    showFavorites: false
                                    selectionEnabled: false
                                    searchOnEmpty: false
                                    sectionsPixelSize: Typography.p2.pixelSize
                                    sectionsWeight: Typography.p2.weight
                                    searchBarText: magicSearchBar.text
                                    Accessible.name: qsTr("searchbar_suggestions_accessible_name")
                                }
                            }
                        }
                        Item {
                            Layout.row: 0
                            Layout.column: topRow.compactHeader ? 0 : 1
                            Layout.fillWidth: true
                        }
                        RowLayout {
                            id: headerActions
                            Layout.row: 0
                            Layout.column: topRow.compactHeader ? 1 : 2
                            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                            spacing: Utils.getSizeWithScreenRatio(10)

                            Control.Button {
                                id: callPickupButton
                                objectName: "callPickupButton"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(136)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
                                hoverEnabled: true
                                enabled: !!(mainItem.defaultAccount && mainItem.defaultAccount.core)
                                text: qsTr("Call Pick-Up")
                                Accessible.name: qsTr("Call Pick-Up. Dial *98")
                                Accessible.role: Accessible.Button
                                Control.ToolTip.visible: hovered
                                Control.ToolTip.text: qsTr("Pick up a ringing call (*98)")
                                contentItem: Text {
                                    text: callPickupButton.text
                                    color: "#FFFFFF"
                                    font.pixelSize: Typography.p1.pixelSize
                                    font.weight: Font.DemiBold
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    color: "#4896D2"
                                    radius: height / 2
                                    opacity: !callPickupButton.enabled ? 0.45 : callPickupButton.pressed
                                                                          ? 0.75 : callPickupButton.hovered ? 0.9 : 1.0
                                    border.color: callPickupButton.activeFocus ? "#FFFFFF" : "#66FFFFFF"
                                    border.width: callPickupButton.activeFocus ? 2 : 1
                                }
                                onClicked: UtilsCpp.createCall("*98")
                            }
                            Voicemail {
                                id: voicemail
                                objectName: "headerVoicemail"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(42)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
                                function updateCumulatedMwi() {
                                    var count = 0
                                    var anyMwi = false
                                    var anyVoicemail = false
                                    var accounts = mainItem.accountProxy
                                    var rows = accounts && accounts.count ? accounts.count : 0
                                    for (var i = 0; i < rows; ++i) {
                                        var account = accounts.getAt(i)
                                        var core = account ? account.core : null
                                        if (!core)
                                            continue
                                        count += core.voicemailCount
                                        if (core.showMwi)
                                            anyMwi = true
                                        if (core.voicemailAddress && core.voicemailAddress.length > 0)
                                            anyVoicemail = true
                                    }
                                    showMwi = anyMwi
                                    voicemailCount = count
                                    visible = anyMwi || anyVoicemail
                                }
                                Component.onCompleted: updateCumulatedMwi()
                                onClicked: {
                                    if (mainItem.accountProxy && mainItem.accountProxy.count > 1) {
                                        avatarButton.popup.open()
                                        return
                                    }
                                    var account = mainItem.defaultAccount
                                    if (!account || !account.core)
                                        return
                                    if (account.core.voicemailAddress && account.core.voicemailAddress.length > 0)
                                        UtilsCpp.createCall(account.core.voicemailAddress)
                                    else
                                        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                                                      qsTr("no_voicemail_uri_error_message"), false)
                                }
                                Repeater {
                                    model: mainItem.accountProxy
                                    delegate: Item {
                                        required property var modelData
                                        Connections {
                                            target: modelData && modelData.core ? modelData.core : null
                                            function onShowMwiChanged() {
                                                voicemail.updateCumulatedMwi()
                                            }
                                            function onVoicemailAddressChanged() {
                                                voicemail.updateCumulatedMwi()
                                            }
                                        }
                                        Component.onCompleted: voicemail.updateCumulatedMwi()
                                    }
                                }
                            }
                            PopupButton {
                                id: avatarButton
                                objectName: "accountButton"
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(54)
                                Layout.preferredHeight: width
                                popup.topPadding: Utils.getSizeWithScreenRatio(23)
                                popup.bottomPadding: Utils.getSizeWithScreenRatio(23)
                                popup.leftPadding: Utils.getSizeWithScreenRatio(24)
                                popup.rightPadding: Utils.getSizeWithScreenRatio(24)
                                popUpTitle: qsTr("account_list_accessible_name")
                                contentItem: Item {
                                    Avatar {
                                        id: avatar
                                        width: avatarButton.width
                                        height: avatarButton.height
                                        account: mainItem.defaultAccount
                                    }
                                    Rectangle {
                                        width: avatar.width
                                        height: avatar.height
                                        color: "transparent"
                                        border.color: DefaultStyle.main2_900
                                        border.width: 3
                                        radius: width / 2
                                        visible: avatarButton.keyboardFocus
                                    }
                                }
                                popup.contentItem: AccountListView {
                                    id: accounts
                                    accountProxy: mainItem.accountProxy
                                    getPreviousItem: avatarButton.getPreviousItem
                                    getNextItem: avatarButton.getNextItem
                                    onAddAccountRequest: mainItem.addAccountRequest()
                                    onEditAccount: account => {
                                        avatarButton.popup.close()
                                        mainItem.openAccountSettings(account)
                                    }
                                }
                            }
                        }
                    }
                }

                Control.StackView {
                    id: mainStackView
                    objectName: "mainStackView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 0
                    initialItem: mainStackLayoutComponent
                    Transition {
                        id: noTransition
                        PropertyAnimation {
                            property: "opacity"
                            from: 1
                            to: 1
                            duration: 0
                        }
                    }
                    pushEnter: noTransition
                    pushExit: noTransition
                    popEnter: noTransition
                    popExit: noTransition
                }
            }
        }

        // The pre-call dialler: a number typed or dialled, the contacts and CRM
        // records that match it, and the call button.
        Rectangle {
            id: enterprisePreCallDialer
            objectName: "enterprisePreCallDialer"
            z: 499
            anchors.top: parent.top
            anchors.topMargin: topRow.height
            anchors.right: parent.right
            width: Utils.getSizeWithScreenRatio(300)
            height: Math.min(parent.height - topRow.height, Utils.getSizeWithScreenRatio(610))
            color: "#303641"
            border.width: 1
            border.color: "#48515f"
            visible: mainItem.preCallDialerVisible && !callsModel.haveCall
            focus: visible

            // One rule for every way of starting a call from the dialler: digits,
            // "+", "*", "#", brackets, blanks, dots and hyphens, with at least one
            // digit, star or hash.
            function isCallable(value) {
                var text = value === undefined || value === null ? "" : String(value)
                return /^[0-9+*#() .-]+$/.test(text) && text.replace(/[^0-9*#]/g, "").length > 0
            }
            function startCall() {
                var number = mainItem.preCallNumber
                if (!isCallable(number))
                    return false
                mainItem.preCallDialerVisible = false
                UtilsCpp.createCall(number)
                return true
            }
            function append(text) {
                mainItem.preCallNumber = mainItem.preCallNumber + text
            }
            function removeLast() {
                if (mainItem.preCallNumber.length > 0)
                    mainItem.preCallNumber = mainItem.preCallNumber.slice(0, -1)
            }
            function focusNumber() {
                preCallInput.forceActiveFocus(Qt.OtherFocusReason)
            }

            onVisibleChanged: {
                if (visible) {
                    diallerFocusTimer.restart()
                } else if (mainItem.crm) {
                    mainItem.crm.clearDiallerSearchResults()
                }
            }
            Timer {
                id: diallerFocusTimer
                interval: 50
                onTriggered: enterprisePreCallDialer.focusNumber()
            }
            Timer {
                id: diallerCrmSearchTimer
                interval: 350
                onTriggered: if (mainItem.crm) mainItem.crm.searchDiallerContacts(mainItem.preCallNumber)
            }
            Connections {
                target: mainItem
                function onPreCallNumberChanged() {
                    if (mainItem.preCallNumber.trim().length >= 3)
                        diallerCrmSearchTimer.restart()
                    else if (mainItem.crm)
                        mainItem.crm.clearDiallerSearchResults()
                }
            }

            Keys.onPressed: event => {
                var key = event.key
                if (key >= Qt.Key_0 && key <= Qt.Key_9) {
                    append(String(key - Qt.Key_0))
                } else if (key === Qt.Key_Asterisk) {
                    append("*")
                } else if (key === Qt.Key_NumberSign) {
                    append("#")
                } else if (key === Qt.Key_Plus) {
                    append("+")
                } else if (key === Qt.Key_Backspace) {
                    removeLast()
                } else if (key === Qt.Key_Return || key === Qt.Key_Enter) {
                    // The same rule as the call button: a name is not dialled.
                    if (mainItem.preCallNumber.length === 0) {
                        event.accepted = false
                        return
                    }
                    startCall()
                } else if (key === Qt.Key_Escape) {
                    mainItem.preCallDialerVisible = false
                } else if (event.text.length === 1 && event.text.charCodeAt(0) >= 0x20
                           && event.text.charCodeAt(0) !== 0x7f) {
                    append(event.text)
                } else {
                    event.accepted = false
                    return
                }
                event.accepted = true
            }

            Flickable {
                id: compactDiallerScroll
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: compactDiallerContent.height + Utils.getSizeWithScreenRatio(36)
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                Control.ScrollBar.vertical: Control.ScrollBar {}

                ColumnLayout {
                    id: compactDiallerContent
                    x: Utils.getSizeWithScreenRatio(18)
                    y: Utils.getSizeWithScreenRatio(18)
                    width: compactDiallerScroll.width - 2 * Utils.getSizeWithScreenRatio(18)
                    height: Math.max(implicitHeight, compactDiallerScroll.height - 2 * Utils.getSizeWithScreenRatio(18))
                    spacing: Utils.getSizeWithScreenRatio(8)

                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("NEW CALL")
                            color: "#7ec7ff"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            font.letterSpacing: 1.2
                        }
                        Control.Button {
                            id: diallerCloseButton
                            Layout.preferredWidth: 34
                            Layout.preferredHeight: 34
                            hoverEnabled: true
                            background: Rectangle {
                                radius: 6
                                color: diallerCloseButton.hovered ? "#46505e" : "transparent"
                            }
                            contentItem: EffectImage {
                                imageSource: AppIcons.closeX
                                colorizationColor: "#f4f7fa"
                            }
                            onClicked: mainItem.preCallDialerVisible = false
                        }
                    }
                    Item {
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(2)
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(36)
                        Text {
                            anchors.fill: parent
                            visible: preCallInput.text.length === 0
                            text: qsTr("Enter a number or name")
                            color: "#9da7b3"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Utils.getSizeWithScreenRatio(15)
                            font.weight: Font.Medium
                        }
                        TextInput {
                            id: preCallInput
                            objectName: "preCallInput"
                            anchors.fill: parent
                            text: mainItem.preCallNumber
                            color: "#ffffff"
                            horizontalAlignment: TextInput.AlignHCenter
                            verticalAlignment: TextInput.AlignVCenter
                            font.family: DefaultStyle.defaultFont
                            font.pixelSize: Utils.getSizeWithScreenRatio(20)
                            font.weight: Font.Medium
                            selectByMouse: true
                            activeFocusOnPress: true
                            clip: true
                            onTextEdited: mainItem.preCallNumber = text
                            Keys.onReturnPressed: enterprisePreCallDialer.startCall()
                            Keys.onEscapePressed: mainItem.preCallDialerVisible = false
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: "#4c5663"
                    }
                    AllContactListView {
                        id: enterpriseDiallerMatches
                        objectName: "enterpriseDiallerMatches"
                        Layout.fillWidth: true
                        Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(120) : 0
                        visible: mainItem.preCallNumber.length >= 2 && count > 0
                        searchBarText: mainItem.preCallNumber
                        searchOnEmpty: false
                        showFavorites: false
                        showContactMenu: false
                        showActions: false
                        hideSuggestions: true
                        showInitials: true
                        itemsRightMargin: 0
                        onContactSelected: contact => {
                            if (!contact || !contact.core)
                                return
                            mainItem.preCallDialerVisible = false
                            var window = UtilsCpp.getMainWindow()
                            if (window)
                                window.startCallWithContact(contact, false)
                        }
                    }
                    ListView {
                        id: zohoDiallerMatches
                        objectName: "crmDiallerMatches"
                        Layout.fillWidth: true
                        Layout.preferredHeight: visible ? Math.min(contentHeight, Utils.getSizeWithScreenRatio(56)) : 0
                        visible: mainItem.preCallNumber.trim().length >= 3 && count > 0
                        clip: true
                        spacing: Utils.getSizeWithScreenRatio(4)
                        model: mainItem.crm ? mainItem.crm.diallerSearchResults : []
                        delegate: Control.Button {
                            id: crmCard
                            required property var modelData
                            width: zohoDiallerMatches.width
                            height: Utils.getSizeWithScreenRatio(52)
                            hoverEnabled: true
                            background: Rectangle {
                                color: crmCard.hovered ? "#465565" : "#39414c"
                                border.width: 1
                                border.color: "#4d5866"
                                radius: 7
                            }
                            contentItem: RowLayout {
                                spacing: 10
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 1
                                    Text {
                                        Layout.fillWidth: true
                                        text: crmCard.modelData.name || ""
                                        color: "#ffffff"
                                        font.pixelSize: 14
                                        font.weight: Font.DemiBold
                                        wrapMode: Text.NoWrap
                                        elide: Text.ElideRight
                                    }
                                    Text {
                                        Layout.fillWidth: true
                                        text: crmCard.modelData.phone || ""
                                        color: "#bdc7d2"
                                        font.pixelSize: 12
                                        wrapMode: Text.NoWrap
                                        elide: Text.ElideRight
                                    }
                                }
                                Text {
                                    text: qsTr("CRM")
                                    color: "#7ec7ff"
                                    font.pixelSize: 11
                                    font.weight: Font.DemiBold
                                }
                            }
                            onClicked: {
                                mainItem.preCallNumber = crmCard.modelData.phone || ""
                                enterprisePreCallDialer.focusNumber()
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                        Layout.minimumHeight: 8
                    }
                    GridLayout {
                        Layout.alignment: Qt.AlignHCenter
                        columns: 3
                        columnSpacing: Utils.getSizeWithScreenRatio(4)
                        rowSpacing: Utils.getSizeWithScreenRatio(6)
                        Repeater {
                            model: [["1", ""], ["2", "ABC"], ["3", "DEF"], ["4", "GHI"], ["5", "JKL"], ["6", "MNO"], ["7", "PQRS"], ["8", "TUV"], ["9", "WXYZ"], ["*", ""], ["0", "+"], ["#", ""]]
                            delegate: Control.Button {
                                id: diallerKey
                                required property var modelData
                                objectName: "diallerKey" + modelData[0]
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(84)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                                hoverEnabled: true
                                background: Rectangle {
                                    radius: height / 2
                                    color: diallerKey.pressed ? "#2878b5" : diallerKey.hovered ? "#465565" : "#39414c"
                                }
                                contentItem: Item {
                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width
                                        Text {
                                            width: parent.width
                                            text: diallerKey.modelData[0]
                                            color: "#f4f7fa"
                                            horizontalAlignment: Text.AlignHCenter
                                            font.pixelSize: 20
                                            font.weight: Font.DemiBold
                                        }
                                        Text {
                                            width: parent.width
                                            text: diallerKey.modelData[1]
                                            color: "#bdc7d2"
                                            horizontalAlignment: Text.AlignHCenter
                                            font.pixelSize: 9
                                        }
                                    }
                                }
                                onClicked: {
                                    enterprisePreCallDialer.append(modelData[0])
                                    enterprisePreCallDialer.focusNumber()
                                }
                            }
                        }
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Utils.getSizeWithScreenRatio(6)
                        spacing: Utils.getSizeWithScreenRatio(18)
                        Control.Button {
                            id: diallerCallButton
                            objectName: "diallerCallButton"
                            Layout.preferredWidth: 64
                            Layout.preferredHeight: 44
                            hoverEnabled: true
                            enabled: enterprisePreCallDialer.isCallable(mainItem.preCallNumber)
                            background: Rectangle {
                                radius: height / 2
                                color: !diallerCallButton.enabled ? "#4b535c" : diallerCallButton.hovered ? "#4dcc70" : "#40b95c"
                            }
                            contentItem: EffectImage {
                                imageSource: AppIcons.phone
                                colorizationColor: "#ffffff"
                            }
                            onClicked: enterprisePreCallDialer.startCall()
                        }
                        Control.Button {
                            id: diallerBackspaceButton
                            objectName: "diallerBackspaceButton"
                            Layout.preferredWidth: 64
                            Layout.preferredHeight: 44
                            hoverEnabled: true
                            enabled: mainItem.preCallNumber.length > 0
                            background: Rectangle {
                                radius: height / 2
                                color: diallerBackspaceButton.hovered ? "#465565" : "#39414c"
                                border.width: 1
                                border.color: "#566170"
                            }
                            contentItem: EffectImage {
                                imageSource: AppIcons.backspaceFill
                                colorizationColor: "#ffffff"
                            }
                            onClicked: {
                                enterprisePreCallDialer.removeLast()
                                enterprisePreCallDialer.focusNumber()
                            }
                        }
                    }
                    Item {
                        Layout.preferredHeight: 2
                    }
                }
            }
        }
        // The current call: who it is with, its state and time, and its controls.
        // It also follows each call into the CRM: look-up while it rings, and one
        // activity logged at the call's real end.
        Rectangle {
            id: embeddedCallPanel
            objectName: "embeddedCallPanel"
            z: 500
            anchors.top: parent.top
            anchors.topMargin: topRow.height
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: Utils.getSizeWithScreenRatio(410)
            visible: !!callSession.conference || (!!currentCall && !isTerminalState)
            color: "#303641"
            border.width: 1
            border.color: "#48515f"

            property var currentCall: callsModel.currentCall ? callsModel.currentCall : null
            property var callSession: callsModel.callSession || ({})
            property int callsCount: callsModel.count
            readonly property bool compactControls: toolsMode !== "" || !!callSession.active
            readonly property int callState: stateOf(currentCall)
            readonly property bool isTerminalState: stateIsTerminal(callState)
            readonly property bool ringing: stateIsRinging(callState)
            readonly property bool isIncoming: callIsIncoming(currentCall)
            property string toolsMode: ""
            // The kept profile picture of one of the user's accounts whose extension (or number) is the caller's;
            // empty otherwise, and the contact avatar shows. Looked up again whenever the pictures change.
            readonly property string extensionAvatar: {
                var revision = ProfileAvatarsCpp.revision
                if (!currentCall || !currentCall.core)
                    return ""
                var found = ProfileAvatarsCpp.lookup(UtilsCpp.getUsername(currentCall.core.remoteAddress || ""))
                return found.length > 0 ? found : ProfileAvatarsCpp.lookup(remoteNumber())
            }
            // The CRM match counts for this panel only when it answers the look-up of
            // the current call's own address.
            readonly property bool crmMatchIsCurrent: !!currentCall && !!currentCall.core && isCrmMatchFor(
                                                          currentCall.core.remoteAddress)

            // Read from the call itself: handlers run before the bindings above catch up.
            function stateOf(call) {
                return call && call.core ? call.core.state : TalvioEnums.CallState.Idle
            }
            function stateIsTerminal(state) {
                return state === TalvioEnums.CallState.Idle || state === TalvioEnums.CallState.End
                        || state === TalvioEnums.CallState.Released || state === TalvioEnums.CallState.Error
            }
            function stateIsRinging(state) {
                return state === TalvioEnums.CallState.IncomingReceived || state === TalvioEnums.CallState.IncomingEarlyMedia
                        || state === TalvioEnums.CallState.PushIncomingReceived
            }
            function callIsIncoming(call) {
                return !!call && !!call.core && (call.core.dir === TalvioEnums.CallDir.Incoming
                                                 || stateIsRinging(call.core.state))
            }
            function remoteNumber() {
                if (!currentCall || !currentCall.core)
                    return ""
                var text = currentCall.core.remoteAddress || ""
                if (text.toLowerCase().startsWith("sip:"))
                    text = text.substring(4)
                var at = text.indexOf("@")
                if (at >= 0)
                    text = text.substring(0, at)
                if (text.startsWith("\""))
                    text = text.substring(1)
                if (text.endsWith("\""))
                    text = text.substring(0, text.length - 1)
                return text
            }
            function headingText() {
                if (callSession.conference)
                    return qsTr("CONFERENCE CALL")
                if (ringing || isIncoming)
                    return qsTr("INCOMING CALL")
                return qsTr("OUTGOING CALL")
            }
            function nameText() {
                if (callSession.conference)
                    return qsTr("Conference call")
                if (crmMatchIsCurrent)
                    return mainItem.crm.matchedName
                return currentCall && currentCall.core ? currentCall.core.remoteName : ""
            }
            function numberText() {
                if (crmMatchIsCurrent && mainItem.crm.matchedPhone)
                    return mainItem.crm.matchedPhone
                return remoteNumber()
            }

            onToolsModeChanged: callPanelScroll.contentY = 0

            // CRM tracking, one record per call (by call id): the snapshot that the
            // activity is built from, whether the call was looked up, its matched
            // record opened and the call logged, and the wait for a final match
            // after its end.
            property var crmRecords: ({})
            property string crmCurrentCallId: ""
            // How long an ended call waits for the answer of its last look-up.
            property int crmFinalLookupTimeout: 10000

            function isCrmMatchFor(address) {
                var crm = mainItem.crm
                return !!crm && crm.matchFound && !!address && crm.matchedAddress === address
            }
            function callIdOf(call) {
                return call && call.core ? String(call.core.callId || "") : ""
            }
            function agentName() {
                var account = mainItem.defaultAccount
                return account && account.core ? (account.core.displayName || "") : ""
            }
            function crmRecordOf(call) {
                var id = callIdOf(call)
                if (id.length === 0)
                    return null
                var record = crmRecords[id]
                if (!record) {
                    record = {
                        "callId": id,
                        "incoming": false,
                        "duration": 0,
                        "agent": agentName(),
                        "address": call.core.remoteAddress || "",
                        "lookupStarted": false,
                        "recordOpened": false,
                        "logged": false,
                        "awaitingMatch": false,
                        "deadline": 0,
                        "done": false
                    }
                    crmRecords[id] = record
                }
                return record
            }
            function rememberCrmCall() {
                if (!currentCall || !currentCall.core)
                    return
                var record = crmRecordOf(currentCall)
                if (!record || record.done)
                    return
                record.incoming = callIsIncoming(currentCall)
                record.duration = Math.max(record.duration, currentCall.core.duration || 0)
                record.agent = agentName()
                if (currentCall.core.remoteAddress)
                    record.address = currentCall.core.remoteAddress
            }
            function logRememberedCrmCall(record) {
                if (!record || record.logged || record.duration <= 0 || !isCrmMatchFor(record.address))
                    return false
                record.logged = !!mainItem.crm.logCompletedCall(record.incoming, record.agent, record.duration)
                return record.logged
            }
            // The call has really ended: log it once, or look its address up one last
            // time and log it when that match arrives.
            function finishCrmCall(record) {
                if (!record)
                    return
                if (record.done)
                    return
                if (record.logged || record.duration <= 0) {
                    record.done = true
                    record.awaitingMatch = false
                    return
                }
                if (logRememberedCrmCall(record)) {
                    record.done = true
                    record.awaitingMatch = false
                    if (!currentCall || callIdOf(currentCall) === record.callId)
                        mainItem.crm.clearMatch()
                    else
                        restartCurrentLookup()
                    return
                }
                if (!record.awaitingMatch && record.address.length > 0 && mainItem.crm) {
                    record.awaitingMatch = true
                    record.deadline = Date.now() + crmFinalLookupTimeout
                    mainItem.crm.lookupNumber(record.address, false)
                    scheduleCrmFinalise()
                }
            }
            function scheduleCrmFinalise() {
                var next = 0
                for (var id in crmRecords) {
                    var record = crmRecords[id]
                    if (record.awaitingMatch && (next === 0 || record.deadline < next))
                        next = record.deadline
                }
                if (next === 0) {
                    crmFinaliseTimer.stop()
                } else {
                    crmFinaliseTimer.interval = Math.max(1, next - Date.now())
                    crmFinaliseTimer.restart()
                }
            }
            function crmCallEnded(callId) {
                var record = crmRecords[callId]
                if (record && !record.awaitingMatch)
                    finishCrmCall(record)
                pruneCrmRecords()
            }
            // Finished records of calls that have left the list are forgotten.
            function pruneCrmRecords() {
                for (var id in crmRecords) {
                    var record = crmRecords[id]
                    if (record.done && id !== crmCurrentCallId && !callAlive(id))
                        delete crmRecords[id]
                }
            }
            function startCrmLookup() {
                if (!currentCall || !currentCall.core || !mainItem.crm)
                    return
                var record = crmRecordOf(currentCall)
                if (!record || record.done || record.lookupStarted || stateIsTerminal(stateOf(currentCall)))
                    return
                record.lookupStarted = true
                mainItem.crm.lookupNumber(currentCall.core.remoteAddress, false)
            }
            // Whether the call has been answered and still goes on: ringing, calling out
            // and early media do not count.
            function callIsAnswered(call) {
                var state = stateOf(call)
                if (!call || stateIsTerminal(state) || stateIsRinging(state))
                    return false
                return [TalvioEnums.CallState.OutgoingInit, TalvioEnums.CallState.OutgoingProgress,
                        TalvioEnums.CallState.OutgoingRinging, TalvioEnums.CallState.OutgoingEarlyMedia,
                        TalvioEnums.CallState.IncomingEarlyMedia].indexOf(state) < 0
            }
            // The screen-pop: once the current call is answered and its own match is
            // there, its record opens, once per call (even when the opening fails: the
            // "Open record" button stays for the user).
            function openCrmRecordAfterAnswer() {
                if (!currentCall || !currentCall.core || !mainItem.crm)
                    return
                var record = crmRecordOf(currentCall)
                if (!record || record.done || record.recordOpened || !callIsAnswered(currentCall)
                        || !isCrmMatchFor(record.address))
                    return
                record.recordOpened = true
                mainItem.crm.openMatchedRecord()
            }
            // The match now shown belongs to another call: look the current one up again.
            function restartCurrentLookup() {
                var record = currentCall ? crmRecordOf(currentCall) : null
                if (!record || record.done || isCrmMatchFor(record.address))
                    return
                record.lookupStarted = false
                startCrmLookup()
            }

            onCurrentCallChanged: {
                toolsMode = ""
                callPanelScroll.contentY = 0
                var previous = crmRecords[crmCurrentCallId]
                crmCurrentCallId = callIdOf(currentCall)
                // A call that ended, or left the list, is finished now; a held call
                // keeps its record until its own end.
                if (previous && !callAlive(previous.callId))
                    finishCrmCall(previous)
                pruneCrmRecords()
                if (!currentCall) {
                    if (!hasAwaitingCrmRecord() && mainItem.crm)
                        mainItem.crm.clearMatch()
                    return
                }
                var record = crmRecordOf(currentCall)
                if (record) {
                    record.incoming = callIsIncoming(currentCall)
                    record.agent = agentName()
                    if (!isCrmMatchFor(record.address))
                        record.lookupStarted = false
                }
                Qt.callLater(startCrmLookup)
            }
            onCallStateChanged: {
                rememberCrmCall()
                if (stateIsTerminal(stateOf(currentCall))) {
                    var record = crmRecords[crmCurrentCallId]
                    if (record && !record.awaitingMatch)
                        finishCrmCall(record)
                } else {
                    startCrmLookup()
                    Qt.callLater(openCrmRecordAfterAnswer)
                }
            }
            function hasAwaitingCrmRecord() {
                for (var id in crmRecords)
                    if (crmRecords[id].awaitingMatch)
                        return true
                return false
            }
            // Whether a call is still in the list and not ended.
            property var callAlive: callId => callsModelHasCall(callId)
            function callsModelHasCall(callId) {
                for (var i = 0; i < callTrackers.count; ++i) {
                    var tracker = callTrackers.objectAt(i)
                    if (tracker && tracker.callId === callId && !tracker.ended)
                        return true
                }
                return false
            }
            Connections {
                target: mainItem.crm
                ignoreUnknownSignals: true
                function onMatchChanged() {
                    var crm = mainItem.crm
                    if (!crm.matchFound)
                        return
                    for (var id in embeddedCallPanel.crmRecords) {
                        var record = embeddedCallPanel.crmRecords[id]
                        if (record.awaitingMatch && embeddedCallPanel.isCrmMatchFor(record.address))
                            embeddedCallPanel.finishCrmCall(record)
                    }
                    embeddedCallPanel.scheduleCrmFinalise()
                    embeddedCallPanel.openCrmRecordAfterAnswer()
                }
            }
            Timer {
                id: crmFinaliseTimer
                interval: 10000
                onTriggered: {
                    var now = Date.now()
                    var dropped = false
                    for (var id in embeddedCallPanel.crmRecords) {
                        var record = embeddedCallPanel.crmRecords[id]
                        if (record.awaitingMatch && record.deadline <= now) {
                            record.awaitingMatch = false
                            record.done = true
                            dropped = true
                        }
                    }
                    if (dropped && !embeddedCallPanel.currentCall && mainItem.crm)
                        mainItem.crm.clearMatch()
                    embeddedCallPanel.scheduleCrmFinalise()
                    // The ended call's look-up took the place of the current call's: the current call is looked
                    // up again, so that its name, its record and its activity find their match.
                    if (dropped && embeddedCallPanel.currentCall && !embeddedCallPanel.hasAwaitingCrmRecord())
                        embeddedCallPanel.restartCurrentLookup()
                }
            }
            Timer {
                interval: 350
                repeat: true
                running: embeddedCallPanel.visible
                onTriggered: {
                    embeddedCallPanel.rememberCrmCall()
                    embeddedCallPanel.startCrmLookup()
                    embeddedCallPanel.openCrmRecordAfterAnswer()
                }
            }
            // Each call of the list: its end is seen even while another call is current.
            Instantiator {
                id: callTrackers
                model: callsModel
                delegate: QtObject {
                    required property var modelData
                    readonly property var core: modelData && modelData.core ? modelData.core : null
                    readonly property string callId: core ? String(core.callId || "") : ""
                    readonly property int state: core ? core.state : TalvioEnums.CallState.Idle
                    readonly property bool ended: state !== TalvioEnums.CallState.Idle
                                                  && embeddedCallPanel.stateIsTerminal(state)
                    // While the layout itself goes away, the panel may already be gone.
                    onEndedChanged: if (ended && embeddedCallPanel && callId !== embeddedCallPanel.crmCurrentCallId)
                                        embeddedCallPanel.crmCallEnded(callId)
                    Component.onDestruction: if (embeddedCallPanel && callId !== embeddedCallPanel.crmCurrentCallId)
                                                 embeddedCallPanel.crmCallEnded(callId)
                }
            }
            Component.onCompleted: Qt.callLater(startCrmLookup)

            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: "#596270"
            }
            Flickable {
                id: callPanelScroll
                readonly property real bottomInset: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 16 : 26)
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: callPanelContent.height + callPanelContent.y + bottomInset
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                Control.ScrollBar.vertical: Control.ScrollBar {}

                ColumnLayout {
                    id: callPanelContent
                    x: Utils.getSizeWithScreenRatio(28)
                    y: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 16 : 30)
                    width: callPanelScroll.width - 2 * x
                    height: Math.max(implicitHeight, callPanelScroll.height - y - callPanelScroll.bottomInset)
                    spacing: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 8 : 12)

                    Text {
                        objectName: "callPanelHeading"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: embeddedCallPanel.headingText()
                        color: embeddedCallPanel.isIncoming ? "#7ec7ff" : "#78dfaa"
                        font.pixelSize: Utils.getSizeWithScreenRatio(11)
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.2
                    }
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(92)
                        Layout.preferredHeight: Layout.preferredWidth
                        visible: !embeddedCallPanel.compactControls
                        Avatar {
                            objectName: "callPanelAvatar"
                            anchors.fill: parent
                            visible: embeddedCallPanel.extensionAvatar.length === 0
                            call: embeddedCallPanel.currentCall
                            displayNameVal: embeddedCallPanel.crmMatchIsCurrent
                                            ? mainItem.crm.matchedName
                                            : embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                                              ? embeddedCallPanel.currentCall.core.remoteName : ""
                        }
                        Image {
                            id: embeddedPortalCallerImage
                            anchors.fill: parent
                            visible: false
                            layer.enabled: true
                            source: embeddedCallPanel.extensionAvatar
                            sourceSize.width: width
                            sourceSize.height: height
                            fillMode: Image.PreserveAspectCrop
                            mipmap: true
                        }
                        ShaderEffect {
                            objectName: "callPanelPortalPicture"
                            anchors.fill: parent
                            visible: embeddedCallPanel.extensionAvatar.length > 0
                            property variant src: embeddedPortalCallerImage
                            property real edge: 0.9
                            property real edgeSoftness: 0.9
                            property real radius: width / 2
                            property real shadowSoftness: 0.5
                            property real shadowOffset: 0.01
                            fragmentShader: "qrc:/data/shaders/roundEffect.frag.qsb"
                        }
                    }
                    Text {
                        objectName: "callPanelName"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: embeddedCallPanel.nameText()
                        color: "#FFFFFF"
                        font.pixelSize: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 20 : 25)
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "callPanelNumber"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        visible: !embeddedCallPanel.callSession.conference
                        text: embeddedCallPanel.numberText()
                        color: "#d1d7df"
                        font.pixelSize: Utils.getSizeWithScreenRatio(17)
                    }
                    Text {
                        objectName: "callPanelTime"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                              ? UtilsCpp.formatElapsedTime(embeddedCallPanel.currentCall.core.duration) : ""
                        color: "#aab2bd"
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    }
                    Control.Button {
                        id: openRecordButton
                        objectName: "openCrmRecordButton"
                        Layout.alignment: Qt.AlignHCenter
                        visible: !embeddedCallPanel.callSession.conference && embeddedCallPanel.crmMatchIsCurrent
                        hoverEnabled: true
                        text: qsTr("Open record")
                        contentItem: Text {
                            text: openRecordButton.text
                            color: "#FFFFFF"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 6
                            color: openRecordButton.hovered ? "#398ac5" : "#2878b5"
                        }
                        onClicked: mainItem.crm.openMatchedRecord()
                    }
                    Item {
                        Layout.fillHeight: true
                        Layout.minimumHeight: Utils.getSizeWithScreenRatio(8)
                    }
                    GridLayout {
                        id: embeddedControls
                        objectName: "embeddedControls"
                        readonly property bool held: embeddedCallPanel.callSession.conference
                                                     ? !!embeddedCallPanel.callSession.held
                                                     : !!(embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                                                          && embeddedCallPanel.currentCall.core.paused)
                        readonly property bool muted: embeddedCallPanel.callSession.conference
                                                      ? !!embeddedCallPanel.callSession.muted
                                                      : !!(embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core
                                                           && embeddedCallPanel.currentCall.core.microphoneMuted)
                        readonly property bool singlePlainCall: embeddedCallPanel.callsCount === 1
                                                                && !!embeddedCallPanel.currentCall
                                                                && !!embeddedCallPanel.currentCall.core
                                                                && !embeddedCallPanel.currentCall.core.isConference
                        readonly property bool transferAllowed: !embeddedCallPanel.callSession.active && singlePlainCall
                                                                && embeddedCallPanel.callState
                                                                === TalvioEnums.CallState.StreamsRunning
                        Layout.fillWidth: true
                        columns: 3
                        columnSpacing: Utils.getSizeWithScreenRatio(10)
                        rowSpacing: Utils.getSizeWithScreenRatio(10)

                        function act(action) {
                            var call = embeddedCallPanel.currentCall
                            var conference = !!embeddedCallPanel.callSession.conference
                            if (!call && !conference)
                                return
                            if (action === "hold") {
                                if (conference)
                                    callsModel.lConferenceHold(!embeddedCallPanel.callSession.held)
                                else
                                    call.core.lSetPaused(!call.core.paused)
                            } else if (action === "mute") {
                                if (conference)
                                    callsModel.lConferenceMute(!embeddedCallPanel.callSession.muted)
                                else
                                    call.core.lSetMicrophoneMuted(!call.core.microphoneMuted)
                            } else if (action === "keypad" || action === "transfer" || action === "consult") {
                                embeddedCallPanel.toolsMode = embeddedCallPanel.toolsMode === action ? "" : action
                            } else if (action === "chat") {
                                if (call && call.core)
                                    mainItem.displayChatPage(call.core.remoteAddress)
                            }
                        }

                        // One button per control, made once: a hold or mute changes only its label. (Buttons made
                        // anew with each change crashed Qt 6.4's layout, which measured a destroyed one while it polished.)
                        Repeater {
                            id: embeddedControlsRepeater
                            readonly property var controls: [{
                                    "label": embeddedControls.held ? qsTr("Resume") : qsTr("Hold"),
                                    "icon": AppIcons.phonePause,
                                    "action": "hold",
                                    "enabled": true
                                }, {
                                    "label": embeddedControls.muted ? qsTr("Unmute") : qsTr("Mute"),
                                    "icon": AppIcons.microphone,
                                    "action": "mute",
                                    "enabled": true
                                }, {
                                    "label": qsTr("Keypad"),
                                    "icon": AppIcons.dialer,
                                    "action": "keypad",
                                    "enabled": !embeddedCallPanel.callSession.conference
                                }, {
                                    "label": qsTr("Blind Transfer"),
                                    "icon": AppIcons.transferCall,
                                    "action": "transfer",
                                    "enabled": embeddedControls.transferAllowed
                                }, {
                                    "label": qsTr("Attended Transfer"),
                                    "icon": AppIcons.newCall,
                                    "action": "consult",
                                    "enabled": embeddedControls.transferAllowed
                                }, {
                                    "label": qsTr("Chat"),
                                    "icon": AppIcons.chatTeardropText,
                                    "action": "chat",
                                    "enabled": true
                                }]
                            model: controls.length
                            delegate: Control.Button {
                                id: actionButton
                                required property int index
                                readonly property var modelData: embeddedControlsRepeater.controls[index]
                                objectName: "callControl" + modelData.action
                                Layout.fillWidth: true
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(embeddedCallPanel.compactControls ? 68 : 72)
                                enabled: modelData.enabled
                                opacity: enabled ? 1 : 0.45
                                hoverEnabled: true
                                Accessible.name: modelData.label
                                background: Rectangle {
                                    radius: 7
                                    border.width: 1
                                    border.color: "#566170"
                                    color: actionButton.pressed ? "#46739a"
                                                                : embeddedCallPanel.toolsMode === actionButton.modelData.action
                                                                  ? "#2878b5" : actionButton.hovered ? "#46505e" : "#39414c"
                                }
                                contentItem: Item {
                                    Column {
                                        anchors.centerIn: parent
                                        width: parent.width
                                        spacing: 5
                                        EffectImage {
                                            anchors.horizontalCenter: parent.horizontalCenter
                                            width: 24
                                            height: 24
                                            imageSource: actionButton.modelData.icon
                                            colorizationColor: "#F4F7FA"
                                        }
                                        Text {
                                            objectName: "callControlLabel" + actionButton.modelData.action
                                            width: parent.width
                                            horizontalAlignment: Text.AlignHCenter
                                            text: actionButton.modelData.label
                                            color: "#F4F7FA"
                                            wrapMode: Text.WordWrap
                                            font.pixelSize: 12
                                            font.weight: Font.Medium
                                        }
                                    }
                                }
                                onClicked: embeddedControls.act(modelData.action)
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 5
                        SessionButton {
                            id: addCallButton
                            objectName: "callControlAddCall"
                            text: qsTr("Add Call")
                            toolName: "addcall"
                            toolsMode: embeddedCallPanel.toolsMode
                            onToggled: embeddedCallPanel.toolsMode = embeddedCallPanel.toolsMode === "addcall" ? "" : "addcall"
                            enabled: !embeddedCallPanel.callSession.active && embeddedControls.singlePlainCall
                                     && (embeddedCallPanel.callState === TalvioEnums.CallState.StreamsRunning
                                         || embeddedCallPanel.callState === TalvioEnums.CallState.Paused)
                        }
                        SessionButton {
                            id: conferenceButton
                            objectName: "callControlconference"
                            text: qsTr("Conference")
                            toolName: "conference"
                            toolsMode: embeddedCallPanel.toolsMode
                            onToggled: embeddedCallPanel.toolsMode = embeddedCallPanel.toolsMode === "conference" ? "" : "conference"
                            visible: !embeddedCallPanel.callSession.conference
                            enabled: embeddedControls.transferAllowed
                        }
                    }
                    Rectangle {
                        objectName: "callSessionBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: sessionContent.implicitHeight + Utils.getSizeWithScreenRatio(20)
                        visible: !!embeddedCallPanel.callSession.active
                        color: "#282e36"
                        border.width: 1
                        border.color: "#566170"
                        radius: 7
                        ColumnLayout {
                            id: sessionContent
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: Utils.getSizeWithScreenRatio(10)
                            spacing: Utils.getSizeWithScreenRatio(8)
                            Text {
                                Layout.fillWidth: true
                                text: embeddedCallPanel.callSession.message || ""
                                color: "#dce2e8"
                                wrapMode: Text.WordWrap
                                font.pixelSize: 12
                            }
                            Text {
                                objectName: "callSessionNames"
                                Layout.fillWidth: true
                                text: [embeddedCallPanel.callSession.originalName, embeddedCallPanel.callSession.secondName].filter(
                                          name => !!name).join(" + ")
                                color: "#ffffff"
                                wrapMode: Text.WordWrap
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            SessionBoxButton {
                                objectName: "finishCallSession"
                                visible: !embeddedCallPanel.callSession.conference
                                         && embeddedCallPanel.callSession.mode !== "separate"
                                enabled: !!embeddedCallPanel.callSession.ready
                                text: embeddedCallPanel.callSession.mode === "conference" ? qsTr("Join Conference")
                                                                                          : qsTr("Complete Transfer")
                                backgroundColor: "#2878b5"
                                onClicked: callsModel.lFinishSecondCall()
                            }
                            SessionBoxButton {
                                objectName: "cancelCallSession"
                                visible: !embeddedCallPanel.callSession.conference
                                enabled: !embeddedCallPanel.callSession.transferring
                                text: embeddedCallPanel.callSession.mode === "separate"
                                      ? qsTr("End Second Call") : qsTr("Cancel / Return to Original Call")
                                backgroundColor: "#39414c"
                                onClicked: callsModel.lCancelSecondCall()
                            }
                        }
                    }
                    InCallKeypad {
                        id: embeddedKeypad
                        objectName: "embeddedKeypad"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        visible: embeddedCallPanel.toolsMode !== ""
                        staffDirectory: typeof AppCpp !== "undefined" && AppCpp ? (AppCpp.blfPresence || null) : null
                        mode: embeddedCallPanel.toolsMode !== "" ? embeddedCallPanel.toolsMode : "keypad"
                        uiScale: Utils.getSizeWithScreenRatio(100) / 100
                        callAvailable: !!embeddedCallPanel.currentCall && !embeddedCallPanel.isTerminalState
                                       && !embeddedCallPanel.ringing
                        onToneRequested: digit => embeddedCallPanel.currentCall.core.lSendDtmf(digit)
                        onTransferRequested: destination => {
                            embeddedCallPanel.currentCall.core.lTransferCall(destination)
                            embeddedCallPanel.toolsMode = ""
                        }
                        onAddCallRequested: destination => {
                            callsModel.lAddCall(destination)
                            embeddedCallPanel.toolsMode = ""
                        }
                        onConsultRequested: destination => {
                            callsModel.lStartSecondCall(destination, false)
                            embeddedCallPanel.toolsMode = ""
                        }
                        onConferenceRequested: destination => {
                            callsModel.lStartSecondCall(destination, true)
                            embeddedCallPanel.toolsMode = ""
                        }
                        onCloseRequested: embeddedCallPanel.toolsMode = ""
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Utils.getSizeWithScreenRatio(4)
                        spacing: Utils.getSizeWithScreenRatio(24)
                        Control.Button {
                            objectName: "callAnswer"
                            Layout.preferredWidth: 62
                            Layout.preferredHeight: 62
                            visible: embeddedCallPanel.ringing
                            background: Rectangle {
                                radius: width / 2
                                color: "#45bb65"
                            }
                            contentItem: EffectImage {
                                imageSource: AppIcons.phone
                                colorizationColor: "#FFFFFF"
                            }
                            onClicked: embeddedCallPanel.currentCall.core.lAccept(false)
                        }
                        Control.Button {
                            id: hangUpButton
                            objectName: "callHangUp"
                            Layout.preferredWidth: 62
                            Layout.preferredHeight: 62
                            hoverEnabled: true
                            background: Rectangle {
                                radius: width / 2
                                color: hangUpButton.hovered ? "#ec6868" : "#df4f4f"
                            }
                            contentItem: EffectImage {
                                imageSource: AppIcons.endCall
                                colorizationColor: "#FFFFFF"
                            }
                            onClicked: {
                                if (embeddedCallPanel.callSession.conference)
                                    callsModel.lEndConference()
                                else if (embeddedCallPanel.currentCall && embeddedCallPanel.currentCall.core)
                                    embeddedCallPanel.currentCall.core.lTerminate()
                            }
                        }
                    }
                }
            }
        }
    }

    // The tab pages: one loader per built-in tab; the contacts page stays loaded,
    // the team page stays once it has loaded, the others live while shown.
    Component {
        id: mainStackLayoutComponent
        StackLayout {
            id: mainStackLayout
            objectName: "mainStackLayout"
            readonly property int _currentIndex: tabbar.currentIndex
            currentIndex: 0
            Component.onCompleted: {
                mainItem._tabStack = mainStackLayout
                // The tab bar may have restored its tab before the stack existed.
                if (tabbar._restored)
                    mainItem._followTab(tabbar.currentIndex)
            }
            onActiveFocusChanged: {
                if (activeFocus && currentIndex >= 0 && currentIndex < children.length)
                    children[currentIndex].forceActiveFocus()
            }

            Loader {
                onLoaded: mainItem._pageLoaded(item)
                id: callPageLoader
                objectName: "callPageLoader"
                active: mainStackLayout.currentIndex === 0
                sourceComponent: CallPage {
                    id: callPage
                    objectName: "callPage"
                    Component.onCompleted: magicSearchBar.numericPadPopup = callPage.numericPadPopup
                    onCreateContactRequested: (name, address) => mainItem.createContact(name, address)
                    onEnterpriseDialerRequested: {
                        mainItem.preCallNumber = ""
                        mainItem.preCallDialerVisible = true
                    }
                    onGoToCallForwardSettings: mainItem.openSettings(mainItem.callForwardSettingsIndex)
                    Connections {
                        target: mainItem
                        function onOpenNewCallRequest() {
                            callPage.goToNewCall()
                        }
                        function onCallCreated() {
                            callPage.goToCallHistory()
                        }
                        function onOpenCallHistory() {
                            callPage.goToCallHistory()
                        }
                    }
                }
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "contactPageLoader"
                active: true
                sourceComponent: ContactPage {
                    id: contactPage
                    Connections {
                        target: mainItem
                        function onCreateContactRequested(name, address) {
                            contactPage.createContact(name, address)
                        }
                        function onDisplayContactRequested(contactAddress) {
                            contactPage.initialFriendToDisplay = contactAddress
                        }
                    }
                }
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                id: teamLoader
                objectName: "teamPageLoader"
                property bool visited: false
                active: visited || mainStackLayout.currentIndex === 2
                asynchronous: true
                onStatusChanged: if (status === Loader.Ready) visited = true
                sourceComponent: TeamPage {
                    reservedRightWidth: embeddedCallPanel.visible ? embeddedCallPanel.width
                                                                  : enterprisePreCallDialer.visible
                                                                    ? enterprisePreCallDialer.width : 0
                    onChatRequested: address => mainItem.displayChatPage(address)
                }
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "chatPageLoader"
                active: mainStackLayout.currentIndex === 3
                sourceComponent: ChatPage {
                    id: chatPage
                    onSelectedChatGuiChanged: {
                        magicSearchBar.clearText()
                        magicSearchBar.focus = false
                    }
                    Connections {
                        target: mainItem
                        function onDisplayChatRequested(contactAddress) {
                            console.debug("display chat requested, open with address", contactAddress)
                            chatPage.remoteAddress = ""
                            chatPage.remoteAddress = contactAddress
                        }
                        function onOpenChatRequested(chat) {
                            console.debug("open chat requested, open", chat && chat.core ? chat.core.title : "")
                            chatPage.openChatRequested(chat)
                        }
                    }
                }
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "reportingPageLoader"
                active: mainStackLayout.currentIndex === 4
                sourceComponent: ReportingPage {}
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "recordPageLoader"
                active: mainStackLayout.currentIndex === 5
                sourceComponent: RecordPage {}
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "voicemailPageLoader"
                active: mainStackLayout.currentIndex === 6
                sourceComponent: VoicemailPage {}
            }
            Loader {
                onLoaded: mainItem._pageLoaded(item)
                objectName: "meetingPageLoader"
                active: mainStackLayout.currentIndex === 7
                sourceComponent: MeetingPage {
                    id: meetingPage
                    Connections {
                        target: mainItem
                        function onScheduleMeetingRequested(subject, addresses) {
                            meetingPage.createPreFilledMeeting(subject, addresses)
                        }
                    }
                }
            }
        }
    }
}
