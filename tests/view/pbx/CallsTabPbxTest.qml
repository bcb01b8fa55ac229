import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The calls tab while the PBX call history is available: the PBX's calls of the user's extension in place of the
// local history, the history's search filtering them through the model, the refresh in place of the local history's
// options, a row that calls its number, the wait of a first load and the failure of one.
TestCase {
    id: testCase
    name: "CallsTabPbx"
    visible: true
    width: 1200
    height: 800
    when: windowShown

    Component {
        id: pageComponent
        CallPage {
            width: testCase.width
            height: testCase.height
        }
    }

    function test_pbxHistoryRows() {
        tryCompare(AppCpp.pbxCallHistory, "available", true)
        var page = createTemporaryObject(pageComponent, testCase)
        var rows = findChild(page, "pbxHistoryList")
        tryCompare(rows, "count", 3)
        tryVerify(function () { return rows.itemAtIndex(2) !== null })
        compare(findChild(page, "historyListView").visible, false)
        compare(rows.itemAtIndex(0).name, "Alice Martin") // the newest call first
        compare(rows.itemAtIndex(1).missed, true)
        compare(rows.itemAtIndex(1).statusText, "Missed")
        compare(rows.itemAtIndex(2).number, "07700900123")
        compare(rows.itemAtIndex(2).directionText, "Outgoing")

        var search = findChild(page, "historySearchBar")
        search.text = "alice"
        compare(AppCpp.pbxCallHistory.filterText, "alice")
        tryCompare(rows, "count", 1)
        compare(rows.itemAtIndex(0).number, "+442071234567")
        search.text = ""
        tryCompare(rows, "count", 3)
    }

    // The refresh stands in place of the local history's options while the PBX history is there, and asks the PBX
    // again; a row calls its number.
    function test_refreshOptionsAndCall() {
        tryCompare(AppCpp.pbxCallHistory, "available", true)
        var page = createTemporaryObject(pageComponent, testCase)
        var refresh = findChild(page, "refreshButton")
        var options = findChild(page, "removeHistory")
        verify(refresh.visible)
        verify(!options.visible)
        var rows = findChild(page, "pbxHistoryList")
        tryCompare(rows, "count", 3)
        // The page asked once when it opened; the button waits for that answer.
        tryCompare(AppCpp.pbxCallHistory, "loading", false)
        tryCompare(refresh, "enabled", true)
        var asked = pbxServer.requestCount("/openapi.php/simplecdrs")
        mouseClick(refresh)
        tryVerify(function () { return pbxServer.requestCount("/openapi.php/simplecdrs") === asked + 1 })
        tryCompare(AppCpp.pbxCallHistory, "loading", false)
        tryCompare(rows, "count", 3)

        tryVerify(function () { return rows.itemAtIndex(2) !== null })
        compare(rows.itemAtIndex(2).number, "07700900123")
        var before = pbxServer.calledNumbers().length
        mouseClick(findChild(rows.itemAtIndex(2), "pbxRowArea"))
        tryVerify(function () { return pbxServer.calledNumbers().length === before + 1 })
        compare(pbxServer.calledNumbers()[before], "07700900123")

        // Without the PBX history: the local history and its options.
        var history = AppCpp.pbxCallHistory
        AppCpp.pbxCallHistory = null
        verify(!refresh.visible)
        verify(options.visible)
        verify(!rows.visible)
        verify(findChild(page, "historyListView").visible)
        AppCpp.pbxCallHistory = history
        verify(refresh.visible)
        verify(!options.visible)
    }

    // A first load waits with a busy indicator and no empty-list text; a failed one says why, over "No call in
    // history".
    function test_firstLoadAndFailure() {
        var history = AppCpp.pbxCallHistory
        var page = createTemporaryObject(pageComponent, testCase)
        var rows = findChild(page, "pbxHistoryList")
        var busy = findChild(page, "pbxBusyIndicator")
        var empty = findChild(page, "emptyListText")
        var error = findChild(page, "pbxErrorText")

        // The page asked the history it shows when it opened: that request is answered before the next answer is
        // scripted, which is then the first load's. That answer is held back until the page's wait was looked at.
        tryCompare(history, "loading", false)
        var asked = pbxServer.requestCount("/openapi.php/simplecdrs")
        pbxServer.answerNextCallHistory(200, 60000)
        var first = pbxServer.newCallHistory()
        AppCpp.pbxCallHistory = first
        tryVerify(function () { return first.available && first.loading })
        tryVerify(function () { return pbxServer.requestCount("/openapi.php/simplecdrs") === asked + 1 })
        compare(rows.count, 0)
        verify(busy.visible)
        verify(!empty.visible)
        verify(!error.visible)
        pbxServer.releaseCallHistory()
        tryCompare(rows, "count", 3)
        verify(!busy.visible)
        verify(!empty.visible)

        pbxServer.answerNextCallHistory(500, 0)
        var failing = pbxServer.newCallHistory()
        AppCpp.pbxCallHistory = failing
        tryVerify(function () { return failing.available && failing.errorMessage.length > 0 && !failing.loading })
        compare(rows.count, 0)
        verify(!busy.visible)
        verify(error.visible)
        compare(error.text, "PBX call history is temporarily unavailable.")
        verify(empty.visible)
        compare(empty.text, "No call in history")
        AppCpp.pbxCallHistory = history
    }
}
