// The program stopped right after its start, while the secret store is slow: the application object of this process,
// as the program's main makes it, starts its SIP core once the provisioning password has been read from a Secret
// Service of the test's own (gnome-keyring on a session bus of the test's), which does not answer until the program
// has begun to stop. Its late answer must not start the SIP core that the stop stopped (nor use the core's thread,
// which the stop ends): the core never starts, and the process ends cleanly.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "sipcore/CoreModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include "talvio/core.hh"

#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <atomic>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

namespace {
// The program's log lines, for the test to see what the stop did with the late answer.
QStringList gLogged;
QtMessageHandler gPreviousHandler = nullptr;
void record(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    gLogged << message;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}
} // namespace

class AppStopAtStartTest : public QObject {
    Q_OBJECT

    apptest::AppSandbox &mSandbox;
    QTemporaryDir mDir;
    crmtest::SecretService mSecrets;

public:
    explicit AppStopAtStartTest(apptest::AppSandbox &sandbox) : mSandbox(sandbox) {}

private Q_SLOTS:
    void stopWhileTheSecretStoreIsSlow() {
        QVERIFY2(mSecrets.start(mDir.filePath(QStringLiteral("secrets"))), "a Secret Service of the test's is needed");
        mSecrets.pause();
        gPreviousHandler = qInstallMessageHandler(record);
        mSandbox.startCore();
        auto model = CoreModel::getInstance();
        QVERIFY(model);
        // What the core does from the stop on, as it does it (on its thread).
        std::atomic<bool> stopping{false}, startedAfterTheStop{false};
        connect(
                model.get(), &CoreModel::globalStateChanged, model.get(),
                [&](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                    if (stopping && (state == talvio::GlobalState::Startup || state == talvio::GlobalState::On))
                        startedAfterTheStop = true;
                },
                Qt::DirectConnection);
        model.reset();
        // The store answers the program's question now; the answer is handled while the program stops.
        mSecrets.resume();
        QVERIFY(mSecrets.answers());
        stopping = true;
        mSandbox.app->clean();
        qInstallMessageHandler(gPreviousHandler);
        QVERIFY2(!startedAfterTheStop, "the SIP core was started after the program's stop");
        // The answer did come while the program stopped (the core was not started before it), and was dropped.
        QVERIFY2(!gLogged.filter(QStringLiteral("The program is stopping: the SIP core is not started")).isEmpty(),
                 qPrintable(gLogged.filter(QStringLiteral("[App]")).join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[]) {
    // The session bus is the test's own, which the Secret Service sets up before the core starts.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    apptest::AppSandbox sandbox(argc, argv, "tst_app_stop_at_start", QString(), true);
    AppStopAtStartTest test(sandbox);
    const int result = QTest::qExec(&test, argc, argv);
    sandbox.app.reset();
    return result;
}

#include "tst_app_stop_at_start.moc"
