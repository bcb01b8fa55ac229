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
#include <QVector>

#include <cstdlib>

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

// What the server's speaker plays, as the test hears it: parec on the speaker's monitor, 16-bit mono at 16 kHz (the
// monitor gives silence while nothing plays). Made after the server started (it reaches it through PULSE_SERVER).
class SpeakerListener {
public:
    static constexpr int Rate = 16000;
    // A sample this loud or louder (about -30 dBFS) is sound.
    static constexpr int Loud = 1000;

    ~SpeakerListener() { stop(); }

    bool start() {
        mParec.start(QStringLiteral("parec"), {QStringLiteral("--device=speaker.monitor"), QStringLiteral("--raw"),
                                               QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                               QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
        return mParec.waitForStarted(5000);
    }
    void stop() {
        if (mParec.state() == QProcess::NotRunning) return;
        mParec.kill();
        mParec.waitForFinished(5000);
    }
    // Forgets what was heard so far.
    void clear() {
        read();
        mLoud = false;
        mSamples = 0;
        mKept.clear();
    }
    // Listens until the speaker has been quiet for the span (what it played before is over, a stream that ended
    // leaving what it had buffered), then forgets what it heard. False when it was never quiet that long.
    bool drain(int quietMs = 500) {
        QElapsedTimer timer;
        timer.start();
        read();
        while (mQuiet < qint64(Rate) * quietMs / 1000 && timer.elapsed() < brevane::test::WaitCeilingMs &&
               mParec.state() == QProcess::Running) {
            mParec.waitForReadyRead(50);
            read();
        }
        const bool quiet = mQuiet >= qint64(Rate) * quietMs / 1000;
        clear();
        return quiet;
    }
    // Whether sound came since the last clear(), without waiting.
    bool heard() { return read(); }
    // True once sound was heard since the last clear(), waiting up to the ceiling.
    bool waitForSound(int ceilingMs = brevane::test::WaitCeilingMs) {
        QElapsedTimer timer;
        timer.start();
        while (!read() && timer.elapsed() < ceilingMs && mParec.state() == QProcess::Running)
            mParec.waitForReadyRead(50);
        return mLoud;
    }
    // The samples heard since the last clear().
    qint64 samples() const { return mSamples; }
    // Listens for the span (ms) and gives every sample heard since the last clear(), in order.
    QVector<qint16> listen(int spanMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < spanMs && mParec.state() == QProcess::Running) {
            mParec.waitForReadyRead(20);
            read();
        }
        read();
        return mKept;
    }

    // The playback streams that the server plays right now; -1 when it cannot be asked.
    static int playingStreams() {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
            return -1;
        const QByteArray listed = pactl.readAllStandardOutput().trimmed();
        return listed.isEmpty() ? 0 : int(listed.count('\n')) + 1;
    }

private:
    // Reads what came; true once a loud sample was among it since the last clear().
    bool read() {
        mPending += mParec.readAllStandardOutput();
        const qsizetype whole = mPending.size() / 2 * 2;
        for (qsizetype i = 0; i < whole; i += 2) {
            const auto sample = qint16(quint8(mPending[i]) | quint8(mPending[i + 1]) << 8);
            mKept.append(sample);
            if (std::abs(int(sample)) >= Loud) {
                mLoud = true;
                mQuiet = 0;
            } else {
                ++mQuiet;
            }
        }
        mSamples += whole / 2;
        mPending.remove(0, whole);
        return mLoud;
    }

    QProcess mParec;
    QByteArray mPending;
    // What was heard since the last clear().
    QVector<qint16> mKept;
    qint64 mSamples = 0;
    // The quiet samples heard since the last loud one.
    qint64 mQuiet = 0;
    bool mLoud = false;
};

} // namespace coretest

// Skips the current test function for want of the sound server, or fails it when the run requires the server.
#define BREVANE_SKIP_WITHOUT_SOUND_SERVER(reason)                                                                      \
    do {                                                                                                               \
        if (coretest::LoopbackSoundServer::required())                                                                 \
            QFAIL(qPrintable(QStringLiteral("the test's sound server is required: %1").arg(reason)));                  \
        QSKIP(qPrintable(reason));                                                                                     \
    } while (false)
