import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio

// The LDAP servers of the contacts page and their editor over the SIP core and a slapd on 127.0.0.1: a server added
// from the page is searched by the contact search, its save is said only once the SIP core has done it, the page's
// switch reaches the SIP core on Save, and the server is deleted after a question.
TestCase {
    id: testCase
    name: "LdapSettings"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null
    property string server

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
        server = settingsTest.startLdapServer()
        verify(server.length > 0, "slapd started")
    }
    function cleanupTestCase() {
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    // A bind password goes to the desktop's secret store, which this runner does not start: the store and the
    // directory's model say so (the password serves the run, and a server deleted may leave it there), and nothing
    // else may warn.
    function init() {
        failOnWarning(/^(?!\[SecretStore\] |\[LdapModel\] The LDAP bind password could not be kept|\[LdapModel\] An LDAP server was removed, but its bind password could not be deleted).*/)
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

    function field(page, name) {
        return findChild(findChild(page, name), "decoratedTextField")
    }
    function typeInto(page, name, text) {
        field(page, name).text = text
    }
    // The button may be given as a function that finds it: it is then looked up again right before the click, as a
    // list that reloads meanwhile makes its rows, and their buttons, anew.
    function pushEditor(stack, button) {
        var find = typeof button === "function" ? button : function () { return button }
        tryCompare(stack, "busy", false)
        tryVerify(function () { var shown = find(); return !!shown && shown.visible && shown.width > 0 })
        mouseClick(find())
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    // With a SIP core slow to answer, the page opens and Add shows the editor at once (nothing waits for the SIP
    // core on this thread): the form comes once the new directory is there, and Save before that says so. Reloads
    // of the list make no new directory; each Add makes one.
    function test_addWithASlowCore() {
        var stack = createTemporaryObject(stackComponent, testCase)
        settingsTest.holdCore(4000)
        var started = Date.now()
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        var editor = pushEditor(stack, findChild(page, "addLdapButton"))
        // Blocked by the SIP core, it would have waited its 4 s.
        verify(Date.now() - started < 3500, "waited " + (Date.now() - started) + " ms")
        compare(findChild(editor, "preparingText").visible, true)
        if (snapshotDir.length > 0)
            grabImage(editor).save(snapshotDir + "/ldap-preparing.png")
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Error", "The LDAP server is still being prepared. Try again in a moment."), 1)
        tryVerify(function () { return !!editor.ldapGui.core })
        tryCompare(findChild(editor, "preparingText"), "visible", false)
        compare(field(editor, "ldapLimitField").text, "50")
        var first = editor.ldapGui
        // Back and Add again: a new directory with the default values, the first one gone.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        editor = pushEditor(stack, findChild(page, "addLdapButton"))
        verify(editor.ldapGui !== first)
        tryVerify(function () { return !!editor.ldapGui.core })
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
    }

    function test_ldapServer() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var rows = findChild(page, "ldapRows")
        compare(rows.count, 0)
        var add = findChild(page, "addLdapButton")
        compare(add.Accessible.name, "Add an LDAP server")

        // A new server: the defaults, no delete button.
        var editor = pushEditor(stack, add)
        compare(editor.isNew, true)
        compare(editor.titleText, "Add an LDAP server")
        compare(findChild(editor, "deleteLdapButton").visible, false)
        tryVerify(function () { return !!editor.ldapGui.core })
        var core = editor.ldapGui.core
        compare(findChild(editor, "ldapTlsSwitch").checked, true)
        compare(field(editor, "ldapLimitField").text, "50")
        compare(field(editor, "ldapDelayField").text, "2000")
        compare(field(editor, "ldapTimeoutField").text, "5")
        // A stored 0 is shown as 0, not as an empty field.
        compare(field(editor, "ldapMinCharactersField").text, "0")
        // Digits only in the number rows.
        var limit = field(editor, "ldapLimitField")
        limit.forceActiveFocus()
        limit.cursorPosition = limit.text.length
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_1)
        compare(limit.text, "501")
        keyClick(Qt.Key_Backspace)
        compare(limit.text, "50")

        // The two fields a server needs say so.
        compare(findChild(editor, "ldapServerUrlField").title, "Server URL (cannot be empty)")
        compare(findChild(editor, "ldapBaseObjectField").title, "Search base (cannot be empty)")
        // Without a server nothing is saved.
        typeInto(editor, "ldapServerUrlField", "")
        tryCompare(core, "serverUrl", "")
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Error", "An error occurred, the LDAP configuration was not saved!"), 1)
        compare(settingsTest.ldapDirectories().length, 0)

        typeInto(editor, "ldapServerUrlField", server)
        typeInto(editor, "ldapBaseObjectField", "dc=ldap,dc=test")
        typeInto(editor, "ldapFilterField", "(cn=*%s*)")
        typeInto(editor, "ldapNameAttributeField", "cn")
        typeInto(editor, "ldapSipAttributeField", "mail")
        typeInto(editor, "ldapSipDomainField", "pbx.test")
        typeInto(editor, "ldapDelayField", "0")
        typeInto(editor, "ldapMinCharactersField", "3")
        var tls = findChild(editor, "ldapTlsSwitch")
        mouseClick(tls, tls.width - 20, tls.height / 2)
        compare(tls.checked, false)
        tryCompare(core, "serverUrl", server)
        tryCompare(core, "baseObject", "dc=ldap,dc=test")
        tryCompare(core, "filter", "(cn=*%s*)")
        tryCompare(core, "sipDomain", "pbx.test")
        tryCompare(core, "sipAttribute", "mail")
        tryCompare(core, "nameAttribute", "cn")
        tryCompare(core, "delay", 0)
        tryCompare(core, "minCharacters", 3)
        tryCompare(core, "tls", false)

        // The save is said once the SIP core holds the directory, not when it is asked for.
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Success", "LDAP server has been saved"), 0)
        tryCompare(core, "saved", true)
        compare(mainWindow.informationCount("Success", "LDAP server has been saved"), 1)
        compare(settingsTest.ldapDirectories(), [server])
        // In the configuration file already, not only at the program's quit.
        compare(settingsTest.configValueOnDisk("ldap_0", "server"), server)
        compare(editor.container.depth, 2)
        // A password that the desktop's secret store could not take is said on the page.
        core.passwordNotStored()
        compare(mainWindow.informationCount("Error", "The password could not be kept in the desktop's secret store: it serves until the program quits."), 1)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(editor).save(snapshotDir + "/ldap.png")
        }

        // Back on the page: listed, switched on, and searched by the contact search.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        tryCompare(rows, "count", 1)
        var row = rows.itemAt(0)
        var edit = findChild(row, "editLdapButton")
        var use = findChild(row, "useLdapSwitch")
        compare(edit.Accessible.name, "Edit the LDAP server " + server)
        compare(use.Accessible.name, "Use the LDAP server " + server)
        compare(use.checked, true)
        compare(mainWindow.informationCount("Success", "Changes have been saved"), 0)
        compare(settingsTest.searchLdap("martin"), ["Alice Martin"])
        // Shorter queries than the minimum typed in the editor do not reach the server.
        compare(settingsTest.ldapMinCharacters(), [3])
        compare(settingsTest.searchLdap("ma"), [])
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(page).save(snapshotDir + "/contacts.png")
        }

        // The switch reaches the SIP core with the page's Save, which is said once done.
        mouseClick(use)
        compare(use.checked, false)
        compare(row.modelData.core.enabled, false)
        compare(settingsTest.searchLdap("martin"), ["Alice Martin"])
        mouseClick(findChild(page, "settingsSaveButton"))
        tryVerify(function () { return mainWindow.informationCount("Success", "Changes have been saved") === 1 })
        compare(settingsTest.searchLdap("martin"), [])
        // A save that the SIP core refuses (the directory stays as it was) is said on the page too.
        var refused = "An error occurred, the LDAP configuration was not saved!"
        var refusals = mainWindow.informationCount("Error", refused)
        row.modelData.core.saveFailed()
        compare(mainWindow.informationCount("Error", refused), refusals + 1)

        // Deleted from its editor after a question.
        editor = pushEditor(stack, edit)
        // It opens with the values the SIP core's directory holds, the minimum query length among them.
        compare(field(editor, "ldapMinCharactersField").text, "3")
        compare(field(editor, "ldapDelayField").text, "0")
        // The debug switch applies at once: its refusal is said, by the editor alone, with no Save asked for.
        refusals = mainWindow.informationCount("Error", refused)
        editor.ldapGui.core.saveFailed()
        compare(mainWindow.informationCount("Error", refused), refusals + 1)
        compare(editor.isNew, false)
        compare(editor.titleText, "Edit an LDAP server")
        var remove = findChild(editor, "deleteLdapButton")
        compare(remove.visible, true)
        compare(remove.Accessible.name, "Delete LDAP server")
        mouseClick(remove)
        compare(mainWindow.confirmations[0].text, "Delete LDAP server?")
        mainWindow.answerLast(false)
        compare(stack.depth, 2)
        mouseClick(remove)
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryVerify(function () { return settingsTest.ldapDirectories().length === 0 })
        tryCompare(rows, "count", 0)
    }
    // A bind password that would go without TLS: the page says why and asks for a
    // confirmation; until it is given, the directory is not searched with it (nothing is
    // sent); confirmed and saved, it is. With StartTLS on, nothing is asked.
    function test_passwordInClearNeedsConfirmation() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var editor = pushEditor(stack, findChild(page, "addLdapButton"))
        tryVerify(function () { return !!editor.ldapGui.core })
        var core = editor.ldapGui.core
        var warning = findChild(editor, "ldapPasswordInClearWarning")
        var confirm = findChild(editor, "ldapPasswordWithoutTlsSwitch")
        typeInto(editor, "ldapServerUrlField", server)
        typeInto(editor, "ldapBaseObjectField", "dc=ldap,dc=test")
        typeInto(editor, "ldapFilterField", "(cn=*%s*)")
        typeInto(editor, "ldapNameAttributeField", "cn")
        typeInto(editor, "ldapSipAttributeField", "mail")
        typeInto(editor, "ldapSipDomainField", "pbx.test")
        typeInto(editor, "ldapDelayField", "0")
        typeInto(editor, "ldapBindDnField", "uid=reader,dc=ldap,dc=test")
        typeInto(editor, "ldapPasswordField", "reader-secret")
        tryCompare(core, "bindDn", "uid=reader,dc=ldap,dc=test")
        // StartTLS, the default: nothing to confirm.
        compare(core.tls, true)
        compare(warning.visible, false)
        compare(confirm.visible, false)
        var tls = findChild(editor, "ldapTlsSwitch")
        mouseClick(tls, tls.width - 20, tls.height / 2)
        tryCompare(core, "tls", false)
        tryCompare(warning, "visible", true)
        compare(confirm.visible, true)
        compare(confirm.checked, false)
        verify(warning.text.indexOf("anyone on the way can read it") >= 0, warning.text)
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(editor).save(snapshotDir + "/ldap-password-in-clear.png")
        }
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryCompare(core, "saved", true)
        compare(settingsTest.searchLdap("martin"), [])

        // Confirmed: searched with the password.
        mouseClick(confirm, confirm.width - 20, confirm.height / 2)
        tryCompare(core, "passwordWithoutTls", true)
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryCompare(core, "saved", true)
        compare(settingsTest.searchLdap("martin"), ["Alice Martin"])

        // Kept with the directory: its editor opens with the confirmation given.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        var rows = findChild(page, "ldapRows")
        tryCompare(rows, "count", 1)
        editor = pushEditor(stack, function () { return findChild(rows.itemAt(0), "editLdapButton") })
        tryVerify(function () { return !!editor.ldapGui.core })
        tryCompare(findChild(editor, "ldapPasswordWithoutTlsSwitch"), "checked", true)
        // Another server: the confirmation was not given for it, the page asks again.
        typeInto(editor, "ldapServerUrlField", "ldap://127.0.0.2:389")
        tryCompare(editor.ldapGui.core, "serverUrl", "ldap://127.0.0.2:389")
        tryCompare(findChild(editor, "ldapPasswordWithoutTlsSwitch"), "checked", false)
        compare(findChild(editor, "ldapPasswordInClearWarning").visible, true)
        mouseClick(findChild(editor, "deleteLdapButton"))
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryVerify(function () { return settingsTest.ldapDirectories().length === 0 })
        // Deleted all the same; its password may stay in a store that could not be reached, as the main window says.
        tryVerify(function () {
            return mainWindow.informationCount("Error", "The LDAP server was removed, but its password could not be deleted from the desktop's secret store.") === 1
        })
    }

    // A configuration file that cannot be written: a Save and the debug switch, which applies at once, are said not
    // to be saved and the SIP core searches with the directory the file holds; a deletion is said not to be made and
    // the directory stays. Once the file can be written, the deletion goes through.
    function test_unwritableConfigurationFile() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var editor = pushEditor(stack, findChild(page, "addLdapButton"))
        tryVerify(function () { return !!editor.ldapGui.core })
        var core = editor.ldapGui.core
        typeInto(editor, "ldapServerUrlField", server)
        typeInto(editor, "ldapBaseObjectField", "dc=ldap,dc=test")
        typeInto(editor, "ldapMinCharactersField", "2")
        tryCompare(core, "minCharacters", 2)
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryCompare(core, "saved", true)
        compare(settingsTest.ldapMinCharacters(), [2])
        // Its editor from the list, which can delete it.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        var rows = findChild(page, "ldapRows")
        tryCompare(rows, "count", 1)
        editor = pushEditor(stack, function () { return findChild(rows.itemAt(0), "editLdapButton") })
        tryVerify(function () { return !!editor.ldapGui.core })
        core = editor.ldapGui.core

        verify(settingsTest.blockConfigFile(true))
        mainWindow.clear()
        // Each refusal is logged, as the file that was not written.
        for (var i = 0; i < 3; ++i)
            ignoreWarning(/^\[CoreSettings\] The configuration file could not be written: /)
        ignoreWarning(/^\[LdapModel\]: LDAP server not saved: the configuration file could not be written$/)
        ignoreWarning(/^\[LdapModel\]: LDAP server not saved: the configuration file could not be written$/)
        ignoreWarning(/^\[LdapModel\]: LDAP server not removed: the configuration file could not be written$/)
        var refused = "An error occurred, the LDAP configuration was not saved!"
        typeInto(editor, "ldapMinCharactersField", "4")
        tryCompare(core, "minCharacters", 4)
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryCompare(mainWindow, "informations", [{"title": "Error", "description": refused, "isSuccess": false}])
        compare(core.saved, false)
        compare(settingsTest.ldapMinCharacters(), [2])
        compare(settingsTest.ldapDirectories(), [server])
        // The switch, below the visible part of the form: toggled as a click does.
        var debug = findChild(editor, "ldapDebugSwitch")
        debug.children[1].toggle()
        debug.children[1].toggled()
        tryCompare(mainWindow, "informations", [{"title": "Error", "description": refused, "isSuccess": false},
                                                {"title": "Error", "description": refused, "isSuccess": false}])
        compare(settingsTest.ldapDebugs(), [false])
        tryCompare(debug, "checked", false)

        mouseClick(findChild(editor, "deleteLdapButton"))
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryVerify(function () { return mainWindow.informations.length === 3 })
        compare(mainWindow.informations[2].title, "Error")
        verify(mainWindow.informations[2].description.indexOf("The LDAP server was not deleted: the configuration file ") === 0,
               mainWindow.informations[2].description)
        compare(settingsTest.ldapDirectories(), [server])
        tryCompare(rows, "count", 1)

        verify(settingsTest.blockConfigFile(false))
        editor = pushEditor(stack, function () { return findChild(rows.itemAt(0), "editLdapButton") })
        // Its form, with the delete button, once the editor has the directory's core.
        tryVerify(function () { return !!findChild(editor, "deleteLdapButton") })
        mouseClick(findChild(editor, "deleteLdapButton"))
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryVerify(function () { return settingsTest.ldapDirectories().length === 0 })
        compare(mainWindow.informations.length, 3)
        tryCompare(rows, "count", 0)
    }

    // The bind password is never shown on the page: its field opens empty, whether the secret store gave the
    // password before the editor opened or only after (the program had just started). A character typed there and
    // erased, then Save, leave the password in the directory and in the store, for the next start too. (In the run
    // with a secret store of the test's own, tst_qml_settings_secret_store.)
    function test_typedAndErasedPasswordKept_data() {
        return [{"tag": "store answered before the editor opened", "slowStore": false},
                {"tag": "store answered after the editor opened", "slowStore": true}]
    }
    function test_typedAndErasedPasswordKept(data) {
        if (!settingsTest.hasSecretStore())
            skip("Needs the test's secret store (the run tst_qml_settings_secret_store)")
        var key = "ldap/" + server + " uid=reader,dc=ldap,dc=test"
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var rows = findChild(page, "ldapRows")
        if (settingsTest.ldapDirectories().length === 0) {
            var editor = pushEditor(stack, findChild(page, "addLdapButton"))
            tryVerify(function () { return !!editor.ldapGui.core })
            typeInto(editor, "ldapServerUrlField", server)
            typeInto(editor, "ldapBaseObjectField", "dc=ldap,dc=test")
            typeInto(editor, "ldapBindDnField", "uid=reader,dc=ldap,dc=test")
            typeInto(editor, "ldapPasswordField", "reader-secret")
            tryCompare(editor.ldapGui.core, "bindDn", "uid=reader,dc=ldap,dc=test")
            tryVerify(function () { return settingsTest.ldapDraftPassword(editor.ldapGui) === "reader-secret" })
            mouseClick(findChild(editor, "settingsSaveButton"))
            tryCompare(editor.ldapGui.core, "saved", true)
            tryVerify(function () { return settingsTest.secretStored(key, "reader-secret") })
            mouseClick(findChild(editor, "settingsBackButton"))
            tryCompare(stack, "depth", 1)
            tryCompare(stack, "busy", false)
        }

        stack.destroy()

        // The next start, and the page opened anew.
        settingsTest.holdSecretStore(data.slowStore)
        verify(settingsTest.restartSipCore())
        if (!data.slowStore)
            tryVerify(function () { return settingsTest.ldapPasswords()[0] === "reader-secret" })
        stack = createTemporaryObject(stackComponent, testCase)
        page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                          {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        rows = findChild(page, "ldapRows")
        tryCompare(rows, "count", 1)
        editor = pushEditor(stack, function () { return findChild(rows.itemAt(0), "editLdapButton") })
        tryVerify(function () { return !!editor.ldapGui.core })
        var password = field(editor, "ldapPasswordField")
        compare(password.text, "")
        if (data.slowStore) {
            compare(settingsTest.ldapDraftPassword(editor.ldapGui), "")
            settingsTest.holdSecretStore(false)
        }
        tryVerify(function () { return settingsTest.ldapDraftPassword(editor.ldapGui) === "reader-secret" })
        compare(password.text, "")

        // One key, then Backspace, each reaching the directory's draft as the user pauses.
        mouseClick(password)
        keyClick(Qt.Key_A)
        tryVerify(function () { return settingsTest.ldapDraftPassword(editor.ldapGui) === "a" })
        keyClick(Qt.Key_Backspace)
        compare(password.text, "")
        tryVerify(function () { return settingsTest.ldapDraftPassword(editor.ldapGui) === "" })
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryCompare(editor.ldapGui.core, "saved", true)
        compare(settingsTest.ldapPasswords(), ["reader-secret"])
        verify(settingsTest.secretStored(key, "reader-secret"))
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        stack.destroy()
        verify(settingsTest.restartSipCore())
        tryVerify(function () { return settingsTest.ldapPasswords().length === 1 && settingsTest.ldapPasswords()[0] === "reader-secret" })
        verify(settingsTest.secretStored(key, "reader-secret"))
    }
}
