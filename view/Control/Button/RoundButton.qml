import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A square, round button: icon actions of headers and tool rows.
Button {
    textSize: Typography.p1s.pixelSize
    textWeight: Typography.p1s.weight
    padding: Utils.getSizeWithScreenRatio(16)
    radius: width * 2
    height: width
}
