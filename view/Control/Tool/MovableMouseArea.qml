import QtQuick

// Moves its drag target inside a region (left button), zooms it with the
// wheel, and on a right click undoes the zoom or asks for the home position.
MouseArea {
    id: mainItem

    property var movableArea: Window.window ? Window.window.contentItem : null
    signal requestResetPosition
    property bool dragging: drag.active
    property real margin: 0
    property int xClicked: 0
    property int yClicked: 0
    property int heightOrigin: 0
    property int widthOrigin: 0
    property real startTime: 0
    property real mScale: 1.0
    property bool scaled: false

    acceptedButtons: Qt.LeftButton | Qt.RightButton
    cursorShape: dragging ? Qt.DragMoveCursor : undefined
    preventStealing: true
    propagateComposedEvents: true
    hoverEnabled: true

    // Moves the target by the offset, kept a margin inside the region.
    function updatePosition(x, y) {
        var target = drag.target
        if (!target || !target.parent || !movableArea)
            return
        var topLeft = target.parent.mapFromItem(movableArea, 0, 0)
        var bottomRight = target.parent.mapFromItem(movableArea, movableArea.width, movableArea.height)
        target.x = Math.max(topLeft.x + margin, Math.min(bottomRight.x - target.width - margin, target.x + x))
        target.y = Math.max(topLeft.y + margin, Math.min(bottomRight.y - target.height - margin, target.y + y))
    }

    function updateScale() {
        var target = drag.target
        if (!target || !movableArea)
            return
        target.height = Math.max(0, Math.min(movableArea.height, heightOrigin * mScale))
        target.width = Math.max(0, Math.min(movableArea.width, widthOrigin * mScale))
        updatePosition(0, 0)
    }

    onDraggingChanged: {
        if (dragging) {
            xClicked = mouseX | 0
            yClicked = mouseY | 0
        }
    }
    onPositionChanged: mouse => {
        if (dragging)
            updatePosition(mouse.x - xClicked, mouse.y - yClicked)
        mouse.accepted = false
    }
    onWheel: wheel => {
        if (!drag.target)
            return
        if (!scaled) {
            scaled = true
            heightOrigin = drag.target.height
            widthOrigin = drag.target.width
        }
        var acceleration = 0.01
        var now = Date.now()
        if (startTime === 0) {
            startTime = now
        } else {
            var delay = now - startTime
            acceleration = delay > 0 ? Math.max(0.01, Math.min(1, 4 / delay)) : 1
        }
        var direction = wheel.angleDelta.y > 0 ? 1 : -1
        mScale = Math.max(0.5, mScale * (1 + acceleration * direction))
        startTime = Date.now()
    }
    onClicked: mouse => {
        if (mouse.button === Qt.RightButton) {
            if (scaled) {
                scaled = false
                mScale = 1.0
            } else {
                requestResetPosition()
            }
        }
        mouse.accepted = false
    }
    onMScaleChanged: updateScale()
}
