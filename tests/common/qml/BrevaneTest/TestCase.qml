import QtQuick
import QtTest as QtTest

// The test case of the project's QML tests: Qt's, whose waits for an event (tryVerify, tryCompare) take a generous
// ceiling when the test names none. Qt's own is 5 s, which a loaded machine (CI's two processors running several test
// programs at once, each a few times slower than alone) exceeds for events that take a second or two alone; a wait
// still ends as soon as its event comes. A ceiling that a test names is kept as it is: it may be what the test checks
// (a timer's period, say). waitForRendering keeps Qt's 5 s: some tests call it where no frame may come.
//
// failOnWarning with a pattern spares the notices of Qt's own listed in qtNoticesPattern.
//
// clickWhenSettled and clickNamedWhenSettled click a control with the mouse, as its user does, once it shows where it
// stays inside its window.
//
// The objects of createTemporaryObject stay referenced once destroyed at the test's end, until they are gone (see
// qtest_destroyTemporaryObjects).
//
// A test document imports this module after QtTest, so that TestCase is this one (SignalSpy and the rest stay Qt's):
//     import QtTest
//     import BrevaneTest
QtTest.TestCase {
    id: brevaneTestCase

    // The ceiling of a wait that names none, in milliseconds.
    readonly property int defaultWaitCeiling: 30000

    QtTest.TestUtil {
        id: brevaneTestUtil
    }

    // A warning that fails a test given a pattern (failOnWarning(/.*/): any warning) does not when it is one of Qt's
    // own notices that no document causes: an animation driver stopped once more as a test's window goes.
    readonly property string qtNoticesPattern: "QUnifiedTimer::stopAnimationDriver: driver is not running$"

    function failOnWarning(msg) {
        // The program's filters of Qt's messages in front of the test's handler, where the program has them.
        if (typeof programObjects !== "undefined" && programObjects.putProgramLogFiltersInFront)
            programObjects.putProgramLogFiltersInFront()
        if (msg === undefined)
            msg = ""
        if (msg instanceof RegExp)
            msg = new RegExp("^(?!" + qtNoticesPattern + ")(?:" + msg.source + ")", msg.flags)
        qtest_results.failOnWarning(msg)
    }

    // The temporary objects destroyed at the end of a test, referenced until their deletion is over. Qt's test case
    // let go of them as it destroyed them: a window of a test, made without a parent, was then only the garbage
    // collector's, and a collection that started during its deletion (in its Component.onDestruction handlers, a
    // page's among them) finalised it as it was being deleted. Qt 6.4's deletion reads the window's context again
    // after those handlers, and the finalisation had cleared it: the test program died (SIGSEGV in
    // QQmlContextData::emitDestruction, under QQmlPrivate::qdeclarativeelement_destructor, now and then as a test that
    // made a window ended).
    property var brevaneDestroyedObjects: []

    // Qt's own, called after each test function; the objects it destroys are kept in brevaneDestroyedObjects, and those
    // gone since the last time are let go.
    function qtest_destroyTemporaryObjects() {
        var destroyed = qtest_temporaryObjects
        qtest_temporaryObjects = []
        brevaneDestroyedObjects = brevaneDestroyedObjects.filter(object => Qt.isQtObject(object)).concat(destroyed)
        for (var i = 0; i < destroyed.length; ++i) {
            var object = destroyed[i]
            // An object the test destroyed itself is gone already.
            if (object && typeof object.destroy === "function")
                object.destroy()
        }
    }

    function brevaneWaitFail(msg) {
        qtest_results.fail(msg, brevaneTestUtil.callerFile(1), brevaneTestUtil.callerLine(1))
        throw new Error("QtQuickTest::fail")
    }

    function tryVerify(expressionFunction, timeout, msg) {
        if (!expressionFunction || !(expressionFunction instanceof Function))
            brevaneWaitFail("First argument must be a function")
        if (timeout && typeof (timeout) !== "number")
            brevaneWaitFail("timeout argument must be a number")
        if (msg && typeof (msg) !== "string")
            brevaneWaitFail("message argument must be a string")
        if (!timeout)
            timeout = defaultWaitCeiling
        if (msg === undefined)
            msg = "function returned false"
        if (!expressionFunction())
            wait(0)
        // As Qt counts it: each round waits at least 50 ms, longer on a busy machine.
        for (var i = 0; i < timeout && !expressionFunction(); i += 50)
            wait(50)
        if (!qtest_results.verify(expressionFunction(), msg, brevaneTestUtil.callerFile(),
                                  brevaneTestUtil.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    // Whether the item shows where it stays, as a user sees it before they click: visible, of a size, at the place
    // the looks of the last 50 ms at least saw it at, with no item above it about to place it again (a layout places
    // its items as the window next draws, not as their sizes or visibility change: an entry that shows in an open
    // menu leaves the others where they were until then), no stack view above it in a transition (which takes no
    // click until its page has come), and inside its window. look keeps what the looks so far saw, and in look.why
    // what the last one found wanting.
    function brevaneSettled(item, look) {
        var place = item ? item.mapToItem(null, 0, 0) : null
        if (!item || item !== look.item || place.x !== look.place.x || place.y !== look.place.y) {
            look.why = !item ? "not found" : item !== look.item ? "replaced" : "moving, now at " + place.x + "," + place.y
            look.item = item
            look.place = place
            look.since = Date.now()
            return false
        }
        look.why = !item.visible ? "not visible" : item.width <= 0 ? "of no width" : "in place for less than 50 ms"
        if (!item.visible || item.width <= 0 || Date.now() - look.since < 50)
            return false
        // Where the click lands lies inside the window: the window's items lie where they lie past its edges too,
        // and take a click sent there, which no user can give.
        var window = item.Window.window
        var centre = item.mapToItem(null, item.width / 2, item.height / 2)
        if (!window || centre.x < 0 || centre.y < 0 || centre.x >= window.width || centre.y >= window.height) {
            look.why = !window ? "in no window"
                               : "its centre at " + centre.x + "," + centre.y + " outside its window of "
                                 + window.width + "x" + window.height
            return false
        }
        for (var above = item; above; above = above.parent) {
            if (isPolishScheduled(above) || (above.busy === true && above.depth !== undefined)) {
                look.why = (isPolishScheduled(above) ? "a layout to do in " : "a transition running in ") + String(above)
                return false
            }
        }
        look.why = ""
        return true
    }
    // Waits until the item the finder returns at each look is settled, and returns it; fails at the line of the test
    // that asked for the click, with the item's name and what kept it from settling.
    function brevaneWaitSettled(finder, what) {
        var look = {}
        var item = null
        var settled = function () {
            item = finder()
            return brevaneSettled(item, look)
        }
        if (!settled())
            wait(0)
        for (var i = 0; i < defaultWaitCeiling && !settled(); i += 50)
            wait(50)
        if (!settled()) {
            var name = what || (item ? item.objectName || String(item) : "the item")
            qtest_results.fail(name + " to click never settled: " + look.why, brevaneTestUtil.callerFile(1),
                               brevaneTestUtil.callerLine(1))
            throw new Error("QtQuickTest::fail")
        }
        return item
    }
    // Clicks an item with the mouse once it shows and stays in place: a view lays itself out after it shows (a
    // layout's polish, a panel sliding in), and a click on the place it had before lands elsewhere. Given a function
    // instead, the item is the one it returns at each look (a list that makes its rows anew).
    function clickWhenSettled(itemOrFinder) {
        mouseClick(brevaneWaitSettled(function () {
            return typeof itemOrFinder === "function" ? itemOrFinder() : itemOrFinder
        }))
    }
    // Clicks the item of that name under the window's content once the same item stays in place: found again at
    // each look, so that an item replaced meanwhile (the call's surface made again) is never the one clicked. A
    // click whose press and release fall either side of such a change never reaches the item: then it is found and
    // clicked again, until it takes one. With taken given, the click is judged by what it asks for (true once it has
    // come), not by the item found: an item of the same name over it (a surface sliding in over another) takes the
    // click as the user's.
    function clickNamedWhenSettled(window, name, taken) {
        var clicks = 0
        var count = function () { ++clicks }
        var done = function () { return taken ? taken() : clicks > 0 }
        for (var attempt = 0; attempt < 5 && !done(); ++attempt) {
            var seen = brevaneWaitSettled(function () { return findChild(window.contentItem, name) }, name)
            seen.clicked.connect(count)
            mouseClick(seen)
            if (seen)
                seen.clicked.disconnect(count)
        }
        verify(done(), name + " never took a click")
    }

    function tryCompare(obj, prop, ...args) {
        if (typeof (prop) != "string" && typeof (prop) != "number")
            brevaneWaitFail("A property name as string or index is required for tryCompare")
        if (args.length == 0)
            brevaneWaitFail("A value is required for tryCompare")
        let [value, timeout, msg] = args
        if (timeout !== undefined && typeof (timeout) != "number")
            brevaneWaitFail("timeout should be a number")
        if (!timeout)
            timeout = defaultWaitCeiling
        if (msg === undefined)
            msg = "property " + prop
        if (!qtest_compareInternal(obj[prop], value))
            wait(0)
        for (var i = 0; i < timeout && !qtest_compareInternal(obj[prop], value); i += 50)
            wait(50)
        var actual = obj[prop]
        if (!qtest_results.compare(qtest_compareInternal(actual, value), msg, qtest_results.stringify(actual),
                                   qtest_results.stringify(value), brevaneTestUtil.callerFile(),
                                   brevaneTestUtil.callerLine()))
            throw new Error("QtQuickTest::fail")
    }
}
