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
            largedata::InviteProbe probe(data.registrar.port, data.accountAddress());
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
