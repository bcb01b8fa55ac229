import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The body of the new-call and new-conversation forms and its search bar.
TestCase {
    id: testCase
    name: "CreationForm"
    visible: true
    width: 800
    height: 700
    when: windowShown

    // The program's PBX team directory with two members.
    property var teamDirectory: null
    function initTestCase() {
        teamDirectory = realCores.teamDirectory([{ name: "Alice Martin", extension: "201", address: "sip:201@127.0.0.1" },
                                                 { name: "Bob Stone", extension: "202", address: "sip:202@127.0.0.1" }])
    }

    function init() {
        failOnWarning(/.*/)
        AppCpp.blfPresence = teamDirectory
    }
    function cleanup() {
        AppCpp.blfPresence = null
    }

    Component {
        id: formComponent
        CreationFormLayout {
            width: 600
            height: 600
            startGroupButtonText: "Group call"
        }
    }
    Component {
        id: topContentComponent
        CreationFormLayout {
            width: 600
            height: 600
            topContent: [Rectangle { implicitHeight: 40; implicitWidth: 100 }]
        }
    }
    Component {
        id: padComponent
        NumericPadPopup {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function typeInto(form, text) {
        form.forceActiveFocus()
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function test_topArea() {
        const bare = createTemporaryObject(formComponent, testCase)
        verify(!bare.topLayoutVisible)
        compare(bare.searchBar.mapToItem(bare, 0, 0).y, 0)
        const withTop = createTemporaryObject(topContentComponent, testCase)
        verify(withTop.topLayoutVisible)
        waitForRendering(withTop)
        verify(withTop.searchBar.mapToItem(withTop, 0, 0).y >= 40 + 22 * 0.5)
    }

    function test_searchBarMargin() {
        const form = createTemporaryObject(formComponent, testCase)
        verify(form.searchBar.width < form.width)
        form.searchBarRightMaring = 0
        tryCompare(form.searchBar, "width", form.width)
    }

    function test_settledSearchText() {
        const form = createTemporaryObject(formComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: form.searchBar, signalName: "textChanged" })
        // Nothing settles before 300 ms after the last key. A loaded machine may let that much time go by between
        // the keys (a key click also lets the window draw): the text is checked unsettled, and settled once, when
        // the keys and the wait took less than that, counted from before the first key.
        const start = Date.now()
        const quick = function () { return Date.now() - start < 300 }
        typeInto(form, "ab")
        if (quick())
            compare(form.searchBar.text, "")
        keyClick("c")
        wait(150)
        const unsettled = quick()
        if (unsettled)
            compare(form.searchBar.text, "")
        tryCompare(form.searchBar, "text", "abc")
        if (unsettled)
            compare(spy.count, 1)
        compare(child(form, "contactList").searchBarText, "abc")
    }

    function test_teamResultsGate_data() {
        return [{ tag: "off", show: false, visible: false }, { tag: "on", show: true, visible: true }]
    }
    function test_teamResultsGate(data) {
        const form = createTemporaryObject(formComponent, testCase, { showTeamResults: data.show })
        form.searchBar.delaySearch = false
        typeInto(form, "ali")
        const team = child(form, "teamResults")
        if (data.visible) {
            // The team search answers from another thread: wait for it however loaded the machine is.
            tryCompare(team, "count", 1)
            tryCompare(team, "visible", true)
        } else {
            wait(250)
            compare(team.visible, false)
            compare(team.count, 0)
        }
        compare(child(form, "contactList").searchBarText, "ali")
    }

    // Without a PBX team directory nothing is listed.
    function test_teamResultsWithoutDirectory() {
        AppCpp.blfPresence = null
        const form = createTemporaryObject(formComponent, testCase, { showTeamResults: true })
        form.searchBar.delaySearch = false
        typeInto(form, "ali")
        const team = child(form, "teamResults")
        wait(250)
        compare(team.count, 0)
        verify(!team.visible)
    }

    function test_teamMemberChosen() {
        const form = createTemporaryObject(formComponent, testCase, { showTeamResults: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: form, signalName: "teamAddressClicked" })
        form.searchBar.delaySearch = false
        typeInto(form, "202")
        const team = child(form, "teamResults")
        tryCompare(team, "count", 1)
        waitForRendering(team)
        const row = team.itemAtIndex(0)
        compare(row.text, "Bob Stone  ·  202")
        compare(row.Accessible.name, "Select team member Bob Stone, extension 202")
        mouseClick(team, 20, 10)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "sip:202@127.0.0.1")
        compare(spy.signalArguments[0][1], "Bob Stone")
        // A member whose address is left out disappears at the next search.
        team.excludedAddresses = ["sip:202@127.0.0.1"]
        tryCompare(team, "count", 0)
        verify(!team.visible)
    }

    function test_groupButton() {
        const form = createTemporaryObject(formComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: form, signalName: "groupCreationRequested" })
        const button = child(form, "groupCreationButton")
        waitForRendering(button)
        mouseClick(button)
        compare(spy.count, 1)
        compare(button.Accessible.name, "Group call")
    }

    function test_downNavigation_data() {
        return [{ tag: "group button shown", shown: true, target: "groupCreationButton" },
                { tag: "group button hidden", shown: false, target: "contactList" }]
    }
    function test_downNavigation(data) {
        const form = createTemporaryObject(formComponent, testCase, { startGroupButtonVisible: data.shown })
        form.forceActiveFocus()
        verify(form.searchBar.hasActiveFocus)
        keyClick(Qt.Key_Down)
        verify(child(form, data.target).activeFocus)
    }

    function test_hidingClosesDialPad() {
        const pad = createTemporaryObject(padComponent, testCase)
        const form = createTemporaryObject(formComponent, testCase, { numPadPopup: pad })
        verify(child(form.searchBar, "dialerButton").visible)
        pad.open()
        tryCompare(pad, "opened", true)
        form.visible = false
        tryCompare(pad, "visible", false)
        const bare = createTemporaryObject(formComponent, testCase)
        verify(!child(bare.searchBar, "dialerButton").visible)
        bare.visible = false
    }
}
