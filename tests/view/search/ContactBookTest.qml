import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The contacts tab over a user's address book of 1,200 contacts (bookSize) in the real SIP core: the list makes only
// the rows near its view however far it is scrolled, a letter typed after scrolling to the end brings the first page
// of the new results at once, the end of a list that the search's 500 results cut says so, a name of each script is
// found as typed, and the picture of a card as a CardDAV server serves it is shown.
TestCase {
    id: testCase
    name: "ContactBook"
    visible: true
    width: 1000
    height: 900
    when: windowShown

    function init() {
        realCores.clearDefaultAccount()
    }

    Component {
        id: pageComponent
        ContactPage {
            width: 1000
            height: 900
        }
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }
    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase)
        const list = child(page, "contactList")
        tryVerify(() => !list.loading && child(list, "contactsList").count > 0)
        return page
    }
    // The rows of a section made now, shown or kept in the view's cache.
    function madeRows(section) {
        let made = 0
        const children = section.contentItem.children
        for (let i = 0; i < children.length; ++i)
            if (children[i].rowIndex !== undefined && children[i].item)
                ++made
        return made
    }
    // The scroll bar's handle dragged to the bottom, again while rows join at the end, until the list shows all.
    function scrollToTheEnd(list) {
        const bar = child(list, "contactListScrollBar")
        const section = child(list, "contactsList")
        for (let drags = 0; drags < 100 && (section.model.haveMore || !list.atYEnd); ++drags) {
            const handleY = bar.position * bar.height + 4
            mouseDrag(bar, bar.width / 2, handleY, 0, bar.height + 50)
            wait(50)
        }
        verify(!section.model.haveMore, "rows left to show")
        tryVerify(() => list.atYEnd)
    }
    function typeSearch(page, text) {
        const bar = child(page, "contactSearchBar")
        tryVerify(() => {
            bar.forceActiveFocus()
            return bar.hasActiveFocus
        })
        keyboard.type(text)
    }
    function snapshot(item, name) {
        if (snapshotDir.length === 0)
            return
        waitForRendering(item)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }

    // Scrolled to its end (the first 500 of 1,200 contacts), the list holds about a view of rows, and it says that more
    // contacts exist; a letter typed then shows in the field at once and brings the first page of its results, the
    // rows made as few.
    function test_scrolledToTheEndThenTyped() {
        failOnWarning(/.*/)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        tryVerify(() => !!section.itemAtIndex(0) && !!findChild(section.itemAtIndex(0).item, "avatarStack"))
        snapshot(page, "contacts-top")
        const viewRows = Math.ceil(list.height / section.rowHeight)
        verify(madeRows(section) <= 3 * viewRows, madeRows(section) + " rows made at the top")

        scrollToTheEnd(list)
        wait(300)
        snapshot(page, "contacts-end")
        compare(section.count, 500)
        verify(madeRows(section) <= 3 * viewRows, madeRows(section) + " rows made at the end")
        const notice = child(list, "limitNotice")
        tryVerify(() => notice.visible)
        compare(notice.text, "Only the first 500 contacts are listed. Search for a name to find the others.")
        const noticeInList = notice.mapToItem(list, 0, 0)
        verify(noticeInList.y >= 0 && noticeInList.y + notice.height <= list.height, "the notice is in view")

        const field = child(page, "contactSearchBar")
        typeSearch(page, "a")
        compare(field.typedText, "a")
        tryVerify(() => !list.loading && section.count > 0 && list.searchText === "a")
        // The first page of the new results, as many rows as a page holds.
        compare(section.model.maxDisplayItems, section.model.initialDisplayItems)
        compare(section.count, section.model.initialDisplayItems)
        verify(madeRows(section) <= 3 * viewRows, madeRows(section) + " rows made for the new search")
        tryCompare(list, "contentY", 0)
    }

    // The row items the section holds now.
    function rowItems(section) {
        const rows = []
        const children = section.contentItem.children
        for (let i = 0; i < children.length; ++i)
            if (children[i].rowIndex !== undefined && children[i].rowIndex >= 0 && children[i].item)
                rows.push(children[i])
        return rows
    }
    function typeAndWait(page, list, typed, text) {
        typeSearch(page, typed)
        tryVerify(() => !list.loading && list.searchText === text)
    }
    // Every avatar of the rows has made its picture or initials (they are made a moment after their row).
    function avatarsMade(rows) {
        return rows.every(row => !!findChild(row, "initialsDisc") || !!findChild(row, "avatarPicture"))
    }

    // A letter that narrows a search to the contacts the list already shows keeps their rows as they are: none is made
    // again, and next to nothing is made at all (every row, with its avatar, menu and buttons, was made again).
    function test_letterKeepsTheRowsOfContactsStillListed() {
        failOnWarning(/.*/)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        typeAndWait(page, list, "Dv", "Dv")
        const count = section.count
        verify(count > 3, count + " rows")
        tryVerify(() => rowItems(section).length === count && avatarsMade(rowItems(section)))
        const rows = rowItems(section)
        const changes = section._madeRows
        objectsMade.start()
        typeAndWait(page, list, "o", "Dvo")
        compare(section.count, count)
        wait(200)
        const made = objectsMade.made()
        objectsMade.stop()
        for (let i = 0; i < count; ++i)
            compare(section.itemAtIndex(i), rows[i], "row " + i)
        compare(section._madeRows, changes, "rows made or gone")
        verify(made < 20 * count, made + " objects made for " + count + " rows kept")
    }

    // The rows of a search's new results are made of what they show: the menu's button under the pointer only, the
    // call buttons when asked for, an icon's effects only where it shows, and a row taken out of the list makes
    // nothing on its way out. (Each row made its hidden menu with its entries, and each button its tips: about a
    // thousand objects a row.)
    function test_rowsOfNewResultsAreMadeOfWhatTheyShow() {
        failOnWarning(/.*/)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        tryVerify(() => avatarsMade(rowItems(section)))
        const before = rowItems(section)
        objectsMade.start()
        typeAndWait(page, list, "D", "D")
        tryVerify(() => avatarsMade(rowItems(section)))
        wait(200)
        const made = objectsMade.made()
        objectsMade.stop()
        const fresh = rowItems(section).filter(row => before.indexOf(row) < 0)
        verify(fresh.length > 5, fresh.length + " rows made")
        for (const row of fresh) {
            verify(!findChild(row, "friendPopup"), "a menu made for " + row.item.displayName)
            verify(!findChild(row, "callButton"), "call buttons made for " + row.item.displayName)
        }
        verify(made < 400 * fresh.length, made + " objects made for " + fresh.length + " rows")
    }

    // The names of the scripts with capitals, typed whole as written, in small letters and in capitals (the other
    // scripts: test_familyNameOfEachScript).
    function test_nameOfEachScript_data() {
        return [{
                    "tag": "Latin, capitals",
                    "typed": "ŁĘCKI",
                    "name": "Václav Łęcki"
                }, {
                    "tag": "Cyrillic",
                    "typed": "Людмила Зайцева",
                    "name": "Людмила Зайцева"
                }, {
                    "tag": "Cyrillic, small letters",
                    "typed": "людмила зайцева",
                    "name": "Людмила Зайцева"
                }, {
                    "tag": "Greek, small letters",
                    "typed": "νίκος παπαδόπουλος",
                    "name": "Νίκος Παπαδόπουλος"
                }]
    }
    // A name typed in the search field, whole or in another case, lists that contact.
    function test_nameOfEachScript(data) {
        failOnWarning(/.*/)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        typeSearch(page, data.typed)
        tryVerify(() => !list.loading && list.searchText === data.typed && section.count > 0)
        compare(section.model.getAt(0).core.fullName, data.name)
        compare(section.count, 1)
        snapshot(page, "script-" + data.tag)
    }

    function test_familyNameOfEachScript_data() {
        const rows = []
        const families = {
            "Latin": "Dvořák",
            "Cyrillic": "Смирнова",
            "Greek": "Παπαδόπουλος",
            "Arabic": "المصري",
            "Hebrew": "מזרחי",
            "Devanagari": "गुप्ता",
            "Chinese": "欧阳",
            "Japanese": "佐藤",
            "Korean": "민준"
        }
        for (const script in families) {
            rows.push({
                          "tag": script,
                          "typed": families[script],
                          "part": families[script]
                      })
            const capitals = families[script].toUpperCase()
            if (capitals !== families[script])
                rows.push({
                              "tag": script + ", capitals",
                              "typed": capitals,
                              "part": families[script]
                          })
        }
        return rows
    }
    // A family name typed in the search field (in capitals too, where the script has them) lists every contact of the
    // book that has it, and only those.
    function test_familyNameOfEachScript(data) {
        failOnWarning(/.*/)
        const expected = bookNames.filter(name => name.indexOf(data.part) >= 0).sort()
        verify(expected.length > 1, "the book has several " + data.part)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        typeSearch(page, data.typed)
        tryVerify(() => !list.loading && list.searchText === data.typed && section.count > 0)
        const names = []
        for (let i = 0; i < section.count; ++i)
            names.push(section.model.getAt(i).core.fullName)
        compare(names.sort(), expected)
        snapshot(page, "script-" + data.tag)
    }

    // The first row drawn in the list's view, from its top: its contact's name and where it begins (above the view's
    // top when the edge cuts it).
    function topRow(list) {
        let top = null
        for (const name of ["favoritesList", "contactsList"]) {
            const section = child(list, name)
            if (!section.visible)
                continue
            for (const row of rowItems(section)) {
                const y = row.mapToItem(list, 0, 0).y
                if (y + row.height > 0 && y < list.height && (!top || y < top.y))
                    top = {
                    "y": y,
                    "name": row.item.searchResultItem.core.fullName
                }
            }
        }
        return top ? top.name + " at " + Math.round(top.y) : "none"
    }
    // Waits for the view to come to rest, its rows made where it stands: nothing moves it over a few frames (a scroll
    // animates). Whether it did.
    function settle(list) {
        let still = 0, last = list.contentY
        for (let i = 0; i < 200 && still < 4; ++i) {
            wait(50)
            still = list.contentY === last && !list.moving && !list.flicking && !list.loading ? still + 1 : 0
            last = list.contentY
        }
        return still >= 4
    }
    // The row nearest the middle of the view.
    function middleRow(list, section) {
        const rows = rowItems(section).filter(row => {
                                                   const y = row.mapToItem(list, 0, 0).y
                                                   return y > list.height / 3 && y + row.height < 2 * list.height / 3
                                               })
        verify(rows.length > 0, "no row in the middle of the view")
        return rows[0]
    }
    function selectedName(list) {
        return list.highlightedContact ? list.highlightedContact.core.fullName : "none"
    }

    // The same search run again (a new day, a contact added or changed, a book synchronised, a directory's settings
    // saved) keeps the list where the user scrolled it: the row at its top stays at the top, where it stood, and the
    // contact chosen stays chosen, its row marked, even when the run brought rows above the view or took some away;
    // a chosen contact that the search no longer lists is chosen no more.
    function test_sameSearchAgainKeepsThePlace_data() {
        return [{
                    "tag": "a new day"
                }, {
                    "tag": "a contact added above the view"
                }, {
                    "tag": "a contact above the view changed"
                }, {
                    "tag": "a book synchronised"
                }, {
                    "tag": "a directory's settings saved"
                }, {
                    "tag": "the chosen contact renamed out of the search"
                }]
    }
    function test_sameSearchAgainKeepsThePlace(data) {
        failOnWarning(/.*/)
        // The application's day, which the lists follow.
        realCores.actAsApplication(testCase.Window.window)
        SettingsCpp.syncLdapContacts = data.tag === "a directory's settings saved"
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        // Down the list with the wheel (once its rows are laid out), a contact clicked in the middle of the view, two
        // rows down with the keys, and a third of a notch further with the wheel (the top row where the wheel left it).
        tryVerify(() => list.contentHeight > 1.5 * list.height)
        for (let notch = 0; notch < 12; ++notch)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -120)
        verify(settle(list))
        verify(list.contentY > 10 * section.rowHeight, "scrolled by " + list.contentY)
        const clicked = middleRow(list, section).item
        // Where the pointer stays from now on.
        const pointer = clicked.mapToItem(list, clicked.width / 2, clicked.height / 2)
        mouseClick(clicked)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        mouseWheel(list, list.width / 2, list.height / 2, 0, -40)
        verify(settle(list))
        const top = topRow(list), chosen = selectedName(list), firstRow = section.model.getAt(0).core
        verify(top !== "none", "no row in view")
        snapshot(page, "place-before-" + data.tag)
        verify(chosen !== "none", "no contact chosen")
        const results = createTemporaryObject(spyComponent, testCase, {
                                                  "target": list.mainModel,
                                                  "signalName": "resultsProcessed"
                                              })
        let undo = null
        let before = results.count
        if (data.tag === "a new day") {
            realCores.turnDate()
        } else if (data.tag === "a contact added above the view") {
            // First in the book's order: every row moves down by one.
            bookChanges.add("Aaron Aabel", "sip:aaron.aabel@127.0.0.1")
            undo = () => bookChanges.remove("sip:aaron.aabel@127.0.0.1")
        } else if (data.tag === "a contact above the view changed") {
            // The first contact renamed to the last: every row above moves up by one, and its search runs again at
            // a new day.
            const address = firstRow.defaultAddress, name = firstRow.fullName
            bookChanges.rename(address, "Zzyzx " + name)
            undo = () => bookChanges.rename(address, name)
            realCores.turnDate()
        } else if (data.tag === "the chosen contact renamed out of the search") {
            // Past the 500 contacts of the search (a private-use character, which the collation puts after every
            // script), below the view.
            const contact = list.highlightedContact.core
            const address = contact.defaultAddress, name = contact.fullName
            bookChanges.rename(address, "\uE000\uE000 " + name)
            undo = () => bookChanges.rename(address, name)
            realCores.turnDate()
        } else if (data.tag === "a book synchronised") {
            SettingsCpp.cardDAVAddressBookSynchronized()
        } else {
            SettingsCpp.ldapConfigChanged()
        }
        tryVerify(() => results.count > before)
        // Once the list has taken the new rows in, the same row at its top, the contact chosen as it was.
        verify(settle(list))
        snapshot(page, "place-after-" + data.tag)
        compare(topRow(list), top)
        // The row marked as under the pointer is the one there, alone.
        const pointed = rowItems(section).filter(row => row.item.isLastHovered)
        verify(pointed.length <= 1, pointed.length + " rows marked as under the pointer")
        for (const row of pointed) {
            const y = row.mapToItem(list, 0, 0).y
            verify(y <= pointer.y && y + row.height > pointer.y,
                   "the row marked as under the pointer (" + pointer.y + ") at " + y)
        }
        if (data.tag === "the chosen contact renamed out of the search") {
            compare(selectedName(list), "none")
            compare(section.currentIndex, -1)
            verify(rowItems(section).every(row => !row.item.isSelected), "a row is marked")
        } else {
            compare(selectedName(list), chosen)
            const row = rowItems(section).find(row => row.item.searchResultItem.core.fullName === chosen)
            verify(row && row.item.isSelected, "the chosen contact's row is not marked")
            compare(section.currentIndex, row.rowIndex)
        }
        if (undo) {
            before = results.count
            undo()
            realCores.turnDate()
            tryVerify(() => results.count > before)
        }
        SettingsCpp.syncLdapContacts = false
        realCores.actAsApplication(null)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }


    // A card whose picture came as a CardDAV server serves it ("data:image/png\;base64\,..."): its row shows the
    // picture.
    function test_pictureOfAServerCard() {
        failOnWarning(/.*/)
        const page = makePage()
        const list = child(page, "contactList")
        const section = child(list, "contactsList")
        // The fourth contact of the book has a picture: the Cyrillic sample's neighbour in the Arabic script.
        typeSearch(page, "فاطمة الزهراء")
        tryVerify(() => !list.loading && list.searchText === "فاطمة الزهراء" && section.count === 1)
        const row = section.itemAtIndex(0)
        verify(row && row.item)
        tryVerify(() => {
            const picture = findChild(row.item, "avatarPicture")
            return !!picture && picture.status === Image.Ready
        })
        snapshot(page, "contact-picture")
    }
}
