/*
 * Checks the popup, window, focus, dialog, drawing, accessibility, shortcut and string helpers
 * against real Qt objects, with no full application behind them. Tests put small lambdas into an
 * AppAccess and install it, call a helper, then look at what reached a window, a signal spy or an
 * image. The installed accessors are process-wide state, so cleanup resets them between tests. Two
 * tests call a helper from a second thread and then run the event loop of the test thread until
 * the effect shows.
 */
#include "bridge/AppAccess.hpp"
#include "calls/KeyboardShortcuts.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/CallbackHelper.hpp"
#include "utils/DashRectangle.hpp"
#include "utils/FocusHelper.hpp"
#include "utils/FocusNavigator.hpp"
#include "utils/RequestDialog.hpp"
#include "utils/Utils.hpp"

#include <QAccessible>
#include <QFocusEvent>
#include <QJSEngine>
#include <QMutex>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>

// The reason column of focusHelperReasons is stored and fetched by meta type, so the enum has to
// be declared as one.
Q_DECLARE_METATYPE(Qt::FocusReason)

namespace {
// Window that records popup requests instead of showing them. popupCount is raised last, so when
// popupCountChanged fires the title, description and success flag already belong to that same
// call.
const char *popupWindowQml = R"(
import QtQuick
import QtQuick.Window
Window {
    property int popupCount: 0
    property var lastTitle
    property var lastDescription
    property var lastSuccess
    function showInformationPopup(title, description, isSuccess) {
        lastTitle = title
        lastDescription = description
        lastSuccess = isSuccess
        popupCount = popupCount + 1
    }
}
)";
} // namespace

// Qt Test runs the private slots in declaration order, and a function whose name ends in _data
// fills the table for the test of the same name. Helpers that are not tests must therefore stay
// out of the private slots section.
class TestUtils : public QObject {
    Q_OBJECT
private:
    // Shared by the tests that load QML. It must outlive the objects created from it, which holds
    // because those are locals of the test functions.
    QQmlEngine mEngine;

