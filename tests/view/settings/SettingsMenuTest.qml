import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The settings menus: the family shown at opening, selection (also by keyboard) that
// drops pages pushed by the previous family, hidden families, and leaving the account
// menu with unsaved changes, where Escape stays on the page. The menus show the real pages, over the program's
// settings object.
TestCase {
    id: testCase
    name: "SettingsMenu"
    visible: true
    width: 1300
    height: 800
    when: windowShown

    Component { id: settingsComponent; SettingsPage { anchors.fill: parent } }
    Component { id: accountComponent; AccountSettingsPage { anchors.fill: parent } }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: subPage; Item { objectName: "subPage" } }
    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.removeAccounts()
    }
    function entry(menu, index) {
        var list = findChild(menu, "familiesList")
        tryVerify(function () { return list.itemAtIndex(index) !== null }, 1000, "entry " + index)
        return list.itemAtIndex(index)
    }
    function shownTitle(menu) {
        return findChild(findChild(menu, "rightPanelStackView").currentItem, "settingsTitle").text
    }

    function test_opening_data() {
        return [
            { tag: "first family", defaultIndex: -1, title: "Calls" },
            { tag: "asked family", defaultIndex: 1, title: "Call Control" }
        ]
    }
    function test_opening(data) {
        var menu = createTemporaryObject(settingsComponent, testCase, { defaultIndex: data.defaultIndex })
        tryVerify(function () { return findChild(menu, "rightPanelStackView").currentItem !== null })
        compare(shownTitle(menu), data.title)
        verify(SettingsCpp.isSaved)
    }

    function test_selection() {
        var menu = createTemporaryObject(settingsComponent, testCase)
        var stack = findChild(menu, "rightPanelStackView")
        stack.push(subPage)
        compare(stack.depth, 2)
        mouseClick(entry(menu, 9))
        compare(stack.depth, 1)
        compare(shownTitle(menu), "Advanced parameters")
        verify(entry(menu, 9).isSelected && !entry(menu, 0).isSelected)
        // Return on a focused entry selects it; the arrows do not move between entries.
        entry(menu, 2).forceActiveFocus()
        keyClick(Qt.Key_Down)
        verify(entry(menu, 2).activeFocus)
        keyClick(Qt.Key_Return)
        compare(shownTitle(menu), "CRM")
    }

    function test_hiddenFamilies() {
        SettingsCpp.disableChatFeature = true
        var menu = createTemporaryObject(settingsComponent, testCase)
        var chat = entry(menu, 5)
        verify(!chat.visible && !chat.enabled)
        compare(chat.height, 0)
        SettingsCpp.disableChatFeature = false
        tryVerify(function () { return entry(menu, 5).visible })
    }

    // Leaving the account's settings with unsaved changes asks first: "Save" writes them into the SIP account, "Do
    // not save" takes the SIP account's values back and leaves nothing to save, Escape stays with the changes.
    function test_leavingAccountMenu_data() {
        return [
            { tag: "saved", edit: false, answer: "", stored: false, shown: false, left: 1 },
            { tag: "save", edit: true, answer: "second", stored: true, shown: true, left: 1 },
            { tag: "do not save", edit: true, answer: "first", stored: false, shown: false, left: 1 },
            { tag: "escape stays", edit: true, answer: "escape", stored: false, shown: true, left: 0 }
        ]
    }
    function test_leavingAccountMenu(data) {
        var account = realCores.account("sip:dana@127.0.0.1")
        verify(account !== null)
        var expires = account.core.expire
        verify(expires > 0)
        if (data.edit)
            account.core.expire = expires + 60
        compare(account.core.isSaved, !data.edit)
        var menu = createTemporaryObject(accountComponent, testCase, { account: account })
        var spy = createTemporaryObject(spyComponent, testCase, { target: menu, signalName: "goBack" })
        mousePress(findChild(menu, "backButton"))
        mouseRelease(findChild(menu, "backButton"))
        var dialog = findChild(menu, "unsavedChangesDialog")
        if (data.answer !== "") {
            tryCompare(dialog, "opened", true)
            if (data.answer === "escape")
                keyClick(Qt.Key_Escape)
            else
                clickWhenSettled(data.answer === "first" ? dialog.firstButton : dialog.secondButton)
            tryCompare(dialog, "opened", false)
        }
        realCores.settle()
        tryCompare(account.core, "expire", data.shown ? expires + 60 : expires)
        compare(realCores.accountExpires(account), data.stored ? expires + 60 : expires)
        tryCompare(account.core, "isSaved", data.answer !== "escape")
        compare(spy.count, data.left)
    }

    function test_accountRemoved() {
        var account = realCores.account("sip:erin@127.0.0.1")
        verify(account !== null)
        var menu = createTemporaryObject(accountComponent, testCase, { account: account })
        var spy = createTemporaryObject(spyComponent, testCase, { target: menu, signalName: "accountRemoved" })
        account.core.removeAccount()
        tryCompare(spy, "count", 1)
    }
}
