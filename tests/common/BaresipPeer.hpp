#pragma once
// Debian's baresip as a peer of a call test, on 127.0.0.1 with a folder of its own: it answers every call at once
// (G.711 u-law), calls when told to at its start, says what a WAV file holds (played once, at 8 kHz), and writes what
// it hears to a WAV file of its folder, which a test can read while the call goes on (as it decodes each packet). What
// it plays goes to an audio bridge of its own, which takes it at real time: ALSA's null device takes sound as fast as
// it is given, and baresip spent a whole processor filling it through every call. It leaves the call when it is
// stopped, as a party that hangs up; pause() makes it a party out of reach (it answers nothing until resume()).

#include "talvio/TalvioTestSupport.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <csignal>
#include <cstdint>
#include <memory>

namespace coretest {

class BaresipPeer {
public:
    ~BaresipPeer() { stop(); }

    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("baresip")).isEmpty(); }

    // Starts it as the user in the folder, saying the sound file, under the display name when one is given; the
    // commands run once it is up (baresip's own, "/dial <address>" to call); false when it does not get ready
    // (error() says why). Given a registrar's address of record for the user and its password, it registers there
    // (and is ready once the registrar took it), so that a call through the registrar reaches it.
    bool start(const QString &folder, const QString &user, const QString &soundFile, const QStringList &commands = {},
               const QString &displayName = {}, const QString &registeredAs = {}, const QString &password = {}) {
        stop();
        mFolder = folder;
        mUser = user;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/dump"));
        mPort = std::make_unique<talvio_test::PortReservation>(2, true);
        QFile config(folder + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly)) return fail(QStringLiteral("its configuration cannot be written"));
        config.write(QStringLiteral("poll_method epoll\n"
                                    "sip_listen 127.0.0.1:%1\n"
                                    "audio_player aubridge,%4\n"
                                    "audio_alert aubridge,%4\n"
                                    "audio_source aufile,%2\n"
                                    "rtp_ports 30000-40000\n"
                                    "module_path /usr/lib/baresip/modules\n"
                                    "module g711.so\nmodule aufile.so\nmodule sndfile.so\nmodule aubridge.so\n"
                                    "module_app account.so\nmodule_app menu.so\n"
                                    "snd_path %3\n")
                             .arg(mPort->port())
                             .arg(soundFile, folder + QStringLiteral("/dump"), user)
                             .toUtf8());
        config.close();
        QFile accounts(folder + QStringLiteral("/accounts"));
        if (!accounts.open(QIODevice::WriteOnly)) return fail(QStringLiteral("its accounts cannot be written"));
        const QString name = displayName.isEmpty() ? QString() : QStringLiteral("\"%1\" ").arg(displayName);
        const QString account =
                registeredAs.isEmpty()
                        ? QStringLiteral("<sip:%1@127.0.0.1>;regint=0").arg(user)
                        : QStringLiteral("<%1>;auth_user=%2;auth_pass=%3;regint=60").arg(registeredAs, user, password);
        accounts.write(QStringLiteral("%1%2;answermode=auto;audio_codecs=PCMU\n").arg(name, account).toUtf8());
        accounts.close();
        mPort->release();
        // What it prints goes to a file, line by line, so that it is there when a test fails.
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.setStandardOutputFile(folder + QStringLiteral("/output.txt"));
        QStringList arguments{QStringLiteral("-oL"), QStringLiteral("baresip"), QStringLiteral("-f"), folder};
        for (const QString &command : commands)
            arguments << QStringLiteral("-e") << command;
        mProcess.start(QStringLiteral("stdbuf"), arguments);
        if (!mProcess.waitForStarted(5000)) return fail(QStringLiteral("it does not start"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000 && mProcess.state() == QProcess::Running) {
            if (output().contains("baresip is ready") && (registeredAs.isEmpty() || output().contains("200 OK")))
                return true;
            QThread::msleep(20);
        }
        return fail(QStringLiteral("it did not get ready: ") + QString::fromLocal8Bit(output()));
    }

    // Ends its calls (a BYE each) and the program.
    void stop() {
        resume();
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.terminate();
            if (!mProcess.waitForFinished(10000)) {
                mProcess.kill();
                mProcess.waitForFinished(5000);
            }
        }
        mPort.reset();
    }

    // Stops and continues the program: while stopped it answers no request and sends nothing.
    void pause() {
        if (mProcess.state() == QProcess::Running && ::kill(pid_t(mProcess.processId()), SIGSTOP) == 0) mPaused = true;
    }
    void resume() {
        if (mPaused && mProcess.state() != QProcess::NotRunning) ::kill(pid_t(mProcess.processId()), SIGCONT);
        mPaused = false;
    }

    QString address() const { return QStringLiteral("sip:%1@127.0.0.1:%2").arg(mUser).arg(mPort ? mPort->port() : 0); }
    QString error() const { return mError; }
    QByteArray output() const {
        QFile file(mFolder + QStringLiteral("/output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // What it heard so far in its call (the samples of the WAV file it writes, mono); empty before the call. *rate
    // takes their rate.
    QVector<int16_t> heard(int *rate) const {
        const auto files =
                QDir(mFolder + QStringLiteral("/dump")).entryList({QStringLiteral("*-dec.wav")}, QDir::Files);
        QVector<int16_t> samples;
        *rate = 8000;
        if (files.isEmpty()) return samples;
        QFile file(mFolder + QStringLiteral("/dump/") + files.first());
        if (!file.open(QIODevice::ReadOnly)) return samples;
        const QByteArray bytes = file.readAll();
        // The data of a file still being written: its header says no size yet.
        const int format = int(bytes.indexOf("fmt "));
        const int data = int(bytes.indexOf("data"));
        if (format < 0 || data < 0 || bytes.size() < format + 16) return samples;
        const auto le = [&bytes](int at, int size) {
            quint32 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = value << 8 | quint8(bytes[at + i]);
            return value;
        };
        const int channels = int(le(format + 10, 2));
        *rate = int(le(format + 12, 4));
        for (int at = data + 8; at + 2 * channels <= bytes.size(); at += 2 * channels)
            samples.append(int16_t(le(at, 2)));
        return samples;
    }

private:
    bool fail(const QString &why) {
        mError = why;
        stop();
        return false;
    }

    QProcess mProcess;
    std::unique_ptr<talvio_test::PortReservation> mPort;
    QString mFolder, mUser, mError;
    bool mPaused = false;
};

} // namespace coretest
