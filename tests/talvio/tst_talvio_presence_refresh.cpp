// How often a presence subscription and the account's own publication are refreshed, through kamailio's presence
// server: one SUBSCRIBE and one PUBLISH per time granted, sent near its end and before it, however many NOTIFYs come
// meanwhile (a user with thousands of contacts sends that many SUBSCRIBEs for each refresh). kamailio grants 60 s and
// notifies after every SUBSCRIBE; the test publishes the friend's presence in the middle of each period, which brings a
// NOTIFY with the remaining time.
#include "common/KamailioRegistrar.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace talvio;

namespace {

constexpr int GrantedS = 60;

QString presenceConfig(int port, const QString &dbFolder) {
    return QStringLiteral(
                   "#!KAMAILIO\n"
                   "debug=1\n"
                   "log_stderror=yes\n"
                   "children=1\n"
                   "disable_tcp=yes\n"
                   "auto_aliases=no\n"
                   "listen=udp:127.0.0.1:%1\n"
                   "alias=\"127.0.0.1:%1\"\n"
                   "mpath=\"%2/\"\n"
                   "loadmodule \"tm.so\"\n"
                   "loadmodule \"sl.so\"\n"
                   "loadmodule \"pv.so\"\n"
                   "loadmodule \"maxfwd.so\"\n"
                   "loadmodule \"textops.so\"\n"
                   "loadmodule \"siputils.so\"\n"
                   "loadmodule \"xlog.so\"\n"
                   "loadmodule \"db_text.so\"\n"
                   "loadmodule \"presence.so\"\n"
                   "loadmodule \"presence_xml.so\"\n"
                   "modparam(\"presence\", \"db_url\", \"text://%3\")\n"
                   "modparam(\"presence\", \"server_address\", \"sip:127.0.0.1:%1\")\n"
                   "modparam(\"presence\", \"subs_db_mode\", 0)\n"
                   "modparam(\"presence\", \"max_expires\", %4)\n"
                   "modparam(\"presence_xml\", \"db_url\", \"text://%3\")\n"
                   "modparam(\"presence_xml\", \"force_active\", 1)\n"
                   "request_route {\n"
                   "    if (!mf_process_maxfwd_header(\"10\")) { sl_send_reply(\"483\", \"Too Many Hops\"); exit; }\n"
                   "    if (is_method(\"PUBLISH\")) {\n"
                   "        xlog(\"L_NOTICE\", \"PUBLISH of $fU at $TV(Sn)\\n\");\n"
                   "        handle_publish(); t_release(); exit;\n"
                   "    }\n"
                   "    if (is_method(\"SUBSCRIBE\")) {\n"
                   "        xlog(\"L_NOTICE\", \"SUBSCRIBE to $tU tag [$tt] expires [$hdr(Expires)] at $TV(Sn)\\n\");\n"
                   "        handle_subscribe(); t_release(); exit;\n"
                   "    }\n"
                   "    if ($rU == $null) { sl_send_reply(\"200\", \"OK\"); exit; }\n"
                   "    sl_send_reply(\"404\", \"Not here\");\n"
                   "}\n")
            .arg(port)
            .arg(QString::fromLatin1(kamailio::KamailioModules), dbFolder)
            .arg(GrantedS);
}

struct Subscribe {
    bool inDialog = false; // a refresh (with the notifier's tag) or the first request
    int expires = -1;
    double at = 0;
};

} // namespace

class TalvioPresenceRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refreshedOncePerGrant();
    void cleanupTestCase();

