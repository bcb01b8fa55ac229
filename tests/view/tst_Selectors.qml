import QtQuick
import QtTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Switch, slider and the captioned round button.
TestCase {
    id: testCase
    name: "Selectors"
    visible: true
    width: 600
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: switchComponent; Switch { text: "Enabled" } }
    Component { id: sliderComponent; Slider { width: 200 } }
    Component { id: labelButtonComponent; LabelButton { label: "Call" } }

    function test_switch_geometry_and_states() {
        var control = createTemporaryObject(switchComponent, testCase)
        var indicator = control.indicator
        compare(indicator.height, Utils.getSizeWithScreenRatio(20))
        compare(indicator.width, Math.round(indicator.height * 1.6))
        var track = indicator.children[0]
        var knob = track.children[0]
        compare(track.color, Qt.color(DefaultStyle.main2_400))
        compare(knob.x, knob.margin)
        control.toggle()
        compare(track.color, Qt.color(DefaultStyle.success_500_main))
        tryCompare(knob, "x", track.width - knob.width - knob.margin)
        // Focus by keyboard: a ring and no shadow; by mouse or code: a shadow.
        control.forceActiveFocus(Qt.TabFocusReason)
        compare(track.border.width, Utils.getSizeWithScreenRatio(3))
        verify(!control.shadowEnabled)
        testCase.forceActiveFocus()
        control.forceActiveFocus(Qt.MouseFocusReason)
        compare(track.border.width, 0)
        verify(control.shadowEnabled)
        control.enabled = false
        compare(control.contentItem.opacity, 0.3)
    }

    function test_slider() {
        var slider = createTemporaryObject(sliderComponent, testCase, { value: 0.5 })
        var track = slider.background.children[0]
        var fill = track.children[0]
        compare(slider.background.height, Utils.getSizeWithScreenRatio(4))
        compare(fill.width, track.width * 0.5)
        compare(slider.handle.x, slider.leftPadding + 0.5 * (slider.availableWidth - slider.handle.width))
        slider.value = 0
        compare(fill.width, 0)
        slider.forceActiveFocus(Qt.TabFocusReason)
        compare(slider.handle.children[0].border.width, Utils.getSizeWithScreenRatio(3))
        verify(slider.handle.children[1].visible)
    }

    function test_label_button() {
        var control = createTemporaryObject(labelButtonComponent, testCase)
        compare(control.button.Accessible.name, "Call")
        compare(control.text.text, "Call")
        compare(control.button.contentImageColor, DefaultStyle.main2_600)
        compare(control.button.width, Utils.getSizeWithScreenRatio(56))
    }
}
