import QtQuick
import SettingsCpp
import Talvio

// The navigation tab bar of the main layout: the built-in tabs with their
// current switches, then the shortcut tabs of the settings, the settings
// button below them, the quit question, and the tab of the previous run
// restored once the buttons exist.
VerticalTabBar {
    id: tabbar

    // A tab counts when it exists and its button is shown (a hidden chat tab keeps
    // the indexes of the tabs after it).
    function isUsableTabIndex(index) {
        if (index < 0 || !tabbar.model || index >= tabbar.model.length)
            return false
        var entry = tabEntry(index)
        return !entry || entry.visible !== false
    }
    function tabEntry(index) {
        return tabbar.model && index >= 0 && index < tabbar.model.length ? tabbar.model[index] : null
    }
    // The built-in tabs with their current switches, then the shortcut tabs: a
    // switch changed at run time keeps the shortcuts.
    function _tabModel() {
        return _builtInTabs().concat(_shortcutTabs())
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

    currentIndex: 0
    bottomActionVisible: !SettingsCpp.hideSettings
    bottomActionIcon: AppIcons.settings
    bottomActionLabel: qsTr("settings_title")
    bottomActionAccessibilityLabel: qsTr("settings_title")
    model: _tabModel()

    // Asked in this window by the application, which keeps one question for all its windows.
    onQuitActionTriggered: AppCpp.askToQuit(Window.window)
    // Fewer buttons than the current index: back to the first tab.
    property int _previousCount: 0
    onCountChanged: {
        if (count < _previousCount && currentIndex >= count)
            currentIndex = 0
        _previousCount = count
        // Once the last button is in place: not while it is being added.
        if (!restored && model && count >= model.length)
            Qt.callLater(_restoreTab)
    }
    // The tab of the previous run, once the buttons exist (they are
    // built when the bar itself is complete).
    property bool restored: false
    // The last run's tab is the current one now (it may be the one the bar started on).
    signal tabRestored
    function _restoreTab() {
        if (restored || !model || count < model.length)
            return
        restored = true
        currentIndex = SettingsCpp.getLastActiveTabIndex()
        updateVisibleCount()
        if (!isUsableTabIndex(currentIndex))
            currentIndex = 0
        tabRestored()
    }
    Component.onCompleted: {
        initButtons()
        _restoreTab()
    }
}
