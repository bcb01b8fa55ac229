import QtQuick
import QtTest
import BrevaneTest
import SettingsCpp
import UtilsCpp
import Talvio
import UtilsCpp
import "../StandIns"
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// What the main layout's test documents share: a window of 1400x900 over the stand-ins and the real cores, the CRM
// front, the layout made over it, and the settings and cores put back after each test.
TestCase {
    id: testCase
    when: windowShown
    visible: true
    width: 1400
    height: 900

    // The CRM front, whose connectors answer nothing yet: look-ups, opened records and logged activities are
    // recorded, a match is set by the test.
    Component {
        id: crmComponent
        Crm {}
    }
    Component {
        id: layoutComponent
        MainLayout {
            width: testCase.width
            height: testCase.height
        }
    }
    SignalSpy {
        id: newCallSpy
        signalName: "openNewCallRequest"
    }

    property var crm: null
    // For the documents' own tests.
    property alias crmComponent: crmComponent
    property alias layoutComponent: layoutComponent
    property alias newCallSpy: newCallSpy

    // A call of the SIP core to the user at the peer, named "Remote <name>", in the state and direction its model
    // reports.
    function makeCall(name, user, state, dir) {
        var call = realCores.call(user, {
                                      "remoteName": "Remote " + name,
                                      "dir": dir === undefined ? TalvioEnums.CallDir.Outgoing : dir,
                                      "state": state
                                  })
        verify(call !== null, "the call did not ring")
        return call
    }
    // The layout over the CRM front given, else over a new stand-in.
    function createLayout(front) {
        crm = front || crmComponent.createObject(testCase)
        AppCpp.crm = crm
        var layout = createTemporaryObject(layoutComponent, testCase)
        verify(layout !== null)
        return layout
    }
    function tabBar(layout) {
        return findChild(layout, "mainTabBar")
    }

    function init() {
        failOnWarning(/.*/)
        SettingsCpp.disableChatFeature = false
        SettingsCpp.disableMeetingsFeature = false
        SettingsCpp.isSaved = true
        SettingsCpp.shortcutCount = 0
        SettingsCpp.shortcuts = []
        SettingsCpp.testLastActiveTabIndex = 1
    }
    function cleanup() {
        realCores.catchLaunchedUrls(false)
        realCores.endCalls()
        verify(realCores.setDefaultAccount("sip:me@127.0.0.1"))
        realCores.removeAccounts()
        realCores.settle()
    }
}
