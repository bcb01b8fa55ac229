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
