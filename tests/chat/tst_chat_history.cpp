// The history of a conversation of thousands of messages through the history proxy, as the conversation view reads
// it: the first page newest first, older pages that neither repeat nor skip entries when messages arrive meanwhile,
// the text search widening from the start row to the whole history and loading up to its match, the search of a
// replied-to message by its identifier, and the first unread message.
#include "ChatFixture.hpp"
#include "ChatHistoryFill.hpp"

#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogCore.hpp"
#include "chat/EventLogList.hpp"
#include "chat/EventLogProxy.hpp"

#include <QSet>
#include <QSignalSpy>

#include "talvio/chat_room.hh"

using namespace chattest;

namespace {
constexpr int MessageCount = 3000;
const QString BenchPeer = QStringLiteral("sip:bench@127.0.0.1");
} // namespace

class TestChatHistory : public QObject {
    Q_OBJECT
    Fixture mFixture;
    QSharedPointer<ChatCore> mChat;
    ChatGui *mGui = nullptr;

    // The message identifiers of the proxy's rows, in row order.
    static QStringList ids(EventLogProxy &proxy) {
        QStringList list;
        for (int row = 0; row < proxy.getCount(); ++row) {
            auto entry = proxy.getList()->getEventCoreAt(row);
            list << (entry ? entry->getEventLogId() : QString());
        }
        return list;
    }
    static QString textAt(EventLogProxy &proxy, int row) {
        auto entry = proxy.getList()->getEventCoreAt(row);
        auto message = entry ? entry->getChatMessageCore() : nullptr;
        return message ? message->getText() : QString();
    }
    void open(EventLogProxy &proxy) {
        QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
        proxy.setInitialDisplayItems(20);
        proxy.setDisplayItemsStep(20);
        proxy.setChatGui(mGui);
        QVERIFY(updated.wait(10000));
    }

