import QtQuick
import QtTest
import Talvio
import SettingsCpp

// The settings menus: the family shown at opening, selection (also by keyboard) that
// drops pages pushed by the previous family, hidden families, and leaving the account
// menu with unsaved changes, where Escape stays on the page.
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
    Component {
        id: accountObject
        QtObject {
            property var calls: []
            property QtObject core: QtObject {
                signal removed
                property bool isSaved: true
                function save() { calls.push("save") }
                function undo() { calls.push("undo") }
            }
        }
    }

    function init() {
        failOnWarning(/.*/)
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
        mouseClick(entry(menu, 7))
        compare(stack.depth, 1)
        compare(shownTitle(menu), "Advanced parameters")
        verify(entry(menu, 7).isSelected && !entry(menu, 0).isSelected)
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

    function test_leavingAccountMenu_data() {
        return [
            { tag: "saved", saved: true, answer: "", calls: [], left: 1 },
            { tag: "save", saved: false, answer: "second", calls: ["save"], left: 1 },
            { tag: "do not save", saved: false, answer: "first", calls: ["undo"], left: 1 },
            { tag: "escape stays", saved: false, answer: "escape", calls: [], left: 0 }
        ]
    }
    function test_leavingAccountMenu(data) {
        var account = accountObject.createObject(testCase)
        account.core.isSaved = data.saved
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
                (data.answer === "first" ? dialog.firstButton : dialog.secondButton).clicked()
            tryCompare(dialog, "opened", false)
        }
        compare(account.calls, data.calls)
        compare(spy.count, data.left)
    }

    function test_accountRemoved() {
        var account = accountObject.createObject(testCase)
        var menu = createTemporaryObject(accountComponent, testCase, { account: account })
        var spy = createTemporaryObject(spyComponent, testCase, { target: menu, signalName: "accountRemoved" })
        account.core.removed()
        compare(spy.count, 1)
    }
}
