import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The meetings and conversations pages over the program's settings object: their edits wait for Save, which writes
// them into the SIP core; undo shows the stored values again.
TestCase {
    id: testCase
    name: "ApplicationSettings"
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
    function init() {
        failOnWarning(/.*/)
        SettingsCpp.isSaved = true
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

    SignalSpy {
        id: finished
        target: SettingsCpp
        signalName: "saveFinished"
    }

    function page(layout, title, stack) {
        if (!stack)
            stack = createTemporaryObject(stackComponent, testCase)
        stack.clear()
        var item = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/" + layout + ".qml",
                              {"titleText": title, "container": stack}, Control.StackView.Immediate)
        waitForRendering(item)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(item).save(snapshotDir + "/" + layout + ".png")
        }
        return item
    }

    function test_meetings() {
        var item = page("MeetingsSettingsLayout", "Meetings")
        var combo = findChild(item, "conferenceLayoutCombo")
        compare(combo.count, 2)
        compare(combo.model[0].display_name, "Grid")
        compare(combo.model[1].display_name, "Active speaker")
        var start = combo.currentIndex
        verify(start >= 0)
        // The entry shown already writes nothing.
        combo.activated(start)
        compare(SettingsCpp.isSaved, true)
        var other = 1 - start
        combo.currentIndex = other
        combo.activated(other)
        compare(SettingsCpp.isSaved, false)
        compare(SettingsCpp.conferenceLayout.id, combo.model[other].id)
        finished.clear()
        // Saved, also once the model has reported the layout back.
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(finished, "count", 1)
        compare(finished.signalArguments[0][1], [])
        tryCompare(SettingsCpp, "isSaved", true)
        tryVerify(function () { return settingsTest.coreConferenceLayout() === combo.model[other].id })

        var past = findChild(item, "showPastMeetingsSwitch")
        var wasPast = SettingsCpp.showPastMeetings
        mouseClick(past.children[1])
        tryCompare(SettingsCpp, "showPastMeetings", !wasPast)
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "showPastMeetings", wasPast)
        tryCompare(past, "checked", wasPast)
    }

    function test_conversations() {
        var item = page("ChatSettingsLayout", "Conversations")
        var field = findChild(item, "downloadFolderField")
        var input = findChild(field, "decoratedTextField")
        verify(SettingsCpp.downloadFolder.length > 0)
        compare(input.text, SettingsCpp.downloadFolder)
        compare(findChild(item, "displayNotificationContentSwitch").checked, SettingsCpp.displayNotificationContent)

        // A typed folder is written after a pause and comes back cleaned, ending with a separator.
        var folder = settingsTest.folder("downloads")
        input.text = folder + "/./"
        tryCompare(SettingsCpp, "downloadFolder", folder + "/", 3000)
        tryCompare(input, "text", folder + "/")
        compare(SettingsCpp.isSaved, false)

        // The folder chooser writes its folder too.
        var other = settingsTest.folder("received")
        item.chooseDownloadFolder("file://" + other)
        tryCompare(input, "text", other + "/")

        // Automatic download: on is every file (0), off is none (-1), once saved.
        var auto = findChild(item, "autoDownloadSwitch")
        var wasAuto = SettingsCpp.autoDownloadReceivedFiles
        mouseClick(auto.children[1])
        tryCompare(SettingsCpp, "autoDownloadReceivedFiles", !wasAuto)
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)
        tryVerify(function () { return settingsTest.coreAutoDownloadMax() === (wasAuto ? -1 : 0) })
        tryVerify(function () { return settingsTest.coreDownloadDir().indexOf(other) === 0 })
        mouseClick(auto.children[1])
        tryCompare(SettingsCpp, "autoDownloadReceivedFiles", wasAuto)
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true)
    }

    // Call control: the master switch governs the events; addresses are https (http only to this machine), stored at
    // once.
    function test_callControl() {
        var item = page("CallControlSettingsLayout", "Call Control")
        if (SettingsCpp.callControlEnabled)
            mouseClick(findChild(item, "callControlSwitch").children[1])
        tryCompare(SettingsCpp, "callControlEnabled", false)
        var incoming = findChild(item, "incomingCallSwitch")
        var field = findChild(item, "incomingCallUrlField")
        compare(incoming.enabled, false)
        compare(field.enabled, false)
        compare(field.opacity, 0.55)
        compare(findChild(item, "callControlHelp").opacity, 0.55)

        mouseClick(findChild(item, "callControlSwitch").children[1])
        tryCompare(SettingsCpp, "callControlEnabled", true)
        compare(findChild(item, "callControlHelp").opacity, 1.0)
        compare(incoming.enabled, true)
        if (!SettingsCpp.incomingCallUrlEnabled)
            mouseClick(incoming.children[1])
        tryCompare(SettingsCpp, "incomingCallUrlEnabled", true)
        tryCompare(field, "enabled", true)
        compare(findChild(item, "incomingAnsweredUrlField").enabled, SettingsCpp.incomingAnsweredUrlEnabled)

        var rows = [["https://crm.example.com/search?phone={number}", true],
                    ["HTTPS://crm.example.com/{number}", true],
                    ["http://127.0.0.1:8080/{number}", true],
                    ["http://crm.example.com/{number}", false],
                    ["ftp://crm.example.com/{number}", false],
                    ["https://crm.example.com/a b", false],
                    ["http://localhost:8080@crm.example/{number}", false],
                    ["http://[::1]:8080/{number}", true],
                    ["", true]]
        var input = findChild(field, "decoratedTextField")
        for (var i = 0; i < rows.length; ++i) {
            var before = SettingsCpp.incomingCallUrl
            // Typed, then the field left: its error shows then.
            input.forceActiveFocus()
            input.text = rows[i][0]
            keyClick(Qt.Key_Tab)
            if (rows[i][1]) {
                tryCompare(SettingsCpp, "incomingCallUrl", rows[i][0], 2000, rows[i][0])
                compare(field.errorMessage, "")
            } else {
                tryCompare(field, "errorMessage", "Unknown format", 2000, rows[i][0])
                compare(SettingsCpp.incomingCallUrl, before)
            }
        }
        if (snapshotDir.length > 0) {
            input.text = "https://crm.example.com/search?phone={number}"
            wait(300)
            grabImage(item).save(snapshotDir + "/call-control.png")
        }
        mouseClick(incoming.children[1])
        mouseClick(findChild(item, "callControlSwitch").children[1])
        tryCompare(SettingsCpp, "callControlEnabled", false)
    }

    // Advanced: the four media encryptions in order, an address that does not parse refused before the provisioning,
    // and codec switches applied by the next Save from any page, dropped by an undo.
    function test_advanced() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var item = page("AdvancedSettingsLayout", "Advanced parameters", stack)
        var combo = findChild(item, "mediaEncryptionCombo")
        compare(combo.count, 4)
        compare([combo.model[0].display_name, combo.model[1].display_name, combo.model[2].display_name,
                 combo.model[3].display_name], ["None", "SRTP", "Post quantum ZRTP", "DTLS"])
        verify(combo.currentIndex >= 0)
        compare(findChild(item, "provisioningStatus").text,
                "Configuration refreshes hourly. Changes wait until active calls finish.")
        item.refreshProvisioning("")
        compare(mainWindow.informationCount("Error", "Invalid url format"), 1)

        // A downloadable codec is offered only when the settings allow its download (the digest of its archive):
        // without one the download would be refused.
        var downloads = findChild(item, "downloadableCodecList")
        settingsTest.offerDownloadableCodec(downloads.model, false)
        tryCompare(downloads, "count", 0)
        settingsTest.offerDownloadableCodec(downloads.model, true)
        tryCompare(downloads, "count", 1)
        compare(downloads.itemAtIndex(0).titleText, "H264")
        settingsTest.offerDownloadableCodec(downloads.model, false)
        tryCompare(downloads, "count", 0)

        var list = findChild(item, "audioCodecList")
        tryVerify(function () { return list.count > 0 && list.itemAtIndex(0) !== null })
        // Each codec with the rate of its sound, as users know it: G722 is 16 kHz (its RTP clock runs at 8000 Hz).
        var rates = {}
        for (var i = 0; i < list.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            tryVerify(function () { return list.itemAtIndex(i) !== null })
            rates[list.itemAtIndex(i).titleText] = list.itemAtIndex(i).subTitleText
        }
        compare(rates["G722"], "16 kHz")
        compare(rates["Opus"], "48 kHz")
        compare(rates["PCMU"], "8 kHz")
        list.positionViewAtIndex(0, ListView.Beginning)
        var row = list.itemAtIndex(0)
        var mime = row.titleText
        var was = settingsTest.coreAudioCodecEnabled(mime)
        compare(row.checked, was)

        // Toggled here, then undone: nothing reaches the SIP core, and the switch shows the stored state again.
        mouseClick(row.children[1])
        compare(SettingsCpp.isSaved, false)
        compare(row.checked, !was)
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "isSaved", true)
        tryCompare(row, "checked", was)
        compare(row.propertyOwnerGui.core.enabled, was)
        wait(100)
        SettingsCpp.save()
        wait(500)
        compare(settingsTest.coreAudioCodecEnabled(mime), was)

        // Toggled here (back to the new state), saved from another page: applied.
        item = page("AdvancedSettingsLayout", "Advanced parameters", stack)
        list = findChild(item, "audioCodecList")
        tryVerify(function () { return list.itemAtIndex(0) !== null })
        mouseClick(list.itemAtIndex(0).children[1])
        compare(SettingsCpp.isSaved, false)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(item).save(snapshotDir + "/advanced.png")
        }
        var other = page("MeetingsSettingsLayout", "Meetings", stack)
        mouseClick(findChild(other, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)
        tryVerify(function () { return settingsTest.coreAudioCodecEnabled(mime) === !was })

        // Back as found.
        item = page("AdvancedSettingsLayout", "Advanced parameters", stack)
        list = findChild(item, "audioCodecList")
        tryVerify(function () { return list.itemAtIndex(0) !== null && list.itemAtIndex(0).checked === !was })
        mouseClick(list.itemAtIndex(0).children[1])
        mouseClick(findChild(item, "settingsSaveButton"))
        tryVerify(function () { return settingsTest.coreAudioCodecEnabled(mime) === was })
    }

    // Network: IPv6 reaches the SIP core at Save; undo shows the stored value again.
    function test_network() {
        var item = page("NetworkSettingsLayout", "Network")
        var ipv6 = findChild(item, "ipv6Switch")
        var was = settingsTest.coreIpv6()
        compare(ipv6.checked, was)
        mouseClick(ipv6.children[1])
        tryCompare(SettingsCpp, "ipv6Enabled", !was)
        compare(settingsTest.coreIpv6(), was)
        SettingsCpp.undo()
        tryCompare(ipv6, "checked", was)
        mouseClick(ipv6.children[1])
        mouseClick(findChild(item, "settingsSaveButton"))
        tryCompare(SettingsCpp, "isSaved", true)
        tryVerify(function () { return settingsTest.coreIpv6() === !was })
        mouseClick(ipv6.children[1])
        SettingsCpp.save()
        tryVerify(function () { return settingsTest.coreIpv6() === was })
    }

    // Debug: sharing needs a log switch (before Save); deleting asks first; an upload that the SIP core refuses (its
    // upload address is not https) ends the loading popup and names the log folder.
    function test_debug() {
        var item = page("DebugSettingsLayout", "Troubleshooting")
        var logs = findChild(item, "logsSwitch")
        var full = findChild(item, "fullLogsSwitch")
        var share = findChild(item, "shareLogsButton")
        var wasLogs = SettingsCpp.logsEnabled, wasFull = SettingsCpp.fullLogsEnabled
        if (wasLogs)
            mouseClick(logs.children[1])
        if (wasFull)
            mouseClick(full.children[1])
        tryCompare(share, "enabled", false)
        mouseClick(logs.children[1])
        tryCompare(share, "enabled", true)
        compare(SettingsCpp.isSaved, false)
        compare(findChild(item, "appVersionRow").enabled, false)

        mouseClick(findChild(item, "deleteLogsButton"))
        tryCompare(findChild(item, "deleteLogsDialog"), "opened", true)
        findChild(item, "deleteLogsDialog").close()

        ignoreWarning(/Logs not sent: the upload address is not https/)
        mouseClick(share)
        compare(mainWindow.loadings, ["Uploading traces…"])
        tryVerify(function () { return mainWindow.informations.length === 1 })
        compare(mainWindow.openLoadings, 0)
        compare(mainWindow.informations[0].title, "An error has occurred.")
        verify(mainWindow.informations[0].description.indexOf(SettingsCpp.logsFolder) > 0)
        compare(findChild(item, "shareLogsDialog").opened, false)
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "logsEnabled", wasLogs)
    }

    // A delivered upload offers its address to share: copied to the clipboard, or in a mail to the support address,
    // each part of which arrives as it was (the address holds "+", "/", "=", "?" and "^"); without a mail program the
    // window tells the link and the address instead.
    function test_debugUploadShared() {
        var url = settingsTest.startLogServer()
        verify(url.length > 0)
        var item = page("DebugSettingsLayout", "Troubleshooting")
        var logs = findChild(item, "logsSwitch")
        var share = findChild(item, "shareLogsButton")
        var dialog = findChild(item, "shareLogsDialog")
        var wasLogs = SettingsCpp.logsEnabled
        if (!SettingsCpp.logsEnabled && !SettingsCpp.fullLogsEnabled)
            mouseClick(logs.children[1])
        tryCompare(share, "enabled", true)

        mouseClick(share)
        compare(mainWindow.loadings, ["Uploading traces…"])
        tryCompare(dialog, "opened", true)
        compare(mainWindow.openLoadings, 0)
        compare(settingsTest.logUploads(), 1)
        compare(item.logsUrl, url)
        mouseClick(findChild(dialog, "shareByClipboardButton"))
        tryCompare(dialog, "opened", false)
        compare(settingsTest.clipboardText(), url)
        // The copy is told.
        compare(mainWindow.informations.length, 1)
        compare(mainWindow.informationCount("Copied", "The link to the logs has been copied to the clipboard"), 1)
        verify(mainWindow.informations[0].isSuccess)
        // A link the clipboard did not take (nothing to copy): the failure is told, not a copy.
        item.logsUrl = ""
        item.shareByClipboard()
        compare(mainWindow.informationCount("An error has occurred.",
                                            "The link to the logs could not be copied to the clipboard"), 1)
        verify(!mainWindow.informations[1].isSuccess)
        item.logsUrl = url
        mainWindow.informations = []

        mouseClick(share)
        tryCompare(dialog, "opened", true)
        mouseClick(findChild(dialog, "shareByMailButton"))
        tryCompare(dialog, "opened", false)
        tryVerify(function () { return settingsTest.mails().length === 1 })
        var mail = settingsTest.mails()[0]
        compare(mail.address, "logs+desk/team=a?b^c@example.com")
        compare(mail.body, url)
        verify(mail.subject.length > 0)
        compare(mainWindow.informations.length, 0)

        // No mail program to open the mail: the window says so, with the link and the address to send it to, each
        // as it is (the link holds "%2B", which a marker of the text must not take).
        settingsTest.catchMails(false)
        mouseClick(share)
        tryCompare(dialog, "opened", true, 15000)
        ignoreWarning(/openUrl\(\).*mailto:/)
        mouseClick(findChild(dialog, "shareByMailButton"))
        tryCompare(dialog, "opened", false)
        settingsTest.catchMails(true)
        tryCompare(mainWindow.informations, "length", 1)
        compare(mainWindow.informations[0].title, "An error has occurred.")
        compare(mainWindow.informations[0].description,
                "Email sharing failed. Please send the " + url + " link directly to logs+desk/team=a?b^c@example.com.")
        verify(!mainWindow.informations[0].isSuccess)
        compare(settingsTest.mails().length, 1)
        SettingsCpp.undo()
        tryCompare(SettingsCpp, "logsEnabled", wasLogs)
    }
}
