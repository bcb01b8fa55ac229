// The pace of the core's requests as a proxy sees it: the registrar (kamailio on 127.0.0.1) logs every datagram of a
// request it receives with its time, retransmissions included, as its anti-flood counts them. Whatever the core does
// and whatever its servers answer, no 2 s carries more requests than a proxy's stock anti-flood takes (16 from one
// address); the presence SUBSCRIBEs of a large book take what is left of the core's window, a few at a time, favourites
// first, then by name, and a book larger than the pace keeps subscribed is asked whole all the same; the requests of
// the user (MESSAGE, INVITE) leave at once, never behind them, and the account's own (REGISTER, PUBLISH) at once for
// one account; a server that refuses presence outright gets the rest of the wave at a trickle, is probed again at the
// full pace after a back-off that grows, and an acceptance ends the trickle; one that stops answering gets no more than
// the pace with every retransmission counted; several accounts on a proxy that challenges every request spread over the
// window, at their start and when they register again after an outage. The channels' clock is moved past the
// back-offs (nobody waits minutes).
#include "common/KamailioRegistrar.hpp"
#include "core/core_private.hh"
#include "features/events/event_channel.hh"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QtTest>
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <time.h>

using namespace talvio;
// The pace's queues are the core's own: a test that must act while a request waits there reads them through its
// private part.
template <auto M> struct PrivateOf {
    friend std::unique_ptr<Core::Private> &privateOf(Core &c) { return c.*M; }
};
template struct PrivateOf<&Core::d>;
std::unique_ptr<Core::Private> &privateOf(Core &c);

namespace {

constexpr int ProxyLimit = 16; // a proxy's stock anti-flood: more than this within 2 s from one address is a flood

double wallSeconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

// When the core asked each address for the first time, by its own clock (seconds), in order: its log line as it
// opens the subscription, heard on the core's thread.
struct FirstAsked : LoggingServiceListener {
    std::mutex mutex;
    std::set<std::string> targets;
    std::vector<double> at;
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel,
                             const std::string &message) override {
        static const std::string opening = "Friends: subscribing to the presence of ";
        if (message.rfind(opening, 0) != 0) return;
        const double now = std::chrono::duration<double>(EventChannels::Clock::now().time_since_epoch()).count();
        std::lock_guard lock(mutex);
        if (targets.insert(message.substr(opening.size())).second) at.push_back(now);
    }
};

} // namespace

class TalvioRequestPacingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paced_data();
    void paced();
    // The wave of a large book at a server that refuses presence, the test's longest run (a ctest entry of its own).
    void pacedAtAServerRefusingPresence();
    void bulkPaced_data();
    void bulkPaced();
    // A presence service that stops answering behind the live proxy (an entry of its own).
    void presenceServiceStopsAnswering();
    // Accounts, their channels and the presence on a proxy that challenges every request (an entry of its own).
    void challengingProxy_data();
    void challengingProxy();
    // The friends' presence switched off while a challenged refresh waits to go again (in the entry above).
    void closesLeaveOncePresenceIsOff();
    // A book larger than the pace keeps subscribed (an entry of its own).
    void largeBookAskedWhole_data();
    void largeBookAskedWhole();