    // Builds a new window with its own popup counter; the caller owns it. If the QML does not
    // load, the errors are logged and the result is null, so callers verify the pointer before
    // using it.
    std::unique_ptr<QQuickWindow> createPopupWindow() {
        QQmlComponent component(&mEngine);
        component.setData(popupWindowQml, QUrl(QStringLiteral("qrc:/tst/PopupWindow.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object) qWarning() << component.errors();
        auto window = qobject_cast<QQuickWindow *>(object.get());
        // Ownership is given up only after the cast succeeded. An object of another type stays
        // with the first pointer and is deleted on return.
        if (window) object.release();
        return std::unique_ptr<QQuickWindow>(window);
    }

private slots:
    // Qt Test calls this after each test function and each data row. Installed lambdas hold
    // pointers or references to locals of the finished test, so they must not remain in place for
    // the next one.
    void cleanup() { AppAccess::reset(); }

    // The popup reaches the main window's QML function, on the window's thread,
    // whichever thread asks for it.
    void informationPopupFromAnotherThread() {
        auto mainWindow = createPopupWindow();
        QVERIFY(mainWindow);
        QQuickWindow *mainWindowPtr = mainWindow.get();
        AppAccess access;
        access.mainWindow = [mainWindowPtr] { return mainWindowPtr; };
        AppAccess::install(access);

        // popupCountChanged exists only in the meta-object that QML generates, so there is no
        // member pointer to connect to. The string form needs recordThread to be a declared slot.
        QObject::connect(mainWindowPtr, SIGNAL(popupCountChanged()), this, SLOT(recordThread()));
        // Cleared first so that a value from earlier cannot satisfy the comparison below.
        mPopupThread = nullptr;

        std::unique_ptr<QThread> worker(QThread::create([] {
            Utils::showInformationPopup(QStringLiteral("Error"), QStringLiteral("Remote provisioning failed: x"),
                                        false);
        }));
        worker->start();
        // Waiting here does not run this thread's event loop. The popup call must therefore return
        // on the worker without waiting for the window's thread, or the five seconds run out.
        QVERIFY(worker->wait(5000));
        // Polling runs the event loop, which is what lets a call queued for this thread arrive.
        QTRY_COMPARE(mainWindowPtr->property("popupCount").toInt(), 1);
        QCOMPARE(mPopupThread, QThread::currentThread());
        QCOMPARE(mainWindowPtr->property("lastTitle").toString(), QStringLiteral("Error"));
        QCOMPARE(mainWindowPtr->property("lastDescription").toString(),
                 QStringLiteral("Remote provisioning failed: x"));
        QCOMPARE(mainWindowPtr->property("lastSuccess").toBool(), false);

        // Same thread with the default success flag: direct call.
        Utils::showInformationPopup(QStringLiteral("Done"), QStringLiteral("ok"));
        // Compared at once, without running the event loop: the count goes from 1 to 2 only if the
        // call has already been made when the function returns.
        QCOMPARE(mainWindowPtr->property("popupCount").toInt(), 2);
        QCOMPARE(mainWindowPtr->property("lastSuccess").toBool(), true);
    }

    // A window passed explicitly wins over the installed main window: its counter becomes 1 while
    // the other stays at 0.
    void informationPopupOnGivenWindow() {
        auto mainWindow = createPopupWindow();
        auto otherWindow = createPopupWindow();
        QVERIFY(mainWindow && otherWindow);
        QQuickWindow *mainWindowPtr = mainWindow.get();
        AppAccess access;
        access.mainWindow = [mainWindowPtr] { return mainWindowPtr; };
        AppAccess::install(access);
        Utils::showInformationPopup(QStringLiteral("a"), QStringLiteral("b"), true, otherWindow.get());
        QCOMPARE(otherWindow->property("popupCount").toInt(), 1);
        QCOMPARE(mainWindow->property("popupCount").toInt(), 0);
    }

    // Without any window the popup is dropped, without a crash.
    void informationPopupWithoutWindow() {
        // Has to come before the call. It also makes the warning mandatory, since Qt Test fails a
        // test whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no window")));
        Utils::showInformationPopup(QStringLiteral("a"), QStringLiteral("b"), false);
    }

    void lastActiveWindow() {
        auto window = createPopupWindow();
        QVERIFY(window);
        // Local store when the application installed nothing; cleared when the window goes.
        Utils::setLastActiveWindow(window.get());
        QCOMPARE(Utils::getLastActiveWindow(), window.get());
        // Destroys the window while it is still the stored one; the getter must then give null and
        // not the old address.
        window.reset();
        QCOMPARE(Utils::getLastActiveWindow(), nullptr);

        // Through the application's accessors once installed.
        QQuickWindow *stored = nullptr;
        AppAccess access;
        // Both lambdas refer to the same local, so the test can see directly what the helper
        // wrote.
        access.lastActiveWindow = [&stored] { return stored; };
        access.setLastActiveWindow = [&stored](QQuickWindow *w) { stored = w; };
        AppAccess::install(access);
        auto other = createPopupWindow();
        // One call must both record the window as the last active one and make it visible.
        Utils::smartShowWindow(other.get());
        QCOMPARE(stored, other.get());
        QCOMPARE(Utils::getLastActiveWindow(), other.get());
        QVERIFY(other->isVisible());
        // A null window changes nothing and logs nothing.
        Utils::smartShowWindow(nullptr);
        QCOMPARE(stored, other.get());
    }

    // Only the two tab reasons count as keyboard focus and only OtherFocusReason as other focus.
    // The remaining rows expect both flags to stay false.
    void focusHelperReasons_data() {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<bool>("keyboardFocus");
        QTest::addColumn<bool>("otherFocus");
        QTest::newRow("tab") << Qt::TabFocusReason << true << false;
        QTest::newRow("backtab") << Qt::BacktabFocusReason << true << false;
        QTest::newRow("other") << Qt::OtherFocusReason << false << true;
        QTest::newRow("mouse") << Qt::MouseFocusReason << false << false;
        QTest::newRow("active window") << Qt::ActiveWindowFocusReason << false << false;
        QTest::newRow("popup") << Qt::PopupFocusReason << false << false;
        QTest::newRow("shortcut") << Qt::ShortcutFocusReason << false << false;
    }

    void focusHelperReasons() {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(bool, keyboardFocus);
        QFETCH(bool, otherFocus);
        QQuickItem item;
        auto attached = FocusHelper::qmlAttachedProperties(&item);
        // The item is the parent, so the attached object is destroyed along with it and needs no
        // delete here.
        QCOMPARE(attached->parent(), &item);
        QCOMPARE(attached->getKeyboardFocus(), false);
        QCOMPARE(attached->getOtherFocus(), false);
        QSignalSpy keyboardSpy(attached, &FocusHelperAttached::keyboardFocusChanged);
        QSignalSpy otherSpy(attached, &FocusHelperAttached::otherFocusChanged);

        for (int round = 1; round <= 2; ++round) { // signals are emitted even when nothing changes
            QFocusEvent in(QEvent::FocusIn, reason);
            // sendEvent delivers synchronously, event filters included, so the flags can be
            // compared right after it.
            QCoreApplication::sendEvent(&item, &in);
            QCOMPARE(attached->getKeyboardFocus(), keyboardFocus);
            QCOMPARE(attached->getOtherFocus(), otherFocus);
            // Both signals fire once per focus event, whatever the reason: round 1 gives 1 after
            // focus in and 2 after focus out, round 2 gives 3 and 4.
            QCOMPARE(keyboardSpy.count(), 2 * round - 1);
            QCOMPARE(otherSpy.count(), 2 * round - 1);

            QFocusEvent out(QEvent::FocusOut, reason);
            QCoreApplication::sendEvent(&item, &out);
            QCOMPARE(attached->getKeyboardFocus(), false);
            QCOMPARE(attached->getOtherFocus(), false);
            QCOMPARE(keyboardSpy.count(), 2 * round);
            QCOMPARE(otherSpy.count(), 2 * round);
        }

        // Events of other objects are not looked at.
        QQuickItem otherItem;
        // With the filter installed, the other item's events do reach the attached object, so
        // ignoring them depends on its own check of the receiver.
        otherItem.installEventFilter(attached);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&otherItem, &in);
        QCOMPARE(attached->getKeyboardFocus(), false);
    }

    // Attaching to an object that is no item still returns a usable attached object, but a tab
    // focus event sent to that object changes no flag and emits nothing.
    void focusHelperOnNonItem() {
        QObject object;
        auto attached = FocusHelper::qmlAttachedProperties(&object);
        QSignalSpy keyboardSpy(attached, &FocusHelperAttached::keyboardFocusChanged);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&object, &in);
        QCOMPARE(attached->getKeyboardFocus(), false);
        QCOMPARE(keyboardSpy.count(), 0);
    }

    // From QML: the attached object follows real focus changes of an item in a window.
    void focusHelperInQml() {
        // The import and the attached properties in the QML below resolve only once the type is
        // registered, so this precedes loading the component.
        qmlRegisterType<FocusHelper>("CustomControls", 1, 0, "FocusHelper");
        QQmlComponent component(&mEngine);
        component.setData(R"(
import QtQuick
import QtQuick.Window
import CustomControls 1.0
Window {
    width: 100; height: 100
    property alias first: first
    property alias second: second
    Item { id: first; focus: true; property bool kb: FocusHelper.keyboardFocus; property bool other: FocusHelper.otherFocus }
    Item { id: second; property bool kb: FocusHelper.keyboardFocus; property bool other: FocusHelper.otherFocus }
}
)",
                          QUrl(QStringLiteral("qrc:/tst/FocusWindow.qml")));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto window = qobject_cast<QQuickWindow *>(object.get());
        window->show();
        window->requestActivate();
        // Items gain active focus only through an active window, so the focus changes below wait
        // for it.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto second = window->property("second").value<QQuickItem *>();
        second->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(second->property("kb").toBool(), true);
        QCOMPARE(second->property("other").toBool(), false);
        auto first = window->property("first").value<QQuickItem *>();
        // Moving the focus also takes it from the second item, whose keyboard flag must fall back
        // to false even though the reason is now a different one.
        first->forceActiveFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(first->property("other").toBool(), true);
        QCOMPARE(first->property("kb").toBool(), false);
        QCOMPARE(second->property("kb").toBool(), false);
    }

