import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A padded card on a rounded, filled background.
Control.Control {
    id: mainItem

    property color backgroundColor: DefaultStyle.grey_0

    padding: Utils.getSizeWithScreenRatio(10)
    background: Rectangle {
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(15)
        color: mainItem.backgroundColor
    }
}
