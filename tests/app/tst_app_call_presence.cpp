// The presence that calls imply, in the program itself: registered at a kamailio on 127.0.0.1 with an account that
// publishes its presence, the program places a call to a second SIP core there, which answers, then hangs up. The
// account is busy while the call lasts and available again after it; the configuration file, watched by inotify, is
// written once for each of these changes, not at every state of the call.
#include "AppProcess.hpp"
#include "PbxCallScene.hpp"

#include "talvio/talvio.hh"

#include <QScopeGuard>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Counts the times a file of the folder is written as the SIP core writes its configuration: a temporary file of its
// own name beside it (name.XXXXXX), renamed onto it. The renames away from the temporary names are counted: their
// names differ, so that the kernel keeps each (it merges an event into the one before it that is the same and still
// unread, as the renames onto the file are).
class WrittenFile {
public:
    WrittenFile(const QString &folder, const QString &name) : mPrefix(name.toLocal8Bit() + '.') {
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mFd >= 0) mWatch = inotify_add_watch(mFd, QFile::encodeName(folder).constData(), IN_MOVED_FROM);
    }
    ~WrittenFile() {
        if (mFd >= 0) ::close(mFd);
    }
    bool watching() const { return mFd >= 0 && mWatch >= 0; }
    int writes() {
        alignas(inotify_event) char buffer[4096];
        ssize_t size;
        while ((size = ::read(mFd, buffer, sizeof buffer)) > 0)
            for (char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && QByteArray(event->name).startsWith(mPrefix)) ++mWrites;
                at += sizeof(inotify_event) + event->len;
            }
        return mWrites;
    }

private:
    QByteArray mPrefix;
    int mFd = -1;
    int mWatch = -1;
    int mWrites = 0;
};
} // namespace

class TestAppCallPresence : public QObject {
    Q_OBJECT

    // The presence requests that reached the account's model so far (its log lines), for that presence.
    static int presenceRequests(QProcess *program, QByteArray &output, const QByteArray &presence) {
        output += program->readAll();
        return int(output.count("presence set request to: " + presence));
    }

private Q_SLOTS:
    void writtenOncePerChange() {
        apptest::PbxCallScene pbx;
        QString error;
        QVERIFY2(pbx.start(error), qPrintable(error));
        auto &registrar = pbx.registrar;
        auto &peer = pbx.peer;

        AppSandbox sandbox;
        const QString folder = sandbox.path("config") + QStringLiteral("/BrevanePBX");
        QVERIFY(pbx.writeConfiguration(sandbox.path("config"), {}, QStringLiteral("publish=1\n")));
        QScopedPointer<QProcess> program(sandbox.process({}));
        const auto stop = qScopeGuard([&]() {
            if (program->state() == QProcess::NotRunning) return;
            program->kill();
            program->waitForFinished(30000);
        });
        program->start();
        QVERIFY(program->waitForStarted());
        QByteArray output;
        QVERIFY2(pbx.waitForText(program.get(), output, "registration state Ok"), output.constData());

        WrittenFile written(folder, QStringLiteral("talviorc"));
        QVERIFY(written.watching());
        const int busyBefore = presenceRequests(program.get(), output, "Busy");
        const int onlineBefore = presenceRequests(program.get(), output, "Online");
        QScopedPointer<QProcess> link(sandbox.process({registrar.aor(QStringLiteral("bob"))}));
        link->start();
        QVERIFY(link->waitForFinished(30000));
        auto call = peer.incoming();
        QVERIFY2(call, (output += program->readAll()).constData());
        QCOMPARE(call->accept(), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::StreamsRunning);
        QTRY_VERIFY(presenceRequests(program.get(), output, "Busy") > busyBefore);
        QCOMPARE(call->terminate(), 0);
        QTRY_VERIFY(call->getState() == talvio::Call::State::Released);
        QTRY_VERIFY(presenceRequests(program.get(), output, "Online") > onlineBefore);
        // What the end of the call still writes has arrived well within the span.
        QTest::qWait(1500);
        const int writes = written.writes();
        qInfo("The configuration file was written %d times for the call", writes);
        QCOMPARE(presenceRequests(program.get(), output, "Busy"), busyBefore + 1);
        QCOMPARE(presenceRequests(program.get(), output, "Online"), onlineBefore + 1);
        QCOMPARE(writes, 2);

        program->terminate();
        QVERIFY(program->waitForFinished(30000));
        QCOMPARE(program->exitCode(), 0);
        peer.stop();
    }
};

QTEST_GUILESS_MAIN(TestAppCallPresence)
#include "tst_app_call_presence.moc"
