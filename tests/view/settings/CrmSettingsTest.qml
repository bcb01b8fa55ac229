import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio

// The CRM page over the program's CRM front and its five connectors: another connector is chosen only after the
// user agreed to sign the current one out, the status card follows the connector, and the OpenCRM form hands its
// values to the connector, which refuses an address that is not https.
TestCase {
    id: testCase
    name: "CrmSettings"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
    }
    function cleanupTestCase() {
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    // The connectors read their stored sign-in from the desktop's secret store, which this runner does not start (the
    // CRM tests have one): they say so, and nothing else may warn.
    function init() {
        failOnWarning(/^(?!\[SecretStore\] ).*/)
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

    function test_connectors() {
        AppCpp.crm = realCores.crm()
        var crm = AppCpp.crm
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CrmSettingsLayout.qml",
                              {"titleText": "CRM", "container": stack}, Control.StackView.Immediate)
        waitForRendering(item)
        compare(findChild(item, "settingsSaveButton").visible, false)
        var start = crm.provider
        var target = start === "salesforce" ? "jupix" : "salesforce"

        // Refused: the connector stays.
        mouseClick(findChild(item, "connector_" + target))
        compare(mainWindow.confirmations.length, 1)
        verify(mainWindow.confirmations[0].details.indexOf(crm.providerDisplayName) === 0)
        mainWindow.answerLast(false)
        compare(crm.provider, start)
        // Agreed: the connector changes, and the card follows it.
        mouseClick(findChild(item, "connector_" + target))
        mainWindow.answerLast(true)
        tryCompare(crm, "provider", target)
        compare(findChild(item, "crmStatusLine").text, "No " + crm.providerDisplayName + " account is connected")
        compare(findChild(item, "crmStatusPill").text, crm.statusText)
        compare(findChild(item, "openCrmForm").visible, false)
        // The active connector's own button asks nothing.
        mouseClick(findChild(item, "connector_" + target))
        compare(mainWindow.confirmations.length, 2)

        mouseClick(findChild(item, "connector_opencrm"))
        mainWindow.answerLast(true)
        tryCompare(crm, "provider", "opencrm")
        tryCompare(findChild(item, "openCrmForm"), "visible", true)
        item.openCrmSystemUrl = "http://crm.example.com"
        // Typed into the fields, which write the form's values once they have checked them (a value set on the form
        // before a field's first check would be overwritten by the field's empty text).
        for (const [field, property, value] of [["openCrmApiKeyField", "openCrmApiKey", "key"],
                                                ["openCrmApiPasskeyField", "openCrmApiPasskey", "passkey"]]) {
            findChild(item, field).text = value
            tryCompare(item, property, value)
        }
        mouseClick(findChild(item, "openCrmSaveButton"))
        tryVerify(function () { return findChild(item, "crmErrorLine").visible })
        compare(item.openCrmApiKey, "key")
        // An https address is taken, and the key and passkey go to the secret store, which this runner lacks: the
        // store's refusal is told, and the typed credentials stay in their fields to be saved again.
        item.openCrmSystemUrl = "https://crm.example.com"
        var refused = "The desktop's secret store could not keep the OpenCRM API credentials."
        mouseClick(findChild(item, "openCrmSaveButton"))
        tryVerify(function () { return mainWindow.informationCount("Error", refused) === 1 })
        compare(item.openCrmApiKey, "key")
        compare(item.openCrmApiPasskey, "passkey")
        verify(crm.openCrmSystemUrl !== "https://crm.example.com")
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(item).save(snapshotDir + "/crm.png")
        }
        // The secret store's answers to the connector changes come later: they are waited for here.
        wait(1500)
        stack.clear()
        AppCpp.crm = null
    }
}
