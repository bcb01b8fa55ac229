// What the user applies or removes in the program's main window outlives a kill -9 right after the window shows it
// done. The test runs the application object in child processes of its own (this program again, in one folder that
// they share, on a kamailio, a radicale and a secret store of the test on 127.0.0.1): each child does one thing as
// the user does it, says so once the window shows it done, and is killed with SIGKILL at once; the test then reads
// the configuration file (and the secret store) that the killed process left, and the next child starts from them.
// The display name of My account (applied with Return, no Save), the password typed in the window's authentication
// dialog, a CardDAV address book saved with its credentials (its password in the secret store, out of the file) and
// the "store new contacts here" choice, its synchronisation at the next start and its removal, and the removal of an
// LDAP server whose password is in the secret store.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/RadicaleServer.hpp"
#include "platform/SecretStore.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "tests/crm/CrmTestSupport.hpp"

#include "talvio/talvio.hh"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
constexpr char StepVariable[] = "BREVANE_APPLIED_STEP";
constexpr char FolderVariable[] = "BREVANE_APPLIED_FOLDER";
constexpr char RegistrarVariable[] = "BREVANE_APPLIED_REGISTRAR_PORT";
constexpr char CarddavVariable[] = "BREVANE_APPLIED_CARDDAV";
// What a child prints once the window shows its change made: the test kills it then.
constexpr char AppliedMarker[] = "APPLIED-AND-SHOWN";
constexpr char DisplayName[] = "Alice Liddell";
constexpr char BookName[] = "Team book";
constexpr char LdapServer[] = "ldap://127.0.0.1:1";
constexpr char LdapBindDn[] = "cn=reader,dc=test";
const QString LdapKey = QStringLiteral("ldap/ldap://127.0.0.1:1 cn=reader,dc=test");

QString environment(const char *name) { return qEnvironmentVariable(name); }
// The address of the test's CardDAV book, and the secret-store entry of its password.
QString bookAddress() { return environment(CarddavVariable) + QString::fromLatin1(radicale::Book); }
QString bookKey() { return QStringLiteral("carddav/%1 user").arg(bookAddress()); }
// The sections of the configuration that hold credentials for that user at that domain.
QStringList credentialSections(const talvio::Config &config, const std::string &user, const std::string &domain) {
    QStringList found;
    // Every credential section: one removed leaves its number free, the others keep theirs.
    for (const auto &section : config.getSectionsNamesList())
        if (section.rfind("auth_info_", 0) == 0 && config.getString(section, "username", "") == user &&
            config.getString(section, "domain", "") == domain)
            found << QString::fromStdString(section);
    return found;
}
// Whether a section of the configuration keeps a password or its digest.
bool keepsASecret(const talvio::Config &config, const QString &section) {
    return config.hasEntry(section.toStdString(), "passwd") || config.hasEntry(section.toStdString(), "ha1");
}
} // namespace

