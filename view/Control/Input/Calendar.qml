import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Controls as Calendars
import QtQuick.Layouts
import UtilsCpp
import ConstantsCpp
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// Month pages from this month to five years on, from which a day that is
// today or later can be picked.
ListView {
    id: mainItem

    property var selectedDate
    property int currentMonth: calendarModel.monthAt(currentIndex) + 1
    property int currentYear: calendarModel.yearAt(currentIndex)

    orientation: Qt.Horizontal
    snapMode: ListView.SnapOneItem
    clip: true
    // A page dragged into view becomes the current one, so the arrows move on from it.
    onMovementEnded: {
        var index = indexAt(contentX + width / 2, height / 2)
        if (index >= 0)
            currentIndex = index
    }
    highlightMoveDuration: 100
    keyNavigationEnabled: false
    onCurrentMonthChanged: console.debug("current month", currentMonth)
    onCurrentYearChanged: console.debug("currentyear", currentYear)

    function isTodayOrLater(date) {
        return UtilsCpp.daysOffset(new Date(), date) >= 0
    }

    model: Calendars.CalendarModel {
        id: calendarModel
        // Today's date, without the time of day.
        from: {
            var now = new Date()
            return new Date(now.getFullYear(), now.getMonth(), now.getDate())
        }
        to: UtilsCpp.addYears(new Date(), 5)
    }

    delegate: FocusScope {
        id: page
        required property int index
        required property int month
        required property int year
        property bool isCurrentIndex: index === mainItem.currentIndex
        width: mainItem.width
        height: mainItem.height

        onIsCurrentIndexChanged: {
            if (isCurrentIndex)
                monthGrid.forceActiveFocus()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(18)
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(38)
                Text {
                    text: UtilsCpp.toDateMonthAndYearString(new Date(page.year, page.month, 15))
                    font.pixelSize: Typography.p2l.pixelSize
                    font.weight: Typography.p2l.weight
                    font.capitalization: Font.Capitalize
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    id: previousButton
                    objectName: "previousMonthButton"
                    //: "Previous month"
                    Accessible.name: qsTr("calendar_previous_month_accessible_name")
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    icon.width: width
                    icon.height: height
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.leftArrow
                    onClicked: {
                        if (mainItem.currentIndex > 0)
                            --mainItem.currentIndex
                    }
                }
                Button {
                    id: nextButton
                    objectName: "nextMonthButton"
                    //: "Next month"
                    Accessible.name: qsTr("calendar_next_month_accessible_name")
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    icon.width: width
                    icon.height: height
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.rightArrow
                    onClicked: {
                        if (mainItem.currentIndex < mainItem.count - 1)
                            ++mainItem.currentIndex
                    }
                }
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(12)
                Calendars.DayOfWeekRow {
                    Layout.fillWidth: true
                    locale: monthGrid.locale
                    delegate: Text {
                        required property string shortName
                        text: shortName
                        color: DefaultStyle.main2_400
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Utils.getSizeWithScreenRatio(12)
                        font.weight: 300
                    }
                }
                Calendars.MonthGrid {
                    id: monthGrid
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    year: page.year
                    month: page.month
                    locale: Qt.locale(ConstantsCpp.DefaultLocale)
                    onClicked: date => {
                        if (mainItem.isTodayOrLater(date))
                            mainItem.selectedDate = date
                    }
                    delegate: FocusScope {
                        id: focusDay
                        required property var model
                        required property int index
                        readonly property date cellDate: model.date
                        property bool isPast: UtilsCpp.daysOffset(new Date(), cellDate) < 0
                        property bool isSelectedDay: mainItem.selectedDate ? UtilsCpp.datesAreEqual(mainItem.selectedDate, cellDate) : false
                        objectName: "focusDay"
                        activeFocusOnTab: !isPast
                        focus: (UtilsCpp.isCurrentMonth(cellDate) && UtilsCpp.isCurrentDay(cellDate)) || index === 0

                        Keys.onPressed: event => {
                            if (isPast)
                                return
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                                monthGrid.clicked(cellDate)
                                event.accepted = true
                            } else if (event.key === Qt.Key_Left) {
                                var previous = nextItemInFocusChain(false)
                                if (!previous || previous.objectName !== "focusDay")
                                    previousButton.clicked()
                                else if (mainItem.isTodayOrLater(cellDate))
                                    previous.forceActiveFocus()
                            } else if (event.key === Qt.Key_Right) {
                                var next = nextItemInFocusChain()
                                if (!next || next.objectName !== "focusDay")
                                    nextButton.clicked()
                                else
                                    next.forceActiveFocus()
                            }
                        }

                        MouseArea {
                            id: hoveringArea
                            anchors.fill: parent
                            hoverEnabled: !focusDay.isPast
                            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                            acceptedButtons: focusDay.isPast ? Qt.NoButton : Qt.LeftButton
                            onPressed: mouse => {
                                console.debug("focus day")
                                focusDay.forceActiveFocus()
                                mouse.accepted = false
                            }
                        }
                        Rectangle {
                            objectName: "dayDisc"
                            anchors.centerIn: parent
                            width: Utils.getSizeWithScreenRatio(30)
                            height: Utils.getSizeWithScreenRatio(30)
                            radius: Utils.getSizeWithScreenRatio(50)
                            color: focusDay.isSelectedDay ? DefaultStyle.main1_500_main : "transparent"
                            border.width: focusDay.activeFocus || hoveringArea.containsMouse ? 1 : 0
                        }
                        Text {
                            objectName: "dayNumber"
                            anchors.centerIn: parent
                            text: UtilsCpp.toDateDayString(focusDay.cellDate)
                            font.pixelSize: Utils.getSizeWithScreenRatio(12)
                            font.weight: 300
                            color: focusDay.isSelectedDay ? DefaultStyle.grey_0
                                                          : UtilsCpp.isCurrentDay(focusDay.cellDate) ? DefaultStyle.main1_500_main
                                                                                                     : UtilsCpp.dateIsInMonth(focusDay.cellDate, page.month + 1, page.year)
                                                                                                       ? DefaultStyle.main2_700 : DefaultStyle.main2_400
                        }
                    }
                }
            }
        }
    }
}