private:
    bool runUntil(const std::function<bool()> &done, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms) {
            mCore->iterate();
            QThread::msleep(5);
        }
        return done();
    }
    // The account's own PUBLISHes (alice's), when each came.
    std::vector<double> publishes() const {
        static const QRegularExpression line(QStringLiteral("PUBLISH of alice at (\\d+\\.\\d+)"));
        std::vector<double> out;
        for (auto it = line.globalMatch(mKamailio.wholeLog()); it.hasNext();)
            out.push_back(it.next().captured(1).toDouble());
        return out;
    }
    std::vector<Subscribe> subscribes() const {
        static const QRegularExpression line(
                QStringLiteral("SUBSCRIBE to erin tag \\[([^\\]]*)\\] expires \\[([^\\]]*)\\] at (\\d+\\.\\d+)"));
        std::vector<Subscribe> out;
        auto it = line.globalMatch(mKamailio.wholeLog());
        while (it.hasNext()) {
            const auto m = it.next();
            out.push_back({!m.captured(1).isEmpty() && m.captured(1) != "<null>", m.captured(2).toInt(),
                           m.captured(3).toDouble()});
        }
        return out;
    }
    // A PUBLISH of erin's presence, sent from a socket of the test: kamailio notifies the subscriber.
    void publish(bool open) {
        ++mPublishes;
        const QByteArray body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<presence xmlns=\"urn:ietf:"
                                               "params:xml:ns:pidf\" entity=\"sip:erin@127.0.0.1:%1\"><tuple id=\"t1\">"
                                               "<status><basic>%2</basic></status></tuple></presence>")
                                        .arg(mPort)
                                        .arg(open ? "open" : "closed")
                                        .toUtf8();
        sockaddr_in local{};
        socklen_t length = sizeof local;
        ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&local), &length);
        const QByteArray request =
                QStringLiteral("PUBLISH sip:erin@127.0.0.1:%1 SIP/2.0\r\n"
                               "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-publish-%3\r\n"
                               "Max-Forwards: 70\r\nFrom: <sip:erin@127.0.0.1:%1>;tag=p%3\r\n"
                               "To: <sip:erin@127.0.0.1:%1>\r\nCall-ID: publish-%3@127.0.0.1\r\nCSeq: 1 PUBLISH\r\n"
                               "Event: presence\r\nExpires: 3600\r\nContent-Type: application/pidf+xml\r\n"
                               "Content-Length: %4\r\n\r\n")
                        .arg(mPort)
                        .arg(ntohs(local.sin_port))
                        .arg(mPublishes)
                        .arg(body.size())
                        .toUtf8() +
                body;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(mPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::sendto(mSocket, request.constData(), size_t(request.size()), 0, reinterpret_cast<sockaddr *>(&to),
                         sizeof to) == request.size());
        // The presence server's answer (the socket waits 5 s at most).
        char answer[2048];
        const ssize_t n = ::recv(mSocket, answer, sizeof answer, 0);
        QVERIFY2(n > 0 && QByteArray(answer, int(n)).startsWith("SIP/2.0 200"),
                 qPrintable(n > 0 ? QString::fromUtf8(answer, int(n)) : QStringLiteral("no answer to the PUBLISH")));
    }

    QTemporaryDir mDir;
    kamailio::KamailioProcess mKamailio;
    int mPort = 0;
    int mSocket = -1;
    int mPublishes = 0;
    std::shared_ptr<Core> mCore;
};

void TalvioPresenceRefreshTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY2(QFileInfo(kamailio::KamailioBinary).isExecutable(), "kamailio is missing (scripts/setup)");
    // The presence modules keep their tables in files: a copy of kamailio's empty db_text tables.
    const QString db = mDir.filePath("dbtext");
    QDir().mkpath(db);
    for (const char *table : {"version", "presentity", "active_watchers", "watchers", "xcap"})
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/kamailio/dbtext/kamailio/%1").arg(table), db + "/" + table));
    QVERIFY(mKamailio.startOnFreePorts([&] {
        mPort = kamailio::freePort();
        QString error;
        const bool ok = mKamailio.start(mDir.path(), presenceConfig(mPort, db), mPort, error);
        if (!ok) qWarning("%s", qPrintable(error));
        return ok;
    }));
    mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    QVERIFY(mSocket >= 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(mSocket, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0);
    timeval wait{5, 0};
    QVERIFY(::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0);

    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QFile factory(mDir.filePath("talviorc-factory"));
    QVERIFY(factory.open(QIODevice::WriteOnly));
    factory.write("[sip]\nbind_address=127.0.0.1\nsip_tcp_port=0\n");
    factory.close();
    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(),
                                       mDir.filePath("talviorc-factory").toStdString(), nullptr);
    QCOMPARE(mCore->start(), 0);
    QVERIFY(runUntil([&] { return mCore->getGlobalState() == GlobalState::On; }, 5000));
    mCore->enableFriendListSubscription(true);
    auto params = mCore->createAccountParams();
    QCOMPARE(params->setIdentityAddress(Address::parse("sip:alice@127.0.0.1:" + std::to_string(mPort))), 0);
    params->enableRegister(false); // the presence server is no registrar: the subscriptions start at once
    params->enablePublish(true);
    QCOMPARE(mCore->addAccount(mCore->createAccount(params)), 0);
}

