import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Window
import ConstantsCpp
import SettingsCpp
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main window: a splash screen until the SIP core is on, a single-sign-on
// waiting page while the core is configuring, then a page stack that leads from
// the sign-in pages to the main layout. The application calls the navigation
// functions below by name.
AbstractWindow {
    id: mainWindow
    objectName: "mainWindow"

    x: 0
    y: 0
    title: typeof applicationName !== "undefined" ? applicationName : ""
    color: DefaultStyle.grey_0
    minimumWidth: Math.min(Utils.getSizeWithScreenRatio(900), Screen.desktopAvailableWidth)
    minimumHeight: sizedByTheDesktop ? Math.min(firstHeight, Utils.getSizeWithScreenRatio(600)) : firstHeight
    width: minimumWidth
    height: firstHeight
    maximumWidth: 16777215
    maximumHeight: 16777215
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowSystemMenuHint | Qt.WindowMinimizeButtonHint
           | Qt.WindowMaximizeButtonHint | Qt.WindowCloseButtonHint

    // The window's first height: the design's smallest, bounded by the screen's room (40 px of a short screen left
    // to the title bar).
    readonly property real firstHeight: Math.min(Utils.getSizeWithScreenRatio(800),
                                                 Math.max(1, Screen.desktopAvailableHeight - 40))
    // Where the desktop sizes the window itself (Wayland), Qt knows nothing of the desktop's bars (the whole screen
    // is its room) and holds the window at its minimum even when the desktop gives it less: a tiling desktop's tile
    // under two bars cut the window's foot off (the sidebar's Quit, the call panel's End call). There the window
    // takes any height down to the one its pages keep every control in reach at, which the sidebar and the call
    // panel do by scrolling.
    property bool sizedByTheDesktop: Qt.platform.pluginName.startsWith("wayland")
    readonly property bool coreStarted: typeof AppCpp !== "undefined" && AppCpp !== null && !!AppCpp.coreStarted
    // A remote configuration being applied stops and starts the SIP core within a moment: the pages shown stay
    // through it, instead of the start-up picture and pages made again.
    property bool pagesKept: false
    readonly property bool pagesShown: coreStarted || pagesKept
    function _updatePagesKept() {
        var provisioning = typeof AppCpp !== "undefined" && AppCpp ? AppCpp.provisioning || null : null
        var replacing = !!provisioning && !!provisioning.replacingCore
        pagesKept = replacing && (pagesKept || (coreStarted && !!stackView))
    }
    onCoreStartedChanged: _updatePagesKept()
    property var accountProxy: accountProxyLoader.item
    property bool authenticationPopupOpened: false
    property var authenticationDialog: null
    readonly property bool passwordDialogOpen: authenticationPopupOpened
    readonly property var stackView: mainStackViewLoader.item ? mainStackViewLoader.item : null
    readonly property string currentPageName: stackView && stackView.currentItem ? stackView.currentItem.objectName : ""

    signal callCreated

    function initStackViewItem(onlyIfEmpty) {
        if (!stackView || !accountProxy || !accountProxy.isInitialized)
            return
        if (onlyIfEmpty && stackView.currentItem)
            return
        if (accountProxy.haveAccount)
            openMainPage()
        else if (ConstantsCpp.thirdPartySipAccounts)
            stackView.replace(stackView.sipLoginPage, {}, Control.StackView.Immediate)
        else if (ConstantsCpp.remoteProvisioning)
            stackView.replace(stackView.loginPage, {}, Control.StackView.Immediate)
        else if (SettingsCpp.getFirstLaunch())
            stackView.replace(stackView.welcomePage, {}, Control.StackView.Immediate)
        else
            stackView.replace(stackView.loginPage, {}, Control.StackView.Immediate)
    }
    function openMainPage(connectionSucceed) {
        if (!stackView)
            return
        if (currentPageName !== "mainPage")
            _showMainPage()
        if (connectionSucceed)
            showInformationPopup(qsTr("information_popup_connexion_succeed_title"),
                                 qsTr("information_popup_connexion_succeed_message").arg(qsTr("interoperable")), true)
    }
    // The main page (every tab, panel and page of a signed-in account) is compiled and made the first time it shows,
    // not at start: a sign-in page first shows without it.
    property Component _mainPageComponent: null
    function _showMainPage() {
        if (!_mainPageComponent)
            _mainPageComponent = Qt.createComponent(Qt.resolvedUrl("../../Layout/Main/MainLayout.qml"),
                                                    Component.PreferSynchronous)
        if (_mainPageComponent.status !== Component.Ready) {
            console.error("The main page cannot be made: " + _mainPageComponent.errorString())
            return
        }
        var page = stackView.replace(_mainPageComponent, {
                                         objectName: "mainPage",
                                         accountProxy: mainWindow.accountProxy
                                     }, Control.StackView.Immediate)
        if (!page)
            return
        page.accountProxy = Qt.binding(function () { return mainWindow.accountProxy })
        page.addAccountRequest.connect(function () { mainWindow.goToLogin() })
        page.accountRemoved.connect(function () { mainWindow.initStackViewItem() })
        _restoreSettingsEntry()
    }

    // A remote configuration applied from the settings ("Refresh and apply") stops and starts the SIP core, and the
    // pages are made again for it: the settings entry that was shown when the refresh began comes back, where the
    // status line tells the outcome.
    property int _settingsEntryToRestore: -1
    property var _settingsEntryPage: null
    function _restoreSettingsEntry() {
        var entry = _settingsEntryToRestore
        if (entry < 0 || currentPageName !== "mainPage")
            return
        var page = stackView.currentItem
        var madeAgain = page !== _settingsEntryPage
        _settingsEntryToRestore = -1
        _settingsEntryPage = null
        // A page that was not made again is where the user left it.
        if (madeAgain && page.shownSettingsEntry() !== entry)
            page.openSettings(entry)
    }
    Connections {
        // (An application object without provisioning, as the tests' stand-in, gives none.)
        target: typeof AppCpp !== "undefined" && AppCpp ? AppCpp.provisioning || null : null
        ignoreUnknownSignals: true
        function onChanged() {
            mainWindow._updatePagesKept()
            var provisioning = AppCpp.provisioning
            if (provisioning.busy) {
                if (mainWindow._settingsEntryToRestore < 0 && mainWindow.currentPageName === "mainPage") {
                    mainWindow._settingsEntryPage = mainWindow.stackView.currentItem
                    mainWindow._settingsEntryToRestore = mainWindow._settingsEntryPage.shownSettingsEntry()
                }
            } else {
                // The pages may still be made again (the main page calls this once it is there).
                Qt.callLater(mainWindow._restoreSettingsEntry)
            }
        }
    }
    function _onMainPage(action) {
        openMainPage()
        if (stackView && stackView.currentItem)
            action(stackView.currentItem)
    }
    function goToNewCall() {
        _onMainPage(page => page.goToNewCall())
    }
    function goToCallHistory() {
        _onMainPage(page => page.goToCallHistory())
    }
    function displayContactPage(contactAddress) {
        _onMainPage(page => page.displayContactPage(contactAddress))
    }
    function displayCreateContactPage(name, contactAddress) {
        _onMainPage(page => page.createContact(name, contactAddress))
    }
    function displayChatPage(contactAddress) {
        _onMainPage(page => page.displayChatPage(contactAddress))
    }
    function openChat(chat) {
        _onMainPage(page => page.openChat(chat))
    }
    function scheduleMeeting(subject, addresses) {
        _onMainPage(page => page.scheduleMeeting(subject, addresses))
    }
    function transferCallSucceed() {
        openMainPage()
        showInformationPopup(qsTr("call_transfer_successful_toast_title"), qsTr("call_transfer_successful_toast_message"), true)
    }
    function goToLogin() {
        if (!stackView)
            return
        stackView.replace(ConstantsCpp.thirdPartySipAccounts ? stackView.sipLoginPage : stackView.loginPage)
    }
    // Returns true when the window took the callback over: a dialog opened for it (the dialog destroys it with
    // itself), or it waits for the dialog of another account to close. Returns false when the request was left
    // to the caller: a login page shows, or this account is already asked for its password.
    // Requests are asked in their order: while a dialog shows, or others still wait for their turn (the next one
    // shows once control returns to the event loop after a dialog closed), a new request waits behind them.
    function reauthenticateAccount(identity, domain, callback) {
        if (currentPageName === "loginPage" || currentPageName === "sipLoginPage")
            return false
        if (authenticationPopupOpened || _pendingAuthentications.length > 0) {
            var asked = [authenticationPopupOpened ? authenticationDialog : null].concat(_pendingAuthentications)
            for (var i = 0; i < asked.length; ++i)
                if (asked[i] && asked[i].identity === identity && asked[i].domain === domain)
                    return false
            console.info("Authentication dialog of", identity, "waits for the one shown")
            UtilsCpp.keepWith(callback, mainWindow)
            _pendingAuthentications = _pendingAuthentications.concat([{
                                                                          identity: identity,
                                                                          domain: domain,
                                                                          callback: callback
                                                                      }])
            if (!authenticationPopupOpened)
                Qt.callLater(_showNextAuthentication)
            return true
        }
        _openAuthenticationDialog(identity, domain, callback)
        return true
    }
    function _openAuthenticationDialog(identity, domain, callback) {
        console.info("Showing authentication dialog")
        if (!_authenticationDialogComponent)
            _authenticationDialogComponent = Qt.createComponent(
                        Qt.resolvedUrl("../../../Control/Popup/Dialog/AuthenticationDialog.qml"),
                        Component.PreferSynchronous)
        if (_authenticationDialogComponent.status !== Component.Ready) {
            console.error("The password dialog cannot be made: " + _authenticationDialogComponent.errorString())
            if (callback)
                callback.destroy()
            return
        }
        var dialog = _authenticationDialogComponent.createObject(mainWindow.contentItem, {
            objectName: "authenticationDialog",
            identity: identity,
            domain: domain,
            callback: callback
        })
        dialog.closed.connect(function () {
            // A dialog closed as the window goes away leaves nothing to do.
            if (!mainWindow)
                return
            if (mainWindow.authenticationDialog === dialog)
                mainWindow.authenticationDialog = null
            mainWindow.authenticationPopupOpened = false
            dialog.destroy()
            Qt.callLater(mainWindow._showNextAuthentication)
        })
        authenticationDialog = dialog
        authenticationPopupOpened = true
        dialog.open()
    }
    // The password dialog, compiled the first time a password is asked for.
    property Component _authenticationDialogComponent: null
    // The password requests of other accounts that came while a dialog was open, oldest first; their callbacks are
    // the window's children until their dialog takes them, and go with it.
    property var _pendingAuthentications: []
    function _showNextAuthentication() {
        if (authenticationPopupOpened || _pendingAuthentications.length === 0)
            return
        var next = _pendingAuthentications[0]
        _pendingAuthentications = _pendingAuthentications.slice(1)
        // A sign-in page took over meanwhile: it asks for the passwords itself.
        if (currentPageName === "loginPage" || currentPageName === "sipLoginPage") {
            if (next.callback)
                next.callback.destroy()
            Qt.callLater(_showNextAuthentication)
            return
        }
        _openAuthenticationDialog(next.identity, next.domain, next.callback)
    }
    // The stored provisioning address is plain http, which the SIP core does not
    // fetch: the window says so and asks for an https link (the dialog is made
    // the first time; a second request while it shows only updates its address).
    property var secureProvisioningDialog: null
    property Component _secureProvisioningComponent: null
    function askForSecureProvisioningLink(address) {
        if (secureProvisioningDialog) {
            secureProvisioningDialog.address = address
            return
        }
        if (!_secureProvisioningComponent)
            _secureProvisioningComponent = Qt.createComponent(
                        Qt.resolvedUrl("../../../Control/Popup/Dialog/SecureProvisioningDialog.qml"),
                        Component.PreferSynchronous)
        if (_secureProvisioningComponent.status !== Component.Ready) {
            console.error("The provisioning link dialog cannot be made: " + _secureProvisioningComponent.errorString())
            return
        }
        var dialog = _secureProvisioningComponent.createObject(mainWindow.contentItem, {
            objectName: "secureProvisioningDialog",
            address: address
        })
        dialog.closed.connect(function () {
            if (!mainWindow)
                return
            if (mainWindow.secureProvisioningDialog === dialog)
                mainWindow.secureProvisioningDialog = null
            dialog.destroy()
        })
        secureProvisioningDialog = dialog
        dialog.open()
    }

    onCallCreated: if (currentPageName === "mainPage") stackView.currentItem.callCreated()

    Connections {
        target: SettingsCpp
        ignoreUnknownSignals: true
        function onAssistantGoDirectlyToThirdPartySipAccountLoginChanged() {
            mainWindow.initStackViewItem()
        }
        // Only a save says so: "Do not save" (an undo) marks the settings saved too.
        function onSaved() {
            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"), qsTr("information_popup_changes_saved"),
                                          true, mainWindow)
        }
        // A save that the settings model or the configuration file did not take is told too: the settings stay
        // unsaved.
        function onSaveFinished(success, refused) {
            if (!success)
                UtilsCpp.showInformationPopup(qsTr("info_popup_error_title"),
                                              qsTr("information_popup_changes_not_saved"), false, mainWindow)
        }
    }
    Connections {
        target: typeof LoginPageCpp !== "undefined" ? LoginPageCpp : null
        ignoreUnknownSignals: true
        function onRegistrationStateChanged() {
            if (LoginPageCpp.registrationState === TalvioEnums.RegistrationState.Ok) {
                mainWindow.openMainPage(true)
                if (mainWindow.stackView)
                    mainWindow.stackView.proposeH264CodecsDownload()
            }
        }
    }

    // The state of the accounts: whether any exists, once they have been read.
    // Made once the SIP core is on; accounts read after the first page, or the
    // last one removed, choose the page again.
    property Component accountProxyComponent: Component {
        AccountProxy {}
    }
    Loader {
        id: accountProxyLoader
        active: mainWindow.pagesShown
        sourceComponent: mainWindow.accountProxyComponent
        onLoaded: Qt.callLater(mainWindow.initStackViewItem, true)
    }
    Connections {
        target: accountProxyLoader.item
        ignoreUnknownSignals: true
        function onHaveAccountChanged() {
            // A sign-in page keeps its place, its fields and its error while its own sign-in adds an account before
            // it registers (the window leaves it when the sign-in succeeds), and when the last account goes (a
            // refused sign-in removes its own): it is the page to show then anyway.
            // The accounts are read again once the SIP core runs with the new configuration.
            if (mainWindow.pagesKept)
                return
            const onSignInPage = mainWindow.currentPageName === "loginPage"
                               || mainWindow.currentPageName === "sipLoginPage"
            const signingIn = typeof LoginPageCpp !== "undefined" && !!LoginPageCpp && LoginPageCpp.signingIn
            if (onSignInPage && (signingIn || !accountProxyLoader.item.haveAccount))
                return
            mainWindow.initStackViewItem()
        }
        function onInitializedChanged() {
            // A main page whose accounts are all gone once they are read again (a new configuration without them)
            // gives way to the sign-in.
            var accounts = accountProxyLoader.item
            if (accounts.isInitialized)
                Qt.callLater(mainWindow.initStackViewItem,
                             mainWindow.currentPageName !== "mainPage" || accounts.haveAccount)
        }
    }

    Loader {
        id: mainStackViewLoader
        anchors.fill: parent
        active: mainWindow.pagesShown
        source: "MainWindowStackView.qml"
        onLoaded: {
            item.appWindow = mainWindow
            Qt.callLater(mainWindow.initStackViewItem, true)
        }
    }
    Loader {
        anchors.fill: parent
        active: !mainWindow.pagesShown
        sourceComponent: splashScreen
    }
    Loader {
        anchors.fill: parent
        active: typeof AppCpp !== "undefined" && AppCpp !== null && AppCpp.coreGlobalState === 4
        source: "MainWindowSsoPage.qml"
    }

    Component {
        id: splashScreen
        Rectangle {
            objectName: "splashScreen"
            color: DefaultStyle.grey_0
            Image {
                anchors.centerIn: parent
                width: Utils.getSizeWithScreenRatio(395)
                height: Utils.getSizeWithScreenRatio(395)
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                source: AppIcons.splashscreenLogo
            }
        }
    }
}
