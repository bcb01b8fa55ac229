import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The calls tab over the call logs of the default account (sip:me@127.0.0.1): three calls with Bob (one of them cut
// off: the program was killed while it went on), one with
// sip:bobby@127.0.0.1, one with sip:BOB@127.0.0.1 and one with Carla, newest first.
TestCase {
    id: testCase
    name: "HistoryWithLogs"
    visible: true
    width: 1200
    height: 800
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        sipCore.hold(false)
    }

    Component {
        id: pageComponent
        CallPage {
            width: 1200
            height: 800
        }
    }

    function historyList(page) {
        return findChild(page, "listStackView").currentItem.listView
    }
    function detailsPanel(page) {
        return findChild(page, "rightPanelStackView").currentItem
    }
    // Waits until the right panel shows a call's details. The panel is looked up at each try: the page replaces it
    // as the selection changes, and a panel taken before that is destroyed and never becomes the details.
    function waitForDetails(page, timeout) {
        tryVerify(function () {
            var panel = detailsPanel(page)
            return !!panel && panel.objectName === "contactDetail"
        }, timeout === undefined ? 5000 : timeout, "the details panel")
    }
    function confirm(page, name) {
        var dialog = findChild(page, name)
        tryCompare(dialog, "opened", true)
        clickWhenSettled(dialog.firstButton)
        tryCompare(dialog, "visible", false)
    }
    // Saves a picture of the page when the run asks for them.
    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        var image = grabImage(page)
        image.save(snapshotDir + "/" + name + ".png")
    }
    // Presses the popup button until its popup shows: a press that lands while the last dialog leaves is lost.
    function openPopup(button) {
        tryVerify(function () {
            if (!button.popup.visible)
                mouseClick(button)
            return button.popup.visible
        })
    }
    function count(list, address) {
        return list.filter(function (a) { return a === address }).length
    }

    // Stands for the main window: records the popups and the contact pages asked of it.
    Component {
        id: mainWindowComponent
        Window {
            property var informations: []
            property var contactPages: []
            width: 200
            height: 100
            function showInformationPopup(title, description, isSuccess) {
                informations = informations.concat([{"title": title, "description": description}])
            }
            function displayContactPage(address) {
                contactPages = contactPages.concat([address])
            }
        }
    }
    Component {
        id: newContactComponent
        FriendGui {}
    }
    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
    function selectRemote(page, address) {
        var list = historyList(page)
        for (var i = 0; i < list.count; ++i)
            if (list.model.getAt(i).core.remoteAddress === address)
                list.currentIndex = i
        tryVerify(function () {
            return page.selectedRowHistoryGui && page.selectedRowHistoryGui.core.remoteAddress === address
        })
        waitForDetails(page)
        var options = detailsPanel(page).detailOptions
        tryVerify(function () {
            return detailsPanel(page).objectName === "contactDetail" && findChild(options.popup.contentItem,
                                                                                "addContactButton") !== null
        })
        return options
    }

    // While the history loads (the SIP core is busy and has not given it yet), the page says it is loading, not that
    // the history is empty; the calls come once it has given them.
    // A narrow page (a call docked beside it) shows the list alone until the user chooses a row: the list chooses
    // none itself as its rows come, after Back, or as a letter typed in the search filters it.
    Component {
        id: narrowPageComponent
        CallPage {
            width: 380
            height: 800
        }
    }
    function test_choosesNoRowOnANarrowPage() {
        var page = createTemporaryObject(narrowPageComponent, testCase)
        verify(page.narrowPage)
        var list = historyList(page)
        tryCompare(list, "count", sipCore.storedLogs().length)
        verify(list.count > 1)
        waitForRendering(page)
        compare(list.currentIndex, -1)
        verify(page.listAlone)
        verify(!page.selectedRowHistoryGui)

        // A row clicked shows its details alone; Back brings the list again, with no row chosen.
        var row = list.itemAtIndex(1)
        verify(row)
        mouseClick(row)
        tryCompare(page, "detailsAlone", true)
        var back = findChild(page, "backToListButton")
        tryCompare(back, "visible", true)
        waitForRendering(page)
        mouseClick(back)
        tryCompare(page, "listAlone", true)
        waitForRendering(page)
        compare(list.currentIndex, -1)
        compare(page.listAlone, true)

        // A letter typed in the search filters the list, which stays.
        var search = findChild(page, "historySearchBar")
        mouseClick(search)
        keyClick(Qt.Key_B)
        tryVerify(function () { return list.count > 0 && list.count < sipCore.storedLogs().length })
        waitForRendering(page)
        compare(list.currentIndex, -1)
        compare(page.listAlone, true)
        verify(!page.selectedRowHistoryGui)
    }

    function test_emptyOnlyOnceLoaded() {
        sipCore.hold(true)
        var page = createTemporaryObject(pageComponent, testCase)
        var list = historyList(page)
        var emptyText = findChild(findChild(page, "listStackView").currentItem, "emptyListText")
        var busy = findChild(list, "historyBusyIndicator")
        wait(200)
        compare(list.count, 0)
        verify(list.loading)
        verify(busy.visible)
        compare(emptyText.visible, false)
        compare(page.showDefaultItem, false)
        snap(page, "calls-loading")
        sipCore.hold(false)
        tryCompare(list, "count", sipCore.storedLogs().length)
        verify(list.count > 0)
        tryCompare(busy, "visible", false)
        compare(emptyText.visible, false)
    }

    // The details' menu: the address copied (and told), a correspondent no contact knows added to the contacts
    // with its name and address, a contact's page shown for one that is.
    function test_detailsMenu() {
        var window = createTemporaryObject(mainWindowComponent, null)
        sipCore.actAsApplication(window)
        var carla = createTemporaryObject(newContactComponent, testCase)
        carla.core.givenName = "Carla"
        carla.core.familyName = "Contact"
        carla.core.appendAddress("sip:carla@127.0.0.1")
        tryVerify(function () { return carla.core.addresses.length === 1 })
        var saved = createTemporaryObject(signalSpyComponent, testCase, { target: carla.core, signalName: "saved" })
        carla.core.save()
        tryCompare(saved, "count", 1)
        var page = createTemporaryObject(pageComponent, testCase)
        tryCompare(historyList(page), "count", 6)

        var options = selectRemote(page, "sip:bob@127.0.0.1")
        openPopup(options)
        var copy = findChild(options.popup.contentItem, "copySIPAddressButton")
        tryVerify(function () { return copy.visible && copy.width > 0 })
        verify(UtilsCpp.copyToClipboard("something else"))
        mouseClick(copy)
        compare(UtilsCpp.getClipboardText(), "sip:bob@127.0.0.1")
        tryCompare(window.informations, "length", 1)
        compare(window.informations[0].title, "SIP address copied")
        compare(window.informations[0].description, "The address has been copied to the clipboard")

        var asked = createTemporaryObject(signalSpyComponent, testCase,
                                          { target: page, signalName: "createContactRequested" })
        openPopup(options)
        var add = findChild(options.popup.contentItem, "addContactButton")
        tryCompare(add, "text", "Add to contacts")
        tryVerify(function () { return add.visible && add.width > 0 })
        mouseClick(add)
        tryCompare(asked, "count", 1)
        compare(asked.signalArguments[0][1], "sip:bob@127.0.0.1")
        verify(String(asked.signalArguments[0][0]).length > 0)

        options = selectRemote(page, "sip:carla@127.0.0.1")
        var show = findChild(options.popup.contentItem, "addContactButton")
        tryCompare(show, "text", "Show contact")
        openPopup(options)
        tryVerify(function () { return show.visible && show.width > 0 })
        mouseClick(show)
        tryCompare(window.contactPages, "length", 1)
        compare(window.contactPages[0], "sip:carla@127.0.0.1")
        compare(asked.count, 1)

        var removed = createTemporaryObject(signalSpyComponent, testCase, { target: carla.core, signalName: "removed" })
        carla.core.remove()
        tryCompare(removed, "count", 1)
        sipCore.actAsApplication(null)
    }

    // Listing, the details of one correspondent, deleting that correspondent's history, then all of it.
    function test_historyAndDeletion() {
        var page = createTemporaryObject(pageComponent, testCase)
        var list = historyList(page)
        tryCompare(list, "count", 6)
        compare(page.showDefaultItem, false)
        // The newest call is selected and detailed: Bob's three calls only, not bobby's nor BOB's.
        tryVerify(function () { return page.selectedRowHistoryGui !== undefined })
        compare(page.selectedRowHistoryGui.core.remoteAddress, "sip:bob@127.0.0.1")
        waitForDetails(page)
        var details = detailsPanel(page).detailListView
        tryCompare(details, "count", 3)
        // The rows tell the outcome and the duration; the call cut off says so, with how long it was known to last.
        var labels = []
        for (var i = 0; i < details.count; ++i) {
            details.currentIndex = i
            labels.push(findChild(details.currentItem, "statusLabel").text + " "
                        + findChild(details.currentItem, "durationText").text)
        }
        compare(labels, ["Outgoing call 1min 5s", "Incoming call, cut off 2min 5s", "Missed call 0s"])
        // Its row of the history says so too, on screen and to a screen reader.
        var cutOffRow = list.itemAtIndex(1)
        verify(/, cut off$/.test(findChild(cutOffRow, "historyDate").text), findChild(cutOffRow, "historyDate").text)
        verify(cutOffRow.Accessible.name.startsWith("Incoming call, cut off - bob - "), cutOffRow.Accessible.name)
        // Dated in the conversations' form: the time alone today, else the day with the time.
        var dated = findChild(list.itemAtIndex(0), "historyDate").text
        verify(/^(\d\d:\d\d|Yesterday \| \d\d:\d\d|\d\d\/\d\d(\/\d\d)? \| \d\d:\d\d)$/.test(dated), dated)
        // Keys: Down and Up move the selection with the keyboard frame, Up on the first row goes to the search bar,
        // Right and Left go to a row's call-back button and back.
        list.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 1)
        verify(list.lastFocusByNavigationKeyboard)
        verify(page.selectedRowHistoryGui.core.cutOff)
        keyClick(Qt.Key_Right)
        verify(findChild(list.currentItem, "callButton").activeFocus)
        keyClick(Qt.Key_Left)
        verify(!findChild(list.currentItem, "callButton").activeFocus)
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 0)
        verify(!list.lastFocusByNavigationKeyboard)
        verify(findChild(page, "listStackView").currentItem.searchBar.activeFocus)
        waitForDetails(page)

        // The search lists what contains the typed text in any case; a text that matches nothing says so.
        var panel = findChild(page, "listStackView").currentItem
        var field = findChild(panel.searchBar, "searchTextField")
        field.text = "BOB"
        tryCompare(list, "count", 5)
        field.text = "zzz"
        tryCompare(list, "count", 0)
        var emptyText = findChild(panel, "emptyListText")
        tryCompare(emptyText, "visible", true)
        compare(emptyText.text, "No result found…")
        compare(page.showDefaultItem, false)
        compare(panel.searchBar.visible, true)
        field.text = ""
        tryCompare(list, "count", 6)
        waitForDetails(page, 15000)
        details = detailsPanel(page).detailListView
        details.currentIndex = -1
        snap(page, "calls-history-details")
        page.goToNewCall()
        snap(page, "calls-new-call")
        page.goToCallHistory()
        list = historyList(page)
        tryCompare(list, "count", 6)
        tryVerify(function () { return page.selectedRowHistoryGui !== undefined })
        waitForDetails(page)

        // The details keep a narrow column in the middle of the right panel.
        var rightStack = page.rightPanelStackView
        compare(rightStack.width, Utils.getSizeWithScreenRatio(360))
        verify(rightStack.parent.width > rightStack.width)
        fuzzyCompare(2 * rightStack.x + rightStack.width, rightStack.parent.width, 1)
        // A meeting's conversation goes over the details; its back button returns to them.
        findChild(detailsPanel(page), "callHistoryLayout").conferenceChatDisplayRequested()
        tryCompare(rightStack, "busy", false)
        compare(rightStack.depth, 2)
        var chatView = rightStack.currentItem
        compare(chatView.objectName, "historyChat")
        compare(chatView.callHistory, page.selectedRowHistoryGui)
        // The conversation on screen is the one reported to the application, with this window; none once left.
        tryCompare(AppCpp, "testShownChat", chatView.chat)
        compare(AppCpp.testShownChatWindow, chatView.chat ? chatView.Window.window : null)
        var back = findChild(chatView, "backButton")
        verify(back.visible)
        mouseClick(back)
        tryCompare(rightStack, "busy", false)
        tryCompare(AppCpp, "testShownChat", null)
        compare(rightStack.depth, 1)
        compare(detailsPanel(page).objectName, "contactDetail")

        // Delete the history with this user.
        var options = detailsPanel(page).detailOptions
        openPopup(options)
        var deleteButton = findChild(options.popup.contentItem, "deleteHistoryButton")
        tryCompare(deleteButton, "visible", true)
        mouseClick(deleteButton)
        confirm(page, "deleteForUserPopup")
        tryCompare(list, "count", 3)
        var stored = sipCore.storedLogs()
        compare(count(stored, "sip:bob@127.0.0.1"), 0)
        compare(count(stored, "sip:bobby@127.0.0.1"), 1)
        compare(count(stored, "sip:BOB@127.0.0.1"), 1)
        compare(count(stored, "sip:carla@127.0.0.1"), 1)
        // The history still has calls: its search bar stays.
        compare(findChild(findChild(page, "listStackView").currentItem, "historySearchBar").visible, true)

        // Delete the whole history.
        var removeHistory = findChild(findChild(page, "listStackView").currentItem, "removeHistory")
        compare(removeHistory.visible, true)
        openPopup(removeHistory)
        var deleteAll = findChild(removeHistory.popup.contentItem, "deleteAllHistoryButton")
        tryCompare(deleteAll, "visible", true)
        mouseClick(deleteAll)
        confirm(page, "deleteHistoryPopup")
        tryCompare(list, "count", 0)
        tryCompare(page, "showDefaultItem", true)
        verify(!page.selectedRowHistoryGui)
        tryVerify(function () { return sipCore.storedLogs().length === 0 })
        compare(findChild(findChild(page, "listStackView").currentItem, "emptyListText").text, "No call in history")
        snap(page, "calls-empty")
    }
}
