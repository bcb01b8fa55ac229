import QtQuick
import QtTest
import Talvio

// The group naming and participant picking form.
TestCase {
    id: testCase
    name: "GroupCreationForm"
    visible: true
    width: 800
    height: 700
    when: windowShown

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
        picker.addParticipant("sip:a@127.0.0.1")
        picker.addParticipant("sip:b@127.0.0.1")
        picker.addParticipant("sip:c@127.0.0.1")
        picker.addParticipant("sip:c@127.0.0.1")
        compare(form.selectedParticipantsCount, 3)
        picker.removeParticipant("sip:b@127.0.0.1")
        compare(form.selectedParticipantsCount, 2)
        compare(picker.selectedParticipants, ["sip:a@127.0.0.1", "sip:c@127.0.0.1"])
        // A copy, not a binding: a written value stays until the picker's count changes.
        form.selectedParticipantsCount = 7
        compare(form.selectedParticipantsCount, 7)
        picker.addParticipant("sip:d@127.0.0.1")
        compare(form.selectedParticipantsCount, 3)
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
