#pragma once
// What the chat tests share: cores on 127.0.0.1 that keep their port and database across a restart, each with an
// account of its own address (no registration, messages in CPIM), and the rooms between them.

#include "talvio/TalvioTestSupport.hpp"
#include "talvio/conference_params.hh"
#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QString>

#include <map>
#include <memory>

namespace chat_test {

class Cores {
public:
    explicit Cores(QString folder) : mFolder(std::move(folder)) {}

    /// Starts (or starts again) the core called name, whose user is user; extra lines are added to its
    /// configuration the first time. With account, an account of its own address with CPIM on (kept in its
    /// configuration, so a restart has it again).
    std::shared_ptr<talvio::Core> start(const QString &name, const QString &user, const QString &extra = {},
                                        bool account = true) {
        auto &port = mPorts[name];
        const QString rc = QDir(mFolder).filePath(name + "rc");
        const bool first = !QFile::exists(rc);
        std::shared_ptr<talvio::Core> core;
        // A first start takes a port of the system's choice; a program run beside this one may bind it in the moment
        // between its release and the core's own bind: the core then starts on another.
        for (int attempt = 0; attempt < (first ? 3 : 1) && !core; ++attempt) {
            if (first) {
                port = std::make_unique<talvio_test::PortReservation>();
                QFile file(rc);
                if (!file.open(QIODevice::WriteOnly)) return nullptr;
                file.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=%1\nsip_tcp_port=%1\n"
                                          "primary_contact=sip:%2@127.0.0.1:%1\n[storage]\nuri=%3\n%4\n")
                                   .arg(port->port())
                                   .arg(user, QDir(mFolder).filePath(name + ".db"), extra)
                                   .toUtf8());
            }
            port->release();
            core = talvio::Factory::get()->createCore(rc.toStdString(), "", nullptr);
            if (core && core->start() != 0) core.reset();
        }
        if (!core) return nullptr;
        mAddresses[core.get()] = QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port->port());
        if (first && account) {
            auto params = core->createAccountParams();
            params->setIdentityAddress(addressOf(core));
            params->enableRegister(false);
            params->enableCpimInBasicChatRoom(true);
            core->addAccount(core->createAccount(params));
        }
        return core;
    }

    /// Stops the core called name and holds its port until it starts again, so that no other program (a test run
    /// beside this one) takes the port meanwhile.
    void stop(const QString &name, std::shared_ptr<talvio::Core> &core) {
        if (core) core->stop();
        core.reset();
        auto &port = mPorts[name];
        if (port && !port->holdAgain())
            qWarning("Port %d of %s still bound after its stop", port->port(), qPrintable(name));
    }

    std::shared_ptr<talvio::Address> addressOf(const std::shared_ptr<talvio::Core> &core) {
        return talvio::Address::parse(mAddresses[core.get()].toStdString());
    }

    /// The one-to-one room of core with peer (made when there is none).
    std::shared_ptr<talvio::ChatRoom> roomTo(const std::shared_ptr<talvio::Core> &core,
                                             const std::shared_ptr<talvio::Core> &peer) {
        auto params = core->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        return core->createChatRoom(params, {addressOf(peer)});
    }

    /// The only room of the core, null when it has none or several.
    static std::shared_ptr<talvio::ChatRoom> onlyRoom(const std::shared_ptr<talvio::Core> &core) {
        const auto rooms = core->getChatRooms();
        return rooms.size() == 1 ? rooms.front() : nullptr;
    }

private:
    QString mFolder;
    std::map<QString, std::unique_ptr<talvio_test::PortReservation>> mPorts;
    std::map<talvio::Core *, QString> mAddresses;
};

} // namespace chat_test
