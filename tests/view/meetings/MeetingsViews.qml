import QtQuick
import Talvio

// The meetings tab over the program's SIP core, whose account books meetings at the conference server of the tests,
// its meeting list, and the meeting form on the program's meeting records.
Rectangle {
    width: 1200
    height: 800
    color: DefaultStyle.grey_0
    MeetingPageTest {}
    MeetingListViewTest {}
    MeetingFormTest {}
}
