// The settings pages over the program's own settings object, account cores and SIP core (on its own thread), with
// kamailio on 127.0.0.1 as the registrar of a registered account. With BREVANE_SETTINGS_SNAPSHOT_DIR set, the tests
// save pictures of the pages there.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "accounts/FakeAccountManager.hpp"
#include "bridge/AppAccess.hpp"
#include "common/FakePbx.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackSoundServer.hpp"
#include "common/PeerCore.hpp"
#include "common/RadicaleServer.hpp"
#include "common/SlapdServer.hpp"
#include "contacts/CarddavGui.hpp"
#include "contacts/CarddavModel.hpp"
#include "contacts/CarddavProxy.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/LdapGui.hpp"
#include "contacts/LdapModel.hpp"
#include "contacts/LdapProxy.hpp"
#include "contacts/MagicSearchProxy.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "media/DownloadablePayloadTypeCore.hpp"
#include "media/PayloadTypeList.hpp"
#include "settings/SettingsModel.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/config.hh"
#include "talvio/friend_list.hh"
#include "talvio/payload_type.hh"
#include "talvio/remote_contact_directory.hh"

#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SETTINGS_FILE

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        // The English catalogue first: the settings object translates its lists when it is made.
        ViewTestSupport::registerTypes(false);
        // With BREVANE_TEST_SECRET_STORE set, a secret store of the test's own before anything reaches the session
        // bus (without it the pages find none, as their other tests expect).
        if (!qEnvironmentVariableIsEmpty("BREVANE_TEST_SECRET_STORE") &&
            !mSecrets.start(mDir.filePath(QStringLiteral("secrets"))))
            qFatal("The secret store did not start");
        // The sound server of the echo calibration's test, reached by the SIP core that starts next.
        if (!mSound.start(mDir.filePath("sound"))) qWarning("No loopback sound server: %s", qPrintable(mSound.error()));
        if (!mCores.start(false)) qFatal("The SIP cores did not start");
        // No crash reporter in the tests: saving the settings would start one.
        mCores.run([this]() {
            mCores.core()->getConfig()->setInt("app", "send_logs_to_crashlytics", 0);
            // An address whose encoded form holds "%2B", "%2F", "%3D", "%3F" and "%5E".
            mCores.core()->getConfig()->setString("ui", "logs_email", LogsEmail);
            mSettingsCore = SettingsCore::create();
        });
        mCores.settle();
        mSettings = mSettingsCore.get();
        if (!mSettings) qFatal("No settings object");
        QJSEngine::setObjectOwnership(mSettings, QJSEngine::CppOwnership);
        // A first save before the tests: the settings model then looks for the package's folders once, which a
        // test build does not have (it says so in a warning).
        mSettings->save();
        mCores.settle();
        // The pages show their popups on the main window: a window of the test that records them.
        AppAccess access;
        access.mainWindow = [this]() -> QQuickWindow * { return mMainWindow; };
        AppAccess::install(access);
        qmlRegisterSingletonType<SettingsCore>("SettingsCpp", 1, 0, "SettingsCpp",
                                               [this](QQmlEngine *, QJSEngine *) -> QObject * { return mSettings; });
        ViewTestSupport::registerAccountTypes();
        qmlRegisterType<CarddavGui>("Talvio", 1, 0, "CarddavGui");
        qmlRegisterType<CarddavProxy>("Talvio", 1, 0, "CarddavProxy");
        qmlRegisterType<LdapGui>("Talvio", 1, 0, "LdapGui");
        qmlRegisterType<LdapProxy>("Talvio", 1, 0, "LdapProxy");
        // A mail link the pages open comes here instead of to a mail program.
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openMail");
        mRegistrar.logRegisters = true;
        QString error;
        if (!mRegistrar.start(error)) qFatal("kamailio: %s", qPrintable(error));
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
        engine->rootContext()->setContextProperty(QStringLiteral("settingsTest"), this);
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_SETTINGS_SNAPSHOT_DIR")));
        // Set when the run's import path holds a QML module that cannot load (the choosers' test then expects
        // each chooser to say so).
        engine->rootContext()->setContextProperty(
                QStringLiteral("choosersMissingModule"),
                QString::fromLocal8Bit(qgetenv("BREVANE_TEST_CHOOSERS_MISSING_MODULE")));
    }
    void openMail(const QUrl &url) { mMails << url; }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        mLogServer.stop();
        mSlapd.stop();
        mRadicale.stop();
        AppAccess::reset();
        mSettingsCore.reset();
        mCores.stop();
        mFeatureCodeTimer.stop();
        mFeatureCodes.stop();
        mRegistrar.stop();
        mSound.stop();
    }

