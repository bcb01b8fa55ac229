// Call keyboard shortcuts: the ringing call they act on, and handlers without any call.
#include "calls/CallList.hpp"
#include "calls/KeyboardShortcuts.hpp"

#include <QQuickWindow>
#include <QtTest>

class TestKeyboardShortcuts : public QObject {
    Q_OBJECT

    static QSharedPointer<QObject> call(int state) {
        auto core = QSharedPointer<CallCore>::create(TalvioEnums::CallDir::Incoming);
        if (state >= 0) core->setProperty("state", state);
        return core;
    }

private Q_SLOTS:
    void firstIncomingCall_data() {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<int>("expected");
        const int ringing = int(TalvioEnums::CallState::IncomingReceived);
        const int early = int(TalvioEnums::CallState::IncomingEarlyMedia);
        const int connected = int(TalvioEnums::CallState::StreamsRunning);
        QTest::newRow("none") << QList<int>{} << -1;
        QTest::newRow("connected only") << QList<int>{connected} << -1;
        QTest::newRow("two ringing: first in list") << QList<int>{connected, ringing, ringing} << 1;
        QTest::newRow("early media counts") << QList<int>{connected, early} << 1;
        QTest::newRow("call without state skipped") << QList<int>{-1, ringing} << 1;
    }
    void firstIncomingCall() {
        QFETCH(QList<int>, states);
        QFETCH(int, expected);
        auto list = QSharedPointer<CallList>::create();
        QList<QSharedPointer<QObject>> calls;
        for (int state : states)
            calls.append(call(state));
        list->add(calls);
        auto found = KeyboardShortcuts::findFirstIncomingCall(list);
        if (expected < 0)
            QVERIFY(!found);
        else
            QCOMPARE(found.get(), calls[expected].get());
        QVERIFY(!KeyboardShortcuts::findFirstIncomingCall(nullptr));
    }

    // Without an application call list every shortcut does nothing.
    void handlersWithoutCalls() {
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
