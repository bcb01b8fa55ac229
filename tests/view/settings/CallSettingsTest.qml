import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Talvio
import SettingsCpp

// The calls page over the program's settings object: switches and the ringtone wait for Save, which writes them into
// the SIP core; the settings' undo restores them.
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
        tryCompare(SettingsCpp, "isSaved", true, 5000)
        tryVerify(function () { return settingsTest.coreEchoCancellation() === !wasEcho }, 5000)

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
        tryCompare(SettingsCpp, "isSaved", true, 5000)
    }
}
