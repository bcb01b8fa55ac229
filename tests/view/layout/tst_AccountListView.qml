import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The account list of the header's account button, over the accounts of the SIP core (its own account
// sip:me@127.0.0.1, the default one, and a second account): one card per account in the account proxy's order, the
// default account's card selected; a click on a card makes its account the default one and leaves the list open,
// the settings button asks for that account's settings, a picture chosen on a card goes to that card's account, and
// Up and Down walk the cards from the button and between them.
TestCase {
    id: testCase
    name: "AccountListView"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property string first: "sip:me@127.0.0.1"
    readonly property string second: "sip:second@127.0.0.1"

    function initTestCase() {
        verify(realCores.account("\"Second Line\" <" + second + ">") !== null)
    }
    function cleanupTestCase() {
        realCores.removeAccounts()
    }
    function init() {
        failOnWarning(/.*/)
        verify(realCores.setDefaultAccount(first))
    }

    // As the header holds it: the list is the content of the account button's panel.
    Component {
        id: buttonComponent
        PopupButton {
            id: button
            x: 20
            y: 20
            popup.topPadding: Utils.getSizeWithScreenRatio(23)
            popup.bottomPadding: Utils.getSizeWithScreenRatio(23)
            popup.leftPadding: Utils.getSizeWithScreenRatio(24)
            popup.rightPadding: Utils.getSizeWithScreenRatio(24)
            popup.contentItem: AccountListView {
                accountProxy: AccountProxy {}
                getPreviousItem: button.getPreviousItem
                getNextItem: button.getNextItem
            }
        }
    }

    // The button with its panel open, once the list shows both accounts and has placed their cards (a card is
    // there before its column lays it out, at the column's next polish).
    function openList() {
        var button = createTemporaryObject(buttonComponent, testCase)
        button.open()
        tryCompare(button.popup, "opened", true)
        var list = button.popup.contentItem
        tryCompare(list.accountProxy, "count", 2)
        tryVerify(function () { return card(list, 1) !== null })
        waitForItemPolished(list)
        return button
    }
    // Accounts come and go while the panel is closed (the cards are made and destroyed with the list's resets);
    // it then opens with one card per account, each below the one before.
    function test_accountsChangedWhileClosed() {
        var button = createTemporaryObject(buttonComponent, testCase)
        var list = button.popup.contentItem
        tryCompare(list.accountProxy, "count", 2)
        verify(realCores.account("\"Third Line\" <sip:third@127.0.0.1>") !== null)
        tryCompare(list.accountProxy, "count", 3)
        realCores.removeAccounts()
        tryCompare(list.accountProxy, "count", 1)
        verify(realCores.account("\"Second Line\" <" + second + ">") !== null)
        tryCompare(list.accountProxy, "count", 2)
        button.open()
        tryCompare(button.popup, "opened", true)
        tryVerify(function () { return card(list, 1) !== null })
        waitForItemPolished(list)
        compare(card(list, 2), null)
        verify(card(list, 1).y >= card(list, 0).y + card(list, 0).height)
        compare(card(list, 1).account.core.identityAddress, second)
    }
    function card(list, index) {
        return findChild(list, "accountCard" + index)
    }
    function selected(list) {
        return [card(list, 0).isSelected, card(list, 1).isSelected]
    }

    function test_rowsAndDefaultAccount() {
        var list = openList().popup.contentItem
        compare(card(list, 2), null)
        compare(card(list, 0).account.core.identityAddress, first)
        compare(card(list, 1).account.core.identityAddress, second)
        compare(card(list, 1).account.core.displayName, "Second Line")
        compare(card(list, 0).width, Utils.getSizeWithScreenRatio(517))
        compare(card(list, 0).spacing, Utils.getSizeWithScreenRatio(16))
        // The cards stand 5 apart.
        compare(card(list, 1).y - (card(list, 0).y + card(list, 0).height), 5)
        compare(selected(list), [true, false])
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(testCase).save(snapshotDir + "/account-list.png")
        }
        // The selected card shows it.
        compare(card(list, 0).background.color, Qt.color(DefaultStyle.grey_200))
        compare(card(list, 1).background.color, Qt.color(DefaultStyle.grey_0))
    }

    // A click on a card's background makes its account the SIP core's default one; the selection follows, and the
    // list stays open. A click on the selected card asks again and changes nothing.
    function test_clickChoosesTheDefaultAccount() {
        var button = openList()
        var list = button.popup.contentItem
        var target = card(list, 1)
        var asked = 0
        target.account.core.lSetDefaultAccount.connect(function () { ++asked })
        mouseClick(target, target.width / 2, target.height / 2)
        compare(asked, 1)
        tryVerify(function () { return realCores.defaultAccountAddress() === second })
        tryCompare(card(list, 1), "isSelected", true)
        compare(selected(list), [false, true])
        verify(button.popup.opened)
        mouseClick(target, target.width / 2, target.height / 2)
        compare(asked, 2)
        realCores.settle()
        compare(realCores.defaultAccountAddress(), second)
        compare(selected(list), [false, true])
    }

    // A default account changed elsewhere moves the selection.
    function test_defaultAccountChangedElsewhere() {
        var list = openList().popup.contentItem
        compare(selected(list), [true, false])
        verify(realCores.setDefaultAccount(second))
        tryCompare(card(list, 1), "isSelected", true)
        compare(selected(list), [false, true])
        verify(realCores.setDefaultAccount(first))
        tryCompare(card(list, 0), "isSelected", true)
        compare(selected(list), [true, false])
    }

    // The settings button of a card asks for that card's account.
    function test_settingsOfAnAccount() {
        var list = openList().popup.contentItem
        var edited = []
        list.editAccount.connect(function (account) { edited.push(account) })
        var settings = findChild(card(list, 1), "accountSettingsButton")
        verify(settings.visible)
        compare(settings.Accessible.name, "Account settings of Second Line")
        mouseClick(settings)
        compare(edited.length, 1)
        verify(edited[0].core === card(list, 1).account.core)
        // Neither the default account nor the list changed.
        compare(realCores.defaultAccountAddress(), first)
        compare(selected(list), [true, false])
    }

    // A picture chosen on a card goes to that card's account, default or not; a file that is no picture changes
    // nothing.
    function test_pictureOfAnAccount() {
        var list = openList().popup.contentItem
        var other = card(list, 1).account
        var own = card(list, 0).account
        var before = own.core.pictureUri
        verify(list.setAccountPicture(other, realCores.pictureFile("face.png")))
        tryVerify(function () { return other.core.pictureUri.startsWith("image://avatar/") })
        compare(own.core.pictureUri, before)
        var chosen = other.core.pictureUri
        ignoreWarning(/Avatar extension not supported/)
        verify(!list.setAccountPicture(other, realCores.textFile("notes.png")))
        realCores.settle()
        compare(other.core.pictureUri, chosen)
        verify(!list.setAccountPicture(null, realCores.pictureFile("face.png")))
    }

    // The picture button of a card opens the chooser of a picture for that card's account, titled so.
    function test_pictureButtonOpensTheChooser() {
        var list = openList().popup.contentItem
        var other = card(list, 1)
        var dialog = findChild(other, "accountPictureDialog")
        verify(dialog)
        mouseClick(findChild(other, "accountAvatarButton"))
        tryCompare(dialog, "visible", true)
        // The title of Qt's own chooser, in the overlay of the window.
        var queue = [dialog.parentWindow.contentItem]
        var title = null
        while (queue.length > 0 && !title) {
            var item = queue.shift()
            if (item.objectName === "dialogTitleBarLabel")
                title = item
            for (var i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        verify(title && title.visible)
        compare(title.text, "Choose a picture for the account")
        dialog.reject()
        tryCompare(dialog, "visible", false)
    }

    // From the button, Down reaches the first card and Up the last; on the cards, Up and Down walk them, wrapping.
    function test_keysWalkTheCards() {
        var button = openList()
        var list = button.popup.contentItem
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(card(list, 0).activeFocus, "Down from the button")
        keyClick(Qt.Key_Down)
        verify(card(list, 1).activeFocus, "Down from the first card")
        keyClick(Qt.Key_Down)
        verify(card(list, 0).activeFocus, "Down from the last card wraps")
        keyClick(Qt.Key_Up)
        verify(card(list, 1).activeFocus, "Up from the first card wraps")
        keyClick(Qt.Key_Up)
        verify(card(list, 0).activeFocus, "Up from the second card")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Up)
        verify(card(list, 1).activeFocus, "Up from the button")
        // Space on a card chooses it, as a click does.
        keyClick(Qt.Key_Space)
        tryVerify(function () { return realCores.defaultAccountAddress() === second })
        tryCompare(card(list, 1), "isSelected", true)
    }
}
