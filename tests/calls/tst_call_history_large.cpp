// A user's years of calls: ten thousand contacts of a CardDAV book and twenty thousand calls, half with numbers no
// contact has, made by the data-set generator as the program keeps them; the program's SIP core on its own thread,
// registered at a kamailio on 127.0.0.1, with the call history as the calls page shows it. The SIP core keeps
// answering (a MESSAGE, an INVITE) while the history loads, the first page comes at once, the entries are named
// after their contacts, a new call adds its one entry, and the memory stays bounded.
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryList.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "common/QueuedSignalSpy.hpp"
#include "common/Sanitizers.hpp"
#include "common/SipCoreThread.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QAbstractProxyModel>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <malloc.h>
#include <sqlite3.h>

namespace {
// The application as the history's views see it: one history list, which every view shares.
class HistoryContext : public EmptyAppContext {
public:
    QSharedPointer<CallHistoryList> list;
    QSharedPointer<CallHistoryList> getCallHistoryList() const override { return list; }
    void setCallHistoryList(QSharedPointer<CallHistoryList> history) override { list = history; }
    // The calendar day as the application tells it: turnDate tells the receivers that still exist that it changed.
    QMetaObject::Connection onCurrentDateChanged(QObject *receiver, std::function<void()> slot) override {
        mDateSlots.emplace_back(receiver, std::move(slot));
        return {};
    }
    void turnDate() {
        const auto told = mDateSlots;
        for (const auto &[receiver, slot] : told)
            if (receiver) slot();
    }
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> mDateSlots;
};

// The resident memory of this process, in MiB.
qint64 residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    return -1;
}

// The heap this process has in use (every arena's blocks and those mapped on their own), in KiB.
qint64 heapKiB() {
    const auto info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

} // namespace

