import QtQuick

// Stands in for the CRM front (CrmModel), whose connectors sign in nowhere yet: it answers a look-up when the test
// says (testAnswer) and records what the page asks of it (look-ups, logged calls, records opened, dialler searches).
QtObject {
    id: crm
    property bool matchFound: false
    property string matchedName: ""
    property string matchedPhone: ""
    property string matchedAddress: ""
    property var diallerSearchResults: []
    property var testLookups: []
    property var testLogs: []
    property int testOpened: 0
    property var testSearches: []
    property int testClears: 0
    signal matchChanged
    function testAnswer(address, name, phone) {
        matchedAddress = address
        matchedName = name
        matchedPhone = phone
        matchFound = true
        matchChanged()
    }
    function lookupNumber(address, open) {
        testLookups.push(address)
        clearMatch()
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
