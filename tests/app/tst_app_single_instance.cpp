#include "AppProcess.hpp"
#include "talvio/config.hh"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

// Two starts of the program by the same user: the second hands its command line to the
// first and ends.
class TestAppSingleInstance : public QObject {
    Q_OBJECT

    struct Primary {
        QScopedPointer<QProcess> process;
        QByteArray output;

        bool waitFor(const QByteArray &text, int timeoutMs = 30000) {
            QElapsedTimer timer;
            timer.start();
            while (!output.contains(text) && timer.elapsed() < timeoutMs && process->state() != QProcess::NotRunning) {
                process->waitForReadyRead(100);
                output += process->readAll();
            }
            output += process->readAll();
            return output.contains(text);
        }
        void stop() {
            if (process->state() == QProcess::NotRunning) return;
            process->terminate();
            if (!process->waitForFinished(30000)) {
                killed = true;
                process->kill();
                process->waitForFinished();
            }
            output += process->readAll();
        }
        // Ended by itself with status 0: not killed, not crashed.
        bool endedCleanly() const {
            return !killed && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        }
        // How it ended, and the end of what it wrote (where a failed shutdown shows).
        QByteArray ending() const {
            const QByteArray how = killed ? "killed after 30 s"
                                   : process->exitStatus() == QProcess::CrashExit
                                           ? "crashed"
                                           : "exit code " + QByteArray::number(process->exitCode());
            return how + "; its last output:\n" + output.right(6000);
        }
        bool killed = false;
    };

    static void startPrimary(const AppSandbox &sandbox, Primary &primary) {
        primary.process.reset(sandbox.process({}));
        primary.process->start();
        QVERIFY(primary.process->waitForStarted());
        QVERIFY2(primary.waitFor("[Main] Running application"), primary.output.constData());
    }

    static QByteArray runSecondary(const AppSandbox &sandbox, const QStringList &arguments, int &exitCode,
                                   qint64 *elapsed = nullptr) {
        QScopedPointer<QProcess> secondary(sandbox.process(arguments));
        QElapsedTimer timer;
        timer.start();
        secondary->start();
        if (!secondary->waitForFinished(90000)) {
            secondary->kill();
            secondary->waitForFinished();
            exitCode = -100;
        } else {
            exitCode = secondary->exitCode();
        }
        if (elapsed) *elapsed = timer.elapsed();
        return secondary->readAll();
    }

private Q_SLOTS:
    void forwardsCommands_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("received");