private:
    void pace(const QString &prefix, int friends, bool interleaved);
    struct World {
        kamailio::Registrar registrar;
        QTemporaryDir dir;
        std::shared_ptr<Core> core;
        std::shared_ptr<Account> account;
        double busy = 0; // the core's own time in iterate, in seconds of its thread's CPU
        // The core's clock runs this many times as fast as the wall's (its pace, refreshes and back-offs with it), and
        // runFor asks whether it is done every checkEveryMs (0: at each iteration).
        double speed = 1;
        int checkEveryMs = 0;
        // With speed: the most of the wall's time that one iteration moves the core's clock by (0: all of it), so that
        // a stall of the test's process does not move it past what the core could send meanwhile.
        int stepCapMs = 0;

        // Starts the registrar (with the options set before) and the core, in a folder of its own.
        bool start(const QString &factory, QString &error) {
            if (!registrar.start(error)) return false;
            if (!dir.isValid()) {
                error = QStringLiteral("no temporary folder");
                return false;
            }
            core = Factory::get()->createCore(QDir(dir.path()).filePath("talviorc").toStdString(),
                                              factory.toStdString(), nullptr);
            core->getConfig()->setString("storage", "uri", QDir(dir.path()).filePath("talvio.db").toStdString());
            if (core->start() != 0) error = QStringLiteral("the core did not start");
            return error.isEmpty();
        }
        void iterate() {
            timespec before{}, after{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
            core->iterate();
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
            busy += double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
        }
        bool runFor(const std::function<bool()> &done, int ms) {
            QElapsedTimer timer;
            timer.start();
            qint64 moved = 0, checked = -checkEveryMs;
            while (timer.elapsed() < ms) {
                if (timer.elapsed() - checked >= checkEveryMs) {
                    if (done()) return true;
                    checked = timer.elapsed();
                }
                iterate();
                QThread::msleep(2);
                if (speed > 1) {
                    const qint64 now = timer.nsecsElapsed();
                    qint64 step = now - moved;
                    if (stepCapMs > 0) step = std::min(step, qint64(stepCapMs) * 1000000);
                    EventChannels::Clock::advance(std::chrono::nanoseconds(qint64((speed - 1) * double(step))));
                    moved = now;
                }
            }
            return done();
        }
        void wait(int ms) {
            runFor([] { return false; }, ms);
        }
        // Every request the registrar received from the core (the tests' probes aside), in order.
        std::vector<kamailio::LoggedRequest> requests() const {
            std::vector<kamailio::LoggedRequest> out;
            for (const auto &r : registrar.requests())
                if (r.from != QLatin1String("prober")) out.push_back(r);
            return out;
        }
        // The friends' presence SUBSCRIBEs (to users of the prefixes), in order, since a moment (wall seconds).
        std::vector<kamailio::LoggedRequest> subscribes(double since = 0) const {
            std::vector<kamailio::LoggedRequest> out;
            for (const auto &r : requests())
                if (r.method == QLatin1String("SUBSCRIBE") && r.at >= since &&
                    (r.to.startsWith(QLatin1String("ok.")) || r.to.startsWith(QLatin1String("no."))))
                    out.push_back(r);
            return out;
        }
        size_t asked() const {
            std::set<QString> users;
            for (const auto &r : subscribes())
                users.insert(r.to);
            return users.size();
        }
        // The SUBSCRIBEs to each user (first ones, credentials and refreshes alike), each transmission once.
        std::map<QString, int> subscribesByUser() const {
            std::map<QString, int> out;
            for (const auto &r : subscribes())
                ++out[r.to];
            return out;
        }
        // The book: a friend for each user <prefix>N, named so that the names' order is the users' order backwards,
        // the first user a favourite.
        void addBook(const QString &prefix, int friends) {
            auto list = core->getDefaultFriendList();
            for (int i = 0; i < friends; ++i) {
                auto f = core->createFriend();
                f->setName(QStringLiteral("Contact %1").arg(friends - 1 - i, 5, 10, QLatin1Char('0')).toStdString());
                f->addAddress(core->createAddress(registrar.aor(prefix + QString::number(i)).toStdString()));
                if (i == 0) f->setStarred(true);
                list->addFriend(f);
            }
        }
        // An account of the user at the registrar, publishing its presence and subscribed to its message summary.
        std::shared_ptr<Account> addPublishingAccount(const QString &user) {
            auto added = registrar.addAccount(core, user);
            if (!added) return nullptr;
            auto params = added->getParams()->clone();
            params->enablePublish(true);
            params->setMwiServerAddress(Address::parse(registrar.aor("voicemail").toStdString()));
            return added->setParams(params) == 0 ? added : nullptr;
        }
        // Four messages typed quickly and a call: each request's first datagram reaches the proxy within 0.5 s
        // (an empty string), or what was late.
        QString userRequestsAtOnce() {
            auto roomParams = core->createConferenceParams(nullptr);
            roomParams->enableChat(true);
            roomParams->getChatParams()->setBackend(ChatRoom::Backend::Basic);
            auto room = core->createChatRoom(roomParams, {Address::parse(registrar.aor("peer").toStdString())});
            if (!room) return QStringLiteral("no chat room");
            std::vector<double> asked;
            for (int i = 0; i < 4; ++i) {
                asked.push_back(wallSeconds());
                room->createMessageFromUtf8("message " + std::to_string(i))->send();
                wait(100);
            }
            asked.push_back(wallSeconds());
            auto call = core->inviteAddressWithParams(Address::parse(registrar.aor("callee").toStdString()),
                                                      core->createCallParams(nullptr));
            if (!call) return QStringLiteral("no call");
            wait(1500);
            // Each one's first datagram: the first of its method to come after it was asked (a challenged one comes
            // again with credentials a moment later, before the next one is asked).
            QStringList late;
            const auto logged = requests();
            for (size_t i = 0; i < asked.size(); ++i) {
                const bool invite = i + 1 == asked.size();
                const auto it = std::find_if(logged.begin(), logged.end(), [&](const kamailio::LoggedRequest &r) {
                    return r.at >= asked[i] - 0.005 &&
                           (invite ? r.method == QLatin1String("INVITE") && r.to == QLatin1String("callee")
                                   : r.method == QLatin1String("MESSAGE") && r.to == QLatin1String("peer"));
                });
                if (it == logged.end())
                    late << QStringLiteral("request %1 never came").arg(i);
                else if (it->at - asked[i] >= 0.5)
                    late << QStringLiteral("request %1 after %2 s").arg(i).arg(it->at - asked[i]);
            }
            return late.join(QStringLiteral(", "));
        }
        int densest(double since = 0) const {
            std::vector<double> at;
            for (const auto &r : requests())
                if (r.at >= since) at.push_back(r.at);
            return kamailio::densest(at, 2.0);
        }
        QString densestText() const { return QStringLiteral("%1 requests within 2 s").arg(densest()); }
    };

    QTemporaryDir mDir;
    QString mFactory;
};

void TalvioRequestPacingTest::initTestCase() {
    QVERIFY(mDir.isValid());
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QVERIFY(!mFactory.isEmpty());
}

void TalvioRequestPacingTest::paced_data() {
    QTest::addColumn<QString>("prefix"); // of the friends' users: "ok." accepted, "no." refused 404
    QTest::addColumn<int>("friends");
    QTest::addColumn<bool>("interleaved"); // messages and a call sent during the wave
    QTest::newRow("a large book's start") << QStringLiteral("ok.") << 90 << false;
    QTest::newRow("messages and a call during the wave") << QStringLiteral("ok.") << 90 << true;
}

void TalvioRequestPacingTest::paced() {
    QFETCH(QString, prefix);
    QFETCH(int, friends);
    QFETCH(bool, interleaved);
    pace(prefix, friends, interleaved);
}

void TalvioRequestPacingTest::pacedAtAServerRefusingPresence() { pace(QStringLiteral("no."), 1000, false); }

