import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A menu entry: an icon and a one-line label packed at one edge.
Button {
    id: mainItem

    property bool inverseLayout: false

    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    textSize: Typography.p1.pixelSize
    textWeight: Typography.p1.weight
    radius: Utils.getSizeWithScreenRatio(5)
    shadowEnabled: activeFocus || hovered
    style: ButtonStyle.hoveredBackground
    spacing: Utils.getSizeWithScreenRatio(5)
    boldLabelMetrics.font.pixelSize: Math.trunc(textSize)

    contentItem: RowLayout {
        spacing: mainItem.spacing
        layoutDirection: mainItem.inverseLayout ? Qt.RightToLeft : Qt.LeftToRight
        EffectImage {
            imageSource: mainItem.icon.source
            imageWidth: mainItem.icon.width
            imageHeight: mainItem.icon.height
            Layout.preferredWidth: mainItem.icon.width
            Layout.preferredHeight: mainItem.icon.height
            colorizationColor: mainItem.pressed ? mainItem.pressedImageColor : mainItem.hovered ? mainItem.hoveredImageColor
                                                                                                : mainItem.contentImageColor
        }
        Text {
            text: mainItem.text
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            // A label that turns bold while hovered takes its bold width all the time: the entry does not widen under
            // the pointer.
            Layout.preferredWidth: mainItem.canBeBold ? Math.ceil(Math.max(implicitWidth, mainItem.boldLabelMetrics.advanceWidth)) : -1
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 1
            color: mainItem.pressed ? mainItem.pressedTextColor : mainItem.hovered ? mainItem.hoveredTextColor : mainItem.textColor
            font.pixelSize: Math.trunc(mainItem.textSize)
            // One weight binding: a bold flag beside it would set the weight to normal whenever it turns off.
            font.weight: mainItem.boldOnHover ? Font.Bold : Math.trunc(mainItem.textWeight)
            font.family: DefaultStyle.defaultFont
            font.capitalization: mainItem.capitalization
            font.underline: mainItem.underline
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
    }
}
