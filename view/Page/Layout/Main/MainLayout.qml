import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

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
    // The pre-call dialler: whether the user asked for it, and the number it holds.
    property alias preCallDialerVisible: enterprisePreCallDialer.requested
    property alias preCallNumber: enterprisePreCallDialer.number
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
    // question then. Nor does a shortcut tab that opens its address: the page and its changes stay where they are.
    property bool _returningToTab: false
    function _holdForEdition(index, proceed) {
        var stack = _tabStack
        var tab = stack ? stack.currentIndex : -1
        if (_returningToTab || (tab !== 1 && tab !== 7) || index === tab || index < 0 || _opensLink(index))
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
            // Dismissed without an answer (Escape): the page stays, and the navigation that waited for the answer
            // is dropped, not run at some later close.
            if (_settingsCloseQuestion)
                _settingsCloseQuestion.closed.connect(function () {
                    if (mainItem._settingsCloseQuestion) {
                        mainItem._settingsCloseQuestion = null
                        mainItem._pendingNavigation = null
                    }
                })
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
    // The entry of the application settings shown now; -1 while they are not shown.
    function shownSettingsEntry() {
        var page = contextualMenuOpenedComponent
        return page && page.objectName === "settingsPage" ? page.shownFamily() : -1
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

    // A tab counts when it exists and its button is shown.
    function isUsableTabIndex(index) {
        return tabbar.isUsableTabIndex(index)
    }
    function _resetMissedCallsOfDefaultAccount() {
        var account = defaultAccount
        if (account && account.core)
            account.core.lResetMissedCalls()
    }
    // Only web addresses leave the program through a tab.
    function isOpenableLink(link) {
        return /^https?:\/\/[^\s\/?#]+/i.test(String(link || "").trim())
    }
    function _pageLoaded(page) {
        if (focusPageOnNextLoad && page)
            page.forceActiveFocus(Qt.TabFocusReason)
        focusPageOnNextLoad = false
    }

    // The address a shortcut tab opens instead of a page ("" for a page's tab).
    function _tabLink(index) {
        var stack = _tabStack
        if (!stack || index < stack.children.length)
            return ""
        var entry = tabbar.tabEntry(index)
        return entry && entry.link ? String(entry.link).trim() : ""
    }
    function _opensLink(index) {
        return _tabLink(index).length > 0
    }
    // The tab page stack follows the tab bar after its rules have run.
    function _followTab(index) {
        var stack = _tabStack
        if (!stack || stack.children.length === 0)
            return
        if (index >= stack.children.length) {
            var link = _tabLink(index)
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
    // The calls tab in front of the user: shown, in the active window, with no page over it. A call missed then is
    // seen as it arrives, and those missed while the window was in the background are seen when it becomes active.
    readonly property bool _callsTabSeen: tabbar.currentIndex === 0 && Window.active && !contextualMenuOpenedComponent
    function _seeMissedCalls() {
        if (_callsTabSeen && defaultAccount && defaultAccount.core && defaultAccount.core.unreadCallNotifications > 0)
            _resetMissedCallsOfDefaultAccount()
    }
    on_CallsTabSeenChanged: _seeMissedCalls()
    Connections {
        target: mainItem.defaultAccount ? mainItem.defaultAccount.core : null
        ignoreUnknownSignals: true
        function onUnreadCallNotificationsChanged() { mainItem._seeMissedCalls() }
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

    Item {
        id: container
        anchors.fill: parent

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 0
            spacing: 0

            MainTabBar {
                id: tabbar
                objectName: "mainTabBar"
                Layout.fillHeight: true
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(82)
                defaultAccount: mainItem.defaultAccount

                onBottomActionTriggered: mainItem.openSettings()
                onHelpActionTriggered: mainItem.openHelp()
                // The restored tab may be the one the bar started on, which changes no index.
                onTabRestored: mainItem._followTab(currentIndex)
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

                        MainSearchBar {
                            id: magicSearchBar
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
                            onOpenNumericPadRequested: {
                                mainItem.goToNewCall()
                                mainItem.preCallNumber = ""
                                mainItem.preCallDialerVisible = true
                                Qt.callLater(() => {
                                                 if (magicSearchBar.numericPadPopup)
                                                 magicSearchBar.numericPadPopup.close()
                                             })
                            }
                        }
                        Item {
                            Layout.row: 0
                            Layout.column: topRow.compactHeader ? 0 : 1
                            Layout.fillWidth: true
                        }
                        MainHeaderActions {
                            id: headerActions
                            Layout.row: 0
                            Layout.column: topRow.compactHeader ? 1 : 2
                            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                            accountProxy: mainItem.accountProxy
                            defaultAccount: mainItem.defaultAccount
                            onAddAccountRequest: mainItem.addAccountRequest()
                            onEditAccountRequested: account => mainItem.openAccountSettings(account)
                        }
                    }
                }

                Control.StackView {
                    id: mainStackView
                    objectName: "mainStackView"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 0
                    // The pages keep clear of the panel docked at the right, whose controls lie over them.
                    Layout.rightMargin: embeddedCallPanel.visible ? embeddedCallPanel.width
                                                                  : enterprisePreCallDialer.visible
                                                                    ? enterprisePreCallDialer.width : 0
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

        PreCallDialer {
            id: enterprisePreCallDialer
            z: 499
            anchors.top: parent.top
            anchors.topMargin: topRow.height
            anchors.right: parent.right
            height: Math.min(parent.height - topRow.height, Utils.getSizeWithScreenRatio(610))
            hasCall: mainItem.callsModel.haveCall
            crm: mainItem.crm
        }
        MainCallPanel {
            id: embeddedCallPanel
            z: 500
            anchors.top: parent.top
            anchors.topMargin: topRow.height
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            callsModel: mainItem.callsModel
            crm: mainItem.crm
            defaultAccount: mainItem.defaultAccount
            onChatRequested: address => mainItem.displayChatPage(address)
        }
    }

    // The tab pages, the first page of the stack under the contextual pages.
    Component {
        id: mainStackLayoutComponent
        MainTabPages {
            id: mainStackLayout
            layout: mainItem
            searchBar: magicSearchBar
            Component.onCompleted: {
                mainItem._tabStack = mainStackLayout
                // The tab bar may have restored its tab before the stack existed.
                if (tabbar.restored)
                    mainItem._followTab(tabbar.currentIndex)
            }
            onPageLoaded: page => mainItem._pageLoaded(page)
            onCreateContactRequested: (name, address) => mainItem.createContact(name, address)
            onDialerRequested: {
                mainItem.preCallNumber = ""
                mainItem.preCallDialerVisible = true
            }
            onCallForwardSettingsRequested: mainItem.openSettings(mainItem.callForwardSettingsIndex)
            onChatRequested: address => mainItem.displayChatPage(address)
        }
    }
}
