import QtQuick
import QtQuick.Controls.Basic as Control
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// A date field whose drop-down is a month calendar.
ComboBox {
    id: mainItem

    readonly property var selectedDate: calendar.selectedDate
    property alias calendar: calendar
    property alias contentText: contentText

    onSelectedDateChanged: popup.close()

    contentItem: Text {
        id: contentText
        anchors.fill: parent
        anchors.leftMargin: Utils.getSizeWithScreenRatio(15)
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Utils.getSizeWithScreenRatio(14)
        font.bold: true
        text: mainItem.calendar.selectedDate ? UtilsCpp.formatDate(mainItem.calendar.selectedDate, false, true, "ddd d, MMMM") : ""
    }

    popup: Control.Popup {
        id: popup
        x: 0
        y: mainItem.height
        width: Utils.getSizeWithScreenRatio(321)
        height: Utils.getSizeWithScreenRatio(270)
        topPadding: Utils.getSizeWithScreenRatio(25)
        bottomPadding: Utils.getSizeWithScreenRatio(24)
        leftPadding: Utils.getSizeWithScreenRatio(21)
        rightPadding: Utils.getSizeWithScreenRatio(19)
        // Escape and a press outside dismiss it, as any drop-down.
        closePolicy: Control.Popup.CloseOnEscape | Control.Popup.CloseOnPressOutsideParent
        onOpened: calendar.forceActiveFocus()
        contentItem: Calendar {
            id: calendar
        }
        background: Item {
            anchors.fill: parent
            Rectangle {
                id: calendarBackground
                anchors.fill: parent
                color: DefaultStyle.grey_0
                radius: Utils.getSizeWithScreenRatio(16)
                border.color: DefaultStyle.main1_500_main
                border.width: calendar.activeFocus ? 1 : 0
            }
            MultiEffect {
                anchors.fill: calendarBackground
                source: calendarBackground
                shadowEnabled: true
                shadowColor: "black"
                shadowBlur: 0.1
                shadowOpacity: 0.1
            }
        }
    }
}
