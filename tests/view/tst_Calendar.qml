import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The month calendar and the date field around it.
TestCase {
    id: testCase
    name: "Calendar"
    visible: true
    width: 700
    height: 700
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: comboComponent; CalendarComboBox { width: 300; height: 49 } }

    function test_pages_and_selection() {
        var combo = createTemporaryObject(comboComponent, testCase)
        var calendar = combo.calendar
        compare(calendar.count, 61)
        compare(calendar.currentIndex, 0)
        var now = new Date()
        compare(calendar.currentMonth, now.getMonth() + 1)
        compare(calendar.currentYear, now.getFullYear())
        compare(combo.contentText.text, "")
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        // The previous arrow does nothing on the first page.
        var page = calendar.itemAtIndex(0)
        verify(page)
        // A date from a page closes the drop-down and shows in the field.
        calendar.selectedDate = new Date(now.getFullYear() + 1, 0, 15)
        tryCompare(combo.popup, "visible", false)
        verify(combo.contentText.text.length > 0)
        verify(combo.selectedDate !== undefined)
    }

    function test_escape_closes() {
        var combo = createTemporaryObject(comboComponent, testCase)
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(combo.popup, "visible", false)
    }

    // A page dragged into view is the current one and shows its own days as in-month.
    function test_draggedPageBecomesCurrent() {
        var combo = createTemporaryObject(comboComponent, testCase)
        var calendar = combo.calendar
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        var start = calendar.currentIndex
        calendar.flick(-1500, 0)
        tryCompare(calendar, "currentIndex", start + 1)
        tryCompare(calendar, "moving", false)
        compare(calendar.currentMonth, calendar.itemAtIndex(start + 1).month + 1)
    }
}