void TalvioRequestPacingTest::pace(const QString &prefix, int friends, bool interleaved) {
    World w;
    w.registrar.logRequests = true;
    w.registrar.acceptSubscribesTo = QStringLiteral("ok.");
    w.registrar.refusePublish = true; // a PUBLISH of the account at the start too (405)
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    // The book: the friend of user <prefix>N is named so that the names' order is the users' order backwards, and
    // the last user by name is a favourite.
    auto list = w.core->getDefaultFriendList();
    for (int i = 0; i < friends; ++i) {
        auto f = w.core->createFriend();
        f->setName(QStringLiteral("Contact %1").arg(friends - 1 - i, 5, 10, QLatin1Char('0')).toStdString());
        f->addAddress(w.core->createAddress(w.registrar.aor(prefix + QString::number(i)).toStdString()));
        if (i == 0) f->setStarred(true);
        QCOMPARE(list->addFriend(f), FriendList::Status::OK);
    }
    const double started = wallSeconds();
    w.account = w.registrar.addAccount(w.core, "owner");
    QVERIFY(w.account);
    auto params = w.account->getParams()->clone();
    params->enablePublish(true);
    params->setMwiServerAddress(Address::parse(w.registrar.aor("voicemail").toStdString()));
    QCOMPARE(w.account->setParams(params), 0);
    w.core->enableFriendListSubscription(true);
    // The account registers at once, never behind the book.
    QVERIFY(w.runFor([&] { return w.account->getState() == RegistrationState::Ok; }, 10000));
    QVERIFY2(wallSeconds() - started < 5,
             qPrintable(QStringLiteral("registered after %1 s").arg(wallSeconds() - started)));
    QVERIFY(w.runFor([&] { return w.asked() >= 1; }, 10000));
    // Favourites first, then by name: the first friends asked are user 0 (the favourite), then the last users.
    QVERIFY(w.runFor([&] { return w.asked() >= 3; }, 10000));
    {
        const auto first = w.subscribes();
        QCOMPARE(first[0].to, prefix + QStringLiteral("0"));
        QCOMPARE(first[1].to, prefix + QString::number(friends - 1));
        QCOMPARE(first[2].to, prefix + QString::number(friends - 2));
    }

    if (prefix == QLatin1String("ok.")) {
        if (interleaved) {
            // A few messages typed quickly and a call, once the wave is going: each reaches the proxy at once.
            QVERIFY(w.runFor([&] { return w.asked() >= 12; }, 30000));
            auto roomParams = w.core->createConferenceParams(nullptr);
            roomParams->enableChat(true);
            roomParams->getChatParams()->setBackend(ChatRoom::Backend::Basic);
            auto room = w.core->createChatRoom(roomParams, {Address::parse(w.registrar.aor("peer").toStdString())});
            QVERIFY(room);
            std::vector<double> asked;
            for (int i = 0; i < 4; ++i) {
                asked.push_back(wallSeconds());
                room->createMessageFromUtf8("message " + std::to_string(i))->send();
                w.wait(100);
            }
            asked.push_back(wallSeconds());
            auto call = w.core->inviteAddressWithParams(Address::parse(w.registrar.aor("callee").toStdString()),
                                                        w.core->createCallParams(nullptr));
            QVERIFY(call);
            w.wait(1500);
            std::vector<double> arrived;
            for (const auto &r : w.requests())
                if ((r.method == QLatin1String("MESSAGE") && r.to == QLatin1String("peer")) ||
                    (r.method == QLatin1String("INVITE") && r.to == QLatin1String("callee")))
                    arrived.push_back(r.at);
            QCOMPARE(arrived.size(), asked.size());
            for (size_t i = 0; i < asked.size(); ++i)
                QVERIFY2(arrived[i] - asked[i] < 0.5,
                         qPrintable(QStringLiteral("request %1 reached the proxy %2 s after it was sent")
                                            .arg(i)
                                            .arg(arrived[i] - asked[i])));
        }
        // The whole book, at the pace of what the account's own requests leave: a third of a second each at most.
        QVERIFY2(w.runFor([&] { return w.asked() == size_t(friends); }, friends * 1000 / 3 + 30000),
                 qPrintable(QStringLiteral("%1 friends asked").arg(w.asked())));
        // The presence takes no more than its share of the window (judged a little inside it: the requests of two
        // passes 2 s apart may come a moment less than that apart).
        std::vector<double> at;
        for (const auto &r : w.subscribes())
            at.push_back(r.at);
        QVERIFY2(kamailio::densest(at, 1.8) <= RequestPacing::BackgroundCeiling,
                 qPrintable(QStringLiteral("%1 presence SUBSCRIBEs within 1.8 s").arg(kamailio::densest(at, 1.8))));
        QCOMPARE(w.subscribes().size(), size_t(friends)); // each once
        QVERIFY2(w.densest() <= ProxyLimit, qPrintable(w.densestText()));
        w.core->stop();
        return;
    }

    // Refused outright: the first ones at the pace, then one every TrickleIntervalS, none asked twice, and the core,
    // with next to nothing to do, spends under 3 % of the span in its iterations (called every 2 ms here).
    using std::chrono::seconds;
    const int trickle = EventChannels::TrickleIntervalS;
    QVERIFY2(w.runFor([&] { return w.asked() >= size_t(EventChannels::RefusalsBeforeTrickle); }, 30000),
             qPrintable(QStringLiteral("%1 friends asked").arg(w.asked())));
    w.wait(1000); // the last refusals of the pace reached the core
    auto trickled = [&](int spanS) {
        const double from = wallSeconds();
        w.busy = 0;
        w.wait(spanS * 1000);
        const auto during = w.subscribes(from);
        return std::make_pair(int(during.size()), w.busy / spanS);
    };
    auto [firstTrickle, busy] = trickled(4 * trickle);
    QVERIFY2(firstTrickle <= 5,
             qPrintable(QStringLiteral("%1 SUBSCRIBEs in %2 s of trickle").arg(firstTrickle).arg(4 * trickle)));
    QVERIFY2(firstTrickle >= 2, "the trickle stopped");
    QVERIFY2(busy < 0.03, qPrintable(QStringLiteral("the core was busy %1 % of the trickle").arg(busy * 100)));
    QCOMPARE(w.subscribes().size(), w.asked()); // none asked twice
    // After the trickle's back-off, a probe at the full pace: refused again, the trickle comes back, for twice as long.
    EventChannels::Clock::advance(seconds(EventChannels::RefusedRetryFirstS));
    const double probe = wallSeconds();
    QVERIFY2(
            w.runFor([&] { return w.subscribes(probe).size() >= size_t(EventChannels::RefusalsBeforeTrickle); }, 30000),
            qPrintable(QStringLiteral("%1 asked in the probe").arg(w.subscribes(probe).size())));
    w.wait(1000);
    QVERIFY2(trickled(3 * trickle).first <= 4, "no trickle after the probe was refused");
    EventChannels::Clock::advance(seconds(EventChannels::RefusedRetryFirstS));
    QVERIFY2(trickled(3 * trickle).first <= 4, "the second trickle was not longer than the first");
    // A friend the server accepts, a favourite (asked first): its acceptance ends the trickle at once.
    auto late = w.core->createFriend();
    late->setName("Late");
    late->addAddress(w.core->createAddress(w.registrar.aor("ok.late").toStdString()));
    late->setStarred(true);
    QCOMPARE(list->addFriend(late), FriendList::Status::OK);
    auto lateAsked = [&] {
        for (const auto &r : w.subscribes())
            if (r.to == QLatin1String("ok.late")) return r.at;
        return 0.0;
    };
    QVERIFY(w.runFor([&] { return lateAsked() > 0; }, 2 * trickle * 1000 + 5000));
    const double accepted = lateAsked();
    w.wait(4000);
    QVERIFY2(
            w.subscribes(accepted).size() >= 8,
            qPrintable(
                    QStringLiteral("%1 SUBSCRIBEs in the 4 s after an acceptance").arg(w.subscribes(accepted).size())));
    QVERIFY2(w.densest() <= ProxyLimit, qPrintable(w.densestText()));
    w.core->stop();
}

