#pragma once
// A PulseAudio sound server of the test's own, in a folder of the test, whose microphone hears what its speaker
// plays: the sink "speaker", the source "loop" (what the speaker plays, as a microphone) and the source "silence"
// (a microphone that hears nothing). The SIP core and pactl reach it through PULSE_SERVER, set by start().

#include "common/TestWaits.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace coretest {

class LoopbackSoundServer {
public:
    // The beginnings of the devices' identifiers in the SIP core's lists (the server's descriptions follow).
    static constexpr char Speaker[] = "PulseAudio: speaker ";
    static constexpr char Loop[] = "PulseAudio: loop ";
    static constexpr char Silence[] = "PulseAudio: silence ";

    ~LoopbackSoundServer() { stop(); }

    // Whether the run needs the server: the test command (scripts/test, what CI runs) sets
    // BREVANE_TEST_REQUIRE_SOUND_SERVER=1, its machine having the packages of scripts/setup. A test that cannot start
    // the server then fails (skipWithout) instead of skipping unseen.
    static bool required() { return qEnvironmentVariableIntValue("BREVANE_TEST_REQUIRE_SOUND_SERVER") == 1; }

    // False, with the reason in error(), when no server could be started.
    bool start(const QString &folder) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            mError = QStringLiteral("pulseaudio is not installed (scripts/setup installs it)");
            return false;
        }
        QDir().mkpath(folder);
        const QString socket = QDir(folder).filePath(QStringLiteral("native"));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
        mServer.setProcessEnvironment(environment);
        mServer.setProcessChannelMode(QProcess::MergedChannels);
        mServer.setStandardOutputFile(QDir(folder).filePath(QStringLiteral("server.txt")));
        mServer.start(program,
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disable-shm=true"), QStringLiteral("--use-pid-file=false"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speaker"), QStringLiteral("-L"),
                       QStringLiteral("module-remap-source master=speaker.monitor source_name=loop"),
                       QStringLiteral("-L"), QStringLiteral("module-null-source source_name=silence")});
        if (!mServer.waitForStarted(5000)) {
            mError = QStringLiteral("pulseaudio does not start");
            return false;
        }
        // Listening once its socket is there (it answers once every module given is loaded); a server that ended, or
        // the generous ceiling of the tests' waits, ends the wait.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < brevane::test::WaitCeilingMs && !QFile::exists(socket) &&
               mServer.state() == QProcess::Running && !mServer.waitForFinished(20)) {
        }
        if (!QFile::exists(socket)) {
            stop();
            QFile output(QDir(folder).filePath(QStringLiteral("server.txt")));
            mError = QStringLiteral("the sound server does not listen; it said: ") +
                     QString::fromLocal8Bit(output.open(QIODevice::ReadOnly) ? output.readAll().right(2000)
                                                                             : QByteArray());
            return false;
        }
        qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
        return true;
    }

    void stop() {
        if (mServer.state() == QProcess::NotRunning) return;
        qunsetenv("PULSE_SERVER");
        mServer.terminate();
        if (!mServer.waitForFinished(5000)) {
            mServer.kill();
            mServer.waitForFinished(5000);
        }
    }

    QString error() const { return mError; }

private:
    QProcess mServer;
    QString mError;
};

} // namespace coretest

// Skips the current test function for want of the sound server, or fails it when the run requires the server.
#define BREVANE_SKIP_WITHOUT_SOUND_SERVER(reason)                                                                      \
    do {                                                                                                               \
        if (coretest::LoopbackSoundServer::required())                                                                 \
            QFAIL(qPrintable(QStringLiteral("the test's sound server is required: %1").arg(reason)));                  \
        QSKIP(qPrintable(reason));                                                                                     \
    } while (false)
