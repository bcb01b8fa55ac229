import QtQuick
import QtQuick.Layouts
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A change of a conversation's ephemeral messages (enabled, disabled, a new lifetime): an outlined badge with a
// count-down clock and the event's text, centred in its row.
Rectangle {
    property var eventLogGui: null
    readonly property var eventCore: eventLogGui && eventLogGui.core ? eventLogGui.core : null

    anchors.centerIn: parent
    visible: !!eventCore && eventCore.handled
    width: row.width + Utils.getSizeWithScreenRatio(15)
    height: row.height + Utils.getSizeWithScreenRatio(15)
    radius: Utils.getSizeWithScreenRatio(10)
    border.width: Utils.getSizeWithScreenRatio(2)
    border.color: DefaultStyle.main2_200
    color: "transparent"

    RowLayout {
        id: row
        anchors.centerIn: parent
        EffectImage {
            Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(20) : 0
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignHCenter
            imageSource: AppIcons.clockCountDown
            colorizationColor: DefaultStyle.main2_400
        }
        Text {
            id: message
            objectName: "ephemeralEventMessage"
            textFormat: Text.PlainText
            // The text has its own line breaks.
            wrapMode: Text.NoWrap
            text: eventCore ? eventCore.eventDetails : ""
            font: Typography.p3
            color: DefaultStyle.main2_400
        }
    }
}
