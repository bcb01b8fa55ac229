import QtQuick as Quick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The module's text item: plain text in the interface's font and colour. It is
// as wide as its text on one line (its implicit width) unless a layout, anchors
// or its user give it another width, which later text changes leave alone.
Quick.Text {
    id: mainItem

    property double scaleLettersFactor: 1.0

    font.family: DefaultStyle.defaultFont
    font.pixelSize: Utils.getSizeWithScreenRatio(10)
    font.weight: Typography.p1.weight
    color: DefaultStyle.main2_600
    textFormat: Quick.Text.PlainText
    wrapMode: Quick.Text.Wrap
    elide: Quick.Text.ElideRight
    transformOrigin: Quick.Item.TopLeft
    transform: Quick.Scale {
        yScale: mainItem.scaleLettersFactor
    }
}
