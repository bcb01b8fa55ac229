import QtQuick
import QtTest
import BrevaneTest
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
        // Disabled, it is dimmed as a disabled switch is.
        compare(slider.background.opacity, 1)
        slider.enabled = false
        compare(slider.background.opacity, 0.3)
        compare(slider.handle.opacity, 0.3)
        slider.enabled = true
        compare(slider.handle.opacity, 1)
    }

    function test_label_button() {
        var control = createTemporaryObject(labelButtonComponent, testCase)
        compare(control.button.Accessible.name, "Call")
        compare(control.text.text, "Call")
        compare(control.button.contentImageColor, DefaultStyle.main2_600)
        compare(control.button.width, Utils.getSizeWithScreenRatio(56))
    }

    Component {
        id: countryComponent
        CountryIndicatorCombobox {
            width: 110
            height: 48
        }
    }
    Component {
        id: phoneNumbersComponent
        PhoneNumberProxy {}
    }

    // The dial plans arrive after the selector was made; until then nothing is chosen.
    function test_country_selector_data() {
        return [
            { tag: "France", code: "33", expected: "33" },
            { tag: "empty", code: "", expected: "" },
            { tag: "unknown", code: "99999", expected: "" }
        ]
    }
    function test_country_selector(data) {
        var selector = createTemporaryObject(countryComponent, testCase, { defaultCallingCode: data.code })
        compare(selector.currentIndex, -1)
        compare(selector.text, "")
        tryVerify(function () { return selector.model.count > 0 })
        var first = selector.model.getAt(0)
        var expected = data.expected !== "" ? data.expected : first.countryCallingCode
        compare(selector.text, expected)
        compare(findChild(selector.contentItem, "countryCode").text, "+" + expected)
        verify(findChild(selector.contentItem, "countryFlag").text.length > 0)
        // Neither background nor border without the filled look and keyboard focus.
        var background = findChild(selector, "countryBackground")
        compare(background.color, Qt.color("transparent"))
        compare(background.border.color, Qt.color("transparent"))
        // A pick ends the preselection.
        selector.currentIndex = 3
        var picked = selector.text
        var pickedFlag = findChild(selector.contentItem, "countryFlag").text
        selector.defaultCallingCode = "1"
        compare(selector.text, picked)
        // Other rows under the same index (the list filtered): the country shown is the one now at that index.
        selector.model.filterText = "an"
        verify(selector.model.count > 3)
        compare(selector.currentIndex, 3)
        var now = selector.model.getAt(3)
        verify(now.flag !== pickedFlag)
        compare(selector.text, now.countryCallingCode)
        compare(findChild(selector.contentItem, "countryCode").text, "+" + now.countryCallingCode)
        compare(findChild(selector.contentItem, "countryFlag").text, now.flag)
        selector.model.filterText = ""
    }

    function test_phone_number_proxy() {
        var proxy = createTemporaryObject(phoneNumbersComponent, testCase)
        compare(proxy.count, 0)
        compare(proxy.findIndexByCountryCallingCode("33"), -1)
        tryVerify(function () { return proxy.count > 0 })
        var all = proxy.count
        // Sorted by country name as the language orders names (the tests' C.UTF-8: the common order of every
        // language), a letter with a diacritic among the others: each name between the two it stands between.
        var countries = []
        for (var i = 0; i < all; ++i)
            countries.push(proxy.getAt(i).country)
        const between = [["Afghanistan", "\u00C5land Islands", "Albania"],
                         ["Costa Rica", "C\u00F4te d'Ivoire", "Croatia"],
                         ["Qatar", "R\u00E9union", "Romania"],
                         ["San Marino", "S\u00E3o Tom\u00E9 and Pr\u00EDncipe", "Saudi Arabia"]]
        for (const names of between)
            compare(countries.slice(countries.indexOf(names[0]), countries.indexOf(names[0]) + 3), names)
        compare(countries[all - 1], "Zimbabwe")
        var france = proxy.findIndexByCountryCallingCode("33")
        verify(france >= 0)
        compare(proxy.getAt(france).countryCallingCode, "33")
        compare(proxy.findIndexByCountryCallingCode("+33"), -1)
        compare(proxy.findIndexByCountryCallingCode(""), -1)
        proxy.filterText = "*"
        compare(proxy.count, all)
        proxy.filterText = "fran"
        verify(proxy.count >= 1)
        compare(proxy.getAt(0).countryCallingCode, "33")
        // Taken literally, not as an expression.
        proxy.filterText = "("
        for (var j = 0; j < proxy.count; ++j)
            verify(proxy.getAt(j).country.indexOf("(") >= 0)
        proxy.filterText = "zz(q"
        compare(proxy.count, 0)
        proxy.filterText = "germ"
        compare(proxy.findIndexByCountryCallingCode("33"), -1)
    }
}