void TalvioRequestPacingTest::bulkPaced_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("the notifications of many messages") << QStringLiteral("notifications");
    QTest::newRow("a team's busy lamps subscribed at once") << QStringLiteral("lamps");
}

// Bulk requests leave at their pace, never a burst: the delivery notifications of many messages that came at once and
// the display notifications of their conversation read, and the application's subscriptions to a team's lines made
// at once.
void TalvioRequestPacingTest::bulkPaced() {
    QFETCH(QString, what);
    constexpr int Count = 40;
    World w;
    w.registrar.logRequests = true;
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    w.account = w.registrar.addAccount(w.core, "owner");
    QVERIFY(w.account);
    QVERIFY(w.runFor([&] { return w.account->getState() == RegistrationState::Ok; }, 10000));
    // The core's requests of the kind, in order.
    auto sent = [&](const QString &method, const QString &to) {
        std::vector<double> at;
        for (const auto &r : w.requests())
            if (r.method == method && r.to.startsWith(to)) at.push_back(r.at);
        return at;
    };
    // All of them, never more within 2 s (judged a little inside) than the bulk requests' share.
    auto paced = [&](const QString &method, const QString &to, int count) {
        if (!w.runFor([&] { return int(sent(method, to).size()) >= count; }, count * 1000 / 2 + 30000))
            return QStringLiteral("%1 of %2 sent").arg(sent(method, to).size()).arg(count);
        const int most = kamailio::densest(sent(method, to), 1.8);
        return most <= RequestPacing::BulkCeiling ? QString() : QStringLiteral("%1 within 1.8 s").arg(most);
    };
    if (what == QLatin1String("lamps")) {
        std::vector<std::shared_ptr<Event>> lamps;
        for (int i = 0; i < Count; ++i) {
            auto lamp = w.core->createSubscribe(
                    Address::parse(w.registrar.aor(QStringLiteral("team.%1").arg(i)).toStdString()), "dialog", 3600);
            QVERIFY(lamp);
            QCOMPARE(lamp->sendSubscribe(nullptr), 0);
            lamps.push_back(lamp);
        }
        const QString failed = paced(QStringLiteral("SUBSCRIBE"), QStringLiteral("team."), Count);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        w.core->stop();
        return;
    }
    // Messages that ask for both notifications, sent to the core at once (as a server delivers those kept for it).
    int port = 0;
    const int sock = talvio_test::loopbackUdpSocket(port);
    QVERIFY(sock >= 0);
    auto closeSocket = qScopeGuard([&] { ::close(sock); });
    const int corePort = w.core->getListeningPort(TransportType::Udp);
    for (int i = 0; i < Count; ++i) {
        const QByteArray id =
                "m" + QByteArray::number(i) + "-" + QByteArray::number(QRandomGenerator::global()->generate());
        const QByteArray body =
                "From: <sip:peer@127.0.0.1>\r\nNS: imdn <urn:ietf:params:imdn>\r\nimdn.Message-ID: " + id +
                "\r\nimdn.Disposition-Notification: positive-delivery, display\r\n\r\n"
                "Content-Type: text/plain\r\n\r\nmessage " +
                QByteArray::number(i);
        const QByteArray request = "MESSAGE " + w.registrar.aor("owner").toUtf8() +
                                   " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(port) +
                                   ";branch=z9hG4bK-" + id +
                                   ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:peer@127.0.0.1>;tag=" + id + "\r\nTo: <" +
                                   w.registrar.aor("owner").toUtf8() + ">\r\nCall-ID: " + id +
                                   "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nContent-Type: message/cpim\r\nContent-Length: " +
                                   QByteArray::number(body.size()) + "\r\n\r\n" + body;
        talvio_test::sendToLoopback(sock, corePort, request);
    }
    QString failed = paced(QStringLiteral("MESSAGE"), QStringLiteral("peer"), Count);
    QVERIFY2(failed.isEmpty(), qPrintable("the delivery notifications: " + failed));
    auto rooms = w.core->getChatRooms();
    QCOMPARE(int(rooms.size()), 1);
    rooms.front()->markAsRead();
    failed = paced(QStringLiteral("MESSAGE"), QStringLiteral("peer"), 2 * Count);
    QVERIFY2(failed.isEmpty(), qPrintable("the display notifications: " + failed));
    w.core->stop();
}

