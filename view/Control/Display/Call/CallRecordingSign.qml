import QtQuick
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The red sign of a call's recording under way, wherever the call is shown (the calls window's card and layout, the
// main window's call panel). Its text is the calls window's, translated under that window's name.
Rectangle {
    implicitWidth: recordingRow.implicitWidth + Utils.getSizeWithScreenRatio(20)
    implicitHeight: Utils.getSizeWithScreenRatio(28)
    radius: height / 2
    color: "#4a2326"
    border.width: 1
    border.color: DefaultStyle.danger_500_main
    Accessible.role: Accessible.StaticText
    Accessible.name: recordingText.text
    Row {
        id: recordingRow
        anchors.centerIn: parent
        spacing: Utils.getSizeWithScreenRatio(7)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Utils.getSizeWithScreenRatio(9)
            height: width
            radius: width / 2
            color: DefaultStyle.danger_500_main
        }
        Text {
            id: recordingText
            anchors.verticalCenter: parent.verticalCenter
            text: qsTranslate("CallsWindow", "Recording")
            color: "#ffb3b3"
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
            font.weight: Font.DemiBold
        }
    }
}
