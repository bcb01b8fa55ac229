import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// A round action button with a caption under it.
ColumnLayout {
    id: labelButton

    property alias button: button
    property alias text: text
    property string label

    spacing: Utils.getSizeWithScreenRatio(8)

    Button {
        id: button
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(56)
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(56)
        topPadding: Utils.getSizeWithScreenRatio(16)
        bottomPadding: Utils.getSizeWithScreenRatio(16)
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(16)
        style: ButtonStyle.grey
        contentImageColor: DefaultStyle.main2_600
        radius: Utils.getSizeWithScreenRatio(40)
        Accessible.name: labelButton.label
    }
    Text {
        id: text
        Layout.alignment: Qt.AlignHCenter
        text: labelButton.label
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
    }
}
