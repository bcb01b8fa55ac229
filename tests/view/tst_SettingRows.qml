import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Page/Layout/Settings/codecEdits.js" as CodecEdits

// Setting rows: a combo box and a switch tied to a property of a settings object; the codec switches that wait for
// the settings' save or undo.
TestCase {
    id: testCase
    name: "SettingRows"
    visible: true
    width: 600
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: comboComponent; ComboSetting { width: 300; propertyName: "mediaEncryption" } }
    Component { id: switchComponent; SwitchSetting { width: 300; titleText: "ICE"; propertyName: "iceEnabled" } }

    function cleanup() {
        realCores.removeAccounts()
    }

    // The media encryption of the program's settings object, among the encryptions it offers.
    function test_combo_setting() {
        var owner = realCores.settings()
        verify(owner !== null)
        var entries = owner.mediaEncryptions
        compare(entries.map(entry => entry.display_name), ["None", "SRTP", "Post quantum ZRTP", "DTLS"])
        owner.mediaEncryption = entries[1]
        var writes = 0
        owner.mediaEncryptionChanged.connect(function () { ++writes })
        var row = createTemporaryObject(comboComponent, testCase, { textRole: "display_name", propertyOwner: owner })
        row.entries = entries
        tryCompare(row, "currentIndex", 1)
        compare(writes, 0)
        // A pick of the user is written at once.
        row.popup.open()
        tryCompare(row.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(row.currentIndex, 2)
        compare(owner.mediaEncryption.display_name, "Post quantum ZRTP")
        compare(writes, 1)
        verify(!owner.isSaved)
        // The selection follows the owner afterwards too.
        owner.mediaEncryption = entries[0]
        compare(row.currentIndex, 0)
        // A new list neither writes nor loses the value.
        row.entries = owner.mediaEncryptions
        tryCompare(row, "currentIndex", 0)
        compare(writes, 2)
    }

    // ICE of an account of the SIP core, through the account's handle.
    function test_switch_setting() {
        var account = realCores.account("sip:ice@127.0.0.1")
        verify(account !== null)
        account.core.iceEnabled = true
        var row = createTemporaryObject(switchComponent, testCase, { propertyOwnerGui: account, propertyOwner: testCase })
        verify(row.checked)
        compare(row.children[1].Accessible.name, "ICE ")
        var seen = []
        row.toggled.connect(function () { seen.push(account.core.iceEnabled) })
        // A change of the row alone writes nothing.
        row.checked = false
        verify(account.core.iceEnabled)
        row.checked = true
        // The user's toggle is written.
        row.children[1].toggle()
        row.children[1].toggled()
        compare(seen, [false])
        verify(!account.core.iceEnabled)
        row.checked = true
        verify(account.core.iceEnabled)
        row.enabled = false
        verify(!row.children[1].enabled)
    }

    // The codec switches changed on the advanced page wait for the settings' Save or undo, told apart by their own
    // signals: a save that ends a turn after the settings show as saved saves them, an undo drops them, a failed
    // save keeps them waiting. (A small object with the settings' signals stands for the settings, whose save cannot
    // be made to end later at will; the test of the settings pages runs the real one.)
    Component {
        id: settingsStandIn
        QtObject {
            signal isSavedChanged(bool saved)
            signal saveFinished(bool success, var refusedSettings)
            signal undone
        }
    }
    Component {
        id: codecStandIn
        QtObject {
            id: codec
            property var calls: []
            property QtObject core: QtObject {
                function save() { codec.calls = codec.calls.concat(["save"]) }
                function undo() { codec.calls = codec.calls.concat(["undo"]) }
            }
        }
    }
    function test_codecEditsFollowSaveAndUndo() {
        var settings = createTemporaryObject(settingsStandIn, testCase)
        var saved = createTemporaryObject(codecStandIn, testCase)
        CodecEdits.track(settings, saved)
        settings.isSavedChanged(true)
        var turned = false
        Qt.callLater(function () { turned = true })
        tryVerify(function () { return turned })
        settings.saveFinished(true, [])
        compare(saved.calls, ["save"])
        compare(CodecEdits.count(), 0)

        var undone = createTemporaryObject(codecStandIn, testCase)
        CodecEdits.track(settings, undone)
        settings.saveFinished(false, ["videoCodec"])
        compare(undone.calls, [])
        compare(CodecEdits.count(), 1)
        settings.isSavedChanged(true)
        settings.undone()
        compare(undone.calls, ["undo"])
        compare(CodecEdits.count(), 0)
        compare(saved.calls, ["save"])
    }
}
