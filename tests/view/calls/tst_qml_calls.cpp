// The calls tab over a SIP core on its own thread whose default account has call logs in its database: the history
// lists them, "delete history with this user" removes exactly that user's calls and "delete history" the rest.
#include "../ViewTestSupport.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/EmptyAppContext.hpp"
#include "common/SipCoreThread.hpp"

#include "talvio/talvio.hh"

#include <QDateTime>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <sqlite3.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_CALLS_FILE

namespace {
// The logs of the account sip:me@127.0.0.1: remote address, outgoing, status, minutes ago, duration in seconds, and
// for a call cut off, how the start after it left its row (ongoing 2: the program was killed during the call).
struct Log {
    const char *remote;
    bool outgoing;
    int status;
    int minutesAgo;
    int duration;
    int ongoing = 0;
};
constexpr Log Logs[] = {
        {"sip:bob@127.0.0.1", true, 0, 5, 65},       // Bob, answered
        {"sip:bob@127.0.0.1", false, 0, 30, 125, 2}, // Bob, answered, going on when the program was killed
        {"sip:bob@127.0.0.1", false, 2, 60, 0},      // Bob, missed
        {"sip:bobby@127.0.0.1", true, 3, 90, 0},     // a longer address that begins with Bob's
        {"sip:BOB@127.0.0.1", false, 0, 120, 42},    // another user, in another case
        {"sip:carla@127.0.0.1", false, 0, 180, 3600} // Carla
};

// The account sip:many@127.0.0.1 has that many calls with Dave, a minute apart: more than a page of details.
constexpr int ManyCalls = 30;

bool writeLogs(const QString &path) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    bool ok = true;
    const auto now = QDateTime::currentSecsSinceEpoch();
    int id = 0;
    std::vector<std::pair<QByteArray, Log>> logs;
    for (const auto &log : Logs)
        logs.emplace_back("sip:me@127.0.0.1", log);
    for (int i = 0; i < ManyCalls; ++i)
        logs.emplace_back("sip:many@127.0.0.1", Log{"sip:dave@127.0.0.1", i % 2 == 0, 0, 10 + i, 30});
    for (const auto &[me, log] : logs) {
        const QByteArray from = log.outgoing ? me : QByteArray(log.remote);
        const QByteArray to = log.outgoing ? QByteArray(log.remote) : me;
        const QByteArray sql = QStringLiteral("INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, "
                                              "start_date, duration, quality, error_info, end_date, ongoing) VALUES "
                                              "('log-%1', %2, %3, '%4', '%5', %6, %7, -1, '', %8, %9)")
                                       .arg(++id)
                                       .arg(log.outgoing ? 0 : 1)
                                       .arg(log.status)
                                       .arg(QString::fromUtf8(from), QString::fromUtf8(to))
                                       .arg(now - log.minutesAgo * 60)
                                       .arg(log.duration)
                                       .arg(now - log.minutesAgo * 60 + log.duration)
                                       .arg(log.ongoing)
                                       .toUtf8();
        ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}
} // namespace

// The application as the look-ups and popups see it while the test acts as one: the SIP core started, the window
// given as the main window.
class CallsContext : public EmptyAppContext {
public:
    QPointer<QQuickWindow> mWindow;
    QQuickWindow *getMainWindow() const override { return mWindow; }
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        ViewTestSupport::registerAccountTypes();
        const QString db = mDir.filePath("calls.db");
        const QByteArray config = QByteArray(coretest::LoopbackSip) + "[storage]\nuri=" + db.toUtf8() + "\n";
        if (!mDir.isValid() || !coretest::prepareFolder(mDir, config) || !mSip.start(mDir.filePath("talviorc")))
            qFatal("The SIP core did not start");
        if (!writeLogs(db)) qFatal("The call logs were not written");
        mSip.run([this]() {
            auto core = mSip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:me@127.0.0.1"));
            params->enableRegister(false);
            auto account = core->createAccount(params);
            core->addAccount(account);
            core->setDefaultAccount(account);
            auto many = core->createAccountParams();
            many->setIdentityAddress(core->createAddress("sip:many@127.0.0.1"));
            many->enableRegister(false);
            core->addAccount(core->createAccount(many));
        });
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("sipCore"), this);
        // Where the test saves pictures of the tab at its steps, when asked (BREVANE_CALLS_SNAPSHOT_DIR).
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_CALLS_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        actAsApplication(nullptr);
        if (!mSip.stop()) qWarning("The SIP core thread did not end");
    }

public:
    // The test acts as the application with the window as its main window; null ends it.
    Q_INVOKABLE void actAsApplication(QQuickWindow *window) {
        mContext.mWindow = window;
        ViewTestSupport::actAsApplication(&mContext, window);
    }
    // Holds the SIP-core thread, as a busy SIP core would (what is asked of it waits), or lets it go.
    Q_INVOKABLE void hold(bool on) { mSip.hold(on); }
    // Makes the account of that identity the default one (its history is the calls tab's).
    Q_INVOKABLE void setDefaultAccount(const QString &identity) {
        mSip.run([&]() {
            auto core = mSip.core();
            for (const auto &account : core->getAccountList())
                if (account->getParams()->getIdentityAddress()->asStringUriOnly() == identity.toStdString())
                    core->setDefaultAccount(account);
        });
    }
    // The remote addresses of the logs that the SIP core holds for the account sip:me@127.0.0.1, newest first.
    Q_INVOKABLE QStringList storedLogs() {
        QStringList remotes;
        mSip.run([&]() {
            for (const auto &log : mSip.core()->getCallLogs())
                if (auto remote = log->getRemoteAddress();
                    remote && log->getLocalAddress() && log->getLocalAddress()->asStringUriOnly() == "sip:me@127.0.0.1")
                    remotes << QString::fromStdString(remote->asStringUriOnly());
        });
        return remotes;
    }

private:
    CallsContext mContext;
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_calls, Setup)

#include "tst_qml_calls.moc"
