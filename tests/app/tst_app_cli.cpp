#include "AppProcess.hpp"
#include "talvio/config.hh"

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
