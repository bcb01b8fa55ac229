#include "AppProcess.hpp"
#include "common/KamailioRegistrar.hpp"
#include "talvio/config.hh"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// The command line of the program as a user meets it: help and version texts, errors,
// exit codes; then a normal start and an orderly stop.
class TestAppCli : public QObject {
    Q_OBJECT

private:
    // Waits for the text to appear in the output at or after `from`.
    static bool waitForText(QProcess *process, QByteArray &output, const QByteArray &text, int timeoutMs,
                            qsizetype from = 0) {
        QElapsedTimer timer;
        timer.start();
        while (output.indexOf(text, from) < 0 && timer.elapsed() < timeoutMs) {
            if (process->state() == QProcess::NotRunning) break;
            process->waitForReadyRead(200);
            output += process->readAll();
        }
        output += process->readAll();
        return output.indexOf(text, from) >= 0;
    }

private Q_SLOTS:
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("unexpected");

        const QStringList help = {QStringLiteral("Usage:"),
                                  QStringLiteral("[options] [command]"),
                                  QStringLiteral("A free and open source SIP video-phone."),
                                  QStringLiteral("-h, --help"),
                                  QStringLiteral("Show this help"),
                                  QStringLiteral("-v, --version"),
                                  QStringLiteral("Show app version"),
                                  QStringLiteral("--fetch-config <URL, path or file>"),
                                  QStringLiteral("Specify the Brevane PBX configuration"),
                                  QStringLiteral("--minimized"),
                                  QStringLiteral("-V, --verbose"),
                                  QStringLiteral("--qt-logs-only"),
                                  QStringLiteral("Print only logs from the application"),
                                  QStringLiteral("Send an order to the application towards")};
        const QStringList version = {QStringLiteral("BrevanePBX 2.0.70")};

