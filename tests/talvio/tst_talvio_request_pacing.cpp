// The pace of the core's requests as a proxy sees it: the registrar (kamailio on 127.0.0.1) logs every request it
// receives with its time. Whatever the core does, no 2 s carries more requests than a proxy's stock anti-flood takes
// (16 from one address); the presence SUBSCRIBEs of a large book take what is left of the core's window, a few at a
// time, favourites first, then by name; the requests of the user and of the account (REGISTER, PUBLISH, MESSAGE,
// INVITE) leave at once, never behind them; a server that refuses presence outright gets the rest of the wave at a
// trickle, is probed again at the full pace after a back-off that grows, and an acceptance ends the trickle. The
// channels' clock is moved past the back-offs (nobody waits minutes).
#include "common/KamailioRegistrar.hpp"
#include "features/events/event_channel.hh"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QtTest>
#include <set>
#include <time.h>

using namespace talvio;

namespace {

constexpr int ProxyLimit = 16; // a proxy's stock anti-flood: more than this within 2 s from one address is a flood

double wallSeconds() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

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

private:
    void pace(const QString &prefix, int friends, bool interleaved);
    struct World {
        kamailio::Registrar registrar;
        QTemporaryDir dir;
        std::shared_ptr<Core> core;
        std::shared_ptr<Account> account;
        double busy = 0; // the core's own time in iterate, in seconds of its thread's CPU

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
            while (!done() && timer.elapsed() < ms) {
                iterate();
                QThread::msleep(2);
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

QTEST_GUILESS_MAIN(TalvioRequestPacingTest)
#include "tst_talvio_request_pacing.moc"
