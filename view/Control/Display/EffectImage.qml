import QtQuick
import QtQuick.Layouts
import Talvio

// The interface's icon item: an image in its own colours or, given a colour,
// its shape in that one colour, with an optional drop shadow.
Item {
    id: mainItem

    property url imageSource
    property var fillMode: Image.PreserveAspectFit
    property var colorizationColor
    property real imageWidth: width
    property real imageHeight: height
    property bool useColor: colorizationColor != undefined
    property bool shadowEnabled: false
    property bool isImageReady: false
    property bool retainWhileLoading: true
    property alias status: image.status
    // A renderer without shader effects (the software one) neither colours the picture nor draws the hidden picture
    // through the effects: the picture is then shown itself, and the image provider of the program's icons draws it
    // in the colour.
    readonly property bool softwareRenderer: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool tintedByProvider: useColor && softwareRenderer
                                             && String(imageSource).startsWith("image://internal/")
    readonly property string tintedSource: {
        if (!tintedByProvider)
            return ""
        var source = String(imageSource)
        return source + (source.indexOf("?") < 0 ? "?" : "&") + "color=" + String(effect2.colorizationColor).substring(1)
    }

    RetainingImage {
        id: image
        visible: !effect2.effectEnabled || mainItem.softwareRenderer
        source: mainItem.tintedByProvider ? mainItem.tintedSource : mainItem.imageSource
        fillMode: mainItem.fillMode
        retainWhileLoading: mainItem.retainWhileLoading
        width: mainItem.imageWidth
        height: mainItem.imageHeight
        sourceSize.width: Math.trunc(width)
        sourceSize.height: Math.trunc(height)
        Layout.preferredWidth: mainItem.imageWidth
        Layout.preferredHeight: mainItem.imageHeight
        anchors.centerIn: parent
        onStatusChanged: mainItem.isImageReady = (status === Image.Ready)
    }

    MultiEffect {
        id: effect
        visible: false
        anchors.fill: image
        source: image
        maskSource: image
        brightness: effect2.effectEnabled ? 1.0 : 0.0
    }

    MultiEffect {
        id: effect2
        property bool effectEnabled: mainItem.useColor
        enabled: effectEnabled
        visible: mainItem.useColor && !mainItem.softwareRenderer
        anchors.fill: effect
        source: effect
        maskSource: effect
        colorizationColor: effectEnabled && mainItem.colorizationColor ? mainItem.colorizationColor : "black"
        colorization: effectEnabled ? 1.0 : 0.0
    }

    MultiEffect {
        id: shadow
        enabled: mainItem.shadowEnabled
        visible: mainItem.shadowEnabled
        anchors.fill: image
        source: image
        shadowEnabled: true
        shadowColor: DefaultStyle.grey_1000
        shadowBlur: 0
        shadowOpacity: mainItem.shadowEnabled ? 0.7 : 0.0
        z: mainItem.z - 1
    }
}