        QTest::newRow("long version") << QStringList{"--version"} << 0 << version << QStringList{"Usage:"};
        QTest::newRow("short version") << QStringList{"-v"} << 0 << version << QStringList{"Usage:"};
        QTest::newRow("long help") << QStringList{"--help"} << 0 << help << QStringList{"talvio", "BrevanePBX 2.0.70"};
        QTest::newRow("short help") << QStringList{"-h"} << 0 << help << QStringList{"BrevanePBX 2.0.70"};
        QTest::newRow("help wins over version")
                << QStringList{"--version", "--help"} << 0 << help << QStringList{"BrevanePBX 2.0.70"};
        QTest::newRow("upper-case V is verbose, not version")
                << QStringList{"-V", "-v"} << 0 << version << QStringList{"Usage:"};
        QTest::newRow("version after a command") << QStringList{"show", "-v"} << 0 << version << QStringList{};
        QTest::newRow("unknown long option")
                << QStringList{"--bogus"} << 1 << QStringList{"Unknown option 'bogus'"} << QStringList{"Usage:"};
        QTest::newRow("unknown short option")
                << QStringList{"-x"} << 1 << QStringList{"Unknown option 'x'"} << QStringList{};
        QTest::newRow("fetch-config without value")
                << QStringList{"--fetch-config"} << 1 << QStringList{"Missing value after '--fetch-config'"}
                << QStringList{};
        QTest::newRow("fetch-config with value and version")
                << QStringList{"--fetch-config=https://127.0.0.1/x.xml", "--version"} << 0 << version << QStringList{};
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, unexpected);

        AppSandbox sandbox;
        QScopedPointer<QProcess> process(sandbox.process(arguments, nullptr, false));
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start();
        QVERIFY(process->waitForFinished(30000));
        const QString standardOutput = QString::fromUtf8(process->readAllStandardOutput());
        const QString output = standardOutput + QString::fromUtf8(process->readAllStandardError());
        // The answer comes alone: no log line before or after it.
        if (exitCode == 0 && expected.size() == 1)
            QVERIFY2(output == expected.first() + QLatin1Char('\n'), qPrintable(output));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(process->exitCode() == exitCode, qPrintable(output));
        for (const auto &text : expected)
            QVERIFY2(output.contains(text), qPrintable(text + QStringLiteral(" missing in:\n") + output));
        // The usage line names the program by its path, which says nothing about what was printed.
        const QString withoutProgram = QString(output).remove(process->program());
        for (const auto &text : unexpected)
            QVERIFY2(!withoutProgram.contains(text, Qt::CaseInsensitive),
                     qPrintable(text + QStringLiteral(" unexpected in:\n") + output));
        // Nothing is started when the command line ends the process.
        QVERIFY(!output.contains(QStringLiteral("Starting Thread")));
    }

    // Without any display: help and version answer alone; a start says in one line what is missing and how to run
    // anyway, and ends with 1.
    void withoutDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0;
        QTest::newRow("start") << QStringList{} << 1;
    }
    void withoutDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        AppSandbox sandbox;
        QScopedPointer<QProcess> process(sandbox.process(arguments, nullptr, false));
        auto env = sandbox.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process->setProcessEnvironment(env);
        process->start();
        QVERIFY(process->waitForFinished(30000));
        const QString output = QString::fromUtf8(process->readAll());
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(process->exitCode() == exitCode, qPrintable(output));
        if (exitCode == 0) {
            QCOMPARE(output, QStringLiteral("BrevanePBX 2.0.70\n"));
        } else {
            QCOMPARE(output.count(QLatin1Char('\n')), 1);
            QVERIFY2(output.contains(QStringLiteral("xvfb-run")) && output.contains(QStringLiteral("offscreen")),
                     qPrintable(output));
        }
    }

    // A normal start creates the core, shows the main window, and a termination request
    // ends the GUI loop and runs the orderly shutdown.
    // Started from another folder than its own, the program finds its sounds (the SIP core's resource folder, in
    // the build folder as in an installation), and its log names nothing of Windows and nothing wrong with where it
    // was started from.
    void startAndStop() {
        AppSandbox sandbox;
        QScopedPointer<QProcess> process(sandbox.process({}));
        process->setWorkingDirectory(sandbox.path("home"));
        process->start();
        QVERIFY(process->waitForStarted());
        QByteArray output;
        QVERIFY2(waitForText(process.get(), output, "Openning window", 30000), output.constData());
        QVERIFY(output.contains("[App]: Starting Core"));
        QVERIFY(output.contains("[Main] Running application"));
        const QRegularExpression resources(QStringLiteral("Set `TopResources` factory path: `([^`]*)`"));
        const auto found = resources.match(QString::fromUtf8(output));
        QVERIFY2(found.hasMatch(), output.constData());
        const QDir top(found.captured(1));
        QVERIFY2(top.isAbsolute(), qPrintable(top.path()));
        for (const char *sound : {"sounds/talvio/incoming_chat.wav", "sounds/talvio/rings/classic.wav"})
            QVERIFY2(QFileInfo(top.filePath(QLatin1String(sound))).size() > 1000, sound);
        for (const char *foreign : {"CLSID", "AUMID", ".exe", "location is not correct"})
            QVERIFY2(!output.contains(foreign), foreign);
        process->terminate();
        QVERIFY(process->waitForFinished(30000));
        output += process->readAll();
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(process->exitCode() == 0, output.constData());
        QVERIFY2(output.contains("[Main] Exiting app with the code : 0"), output.constData());
        // The core is stopped on its own thread (accounts unregister, databases close) before the thread ends.
        QVERIFY2(output.contains("[App]: SIP core stopped"), output.constData());
    }

    // A provisioning address given on this process's own command line is applied without
    // a question; the core restarts in place (same model, same settings, same window) and
    // the command is not run a second time.
    void fetchConfigRestartsTheCoreInPlace() {
        AppSandbox sandbox;
        const QString config = sandbox.path("home") + QStringLiteral("/provisioning.xml");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<config xmlns=\"" +
                   QByteArray(talvio::Config::XmlNamespace) +
                   "\"><section name=\"ui\"><entry name=\"x\">1</entry></section></config>\n");
        file.close();
        QScopedPointer<QProcess> process(sandbox.process({QStringLiteral("--fetch-config=") + config}));
        process->start();
        QByteArray output;
        QVERIFY2(waitForText(process.get(), output, "[App]: Restarting core", 30000), output.constData());
        QVERIFY2(waitForText(process.get(), output, "[App]: Check with CliModel for commands", 30000),
                 output.constData());
        QVERIFY2(waitForText(process.get(), output, "[App]: CoreModel already exists, juste start core", 30000),
                 output.constData());
        const qsizetype restartAt = output.indexOf("[App]: Restarting core");
        QVERIFY2(waitForText(process.get(), output, "[App]: Core global state changed : 2", 30000, restartAt),
                 output.constData());
        QCOMPARE(output.count("Creating SettingsModel"), 1);
        QCOMPARE(output.count("Openning window"), 1);
        QCOMPARE(output.count("Received command from other application: `fetch-config="), 1);
        process->terminate();
        QVERIFY(process->waitForFinished(30000));
        output += process->readAll();
        QVERIFY2(process->exitCode() == 0, output.constData());
        QVERIFY(output.contains("[App]: SIP core stopped"));
    }

    // The program registered at a kamailio on 127.0.0.1, its account's message-waiting subscription going to a
    // notifier that never answers (a socket of the test that reads and says nothing): the stop waits a bounded time
    // for the un-REGISTER and the un-SUBSCRIBE, then goes, soon and cleanly.
    void quitsSoonBesideASilentNotifier() {
        kamailio::Registrar registrar;
        QString error;
        QVERIFY2(registrar.start(error), qPrintable(error));
        const int silent = ::socket(AF_INET, SOCK_DGRAM, 0);
        QVERIFY(silent >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length) == 0);
        const int silentPort = ntohs(address.sin_port);
        AppSandbox sandbox;
        QVERIFY(QDir().mkpath(sandbox.path("config") + QStringLiteral("/BrevanePBX")));
        QFile config(sandbox.path("config") + QStringLiteral("/BrevanePBX/talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // No outbound proxy: the account registers at its domain (the registrar) and subscribes straight at the
        // notifier.
        config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                                    "[proxy_0]\nreg_identity=%1\n"
                                    "reg_expires=60\nreg_sendregister=1\n"
                                    "mwi_server_uri=sip:voicemail@127.0.0.1:%2;transport=udp\n"
                                    "[auth_info_0]\nusername=alice\npasswd=%3\ndomain=127.0.0.1\n")
                             .arg(registrar.aor(QStringLiteral("alice")))
                             .arg(silentPort)
                             .arg(QString::fromLatin1(kamailio::Registrar::Password))
                             .toUtf8());
        config.close();
        QScopedPointer<QProcess> process(sandbox.process({}));
        process->start();
        QVERIFY(process->waitForStarted());
        QByteArray output;
        QVERIFY2(waitForText(process.get(), output, "registration state Ok", 30000), output.constData());
        // The subscription reaches the notifier, which keeps silent.
        QByteArray received;
        QVERIFY(QTest::qWaitFor(
                [&]() {
                    char buffer[4096];
                    const ssize_t n = ::recv(silent, buffer, sizeof(buffer), MSG_DONTWAIT);
                    if (n > 0) received += QByteArray(buffer, int(n));
                    output += process->readAll();
                    return received.contains("SUBSCRIBE sip:voicemail@");
                },
                15000));
        // The window is made and the program answers: a second start hands it "show" and it says so. (On a busy
        // machine the window's making keeps the program from its events for seconds, and a stop asked meanwhile
        // comes too late for an orderly end: the program then ends by its guard, which abandons the un-SUBSCRIBE.)
        QScopedPointer<QProcess> second(sandbox.process({}));
        second->start();
        QVERIFY(second->waitForFinished(brevane::test::WaitCeilingMs));
        QVERIFY2(waitForText(process.get(), output, "Received command from other application: `show`",
                             brevane::test::WaitCeilingMs),
                 output.right(3000).constData());
        QElapsedTimer stopping;
        stopping.start();
        process->terminate();
        QVERIFY(process->waitForFinished(brevane::test::WaitCeilingMs));
        const qint64 took = stopping.elapsed();
        output += process->readAll();
        ::close(silent);
        registrar.stop();
        QCOMPARE(process->exitCode(), 0);
        for (const char *fault :
             {"did not complete in time", "nua_shutdown not completed", "invalid nullptr parameter"})
            QVERIFY2(!output.contains(fault), fault);
        // The program's own log: the stop began, the un-SUBSCRIBE was let go after its wait of a second (not sooner),
        // then the stack's shutdown completed (it waited 5 s for the answer and did not complete while the
        // un-SUBSCRIBE was kept), and the core stopped (the program's lines and the SIP core's, which the core's
        // thread hands over, are in order each).
        const auto logged = [&output](const QByteArray &text, qsizetype from = 0) -> QPair<qsizetype, QDateTime> {
            const qsizetype at = from < 0 ? -1 : output.indexOf(text, from);
            if (at < 0) return {-1, {}};
            const qsizetype line = output.lastIndexOf('\n', at) + 1;
            return {at, QDateTime::fromString(QString::fromLatin1(output.mid(line, 24).trimmed()),
                                              QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"))};
        };
        const auto began = logged("Core global state: 3 Shutdown in progress");
        const auto released = logged("Core: 1 un-SUBSCRIBE or un-PUBLISH not answered in time", began.first);
        const auto shutDown = logged("Core: SIP stack shut down", released.first);
        QVERIFY2(shutDown.first >= 0 && output.contains("[App]: SIP core stopped"), output.right(3000).constData());
        QVERIFY2(began.second.isValid() && released.second.isValid(), output.right(6000).constData());
        const qint64 waited = began.second.msecsTo(released.second);
        qInfo("the stop took %lld ms; the un-SUBSCRIBE was let go %lld ms after it began", took, waited);
        QVERIFY2(waited >= 900, QByteArray::number(waited).constData());
    }

    // --minimized keeps the window hidden on the first creation.
    void startMinimized() {
        AppSandbox sandbox;
        QScopedPointer<QProcess> process(sandbox.process({QStringLiteral("--minimized")}));
        process->start();
        QByteArray output;
        QVERIFY2(waitForText(process.get(), output, "Stay minimized", 30000), output.constData());
        QVERIFY(!output.contains("Openning window"));
        process->terminate();
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAppCli)
#include "tst_app_cli.moc"
