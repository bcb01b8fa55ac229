import QtQuick
import QtTest
import Talvio

// Setting rows: a combo box and a switch tied to a property of a settings object.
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

    Component {
        id: ownerComponent
        QtObject {
            property var mediaEncryption: ({ display_name: "SRTP", id: 1 })
            property bool ipv6Enabled: true
            property int writes: 0
            onMediaEncryptionChanged: ++writes
        }
    }
    Component { id: comboComponent; ComboSetting { width: 300; propertyName: "mediaEncryption" } }
    Component { id: switchComponent; SwitchSetting { width: 300; titleText: "IPv6"; propertyName: "ipv6Enabled" } }
    Component { id: wrapperComponent; QtObject { property var core } }

    function entries() {
        return [{ display_name: "None", id: 0 }, { display_name: "SRTP", id: 1 }, { display_name: "ZRTP", id: 2 }]
    }

    function test_combo_setting() {
        var owner = ownerComponent.createObject(testCase)
        var row = createTemporaryObject(comboComponent, testCase, { textRole: "display_name", propertyOwner: owner })
        row.entries = entries()
        var writes = owner.writes
        tryCompare(row, "currentIndex", 1)
        compare(owner.writes, writes)
        // A pick of the user is written at once.
        row.popup.open()
        tryCompare(row.popup, "opened", true)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(row.currentIndex, 2)
        compare(owner.mediaEncryption.display_name, "ZRTP")
        compare(owner.writes, writes + 1)
        // The selection follows the owner afterwards too.
        owner.mediaEncryption = { display_name: "None", id: 0 }
        compare(row.currentIndex, 0)
        // A new list neither writes nor loses the value.
        row.entries = entries()
        tryCompare(row, "currentIndex", 0)
        compare(owner.writes, writes + 2)
        owner.destroy()
    }

    function test_switch_setting() {
        var owner = ownerComponent.createObject(testCase)
        var wrapper = wrapperComponent.createObject(testCase, { core: owner })
        var row = createTemporaryObject(switchComponent, testCase, { propertyOwnerGui: wrapper, propertyOwner: testCase })
        verify(row.checked)
        compare(row.children[1].Accessible.name, "IPv6 ")
        var seen = []
        row.toggled.connect(function () { seen.push(owner.ipv6Enabled) })
        row.checked = false
        verify(owner.ipv6Enabled)
        row.checked = true
        row.children[1].toggle()
        row.children[1].toggled()
        compare(seen, [false])
        row.checked = true
        verify(owner.ipv6Enabled)
        row.enabled = false
        verify(!row.children[1].enabled)
        owner.destroy()
        wrapper.destroy()
    }
}
