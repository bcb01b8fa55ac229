// The call history beside a CardDAV address book (radicale on 127.0.0.1) that the program's SIP core, on its own
// thread, synchronises: the entries take the names of the contacts a synchronisation brings, follow a card renamed on
// the server and lose the name of a card deleted there, with the history as it is (no reload).
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/RadicaleServer.hpp"
#include "common/SipCoreThread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/talvio.hh"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {
// Checks that call history entries take, change and lose their display names as an address book is
// synchronised, without the list being reset. initTestCase writes three calls into the SIP core's
// database, puts two cards on the server and links a still empty book to them.
// entriesFollowTheBook then calls synchronise() twice, with the cards changed in between, and
// compares what names() reads from the list. Work on the SIP core and on mBook goes through
// mSip.run, while the proxy and its list stay on the test's thread.
QByteArray card(const QByteArray &uid, const QByteArray &name) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\nIMPP:sip:" + uid +
           "@pbx.test\r\nEND:VCARD\r\n";
}
} // namespace

class TestCallHistoryBook : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    radicale::Server mRadicale;
    // Made in initTestCase and shared by both synchronisations; cleanupTestCase drops it before
    // the SIP core stops.
    std::shared_ptr<talvio::FriendList> mBook;

    // Synchronises the book with the server; whether it ended well.
    bool synchronise() {
        bool done = false, ok = false;
        auto listener = std::make_shared<Outcome>(done, ok);
        mSip.run([&]() {
            mBook->addListener(listener);
            mBook->synchronizeFriendsFromServer();
        });
        // qWaitFor keeps this thread's events running meanwhile, and gives up after 30 seconds.
        const bool ended = QTest::qWaitFor(
                [&]() {
                    bool now = false;
                    // Read inside mSip.run, on the thread where the listener writes it, so the
                    // flags need no lock.
                    mSip.run([&]() { now = done; });
                    return now;
                },
                30000);
        // Removed even after a timeout: the listener holds references to done and ok, which end
        // with this call.
        mSip.run([&]() { mBook->removeListener(listener); });
        return ended && ok;
    }
    // Turns the book's status reports into two flags owned by synchronise().
    struct Outcome : talvio::FriendListListener {
        Outcome(bool &done, bool &ok) : mDone(done), mOk(ok) {}
        void onSyncStatusChanged(const std::shared_ptr<talvio::FriendList> &, talvio::FriendList::SyncStatus status,
                                 const std::string &) override {
            // Started is only the beginning; counting it as an end would stop the wait before any
            // card had come.
            if (status == talvio::FriendList::SyncStatus::Started) return;
            // Set before mDone, so whoever sees the end also sees its result.
            mOk = status == talvio::FriendList::SyncStatus::Successful;
            mDone = true;
        }
        bool &mDone;
        bool &mOk;
    };

    // Display names keyed by remote address. Two calls with one address would leave a single name,
    // so the three calls each have their own.
    static QHash<QString, QString> names(const CallHistoryList &list) {
        QHash<QString, QString> out;
        for (const auto &entry : list.itemsAs<CallHistoryCore>())
            out.insert(entry->getRemoteAddress(), entry->getDisplayName());
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        // The history: calls with rob, ann and zed, written as the SIP core keeps them.
        const QString database = mDir.filePath(QStringLiteral("core.db"));
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
            // With direction 1 the other party is from_addr, the address the test looks entries up
            // by. was_conference is left to its default of 0.
            QCOMPARE(sqlite3_exec(db,
                                  "CREATE TABLE call_logs(id INTEGER PRIMARY KEY AUTOINCREMENT, call_id TEXT, "
                                  "direction INTEGER, status INTEGER, from_addr TEXT, to_addr TEXT, start_date "
                                  "INTEGER, duration INTEGER, quality REAL, error_info TEXT, was_conference INTEGER "
                                  "NOT NULL DEFAULT 0);"
                                  "INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, start_date, "
                                  "duration, quality, error_info) VALUES "
                                  "('c1', 1, 0, 'sip:rob@pbx.test', 'sip:alice@127.0.0.1', 1000, 5, 4.5, ''), "
                                  "('c2', 1, 0, 'sip:ann@pbx.test', 'sip:alice@127.0.0.1', 2000, 5, 4.5, ''), "
                                  "('c3', 1, 0, 'sip:zed@pbx.test', 'sip:alice@127.0.0.1', 3000, 5, 4.5, '')",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // Closed before the SIP core starts on the same file.
            sqlite3_close(db);
        }
        // The storage entry points the core at the database filled above, so it must be in place
        // before the start.
        QVERIFY(coretest::prepareFolder(mDir, QByteArray(coretest::LoopbackSip) +
                                                      "[storage]\nuri=" + database.toUtf8() + "\n"));
        QVERIFY(mSip.start(mDir.filePath("talviorc")));
        const QString base = mRadicale.start(mDir.filePath(QStringLiteral("radicale")));
        QVERIFY2(!base.isEmpty(), "radicale did not start (scripts/setup installs it)");
        QVERIFY(mRadicale.put(QStringLiteral("rob.vcf"), card("rob", "Robert Book")));
        QVERIFY(mRadicale.put(QStringLiteral("ann.vcf"), card("ann", "Ann Card")));
        // Both spies exist before the account and the book are added, so neither signal can be
        // missed.
        coretest::QueuedSignalSpy defaultAccount(mSip.model().get(), &CoreModel::defaultAccountChanged);
        coretest::QueuedSignalSpy listReported(mSip.model().get(), &CoreModel::friendListCreated);
        mSip.run([&]() {
            auto core = mSip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(talvio::Address::parse("sip:alice@127.0.0.1"));
            // The account only supplies alice's identity, the to_addr of the calls; it does not
            // register.
            params->enableRegister(false);
            auto account = core->createAccount(params);
            core->addAccount(account);
            core->setDefaultAccount(account);
            core->addAuthInfo(
                    talvio::Factory::get()->createAuthInfo("user", "", "secret", "", "contacts", "127.0.0.1"));
            mBook = core->createFriendList();
            mBook->setType(talvio::FriendList::Type::CardDAV);
            mBook->setDisplayName("Company book");
            mBook->setUri((base + QLatin1String(radicale::Book)).toStdString());
            core->addFriendList(mBook);
        });
        QTRY_VERIFY(!defaultAccount.isEmpty());
        // The book reported to the program while still empty: what the synchronisations bring comes after.
        QTRY_VERIFY(!listReported.isEmpty());
    }

    void cleanupTestCase() {
        mBook.reset();
        QVERIFY(mSip.stop());
        mRadicale.stop();
    }

    void entriesFollowTheBook() {
        CallHistoryProxy proxy;
        auto list = proxy.getList();
        QTRY_COMPARE(list->getCount(), 3);
        QCOMPARE(names(*list).value("sip:rob@pbx.test"), QString("rob"));
        // Watched only once the three entries are there, so the first load is not counted.
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);

        // The first synchronisation brings rob and ann: their entries are named after them.
        QVERIFY(synchronise());
        // Retried, because the name reaches the list after the synchronisation has ended on the
        // other thread.
        QTRY_COMPARE(names(*list).value("sip:rob@pbx.test"), QString("Robert Book"));
        QTRY_COMPARE(names(*list).value("sip:ann@pbx.test"), QString("Ann Card"));
        // zed has no card, so its entry must keep the user part.
        QCOMPARE(names(*list).value("sip:zed@pbx.test"), QString("zed"));
        mSip.run([&]() {
            QVERIFY(ToolModel::findFriendByAddress(QStringLiteral("sip:ann@pbx.test")));
            QVERIFY(ToolModel::findFriendByAddress(QStringLiteral("sip:rob@pbx.test")));
        });

        // Renamed and deleted on the server: the entries follow at the next synchronisation, and the program's
        // contact look-ups no longer find the deleted card, nor rob's old name.
        QVERIFY(mRadicale.put(QStringLiteral("rob.vcf"), card("rob", "Roberta Renamed")));
        QVERIFY(mRadicale.remove(QStringLiteral("ann.vcf")));
        QVERIFY(synchronise());
        QTRY_COMPARE(names(*list).value("sip:rob@pbx.test"), QString("Roberta Renamed"));
        // Without its card the entry falls back from Ann Card to the user part, ann.
        QTRY_COMPARE(names(*list).value("sip:ann@pbx.test"), QString("ann"));
        QCOMPARE(names(*list).value("sip:zed@pbx.test"), QString("zed"));
        mSip.run([&]() {
            QVERIFY(!ToolModel::findFriendByAddress(QStringLiteral("sip:ann@pbx.test")));
            auto rob = ToolModel::findFriendByAddress(QStringLiteral("sip:rob@pbx.test"));
            // A failed check leaves the lambda here, before getName is called on a null contact.
            QVERIFY(rob);
            QCOMPARE(QString::fromStdString(rob->getName()), QString("Roberta Renamed"));
        });
        QCOMPARE(list->getCount(), 3);
        // Covers both synchronisations: the names changed in the existing rows.
        QCOMPARE(resets.size(), 0);
    }
};

QTEST_MAIN(TestCallHistoryBook)
#include "tst_call_history_book.moc"
