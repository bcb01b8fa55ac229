import QtQuick
import QtQuick.Layouts
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The popup button's panel: where it opens in its window (below the button, raised above the window's bottom, beside
// the button when it would cover it, left of the button at the right edge, above it when asked), always inside the
// window; and its keys: Space opens and closes, Escape and Left close, focus stays on or returns to the button, Up,
// Down and Tab reach the panel's entries.
TestCase {
    id: testCase
    name: "PopupButton"
    when: windowShown

    function init() {
        failOnWarning(/^(?!This plugin does not support propagateSizeHints).*/)
    }

    // A window of 600 x 400 with one button, whose panel holds a 150 x 100 block, or a column of entries.
    Component {
        id: windowComponent
        Window {
            id: window
            property alias button: button
            width: 600
            height: 400
            PopupButton {
                id: button
                popUpTitle: "Options"
                popup.contentItem: Rectangle {
                    implicitWidth: 150
                    implicitHeight: 100
                    color: "lightsteelblue"
                }
            }
        }
    }
    Component {
        id: entriesWindowComponent
        Window {
            property alias button: button
            property alias entries: entries
            width: 600
            height: 400
            PopupButton {
                id: button
                popup.contentItem: ColumnLayout {
                    id: entries
                    property alias first: first
                    property alias hidden: hidden
                    property alias last: last
                    spacing: 0
            IconLabelButton {
                id: first
                objectName: "firstEntry"
                text: "First"
            }
            Rectangle {
                objectName: "separator"
                Layout.fillWidth: true
                implicitHeight: 1
            }
            IconLabelButton {
                id: hidden
                objectName: "hiddenEntry"
                text: "Hidden"
                visible: false
            }
            IconLabelButton {
                id: last
                objectName: "lastEntry"
                text: "Last"
            }
                }
            }
        }
    }

    function makeWindow(x, y, component) {
        var window = createTemporaryObject(component || windowComponent, null)
        window.button.x = x
        window.button.y = y
        window.show()
        waitForRendering(window.contentItem)
        return window
    }
    // The panel's box in the window's coordinates, once it is open and placed: the placement runs on a later pass
    // of the event loop, after each change of the panel's size.
    function openedBox(window) {
        var button = window.button
        button.open()
        return settledBox(window)
    }
    function settledBox(window) {
        tryCompare(window.button.popup, "opened", true)
        var box = placedBox(window)
        var settled = 0
        tryVerify(function () {
            var now = placedBox(window)
            settled = now.x === box.x && now.y === box.y && now.width === box.width ? settled + 1 : 0
            box = now
            return settled >= 3
        }, 2000, "the panel settles")
        return box
    }
    function placedBox(window) {
        var popup = window.button.popup
        var corner = window.button.mapToItem(window.contentItem, popup.x, popup.y)
        return { "x": corner.x, "y": corner.y, "width": popup.width, "height": popup.height, "padding": popup.padding }
    }
    function verifyInside(window, box, what) {
        verify(box.x >= 0 && box.y >= 0, what + ": top left " + box.x + ", " + box.y)
        verify(box.x + box.width <= window.width + 0.5 && box.y + box.height <= window.height + 0.5,
               what + ": bottom right " + (box.x + box.width) + ", " + (box.y + box.height))
    }
    function covers(box, button, window) {
        var b = button.mapToItem(window.contentItem, 0, 0)
        return box.x < b.x + button.width && b.x < box.x + box.width && box.y < b.y + button.height
                && b.y < box.y + box.height
    }

    function test_defaults() {
        var window = makeWindow(300, 200)
        var button = window.button
        compare(button.width, Utils.getSizeWithScreenRatio(30))
        compare(button.popupY, Math.trunc(button.height))
        compare(button.popup.padding, Utils.getSizeWithScreenRatio(10))
        verify(!button.popup.visible)
        verify(!button.checked)
        compare(button.Accessible.role, Accessible.ButtonMenu)
        compare(button.Accessible.name, "Open Options popup")
        openedBox(window)
        verify(button.checked)
        compare(button.Accessible.name, "Close Options popup")
    }

    // Where the panel opens, by the button's place in the window.
    function test_placement_data() {
        return [
            // Room below: under the button, aligned with its left edge.
            { tag: "top left", x: 10, y: 10, below: true, side: "aligned" },
            { tag: "middle", x: 300, y: 200, below: true, side: "aligned" },
            // Near the bottom: raised until its bottom and one padding meet the window's bottom; it then covers the
            // button's rows and moves to the right of the button.
            { tag: "bottom left", x: 10, y: 370, below: false, side: "right" },
            // Near the right edge: pulled in, then left of the button, one padding before its left edge.
            { tag: "top right", x: 570, y: 10, below: true, side: "left" },
            { tag: "bottom right", x: 570, y: 370, below: false, side: "left" }
        ]
    }
    function test_placement(data) {
        var window = makeWindow(data.x, data.y)
        var button = window.button
        var box = openedBox(window)
        verifyInside(window, box, data.tag)
        // The whole panel: not the part of it that Qt leaves inside the window when it reaches past the edge.
        compare(box.height, button.popup.implicitHeight, "the panel's own height")
        if (data.below) {
            compare(box.y, data.y + Math.trunc(button.height), "below the button")
        } else {
            compare(box.y + box.height + box.padding, window.height, "raised to the window's bottom")
            verify(box.y < data.y)
        }
        if (data.side === "aligned") {
            compare(box.x, data.x)
            verify(!covers(box, button, window))
        } else if (data.side === "right") {
            compare(box.x, data.x + button.width)
        } else {
            compare(box.x + box.width + box.padding, data.x, "left of the button")
        }
        verify(!covers(box, button, window), "the panel leaves the button free")
    }

    // Asked to open above (popupY at minus the panel's height): the panel's bottom meets the button's top, aligned
    // with the button's left edge; near the window's top it is pushed down to the top, over the button's rows, and
    // goes right of the button.
    function test_placementAbove_data() {
        return [{ tag: "room above", x: 300, y: 200, top: false }, { tag: "near the top", x: 300, y: 30, top: true }]
    }
    function test_placementAbove(data) {
        var window = makeWindow(data.x, data.y)
        var button = window.button
        button.popupY = Qt.binding(function () { return -button.popup.height })
        var box = openedBox(window)
        verifyInside(window, box, data.tag)
        if (data.top) {
            compare(box.y, 0)
            compare(box.x, data.x + button.width)
        } else {
            compare(box.y + box.height, data.y)
            compare(box.x, data.x)
        }
        verify(!covers(box, button, window))
    }

    // A window made smaller while the panel is open places it again.
    function test_resizedWindow() {
        var window = makeWindow(300, 200)
        var box = openedBox(window)
        compare(box.y, 200 + Math.trunc(window.button.height))
        window.height = 250
        tryVerify(function () {
            var moved = placedBox(window)
            return moved.y + moved.height + moved.padding === window.height
        })
        verifyInside(window, placedBox(window), "after the resize")
    }

    // Presses: the button toggles the panel; a press on the panel's padding does nothing; a press elsewhere closes.
    function test_presses() {
        var window = makeWindow(300, 200)
        var button = window.button
        var clicks = 0
        button.clicked.connect(function () { ++clicks })
        mouseClick(button)
        var box = settledBox(window)
        mouseClick(window.contentItem, box.x + box.padding / 2, box.y + box.padding / 2)
        verify(button.popup.visible)
        mouseClick(button)
        tryCompare(button.popup, "visible", false)
        wait(50)
        verify(!button.popup.visible, "closed by the button, not opened again")
        mouseClick(button)
        tryCompare(button.popup, "opened", true)
        mouseClick(window.contentItem, 10, 10)
        tryCompare(button.popup, "visible", false)
        compare(clicks, 3)
    }

    // Space opens (without a click) and closes; Escape and Left close; the button keeps its keyboard focus.
    function test_keysOpenAndClose_data() {
        return [{ tag: "space", key: Qt.Key_Space }, { tag: "escape", key: Qt.Key_Escape }, { tag: "left", key: Qt.Key_Left }]
    }
    function test_keysOpenAndClose(data) {
        var window = makeWindow(300, 200)
        var button = window.button
        window.requestActivate()
        tryCompare(window, "active", true)
        var clicks = 0
        button.clicked.connect(function () { ++clicks })
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(button.keyboardFocus)
        keyClick(Qt.Key_Space)
        tryCompare(button.popup, "opened", true)
        compare(clicks, 0)
        verify(button.activeFocus)
        keyClick(data.key)
        tryCompare(button.popup, "visible", false)
        verify(button.activeFocus, "the button keeps the focus")
        verify(button.keyboardFocus)
        compare(clicks, 0)
        // Escape and Left on a closed button do not open it.
        keyClick(Qt.Key_Escape)
        keyClick(Qt.Key_Left)
        verify(!button.popup.visible)
    }

    // Down and Tab reach the first shown entry, Up the last; separators and hidden entries are skipped; Escape in
    // the panel closes it and the focus goes back to the button.
    function test_keysIntoThePanel() {
        var window = makeWindow(300, 100, entriesWindowComponent)
        var button = window.button
        var entries = window.entries
        entries.first.KeyNavigation.down = Qt.binding(function () { return button.getNextItem(0) })
        entries.last.KeyNavigation.up = Qt.binding(function () { return button.getPreviousItem(3) })
        window.requestActivate()
        tryCompare(window, "active", true)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(button.popup, "opened", true)
        keyClick(Qt.Key_Down)
        verify(entries.first.activeFocus, "Down from the button")
        compare(button.getNextItem(0), entries.last)
        compare(button.getPreviousItem(0), entries.last)
        compare(button.getNextItem(3), entries.first)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Up)
        verify(entries.last.activeFocus, "Up from the button")
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(entries.first.activeFocus, "Tab from the button")
        keyClick(Qt.Key_Escape)
        tryCompare(button.popup, "visible", false)
        tryVerify(function () { return button.activeFocus }, 1000, "the focus back on the button")
        // Closed, the walk finds nothing.
        compare(button.getNextItem(-1), null)
    }

    // A panel without entries: Tab is not taken and moves on along the focus chain, with the panel still open.
    function test_panelWithoutEntries() {
        var window = makeWindow(300, 200)
        var button = window.button
        window.requestActivate()
        tryCompare(window, "active", true)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(button.popup, "opened", true)
        compare(button.getNextItem(-1), null)
        compare(button.getPreviousItem(0), null)
        keyClick(Qt.Key_Down)
        verify(button.activeFocus)
        verify(button.popup.visible)
    }
}
