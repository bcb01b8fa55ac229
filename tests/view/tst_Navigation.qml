import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The left navigation bar and the mosaic of the call grid.
TestCase {
    id: testCase
    name: "Navigation"
    visible: true
    width: 800
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: barComponent; VerticalTabBar { width: 82; height: 880 } }
    Component { id: mosaicComponent; Mosaic { margins: 0 } }
    Component { id: cellComponent; Rectangle { width: 10; height: 10 } }

    function entries() {
        return [{ icon: AppIcons.phone, selectedIcon: AppIcons.phoneSelected, label: "Calls", accessibilityLabel: "Calls" },
                { icon: AppIcons.adressBook, selectedIcon: AppIcons.adressBookSelected, label: "Contacts" },
                { icon: AppIcons.usersThree, selectedIcon: AppIcons.usersThreeSelected, label: "Team", visible: false },
                { icon: AppIcons.chatTeardropText, selectedIcon: AppIcons.chatTeardropTextSelected, label: "Chat" },
                { icon: "image://internal/no-such-icon.svg", label: "Broken", colored: true }]
    }

    function test_tabs_badges_and_count() {
        var bar = createTemporaryObject(barComponent, testCase)
        bar.model = entries()
        bar.initButtons()
        bar.updateVisibleCount()
        compare(bar.count, 5)
        compare(bar.visibleCount, 4)
        compare(bar.itemAt(2).height, 0)
        verify(bar.implicitWidth > 0)
        var account = realCores.account("sip:nina@127.0.0.1", { "unreadCallNotifications": 5,
                                                              "unreadMessageNotifications": 0 })
        verify(account !== null)
        var refreshes = 0
        account.core.lRefreshNotifications.connect(function () { ++refreshes })
        bar.defaultAccount = account
        compare(refreshes, 1)
        compare(bar.unreadCount(0), 5)
        compare(bar.unreadCount(3), -1)
        compare(bar.unreadCount(1), 0)
        realCores.setAccount(account, { "unreadCallNotifications": 0 })
        compare(bar.unreadCount(0), -1)
        bar.currentIndex = 0
        compare(bar.itemAt(0).background.color, Qt.color("#4896D2"))
        // A tab whose icon cannot be loaded still shows its label.
        var broken = bar.itemAt(4)
        tryVerify(function () { return broken.contentItem.children[1].visible })
        bar.defaultAccount = null
        realCores.removeAccounts()
    }

    function test_keys_and_actions() {
        var bar = createTemporaryObject(barComponent, testCase)
        bar.model = entries()
        bar.initButtons()
        var entered = 0
        var quit = 0
        bar.enterPressed.connect(function () { ++entered })
        bar.quitActionTriggered.connect(function () { ++quit })
        var first = bar.itemAt(0)
        first.forceActiveFocus(Qt.TabFocusReason)
        verify(first.keyboardFocus)
        compare(first.background.border.color, Qt.color("#FFFFFF"))
        keyClick(Qt.Key_Up)
        verify(first.activeFocus)
        keyClick(Qt.Key_Return)
        compare(entered, 1)
        keyClick(Qt.Key_Down)
        verify(bar.itemAt(1).activeFocus)
        var actions = findChild(bar.background, "bottomActions")
        compare(actions.children[1].actionLabel, "About")
        // Clicked, an action is framed no more than a clicked tab is; the keyboard's focus frames it.
        var about = actions.children[1]
        mouseClick(about)
        verify(about.activeFocus)
        compare(about.background.border.width, 0)
        first.forceActiveFocus()
        about.forceActiveFocus(Qt.TabFocusReason)
        verify(about.background.border.width > 0)
        mouseClick(actions.children[2])
        compare(quit, 1)
        compare(bar.contentItem.anchors.bottomMargin, Utils.getSizeWithScreenRatio(128))
        bar.bottomActionVisible = true
        compare(bar.contentItem.anchors.bottomMargin, Utils.getSizeWithScreenRatio(196))
    }

    function test_mosaic_arrangements_data() {
        return [
            { tag: "3 wide", count: 3, width: 1000, height: 500, rows: 1, columns: 3 },
            { tag: "4 square", count: 4, width: 1000, height: 1000, rows: 2, columns: 2 },
            { tag: "2 square", count: 2, width: 1000, height: 1000, rows: 1, columns: 2 },
            { tag: "2 tall", count: 2, width: 500, height: 1000, rows: 2, columns: 1 },
            { tag: "none", count: 0, width: 1000, height: 1000, rows: 1, columns: 1 },
            { tag: "no room", count: 3, width: 0, height: 0, rows: 1, columns: 1 }
        ]
    }
    function test_mosaic_arrangements(data) {
        var mosaic = createTemporaryObject(mosaicComponent, testCase, { width: data.width, height: data.height })
        var layout = mosaic.children[0].getBestLayout(data.count)
        compare(layout[0], data.rows)
        compare(layout[1], data.columns)
    }

    function test_mosaic_follows_items() {
        var mosaic = createTemporaryObject(mosaicComponent, testCase, { width: 600, height: 300 })
        var grid = mosaic.children[0]
        compare(grid.rows, 1)
        compare(grid.columns, 1)
        mosaic.delegateModel.delegate = cellComponent
        mosaic.delegateModel.model = 2
        compare(grid.itemCount, 2)
        compare(grid.columns, 2)
        tryCompare(mosaic, "cellWidth", 300)
    }
}
