import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The team tab over the phonebook service's team directory (Zoe Park 201, Zack Moore 202, Anna Bell 203, none
// watched, so every state is "unknown"): the filter handed over at once and then 150 ms after the last change, the
// filter rule, the cards with their initial, name line, state and buttons, and directory pictures from web addresses
// only.
TestCase {
    id: testCase
    name: "TeamPage"
    visible: true
    width: 700
    height: 600
    when: windowShown

    property var previousDirectory: null
    function initTestCase() {
        previousDirectory = AppCpp.blfPresence
        AppCpp.blfPresence = teamDirectory
    }
    function cleanupTestCase() {
        teamDirectory.setTeamFilter("", "all")
        AppCpp.blfPresence = previousDirectory
    }
    function init() {
        failOnWarning(/.*/)
        teamDirectory.setTeamFilter("zzz-none", "all")
    }

    Component {
        id: pageComponent
        TeamPage {
            width: 700
            height: 600
        }
    }
    Component {
        id: asyncLoaderComponent
        Loader {
            asynchronous: true
            sourceComponent: pageComponent
        }
    }
    SignalSpy {
        id: chatSpy
        signalName: "chatRequested"
    }

    // The main layout makes the page at its first showing, asynchronously: the search field, the three filter
    // buttons and the refresh button still stand side by side, none over another.
    function test_rowLaidOutWhenMadeAsynchronously() {
        const loader = createTemporaryObject(asyncLoaderComponent, testCase)
        tryCompare(loader, "status", Loader.Ready, 5000)
        const page = loader.item
        const names = ["teamSearchField", "teamFilter_all", "teamFilter_available", "teamFilter_busy",
                       "refreshButton"]
        waitForRendering(page)
        let right = -1
        for (const name of names) {
            const item = findChild(page, name)
            verify(item, name)
            const left = item.mapToItem(page, 0, 0).x
            verify(item.width > 0, name)
            verify(left >= right, name + " starts at " + left + ", over the one before, which ends at " + right)
            right = left + item.width
        }
    }

    function test_filterHandOff() {
        const page = createTemporaryObject(pageComponent, testCase)
        const grid = findChild(page, "teamGrid")
        // At once on a fresh page: ("", "all").
        compare(grid.count, 3)
        const field = findChild(page, "teamSearchField")
        field.forceActiveFocus()
        const started = Date.now()
        keyClick(Qt.Key_Space)
        keyClick("Z")
        keyClick(Qt.Key_Space)
        compare(page.searchText, "z")
        // Not before the delay.
        compare(grid.count, 3)
        tryCompare(grid, "count", 2, 1000)
        verify(Date.now() - started >= 140)
        // A blank more, or the same button again, changes nothing.
        keyClick(Qt.Key_Space)
        compare(page.searchText, "z")
        // The state filter: nobody is known to be available or busy.
        mouseClick(findChild(page, "teamFilter_available"))
        compare(page.statusFilter, "available")
        tryCompare(grid, "count", 0, 1000)
        mouseClick(findChild(page, "teamFilter_busy"))
        tryCompare(grid, "count", 0, 1000)
        mouseClick(findChild(page, "teamFilter_all"))
        tryCompare(grid, "count", 2, 1000)
        // The extension is searched anywhere.
        field.text = "0"
        tryCompare(grid, "count", 3, 1000)
        field.text = "03"
        tryCompare(grid, "count", 1, 1000)
    }

    function test_matches_data() {
        return [{
                "tag": "empty text, all",
                "text": "",
                "state": "all",
                "name": "Anna Berg",
                "ext": "120",
                "status": "unknown",
                "shown": true
            }, {
                "tag": "name any case",
                "text": "ann",
                "state": "all",
                "name": "JOANNE",
                "ext": "1",
                "status": "busy",
                "shown": true
            }, {
                "tag": "extension anywhere",
                "text": "20",
                "state": "all",
                "name": "X",
                "ext": "120",
                "status": "busy",
                "shown": true
            }, {
                "tag": "busy shows ringing",
                "text": "",
                "state": "busy",
                "name": "X",
                "ext": "1",
                "status": "ringing",
                "shown": true
            }, {
                "tag": "available hides ringing",
                "text": "",
                "state": "available",
                "name": "X",
                "ext": "1",
                "status": "ringing",
                "shown": false
            }, {
                "tag": "unknown only under all",
                "text": "",
                "state": "busy",
                "name": "X",
                "ext": "1",
                "status": "unknown",
                "shown": false
            }, {
                "tag": "no match",
                "text": "zo",
                "state": "all",
                "name": "Anna",
                "ext": "203",
                "status": "available",
                "shown": false
            }]
    }
    function test_matches(data) {
        const page = createTemporaryObject(pageComponent, testCase)
        findChild(page, "teamSearchField").text = data.text
        page.statusFilter = data.state
        compare(page.matches(data.name, data.ext, data.status), data.shown)
    }

    function test_cards() {
        const page = createTemporaryObject(pageComponent, testCase)
        chatSpy.target = page
        chatSpy.clear()
        const grid = findChild(page, "teamGrid")
        compare(grid.count, 3)
        tryVerify(() => !!findChild(grid, "teamCard_203"), 2000)
        const card = findChild(grid, "teamCard_203")
        compare(findChild(card, "teamInitial").text, "A")
        compare(findChild(card, "teamName").text, "Anna Bell  203")
        compare(findChild(card, "teamState").text, "Unavailable")
        compare(String(findChild(card, "teamState").color), "#8a8f98")
        compare(String(findChild(card, "presenceDot").color), "#8a8f98")
        mouseClick(findChild(card, "chatButton"))
        compare(chatSpy.count, 1)
        compare(chatSpy.signalArguments[0][0], "203")
        // Cells of 208 units; cards 12 units narrower than their cell.
        const unit = grid.cellHeight / 206
        page.width = 1000
        fuzzyCompare(grid.cellWidth, 208 * unit, 1)
        fuzzyCompare(card.width, 196 * unit, 1)
    }

    // With no card the page says why: a search no member matches; and, over the program's phonebook service with
    // no team directory provisioned, that the directory is not configured. Cards shown, it says nothing.
    function test_emptyStates() {
        const page = createTemporaryObject(pageComponent, testCase)
        const grid = findChild(page, "teamGrid")
        const state = findChild(page, "teamStateText")
        compare(grid.count, 3)
        // The view tells its new count once it has laid out the rows.
        tryCompare(state, "visible", false, 2000)
        const field = findChild(page, "teamSearchField")
        field.forceActiveFocus()
        keyClick("q")
        tryCompare(state, "visible", true, 2000)
        compare(grid.count, 0)
        compare(state.text, "No team member matches the search")
        field.text = ""
        tryCompare(state, "visible", false, 2000)
        compare(grid.count, 3)

        AppCpp.blfPresence = realCores.parkingService("", "", "")
        const unprovisioned = createTemporaryObject(pageComponent, testCase)
        const empty = findChild(unprovisioned, "teamStateText")
        compare(findChild(unprovisioned, "teamGrid").count, 0)
        tryCompare(empty, "visible", true, 2000)
        compare(empty.text, "The team directory is not configured")
        if (snapshotDir) {
            unprovisioned.Window.window.width = unprovisioned.width
            unprovisioned.Window.window.height = unprovisioned.height
            waitForRendering(unprovisioned, 1000)
            grabImage(unprovisioned).save(snapshotDir + "/team-page-unprovisioned.png")
        }
        unprovisioned.destroy()
        AppCpp.blfPresence = teamDirectory
    }

    // A picture of the tab, when asked.
    function test_snapshot() {
        if (!snapshotDir)
            skip("no pictures asked")
        const page = createTemporaryObject(pageComponent, testCase)
        page.Window.window.width = page.width
        page.Window.window.height = page.height
        tryCompare(findChild(page, "teamGrid"), "count", 3, 2000)
        tryVerify(() => !!findChild(page, "teamCard_201"), 2000)
        mouseMove(findChild(page, "teamCard_201"), 20, 20)
        wait(700)
        grabImage(page).save(snapshotDir + "/team-page.png")
    }

    function test_pictures_data() {
        return [{
                "tag": "https",
                "source": "https://pbx.test/p/1.png",
                "shown": "https://pbx.test/p/1.png"
            }, {
                "tag": "http",
                "source": "http://pbx.test/p/1.png",
                "shown": "http://pbx.test/p/1.png"
            }, {
                "tag": "file",
                "source": "file:///etc/passwd",
                "shown": ""
            }, {
                "tag": "qrc",
                "source": "qrc:/data/image/logo.svg",
                "shown": ""
            }, {
                "tag": "empty",
                "source": "",
                "shown": ""
            }]
    }
    function test_pictures(data) {
        const page = createTemporaryObject(pageComponent, testCase)
        compare(page.webPicture(data.source), data.shown)
    }
}