// A presence service that stops answering behind a live proxy (the registrar, with the stock anti-flood, registers
// the program and relays its requests all along): the accepted subscriptions' refreshes come due together, beside
// those of a team's busy lamps (the application's dialog subscriptions), of the account's message summary and of its
// publication, which the service granted 20 s at a time (the stack's clock: the wall's); new friends' first SUBSCRIBEs
// and, once the subscriptions are switched off, the un-SUBSCRIBEs all go unanswered, each retransmitted by the stack,
// while the user sends messages and calls. The proxy never bans the program, no 2 s holds more than 16 of its
// datagrams, the registration (granted 20 s at a time) stays, and the user's requests go at once.
void TalvioRequestPacingTest::presenceServiceStopsAnswering() {
    constexpr int Friends = 24, Later = 8, Lamps = 10, RegistrationS = 20, GrantS = 20;
    World w;
    w.registrar.logRequests = true;
    w.registrar.antiFlood = true;
    w.registrar.acceptSubscribesTo = QStringLiteral("ok.");
    w.registrar.grantSubscribesTo = QStringLiteral("(team|voicemail)");
    w.registrar.grantedExpires = GrantS;
    w.registrar.publishStatus = 200; // the account's publication accepted, until the service stops
    w.registrar.publishHeaders = QStringLiteral("SIP-ETag: tests\r\nExpires: %1\r\n").arg(GrantS);
    w.registrar.presenceCanStop = true;
    w.registrar.maxExpires = RegistrationS;
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    w.addBook(QStringLiteral("ok."), Friends);
    w.account = w.registrar.addAccount(w.core, QStringLiteral("owner"));
    QVERIFY(w.account);
    w.core->enableFriendListSubscription(true);
    QVERIFY(w.runFor([&] { return w.asked() == size_t(Friends); }, 30000));
    // The friends' refreshes come due together a short grant's refresh time from now: the core's clock moved into
    // their span, from the first one's answer on (the registrar answers at once).
    const auto span = EventChannels::refreshSpan(600, 600);
    const auto shortSpan = EventChannels::refreshSpan(GrantS, GrantS);
    EventChannels::Clock::advance(std::chrono::milliseconds(
            qint64((span.at - shortSpan.at - (wallSeconds() - w.subscribes().front().at)) * 1000)));
    // Beside them, a short grant's refreshes of what comes now: the account publishes and subscribes to its message
    // summary, then the team's lamps are subscribed.
    auto since = [&](const QString &method, const QString &to, double from) {
        std::set<QString> users;
        for (const auto &r : w.requests())
            if (r.method == method && r.to.startsWith(to) && r.at >= from) users.insert(r.to);
        return users.size();
    };
    auto params = w.account->getParams()->clone();
    params->enablePublish(true);
    params->setMwiServerAddress(Address::parse(w.registrar.aor(QStringLiteral("voicemail")).toStdString()));
    QCOMPARE(w.account->setParams(params), 0);
    QVERIFY(w.runFor(
            [&] {
                return since(QStringLiteral("PUBLISH"), QStringLiteral("owner"), 0) == 1 &&
                       since(QStringLiteral("SUBSCRIBE"), QStringLiteral("voicemail"), 0) == 1;
            },
            10000));
    std::vector<std::shared_ptr<Event>> lamps;
    for (int i = 0; i < Lamps; ++i) {
        auto lamp = w.core->createSubscribe(
                Address::parse(w.registrar.aor(QStringLiteral("team.%1").arg(i)).toStdString()), "dialog", 3600);
        QVERIFY(lamp);
        QCOMPARE(lamp->sendSubscribe(nullptr), 0);
        lamps.push_back(lamp);
    }
    // Every one accepted: the lamps are active, and the account's requests, sent before them, were answered before.
    QVERIFY(w.runFor(
            [&] {
                return std::all_of(lamps.begin(), lamps.end(),
                                   [](const auto &l) { return l->getState() == SubscriptionState::Active; });
            },
            20000));
    QVERIFY(w.registrar.stopPresence());
    const double stopped = wallSeconds();
    // The refreshes come due, new friends are asked as they do, and the user sends messages and calls meanwhile.
    QVERIFY(w.runFor(
            [&] {
                return since(QStringLiteral("SUBSCRIBE"), QString(), stopped) > 0 ||
                       since(QStringLiteral("PUBLISH"), QString(), stopped) > 0;
            },
            30000));
    const double due = wallSeconds();
    auto list = w.core->getDefaultFriendList();
    for (int i = 0; i < Later; ++i) {
        auto f = w.core->createFriend();
        f->setName("Later " + std::to_string(i));
        f->addAddress(w.core->createAddress(w.registrar.aor(QStringLiteral("ok.later.%1").arg(i)).toStdString()));
        QCOMPARE(list->addFriend(f), FriendList::Status::OK);
    }
    const QString late = w.userRequestsAtOnce();
    QVERIFY2(late.isEmpty(), qPrintable(late));
    // Every lamp, the message summary and the publication went out again while nothing answers (refreshed, or made
    // again where the pace had no room before the stack's time).
    QVERIFY2(w.runFor(
                     [&] {
                         return !w.registrar.bans().isEmpty() ||
                                (since(QStringLiteral("SUBSCRIBE"), QStringLiteral("team."), stopped) ==
                                         size_t(Lamps) &&
                                 since(QStringLiteral("SUBSCRIBE"), QStringLiteral("voicemail"), stopped) == 1 &&
                                 since(QStringLiteral("PUBLISH"), QStringLiteral("owner"), stopped) == 1);
                     },
                     60000),
             qPrintable(QStringLiteral("%1 lamps of %2 again")
                                .arg(since(QStringLiteral("SUBSCRIBE"), QStringLiteral("team."), stopped))
                                .arg(Lamps)));
    QVERIFY2(w.registrar.bans().isEmpty(), qPrintable(w.registrar.bans().value(0)));
    // Past the stack's time-outs of the first ones unanswered (32 s after they came due), and the attempts after them:
    // the friends' presence goes on, a few SUBSCRIBEs unanswered at a time.
    QVERIFY(w.runFor(
            [&] {
                return !w.registrar.bans().isEmpty() ||
                       (wallSeconds() >= due + 36 &&
                        w.subscribes(stopped).size() > size_t(2 * EventChannels::MaxUnansweredSubscribes));
            },
            90000));
    QVERIFY2(w.registrar.bans().isEmpty(), qPrintable(w.registrar.bans().value(0)));
    // The subscriptions switched off: their un-SUBSCRIBEs go unanswered too.
    w.core->enableFriendListSubscription(false);
    QVERIFY(!w.runFor([&] { return !w.registrar.bans().isEmpty(); }, 6000));
    const auto bans = w.registrar.bans();
    QVERIFY2(bans.isEmpty(), qPrintable(bans.value(0)));
    QVERIFY2(w.densest() <= ProxyLimit, qPrintable(w.densestText()));
    qInfo("%d datagrams within 2 s at most, %d since the presence service stopped", w.densest(), w.densest(stopped));
    // The presence went on meanwhile, a few SUBSCRIBEs unanswered at a time, and the registration never lapsed.
    const auto unanswered = w.subscribes(stopped);
    qInfo("%zu SUBSCRIBE datagrams unanswered", unanswered.size());
    QVERIFY(unanswered.size() > size_t(2 * EventChannels::MaxUnansweredSubscribes));
    QCOMPARE(w.account->getState(), RegistrationState::Ok);
    std::vector<double> registered{stopped};
    for (const auto &r : w.requests())
        if (r.method == QLatin1String("REGISTER") && r.at >= stopped) registered.push_back(r.at);
    registered.push_back(wallSeconds());
    for (size_t i = 1; i < registered.size(); ++i)
        QVERIFY2(registered[i] - registered[i - 1] < RegistrationS,
                 qPrintable(QStringLiteral("no REGISTER for %1 s").arg(registered[i] - registered[i - 1])));
    w.core->stop();
}

