// The end the session asks for (SIGTERM) within a bound whatever the program is doing: a child process whose main
// thread is busy receives the signal; after the grace, what its savers save is saved and it ends with a failure
// status and a warning, also when a saver itself never returns; a program whose orderly end comes in time ends as it
// ends it, without a word of the guard.
#include "bridge/Termination.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// Set by the handler, whichever thread of the child the signal lands on.
volatile sig_atomic_t gSignalled = 0;
void onSignal(int) {
    gSignalled = 1;
    termination::requested();
}

void writeFile(const QByteArray &path, const char *text, int flags = O_TRUNC) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | flags | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] auto written = ::write(fd, text, strlen(text));
    ::close(fd);
}

QByteArray gExitHandlerFile;
void onExitHandler() { writeFile(gExitHandlerFile, "exit handlers ran"); }

// What the child's main thread does once it asked for the signal.
enum class Child { Busy, BusyAndASaverStuck, EndsInTime };
} // namespace

class TestTermination : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

private Q_SLOTS:
    void endsWithinItsGrace_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<bool>("warned");
        QTest::newRow("main thread busy")
                << int(Child::Busy) << termination::ForcedEndStatus << QByteArray("saved") << true;
        QTest::newRow("a saver that never returns")
                << int(Child::BusyAndASaverStuck) << termination::ForcedEndStatus << QByteArray("saved") << true;
        QTest::newRow("orderly end in time") << int(Child::EndsInTime) << 3 << QByteArray() << false;
    }
    void endsWithinItsGrace() {
        QFETCH(int, kind);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, saved);
        QFETCH(bool, warned);
        constexpr int Grace = 500;
        const QByteArray file = QFile::encodeName(mDir.filePath(QString::number(kind)));
        const QByteArray errors = file + ".stderr";
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            // What the guard says goes to the standard error.
            const int errorsFd = ::open(errors.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errorsFd >= 0) ::dup2(errorsFd, STDERR_FILENO);
            termination::install(Grace);
            // The lock the busy thread holds: a saver that takes it never returns.
            static std::mutex held;
            held.lock();
            termination::addSaver([file]() { writeFile(file, "saved"); });
            if (Child(kind) == Child::BusyAndASaverStuck) termination::addSaver([]() { std::lock_guard lock(held); });
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            sigaction(SIGTERM, &action, nullptr);
            [[maybe_unused]] auto told = ::write(ready[1], "r", 1);
            if (Child(kind) == Child::EndsInTime) {
                // The orderly end: a little work after the request, well within the grace.
                while (!gSignalled)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                std::this_thread::sleep_for(std::chrono::milliseconds(Grace / 5));
                termination::finished();
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * Grace));
                _exit(3);
            }
            for (;;) // busy for good, as a thread making a list of a million rows
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        QCOMPARE(::kill(child, SIGTERM), 0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 && sinceSignal.elapsed() < brevane::test::WaitCeilingMs)
            QTest::qWait(10);
        const qint64 elapsed = sinceSignal.elapsed();
        if (ended == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        QCOMPARE(ended, child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), exitCode);
        // The grace and the savers' time, and a margin for a busy machine.
        QVERIFY2(elapsed < Grace + termination::SaveMs + 2000, qPrintable(QString("%1 ms").arg(elapsed)));
        QFile written(QFile::decodeName(file));
        QCOMPARE(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), saved);
        QFile said(QFile::decodeName(errors));
        const QByteArray told = said.open(QIODevice::ReadOnly) ? said.readAll() : QByteArray();
        QVERIFY2(told.contains("warning: the program did not end in time") == warned, told.constData());
    }

    // The end of a program whose display went: the render thread and the GUI thread ask for it together. The
    // savers run once, the process ends with the status asked, and none of its exit handlers runs (the other
    // threads may still use what they would destroy).
    void endsAtOnceFromTwoThreads() {
        const QByteArray saved = QFile::encodeName(mDir.filePath(QStringLiteral("at-once-saved")));
        const QByteArray handlers = QFile::encodeName(mDir.filePath(QStringLiteral("at-once-handlers")));
        std::fflush(nullptr);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            gExitHandlerFile = handlers;
            std::atexit(onExitHandler);
            termination::addSaver([saved]() { writeFile(saved, "saved;", O_APPEND); });
            std::atomic<bool> go{false};
            std::thread first([&go]() {
                while (!go.load()) {
                }
                termination::endAtOnce(5);
            });
            std::thread second([&go]() {
                while (!go.load()) {
                }
                termination::endAtOnce(6);
            });
            go.store(true);
            first.join();
            second.join();
            std::exit(0); // never reached: the process ended on one of the threads
        }
        int status = 0;
        QElapsedTimer since;
        since.start();
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 && since.elapsed() < brevane::test::WaitCeilingMs)
            QTest::qWait(10);
        if (ended == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        QCOMPARE(ended, child);
        QVERIFY(WIFEXITED(status));
        QVERIFY2(WEXITSTATUS(status) == 5 || WEXITSTATUS(status) == 6,
                 qPrintable(QString::number(WEXITSTATUS(status))));
        QFile written(QFile::decodeName(saved));
        QCOMPARE(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), QByteArray("saved;"));
        QVERIFY(!QFile::exists(QFile::decodeName(handlers)));
    }
};

QTEST_GUILESS_MAIN(TestTermination)
#include "tst_termination.moc"
