// The program ends within a few seconds of a SIGTERM (a logout, `systemctl --user stop`, a package's upgrade)
// whatever it is doing, and what the run changed in its configuration is in the file: SIGTERM during the start on a
// user's years of data (the data-set generator's large set), an orderly end with the status 0, and while its SIP
// core's thread is stuck (its chat sound is a named pipe that nobody writes, which a message received has the thread
// open), an end that had to abandon the program, told by a warning and a failure status. Registered at a kamailio on
// 127.0.0.1.
#include "AppProcess.hpp"
#include "bridge/Termination.hpp"
#include "common/LargeDataSet.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>

class TestAppSigterm : public QObject {
    Q_OBJECT

    // Waits for the text in the program's output.
    static bool waitForText(QProcess *process, QByteArray &output, const QByteArray &text, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (!output.contains(text) && timer.elapsed() < timeoutMs && process->state() != QProcess::NotRunning) {
            process->waitForReadyRead(100);
            output += process->readAll();
        }
        return output.contains(text);
    }

    // A thread of the process waits in the opening of a named pipe for its writer (the kernel's name of the wait).
    static bool threadWaitsForAWriter(qint64 pid) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile wait(tasks + QStringLiteral("/%1/wchan").arg(task));
            if (wait.open(QIODevice::ReadOnly) && wait.readAll() == "wait_for_partner") return true;
        }
        return false;
    }

private Q_SLOTS:
    void endsWithinSeconds_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("coreStuck");
        QTest::newRow("during a long start") << "large" << false;
        QTest::newRow("the SIP core's thread stuck") << "empty" << true;
    }
    void endsWithinSeconds() {
        QFETCH(QString, set);
        QFETCH(bool, coreStuck);
        AppSandbox sandbox;
        largedata::DataSet data;
        QString error;
        const QString config = sandbox.path("config") + "/BrevanePBX";
        QVERIFY2(data.make(config, sandbox.path("data") + "/BrevanePBX", error, set), qPrintable(error));
        const QString rc = config + "/talviorc";
        const QString sound = sandbox.path("tmp") + "/chat-sound.wav";
        if (coreStuck) {
            QCOMPARE(::mkfifo(QFile::encodeName(sound).constData(), 0600), 0);
            QFile file(rc);
            QVERIFY(file.open(QIODevice::Append));
            file.write("[ui]\nchat_sound_notification_file=" + QFile::encodeName(sound) + "\n");
        }
        auto readConfig = [&rc]() {
            QFile file(rc);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // What the program sets in its configuration at the start is in the file only once it has saved it.
        QVERIFY(!readConfig().contains("rc_version="));

        std::unique_ptr<QProcess> program(sandbox.process({}));
        program->start();
        QVERIFY(program->waitForStarted());
        QByteArray output;
        QVERIFY2(waitForText(program.get(), output, "Core global state changed : 2", brevane::test::WaitCeilingMs),
                 output.right(3000).constData());
        if (coreStuck) {
            QTRY_VERIFY(data.registered());
            largedata::MessageProbe probe(data.registrar.port, data.accountAddress());
            QVERIFY(probe.start(1, 1000));
            QTRY_VERIFY2(threadWaitsForAWriter(program->processId()), "the SIP core's thread did not open the sound");
        }

        QElapsedTimer sinceSignal;
        sinceSignal.start();
        QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
        const bool ended = program->waitForFinished(brevane::test::WaitCeilingMs);
        const qint64 elapsed = sinceSignal.elapsed();
        output += program->readAll();
        if (!ended) program->kill();
        if (coreStuck) {
            // Whatever the program left waiting there gets its writer.
            const int writer = ::open(QFile::encodeName(sound).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) ::close(writer);
        }
        program->waitForFinished(5000);
        qInfo("ended %lld ms after SIGTERM", elapsed);
        QVERIFY2(ended, output.right(3000).constData());
        // Within a few seconds: the guard's grace and its time to save, and a margin for a busy machine.
        QVERIFY2(elapsed < 8000, qPrintable(QString("%1 ms").arg(elapsed)));
        // Busy only with its start, the program ends in order, before its guard has to end it; with its SIP core's
        // thread stuck, the guard ends it, and says so.
        QVERIFY2(output.contains("warning: the program did not end in time after the request to end") == coreStuck,
                 output.right(3000).constData());
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), coreStuck ? termination::ForcedEndStatus : 0);
        const QByteArray saved = readConfig();
        QVERIFY2(saved.contains("rc_version="), saved.constData());
        QVERIFY(saved.contains("[proxy_0]"));
    }
};

QTEST_GUILESS_MAIN(TestAppSigterm)
#include "tst_app_sigterm.moc"