void TalvioRequestPacingTest::challengingProxy_data() {
    QTest::addColumn<QString>("scene");
    QTest::newRow("three accounts starting together") << QStringLiteral("start");
    QTest::newRow("three accounts registering again together after an outage") << QStringLiteral("outage");
    QTest::newRow("presence beside the user's messages and a call") << QStringLiteral("presence");
}

// A proxy that challenges every new request (REGISTER, PUBLISH, SUBSCRIBE, MESSAGE), with the stock anti-flood: each
// request goes twice, the second time with credentials. Three accounts of the program that start together, each
// registering, publishing and subscribing to its message summary, and the same three registering again together once
// the proxy is back after an outage, spread over the window; the friends' presence takes no more than its share
// with its requests sent again counted, beside the user's messages and a call, which go at once. Never more than 16
// datagrams within 2 s, never banned.
void TalvioRequestPacingTest::challengingProxy() {
    QFETCH(QString, scene);
    World w;
    w.registrar.logRequests = true;
    w.registrar.antiFlood = true;
    w.registrar.authenticateEvents = true;
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    w.core->getConfig()->setInt("sip", "register_retry_delay", 1);
    const int count = scene == QLatin1String("presence") ? 1 : 3;
    std::vector<std::shared_ptr<Account>> accounts;
    for (int i = 0; i < count; ++i) {
        accounts.push_back(w.addPublishingAccount(QStringLiteral("user%1").arg(i)));
        QVERIFY(accounts.back());
    }
    // Registered, each channel accepted: a REGISTER, a PUBLISH and a SUBSCRIBE of each, twice each.
    auto settled = [&](double since) {
        std::map<std::pair<QString, QString>, int> sent;
        for (const auto &r : w.requests())
            if (r.at >= since) ++sent[{r.from, r.method}];
        for (int i = 0; i < count; ++i)
            for (const char *method : {"REGISTER", "PUBLISH", "SUBSCRIBE"})
                if (sent[{QStringLiteral("user%1").arg(i), QLatin1String(method)}] < 2) return false;
        return std::all_of(accounts.begin(), accounts.end(),
                           [](const auto &a) { return a->getState() == RegistrationState::Ok; });
    };
    QVERIFY2(w.runFor([&] { return settled(0); }, 20000), qPrintable(w.densestText()));
    double since = 0;
    if (scene == QLatin1String("outage")) {
        w.wait(2500); // the start's window went by
        // The proxy goes: every registration tried again at once finds nobody, fails and is tried again each second,
        // all together, until it is back on its port.
        const int port = w.registrar.port;
        w.registrar.stop();
        w.core->refreshRegisters();
        QVERIFY(w.runFor(
                [&] {
                    return std::all_of(accounts.begin(), accounts.end(),
                                       [](const auto &a) { return a->getState() == RegistrationState::Failed; });
                },
                20000));
        w.wait(2000);
        QVERIFY2(w.registrar.start(error, port), qPrintable(error));
        since = wallSeconds();
        QVERIFY2(w.runFor([&] { return settled(since); }, 30000), qPrintable(w.densestText()));
        w.wait(2000);
    } else if (scene == QLatin1String("presence")) {
        constexpr int Friends = 30;
        w.addBook(QStringLiteral("ok."), Friends);
        w.core->enableFriendListSubscription(true);
        QVERIFY(w.runFor([&] { return w.asked() >= 6; }, 20000));
        const QString late = w.userRequestsAtOnce();
        QVERIFY2(late.isEmpty(), qPrintable(late));
        QVERIFY(w.runFor([&] { return w.asked() == size_t(Friends); }, 60000));
        // The presence's datagrams, its SUBSCRIBEs and those again with credentials, within its share.
        std::vector<double> at;
        for (const auto &r : w.subscribes())
            at.push_back(r.at);
        QVERIFY2(kamailio::densest(at, 1.8) <= RequestPacing::BackgroundCeiling,
                 qPrintable(QStringLiteral("%1 presence SUBSCRIBEs within 1.8 s").arg(kamailio::densest(at, 1.8))));
    } else {
        w.wait(2500);
    }
    const auto bans = w.registrar.bans();
    QVERIFY2(bans.isEmpty(), qPrintable(bans.value(0)));
    qInfo("%d datagrams within 2 s at most", w.densest(since));
    QVERIFY2(w.densest(since) <= ProxyLimit, qPrintable(w.densestText()));
    w.core->stop();
}

