import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

TestCase {
    id: testCase
    name: "ShellWindows"
    when: windowShown

    // A warning of a document fails the test.
    function init() {
        failOnWarning(/.*/)
    }

    function createMainWindow() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, null)
        verify(window !== null)
        return window
    }

    // The document answers whether it took the callback over, so that the application
    // can free the callbacks it ignores.
    function test_reauthenticateAccountTakesOneCallbackAtATime() {
        var window = createMainWindow()
        var first = programObjects.callback()
        var second = programObjects.callback()
        compare(window.reauthenticateAccount("alice", "127.0.0.1", first), true)
        tryCompare(window, "passwordDialogOpen", true)
        compare(window.authenticationDialog.objectName, "authenticationDialog")
        compare(window.authenticationDialog.identity, "alice")
        compare(window.reauthenticateAccount("alice", "127.0.0.1", second), false)
        second.destroy()
        window.destroy()
    }

    // A request of another account while a dialog is open waits for it and is shown next; each password goes
    // back through its own callback. The window frees the callbacks still waiting when it goes.
    function test_passwordRequestsOfOtherAccountsWait() {
        var window = createMainWindow()
        var alice = programObjects.callback()
        var bob = programObjects.callback()
        var passwords = []
        alice.cb.connect(function (password) { passwords.push("alice:" + password) })
        bob.cb.connect(function (password) { passwords.push("bob:" + password) })
        compare(window.reauthenticateAccount("alice", "127.0.0.1", alice), true)
        tryCompare(window, "passwordDialogOpen", true)
        compare(window.reauthenticateAccount("bob", "127.0.0.1", bob), true)
        // Bob asked twice: one dialog for him.
        var again = programObjects.callback()
        compare(window.reauthenticateAccount("bob", "127.0.0.1", again), false)
        again.destroy()
        compare(window.authenticationDialog.identity, "alice")

        var dialog = window.authenticationDialog
        findChild(dialog.contentItem, "passwordEdit").text = "a-secret"
        findChild(dialog.contentItem, "connectButton").clicked()
        tryVerify(function () { return window.authenticationDialog && window.authenticationDialog.identity === "bob" })
        tryCompare(window, "passwordDialogOpen", true)
        dialog = window.authenticationDialog
        findChild(dialog.contentItem, "passwordEdit").text = "b-secret"
        findChild(dialog.contentItem, "connectButton").clicked()
        tryCompare(window, "passwordDialogOpen", false)
        compare(passwords, ["alice:a-secret", "bob:b-secret"])

        // A waiting request goes with the window.
        var dave = programObjects.callback()
        compare(window.reauthenticateAccount("dave", "127.0.0.1", dave), true)
        tryCompare(window, "passwordDialogOpen", true)
        var carol = programObjects.callback()
        compare(window.reauthenticateAccount("carol", "127.0.0.1", carol), true)
        verify(programObjects.isAlive(carol.objectName))
        var name = carol.objectName
        window.destroy()
        // Still held by this script: the window freed it.
        tryVerify(function () { return !programObjects.isAlive(name) })
    }

    function test_confirmationPopupAnswers() {
        var window = createMainWindow()
        var request = programObjects.request("Do you want to download and apply remote provisioning from this address?",
                                             "https://127.0.0.1/p.xml")
        var answers = []
        request.result.connect(function(data) { answers.push(data) })
        // One dialog of the module per question.
        var dialog = window.showConfirmationPopup(request)
        compare(dialog.objectName, "confirmationPopup")
        compare(dialog.text, request.message)
        tryCompare(dialog, "visible", true)
        dialog.firstButton.clicked()
        tryCompare(answers, "length", 1)
        compare(answers[0], 1)
        dialog = window.showConfirmationPopup(request)
        tryCompare(dialog, "visible", true)
        dialog.secondButton.clicked()
        tryCompare(answers, "length", 2)
        compare(answers[1], 0)
        window.destroy()
        request.destroy()
    }

    // A dialog document that cannot be made answers the question no at once, through the request as through the
    // callback, and nothing is returned: the application is never left waiting for an answer.
    function test_confirmationThatCannotBeMadeAnswersNo() {
        var window = createMainWindow()
        var broken = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/NoSuchConfirmation.qml")
        compare(broken.status, Component.Error)
        window._components[window.confirmationUrl] = broken
        var request = programObjects.request("Do you want to download and apply remote provisioning from this address?",
                                             "https://127.0.0.1/p.xml")
        var answers = []
        request.result.connect(function (data) { answers.push(data) })
        compare(window.showConfirmationPopup(request), null)
        compare(answers, [0])
        var called = []
        compare(window.showConfirmationLambdaPopup("", "Quit?", "", function (yes) { called.push(yes) }), null)
        compare(called, [false])
        window.destroy()
        request.destroy()
    }

    // A question with a title, answered through a callback: the second button confirms, also when the page names
    // the buttons (the unsaved-changes question: "Do not save", then "Save"); without a title the first confirms.
    function test_titledConfirmationConfirmsOnItsSecondButton_data() {
        return [
            { tag: "titled, first button", title: "Unsaved changes", first: "Do not save", second: "Save",
              click: "first", answer: false, width: 637, firstText: "Do not save", secondText: "Save" },
            { tag: "titled, second button", title: "Unsaved changes", first: "Do not save", second: "Save",
              click: "second", answer: true, width: 637, firstText: "Do not save", secondText: "Save" },
            { tag: "titled, own labels", title: "Transfer", click: "second", answer: true, width: 637,
              firstText: "Cancel", secondText: "Confirm" },
            { tag: "untitled, first button", title: "", click: "first", answer: true, width: 278,
              firstText: "Confirm", secondText: "Cancel" },
            { tag: "untitled, second button", title: "", click: "second", answer: false, width: 278,
              firstText: "Confirm", secondText: "Cancel" },
        ]
    }
    function test_titledConfirmationConfirmsOnItsSecondButton(data) {
        var window = createMainWindow()
        window.show()
        var answers = []
        var dialog = window.showConfirmationLambdaPopup(data.title, "You have unsaved changes.", "",
                                                        function (accepted) { answers.push(accepted) },
                                                        data.first, data.second)
        tryCompare(dialog, "visible", true)
        compare(dialog.width, Utils.getSizeWithScreenRatio(data.width))
        compare(dialog.firstButton.text, data.firstText)
        compare(dialog.secondButton.text, data.secondText)
        // The confirming button is the one drawn in the main style.
        compare(dialog.firstButtonAccept, data.title.length === 0)
        compare(dialog.secondButtonAccept, data.title.length > 0)
        // Clicked once the buttons stay in place: a click measured while the dialog is still laid out could
        // land on the other button.
        var button = data.click === "first" ? dialog.firstButton : dialog.secondButton
        tryCompare(dialog, "opened", true)
        var place = null
        tryVerify(function () {
            var now = button.mapToItem(null, 0, 0)
            var same = place !== null && place.x === now.x && place.y === now.y
            place = now
            return same
        })
        mouseClick(button)
        tryCompare(answers, "length", 1)
        compare(answers[0], data.answer)
        window.destroy()
    }

    // Escape closes a question without an answer: a page's callback is not called (the unsaved-settings
    // question keeps the edits and the page), while the application's request is answered no once, so that
    // it gives up and is freed.
    function test_escapeClosesAQuestionWithoutAnAnswer_data() {
        return [
            { tag: "titled callback", form: "callback", title: "Unsaved changes", answers: [] },
            { tag: "untitled callback", form: "callback", title: "", answers: [] },
            { tag: "request", form: "request", answers: [0] },
        ]
    }
    function test_escapeClosesAQuestionWithoutAnAnswer(data) {
        var window = createMainWindow()
        window.show()
        window.requestActivate()
        tryCompare(window, "active", true)
        var answers = []
        var request = null
        var dialog
        if (data.form === "request") {
            request = programObjects.request("Do you want to download and apply remote provisioning from this address?",
                                             "https://127.0.0.1/p.xml")
            request.result.connect(function (result) { answers.push(result) })
            dialog = window.showConfirmationPopup(request)
        } else {
            dialog = window.showConfirmationLambdaPopup(data.title, "You have unsaved changes.", "",
                                                        function (accepted) { answers.push(accepted) },
                                                        "Do not save", "Save")
        }
        tryCompare(dialog, "opened", true)
        tryVerify(function () { return dialog.contentItem.activeFocus })
        var closed = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "closed" })
        keyClick(Qt.Key_Escape)
        tryCompare(closed, "count", 1)
        // Anything answered late would come within the next turns of the event loop.
        wait(50)
        compare(answers, data.answers)
        window.destroy()
        if (request)
            request.destroy()
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Square corners for a question with details; the rounded default without.
    function test_confirmationCorners() {
        var window = createMainWindow()
        var plain = window.showConfirmationLambdaPopup("", "Quit?", "", function () {})
        compare(plain.radius, Utils.getSizeWithScreenRatio(16))
        plain.close()
        var detailed = window.showConfirmationLambdaPopup("", "Quit?", "Calls in progress end.", function () {})
        compare(detailed.radius, 0)
        detailed.close()
        window.destroy()
    }

    // The password goes back through the callback, which the dialog frees when it closes.
    function test_passwordDialogUsesAndFreesTheCallback() {
        var window = createMainWindow()
        var callback = programObjects.callback()
        var passwords = []
        callback.cb.connect(function(password) { passwords.push(password) })
        compare(window.reauthenticateAccount("alice", "127.0.0.1", callback), true)
        var dialog = window.authenticationDialog
        tryCompare(dialog, "visible", true)
        // Without a password the dialog asks for one and keeps the callback.
        var connect = findChild(dialog.contentItem, "connectButton")
        connect.clicked()
        compare(passwords.length, 0)
        findChild(dialog.contentItem, "passwordEdit").text = "secret"
        connect.clicked()
        compare(passwords, ["secret"])
        tryCompare(window, "passwordDialogOpen", false)
        compare(window.reauthenticateAccount("alice", "127.0.0.1", programObjects.callback()), true)
        window.destroy()
    }

    function test_membersCalledByName() {
        var window = createMainWindow()
        compare(window.objectName, "mainWindow")
        verify(typeof window.openMainPage === "function")
        verify(typeof window.showInformationPopup === "function")
        verify(typeof window.callCreated === "function")
        window.openMainPage(false)
        // The module's information popups, stacked upwards from the bottom-right corner.
        var first = window.showInformationPopup("Error", "<b>x</b>", false)
        var second = window.showInformationPopup("Done", "y")
        compare(window.popupList.length, 2)
        verify(!first.isSuccess)
        verify(second.isSuccess)
        compare(second.index, 1)
        verify(second.y < first.y)
        first.close()
        tryCompare(window.popupList, "length", 1)
        compare(second.index, 0)
        window.showLoadingPopup("Loading", true)
        tryCompare(window.loadingPopup, "visible", true)
        verify(window.loadingPopup.cancelButtonVisible)
        window.closeLoadingPopup()
        tryCompare(window.loadingPopup, "visible", false)
        window.destroy()
    }

    // Two operations wait with the loading popup: the end of one leaves the other's popup open with its text; a
    // Cancel ends the operation shown only; a close without naming an operation ends them all.
    function test_loadingPopupOperationsEndOnTheirOwn() {
        var window = createMainWindow()
        window.show()
        var popup = window.loadingPopup
        var cancelled = []
        var transfer = window.showLoadingPopup("Transfer in progress")
        var codec = window.showLoadingPopup("Installing the codec", true, function () { cancelled.push("codec") })
        verify(transfer !== codec)
        tryCompare(popup, "opened", true)
        compare(popup.text, "Installing the codec")
        verify(popup.cancelButtonVisible)
        window.closeLoadingPopup(transfer)
        wait(50)
        verify(popup.visible)
        compare(popup.text, "Installing the codec")
        window.closeLoadingPopup(transfer) // an operation already ended changes nothing
        verify(popup.visible)
        window.closeLoadingPopup(codec)
        tryCompare(popup, "visible", false)

        transfer = window.showLoadingPopup("Transfer in progress")
        codec = window.showLoadingPopup("Installing the codec", true, function () { cancelled.push("codec") })
        tryCompare(popup, "opened", true)
        mouseClick(findChild(popup.contentItem, "loadingCancelButton"))
        compare(cancelled, ["codec"])
        tryCompare(popup, "opened", true)
        compare(popup.text, "Transfer in progress")
        verify(!popup.cancelButtonVisible)
        window.closeLoadingPopup(codec)
        verify(popup.visible)
        window.showLoadingPopup("Provisioning")
        window.closeLoadingPopup()
        tryCompare(popup, "visible", false)
        window.destroy()
    }

    function test_callsWindowTakesACall() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, null)
        verify(window !== null)
        compare(window.call, null)
        // It shows a call's handle (the view tests give it the SIP core's calls): anything else is refused, and the
        // window keeps no call.
        var refused = false
        try {
            window.call = programObjects.callback()
        } catch (error) {
            refused = true
        }
        verify(refused)
        compare(window.call, null)
        // An audio call shows on the card of the in-call surface.
        tryVerify(function() { return findChild(window.contentItem, "enterpriseAudioCard") !== null })
        verify(findChild(window.contentItem, "enterpriseAudioCard").visible)
        verify(typeof window.setupConference === "function")
        verify(typeof window.showInformationPopup === "function")
        window.destroy()
    }

    // The update check's offer of a new version is the program's own question in the main window, made by the
    // update manager itself: titled, "Later" beside "Install now", and only "Install now" asks for the installation.
    function test_updateOfferIsTheMainWindowsQuestion_data() {
        return [
            { tag: "install now", click: "second", install: true },
            { tag: "later", click: "first", install: false },
        ]
    }
    function test_updateOfferIsTheMainWindowsQuestion(data) {
        var window = createMainWindow()
        window.width = 1100
        window.height = 720
        window.show()
        tryCompare(window, "visible", true)
        var asked = updateManager.installAsked
        updateManager.offer(window, "2.0.71")
        var dialog = null
        tryVerify(function () {
            dialog = findChild(window, "confirmationPopup")
            return dialog !== null && dialog.opened
        })
        compare(dialog.title, "Brevane update available")
        verify(dialog.text.indexOf("Version 2.0.71 is available.") === 0, dialog.text)
        compare(dialog.firstButton.text, "Later")
        compare(dialog.secondButton.text, "Install now")
        verify(dialog.firstButton.visible && dialog.secondButton.visible)
        if (snapshotDir.length > 0 && data.install) {
            wait(300)
            var image = grabImage(window.contentItem)
            image.save(snapshotDir + "/update-offer.png")
        }
        if (data.click === "second")
            dialog.secondButton.clicked()
        else
            dialog.firstButton.clicked()
        tryVerify(function () { return findChild(window, "confirmationPopup") === null })
        compare(updateManager.installAsked, data.install || asked)
        window.destroy()
    }
}
