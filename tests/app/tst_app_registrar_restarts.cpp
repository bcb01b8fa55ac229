// The program behind a PBX that restarts: kamailio with the stock anti-flood (pike: more than 16 requests from one
// address within 2 s bans it) and its presence service, which keep their bindings and subscriptions in memory only, so
// that a restart forgets them all. The application object of this process starts on a local book of 40 contacts and
// an account that publishes its presence; the PBX grants registrations of 120 s and subscriptions of 60 s, so that the
// program's own refreshes come at known times. Two scenes:
// - the PBX gone for 30 s while the presence wave goes on (every request to its port refused), then started again: the
//   account card says "Connecting" (or why it cannot), never "Available", from the first refused request until the
//   program is registered again, which it is within 30 s of the PBX's return; no presence subscription is ended
//   meanwhile (the lapse keeps them);
// - the PBX restarted at once, right after it accepted a refresh of the registration (the next one a minute away): the
//   program registers again within seconds of the first sign it gets (a refresh of a presence subscription answered
//   481, or of its publication answered 412), makes its subscriptions again, and an INVITE 10 s later rings.
// In neither does the proxy see more than 16 of the program's requests within 2 s (retransmissions counted: the proxy
// logs each datagram it receives), nor ban it.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "common/LargeDataSet.hpp"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <thread>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {

constexpr int GrantedS = 120;     // the registration the proxy grants
constexpr int SubscriptionS = 60; // the presence subscriptions and publications it grants
constexpr int Contacts = 40;
constexpr int OutageS = 30;
constexpr int ProxyLimit = 16; // more than this within 2 s from one address is a flood to the proxy

double now() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

} // namespace

// What the account card's status pill showed, each text with when it came.
class PillWatch : public QObject {
    Q_OBJECT

public:
    void watch(QQuickItem *text) {
        mText = text;
        QQmlProperty(text, QStringLiteral("text")).connectNotifySignal(this, SLOT(changed()));
        changed();
    }
    struct Shown {
        double at;
        QString text;
    };
    std::vector<Shown> shown;
    // What it showed from the moment on (the text shown then first).
    std::vector<Shown> since(double at) const {
        std::vector<Shown> out;
        for (const auto &s : shown)
            if (s.at > at) {
                if (out.empty() && &s != &shown.front()) out.push_back({at, (&s - 1)->text});
                out.push_back(s);
            }
        if (out.empty() && !shown.empty()) out.push_back({at, shown.back().text});
        return out;
    }
    static QString describe(const std::vector<Shown> &list, double from) {
        QStringList parts;
        for (const auto &s : list)
            parts << QStringLiteral("%1 s: %2").arg(s.at - from, 0, 'f', 1).arg(s.text);
        return parts.join(QStringLiteral("; "));
    }

public Q_SLOTS:
    void changed() {
        if (mText) shown.push_back({now(), mText->property("text").toString()});
    }

private:
    QPointer<QQuickItem> mText;
};

