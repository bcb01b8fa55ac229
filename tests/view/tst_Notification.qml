import QtQuick
import QtTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The desktop notification window base.
TestCase {
    id: testCase
    name: "Notification"
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: popupComponent; DesktopPopup { Rectangle { width: 120; height: 40 } } }
    Component { id: notificationComponent; Notification { radius: 10 } }

    function test_desktop_popup() {
        var popup = createTemporaryObject(popupComponent, null)
        compare(popup.objectName, "__internalWindow")
        compare(popup.width, 120)
        compare(popup.height, 40)
        verify(!popup.visible)
        var opened = 0
        popup.isOpened.connect(function () { ++opened })
        popup.open()
        verify(popup._isOpen)
        compare(opened, 1)
        verify(!popup.visible)
    }

    function test_notification() {
        var notification = createTemporaryObject(notificationComponent, null, { overriddenWidth: 300.7 })
        compare(notification.width, 300)
        compare(notification.height, Utils.getSizeWithScreenRatio(120))
        compare(notification.notificationData.timelineModel, null)
        var asked = []
        notification.deleteNotification.connect(function (window) { asked.push(window) })
        var calls = 0
        notification._close(function () { ++calls })
        compare(calls, 1)
        compare(asked.length, 1)
        verify(asked[0] === notification)
    }
}
