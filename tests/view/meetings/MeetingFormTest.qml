import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The meeting form's own rules, on meeting records of the program's conference cores: the end bound to the start's
// day (one hour after the start in creation, kept in edition), the day moving both times, the duration label, the
// day picked in the calendar, the zone box on the meeting's zone and the clock times kept in the zone picked (an hour
// that this computer skips included), the title's hint, the description's Escape, and the participant list.
TestCase {
    id: testCase
    name: "MeetingForm"
    visible: true
    width: 500
    height: 900
    when: windowShown

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    Component {
        id: formComponent
        MeetingForm {
            width: 400
        }
    }
    TimeZoneProxy {
        id: zones
    }

    function init() {
        failOnWarning(/^(?!QUnifiedTimer::stopAnimationDriver: driver is not running$).*/)
    }

    // The day after today at the given time of this computer's zone.
    function tomorrowAt(hours, minutes) {
        var day = new Date()
        day.setDate(day.getDate() + 1)
        day.setHours(hours, minutes, 0, 0)
        return day
    }
    // That day and time as a clock time of the meeting's zone, as the form's boxes hold them (in their UTC fields).
    function clockTomorrowAt(hours, minutes) {
        var day = tomorrowAt(12, 0)
        return new Date(Date.UTC(day.getFullYear(), day.getMonth(), day.getDate(), hours, minutes))
    }
    function meeting(start, end) {
        var gui = createTemporaryObject(meetingComponent, testCase)
        gui.core.dateTime = start
        gui.core.endDateTime = end
        return gui
    }
    function form(gui, creation) {
        var item = createTemporaryObject(formComponent, testCase, {"conferenceInfoGui": gui, "isCreation": creation})
        verify(item !== null)
        return item
    }
    function part(item, name) {
        var child = findChild(item, name)
        verify(child !== null, name)
        return child
    }
    // The row of New York's zone in the list of zones.
    function newYorkRow() {
        tryVerify(function () { return zones.count > 0 })
        for (var i = 0; i < zones.count; ++i) {
            var zone = zones.data(zones.index(i, 0), Qt.DisplayRole + 1)
            if (zone.displayName === "Eastern Standard Time" && zone.countryName === "United States")
                return i
        }
        return -1
    }

    // At completion the boxes show the meeting; in creation every start gives an end one hour later, 23:59 at the
    // latest, even after the user chose another end.
    function test_creationEndFollowsStart_data() {
        return [
            {tag: "afternoon", start: [14, 37], end: "15:37", label: "1h", minutes: 60},
            {tag: "late evening", start: [23, 0], end: "23:59", label: "59mn", minutes: 59},
            {tag: "last slot", start: [23, 30], end: "23:59", label: "29mn", minutes: 29}
        ]
    }
    function test_creationEndFollowsStart(data) {
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(9, 30))
        var item = form(gui, true)
        var startHour = part(item, "startHour"), endHour = part(item, "endHour"), label = part(item, "durationLabel")
        compare(startHour.selectedTimeString, "09:00")
        // The end was one hour after the start as soon as the start was shown.
        compare(endHour.selectedTimeString, "10:00")
        compare(label.text, "1h")
        endHour.selectedDateTime = clockTomorrowAt(11, 30)
        compare(label.text, "2h30mn")
        compare(gui.core.duration, 150)
        startHour.selectedDateTime = clockTomorrowAt(data.start[0], data.start[1])
        compare(endHour.selectedTimeString, data.end)
        compare(label.text, data.label)
        compare(gui.core.duration, data.minutes)
        compare(gui.core.dateTime.getTime(), tomorrowAt(data.start[0], data.start[1]).getTime())
    }

    // In edition the end stays where it is when the start moves past it: the label empties, the duration is not
    // positive (the panel refuses it); a new day keeps both times of day, the end raised to the start.
    function test_editionKeepsEnd() {
        var gui = meeting(tomorrowAt(10, 0), tomorrowAt(11, 0))
        var item = form(gui, false)
        var startHour = part(item, "startHour"), endHour = part(item, "endHour"), label = part(item, "durationLabel")
        compare(endHour.selectedTimeString, "11:00")
        compare(label.text, "1h")
        startHour.selectedDateTime = clockTomorrowAt(10, 15)
        compare(endHour.selectedTimeString, "11:00")
        compare(label.text, "45mn")
        startHour.selectedDateTime = clockTomorrowAt(12, 0)
        compare(endHour.selectedTimeString, "11:00")
        compare(label.text, "")
        verify(gui.core.duration <= 0)

        var later = tomorrowAt(0, 0)
        later.setDate(later.getDate() + 2)
        part(item, "startDate").calendar.selectedDate = later
        var start = new Date(later), end = new Date(later)
        start.setHours(12, 0, 0, 0)
        end.setHours(12, 0, 0, 0)
        compare(gui.core.dateTime.getTime(), start.getTime())
        compare(endHour.selectedTimeString, "12:00")
        compare(gui.core.endDateTime.getTime(), end.getTime())
        compare(gui.core.duration, 0)
    }

    // A stored meeting that ends the next day: the end box shows the end's time of day and the label stays empty;
    // the next day chosen brings the end within the start's day.
    function test_meetingOverMidnight() {
        var end = tomorrowAt(1, 0)
        end.setDate(end.getDate() + 1)
        var gui = meeting(tomorrowAt(22, 0), end)
        compare(gui.core.duration, 180)
        var item = form(gui, false)
        var endHour = part(item, "endHour")
        compare(endHour.selectedTimeString, "01:00")
        compare(part(item, "durationLabel").text, "")
        var day = tomorrowAt(0, 0)
        day.setDate(day.getDate() + 3)
        part(item, "startDate").calendar.selectedDate = day
        var start = new Date(day)
        start.setHours(22, 0, 0, 0)
        compare(gui.core.dateTime.getTime(), start.getTime())
        compare(gui.core.endDateTime.getDate(), day.getDate())
        verify(gui.core.endDateTime.getTime() >= start.getTime())
        compare(endHour.selectedTimeString, "22:00")
    }

    // The zone box starts on the meeting's zone (this computer's for a new one); picking another zone keeps the
    // clock times shown, now read in that zone. A meeting in another zone shows that zone's clock times.
    function test_zoneBox() {
        var gui = meeting(tomorrowAt(14, 37), tomorrowAt(15, 37))
        var item = form(gui, true)
        var box = part(item, "timeZoneCbox")
        tryVerify(function () { return box.visible && box.count > 0 })
        compare(box.currentIndex, box.model.defaultIndex)
        compare(box.currentIndex, box.model.getIndex(gui.core.timeZoneModel))
        var row = newYorkRow()
        verify(row >= 0)
        box.currentIndex = row
        compare(gui.core.timeZoneModel.displayName, "Eastern Standard Time")
        compare(part(item, "startHour").selectedTimeString, "14:37")
        compare(part(item, "endHour").selectedTimeString, "15:37")
        compare(gui.core.toZoneClock(gui.core.dateTime).getTime(), clockTomorrowAt(14, 37).getTime())
        compare(gui.core.dateTime.getTime(), gui.core.fromZoneClock(clockTomorrowAt(14, 37)).getTime())
        verify(gui.core.dateTime.getTime() !== tomorrowAt(14, 37).getTime())
        compare(gui.core.duration, 60)

        // The same meeting opened for edition: New York's clock times, and nothing moves.
        var instant = gui.core.dateTime.getTime()
        var edition = form(gui, false)
        compare(part(edition, "startHour").selectedTimeString, "14:37")
        compare(part(edition, "endHour").selectedTimeString, "15:37")
        var editionBox = part(edition, "timeZoneCbox")
        tryVerify(function () { return editionBox.visible && editionBox.count > 0 })
        compare(editionBox.currentIndex, editionBox.model.getIndex(gui.core.timeZoneModel))
        compare(gui.core.dateTime.getTime(), instant)
        compare(gui.core.duration, 60)
    }

    // A computer whose zone has no row of its own (a zone without a territory): the box shows a zone that keeps the
    // same time all year, without a warning, and the meeting keeps the computer's zone.
    function test_zoneWithoutRow() {
        meetingsTest.setSystemZone("Etc/GMT-2")
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(10, 0))
        meetingsTest.setSystemZone("Europe/Berlin")
        var item = form(gui, true)
        var box = part(item, "timeZoneCbox")
        tryVerify(function () { return box.visible && box.count > 0 && box.currentIndex >= 0 })
        var shown = box.model.data(box.model.index(box.currentIndex, 0), Qt.DisplayRole + 1)
        compare(shown.offsetFromUtc, 7200)
        compare(shown.standardTimeOffset, 7200)
        compare(gui.core.timeZoneModel.offsetFromUtc, 7200)
    }

    // The day cells of a calendar page, by depth.
    function dayCells(item) {
        var found = []
        var children = item ? item.children : []
        for (var i = 0; i < children.length; ++i) {
            if (children[i].objectName === "focusDay")
                found.push(children[i])
            else
                found = found.concat(dayCells(children[i]))
        }
        return found
    }
    // The cell of the day on the calendar's current page (null when the page does not show it).
    function dayCell(calendar, day) {
        var cells = dayCells(calendar.itemAtIndex(calendar.currentIndex))
        for (var i = 0; i < cells.length; ++i)
            if (UtilsCpp.datesAreEqual(cells[i].cellDate, day))
                return cells[i]
        return null
    }
    // The form's calendar opened by a click on the day field, on the page of the month of day.
    function openCalendar(item, day) {
        var field = part(item, "startDate")
        mouseClick(field)
        tryCompare(field.popup, "opened", true)
        var calendar = field.calendar
        if (day) {
            while (calendar.currentYear * 12 + calendar.currentMonth < day.getFullYear() * 12 + day.getMonth() + 1) {
                var index = calendar.currentIndex
                mouseClick(findChild(calendar.itemAtIndex(index), "nextMonthButton"))
                tryCompare(calendar, "currentIndex", index + 1)
                // Clicked once the page has moved into view.
                tryVerify(function () {
                    var shown = calendar.itemAtIndex(calendar.currentIndex)
                    return shown && Math.abs(shown.x - calendar.contentX) < 1
                })
            }
            tryVerify(function () { return dayCell(calendar, day) !== null && dayCell(calendar, day).width > 0 })
        }
        return calendar
    }
    function typeTime(picker, digits) {
        var input = findChild(picker, "timeInput")
        mouseClick(input)
        tryVerify(function () { return input.activeFocus })
        input.selectAll()
        keyClick(Qt.Key_Delete)
        for (var i = 0; i < digits.length; ++i)
            keyClick(digits[i])
        keyClick(Qt.Key_Return)
    }
    // Berlin's change to summer time (the last Sunday of March) after today: this computer skips 02:00 to 03:00.
    function nextBerlinChange() {
        var now = new Date()
        for (var year = now.getFullYear(); ; ++year) {
            var day = new Date(year, 2, 31, 12)
            day.setDate(31 - day.getDay())
            if (day.getTime() > now.getTime())
                return day
        }
    }

    // The form's calendar, as the user picks a day in it: today's number in the accent colour; the meeting's day on
    // the filled disc, its number in white; a day before today taken neither by a click nor by Space, nor by Tab
    // (Left from today reaches it); today picked by Enter, a day of the next month by a click, another by Space. Each
    // pick closes the calendar, shows in the field and moves the meeting to that day at its times.
    function test_calendarPicksADay() {
        // The keys go to the test's window (another test's window may have taken them).
        testCase.Window.window.requestActivate()
        tryVerify(function () { return testCase.Window.window.active })
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(10, 0))
        var item = form(gui, true)
        var field = part(item, "startDate")
        var calendar = openCalendar(item)
        var today = new Date(), tomorrow = tomorrowAt(12, 0)
        var yesterday = new Date()
        yesterday.setDate(yesterday.getDate() - 1)
        var todayCell = dayCell(calendar, today)
        tryVerify(function () { return todayCell.activeFocus })
        verify(Qt.colorEqual(findChild(todayCell, "dayNumber").color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findChild(todayCell, "dayDisc").color, Qt.rgba(0, 0, 0, 0)))
        var chosen = dayCell(calendar, tomorrow)
        verify(Qt.colorEqual(findChild(chosen, "dayDisc").color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findChild(chosen, "dayNumber").color, DefaultStyle.grey_0))
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(testCase).save(snapshotDir + "/meeting-calendar.png")
        }

        // The day before today, where the page shows it (a month starting on the week's first day shows none): the
        // keys never reach it, a click leaves the meeting's day.
        var past = dayCell(calendar, yesterday)
        if (past) {
            verify(!past.activeFocusOnTab)
            keyClick(Qt.Key_Left)
            verify(todayCell.activeFocus)
            compare(calendar.currentIndex, 0)
            mouseClick(past)
            verify(UtilsCpp.datesAreEqual(calendar.selectedDate, tomorrow))
            verify(field.popup.opened)
            verify(todayCell.activeFocus)
        }
        keyClick(Qt.Key_Enter)
        tryCompare(field.popup, "visible", false)
        verify(UtilsCpp.datesAreEqual(calendar.selectedDate, today))
        compare(field.contentText.text, "Today")
        var start = new Date(today)
        start.setHours(9, 0, 0, 0)
        compare(gui.core.dateTime.getTime(), start.getTime())
        compare(gui.core.duration, 60)
        verify(Qt.colorEqual(findChild(todayCell, "dayNumber").color, DefaultStyle.grey_0))
        verify(Qt.colorEqual(findChild(todayCell, "dayDisc").color, DefaultStyle.main1_500_main))

        // The 10th of next month, by a click.
        var clicked = new Date(today.getFullYear(), today.getMonth() + 1, 10, 12)
        calendar = openCalendar(item, clicked)
        mouseClick(dayCell(calendar, clicked))
        tryCompare(field.popup, "visible", false)
        verify(UtilsCpp.datesAreEqual(calendar.selectedDate, clicked))
        compare(field.contentText.text, UtilsCpp.formatDate(clicked, false, true, "ddd d, MMMM"))
        start = new Date(clicked)
        start.setHours(9, 0, 0, 0)
        compare(gui.core.dateTime.getTime(), start.getTime())

        // The 12th, by Space: the keys walk from the cell that holds the page's focus.
        var spaced = new Date(clicked.getFullYear(), clicked.getMonth(), 12, 12)
        calendar = openCalendar(item, spaced)
        var cells = dayCells(calendar.itemAtIndex(calendar.currentIndex))
        var target = dayCell(calendar, spaced)
        var focused = null
        tryVerify(function () {
            focused = cells.filter(function (cell) { return cell.activeFocus })[0] || null
            return focused !== null
        })
        for (var steps = cells.indexOf(target) - cells.indexOf(focused); steps > 0; --steps)
            keyClick(Qt.Key_Right)
        tryVerify(function () { return target.activeFocus })
        keyClick(Qt.Key_Space)
        tryCompare(field.popup, "visible", false)
        verify(UtilsCpp.datesAreEqual(calendar.selectedDate, spaced))
        start = new Date(spaced)
        start.setHours(9, 0, 0, 0)
        compare(gui.core.dateTime.getTime(), start.getTime())
        verify(Qt.colorEqual(findChild(target, "dayDisc").color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findChild(target, "dayNumber").color, DefaultStyle.grey_0))
        verify(Qt.colorEqual(findChild(dayCell(calendar, clicked), "dayNumber").color, DefaultStyle.main2_700))
    }

    // An hour that this computer's zone skips (Berlin's change to summer time) is a time like any other in the
    // meeting's zone (New York's, on summer time since two weeks): on that day, picked in the calendar, 02:30 typed
    // stays 02:30 there, the end an hour later.
    function test_clockThatThisComputerSkips() {
        testCase.Window.window.requestActivate()
        tryVerify(function () { return testCase.Window.window.active })
        meetingsTest.setSystemZone("America/New_York")
        var gui = createTemporaryObject(meetingComponent, testCase)
        meetingsTest.setSystemZone("Europe/Berlin")
        compare(gui.core.timeZoneModel.countryName, "United States")
        var item = form(gui, true)
        var day = nextBerlinChange()
        var calendar = openCalendar(item, day)
        mouseClick(dayCell(calendar, day))
        tryCompare(part(item, "startDate").popup, "visible", false)
        var startHour = part(item, "startHour"), endHour = part(item, "endHour")
        typeTime(startHour, "0230")
        compare(startHour.selectedTimeString, "02:30")
        compare(endHour.selectedTimeString, "03:30")
        compare(part(item, "durationLabel").text, "1h")
        compare(gui.core.duration, 60)
        compare(gui.core.dateTime.getTime(), Date.UTC(day.getFullYear(), day.getMonth(), day.getDate(), 6, 30))
        if (snapshotDir.length > 0)
            grabImage(item).save(snapshotDir + "/meeting-form-skipped-hour.png")
    }

    // The hint is the field's text, never the meeting's subject; what the user types is.
    function test_titleHint() {
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(10, 0))
        var item = form(gui, true)
        var title = part(item, "confTitle")
        compare(title.text, "Add a title")
        title.forceActiveFocus()
        compare(title.text, "")
        part(item, "descriptionEdit").forceActiveFocus()
        compare(title.text, "Add a title")
        compare(gui.core.subject, "")
        title.forceActiveFocus()
        keyClick(Qt.Key_P)
        keyClick(Qt.Key_L)
        compare(gui.core.subject, "pl")
    }

    // Escape puts back the meeting's description; leaving the area keeps what was typed.
    function test_descriptionEscape() {
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(10, 0))
        gui.core.description = "Agenda"
        var item = form(gui, false)
        var description = part(item, "descriptionEdit")
        compare(description.text, "Agenda")
        description.forceActiveFocus()
        description.cursorPosition = description.length
        keyClick(Qt.Key_X)
        compare(description.text, "Agendax")
        keyClick(Qt.Key_Escape)
        compare(description.text, "Agenda")
        compare(gui.core.description, "Agenda")
        description.forceActiveFocus()
        description.cursorPosition = description.length
        keyClick(Qt.Key_Y)
        keyClick(Qt.Key_Tab)
        verify(part(item, "addParticipantsButton").activeFocus)
        compare(gui.core.description, "Agenday")
    }

    // Four participants fit; a fifth makes the list scroll within its height; the rows' remove buttons take them
    // out of the meeting, down to an empty list.
    function test_participants() {
        var gui = meeting(tomorrowAt(9, 0), tomorrowAt(10, 0))
        var item = form(gui, false)
        var list = part(item, "participantList")
        gui.core.resetParticipants(["sip:ann@127.0.0.1", "sip:ben@127.0.0.1", "sip:cid@127.0.0.1",
                                    "sip:dan@127.0.0.1"])
        tryCompare(list, "count", 4)
        var rowHeight = Utils.getSizeWithScreenRatio(56)
        tryCompare(list, "height", 4 * rowHeight)
        compare(list.contentHeight, 4 * rowHeight)
        verify(!list.ScrollBar.vertical.visible)
        gui.core.resetParticipants(["sip:ann@127.0.0.1", "sip:ben@127.0.0.1", "sip:cid@127.0.0.1",
                                    "sip:dan@127.0.0.1", "sip:eve@127.0.0.1"])
        tryCompare(list, "count", 5)
        tryVerify(function () { return list.contentHeight === 5 * rowHeight })
        verify(list.height < list.contentHeight)
        tryCompare(list, "height", Utils.getSizeWithScreenRatio(250))
        verify(list.ScrollBar.vertical.visible)

        for (var left = 5; left > 0; --left) {
            var row = list.itemAtIndex(0)
            verify(row !== null)
            mouseClick(findChild(row, "removeParticipantButton"))
            compare(gui.core.participantCount, left - 1)
            tryCompare(list, "count", left - 1)
        }
        compare(gui.core.participantCount, 0)
        tryCompare(list, "height", 0)
    }
}