class AppRegistrarRestartsTest : public QObject {
    Q_OBJECT

public:
    largedata::DataSet data;

private:
    static QQuickWindow *window() { return App::getInstance()->getMainWindow(); }
    // The program's requests at the proxy (the tests' probes aside), over its runs.
    std::vector<kamailio::LoggedRequest> programRequests() const {
        std::vector<kamailio::LoggedRequest> out;
        for (const auto &r : data.registrar.requests())
            if (r.from != QLatin1String("prober")) out.push_back(r);
        return out;
    }
    // The registrar stopped and started again (at once, or after the outage) on its port: it forgets every binding and
    // subscription; what it logged before is kept.
    void stopRegistrar() { data.registrar.stop(); }
    bool startRegistrar(QString &error) { return data.registrar.start(error, data.registrar.port); }
    // The first binding of the account the proxy saved since the moment (0: none yet).
    double boundAfter(double at) const {
        for (const double bound : data.registrar.bindings(QLatin1String(largedata::DataSet::User)))
            if (bound >= at) return bound;
        return 0;
    }
    void dump(double since) const {
        if (!qEnvironmentVariableIsSet("DUMP")) return;
        for (const auto &r : programRequests())
            if (r.at >= since)
                qInfo("%.3f %s %s %s", r.at - since, qPrintable(r.method), qPrintable(r.to), qPrintable(r.expires));
        for (const double b : data.registrar.bindings(QLatin1String(largedata::DataSet::User)))
            qInfo("bound %.3f", b - since);
    }
    // The densest 2 s of the program's requests since the moment, and the bans.
    void notFlooded(double since) {
        std::vector<double> at;
        for (const auto &r : programRequests())
            if (r.at >= since) at.push_back(r.at);
        const int densest = kamailio::densest(at, 2.0);
        qInfo() << at.size() << "requests of the program, at most" << densest << "within 2 s";
        QVERIFY2(densest <= ProxyLimit, qPrintable(QStringLiteral("%1 requests within 2 s").arg(densest)));
        const QStringList bans = data.registrar.bans();
        QVERIFY2(bans.isEmpty(), qPrintable(bans.join(QLatin1Char('\n'))));
    }
    // The un-SUBSCRIBEs of the program since the moment.
    int unsubscribes(double since) const {
        int n = 0;
        for (const auto &r : programRequests())
            n += r.method == QLatin1String("SUBSCRIBE") && r.at >= since && r.expires == QLatin1String("0");
        return n;
    }
    // The presence SUBSCRIBEs to the book's contacts (out of a dialog: the request URI a contact's) since the moment.
    int contactsAsked(double since) const {
        std::set<QString> users;
        for (const auto &r : programRequests())
            if (r.method == QLatin1String("SUBSCRIBE") && r.at >= since && r.to.startsWith(QLatin1String("contact.")))
                users.insert(r.to);
        return int(users.size());
    }
    // The first refresh since the moment of what the PBX had accepted, 0 for none yet: a presence subscription's (in
    // its dialog: to the presence server's address, no user) or the account's publication's (a PUBLISH that does not
    // end it: the program knows of no restart, so that its first one is a refresh).
    double firstRefreshAfter(double at) const {
        for (const auto &r : data.registrar.requests())
            if (r.at >= at && r.expires != QLatin1String("0") &&
                ((r.method == QLatin1String("SUBSCRIBE") && r.to == QLatin1String("<null>")) ||
                 r.method == QLatin1String("PUBLISH")))
                return r.at;
        return 0;
    }
    // The account list opened from the header, its card's status text watched.
    bool watchCard() {
        auto button = item(window(), "accountButton");
        if (!button || !settled(button)) return false;
        click(window(), button);
        auto pill = item(window(), "contactStatusPopup");
        auto text = pill && settled(pill) ? visibleItem(pill, QStringLiteral("statusText")) : nullptr;
        if (!text) return false;
        mPill.watch(text);
        return true;
    }