void TalvioRequestPacingTest::largeBookAskedWhole_data() {
    QTest::addColumn<int>("friends");
    QTest::addColumn<int>("granted");
    QTest::addColumn<double>("speed");    // of the core's clock
    QTest::addColumn<bool>("challenged"); // each subscription's refresh challenged by the proxy
    QTest::newRow("700 contacts granted 130 s, refreshed by the core") << 700 << 130 << 20.0 << false;
    QTest::newRow("500 contacts granted 60 s, refreshed by the core") << 500 << 60 << 20.0 << false;
    QTest::newRow("300 contacts granted 60 s, their refreshes challenged") << 300 << 60 << 20.0 << true;
    QTest::newRow("60 contacts granted 10 s, which the stack would refresh") << 60 << 10 << 1.0 << false;
}

// A book larger than the pace keeps subscribed at the grant of the presence server: every contact is asked once, the
// log tells once how many stay subscribed, the first of them in the wave's order (favourites first, then by name) are
// refreshed and the others never asked again. The grant of 130 s is refreshed by the core itself (the clock moved 20
// times as fast); the one of 10 s by the stack if the core did not before it (in real time: the stack's clock). The
// wave goes on beside the refreshes of its first subscriptions, which come due as fast as it accepted them, and none
// of those kept is let lapse meanwhile; a refresh challenged by the proxy goes again with credentials as a refresh,
// within the refreshes' part of the share.
void TalvioRequestPacingTest::largeBookAskedWhole() {
    QFETCH(int, friends);
    QFETCH(int, granted);
    QFETCH(double, speed);
    QFETCH(bool, challenged);
    const int keep = EventChannels::keptAt(granted, false);
    QVERIFY(keep < friends);
    World w;
    w.registrar.logRequests = true;
    w.registrar.acceptSubscribesTo = QStringLiteral("ok.");
    w.registrar.acceptedExpires = granted;
    if (challenged) w.registrar.challengeRefreshesTo = QStringLiteral("^ok\\.");
    w.speed = speed;
    if (challenged) w.stepCapMs = 10;
    w.checkEveryMs = 200;
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    auto logs = std::make_shared<talvio_test::LogCollector>();
    auto service = LoggingService::get();
    const unsigned mask = service->getLogLevelMask();
    service->setLogLevelMask(mask | unsigned(LogLevel::Message) | unsigned(LogLevel::Warning));
    auto asked = std::make_shared<FirstAsked>();
    service->addListener(logs);
    service->addListener(asked);
    auto restore = qScopeGuard([&] {
        service->removeListener(logs);
        service->removeListener(asked);
        service->setLogLevelMask(mask);
    });
    w.addBook(QStringLiteral("ok."), friends);
    w.account = w.registrar.addAccount(w.core, "owner");
    QVERIFY(w.account);
    w.core->enableFriendListSubscription(true);
    QElapsedTimer wave;
    wave.start();
    // At least a third of the background share for new subscriptions, one a second at the core's clock.
    QVERIFY2(w.runFor([&] { return w.asked() == size_t(friends); }, int(friends * 1000 / speed) + 30000),
             qPrintable(QStringLiteral("%1 of %2 contacts asked").arg(w.asked()).arg(friends)));
    qInfo("every contact asked in %.1f s (%.0f s of the core's clock), %d kept", wave.elapsed() / 1000.0,
          wave.elapsed() * speed / 1000.0, keep);
    // In the wave's order: the favourite (user 0), then the last users first.
    auto rank = [&](const QString &user) {
        const int n = user.mid(3).toInt();
        return n == 0 ? 0 : friends - n;
    };
    const auto span = EventChannels::refreshSpan(granted, granted);
    // The first SUBSCRIBE of each contact, in the order of the wave, in seconds of the core's clock: as the registrar
    // had it (its time times the clock's speed), or as the core sent it by its own clock where a stall of the test's
    // process does not move that clock (the proxy challenging the refreshes, whose wave's bound is the tightest).
    std::vector<double> first;
    if (challenged) {
        std::lock_guard lock(asked->mutex);
        first = asked->at;
    } else {
        std::set<QString> seen;
        for (const auto &r : w.subscribes())
            if (seen.insert(r.to).second) first.push_back(r.at * speed);
    }
    if (speed > 1) {
        // The wave keeps its part of the share while the refreshes of its first subscriptions, accepted at the whole
        // share's rate, come due as fast: in every 20 s of the core's clock from the first SUBSCRIBE to the last
        // contact's, at least 10 contacts asked for the first time (its part alone carries 20). Where the proxy
        // challenges every refresh, each goes again with credentials as a refresh, within the refreshes' part, and
        // the wave goes on beside them: at least 19 in every 40 s (its part carries 40; 20 to 27 seen, the fewest
        // with six sanitizer builds of the test at once on two processors), where a refresh sent again as a first
        // SUBSCRIBE held the wave behind it (15 to 18, its longest pause 15 to 25 s). Judged over 40 s: a refresh
        // round still pauses the wave 7 to 15 s, which 20 s does not hold on a busy machine. Judged by the core's
        // clock as it sent each one, which each iteration moves by at most 10 ms of the wall's time (times its
        // speed): moved by the whole of a stall of the test's process, it ran past windows in which nothing could be
        // sent, so that a loaded run counted those against the wave (19 with the mend seen, where 17 to 18 before it
        // passed then too).
        const double judged = challenged ? 40.0 : 20.0;
        int fewest = friends;
        double fewestAt = 0;
        for (size_t i = 0, j = 0; i < first.size() && first[i] + judged <= first.back(); ++i) {
            while (j < first.size() && first[j] < first[i] + judged)
                ++j;
            if (int(j - i) < fewest) {
                fewest = int(j - i);
                fewestAt = first[i] - first.front();
            }
        }
        qInfo("at least %d contacts asked for the first time in %.0f s of the core's clock (from %.0f s)", fewest,
              judged, fewestAt);
        QVERIFY2(fewest >= (challenged ? 19 : 10),
                 qPrintable(QStringLiteral("%1 contacts asked for the first time in the %2 s from %3 s "
                                           "of the core's clock")
                                    .arg(fewest)
                                    .arg(judged, 0, 'f', 0)
                                    .arg(fewestAt, 0, 'f', 0)));
    }
    if (challenged) QVERIFY(!w.registrar.challenges().empty());
    // The ones kept are each refreshed (or asked again once the pace keeps them), within a refresh's span.
    auto keptRefreshed = [&] {
        const auto by = w.subscribesByUser();
        return std::all_of(by.begin(), by.end(), [&](const auto &u) { return rank(u.first) >= keep || u.second >= 2; });
    };
    const int cycleMs = int(span.by * 1000 / speed);
    QVERIFY2(w.runFor(keptRefreshed, 2 * cycleMs + 20000), "the subscriptions kept were not refreshed");
    w.wait(cycleMs);
    // Those kept while the wave went on were refreshed each time before the stack's time, the wave's time too: none
    // let lapse (asked again), none waiting longer than its span between two SUBSCRIBEs (at the core's clock, a
    // little more for the steps in which the test moves it). Not where every refresh is challenged: each of the first
    // ones then costs two requests, more than the refreshes' part carries at the count the pace keeps.
    if (!challenged) {
        const int keptInWave = EventChannels::keptAt(granted, true);
        std::map<QString, double> last;
        double longest = 0;
        QString longestUser;
        for (const auto &r : w.subscribes()) {
            if (rank(r.to) >= keptInWave) continue;
            if (auto it = last.find(r.to); it != last.end() && (r.at - it->second) * speed > longest) {
                longest = (r.at - it->second) * speed;
                longestUser = r.to;
            }
            last[r.to] = r.at;
        }
        qInfo("the subscriptions kept during the wave waited at most %.1f s of the core's clock for their refresh",
              longest);
        QVERIFY2(longest <= span.by + 1.5 * std::max(1.0, speed / 10),
                 qPrintable(QStringLiteral("%1 waited %2 s for its refresh").arg(longestUser).arg(longest)));
        std::lock_guard lock(logs->mutex);
        const auto lapsed = std::find_if(logs->lines.begin(), logs->lines.end(), [](const std::string &line) {
            return line.find("could not be refreshed in time") != std::string::npos;
        });
        QVERIFY2(lapsed == logs->lines.end(), lapsed == logs->lines.end() ? "" : lapsed->c_str());
    }
    QStringList again;
    for (const auto &[user, sent] : w.subscribesByUser())
        if (rank(user) >= keep && sent != 1) again << QStringLiteral("%1 (%2)").arg(user).arg(sent);
    QVERIFY2(again.isEmpty(), qPrintable(QStringLiteral("asked again though not kept: ") + again.mid(0, 5).join(", ")));
    // Told once, with how many are kept.
    std::vector<std::string> told;
    {
        std::lock_guard lock(logs->mutex);
        for (const auto &line : logs->lines)
            if (line.find("addresses to follow") != std::string::npos) told.push_back(line);
    }
    QCOMPARE(int(told.size()), 1);
    QVERIFY2(told[0].find(std::to_string(friends) + " addresses") != std::string::npos &&
                     told[0].find("the first " + std::to_string(keep) + " ") != std::string::npos,
             told[0].c_str());
    w.core->stop();
}