    // The navigator reports each focus change with the reason of that same change.
    void focusNavigator() {
        FocusNavigator navigator(&mEngine);
        QSignalSpy focusSpy(&navigator, &FocusNavigator::focusChanged);
        QSignalSpy lastSpy(&navigator, &FocusNavigator::lastFocusItemChanged);
        // Declared before the two items so that they are destroyed first, while their parent
        // content item still exists.
        QQuickWindow window;
        window.resize(100, 100);
        QQuickItem first(window.contentItem());
        QQuickItem second(window.contentItem());
        window.show();
        window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Activating the window may already have reported focus changes. Both spies restart from
        // zero so that their counts can be compared at the end.
        focusSpy.clear();
        lastSpy.clear();

        second.forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(navigator.getLastFocusItem(), &second);
        QVERIFY(navigator.doesLastFocusWasKeyboard());
        // The signal carries the item and then the keyboard flag. Reading the last emission
        // tolerates intermediate focus changes.
        QCOMPARE(focusSpy.last().at(0).value<QQuickItem *>(), &second);
        QCOMPARE(focusSpy.last().at(1).toBool(), true);

        first.forceActiveFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(navigator.getLastFocusItem(), &first);
        QVERIFY(!navigator.doesLastFocusWasKeyboard());
        QCOMPARE(focusSpy.last().at(0).value<QQuickItem *>(), &first);
        QCOMPARE(focusSpy.last().at(1).toBool(), false);
        // The two signals must come in pairs, however many changes were reported.
        QCOMPARE(lastSpy.count(), focusSpy.count());
        QCOMPARE(navigator.property("lastFocusItem").value<QQuickItem *>(), &first);
    }

