import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// Popup base, confirmation dialog, information and loading popups, busy indicator.
TestCase {
    id: testCase
    name: "Popups"
    visible: true
    width: 800
    height: 600
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: popupComponent; Popup { width: 100; height: 50 } }
    Component { id: dialogComponent; Dialog {} }
    Component { id: informationComponent; InformationPopup {} }
    Component { id: loadingComponent; LoadingPopup {} }
    Component { id: busyComponent; BusyIndicator {} }
    Component { id: extraButton; Button { text: "Extra" } }
    Component { id: fieldComponent; TextInput { width: 100; height: 20 } }

    function test_popup_base() {
        var popup = createTemporaryObject(popupComponent, testCase)
        compare(popup.padding, 0)
        compare(popup.underlineColor, Qt.color(DefaultStyle.main1_500_main))
        compare(popup.radius, Utils.getSizeWithScreenRatio(16))
        popup.open()
        tryCompare(popup, "opened", true)
        var strip = popup.background.children[0]
        compare(strip.height, popup.height + Utils.getSizeWithScreenRatio(2))
        verify(!popup.keyboardFocus)
        mouseMove(popup.background, 10, 10)
        tryCompare(popup, "hovered", true)
        popup.close()
    }

    function test_dialog_compact() {
        var dialog = createTemporaryObject(dialogComponent, testCase, { text: "Delete?" })
        var accepted = 0
        var rejected = 0
        dialog.accepted.connect(function () { ++accepted })
        dialog.rejected.connect(function () { ++rejected })
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.radius, Utils.getSizeWithScreenRatio(16))
        compare(dialog.leftPadding, Utils.getSizeWithScreenRatio(10))
        compare(dialog.firstButton.text, "Confirm")
        compare(dialog.secondButton.text, "Cancel")
        verify(dialog.firstButton.visible)
        tryCompare(dialog.firstButton, "activeFocus", true)
        // Left and Right move between the two buttons in both directions.
        keyClick(Qt.Key_Left)
        tryCompare(dialog.secondButton, "activeFocus", true)
        keyClick(Qt.Key_Right)
        tryCompare(dialog.firstButton, "activeFocus", true)
        keyClick(Qt.Key_Right)
        tryCompare(dialog.secondButton, "activeFocus", true)
        keyClick(Qt.Key_Left)
        tryCompare(dialog.firstButton, "activeFocus", true)
        compare(rejected + accepted, 0)
        mouseClick(dialog.secondButton)
        compare(rejected, 1)
        compare(accepted, 0)
        tryCompare(dialog, "visible", false)
    }

    function test_dialog_titled_and_escape() {
        var dialog = createTemporaryObject(dialogComponent, testCase, { title: "Title", text: "Text", firstButtonAccept: false,
                                                                         secondButtonAccept: true })
        var answers = 0
        dialog.accepted.connect(function () { ++answers })
        dialog.rejected.connect(function () { ++answers })
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.radius, 0)
        compare(dialog.leftPadding, Utils.getSizeWithScreenRatio(33))
        compare(dialog.topPadding, Utils.getSizeWithScreenRatio(37))
        compare(dialog.secondButton.text, "Confirm")
        tryCompare(dialog.secondButton, "activeFocus", true)
        verify(dialog.secondButton.keyboardFocus)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(answers, 0)
        verify(dialog.quitWithKeyboard)
        // Opened again and closed by the mouse: no keyboard exit any more.
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!dialog.quitWithKeyboard)
    }

    function test_dialog_custom_buttons_hide_defaults() {
        var dialog = createTemporaryObject(dialogComponent, testCase)
        var button = extraButton.createObject(null)
        dialog.buttons = [button]
        verify(!dialog.firstButton.visible)
        verify(!dialog.secondButton.visible)
    }

    function test_information_popup() {
        var popup = createTemporaryObject(informationComponent, testCase, { title: "<b>Error</b>", description: "<img src='http://127.0.0.1/x'>",
                                                                           isSuccess: false, index: 3 })
        var closedWith = []
        popup.closePopup.connect(function (index) { closedWith.push(index) })
        // It closes 5 s after it opened: here after a shorter time, by the same timer.
        var timer = findChild(popup, "autoCloseTimer")
        compare(timer.interval, 5000)
        timer.interval = 1000
        popup.open()
        tryCompare(popup, "opened", true)
        compare(popup.underlineColor, Qt.color(DefaultStyle.danger_500_main))
        compare(popup.radius, 0)
        compare(popup.closePolicy, Control.Popup.NoAutoClose)
        compare(popup.contentItem.Accessible.name, "<b>Error</b>, <img src='http://127.0.0.1/x'>")
        keyClick(Qt.Key_Escape)
        verify(popup.visible)
        tryCompare(popup, "visible", false, 3000)
        compare(closedWith, [3])
    }

    // A notice takes no keyboard focus: what the user types still goes where it went, while it shows and after.
    function test_information_popup_leaves_the_focus() {
        var field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        var popup = createTemporaryObject(informationComponent, testCase, { title: "Saved", description: "" })
        findChild(popup, "autoCloseTimer").interval = 500
        popup.open()
        tryCompare(popup, "opened", true)
        verify(field.activeFocus)
        keyClick(Qt.Key_B)
        tryCompare(popup, "visible", false, 3000)
        verify(field.activeFocus)
        keyClick(Qt.Key_C)
        compare(field.text, "abc")
    }

    // The pointer moved onto the notice keeps it; one that rests where the notice opens (on the button that sent a
    // message) does not: that notice closes in its time.
    function test_information_popup_stays_while_hovered() {
        var popup = createTemporaryObject(informationComponent, testCase, { title: "Saved", description: "Kept" })
        findChild(popup, "autoCloseTimer").interval = 1000
        popup.open()
        tryCompare(popup, "opened", true)
        mouseMove(popup.contentItem, 5, 5)
        mouseMove(popup.contentItem, 15, 10)
        tryCompare(popup, "hovered", true)
        wait(1500)
        verify(popup.visible)
        mouseMove(testCase, 1, 1)
        tryCompare(popup, "hovered", false)
        tryCompare(popup, "visible", false, 3000)

        var resting = createTemporaryObject(informationComponent, testCase, { title: "Error", description: "Refused" })
        findChild(resting, "autoCloseTimer").interval = 1000
        resting.open()
        tryCompare(resting, "opened", true)
        var place = resting.contentItem.mapToItem(testCase, 10, 10)
        resting.close()
        tryCompare(resting, "visible", false)
        // The pointer rests where the notice shows, then the notice opens under it.
        mouseMove(testCase, place.x, place.y)
        resting.open()
        tryCompare(resting, "opened", true)
        tryCompare(resting, "hovered", true)
        tryCompare(resting, "visible", false, 3000)
    }

    function test_loading_popup() {
        var popup = createTemporaryObject(loadingComponent, testCase, { text: "Working" })
        var calls = 0
        popup.callback = function () { ++calls }
        popup.cancelButtonVisible = true
        popup.open()
        tryCompare(popup, "opened", true)
        compare(popup.radius, Utils.getSizeWithScreenRatio(15))
        keyClick(Qt.Key_Escape)
        verify(popup.visible)
        var button = popup.contentItem.children[2]
        verify(button.visible)
        mouseClick(button)
        compare(calls, 1)
        tryCompare(popup, "visible", false)
    }

    function test_busy_indicator() {
        var busy = createTemporaryObject(busyComponent, testCase)
        compare(busy.width, Utils.getSizeWithScreenRatio(60))
        compare(busy.height, busy.width)
        var control = busy.children[0]
        verify(control.running)
        busy.visible = false
        verify(!control.running)
        busy.indicatorWidth = 20
        compare(busy.height, 20)
    }

    // Shown and hidden again at once, as a list shows it for a model reset made in one go, the indicator starts no
    // animation: one started and stopped before Qt's animation timer took it in, just as the last timer running
    // ended, had the animation timer stop its driver twice when a timer started next, and warn that its driver was
    // not running.
    Component { id: timerComponent; Timer { interval: 60000 } }
    function test_busy_indicator_shown_and_hidden_at_once() {
        // Named, since a test case may spare this notice of Qt's in its any-warning check.
        failOnWarning("QUnifiedTimer::stopAnimationDriver: driver is not running")
        var busy = createTemporaryObject(busyComponent, testCase, { visible: false })
        var last = createTemporaryObject(timerComponent, testCase)
        var next = createTemporaryObject(timerComponent, testCase)
        last.start()
        wait(50)
        last.stop()
        Qt.callLater(function () { next.start() })
        busy.visible = true
        busy.visible = false
        wait(100)
        verify(next.running)
        next.stop()
        // Shown for longer, it turns.
        busy.visible = true
        var turning = findChild(busy, "busyRotation")
        verify(turning)
        tryVerify(function () { return turning.running })
        busy.visible = false
        verify(!turning.running)
    }
}
