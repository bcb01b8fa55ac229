import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A rounded horizontal bar with the value written as a percentage, inside the
// bar when it fits there, else over the whole track.
Control.ProgressBar {
    id: mainItem

    property color backgroundColor: DefaultStyle.main2_100
    property color innerColor: DefaultStyle.info_500_main
    property color innerTextColor: centeredText ? DefaultStyle.info_500_main : DefaultStyle.grey_0
    property bool innerTextVisible: true
    property string innerText: Number.parseFloat(value * 100).toFixed(0) + "%"
    // The filled part stays inside the track, between the paddings.
    property real barWidth: visualPosition * availableWidth
    property bool centeredText: textSize.width >= barWidth

    padding: Utils.getSizeWithScreenRatio(3)

    TextMetrics {
        id: textSize
        text: mainItem.innerText
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
        font.weight: 700
        font.bold: true
    }

    background: Rectangle {
        anchors.fill: parent
        width: mainItem.width
        height: mainItem.height
        color: mainItem.backgroundColor
        radius: Utils.getSizeWithScreenRatio(50)
    }

    contentItem: Item {
        id: content
        Rectangle {
            id: bar
            x: 0
            y: 0
            color: mainItem.innerColor
            radius: Utils.getSizeWithScreenRatio(50)
            width: mainItem.barWidth
            height: content.height
        }
        Text {
            parent: mainItem.centeredText ? content : bar
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: mainItem.innerText
            visible: mainItem.innerTextVisible
            color: mainItem.innerTextColor
            maximumLineCount: 1
            font.pixelSize: Utils.getSizeWithScreenRatio(10)
            font.weight: 700
        }
    }
}
