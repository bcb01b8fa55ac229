// Call keyboard shortcuts without any call (the ringing call they act on: tst_call_core).
#include "calls/CallList.hpp"
#include "calls/KeyboardShortcuts.hpp"

#include <QQuickWindow>
#include <QtTest>

class TestKeyboardShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without an application call list every shortcut does nothing.
    void handlersWithoutCalls() {
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(nullptr));
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(QSharedPointer<CallList>::create()));
        QQuickWindow window;
        auto shortcuts = KeyboardShortcuts::create(&window);
        QCOMPARE(shortcuts->getWindow(), &window);
        QCOMPARE(KeyboardShortcuts::create(nullptr).get(), shortcuts.get());
        QCOMPARE(window.findChildren<QShortcut *>().size(), 6);
        for (auto shortcut : window.findChildren<QShortcut *>())
            QCOMPARE(shortcut->context(), Qt::ApplicationShortcut);
        shortcuts->onAcceptActivated();
        shortcuts->onDeclineActivated();
        shortcuts->onMuteActivated();
        shortcuts->onHoldActivated();
        shortcuts->onEndActivated();
        shortcuts->onShowCallsWindowActivated();
    }
};

QTEST_MAIN(TestKeyboardShortcuts)
#include "tst_keyboardshortcuts.moc"
