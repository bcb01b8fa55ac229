import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "../Prototype"

// The call snippet over the SIP core's account and call lists.
TestCase {
    id: testCase
    name: "CallPrototype"
    visible: true
    width: 400
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        realCores.endCalls()
    }

    Component {
        id: callComponent
        CallPrototype {}
    }
    function test_callWindowState_data() {
        return [{ tag: "streams running", state: TalvioEnums.CallState.StreamsRunning, bar: "#008000" },
                { tag: "released", state: TalvioEnums.CallState.Released, bar: "#ffc0cb" },
                { tag: "ringing", state: TalvioEnums.CallState.OutgoingRinging, bar: "#ffa500" },
                { tag: "idle reads none", state: TalvioEnums.CallState.Idle, bar: "#ffa500", text: "State:None" }]
    }
    // The state bar and its text follow the call set on the window; errors stay until the next one.
    function test_callWindowState(data) {
        const window = createTemporaryObject(callComponent, testCase)
        verify(window.visible)
        compare(window.width, 800)
        compare(window.height, 400)
        const bar = findChild(window.contentItem, "stateBar")
        const stateText = findChild(window.contentItem, "stateText")
        const error = findChild(window.contentItem, "errorMessageText")
        compare(String(bar.color), "#ff0000")
        compare(stateText.text, "State:None")

        // A call of the SIP core, ringing at Carol's, in the state its model reports.
        const call = realCores.call("carol", { "state": data.state })
        verify(call !== null)
        window.call = call
        compare(String(bar.color), data.bar)
        compare(stateText.text, data.text || "State:" + data.state)
        realCores.setCall(call, { "state": TalvioEnums.CallState.StreamsRunning })
        compare(String(bar.color), "#008000")

        compare(error.text, "")
        realCores.setCall(call, { "lastErrorMessage": "Busy here" })
        compare(error.text, "Busy here")
        realCores.setCall(call, { "lastErrorMessage": "" })
        compare(error.text, "")
    }

    // The SIP core has no account: the sign-in form shows, the square is red, and a click on it brings a new form.
    function test_callWindowAccount() {
        const window = createTemporaryObject(callComponent, testCase)
        const square = findChild(window.contentItem, "accountStatus")
        compare(square.state, TalvioEnums.RegistrationState.None)
        compare(String(square.color), "#ff0000")
        const stack = findChild(window.contentItem, "logStack")
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "loginForm")
        const first = stack.currentItem
        mouseClick(square)
        tryVerify(() => stack.currentItem !== first)
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "loginForm")
        const callList = findChild(window.contentItem, "callList")
        compare(callList.count, 0)
    }
}
