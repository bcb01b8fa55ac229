import QtQuick
import QtQuick.Layouts
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// An event of a conversation's history (someone joined or left, a new subject, admin rights, a security
// degradation): its text and date centred between two thin rules. The text names people and subjects chosen by
// others, so it is plain text.
RowLayout {
    id: mainItem

    property var eventLogGui: null
    readonly property var eventCore: eventLogGui && eventLogGui.core ? eventLogGui.core : null

    height: Utils.getSizeWithScreenRatio(40)
    visible: !!eventCore && eventCore.handled

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DefaultStyle.main2_200
    }
    ColumnLayout {
        Layout.leftMargin: Utils.getSizeWithScreenRatio(20)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
        Layout.alignment: Qt.AlignVCenter
        spacing: 0
        Text {
            id: message
            objectName: "eventMessage"
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: mainItem.eventCore ? mainItem.eventCore.eventDetails : ""
            color: mainItem.eventCore && mainItem.eventCore.important ? DefaultStyle.danger_500_main
                                                                       : DefaultStyle.main2_500_main
            font: Typography.p3
        }
        Text {
            id: date
            objectName: "eventDate"
            Layout.alignment: Qt.AlignHCenter
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: mainItem.eventCore ? UtilsCpp.toDateTimeString(mainItem.eventCore.timestamp) : ""
            color: DefaultStyle.main2_500_main
            font: Typography.p3
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: DefaultStyle.main2_200
    }
}
