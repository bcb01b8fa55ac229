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
// the user's, never in the program's own, titled by what it is for.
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

    // An item of Qt's own chooser, which it shows in the overlay of the window: by its name, or by a method of it.
    function chooserPart(dialog, name, method) {
        var queue = [dialog.parentWindow.contentItem]
        while (queue.length > 0) {
            var item = queue.shift()
            if ((name && item.objectName === name) || (method && typeof item[method] === "function"))
                return item
            for (var i = 0; i < item.children.length; ++i)
                queue.push(item.children[i])
        }
        return null
    }

    // Opens the chooser through the action and checks the outcome: shown with its title, then closed by the test;
    // or, with the module missing, not shown and told.
    function checkChooser(dialog, open, what, title) {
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
            var titleLabel = chooserPart(dialog, "dialogTitleBarLabel")
            verify(titleLabel && titleLabel.visible, what)
            compare(titleLabel.text, title, what)
            dialog.reject()
            tryCompare(dialog, "visible", false, defaultWaitCeiling, what)
        }
    }

    function test_ringtone() {
        var item = settingsPage("CallSettingsLayout", "Calls")
        var button = findChild(item, "ringtoneButton")
        checkChooser(findChild(item, "ringtoneDialog"), function () { mouseClick(button) }, "ringtone", "Choose a ringtone")
    }

    function test_downloadFolder() {
        var item = settingsPage("ChatSettingsLayout", "Conversations")
        var field = findChild(item, "downloadFolderField")
        checkChooser(findChild(item, "downloadFolderDialog"), function () { field.customCallback() }, "download folder",
                     "Choose the folder for downloaded files")
    }

    function test_accountPicture() {
        var account = settingsTest.registeredAccount("erin")
        verify(account)
        var item = settingsPage("AccountSettingsGeneralLayout", "General", account)
        checkChooser(findChild(item, "pictureDialog"), function () { item.choosePicture() }, "account picture",
                     "Choose a picture for the account")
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
        checkChooser(findChild(editor, "pictureDialog"), function () { mouseClick(button) }, "contact picture",
                     "Choose a picture for the contact")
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
        checkChooser(findChild(area, "attachmentDialog"), function () { mouseClick(button) }, "attachment", "Choose files to send")
    }

    // Qt's own chooser opens with the first entry of its folder highlighted: Open takes that file at a click, and
    // the entry the Down key highlights at Return.
    function test_theHighlightedFileOpens() {
        if (missingModule)
            skip("no chooser to open without its module")
        var folder = String(Qt.resolvedUrl(".")).replace(/\/$/, "")
        for (var opening = 0; opening < 2; ++opening) {
            var area = createTemporaryObject(composer, testCase)
            waitForRendering(area)
            var dialog = findChild(area, "attachmentDialog")
            dialog.currentFolder = folder
            var chosen = []
            var onChosen = function () { chosen = dialog.selectedFiles.map(String) }
            dialog.accepted.connect(onChosen)
            mouseClick(findChild(area, "attachButton"))
            tryCompare(dialog, "visible", true)
            var list = chooserPart(dialog, "fileDialogListView")
            verify(list)
            // The folder's own entries: the chooser may list the folder it opened in first (on a busy machine its
            // first listing comes before the folder set).
            tryVerify(function () {
                return list.count > 1 && list.currentItem !== null
                        && String(list.currentItem.file).indexOf(folder + "/") === 0
            })
            if (opening === 0) {
                if (snapshotDir.length > 0) {
                    wait(300) // the folder's entries drawn
                    grabImage(dialog.parentWindow.contentItem).save(snapshotDir + "/attachment-chooser.png")
                }
                var highlighted = String(list.currentItem.file)
                var openButton = chooserPart(dialog, "", "standardButton").standardButton(Control.Dialog.Open)
                tryCompare(openButton, "enabled", true)
                mouseClick(openButton)
            } else {
                list.forceActiveFocus()
                keyClick(Qt.Key_Down)
                tryCompare(list, "currentIndex", 1)
                highlighted = String(list.currentItem.file)
                keyClick(Qt.Key_Return)
            }
            tryCompare(dialog, "visible", false)
            compare(chosen, [highlighted], "opening " + opening)
            verify(highlighted.indexOf(folder + "/") === 0, highlighted)
        }
    }
}
