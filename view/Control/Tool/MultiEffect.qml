import QtQuick

// The module's multi-purpose effect: colour adjustment, colourisation, blur,
// alpha mask and drop shadow of a source item, in one shader pass. It has the
// properties and defaults of the Qt Quick effect of the same name, so the
// documents use it as `MultiEffect { source: ...; shadowEnabled: true ... }`
// after `import Talvio`.
// With the software renderer, which runs no shaders, it draws the source
// unchanged: a shown source is already drawn where the effect lies (effects are
// laid over their source), so nothing is added; a hidden one is drawn through a
// copy of it.
Item {
    id: mainItem

    property Item source: null
    property bool autoPaddingEnabled: true
    property rect paddingRect: Qt.rect(0, 0, 0, 0)

    property real brightness: 0.0
    property real contrast: 0.0
    property real saturation: 0.0
    property real colorization: 0.0
    property color colorizationColor: "#ff0000"

    property bool blurEnabled: false
    property real blur: 0.0
    property int blurMax: 32
    property real blurMultiplier: 0.0

    property bool shadowEnabled: false
    property real shadowOpacity: 1.0
    property real shadowBlur: 1.0
    property real shadowHorizontalOffset: 0.0
    property real shadowVerticalOffset: 0.0
    property color shadowColor: "black"
    property real shadowScale: 1.0

    property bool maskEnabled: false
    property Item maskSource: null
    property real maskThresholdMin: 0.0
    property real maskSpreadAtMin: 0.0
    property real maskThresholdMax: 1.0
    property real maskSpreadAtMax: 0.0
    property bool maskInverted: false

    // The item's own rectangle inside the drawn area (which grows by the padding).
    readonly property rect itemRect: Qt.rect(effectArea.padLeft, effectArea.padTop, width, height)
    readonly property bool hasProxySource: false
    readonly property bool softwareRenderer: GraphicsInfo.api === GraphicsInfo.Software
    // What the software renderer draws: the first source down a chain of effects
    // (a layer of an effect that is itself hidden is never painted there).
    readonly property Item plainSource: softwareRenderer && source && source.plainSource !== undefined
                                        ? source.plainSource : source
    // The software renderer needs a copy of a hidden source only. A copy of a shown
    // one is redundant there and harmful: its picture is not always taken again when
    // the source changes, and the stale picture would cover the live source.
    readonly property bool drawsCopy: softwareRenderer && plainSource !== null && !plainSource.visible

    readonly property real contentBlurRadius: blurEnabled ? Math.max(0, blur) * blurMax * (1 + blurMultiplier) : 0
    readonly property real shadowBlurRadius: Math.max(0, shadowBlur) * blurMax * (1 + blurMultiplier)

    Item {
        id: effectArea

        // Room for the blur and the shadow around the item.
        readonly property real shadowReach: mainItem.shadowEnabled
                                            ? mainItem.shadowBlurRadius
                                              + Math.max(0, mainItem.shadowScale - 1) * Math.max(mainItem.width, mainItem.height) / 2
                                            : 0
        readonly property real padLeft: Math.ceil((mainItem.autoPaddingEnabled
                                                   ? Math.max(mainItem.contentBlurRadius, shadowReach - (mainItem.shadowEnabled ? mainItem.shadowHorizontalOffset : 0))
                                                   : 0) + Math.max(0, mainItem.paddingRect.x))
        readonly property real padTop: Math.ceil((mainItem.autoPaddingEnabled
                                                  ? Math.max(mainItem.contentBlurRadius, shadowReach - (mainItem.shadowEnabled ? mainItem.shadowVerticalOffset : 0))
                                                  : 0) + Math.max(0, mainItem.paddingRect.y))
        readonly property real padRight: Math.ceil((mainItem.autoPaddingEnabled
                                                    ? Math.max(mainItem.contentBlurRadius, shadowReach + (mainItem.shadowEnabled ? mainItem.shadowHorizontalOffset : 0))
                                                    : 0) + Math.max(0, mainItem.paddingRect.width))
        readonly property real padBottom: Math.ceil((mainItem.autoPaddingEnabled
                                                     ? Math.max(mainItem.contentBlurRadius, shadowReach + (mainItem.shadowEnabled ? mainItem.shadowVerticalOffset : 0))
                                                     : 0) + Math.max(0, mainItem.paddingRect.height))
        // Source units per effect unit, when the effect is not the size of its source.
        readonly property real scaleX: mainItem.source && mainItem.width > 0 ? mainItem.source.width / mainItem.width : 1
        readonly property real scaleY: mainItem.source && mainItem.height > 0 ? mainItem.source.height / mainItem.height : 1

        x: -padLeft
        y: -padTop
        width: mainItem.width + padLeft + padRight
        height: mainItem.height + padTop + padBottom

        ShaderEffectSource {
            id: contentSource
            // With shaders the texture covers the padded area; drawn as it is
            // (software renderer) it covers the item only.
            x: mainItem.softwareRenderer ? effectArea.padLeft : 0
            y: mainItem.softwareRenderer ? effectArea.padTop : 0
            width: mainItem.softwareRenderer ? mainItem.width : effectArea.width
            height: mainItem.softwareRenderer ? mainItem.height : effectArea.height
            sourceItem: mainItem.softwareRenderer ? mainItem.plainSource : mainItem.source
            sourceRect: mainItem.softwareRenderer
                        ? Qt.rect(0, 0, 0, 0)
                        : Qt.rect(-effectArea.padLeft * effectArea.scaleX, -effectArea.padTop * effectArea.scaleY,
                                  effectArea.width * effectArea.scaleX, effectArea.height * effectArea.scaleY)
            hideSource: false
            // The blur reads coarser levels from a radius of 4 pixels on; below it (the shadows of the controls) and
            // without a blur the shader reads the full picture only, and the levels would be made for nothing at
            // each change (a software rasteriser compiles shaders for their making too).
            mipmap: !mainItem.softwareRenderer
                    && (mainItem.contentBlurRadius > 4 || (mainItem.shadowEnabled && mainItem.shadowBlurRadius > 4))
            smooth: true
            // The software renderer shows the source as it is.
            visible: mainItem.drawsCopy
        }

        ShaderEffectSource {
            id: maskTexture
            sourceItem: mainItem.maskEnabled ? mainItem.maskSource : null
            hideSource: false
            smooth: true
            visible: false
        }

        ShaderEffect {
            id: effect
            anchors.fill: parent
            visible: !mainItem.softwareRenderer && mainItem.source !== null

            property variant source: contentSource
            property variant maskSource: maskTexture
            property real brightness: mainItem.brightness
            property real contrast: mainItem.contrast
            property real saturation: mainItem.saturation
            property real colorization: mainItem.colorization
            property color colorizationColor: mainItem.colorizationColor
            property real blurRadius: mainItem.contentBlurRadius
            property real shadowOn: mainItem.shadowEnabled ? 1 : 0
            property real shadowBlurRadius: mainItem.shadowBlurRadius
            property real shadowOpacity: mainItem.shadowOpacity
            property color shadowColor: mainItem.shadowColor
            property point shadowOffset: Qt.point(mainItem.shadowHorizontalOffset, mainItem.shadowVerticalOffset)
            property real shadowScale: mainItem.shadowScale
            property real maskOn: mainItem.maskEnabled && mainItem.maskSource ? 1 : 0
            property vector4d maskThresholds: Qt.vector4d(mainItem.maskThresholdMin - Math.max(0, mainItem.maskSpreadAtMin),
                                                          mainItem.maskThresholdMin + 0.0001,
                                                          mainItem.maskThresholdMax,
                                                          mainItem.maskThresholdMax + Math.max(0, mainItem.maskSpreadAtMax) + 0.0001)
            property real maskInverted: mainItem.maskInverted ? 1 : 0
            property size areaSize: Qt.size(effectArea.width, effectArea.height)
            property vector4d itemArea: Qt.vector4d(effectArea.padLeft, effectArea.padTop, mainItem.width, mainItem.height)

            // The shader of what the effect does: a software rasteriser compiles the whole of it for each state it
            // is drawn in, while the window waits (the blur's taps make that many times longer).
            fragmentShader: "qrc:/qt/qml/Talvio/view/Control/Tool/shaders/"
                            + (mainItem.contentBlurRadius >= 0.5 ? "multieffect"
                                                                 : mainItem.shadowEnabled || maskOn > 0.5 ? "multieffect_shadow"
                                                                                                          : "multieffect_colour")
                            + ".frag.qsb"

            // A blur or a shadow reads the source many times over for each pixel of the padded area (a glow around a
            // large tile covers most of a window): its result is kept in a texture of its own, which each frame
            // draws as it is, and made again only when the source or a setting changes. The software rasteriser of
            // a machine without a graphics processor would otherwise compute it whole in every frame of the window.
            layer.enabled: visible && (mainItem.contentBlurRadius >= 0.5 || mainItem.shadowEnabled)
            layer.smooth: true
        }
    }
}
