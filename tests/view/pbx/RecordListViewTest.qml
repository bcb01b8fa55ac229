import QtQuick
import QtTest
import BrevaneTest
import Talvio
import PbxTest

// The month-sectioned meeting list (registered for reuse; no page creates it) over rows of meeting objects standing in
// for the program's: the day column of each day's first row, the cancelled mark, the text of a day without meeting,
// the keys that wrap around, and the selection.
TestCase {
    id: testCase
    name: "RecordListView"
    visible: true
    width: 500
    height: 600
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    MeetingRows {
        id: rows
    }
    QtObject {
        id: confInfoProxy
        property int more: 0
        function displayMore() {
            ++more
        }
    }
    Component {
        id: listComponent
        RecordListView {
            width: 400
            height: 500
            model: rows
        }
    }

    function meeting(day, hour, subject, state, haveModel) {
        var start = new Date(2024, 2, day, hour, 0)
        return {
            "core": {
                "dateTime": start,
                "endDateTime": new Date(start.getTime() + 3600000),
                "subject": subject,
                "haveModel": haveModel,
                "state": state
            }
        }
    }

    function test_rows() {
        rows.setRows([meeting(4, 9, "Standup", TalvioEnums.ConferenceInfoState.New, true),
                      meeting(4, 11, "Review", TalvioEnums.ConferenceInfoState.Cancelled, true),
                      meeting(5, 10, "Planning", TalvioEnums.ConferenceInfoState.Updated, true),
                      meeting(6, 10, "", TalvioEnums.ConferenceInfoState.New, false)],
                     ["March 2024", "March 2024", "March 2024", "March 2024"])
        var list = createTemporaryObject(listComponent, testCase)
        tryCompare(list, "count", 4)
        var first = list.itemAtIndex(0), second = list.itemAtIndex(1), third = list.itemAtIndex(2)
        compare(first.topOffset, 0)
        compare(second.topOffset, 0) // same day: no day column
        verify(third.topOffset > 0) // a new day inside the section
        compare(second.isCanceled, true)
        compare(second.enabled, false)
        compare(list.itemAtIndex(3).haveModel, false)

        list.forceActiveFocus()
        list.selectIndex(0)
        compare(list.selectedConference.core.subject, "Standup")
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 3)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)
        list.resetSelections()
        compare(list.selectedConference, null)
        compare(list.currentIndex, -1)
    }
}
