import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The module's MultiEffect: every group of settings at once (shadow,
// colourisation, blur, mask) over a hidden source, and effects that follow their
// source when it changes.
Item {
    id: scene
    width: 300
    height: 200

    Rectangle {
        id: background
        x: 50
        y: 50
        width: 100
        height: 100
        color: "#808080"
        visible: false
    }

    // Opaque on the left half only.
    Item {
        id: maskShape
        width: 100
        height: 100
        visible: false
        Rectangle {
            width: 50
            height: 100
            color: "white"
        }
    }

    MultiEffect {
        id: effect
        anchors.fill: background
        source: background
        shadowEnabled: true
        shadowColor: "#ff0000"
        shadowBlur: 0.1
        shadowOpacity: 1.0
        shadowHorizontalOffset: 20
        shadowVerticalOffset: 20
        shadowScale: 1.0
        colorization: 1.0
        colorizationColor: "#0000ff"
        brightness: 0.0
        contrast: 0.0
        saturation: 0.0
        blurEnabled: true
        blur: 0.25
        blurMax: 8
        blurMultiplier: 0.0
        maskEnabled: true
        maskSource: maskShape
        maskThresholdMin: 0.5
        maskSpreadAtMin: 0.0
        maskThresholdMax: 1.0
        maskSpreadAtMax: 0.0
        maskInverted: false
    }

    MultiEffect {
        id: defaults
    }

    // Two chained stages as a recolourable picture uses them: the first, hidden,
    // turns every visible pixel white; the second colours the result.
    Rectangle {
        id: picture
        x: 5
        y: 160
        width: 30
        height: 30
        color: "#336699"
        visible: false
    }
    MultiEffect {
        id: whiten
        anchors.fill: picture
        source: picture
        brightness: 1.0
        visible: false
    }
    MultiEffect {
        id: recolour
        anchors.fill: whiten
        source: whiten
        colorization: 1.0
        colorizationColor: "#00ff00"
    }

    // A source and an effect over it: a shadow under the shown source as the
    // cards of the lists use it, or the hidden source drawn only by the effect.
    Component {
        id: followingComponent
        Item {
            property alias source: followed
            property alias effect: follower
            x: 220
            y: 10
            width: 60
            height: 40
            Rectangle {
                id: followed
                anchors.fill: parent
                color: "#ff0000"
            }
            MultiEffect {
                id: follower
                anchors.fill: followed
                source: followed
            }
        }
    }

    TestCase {
        name: "MultiEffect"
        when: windowShown

        function test_defaults() {
            compare(defaults.source, null)
            compare(defaults.shadowEnabled, false)
            compare(defaults.shadowBlur, 1.0)
            compare(defaults.shadowOpacity, 1.0)
            compare(defaults.shadowScale, 1.0)
            compare(defaults.shadowColor, Qt.color("black"))
            compare(defaults.blurMax, 32)
            compare(defaults.colorizationColor, Qt.color("#ff0000"))
            compare(defaults.maskThresholdMax, 1.0)
            compare(defaults.autoPaddingEnabled, true)
            compare(defaults.itemRect, Qt.rect(0, 0, 0, 0))
        }

        // The drawn area grows by the blur and the shadow, towards the shadow's offset.
        function test_padding() {
            // Shadow blur 0.1 x 8 = 0.8 px, blur 0.25 x 8 = 2 px, offset 20 px right and down.
            compare(effect.itemRect.x, 2)
            compare(effect.itemRect.y, 2)
            compare(effect.itemRect.width, 100)
            compare(effect.itemRect.height, 100)
            effect.autoPaddingEnabled = false
            effect.paddingRect = Qt.rect(3, 4, 5, 6)
            compare(effect.itemRect.x, 3)
            compare(effect.itemRect.y, 4)
            effect.paddingRect = Qt.rect(0, 0, 0, 0)
            effect.autoPaddingEnabled = true
        }

        function isColor(pixel, r, g, b) {
            return Math.abs(pixel.r * 255 - r) <= 12 && Math.abs(pixel.g * 255 - g) <= 12
                    && Math.abs(pixel.b * 255 - b) <= 12
        }

        function test_renders() {
            waitForRendering(scene)
            var image = grabImage(scene)
            compare(image.width, 300)
            var outside = image.pixel(20, 20)
            verify(isColor(outside, 255, 255, 255), "outside: " + outside)
            // On an X display (the OpenGL run of this test) the shader path must be the one taken.
            if (Qt.platform.pluginName === "xcb")
                verify(GraphicsInfo.api !== GraphicsInfo.Software, "software renderer on an X display")
            if (GraphicsInfo.api === GraphicsInfo.Software) {
                // No shaders: the source is drawn as it is, nothing else.
                verify(isColor(image.pixel(100, 100), 128, 128, 128), "source: " + image.pixel(100, 100))
                verify(isColor(image.pixel(165, 165), 255, 255, 255), "no shadow: " + image.pixel(165, 165))
                verify(isColor(image.pixel(20, 175), 0x33, 0x66, 0x99), "chained: " + image.pixel(20, 175))
                return
            }
            // Left half: kept by the mask, grey colourised to half-strength blue.
            verify(isColor(image.pixel(75, 100), 0, 0, 128), "colourised: " + image.pixel(75, 100))
            // Right half: removed by the mask, the shadow shows through.
            verify(isColor(image.pixel(130, 100), 255, 0, 0), "masked, shadow: " + image.pixel(130, 100))
            // Below and right of the item: the shadow alone.
            verify(isColor(image.pixel(165, 165), 255, 0, 0), "shadow: " + image.pixel(165, 165))
            // Above and left of the item: nothing.
            verify(isColor(image.pixel(45, 45), 255, 255, 255), "no shadow: " + image.pixel(45, 45))
            // The chained stages paint the picture in the given colour, transparency kept.
            verify(isColor(image.pixel(20, 175), 0, 255, 0), "chained: " + image.pixel(20, 175))
            verify(isColor(image.pixel(2, 175), 255, 255, 255), "beside the picture: " + image.pixel(2, 175))
        }

        // A change of the source after it was drawn shows at once, whatever the renderer.
        function test_follows_source_data() {
            return [{ tag: "shown source", shown: true, shadow: true },
                    { tag: "hidden source", shown: false, shadow: false }]
        }
        function test_follows_source(data) {
            var item = createTemporaryObject(followingComponent, scene)
            item.source.visible = data.shown
            item.effect.shadowEnabled = data.shadow
            item.effect.shadowBlur = 0.7
            item.effect.shadowOpacity = 0.2
            // The first change right after the first frame, with no grab between them.
            waitForRendering(scene)
            // Known limit: the software renderer's copy of a hidden source misses the
            // first change after it was taken.
            if (GraphicsInfo.api === GraphicsInfo.Software && !data.shown)
                expectFail("", "software copy of a hidden source lags its first change")
            var colours = [[0, 255, 0], [0, 0, 255], [255, 255, 0]]
            for (var i = 0; i < colours.length; ++i) {
                var c = colours[i]
                item.source.color = Qt.rgba(c[0] / 255, c[1] / 255, c[2] / 255, 1)
                waitForRendering(scene)
                var pixel = grabImage(scene).pixel(250, 30)
                verify(isColor(pixel, c[0], c[1], c[2]), "change " + i + ": " + pixel + " for " + c)
            }
        }
    }
}
