// Every application setting of the settings model against a real configuration file: defaults, the key and
// section it is stored under, change announcements, read-only entries; the sound devices and microphone test on the
// SIP core's Null device; call integration on the core's accounts; shortcut links; logs and crash switches.
#include "settings/SettingsModel.hpp"

#include "bridge/Paths.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <vector>

namespace {

// One setting as data, so that a single test body can serve the whole table. The macros below fill
// it by position in braces, so a field that is moved or inserted here must be moved in each of
// them too.
struct Row {
    const char *name;
    std::string section;
    std::string key;
    // What the getter has to return when the configuration file is empty.
    QVariant defaultValue;
    QVariant newValue; // invalid for settings without a setter
    // True for a setter that first compares with the current value and does nothing when they are
    // equal; false for one that writes and announces on every call. It decides the signal count
    // that roundTrip expects.
    bool comparing = true;
    // Looked up by name at run time, so a misspelled name fails the test and not the build. Null
    // means the row has no announcement to check.
    const char *signal = nullptr;
    std::function<QVariant(SettingsModel &)> get;
    // Left empty for settings that can only be read; roundTrip tests it and stops after the
    // default value.
    std::function<void(SettingsModel &, const QVariant &)> set;
};

// The text a value is stored as in the file.
QString storedText(const QVariant &value) {
    // Booleans need their own case because QVariant would turn true into "true", while the file
    // holds "1". An integer such as 5 goes through toString and gives "5".
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? "1" : "0";
    return value.toString();
}

// The name is pasted after "get", so HideFps calls getHideFps. The lambda captures nothing and
// receives the model, which lets one row serve both the writing model and the one that reads the
// file again.
#define GETTER(Name) [](SettingsModel &m) { return QVariant::fromValue(m.get##Name()); }
// The same name becomes the row's label, the getter and the setter: HideFps gives "HideFps",
// getHideFps and setHideFps. The arguments after it are section, key, default, a different value,
// the comparing flag and the signal name.
#define BOOL_ROW(Name, sec, key, def, other, cmp, sig)                                                                 \
    rows.push_back({#Name, sec, key, QVariant(bool(def)), QVariant(bool(other)), cmp, sig, GETTER(Name),               \
                    [](SettingsModel &m, const QVariant &v) { m.set##Name(v.toBool()); }})
#define INT_ROW(Name, sec, key, def, other, cmp, sig)                                                                  \
    rows.push_back({#Name, sec, key, QVariant(int(def)), QVariant(int(other)), cmp, sig, GETTER(Name),                 \
                    [](SettingsModel &m, const QVariant &v) { m.set##Name(v.toInt()); }})
// Text goes through fromUtf8 because the sample values hold characters outside ASCII, which have
// to arrive as the same characters on both sides of the comparison.
#define STR_ROW(Name, sec, key, def, other, cmp, sig)                                                                  \
    rows.push_back({#Name, sec, key, QVariant(QString::fromUtf8(def)), QVariant(QString::fromUtf8(other)), cmp, sig,   \
                    GETTER(Name), [](SettingsModel &m, const QVariant &v) { m.set##Name(v.toString()); }})
#define BOOL_DEF(d) QVariant(bool(d))
#define INT_DEF(d) QVariant(int(d))
// The new value is an invalid QVariant and the setter is empty. The comparing flag is true here
// merely to fill its position, since roundTrip returns before it looks at it.
#define GET_ROW(Name, sec, key, def) rows.push_back({#Name, sec, key, def, QVariant(), true, nullptr, GETTER(Name), {}})

// Built once, on the first call, and kept until the program ends. The data function passes
// positions in this table to the test, so both have to see the same rows in the same order.
const std::vector<Row> &settingRows() {
    static const std::vector<Row> table = [] {
        std::vector<Row> rows;
        // The second value is written as the negation of the first, so it differs from the
        // default. The signal counts depend on that: a comparing setter given an equal value would
        // announce nothing.
        BOOL_ROW(AssistantDisableQrCode, "ui", "assistant_disable_qr_code", true, !(true), true,
                 "assistantDisableQrCodeChanged");
        BOOL_ROW(AssistantGoDirectlyToThirdPartySipAccountLogin, "ui",
                 "assistant_go_directly_to_third_party_sip_account_login", false, !(false), true,
                 "assistantGoDirectlyToThirdPartySipAccountLoginChanged");
        BOOL_ROW(AssistantHideCreateAccount, "ui", "assistant_hide_create_account", false, !(false), true,
                 "assistantHideCreateAccountChanged");
        BOOL_ROW(AssistantHideThirdPartyAccount, "ui", "assistant_hide_third_party_account", false, !(false), true,
                 "assistantHideThirdPartyAccountChanged");
        // The accented letter and the symbol check that text outside ASCII survives the file and
        // the reading back. Ending with the setting's own name makes each sample different, so a
        // value that lands under another key shows up.
        STR_ROW(AssistantThirdPartySipAccountDomain, "ui", "assistant_third_party_sip_account_domain", "",
                "Zoë ☎ AssistantThirdPartySipAccountDomain", true, "assistantThirdPartySipAccountDomainChanged");
        // The default is a real word here and not empty text, so the getter has to supply it when
        // the key is missing.
        STR_ROW(AssistantThirdPartySipAccountTransport, "ui", "assistant_third_party_sip_account_transport", "TLS",
                "Zoë ☎ AssistantThirdPartySipAccountTransport", true, "assistantThirdPartySipAccountTransportChanged");
        BOOL_ROW(AutoStart, "ui", "auto_start", true, !(true), true, "autoStartChanged");
        // Passed as a writing setter: two calls with the same value have to give two signals,
        // where the comparing rows around it give one.
        BOOL_ROW(AutomaticallyRecordCallsEnabled, "ui", "automatically_record_calls", false, !(false), false,
                 "automaticallyRecordCallsEnabledChanged");
        BOOL_ROW(CallControlEnabled, "ui", "call_control_enabled", false, !(false), true, "callControlEnabledChanged");
        STR_ROW(CallForwardToAddress, "ui", "call_forward_to_address", "", "Zoë ☎ CallForwardToAddress", false,
                "callForwardToAddressChanged");
        STR_ROW(CommandLine, "ui", "command_line", "", "Zoë ☎ CommandLine", true, "commandLineChanged");
        STR_ROW(ConfigLocale, "ui", "locale", "", "Zoë ☎ ConfigLocale", true, "configLocaleChanged");
        BOOL_ROW(DarkModeAllowed, "ui", "dark_mode_allowed", false, !(false), true, "darkModeAllowedChanged");
        BOOL_ROW(DisableBroadcastFeature, "ui", "disable_broadcast_feature", true, !(true), true,
                 "disableBroadcastFeatureChanged");
        BOOL_ROW(DisableCallForward, "ui", "disable_call_forward", true, !(true), true, "disableCallForwardChanged");
        BOOL_ROW(DisableCallRecordings, "ui", "disable_call_recordings_feature", false, !(false), true,
                 "disableCallRecordingsChanged");
        BOOL_ROW(DisableChatFeature, "ui", "disable_chat_feature", false, !(false), true, "disableChatFeatureChanged");
        BOOL_ROW(DisableCommandLine, "ui", "disable_command_line", false, !(false), true, "disableCommandLineChanged");
        BOOL_ROW(DisableMeetingsFeature, "ui", "disable_meetings_feature", false, !(false), false,
                 "disableMeetingsFeatureChanged");
        BOOL_ROW(DisplayNotificationContent, "ui", "display_notification_content", true, !(true), false,
                 "displayNotificationContentChanged");
        BOOL_ROW(ExitOnClose, "ui", "exit_on_close", false, !(false), true, "exitOnCloseChanged");
        BOOL_ROW(HideAccountSettings, "ui", "hide_account_settings", false, !(false), true,
                 "hideAccountSettingsChanged");
        BOOL_ROW(HideFps, "ui", "hide_fps", true, !(true), true, "hideFpsChanged");
        BOOL_ROW(HideSettings, "ui", "hide_settings", false, !(false), true, "hideSettingsChanged");
        BOOL_ROW(HideSipAddresses, "ui", "hide_sip_addresses", false, !(false), true, "hideSipAddressesChanged");
        STR_ROW(IncomingAnsweredUrl, "ui", "incoming_answered_url", "", "Zoë ☎ IncomingAnsweredUrl", true,
                "incomingAnsweredUrlChanged");
        BOOL_ROW(IncomingAnsweredUrlEnabled, "ui", "incoming_answered_url_enabled", false, !(false), true,
                 "incomingAnsweredUrlEnabledChanged");
        STR_ROW(IncomingCallUrl, "ui", "incoming_call_url", "", "Zoë ☎ IncomingCallUrl", true,
                "incomingCallUrlChanged");
        BOOL_ROW(IncomingCallUrlEnabled, "ui", "incoming_call_url_enabled", false, !(false), true,
                 "incomingCallUrlEnabledChanged");
        // Default 1, new value 5: setting 1 on an empty file writes nothing, setting 5 twice
        // stores "5" and announces once.
        INT_ROW(MaxAccount, "ui", "max_account", 1, 5, true, "maxAccountChanged");
        STR_ROW(OutgoingAnsweredUrl, "ui", "outgoing_answered_url", "", "Zoë ☎ OutgoingAnsweredUrl", true,
                "outgoingAnsweredUrlChanged");
        BOOL_ROW(OutgoingAnsweredUrlEnabled, "ui", "outgoing_answered_url_enabled", false, !(false), true,
                 "outgoingAnsweredUrlEnabledChanged");
        INT_ROW(ShortcutCount, "ui", "shortcut_count", 0, 3, true, "shortcutCountChanged");
        BOOL_ROW(ShowPastMeetings, "ui", "show_past_meetings", false, !(false), false, "showPastMeetingsChanged");
        BOOL_ROW(SyncLdapContacts, "ui", "sync_ldap_contacts", false, !(false), true, "syncLdapContactsChanged");
        STR_ROW(ThemeAboutPictureUrl, "ui", "theme_about_picture_url", "", "Zoë ☎ ThemeAboutPictureUrl", true,
                "themeAboutPictureUrlChanged");
        STR_ROW(ThemeMainColor, "ui", "theme_main_color", "black", "Zoë ☎ ThemeMainColor", true,
                "themeMainColorChanged");
        BOOL_ROW(UsernameOnlyForCardDAVLookupsInCalls, "ui", "username_only_for_carddav_lookups_in_calls", false,
                 !(false), true, "usernameOnlyForCardDAVLookupsInCallsChanged");
        BOOL_ROW(UsernameOnlyForLdapLookupsInCalls, "ui", "username_only_for_ldap_lookups_in_calls", false, !(false),
                 true, "usernameOnlyForLdapLookupsInCallsChanged");
        BOOL_ROW(VfsEnabled, "ui", "vfs_enabled", false, !(false), false, "vfsEnabledChanged");
        // From here on come settings without a setter, so just their default on an empty file is
        // checked. They need the wrapped defaults because GET_ROW takes a ready QVariant.
        GET_ROW(SystrayNotificationBlink, "ui", "systray_notification_blink", BOOL_DEF(true));
        GET_ROW(SystrayNotificationFiltered, "ui", "systray_notification_filtered", BOOL_DEF(false));
        GET_ROW(SystrayNotificationGlobal, "ui", "systray_notification_global", BOOL_DEF(true));
        GET_ROW(EmojiFontSize, "ui", "emoji_font_size", INT_DEF(10));
        GET_ROW(TextMessageFontSize, "ui", "text_message_font_size", INT_DEF(10));
        BOOL_ROW(CreateEndToEndEncryptedMeetingsAndGroupCalls, "app", "create_e2e_encrypted_conferences", false,
                 !(false), false, "createEndToEndEncryptedMeetingsAndGroupCallsChanged");
        // No signal name is given, so the announcement checks are skipped, while the stored text
        // and the second reading are still checked.
        STR_ROW(OverriddenBZipPath, "misc", "bzip_download_path", "", "Zoë ☎ OverriddenBZipPath", false, nullptr);
        GET_ROW(EphemeralNotReadLifetime, "misc", "ephemeral_not_read_lifetime", INT_DEF(-1));
        // Stored in the section of the first address book and not with the interface settings, so
        // the row names that section itself.
        INT_ROW(CardDAVMinCharResearch, "carddav_0", "min_characters", 0, 4, false, "cardDAVMinCharResearchChanged");
        // Settings with behaviour of their own around the write.
        BOOL_ROW(CtiEnabled, "ui", "cti_enabled", false, true, true, "ctiEnabledChanged");
        BOOL_ROW(LogsEnabled, "ui", "logs_enabled", false, true, false, "logsEnabledChanged");
        BOOL_ROW(FullLogsEnabled, "ui", "full_logs_enabled", false, true, false, "fullLogsEnabledChanged");
        // The default is true, so the new value has to be false for the write to be a real change.
        BOOL_ROW(CrashReporterEnabled, "app", "send_logs_to_crashlytics", true, false, false,
                 "crashReporterEnabledChanged");
        BOOL_ROW(AutoCheckForUpdateOnStart, "ui", "auto_check_for_update_on_start", false, true, false,
                 "autoCheckForUpdateOnStartChanged");
        // Kept in the SIP core's own section, but this setter still has to work on a model that
        // was given a configuration and no core.
        BOOL_ROW(Ipv6Enabled, "sip", "use_ipv6", false, true, true, "ipv6EnabledChanged");
        return rows;
    }();
    return table;
}

// Finds a signal by its bare name, since the table stores names without parameter types. It goes
// through the inherited methods too, skips slots and other methods, and returns the first match.
// With no match the result is an invalid QMetaMethod, so callers check isValid before they use it.
QMetaMethod signalNamed(const QObject &object, const char *name) {
    const QMetaObject *meta = object.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name) return method;
    }
    return {};
}

} // namespace

class TestSettingsModelSettings : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    int mFileCount = 0;

    // Counts up on each call (rc1, rc2, ...), so no two tests or data rows share a file and each
    // starts from an empty configuration. The same test object serves the whole run, which is why
    // a plain member is enough.
    QString newConfigPath() { return mDir.filePath(QStringLiteral("rc%1").arg(++mFileCount)); }

    // Each core gets a configuration file of its own and no factory file, so accounts and device
    // choices made in one test cannot reach the next one.
    std::shared_ptr<talvio::Core> createCore() {
        return talvio::Factory::get()->createCore(newConfigPath().toStdString(), "", nullptr);
    }

    // Adds an account whose identity and server are both on the loopback address, so registration
    // never leaves the machine. The caller has to check the result: it is null when the core
    // refuses the account.
    std::shared_ptr<talvio::Account> addAccount(const std::shared_ptr<talvio::Core> &core, const std::string &user,
                                                bool registerEnabled) {
        auto params = core->createAccountParams();
        params->setIdentityAddress(talvio::Factory::get()->createAddress("sip:" + user + "@127.0.0.1"));
        params->setServerAddress(talvio::Factory::get()->createAddress("sip:127.0.0.1"));
        params->enableRegister(registerEnabled);
        auto account = core->createAccount(params);
        // The core reports success as 0.
        if (core->addAccount(account) != 0) return nullptr;
        return account;
    }

private Q_SLOTS:
    void initTestCase() {
        // Moves the standard paths to Qt's test locations, so that what the model writes there,
        // logs for example, stays apart from the user's real files. It has to come before the
        // first path is asked for.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(mDir.isValid());
    }

    void roundTrip_data() {
        QTest::addColumn<int>("row");
        const auto &rows = settingRows();
        for (int i = 0; i < int(rows.size()); ++i)
            QTest::newRow(rows[size_t(i)].name) << i;
    }

    // Default on an empty file; the value written under its section and key, read back by a new reading of the
    // file; the change announced once per real change (comparing setters) or once per call (writing setters).
    void roundTrip() {
        QFETCH(int, row);
        const Row &r = settingRows()[size_t(row)];
        // The path is kept because the second model at the end has to open the same file.
        const QString path = newConfigPath();
        SettingsModel model;
        auto config = talvio::Factory::get()->createConfig(path.toStdString());
        model.setConfig(config);
        // The file does not exist yet, so this value can come from nowhere but the getter's own
        // default.
        QCOMPARE(r.get(model), r.defaultValue);
        if (!r.set) return;

        std::unique_ptr<QSignalSpy> spy;
        if (r.signal) {
            // An unknown name is reported here by name; a spy built on an invalid method would
            // just count nothing.
            const QMetaMethod signal = signalNamed(model, r.signal);
            QVERIFY2(signal.isValid(), r.signal);
            spy = std::make_unique<QSignalSpy>(&model, signal);
        }
        if (r.comparing) {
            // This has to run before the real change: once the new value is stored, setting the
            // default would be a change of its own and would write the key.
            r.set(model, r.defaultValue);
            QVERIFY(!config->hasEntry(r.section, r.key)); // equal to the default: nothing written
            if (spy) QCOMPARE(spy->count(), 0);
        }
        // The counts below are taken from here, so signals emitted earlier do not disturb them.
        const int before = spy ? int(spy->count()) : 0;
        r.set(model, r.newValue);
        // The repeated call separates the two kinds of setter: a comparing one stays at 1 signal,
        // a writing one reaches 2.
        r.set(model, r.newValue);
        QCOMPARE(r.get(model), r.newValue);
        if (spy) {
            QCOMPARE(int(spy->count()) - before, r.comparing ? 1 : 2);
            const QList<QVariant> args = spy->last();
            // Some signals may carry no value, so the argument is compared when there is one.
            if (!args.isEmpty()) QCOMPARE(args.first(), r.newValue);
        }
        // The fallback text tells a missing key from one that was stored empty or under another
        // section.
        QCOMPARE(QString::fromStdString(config->getString(r.section, r.key, "<none>")), storedText(r.newValue));
        // Has to succeed before the file is opened again below, as the first model and its
        // configuration are still alive and may hold the values in memory.
        QCOMPARE(config->sync(), 0);

        SettingsModel reread;
        reread.setConfig(talvio::Factory::get()->createConfig(path.toStdString()));
        QCOMPARE(r.get(reread), r.newValue);
    }

    // A key made read-only by the factory file keeps its provisioned value: comparing and writing setters are
    // refused and announce nothing.
    void readOnlyEntriesRefuseWrites() {
        const QString factory = mDir.filePath("factory-ro");
        QFile file(factory);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each provisioned value is the opposite of the setting's default or differs from it
        // (hide_fps is 0 where the default is true, the color is orange where it is black), so the
        // getters below cannot pass by falling back to their defaults.
        file.write("[ui]\nhide_fps=0\nhide_fps/readonly=1\nvfs_enabled=1\nvfs_enabled/readonly=1\n"
                   "theme_main_color=orange\ntheme_main_color/readonly=1\n"
                   "[app]\nsend_logs_to_crashlytics=0\nsend_logs_to_crashlytics/readonly=1\n");
        file.close();
        SettingsModel model;
        // The factory file is laid over a new, empty user file, so the values and the read-only
        // marks both come from provisioning.
        model.setConfig(
                talvio::Factory::get()->createConfigWithFactory(newConfigPath().toStdString(), factory.toStdString()));
        QSignalSpy fps(&model, &SettingsModel::hideFpsChanged);
        QSignalSpy vfs(&model, &SettingsModel::vfsEnabledChanged);
        QSignalSpy color(&model, &SettingsModel::themeMainColorChanged);
        QSignalSpy crash(&model, &SettingsModel::crashReporterEnabledChanged);
        QCOMPARE(model.getHideFps(), false);
        // Four attempts, two through comparing setters (frames and color) and two through writing
        // ones, each with a value that differs from the provisioned one. An equal value would
        // prove nothing about the refusal.
        model.setHideFps(true);
        model.setVfsEnabled(false);
        model.setThemeMainColor("green");
        model.setCrashReporterEnabled(true);
        QCOMPARE(model.getHideFps(), false);
        QCOMPARE(model.getVfsEnabled(), true);
        QCOMPARE(model.getThemeMainColor(), QString("orange"));
        QCOMPARE(model.getCrashReporterEnabled(), false);
        // Counts cannot be negative, so a sum of 0 means that none of the four signals was
        // emitted.
        QCOMPARE(fps.count() + vfs.count() + color.count() + crash.count(), 0);
    }

    void staticReadersWithoutConfiguration() {
        // These readers take the configuration as an argument, so they can be called without a
        // model. With a null configuration each has to answer its default, which for the crash
        // reporter is true.
        QCOMPARE(SettingsModel::getLogsEnabled(nullptr), false);
        QCOMPARE(SettingsModel::getFullLogsEnabled(nullptr), false);
        QCOMPARE(SettingsModel::getCrashReporterEnabled(nullptr), true);
        QCOMPARE(SettingsModel::dndEnabled(nullptr), false);
        QCOMPARE(SettingsModel::clearLocalLdapFriendsUponStartup(nullptr), false);
        QCOMPARE(SettingsModel::getLogsFolder(nullptr), Paths::getLogsDirPath());
        // The entry is a number and not a strict boolean: 2 counts as on, like any value other
        // than 0 would by C++ rules.
        auto config = talvio::Factory::get()->createConfigFromString("[ui]\ndo_not_disturb=2\n");
        QCOMPARE(SettingsModel::dndEnabled(config), true);
    }

    // The logs folder: the application's logs folder by default, a stored folder used as it is.
    void logsFolder() {
        SettingsModel model;
        model.setConfig(talvio::Factory::get()->createConfigFromString(""));
        QCOMPARE(model.getLogsFolder(), Paths::getLogsDirPath());
        // Written straight into the configuration, behind the model's back, so the getter has to
        // look it up at each call and must not keep an earlier answer. The space in the path has
        // to survive as well.
        model.getConfig()->setString("ui", "logs_folder", "/var/tmp/brevane logs");
        QCOMPARE(model.getLogsFolder(), QString("/var/tmp/brevane logs"));
        QCOMPARE(model.getLogsEmail(), QString::fromUtf8(SettingsModel::DefaultLogsEmail));
    }

    // Only https addresses become the log upload address.
    void logsUploadUrlHttpsOnly_data() {
        QTest::addColumn<QString>("url");
        // True when the setter should accept the address; the test derives both the signal count
        // and the final address from it.
        QTest::addColumn<bool>("taken");
        QTest::newRow("https") << "https://logs.example.org/upload" << true;
        QTest::newRow("http") << "http://logs.example.org/upload" << false;
        QTest::newRow("ftp") << "ftp://logs.example.org/" << false;
        // The scheme is right but the host is empty, so checking the scheme alone would let this
        // one pass.
        QTest::newRow("no host") << "https:///upload" << false;
        QTest::newRow("not a url") << "logs upload" << false;
    }
    void logsUploadUrlHttpsOnly() {
        QFETCH(QString, url);
        QFETCH(bool, taken);
        auto core = createCore();
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        // A known address is set first, so a refused one can be seen to leave the old value in
        // place, where an empty result would be ambiguous.
        core->setLogCollectionUploadServerUrl("https://before.example.org/");
        QSignalSpy spy(&model, &SettingsModel::logsUploadUrlChanged);
        model.setLogsUploadUrl(url);
        QCOMPARE(spy.count(), taken ? 1 : 0);
        QCOMPARE(model.getLogsUploadUrl(), taken ? url : QString("https://before.example.org/"));
    }

    // Do-not-disturb turns ringing and call tones off and is written on every call.
    void doNotDisturb() {
        SettingsModel model;
        auto config = talvio::Factory::get()->createConfigFromString("");
        model.setConfig(config);
        QSignalSpy dnd(&model, &SettingsModel::dndChanged);
        QSignalSpy tones(&model, &SettingsModel::callToneIndicationsEnabledChanged);
        // Two equal calls: do-not-disturb is announced both times (2), but the call tones change
        // just once, from on to off, and give a single signal.
        model.enableDnd(true);
        model.enableDnd(true);
        QCOMPARE(dnd.count(), 2);
        QCOMPARE(tones.count(), 1);
        QCOMPARE(model.dndEnabled(), true);
        // The fallback of -1 is neither of the two stored values, so a key that was never written
        // cannot pass for 0 or 1.
        QCOMPARE(config->getInt("sound", "disable_ringing", -1), 1);
        QCOMPARE(model.getCallToneIndicationsEnabled(), false);
        model.enableDnd(false);
        // Turning the mode off stores 0 and does not remove the key; with the entry gone, the
        // fallback of -1 would come back.
        QCOMPARE(config->getInt("sound", "disable_ringing", -1), 0);
        QCOMPARE(config->getInt("ui", "do_not_disturb", -1), 0);
        QCOMPARE(model.getCallToneIndicationsEnabled(), true);
        QCOMPARE(dnd.last().first().toBool(), false);
    }

    // Desk-phone mode switches registration off on every account, and back on when it ends.
    void ctiTogglesRegistration() {
        auto core = createCore();
        auto first = addAccount(core, "alice", true);
        // This account starts with registration off, so the test shows what the mode does to
        // accounts in both states: each ends unregistered while the mode is on, and registered
        // after it.
        auto second = addAccount(core, "bob", false);
        QVERIFY(first && second);
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        QSignalSpy spy(&model, &SettingsModel::ctiEnabledChanged);

        model.setCtiEnabled(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(core->getConfig()->getBool("ui", "cti_enabled", false), true);
        for (const auto &account : core->getAccountList())
            QCOMPARE(account->getParams()->registerEnabled(), false);
        // Comparing setter: the mode is already on, so the count stays at 1 and the accounts are
        // not gone through for a change.
        model.setCtiEnabled(true);
        QCOMPARE(spy.count(), 1);

        model.setCtiEnabled(false);
        QCOMPARE(spy.count(), 2);
        for (const auto &account : core->getAccountList())
            QCOMPARE(account->getParams()->registerEnabled(), true);
        // Other parameters are kept.
        QCOMPARE(first->getParams()->getIdentityAddress()->asStringUriOnly(), std::string("sip:alice@127.0.0.1"));

        // Applying the mode again (as every announcement of the default account did, a new name or picture among
        // them) leaves accounts already as the mode wants them: new parameters would register each of them again.
        const auto firstParams = first->getParams(), secondParams = second->getParams();
        SettingsModel::applyCtiToAccounts(core, false);
        // Compares pointers and not contents: the very same parameters object proves that the
        // account was not given new ones, even equal ones.
        QCOMPARE(first->getParams(), firstParams);
        QCOMPARE(second->getParams(), secondParams);
        model.setCtiEnabled(true);
        // Taken after the mode came on, since the switch itself gives the accounts new parameters.
        // Just the repeated call below has to leave them alone.
        const auto quiet = first->getParams();
        SettingsModel::applyCtiToAccounts(core, true);
        QCOMPARE(first->getParams(), quiet);
        model.setCtiEnabled(false);

        SettingsModel::applyCtiToAccounts(nullptr, true); // no core: nothing happens
    }

    // Device maps carry exactly the identifier and the shown name; the Null device is always there.
    void devicesFromTheCore() {
        auto core = createCore();
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        // Identifiers have the form "driver: device", and the Null driver's device is called Null
        // as well. It is a dependable choice for a test because it needs no sound hardware.
        const QVariantMap null{{"id", "Null: Null"}, {"display_name", "Null: Null"}};
        for (const QVariantList &list :
             {model.getCaptureDevices(), model.getPlaybackDevices(), model.getRingerDevices()}) {
            QVERIFY(list.contains(null));
            // The map lists its keys in sorted order, so display_name comes before id whatever the
            // order of insertion.
            for (const auto &device : list)
                QCOMPARE(device.toMap().keys(), QStringList({"display_name", "id"}));
        }
        const auto devices = core->getExtendedAudioDevices();
        // The number of capture devices has to equal the core's devices able to record, so a
        // device without that ability or one listed twice would show up here, however many the
        // machine has.
        QCOMPARE(model.getCaptureDevices().size(), int(std::count_if(devices.begin(), devices.end(), [](const auto &d) {
                     return d->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord);
                 })));
        // A null device still gives a map with both keys, an empty identifier and a placeholder
        // name, so code that shows it needs no special case.
        const QVariantMap none = SettingsModel::createDeviceVariant(nullptr);
        QCOMPARE(none.value("id").toString(), QString());
        QCOMPARE(none.value("display_name").toString(), QString("Unknown device name"));

        QSignalSpy captureChanged(&model, &SettingsModel::captureDeviceChanged);
        QSignalSpy captureFailed(&model, &SettingsModel::setCaptureDeviceFailed);
        QSignalSpy playbackChanged(&model, &SettingsModel::playbackDeviceChanged);
        QSignalSpy playbackFailed(&model, &SettingsModel::setPlaybackDeviceFailed);
        model.setCaptureDevice(null);
        QCOMPARE(captureChanged.count(), 1);
        QCOMPARE(model.getCaptureDevice(), null);
        QCOMPARE(core->getConfig()->getString("sound", "capture_dev_id", ""), std::string("Null: Null"));
        // No display name is given: the lookup goes by identifier. The failure signal ends with
        // that identifier, and the device chosen before stays in use.
        model.setCaptureDevice({{"id", "ALSA: missing"}});
        QCOMPARE(captureFailed.count(), 1);
        QVERIFY(captureFailed.first().first().toString().endsWith(": ALSA: missing"));
        QCOMPARE(model.getCaptureDevice(), null);
        model.setPlaybackDevice(null);
        QCOMPARE(playbackChanged.count(), 1);
        model.setPlaybackDevice({{"id", "ALSA: missing"}});
        QCOMPARE(playbackFailed.count(), 1); // a refused playback device is answered as well

        QSignalSpy ringer(&model, &SettingsModel::ringerDeviceChanged);
        model.setRingerDevice(null);
        QCOMPARE(model.getRingerDevice(), null);
        model.setRingerDevice({{"id", "nothing"}});
        // The second call names a device that does not exist and is announced all the same,
        // because the shown device changes back to the output device.
        QCOMPARE(ringer.count(), 2);
        // A device that is not there is marked for nothing: the ring stays on the output device.
        QCOMPARE(core->getConfig()->getString("sound", "ringer_dev_id", ""), std::string());
        QCOMPARE(model.getRingerDevice(), model.getPlaybackDevice());
    }

    // The ringer device shown is the one the SIP core rings on: the device marked for ringing, else the output device
    // of the calls, which it then follows; saving what is shown marks nothing.
    void ringerDeviceIsTheOneThatRings() {
        auto core = createCore();
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        const QVariantList outputs = model.getPlaybackDevices();
        // The test has to tell a ringer that follows the output from one that does not, which
        // takes two different outputs. On failure the message gives the number found.
        QVERIFY2(outputs.size() >= 2, qPrintable(QString::number(outputs.size())));
        const QVariantMap first = outputs.at(0).toMap(), second = outputs.at(1).toMap();
        // Reads the stored mark afresh at each call; empty text means that no device is marked and
        // the ring follows the output.
        const auto marked = [&]() { return core->getConfig()->getString("sound", "ringer_dev_id", ""); };

        // Nothing marked: the output device, never the unknown device.
        QVERIFY(!model.getPlaybackDevice().value("id").toString().isEmpty());
        QCOMPARE(model.getRingerDevice(), model.getPlaybackDevice());
        QSignalSpy ringer(&model, &SettingsModel::ringerDeviceChanged);
        model.setPlaybackDevice(first);
        QCOMPARE(model.getRingerDevice(), first);
        // The ringer was never set, yet its signal is emitted: while nothing is marked, a change
        // of the output device is a change of the ringer too.
        QCOMPARE(ringer.count(), 1);
        QCOMPARE(ringer.last().first().toMap(), first);
        model.setPlaybackDevice(second);
        QCOMPARE(model.getRingerDevice(), second);
        QCOMPARE(ringer.last().first().toMap(), second);
        // Written back as shown (a save): nothing marked, the ring still follows the output.
        model.setRingerDevice(second);
        QCOMPARE(marked(), std::string());
        model.setPlaybackDevice(first);
        QCOMPARE(model.getRingerDevice(), first);

        // A device of its own: it stays when the output changes.
        model.setRingerDevice(second);
        QCOMPARE(marked(), second.value("id").toString().toStdString());
        // Passes through the state where output and ringer are the same device. The mark has to
        // outlive it, so after the return to the first output the ring is still on the second.
        model.setPlaybackDevice(second);
        model.setPlaybackDevice(first);
        QCOMPARE(model.getRingerDevice(), second);
    }

    // The microphone test on the Null device: it runs, reads silence, and follows its users.
    void captureGraphOnNullDevice() {
        auto core = createCore();
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        // Both ends are set to the Null device before the graph starts, so the test neither opens
        // real hardware nor depends on the noise in a room.
        model.setCaptureDevice({{"id", "Null: Null"}});
        model.setPlaybackDevice({{"id", "Null: Null"}});
        QSignalSpy gain(&model, &SettingsModel::captureGainChanged);
        QSignalSpy running(&model, &SettingsModel::captureGraphRunningChanged);

        model.setCaptureGain(0.8f); // no graph: nothing takes the gain, nothing is announced
        QCOMPARE(gain.count(), 0);
        // Without a graph there is no gain to read, so the getter answers 0 and not the 0.8 that
        // was just asked for.
        QCOMPARE(model.getCaptureGain(), 0.0f);

        model.startCaptureGraph();
        QCOMPARE(running.count(), 1);
        QCOMPARE(running.first().first().toBool(), true);
        QVERIFY(model.getCaptureGraphRunning());
        QCOMPARE(model.getMicVolume(), 0.0f);
        model.setCaptureGain(0.5f);
        QCOMPARE(gain.count(), 1);
        QCOMPARE(gain.last().first().toFloat(), 0.5f);
        // Gains are compared in thousandths: 0.5 gives 500 and 0.5004 gives 500.4, which rounds to
        // 500, so nothing has changed and nothing is announced.
        model.setCaptureGain(0.5004f); // the same at 1/1000
        QCOMPARE(gain.count(), 1);

        // The graph counts its users: two starts make 2, one stop leaves 1 and it keeps running,
        // and closing the call settings takes the last one away and stops it.
        model.startCaptureGraph(); // a second page
        model.stopCaptureGraph();
        QVERIFY(model.getCaptureGraphRunning());
        model.closeCallSettings();
        QVERIFY(!model.getCaptureGraphRunning());
        QCOMPARE(running.last().first().toBool(), false);

        // An unmatched stop leaves no debt: the next page's graph stops when that page closes.
        model.stopCaptureGraph();
        model.startCaptureGraph();
        QVERIFY(model.getCaptureGraphRunning());
        model.stopCaptureGraph();
        QVERIFY(!model.getCaptureGraphRunning());
    }

    void accessCallSettingsAnnouncesInOrder() {
        auto core = createCore();
        SettingsModel model;
        model.setCore(core);
        model.setConfig(core->getConfig());
        QStringList order;
        for (const char *name :
             {"captureDevicesChanged", "playbackDevicesChanged", "playbackDeviceChanged", "ringerDevicesChanged",
              "ringerDeviceChanged", "captureDeviceChanged", "playbackGainChanged", "captureGainChanged"}) {
            const QString signalName = QString::fromLatin1(name);
            const QMetaMethod signal = signalNamed(model, name);
            QVERIFY(signal.isValid());
            // Connects through QMetaMethod because the signals are known by name here and have
            // different parameters. One slot without parameters can take them all, as Qt lets a
            // slot ignore a signal's arguments.
            connect(&model, signal, this, metaObject()->method(metaObject()->indexOfMethod("recordSignal()")));
            // Keyed by the signal's method index, which is the number senderSignalIndex returns
            // inside the slot.
            mNames.insert(signal.methodIndex(), signalName);
        }
        // Set after the connections and just before the call, so that signals emitted while the
        // model was being set up are not recorded.
        mOrder = &order;
        mSender = &model;
        model.accessCallSettings();
        // The list has to match exactly, so a signal that is missing, doubled or out of place
        // fails. Device lists come before the chosen device, which lets a page find the choice in
        // a list that is already up to date.
        QCOMPARE(order, QStringList({"captureDevicesChanged", "playbackDevicesChanged", "playbackDeviceChanged",
                                     "ringerDevicesChanged", "ringerDeviceChanged", "captureDeviceChanged",
                                     "playbackGainChanged", "captureGainChanged"}));
        QVERIFY(model.getCaptureGraphRunning());
        model.closeCallSettings();
        // The list is a local variable of this slot, so recording is switched off before it goes
        // away.
        mOrder = nullptr;
    }

    // Shortcut sections: "shortcut_<n>" in any letter case; links that are not web pages are not offered; a new
    // list replaces the old sections.
    void shortcuts() {
        SettingsModel model;
        auto config = talvio::Factory::get()->createConfigFromString(
                "[ui]\nshortcut_count=1\n"
                "[Shortcut_7]\nname=Intranet\nlink=https://intranet.example.org/\nicon=qrc:/a.svg\n"
                "[shortcut_x]\nname=Letters\nlink=http://x.example.org/\n"
                "[shortcut]\nname=NoUnderscore\n"
                "[shortcutfoo_1]\nname=Other\n"
                "[shortcut_2_more]\nname=Run\nlink=file:///usr/bin/xterm\n"
                "[shortcut_3]\nname=Script\nlink=javascript:alert(1)\n");
        // Of the six sections, four qualify. "shortcut" has no underscore and "shortcutfoo_1" has
        // another prefix, so both are left out.
        model.setConfig(config);
        const QVariantList list = model.getShortcuts();
        // The count is a stored setting of its own and is not worked out from the sections: it
        // says 1 while four shortcuts are listed.
        QCOMPARE(model.getShortcutCount(), 1);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].toMap().value("id").toInt(), 7);
        QCOMPARE(list[0].toMap().value("link").toString(), QString("https://intranet.example.org/"));
        QCOMPARE(list[0].toMap().value("icon").toString(), QString("qrc:/a.svg"));
        // The part after the underscore is no number, so the identifier falls back to 0 and the
        // entry is kept.
        QCOMPARE(list[1].toMap().value("id").toInt(), 0);
        // Taken from "shortcut_2_more": the number between the underscores counts and the rest of
        // the name is ignored.
        QCOMPARE(list[2].toMap().value("id").toInt(), 2);
        QCOMPARE(list[2].toMap().value("link").toString(), QString()); // a local program is not a web page
        QCOMPARE(list[3].toMap().value("link").toString(), QString());
        QVERIFY(!SettingsModel::isAllowedShortcutLink("javascript:alert(1)"));
        // The scheme is compared without regard to letter case, as is usual for URLs.
        QVERIFY(SettingsModel::isAllowedShortcutLink("HTTPS://example.org"));

        QSignalSpy spy(&model, &SettingsModel::shortcutsChanged);
        // The list that was just read is handed back, so nothing has changed and the old sections
        // have to stay as they are, without a signal.
        model.setShortcuts(list);
        QCOMPARE(spy.count(), 0);
        const QVariantList next{QVariantMap{{"name", "A"}, {"link", "https://a.example.org/"}, {"icon", "a.svg"}},
                                QVariantMap{{"name", "B"}, {"link", "https://b.example.org/"}}};
        // The new entries are numbered by position from 0, so "B" is stored in shortcut_1.
        // Sections left from the old list are removed whatever the letter case of their names.
        model.setShortcuts(next);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!config->hasSection("Shortcut_7"));
        QVERIFY(!config->hasSection("shortcut_3"));
        QCOMPARE(config->getString("shortcut_1", "name", ""), std::string("B"));
        // The second entry came without an icon and still gets an empty one stored; the fallback
        // text would show up if the key were missing.
        QCOMPARE(config->getString("shortcut_1", "icon", "<none>"), std::string(""));
        QCOMPARE(model.getShortcutCount(), 1);
        const QVariantList reread = model.getShortcuts();
        QCOMPARE(reread.size(), 2);
        QCOMPARE(reread[0].toMap().value("id").toInt(), 0);
        QCOMPARE(reread[1].toMap().value("id").toInt(), 1);
    }

    void versionCheckUrlWrittenBackAndTrimmed() {
        SettingsModel model;
        auto config = talvio::Factory::get()->createConfigFromString("");
        model.setConfig(config);
        // The getter also writes: on an empty configuration it stores the built-in address under
        // its key, which the comparison below depends on.
        const QString builtIn = model.getVersionCheckUrl();
        QVERIFY(builtIn.startsWith("https://"));
        QCOMPARE(QString::fromStdString(config->getString("misc", "version_check_url_root", "")), builtIn);
        QSignalSpy spy(&model, &SettingsModel::versionCheckUrlChanged);
        // Spaces at both ends are cut before comparing and storing, so the second call finds an
        // equal address and the count stays at 1.
        model.setVersionCheckUrl("  https://updates.example.org/  ");
        model.setVersionCheckUrl("https://updates.example.org/");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(model.getVersionCheckUrl(), QString("https://updates.example.org/"));
    }

    void secureChatFollowsReadOnlyEntry() {
        SettingsModel model;
        model.setConfig(talvio::Factory::get()->createConfigFromString(
                "[ui]\nsecure_chat_enabled=1\nsecure_chat_enabled/readonly=0\n"));
        // The plain key says on, the entry with the /readonly suffix says off, and the getter has
        // to answer with the latter.
        QCOMPARE(model.getSecureChatEnabled(), false);
    }

public Q_SLOTS:
    // Public on purpose: Qt Test runs the private slots as tests, and this one is a receiver. It
    // finds out which signal called it from the index, so it works just when called through a
    // connection.
    void recordSignal() {
        // Ignores signals while no list is set, and those from a sender other than the model under
        // test.
        if (mOrder && sender() == mSender) mOrder->append(mNames.value(senderSignalIndex()));
    }

private:
    QHash<int, QString> mNames;
    QStringList *mOrder = nullptr;
    QObject *mSender = nullptr;
};

QTEST_GUILESS_MAIN(TestSettingsModelSettings)
#include "tst_settingsmodelsettings.moc"
