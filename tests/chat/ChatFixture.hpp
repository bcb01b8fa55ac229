#pragma once
// The program's SIP core as the program runs it (CoreModel on its own thread, alice) and a peer core on 127.0.0.1
// iterated by a timer of the test's thread (bob); both have an account of their own address with CPIM, so that
// receipts, reactions, edits and retractions travel between them.

#include "common/CoreModelFixture.hpp"
#include "common/LoopbackPorts.hpp"
#include "common/SipCoreThread.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace chattest {

inline QByteArray coreConfig(const QString &user, int port, const QString &database, const QString &extra = {}) {
    return QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=-1\n"
                          "primary_contact=sip:%2@127.0.0.1:%1\n[storage]\nuri=%3\n%4\n")
            .arg(port)
            .arg(user, database, extra)
            .toUtf8();
}

inline void addCpimAccount(const std::shared_ptr<talvio::Core> &core, const QString &address) {
    auto params = core->createAccountParams();
    params->setIdentityAddress(talvio::Address::parse(address.toStdString()));
    params->enableRegister(false);
    params->enableCpimInBasicChatRoom(true);
    auto account = core->createAccount(params);
    core->addAccount(account);
    core->setDefaultAccount(account);
}

class Fixture {
public:
    // Starts both cores; extra lines go to the program core's configuration. fill, when given, runs on the program
    // core's database between a first start and the real one.
    bool start(const QString &extra = {}, std::function<bool(const QString &database)> fill = {}) {
        if (!mDir.isValid()) return false;
        mAlicePort = loopback::unusedPort(SOCK_DGRAM);
        mAlice = QStringLiteral("sip:alice@127.0.0.1:%1").arg(mAlicePort);
        const QString database = mDir.filePath("alice.db");
        if (!coretest::prepareFolder(mDir, coreConfig("alice", mAlicePort, database, extra))) return false;
        if (fill) {
            auto first = talvio::Factory::get()->createCore(mDir.filePath("talviorc").toStdString(), "", nullptr);
            if (!first || first->start() != 0) return false;
            first->stop();
            first.reset();
            if (!fill(database)) return false;
        }
        if (!mSip.start(mDir.filePath("talviorc"))) return false;
        mSip.run([this]() { addCpimAccount(mSip.core(), mAlice); });
        mBobPort = loopback::unusedPort(SOCK_DGRAM);
        mBobAddress = QStringLiteral("sip:bob@127.0.0.1:%1").arg(mBobPort);
        QFile config(mDir.filePath("bobrc"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(coreConfig("bob", mBobPort, mDir.filePath("bob.db")));
        config.close();
        mBob = talvio::Factory::get()->createCore(mDir.filePath("bobrc").toStdString(), "", nullptr);
        if (!mBob || mBob->start() != 0) return false;
        addCpimAccount(mBob, mBobAddress);
        QObject::connect(&mBobTimer, &QTimer::timeout, [this]() { mBob->iterate(); });
        mBobTimer.start(10);
        return true;
    }

    void stop() {
        mBobTimer.stop();
        if (mBob) mBob->stop();
        mBob.reset();
        mSip.stop();
    }

    template <class F> void onSip(F function) { mSip.run(function); }

    // The room of alice (on the SIP-core thread) with an address.
    std::shared_ptr<talvio::ChatRoom> aliceRoomTo(const QString &address) {
        std::shared_ptr<talvio::ChatRoom> room;
        onSip([&]() {
            auto core = mSip.core();
            auto params = core->createConferenceParams(nullptr);
            params->enableChat(true);
            params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
            room = core->createChatRoom(params, {talvio::Address::parse(address.toStdString())});
        });
        return room;
    }
    // Bob's room with alice (made when there is none).
    std::shared_ptr<talvio::ChatRoom> bobRoom() {
        auto params = mBob->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        return mBob->createChatRoom(params, {talvio::Address::parse(mAlice.toStdString())});
    }

    QTemporaryDir mDir;
    coretest::SipCoreThread mSip;
    std::shared_ptr<talvio::Core> mBob;
    QTimer mBobTimer;
    int mAlicePort = 0;
    int mBobPort = 0;
    QString mAlice;
    QString mBobAddress;
};

} // namespace chattest
