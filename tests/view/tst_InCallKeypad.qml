import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The in-call keypad: what each mode accepts and emits, key handling, editing
// at the cursor, availability, the debounced staff search and the contacts offered.
TestCase {
    id: testCase
    name: "InCallKeypad"
    visible: true
    width: 500
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    // The contacts a test put in the address book go with it, also when it stopped half-way.
    function cleanup() {
        for (var name of ["Dave Lindqvist", "Dave Nowhere", "Davina Holm", "Erin Holm"])
            realCores.removeBookContactsNamed(name)
        realCores.useLanguage("")
    }

    Component {
        id: keypadComponent
        InCallKeypad {}
    }
    // The program's PBX team directory.
    function makeDirectory() {
        return realCores.teamDirectory([
            { "name": "Alice Martin", "extension": "201", "address": "sip:201@pbx.test" },
            { "name": "Bob Alison", "extension": "202", "address": "sip:202@pbx.test" },
            { "name": "Carol", "extension": "310", "address": "sip:310@pbx.test" },
            { "name": "Dali", "extension": "311", "address": "sip:311@pbx.test" },
            { "name": "Eli", "extension": "312", "address": "sip:312@pbx.test" }
        ])
    }

    property var emitted: []

    function makeKeypad(props) {
        var keypad = createTemporaryObject(keypadComponent, testCase, props)
        verify(keypad)
        var emitted = []
        testCase.emitted = emitted
        var names = ["toneRequested", "transferRequested", "consultRequested", "addCallRequested", "conferenceRequested"]
        names.forEach(function (name) {
            keypad[name].connect(function (value) { emitted.push(name + ":" + value) })
        })
        keypad.closeRequested.connect(function () { emitted.push("closeRequested") })
        return keypad
    }
    function field(keypad) {
        return findChild(keypad, "callKeypadDestination")
    }

    // The hint of each mode that takes a name or a number stands whole in a keypad of its own width (the calls
    // window's transfer and add-call panels, the main window's call panel), where it was cut at the field's end.
    function test_hintStandsWhole_data() {
        return [{ tag: "transfer" }, { tag: "consult" }, { tag: "addcall" }, { tag: "conference" }]
    }
    function test_hintStandsWhole(data) {
        var keypad = makeKeypad({ "mode": data.tag, "uiScale": 1, "width": 332 })
        var destination = field(keypad)
        compare(destination.placeholderText, "Staff name, extension or number")
        waitForRendering(keypad)
        var hint = null
        for (var i = 0; i < destination.children.length; ++i)
            if (destination.children[i].text === destination.placeholderText
                    && destination.children[i].truncated !== undefined)
                hint = destination.children[i]
        verify(hint !== null && hint.visible, "no hint shown")
        verify(!hint.truncated, "the hint is cut in a field of " + destination.width)
    }

    function test_pressDigit_data() {
        return [
            { tag: "keypad digit", mode: "keypad", digit: "5", digits: "5", emitted: ["toneRequested:5"] },
            { tag: "keypad star", mode: "keypad", digit: "*", digits: "*", emitted: ["toneRequested:*"] },
            { tag: "keypad hash", mode: "keypad", digit: "#", digits: "#", emitted: ["toneRequested:#"] },
            { tag: "two characters", mode: "keypad", digit: "12", digits: "", emitted: [] },
            { tag: "letter", mode: "keypad", digit: "a", digits: "", emitted: [] },
            { tag: "empty", mode: "keypad", digit: "", digits: "", emitted: [] },
            { tag: "transfer mode types without tone", mode: "transfer", digit: "7", digits: "7", emitted: [] },
        ]
    }
    function test_pressDigit(data) {
        var keypad = makeKeypad({ mode: data.mode, callAvailable: true })
        keypad.pressDigit(data.digit)
        compare(keypad.digits, data.digits)
        compare(testCase.emitted, data.emitted)
    }

    // A key this keypad asked for whose tone the call refused goes from the keys shown (its last one); a key it did
    // not ask for (another window's), or already sent, stays; a destination being typed keeps what was typed.
    function test_toneRefused_data() {
        return [
            { tag: "keypad", mode: "keypad", sent: [], refused: "5", digits: "56" },
            { tag: "a key not asked for here", mode: "keypad", sent: [], refused: "9", digits: "565" },
            { tag: "keys already sent", mode: "keypad", sent: ["5", "6", "5"], refused: "5", digits: "565" },
            { tag: "transfer mode", mode: "transfer", sent: [], refused: "5", digits: "565" },
        ]
    }
    function test_toneRefused(data) {
        var keypad = makeKeypad({ mode: data.mode, callAvailable: true })
        for (var digit of ["5", "6", "5"])
            keypad.pressDigit(digit)
        for (var sent of data.sent)
            keypad.toneSent(sent)
        keypad.toneRefused(data.refused)
        compare(keypad.digits, data.digits)
    }

    function test_submit_data() {
        return [
            { tag: "transfer", mode: "transfer", text: "  205  ", emitted: ["transferRequested:205"] },
            { tag: "consult", mode: "consult", text: "1234", emitted: ["consultRequested:1234"] },
            { tag: "addcall", mode: "addcall", text: "sip:201@pbx.test", emitted: ["addCallRequested:sip:201@pbx.test"] },
            { tag: "conference", mode: "conference", text: "300", emitted: ["conferenceRequested:300"] },
            { tag: "blank", mode: "transfer", text: "   ", emitted: [] },
            { tag: "unknown mode", mode: "", text: "42", emitted: [] },
        ]
    }
    function test_submit(data) {
        var keypad = makeKeypad({ mode: data.mode, callAvailable: true })
        field(keypad).text = data.text
        keypad.submit()
        compare(testCase.emitted, data.emitted)
        // The entry stays for the embedding page to decide.
        compare(keypad.digits, data.text)
        compare(findChild(keypad, "callKeypadConfirm").enabled, data.text.trim().length > 0)
    }

    function test_withoutCallNothingHappens() {
        var keypad = makeKeypad({ mode: "transfer", callAvailable: true })
        field(keypad).text = "205"
        keypad.callAvailable = false
        compare(keypad.digits, "")
        keypad.pressDigit("1")
        field(keypad).text = "9"
        keypad.submit()
        compare(testCase.emitted, [])
        verify(!keypad.enabled)
    }

    function test_insertAtCursorAndReplaceSelection() {
        var keypad = makeKeypad({ mode: "consult", callAvailable: true })
        var edit = field(keypad)
        edit.text = "1234"
        edit.cursorPosition = 2
        keypad.pressDigit("9")
        compare(keypad.digits, "12934")
        verify(edit.activeFocus)
        edit.select(3, 5)
        keypad.pressDigit("9")
        compare(keypad.digits, "1299")
    }

    function test_keysInKeypadMode() {
        var keypad = makeKeypad({ mode: "keypad", callAvailable: true })
        field(keypad).forceActiveFocus()
        keyClick(Qt.Key_5)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        compare(keypad.digits, "5")
        compare(testCase.emitted, ["toneRequested:5"])
        // Erase removes the last digit without a tone; Escape asks to close.
        mouseClick(findChild(keypad, "callKeypadErase"))
        compare(keypad.digits, "")
        verify(!findChild(keypad, "callKeypadErase").enabled)
        field(keypad).forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(testCase.emitted, ["toneRequested:5", "closeRequested"])
        verify(!findChild(keypad, "callKeypadConfirm").visible)
    }

    function test_digitKeysClickInOrder() {
        var keypad = makeKeypad({ mode: "keypad", callAvailable: true })
        mouseClick(findChild(keypad, "callKeypadDigit1"))
        mouseClick(findChild(keypad, "callKeypadDigit*"))
        mouseClick(findChild(keypad, "callKeypadDigit#"))
        compare(keypad.digits, "1*#")
        compare(testCase.emitted, ["toneRequested:1", "toneRequested:*", "toneRequested:#"])
    }

    function test_modeChangeClearsAndRenames() {
        var keypad = makeKeypad({ mode: "transfer", callAvailable: true })
        field(keypad).text = "205"
        keypad.mode = "consult"
        compare(keypad.digits, "")
        compare(keypad.promptText(), "Attended transfer to extension or number")
        keypad.visible = false
        field(keypad).text = "1"
        keypad.visible = true
        keypad.visible = false
        compare(keypad.digits, "")
    }

    function test_staffSearch() {
        var directory = makeDirectory()
        var keypad = makeKeypad({ mode: "addcall", callAvailable: true, staffDirectory: directory })
        var list = findChild(keypad, "callStaffResults")
        field(keypad).text = "ali"
        // Searched once the typing has paused for 150 ms.
        compare(list.count, 0)
        // Alice, Bob Alison and Dali, whatever the case.
        tryCompare(list, "count", 3)
        verify(list.visible)
        field(keypad).text = "l"
        // Five matches: four rows shown, the rest scrolls.
        tryCompare(list, "count", 5)
        // Once the list has laid its rows out.
        tryCompare(list, "height", 4 * 42)
        field(keypad).text = "31"
        tryCompare(list, "count", 3)
        field(keypad).text = ""
        tryCompare(list, "count", 0)
        field(keypad).text = "ALI"
        tryCompare(list, "count", 3)
        // Clicked once the keypad has laid the list out again with its three rows: shown again after it was hidden,
        // the list keeps its last height until the layout takes it back, and a click before that lands on the keys
        // that still lie where its rows will be.
        tryCompare(list, "height", 3 * 42)
        var layout = list.parent
        tryVerify(function () {
            var row = list.itemAtIndex(0)
            if (!row || isPolishScheduled(layout) || isPolishScheduled(list))
                return false
            var centre = row.mapToItem(layout, row.width / 2, row.height / 2)
            return layout.childAt(centre.x, centre.y) === list
        })
        mouseClick(list.itemAtIndex(0))
        compare(keypad.digits, "sip:201@pbx.test")
        compare(list.count, 0)
        // Digits of the DTMF mode start no search: "1" would find four members.
        keypad.mode = "keypad"
        keypad.pressDigit("1")
        wait(250)
        compare(list.count, 0)
        compare(directory.searchTeam("1").length, 4)
    }
    // The address rows the contact results show, top to bottom.
    function contactRows(list) {
        var rows = []
        var walk = function (item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "callContactAddress" && child.visible && child.height > 0)
                    rows.push(child)
                walk(child)
            }
        }
        walk(list.contentItem)
        rows.sort((a, b) => a.mapToItem(list.contentItem, 0, 0).y - b.mapToItem(list.contentItem, 0, 0).y)
        return rows
    }
    // A name typed in the attended transfer's field offers the contacts of that name, as the other fields where a
    // person is typed do (it offered none): a row for each of a contact's addresses, as the address chooser of those
    // fields lists them (a contact's first address alone was offered), and none for a contact without any address
    // (an empty row was left in the list for it). The one clicked goes into the field, and the consult is asked for
    // it.
    function test_contactsOfferedForANameTyped() {
        realCores.addBookContactWith({ "name": "Dave Lindqvist", "addresses": ["sip:dave.lindqvist@127.0.0.1"],
                                       "phoneNumbers": ["+33612345678"] })
        realCores.addBookContactWith({ "name": "Dave Nowhere" })
        realCores.addBookContact("Davina Holm", "sip:davina.holm@127.0.0.1")
        realCores.addBookContact("Erin Holm", "sip:erin.holm@127.0.0.1")
        var keypad = makeKeypad({ mode: "consult", callAvailable: true })
        var list = findChild(keypad, "callContactResults")
        verify(list)
        mouseClick(field(keypad))
        keyClick(Qt.Key_D)
        // One letter searches nothing.
        wait(300)
        compare(list.count, 0)
        verify(!list.visible)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_V)
        tryCompare(list, "count", 3)
        tryVerify(function () { return !isPolishScheduled(list) && contactRows(list).length > 0 })
        compare(contactRows(list).map(row => [row.name, row.detail]), [["Dave Lindqvist", "Phone \u00B7 +33612345678"],
                        ["Dave Lindqvist", "SIP address \u00B7 sip:dave.lindqvist@127.0.0.1"],
                        ["Davina Holm", "sip:davina.holm@127.0.0.1"]])
        compare(contactRows(list).map(row => row.Accessible.name), ["Dave Lindqvist \u00B7 Phone \u00B7 +33612345678",
                        "Dave Lindqvist \u00B7 SIP address \u00B7 sip:dave.lindqvist@127.0.0.1",
                        "Davina Holm \u00B7 sip:davina.holm@127.0.0.1"])
        verify(list.visible)
        // One under the other, none left empty for the contact without an address, the list as high as they are.
        var rowHeight = list.rowHeight
        verify(rowHeight >= 42)
        compare(contactRows(list).map(row => row.mapToItem(list.contentItem, 0, 0).y), [0, rowHeight, 2 * rowHeight])
        tryCompare(list, "height", 3 * rowHeight)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(keypad).save(snapshotDir + "/consult-contacts-offered.png")
        }
        var layout = list.parent
        var number = contactRows(list)[0]
        tryVerify(function () {
            if (isPolishScheduled(layout) || isPolishScheduled(list))
                return false
            var centre = number.mapToItem(layout, number.width / 2, number.height / 2)
            return layout.childAt(centre.x, centre.y) === list
        })
        mouseClick(number)
        compare(keypad.digits, "+33612345678")
        // The address picked is not searched again.
        wait(300)
        compare(list.count, 0)
        keyClick(Qt.Key_Return)
        compare(testCase.emitted, ["consultRequested:+33612345678"])
    }

    // The texts shown in the keypad that are not whole: elided, wider than their own box, or drawn past the button
    // they caption (the keypad for the others).
    function cutTexts(keypad) {
        var cut = []
        var walk = function (item, holder) {
            if (!item.visible || item.opacity === 0)
                return
            if (typeof item.text === "string" && item.text.length > 0 && item.truncated !== undefined
                    && item.lineCount !== undefined) {
                var left = item.horizontalAlignment === Text.AlignRight ? item.width - item.contentWidth
                         : item.horizontalAlignment === Text.AlignHCenter ? (item.width - item.contentWidth) / 2 : 0
                var top = item.verticalAlignment === Text.AlignBottom ? item.height - item.contentHeight
                        : item.verticalAlignment === Text.AlignVCenter ? (item.height - item.contentHeight) / 2 : 0
                var drawn = item.mapToItem(holder, left, top)
                if (item.truncated || item.contentWidth > item.width + 0.5 || drawn.x < -0.5 || drawn.y < -0.5
                        || drawn.x + item.contentWidth > holder.width + 0.5
                        || drawn.y + item.contentHeight > holder.height + 0.5)
                    cut.push("\"" + item.text + "\" " + item.contentWidth + "x" + item.contentHeight + " at "
                             + drawn.x + "," + drawn.y + " in " + holder.width + "x" + holder.height
                             + (item.truncated ? ", elided" : ""))
            }
            var inner = item.background !== undefined && item.contentItem !== undefined ? item : holder
            for (var i = 0; i < item.children.length; ++i)
                walk(item.children[i], inner)
        }
        walk(keypad, keypad)
        return cut
    }
    // Every text of the keypad stands whole in each mode, and so does each row of the contacts a name typed offers,
    // in the narrowest keypads the program shows (the calls window's side panels, the main window's call panel at
    // its narrowest), in English, French and German: the row of a contact's SIP address ran past the row's end and
    // was cut.
    function test_wholeWhenNarrow_data() {
        var rows = []
        for (var width of [332, 264])
            for (var language of ["", "fr", "de"])
                rows.push({ tag: (language || "en") + " " + width, language: language, width: width,
                            sipLabel: { "": "SIP address", "fr": "Adresse SIP", "de": "SIP-Adresse" }[language] })
        return rows
    }
    function test_wholeWhenNarrow(data) {
        verify(realCores.useLanguage(data.language))
        realCores.addBookContactWith({ "name": "Dave Lindqvist", "addresses": ["sip:dave.lindqvist@127.0.0.1"],
                                       "phoneNumbers": ["+33612345678"] })
        realCores.addBookContact("Davina Holm", "sip:davina.holm@127.0.0.1")
        var directory = realCores.teamDirectory([
            { "name": "Marie-Th\u00E9r\u00E8se Vandenberghe", "extension": "2041", "address": "sip:2041@pbx.test" }
        ])
        var keypad = makeKeypad({ mode: "keypad", callAvailable: true, width: data.width, staffDirectory: directory })
        for (var mode of ["keypad", "transfer", "addcall", "conference", "consult"]) {
            keypad.mode = mode
            waitForRendering(keypad)
            compare(cutTexts(keypad), [], mode)
        }
        var list = findChild(keypad, "callContactResults")
        mouseClick(field(keypad))
        keyClick(Qt.Key_D)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_V)
        tryCompare(list, "count", 2)
        tryVerify(function () { return !isPolishScheduled(list) && contactRows(list).length === 3 })
        var rows = contactRows(list)
        compare(rows.map(row => row.Accessible.name),
                ["Dave Lindqvist \u00B7 " + rows[0].modelData.label + " \u00B7 +33612345678",
                 "Dave Lindqvist \u00B7 " + data.sipLabel + " \u00B7 sip:dave.lindqvist@127.0.0.1",
                 "Davina Holm \u00B7 sip:davina.holm@127.0.0.1"])
        // One under the other, the list as high as they are.
        for (var i = 1; i < rows.length; ++i)
            compare(rows[i].mapToItem(list.contentItem, 0, 0).y, rows[i - 1].mapToItem(list.contentItem, 0, 0).y
                    + rows[i - 1].height)
        tryCompare(list, "height", rows.reduce((sum, row) => sum + row.height, 0))
        waitForRendering(keypad)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(keypad).save(snapshotDir + "/keypad-contacts-" + (data.language || "en") + "-" + data.width
                                   + ".png")
        }
        compare(cutTexts(keypad), [])
        // A member of the staff of a long name.
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (var key of [Qt.Key_V, Qt.Key_A, Qt.Key_N, Qt.Key_D])
            keyClick(key)
        var staff = findChild(keypad, "callStaffResults")
        tryCompare(staff, "count", 1)
        tryVerify(function () { return !isPolishScheduled(staff) && staff.itemAtIndex(0) && staff.height > 0 })
        compare(staff.height, staff.itemAtIndex(0).height)
        waitForRendering(keypad)
        compare(cutTexts(keypad), [])
    }
}