// The user going offline switches the friends' presence off; a refresh the proxy challenged may be waiting at that
// moment to go again with credentials, in the queue that the friends' presence serves alone. The subscriptions' ends
// still leave, within the pace (they stayed behind it, none sent, until the presence was on again).
void TalvioRequestPacingTest::closesLeaveOncePresenceIsOff() {
    World w;
    w.registrar.logRequests = true;
    w.registrar.acceptSubscribesTo = QStringLiteral("ok.");
    w.registrar.acceptedExpires = 60;
    w.registrar.challengeRefreshesTo = QStringLiteral("^ok\\.");
    w.speed = 20;
    w.checkEveryMs = 0;
    QString error;
    QVERIFY2(w.start(mFactory, error), qPrintable(error));
    w.addBook(QStringLiteral("ok."), 300);
    w.account = w.registrar.addAccount(w.core, "owner");
    QVERIFY(w.account);
    w.core->enableFriendListSubscription(true);
    const auto &pacing = privateOf(*w.core)->pacing;
    QVERIFY2(w.runFor([&] { return pacing.queued(RequestPacing::Kind::Refresh) > 0; }, 240000),
             "no challenged refresh ever waited to go again");
    const size_t asked = w.asked();
    // From here the core's clock runs as the wall's: the ends go at the pace the proxy sees.
    w.speed = 1;
    w.core->enableFriendListSubscription(false);
    const double off = wallSeconds();
    const auto closes = [&] {
        int n = 0;
        for (const auto &r : w.requests())
            if (r.method == QLatin1String("SUBSCRIBE") && r.at >= off && r.expires == QLatin1String("0")) ++n;
        return n;
    };
    w.checkEveryMs = 500;
    const int wanted = int(std::min<size_t>(asked, 20));
    w.runFor([&] { return closes() >= wanted; }, 60000);
    qInfo("presence off with %zu contacts asked: %d un-SUBSCRIBEs since, %zu requests waiting in the pace", asked,
          closes(), pacing.queued());
    QVERIFY2(closes() >= wanted, qPrintable(QStringLiteral("%1 un-SUBSCRIBEs of %2").arg(closes()).arg(wanted)));
    QCOMPARE(pacing.queued(RequestPacing::Kind::Refresh), size_t(0));
    QVERIFY2(w.densest(off) <= ProxyLimit, qPrintable(QStringLiteral("%1 requests within 2 s").arg(w.densest(off))));
    w.core->stop();
}

QTEST_GUILESS_MAIN(TalvioRequestPacingTest)
#include "tst_talvio_request_pacing.moc"
