// The program behind a SIP proxy whose anti-flood is kamailio's stock one (the pike module as the stock configuration
// loads it: more than 16 requests from one address within 2 s, and the address is banned for 300 s, everything of it
// dropped meanwhile). The application object of this process starts on a book of 1,000 contacts on a CardDAV server
// (radicale; tests/common/LargeDataSet.hpp's medium set, without its history and conversations) and subscribes to
// their presence through that proxy, which is also its registrar and a presence server (kamailio's). For 10 minutes,
// the start, the first wave of SUBSCRIBEs and the first of their refreshes: the proxy never bans it, no 2 s carries
// more than 16 of its requests, its registration never lapses (the proxy grants 60 s at a time, so that a ban of
// minutes would show as a lapse too), a MESSAGE through the proxy is answered every 30 s, an INVITE rings at 1, 5 and
// 9 minutes, and in the end every contact was asked once.
//
// It runs that long because that is what it judges: the wave of a thousand contacts at the pace a proxy takes is 5 to
// 6 minutes, and the first refreshes of the presence granted (600 s, the program's expiry) come from 9 minutes on. It
// waits meanwhile (the program idles at the pace of its requests), beside the other tests (ctest starts it first).
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "common/LargeDataSet.hpp"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {

constexpr int SpanS = 600;               // how long the program is watched, from its registration
constexpr int MessageIntervalS = 30;     // a MESSAGE through the proxy every this many seconds
constexpr int AnswerCeilingMs = 10000;   // each one's answer within this
const int InvitesAtS[] = {60, 300, 540}; // an INVITE through the proxy at these seconds
constexpr int ProxyLimit = 16;           // more than this within 2 s from one address is a flood to the proxy
constexpr int GrantedS = 60;             // the registration the proxy grants

// INVITEs sent through the proxy to an address over UDP, as a peer sends them (retransmitted after 0.5, 1, 2 s ...
// until an answer), from a thread of its own: each one's outcome, "rang" once a 180 came (the call then cancelled),
// else its final status (0: nothing came).
class InviteProbe {
public:
    InviteProbe(int proxyPort, const QString &target) : mPort(proxyPort), mTarget(target.toUtf8()) {}

    // The outcome of one INVITE: 180 when it rang (then cancelled), else the final status, 0 for none in 32 s.
    int ring() {
        int port = 0;
        const int sock = talvio_test::loopbackUdpSocket(port);
        if (sock < 0) return -1;
        const QByteArray localPort = QByteArray::number(port);
        const QByteArray id = "ring" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const QByteArray sdp = "v=0\r\no=prober 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                               "m=audio 49170 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
        auto request = [&](const QByteArray &method, const QByteArray &toTag) {
            const QByteArray body = method == "INVITE" ? sdp : QByteArray();
            return method + " " + mTarget + " SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + localPort + ";branch=z9hG4bK-" +
                   id + ";rport\r\nMax-Forwards: 70\r\nFrom: <sip:prober@127.0.0.1>;tag=" + id + "\r\nTo: <" + mTarget +
                   ">" + (toTag.isEmpty() ? QByteArray() : ";tag=" + toTag) + "\r\nCall-ID: " + id +
                   "@127.0.0.1\r\nCSeq: 1 " + method + "\r\nContact: <sip:prober@127.0.0.1:" + localPort + ">\r\n" +
                   (body.isEmpty() ? QByteArray() : "Content-Type: application/sdp\r\n") +
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        auto send = [&](const QByteArray &text) { talvio_test::sendToLoopback(sock, mPort, text); };
        const QByteArray invite = request("INVITE", {});
        send(invite);
        QElapsedTimer timer;
        timer.start();
        qint64 next = 500, interval = 500;
        int outcome = 0;
        bool provisional = false, cancelled = false;
        while (timer.elapsed() < 32000) {
            pollfd readable{sock, POLLIN, 0};
            if (::poll(&readable, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t size = ::recv(sock, buffer, sizeof buffer, 0);
                const QByteArray answer(buffer, size > 0 ? int(size) : 0);
                if (!answer.startsWith("SIP/2.0 ")) continue;
                const int status = answer.mid(8, 3).toInt();
                if (status >= 100) provisional = true;
                if (answer.contains("CSeq: 1 CANCEL")) continue;
                if (status == 180 && !cancelled) {
                    outcome = 180;
                    cancelled = true;
                    send(request("CANCEL", {}));
                } else if (status >= 200) {
                    // The INVITE's final answer (487 after the CANCEL): acknowledged, as the transaction wants.
                    QByteArray toTag;
                    const int tag = answer.indexOf(";tag=", answer.indexOf("\r\nTo:"));
                    if (tag > 0) toTag = answer.mid(tag + 5, answer.indexOf("\r\n", tag) - tag - 5);
                    send(request("ACK", toTag));
                    if (outcome == 0) outcome = status;
                    break;
                }
            }
            if (!provisional && timer.elapsed() >= next) {
                send(invite);
                interval = std::min<qint64>(interval * 2, 4000);
                next = timer.elapsed() + interval;
            }
        }
        ::close(sock);
        return outcome;
    }

private:
    int mPort;
    QByteArray mTarget;
};

} // namespace

class AppProxyAntiFloodTest : public QObject {
    Q_OBJECT

public:
    largedata::DataSet data;

private:
    // The program's requests (the tests' probes aside), in order.
    std::vector<kamailio::LoggedRequest> programRequests() const {
        std::vector<kamailio::LoggedRequest> out;
        for (const auto &r : data.registrar.requests())
            if (r.from != QLatin1String("prober")) out.push_back(r);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!data.contacts.isEmpty(), "no data set");
        qInfo().noquote() << data.summary << "in" << data.madeInMs << "ms";
        QTRY_VERIFY(App::getInstance()->getMainWindow());
    }

    void staysReachableThroughTheWave() {
        QTRY_VERIFY2(data.registered(), "the program did not register");
        QElapsedTimer span;
        span.start();
        const double started = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        largedata::MessageProbe messages(data.registrar.port, data.accountAddress());
        QVERIFY(messages.start(SpanS / MessageIntervalS, MessageIntervalS * 1000));
        // The INVITEs, each at its time, from a thread of their own.
        std::vector<int> rang(std::size(InvitesAtS), -1);
        std::atomic<bool> stopping{false};
        std::thread invites([&] {
            InviteProbe probe(data.registrar.port, data.accountAddress());
            for (size_t i = 0; i < std::size(InvitesAtS) && !stopping; ++i) {
                while (!stopping && span.elapsed() < InvitesAtS[i] * 1000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!stopping) rang[i] = probe.ring();
            }
        });
        auto joinInvites = qScopeGuard([&] {
            stopping = true;
            invites.join();
        });
        // Waits, and stops at the first ban.
        while (span.elapsed() < SpanS * 1000 && data.registrar.bans().isEmpty())
            QTest::qWait(1000);
        const QStringList bans = data.registrar.bans();
        QVERIFY2(bans.isEmpty(), qPrintable(QStringLiteral("banned by the proxy %1 s after the registration: %2")
                                                    .arg(span.elapsed() / 1000)
                                                    .arg(bans.value(0))));
        joinInvites.dismiss();
        stopping = false;
        invites.join();
        messages.stop();

        // No 2 s carries more than the proxy takes.
        std::vector<double> at;
        for (const auto &r : programRequests())
            at.push_back(r.at);
        const int densest = kamailio::densest(at, 2.0);
        qInfo() << at.size() << "requests of the program in" << span.elapsed() / 1000 << "s, at most" << densest
                << "within 2 s";
        QVERIFY2(densest <= ProxyLimit, qPrintable(QStringLiteral("%1 requests within 2 s").arg(densest)));
        // The registration never lapsed: a REGISTER of it saved within each grant.
        std::vector<double> registered;
        for (const auto &r : programRequests())
            if (r.method == QLatin1String("REGISTER")) registered.push_back(r.at);
        double longest = 0;
        for (size_t i = 1; i < registered.size(); ++i)
            longest = std::max(longest, registered[i] - registered[i - 1]);
        longest = std::max(longest, started + SpanS - (registered.empty() ? started : registered.back()));
        QVERIFY2(longest < GrantedS, qPrintable(QStringLiteral("no REGISTER for %1 s").arg(longest)));
        // Reachable: every MESSAGE answered 2xx in time, every INVITE rang.
        QStringList late;
        for (const auto &answer : messages.answers())
            if (answer.ms < 0 || answer.ms > AnswerCeilingMs || answer.status < 200 || answer.status >= 300)
                late << QStringLiteral("%1 after %2 ms").arg(answer.status).arg(answer.ms);
        QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("MESSAGEs not answered in time: ") + late.join(", ")));
        for (size_t i = 0; i < rang.size(); ++i)
            QVERIFY2(rang[i] == 180,
                     qPrintable(QStringLiteral("the INVITE at %1 s: %2").arg(InvitesAtS[i]).arg(rang[i])));
        // Every contact asked once in the end (the refreshes go to the presence server's own address, in the dialog).
        QHash<QString, int> asked;
        for (const auto &r : programRequests())
            if (r.method == QLatin1String("SUBSCRIBE")) ++asked[r.to];
        QStringList never, again;
        for (const auto &contact : data.contacts) {
            const QString user = contact.sip.section(QLatin1Char(':'), 1).section(QLatin1Char('@'), 0, 0);
            if (!asked.contains(user))
                never << user;
            else if (asked.value(user) > 1)
                again << user;
        }
        QVERIFY2(never.isEmpty(), qPrintable(QStringLiteral("%1 contacts never asked: %2 ...")
                                                     .arg(never.size())
                                                     .arg(never.mid(0, 3).join(", "))));
        QVERIFY2(again.isEmpty(), qPrintable(QStringLiteral("%1 contacts asked again: %2 ...")
                                                     .arg(again.size())
                                                     .arg(again.mid(0, 3).join(", "))));
    }
};

// The application object is made as the program's main makes it, in folders of its own; the book and the proxy (the
// registrar of the data set, with the stock anti-flood and a presence server) are made before its SIP core starts.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_proxy_anti_flood");
    AppProxyAntiFloodTest test;
    test.data.registrar.antiFlood = true;
    test.data.registrar.presenceServer = true;
    test.data.registrar.logRequests = true;
    test.data.registrar.maxExpires = GrantedS;
    QString error;
    if (!test.data.make(
                sandbox.path("config") + QStringLiteral("/BrevanePBX"),
                sandbox.path("data") + QStringLiteral("/BrevanePBX"), error, QStringLiteral("medium"),
                {QStringLiteral("--calls"), QStringLiteral("0"), QStringLiteral("--rooms"), QStringLiteral("0")}))
        qFatal("%s", qPrintable(error));
    sandbox.startCore({}, true);
    return sandbox.run(test, argc, argv);
}

#include "tst_app_proxy_anti_flood.moc"
