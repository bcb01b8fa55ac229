import QtQuick
import UtilsCpp

// A picture cut to the disc of the item, filling it as the cropping fill mode does. A shader cuts it, with a soft
// edge; the software renderer runs no shader (the round clip would draw nothing there), and there the picture is
// painted into its disc instead. A picture that holds none (a data URI without image data) is not loaded: its status
// is an error at once, with no warning.
Item {
    id: mainItem

    property url source
    readonly property bool _showable: UtilsCpp.isShowablePicture(String(source))
    readonly property int status: _showable ? image.status : String(source).length > 0 ? Image.Error : Image.Null
    property alias asynchronous: image.asynchronous
    property alias cache: image.cache
    // The size the picture is loaded at: the item's own by default.
    property size pictureSize: Qt.size(width, height)
    readonly property bool softwareRenderer: GraphicsInfo.api === GraphicsInfo.Software

    Image {
        id: image
        source: mainItem._showable ? mainItem.source : ""
        visible: false
        anchors.fill: parent
        layer.enabled: !mainItem.softwareRenderer
        mipmap: true
        fillMode: Image.PreserveAspectCrop
        sourceSize: mainItem.pictureSize
    }
    ShaderEffect {
        property variant src: image
        property real edgeSoftness: 0.9
        property real radius: width / 2.0
        property real shadowSoftness: 0.5
        property real shadowOffset: 0.01
        // A picture's rows run from the top down: not flipped (the shader's flip is for frame buffers).
        property real flipY: 0
        anchors.fill: parent
        visible: !mainItem.softwareRenderer && image.status === Image.Ready
        fragmentShader: "qrc:/data/shaders/roundEffect.frag.qsb"
    }
    // Made only for the software renderer: with the shader, a hidden canvas would still paint each picture.
    Loader {
        anchors.fill: parent
        active: mainItem.softwareRenderer
        sourceComponent: Canvas {
            objectName: "roundPicturePainted"
            // The picture as the canvas loads it (its own copy, at the picture's size).
            readonly property url picture: image.status === Image.Ready ? image.source : ""
            onPictureChanged: {
                if (picture.toString() !== "" && !isImageLoaded(picture))
                    loadImage(picture)
                requestPaint()
            }
            onImageLoaded: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                var context = getContext("2d")
                context.reset()
                if (picture.toString() === "" || !isImageLoaded(picture) || image.implicitWidth <= 0
                        || image.implicitHeight <= 0)
                    return
                // Cut to the disc, the picture filling it as the cropping fill mode does.
                var ratio = image.implicitWidth / image.implicitHeight
                var drawnWidth = ratio >= 1 ? height * ratio : width
                var drawnHeight = ratio >= 1 ? height : width / ratio
                context.beginPath()
                context.arc(width / 2, height / 2, Math.max(0, Math.min(width, height) / 2 - 1), 0, 2 * Math.PI)
                context.closePath()
                context.clip()
                context.drawImage(picture, (width - drawnWidth) / 2, (height - drawnHeight) / 2, drawnWidth,
                                  drawnHeight)
            }
        }
    }
}
