import QtQuick
import Talvio

// The documents run over a SIP core with call logs: the calls tab's rules, the details of many calls and the history,
// on the main window's background.
Rectangle {
    width: 1200
    height: 800
    color: DefaultStyle.grey_0
    CallPageRules {}
    DetailsOfManyCalls {}
    HistoryWithLogs {}
}
