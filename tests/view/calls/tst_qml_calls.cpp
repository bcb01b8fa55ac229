// The calls tab over a SIP core on its own thread whose default account has call logs in its database: the history
// lists them, "delete history with this user" removes exactly that user's calls and "delete history" the rest.
#include "../ViewTestSupport.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/SipCoreThread.hpp"

#include "talvio/talvio.hh"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <sqlite3.h>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_CALLS_FILE

namespace {
// The logs of the account sip:me@127.0.0.1: remote address, outgoing, status, minutes ago, duration in seconds.
struct Log {
    const char *remote;
    bool outgoing;
    int status;
    int minutesAgo;
    int duration;
};
constexpr Log Logs[] = {
        {"sip:bob@127.0.0.1", true, 0, 5, 65},       // Bob, answered
        {"sip:bob@127.0.0.1", false, 2, 60, 0},      // Bob, missed
        {"sip:bobby@127.0.0.1", true, 3, 90, 0},     // a longer address that begins with Bob's
        {"sip:BOB@127.0.0.1", false, 0, 120, 42},    // another user, in another case
        {"sip:carla@127.0.0.1", false, 0, 180, 3600} // Carla
};

bool writeLogs(const QString &path) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) return false;
    bool ok = true;
    const auto now = QDateTime::currentSecsSinceEpoch();
    int id = 0;
    for (const auto &log : Logs) {
        const QByteArray me = "sip:me@127.0.0.1";
        const QByteArray from = log.outgoing ? me : QByteArray(log.remote);
        const QByteArray to = log.outgoing ? QByteArray(log.remote) : me;
        const QByteArray sql = QStringLiteral("INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, "
                                              "start_date, duration, quality, error_info) VALUES "
                                              "('log-%1', %2, %3, '%4', '%5', %6, %7, -1, '')")
                                       .arg(++id)
                                       .arg(log.outgoing ? 0 : 1)
                                       .arg(log.status)
                                       .arg(QString::fromUtf8(from), QString::fromUtf8(to))
                                       .arg(now - log.minutesAgo * 60)
                                       .arg(log.duration)
                                       .toUtf8();
        ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok;
}
} // namespace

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
        if (!mSip.stop()) qWarning("The SIP core thread did not end");
    }

public:
    // The remote addresses of the logs that the SIP core holds for the account, newest first.
    Q_INVOKABLE QStringList storedLogs() {
        QStringList remotes;
        mSip.run([&]() {
            for (const auto &log : mSip.core()->getCallLogs())
                if (auto remote = log->getRemoteAddress()) remotes << QString::fromStdString(remote->asStringUriOnly());
        });
        return remotes;
    }

private:
    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_calls, Setup)

#include "tst_qml_calls.moc"
