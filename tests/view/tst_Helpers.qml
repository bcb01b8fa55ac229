import QtQuick
import QtTest
import BrevaneTest
import Talvio
import "qrc:/qt/qml/Talvio/view/Control/Tool/Helper/utils.js" as Utils

// The script helper library.
TestCase {
    id: testCase
    name: "Helpers"
    width: 400
    height: 400
    when: windowShown

    property real savedDp

    function init() {
        failOnWarning(/.*/)
        savedDp = DefaultStyle.dp
    }
    function cleanup() {
        DefaultStyle.dp = savedDp
    }

    function test_sizes_data() {
        return [
            { tag: "0.98 zero", dp: 0.98, size: 0, result: 0 },
            { tag: "0.98 tiny", dp: 0.98, size: 0.4, result: 1 },
            { tag: "0.98 tiny negative", dp: 0.98, size: -0.4, result: -1 },
            { tag: "0.98 one", dp: 0.98, size: 1, result: 1 },
            { tag: "0.98 49", dp: 0.98, size: 49, result: 48 },
            { tag: "0.98 1512", dp: 0.98, size: 1512, result: 1482 },
            { tag: "0.98 -10", dp: 0.98, size: -10, result: -10 },
            { tag: "0.5 3", dp: 0.5, size: 3, result: 2 },
            { tag: "0.5 -3", dp: 0.5, size: -3, result: -1 },
            { tag: "0.5 -5", dp: 0.5, size: -5, result: -2 },
            { tag: "1 0.4", dp: 1, size: 0.4, result: 1 }
        ]
    }
    function test_sizes(data) {
        DefaultStyle.dp = data.dp
        compare(Utils.getSizeWithScreenRatio(data.size), data.result)
    }

    Item {
        id: sized
        width: Utils.getSizeWithScreenRatio(100)
    }
    function test_size_binding_follows_dp() {
        DefaultStyle.dp = 0.5
        compare(sized.width, 50)
        DefaultStyle.dp = 0.9
        compare(sized.width, 90)
    }

    function test_equalObject() {
        var a = { x: 1, y: "b" }
        verify(Utils.equalObject(a, a))
        verify(Utils.equalObject(a, { x: 1, y: "b" }))
        verify(!Utils.equalObject({}, {}))
        verify(!Utils.equalObject(a, { x: 1, y: "b", z: 2 }))
        verify(!Utils.equalObject({ x: 1, y: "b", z: 2 }, a))
        verify(Utils.equalObject({ x: 1 }, { x: "1" }))
        verify(!Utils.equalObject({ x: {} }, { x: {} }))
        verify(!Utils.equalObject({ x: 1 }, undefined))
        verify(!Utils.equalObject(null, { x: 1 }))
    }

    function test_findIndex() {
        var model = { length: 3, getAt: function (i) { return ["a", "b", "b"][i] } }
        compare(Utils.findIndex(model, function (e) { return e === "b" }), 1)
        compare(Utils.findIndex([], function () { return true }), -1)
        compare(Utils.findIndex([1, 2], function (e) { return e === this.wanted }, { wanted: 2 }), 1)
        compare(Utils.findIndex({}, function () { return true }), -1)
    }

    function test_paths() {
        var windows = Qt.platform.os === "windows"
        compare(Utils.getSystemPathFromUri("file:///C:/Users/x"), windows ? "C:/Users/x" : "/C:/Users/x")
        compare(Utils.getSystemPathFromUri("FILE:///C:/Users/x"), "FILE:///C:/Users/x")
        compare(Utils.getSystemPathFromUri("/home/x"), "/home/x")
        // Escapes are decoded and a host stays a network share.
        compare(Utils.getSystemPathFromUri("file:///home/My%20Music/a.wav"), windows ? "home/My Music/a.wav" : "/home/My Music/a.wav")
        compare(Utils.getSystemPathFromUri("file://server/share/x"), "//server/share/x")
    }

    function test_formatSize_data() {
        return [
            { tag: "0", size: 0, text: "0B" }, { tag: "1023", size: 1023, text: "1023B" },
            { tag: "1024", size: 1024, text: "1KB" }, { tag: "1152", size: 1152, text: "1.13KB" },
            { tag: "1536", size: 1536, text: "1.5KB" }, { tag: "1048575", size: 1048575, text: "1024KB" },
            { tag: "1500000", size: 1500000, text: "1.43MB" }, { tag: "1024^5", size: Math.pow(1024, 5), text: "1024TB" },
            { tag: "absent", size: undefined, text: "0B" }
        ]
    }
    function test_formatSize(data) {
        compare(Utils.formatSize(data.size), data.text)
    }

    function test_text_helpers() {
        compare(Utils.capitalizeFirstLetter("h264"), "H264")
        compare(Utils.capitalizeFirstLetter(""), "")
        compare(Utils.codepointFromFilename("1f1eb-1f1f7.svg"), "\u{1f1eb}\u{1f1f7}")
        compare(Utils.codepointFromFilename("1f1eb_1f1f7.svg"), Utils.codepointFromFilename("1f1eb-1f1f7.svg"))
    }

    Item {
        id: hitArea
        Rectangle { id: target; x: 10; y: 10; width: 20; height: 20 }
    }
    function test_pointIsInItem() {
        verify(Utils.pointIsInItem(hitArea, target, Qt.point(10, 10)))
        verify(!Utils.pointIsInItem(hitArea, target, Qt.point(30, 15)))
        verify(!Utils.pointIsInItem(hitArea, target, Qt.point(15, 30)))
    }

    Flickable {
        id: view
        y: 100
        width: 100
        height: 100
        contentHeight: 1000
        Item { id: inside; y: 30; width: 10; height: 10 }
        Item { id: below; y: 110; width: 10; height: 10 }
    }
    function test_ensureVisibleY() {
        view.contentY = 0
        Utils.ensureVisibleY(inside, view)
        compare(view.contentY, 0)
        Utils.ensureVisibleY(below, view)
        compare(view.contentY, 20)
        view.contentY = 50
        Utils.ensureVisibleY(inside, view)
        compare(view.contentY, 30)
    }

    Row {
        id: panel
        Item { id: first }
    }
    Item { id: empty }
    function test_focus_walks() {
        compare(Utils.getFirstFocusableItemInItem(null), undefined)
        compare(Utils.getLastFocusableItemInItem(null), undefined)
        verify(Utils.isDescendant(first, panel))
        verify(!Utils.isDescendant(panel, panel))
    }
}
