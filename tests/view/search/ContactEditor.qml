import QtQuick
import QtTest
import BrevaneTest
import UtilsCpp
import SettingsCpp
import Talvio

// The contact editor over contacts of the SIP core: the checks before a save, a new contact stored, the question
// before a new contact replaces a stored one with its address, the question before unsaved changes are thrown away,
// and an emptied row that keeps its entry.
TestCase {
    id: testCase
    name: "ZContactEditor"
    visible: true
    width: 700
    height: 900
    when: windowShown

    function initTestCase() {
        verify(UtilsCpp.getPresenceColor(TalvioEnums.Presence.Online) !== undefined)
    }
    function init() {
        failOnWarning(/.*/)
    }
    // Contacts a test stored, removed after it whatever its result.
    property var storedByTests: []
    function cleanup() {
        while (storedByTests.length > 0) {
            const gui = storedByTests.pop()
            if (gui && gui.core && gui.core.isStored)
                removeStored(gui)
        }
    }

    Component {
        id: newContact
        FriendGui {}
    }
    Component {
        id: editorComponent
        ContactEdition {
            width: 700
            height: 900
        }
    }
    // A picture of the editor with an address and a number, when asked.
    function test_picture() {
        if (!snapshotDir)
            skip("no pictures asked")
        const gui = createTemporaryObject(newContact, testCase)
        gui.core.givenName = "Hana"
        gui.core.familyName = "Kato"
        gui.core.organization = "Brevane"
        gui.core.appendAddress("sip:hana@127.0.0.1")
        gui.core.appendPhoneNumber("Phone", "0612345678")
        const editor = createTemporaryObject(editorComponent, testCase, { contact: gui })
        editor.Window.window.width = editor.width
        editor.Window.window.height = editor.height
        tryCompare(findChild(editor, "addressesList"), "count", 1)
        mouseClick(findChild(editor, "saveContactButton"))
        wait(400)
        mouseClick(findChild(editor, "removeAddressButton0"))
        tryCompare(findChild(editor, "addressesList"), "count", 0)
        findChild(editor, "phoneField0").forceActiveFocus()
        keyClick(Qt.Key_Right)
        wait(500)
        grabImage(editor).save(snapshotDir + "/contact-editor.png")
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keySequence("Backspace")
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
    function commit(field, text) {
        typeInto(field, text)
        keyClick(Qt.Key_Return)
    }

    // A picture chosen and then given up (another one chosen, or the changes thrown away) leaves no copy in the
    // avatars folder.
    function test_discardedPictures() {
        const gui = createTemporaryObject(newContact, testCase)
        const editor = createTemporaryObject(editorComponent, testCase, { contact: gui })
        editor.pictureDialog.selectedFile = realCores.pictureFile("first.png")
        editor.pictureDialog.accepted()
        const first = gui.core.pictureUri
        verify(first.indexOf("image://avatar/") === 0)
        editor.pictureDialog.selectedFile = realCores.pictureFile("second.png")
        editor.pictureDialog.accepted()
        const second = gui.core.pictureUri
        verify(second.indexOf("image://avatar/") === 0 && second !== first)
        verify(!UtilsCpp.removeAvatar(first)) // already gone
        editor.askConfirmation = function (text, callback) { callback(true) }
        editor.close()
        verify(!UtilsCpp.removeAvatar(second))
    }

    function test_newContactAndExistingAddress() {
        const gui = createTemporaryObject(newContact, testCase)
        const editor = createTemporaryObject(editorComponent, testCase, { contact: gui })
        const closed = signalSpy.createObject(editor, { target: editor, signalName: "closeEdition" })
        const save = findChild(editor, "saveContactButton")

        // Neither a first name nor a company.
        mouseClick(save)
        tryVerify(() => findChild(editor, "givenNameItem").errorTextVisible, 2000)
        compare(findChild(editor, "givenNameItem").errorMessage, "Please enter a first name or a company name")
        // A name but neither an address nor a number.
        typeInto(findChild(editor, "givenNameEdit"), "Eve")
        compare(gui.core.givenName, "Eve")
        mouseClick(save)
        tryCompare(findChild(editor, "addressesErrorText"), "text", "Please enter a SIP address or phone number", 2000)
        compare(closed.count, 0)

        commit(findChild(editor, "newAddressField"), "sip:eve@127.0.0.1")
        tryCompare(findChild(editor, "addressesList"), "count", 1)
        compare(findChild(editor, "newAddressField").text, "")
        commit(findChild(editor, "newPhoneField"), "0601020304")
        tryCompare(findChild(editor, "phoneNumberList"), "count", 1)
        mouseClick(save)
        tryCompare(closed, "count", 1)
        compare(closed.signalArguments[0][0], "sip:eve@127.0.0.1")
        verify(gui.core.isSaved)
        verify(gui.core.isStored)

        // Another new contact with Eve's address: the user is asked; declining stores nothing, confirming replaces Eve.
        const other = createTemporaryObject(newContact, testCase)
        const second = createTemporaryObject(editorComponent, testCase, { contact: other })
        const secondClosed = signalSpy.createObject(second, { target: second, signalName: "closeEdition" })
        var questions = []
        var answer = false
        second.askConfirmation = function (text, callback) {
            questions.push(text)
            callback(answer)
        }
        typeInto(findChild(second, "givenNameEdit"), "Evelyn")
        commit(findChild(second, "newAddressField"), "sip:eve@127.0.0.1")
        tryCompare(findChild(second, "addressesList"), "count", 1)
        mouseClick(findChild(second, "saveContactButton"))
        tryCompare(questions, "length", 1)
        verify(questions[0].indexOf("sip:eve@127.0.0.1") >= 0)
        wait(300)
        compare(secondClosed.count, 0)
        verify(!other.core.isSaved)
        answer = true
        mouseClick(findChild(second, "saveContactButton"))
        tryCompare(secondClosed, "count", 1)
        compare(questions.length, 2)
        verify(other.core.isSaved)
        removeStored(other)
    }
    // The other tests of this runner count the contacts of the address book: what these tests store goes again.
    function removeStored(gui) {
        const removed = signalSpy.createObject(testCase, { target: gui.core, signalName: "removed" })
        gui.core.remove()
        tryCompare(removed, "count", 1)
    }

    // An unchanged contact closes at once; a changed one asks, and confirming undoes the changes. An emptied row
    // keeps its entry and shows it again.
    function test_closeAndEmptiedRow() {
        const gui = createTemporaryObject(newContact, testCase)
        gui.core.givenName = "Frank"
        gui.core.appendPhoneNumber("Phone", "0611")
        tryCompare(gui.core, "isSaved", false)
        const saved = signalSpy.createObject(testCase, { target: gui.core, signalName: "saved" })
        gui.core.save()
        tryCompare(saved, "count", 1)

        const editor = createTemporaryObject(editorComponent, testCase, { contact: gui })
        const closed = signalSpy.createObject(editor, { target: editor, signalName: "closeEdition" })
        var asked = 0
        editor.askConfirmation = function (text, callback) {
            asked++
            callback(true)
        }
        mouseClick(findChild(editor, "closeEditorButton"))
        compare(closed.count, 1)
        compare(asked, 0)

        const phone = findChild(editor, "phoneField0")
        commit(phone, "")
        compare(phone.text, "0611")
        compare(gui.core.phoneNumbers.length, 1)
        compare(gui.core.phoneNumbers[0].address, "0611")

        typeInto(findChild(editor, "givenNameEdit"), "Franz")
        compare(gui.core.givenName, "Franz")
        mouseClick(findChild(editor, "closeEditorButton"))
        compare(asked, 1)
        tryCompare(closed, "count", 2)
        compare(closed.signalArguments[1][0], "")
        tryCompare(gui.core, "givenName", "Frank")
        removeStored(gui)
    }

    // With SIP addresses hidden, an address field the user only passes through (its user name shown) keeps the
    // contact's address whole, another domain and its port included, at the next Save. A number is stored with the
    // label it has: a new one, shown as "Phone", is stored without a label, and stays so when it is edited.
    function test_untouchedAddressAndUnlabelledNumber() {
        realCores.setOwnAccount(true)
        try {
            const gui = createTemporaryObject(newContact, testCase)
            storedByTests.push(gui)
            const editor = createTemporaryObject(editorComponent, testCase, { contact: gui })
            const closed = signalSpy.createObject(editor, { target: editor, signalName: "closeEdition" })
            typeInto(findChild(editor, "givenNameEdit"), "Ivy")
            commit(findChild(editor, "newAddressField"), "sip:ivy@other.example:5070")
            tryCompare(findChild(editor, "addressesList"), "count", 1)
            commit(findChild(editor, "newPhoneField"), "0611")
            tryCompare(findChild(editor, "phoneNumberList"), "count", 1)
            compare(findChild(editor, "phoneNumberList").itemAt(0).label, "Phone")
            mouseClick(findChild(editor, "saveContactButton"))
            tryCompare(closed, "count", 1)
            verify(gui.core.isStored)
            verify(gui.core.getVCard().indexOf("TEL:0611") >= 0, gui.core.getVCard())

            SettingsCpp.hideSipAddresses = true
            const again = createTemporaryObject(editorComponent, testCase, { contact: gui })
            const closedAgain = signalSpy.createObject(again, { target: again, signalName: "closeEdition" })
            const address = findChild(again, "addressField0")
            compare(address.text, "ivy")
            // Into the address field and out of it again.
            mouseClick(address)
            verify(address.activeFocus)
            mouseClick(findChild(again, "givenNameEdit"))
            verify(!address.activeFocus)
            commit(findChild(again, "phoneField0"), "0612")
            tryCompare(gui.core, "isSaved", false)
            mouseClick(findChild(again, "saveContactButton"))
            tryCompare(closedAgain, "count", 1)
            tryCompare(gui.core, "isSaved", true)
            compare(gui.core.addresses.length, 1)
            compare(gui.core.addresses[0].address, "sip:ivy@other.example:5070")
            const vcard = gui.core.getVCard()
            verify(vcard.indexOf("TEL:0612") >= 0 && vcard.indexOf("TYPE=") < 0, vcard)
            compare(gui.core.phoneNumbers[0].label, "Phone")
        } finally {
            SettingsCpp.hideSipAddresses = false
            realCores.setOwnAccount(false)
        }
    }
}