    // A picture of the window when the run asks for pictures (BREVANE_APP_SNAPSHOT_DIR).
    static void snapshot(const QString &name) {
        if (const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR"); !folder.isEmpty())
            QVERIFY(window()->grabWindow().save(QDir(folder).filePath(name + QLatin1String(".png"))));
    }

    PillWatch mPill;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!data.contacts.isEmpty(), "no data set");
        QTRY_VERIFY(window());
        QTRY_VERIFY_WITH_TIMEOUT(data.registered(), 20000);
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        QVERIFY(watchCard());
        QTRY_COMPARE_WITH_TIMEOUT(mPill.shown.back().text, QStringLiteral("Available"), 10000);
    }

    void outageDuringTheWave() {
        const double began = now();
        // The wave has begun: some contacts subscribed, most still to come.
        QTRY_VERIFY_WITH_TIMEOUT(contactsAsked(0) >= 6, 20000);
        QVERIFY(contactsAsked(0) < Contacts);
        const double stopped = now();
        stopRegistrar();
        QTest::qWait(5000);
        snapshot(QStringLiteral("card-while-the-pbx-is-gone"));
        QTest::qWait((OutageS - 5) * 1000);
        QString error;
        const double back = now();
        QVERIFY2(startRegistrar(error), qPrintable(error));
        // Registered again within 30 s of the PBX's return (the retry delay), where the registration's own refresh
        // would be due up to 90 s after it was accepted last.
        QTRY_VERIFY_WITH_TIMEOUT(boundAfter(back) > 0, 45000);
        const double bound = boundAfter(back);
        qInfo("the PBX back %.1f s after it went, the program registered again %.1f s after that", back - stopped,
              bound - back);
        QTRY_VERIFY_WITH_TIMEOUT(mPill.shown.back().text == QLatin1String("Available"), 10000);
        snapshot(QStringLiteral("card-registered-again"));
        // The card from the first refused request on (the wave's next SUBSCRIBE, a moment after the PBX went) until
        // the program was registered again: "Connecting" at least once, the presence never. (The card's texts are
        // taken in their order: while the test's thread starts the PBX, the window draws none.)
        const auto shown = mPill.since(stopped + 3);
        const QString told = PillWatch::describe(shown, stopped);
        qInfo().noquote() << "the card from the outage on:" << told;
        const auto available = std::find_if(shown.begin(), shown.end(),
                                            [](const auto &s) { return s.text == QLatin1String("Available"); });
        QVERIFY2(available != shown.end() && available->at >= bound, qPrintable(told));
        QVERIFY2(std::any_of(shown.begin(), available,
                             [](const auto &s) { return s.text.startsWith(QLatin1String("Connecting")); }),
                 qPrintable(told));
        QVERIFY2(bound - back <= 30 + 2,
                 qPrintable(QStringLiteral("registered %1 s after the PBX's return").arg(bound - back)));
        // The lapse kept the subscriptions: none ended; the wave then asks every contact.
        QCOMPARE(unsubscribes(began), 0);
        QTRY_VERIFY_WITH_TIMEOUT(contactsAsked(back) + contactsAsked(0) >= Contacts, 60000);
        notFlooded(began);
    }

    void restartAfterARefresh() {
        const double began = now();
        // The wave done (every contact asked, none for 5 s), and a refresh of the registration accepted: the next one
        // is a minute away.
        auto lastAsked = [&] {
            double last = 0;
            for (const auto &r : programRequests())
                if (r.method == QLatin1String("SUBSCRIBE") && r.to.startsWith(QLatin1String("contact."))) last = r.at;
            return last;
        };
        QTRY_VERIFY_WITH_TIMEOUT(contactsAsked(0) == Contacts && now() - lastAsked() > 5, 90000);
        auto registers = [&] {
            int n = 0;
            for (const auto &r : data.registrar.requests())
                n += r.method == QLatin1String("REGISTER");
            return n;
        };
        const int before = registers();
        QTRY_VERIFY_WITH_TIMEOUT(registers() > before, GrantedS * 1000);
        QTest::qWait(500); // its challenge, if any, answered
        stopRegistrar();
        QString error;
        const double back = now();
        QVERIFY2(startRegistrar(error), qPrintable(error));
        // The first sign: a refresh of a subscription or of the publication, which the PBX no longer knows (481,
        // 412). The publication's, granted as long, may come first: taking the subscriptions' alone, the program was
        // seen registered 42.5 s "before" its sign, and the sign's wait was not judged.
        auto dumped = qScopeGuard([&] { dump(began); });
        QTRY_VERIFY_WITH_TIMEOUT(firstRefreshAfter(back) > 0, (SubscriptionS + 10) * 1000);
        const double sign = firstRefreshAfter(back);
        QTRY_VERIFY_WITH_TIMEOUT(boundAfter(back) > 0, 15000);
        const double bound = boundAfter(back);
        qInfo("the first refresh %.1f s after the restart, registered again %.1f s after it", sign - back,
              bound - sign);
        QVERIFY2(bound >= sign && bound - sign < 5,
                 qPrintable(QStringLiteral("registered %1 s after the first sign").arg(bound - sign)));
        // Reachable: an INVITE 10 s later rings.
        QTest::qWait(10000);
        int rang = -1;
        std::thread invite([&] { rang = largedata::InviteProbe(data.registrar.port, data.accountAddress()).ring(); });
        QTRY_VERIFY_WITH_TIMEOUT(rang >= 0, 40000);
        invite.join();
        QCOMPARE(rang, 180);
        // Its subscriptions made again: every contact asked at the restarted PBX.
        QTRY_VERIFY_WITH_TIMEOUT(contactsAsked(back) == Contacts, 60000);
        notFlooded(began);
    }
};

// The application object is made as the program's main makes it, in folders of its own; the book (the program's local
// book) and the PBX (the registrar of the data set, with the stock anti-flood and a presence server) are made before
// its SIP core starts.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_registrar_restarts");
    AppRegistrarRestartsTest test;
    test.data.book = largedata::DataSet::Book::Local;
    test.data.registrar.antiFlood = true;
    test.data.registrar.presenceServer = true;
    test.data.registrar.logRequests = true;
    test.data.registrar.maxExpires = GrantedS;
    test.data.registrar.presenceMaxExpires = SubscriptionS;
    QString error;
    const QString config = sandbox.path("config") + QStringLiteral("/BrevanePBX");
    if (!test.data.make(config, sandbox.path("data") + QStringLiteral("/BrevanePBX"), error, QStringLiteral("medium"),
                        {QStringLiteral("--contacts"), QString::number(Contacts), QStringLiteral("--calls"),
                         QStringLiteral("0"), QStringLiteral("--rooms"), QStringLiteral("0")}))
        qFatal("%s", qPrintable(error));
    // The account publishes its presence (the card shows it while registered).
    QFile file(config + QStringLiteral("/talviorc"));
    if (!file.open(QIODevice::Append) || file.write("publish=1\n") < 0) qFatal("the configuration cannot be written");
    file.close();
    sandbox.startCore({}, true);
    return sandbox.run(test, argc, argv);
}

#include "tst_app_registrar_restarts.moc"
