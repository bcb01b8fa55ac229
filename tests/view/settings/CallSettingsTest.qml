import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The calls page over the program's settings object: switches and the ringtone wait for Save, which writes them into
// the SIP core; the settings' undo restores them. The desk-phone switch and the PBX's do-not-disturb button act at
// once, through the settings object and the program's PBX presence services.
TestCase {
    id: testCase
    name: "CallSettings"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        AppCpp.coreStarted = false
        AppCpp.blfPresence = null
        settingsTest.stopPbxPresence()
        // Also after a test that stopped half-way: no call is left for the next one.
        realCores.endCalls()
    }

    Component {
        id: stackComponent
        Control.StackView {
            width: testCase.width
            height: testCase.height
        }
    }

    function test_switchesAndRingtoneWaitForSave() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallSettingsLayout.qml",
                              {"titleText": "Calls", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        SettingsCpp.isSaved = true
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(page).save(snapshotDir + "/calls.png")
        }
        var echo = findChild(page, "echoCancellationSwitch")
        var wasEcho = SettingsCpp.echoCancellationEnabled
        compare(echo.checked, wasEcho)
        mouseClick(echo.children[1])
        tryCompare(SettingsCpp, "echoCancellationEnabled", !wasEcho)
        compare(SettingsCpp.isSaved, false)
        compare(settingsTest.coreEchoCancellation(), wasEcho)
        mouseClick(findChild(page, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)
        tryVerify(function () { return settingsTest.coreEchoCancellation() === !wasEcho })

        // A chosen ringtone shows its name before Save; undo brings the previous one back.
        var previous = SettingsCpp.ringtoneName
        var dialog = findChild(page, "ringtoneDialog")
        compare(dialog.nameFilters.length, 2)
        page.chooseRingtone(settingsTest.soundFile("bells.wav"))
        tryCompare(findChild(page, "ringtoneName"), "text", "bells.wav")
        compare(SettingsCpp.isSaved, false)
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "ringtoneName", previous)
        tryCompare(SettingsCpp, "isSaved", true)

        // Back to the value the test found.
        mouseClick(echo.children[1])
        tryCompare(SettingsCpp, "echoCancellationEnabled", wasEcho)
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true)
    }

    // The echo canceller's calibration, offered beside its switch: the SIP core measures with the chosen devices
    // and the page shows the stage and the outcome. The devices are those of the test's sound server: a microphone
    // that hears the speaker gives a delay, even with the page's microphone test running (it plays what it captures);
    // one that hears nothing gives no echo.
    function calibrate(page) {
        var button = findChild(page, "echoCalibrationButton")
        var stages = []
        var spy = function () { stages.push(SettingsCpp.echoCancellerCalibrationState) }
        SettingsCpp.echoCancellerCalibrationStateChanged.connect(spy)
        mouseClick(button)
        tryVerify(function () { return stages.length > 0 && stages[stages.length - 1] !== 0 }, 30000)
        SettingsCpp.echoCancellerCalibrationStateChanged.disconnect(spy)
        verify(button.enabled)
        return stages
    }
    function test_echoCalibration() {
        if (!settingsTest.useLoopbackSound(true)) {
            // Required by the test command (CI): its machine has the server, so its absence is a fault there.
            if (settingsTest.soundServerRequired())
                fail("no sound server of the test, which this run requires")
            skip("no sound server of the test")
        }
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallSettingsLayout.qml",
                              {"titleText": "Calls", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        tryCompare(SettingsCpp, "captureGraphRunning", true)
        var wasEcho = SettingsCpp.echoCancellationEnabled
        if (!wasEcho)
            SettingsCpp.echoCancellationEnabled = true
        var row = findChild(page, "echoCalibrationRow")
        tryCompare(row, "visible", true)
        var status = findChild(page, "echoCalibrationStatus")

        compare(calibrate(page), [0, 1])
        verify(SettingsCpp.echoCancellationCalibration >= 0)
        compare(status.text, "Echo delay measured: " + SettingsCpp.echoCancellationCalibration + " ms")
        verify(Qt.colorEqual(status.color, DefaultStyle.main2_600))
        // The microphone test is back once the measure is done.
        tryCompare(SettingsCpp, "captureGraphRunning", true)
        if (snapshotDir.length > 0) {
            waitForRendering(page)
            grabImage(page).save(snapshotDir + "/calls-echo-calibration.png")
        }

        var measured = SettingsCpp.echoCancellationCalibration
        verify(settingsTest.useLoopbackSound(false))
        compare(calibrate(page), [0, 3])
        compare(status.text, "No echo was heard")
        compare(SettingsCpp.echoCancellationCalibration, measured)
        if (snapshotDir.length > 0) {
            waitForRendering(page)
            grabImage(page).save(snapshotDir + "/calls-echo-calibration-no-echo.png")
        }
        // A later visit says so, and so does the next start (it said "Not measured"), the delay kept beside.
        stack.pop(Control.StackView.Immediate)
        page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallSettingsLayout.qml",
                          {"titleText": "Calls", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        compare(findChild(page, "echoCalibrationStatus").text, "No echo was heard")
        compare(settingsTest.echoCalibrationAtNextStart(), [3, measured])

        settingsTest.restoreSound()
        if (!wasEcho) {
            SettingsCpp.undo()
            tryCompare(SettingsCpp, "echoCancellationEnabled", false)
        }
    }

    // While a call is up the calibration is not offered (its beeps would go to the devices the call uses): the button
    // is disabled and says why, and a request that comes all the same is refused; once the call ends, it is offered
    // again.
    function test_calibrationNotDuringACall() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallSettingsLayout.qml",
                              {"titleText": "Calls", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var wasEcho = SettingsCpp.echoCancellationEnabled
        if (!wasEcho)
            SettingsCpp.echoCancellationEnabled = true
        var button = findChild(page, "echoCalibrationButton")
        var status = findChild(page, "echoCalibrationStatus")
        tryCompare(button, "visible", true)
        verify(button.enabled)
        // The run's first calibration page (the functions run by name): the fixture's SIP core has never calibrated,
        // and no delay is said to be measured (it read "0 ms").
        compare(SettingsCpp.echoCancellerCalibrationState, -1)
        compare(SettingsCpp.echoCancellationCalibration, -1)
        compare(status.text, "Not measured")
        var call = realCores.incomingCall()
        verify(call !== null, "no call rang")
        tryCompare(SettingsCpp, "isInCall", true)
        compare(button.enabled, false)
        compare(status.text, "The calibration is not available during a call")
        var stages = []
        var spy = function () { stages.push(SettingsCpp.echoCancellerCalibrationState) }
        SettingsCpp.echoCancellerCalibrationStateChanged.connect(spy)
        SettingsCpp.startEchoCancellerCalibration()
        tryVerify(function () { return stages.length > 0 })
        SettingsCpp.echoCancellerCalibrationStateChanged.disconnect(spy)
        compare(stages, [2])
        realCores.endCalls()
        tryCompare(SettingsCpp, "isInCall", false)
        tryCompare(button, "enabled", true)
        if (!wasEcho) {
            SettingsCpp.undo()
            tryCompare(SettingsCpp, "echoCancellationEnabled", false)
        }
    }

    function dndText(page) {
        return findChild(page, "dndStatusText").text
    }

    function test_ctiAndDnd() {
        var stack = createTemporaryObject(stackComponent, testCase)
        AppCpp.coreStarted = false
        AppCpp.blfPresence = null
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/CallSettingsLayout.qml",
                              {"titleText": "Calls", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        // Before the SIP core has started: no desk-phone row, the button disabled with the last state.
        var cti = findChild(page, "ctiSwitch")
        var dnd = findChild(page, "dndStatusButton")
        compare(cti.visible, false)
        compare(dnd.enabled, false)
        compare(dndText(page), "Last DND OFF")
        compare(dnd.Accessible.name, "PBX DND is not configured")
        // It looks disabled (grey, not the green of a state the PBX confirmed), and a line says why.
        compare(String(findChild(page, "dndStatusBackground").color), "#606368")
        compare(findChild(page, "dndStatusBackground").opacity, 0.6)
        compare(String(findChild(page, "dndStatusText").color), "#949ba3")
        compare(findChild(page, "dndUnavailableText").visible, true)
        compare(findChild(page, "dndUnavailableText").text, "PBX DND is not configured")
        if (snapshotDir.length > 0)
            grabImage(page).save(snapshotDir + "/settings-calls-dnd-unavailable.png")

        // The PBX offers the desk phone and do-not-disturb; an account registers at kamailio.
        var account = settingsTest.registeredAccount("ctiuser")
        verify(account)
        tryCompare(account.core, "registrationState", TalvioEnums.RegistrationState.Ok)
        // The PBX takes the enable code; it refuses the disable code (nobody answers it: 404).
        verify(settingsTest.answerFeatureCode("*78"))
        var presence = settingsTest.pbxPresence({"brevane_dnd/enabled": "1", "brevane_dnd/enable_code": "*78",
                                                 "brevane_dnd/disable_code": "*79", "brevane_dnd/active": "0",
                                                 "brevane_cti/available": "1"})
        tryCompare(presence, "dndAvailable", true)
        AppCpp.blfPresence = presence
        AppCpp.coreStarted = true
        tryCompare(cti, "visible", true)
        tryCompare(dnd, "enabled", true)
        compare(dnd.Accessible.name, "Last known DND off. Click to request on")
        compare(String(findChild(page, "dndStatusBackground").color), "#40b95c")
        compare(findChild(page, "dndStatusBackground").opacity, 1.0)
        compare(findChild(page, "dndUnavailableText").visible, false)
        mouseMove(dnd, dnd.width / 2, dnd.height / 2)
        tryCompare(findChild(page, "dndStatusBackground"), "opacity", 0.9)
        mouseMove(page, 1, 1)
        tryCompare(findChild(page, "dndStatusBackground"), "opacity", 1.0)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(page).save(snapshotDir + "/calls-pbx.png")
        }

        // The desk-phone switch acts at once: stored, and the accounts stop registering, without an unsaved edit.
        SettingsCpp.isSaved = true
        compare(cti.checked, false)
        mouseClick(cti.children[1])
        tryCompare(SettingsCpp, "ctiEnabled", true)
        tryVerify(function () { return settingsTest.configValue("ui", "cti_enabled") === "1" })
        tryVerify(function () { return !settingsTest.accountRegisters(account) })
        compare(SettingsCpp.isSaved, true)
        // Undo leaves it alone; turning it off has the account register again.
        SettingsCpp.undo()
        wait(100)
        compare(SettingsCpp.ctiEnabled, true)
        compare(cti.checked, true)
        // Do-not-disturb asked while no account is registered: the feature code waits, with no warning, and is
        // dialled once the account has registered again; the request is shown as made meanwhile (another click
        // would take it back unsent) and written into the configuration once dialled.
        var dialled = settingsTest.callsTo("*78")
        mouseClick(dnd)
        tryCompare(presence, "dndRequestBusy", false)
        compare(presence.dndRequestPending, true)
        compare(presence.dndRequestedActive, true)
        compare(settingsTest.callsTo("*78"), dialled)
        mouseClick(cti.children[1])
        tryCompare(SettingsCpp, "ctiEnabled", false)
        tryVerify(function () { return settingsTest.configValue("ui", "cti_enabled") === "0" })
        tryVerify(function () { return settingsTest.accountRegisters(account) })
        tryCompare(account.core, "registrationState", TalvioEnums.RegistrationState.Ok)
        tryVerify(function () { return settingsTest.callsTo("*78") === dialled + 1 })

        // Do-not-disturb: the enable code dialled, the request stays pending, in amber, until the PBX provisions its
        // state; a click asks for the opposite.
        compare(presence.dndRequestPending, true)
        compare(presence.dndRequestBusy, false)
        compare(dndText(page), "DND ON")
        compare(dnd.Accessible.name, "DND on requested, unconfirmed. Click to request off")
        compare(String(findChild(page, "dndStatusBackground").color), "#9a6700")
        compare(settingsTest.configValue("brevane_dnd", "requested_active"), "1")
        compare(settingsTest.configValue("brevane_dnd", "request_pending"), "1")
        // A click asks for the opposite: the disable code, which the PBX of this test refuses, so that the request
        // it replaced stands again (the refusal logged).
        ignoreWarning("PBX DND feature-code call refused by the PBX")
        var changes = Qt.createQmlObject("import QtTest; SignalSpy { signalName: \"dndRequestChanged\" }", testCase)
        changes.target = presence
        var disabling = settingsTest.callsTo("*79")
        mouseClick(dnd)
        tryVerify(function () { return changes.count >= 3 })
        tryVerify(function () { return settingsTest.callsTo("*79") === disabling + 1 })
        compare(presence.dndRequestBusy, false)
        compare(presence.dndRequestPending, true)
        compare(presence.dndRequestedActive, true)
        tryCompare(dnd, "enabled", true)
        compare(dndText(page), "DND ON")
        compare(settingsTest.configValue("brevane_dnd", "requested_active"), "1")
        changes.destroy()
        account.core.removeAccount()
    }
}
