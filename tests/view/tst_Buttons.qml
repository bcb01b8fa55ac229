import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle
import "qrc:/qt/qml/Talvio/view/Style/contrast.js" as Contrast
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Button family: colours from style records, content choice, focus ring,
// disabled overlay, presets, checkable, icon-only and menu-entry buttons.
TestCase {
    id: testCase
    name: "Buttons"

    // A warning of a document fails the test.
    function init() {
        failOnWarning(/.*/)
    }
    visible: true
    width: 600
    height: 400
    when: windowShown

    Component { id: buttonComponent; Button {} }
    Component { id: bigComponent; BigButton {} }
    Component { id: roundComponent; RoundButton {} }
    Component { id: checkableComponent; CheckableButton {} }
    Component { id: iconComponent; IconButton {} }
    Component { id: iconLabelComponent; IconLabelButton {} }
    Component { id: checkBoxComponent; CheckBox {} }
    Component { id: radioComponent; RadioButton {} }

    function colour(value) {
        return Qt.color(value)
    }

    function test_fallbacks_without_style() {
        var button = createTemporaryObject(buttonComponent, testCase, { text: "OK" })
        compare(button.color, colour(DefaultStyle.main1_500_main))
        compare(button.hoveredColor, Qt.darker(colour(DefaultStyle.main1_500_main), 1.05))
        compare(button.pressedColor, Qt.darker(colour(DefaultStyle.main1_500_main), 1.1))
        compare(button.textColor, colour(DefaultStyle.grey_0))
        compare(button.contentImageColor, DefaultStyle.main2_600)
        compare(button.borderColor, colour("transparent"))
        compare(button.keyboardFocusedBorderColor, colour(DefaultStyle.main2_900))
        compare(button.textFormat, Text.PlainText)
    }

    function test_style_records_data() {
        return [
            // Pressed, the panel's grey would not be read on the accent: it is lifted until it is.
            { tag: "secondary", style: ButtonStyle.secondary, color: DefaultStyle.grey_0, hoveredText: Qt.darker(colour(DefaultStyle.main1_500_main), 1.05), pressedText: Contrast.readable(DefaultStyle.grey_0, DefaultStyle.main1_500_main) },
            { tag: "noBackground", style: ButtonStyle.noBackground, color: "#00000000", hoveredText: DefaultStyle.main2_700, pressedText: DefaultStyle.main2_800 },
            // Its normal text is lifted to be read on its grey, so the hovered one is given as it was meant.
            { tag: "checkable", style: ButtonStyle.checkable, color: DefaultStyle.grey_500, hoveredText: DefaultStyle.grey_0, pressedText: DefaultStyle.grey_0 }
        ]
    }
    function test_style_records(data) {
        var button = createTemporaryObject(buttonComponent, testCase, { text: "OK", style: data.style })
        compare(button.color, colour(data.color))
        verify(Qt.colorEqual(button.hoveredTextColor, data.hoveredText), button.hoveredTextColor + " " + data.hoveredText)
        compare(button.pressedTextColor, colour(data.pressedText))
    }

    function test_image_colour_without_image_entry() {
        var button = createTemporaryObject(buttonComponent, testCase, { style: ButtonStyle.numericPad })
        compare(button.contentImageColor, DefaultStyle.main2_600)
        compare(button.hoveredImageColor, Qt.darker(DefaultStyle.main2_600, 1.05))
    }

    function test_light_border_records() {
        var button = createTemporaryObject(buttonComponent, testCase, { style: ButtonStyle.phoneRedLightBorder })
        compare(button.keyboardFocusedBorderColor, colour(DefaultStyle.main2_0))
        compare(button.color, colour(DefaultStyle.danger_500_main))
        compare(button.icon.source.toString(), AppIcons.endCall)
    }

    function test_state_precedence() {
        var button = createTemporaryObject(buttonComponent, testCase, { text: "OK", checkable: true, width: 120, height: 40 })
        mouseMove(button, 10, 10)
        tryCompare(button, "hovered", true)
        compare(button.backgroundColor, button.hoveredColor)
        button.checked = true
        compare(button.backgroundColor, button.checkedColor)
        compare(button.colorizationColor, button.checkedImageColor)
        mouseMove(testCase, 500, 390)
    }

    function test_bold_on_hover_only_for_the_presets() {
        var copy = Object.assign({}, ButtonStyle.noBackground)
        var preset = createTemporaryObject(buttonComponent, testCase, { text: "OK", width: 100, height: 40 })
        var lookalike = createTemporaryObject(buttonComponent, testCase, { text: "OK", x: 200, width: 100, height: 40 })
        preset.style = ButtonStyle.noBackground
        lookalike.style = copy
        mouseMove(preset, 10, 10)
        tryCompare(preset, "boldOnHover", true)
        mouseMove(lookalike, 10, 10)
        tryCompare(lookalike, "hovered", true)
        verify(!lookalike.boldOnHover)
        mouseMove(testCase, 500, 390)
    }

    // The label of a button without a background is bold while hovered and has its own weight again after, and
    // the button keeps one width throughout, so that its neighbours stay where they are. A menu entry lays its label
    // out in a row, whose size follows once it is polished: the width is read then.
    function test_hover_keeps_weight_and_width_data() {
        return [
            { tag: "text button", component: buttonComponent, weight: Typography.b1.weight },
            { tag: "menu entry", component: iconLabelComponent, weight: Typography.p1.weight },
            { tag: "menu entry of another weight", component: iconLabelComponent, weight: Typography.b2.weight }
        ]
    }
    function test_hover_keeps_weight_and_width(data) {
        var button = createTemporaryObject(data.component, testCase, { text: "Forgotten password", x: 20, y: 20,
                                                                       textWeight: data.weight })
        button.style = ButtonStyle.noBackground
        var label = findLabel(button, button.text)
        verify(label)
        var settledWidth = function () {
            waitForItemPolished(button.contentItem)
            return button.implicitWidth
        }
        var width = settledWidth()
        compare(label.font.weight, Math.trunc(data.weight))
        mouseMove(button, 10, button.height / 2)
        tryCompare(button, "hovered", true)
        compare(label.font.weight, Font.Bold)
        compare(settledWidth(), width)
        mouseMove(testCase, 590, 390)
        tryCompare(button, "hovered", false)
        compare(label.font.weight, Math.trunc(data.weight))
        compare(settledWidth(), width)
    }
    function findLabel(item, text) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.text === text && child.font !== undefined)
                return child
            var found = findLabel(child, text)
            if (found)
                return found
        }
        return null
    }

    function test_content_choice() {
        var button = createTemporaryObject(buttonComponent, testCase, { text: "Call" })
        button.icon.source = AppIcons.phone
        var stack = button.contentItem
        compare(stack.depth, 1)
        var both = stack.currentItem
        verify(both.implicitWidth > button.icon.width)
        button.text = ""
        verify(stack.currentItem !== both)
        compare(stack.implicitWidth, 0)
        compare(button.implicitWidth, button.leftPadding + button.rightPadding)
        button.icon.source = ""
        compare(stack.implicitWidth, 0)
        button.text = "Text"
        tryVerify(function () { return stack.implicitWidth > 0 })
        // A text button measures its label by the label itself: it holds its elision tooltip and no hidden
        // measuring copy.
        var label = stack.currentItem
        compare(label.data.length, 1)
        verify(label.naturalHeight > 0)
        compare(stack.implicitHeight, label.naturalHeight)
        // Held narrower than its text, the label still knows the width of its whole text, and its tooltip shows
        // that text while hovered.
        button.text = "Add a contact to the list"
        tryVerify(function () { return button.width === button.implicitWidth })
        label = stack.currentItem
        var whole = label.naturalWidth
        button.width = button.implicitWidth / 2
        tryVerify(function () { return label.width < whole })
        compare(label.naturalWidth, whole)
        var elision = label.data[0]
        verify(!elision.visible)
        mouseMove(button, 5, 5)
        tryCompare(elision, "visible", true)
        compare(elision.text, "Add a contact to the list")
        mouseMove(testCase, 590, 390)
        tryCompare(elision, "visible", false)
    }

    Component { id: mediumComponent; MediumButton {} }
    Component { id: smallComponent; SmallButton {} }

    function findText(item) {
        if (item instanceof Text)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findText(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // At its implicit width an icon-and-text button shows its whole label.
    function test_icon_text_label_whole_at_implicit_width_data() {
        var rows = []
        var labels = ["Edit", "OK", "Add a contact", "Wij", "Mmmm"]
        var kinds = [{ name: "base", component: buttonComponent }, { name: "big", component: bigComponent },
                     { name: "medium", component: mediumComponent }, { name: "small", component: smallComponent }]
        var styles = [{ name: "main", style: ButtonStyle.main }, { name: "tertiary", style: ButtonStyle.tertiary },
                      { name: "noBackground", style: ButtonStyle.noBackground }]
        for (var k = 0; k < kinds.length; ++k)
            for (var s = 0; s < styles.length; ++s)
                for (var l = 0; l < labels.length; ++l)
                    rows.push({ tag: kinds[k].name + " " + styles[s].name + " " + labels[l], component: kinds[k].component,
                                style: styles[s].style, label: labels[l] })
        return rows
    }
    function test_icon_text_label_whole_at_implicit_width(data) {
        var button = createTemporaryObject(data.component, testCase, { text: data.label, style: data.style })
        button.icon.source = AppIcons.pencil
        // Hovering makes the preset styles bold; the label must still fit.
        for (var hover = 0; hover < 2; ++hover) {
            if (hover)
                mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(function () { return button.width === button.implicitWidth })
            waitForRendering(button)
            var label = findText(button.contentItem.currentItem)
            verify(label !== null)
            verify(!label.truncated, data.label + " truncated at " + label.width)
            compare(label.lineCount, 1)
            verify(label.contentWidth <= label.width + 0.5, label.contentWidth + " > " + label.width)
            var inButton = label.mapToItem(button, label.width, 0)
            verify(inButton.x <= button.width - button.rightPadding + 0.5, inButton.x + " past " + (button.width - button.rightPadding))
        }
    }

    // A label longer than a button of fixed width (a long translation of "Accept" in the call notification's
    // 118-pixel buttons) is elided at the right inside the button, never drawn past it over its neighbours.
    function test_long_label_elided_in_a_fixed_width_data() {
        return [{ tag: "icon and text", icon: true }, { tag: "text alone", icon: false }]
    }
    function test_long_label_elided_in_a_fixed_width(data) {
        var row = createTemporaryQmlObject('import QtQuick; Row { spacing: 26 }', testCase)
        var buttons = []
        for (var i = 0; i < 2; ++i) {
            var button = createTemporaryObject(buttonComponent, row, {
                text: "Annehmen und gleichzeitig die Aufnahme starten", style: data.icon ? ButtonStyle.phoneGreen : ButtonStyle.main,
                width: 118, height: 32
            })
            if (data.icon)
                button.icon.source = AppIcons.phone
            buttons.push(button)
        }
        waitForRendering(row)
        for (var b = 0; b < buttons.length; ++b) {
            var label = findText(buttons[b].contentItem.currentItem)
            verify(label !== null)
            compare(label.lineCount, 1)
            verify(label.truncated, "the label is not elided")
            var right = label.mapToItem(buttons[b], label.contentWidth, 0).x
            verify(right <= buttons[b].width + 0.5, "the label ends at " + right + ", past the button's "
                   + buttons[b].width)
        }
        if (snapshotDir.length > 0)
            grabImage(row).save(snapshotDir + "/button-long-label-" + (data.icon ? "icon" : "text") + ".png")
    }

    function test_focus_ring() {
        var first = createTemporaryObject(buttonComponent, testCase, { text: "A" })
        var button = createTemporaryObject(buttonComponent, testCase, { text: "B", x: 100 })
        button.forceActiveFocus()
        verify(!button.keyboardFocus)
        first.forceActiveFocus(Qt.TabFocusReason)
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(button.keyboardFocus)
        var background = button.background.item.children[0]
        compare(background.border.width, Utils.getSizeWithScreenRatio(3))
        compare(background.border.color, button.keyboardFocusedBorderColor)
    }

    function test_disabled_overlay() {
        var opaque = createTemporaryObject(buttonComponent, testCase, { text: "A", enabled: false })
        var clear = createTemporaryObject(buttonComponent, testCase, { text: "B", enabled: false, style: ButtonStyle.noBackground })
        function overlay(button) {
            for (var i = 0; i < button.children.length; ++i)
                if (button.children[i].z === 1 && button.children[i].opacity === 0.5)
                    return button.children[i]
            return null
        }
        verify(overlay(opaque).visible)
        verify(!overlay(clear).visible)
        verify(!opaque.hoverEnabled)
    }

    function test_radius() {
        var button = createTemporaryObject(buttonComponent, testCase, { height: 31 })
        compare(button.radius, 16)
        button.height = 32
        compare(button.radius, 16)
    }

    function test_presets() {
        var big = createTemporaryObject(bigComponent, testCase, { text: "Go" })
        compare(big.textSize, Typography.b1.pixelSize)
        compare(big.leftPadding, Utils.getSizeWithScreenRatio(20))
        compare(big.icon.width, Utils.getSizeWithScreenRatio(24))
        var round = createTemporaryObject(roundComponent, testCase, { width: 30, text: "x" })
        compare(round.height, 30)
        compare(round.radius, 60)
        round.width = 40
        compare(round.height, 40)
    }

    function test_checkable_button() {
        var button = createTemporaryObject(checkableComponent, testCase, { width: 55, iconUrl: AppIcons.microphone,
                                                                          checkedIconUrl: AppIcons.microphoneSlash })
        compare(button.icon.width, 32)
        compare(button.icon.source.toString(), AppIcons.microphone)
        compare(button.backgroundColor, colour(DefaultStyle.grey_500))
        button.checked = true
        compare(button.icon.source.toString(), AppIcons.microphoneSlash)
        compare(button.backgroundColor, colour(DefaultStyle.grey_500))
        var single = createTemporaryObject(checkableComponent, testCase, { width: 25, iconUrl: AppIcons.camera })
        compare(single.icon.width, 14)
        single.checked = true
        compare(single.backgroundColor, colour(DefaultStyle.main2_400))
        var unstyled = createTemporaryObject(checkableComponent, testCase, { width: 25, style: null })
        compare(unstyled.color, colour(DefaultStyle.grey_500))
        compare(unstyled.contentImageColor, DefaultStyle.grey_0)
    }

    function test_icon_button() {
        var button = createTemporaryObject(iconComponent, testCase, { width: 45, height: 45, text: "hidden" })
        button.icon.source = AppIcons.phone
        compare(button.radius, Utils.getSizeWithScreenRatio(5))
        compare(button.background.color, colour("#00000000"))
        compare(button.contentItem.colorizationColor, DefaultStyle.main2_500_main)
        button.forceActiveFocus()
        compare(button.background.color, colour(DefaultStyle.main2_100))
    }

    function test_icon_label_button() {
        var button = createTemporaryObject(iconLabelComponent, testCase)
        button.icon.source = AppIcons.copy
        compare(button.implicitWidth, button.icon.width + 2 * button.spacing + button.leftPadding + button.rightPadding)
        button.inverseLayout = true
        compare(button.contentItem.layoutDirection, Qt.RightToLeft)
        button.text = "<b>Copy</b>"
        compare(button.contentItem.children[1].textFormat, Text.PlainText)
    }

    function test_check_box() {
        var box = createTemporaryObject(checkBoxComponent, testCase, { width: 60, height: 40 })
        var area = box.indicator.children[0]
        compare(box.indicator.width, Utils.getSizeWithScreenRatio(20))
        compare(box.indicator.x, (60 - box.indicator.width) / 2)
        compare(area.border.color, colour(DefaultStyle.main1_500_main))
        compare(area.border.width, Utils.getSizeWithScreenRatio(2))
        box.checked = true
        compare(area.color, colour(DefaultStyle.main1_500_main))
        verify(area.children[0].visible)
        box.forceActiveFocus()
        compare(area.border.color, colour(DefaultStyle.main1_700))
        compare(area.border.width, Utils.getSizeWithScreenRatio(3))
    }

    function test_radio_button() {
        var radio = createTemporaryObject(radioComponent, testCase, { color: DefaultStyle.main1_500_main, checkable: false })
        var ring = radio.indicator.children[0]
        compare(ring.width, Utils.getSizeWithScreenRatio(16))
        verify(!ring.children[0].visible)
        mouseClick(radio, 5, radio.height / 2)
        verify(!radio.checked)
        radio.checked = true
        verify(ring.children[0].visible)
        compare(ring.children[0].x, ring.width / 4)
    }

    Component {
        id: securityComponent
        Item {
            width: 800
            height: 200
            property alias first: first
            property alias second: second
            SecurityRadioButton { id: first; title: "End to end encryption"; contentText: "Private"; imgUrl: AppIcons.chiffrement; color: DefaultStyle.info_500_main; checked: true }
            SecurityRadioButton { id: second; x: 400; title: "Interoperable"; contentText: "Open"; imgUrl: AppIcons.interoperable; color: DefaultStyle.main1_500_main }
        }
    }
    Component { id: helpTileComponent; HelpIconLabelButton { title: "Help"; iconSource: AppIcons.info } }

    function test_security_choice() {
        var pair = createTemporaryObject(securityComponent, testCase)
        compare(pair.first.background.border.color, Qt.color(DefaultStyle.info_500_main))
        var clicked = 0
        pair.second.clicked.connect(function () { ++clicked })
        mouseClick(pair.second, 50, 50)
        verify(pair.second.checked)
        verify(!pair.first.checked)
        compare(pair.first.background.border.color, Qt.color("transparent"))
        mouseClick(pair.second, 50, 50)
        verify(pair.second.checked)
        compare(clicked, 0)
    }

    function test_help_tile() {
        var tile = createTemporaryObject(helpTileComponent, testCase)
        var clicks = 0
        tile.clicked.connect(function () { ++clicks })
        mouseClick(tile)
        compare(clicks, 1)
        tile.forceActiveFocus()
        verify(tile.shadowEnabled)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(clicks, 3)
        verify(!tile.contentItem.children[1].children[1].visible)
        tile.enabled = false
        mouseClick(tile)
        compare(clicks, 3)
    }

    // Hovered or focused, the tile is marked by a plain ground under it and stays sharp: around the title's letters
    // there is that ground alone, no shadow or blurred copy of the letters.
    function test_help_tile_marked_sharp_data() {
        return [{ tag: "hovered", focus: false }, { tag: "focused", focus: true }]
    }
    function test_help_tile_marked_sharp(data) {
        var tile = createTemporaryObject(helpTileComponent, testCase, { x: 40, y: 40 })
        waitForRendering(tile)
        var title = tile.contentItem.children[1].children[0]
        var box = title.mapToItem(testCase, 0, 0)
        var plain = grabImage(testCase)
        var ground = String(plain.pixel(box.x - 2, box.y - 2))
        if (data.focus) {
            mouseMove(testCase, 5, 5)
            keyClick(Qt.Key_Tab)
            tryVerify(function () { return tile.activeFocus })
        } else {
            mouseMove(tile, 2, 2)
        }
        tryVerify(function () { return tile.shadowEnabled })
        waitForRendering(tile)
        var marked = grabImage(testCase)
        var under = marked.pixel(box.x - 2, box.y - 2)
        verify(String(under) !== ground, "marked")
        // The letters are lighter than the ground: their smoothed edges may lighten it, a shadow darkens it.
        var darker = []
        for (var y = Math.floor(box.y); y < box.y + title.height; ++y)
            for (var x = Math.floor(box.x); x < box.x + title.width; ++x) {
                var c = marked.pixel(x, y)
                if (String(plain.pixel(x, y)) === ground && c.r + c.g + c.b < under.r + under.g + under.b - 0.01)
                    darker.push(x + "," + y + " " + c)
            }
        compare(darker.length, 0, darker.slice(0, 5).join(" "))
    }

    Component {
        id: hintComponent
        Button {
            text: "Call"
            width: 40
            height: 30
            ToolTip.text: "Call Alice"
        }
    }

    // The hint shows while hovered; the elision tooltip too when the text is cut.
    function test_tooltips() {
        var button = createTemporaryObject(hintComponent, testCase)
        var hint = null
        for (var i = 0; i < button.data.length; ++i)
            if (button.data[i].delay === 500 && button.data[i].text === "Call Alice")
                hint = button.data[i]
        verify(hint !== null)
        verify(!hint.visible)
        mouseMove(button, 5, 5)
        tryCompare(hint, "visible", true, 2000)
        mouseMove(testCase, 590, 390)
        tryCompare(hint, "visible", false)
        button.enabled = false
        mouseMove(button, 5, 5)
        wait(700)
        verify(!hint.visible)
    }
}
