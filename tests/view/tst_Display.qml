import QtQuick
import QtQuick.Layouts
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Text presets and the icon item.
TestCase {
    id: testCase
    name: "Display"

    // A warning of a document fails the test.
    function init() {
        failOnWarning(/.*/)
    }
    visible: true
    width: 400
    height: 400
    when: windowShown

    Component {
        id: textComponent
        Text {}
    }
    Component {
        id: layoutTextComponent
        RowLayout {
            width: 300
            property alias label: label
            Text {
                id: label
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Alice"
            }
        }
    }
    Component {
        id: temporaryComponent
        TemporaryText {}
    }
    Component {
        id: imageComponent
        EffectImage {}
    }
    Component {
        id: tipComponent
        ToolTip {}
    }

    function test_text_defaults() {
        var text = createTemporaryObject(textComponent, testCase, { text: "<b>Alice</b>" })
        compare(text.textFormat, Text.PlainText)
        compare(text.font.family, DefaultStyle.defaultFont)
        compare(text.color, Qt.color(DefaultStyle.main2_600))
        compare(text.wrapMode, Text.Wrap)
        compare(text.elide, Text.ElideRight)
        verify(text.width > 0)
        // As wide as its text on one line.
        compare(text.width, text.implicitWidth)
        text.scaleLettersFactor = 2
        var height = text.height
        compare(text.transform[0].yScale, 2)
        compare(text.height, height)
    }

    // A text stretched by a layout keeps the layout's width, and so its
    // alignment, whatever its text becomes.
    function test_text_keeps_layout_width() {
        var row = createTemporaryObject(layoutTextComponent, testCase)
        tryCompare(row.label, "width", 300)
        var texts = ["Bob", "A much longer name than before", "", "Eve"]
        for (var i = 0; i < texts.length; ++i) {
            row.label.text = texts[i]
            compare(row.label.width, 300, "text: " + texts[i])
            waitForRendering(row)
            compare(row.label.width, 300, "text after layout: " + texts[i])
        }
    }

    function test_temporary_text() {
        var text = createTemporaryObject(temporaryComponent, testCase)
        verify(!text.isVisible)
        text.setText("first")
        verify(text.isVisible)
        compare(text.color, Qt.color(DefaultStyle.danger_500_main))
        text.setText("")
        compare(text.text, "")
        verify(!text.isVisible)
        // Cleared 5 s after it was set: here after a shorter time, by the same timer.
        var timer = findChild(text, "autoHideTimer")
        compare(timer.interval, 5000)
        timer.interval = 1000
        text.text = "shown"
        tryCompare(text, "text", "", 2000)
    }

    function test_temporary_text_restarts_on_change() {
        var text = createTemporaryObject(temporaryComponent, testCase)
        var timer = findChild(text, "autoHideTimer")
        timer.interval = 1000
        text.setText("first")
        wait(500)
        text.setText("second")
        wait(750)
        compare(text.text, "second")
        tryCompare(text, "text", "", 2000)
    }

    function test_tooltip() {
        var tip = createTemporaryObject(tipComponent, testCase, { text: "<img src='http://127.0.0.1/x.png'>Bob" })
        compare(tip.delay, 800)
        compare(tip.background.opacity, 0.7)
        compare(tip.contentItem.textFormat, Text.PlainText)
        compare(tip.contentItem.opacity, 1)
    }

    function test_effect_image_modes_data() {
        return [
            { tag: "no colour", props: {}, colouring: false, colour: "#000000" },
            { tag: "null colour", props: { colorizationColor: null }, colouring: false, colour: "#000000" },
            { tag: "empty colour", props: { colorizationColor: "" }, colouring: true, colour: "#000000" },
            { tag: "colour", props: { colorizationColor: "#DD5F5F" }, colouring: true, colour: "#dd5f5f" },
            { tag: "forced on", props: { useColor: true }, colouring: true, colour: "#000000" },
            { tag: "forced off", props: { useColor: false, colorizationColor: "#DD5F5F" }, colouring: false, colour: "#000000" }
        ]
    }
    function test_effect_image_modes(data) {
        var props = data.props
        props.width = 24
        props.height = 24
        props.imageSource = AppIcons.closeX
        var item = createTemporaryObject(imageComponent, testCase, props)
        var picture = item.children[0]
        var effect2 = item.children[2]
        // Without shaders the picture is shown itself, coloured by the image provider.
        var software = item.GraphicsInfo.api === GraphicsInfo.Software
        compare(picture.visible, !data.colouring || software)
        compare(effect2.visible, data.colouring && !software)
        compare(effect2.colorization, data.colouring ? 1.0 : 0.0)
        compare(effect2.colorizationColor, Qt.color(data.colour))
        compare(item.children[1].visible, false)
    }

    // The picture is drawn in the colour whatever the renderer: with shaders by the effects, without them (the
    // software renderer) by the image provider, which then receives the colour with the picture's name.
    function test_effect_image_drawn_in_colour() {
        var item = createTemporaryObject(imageComponent, testCase, { width: 48, height: 48, imageSource: AppIcons.closeX,
                                                                     colorizationColor: "#DD5F5F" })
        var picture = item.children[0]
        var software = item.GraphicsInfo.api === GraphicsInfo.Software
        compare(item.tintedByProvider, software)
        compare(String(picture.source), software ? AppIcons.closeX + "?color=dd5f5f" : AppIcons.closeX)
        tryCompare(item, "isImageReady", true)
        // The middle of the cross.
        tryVerify(function () {
            var pixel = grabImage(item).pixel(24, 24)
            return Math.abs(pixel.r - 0xdd / 255) < 0.03 && Math.abs(pixel.g - 0x5f / 255) < 0.03
                    && Math.abs(pixel.b - 0x5f / 255) < 0.03
        }, 3000)
        item.colorizationColor = DefaultStyle.danger_700
        if (software)
            compare(String(picture.source), AppIcons.closeX + "?color=9e3548")
        // Pictures of other sources are left to the effects.
        item.imageSource = "qrc:/data/image/x.svg"
        verify(!item.tintedByProvider)
        compare(String(picture.source), "qrc:/data/image/x.svg")
    }

    function test_effect_image_geometry_and_readiness() {
        var item = createTemporaryObject(imageComponent, testCase, { width: 40, height: 40, imageWidth: 20, imageHeight: 20 })
        verify(!item.isImageReady)
        item.imageSource = AppIcons.phone
        tryCompare(item, "isImageReady", true)
        var picture = item.children[0]
        compare(picture.x, 10)
        compare(picture.y, 10)
        compare(picture.sourceSize.width, 20)
        compare(picture.fillMode, Image.PreserveAspectFit)
        ignoreWarning(new RegExp("Cannot open: qrc:/no/such/picture.svg"))
        item.imageSource = "qrc:/no/such/picture.svg"
        tryCompare(item, "status", Image.Error)
        verify(!item.isImageReady)
    }

    function test_effect_image_shadow() {
        var item = createTemporaryObject(imageComponent, testCase, { width: 24, height: 24, imageSource: AppIcons.phone })
        var shadow = item.children[3]
        compare(shadow.visible, false)
        compare(shadow.shadowOpacity, 0.0)
        item.shadowEnabled = true
        compare(shadow.visible, true)
        compare(shadow.enabled, true)
        compare(shadow.shadowOpacity, 0.7)
        compare(shadow.shadowEnabled, true)
        compare(shadow.z, -1)
        item.shadowEnabled = false
        compare(shadow.shadowEnabled, true)
        compare(shadow.enabled, false)
    }

    Component { id: progressComponent; ProgressBar { width: 200; height: 28 } }
    Component { id: roundProgressComponent; RoundProgressBar {} }
    Component { id: unreadComponent; UnreadNotification {} }
    Component { id: paneComponent; RoundedPane {} }
    Component { id: gradientComponent; GradientRectangle { width: 50; height: 20 } }
    Component { id: flickableComponent; Flickable { width: 100; height: 100; Item { width: 150; height: 300 } } }

    function test_progress_bar_text_placement() {
        var bar = createTemporaryObject(progressComponent, testCase, { value: 0 })
        compare(bar.innerText, "0%")
        verify(bar.centeredText)
        compare(bar.innerTextColor, Qt.color(DefaultStyle.info_500_main))
        bar.value = 1
        compare(bar.innerText, "100%")
        compare(bar.barWidth, bar.availableWidth)
        verify(!bar.centeredText)
        compare(bar.innerTextColor, Qt.color(DefaultStyle.grey_0))
        bar.value = 0.125
        compare(bar.innerText, "13%")
        bar.value = 0.145
        compare(bar.innerText, "14%")
    }

    function test_round_progress_bar() {
        var ring = createTemporaryObject(roundProgressComponent, testCase, { value: 25 })
        compare(ring.implicitWidth, 35)
        compare(ring.text, "25%")
        var progress = ring.contentItem.children[0].data[1]
        compare(progress.pathElements[0].sweepAngle, 90)
        ring.value = 12.5
        compare(ring.text, "12.5%")
    }

    function test_unread_badge() {
        var badge = createTemporaryObject(unreadComponent, testCase)
        verify(!badge.visible)
        badge.unread = 3
        verify(badge.visible)
        compare(badge.Accessible.name, "Unread notification badge: 3 unread")
        compare(badge.contentItem.text, "3")
        badge.unread = 150
        compare(badge.contentItem.text, "99+")
        badge.forceActiveFocus(Qt.TabFocusReason)
        compare(badge.background.children[0].border.width, Utils.getSizeWithScreenRatio(2))
        badge.unread = -1
        verify(!badge.visible)
    }

    function test_surfaces() {
        var pane = createTemporaryObject(paneComponent, testCase)
        compare(pane.padding, Utils.getSizeWithScreenRatio(10))
        compare(pane.background.radius, Utils.getSizeWithScreenRatio(15))
        compare(pane.background.color, Qt.color(DefaultStyle.grey_0))
        var frame = createTemporaryObject(gradientComponent, testCase, { radius: 6 })
        var fill = frame.children[0].children[0]
        compare(fill.radius, 6)
        compare(fill.x, frame.borderWidth)
    }

    function test_flickable_follows_content() {
        var area = createTemporaryObject(flickableComponent, testCase)
        compare(area.contentHeight, 300)
        compare(area.contentWidth, 150)
        verify(area.clip)
        compare(area.flickableDirection, Flickable.VerticalFlick)
        area.contentItem.children[0].height = 500
        compare(area.contentHeight, 500)
    }
}
