import QtQuick
import QtTest
import BrevaneTest
import Talvio

// The voice-message playback bar and the movable preview area.
TestCase {
    id: testCase
    name: "Media"
    visible: true
    width: 600
    height: 400
    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }

    Component { id: barComponent; MediaProgressBar { width: 300; height: 48 } }
    Component {
        id: previewComponent
        Item {
            id: area
            width: 600
            height: 400
            property alias tile: tile
            property alias mover: mover
            Rectangle {
                id: tile
                x: 100
                y: 100
                width: 150
                height: 90
                MovableMouseArea {
                    id: mover
                    anchors.fill: parent
                    drag.target: tile
                    movableArea: area
                    margin: 10
                }
            }
        }
    }

    function test_end_handling() {
        var bar = createTemporaryObject(barComponent, testCase, { progressDuration: 10000 })
        var ends = 0
        bar.endReached.connect(function () { ++ends })
        bar.start()
        bar.value = 100
        compare(ends, 0)
        bar.value = 101
        compare(ends, 1)
        compare(bar.value, 0)
        compare(bar.progressPosition, 0)
        bar.resetAtEnd = false
        bar.resume()
        bar.value = 101
        compare(bar.value, 100)
        compare(bar.progressPosition, 10000)
    }

    function test_refresh_seek_and_time() {
        var bar = createTemporaryObject(barComponent, testCase, { progressDuration: 7900 })
        compare(bar.value, 0)
        var durationText = bar.contentItem.children[1].contentItem.children[1]
        compare(durationText.text, "00:07")
        var refreshes = 0
        bar.refreshPositionRequested.connect(function () { ++refreshes })
        bar.start()
        tryVerify(function () { return refreshes >= 2 })
        bar.stop()
        bar.progressDuration = 10000
        var seeks = []
        bar.seekRequested.connect(function (ms) { seeks.push(ms) })
        mouseClick(bar, 150, 24)
        compare(seeks, [5000])
        bar.progressPosition = 65000
        compare(durationText.text, "01:05")
        // No length yet: no position, no error.
        bar.progressDuration = 0
        verify(isFinite(bar.value))
    }

    function test_movable_area() {
        var scene = createTemporaryObject(previewComponent, testCase)
        // Kept a margin inside the region, without drifting on each update.
        scene.mover.updatePosition(0, 0)
        compare(scene.tile.x, 100)
        compare(scene.tile.y, 100)
        scene.mover.updatePosition(1000, 1000)
        compare(scene.tile.x, 600 - 150 - 10)
        compare(scene.tile.y, 400 - 90 - 10)
        var resets = 0
        scene.mover.requestResetPosition.connect(function () { ++resets })
        mouseClick(scene.tile, 10, 10, Qt.RightButton)
        compare(resets, 1)
        mouseWheel(scene.tile, 10, 10, 0, 120)
        verify(scene.mover.scaled)
        compare(scene.mover.mScale, 1.01)
        mouseClick(scene.tile, 10, 10, Qt.RightButton)
        compare(resets, 1)
        verify(!scene.mover.scaled)
        compare(scene.tile.width, 150)
    }
}
