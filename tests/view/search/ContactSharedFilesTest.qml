import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The contacts tab's media and documents: a contact whose conversation holds a picture and a document opens each
// list from its details and sees its file; the panel closes back to the details. A contact without conversation gets
// the empty text of the kind shown, and still has no conversation after; without contact there is no lookup.
TestCase {
    id: testCase
    name: "ZContactSharedFiles"
    visible: true
    width: 1000
    height: 900
    when: windowShown

    // Conversations belong to an account of the core.
    function initTestCase() {
        realCores.setOwnAccount(true)
        realCores.settle()
    }
    function cleanupTestCase() {
        realCores.setOwnAccount(false)
        realCores.settle()
    }
    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.actAsApplication(null)
    }

    Component {
        id: pageComponent
        ContactPage {
            width: 1000
            height: 900
        }
    }
    Component {
        id: panelComponent
        ContactSharedFiles {
            width: 600
            height: 500
        }
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }

    function stack(page) {
        return findChild(page, "rightPanelStackView")
    }
    function showContact(page, address) {
        const list = findChild(page, "contactList")
        tryVerify(() => !list.loading && list.haveContacts)
        page.initialFriendToDisplay = address
        tryVerify(() => !!page.selectedContact && page.selectedContact.core.defaultAddress === address)
        tryVerify(() => !!stack(page).currentItem && stack(page).currentItem.objectName === "contactDetail", 2000)
        return stack(page).currentItem
    }
    // The names of the files the panel's grid shows, once loaded.
    function shownFiles(panel, count) {
        const grid = findChild(panel, "sharedFilesGrid")
        tryCompare(grid, "loading", false)
        tryCompare(grid, "count", count)
        var names = []
        for (var i = 0; i < grid.count; ++i)
            names.push(grid.itemAtIndex(i).name)
        return names
    }
    function snapshot(item, name) {
        if (!snapshotDir)
            return
        item.Window.window.width = Math.max(item.Window.window.width, item.width)
        item.Window.window.height = Math.max(item.Window.window.height, item.height)
        wait(500)
        grabImage(item).save(snapshotDir + "/" + name)
    }

    function test_contactWithFiles() {
        verify(realCores.storeFiles("sip:alice@127.0.0.1",
                                    [realCores.pictureFile("holiday.png"), realCores.textFile("minutes.pdf")]))
        const page = createTemporaryObject(pageComponent, testCase)
        realCores.actAsApplication(page.Window.window)
        const detail = showContact(page, "sip:alice@127.0.0.1")
        const section = findChild(detail, "mediaLayout")
        verify(section.visible)
        compare(section.label, "Media & documents")
        const medias = findChild(detail, "sharedMediasEntry")
        const documents = findChild(detail, "sharedDocumentsEntry")
        compare(medias.Accessible.name, "Show shared media")
        compare(documents.Accessible.name, "Show shared documents")
        snapshot(page, "contact-page-media-section.png")

        mouseClick(medias)
        tryVerify(() => stack(page).currentItem.objectName === "contactSharedFiles", 2000)
        compare(stack(page).depth, 2)
        var panel = stack(page).currentItem
        compare(panel.filter, ChatMessageFileProxy.FilterContentType.Medias)
        compare(findChild(panel, "sharedFilesTitle").text, "Shared media")
        const close = findChild(panel, "closeSharedFilesButton")
        compare(close.Accessible.name, "Close Shared media")
        compare(shownFiles(panel, 1), ["holiday.png"])
        verify(!findChild(panel, "sharedFilesEmptyText").visible)
        // The picture's tile shows its thumbnail.
        const face = findChild(findChild(panel, "sharedFilesGrid").itemAtIndex(0), "fileFace")
        tryVerify(() => {
                      const shown = face.item ? face.item.children : []
                      for (var i = 0; i < shown.length; ++i)
                          if (String(shown[i].source).startsWith("image://thumbnail/") && shown[i].visible)
                              return shown[i].status === Image.Ready && shown[i].paintedWidth > 0
                      return false
                  })
        snapshot(page, "contact-shared-medias.png")

        // Closing goes back to the same details.
        const closed = signalSpy.createObject(testCase, {
                                                  "target": panel,
                                                  "signalName": "close"
                                              })
        mouseClick(close)
        compare(closed.count, 1)
        tryCompare(stack(page), "depth", 1, 2000)
        compare(stack(page).currentItem, detail)

        mouseClick(documents)
        tryVerify(() => stack(page).currentItem.objectName === "contactSharedFiles", 2000)
        panel = stack(page).currentItem
        compare(panel.filter, ChatMessageFileProxy.FilterContentType.Documents)
        compare(findChild(panel, "sharedFilesTitle").text, "Shared documents")
        compare(shownFiles(panel, 1), ["minutes.pdf"])
        snapshot(page, "contact-shared-documents.png")

        // Another selection takes the panel away without looking up a conversation with the new contact.
        var contactChanges = 0
        panel.contactChanged.connect(() => contactChanges++)
        showContact(page, "sip:bob@127.0.0.1")
        compare(stack(page).depth, 1)
        compare(contactChanges, 0)
        // The list's rows settle before the page goes.
        wait(500)
    }

    function test_contactWithoutConversation() {
        const contact = realCores.contact({
                                              "name": "Erin Walsh",
                                              "address": "sip:erin@127.0.0.1"
                                          })
        realCores.actAsApplication(testCase.Window.window)
        verify(!realCores.hasChatWith("sip:erin@127.0.0.1"))
        const panel = createTemporaryObject(panelComponent, testCase, {
                                                "contact": contact,
                                                "filter": ChatMessageFileProxy.FilterContentType.Medias
                                            })
        const infos = findChild(panel, "contactSharedFilesInfos")
        // The look-up finds none and makes none: nothing to load, the empty text.
        tryCompare(infos.chatObj, "value", false)
        compare(infos.chatGui, null)
        compare(shownFiles(panel, 0), [])
        verify(!findChild(panel, "sharedFilesGrid").loading)
        const empty = findChild(panel, "sharedFilesEmptyText")
        verify(empty.visible)
        compare(empty.text, "No media")
        snapshot(panel, "contact-shared-empty.png")
        panel.filter = ChatMessageFileProxy.FilterContentType.Documents
        compare(findChild(panel, "sharedFilesTitle").text, "Shared documents")
        compare(empty.text, "No document")
        compare(shownFiles(panel, 0), [])
        verify(empty.visible)
        verify(!realCores.hasChatWith("sip:erin@127.0.0.1"))
    }

    // Without contact: no lookup and no conversation; any filter but media titles the panel as documents.
    function test_noContact() {
        realCores.actAsApplication(testCase.Window.window)
        const panel = createTemporaryObject(panelComponent, testCase)
        const infos = findChild(panel, "contactSharedFilesInfos")
        compare(infos.chatObj, null)
        compare(infos.chatGui, null)
        compare(findChild(panel, "sharedFilesGrid").count, 0)
        compare(panel.filter, ChatMessageFileProxy.FilterContentType.All)
        compare(findChild(panel, "sharedFilesTitle").text, "Shared documents")
    }
}
