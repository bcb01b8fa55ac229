import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The calls tab while the PBX call history is available: the PBX's calls of the user's extension in place of the
// local history, and the history's search filtering them through the model.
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
}
