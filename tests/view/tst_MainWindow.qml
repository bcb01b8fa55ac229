import QtQuick
import QtTest

TestCase {
    name: "MainWindow"

    function test_loads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        compare(window.objectName, "mainWindow")
        verify(typeof window.showInformationPopup === "function")
        window.destroy()
    }
}
