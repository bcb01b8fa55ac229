import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "../Prototype"

// The accounts snippet over the SIP core's account list.
TestCase {
    id: testCase
    name: "AccountsPrototype"
    visible: true
    width: 400
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: accountsComponent
        AccountsPrototype {
            width: 300
            height: 300
        }
    }

    function test_accountsList_data() {
        return [{ tag: "ok", state: TalvioEnums.RegistrationState.Ok, word: "Online" },
                { tag: "failed", state: TalvioEnums.RegistrationState.Failed, word: "Error" },
                { tag: "progress", state: TalvioEnums.RegistrationState.Progress, word: "Connecting" },
                { tag: "refreshing", state: TalvioEnums.RegistrationState.Refreshing, word: "Connecting" },
                { tag: "cleared", state: TalvioEnums.RegistrationState.Cleared, word: "Offline" },
                { tag: "none", state: TalvioEnums.RegistrationState.None, word: "Offline" }]
    }
    // The registration words, and the console text of an object.
    function test_accountsList(data) {
        const list = createTemporaryObject(accountsComponent, testCase)
        compare(list.registrationWord(data.state), data.word)
        compare(list.printObject(null), "Empty")
        compare(list.printObject(undefined), "Empty")
        compare(list.printObject({}), "")
        compare(list.printObject({ a: 1, b: "x" }), "a: 1\nb: x\n")
    }
}