public:
    // The window that stands for the main window: the pages show their popups there.
    Q_INVOKABLE void setMainWindow(QQuickWindow *window) { mMainWindow = window; }
    // An account of the user at kamailio, with its password, registering; its core for the pages.
    Q_INVOKABLE AccountGui *registeredAccount(const QString &user) {
        QSharedPointer<AccountCore> core;
        mCores.run([&]() {
            auto account = mRegistrar.addAccount(mCores.core(), user);
            if (account) core = AccountCore::create(account);
        });
        if (!core) return nullptr;
        mCores.settle();
        return new AccountGui(core);
    }
    // The Expires header of the last REGISTER that kamailio received from the user's contact; -1 without one.
    Q_INVOKABLE int lastRegisterExpires(const QString &user) const {
        static const QRegularExpression line(
                QStringLiteral("REGISTER over \\w+ from \\S+ contact (.*) expires (\\S*)"));
        int expires = -1;
        for (const QString &text : mRegistrar.log().split(QLatin1Char('\n'))) {
            const auto match = line.match(text);
            if (match.hasMatch() && match.captured(1).contains(QStringLiteral("sip:%1@").arg(user))) {
                bool ok = false;
                const int value = match.captured(2).toInt(&ok);
                expires = ok ? value : expires;
            }
        }
        return expires;
    }
    Q_INVOKABLE int registerCount(const QString &user) const {
        int count = 0;
        for (const QString &text : mRegistrar.log().split(QLatin1Char('\n')))
            if (text.contains(QStringLiteral("REGISTER over")) && text.contains(QStringLiteral("sip:%1@").arg(user)))
                ++count;
        return count;
    }
    // Whether the SIP account behind the core asks to register.
    Q_INVOKABLE bool accountRegisters(QObject *gui) {
        auto accountGui = qobject_cast<AccountGui *>(gui);
        auto account = accountGui && accountGui->getCore() ? accountGui->getCore()->getAccount() : nullptr;
        bool enabled = false;
        if (account) mCores.run([&]() { enabled = account->getParams()->registerEnabled(); });
        return enabled;
    }

    // The PBX's presence services of the program over the SIP core (one at a time), with the sections given
    // ("section/key" = value) written into the SIP core's configuration first, read as at a start of the SIP core.
    Q_INVOKABLE QObject *pbxPresence(const QVariantMap &values) {
        mCores.run([&]() {
            auto config = mCores.core()->getConfig();
            for (auto it = values.begin(); it != values.end(); ++it) {
                const QStringList key = it.key().split(QLatin1Char('/'));
                config->setString(key.value(0).toStdString(), key.value(1).toStdString(),
                                  it.value().toString().toStdString());
            }
        });
        delete mPresence;
        mPresence = new RemotePhonebookSync(this);
        QJSEngine::setObjectOwnership(mPresence, QJSEngine::CppOwnership);
        mPresence->onCoreStartedChanged(true);
        return mPresence;
    }
    // The PBX takes the feature code: a user agent registered at kamailio under the code answers its calls and hangs
    // up once answered. True once it is registered.
    Q_INVOKABLE bool answerFeatureCode(const QString &code) {
        if (!mFeatureCodes.core() && !mFeatureCodes.start(mFeatureCodesDir)) return false;
        auto account = mRegistrar.addAccount(mFeatureCodes.core(), code);
        if (!account) return false;
        QObject::connect(&mFeatureCodeTimer, &QTimer::timeout, this, [this]() {
            for (const auto &call : mFeatureCodes.core()->getCalls()) {
                if (call->getState() == talvio::Call::State::IncomingReceived) call->accept();
                if (call->getState() == talvio::Call::State::StreamsRunning) call->terminate();
            }
        });
        mFeatureCodeTimer.start(50);
        return QTest::qWaitFor([&] { return account->getState() == talvio::RegistrationState::Ok; }, 8000);
    }
    Q_INVOKABLE void stopPbxPresence() {
        if (mPresence) mPresence->deleteLater();
        mPresence = nullptr;
    }
    // A value of the SIP core's configuration, as its text.
    Q_INVOKABLE QString configValue(const QString &section, const QString &key) {
        QString value;
        mCores.run([&]() {
            value = QString::fromStdString(
                    mCores.core()->getConfig()->getString(section.toStdString(), key.toStdString(), ""));
        });
        return value;
    }
    // A value of the configuration file as it is on disk now.
    Q_INVOKABLE QString configValueOnDisk(const QString &section, const QString &key) {
        std::string path;
        mCores.run([&]() { path = mCores.core()->getConfig()->getPath(); });
        if (path.empty()) return QStringLiteral("(no file)");
        return QString::fromStdString(
                talvio::Config(path, std::string()).getString(section.toStdString(), key.toStdString(), ""));
    }
    // A value of that user's account as the configuration file on disk holds it now: what a process killed now
    // leaves for its next start.
    Q_INVOKABLE QString accountValueOnDisk(const QString &user, const QString &key) {
        std::string path;
        mCores.run([&]() { path = mCores.core()->getConfig()->getPath(); });
        if (path.empty()) return QStringLiteral("(no file)");
        talvio::Config disk(path, std::string());
        const std::string identity = "sip:" + user.toStdString() + "@";
        for (int i = 0; disk.hasSection("proxy_" + std::to_string(i)); ++i) {
            const std::string section = "proxy_" + std::to_string(i);
            if (disk.getString(section, "reg_identity", "").find(identity) != std::string::npos)
                return QString::fromStdString(disk.getString(section, key.toStdString(), ""));
        }
        return QString();
    }
    // How many calls the SIP core has placed to that user (its call logs).
    Q_INVOKABLE int callsTo(const QString &user) {
        int count = 0;
        mCores.run([&]() {
            for (const auto &log : mCores.core()->getCallLogs())
                if (log->getDir() == talvio::Call::Dir::Outgoing && log->getToAddress() &&
                    QString::fromStdString(log->getToAddress()->getUsername()) == user)
                    ++count;
        });
        return count;
    }
    // Whether the SIP core cancels echo.
    Q_INVOKABLE bool coreEchoCancellation() {
        bool enabled = false;
        mCores.run([&]() { enabled = mCores.core()->echoCancellationEnabled(); });
        return enabled;
    }
    // The echo canceller calibration's stage and delay that a settings object made at the next start shows: over the
    // configuration file as it is on disk now.
    Q_INVOKABLE QVariantList echoCalibrationAtNextStart() {
        auto model = SettingsModel::getInstance();
        QVariantList shown;
        if (!model) return shown;
        mCores.run([&]() {
            const auto live = model->getConfig();
            model->setConfig(std::make_shared<talvio::Config>(live->getPath(), std::string()));
            if (auto later = SettingsCore::create())
                shown = {later->getEchoCancellerCalibrationState(), later->getEchoCancellationCalibration()};
            model->setConfig(live);
        });
        mCores.settle();
        return shown;
    }
    // Whether the run needs the test's sound server (LoopbackSoundServer::required): a test without it fails then.
    Q_INVOKABLE bool soundServerRequired() const { return coretest::LoopbackSoundServer::required(); }
    // Chooses the devices of the test's sound server as the calls page's menus would: the speaker, and for the
    // microphone what the speaker plays (loop) or nothing at all; false without that server. The ids of the devices
    // chosen before, restored by restoreSound.
    Q_INVOKABLE bool useLoopbackSound(bool hearsTheSpeaker) {
        auto model = SettingsModel::getInstance();
        bool chosen = false;
        if (!model) return false;
        mCores.run([&]() {
            if (mSavedSound.isEmpty()) mSavedSound = {model->getCaptureDevice(), model->getPlaybackDevice()};
            const char *capture =
                    hearsTheSpeaker ? coretest::LoopbackSoundServer::Loop : coretest::LoopbackSoundServer::Silence;
            int found = 0;
            for (const QVariant &device : model->getCaptureDevices())
                if (device.toMap()["id"].toString().startsWith(QLatin1String(capture))) {
                    model->setCaptureDevice(device.toMap());
                    ++found;
                }
            for (const QVariant &device : model->getPlaybackDevices())
                if (device.toMap()["id"].toString().startsWith(coretest::LoopbackSoundServer::Speaker)) {
                    model->setPlaybackDevice(device.toMap());
                    ++found;
                }
            chosen = found == 2;
        });
        mCores.settle();
        return chosen;
    }
    Q_INVOKABLE void restoreSound() {
        auto model = SettingsModel::getInstance();
        if (!model || mSavedSound.size() != 2) return;
        mCores.run([&]() {
            model->setCaptureDevice(mSavedSound[0].toMap());
            model->setPlaybackDevice(mSavedSound[1].toMap());
        });
        mSavedSound.clear();
        mCores.settle();
    }

    // The SIP core's default conference layout (as the enum's number), the largest file it downloads by itself
    // (-1 none, 0 all) and its download folder.
    Q_INVOKABLE int coreConferenceLayout() {
        int layout = -1;
        mCores.run([&]() { layout = int(mCores.core()->getDefaultConferenceLayout()); });
        return layout;
    }
    Q_INVOKABLE int coreAutoDownloadMax() {
        int size = 0;
        mCores.run([&]() { size = mCores.core()->getMaxSizeForAutoDownloadIncomingFiles(); });
        return size;
    }
    Q_INVOKABLE QString coreDownloadDir() {
        QString dir;
        mCores.run([&]() { dir = QString::fromStdString(talvio::Factory::get()->getDownloadDir()); });
        return dir;
    }
    // Whether the SIP core's audio codec of that MIME type is enabled (false when there is none).
    Q_INVOKABLE bool coreAudioCodecEnabled(const QString &mimeType) {
        bool enabled = false;
        mCores.run([&]() {
            for (const auto &codec : mCores.core()->getAudioPayloadTypes())
                if (QString::fromStdString(codec->getMimeType()).compare(mimeType, Qt::CaseInsensitive) == 0)
                    enabled = codec->enabled();
        });
        return enabled;
    }
    // Puts one downloadable H.264 codec into the list behind a page's codec proxy, as the list holds it for a SIP core
    // without an H.264 codec of its own (this one has one): its archive's digest set in the settings, or not. The
    // list's own build, asked for when the proxy was made, has ended first.
    Q_INVOKABLE void offerDownloadableCodec(QObject *proxy, bool digest) {
        mCores.settle();
        auto *limit = qobject_cast<QSortFilterProxyModel *>(proxy);
        auto *filtered = limit ? qobject_cast<QSortFilterProxyModel *>(limit->sourceModel()) : nullptr;
        auto *list = filtered ? qobject_cast<PayloadTypeList *>(filtered->sourceModel()) : nullptr;
        if (!list) qFatal("offerDownloadableCodec: not a codec proxy");
        QSharedPointer<DownloadablePayloadTypeCore> codec;
        mCores.run([&]() {
            codec = DownloadablePayloadTypeCore::create(
                    PayloadTypeCore::Family::Video, QStringLiteral("H264"), QStringLiteral("H.264 library"),
                    QStringLiteral("https://127.0.0.1:9/h264.bz2"), QStringLiteral("libbrevanetest.so"),
                    digest ? QString(64, QLatin1Char('a')) : QString());
        });
        list->resetData({codec});
    }
    Q_INVOKABLE bool coreIpv6() {
        bool enabled = false;
        mCores.run([&]() { enabled = mCores.core()->ipv6Enabled(); });
        return enabled;
    }
    // Starts radicale on 127.0.0.1 with the address book /user/contacts/ of the user "user" (password "secret",
    // realm "contacts"); its address (http://127.0.0.1:<port>), or empty when it did not start. It logs the
    // credentials it is sent.
    Q_INVOKABLE QString startCarddavServer() {
        mRadicale.logCredentials = true;
        return mRadicale.start(mDir.filePath("radicale"));
    }
    // Every "user:password" that radicale was sent, in the order of the requests.
    Q_INVOKABLE QStringList carddavCredentialsReceived() const { return mRadicale.credentialsReceived(); }
    // The password of the SIP accounts at kamailio (registeredAccount's).
    Q_INVOKABLE QString sipPassword() const { return QString::fromLatin1(kamailio::Registrar::Password); }
    // The password that the SIP core keeps for the SIP account of the user at 127.0.0.1 (empty without one).
    Q_INVOKABLE QString accountPassword(const QString &user) {
        QString password;
        mCores.run([&]() {
            for (const auto &account : mCores.core()->getAccountList()) {
                const auto identity = account->getParams()->getIdentityAddress();
                if (identity->getUsername() != user.toStdString()) continue;
                if (const auto info = account->findAuthInfo()) password = QString::fromStdString(info->getPassword());
            }
        });
        return password;
    }
    // The SIP core's CardDAV friend lists, as "name url" texts.
    Q_INVOKABLE QStringList carddavLists() {
        QStringList lists;
        mCores.run([&]() {
            for (const auto &list : mCores.core()->getFriendsLists())
                if (list->getType() == talvio::FriendList::Type::CardDAV)
                    lists << QString::fromStdString(list->getDisplayName() + " " + list->getUri());
        });
        return lists;
    }
    // Starts slapd on 127.0.0.1 with the person "Alice Martin" (mail alice@pbx.test) under "dc=ldap,dc=test", and a
    // reader who may bind ("uid=reader,dc=ldap,dc=test", password "reader-secret"); its URL, or an empty text.
    Q_INVOKABLE QString startLdapServer() {
        static const char *entries =
                "dn: dc=ldap,dc=test\nobjectClass: dcObject\nobjectClass: organization\no: Test\n"
                "dc: ldap\n\ndn: uid=alice,dc=ldap,dc=test\nobjectClass: inetOrgPerson\nuid: alice\n"
                "cn: Alice Martin\nsn: Martin\nmail: alice@pbx.test\n\n"
                "dn: uid=reader,dc=ldap,dc=test\nobjectClass: inetOrgPerson\nuid: reader\ncn: Reader\nsn: Reader\n"
                "userPassword: reader-secret\n";
        return mSlapd.start(mDir.filePath("slapd"), entries, QStringLiteral("uid=alice,dc=ldap,dc=test"));
    }
    // The names that the contact search finds for the text in the LDAP directories, as the contact pages ask.
    Q_INVOKABLE QStringList searchLdap(const QString &text) {
        MagicSearchProxy proxy;
        QSignalSpy ready(&proxy, &MagicSearchProxy::initialized);
        if (!ready.wait(10000)) return {QStringLiteral("(search not ready)")};
        proxy.setSourceFlags(int(TalvioEnums::MagicSearchSource::LdapServers));
        proxy.setFilterType(int(MagicSearchProxy::FilteringTypes::Ldap));
        QSignalSpy done(&proxy, &MagicSearchProxy::resultsProcessed);
        proxy.setSearchText(text);
        if (!done.wait(10000)) return {QStringLiteral("(no results)")};
        QStringList names;
        for (int i = 0; i < proxy.rowCount(); ++i) {
            std::unique_ptr<FriendGui> gui(proxy.data(proxy.index(i, 0)).value<FriendGui *>());
            auto core = gui ? gui->getCore() : nullptr;
            if (core && core->getIsLdap()) names << core->getFullName();
        }
        return names;
    }
    // Keeps the SIP-core thread busy for the time given, without waiting for it here: a SIP core slow to answer.
    Q_INVOKABLE void holdCore(int milliseconds) {
        QMetaObject::invokeMethod(
                mCores.model().get(), [milliseconds]() { QThread::msleep(milliseconds); }, Qt::QueuedConnection);
    }
    // The test's secret store, when the run has one: there, held (it answers nothing until let go, as a slow store
    // does), whether an entry of the program holds the value.
    Q_INVOKABLE bool hasSecretStore() const { return !qEnvironmentVariableIsEmpty("BREVANE_TEST_SECRET_STORE"); }
    Q_INVOKABLE void holdSecretStore(bool held) {
        if (held)
            mSecrets.pause();
        else
            mSecrets.resume();
    }
    Q_INVOKABLE bool secretStored(const QString &key, const QString &value) const {
        const QByteArray found = mSecrets.lookUp(key);
        // secret-tool shows binary entries in base64.
        return !found.isEmpty() && (found == value.toUtf8() || found == value.toUtf8().toBase64());
    }
    // A start of the SIP core anew, as the program's next start: its LDAP directories and CardDAV books have their
    // passwords once the secret store gives them.
    Q_INVOKABLE bool restartSipCore() {
        bool started = false;
        mCores.run([&]() {
            mCores.model()->stop();
            started = mCores.model()->start();
            if (!started) return;
            LdapModel::keepPasswordsInSecretStore();
            CarddavModel::keepPasswordsInSecretStore();
        });
        return started;
    }
    // The bind password that the draft of a directory's editor holds (the page itself never reads it).
    Q_INVOKABLE QString ldapDraftPassword(LdapGui *gui) const {
        return gui && gui->getCore() ? gui->getCore()->getPassword() : QStringLiteral("(no draft)");
    }
    // The bind password of each of the SIP core's LDAP directories.
    Q_INVOKABLE QStringList ldapPasswords() {
        QStringList passwords;
        mCores.run([&]() {
            for (const auto &d : mCores.core()->getRemoteContactDirectories())
                passwords << QString::fromStdString(d->getLdapRemoteContactDirectory()->getPassword());
        });
        return passwords;
    }
    // The server URLs of the SIP core's LDAP directories.
    Q_INVOKABLE QStringList ldapDirectories() {
        QStringList urls;
        mCores.run([&]() {
            for (const auto &d : mCores.core()->getRemoteContactDirectories())
                urls << QString::fromStdString(d->getServerUrl());
        });
        return urls;
    }
    // The minimum query length of each of the SIP core's LDAP directories.
    Q_INVOKABLE QVariantList ldapMinCharacters() {
        QVariantList counts;
        mCores.run([&]() {
            for (const auto &d : mCores.core()->getRemoteContactDirectories())
                counts << int(d->getMinCharacters());
        });
        return counts;
    }
    // Whether each of the SIP core's LDAP directories logs its traffic (the debug switch).
    Q_INVOKABLE QVariantList ldapDebugs() {
        QVariantList debugs;
        mCores.run([&]() {
            for (const auto &d : mCores.core()->getRemoteContactDirectories())
                debugs << (d->getLdapRemoteContactDirectory()->getDebugLevel() == talvio::Ldap::DebugLevel::Verbose);
        });
        return debugs;
    }
    // Makes the configuration file one that cannot be written (a folder stands at its place, which no rename
    // replaces, whoever runs the test), or gives it back as it was.
    Q_INVOKABLE bool blockConfigFile(bool blocked) {
        std::string path;
        mCores.run([&]() { path = mCores.core()->getConfig()->getPath(); });
        const QString file = QString::fromStdString(path), kept = file + QStringLiteral(".kept");
        if (blocked) return QFile::rename(file, kept) && QDir().mkdir(file);
        return QDir().rmdir(file) && QFile::rename(kept, file);
    }
    // A folder of the test.
    Q_INVOKABLE QString folder(const QString &name) {
        QDir(mDir.path()).mkpath(name);
        return mDir.filePath(name);
    }
    static constexpr const char *LogsEmail = "logs+desk/team=a?b^c@example.com";
    static constexpr const char *UploadedLogs = "https://127.0.0.1/logs/a%2Bb?x=1";
    // An upload server over HTTPS on 127.0.0.1 (its authority given to the SIP core) that answers with the address of
    // the upload, and a log file for the core to send; the address the server gives.
    Q_INVOKABLE QString startLogServer() {
        const QString folder = this->folder(QStringLiteral("logserver"));
        if (!mLogServer.start(folder)) return {};
        mLogServer.setAnswer("/upload", pbxtest::Answer{200, "text/plain", QByteArray(UploadedLogs) + "\n"});
        bool written = false;
        mCores.run([&]() {
            auto core = mCores.core();
            core->setRootCa(QDir(folder).filePath(QStringLiteral("pbx-ca.pem")).toStdString());
            core->setLogCollectionUploadServerUrl((mLogServer.base() + QStringLiteral("/upload")).toStdString());
            QFile log(QDir(QString::fromStdString(talvio::Core::getLogCollectionPath()))
                              .filePath(QString::fromStdString(talvio::Core::getLogCollectionPrefix()) + ".log"));
            written = log.open(QIODevice::Append) && log.write("a line of the logs\n") > 0;
        });
        return written ? QString::fromLatin1(UploadedLogs) : QString();
    }
    Q_INVOKABLE int logUploads() const { return mLogServer.requests("/upload").size(); }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // Whether a mail link the pages open comes to this test (true) or to the platform, which has no mail program
    // here and says it cannot open it (false).
    Q_INVOKABLE void catchMails(bool on) {
        if (on)
            QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openMail");
        else
            QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }
    // The mail links opened so far: each one's address, subject and body, decoded.
    Q_INVOKABLE QVariantList mails() const {
        QVariantList list;
        for (const QUrl &url : mMails) {
            const QUrlQuery query(url);
            list << QVariantMap{{"address", url.path(QUrl::FullyDecoded)},
                                {"subject", query.queryItemValue("subject", QUrl::FullyDecoded)},
                                {"body", query.queryItemValue("body", QUrl::FullyDecoded)}};
        }
        return list;
    }

    // The account manager of the test (started once), holding these devices ("uuid", "name", "userAgent",
    // "updateTime" in seconds) for the account of that SIP identity (sip:user@domain), its address given to the SIP
    // core as the account manager's; a failure ("status", "body") armed for its removals, or none.
    Q_INVOKABLE bool serveDevices(const QString &identity, const QVariantList &devices,
                                  const QVariantMap &deleteFailure = {}) {
        if (!mDevices.isListening() && !mDevices.listen()) return false;
        QList<FakeAccountManager::Device> list;
        for (const QVariant &entry : devices) {
            const QVariantMap map = entry.toMap();
            list.append({map.value("uuid").toString(), map.value("name").toString(), map.value("userAgent").toString(),
                         map.value("updateTime").toLongLong()});
        }
        mDevices.devices[identity.toUtf8()] = list;
        mDevices.deleteFailure = {deleteFailure.value("status").toInt(), deleteFailure.value("body").toByteArray()};
        mCores.run([this]() {
            mCores.core()->getConfig()->setString("account_creator", "url", mDevices.url().toStdString());
        });
        return true;
    }
    // The devices the account manager still holds for that identity, by name.
    Q_INVOKABLE QStringList servedDevices(const QString &identity) const {
        QStringList names;
        for (const auto &device : mDevices.devices.value(identity.toUtf8()))
            names << device.name;
        return names;
    }

    // A short WAV file in a folder of the test.
    Q_INVOKABLE QUrl soundFile(const QString &name) {
        QFile file(mDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(QByteArray("RIFF") + QByteArray(40, '\0'));
        return QUrl::fromLocalFile(file.fileName());
    }

private:
    QTemporaryDir mDir;
    crmtest::SecretService mSecrets;
    radicale::Server mRadicale;
    slapd::Server mSlapd;
    QSharedPointer<SettingsCore> mSettingsCore;
    QPointer<QQuickWindow> mMainWindow;
    QPointer<RemotePhonebookSync> mPresence;
    coretest::LoopbackSoundServer mSound;
    QVariantList mSavedSound;
    RealCores mCores;
    SettingsCore *mSettings = nullptr;
    kamailio::Registrar mRegistrar;
    QTemporaryDir mFeatureCodesDir;
    coretest::PeerCore mFeatureCodes;
    QTimer mFeatureCodeTimer;
    pbxtest::FakePbx mLogServer;
    QList<QUrl> mMails;
    FakeAccountManager mDevices;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_settings, Setup)

#include "tst_qml_settings.moc"
