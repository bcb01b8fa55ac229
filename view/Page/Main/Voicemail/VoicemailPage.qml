import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The voicemail tab, not filled by this version.
FocusScope {
    id: mainItem

    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_100
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Utils.getSizeWithScreenRatio(40), Utils.getSizeWithScreenRatio(520))
        spacing: Utils.getSizeWithScreenRatio(16)
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Voicemail")
            color: DefaultStyle.main2_700
            font: Typography.h3
        }
        Text {
            objectName: "notAvailableText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("This page is not available in this version.")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
    }
}
