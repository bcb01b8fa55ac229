import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A small button: compact actions inside panels and lists.
Button {
    textSize: Typography.b3.pixelSize
    textWeight: Typography.b3.weight
    leftPadding: Utils.getSizeWithScreenRatio(12)
    rightPadding: Utils.getSizeWithScreenRatio(12)
    topPadding: Utils.getSizeWithScreenRatio(6)
    bottomPadding: Utils.getSizeWithScreenRatio(6)
    icon.width: Utils.getSizeWithScreenRatio(14)
    icon.height: Utils.getSizeWithScreenRatio(14)
}
