import QtQuick
import QtQuick.Controls.Basic as Control
import UtilsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The time picker: an editable "hh:mm" field over a drop-down of the half hours
// of the picked day, kept between an optional earliest and latest moment.
// Its date-times are clock times of no zone: their UTC fields are the day and the
// time shown, so that every clock time exists (this computer's zone skips an hour
// of its own on the day it changes offset).
ComboBox {
    id: mainItem

    property var selectedDateTime
    property var minTime
    property var maxTime
    property string selectedTimeString: selectedDateTime ? clockText(selectedDateTime) : ""
    property int selectedHour: Number(input.hour) || 0
    property int selectedMin: Number(input.min) || 0
    property alias contentText: input
    property bool _clamping: false

    // The clock time of the day of clock, at the hour and minute.
    function clockAt(clock, hour, minute) {
        return new Date(Date.UTC(clock.getUTCFullYear(), clock.getUTCMonth(), clock.getUTCDate(), hour, minute))
    }
    function clockText(clock) {
        var two = function (value) { return (value < 10 ? "0" : "") + value }
        return isNaN(clock.getTime()) ? "" : two(clock.getUTCHours()) + ":" + two(clock.getUTCMinutes())
    }
    // The picked moment within the bounds, settled in one step; when the bounds
    // cross, the earliest moment wins.
    function clamped(value) {
        if (!value)
            return value
        if (minTime && UtilsCpp.timeOffset(minTime, value) < 0)
            return minTime
        if (maxTime && UtilsCpp.timeOffset(maxTime, value) > 0)
            return minTime && UtilsCpp.timeOffset(minTime, maxTime) < 0 ? minTime : maxTime
        return value
    }
    // The typed time on the picked date; an hour past 23 or a minute past 59
    // stops at the last one.
    function commitInput() {
        if (!selectedDateTime)
            return
        selectedDateTime = clockAt(selectedDateTime, Math.min(Number(input.hour) || 0, 23),
                                   Math.min(Number(input.min) || 0, 59))
    }

    editable: true
    indicatorRightMargin: Utils.getSizeWithScreenRatio(10)
    listView.model: 48
    listView.height: Math.min(Utils.getSizeWithScreenRatio(204), listView.contentHeight)
    popup.height: Math.min(Utils.getSizeWithScreenRatio(204), listView.contentHeight)
    popup.width: Utils.getSizeWithScreenRatio(73)
    popup.closePolicy: Control.Popup.CloseOnPressOutsideParent | Control.Popup.CloseOnPressOutside
    popup.onOpened: input.forceActiveFocus()

    onSelectedDateTimeChanged: {
        if (_clamping)
            return
        selectedTimeString = ""
        var value = clamped(selectedDateTime)
        if (value !== selectedDateTime) {
            _clamping = true
            selectedDateTime = value
            _clamping = false
        }
        selectedTimeString = selectedDateTime ? clockText(selectedDateTime) : ""
    }

    contentItem: TextInput {
        id: input
        objectName: "timeInput"
        readonly property string hour: text.split(":")[0]
        readonly property string min: text.indexOf(":") >= 0 ? text.split(":")[1] : ""
        inputMask: "00:00"
        validator: RegularExpressionValidator {
            regularExpression: /^[0-9 ]{0,2}:[0-9 ]{0,2}$/
        }
        text: mainItem.selectedTimeString
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        color: DefaultStyle.main2_600
        font.pixelSize: Typography.p2l.pixelSize
        font.weight: Typography.p2l.weight
        onActiveFocusChanged: {
            if (activeFocus) {
                selectAll()
            } else {
                mainItem.listView.currentIndex = -1
                mainItem.commitInput()
            }
        }
        onFocusChanged: if (!focus) mainItem.commitInput()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                input.focus = false
                mainItem.forceActiveFocus()
            } else if (event.key === Qt.Key_Space) {
                if (mainItem.popup.opened)
                    mainItem.popup.close()
                else
                    mainItem.popup.open()
                event.accepted = true
            }
        }
    }

    listView.delegate: Text {
        id: hourDelegate
        required property int modelData
        property int hour: Math.floor(modelData / 2)
        property int min: modelData % 2 === 0 ? 0 : 30
        property var currentDateTime: mainItem.selectedDateTime ? mainItem.clockAt(mainItem.selectedDateTime, hour, min) : null
        text: currentDateTime ? mainItem.clockText(currentDateTime) : ""
        width: mainItem.width
        visible: !mainItem.minTime || (!!currentDateTime && UtilsCpp.timeOffset(mainItem.minTime, currentDateTime) > 0)
        height: visible ? Utils.getSizeWithScreenRatio(25) : 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Typography.p1.pixelSize
        font.weight: Typography.p1.weight
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                mainItem.listView.currentIndex = hourDelegate.modelData
                mainItem.selectedDateTime = mainItem.clockAt(mainItem.selectedDateTime, hourDelegate.hour, hourDelegate.min)
                mainItem.popup.close()
            }
        }
    }
}
