import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The styled tooltip: a translucent rounded card with plain text.
Control.ToolTip {
    id: mainItem

    delay: 800
    clip: true
    background: Rectangle {
        id: tooltipBackground
        opacity: 0.7
        color: DefaultStyle.main2_200
        radius: Utils.getSizeWithScreenRatio(15)
    }
    contentItem: Text {
        text: mainItem.text
        color: DefaultStyle.main2_600
        width: tooltipBackground.width
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        // Tooltips show names and captions that other people choose.
        textFormat: Text.PlainText
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
        font.weight: Typography.p1.weight
    }
}
