/*
 * Runs the crash reporter inside a throwaway home folder and checks that a user's setting keeps it
 * off, that it is on otherwise, and that a process killed by a signal leaves a readable log. The
 * slots build on one another: Qt Test runs them in the order they are declared, and the crash
 * tests need the handler that onByDefault installs in this process. The crashes themselves happen
 * in forked children, which inherit that handler. The parent waits for the child, checks which
 * signal ended it and finds its log by the child's process id.
 */
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "bridge/crash/CrashReporter.hpp"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestCrashReporter : public QObject {
    Q_OBJECT

private:
    QTemporaryDir root;

    // Truncates the file, so a test starts from exactly the settings it writes, with nothing left
    // over from the test before.
    void writeConfig(const QByteArray &content) {
        QFile file(Paths::getConfigFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // A missing file reads as an empty array. That equals neither of the expected lines, so
    // settings that were never written fail the comparison. The folder path must already end with
    // a separator, as the name is appended directly.
    QByteArray uploadsSetting() {
        QFile file(Paths::getCrashpadDirPath() + "settings");
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        return file.readAll().trimmed();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root.isValid());
        // Redirected before any test asks for a path, so that settings, data and crash logs land
        // in the temporary folder and not in the user's own.
        qputenv("HOME", root.path().toUtf8() + "/home");
        qputenv("XDG_DATA_HOME", root.path().toUtf8() + "/data");
        qputenv("XDG_CONFIG_HOME", root.path().toUtf8() + "/config");
        // The log file names expected in onByDefault begin with this name.
        QCoreApplication::setApplicationName("BrevanePBX");
    }

    // Runs first: the switch off installs nothing.
    void switchedOffByUser() {
        writeConfig("[app]\nsend_logs_to_crashlytics=0\n");
        struct sigaction before = {};
        // With a null new action, sigaction only reads the handler in place. It is compared with
        // the one found after start().
        sigaction(SIGSEGV, nullptr, &before);
        // An announced message that never arrives fails the test, so these lines also check what
        // is logged.
        QTest::ignoreMessage(QtInfoMsg, "[CrashReporter] Starting CrashReporter");
        QTest::ignoreMessage(QtInfoMsg, "[CrashReporter] Enable CrashReporter false");
        QTest::ignoreMessage(QtInfoMsg, "[CrashReporter] Crashpad has been deactivated by user.");
        QVERIFY(!CrashReporter::start());
        QCOMPARE(uploadsSetting(), QByteArray("uploads_enabled=0"));
        QVERIFY(CrashReporter::getInstance());
        QVERIFY(!CrashReporter::getInstance()->isHandlerInstalled());
        struct sigaction current = {};
        sigaction(SIGSEGV, nullptr, &current);
        QVERIFY(current.sa_handler == before.sa_handler);
    }

    void onByDefault() {
        // The file exists but lacks send_logs_to_crashlytics, so the result comes from the default
        // and not from a missing file.
        writeConfig("[ui]\nlogs_enabled=1\n");
        QTest::ignoreMessage(QtInfoMsg, "[CrashReporter] Enable CrashReporter true");
        QTest::ignoreMessage(QtInfoMsg, "[CrashReporter] Run Crashpad");
        QVERIFY(CrashReporter::start());
        QCOMPARE(uploadsSetting(), QByteArray("uploads_enabled=1"));
        CrashReporter *reporter = CrashReporter::getInstance();
        QVERIFY(reporter->isHandlerInstalled());
        const QString logs = QDir::toNativeSeparators(QDir(Paths::getLogsDirPath()).absolutePath());
        // The comparison is by order too: the current log, the two older ones, then the
        // attachments folder.
        const QStringList expected{logs + "/BrevanePBX.log", logs + "/BrevanePBX1.log", logs + "/BrevanePBX2.log",
                                   Paths::getCrashpadAttachmentsDirPath()};
        QCOMPARE(reporter->getAttachments(), expected);
        // Switching on again does not add the attachments folder a second time.
        QVERIFY(CrashReporter::enable(true));
        QCOMPARE(reporter->getAttachments(), expected);
    }

    void fatalSignalWritesCrashLog_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("segv") << SIGSEGV << "SIGSEGV";
        QTest::newRow("abort") << SIGABRT << "SIGABRT";
        QTest::newRow("fpe") << SIGFPE << "SIGFPE";
        QTest::newRow("bus") << SIGBUS << "SIGBUS";
    }
    void fatalSignalWritesCrashLog() {
        QFETCH(int, signal);
        QFETCH(QString, name);
        QVERIFY(CrashReporter::getInstance() && CrashReporter::getInstance()->isHandlerInstalled());
        // Empties the stdio buffers before the fork. Otherwise the child would start with a copy
        // of the pending output, which could then be printed twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // A core limit of zero keeps the deliberate crash from leaving a core dump behind.
            struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (signal == SIGSEGV) {
                // The pointer itself is volatile, so the compiler can't assume that it is null,
                // and so is its target, so the store can't be dropped.
                volatile int *volatile nowhere = nullptr;
                *nowhere = 1; // A real fault, not only a raised signal.
            }
            raise(signal);
            // Reached if the signal did not end the child; the parent's WIFSIGNALED check then
            // fails. _exit also skips the destructors, which would delete the temporary folder
            // while the parent still needs it.
            _exit(0);
        }
        int status = 0;
        // Blocks until the child is gone, so its log is complete when it is read below.
        QCOMPARE(waitpid(child, &status, 0), child);
        // The signal still ends the process as it would have.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);

        const QStringList logs = crashLogsOf(child);
        QCOMPARE(logs.size(), 1);
        QFile log(logs.first());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(log.readAll());
        QVERIFY2(text.contains(QString("signal: %1 (%2)").arg(signal).arg(name)), qPrintable(text));
        QVERIFY(QRegularExpression("time: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} UTC").match(text).hasMatch());
        QVERIFY(text.contains(QString("pid: %1").arg(child)));
        QVERIFY(text.contains("backtrace:\n"));
        QVERIFY(text.count('\n') > 6); // At least a few frames.
        QCOMPARE(int(log.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup)), 0);
    }

    // A stack overflow on the SIP-core thread (not only on the GUI thread) still writes its crash log: the handler
    // needs a stack of its own there too.
    void stackOverflowOnTheSipCoreThreadWritesCrashLog() {
        QVERIFY(CrashReporter::getInstance() && CrashReporter::getInstance()->isHandlerInstalled());
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            Thread thread;
            thread.start();
            // The context appears some time after start(), so the child polls for it before
            // posting anything.
            while (!thread.getContext())
                QThread::msleep(5);
            QMetaObject::invokeMethod(thread.getContext(), []() { overflow(1); });
            // Gives the other thread time to overflow, which ends the whole process. If nothing
            // happens in 20 seconds, the normal exit makes the parent's check fail.
            QThread::sleep(20);
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        QCOMPARE(crashLogsOf(child).size(), 1);
    }

private:
    // The crash logs the process wrote (full paths).
    static QStringList crashLogsOf(pid_t process) {
        QDir crashDir(Paths::getCrashpadDirPath());
        QStringList paths;
        // The process id ends the file name: for process 4321 the pattern is crash-*-4321.log.
        // entryList gives bare names, so the folder is put back in front.
        for (const QString &name : crashDir.entryList({QString("crash-*-%1.log").arg(process)}, QDir::Files))
            paths << crashDir.filePath(name);
        return paths;
    }
    // Deep enough to overflow any thread's stack; the volatile buffer keeps each frame.
    static int overflow(int depth) {
        volatile char frame[4096];
        frame[0] = char(depth);
        // The addition after the call keeps this from being a tail call that could reuse one
        // frame. At 4 KiB or more a call, a stack of 8 MiB is used up after about 2000 calls.
        return overflow(depth + 1) + frame[0];
    }
};

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "tst_crashreporter.moc"
