import QtQuick

// Stands in for the CRM front (CrmModel), whose connectors sign in nowhere yet: it answers a look-up when the test
// says (testAnswer, testAnswerCaller) and records what the page asks of it (look-ups, calls handed over to be logged,
// records opened, dialler searches). A call handed over with its address goes on the match of that address when there
// is one, as the front does; otherwise the front looks it up on its own (name empty here).
QtObject {
    id: crm
    property bool matchFound: false
    property string matchedName: ""
    property string matchedPhone: ""
    property string matchedAddress: ""
    property var callerNames: ({})
    property var diallerSearchResults: []
    property var testLookups: []
    property var testCallerLookups: []
    property var testLogs: []
    property int testOpened: 0
    property var testSearches: []
    property int testClears: 0
    signal matchChanged
    // The answer to the look-up of the call shown, which is also that caller's.
    function testAnswer(address, name, phone) {
        matchedAddress = address
        matchedName = name
        matchedPhone = phone
        matchFound = true
        matchChanged()
        testAnswerCaller(address, name)
    }
    // The answer to a caller's own look-up.
    function testAnswerCaller(address, name) {
        var names = Object.assign({}, callerNames)
        names[address] = name
        callerNames = names
    }
    function lookupNumber(address, open) {
        testLookups.push(address)
        clearMatch()
    }
    function lookupCaller(address) {
        testCallerLookups.push(address)
    }
    function clearMatch() {
        if (!matchFound)
            return
        matchFound = false
        matchedName = ""
        matchedPhone = ""
        matchedAddress = ""
        matchChanged()
    }
    function logCompletedCall(incoming, agent, seconds) {
        if (!matchFound || seconds < 1)
            return false
        testLogs.push({
                          "name": matchedName,
                          "incoming": incoming,
                          "seconds": seconds
                      })
        return true
    }
    function logEndedCall(address, incoming, agent, seconds, started) {
        if (seconds < 1 || !address)
            return false
        testLogs.push({
                          "address": address,
                          "name": matchFound && matchedAddress === address ? matchedName : "",
                          "incoming": incoming,
                          "agent": agent,
                          "seconds": seconds,
                          "started": started
                      })
        return true
    }
    signal callActivityDropped(string description)
    function openMatchedRecord() {
        ++testOpened
        return matchFound
    }
    function searchDiallerContacts(query) {
        testSearches.push(query)
    }
    function clearDiallerSearchResults() {
        ++testClears
    }
}
