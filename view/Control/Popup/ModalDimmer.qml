import QtQuick

// The dimming under a modal popup, over the whole window: it takes the window's clicks, so that the popup is answered
// first, except over the item the window keeps free of its questions (the main window's call panel while it shows a
// call), which it leaves undimmed and working: a call that rings is answered or declined there, and a call ended,
// whatever question is open.
Item {
    id: dimmer

    property color color: "#80000000"
    // The item kept free, while it shows in this window.
    readonly property Item free: {
        var window = Window.window
        var item = window && window.freeOfQuestions !== undefined ? window.freeOfQuestions : null
        return item && item.visible && item.width > 0 && item.height > 0 && item.Window.window === window ? item
                                                                                                           : null
    }
    // Its place in the dimmer, an empty rectangle without one; again whenever it or the window changes its size
    // (the panel lies against the window's right edge).
    readonly property rect hole: {
        if (!free)
            return Qt.rect(0, 0, 0, 0)
        var depends = [free.x, free.y, free.width, free.height, width, height]
        return free.mapToItem(dimmer, 0, 0, free.width, free.height)
    }
    readonly property bool _holed: hole.width > 0 && hole.height > 0

    // Clicks over the hole go on to the item under it: the popup lets through what its dimming does not contain.
    containmentMask: QtObject {
        function contains(point: point): bool {
            var h = dimmer.hole
            return !(dimmer._holed && point.x >= h.x && point.x < h.x + h.width && point.y >= h.y
                     && point.y < h.y + h.height)
        }
    }

    // Above the hole (the whole window without one), below it, and on either side of it.
    Rectangle {
        width: dimmer.width
        height: dimmer._holed ? Math.max(0, dimmer.hole.y) : dimmer.height
        color: dimmer.color
    }
    Rectangle {
        visible: dimmer._holed
        y: dimmer.hole.y + dimmer.hole.height
        width: dimmer.width
        height: Math.max(0, dimmer.height - y)
        color: dimmer.color
    }
    Rectangle {
        visible: dimmer._holed
        y: dimmer.hole.y
        width: Math.max(0, dimmer.hole.x)
        height: dimmer.hole.height
        color: dimmer.color
    }
    Rectangle {
        visible: dimmer._holed
        x: dimmer.hole.x + dimmer.hole.width
        y: dimmer.hole.y
        width: Math.max(0, dimmer.width - x)
        height: dimmer.hole.height
        color: dimmer.color
    }
}
