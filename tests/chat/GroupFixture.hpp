#pragma once
// Group conversations through a conference server for the program's tests: kamailio on 127.0.0.1 as the registrar,
// the test's focus (tests/talvio/TestFocus.hpp) registered behind it, the program's SIP core run by CoreModel on its
// own thread with the account "alice", and peer cores "bob", "carol" and "dave" on the test's thread, each with an
// account at the registrar whose conference server is the focus. The focus and the peers are stepped by a timer of
// the test's thread.

#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/SipCoreThread.hpp"
#include "talvio/TestFocus.hpp"

#include "talvio/talvio.hh"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>

namespace groupstest {

class Environment {
public:
    // False (with the reason) when the registrar, the focus or a core did not start.
    bool start(QString &error) {
        if (!mDir.isValid()) return (error = "no temporary folder"), false;
        mRegistrar.authenticateCalls = true;
        mRegistrar.authenticateEvents = true;
        mRegistrar.relayEvents = true;
        if (!mRegistrar.start(error)) return false;
        mFocus = std::make_unique<focus_test::Focus>();
        mFocus->registrar = "127.0.0.1:" + std::to_string(mRegistrar.port);
        mFocus->password = kamailio::Registrar::Password;
        if (!mFocus->start() || !mFocus->registerUser("chat-factory", [] {}))
            return (error = "the focus did not start"), false;
        QObject::connect(&mStep, &QTimer::timeout, [this]() {
            mFocus->step();
            for (const auto &[name, core] : mPeers)
                core->iterate();
        });
        mStep.start(5);
        if (!coretest::prepareFolder(mDir, configuration("alice")) || !mSip.start(mDir.filePath("talviorc")))
            return (error = "the program's SIP core did not start"), false;
        std::shared_ptr<talvio::Account> account;
        mSip.run([&]() { account = addAccount(mSip.core(), "alice"); });
        if (!account) return (error = "no account for the program's SIP core"), false;
        for (const char *name : {"bob", "carol", "dave"})
            if (!startPeer(name)) return (error = QStringLiteral("the peer %1 did not start").arg(name)), false;
        if (!waitFor([&]() { return account->getState() == talvio::RegistrationState::Ok; }))
            return (error = "the program's account did not register"), false;
        for (const auto &peer : mPeers)
            if (!waitFor([&]() {
                    return peer.second->getDefaultAccount()->getState() == talvio::RegistrationState::Ok;
                }))
                return (error = QStringLiteral("the peer %1 did not register").arg(peer.first)), false;
        return true;
    }

    void stop() {
        mStep.stop();
        if (!mFocus) return;
        mFocus->answerWhile([this] { mFocus->step(); },
                            [this] {
                                for (const auto &[name, core] : mPeers)
                                    core->stop();
                                mSip.stop();
                            });
        mPeers.clear();
        mFocus.reset();
    }

    // The address of record of a user at the registrar.
    QString aor(const QString &user) const { return mRegistrar.aor(user); }
    std::shared_ptr<talvio::Core> peer(const QString &name) const {
        auto found = mPeers.find(name);
        return found == mPeers.end() ? nullptr : found->second;
    }
    // The peer's room at the conference address, null while there is none.
    std::shared_ptr<talvio::ChatRoom> roomAt(const QString &name, const QString &at) const {
        auto core = peer(name);
        auto address = talvio::Address::parse(at.toStdString());
        if (!core || !address) return nullptr;
        for (const auto &room : core->getChatRooms())
            if (room->getConferenceAddress() && room->getConferenceAddress()->weakEqual(address)) return room;
        return nullptr;
    }
    // Waits, with the events of this thread running, until done() holds; false when it never did.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() >= timeoutMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }

    coretest::SipCoreThread mSip;

private:
    QByteArray configuration(const QString &name) const {
        return QStringLiteral("%1[storage]\nuri=%2\n")
                .arg(QString::fromLatin1(coretest::LoopbackSip), mDir.filePath(name + ".db"))
                .toUtf8();
    }
    std::shared_ptr<talvio::Account> addAccount(const std::shared_ptr<talvio::Core> &core, const QString &name) {
        auto account = mRegistrar.addAccount(core, name);
        if (!account) return nullptr;
        auto params = account->getParams()->clone();
        params->setConferenceFactoryAddress(talvio::Address::parse(mFocus->chatFactory()));
        account->setParams(params);
        return account;
    }
    bool startPeer(const QString &name) {
        const QString rc = mDir.filePath(name + ".rc");
        QFile config(rc);
        if (!config.open(QIODevice::WriteOnly) || config.write(configuration(name)) < 0) return false;
        config.close();
        auto core = talvio::Factory::get()->createCore(rc.toStdString(), "", nullptr);
        if (!core || core->start() != 0 || !addAccount(core, name)) return false;
        mPeers[name] = core;
        return true;
    }

    QTemporaryDir mDir;
    kamailio::Registrar mRegistrar;
    std::unique_ptr<focus_test::Focus> mFocus;
    std::map<QString, std::shared_ptr<talvio::Core>> mPeers;
    QTimer mStep;
};

} // namespace groupstest
