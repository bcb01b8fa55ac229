import QtQuick
import QtTest
import BrevaneTest
import Talvio
import UtilsCpp
import "qrc:/qt/qml/Talvio/view/Style/buttonStyle.js" as ButtonStyle

// The meeting list over the program's meeting list and the meetings that Alice books at the test's conference server:
// the row of today while no meeting is today's, the month, week and day grouping, the cancelled mark, the selection
// published as selectedConference (kept across a reload of the list), the deletion asked for from a row's menu,
// and Up/Down wrapping around.
TestCase {
    id: testCase
    name: "MeetingListView"
    visible: true
    width: 600
    height: 900
    when: windowShown

    Component {
        id: listComponent
        MeetingListView {
            width: 400
            height: 880
        }
    }
    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    SignalSpy {
        id: deletionSpy
        signalName: "meetingDeletionRequested"
    }

    readonly property var monthNames: ["January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"]
    readonly property var shortMonthNames: ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
        "Nov", "Dec"]

    function init() {
        failOnWarning(/^(?!QUnifiedTimer::stopAnimationDriver: driver is not running$).*/)
        deletionSpy.clear()
    }
    // The meetings booked here go, so that the tab's tests find an empty list.
    function cleanupTestCase() {
        // Not a temporary object: those of this function would stay over the next test case's page.
        var list = listComponent.createObject(testCase)
        tryVerify(function () { return list.count > 0 })
        for (var i = 0; i < list.count; ++i) {
            var gui = list.model.getAt(i)
            if (gui && gui.core)
                gui.core.lDeleteConferenceInfo()
        }
        tryVerify(function () { return meetingsTest.storedMeetings().length === 0 })
        list.destroy()
        wait(0)
    }

    function daysFromToday(days, hour, minute) {
        var date = new Date()
        date.setHours(hour, minute, 0, 0)
        date.setDate(date.getDate() + days)
        return date
    }
    // Books a meeting of Alice with Bob (no invitation sent) and waits until the SIP core keeps it.
    function book(subject, start, minutes) {
        var gui = createTemporaryObject(meetingComponent, testCase)
        tryVerify(function () { return gui.core.organizerAddress.length > 0 })
        gui.core.subject = subject
        gui.core.resetParticipants([meetingsTest.bobAddress()])
        gui.core.inviteEnabled = false
        gui.core.dateTime = start
        gui.core.endDateTime = new Date(start.getTime() + minutes * 60000)
        gui.core.save()
        tryVerify(function () { return meetingsTest.storedMeetings().indexOf(subject) >= 0 })
    }
    // Waits until the list has not been reloaded for half a second (a cancellation reloads it more than once).
    function settle(list) {
        var resets = 0
        var counter = function () { ++resets }
        list.model.modelReset.connect(counter)
        var seen = -1
        tryVerify(function () {
            if (seen === resets && !list.loading)
                return true
            seen = resets
            wait(500)
            return false
        })
        list.model.modelReset.disconnect(counter)
    }
    function rowOf(list, subject) {
        for (var i = 0; i < list.count; ++i) {
            var gui = list.model.getAt(i)
            if (gui && gui.core && gui.core.subject === subject)
                return i
        }
        return -1
    }
    function todayRow(list) {
        for (var i = 0; i < list.count; ++i) {
            var gui = list.model.getAt(i)
            if (gui && !gui.core)
                return i
        }
        return -1
    }
    function rowItem(list, row) {
        list.positionViewAtIndex(row, ListView.Contain)
        var item = null
        tryVerify(function () {
            item = list.itemAtIndex(row)
            return item !== null
        }, 2000)
        return item
    }
    // The week of the date from Monday to Sunday, cut at the month's boundaries, as "1-5 Oct".
    function weekLabel(date) {
        var monday = new Date(date)
        monday.setDate(date.getDate() - (date.getDay() + 6) % 7)
        var sunday = new Date(monday)
        sunday.setDate(monday.getDate() + 6)
        var first = new Date(date.getFullYear(), date.getMonth(), 1)
        var last = new Date(date.getFullYear(), date.getMonth() + 1, 0)
        var start = monday < first ? first : monday
        var end = sunday > last ? last : sunday
        return start.getDate() + "-" + end.getDate() + " " + shortMonthNames[start.getMonth()]
    }
    function monthLabel(date) {
        var label = monthNames[date.getMonth()]
        return date.getFullYear() === new Date().getFullYear() ? label : label + " " + date.getFullYear()
    }
    // Every month header shown names the month of the row right below it.
    function checkMonthHeaders(list) {
        var headers = 0
        var children = list.contentItem.children
        for (var i = 0; i < children.length; ++i) {
            var header = children[i]
            if (header.objectName !== "monthHeader" || !header.visible)
                continue
            var below = null
            for (var row = 0; row < list.count; ++row) {
                var item = list.itemAtIndex(row)
                if (item && item.y >= header.y + header.height - 1 && (!below || item.y < below.y))
                    below = item
            }
            if (!below)
                continue
            compare(header.text, below.ListView.section)
            ++headers
        }
        verify(headers > 0)
    }
    function snap(item, name) {
        if (snapshotDir.length === 0)
            return
        wait(400)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }

    function test_a_groupingTodayRowAndCancelled() {
        var d1 = daysFromToday(1, 10, 0), d1b = daysFromToday(1, 11, 0)
        var d2 = daysFromToday(8, 9, 30), d3 = daysFromToday(45, 14, 0)
        book("Alpha", d1, 30)
        book("Beta", d1b, 60)
        book("Gamma", d2, 30)
        book("Delta", d3, 45)

        var list = createTemporaryObject(listComponent, testCase)
        tryVerify(function () { return rowOf(list, "Delta") >= 0 })
        compare(list.count, 5)
        compare(list.haveCurrentDate, false)

        // No meeting today: the row of today comes first (every meeting is later), with today's day in the
        // filled circle and its text, and no menu.
        var today = todayRow(list)
        compare(today, 0)
        var item = rowItem(list, today)
        compare(item.haveModel, false)
        compare(item.enabled, false)
        var noMeeting = findChild(item, "noMeetingText")
        compare(noMeeting.visible, true)
        compare(noMeeting.text, "No meeting for today")
        compare(findChild(item, "mouseArea").visible, false)
        var dayNum = findChild(item, "dayNum")
        compare(dayNum.isCurrentDay, true)
        verify(Qt.colorEqual(dayNum.color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findChild(item, "dayNumText").color, ButtonStyle.main.text.normal))
        compare(findChild(item, "dayNumText").text, String(new Date().getDate()))
        compare(findChild(item, "weekHeader").item.contentItem.text, weekLabel(new Date()))

        // Months, weeks and days.
        var alpha = rowItem(list, rowOf(list, "Alpha"))
        var beta = rowItem(list, rowOf(list, "Beta"))
        compare(rowOf(list, "Beta"), rowOf(list, "Alpha") + 1)
        compare(alpha.ListView.section, monthLabel(d1))
        compare(findChild(alpha, "dateDay").visible, true)
        compare(findChild(alpha, "dayNum").isCurrentDay, false)
        verify(Qt.colorEqual(findChild(alpha, "dayNumText").color, DefaultStyle.main2_500_main))
        compare(findChild(alpha, "dayNumText").text, String(d1.getDate()))
        compare(findChild(alpha, "subjectText").text, "Alpha")
        compare(findChild(alpha, "timeText").text, "10:00 - 10:30")
        verify(Qt.colorEqual(findChild(alpha, "timeText").color, DefaultStyle.main2_500_main))
        // The second meeting of the day: no day column, no week header, the card at the same place.
        compare(findChild(beta, "dateDay").visible, false)
        compare(findChild(beta, "weekHeader").active, false)
        compare(beta.topOffset, 0)
        compare(findChild(beta, "conferenceInfoDelegate").mapToItem(list, 0, 0).x,
                findChild(alpha, "conferenceInfoDelegate").mapToItem(list, 0, 0).x)
        compare(findChild(alpha, "weekHeader").active, weekLabel(d1) !== weekLabel(new Date()))
        var gamma = rowItem(list, rowOf(list, "Gamma"))
        compare(findChild(gamma, "weekHeader").active, true)
        compare(findChild(gamma, "weekHeader").item.contentItem.text, weekLabel(d2))
        compare(gamma.ListView.section, monthLabel(d2))
        var delta = rowItem(list, rowOf(list, "Delta"))
        compare(delta.ListView.section, monthLabel(d3))
        verify(delta.ListView.section !== delta.ListView.previousSection)
        compare(findChild(delta, "weekHeader").item.contentItem.text, weekLabel(d3))
        list.positionViewAtBeginning()
        waitForRendering(list)
        checkMonthHeaders(list)
        snap(list, "meeting-list")

        // A search hides the row of today; clearing it brings the row back.
        list.searchBarText = "gam"
        tryCompare(list, "count", 1)
        compare(todayRow(list), -1)
        list.searchBarText = ""
        tryCompare(list, "count", 5)
        compare(todayRow(list), 0)

        // A cancelled meeting says so in the danger colour, and a left click does not select it.
        var betaCore = list.model.getAt(rowOf(list, "Beta")).core
        betaCore.lCancelConferenceInfo()
        tryVerify(function () {
            var gui = list.model.getAt(rowOf(list, "Beta"))
            return gui && gui.core && gui.core.state === TalvioEnums.ConferenceInfoState.Cancelled
        })
        tryVerify(function () { return !list.loading })
        beta = rowItem(list, rowOf(list, "Beta"))
        tryCompare(findChild(beta, "timeText"), "text", "Meeting canceled")
        verify(Qt.colorEqual(findChild(beta, "timeText").color, DefaultStyle.danger_500_main))
        list.resetSelections()
        mouseClick(findChild(beta, "mouseArea"))
        compare(list.currentIndex, -1)
        compare(list.selectedConference, null)
        list.positionViewAtBeginning()
        waitForRendering(list)
        checkMonthHeaders(list)
        snap(list, "meeting-list-cancelled")
    }

    function test_b_selectionAndDeletionRequest() {
        var list = createTemporaryObject(listComponent, testCase)
        tryVerify(function () { return rowOf(list, "Alpha") >= 0 })
        settle(list)
        deletionSpy.target = list

        // A click makes the row current and publishes its meeting.
        var alphaRow = rowOf(list, "Alpha")
        var alpha = rowItem(list, alphaRow)
        mouseClick(findChild(alpha, "mouseArea"))
        compare(list.currentIndex, alphaRow)
        compare(list.selectedConference.core.subject, "Alpha")
        compare(alpha.isSelected, true)
        verify(Qt.colorEqual(findChild(alpha, "conferenceInfoDelegate").color, DefaultStyle.main2_200))
        verify(Qt.colorEqual(findChild(rowItem(list, rowOf(list, "Gamma")), "conferenceInfoDelegate").color,
                             DefaultStyle.grey_0))

        // Up and Down wrap around; they reach the row of today and the cancelled meeting too.
        list.forceActiveFocus()
        list.selectIndex(0)
        compare(list.selectedConference.core, null)
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, list.count - 1)
        compare(list.selectedConference.core.subject, "Delta")
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)
        list.selectIndex(rowOf(list, "Alpha"))
        keyClick(Qt.Key_Down)
        compare(list.selectedConference.core.subject, "Beta")
        list.resetSelections()
        compare(list.selectedConference, null)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)

        // A right click offers the deletion; Escape closes the menu without asking.
        alpha = rowItem(list, rowOf(list, "Alpha"))
        var area = findChild(alpha, "mouseArea")
        var popup = findChild(area, "deletePopup")
        mouseClick(area, 40, 20, Qt.RightButton)
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        compare(deletionSpy.count, 0)
        // Its button asks for the deletion of the organizer's coming meeting, which may also be cancelled.
        mouseClick(area, 40, 20, Qt.RightButton)
        tryCompare(popup, "opened", true)
        snap(list, "meeting-list-menu")
        var button = findChild(popup.contentItem, "deleteMeetingButton") || popup.contentItem
        tryVerify(function () { return alpha.isMeObj && alpha.isMeObj.value === true })
        mouseClick(button)
        compare(deletionSpy.count, 1)
        compare(deletionSpy.signalArguments[0][0].core.subject, "Alpha")
        compare(deletionSpy.signalArguments[0][1], true)
        tryCompare(popup, "visible", false)
        // A cancelled meeting is offered for deletion only.
        var beta = rowItem(list, rowOf(list, "Beta"))
        area = findChild(beta, "mouseArea")
        popup = findChild(area, "deletePopup")
        mouseClick(area, 40, 20, Qt.RightButton)
        tryCompare(popup, "opened", true)
        mouseClick(findChild(popup.contentItem, "deleteMeetingButton") || popup.contentItem)
        compare(deletionSpy.count, 2)
        compare(deletionSpy.signalArguments[1][0].core.subject, "Beta")
        compare(deletionSpy.signalArguments[1][1], false)
        // The list deletes nothing itself.
        compare(meetingsTest.storedMeetings().length, 4)
    }

    // A reload of the list makes new objects of its meetings: the selected meeting stays the current row. A meeting
    // booked becomes the current row; being today's, it removes the row of today, and it is today's entry that
    // scrollToCurrentDate() makes current.
    function test_c_reloadAndMeetingOfToday() {
        var list = createTemporaryObject(listComponent, testCase)
        tryVerify(function () { return rowOf(list, "Gamma") >= 0 })
        settle(list)
        list.selectIndex(rowOf(list, "Gamma"))
        var before = list.selectedConference.core
        var resets = 0
        var counter = function () { ++resets }
        list.model.modelReset.connect(counter)
        meetingsTest.reloadMeetings()
        tryVerify(function () { return resets > 0 && !list.loading })
        list.model.modelReset.disconnect(counter)
        tryVerify(function () {
            return list.selectedConference && list.selectedConference.core
                    && list.selectedConference.core !== before
        })
        compare(list.selectedConference.core.subject, "Gamma")
        compare(list.currentIndex, rowOf(list, "Gamma"))
        list.positionViewAtBeginning()
        waitForRendering(list)
        checkMonthHeaders(list)

        book("Today", daysFromToday(0, 0, 1), 1)
        tryCompare(list, "haveCurrentDate", true)
        tryVerify(function () {
            return list.selectedConference && list.selectedConference.core
                    && list.selectedConference.core.subject === "Today"
        })
        compare(list.currentIndex, rowOf(list, "Today"))
        tryCompare(list, "count", 5)
        compare(todayRow(list), -1)
        list.positionViewAtBeginning()
        waitForRendering(list)
        checkMonthHeaders(list)
        var todayItem = rowItem(list, rowOf(list, "Today"))
        compare(findChild(todayItem, "dayNum").isCurrentDay, true)
        verify(Qt.colorEqual(findChild(todayItem, "dayNum").color, DefaultStyle.main1_500_main))

        list.selectIndex(rowOf(list, "Delta"))
        list.scrollToCurrentDate()
        compare(list.currentIndex, rowOf(list, "Today"))
        compare(list.selectedConference.core.subject, "Today")
        snap(list, "meeting-list-today")
    }

    // A meeting of the organizer that ended a minute ago, earlier today, is offered for deletion only: it can no
    // longer be cancelled.
    function test_d_meetingEndedEarlierToday() {
        // Half an hour, or less just after midnight: the meeting is to begin today too.
        var end = new Date(Date.now() - 60000)
        var midnight = new Date()
        midnight.setHours(0, 0, 0, 0)
        var minutes = Math.min(30, Math.floor((end.getTime() - midnight.getTime()) / 60000) - 1)
        if (minutes < 1)
            skip("a meeting that ended a minute ago began yesterday")
        // Nor is midnight to come while the test runs (the list would hide it, and its clean-up not find it).
        var nextMidnight = new Date(midnight.getTime())
        nextMidnight.setDate(nextMidnight.getDate() + 1)
        if (nextMidnight.getTime() - Date.now() < 3 * 60000)
            skip("midnight comes within three minutes")
        book("Ended", new Date(end.getTime() - minutes * 60000), minutes)
        var list = createTemporaryObject(listComponent, testCase)
        tryVerify(function () { return rowOf(list, "Ended") >= 0 })
        settle(list)
        deletionSpy.target = list
        var row = rowItem(list, rowOf(list, "Ended"))
        var area = findChild(row, "mouseArea")
        var popup = findChild(area, "deletePopup")
        tryVerify(function () { return row.isMeObj && row.isMeObj.value === true })
        mouseClick(area, 40, 20, Qt.RightButton)
        tryCompare(popup, "opened", true)
        mouseClick(findChild(popup.contentItem, "deleteMeetingButton") || popup.contentItem)
        compare(deletionSpy.count, 1)
        compare(deletionSpy.signalArguments[0][0].core.subject, "Ended")
        compare(deletionSpy.signalArguments[0][1], false)
    }
}
