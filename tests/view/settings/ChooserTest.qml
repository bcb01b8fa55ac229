import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp

// The file and folder choosers, opened as the user opens them: the ringtone (Calls), the download folder
// (Conversations), the account's picture, a contact's picture and the conversation composer's attachments. Without a
// chooser of the desktop (offscreen), Qt makes its own from documents that import QML modules of their own: with them
// installed each chooser opens; run with one of them missing (choosersMissingModule names it: the test's import path
// holds a Qt.labs.folderlistmodel that imports it), each says so and the program goes on.
TestCase {
    id: testCase
    name: "Choosers"
    visible: true
    width: 1300
    height: 900
    when: windowShown

    property var mainWindow: null
    readonly property bool missingModule: choosersMissingModule.length > 0

    function initTestCase() {
        mainWindow = mainWindowComponent.createObject(null)
        settingsTest.setMainWindow(mainWindow)
    }
    function cleanupTestCase() {
        settingsTest.setMainWindow(null)
        mainWindow.destroy()
    }
    function init() {
        // With the module missing, the one warning is the program's own, naming what it lacks.
        if (missingModule)
            failOnWarning(new RegExp("^(?!\\[Utils\\]: the (File|Folder)Dialog cannot be made: .*"
                                     + choosersMissingModule.replace(/\./g, "\\.") + ")"))
        else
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

    function settingsPage(layout, title, account) {
        var stack = createTemporaryObject(stackComponent, testCase)
        var properties = {"titleText": title, "container": stack}
        if (account)
            properties.model = account
        var item = stack.push("qrc:/qt/qml/Talvio/view/Page/Layout/Settings/" + layout + ".qml", properties,
                              Control.StackView.Immediate)
        verify(item)
        waitForRendering(item)
        return item
    }

    // Opens the chooser through the action and checks the outcome: shown, then closed by the test; or, with the
    // module missing, not shown and told.
    function checkChooser(dialog, open, what) {
        verify(dialog, what)
        mainWindow.clear()
        open()
        if (missingModule) {
            tryCompare(mainWindow.informations, "length", 1, 5000, what)
            compare(mainWindow.informations[0].isSuccess, false, what)
            verify(mainWindow.informations[0].description.indexOf(choosersMissingModule) >= 0,
                   mainWindow.informations[0].description)
            verify(!dialog.visible, what)
        } else {
            tryCompare(dialog, "visible", true, 5000, what)
            compare(mainWindow.informations.length, 0, what)
            dialog.reject()
            tryCompare(dialog, "visible", false, 5000, what)
        }
    }

    function test_ringtone() {
        var item = settingsPage("CallSettingsLayout", "Calls")
        var button = findChild(item, "ringtoneButton")
        checkChooser(findChild(item, "ringtoneDialog"), function () { mouseClick(button) }, "ringtone")
    }

    function test_downloadFolder() {
        var item = settingsPage("ChatSettingsLayout", "Conversations")
        var field = findChild(item, "downloadFolderField")
        checkChooser(findChild(item, "downloadFolderDialog"), function () { field.customCallback() }, "download folder")
    }

    function test_accountPicture() {
        var account = settingsTest.registeredAccount("erin")
        verify(account)
        var item = settingsPage("AccountSettingsGeneralLayout", "General", account)
        checkChooser(findChild(item, "pictureDialog"), function () { item.choosePicture() }, "account picture")
    }

    Component {
        id: newContact
        FriendGui {}
    }
    Component {
        id: contactEditor
        ContactEdition {
            width: 700
            height: 900
        }
    }
    Component {
        id: composer
        ChatDroppableTextArea {
            width: 700
            height: 120
        }
    }

    function test_contactPicture() {
        var contact = createTemporaryObject(newContact, testCase)
        var editor = createTemporaryObject(contactEditor, testCase, {"contact": contact})
        verify(editor)
        waitForRendering(editor)
        var button = findChild(editor, "addPictureButton")
        checkChooser(findChild(editor, "pictureDialog"), function () { mouseClick(button) }, "contact picture")
    }

    function test_attachment() {
        var area = createTemporaryObject(composer, testCase)
        verify(area)
        waitForRendering(area)
        var button = findChild(area, "attachButton")
        checkChooser(findChild(area, "attachmentDialog"), function () { mouseClick(button) }, "attachment")
    }
}
