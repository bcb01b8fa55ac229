import QtQuick
import QtTest

TestCase {
    name: "ShellWindows"
    when: windowShown

    Component {
        id: callbackComponent
        QtObject {
            signal cb(var password)
        }
    }
    Component {
        id: requestComponent
        QtObject {
            property string message: "Do you want to download and apply remote provisioning from this address ?"
            property string details: "https://127.0.0.1/p.xml"
            signal result(int data)
        }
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
        var first = callbackComponent.createObject(null)
        var second = callbackComponent.createObject(null)
        compare(window.reauthenticateAccount("alice", "127.0.0.1", first), true)
        tryCompare(window, "passwordDialogOpen", true)
        compare(window.reauthenticateAccount("alice", "127.0.0.1", second), false)
        second.destroy()
        window.destroy()
    }

    function test_confirmationPopupAnswers() {
        var window = createMainWindow()
        var dialog = findChild(window, "confirmationPopup")
        verify(dialog !== null)
        var request = requestComponent.createObject(null)
        var answers = []
        request.result.connect(function(data) { answers.push(data) })
        window.showConfirmationPopup(request)
        tryCompare(dialog, "visible", true)
        dialog.accept()
        tryCompare(answers, "length", 1)
        compare(answers[0], 1)
        window.showConfirmationPopup(request)
        tryCompare(dialog, "visible", true)
        dialog.reject()
        tryCompare(answers, "length", 2)
        compare(answers[1], 0)
        window.destroy()
        request.destroy()
    }

    // The password goes back through the callback, which the dialog frees when it closes.
    function test_passwordDialogUsesAndFreesTheCallback() {
        var window = createMainWindow()
        var dialog = findChild(window, "authenticationDialog")
        verify(dialog !== null)
        var callback = callbackComponent.createObject(null)
        var passwords = []
        callback.cb.connect(function(password) { passwords.push(password) })
        compare(window.reauthenticateAccount("alice", "127.0.0.1", callback), true)
        tryCompare(dialog, "visible", true)
        dialog.accept()
        compare(passwords.length, 1)
        tryCompare(window, "passwordDialogOpen", false)
        compare(window.reauthenticateAccount("alice", "127.0.0.1", callbackComponent.createObject(null)), true)
        window.destroy()
    }

    function test_membersCalledByName() {
        var window = createMainWindow()
        compare(window.objectName, "mainWindow")
        verify(typeof window.openMainPage === "function")
        verify(typeof window.showInformationPopup === "function")
        verify(typeof window.callCreated === "function")
        window.openMainPage(false)
        window.showInformationPopup("Error", "<b>x</b>", false)
        window.destroy()
    }

    function test_callsWindowTakesACall() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        var call = callbackComponent.createObject(null)
        window.call = call
        compare(window.call, call)
        verify(typeof window.setupConference === "function")
        verify(typeof window.showInformationPopup === "function")
        window.destroy()
        call.destroy()
    }
}
