import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The call forwarding page over the program's settings object: the destination chosen and saved, the empty address
// refused; a saved destination really diverts the calls that come in (the peer's call never rings here), and
// without one they ring again.
TestCase {
    id: testCase
    name: "CallForward"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
        SettingsCpp.disableCallForward = false
        tryCompare(SettingsCpp, "disableCallForward", false)
    }
    function cleanupTestCase() {
        SettingsCpp.disableCallForward = true
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    function init() {
        failOnWarning(/.*/)
        mainWindow.clear()
    }

    Component {
        id: mainWindowComponent
        TestMainWindow {}
    }
    Component {
        id: stackComponent
        Control.StackView {
            width: testCase.width
            height: testCase.height
        }
    }

    function page() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallForwardSettingsLayout.qml",
                              {"titleText": "Call forwarding", "container": stack}, Control.StackView.Immediate)
        waitForRendering(item)
        return item
    }

    function test_forwarding() {
        SettingsCpp.callForwardToAddress = ""
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true)
        var item = page()
        var forward = findChild(item, "forwardSwitch")
        var selector = findChild(item, "forwardDestination")
        var field = findChild(item, "forwardAddressField")
        compare(forward.checked, false)
        compare(selector.visible, false)
        compare(field.visible, false)

        // On: the voicemail first.
        mouseClick(forward.children[1])
        compare(item.enableCallForward, true)
        tryCompare(selector, "visible", true)
        compare(selector.currentIndex, 0)
        compare(SettingsCpp.callForwardToAddress, "voicemail")
        compare(SettingsCpp.isSaved, false)

        // A number or address: empty is refused at Save.
        selector.currentIndex = 1
        compare(SettingsCpp.callForwardToAddress, "")
        tryCompare(field, "visible", true)
        mouseClick(findChild(item, "settingsSaveButton"))
        compare(mainWindow.informationCount("", "A number or SIP address is mandatory"), 1)
        compare(SettingsCpp.isSaved, false)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(item).save(snapshotDir + "/call-forwarding.png")
        }

        var input = findChild(field, "decoratedTextField")
        input.text = "sip:elsewhere@127.0.0.1:9"
        keyClick(Qt.Key_Return)
        tryCompare(SettingsCpp, "callForwardToAddress", "sip:elsewhere@127.0.0.1:9")
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)

        // A call that comes in now is diverted: it never rings here.
        compare(realCores.incomingCall("bob"), null)

        // Off: the destination empties, and calls ring again.
        mouseClick(forward.children[1])
        compare(SettingsCpp.callForwardToAddress, "")
        tryCompare(selector, "visible", false)
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)
        var call = realCores.incomingCall("bob")
        verify(call !== null)
        realCores.endCalls()
    }
}