        QTest::newRow("no argument sends show") << QStringList{} << QStringList{"show"};
        QTest::newRow("one address") << QStringList{"sip:alice@127.0.0.1"} << QStringList{"sip:alice@127.0.0.1"};
        QTest::newRow("commands in order, fetch-config last")
                << QStringList{"--fetch-config", "https://127.0.0.1:1/p.xml", "show", "--minimized"}
                << QStringList{"show", "fetch-config=https://127.0.0.1:1/p.xml"};
        QTest::newRow("fetch-config alone") << QStringList{"--fetch-config=https://127.0.0.1:1/q.xml"}
                                            << QStringList{"fetch-config=https://127.0.0.1:1/q.xml"};
        QTest::newRow("non-ascii text unchanged") << QStringList{QString::fromUtf8("sip:j\xC3\xBCrgen@127.0.0.1")}
                                                  << QStringList{QString::fromUtf8("sip:j\xC3\xBCrgen@127.0.0.1")};
    }

    void forwardsCommands() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, received);

        AppSandbox sandbox;
        Primary primary;
        startPrimary(sandbox, primary);
        if (QTest::currentTestFailed()) return;

        int exitCode = -1;
        const QByteArray secondaryOutput = runSecondary(sandbox, arguments, exitCode);
        QVERIFY2(exitCode == 0, secondaryOutput.constData());
        QVERIFY2(secondaryOutput.contains("Running secondary app success. Kill it now."), secondaryOutput.constData());
        // The secondary never starts a core or a window of its own.
        QVERIFY(!secondaryOutput.contains("Starting Core"));
        QVERIFY(!secondaryOutput.contains("Openning window"));

        qsizetype from = 0;
        for (const auto &command : received) {
            const QByteArray line =
                    QStringLiteral("Received command from other application: `%1`.").arg(command).toUtf8();
            QVERIFY2(primary.waitFor(line, 20000), (line + "\n" + primary.output).constData());
            const qsizetype at = primary.output.indexOf(line, from);
            QVERIFY2(at >= from, "commands arrived out of order");
            from = at + line.size();
        }
        // "minimized" and the other options never travel.
        QVERIFY(!primary.output.contains("Received command from other application: `--minimized`"));
        primary.stop();
        if (!primary.endedCleanly()) qWarning().noquote() << primary.ending(); // a failure's message is cut short
        QVERIFY(primary.endedCleanly());
    }

    // A provisioning address handed over by another process is never applied without the
    // user's consent: the running instance asks first, showing the address.
    void forwardedFetchConfigAsksFirst() {
        AppSandbox sandbox;
        Primary primary;
        startPrimary(sandbox, primary);
        if (QTest::currentTestFailed()) return;
        const QString config = sandbox.path("home") + QStringLiteral("/provisioning.xml");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"" +
                   QByteArray(talvio::Config::XmlNamespace) + "\"/>\n");
        file.close();
        int exitCode = -1;
        const QByteArray output = runSecondary(sandbox, {QStringLiteral("--fetch-config=") + config}, exitCode);
        QVERIFY2(exitCode == 0, output.constData());
        QVERIFY2(primary.waitFor("Asking the user to confirm remote provisioning from `"), primary.output.constData());
        QVERIFY(primary.output.contains(config.toUtf8()));
        QTest::qWait(1000);
        primary.output += primary.process->readAll();
        QVERIFY2(!primary.output.contains("[App]: Restarting core"), primary.output.constData());
        primary.stop();
        if (!primary.endedCleanly()) qWarning().noquote() << primary.ending(); // a failure's message is cut short
        QVERIFY(primary.endedCleanly());
    }

    // The primary's own command line goes through the same road, once.
    void primaryRunsItsOwnCommandOnce() {
        AppSandbox sandbox;
        Primary primary;
        primary.process.reset(sandbox.process({QStringLiteral("show")}));
        primary.process->start();
        QVERIFY(primary.waitFor("[Main] Running application"));
        QVERIFY(primary.waitFor("Received command from other application: `show`."));
        QTest::qWait(500);
        primary.output += primary.process->readAll();
        QCOMPARE(primary.output.count("Received command from other application: `show`."), 1);
        primary.stop();
    }

    // A primary that accepts the connection but never answers: the secondary gives up
    // after a bounded wait, says why and ends with a failure code.
    // Stopped while its SIP core starts: the window is then made while the program stops, and goes with the script
    // engine before the engine's report of it is handled; the program still ends cleanly. Three stops, a little later
    // each time, cover the moments around the window's making.
    void stopWhileTheCoreStarts() {
        for (int run = 0; run < 3; ++run) {
            AppSandbox sandbox;
            Primary primary;
            startPrimary(sandbox, primary);
            if (QTest::currentTestFailed()) return;
            QVERIFY2(primary.waitFor("Core global state: 1 Starting up"), primary.output.constData());
            QTest::qWait(run * 150);
            primary.stop();
            if (!primary.endedCleanly()) qWarning().noquote() << primary.ending();
            QVERIFY(primary.endedCleanly());
        }
    }

    void secondaryGivesUpOnSilentPrimary() {
        AppSandbox sandbox;
        Primary primary;
        startPrimary(sandbox, primary);
        if (QTest::currentTestFailed()) return;
        const auto pid = primary.process->processId();
        QVERIFY(::kill(pid, SIGSTOP) == 0);

        int exitCode = -1;
        qint64 elapsed = 0;
        const QByteArray output = runSecondary(sandbox, {QStringLiteral("show")}, exitCode, &elapsed);
        ::kill(pid, SIGCONT);
        QVERIFY2(exitCode != 0 && exitCode != -100, output.constData());
        // The wait is 30 s (a busy first instance may take long to answer); the
        // secondary must give up shortly after it, not hang until it is killed.
        QVERIFY2(elapsed >= 29000 && elapsed < 50000, QByteArray::number(elapsed).constData());
        QVERIFY2(output.contains("Could not hand the command `show` to the running instance"), output.constData());
        QVERIFY(!output.contains("Running secondary app success"));
        primary.stop();
    }
};

QTEST_GUILESS_MAIN(TestAppSingleInstance)
#include "tst_app_single_instance.moc"
