import QtQuick
import QtTest
import BrevaneTest
import Talvio

// One entry of the settings menu.
TestCase {
    id: testCase
    name: "SettingsMenuItem"
    visible: true
    width: 400
    height: 300
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: entryComponent
        Item {
            width: 300
            height: 60
            property alias entry: entry
            property int selections: 0
            SettingsMenuItem {
                id: entry
                titleText: "Audio"
                onSelected: parent.selections++
            }
        }
    }

    function test_activation_data() {
        return [{ tag: "return", key: Qt.Key_Return, count: 1 }, { tag: "enter", key: Qt.Key_Enter, count: 1 },
                { tag: "space", key: Qt.Key_Space, count: 1 }, { tag: "other key", key: Qt.Key_A, count: 0 }]
    }
    function test_activation(data) {
        var holder = createTemporaryObject(entryComponent, testCase)
        holder.entry.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        compare(holder.selections, data.count)
        mouseClick(holder.entry)
        compare(holder.selections, data.count + 1)
    }

    function test_look() {
        var holder = createTemporaryObject(entryComponent, testCase)
        var entry = holder.entry
        compare(entry.width, 300)
        compare(entry.Accessible.name, "Audio settings")
        var background = findChild(entry, "background")
        compare(background.visible, false)
        entry.isSelected = true
        compare(background.visible, true)
        verify(Qt.colorEqual(background.color, DefaultStyle.main2_200))
        compare(background.borderWidth, 0)
        entry.forceActiveFocus(Qt.TabFocusReason)
        verify(entry.keyboardOtherFocus)
        verify(background.borderWidth > 0)
        entry.titleText = ""
        compare(entry.Accessible.name, " settings")
        entry.visible = false
        compare(entry.height, 0)
    }
}