    // The history list of the conversation with its first page of 20 loaded; null when it did not load.
    QSharedPointer<EventLogList> openList() {
        auto list = EventLogList::create();
        QSignalSpy updated(list.get(), &EventLogList::modelUpdated);
        list->setDisplayItemsStep(20);
        list->setChatCore(mChat);
        return updated.wait(10000) ? list : nullptr;
    }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<QList<QSharedPointer<EventLogCore>>>();
        QVERIFY(mFixture.start({}, [this](const QString &database) {
            return fillRoom(database.toStdString(), mFixture.mAlice.toStdString(), BenchPeer.toStdString(),
                            MessageCount);
        }));
        mFixture.onSip([this]() {
            for (const auto &room : mFixture.mSip.core()->getChatRooms())
                if (room->getPeerAddress()->asStringUriOnly() == BenchPeer.toStdString())
                    mChat = ChatCore::create(room);
        });
        QVERIFY(mChat);
        mGui = new ChatGui(mChat);
    }
    void cleanupTestCase() {
        delete mGui;
        mChat.reset();
        mFixture.stop();
    }

    // Pages of 20, newest first; messages sent between two pages move the next page with them: no entry twice, none
    // missed.
    void pagesWithLiveMessages() {
        EventLogProxy proxy;
        open(proxy);
        QCOMPARE(proxy.getCount(), 20);
        QCOMPARE(textAt(proxy, 0), QStringLiteral("some words of message 2999"));
        QCOMPARE(textAt(proxy, 19), QStringLiteral("some words of message 2980"));
        QSignalSpy byUser(&proxy, &EventLogProxy::eventInsertedByUser);
        for (int i = 0; i < 3; ++i)
            Q_EMIT mChat->lSendTextMessage(QStringLiteral("live %1").arg(i));
        QTRY_COMPARE(proxy.getCount(), 23);
        QCOMPARE(byUser.count(), 3);
        QCOMPARE(textAt(proxy, 0), QStringLiteral("live 2"));
        proxy.displayMore();
        QTRY_COMPARE(proxy.getCount(), 43);
        proxy.displayMore();
        QTRY_COMPARE(proxy.getCount(), 63);
        const QStringList rows = ids(proxy);
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
        QCOMPARE(textAt(proxy, 62), QStringLiteral("some words of message 2940"));
    }

    // The text search widens from its start to the whole history, loads the history up to its match and reports
    // its row; the next step goes on from there, and a search of nothing reports -1.
    void textSearch() {
        EventLogProxy proxy;
        open(proxy);
        QSignalSpy found(&proxy, &EventLogProxy::indexWithFilterFound);
        proxy.setFilterText(QStringLiteral("needle"));
        proxy.findIndexCorrespondingToFilter(0, false, true);
        QTRY_COMPARE(found.count(), 1);
        const int first = found.last().at(0).toInt();
        QVERIFY(first > 20);
        QCOMPARE(textAt(proxy, first), QStringLiteral("a needle in the hay, number 2750"));
        proxy.findIndexCorrespondingToFilter(first, false, false);
        QTRY_COMPARE(found.count(), 2);
        const int second = found.last().at(0).toInt();
        QCOMPARE(textAt(proxy, second), QStringLiteral("a needle in the hay, number 2250"));
        QVERIFY(second > first);
        proxy.setFilterText(QStringLiteral("nothing like this"));
        proxy.findIndexCorrespondingToFilter(0, false, true);
        QTRY_COMPARE(found.count(), 3);
        QCOMPARE(found.last().at(0).toInt(), -1);
    }

    // A replied-to message far back is found by its identifier and loaded; one that is nowhere is not reported.
    void findById() {
        EventLogProxy proxy;
        open(proxy);
        QSignalSpy found(&proxy, &EventLogProxy::foundMessagById);
        proxy.findChatMessageById(QStringLiteral("filled-2995"));
        QCOMPARE(found.count(), 1);
        QCOMPARE(textAt(proxy, found.last().at(0).toInt()), QStringLiteral("some words of message 2995"));
        proxy.findChatMessageById(QStringLiteral("filled-100"));
        QTRY_COMPARE(found.count(), 2);
        QCOMPARE(textAt(proxy, found.last().at(0).toInt()), QStringLiteral("some words of message 100"));
        proxy.findChatMessageById(QStringLiteral("no-such-message"));
        QTest::qWait(500);
        QCOMPARE(found.count(), 2);
        // Nothing unread: the newest row.
        QCOMPARE(proxy.findFirstUnreadIndex(), 0);
    }

    // An entry that arrives while the history reloads is connected once, whether it stays on top of the new page or
    // not: one unread update per change of its message, not two.
    void liveEntryDuringReloadConnectedOnce() {
        auto list = openList();
        QVERIFY(list);
        QSignalSpy updated(list.get(), &EventLogList::modelUpdated);
        QSharedPointer<EventLogCore> live;
        mFixture.onSip([&]() {
            auto room = mChat->getModel()->getMonitor();
            auto events = room->getHistoryRangeEvents(1500, 1501);
            if (!events.empty()) live = EventLogCore::create(events.front(), room);
        });
        QVERIFY(live && live->getChatMessageCore());
        QSignalSpy updating(list.get(), &ListProxy::isUpdatingChanged);
        Q_EMIT list->lUpdate();
        QCOMPARE(updating.count(), 1); // under way
        list->insertEvents({live});
        QVERIFY(updated.wait(10000));
        QTRY_COMPARE(updating.count(), 2);
        QCOMPARE(list->getEventCoreAt(0), live);
        QSignalSpy unread(mChat.get(), &ChatCore::lUpdateUnreadCount);
        Q_EMIT live->getChatMessageCore()->isReadChanged(true);
        QCOMPARE(unread.count(), 1);
    }

    // A reload whose steps are dropped (the SIP core went away) still ends: the list does not stay updating, and
    // the pages asked meanwhile are not held back. Last: it stops the SIP core.
    void droppedReloadEnds() {
        auto list = openList();
        QVERIFY(list);
        list->setReloadTimeout(500);
        mFixture.stop();
        QSignalSpy updating(list.get(), &ListProxy::isUpdatingChanged);
        Q_EMIT list->lUpdate();
        QCOMPARE(updating.count(), 1); // under way
        QTRY_COMPARE(updating.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestChatHistory)
#include "tst_chat_history.moc"
