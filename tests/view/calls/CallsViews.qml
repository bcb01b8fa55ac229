import QtQuick

// The documents run over a SIP core with call logs: the calls tab's rules and its history.
Item {
    CallPageRules {}
    HistoryWithLogs {}
}
