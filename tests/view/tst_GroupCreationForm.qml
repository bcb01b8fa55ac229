import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "StandIns"

// The group naming and participant picking form.
TestCase {
    id: testCase
    name: "GroupCreationForm"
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
    }

    Component {
        id: formComponent
        GroupCreationFormLayout {
            width: 600
            height: 600
            formTitle: "Group call"
            createGroupButtonText: "Start"
        }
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

    function test_createAlwaysEnabled() {
        const form = createTemporaryObject(formComponent, testCase)
        const spy = createTemporaryObject(spyComponent, testCase, { target: form, signalName: "groupCreationRequested" })
        const back = createTemporaryObject(spyComponent, testCase, { target: form, signalName: "returnRequested" })
        const button = child(form, "groupCallButton")
        waitForRendering(button)
        verify(button.enabled)
        mouseClick(button)
        compare(spy.count, 1)
        mouseClick(child(form, "backGroupCallButton"))
        compare(back.count, 1)
    }

    function test_nameError() {
        const form = createTemporaryObject(formComponent, testCase)
        verify(!form.groupName.isError)
        form.groupNameItem.errorMessage = "A name is needed"
        verify(form.groupName.isError)
        form.groupNameItem.errorMessage = ""
        verify(!form.groupName.isError)
    }

    function test_participantCountCopy() {
        const form = createTemporaryObject(formComponent, testCase)
        const picker = form.addParticipantsLayout
        const list = child(picker, "participantContactList")
        list.addContactToSelection("sip:a@127.0.0.1")
        list.addContactToSelection("sip:b@127.0.0.1")
        list.addContactToSelection("sip:c@127.0.0.1")
        list.addContactToSelection("sip:c@127.0.0.1")
        // The picker follows its contact list one event-loop turn later.
        tryCompare(form, "selectedParticipantsCount", 3)
        list.removeSelectedContactByAddress("sip:b@127.0.0.1")
        tryCompare(form, "selectedParticipantsCount", 2)
        compare(picker.selectedParticipants, ["sip:a@127.0.0.1", "sip:c@127.0.0.1"])
        // A copy, not a binding: a written value stays until the picker's count changes.
        form.selectedParticipantsCount = 7
        compare(form.selectedParticipantsCount, 7)
        list.addContactToSelection("sip:d@127.0.0.1")
        tryCompare(form, "selectedParticipantsCount", 3)
        compare(picker.selectedParticipants, ["sip:a@127.0.0.1", "sip:c@127.0.0.1", "sip:d@127.0.0.1"])
    }

    // One selection in two holders: what the caller sets reaches the contact list, what the contact list
    // changes comes back, and a cell's remove button takes every copy of its address out.
    function test_pickerSelectionHolders() {
        const form = createTemporaryObject(formComponent, testCase)
        const picker = form.addParticipantsLayout
        const list = child(picker, "participantContactList")
        picker.selectedParticipants = ["sip:a@127.0.0.1", "sip:b@127.0.0.1", "sip:a@127.0.0.1"]
        compare(list.selectedContacts, picker.selectedParticipants)
        list.addContactToSelection("sip:c@127.0.0.1")
        compare(picker.selectedParticipantsCount, 3)
        tryCompare(picker, "selectedParticipantsCount", 4)
        // After the copy the contact list follows the caller again.
        picker.selectedParticipants = ["sip:a@127.0.0.1", "sip:a@127.0.0.1"]
        compare(list.selectedContacts, ["sip:a@127.0.0.1", "sip:a@127.0.0.1"])
        const grid = child(picker, "participantList")
        tryCompare(grid, "count", 2)
        waitForRendering(grid)
        mouseClick(child(grid.itemAtIndex(0), "removeParticipantButton"))
        tryCompare(picker, "selectedParticipantsCount", 0)
        compare(list.selectedContacts, [])
        picker.selectedParticipants = ["sip:e@127.0.0.1"]
        picker.clearSelectedParticipants()
        compare(list.selectedContacts, [])
    }

    // The picker's search bar holds the focus while nothing is chosen; Up from it enters the grid of the chosen
    // people when there is one, Down goes to the contact list.
    function test_pickerKeys() {
        const form = createTemporaryObject(formComponent, testCase)
        const picker = form.addParticipantsLayout
        const searchBar = child(picker, "participantSearchBar")
        const grid = child(picker, "participantList")
        const list = child(picker, "participantContactList")
        form.forceActiveFocus()
        verify(searchBar.activeFocus)
        keyClick(Qt.Key_Down)
        verify(list.activeFocus)
        searchBar.forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(!searchBar.activeFocus)
        verify(!grid.activeFocus)
        picker.selectedParticipants = ["sip:a@127.0.0.1"]
        tryCompare(grid, "count", 1)
        searchBar.forceActiveFocus()
        keyClick(Qt.Key_Up)
        verify(grid.activeFocus)
        // Up on the first cell leaves the picker backwards.
        grid.currentIndex = 0
        keyClick(Qt.Key_Up)
        verify(!grid.activeFocus)
        verify(!searchBar.activeFocus)
    }

    // The team member chosen in the picker joins the selection once and drops out of the team results.
    function test_pickerTeamMember() {
        AppCpp.blfPresence = teamDirectory
        const form = createTemporaryObject(formComponent, testCase)
        const picker = form.addParticipantsLayout
        const searchBar = child(picker, "participantSearchBar")
        searchBar.delaySearch = false
        searchBar.forceActiveFocus()
        keyClick("2")
        const team = findChild(picker, "participantTeamResults")
        verify(team)
        tryCompare(team, "count", 2)
        waitForRendering(team)
        mouseClick(team, 20, 10)
        tryCompare(picker, "selectedParticipants", ["sip:201@127.0.0.1"])
        tryCompare(team, "count", 1)
        compare(team.itemAtIndex(0).text, "Bob Stone  ·  202")
        AppCpp.blfPresence = null
    }

    // A meeting's participants show as chosen once the picker is created.
    Component {
        id: meetingPickerComponent
        AddParticipantsForm {
            width: 400
            height: 400
            selectedParticipants: ["sip:bob@127.0.0.1"]
            // The SIP core keeps no meetings yet.
            conferenceInfoGui: Meeting {
                core.participants: ["sip:alice@127.0.0.1"]
            }
        }
    }
    function test_pickerMeetingPreselected() {
        const picker = createTemporaryObject(meetingPickerComponent, testCase)
        tryCompare(picker, "selectedParticipants", ["sip:bob@127.0.0.1", "sip:alice@127.0.0.1"])
        tryCompare(child(picker, "participantList"), "count", 2)
    }

    function test_focusAndNavigation_data() {
        return [{ tag: "back left", from: "backGroupCallButton", key: Qt.Key_Left, to: "groupCallButton" },
                { tag: "back right", from: "backGroupCallButton", key: Qt.Key_Right, to: "groupCallButton" },
                { tag: "back down", from: "backGroupCallButton", key: Qt.Key_Down, to: "groupName" },
                { tag: "create left", from: "groupCallButton", key: Qt.Key_Left, to: "backGroupCallButton" },
                { tag: "create down", from: "groupCallButton", key: Qt.Key_Down, to: "addParticipantsLayout" },
                { tag: "name down", from: "groupName", key: Qt.Key_Down, to: "addParticipantsLayout" }]
    }
    function test_focusAndNavigation(data) {
        const form = createTemporaryObject(formComponent, testCase)
        form.forceActiveFocus()
        verify(form.addParticipantsLayout.activeFocus)
        verify(!form.groupName.activeFocus)
        child(form, data.from).forceActiveFocus()
        keyClick(data.key)
        verify(child(form, data.to).activeFocus)
    }

    function test_longTitleOnOneLine() {
        const form = createTemporaryObject(formComponent, testCase, { formTitle: "A very long title ".repeat(10) })
        const title = child(form, "formTitle")
        waitForRendering(form)
        compare(title.lineCount, 1)
        verify(title.truncated)
        const button = child(form, "groupCallButton")
        verify(button.width > 0)
        verify(button.mapToItem(form, button.width, 0).x < form.width)
    }
}
