import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio

// The contacts page and the CardDAV editor over the SIP core and radicale on 127.0.0.1: the editor opens at once
// with a SIP core slow to answer, a book added from the page synchronises and is listed (one at most), an http
// address of another host is refused before the credentials could travel, and the book is deleted after a question.
// A book on the SIP account's own host with the account's user name, saved as typed with no realm, synchronises with
// its own password, and the SIP account's never reaches it; the form's errors wait until a field is left or Save.
TestCase {
    id: testCase
    name: "ContactsSettings"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null
    property string server

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
        server = settingsTest.startCarddavServer()
        verify(server.length > 0, "radicale started")
    }
    function cleanupTestCase() {
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    // A book's password goes to the desktop's secret store, which this runner does not start: the store and the
    // book's model say so (the configuration keeps it as before), and nothing else may warn.
    function init() {
        failOnWarning(/^(?!\[SecretStore\] |\[CarddavModel\] An address book's password could not be kept).*/)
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

    function typeInto(page, name, text) {
        var field = findChild(page, name)
        findChild(field, "decoratedTextField").text = text
    }

    // Typed as the user does: a click into the field, then one key a character.
    function typeByKeys(page, name, text) {
        var input = findChild(findChild(page, name), "decoratedTextField")
        mouseClick(input)
        tryCompare(input, "activeFocus", true)
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
        return input
    }
    function snap(item, name) {
        if (snapshotDir.length === 0)
            return
        wait(300)
        grabImage(item).save(snapshotDir + "/" + name + ".png")
    }

    function pushEditor(stack, button) {
        tryVerify(function () { return button.visible && button.width > 0 }, 5000)
        tryCompare(stack, "busy", false)
        mouseClick(button)
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        return stack.currentItem
    }

    // With a SIP core slow to answer, Add shows the editor at once (nothing waits for the SIP core on this thread):
    // the form comes once the new address book is there, and Save before that says so.
    function test_addWithASlowCore() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var add = findChild(page, "addCarddavButton")
        tryCompare(add, "visible", true, 5000)
        settingsTest.holdCore(4000)
        var started = Date.now()
        var editor = pushEditor(stack, add)
        // Blocked by the SIP core, it would have waited its 4 s.
        verify(Date.now() - started < 3500, "waited " + (Date.now() - started) + " ms")
        compare(findChild(editor, "preparingText").visible, true)
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Error", "The address book is still being prepared. Try again in a moment."), 1)
        tryVerify(function () { return !!editor.carddavGui.core }, 10000)
        tryCompare(findChild(editor, "preparingText"), "visible", false)
        verify(!!findChild(editor, "carddavUriField"))
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
    }

    function test_carddavBook() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var add = findChild(page, "addCarddavButton")
        tryCompare(add, "visible", true)
        compare(findChild(page, "carddavRows").count, 0)

        mouseClick(add)
        tryCompare(stack, "depth", 2)
        var editor = stack.currentItem
        tryCompare(stack, "busy", false)
        compare(editor.isNew, true)
        compare(editor.titleText, "Add a CardDAV address book")
        tryVerify(function () { return !!editor.carddavGui.core })
        var core = editor.carddavGui.core

        // Missing values, then an http address of another machine: refused, nothing sent.
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Error", "Check that all information has been entered."), 1)
        typeInto(editor, "carddavNameField", "Team book")
        typeInto(editor, "carddavUriField", "http://127.0.0.2:9/dav/")
        tryCompare(core, "uri", "http://127.0.0.2:9/dav/")
        tryCompare(core, "displayName", "Team book")
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informations[1].description,
                "The address book's address must start with https:// (plain http only to this computer).")
        compare(settingsTest.carddavLists().length, 0)

        typeInto(editor, "carddavUriField", server + "/user/contacts/")
        typeInto(editor, "carddavUsernameField", "user")
        typeInto(editor, "carddavPasswordField", "secret")
        typeInto(editor, "carddavRealmField", "contacts")
        tryCompare(core, "realm", "contacts")
        tryCompare(core, "password", "secret")
        tryCompare(core, "uri", server + "/user/contacts/")
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryVerify(function () {
            return mainWindow.informationCount("Success", "The CardDAV address book is synchronized.") === 1
        })
        compare(findChild(editor, "settingsSaveButton").enabled, true)
        compare(settingsTest.carddavLists(), ["Team book " + server + "/user/contacts/"])
        if (snapshotDir.length > 0) {
            wait(300)
            grabImage(editor).save(snapshotDir + "/carddav.png")
        }

        // Back on the page: the book is listed, and no second one can be added.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        var rows = findChild(page, "carddavRows")
        tryCompare(rows, "count", 1)
        tryCompare(add, "visible", false)

        // Deleted from its editor after a question.
        var edit = findChild(rows.itemAt(0), "editCarddavButton")
        compare(edit.Accessible.name, "Edit the CardDAV address book Team book")
        waitForRendering(page)
        tryVerify(function () { return edit.visible && edit.width > 0 })
        tryCompare(stack, "busy", false)
        mouseClick(edit)
        tryCompare(stack, "depth", 2)
        tryCompare(stack, "busy", false)
        editor = stack.currentItem
        compare(editor.isNew, false)

        // Opened again, it shows its user name and realm, and says that it keeps its password, which it never shows:
        // saved as it is, it synchronises with that password. A wrong password typed is told in words, on the page
        // and in the list of books.
        tryCompare(findChild(editor, "carddavUsernameField"), "text", "user")
        compare(findChild(editor, "carddavRealmField").text, "contacts")
        var passwordField = findChild(editor, "carddavPasswordField")
        var input = findChild(passwordField, "decoratedTextField")
        tryCompare(input, "placeholderText", "Password kept: type a new one to change it")
        compare(input.text, "")
        compare(findChild(editor, "carddavSyncError").visible, false)
        snap(editor, "carddav-reopened")
        var before = settingsTest.carddavCredentialsReceived().length
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryVerify(function () {
            return mainWindow.informationCount("Success", "The CardDAV address book is synchronized.") === 2
        })
        var received = settingsTest.carddavCredentialsReceived().slice(before)
        verify(received.length > 0, "radicale was sent the book's credentials")
        for (var i = 0; i < received.length; ++i)
            compare(received[i], "user:secret")

        typeByKeys(editor, "carddavPasswordField", "wrong")
        keyClick(Qt.Key_Tab)
        tryCompare(editor.carddavGui.core, "password", "wrong")
        compare(input.placeholderText, "Password")
        ignoreWarning(new RegExp("^\\[CarddavModel\\]: Synchronization failure: "))
        mouseClick(findChild(editor, "settingsSaveButton"))
        var refused = "The address book's server refused the user name or password (401)."
        tryCompare(findChild(editor, "carddavSyncError"), "text", "The last synchronisation failed: " + refused)
        compare(findChild(editor, "carddavSyncError").visible, true)
        compare(mainWindow.informations[mainWindow.informations.length - 1].description,
                "Synchronization error: " + refused)
        snap(editor, "carddav-refused")
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        tryCompare(stack, "busy", false)
        tryCompare(findChild(rows.itemAt(0), "rowProblem"), "text", refused)
        compare(findChild(rows.itemAt(0), "rowProblem").visible, true)
        snap(page, "carddav-list-refused")
        editor = pushEditor(stack, findChild(rows.itemAt(0), "editCarddavButton"))
        mouseClick(findChild(editor, "deleteCarddavButton"))
        compare(mainWindow.confirmations[0].text, "Delete CardDAV address book?")
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryCompare(add, "visible", true)
        tryVerify(function () { return settingsTest.carddavLists().length === 0 })
    }

    // A PBX's phone book on the SIP account's own host, the extension as its user name: the user fills the form as
    // it comes (no realm) and saves. The book synchronises with the password typed for it; radicale is never sent the
    // SIP account's, and the SIP account keeps its own. Before that, the form shows no error under a field the user
    // has not left, however long it stays open; leaving a mandatory field empty says so under it, Save under the rest.
    function test_bookOnTheAccountsHost() {
        var account = settingsTest.registeredAccount("user")
        verify(account)
        tryCompare(account.core, "registrationState", TalvioEnums.RegistrationState.Ok)
        var stack = createTemporaryObject(stackComponent, testCase)
        var page = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/ContactsSettingsLayout.qml",
                              {"titleText": "Contacts", "container": stack}, Control.StackView.Immediate)
        waitForRendering(page)
        var add = findChild(page, "addCarddavButton")
        tryCompare(add, "visible", true)
        var editor = pushEditor(stack, add)
        tryVerify(function () { return !!editor.carddavGui.core })
        var name = findChild(editor, "carddavNameField")
        var uri = findChild(editor, "carddavUriField")
        tryVerify(function () { return !!name && !!uri })
        // The fields' first checks run a moment after the form shows (a pause of their own): well after that, no
        // error yet.
        wait(3 * findChild(name, "decoratedTextField").idleTimeOut + 500)
        snap(editor, "carddav-opened")
        compare(name.errorMessage, "")
        compare(uri.errorMessage, "")
        var input = findChild(name, "decoratedTextField")
        mouseClick(input)
        tryCompare(input, "activeFocus", true)
        keyClick(Qt.Key_Tab)
        compare(name.errorMessage, "cannot be empty")
        compare(uri.errorMessage, "")
        mouseClick(findChild(editor, "settingsSaveButton"))
        compare(mainWindow.informationCount("Error", "Check that all information has been entered."), 1)
        compare(uri.errorMessage, "cannot be empty")
        snap(editor, "carddav-save-empty")

        var before = settingsTest.carddavCredentialsReceived().length
        typeByKeys(editor, "carddavNameField", "PBX book")
        typeByKeys(editor, "carddavUriField", server + "/user/contacts/")
        typeByKeys(editor, "carddavUsernameField", "user")
        typeByKeys(editor, "carddavPasswordField", "secret")
        keyClick(Qt.Key_Tab)
        var core = editor.carddavGui.core
        tryCompare(core, "password", "secret")
        tryCompare(core, "uri", server + "/user/contacts/")
        compare(core.realm, "")
        mouseClick(findChild(editor, "settingsSaveButton"))
        tryVerify(function () {
            return mainWindow.informationCount("Success", "The CardDAV address book is synchronized.") === 1
        })
        compare(name.errorMessage, "")
        compare(uri.errorMessage, "")
        snap(editor, "carddav-saved")
        var received = settingsTest.carddavCredentialsReceived().slice(before)
        verify(received.length > 0, "radicale was sent the book's credentials")
        for (var i = 0; i < received.length; ++i)
            compare(received[i], "user:secret")
        verify(received.indexOf("user:" + settingsTest.sipPassword()) < 0)
        compare(settingsTest.accountPassword("user"), settingsTest.sipPassword())

        // Deleted again, for the tests that add one.
        mouseClick(findChild(editor, "settingsBackButton"))
        tryCompare(stack, "depth", 1)
        var rows = findChild(page, "carddavRows")
        tryCompare(rows, "count", 1)
        var edit = findChild(rows.itemAt(0), "editCarddavButton")
        editor = pushEditor(stack, edit)
        mouseClick(findChild(editor, "deleteCarddavButton"))
        mainWindow.answerLast(true)
        tryCompare(stack, "depth", 1)
        tryVerify(function () { return settingsTest.carddavLists().length === 0 })
    }
}