class TestCallHistoryLarge : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    kamailio::Registrar mRegistrar;
    coretest::PeerCore mPeerCore;
    coretest::SipCoreThread mSip;
    std::shared_ptr<talvio::Account> mAccount;
    // SIP address of each contact of the book -> its full name; each of its phone numbers, as a caller's number (no
    // spaces) -> the same.
    QHash<QString, QString> mNames, mNumberNames;

    static constexpr int Contacts = 10000;
    static constexpr int Calls = 20000;
    // Of those, the calls with one frequent contact (the generator gives each contact about one).
    static constexpr int FrequentCalls = 4000;
    static constexpr const char *Frequent = "sip:contact.00007@127.0.0.1";
    // What the SIP core has to answer is answered within this, whatever it is doing (minutes, before).
    static constexpr int AnswerCeilingMs = 5000;

    QString home() const { return mDir.filePath(QStringLiteral("home")); }

    // The first column of the statement's first row in the program's database (0 when it gives none, -1 on error).
    qint64 databaseCount(const QString &sql) const {
        sqlite3 *db = nullptr;
        const QByteArray path = (home() + "/.local/share/BrevanePBX/talvio.db").toUtf8();
        if (sqlite3_open(path.constData(), &db) != SQLITE_OK) return -1;
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *statement = nullptr;
        qint64 result = -1;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            const int step = sqlite3_step(statement);
            result = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : step == SQLITE_DONE ? 0 : -1;
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return result;
    }

    // The time the peer's request took to be answered: a MESSAGE to alice delivered, or an INVITE ringing.
    qint64 messageAnswered() {
        auto peer = mPeerCore.core();
        auto params = peer->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        auto room = peer->createChatRoom(params, {talvio::Address::parse(mRegistrar.aor("alice").toStdString())});
        if (!room) return -1;
        auto message = room->createMessageFromUtf8("are you there?");
        QElapsedTimer timer;
        timer.start();
        message->send();
        if (!QTest::qWaitFor([&]() { return message->getState() == talvio::ChatMessage::State::Delivered; },
                             brevane::test::WaitCeilingMs))
            return -1;
        return timer.elapsed();
    }
    qint64 callRings() {
        auto peer = mPeerCore.core();
        QElapsedTimer timer;
        timer.start();
        auto call = peer->invite(mRegistrar.aor("alice").toStdString());
        if (!call) return -1;
        // By the states the call reports (the peer core iterates on this thread): one answered at once rang too.
        const bool rang = coretest::CallStates::follow(call)->waitFor(talvio::Call::State::OutgoingRinging);
        const qint64 elapsed = timer.elapsed();
        call->terminate();
        return rang ? elapsed : -1;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        // The data set, as the program keeps it: the book's friends, the history of alice's identity.
        QProcess generator;
        generator.setProcessChannelMode(QProcess::MergedChannels);
        generator.start(QStringLiteral(TALVIO_DATASET_BINARY), {"--set",        "large",
                                                                "--rooms",      "0",
                                                                "--large-room", "0",
                                                                "--contacts",   QString::number(Contacts),
                                                                "--calls",      QString::number(Calls - FrequentCalls),
                                                                "--profile",    home(),
                                                                "--book",       mDir.filePath("book"),
                                                                "--book-url",   "http://127.0.0.1:9/user/contacts/",
                                                                "--identity",   "sip:alice@127.0.0.1",
                                                                "--domain",     "127.0.0.1",
                                                                "--manifest",   mDir.filePath("manifest")});
        QVERIFY(generator.waitForFinished(120000));
        QVERIFY2(generator.exitCode() == 0, generator.readAll().constData());
        QFile manifest(mDir.filePath("manifest"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        for (const QByteArray &line : manifest.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 4) mNames.insert(QString::fromUtf8(fields[3]), QString::fromUtf8(fields[2]));
            if (fields.size() >= 5)
                for (const QByteArray &number : fields[4].split(','))
                    mNumberNames.insert(QString::fromUtf8(number).remove(' '), QString::fromUtf8(fields[2]));
        }
        QCOMPARE(mNames.size(), Contacts);
        QVERIFY(mNames.contains(Frequent));
        // The frequent contact's calls, one every few hours over the same years, some by its number.
        QCOMPARE(databaseCount(QString("INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, "
                                       "start_date, duration, quality, error_info, was_conference) SELECT 'frequent-' "
                                       "|| n || '@bench', 1, 0, '%1', to_addr, strftime('%s', 'now') - n * 15000, 60, "
                                       "4.5, '', 0 FROM (WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM "
                                       "k WHERE n < %2) SELECT n FROM k), (SELECT to_addr FROM call_logs WHERE "
                                       "direction = 1 LIMIT 1)")
                                       .arg(Frequent)
                                       .arg(FrequentCalls)),
                 0);
        QCOMPARE(databaseCount("SELECT count(*) FROM call_logs"), Calls);

        qputenv("HOME", home().toUtf8());
        qputenv("XDG_DATA_HOME", (home() + "/.local/share").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home() + "/.config").toUtf8());
        const QString config = home() + "/.config/BrevanePBX/talviorc";
        QFile rc(config);
        QVERIFY(rc.open(QIODevice::Append));
        // The program's database, where the generator made it (this test program's data folder is of its own name).
        rc.write(QByteArray("\n") + coretest::LoopbackSip +
                 "[storage]\nuri=" + (home() + "/.local/share/BrevanePBX/talvio.db").toUtf8() + "\n");
        rc.close();
        QVERIFY(mPeerCore.start(mDir));
        QVERIFY(mRegistrar.addAccount(mPeerCore.core(), "bob"));
        QVERIFY(mSip.start(config));
    }

    void cleanupTestCase() {
        mAccount.reset();
        QVERIFY(mSip.stop());
        mPeerCore.stop();
        mRegistrar.stop();
    }

    void historyOfAUsersYears() {
        HistoryContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        coretest::QueuedSignalSpy defaultAccount(mSip.model().get(), &CoreModel::defaultAccountChanged);
        mSip.run([&]() { mAccount = mRegistrar.addAccount(mSip.core(), "alice"); });
        QVERIFY(mAccount);
        // The history of that account, once the SIP core has announced it.
        QTRY_VERIFY(!defaultAccount.isEmpty());
        const qint64 heapBefore = heapKiB();
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        CallHistoryProxy proxy;
        auto list = proxy.getList();
        QVERIFY(list);
        QVERIFY(proxy.isLoading());
        QTRY_VERIFY(list->getCount() > 0);
        const qint64 firstPage = sinceAsked.elapsed();
        QVERIFY(!proxy.isLoading());
        qInfo("first page after %lld ms", firstPage);
        // Made in a step of its own, not after the whole history.
        QVERIFY2(list->getCount() < Calls, qPrintable(QString::number(list->getCount())));
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);

        // While the rest loads (and the book's friends are announced), the SIP core answers at once.
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        const qint64 message = messageAnswered();
        QVERIFY2(message >= 0 && message < AnswerCeilingMs, qPrintable(QString("%1 ms").arg(message)));
        const qint64 ringing = callRings();
        QVERIFY2(ringing >= 0 && ringing < AnswerCeilingMs, qPrintable(QString("%1 ms").arg(ringing)));
        qInfo("message answered in %lld ms, call rang in %lld ms, %d entries by then", message, ringing,
              int(list->getCount()));

        // Every call, and the one just missed, added by itself: no reload.
        QTRY_COMPARE(list->getCount(), Calls + 1);
        const auto entries = list->itemsAs<CallHistoryCore>();
        const qint64 rss = residentMiB();
        const qint64 heap = heapKiB() - heapBefore;
        qInfo("%d entries after %lld ms, %lld MiB resident, %lld MiB more heap", int(entries.size()),
              sinceAsked.elapsed(), rss, heap / 1024);
        QCOMPARE(resets.size(), 0);
        QVERIFY(entries.front()->getRemoteAddress().startsWith("sip:bob@"));

        // Named after their contacts, by the contact's address or one of its numbers (the caller's number); a number
        // no contact has shows itself.
        int named = 0, byNumber = 0, strangers = 0;
        for (const auto &entry : entries) {
            const QString remote = entry->getRemoteAddress();
            const QString user = remote.mid(4, remote.indexOf('@') - 4);
            if (mNames.contains(remote)) {
                QCOMPARE(entry->getDisplayName(), mNames.value(remote));
                ++named;
            } else if (mNumberNames.contains(user)) {
                QCOMPARE(entry->getDisplayName(), mNumberNames.value(user));
                ++byNumber;
            } else if (remote.startsWith("sip:+1555")) {
                QCOMPARE(entry->getDisplayName(), user);
                ++strangers;
            }
        }
        QVERIFY(named > Calls / 4);
        QVERIFY2(byNumber > Calls / 8, qPrintable(QString::number(byNumber)));
        QVERIFY(strangers > Calls / 3);

        // The memory the history takes stays bounded (18 GiB and growing, before), and flat once it is made.
        QVERIFY2(rss > 0 && rss < 1536, qPrintable(QString("%1 MiB").arg(rss)));
        // A few KiB an entry, with the SIP core's call logs: each entry held a contact model (hearing every contact
        // change) and three guarded links of its own, 6.5 KiB an entry, where the history now takes under 3.
        if (!brevane::test::addressSanitized())
            QVERIFY2(heap < 4 * (Calls + 1), qPrintable(QString("%1 KiB for %2 entries").arg(heap).arg(Calls + 1)));
        QTest::qWait(3000);
        const qint64 later = residentMiB();
        QVERIFY2(later < rss + rss / 4, qPrintable(QString("%1 MiB, then %2 MiB").arg(rss).arg(later)));

        // The views of the history as the calls page makes them each time it is shown, over the whole history: the
        // list and the details of one party's calls. Made again and again, they leave nothing behind (each sorted
        // the history by reading every row's object for QML, which nothing freed: about a hundred MiB a view).
        {
            const QString party = entries[entries.size() / 3]->getRemoteAddress();
            int calls = 0;
            for (const auto &entry : entries)
                calls += CallHistoryProxy::sameAddress(entry->getRemoteAddress(), party);
            const qint64 before = residentMiB();
            qint64 slowest = 0;
            for (int shown = 0; shown < 4; ++shown) {
                QElapsedTimer made;
                made.start();
                CallHistoryProxy history;
                CallHistoryProxy details;
                details.setRemoteAddressFilter(party);
                slowest = std::max(slowest, made.elapsed());
                QCOMPARE(details.getCount(), calls);
                QVERIFY(history.getCount() > 0);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const qint64 after = residentMiB();
            qInfo("the calls page's views made in %lld ms at most, %lld MiB resident before, %lld after", slowest,
                  before, after);
            QVERIFY2(after < before + 64, qPrintable(QString("%1 MiB, then %2 MiB").arg(before).arg(after)));
            QElapsedTimer searched;
            searched.start();
            proxy.setFilterText(QStringLiteral("+1555"));
            QVERIFY(proxy.getCount() > 0);
            qInfo("a search in %lld ms", searched.elapsed());
            proxy.setFilterText(QString());
        }

        // A word typed in the search of the calls page, letter by letter, and erased: each letter's rows, a page of
        // the newest entries whose name or address has the text in any case, come at once (over half a second each,
        // when every run of rows the text took away or gave back was told by itself, through the page to the view,
        // and the page kept only the rows of its own that the text left).
        {
            CallHistoryProxy page;
            page.setInitialDisplayItems(30);
            QCOMPARE(page.getCount(), 30);
            auto *sorted = qobject_cast<QAbstractProxyModel *>(page.sourceModel());
            QVERIFY(sorted);
            // Newest first, as the page lists them.
            auto byDate = entries;
            std::stable_sort(byDate.begin(), byDate.end(), [](const auto &a, const auto &b) {
                return a->getDateMs() != b->getDateMs() ? a->getDateMs() > b->getDateMs()
                                                        : a->callId().compare(b->callId()) > 0;
            });
            const QString name = mNames.value(entries[entries.size() / 4]->getRemoteAddress(), "Grzegorz");
            QStringList typed;
            for (int n = 1; n <= std::min<qsizetype>(4, name.size()); ++n)
                typed << name.left(n).toUpper();
            typed << name.left(2).toLower() << QString();
            qint64 slowest = 0;
            for (const QString &text : typed) {
                QElapsedTimer letter;
                letter.start();
                page.setFilterText(text);
                const int shown = page.getCount();
                slowest = std::max(slowest, letter.elapsed());
                QStringList wanted, got;
                for (const auto &entry : byDate)
                    if (wanted.size() < 30 &&
                        (text.isEmpty() || entry->getDisplayName().contains(text, Qt::CaseInsensitive) ||
                         entry->getRemoteAddress().contains(text, Qt::CaseInsensitive)))
                        wanted << entry->getCallId();
                for (int row = 0; row < shown; ++row)
                    got << list->entryAt(sorted->mapToSource(page.mapToSource(page.index(row, 0))).row())->getCallId();
                QCOMPARE(got, wanted);
            }
            qInfo("each letter of '%s' over %d entries in %lld ms at most", qPrintable(typed.join(' ')),
                  int(entries.size()), slowest);
            QVERIFY2(slowest < 250, qPrintable(QString("%1 ms").arg(slowest)));
        }

        // A contact renamed: its entries follow, at once; the others keep their names.
        const QString address = entries[entries.size() / 2]->getRemoteAddress();
        QString other;
        for (const auto &entry : entries)
            if (mNames.contains(entry->getRemoteAddress()) && entry->getRemoteAddress() != address)
                other = entry->getRemoteAddress();
        QVERIFY(mNames.contains(address) || address.startsWith("sip:+"));
        const QString target = mNames.contains(address) ? address : other;
        mSip.run([&]() {
            auto contact = mSip.core()->findFriend(talvio::Address::parse(target.toStdString()));
            QVERIFY(contact);
            contact->getVcard()->setFullName("Renamed Contact");
            contact->done();
            Q_EMIT mSip.model()->friendUpdated(contact);
        });
        for (const auto &entry : entries)
            if (entry->getRemoteAddress() == target) QTRY_COMPARE(entry->getDisplayName(), QString("Renamed Contact"));
        QCOMPARE(resets.size(), 0);
        for (const auto &entry : entries)
            if (entry->getRemoteAddress() != target && mNames.contains(entry->getRemoteAddress()))
                QCOMPARE(entry->getDisplayName(), mNames.value(entry->getRemoteAddress()));

        // A contact of the calls by its number, renamed: those calls follow; then removed: they show the number.
        const auto userOf = [](const QString &remote) { return remote.mid(4, remote.indexOf('@') - 4); };
        QString number;
        for (const auto &entry : entries) {
            const QString user = userOf(entry->getRemoteAddress());
            if (mNumberNames.contains(user) && mNumberNames.value(user) != mNames.value(Frequent)) number = user;
        }
        QVERIFY(!number.isEmpty());
        std::shared_ptr<talvio::Friend> numbersContact;
        QString numbersAddress;
        QStringList numbers;
        mSip.run([&]() {
            numbersContact = mSip.core()->findFriendByPhoneNumber(number.toStdString());
            if (!numbersContact) return;
            numbersAddress = QString::fromStdString(numbersContact->getAddress()->asStringUriOnly());
            for (const auto &text : numbersContact->getPhoneNumbers())
                numbers.append(QString::fromStdString(text).remove(' '));
            numbersContact->getVcard()->setFullName("Renamed By Number");
            numbersContact->done();
            Q_EMIT mSip.model()->friendUpdated(numbersContact);
        });
        QVERIFY(numbersContact);
        QList<QSharedPointer<CallHistoryCore>> numbersEntries;
        for (const auto &entry : entries)
            if (numbers.contains(userOf(entry->getRemoteAddress()))) numbersEntries.append(entry);
        QVERIFY(!numbersEntries.isEmpty());
        for (const auto &entry : numbersEntries)
            QTRY_COMPARE(entry->getDisplayName(), QString("Renamed By Number"));
        mSip.run([&]() {
            QCOMPARE(numbersContact->getFriendList()->removeFriend(numbersContact), talvio::FriendList::Status::OK);
            Q_EMIT mSip.model()->friendRemoved(numbersContact);
        });
        for (const auto &entry : numbersEntries)
            QTRY_COMPARE(entry->getDisplayName(), userOf(entry->getRemoteAddress()));
        // A new contact with one of those numbers names the calls from it.
        mSip.run([&]() {
            auto list = mSip.core()->getDefaultFriendList();
            auto made = mSip.core()->createFriend();
            made->setName("Made With The Number");
            made->addPhoneNumber(number.toStdString());
            QCOMPARE(list->addFriend(made), talvio::FriendList::Status::OK);
            Q_EMIT mSip.model()->friendCreated(made);
        });
        for (const auto &entry : numbersEntries)
            QTRY_COMPARE(entry->getDisplayName(), userOf(entry->getRemoteAddress()) == number
                                                          ? QString("Made With The Number")
                                                          : userOf(entry->getRemoteAddress()));
        QCOMPARE(resets.size(), 0);
        for (const auto &entry : entries) {
            const QString remote = entry->getRemoteAddress();
            if (remote != target && remote != numbersAddress && mNames.contains(remote))
                QCOMPARE(entry->getDisplayName(), mNames.value(remote));
            else if (mNumberNames.contains(userOf(remote)) && !numbersEntries.contains(entry) &&
                     mNumberNames.value(userOf(remote)) != mNames.value(target))
                QCOMPARE(entry->getDisplayName(), mNumberNames.value(userOf(remote)));
        }
    }

    // A new day changes how the dates read, not the history: the date texts are told again (the proxies' day), the
    // entries and rows stay, where each proxy had the whole history made again and the rows reset.
    void newDayTellsTheDatesAgain() {
        HistoryContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        CallHistoryProxy proxy, details;
        details.setRemoteAddressFilter(Frequent);
        auto list = proxy.getList();
        QTRY_COMPARE(list->getCount(), Calls + 1);
        const auto before = list->itemsAs<CallHistoryCore>();
        QSignalSpy aboutToReset(list.get(), &CallHistoryList::listAboutToBeReset);
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy today(&proxy, &CallHistoryProxy::todayChanged);
        QSignalSpy detailsToday(&details, &CallHistoryProxy::todayChanged);
        context.turnDate();
        QCOMPARE(today.size(), 1);
        QCOMPARE(detailsToday.size(), 1);
        QCOMPARE(proxy.getToday(), QDate::currentDate());
        // Whatever the SIP core had to do about it is done.
        mSip.run([]() {});
        QTest::qWait(500);
        QCOMPARE(aboutToReset.size(), 0);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 0);
        QVERIFY(!proxy.isLoading());
        QCOMPARE(list->itemsAs<CallHistoryCore>(), before);
    }

    // Deleting a frequent contact's history: its thousands of rows go at once, in the list and in the SIP core, the
    // other calls stay; before, each entry was removed by itself (a search of the rows, a walk of the SIP core's
    // twenty thousand logs and a transaction each, then every log a second time): seconds of both threads.
    void oneContactsHistoryDeleted() {
        HistoryContext context;
        AppContext::install(&context);
        auto uninstall = qScopeGuard([]() { AppContext::install(nullptr); });
        // Paged as the calls page pages it.
        CallHistoryProxy proxy;
        proxy.setInitialDisplayItems(30);
        auto list = proxy.getList();
        QTRY_COMPARE(list->getCount(), Calls + 1);
        int frequent = 0;
        for (const auto &entry : list->itemsAs<CallHistoryCore>())
            if (CallHistoryProxy::sameAddress(entry->getRemoteAddress(), Frequent)) ++frequent;
        QVERIFY2(frequent >= FrequentCalls, qPrintable(QString::number(frequent)));
        const int others = Calls + 1 - frequent;

        QElapsedTimer timer;
        timer.start();
        proxy.removeEntriesWithFilter(Frequent);
        const qint64 rows = timer.elapsed();
        QTRY_COMPARE(list->getCount(), others);
        size_t logs = 0, left = 0;
        mSip.run([&]() {
            auto core = mSip.core();
            logs = core->getCallLogs().size();
            left = core->getCallHistory(talvio::Address::parse(Frequent), talvio::Address::parse("sip:alice@127.0.0.1"))
                           .size();
        });
        const qint64 done = timer.elapsed();
        qInfo("%d of %d entries deleted: rows in %lld ms, the SIP core's logs in %lld ms", frequent, Calls + 1, rows,
              done);
        QCOMPARE(left, size_t(0));
        QCOMPARE(logs, size_t(others));
        for (const auto &entry : list->itemsAs<CallHistoryCore>())
            QVERIFY(!CallHistoryProxy::sameAddress(entry->getRemoteAddress(), Frequent));
        QCOMPARE(databaseCount("SELECT count(*) FROM call_logs"), qint64(others));
        // Seconds before (6 s here for 4,000 of 20,000, 1 s of it the GUI thread's; a quarter of a second now).
        QVERIFY2(rows < 2000, qPrintable(QString("%1 ms").arg(rows)));
        QVERIFY2(done < 3000, qPrintable(QString("%1 ms").arg(done)));
    }
};

QTEST_MAIN(TestCallHistoryLarge)
#include "tst_call_history_large.moc"
