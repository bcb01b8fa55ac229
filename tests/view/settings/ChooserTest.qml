import QtCore
import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import SettingsCpp
import UtilsCpp

// The file and folder choosers, opened as the user opens them: the ringtone (Calls), the download folder
// (Conversations), the account's picture, a contact's picture and the conversation composer's attachments. Without a
// chooser of the desktop (offscreen), Qt makes its own from documents that import QML modules of their own: with them
// installed each chooser opens; run with one of them missing (choosersMissingModule names it: the test's import path
// holds a Qt.labs.folderlistmodel that imports it), each says so and the program goes on. Each starts in a folder of
// the user's, never in the program's own.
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
            tryCompare(mainWindow.informations, "length", 1, defaultWaitCeiling, what)
            compare(mainWindow.informations[0].isSuccess, false, what)
            verify(mainWindow.informations[0].description.indexOf(choosersMissingModule) >= 0,
                   mainWindow.informations[0].description)
            verify(!dialog.visible, what)
        } else {
            tryCompare(dialog, "visible", true, defaultWaitCeiling, what)
            compare(mainWindow.informations.length, 0, what)
            dialog.reject()
            tryCompare(dialog, "visible", false, defaultWaitCeiling, what)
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

    // The composer's chooser starts in the home folder, then where the user last chose a file; a picture chooser in
    // the pictures folder when there is one, else where the user last chose a file (else in the home folder).
    function test_startFolders() {
        if (missingModule)
            skip("no chooser to open without its module")
        var home = String(StandardPaths.writableLocation(StandardPaths.HomeLocation))
        var pictures = StandardPaths.standardLocations(StandardPaths.PicturesLocation)
        var picturesPath = pictures.length > 0 ? decodeURIComponent(String(pictures[0]).replace(/^file:\/\//, "")) : ""
        var picturesFolder = picturesPath.length > 0 && UtilsCpp.fileExists(picturesPath) ? String(pictures[0]) : ""
        var area = createTemporaryObject(composer, testCase)
        waitForRendering(area)
        var dialog = findChild(area, "attachmentDialog")
        var button = findChild(area, "attachButton")
        mouseClick(button)
        tryCompare(dialog, "visible", true)
        compare(String(dialog.currentFolder), home)
        // A file chosen in another folder (clicked in the chooser's list, then accepted): the next chooser starts
        // there.
        var folder = String(Qt.resolvedUrl(".")).replace(/\/$/, "")
        var chosen = String(Qt.resolvedUrl("ChooserTest.qml"))
        dialog.currentFolder = folder
        var list = findChild(area.Window.window.contentItem, "fileDialogListView")
        verify(list)
        var entry = null
        tryVerify(function () {
            for (var i = 0; i < list.count && !entry; ++i) {
                var row = list.itemAtIndex(i)
                if (row && String(row.file) === chosen)
                    entry = row
                else if (!row)
                    list.positionViewAtIndex(i, ListView.Contain)
            }
            return entry !== null
        })
        mouseClick(entry)
        tryCompare(dialog, "selectedFile", Qt.url(chosen))
        dialog.accept()
        tryCompare(dialog, "visible", false)
        mouseClick(button)
        tryCompare(dialog, "visible", true)
        compare(String(dialog.currentFolder), folder)
        dialog.reject()
        tryCompare(dialog, "visible", false)

        var contact = createTemporaryObject(newContact, testCase)
        var editor = createTemporaryObject(contactEditor, testCase, {"contact": contact})
        waitForRendering(editor)
        var picture = findChild(editor, "pictureDialog")
        mouseClick(findChild(editor, "addPictureButton"))
        tryCompare(picture, "visible", true)
        // Without a pictures folder, where the user last chose a file.
        compare(String(picture.currentFolder).replace(/\/$/, ""),
                picturesFolder.length > 0 ? picturesFolder.replace(/\/$/, "") : folder)
        picture.reject()
        tryCompare(picture, "visible", false)
    }

    function test_attachment() {
        var area = createTemporaryObject(composer, testCase)
        verify(area)
        waitForRendering(area)
        var button = findChild(area, "attachButton")
        checkChooser(findChild(area, "attachmentDialog"), function () { mouseClick(button) }, "attachment")
    }
}
