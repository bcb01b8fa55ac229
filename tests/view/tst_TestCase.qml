import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The project's test case around the tests: a window that a test made without a parent is deleted after the test
// whatever its deletion runs.
TestCase {
    id: testCase
    name: "TestCase"
    when: windowShown

    // A window of a test whose deletion starts a garbage collection, as the Component.onDestruction handlers of a
    // page may: the test program died now and then as a test that made such a window ended (here every time, in the
    // test after it).
    property int windowsDeleted: 0
    Component {
        id: collectingWindow
        AbstractWindow {
            width: 300
            height: 200
            Item {
                Component.onDestruction: {
                    testCase.windowsDeleted += 1
                    gc()
                }
            }
        }
    }
    function test_1_windowOfTheTest() {
        var window = createTemporaryObject(collectingWindow, null)
        window.show()
        tryCompare(window, "visible", true)
    }
    // The window of the test before goes as this one waits.
    function test_2_deletedAfterIt() {
        tryCompare(testCase, "windowsDeleted", 1)
    }
}
