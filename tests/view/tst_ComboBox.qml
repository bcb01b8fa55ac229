import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The combo box: current-item resolution over arrays, strings and list models,
// accessible name, keys, border precedence and drop-down height.
TestCase {
    id: testCase
    name: "ComboBox"
    visible: true
    width: 600
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: comboComponent; ComboBox { width: 200; height: 49 } }

    // A list model of the object model: rows only through getAt.
    QtObject {
        id: listModel
        property int length: 0
        function getAt(index) {
            return index >= 0 && index < 2 ? ({ display_name: index === 0 ? "Mic" : "Headset" }) : undefined
        }
    }

    function fieldText(combo) {
        return combo.contentItem.children[2].text
    }

    function test_objects_with_images() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: [{ text: "item 1", img: AppIcons.info }, { text: "item 2", img: AppIcons.info }] })
        compare(fieldText(combo), "item 1")
        compare(combo.contentItem.children[0].imageSource.toString(), AppIcons.info)
        combo.currentIndex = 1
        compare(fieldText(combo), "item 2")
        combo.currentIndex = -1
        compare(fieldText(combo), "item 2")
    }

    function test_strings_and_list_models() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: ["camera A", "camera B"] })
        compare(fieldText(combo), "camera A")
        verify(!combo.contentItem.children[0].visible)
        var devices = createTemporaryObject(comboComponent, testCase, { textRole: "display_name", model: listModel })
        devices.currentIndex = 1
        compare(fieldText(devices), "Headset")
        // Plain strings with a text role: each string is its own text.
        var named = createTemporaryObject(comboComponent, testCase, { textRole: "display_name", model: ["Grid", "Speaker"] })
        compare(fieldText(named), "Grid")
        named.currentIndex = 1
        compare(fieldText(named), "Speaker")
    }

    function test_constant_image() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: [{ text: "a" }, { text: "b" }], constantImageSource: AppIcons.globe })
        compare(combo.contentItem.children[0].imageSource.toString(), AppIcons.globe)
        combo.constantImageSource = ""
        compare(combo.contentItem.children[0].imageSource.toString(), AppIcons.globe)
        combo.currentIndex = 1
        compare(combo.contentItem.children[0].imageSource.toString(), "")
    }

    function test_accessible_name_stays_bound() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: ["x", "y"], accessibleLabel: "Camera" })
        compare(combo.Accessible.name, "Camera current value x")
        combo.currentIndex = 1
        combo.accessibleLabel = "Video"
        compare(combo.generateAccessibleName(), combo.Accessible.name)
    }

    function test_keys_open_and_choose() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: ["x", "y", "z"] })
        combo.forceActiveFocus(Qt.TabFocusReason)
        verify(combo.keyboardFocus)
        compare(combo.background.children[0].border.width, Utils.getSizeWithScreenRatio(3))
        keyClick(Qt.Key_Space)
        tryCompare(combo.popup, "opened", true)
        tryCompare(combo.listView, "activeFocus", true)
        compare(combo.background.children[0].border.color, Qt.color(DefaultStyle.main1_500_main))
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentIndex, 1)
        compare(fieldText(combo), "y")
    }

    function test_radius_and_popup_height() {
        var combo = createTemporaryObject(comboComponent, testCase, { model: ["x"] })
        compare(combo.background.children[0].radius, 25)
        var many = []
        for (var i = 0; i < 40; ++i)
            many.push("row " + i)
        combo.model = many
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        compare(combo.popup.implicitHeight, testCase.Window.height)
        combo.popup.close()
    }
}
