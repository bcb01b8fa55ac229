import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A column of items closed by a thin separator line.
ColumnLayout {
    id: mainItem

    property alias content: contentLayout.data
    property alias contentLayout: contentLayout

    spacing: Utils.getSizeWithScreenRatio(15)

    ColumnLayout {
        id: contentLayout
        spacing: Utils.getSizeWithScreenRatio(8)
    }
    Rectangle {
        color: DefaultStyle.main2_200
        Layout.fillWidth: true
        width: parent.width
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
    }
}
