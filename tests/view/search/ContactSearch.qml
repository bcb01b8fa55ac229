import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "../StandIns"

// The creation forms and the participant picker list the contacts of the local
// address book through the contact search, filtered by the search bar.
TestCase {
    id: testCase
    name: "ContactSearch"
    visible: true
    width: 800
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
        // The searches run without a domain of their own: no account is the default one.
        realCores.clearDefaultAccount()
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
        id: pickerComponent
        AddParticipantsForm {
            width: 600
            height: 600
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
    function names(section) {
        const out = []
        for (let i = 0; i < section.model.count; ++i)
            out.push(section.model.getAt(i).core.fullName)
        return out
    }
    function typeSearch(searchBar, text) {
        searchBar.clearText()
        // The window may not be active yet when the first test starts.
        tryVerify(() => {
            searchBar.forceActiveFocus()
            return searchBar.hasActiveFocus
        })
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // Every contact with an empty search bar; the typed text narrows the list;
    // a click and Enter both pass the contact on to the form's signal.
    function test_searchFiltersAndChoiceReachesForm() {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        compare(names(contacts), ["Alice Martin", "Bob Stone", "Carla Alvarez"])

        typeSearch(form.searchBar, "al")
        tryCompare(list, "searchText", "al")
        tryVerify(() => !list.loading && contacts.count === 2)
        compare(names(contacts), ["Alice Martin", "Carla Alvarez"])

        typeSearch(form.searchBar, "stone")
        tryVerify(() => !list.loading && contacts.count === 1)
        compare(names(contacts), ["Bob Stone"])

        const spy = createTemporaryObject(spyComponent, testCase, { target: form, signalName: "contactClicked" })
        waitForRendering(contacts)
        const row = contacts.itemAtIndex(0)
        mouseClick(row)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].core.defaultAddress, "sip:bob@127.0.0.1")
        contacts.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(spy.count, 2)
        compare(spy.signalArguments[1][0].core.fullName, "Bob Stone")

        // A text nobody matches leaves no stored contact listed.
        typeSearch(form.searchBar, "zzz")
        tryVerify(() => !list.loading && contacts.count === 0)
    }

    // After midnight the typed search runs again, once and with the typed text: the
    // list still shows what the text matches, not every contact.
    function test_typedSearchKeptOnANewDay() {
        realCores.actAsApplication(testCase.Window.window)
        try {
            const form = createTemporaryObject(formComponent, testCase)
            const list = child(form, "contactList")
            const contacts = child(list, "contactsList")
            tryVerify(() => !list.loading && contacts.count === 3)
            typeSearch(form.searchBar, "al")
            tryVerify(() => !list.loading && contacts.count === 2)
            const searched = createTemporaryObject(spyComponent, testCase,
                                                   { target: child(list, "contactSearch"), signalName: "resultsProcessed" })
            realCores.turnDate()
            tryCompare(searched, "count", 1)
            compare(names(contacts), ["Alice Martin", "Carla Alvarez"])
            compare(form.searchBar.text, "al")
        } finally {
            realCores.actAsApplication(null)
        }
    }

    // Down from the group button enters the contacts, Up from the first contact goes back to it.
    function test_keyboardThroughContacts() {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        const button = child(form, "groupCreationButton")
        tryVerify(() => {
            button.forceActiveFocus()
            return button.activeFocus
        })
        keyClick(Qt.Key_Down)
        verify(contacts.activeFocus)
        compare(contacts.currentIndex, 0)
        keyClick(Qt.Key_Down)
        compare(contacts.currentIndex, 1)
        keyClick(Qt.Key_Up)
        compare(contacts.currentIndex, 0)
        // Up from the first row reaches the section's header, Up again leaves the list.
        keyClick(Qt.Key_Up)
        compare(contacts.currentIndex, -1)
        verify(contacts.headerItem.activeFocus)
        keyClick(Qt.Key_Up)
        verify(button.activeFocus)
    }

    // A contact chosen by address is selected and highlighted in the contacts
    // section; an address the section does not hold changes nothing.
    function test_selectContact_data() {
        return [
            { tag: "third contact", address: "sip:carla@127.0.0.1", row: 2, name: "Carla Alvarez" },
            { tag: "first contact", address: "sip:alice@127.0.0.1", row: 0, name: "Alice Martin" },
            { tag: "unknown", address: "sip:nobody@127.0.0.1", row: -1, name: "" },
        ]
    }
    function test_selectContact(data) {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        compare(list.selectContact(data.address), data.row)
        compare(contacts.currentIndex, data.row)
        if (data.row === -1) {
            compare(list.highlightedContact, null)
        } else {
            verify(contacts.activeFocus)
            compare(list.highlightedContact.core.fullName, data.name)
        }
    }

    // A suggestion chosen (an address typed that no contact has), then a contact of that address saved in the book,
    // by the contacts page as a new contact given the address, or elsewhere (the book synchronised with a contact saved
    // on another device): the same search runs again and lists it among the contacts, where it stays chosen, its row
    // marked.
    function test_chosenSuggestionSavedStaysChosen_data() {
        return [{ "tag": "saved here" }, { "tag": "saved elsewhere" }]
    }
    function test_chosenSuggestionSavedStaysChosen(data) {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        const suggestions = child(list, "suggestionsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        typeSearch(form.searchBar, "sip:dave@127.0.0.1")
        tryVerify(() => !list.loading && list.searchText === "sip:dave@127.0.0.1" && suggestions.count === 1
                  && contacts.count === 0)
        waitForRendering(suggestions)
        mouseClick(suggestions.itemAtIndex(0))
        compare(suggestions.currentIndex, 0)
        verify(list.highlightedContact, "no suggestion chosen")
        const results = createTemporaryObject(spyComponent, testCase,
                                              { target: child(list, "contactSearch"), signalName: "resultsProcessed" })
        const here = data.tag === "saved here"
        const made = here ? Qt.createQmlObject("import Talvio\nFriendGui {}", testCase) : null
        if (here) {
            made.core.givenName = "Dave"
            made.core.familyName = "Saved"
            made.core.appendAddress("sip:dave@127.0.0.1")
            tryVerify(() => made.core.addresses.length === 1)
            made.core.save()
        } else {
            realCores.addBookContact("Dave Saved", "sip:dave@127.0.0.1")
        }
        try {
            tryVerify(() => results.count > 0 && contacts.count === 1 && suggestions.count === 0)
            compare(results.signalArguments[results.count - 1][0], true, "not the same search")
            compare(contacts.model.getAt(0).core.defaultAddress, "sip:dave@127.0.0.1")
            compare(contacts.currentIndex, 0)
            compare(suggestions.currentIndex, -1)
            verify(list.highlightedContact, "nothing chosen")
            compare(list.highlightedContact.core.fullName, "Dave Saved")
            tryVerify(() => contacts.itemAtIndex(0) && contacts.itemAtIndex(0).item.isSelected)
        } finally {
            realCores.removeBookContact("sip:dave@127.0.0.1")
            tryVerify(() => !list.loading && contacts.count === 0)
            if (made)
                made.destroy()
        }
    }

    // The header button collapses a section to its header and expands it again;
    // a collapsed section that is hidden and shown again comes back expanded.
    function test_sectionCollapses() {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        waitForRendering(contacts)
        const button = child(contacts.headerItem, "headerExpandButton")
        tryVerify(() => button.mapToItem(null, 0, 0).x > 0)
        // The layout gives the section its rows' height at its next pass.
        tryVerify(() => contacts.height === contacts.implicitHeight && contacts.height > contacts.headerItem.height)
        const fullHeight = contacts.height
        compare(button.Accessible.name, "Shrink Contacts")
        mouseClick(button)
        verify(!contacts.expanded)
        tryCompare(contacts, "height", contacts.headerItem.height)
        verify(contacts.height < fullHeight)
        compare(button.Accessible.name, "Expand Contacts")
        mouseClick(button)
        verify(contacts.expanded)
        tryCompare(contacts, "height", fullHeight)
        mouseClick(button)
        contacts.visible = false
        contacts.visible = true
        verify(contacts.expanded)
    }

    // A stored contact's menu opens on a right click and asks for the deletion
    // through the list; without the menu (as the creation form has it), a right
    // click does nothing.
    function test_contactMenu() {
        const form = createTemporaryObject(formComponent, testCase)
        const list = child(form, "contactList")
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
        waitForRendering(contacts)
        const row = contacts.itemAtIndex(1)
        const spy = createTemporaryObject(spyComponent, testCase, { target: list, signalName: "contactDeletionRequested" })
        list.showContactMenu = true
        mouseClick(row, 20, row.height / 2, Qt.RightButton)
        // The menu's button, made for the menu (and under the pointer).
        tryVerify(() => !!findChild(row, "friendPopup"))
        const menu = findChild(row, "friendPopup")
        tryCompare(menu.popup, "opened", true)
        verify(menu.visible)
        const remove = findChild(menu.popup.contentItem, "deleteEntry")
        verify(remove.visible)
        compare(findChild(menu.popup.contentItem, "favoriteEntry").text, "Add to favorites")
        mouseClick(remove)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].core.fullName, "Bob Stone")
        tryCompare(menu.popup, "visible", false)

        list.showContactMenu = false
        const selected = createTemporaryObject(spyComponent, testCase, { target: list, signalName: "contactSelected" })
        mouseClick(row, 20, row.height / 2, Qt.RightButton)
        // No menu at all: neither its button nor its panel (the button made before goes).
        tryVerify(() => !findChild(row, "friendPopup"))
        compare(contacts.currentIndex, -1)
        compare(selected.count, 0)
    }

    // A meeting's participants start out selected, after those already chosen.
    Component {
        id: meetingListComponent
        AllContactListView {
            width: 400
            height: 400
            multiSelectionEnabled: true
            selectedContacts: ["sip:bob@127.0.0.1"]
            // The SIP core keeps no meetings yet.
            confInfoGui: Meeting {
                core.participants: ["sip:alice@127.0.0.1", "sip:dave@127.0.0.1"]
            }
        }
    }
    function test_meetingParticipantsPreselected() {
        const list = createTemporaryObject(meetingListComponent, testCase)
        compare(list.selectedContacts, ["sip:bob@127.0.0.1", "sip:alice@127.0.0.1", "sip:dave@127.0.0.1"])
        const contacts = child(list, "contactsList")
        tryVerify(() => !list.loading && contacts.count === 3)
    }

    // The picker adds a chosen contact once, removes it when it is chosen again and says when nothing matches.
    function test_pickerSelectsFromSearch() {
        const picker = createTemporaryObject(pickerComponent, testCase)
        const list = child(picker, "participantContactList")
        const contacts = child(list, "contactsList")
        verify(!list.showMe)
        tryVerify(() => !list.loading && contacts.count === 3)
        typeSearch(child(picker, "participantSearchBar"), "carla")
        tryVerify(() => !list.loading && contacts.count === 1)
        waitForRendering(contacts)
        mouseClick(contacts.itemAtIndex(0))
        // The picker follows the contact list's selection one event-loop turn later.
        tryCompare(picker, "selectedParticipants", ["sip:carla@127.0.0.1"])
        compare(picker.selectedParticipantsCount, 1)
        mouseClick(contacts.itemAtIndex(0))
        tryCompare(picker, "selectedParticipantsCount", 0)

        // Nothing found: the picker says so instead of an empty list.
        const empty = child(picker, "emptyText")
        verify(!empty.visible)
        typeSearch(child(picker, "participantSearchBar"), "zzz")
        tryVerify(() => !list.loading && list.count === 0)
        verify(empty.visible)
        compare(empty.text, "No result found…")
    }

    // The chosen people show as a grid of avatars under their count; a cell's button takes its person out.
    function test_pickerGridOfChosen() {
        const picker = createTemporaryObject(pickerComponent, testCase)
        const grid = child(picker, "participantList")
        verify(!grid.visible)
        picker.selectedParticipants = ["sip:alice@127.0.0.1", "sip:bob@127.0.0.1"]
        compare(picker.selectedParticipantsCount, 2)
        tryVerify(() => grid.visible && grid.count === 2)
        compare(child(grid, "selectedCountText").text, "2 selected participants")
        waitForRendering(grid)
        const first = grid.itemAtIndex(0)
        compare(first.modelData, "sip:alice@127.0.0.1")
        compare(child(first, "participantName").text, first.displayName)
        const remove = child(first, "removeParticipantButton")
        compare(remove.Accessible.name, "Remove participant " + first.displayName)
        mouseClick(remove)
        tryCompare(picker, "selectedParticipants", ["sip:bob@127.0.0.1"])
        tryCompare(child(grid, "selectedCountText"), "text", "1 selected participant")
    }
}
