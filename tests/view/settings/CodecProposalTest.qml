import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The main window's proposal of the downloadable video codec, through the program's window: the question, the
// wait of the download, and each way it ends. (The SIP core lists its own H.264, so the program never offers one
// here: the test puts a downloadable one in the main window's list, whose download address leads nowhere.)
TestCase {
    id: testCase
    name: "CodecProposal"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    // The tests' own window is the active one again for the tests after these (their keys go to it).
    function cleanup() {
        var own = testCase.Window.window
        if (own) {
            own.requestActivate()
            tryVerify(function () { return own.active })
        }
    }

    Component {
        id: windowComponent
        AbstractWindow {
            id: window
            width: 900
            height: 600
            property alias stack: stack
            MainWindowStackView {
                id: stack
                anchors.fill: parent
                appWindow: window
            }
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
    function question(window) {
        var dialog = null
        tryVerify(function () {
            dialog = findChild(window, "confirmationPopup")
            return dialog !== null && dialog.opened
        })
        return dialog
    }
    function told(window, description) {
        return window.popupList.filter(popup => popup.description === description)
    }

    // Proposed once the list has the codec: asked first, then downloaded with its wait, and a download that fails
    // is told.
    function test_proposedDownloadFails() {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        settingsTest.offerDownloadableCodec(window.stack.downloadableCodecs, true)
        tryCompare(window.stack.downloadableCodecs, "count", 1)
        window.stack.proposeH264CodecsDownload()
        var dialog = question(window)
        ignoreWarning(/Download of https:\/\/127\.0\.0\.1:9\/h264\.bz2 failed/)
        compare(dialog.text, "Codec installation")
        compare(dialog.details, "Download codec H264 (H.264 library)?")
        mouseClick(dialog.firstButton)
        tryVerify(function () { return window.loadingPopup.opened })
        compare(window.loadingPopup.text, "Download in progress…")
        tryVerify(function () { return told(window, "The codec could not be downloaded.").length === 1 })
        tryVerify(function () { return !window.loadingPopup.visible })
        verify(!told(window, "The codec could not be downloaded.")[0].isSuccess)
    }

    // The other ends of the download, as the codec reports them, each told once; refused, nothing is downloaded.
    function test_outcomes_data() {
        return [
            { tag: "installed", signal: "loaded", argument: true, title: "Success",
              text: "The codec has been successfully installed.", success: true },
            { tag: "not loaded", signal: "loaded", argument: false, title: "Error",
              text: "The codec could not be installed.", success: false },
            { tag: "not saved", signal: "extractError", title: "Error", text: "The codec could not be saved.",
              success: false }
        ]
    }
    function test_outcomes(data) {
        var window = createTemporaryObject(windowComponent, null)
        window.show()
        settingsTest.offerDownloadableCodec(window.stack.downloadableCodecs, true)
        tryCompare(window.stack.downloadableCodecs, "count", 1)
        var codec = window.stack.downloadableCodecs.getAt(0).core
        var downloadEnds = createTemporaryObject(signalSpyComponent, testCase, { target: codec, signalName: "downloadError" })
        var ends = []
        Utils.openCodecOnlineInstallerDialog(window, codec, function () { ends.push("cancelled") },
                                             function () { ends.push("installed") },
                                             function () { ends.push("failed") })
        mouseClick(question(window).secondButton)
        tryCompare(ends, "length", 1)
        compare(ends[0], "cancelled")
        verify(!window.loadingPopup.visible)

        Utils.openCodecOnlineInstallerDialog(window, codec, function () { ends.push("cancelled") },
                                             function () { ends.push("installed") },
                                             function () { ends.push("failed") })
        ignoreWarning(/Download of https:\/\/127\.0\.0\.1:9\/h264\.bz2 failed/)
        // Confirmed, and the codec's report comes in the same turn, before the download to nowhere can fail.
        clickWhenSettled(question(window).firstButton)
        compare(window._loadingOperations.length, 1)
        compare(window._loadingOperations[0].text, "Download in progress…")
        if (data.argument === undefined)
            codec[data.signal]()
        else
            codec[data.signal](data.argument)
        tryVerify(function () { return !window.loadingPopup.visible })
        var shown = told(window, data.text)
        compare(shown.length, 1)
        compare(shown[0].title, data.title)
        compare(shown[0].isSuccess, data.success)
        compare(ends[1], data.success ? "installed" : "failed")
        // The download under way (to nowhere) ends too: the outcome was told, its later report is not.
        tryCompare(downloadEnds, "count", 1)
        compare(told(window, "The codec could not be downloaded.").length, 0)
        compare(ends.length, 2)
    }
}
