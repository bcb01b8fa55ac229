#pragma once
// The PBX models' tests: the program's SIP core on its own thread, with a default account sip:201-acme@127.0.0.1 of
// the tenant acme, and the PBX of the test (common/FakePbx.hpp) provisioned in its configuration.

#include "common/CoreModelFixture.hpp"
#include "common/FakePbx.hpp"
#include "common/SipCoreThread.hpp"

#include "talvio/talvio.hh"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace pbxtest {

class Environment {
public:
    // Points the settings, cache, documents and SIP-core folders into a folder of the test, starts the PBX of the
    // test over HTTPS and the SIP core with the PBX provisioned.
    bool start() {
        if (!mDir.isValid()) return false;
        QDir(mDir.path()).mkpath(QStringLiteral("config"));
        QDir(mDir.path()).mkpath(QStringLiteral("documents"));
        qputenv("XDG_CACHE_HOME", mDir.filePath("cache").toUtf8());
        qputenv("TMPDIR", mDir.filePath("tmp").toUtf8());
        QDir(mDir.path()).mkpath(QStringLiteral("tmp"));
        QFile dirs(mDir.filePath("config/user-dirs.dirs"));
        if (!dirs.open(QIODevice::WriteOnly)) return false;
        dirs.write("XDG_DOCUMENTS_DIR=\"" + mDir.filePath("documents").toUtf8() + "\"\n");
        dirs.close();
        if (!pbx.start(mDir.path())) return false;
        const QByteArray config = QByteArray(coretest::LoopbackSip) +
                                  "[storage]\nuri=" + mDir.filePath("talvio.db").toUtf8() +
                                  "\n[brevane_cti]\napi_url=" + pbx.apiUrl().toUtf8() + "\napi_key=" + FakePbx::ApiKey +
                                  "\ntenant=acme\nsource_extension=999\n[brevane_voicemail]\nmwi_mailbox=201\n";
        if (!coretest::prepareFolder(mDir, config) || !sip.start(mDir.filePath("talviorc"))) return false;
        sip.run([this]() {
            auto core = sip.core();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress("sip:201-acme@127.0.0.1"));
            params->enableRegister(false);
            auto account = core->createAccount(params);
            core->addAccount(account);
            core->setDefaultAccount(account);
        });
        return true;
    }
    void stop() {
        pbx.stop();
        sip.stop();
    }

    void setConfig(const char *section, const char *key, const QString &value) {
        sip.run([&]() { sip.core()->getConfig()->setString(section, key, value.toStdString()); });
    }
    QString path(const QString &name) const { return mDir.filePath(name); }

    FakePbx pbx;
    coretest::SipCoreThread sip;

private:
    QTemporaryDir mDir;
};

// The values of one role down the model's first column.
inline QStringList column(const QAbstractItemModel &model, int role) {
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.data(model.index(row, 0), role).toString();
    return values;
}

// The start of a WAVE file, enough for a player to take it as one.
inline const QByteArray Wav = QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) + QByteArray(32, '\0');

} // namespace pbxtest
