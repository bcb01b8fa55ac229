#pragma once
// The scene of the program's tests of a call through a PBX: kamailio's registrar on 127.0.0.1, the peer core "bob"
// registered there, and the program's configuration of its account "alice" at that registrar.
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "common/TestWaits.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace apptest {

struct PbxCallScene {
    // Starts the registrar and the peer, which registers there; false with why in `error`.
    bool start(QString &error) {
        if (!registrar.start(error)) return false;
        if (!peer.start(peerFolder)) {
            error = QStringLiteral("the peer's SIP core did not start");
            return false;
        }
        bob = registrar.addAccount(peer.core(), QStringLiteral("bob"));
        if (!bob || !QTest::qWaitFor([&] { return bob->getState() == talvio::RegistrationState::Ok; },
                                     brevane::test::WaitCeilingMs)) {
            error = QStringLiteral("the peer did not register");
            return false;
        }
        return true;
    }

    // Writes the program's configuration under the configuration folder given (its XDG_CONFIG_HOME): alice's account
    // at the registrar, registering, with her password; `sip` and `account` are lines added to the [sip] and the
    // account's section, `sections` sections of their own.
    bool writeConfiguration(const QString &configHome, const QString &sip = {}, const QString &account = {},
                            const QString &sections = {}) const {
        const QString folder = configHome + QStringLiteral("/BrevanePBX");
        QFile config(folder + QStringLiteral("/talviorc"));
        if (!QDir().mkpath(folder) || !config.open(QIODevice::WriteOnly)) return false;
        const QString text = QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n") + sip +
                             sections +
                             QStringLiteral("[proxy_0]\nreg_identity=%1\nreg_expires=60\nreg_sendregister=1\n")
                                     .arg(registrar.aor(QStringLiteral("alice"))) +
                             account +
                             QStringLiteral("[auth_info_0]\nusername=alice\npasswd=%1\ndomain=127.0.0.1\n")
                                     .arg(QString::fromLatin1(kamailio::Registrar::Password));
        return config.write(text.toUtf8()) == text.toUtf8().size();
    }

    // Gathers the program's output until it holds the text or the program ended, within the tests' ceiling.
    static bool waitForText(QProcess *process, QByteArray &output, const QByteArray &text) {
        return QTest::qWaitFor(
                       [&]() {
                           output += process->readAll();
                           return output.contains(text) || process->state() == QProcess::NotRunning;
                       },
                       brevane::test::WaitCeilingMs) &&
               output.contains(text);
    }

    kamailio::Registrar registrar;
    QTemporaryDir peerFolder;
    coretest::PeerCore peer;
    std::shared_ptr<talvio::Account> bob;
};

} // namespace apptest
