import QtQuick
import QtTest

TestCase {
    name: "ShellWindows"
    when: windowShown

    // A warning of a document fails the test.
    function init() {
        failOnWarning(/.*/)
    }

    function createMainWindow() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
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

    function test_confirmationPopupAnswers() {
        var window = createMainWindow()
        var request = programObjects.request("Do you want to download and apply remote provisioning from this address ?",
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

    function test_callsWindowTakesACall() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        var call = programObjects.callback()
        window.call = call
        compare(window.call, call)
        // An audio call shows on the card of the in-call surface.
        tryVerify(function() { return findChild(window.contentItem, "enterpriseAudioCard") !== null })
        verify(findChild(window.contentItem, "enterpriseAudioCard").visible)
        verify(typeof window.setupConference === "function")
        verify(typeof window.showInformationPopup === "function")
        // The call outlives the window that showed it, as a call of the call list does.
        window.destroy()
    }
}
