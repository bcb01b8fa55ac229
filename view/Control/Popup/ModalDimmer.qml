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
    // The hole follows the item's rounded corners (a call's card): no corner of the window behind it shows undimmed.
    readonly property real holeRadius: {
        if (!free || free.radius === undefined)
            return 0
        return Math.max(0, Math.min(free.radius, hole.width / 2, hole.height / 2))
    }

    // Clicks over the hole go on to the item under it: the popup lets through what its dimming does not contain.
    containmentMask: QtObject {
        function contains(point: point): bool {
            var h = dimmer.hole
            if (!(dimmer._holed && point.x >= h.x && point.x < h.x + h.width && point.y >= h.y
                  && point.y < h.y + h.height))
                return true
            // In a corner of the hole: dimmed outside its arc.
            var r = dimmer.holeRadius
            var dx = Math.max(h.x + r - point.x, point.x - (h.x + h.width - r), 0)
            var dy = Math.max(h.y + r - point.y, point.y - (h.y + h.height - r), 0)
            return dx * dx + dy * dy > r * r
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
    // The hole's corners outside its arc: each a square of the radius, dimmed by the border of a rounded rectangle
    // whose inner edge is the arc (its outer edge past the square's corner).
    Repeater {
        model: dimmer._holed && dimmer.holeRadius > 0 ? 4 : 0
        Item {
            required property int index
            readonly property bool atRight: index % 2 === 1
            readonly property bool atBottom: index >= 2
            readonly property real arc: dimmer.holeRadius
            x: atRight ? dimmer.hole.x + dimmer.hole.width - arc : dimmer.hole.x
            y: atBottom ? dimmer.hole.y + dimmer.hole.height - arc : dimmer.hole.y
            width: arc
            height: arc
            clip: true
            Rectangle {
                x: (parent.atRight ? -parent.arc : 0) - border.width
                y: (parent.atBottom ? -parent.arc : 0) - border.width
                width: 2 * (parent.arc + border.width)
                height: width
                radius: 2 * parent.arc
                color: "transparent"
                border.width: parent.arc
                border.color: dimmer.color
            }
        }
    }
}
