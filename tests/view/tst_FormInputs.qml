import QtQuick
import QtTest
import BrevaneTest
import Talvio

// Text fields that write into their owner, the decorated field's messages, the
// time picker's limits and the phone-number field.
TestCase {
    id: testCase
    name: "FormInputs"
    visible: true
    width: 500
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: ownerComponent
        QtObject {
            property var value
            property int writes: 0
            onValueChanged: ++writes
        }
    }
    Component {
        id: decoratedComponent
        Item {
            width: 300
            height: 100
            property var owner: []
            property bool mandatory: false
            property alias field: field
            property alias elsewhere: elsewhere
            DecoratedTextField {
                id: field
                width: 300
                propertyOwner: parent.owner
                canBeEmpty: !parent.mandatory
                toValidate: parent.mandatory
            }
            // Where the focus goes when the user leaves the field.
            TextInput {
                id: elsewhere
                y: 80
                width: 300
                height: 20
            }
        }
    }
    Component {
        id: timeComponent
        TimeComboBox {
            width: 94
            height: 30
        }
    }
    Component {
        id: phoneComponent
        PhoneNumberInput {
            width: 346
        }
    }

    // What the field shows of a stored value, and whether a validation of that
    // same text writes it again.
    function test_storedValue_data() {
        return [
            { tag: "text", value: "abc", shown: "abc" },
            { tag: "zero", value: 0, shown: "0" },
            { tag: "false", value: false, shown: "false" },
            { tag: "missing", value: undefined, shown: "" },
            { tag: "null", value: null, shown: "" },
        ]
    }
    function test_storedValue(data) {
        var owner = ownerComponent.createObject(testCase, { value: data.value })
        owner.writes = 0
        var holder = createTemporaryObject(decoratedComponent, testCase, { owner: owner })
        var inner = findChild(holder.field, "decoratedTextField")
        compare(inner.text, data.shown)
        // Validating the text shown writes nothing when it is what is stored.
        inner.accepted()
        if (data.value !== undefined && data.value !== null)
            compare(owner.writes, 0)
        owner.destroy()
    }

    function test_messages_data() {
        return [
            { tag: "empty refused", canBeEmpty: false, text: "", valid: true, message: "cannot be empty", written: false },
            { tag: "empty but invalid", canBeEmpty: true, text: "", valid: false, message: "Unknown format", written: false },
            { tag: "invalid", canBeEmpty: true, text: "x y", valid: false, message: "Unknown format", written: false },
            { tag: "valid", canBeEmpty: true, text: "sip.pbx.test", valid: true, message: "", written: true },
        ]
    }
    function test_messages(data) {
        var owner = ownerComponent.createObject(testCase, { value: "old" })
        var holder = createTemporaryObject(decoratedComponent, testCase)
        var field = holder.field
        field.propertyOwner = owner
        field.canBeEmpty = data.canBeEmpty
        field.isValid = function (text) { return data.valid }
        var inner = findChild(field, "decoratedTextField")
        inner.forceActiveFocus()
        inner.text = data.text
        inner.accepted()
        compare(owner.value, data.written ? data.text : "old")
        // Shown once the user leaves the field, not while they are in it.
        compare(field.errorMessage, "")
        holder.elsewhere.forceActiveFocus()
        compare(field.errorMessage, data.message)
        // Typing again removes the message.
        inner.text = data.text + "1"
        compare(field.errorMessage, "")
        owner.destroy()
    }

    // A field the user has not reached shows no error, however long the form stays open (a mandatory field still
    // empty), until the form asks for it (revealError, as a Save does); text typed and left unchecked is checked on
    // leaving, at once.
    function test_errorsOnceLeftOrAsked() {
        var owner = ownerComponent.createObject(testCase, { value: "" })
        var holder = createTemporaryObject(decoratedComponent, testCase, { owner: owner, mandatory: true })
        var field = holder.field
        var inner = findChild(field, "decoratedTextField")
        var checked = signalSpy.createObject(testCase, { target: inner, signalName: "validationChecked" })
        // The first check of the empty field comes after the pause; nothing shows, then or a while later.
        tryCompare(checked, "count", 1)
        compare(checked.signalArguments[0][0], false)
        wait(inner.idleTimeOut * 3)
        compare(field.errorMessage, "")
        field.revealError()
        compare(field.errorMessage, "cannot be empty")

        field.isValid = function (text) { return text.indexOf(" ") < 0 }
        inner.forceActiveFocus()
        inner.text = "x y"
        holder.elsewhere.forceActiveFocus()
        compare(field.errorMessage, "Unknown format")
        owner.destroy()
        checked.destroy()
    }
    Component {
        id: signalSpy
        SignalSpy {}
    }

    function test_validatesOncePerPause() {
        var owner = ownerComponent.createObject(testCase, { value: "" })
        owner.writes = 0
        var holder = createTemporaryObject(decoratedComponent, testCase)
        holder.field.propertyOwner = owner
        holder.field.toValidate = true
        var inner = findChild(holder.field, "decoratedTextField")
        var checks = 0
        inner.validationChecked.connect(function () { ++checks })
        inner.text = "a"
        inner.text = "ab"
        inner.text = "abc"
        compare(checks, 0)
        tryCompare(owner, "value", "abc")
        compare(owner.writes, 1)
        compare(checks, 1)
        owner.destroy()
    }

    // A clock time, as the picker holds them: the day and time in the UTC fields.
    function at(h, m) {
        return new Date(Date.UTC(2030, 5, 10, h, m, 0))
    }
    function test_timeLimits_data() {
        return [
            { tag: "inside", min: [9, 0], max: [23, 59], set: [10, 30], shown: "10:30" },
            { tag: "before the earliest", min: [9, 0], max: [23, 59], set: [8, 0], shown: "09:00" },
            { tag: "after the latest", min: [9, 0], max: [18, 0], set: [19, 0], shown: "18:00" },
            { tag: "on the earliest", min: [9, 0], max: null, set: [9, 0], shown: "09:00" },
            { tag: "crossed bounds settle on the earliest", min: [23, 59], max: [23, 0], set: [23, 30], shown: "23:59" },
            { tag: "no bounds", min: null, max: null, set: [0, 0], shown: "00:00" },
        ]
    }
    function test_timeLimits(data) {
        var picker = createTemporaryObject(timeComponent, testCase, {
            minTime: data.min ? at(data.min[0], data.min[1]) : null,
            maxTime: data.max ? at(data.max[0], data.max[1]) : null
        })
        picker.selectedDateTime = at(data.set[0], data.set[1])
        compare(picker.selectedTimeString, data.shown)
        compare(findChild(picker, "timeInput").text, data.shown)
    }

    function test_typedTime_data() {
        return [
            { tag: "typed", typed: "0903", shown: "09:03" },
            { tag: "hour past 23", typed: "2930", shown: "23:30" },
            { tag: "minute past 59", typed: "1075", shown: "10:59" },
            { tag: "emptied", typed: "", shown: "00:00" },
        ]
    }
    function test_typedTime(data) {
        var picker = createTemporaryObject(timeComponent, testCase)
        picker.selectedDateTime = at(12, 0)
        var input = findChild(picker, "timeInput")
        input.forceActiveFocus()
        input.selectAll()
        keyClick(Qt.Key_Delete)
        for (var i = 0; i < data.typed.length; ++i)
            keyClick(data.typed[i])
        keyClick(Qt.Key_Return)
        compare(picker.selectedTimeString, data.shown)
    }

    function test_halfHourRowsAfterTheEarliest() {
        var picker = createTemporaryObject(timeComponent, testCase, { minTime: at(10, 0) })
        picker.selectedDateTime = at(12, 0)
        picker.popup.open()
        tryCompare(picker.popup, "opened", true)
        var list = picker.listView
        var shown = 0
        for (var i = 0; i < 48; ++i) {
            list.positionViewAtIndex(i, 0)
            var row = list.itemAtIndex(i)
            if (row && row.visible)
                ++shown
        }
        // 10:30 to 23:30.
        compare(shown, 27)
    }

    function test_phoneNumberDigitsOnly() {
        var input = createTemporaryObject(phoneComponent, testCase, { initialPhoneNumber: "0612" })
        var field = findChild(input, "phoneNumberField")
        compare(input.phoneNumber, "0612")
        field.forceActiveFocus()
        field.cursorPosition = field.text.length
        keyClick("3")
        keyClick("a")
        keyClick("+")
        keyClick(" ")
        compare(input.phoneNumber, "06123")
        input.errorMessage = "Please enter a phone number"
        compare(input.errorMessage, "Please enter a phone number")
    }
}
