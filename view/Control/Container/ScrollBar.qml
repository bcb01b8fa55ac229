import QtQuick
import QtQuick.Controls.Basic as Control
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The program's scroll bar: a thin, fully rounded, always opaque handle.
Control.ScrollBar {
    id: mainItem

    property color color: DefaultStyle.grey_850

    padding: 0
    contentItem: Rectangle {
        // As thick across the bar as a vertical handle is wide.
        implicitWidth: Utils.getSizeWithScreenRatio(6)
        implicitHeight: Utils.getSizeWithScreenRatio(6)
        radius: Utils.getSizeWithScreenRatio(32)
        color: mainItem.color
    }
}
