// The history of a conversation of thousands of messages through the history proxy, as the conversation view reads
// it: the first page newest first, older pages that neither repeat nor skip entries when messages arrive meanwhile,
// the text search widening from the start row to the whole history, loading up to a match near the rows and making
// the rows the page around one far back (a window, paged both ways back to the newest entries), the search of a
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

#include <QPointer>
#include <QSet>
#include <QSignalSpy>

#include "talvio/chat.h"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"

using namespace chattest;

namespace {
constexpr int MessageCount = 3000;
const QString BenchPeer = QStringLiteral("sip:bench@127.0.0.1");
// 60 messages whose first page ends with two notices the history does not show: the page of 20 entries holds 18 rows.
const QString GapsPeer = QStringLiteral("sip:gaps@127.0.0.1");
constexpr int GapsCount = 60;
} // namespace

class TestChatHistory : public QObject {
    Q_OBJECT
    Fixture mFixture;
    QSharedPointer<ChatCore> mChat;
    QSharedPointer<ChatCore> mGapsChat;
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
    // The numbers of the filled messages of the rows, in row order (-1 for any other row).
    static QList<int> numbers(EventLogProxy &proxy) {
        QList<int> list;
        for (int row = 0; row < proxy.getCount(); ++row) {
            const QString text = textAt(proxy, row);
            const bool filled =
                    text.startsWith(QStringLiteral("some words")) || text.startsWith(QStringLiteral("a needle"));
            list << (filled ? text.section(QLatin1Char(' '), -1).toInt() : -1);
        }
        return list;
    }
    // Whether the filled messages of the rows follow one another, newest first, none missing or twice.
    static bool consecutive(const QList<int> &list) {
        int previous = -1;
        for (int number : list) {
            if (number < 0) continue;
            if (previous >= 0 && number != previous - 1) return false;
            previous = number;
        }
        return true;
    }
    // Searches the filter from the row (the first search of a text when first) and gives the row reported.
    static int search(EventLogProxy &proxy, const QString &filter, int from, bool first) {
        QSignalSpy found(&proxy, &EventLogProxy::indexWithFilterFound);
        proxy.setFilterText(filter);
        proxy.findIndexCorrespondingToFilter(from, false, first);
        if (!found.wait(10000)) return -2;
        return found.last().at(0).toInt();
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
                            MessageCount) &&
                   fillRoom(database.toStdString(), mFixture.mAlice.toStdString(), GapsPeer.toStdString(), GapsCount,
                            {GapsCount - 18, GapsCount - 18});
        }));
        mFixture.onSip([this]() {
            for (const auto &room : mFixture.mSip.core()->getChatRooms()) {
                if (room->getPeerAddress()->asStringUriOnly() == BenchPeer.toStdString())
                    mChat = ChatCore::create(room);
                if (room->getPeerAddress()->asStringUriOnly() == GapsPeer.toStdString())
                    mGapsChat = ChatCore::create(room);
            }
        });
        QVERIFY(mChat && mGapsChat);
        mGui = new ChatGui(mChat);
    }
    void cleanupTestCase() {
        delete mGui;
        mChat.reset();
        mGapsChat.reset();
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

    // The text search widens from its start to the whole history and reports its match's row: one far back makes the
    // rows the page around it (20 older, 20 newer), one near the rows loads them down to it; a search of nothing
    // reports -1.
    void textSearch() {
        EventLogProxy proxy;
        open(proxy);
        auto list = proxy.getList();
        const int first = search(proxy, QStringLiteral("needle"), 0, true);
        QCOMPARE(textAt(proxy, first), QStringLiteral("a needle in the hay, number 2750"));
        QCOMPARE(proxy.getCount(), 41);
        QCOMPARE(first, 20);
        QVERIFY(consecutive(numbers(proxy)));
        QVERIFY(list->lacksNewest());
        // the next one, far again: another window
        const int second = search(proxy, QStringLiteral("needle"), first, false);
        QCOMPARE(textAt(proxy, second), QStringLiteral("a needle in the hay, number 2250"));
        QCOMPARE(proxy.getCount(), 41);
        QCOMPARE(numbers(proxy).constFirst(), 2270);
        // 30 entries beyond the oldest row: loaded down to it, and a few more
        const int near = search(proxy, QStringLiteral("message 2200"), second, false);
        QCOMPARE(textAt(proxy, near), QStringLiteral("some words of message 2200"));
        QCOMPARE(numbers(proxy).constFirst(), 2270);
        QCOMPARE(numbers(proxy).constLast(), 2197);
        QVERIFY(consecutive(numbers(proxy)));
        QCOMPARE(search(proxy, QStringLiteral("nothing like this"), 0, true), -1);
    }

    // Entries the history does not show at the end of a page still count once: loading the rows down to a message
    // near them, then the next page, skips no message and repeats none.
    void hiddenEntriesAtAPageBoundary() {
        ChatGui gaps(mGapsChat);
        EventLogProxy proxy;
        QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
        proxy.setInitialDisplayItems(20);
        proxy.setDisplayItemsStep(20);
        proxy.setChatGui(&gaps);
        QVERIFY(updated.wait(10000));
        QCOMPARE(proxy.getCount(), 18);
        QCOMPARE(numbers(proxy).constLast(), GapsCount - 18);
        const int found = search(proxy, QStringLiteral("message 30"), 0, true);
        QCOMPARE(textAt(proxy, found), QStringLiteral("some words of message 30"));
        QVERIFY(!proxy.getList()->lacksNewest());
        QCOMPARE(numbers(proxy).constLast(), 27);
        const int rows = proxy.getCount();
        proxy.displayMore();
        QTRY_VERIFY(proxy.getCount() > rows);
        QVERIFY(consecutive(numbers(proxy)));
        QCOMPARE(numbers(proxy).constLast(), 7);
    }

    // A window pages both ways by its ends: older pages as the view reaches its top, newer ones as it reads its
    // first rows, neither repeating nor skipping an entry, until the newest entries are there again; a message
    // received meanwhile then takes its place once on top.
    void windowPages() {
        EventLogProxy proxy;
        open(proxy);
        auto list = proxy.getList();
        QCOMPARE(textAt(proxy, search(proxy, QStringLiteral("number 1250"), 0, true)),
                 QStringLiteral("a needle in the hay, number 1250"));
        QVERIFY(list->lacksNewest());
        proxy.displayMore();
        QTRY_COMPARE(proxy.getCount(), 61);
        QCOMPARE(numbers(proxy).constLast(), 1210);
        QVERIFY(consecutive(numbers(proxy)));
        // Received while the newest entries are not loaded: not on top yet.
        QSharedPointer<EventLogCore> received;
        mFixture.onSip([&]() {
            auto room = mChat->getModel()->getMonitor();
            auto *message = talvio_chat_room_create_message_2(talvio::toC(room), "received meanwhile", nullptr, 2,
                                                              1700000000 + MessageCount, 0, 1);
            if (!message || talvio_chat_message_store(message) == 0) return;
            talvio_chat_message_unref(message);
            received = EventLogCore::create(
                    room->searchChatMessageByText("received meanwhile", nullptr, talvio::ChatRoom::SearchDirection::Up),
                    room);
        });
        QVERIFY(received && received->getChatMessageCore());
        list->insertEvents({received});
        QCOMPARE(textAt(proxy, 0), QStringLiteral("some words of message 1270"));
        // Reading the first rows asks the next newer page.
        QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
        proxy.data(proxy.index(0, 0), 0);
        QVERIFY(inserted.wait(10000));
        QCOMPARE(numbers(proxy).constFirst(), 1290);
        // (larger pages from here on, for a shorter test)
        proxy.setDisplayItemsStep(400);
        for (int page = 0; page < 20 && list->lacksNewest(); ++page) {
            list->displayNewer();
            QVERIFY(inserted.wait(10000));
        }
        QVERIFY(!list->lacksNewest());
        QString newest;
        mFixture.onSip([&]() {
            auto events = mChat->getModel()->getMonitor()->getHistoryRangeEvents(0, 1);
            newest = QString::fromStdString(events.front()->getChatMessage()->getMessageId());
        });
        const QStringList rows = ids(proxy);
        QCOMPARE(rows.constFirst(), newest);
        QCOMPARE(rows.count(received->getEventLogId()), 1);
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
        QVERIFY(consecutive(numbers(proxy)));
        QCOMPARE(numbers(proxy).constLast(), 1210);
        QCOMPARE(rows.filter(QStringLiteral("filled-2999")).size(), 1);
    }

    // From a window, a message of the user's own and the button down to the newest both bring the newest page back.
    void windowBackToNewest() {
        EventLogProxy proxy;
        open(proxy);
        auto list = proxy.getList();
        QSignalSpy updated(&proxy, &EventLogProxy::modelUpdated);
        QVERIFY(search(proxy, QStringLiteral("number 750"), 0, true) >= 0);
        QVERIFY(list->lacksNewest());
        Q_EMIT mChat->lSendTextMessage(QStringLiteral("sent from far back"));
        QVERIFY(updated.wait(10000));
        QVERIFY(!list->lacksNewest());
        QTRY_COMPARE(textAt(proxy, 0), QStringLiteral("sent from far back"));
        QCOMPARE(proxy.getCount(), 20);
        QVERIFY(search(proxy, QStringLiteral("number 750"), 0, true) >= 0);
        QVERIFY(list->lacksNewest());
        proxy.findFirstUnreadIndex();
        QVERIFY(updated.wait(10000));
        QVERIFY(!list->lacksNewest());
        QCOMPARE(textAt(proxy, 0), QStringLiteral("sent from far back"));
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

    // Rows dropped by a reload, or by the list going away, that are still alive meanwhile (their release is
    // gradual) no longer act: only the new row of the same message updates the unread count or goes when its
    // message is deleted.
    void droppedRowsNoLongerAct() {
        auto list = openList();
        QVERIFY(list);
        auto dropped = list->getEventCoreAt(0);
        QVERIFY(dropped && dropped->getChatMessageCore());
        QSignalSpy updated(list.get(), &EventLogList::modelUpdated);
        Q_EMIT list->lUpdate();
        QVERIFY(updated.wait(10000));
        auto current = list->getEventCoreAt(0);
        QVERIFY(current && current != dropped);
        QCOMPARE(current->getEventLogId(), dropped->getEventLogId());
        QSignalSpy unread(mChat.get(), &ChatCore::lUpdateUnreadCount);
        Q_EMIT dropped->getChatMessageCore()->isReadChanged(true);
        QCOMPARE(unread.count(), 0);
        Q_EMIT current->getChatMessageCore()->isReadChanged(true);
        QCOMPARE(unread.count(), 1);
        const int rows = list->rowCount();
        Q_EMIT dropped->getChatMessageCore()->deleted();
        QCOMPARE(list->rowCount(), rows);
        // The list gone, its rows are still there for a while: what they signal reaches nothing.
        QPointer<EventLogList> gone(list.get());
        list.reset();
        QTRY_VERIFY(!gone);
        Q_EMIT current->getChatMessageCore()->isReadChanged(true);
        Q_EMIT current->getChatMessageCore()->deleted();
        QCOMPARE(unread.count(), 1);
    }

    // A reload asked once the SIP core has stopped ends at once, long before the reload's time-out: its step can
    // never run there, so the list does not stay updating and the pages asked meanwhile are not held back. Last: it
    // stops the SIP core.
    void reloadAfterTheSipCoreStoppedEnds() {
        auto list = openList();
        QVERIFY(list);
        list->setReloadTimeout(10 * 60 * 1000);
        mFixture.stop();
        QSignalSpy updating(list.get(), &ListProxy::isUpdatingChanged);
        Q_EMIT list->lUpdate();
        QCOMPARE(updating.count(), 1); // under way
        QTRY_COMPARE(updating.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestChatHistory)
#include "tst_chat_history.moc"