    void requestDialogSignals() {
        RequestDialog dialog(QStringLiteral("remote_provisioning_dialog"), QStringLiteral("https://x"));
        QCOMPARE(dialog.getMessage(), QStringLiteral("remote_provisioning_dialog"));
        QCOMPARE(dialog.getDetails(), QStringLiteral("https://x"));
        QSignalSpy messageSpy(&dialog, &RequestDialog::messageChanged);
        QSignalSpy detailsSpy(&dialog, &RequestDialog::detailsChanged);
        QSignalSpy resultSpy(&dialog, &RequestDialog::result);
        dialog.setMessage(QStringLiteral("m"));
        // Setting an equal value again must stay silent, so the spy sees one change for two calls.
        dialog.setMessage(QStringLiteral("m"));
        QCOMPARE(messageSpy.count(), 1);
        // Goes through the property system, as a QML binding would, rather than through a C++
        // setter.
        dialog.setProperty("details", QStringLiteral("d"));
        dialog.setProperty("details", QStringLiteral("d"));
        QCOMPARE(detailsSpy.count(), 1);
        QCOMPARE(dialog.property("details").toString(), QStringLiteral("d"));
        // QML answers through the meta-object: 1 accepted, 0 rejected.
        QVERIFY(QMetaObject::invokeMethod(&dialog, "result", Q_ARG(int, 0)));
        QVERIFY(QMetaObject::invokeMethod(&dialog, "result", Q_ARG(int, 1)));
        QCOMPARE(resultSpy.count(), 2);
        QCOMPARE(resultSpy.at(0).at(0).toInt(), 0);
        QCOMPARE(resultSpy.at(1).at(0).toInt(), 1);
    }

    void callbackHelperSignal() {
        auto helper = new CallbackHelper();
        // The constructor already hands the object to JavaScript, so this raw pointer is not
        // deleted here.
        QCOMPARE(QJSEngine::objectOwnership(helper), QJSEngine::JavaScriptOwnership);
        QVariant received;
        connect(helper, &CallbackHelper::cb, this, [&received](QVariant arg) { received = arg; });
        // The QML dialog calls cb with the typed password.
        QJSEngine engine;
        QJSValue value = engine.newQObject(helper); // the engine owns it from here
        // A signal read as a property is a callable function, and calling it emits the signal. The
        // connection is direct within one thread, so the value is there when the call returns.
        QJSValue result = value.property(QStringLiteral("cb")).call({QJSValue(QStringLiteral("secret"))});
        QVERIFY(!result.isError());
        QCOMPARE(received.toString(), QStringLiteral("secret"));
    }

    // The width is 4 at ratio 1 and scales with the screen ratio: 1.5 gives 4 x 1.5 = 6.
    void dashRectanglePen_data() {
        QTest::addColumn<float>("ratio");
        QTest::addColumn<qreal>("width");
        QTest::newRow("1") << 1.0f << qreal(4);
        QTest::newRow("1.5") << 1.5f << qreal(6);
    }

    void dashRectanglePen() {
        QFETCH(float, ratio);
        QFETCH(qreal, width);
        AppAccess access;
        access.screenRatio = [ratio] { return ratio; };
        AppAccess::install(access);
        QCOMPARE(DashRectangle::penWidth(), width);
    }

    void dashRectangleProperties() {
        DashRectangle rect;
        QSignalSpy radiusSpy(&rect, &DashRectangle::radiusChanged);
        QSignalSpy colorSpy(&rect, &DashRectangle::colorChanged);
        QVERIFY(!rect.getColor().isValid());
        // The radius starts at 0, so setting 0 is no change and emits nothing.
        rect.setRadius(0);
        QCOMPARE(radiusSpy.count(), 0);
        rect.setRadius(5);
        rect.setRadius(5);
        QCOMPARE(radiusSpy.count(), 1);
        rect.setColor(Qt::red);
        rect.setColor(Qt::red);
        QCOMPARE(colorSpy.count(), 1);
    }

