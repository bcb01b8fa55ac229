import QtQuick
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The device panel: with a call (or when asked to) a choice goes to the SIP core at once, otherwise it only edits
// the settings; the level meter polls while the panel exists.
TestCase {
    id: testCase
    name: "MultimediaSettings"
    visible: true
    width: 600
    height: 900
    when: windowShown

    readonly property var speakers: [{ "id": "s1", "display_name": "Speakers" }, { "id": "s2", "display_name": "Headset" }]
    readonly property var microphones: [{ "id": "m1", "display_name": "Built-in" }, { "id": "m2", "display_name": "USB mic" }]

    function init() {
        failOnWarning(/.*/)
        SettingsCpp.playbackDevices = speakers
        SettingsCpp.captureDevices = microphones
        SettingsCpp.videoDevices = ["cam0", "cam1"]
        SettingsCpp.playbackDevice = speakers[0]
        SettingsCpp.captureDevice = microphones[0]
        SettingsCpp.videoDevice = "cam0"
        SettingsCpp.captureGain = 0.5
    }

    Component {
        id: panelComponent
        MultimediaSettings {
            width: 500
        }
    }
    SignalSpy { id: captureRequests; target: SettingsCpp; signalName: "lSetCaptureDevice" }
    SignalSpy { id: playbackRequests; target: SettingsCpp; signalName: "lSetPlaybackDevice" }
    SignalSpy { id: gainRequests; target: SettingsCpp; signalName: "lSetCaptureGain" }

    function test_mode_data() {
        return [{ tag: "editing settings", call: false, force: false, atOnce: false },
                { tag: "during a call", call: true, force: false, atOnce: true },
                { tag: "waiting room", call: false, force: true, atOnce: true }]
    }
    function test_mode(data) {
        var panel = createTemporaryObject(panelComponent, testCase, {
            "call": data.call ? testCase : null, "forceUpdatingDeviceWithoutSaving": data.force })
        compare(panel.microDevice, "Built-in")
        compare(panel.speakerDevice, "Speakers")
        captureRequests.clear()
        playbackRequests.clear()
        gainRequests.clear()
        // The user picks the USB microphone: the setting follows in every mode, the SIP core only at once.
        var micList = findChild(panel, "inputAudioDeviceCBox")
        micList.currentIndex = 1
        micList.activated(1)
        compare(SettingsCpp.captureDevice.id, "m2")
        compare(captureRequests.count, data.atOnce ? 1 : 0)
        if (data.atOnce)
            compare(captureRequests.signalArguments[0][0].id, "m2")
        compare(playbackRequests.count, 0)
        // A volume moved by the user: a request at once, else the setting.
        var volume = findChild(panel, "microVolume")
        volume.value = 0.8
        volume.moved()
        compare(gainRequests.count, data.atOnce ? 1 : 0)
        compare(SettingsCpp.captureGain.toFixed(2), data.atOnce ? "0.50" : "0.80")
    }

    // The meter polls every 50 ms while the panel exists and shows the reported level; closing stops both.
    function test_levelMeter() {
        var accessBefore = SettingsCpp.testAccessCalls
        var closeBefore = SettingsCpp.testCloseCalls
        var panel = createTemporaryObject(panelComponent, testCase)
        compare(SettingsCpp.testAccessCalls, accessBefore + 1)
        var polls = SettingsCpp.testMicPolls
        tryVerify(function () { return SettingsCpp.testMicPolls >= polls + 2 }, 1000)
        SettingsCpp.micVolumeChanged(0.5)
        var meter = findChild(panel, "audioTestSlider")
        compare(meter.value, 0.5)
        compare(meter.enabled, false)
        panel.destroy()
        tryCompare(SettingsCpp, "testCloseCalls", closeBefore + 1)
        polls = SettingsCpp.testMicPolls
        wait(150)
        compare(SettingsCpp.testMicPolls, polls)
    }

    function test_sections_data() {
        return [{ tag: "video on", video: true }, { tag: "video off", video: false }]
    }
    function test_sections(data) {
        SettingsCpp.videoEnabled = data.video
        var panel = createTemporaryObject(panelComponent, testCase)
        compare(findChild(panel, "cameraSection").visible, data.video)
        compare(findChild(panel, "ringerSection").visible, false)
        SettingsCpp.videoEnabled = true
        compare(findChild(panel, "cameraSection").visible, true)
    }
}
