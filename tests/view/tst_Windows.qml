import QtQuick
import QtTest

// The two windows of the program load and run without a single warning.
TestCase {
    name: "Windows"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    function test_mainWindowLoads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        window.show()
        wait(200)
        window.destroy()
    }

    function test_callsWindowLoads() {
        var component = Qt.createComponent("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = component.createObject(null)
        verify(window !== null)
        window.show()
        wait(300)
        window.destroy()
    }
}
