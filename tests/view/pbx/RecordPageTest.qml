import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The recordings tab over the program's recordings model: the recordings of the PBX of the test, a recording played,
// its AI insights asked for, the search, the search kept by the model shown by a page made later, and a recording whose
// audio cannot be read.
TestCase {
    id: testCase
    name: "RecordPage"
    visible: true
    width: 1512
    height: 900
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component {
        id: pageComponent
        RecordPage {
            width: testCase.width
            height: testCase.height
        }
    }

    function snap(page, name) {
        if (snapshotDir.length === 0)
            return
        wait(400)
        grabImage(page).save(snapshotDir + "/" + name + ".png")
    }

    Component {
        id: metricsComponent
        TextMetrics {}
    }

    // The line naming the folder of the user's own recordings breaks between words (and after a folder's name), not
    // inside them: narrowed so that it takes several lines, each line ends where a word or a folder's name ends.
    function test_localFolderLineBreaksBetweenWords() {
        var page = createTemporaryObject(pageComponent, testCase)
        // A folder as the program makes it in a home (this run's home may have none).
        page.localFolder = "/home/someone/Documents/BrevanePBX/captures"
        var line = findChild(page, "localRecordingsText")
        tryVerify(function () { return line.text.indexOf(page.localFolder) > 0 })
        var measure = function (text) {
            var metrics = createTemporaryObject(metricsComponent, testCase, { font: line.font, text: text })
            return metrics.advanceWidth
        }
        // The widths of the line's beginnings that end a word or a folder's name.
        var ends = []
        for (var i = 1; i < line.text.length; ++i)
            if (line.text[i] === " ")
                ends.push(measure(line.text.substring(0, i)))
            else if (line.text[i - 1] === "/")
                ends.push(measure(line.text.substring(0, i)))
        var firstLine = -1
        var laidOut = function (l) {
            if (l.number === 0)
                firstLine = l.implicitWidth
        }
        line.lineLaidOut.connect(laidOut)
        page.width -= line.width - Math.ceil(measure("Calls you record yourself are sav"))
        tryVerify(function () { return line.lineCount > 2 && firstLine >= 0 })
        waitForItemPolished(page)
        verify(line.lineCount > 2, line.lineCount)
        snap(page, "recordings-folder-narrow")
        var atAnEnd = ends.some(function (w) { return Math.abs(w - firstLine) < 1.5 })
        verify(atAnEnd, "the first line (" + firstLine + " px) ends inside a word")
        line.lineLaidOut.disconnect(laidOut)
    }

    function test_callerLabel() {
        var page = createTemporaryObject(pageComponent, testCase)
        var cases = [[undefined, ""], [null, ""], ["", ""], [0, ""], [42, "42"],
                     ['  "Alice" <1001>  ', "Alice 1001"], ['Alice<1001>', "Alice 1001"], ["<1001>", "1001"],
                     ['"1001" <1001>', "1001"], ['"""Bob""', "Bob"], ["Bob <1001> x", "Bob <1001> x"],
                     ["Bob <>", "Bob <>"], ['Ann "B" <7>', 'Ann "B 7'], ["A <1> <2>", "A <1> 2"]]
        for (var i = 0; i < cases.length; ++i)
            compare(page.callerLabel(cases[i][0]), cases[i][1], String(cases[i][0]))
    }

    function test_playedWithInsights() {
        var page = createTemporaryObject(pageComponent, testCase)
        var list = findChild(page, "recordingList")
        tryCompare(list, "count", 2)
        tryVerify(function () { return list.itemAtIndex(1) !== null })
        var first = list.itemAtIndex(0)
        compare(first.Accessible.name, "Play Incoming recording with +447700900456") // the number's label, always
        compare(findChild(page, "detailHeading").text, "Select a recording")
        compare(findChild(page, "aiButton").visible, false)
        snap(page, "recordings")

        // A refresh may have made the rows anew meanwhile.
        tryCompare(AppCpp.pbxRecordings, "loading", false)
        tryVerify(function () { return list.itemAtIndex(0) !== null })
        first = list.itemAtIndex(0)
        mouseClick(first)
        compare(findChild(page, "detailHeading").text, "+447700900456")
        compare(findChild(page, "detailLine").text, "Incoming · " + first.startText + " · 1:35")
        tryCompare(findChild(page, "playbackRow"), "visible", true)
        tryCompare(page, "isPlaying", true)
        compare(findChild(page, "playButton").Accessible.name, "Pause recording")
        verify(/^00:0\d \/ 00:01$/.test(findChild(page, "timeText").text), findChild(page, "timeText").text)

        var ai = findChild(page, "aiButton")
        compare(ai.visible, true)
        tryCompare(ai, "enabled", true) // an automatic run may be under way
        mouseClick(ai)
        tryCompare(findChild(page, "summarySection"), "visible", true)
        compare(AppCpp.pbxRecordings.aiSummary, "Summary: quote for twelve handsets. Actions: send the quote.")
        compare(findChild(page, "transcriptSection").visible, true)
        verify(pbxServer.requestCount("/portal/ai-insights.php") >= 1)
        var forget = findChild(page, "forgetInsightsButton")
        compare(findChild(page, "forgetInsightsSection").visible, true)
        snap(page, "recordings-insights")

        // While the settings file cannot be written, nothing is forgotten and the page says so: the texts stay,
        // shown and kept on this computer.
        ignoreWarning(/The AI insights of a recording were not forgotten/)
        ignoreWarning(/no window to show the popup "AI insights not forgotten"/)
        pbxServer.limitFileSizes(true)
        mouseClick(forget)
        pbxServer.limitFileSizes(false)
        compare(findChild(page, "summarySection").visible, true)
        compare(findChild(page, "transcriptSection").visible, true)
        compare(findChild(page, "forgetInsightsSection").visible, true)
        compare(AppCpp.pbxRecordings.aiInsightsKept, true)
        verify(pbxServer.readFile(pbxServer.settingsPath()).indexOf("quote for twelve handsets") >= 0)

        // Forgotten: the texts leave the pane and the settings file, where the recording's entry keeps only the
        // mark that it was forgotten; asking again asks the portal again. (The other recording's insights, made by
        // the automatic processing meanwhile, hold the same texts: the portal of the test answers every recording
        // alike.)
        var entryName = ""
        var entries = pbxServer.storedInsights()
        for (var name in entries)
            if (entries[name].uniqueId === "r1")
                entryName = name
        verify(entryName.length > 0, JSON.stringify(entries))
        var uploads = pbxServer.insightRequests("r1")
        mouseClick(forget)
        compare(findChild(page, "summarySection").visible, false)
        compare(findChild(page, "transcriptSection").visible, false)
        compare(findChild(page, "forgetInsightsSection").visible, false)
        compare(AppCpp.pbxRecordings.aiInsightsKept, false)
        var entry = pbxServer.storedInsights()[entryName]
        verify(entry !== undefined)
        compare(String(entry.forgotten), "true")
        for (var key in entry)
            verify(String(entry[key]).indexOf("twelve handsets") < 0 && key !== "uniqueId", key + ": " + entry[key])
        tryCompare(ai, "enabled", true)
        mouseClick(ai)
        tryCompare(findChild(page, "summarySection"), "visible", true)
        compare(pbxServer.insightRequests("r1"), uploads + 1)
        tryCompare(findChild(page, "forgetInsightsSection"), "visible", true)

        // The search, typed into the field, filters the model's rows.
        tryCompare(AppCpp.pbxRecordings, "loading", false)
        var field = findChild(page, "searchField")
        field.forceActiveFocus()
        keyClick("o")
        keyClick("u")
        keyClick("t")
        compare(AppCpp.pbxRecordings.filterText, "out")
        tryCompare(list, "count", 1)
        // The recording shown is not listed any more: its insights cannot be asked for, and the page says why.
        snap(page, "recordings-shown-not-listed")
        // (An automatic run for the recording listed may be under way.)
        tryCompare(AppCpp.pbxRecordings, "aiBusy", false)
        compare(ai.enabled, false)
        verify(ai.visible)
        compare(findChild(page, "aiUnlistedNote").visible, true)
        uploads = pbxServer.insightRequests("r1")
        mouseClick(ai)
        compare(pbxServer.insightRequests("r1"), uploads)
        // A page made later shows the search the model keeps.
        var later = createTemporaryObject(pageComponent, testCase)
        compare(findChild(later, "searchField").text, "out")
        tryCompare(AppCpp.pbxRecordings, "loading", false)
        tryCompare(findChild(later, "recordingList"), "count", 1)
        findChild(later, "searchField").text = ""
        tryCompare(list, "count", 2)
        tryCompare(ai, "enabled", true)
        compare(findChild(page, "aiUnlistedNote").visible, false)
    }

    SignalSpy {
        id: playerErrors
        signalName: "errorChanged"
    }

    // A recording whose audio cannot be read: the player fails each time it opens it (as it takes the file, then to
    // play it), and the user is told once; asking to play it again, or choosing it again, tells once more.
    function test_unreadableRecordingToldOnce() {
        var page = createTemporaryObject(pageComponent, testCase)
        var list = findChild(page, "recordingList")
        tryCompare(AppCpp.pbxRecordings, "loading", false)
        tryCompare(list, "count", 2)
        tryVerify(function () { return list.itemAtIndex(1) !== null })
        var player = findChild(page, "recordingPlayer")
        verify(player !== null)
        playerErrors.clear()
        playerErrors.target = player
        // Each failure is logged; the popup, which has no window here, says it once.
        ignoreWarning(/no window to show the popup "Unable to play recording"/)
        ignoreWarning(/\[SoundPlayerModel\].*Unable to open: .*BrevanePBX-recording-/)
        for (var i = 0; i < 3; ++i)
            ignoreWarning(/\[SoundPlayerCore\]: Unable to open: .*BrevanePBX-recording-/)
        mouseClick(list.itemAtIndex(1))
        tryVerify(function () { return AppCpp.pbxRecordings.playbackSource.length > 0 })
        tryCompare(playerErrors, "count", 3)
        compare(page.isPlaying, false)

        // Play, asked again: told once more.
        var play = findChild(page, "playButton")
        tryVerify(function () { return play.visible && play.width > 0 })
        ignoreWarning(/no window to show the popup "Unable to play recording"/)
        ignoreWarning(/\[SoundPlayerModel\].*Unable to open: .*BrevanePBX-recording-/)
        ignoreWarning(/\[SoundPlayerCore\]: Unable to open: .*BrevanePBX-recording-/)
        mouseClick(play)
        tryCompare(playerErrors, "count", 4)
        compare(page.isPlaying, false)

        // Chosen again in the list: told once more.
        ignoreWarning(/no window to show the popup "Unable to play recording"/)
        ignoreWarning(/\[SoundPlayerModel\].*Unable to open: .*BrevanePBX-recording-/)
        for (var j = 0; j < 3; ++j)
            ignoreWarning(/\[SoundPlayerCore\]: Unable to open: .*BrevanePBX-recording-/)
        mouseClick(list.itemAtIndex(1))
        tryCompare(playerErrors, "count", 7)
        compare(page.isPlaying, false)
    }
}