    // An item placed away from its parent's origin still outlines itself.
    void dashRectangleDrawsInsideItself() {
        QQuickItem parent;
        DashRectangle rect(&parent);
        rect.setX(10);
        rect.setY(10);
        rect.setWidth(40);
        rect.setHeight(30);
        rect.setColor(Qt::black);
        // Same size as the item and fully transparent, so any visible pixel comes from paint, and
        // columns 0 and 39 are the item's left and right edges.
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        rect.paint(&painter);
        painter.end();
        // The outline is dashed and has gaps, so a single inked pixel anywhere in the column is
        // enough.
        auto columnHasInk = [&image](int x) {
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 0) return true;
            return false;
        };
        // Painting uses the item's own coordinates. If the position (10, 10) were added, the
        // outline would start at column 10 and leave column 0 empty.
        QVERIFY(columnHasInk(0));
        QVERIFY(columnHasInk(image.width() - 1));
    }

    // There is nothing to compare: the test passes when both calls return, including the one whose
    // context is a plain object without a window.
    void announceWithoutWindowDoesNothing() {
        AccessibilityHelper::announceMessage(QStringLiteral("Incoming call")); // no main window: no-op
        QObject context;
        AccessibilityHelper::announceMessage(QStringLiteral("Incoming call"), &context, true);
    }

    // An announcement asked on another thread (the sign-in outcome comes on the SIP-core thread) is made on the GUI
    // thread.
    void announceFromAnotherThreadIsMadeOnTheGuiThread() {
        // The announcement goes to the main window: where it is looked up shows where the announcement is made.
        static QMutex lock;
        // Static, so the accessor lambda can use the list and the mutex without capturing them.
        // They also stay valid if a lookup comes late, but old entries must be cleared first.
        static QList<QThread *> lookups;
        lookups.clear();
        AppAccess access;
        access.mainWindow = []() -> QQuickWindow * {
            QMutexLocker locker(&lock);
            lookups << QThread::currentThread();
            // With no window nothing is announced; the recorded lookup is all the test needs.
            return nullptr;
        };
        AppAccess::install(access);
        std::thread other([]() { AccessibilityHelper::announceMessage(QStringLiteral("Sign-in failed"), nullptr); });
        // Joining runs no events, so an announcement that waited for this thread would hang here.
        other.join();
        // The lock is taken and released on each poll, which lets a lookup add its entry in
        // between.
        QTRY_VERIFY([]() {
            QMutexLocker locker(&lock);
            return !lookups.isEmpty();
        }());
        QMutexLocker locker(&lock);
        for (QThread *thread : lookups)
            QCOMPARE(thread, QThread::currentThread());
    }

    // One set of call shortcuts for the process, whoever asks for it (it reads the keys of every window).
    void keyboardShortcutsSingleInstance() {
        auto shortcuts = KeyboardShortcuts::create();
        QVERIFY(shortcuts);
        // The first pointer is still held during the second call, so both must refer to the same
        // live object.
        QCOMPARE(KeyboardShortcuts::create().get(), shortcuts.get());
    }

    void coreStrings() {
        // Nine bytes of UTF-8 for six characters: é takes two bytes and € three. Both directions
        // must keep them intact whatever the system locale.
        const std::string utf8 = "Caf\xc3\xa9 \xe2\x82\xac";
        QCOMPARE(Utils::fromCoreString(utf8), QStringLiteral(u"Café €"));
        QCOMPARE(Utils::toCoreString(QStringLiteral(u"Café €")), utf8);
        // The explicit length keeps the embedded NUL. A conversion that stopped at it would give
        // size 1 instead of 3.
        const std::string withNul("a\0b", 3);
        QCOMPARE(Utils::fromCoreString(withNul).size(), 3);
        QVERIFY(Utils::getOsProduct().contains(QLatin1Char('/')));
        QVERIFY(!Utils::getOsProduct().contains(QLatin1Char(' ')));
    }

public slots:
    // A public slot, because Qt Test would run it as a test of its own if it were private.
    void recordThread() { mPopupThread = QThread::currentThread(); }

private:
    // Null until recordThread has run.
    QThread *mPopupThread = nullptr;
};

// Creates the application object before the test object, as the engine member and the windows
// require. The moc include below is needed because the class with Q_OBJECT is defined in a source
// file.
QTEST_MAIN(TestUtils)
#include "tst_utils.moc"
