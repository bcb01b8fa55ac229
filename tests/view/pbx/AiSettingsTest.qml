import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio

// The AI settings page over the program's recordings model, whose AI service the test provisions: the two switches
// follow the model, which ties summaries to transcripts.
TestCase {
    id: testCase
    name: "AiSettingsPage"
    visible: true
    width: 1300
    height: 800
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

    function test_switchesFollowTheModel() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/AiSettingsLayout.qml",
                              {"titleText": "AI", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var recordings = AppCpp.pbxRecordings
        tryCompare(recordings, "aiConfigured", true)
        var transcripts = findChild(page, "transcriptsSwitch")
        var summaries = findChild(page, "summariesSwitch")
        compare(findChild(page, "aiUnavailableNotice").visible, false)
        compare(findChild(page, "aiDisclaimer").visible, true)
        compare(transcripts.enabled, true)
        compare(transcripts.checked, recordings.aiTranscriptionEnabled)
        if (!recordings.aiTranscriptionEnabled)
            mouseClick(transcripts.children[1])
        tryCompare(recordings, "aiTranscriptionEnabled", true)
        if (!recordings.aiSummaryEnabled)
            mouseClick(summaries.children[1])
        tryCompare(recordings, "aiSummaryEnabled", true)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(page).save(snapshotDir + "/ai-settings.png")
        }

        // Transcripts off turns summaries off; summaries on turns transcripts on.
        mouseClick(transcripts.children[1])
        tryCompare(recordings, "aiTranscriptionEnabled", false)
        compare(recordings.aiSummaryEnabled, false)
        compare(summaries.checked, false)
        mouseClick(summaries.children[1])
        tryCompare(recordings, "aiSummaryEnabled", true)
        compare(recordings.aiTranscriptionEnabled, true)
        compare(transcripts.checked, true)
        compare(summaries.checked, true)
        mouseClick(findChild(page, "settingsSaveButton"))
    }
}
