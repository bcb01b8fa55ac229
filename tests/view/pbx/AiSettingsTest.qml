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

    // At any width the settings allow, at the screen ratio of a laptop's screen, each switch's wrapped description
    // stays within its row, and the rows, the notice and the disclaimer follow one another without overlapping.
    function test_nothingOverlaps_data() {
        return [{tag: "narrow", width: 380}, {tag: "settings page", width: 520}, {tag: "wide", width: 1300}]
    }
    function test_nothingOverlaps(data) {
        var ratio = DefaultStyle.dp
        DefaultStyle.dp = 0.98
        var stack = createTemporaryObject(stackComponent, testCase, {width: data.width})
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/AiSettingsLayout.qml",
                              {"titleText": "AI", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var rows = [findChild(page, "transcriptsSwitch"), findChild(page, "summariesSwitch"),
                    findChild(page, "aiUnavailableNotice"), findChild(page, "aiDisclaimer")]
        var column = rows[0].parent
        tryVerify(function () {
            for (var i = 0; i < 2; ++i) {
                var texts = rows[i].children[0].children
                for (var j = 0; j < texts.length; ++j) {
                    var text = texts[j]
                    if (!text.visible || text.contentHeight === undefined)
                        continue
                    var bottom = text.mapToItem(rows[i], 0, Math.max(text.height, text.contentHeight)).y
                    if (text.height + 0.5 < text.contentHeight || bottom > rows[i].height + 0.5)
                        return false
                }
            }
            var previous = null
            for (var k = 0; k < rows.length; ++k) {
                if (!rows[k].visible)
                    continue
                var top = rows[k].mapToItem(column, 0, 0).y
                if (previous !== null && top + 0.5 < previous)
                    return false
                previous = top + rows[k].height
            }
            return true
        }, 3000, "the rows overlap at " + data.width)
        DefaultStyle.dp = ratio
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
