import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The reporting tab over the program's reporting model: the catalogue, a report opened with its preset filters, the
// tiles, the search, the filter boxes following the model, the table and the export.
TestCase {
    id: testCase
    name: "ReportingPage"
    visible: true
    width: 1512
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: pageComponent
        ReportingPage {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy {
        id: exported
        target: AppCpp.pbxReporting
        signalName: "exportCompleted"
    }

    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(400)
        grabImage(page).save(snapshotDir + "/" + name + ".png")
    }
    function link(page, label) {
        var links = findChildren(page, "reportLink")
        for (var i = 0; i < links.length; ++i)
            if (links[i].text === "›  " + label)
                return links[i]
        return null
    }
    function findChildren(item, name) {
        var found = []
        if (item.objectName === name)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            found = found.concat(findChildren(item.children[i], name))
        return found
    }
    function tiles(page) {
        return findChildren(page, "tileValue").map(function (t) { return t.text })
    }

    function test_reports() {
        var page = createTemporaryObject(pageComponent, testCase)
        tryCompare(AppCpp.pbxReporting, "loading", false)
        compare(page.catalogueVisible, true)
        compare(findChildren(page, "reportCard").length, 3)
        compare(findChildren(page, "reportLink").length, 14)
        compare(page.duration(0), "0m")
        compare(page.duration(3599), "59m")
        compare(page.duration(3661), "1h 1m")
        compare(page.duration(90000), "25h 0m")
        // Every link lies inside its card, whatever the screen's ratio makes of the card's scaled height.
        var cards = findChildren(page, "reportCard")
        for (var c = 0; c < cards.length; ++c) {
            var cardLinks = findChildren(cards[c], "reportLink")
            verify(cardLinks.length > 0)
            for (var l = 0; l < cardLinks.length; ++l) {
                var bottom = cardLinks[l].mapToItem(cards[c], 0, cardLinks[l].height).y
                verify(bottom <= cards[c].height, cardLinks[l].text + " ends at " + bottom + " of " + cards[c].height)
            }
        }
        snap(page, "reporting-catalogue")

        // A queue report: its filters preset before the report shows.
        findChild(page, "searchField").text = "leftover"
        waitForRendering(page)
        mouseClick(link(page, "Abandoned Queue Calls"))
        tryCompare(page, "catalogueVisible", false)
        compare(findChild(page, "reportTitle").text, "Abandoned Queue Calls")
        compare(findChild(page, "searchField").text, "")
        compare(AppCpp.pbxReporting.scope, "Queues")
        compare(AppCpp.pbxReporting.statusFilter, "ABANDONED")
        compare(findChild(page, "statusBox").displayText, "Abandoned")
        compare(findChild(page, "directionBox").displayText, "All directions")
        tryCompare(AppCpp.pbxReporting, "loading", false)
        var table = findChild(page, "reportList")
        compare(table.count, 1)
        compare(findChildren(page, "tileLabel")[3].text, "Queue answer rate")

        // The call log: every call of the tenant, the tiles over them.
        mouseClick(findChild(page, "backButton"))
        tryCompare(page, "catalogueVisible", true)
        waitForRendering(page)
        mouseClick(link(page, "Call Log"))
        tryCompare(page, "catalogueVisible", false)
        tryCompare(AppCpp.pbxReporting, "loading", false)
        compare(table.count, 4)
        compare(tiles(page), ["4", "3", "1", "50.0%", "7m"])
        compare(findChildren(page, "tileLabel")[3].text, "Inbound answer rate")
        compare(findChild(page, "stateText").visible, false)
        snap(page, "reporting-report")

        // A direction chosen in its box reaches the model; the tiles follow.
        var direction = findChild(page, "directionBox")
        var tilesBefore = findChildren(page, "statisticsTile")
        direction.currentIndex = 2
        compare(AppCpp.pbxReporting.directionFilter, "OUT")
        compare(findChildren(page, "tileLabel")[3].text, "Connection rate")
        // The same tiles take the new figures (tiles made anew crashed the grid as it placed them).
        var tilesAfter = findChildren(page, "statisticsTile")
        compare(tilesAfter.length, 5)
        for (var t = 0; t < tilesAfter.length; ++t)
            verify(tilesAfter[t] === tilesBefore[t])
        compare(table.count, 1)
        direction.currentIndex = 0

        // The search narrows the rows; the export writes what is shown, the formula-like name kept as text.
        var search = findChild(page, "searchField")
        search.forceActiveFocus()
        keyClick("=")
        keyClick("c")
        compare(table.count, 1)
        ignoreWarning(/no window to show the popup "CSV report exported"/)
        mouseClick(findChild(page, "exportButton"))
        tryCompare(exported, "count", 1)
        var csv = pbxServer.readFile(exported.signalArguments[0][0])
        verify(csv.indexOf("\"'=cmd()\"") > 0, csv)
        verify(csv.indexOf("\"=cmd()\"") < 0, csv)

        // Nothing matches: the table says so and nothing can be exported.
        search.text = "=cx"
        compare(table.count, 0)
        compare(findChild(page, "stateText").visible, true)
        compare(findChild(page, "stateText").text, "No calls match these filters")
        // Export, disabled, looks so (grey, not the blue of an action) and a line beside it says why; the reload
        // button, disabled, is dimmed.
        var exportButton = findChild(page, "exportButton")
        var why = findChild(page, "exportUnavailableText")
        compare(exportButton.enabled, false)
        compare(String(exportButton.background.color), "#4a4c4f")
        compare(String(exportButton.contentItem.color), "#8b9198")
        compare(why.visible, true)
        compare(why.text, "No calls to export")
        compare(findChild(page, "refreshButton").opacity, findChild(page, "refreshButton").enabled ? 1 : 0.45)
        snap(page, "reporting-export-disabled")
        search.text = ""
        tryCompare(exportButton, "enabled", true)
        compare(String(exportButton.background.color), "#4896d2")
        compare(why.visible, false)
    }
}