// One child: a step done in the program's window.
class AppliedStep : public QObject {
    Q_OBJECT

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }
    static int registrarPort() { return environment(RegistrarVariable).toInt(); }
    static std::shared_ptr<talvio::Core> core() { return CoreModel::getInstance()->getCore(); }

    static void runOnSipThread(const std::function<void()> &function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }
    static QString identity(const QString &user) {
        return QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(registrarPort());
    }
    static std::shared_ptr<talvio::Account> accountOf(const QString &user) {
        std::shared_ptr<talvio::Account> found;
        runOnSipThread([&]() {
            for (const auto &account : core()->getAccountList())
                if (account->getParams()->getIdentityAddress()->getUsername() == user.toStdString()) found = account;
        });
        return found;
    }
    static bool registered(const QString &user) {
        auto account = accountOf(user);
        return account && account->getState() == talvio::RegistrationState::Ok;
    }
    // An account of the registrar, with its password or without one, written to the file as a start would find it.
    static void addAccount(const QString &user, bool withPassword) {
        runOnSipThread([&]() {
            auto c = core();
            if (withPassword)
                c->addAuthInfo(talvio::Factory::get()->createAuthInfo(
                        user.toStdString(), "", kamailio::Registrar::Password, "", "", "127.0.0.1"));
            auto params = c->createAccountParams();
            params->setIdentityAddress(c->createAddress(identity(user).toStdString()));
            params->setServerAddress(
                    c->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(registrarPort()).toStdString()));
            auto account = c->createAccount(params);
            c->addAccount(account);
            c->setDefaultAccount(account);
            CoreSettings::writeFile(c->getConfig());
        });
    }

    // The window has shown the change made: the test kills this process now.
    static void applied() {
        std::printf("%s\n", AppliedMarker);
        std::fflush(stdout);
        QTest::qWait(120000);
        QFAIL("not killed");
    }

    // Keys typed one by one into the item that has the focus.
    static void typeText(const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
    }
    static QStringList popups() {
        QStringList texts;
        for (const QVariant &popup : window()->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) texts << object->property("description").toString();
        return texts;
    }
    // Settled within the ceiling of a wait: the child runs beside the whole suite and a page's layout may take seconds.
    static void clickWhenSettled(QQuickItem *target) {
        QVERIFY(target);
        QVERIFY(settled(target, brevane::test::WaitCeilingMs));
        click(window(), target);
    }
    // The item of that name on the page shown, clicked once settled; looked for again where it went meanwhile (the
    // book's list makes its rows again as its synchronisation ends, a page replaced as it settles).
    static void clickOnPageWhenSettled(const char *name) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QQuickItem *target = onPage(name);
            QVERIFY2(target, name);
            if (settled(target, brevane::test::WaitCeilingMs)) {
                click(window(), target);
                return;
            }
            QVERIFY2(waited.elapsed() < brevane::test::WaitCeilingMs, name);
        }
    }
    // The text field of a form row, given its text as a user's typing ends (the row writes it on Return).
    static void type(const char *row, const QString &text) {
        auto found = onPage(row);
        QVERIFY2(found, row);
        auto field = found->objectName() == QLatin1String("decoratedTextField")
                             ? found
                             : found->findChild<QQuickItem *>(QStringLiteral("decoratedTextField"));
        if (!field) field = found;
        field->forceActiveFocus();
        field->setProperty("text", text);
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(field->property("text").toString(), text);
    }
    // The visible item of that name on the settings page on top of the right panel (the page under it is still
    // in the scene), once there is one.
    static QQuickItem *onPage(const char *name) {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor(
                [&]() {
                    auto stack = visibleItem(window()->contentItem(), QStringLiteral("rightPanelStackView"));
                    auto page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
                    found = page && !stack->property("busy").toBool() ? visibleItem(page, QString::fromLatin1(name))
                                                                      : nullptr;
                    return found != nullptr;
                },
                brevane::test::WaitCeilingMs);
        return found;
    }
    static void openContactsSettings() {
        auto tabBar = item(window(), "mainTabBar", brevane::test::WaitCeilingMs);
        QVERIFY(tabBar);
        auto actions = tabBar->findChild<QQuickItem *>(QStringLiteral("bottomActions"));
        QVERIFY(actions && !actions->childItems().isEmpty());
        clickWhenSettled(actions->childItems().at(0));
        if (QTest::currentTestFailed()) return;
        clickWhenSettled(item(window(), "family6", brevane::test::WaitCeilingMs));
    }
    // Answers yes to the window's question (a question without a title confirms on its first button).
    static void confirm() {
        auto popupLayout = item(window(), "popupLayout");
        QVERIFY(popupLayout);
        QObject *question = nullptr;
        QTRY_VERIFY((question = popupLayout->findChild<QObject *>(QStringLiteral("confirmationPopup"))));
        QTRY_VERIFY(question->property("opened").toBool());
        clickWhenSettled(qobject_cast<QQuickItem *>(question->property("firstButton").value<QObject *>()));
    }
    static int rows(const char *name) {
        auto list = onPage(name);
        return list ? list->property("count").toInt() : -1;
    }
    static std::shared_ptr<const talvio::AuthInfo> bookCredentials() {
        std::shared_ptr<const talvio::AuthInfo> found;
        // Kept under the book's address.
        runOnSipThread([&]() { found = core()->findAuthInfo("contacts", "user", bookAddress().toStdString()); });
        return found;
    }
    // What the secret store holds under the key (empty for nothing), once it answers.
    QByteArray secretOf(const QString &key) {
        struct Answer {
            bool given = false;
            QByteArray secret;
        };
        auto answer = std::make_shared<Answer>();
        platform::secrets::read(key, this, [answer](platform::secrets::ReadStatus status, const QByteArray &secret) {
            answer->given = true;
            if (status == platform::secrets::ReadStatus::Found) answer->secret = secret;
        });
        (void)QTest::qWaitFor([answer]() { return answer->given; }, brevane::test::WaitCeilingMs);
        return answer->secret;
    }
    // The book's credential, on disk, keeps neither its password nor a digest of it.
    static bool bookSecretLeftTheFile() {
        return QTest::qWaitFor(
                []() {
                    const talvio::Config config(Paths::getConfigFilePath().toStdString(), std::string());
                    const QStringList sections = credentialSections(config, "user", bookAddress().toStdString());
                    return sections.size() == 1 && !keepsASecret(config, sections.first());
                },
                brevane::test::WaitCeilingMs);
    }
    static int carddavBooks() {
        int books = 0;
        runOnSipThread([&]() {
            for (const auto &list : core()->getFriendsLists())
                if (list->getType() == talvio::FriendList::Type::CardDAV) ++books;
        });
        return books;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(window(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        window()->resize(1400, 1000);
        QTRY_COMPARE(window()->width(), 1400);
    }

    // My account: the display name typed and given with Return, shown by the account's page.
    void displayName() {
        addAccount(QStringLiteral("alice"), true);
        QTRY_VERIFY(registered(QStringLiteral("alice")));
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        clickWhenSettled(item(window(), "accountButton", brevane::test::WaitCeilingMs));
        clickWhenSettled(item(window(), "accountSettingsButton", brevane::test::WaitCeilingMs));
        auto field = item(window(), "displayNameField", brevane::test::WaitCeilingMs);
        QVERIFY(field);
        clickWhenSettled(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(DisplayName));
        QTest::keyClick(window(), Qt::Key_Return);
        // The page's account shows the name: it was applied.
        QObject *account = nullptr;
        for (auto parent = field->parentItem(); parent && !account; parent = parent->parentItem())
            if (parent->metaObject()->indexOfProperty("account") >= 0)
                account = parent->property("account").value<QObject *>();
        QVERIFY(account);
        auto accountCore = account->property("core").value<QObject *>();
        QVERIFY(accountCore);
        QTRY_COMPARE(accountCore->property("displayName").toString(), QString::fromLatin1(DisplayName));
        applied();
    }

    // The registrar asks for the password of an account that has none: typed in the window's dialog, the account
    // registers with it.
    void typedPassword() {
        addAccount(QStringLiteral("bob"), false);
        QTRY_VERIFY(window()->property("authenticationDialog").value<QObject *>());
        auto dialog = window()->property("authenticationDialog").value<QObject *>();
        auto field = dialog->findChild<QQuickItem *>(QStringLiteral("passwordEdit"));
        auto connect = dialog->findChild<QQuickItem *>(QStringLiteral("connectButton"));
        QVERIFY(field && connect);
        clickWhenSettled(field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(QString::fromLatin1(kamailio::Registrar::Password));
        clickWhenSettled(connect);
        QTRY_VERIFY(registered(QStringLiteral("bob")));
        applied();
    }

    // After the kills: both accounts register from what the file kept, nothing asks for a password, and the name
    // is the one given.
    void accountsKept() {
        QTRY_VERIFY(registered(QStringLiteral("alice")) && registered(QStringLiteral("bob")));
        QCOMPARE(window()->property("authenticationDialog").value<QObject *>(), nullptr);
        std::string name;
        auto alice = accountOf(QStringLiteral("alice"));
        runOnSipThread([&]() { name = alice->getParams()->getIdentityAddress()->getDisplayName(); });
        QCOMPARE(QString::fromStdString(name), QString::fromLatin1(DisplayName));
    }

    // Settings > Contacts: a CardDAV address book with its credentials, for the new contacts, saved and said
    // synchronized.
    void carddavSaved() {
        openContactsSettings();
        clickOnPageWhenSettled("addCarddavButton");
        auto store = onPage("carddavDefaultSwitch");
        QVERIFY(store && store->childItems().size() > 1);
        if (!store->property("checked").toBool()) clickWhenSettled(store->childItems().at(1));
        QTRY_VERIFY(store->property("checked").toBool());
        type("carddavNameField", QString::fromLatin1(BookName));
        type("carddavUriField", bookAddress());
        type("carddavUsernameField", QStringLiteral("user"));
        type("carddavPasswordField", QStringLiteral("secret"));
        type("carddavRealmField", QStringLiteral("contacts"));
        clickOnPageWhenSettled("settingsSaveButton");
        QTRY_VERIFY(popups().contains(QStringLiteral("The CardDAV address book is synchronized.")));
        // Its password is in the secret store, and neither it nor its digest in the file any more.
        QTRY_COMPARE(secretOf(bookKey()), QByteArray("secret"));
        QVERIFY(bookSecretLeftTheFile());
        applied();
    }

    // After the kill the book is there with its credentials: saved again in its editor, its fields as they open, it
    // synchronises with radicale (which asks for Basic authentication) with the password of the secret store. Deleted
    // there after the question, it leaves the list.
    void carddavRemoved() {
        QTRY_COMPARE(carddavBooks(), 1);
        QVERIFY(bookCredentials());
        openContactsSettings();
        QTRY_COMPARE(rows("carddavRows"), 1);
        clickOnPageWhenSettled("editCarddavButton");
        clickOnPageWhenSettled("settingsSaveButton");
        QTRY_VERIFY(popups().contains(QStringLiteral("The CardDAV address book is synchronized.")));
        clickOnPageWhenSettled("deleteCarddavButton");
        confirm();
        QTRY_COMPARE(rows("carddavRows"), 0);
        // Its password left the secret store with it.
        QTRY_COMPARE(secretOf(bookKey()), QByteArray());
        applied();
    }

    // Settings > Contacts: an LDAP server with a bind password, saved (the password goes to the secret store), then
    // deleted in its editor after the question: it leaves the list.
    void ldapRemoved() {
        openContactsSettings();
        clickOnPageWhenSettled("addLdapButton");
        type("ldapServerUrlField", QString::fromLatin1(LdapServer));
        type("ldapBaseObjectField", QStringLiteral("dc=test"));
        type("ldapBindDnField", QString::fromLatin1(LdapBindDn));
        type("ldapPasswordField", QStringLiteral("s3cret"));
        clickOnPageWhenSettled("settingsSaveButton");
        QTRY_VERIFY(popups().contains(QStringLiteral("LDAP server has been saved")));
        // Its password is in the secret store.
        bool stored = false;
        const bool kept = QTest::qWaitFor(
                [&]() {
                    platform::secrets::read(
                            LdapKey, this, [&stored](platform::secrets::ReadStatus status, const QByteArray &secret) {
                                if (status == platform::secrets::ReadStatus::Found && secret == "s3cret") stored = true;
                            });
                    QTest::qWait(200);
                    return stored;
                },
                brevane::test::WaitCeilingMs);
        QVERIFY(kept);
        clickOnPageWhenSettled("settingsBackButton");
        QTRY_COMPARE(rows("ldapRows"), 1);
        clickOnPageWhenSettled("editLdapButton");
        clickOnPageWhenSettled("deleteLdapButton");
        confirm();
        QTRY_COMPARE(rows("ldapRows"), 0);
        applied();
    }

    // After the kills: neither the address book, nor its credentials, nor the LDAP server came back.
    void removalsKept() {
        QCOMPARE(carddavBooks(), 0);
        QVERIFY(!bookCredentials());
        int directories = -1;
        runOnSipThread([&]() { directories = int(core()->getRemoteContactDirectories().size()); });
        QCOMPARE(directories, 0);
    }
};

// The test: runs the children one after another and reads what each killed one left.
class AppliedOnDiskTest : public QObject {
    Q_OBJECT

    QTemporaryDir mFolder;
    kamailio::Registrar mRegistrar;
    radicale::Server mRadicale;
    crmtest::SecretService mSecrets;
    QString mCarddav;
    QString mConfigPath;

    QProcess *child(const QString &step) {
        auto process = new QProcess(this);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(StepVariable), step);
        env.insert(QString::fromLatin1(FolderVariable), mFolder.filePath(QStringLiteral("program")));
        env.insert(QString::fromLatin1(RegistrarVariable), QString::number(mRegistrar.port));
        env.insert(QString::fromLatin1(CarddavVariable), mCarddav);
        process->setProcessEnvironment(env);
        process->setProgram(QCoreApplication::applicationFilePath());
        process->setProcessChannelMode(QProcess::MergedChannels);
        return process;
    }

    // Runs the step until it says its change is shown, then kills it (SIGKILL).
    void killedOnceApplied(const QString &step) {
        std::unique_ptr<QProcess> process(child(step));
        QByteArray output;
        process->start();
        QVERIFY(process->waitForStarted());
        const bool shown = QTest::qWaitFor(
                [&]() {
                    output += process->readAll();
                    return output.contains(AppliedMarker) || process->state() == QProcess::NotRunning;
                },
                120000);
        if (!output.contains(AppliedMarker)) {
            process->kill();
            process->waitForFinished();
            output += process->readAll();
        }
        if (!output.contains(AppliedMarker)) printTail(output);
        QVERIFY(shown && output.contains(AppliedMarker));
        process->kill();
        QVERIFY(process->waitForFinished(brevane::test::WaitCeilingMs));
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
        rememberConfigPath(output);
    }

    // Runs the step to its end: it checks what the earlier steps left.
    void passes(const QString &step) {
        std::unique_ptr<QProcess> process(child(step));
        process->start();
        QVERIFY(process->waitForStarted());
        const bool ended = QTest::qWaitFor([&]() { return process->state() == QProcess::NotRunning; }, 120000);
        if (!ended) process->kill();
        process->waitForFinished();
        const QByteArray output = process->readAll();
        const bool passed = ended && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        if (!passed) printTail(output);
        QVERIFY(passed);
    }

    // The end of a child's output, where it says what failed.
    static void printTail(const QByteArray &output) {
        const QList<QByteArray> lines = output.split('\n');
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - 80); i < lines.size(); ++i)
            qWarning().noquote() << "child:" << QString::fromUtf8(lines.at(i));
        // A crash log the child wrote, which goes with the test's folder.
        const int at = output.indexOf("crash log written to ");
        if (at < 0) return;
        const int end = output.indexOf('\n', at);
        QFile log(QString::fromUtf8(output.mid(at + 21, end - at - 21)).trimmed());
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n'))
                qWarning().noquote() << "crash:" << QString::fromUtf8(line);
    }

    void rememberConfigPath(const QByteArray &output) {
        const int at = output.indexOf("CONFIGURATION ");
        if (at < 0) return;
        const int end = output.indexOf('\n', at);
        mConfigPath = QString::fromUtf8(output.mid(at + 14, end - at - 14)).trimmed();
    }

    // The configuration file as the killed process left it.
    std::shared_ptr<talvio::Config> onDisk() const {
        return std::make_shared<talvio::Config>(mConfigPath.toStdString(), std::string());
    }
    // The sections of the file that hold credentials for that user at that domain.
    std::string bookAddress() const { return (mCarddav + QString::fromLatin1(radicale::Book)).toStdString(); }
    QStringList credentialSections(const std::string &user, const std::string &domain) const {
        return ::credentialSections(*onDisk(), user, domain);
    }
    QString bookKey() const { return QStringLiteral("carddav/%1 user").arg(QString::fromStdString(bookAddress())); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mFolder.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        mCarddav = mRadicale.start(mFolder.filePath(QStringLiteral("radicale")));
        QVERIFY2(!mCarddav.isEmpty(), "radicale did not start");
        QVERIFY(mSecrets.start(mFolder.filePath(QStringLiteral("secrets"))));
    }

    void displayNameOnDisk() {
        killedOnceApplied(QStringLiteral("displayName"));
        if (QTest::currentTestFailed()) return;
        QVERIFY(!mConfigPath.isEmpty());
        auto config = onDisk();
        QString identity;
        for (int i = 0; config->hasSection("proxy_" + std::to_string(i)); ++i)
            identity += QString::fromStdString(config->getString("proxy_" + std::to_string(i), "reg_identity", ""));
        QVERIFY2(identity.contains(QString::fromLatin1(DisplayName)), qPrintable(identity));
    }

    void typedPasswordOnDisk() {
        killedOnceApplied(QStringLiteral("typedPassword"));
        if (QTest::currentTestFailed()) return;
        const QStringList sections = credentialSections("bob", "127.0.0.1");
        QCOMPARE(sections.size(), 1);
        auto config = onDisk();
        const std::string section = sections.first().toStdString();
        QVERIFY(!config->getString(section, "ha1", "").empty() || !config->getString(section, "passwd", "").empty());
        // Started again from it: both accounts register, nothing asks.
        passes(QStringLiteral("accountsKept"));
    }

    void carddavSavedOnDisk() {
        killedOnceApplied(QStringLiteral("carddavSaved"));
        if (QTest::currentTestFailed()) return;
        // Kept under the book's address, its password in the secret store alone.
        const QStringList sections = credentialSections("user", bookAddress());
        QCOMPARE(sections.size(), 1);
        QVERIFY(!keepsASecret(*onDisk(), sections.first()));
        const QByteArray stored = mSecrets.lookUp(bookKey());
        QVERIFY(stored == "secret" || stored == QByteArray("secret").toBase64());
        QCOMPARE(onDisk()->getString("ui", "friend_list_to_store_newly_created_contacts", ""), std::string(BookName));
    }

    void carddavRemovedOnDisk() {
        killedOnceApplied(QStringLiteral("carddavRemoved"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(credentialSections("user", bookAddress()), QStringList());
        QCOMPARE(mSecrets.lookUp(bookKey()), QByteArray());
    }

    void ldapRemovedOnDisk() {
        killedOnceApplied(QStringLiteral("ldapRemoved"));
        if (QTest::currentTestFailed()) return;
        QVERIFY(!onDisk()->hasSection("ldap_0"));
        QCOMPARE(mSecrets.lookUp(LdapKey), QByteArray());
        passes(QStringLiteral("removalsKept"));
    }
};

int main(int argc, char *argv[]) {
    const QString step = environment(StepVariable);
    if (step.isEmpty()) {
        QCoreApplication application(argc, argv);
        AppliedOnDiskTest test;
        return QTest::qExec(&test, argc, argv);
    }
    apptest::AppSandbox sandbox(argc, argv, "tst_app_applied_on_disk", environment(FolderVariable), true);
    sandbox.startCore({}, step != QLatin1String("displayName"));
    std::printf("CONFIGURATION %s\n", qPrintable(Paths::getConfigFilePath()));
    std::fflush(stdout);
    AppliedStep steps;
    char *arguments[] = {argv[0], const_cast<char *>("initTestCase"), nullptr};
    QByteArray function = step.toUtf8();
    arguments[1] = function.data();
    return sandbox.run(steps, 2, arguments);
}

#include "tst_app_applied_on_disk.moc"
