#pragma once
// A second SIP core on 127.0.0.1 for call tests, iterated by a timer of the test's thread: it calls the core under
// test, and answers or refuses the calls it receives. Its contact is "Bob Peer" <sip:bob@127.0.0.1:port>.

#include "common/CallStates.hpp"
#include "common/LoopbackPorts.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

namespace coretest {

class PeerCore {
public:
    // Writes its configuration in the folder, starts the core and its iteration. With a sound file, that file is
    // what its microphone says (over and over) in its calls.
    bool start(const QTemporaryDir &dir, const QString &captureFile = QString()) {
        // The port was free a moment ago; another test's socket may take it meanwhile: then another one.
        for (int attempt = 0; attempt < 5; ++attempt) {
            mPort = loopback::unusedPort(SOCK_DGRAM);
            QFile config(dir.filePath("peer.rc"));
            if (!config.open(QIODevice::WriteOnly)) return false;
            config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=-1\n"
                                        "contact=\"Bob Peer\" <sip:bob@127.0.0.1:%1>\n[storage]\nuri=%2\n")
                                 .arg(mPort)
                                 .arg(dir.filePath("peer.db"))
                                 .toUtf8());
            if (!captureFile.isEmpty())
                config.write(QStringLiteral("[sound]\nfile_capture_device=%1\n").arg(captureFile).toUtf8());
            config.close();
            mCore = talvio::Factory::get()->createCore(dir.filePath("peer.rc").toStdString(), "", nullptr);
            if (mCore && mCore->start() == 0) {
                if (!captureFile.isEmpty())
                    for (const auto &device : mCore->getAudioDevices())
                        if (device->getId() == "File: " + captureFile.toStdString()) mCore->setInputAudioDevice(device);
                QObject::connect(&mTimer, &QTimer::timeout, [this]() { mCore->iterate(); });
                mTimer.start(10);
                return true;
            }
            mCore.reset();
        }
        return false;
    }

    void stop() {
        mTimer.stop();
        mFollowed.clear();
        if (mCore) mCore->stop();
        mCore.reset();
    }

    // Calls the user at the port of 127.0.0.1, offering the encryption (and recording into the file, when one is
    // given); the call once it has rung there (by the states it reports: the user may answer or decline it at once),
    // else null.
    std::shared_ptr<talvio::Call> ring(const QString &user, int port,
                                       talvio::MediaEncryption encryption = talvio::MediaEncryption::None,
                                       const QString &recordFile = QString()) {
        auto address = talvio::Address::parse(QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port).toStdString());
        auto params = mCore->createCallParams(nullptr);
        params->setMediaEncryption(encryption);
        if (!recordFile.isEmpty()) params->setRecordFile(recordFile.toStdString());
        auto call = mCore->inviteAddressWithParams(address, params);
        if (!call) return nullptr;
        // The core iterates on this thread, from the timer: the listener is there before any answer is read.
        auto followed = CallStates::follow(call);
        std::erase_if(mFollowed, [](const auto &entry) { return entry.first.expired(); });
        mFollowed.emplace_back(call, followed);
        return followed->waitFor(talvio::Call::State::OutgoingRinging) ? call : nullptr;
    }

    // The states that a call placed by ring() reported, from its start on; null for another call.
    std::shared_ptr<CallStates> states(const std::shared_ptr<talvio::Call> &call) const {
        for (const auto &[placed, followed] : mFollowed)
            if (placed.lock() == call) return followed;
        return nullptr;
    }

    // A call that rings here, once one does (8 s at most).
    std::shared_ptr<talvio::Call> incoming() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000) {
            for (const auto &call : mCore->getCalls())
                if (call->getState() == talvio::Call::State::IncomingReceived) return call;
            QTest::qWait(10);
        }
        return nullptr;
    }

    std::shared_ptr<talvio::Core> core() const { return mCore; }
    int port() const { return mPort; }

private:
    std::shared_ptr<talvio::Core> mCore;
    QTimer mTimer;
    int mPort = 0;
    std::vector<std::pair<std::weak_ptr<talvio::Call>, std::shared_ptr<CallStates>>> mFollowed;
};

} // namespace coretest