void TalvioPresenceRefreshTest::refreshedOncePerGrant() {
    publish(true); // the first NOTIFY carries a presence
    auto erin = mCore->createFriend();
    erin->setName("Erin");
    erin->addAddress(Factory::get()->createAddress("sip:erin@127.0.0.1:" + std::to_string(mPort)));
    QVERIFY(mCore->getDefaultFriendList()->addFriend(erin) == FriendList::Status::OK);
    QVERIFY2(runUntil([&] { return !subscribes().empty(); }, 30000), qPrintable(mKamailio.log()));
    QVERIFY2(!subscribes().front().inDialog && subscribes().front().expires > GrantedS, qPrintable(mKamailio.log()));
    // The first NOTIFY (the subscription is active), then a presence published at a third of each period: each brings
    // a NOTIFY with the time left. Over two periods and 3 s, two refreshes are due (the core's come in the last 30 %
    // of a grant this short), the third not yet.
    QVERIFY(runUntil([&] { return erin->getPresenceModel() != nullptr; }, 30000));
    const double start = subscribes().front().at;
    QElapsedTimer clock;
    clock.start();
    int published = 0;
    const int spanMs = (2 * GrantedS + 3) * 1000;
    (void)runUntil(
            [&] {
                const auto all = subscribes();
                const double last = all.back().at;
                // Published once in each period, 20 s after its SUBSCRIBE.
                if (int(all.size()) > published && clock.elapsed() / 1000.0 + start >= last + GrantedS / 3.0) {
                    publish(published % 2 != 0);
                    ++published;
                }
                return false;
            },
            spanMs);
    const auto all = subscribes();
    QString list;
    for (const auto &s : all)
        list += QStringLiteral(" %1%2").arg(s.at - start, 0, 'f', 1).arg(s.inDialog ? "" : " (new)");
    qInfo("SUBSCRIBEs at (s):%s", qPrintable(list));
    QVERIFY2(all.size() == 3, qPrintable("SUBSCRIBEs at (s):" + list));
    QVERIFY2(published >= 2, qPrintable("SUBSCRIBEs at (s):" + list));
    for (size_t i = 1; i < all.size(); ++i) {
        QVERIFY2(all[i].inDialog, qPrintable("SUBSCRIBEs at (s):" + list)); // never ended and subscribed again
        const double gap = all[i].at - all[i - 1].at;
        // Near the end of the time granted (its last quarter at most, for a grant this short) and before it.
        QVERIFY2(gap >= GrantedS * 0.7 && gap < GrantedS, qPrintable("SUBSCRIBEs at (s):" + list));
    }
    // The account's publication, over the same span (it began a moment before the subscription): the first PUBLISH
    // and two refreshes, each near the end of the time granted.
    const auto own = publishes();
    QString publishList;
    for (const double at : own)
        publishList += QStringLiteral(" %1").arg(at - start, 0, 'f', 1);
    qInfo("PUBLISHes at (s):%s", qPrintable(publishList));
    QVERIFY2(own.size() == 3, qPrintable("PUBLISHes at (s):" + publishList));
    for (size_t i = 1; i < own.size(); ++i) {
        const double gap = own[i] - own[i - 1];
        QVERIFY2(gap >= GrantedS * 0.7 && gap < GrantedS, qPrintable("PUBLISHes at (s):" + publishList));
    }
}

void TalvioPresenceRefreshTest::cleanupTestCase() {
    if (mCore) {
        mCore->stop();
        mCore.reset();
    }
    if (mSocket >= 0) ::close(mSocket);
    mKamailio.stop();
}

QTEST_GUILESS_MAIN(TalvioPresenceRefreshTest)
#include "tst_talvio_presence_refresh.moc"
