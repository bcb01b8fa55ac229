import QtQuick
import QtTest
import BrevaneTest
import SettingsCpp
import Talvio

// The contacts tab over contacts of the SIP core (Alice Martin, Bob Stone, Carla Alvarez): the list and the right
// stack, the details of a selected contact with its devices, the editor for new and stored contacts, a new contact
// asked for while the editor holds changes, deletion told only after the removal, and an editor with changes kept
// when the page hides.
TestCase {
    id: testCase
    name: "ZContactPage"
    visible: true
    width: 1000
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.endCalls()
        realCores.dropRegistrar()
        SettingsCpp.setDisplayDeviceCheckConfirmation(true)
    }

    Component {
        id: pageComponent
        ContactPage {
            width: 1000
            height: 900
        }
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }
    Component {
        id: newContact
        FriendGui {}
    }

    // A page whose questions are answered by answer(title, text) and whose toasts are recorded.
    property var questions: []
    property var toasts: []
    function makePage(answer) {
        const page = createTemporaryObject(pageComponent, testCase)
        questions = []
        toasts = []
        page.askConfirmation = function (title, text, callback) {
            testCase.questions.push(text)
            callback(answer ? answer(title, text) : false)
        }
        page.notify = function (title, message, success) {
            testCase.toasts.push({
                                 "title": title,
                                 "message": message,
                                 "success": success
                             })
        }
        return page
    }
    function stack(page) {
        return findChild(page, "rightPanelStackView")
    }
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keySequence("Backspace")
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }
    function showContact(page, address) {
        const list = findChild(page, "contactList")
        tryVerify(() => !list.loading && list.haveContacts)
        page.initialFriendToDisplay = address
        tryVerify(() => !!page.selectedContact && page.selectedContact.core.defaultAddress === address)
        tryCompare(page, "initialFriendToDisplay", "")
        tryVerify(() => !!stack(page).currentItem && stack(page).currentItem.objectName === "contactDetail", 2000)
        return stack(page).currentItem
    }

    // The details of a selected contact: its name as written, its address with a call button, no company pane, and its
    // one device, not verified yet, whose Verify button asks first; "Do not show again" is cleared by Cancel.
    function test_details() {
        const page = makePage()
        const detail = showContact(page, "sip:bob@127.0.0.1")
        verify(!page.showDefaultItem)
        const name = findChild(detail, "contactNameText")
        compare(name.text, "Bob Stone")
        compare(name.textFormat, Text.PlainText)
        const addresses = findChild(detail, "addrList")
        tryCompare(addresses, "count", 1, 2000)
        compare(findChild(addresses, "addressText").text, "sip:bob@127.0.0.1")
        compare(findChild(addresses, "callAddressButton").Accessible.name, "Call address sip:bob@127.0.0.1")
        verify(!findChild(detail, "companyPane").visible)
        verify(findChild(detail, "editButton").visible)

        const devices = findChild(detail, "deviceList")
        tryCompare(devices, "count", 1)
        verify(!findChild(detail, "noDeviceText").visible)
        compare(findChild(detail, "trustProgress").value, 0)
        const verifyButton = findChild(devices, "verifyDeviceButton")
        verify(verifyButton.visible)
        verify(!findChild(devices, "trustedBadge").visible)
        compare(verifyButton.Accessible.name, "Verify bob@127.0.0.1 device")
        mouseClick(verifyButton)
        const popup = page.verifyDevicePopup
        tryCompare(popup, "visible", true, 2000)
        compare(popup.deviceAddress, "sip:bob@127.0.0.1")
        compare(popup.deviceName, "bob@127.0.0.1")
        const box = findChild(popup.contentItem, "neverDisplayAgainCheckbox")
        box.checked = true
        mouseClick(findChild(popup.contentItem, "verifyCancelButton"))
        tryCompare(popup, "visible", false, 2000)
        verify(!box.checked)
        verify(SettingsCpp.getDisplayDeviceCheckConfirmation())

        // Another selection is shown in the same panel.
        const same = showContact(page, "sip:carla@127.0.0.1")
        compare(same, detail)
        compare(name.text, "Carla Alvarez")
        if (snapshotDir) {
            page.Window.window.width = page.width
            page.Window.window.height = page.height
            wait(500)
            grabImage(page).save(snapshotDir + "/contact-page-details.png")
        }
    }

    // The Verify dialog's Call places a call asking for ZRTP to the device's address (the callee's offer carries
    // a=zrtp-hash), and with "Do not show again" ticked the next Verify calls at once, without the dialog.
    function test_verifyCall() {
        // The program places calls from a registered account: the core's and the peer's register at a registrar.
        const address = realCores.registeredPeer("dave")
        verify(address.length > 0)
        const page = makePage(() => true)
        mouseClick(findChild(page, "createContactButton"))
        tryVerify(() => !!stack(page).currentItem && stack(page).currentItem.objectName === "contactEdition", 2000)
        const editor = stack(page).currentItem
        typeInto(findChild(editor, "givenNameEdit"), "Dave")
        typeInto(findChild(editor, "newAddressField"), address)
        keyClick(Qt.Key_Return)
        tryCompare(findChild(editor, "addressesList"), "count", 1)
        mouseClick(findChild(editor, "saveContactButton"))
        tryVerify(() => !!page.selectedContact && page.selectedContact.core.fullName === "Dave")
        const detail = stack(page).currentItem
        const devices = findChild(detail, "deviceList")
        tryCompare(devices, "count", 1)

        mouseClick(findChild(devices, "verifyDeviceButton"))
        const popup = page.verifyDevicePopup
        tryCompare(popup, "visible", true, 2000)
        compare(popup.deviceAddress, address)
        findChild(popup.contentItem, "neverDisplayAgainCheckbox").checked = true
        compare(realCores.peerRinging().to, undefined)
        mouseClick(findChild(popup.contentItem, "verifyCallButton"))
        tryCompare(popup, "visible", false, 2000)
        verify(!SettingsCpp.getDisplayDeviceCheckConfirmation())
        tryVerify(() => realCores.peerRinging().to !== undefined)
        compare(realCores.peerRinging().to, address)
        compare(realCores.peerRinging().encryption, TalvioEnums.MediaEncryption.Zrtp)
        realCores.endCalls()

        mouseClick(findChild(devices, "verifyDeviceButton"))
        verify(!popup.visible)
        tryVerify(() => realCores.peerRinging().to === address)
        compare(realCores.peerRinging().encryption, TalvioEnums.MediaEncryption.Zrtp)
        realCores.endCalls()

        page.deleteContact(page.selectedContact)
        tryCompare(stack(page), "depth", 0)
    }

    // A new contact: the editor alone, then its details once saved and listed; then edited and deleted from its
    // details, the toast coming after the removal.
    function test_createEditDelete() {
        const page = makePage(() => true)
        const create = findChild(page, "createContactButton")
        compare(create.Accessible.name, "Create new contact")
        mouseClick(create)
        tryVerify(() => !!stack(page).currentItem && stack(page).currentItem.objectName === "contactEdition", 2000)
        const editor = stack(page).currentItem
        compare(editor.title, "New contact")
        verify(!create.visible)
        verify(!page.leftPanelEnabled)
        typeInto(findChild(editor, "givenNameEdit"), "Ida")
        typeInto(findChild(editor, "newAddressField"), "sip:ida@127.0.0.1")
        keyClick(Qt.Key_Return)
        tryCompare(findChild(editor, "addressesList"), "count", 1)
        mouseClick(findChild(editor, "saveContactButton"))
        tryVerify(() => !!page.selectedContact && page.selectedContact.core.fullName === "Ida")
        const detail = stack(page).currentItem
        compare(detail.objectName, "contactDetail")
        compare(stack(page).depth, 1)
        verify(create.visible)

        // The stored friend's own reports of the creation reach the listed contact a moment later.
        wait(1000)
        mouseClick(findChild(detail, "editButton"))
        tryVerify(() => stack(page).currentItem.objectName === "contactEdition", 2000)
        compare(stack(page).currentItem.title, "Edit contact")
        const editor2 = stack(page).currentItem
        editor2.core.familyName = "Novak"
        mouseClick(findChild(editor2, "saveContactButton"))
        tryVerify(() => stack(page).currentItem.objectName === "contactDetail")
        tryCompare(findChild(detail, "contactNameText"), "text", "Ida Novak")

        const core = page.selectedContact.core
        const removed = signalSpy.createObject(testCase, {
                                                   "target": core,
                                                   "signalName": "removed"
                                               })
        page.deleteContact(page.selectedContact)
        compare(testCase.questions.length, 1)
        tryCompare(removed, "count", 1)
        tryCompare(testCase.toasts, "length", 1, 2000)
        compare(testCase.toasts[0].title, "Contact deleted")
        compare(testCase.toasts[0].message, "Ida Novak has been deleted")
        verify(testCase.toasts[0].success)
        tryCompare(stack(page), "depth", 0, 2000)
    }

    // A contact that was never stored cannot be removed: the page says so instead of telling a deletion.
    Component {
        id: popupWindowComponent
        Window {
            property var informations: []
            function showInformationPopup(title, description, isSuccess) {
                informations = informations.concat([{ "title": title, "description": description, "isSuccess": isSuccess }])
            }
        }
    }
    // Share writes the contact's vCard into a file of its own, says so with its place and asks for a mail with it;
    // another contact's share gives another file. A vCard that cannot be written is told as failed, never as made.
    function test_shareVCard() {
        const popups = createTemporaryObject(popupWindowComponent, testCase)
        realCores.actAsApplication(popups)
        realCores.catchMails(true)
        try {
            const page = makePage()
            var detail = showContact(page, "sip:bob@127.0.0.1")
            mouseClick(findChild(detail, "shareAction"))
            tryCompare(popups.informations, "length", 1)
            compare(popups.informations[0].title, "VCard created")
            verify(popups.informations[0].isSuccess)
            const bobFile = popups.informations[0].description.replace("VCard has been saved in ", "")
            verify(/\/vcards\/Bob Stone-[0-9a-f]{8}\.vcf$/.test(bobFile), bobFile)
            verify(realCores.fileContent(bobFile).indexOf("FN:Bob Stone") >= 0, realCores.fileContent(bobFile))
            tryCompare(realCores.mails(), "length", 1)

            detail = showContact(page, "sip:carla@127.0.0.1")
            mouseClick(findChild(detail, "shareAction"))
            tryCompare(popups.informations, "length", 2)
            const carlaFile = popups.informations[1].description.replace("VCard has been saved in ", "")
            verify(carlaFile !== bobFile)
            verify(realCores.fileContent(bobFile).indexOf("FN:Bob Stone") >= 0)

            verify(realCores.blockFile(carlaFile, true))
            ignoreWarning("[Utils] A vCard could not be written in the vCard folder")
            mouseClick(findChild(detail, "shareAction"))
            tryCompare(popups.informations, "length", 3)
            compare(popups.informations[2].description, "VCard creation failed")
            verify(!popups.informations[2].isSuccess)
            verify(realCores.blockFile(carlaFile, false))
        } finally {
            realCores.catchMails(false)
            realCores.actAsApplication(null)
        }
    }

    function test_deleteThatFails() {
        const page = makePage(() => true)
        const gui = createTemporaryObject(newContact, testCase)
        gui.core.givenName = "Nobody"
        page.deleteContact(gui)
        tryCompare(testCase.toasts, "length", 1)
        verify(!testCase.toasts[0].success)
        verify(testCase.toasts[0].message.endsWith("could not be deleted"))
    }

    // A deletion asked again before the contact answered the first: one answer, one toast.
    function test_deletionAskedTwice() {
        const page = makePage(() => true)
        const gui = realCores.contact({ "name": "Lone Wolf", "address": "sip:lone@127.0.0.1" })
        page.deleteContact(gui)
        page.deleteContact(gui)
        compare(testCase.questions.length, 2)
        tryCompare(testCase.toasts, "length", 1)
        wait(500)
        compare(testCase.toasts.length, 1)
        verify(!testCase.toasts[0].success)
        compare(page.pendingDeletions.length, 0)
    }

    // A new contact asked for while the editor holds changes: the page asks; refused, the editor stays as it is,
    // accepted, the changes are dropped and the new contact is edited.
    function test_newContactWhileEditing() {
        var agree = false
        const page = makePage(() => agree)
        page.createContact("Gina Lopez", "sip:gina@127.0.0.1")
        tryVerify(() => !!stack(page).currentItem && stack(page).currentItem.objectName === "contactEdition", 2000)
        const first = stack(page).currentItem
        compare(first.contact.core.givenName, "Gina")
        compare(first.contact.core.familyName, "Lopez")
        tryCompare(findChild(first, "addressesList"), "count", 1)
        verify(page.hasUnsavedEdition)

        page.createContact("Hana Kato", "")
        compare(testCase.questions.length, 1)
        compare(stack(page).currentItem, first)
        compare(first.contact.core.givenName, "Gina")

        // The contact made for the dropped editor goes with it.
        const dropped = first.contact
        agree = true
        page.createContact("Hana Kato", "")
        compare(testCase.questions.length, 2)
        tryVerify(() => stack(page).currentItem !== first && stack(page).currentItem.objectName === "contactEdition",
                  2000)
        compare(stack(page).currentItem.contact.core.givenName, "Hana")
        compare(stack(page).currentItem.contact.core.addresses.length, 0)
        compare(stack(page).depth, 1)
        tryVerify(() => !dropped.core, 2000)

        // Hidden with changes: the editor stays; hidden without: the stack empties.
        page.visible = false
        compare(stack(page).depth, 1)
        page.visible = true
        stack(page).currentItem.askConfirmation = function (text, callback) {
            callback(true)
        }
        mouseClick(findChild(stack(page).currentItem, "closeEditorButton"))
        tryCompare(stack(page), "depth", 0, 2000)
    }
}
