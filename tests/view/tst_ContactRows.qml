import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The contact row: the search text in bold over the name shown as written, the address that holds the search, the
// initial once per letter, the check mark of a selected contact, clicks and the menu on a right click.
TestCase {
    id: testCase
    name: "ContactRows"
    when: windowShown
    visible: true
    width: 600
    height: 320

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: contactComponent
        QtObject {
            property string name: "Eve"
            property QtObject core: QtObject {
                property string fullName: name
                property string givenName: "Eve"
                property string familyName: ""
                property var addresses: [{ "label": "SIP address", "address": "sip:eve@127.0.0.1" },
                    { "label": "SIP address", "address": "sip:desk42@127.0.0.1" }]
                property string defaultAddress: "sip:eve@127.0.0.1"
                property bool isStored: true
                property bool readOnly: false
                property bool starred: false
                property string pictureUri: ""
                property var devices: []
                property int verifiedDeviceCount: 0
                property string presenceIcon: ""
                signal lSetStarred(bool starred)
            }
        }
    }
    Component {
        id: rowComponent
        ContactListItem {
            width: 560
            height: 56
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: popupWindowComponent
        Window {
            property var informations: []
            width: 200
            height: 100
            function showInformationPopup(title, description, isSuccess) {
                informations = informations.concat([{"title": title, "description": description, "isSuccess": isSuccess}])
            }
        }
    }
    Component {
        id: newContactComponent
        FriendGui {}
    }
    // Sharing a contact that was never saved (it has no vCard yet) says so instead of sharing an empty card.
    function test_shareWithoutCard() {
        const window = createTemporaryObject(popupWindowComponent, testCase)
        realCores.actAsApplication(window)
        const gui = createTemporaryObject(newContactComponent, testCase)
        gui.core.givenName = "Nova"
        const row = createTemporaryObject(rowComponent, testCase, { searchResultItem: gui, showContactMenu: true })
        // The menu's button shows under the pointer.
        verify(!findChild(row, "friendPopup"))
        mouseMove(row, 100, 28)
        tryVerify(() => !!findChild(row, "friendPopup"))
        const menu = findChild(row, "friendPopup")
        verify(menu.visible)
        menu.popup.open()
        tryCompare(menu.popup, "opened", true)
        mouseClick(findChild(menu.popup.contentItem, "shareEntry"))
        tryCompare(window.informations, "length", 1)
        verify(!window.informations[0].isSuccess)
        compare(window.informations[0].title, "Error")
        realCores.actAsApplication(null)
    }

    function test_nameAndAddress() {
        const contact = createTemporaryObject(contactComponent, testCase, { name: "<img src='http://x'>Eve & Co" })
        const row = createTemporaryObject(rowComponent, testCase, { searchResultItem: contact, highlightText: "eve" })
        // (Once the row is laid out: the name is elided to the room it has.)
        tryCompare(findChild(row, "displayNameText"), "text", "&lt;img src='http://x'&gt;<b>Eve</b> &amp; Co")
        // The address that holds the search text (case kept), else the default one.
        row.highlightText = "desk42"
        compare(row.addressFromFilter, "sip:desk42@127.0.0.1")
        compare(findChild(row, "addressText").text, "sip:<b>desk42</b>@127.0.0.1")
        row.highlightText = "DESK42"
        compare(row.addressFromFilter, "sip:eve@127.0.0.1")
    }

    // Names as people write them, contacts of the SIP core: each row keeps its height with the avatar inside it, the
    // name on one line, elided before the row's buttons, and initials made of letters.
    Component {
        id: rowsComponent
        Column {
            property alias model: rows.model
            width: 560
            Repeater {
                id: rows
                ContactListItem {
                    required property var modelData
                    width: 560
                    height: 56
                    searchResultItem: modelData
                    showActions: true
                    showContactMenu: true
                }
            }
        }
    }
    function test_unusualNames() {
        var names = [["\uD83D\uDE00 Party people", "\uD83D\uDE00"],
                     ["\"Bob\" Builder", "BB"],
                     ["\u0645\u062D\u0645\u062F \u0639\u0644\u064A", "\u0645\u0639"],
                     ["Very" + " long".repeat(64) + " name", "VL"]]
        var contacts = []
        for (var i = 0; i < names.length; ++i) {
            var contact = realCores.contact({ "name": names[i][0], "address": "sip:person" + i + "@127.0.0.1" })
            verify(contact)
            contacts.push(contact)
        }
        var column = createTemporaryObject(rowsComponent, testCase, { model: contacts })
        tryCompare(column, "height", names.length * 56)
        waitForRendering(column)
        if (snapshotDir.length > 0)
            grabImage(column).save(snapshotDir + "/contact-rows-unusual-names.png")
        for (i = 0; i < names.length; ++i) {
            var row = column.children[i]
            compare(row.height, 56, names[i][0])
            // The avatar shows its initials once its stack has taken them (after the row is drawn on a busy
            // machine).
            tryVerify(function () { return findChild(row, "initialsDisc") && findChild(row, "initialsText") },
                      5000, names[i][0] + ": initials shown")
            var avatar = findChild(row, "initialsDisc")
            var box = avatar.mapToItem(row, 0, 0, avatar.width, avatar.height)
            verify(box.y >= 0 && box.y + box.height <= row.height, names[i][0] + ": avatar at " + box)
            compare(findChild(row, "initialsText").text, names[i][1], names[i][0])
            var name = findChild(row, "displayNameText")
            compare(name.lineCount, 1, names[i][0])
            var shown = name.mapToItem(row, 0, 0, name.contentWidth, name.contentHeight)
            verify(shown.y >= 0 && shown.y + shown.height <= row.height, names[i][0] + ": name at " + shown)
            var call = findChild(row, "callButton")
            verify(shown.x + shown.width <= call.mapToItem(row, 0, 0).x, names[i][0] + ": name over the buttons")
        }
        // The long name is elided, not cut or wrapped.
        verify(findChild(column.children[3], "displayNameText").text.indexOf("\u2026") >= 0)
    }

    function test_initialAndCheckMark() {
        const contact = createTemporaryObject(contactComponent, testCase)
        const row = createTemporaryObject(rowComponent, testCase, { searchResultItem: contact })
        compare(row.initial, "e")
        compare(findChild(row, "initialText").opacity, 1)
        row.previousInitial = "e"
        compare(findChild(row, "initialText").opacity, 0)
        // The check mark is made only where it shows.
        const checked = () => !!findChild(row, "isSelectedCheck") && findChild(row, "isSelectedCheck").visible
        verify(!checked())
        row.multiSelectionEnabled = true
        verify(!checked())
        row.selectedContacts = ["sip:eve@127.0.0.1"]
        verify(checked())
    }

    function test_clicks() {
        const contact = createTemporaryObject(contactComponent, testCase)
        const row = createTemporaryObject(rowComponent, testCase, { searchResultItem: contact })
        const clicked = createTemporaryObject(spyComponent, testCase, { target: row, signalName: "clicked" })
        mouseClick(row, 100, 28)
        compare(clicked.count, 1)
        // With the menu a right click opens it and reports nothing; without it the right click is reported.
        mouseClick(row, 100, 28, Qt.RightButton)
        compare(clicked.count, 1)
        tryVerify(() => findChild(row, "friendPopup").popup.opened)
        findChild(row, "friendPopup").close()
        row.showContactMenu = false
        mouseClick(row, 100, 28, Qt.RightButton)
        compare(clicked.count, 2)
        compare(clicked.signalArguments[1][0].button, Qt.RightButton)
        // Space on the row is a click without a mouse event.
        keyClick(Qt.Key_Space)
        compare(clicked.count, 3)
        compare(clicked.signalArguments[2][0], undefined)
    }
}
