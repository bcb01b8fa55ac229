// A password that the setup link's configuration gives wrong, corrected by the user in the main window's
// "Authentication required" dialog, stays in use at the next start, which fetches the same configuration again over
// https; a configuration that comes with another password replaces it. So for a credential of the account's domain and
// for one without a domain (which serves any); and for a credential without a domain that two accounts of the user on
// two domains share, refused by one of their registrars only. The program runs in child processes of the test, one
// start each, in one folder per case (kamailios and the setup link's https server of the test on 127.0.0.1).
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/FakePbx.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/TestWaits.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDirIterator>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
constexpr char StepVariable[] = "BREVANE_PROVISIONED_STEP";
constexpr char FolderVariable[] = "BREVANE_PROVISIONED_FOLDER";
constexpr char SetupLinkVariable[] = "BREVANE_PROVISIONED_LINK";
constexpr char AuthorityVariable[] = "BREVANE_PROVISIONED_AUTHORITY";
constexpr char User[] = "alice";
// The second domain's registrar takes this password of the user, not the one the first one takes.
constexpr char OtherDomain[] = "localhost";
constexpr char OtherPassword[] = "pw-for-the-other-domain";

QString environment(const char *name) { return qEnvironmentVariable(name); }

// The user's passwords that a configuration file keeps as they are (the passwd of a credential of the user;
// a digest is kept as ha1).
QStringList passwordsOfTheUser(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(the file cannot be read)")};
    QStringList found;
    bool ofTheUser = false;
    QString password;
    const auto endSection = [&]() {
        if (ofTheUser && !password.isEmpty()) found << password;
        ofTheUser = false;
        password.clear();
    };
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            endSection();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("username") && value == QLatin1String(User)) ofTheUser = true;
        if (key == QLatin1String("passwd")) password = value;
    }
    endSection();
    return found;
}
} // namespace

// One start of the program, and what the user does in it.
class ProvisionedStart : public QObject {
    Q_OBJECT

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }

    static void runOnSipThread(const std::function<void()> &function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }
    // The state of the user's account (at that domain when one is given).
    static talvio::RegistrationState state(const char *domain = nullptr) {
        auto state = talvio::RegistrationState::None;
        runOnSipThread([&]() {
            for (const auto &account : CoreModel::getInstance()->getCore()->getAccountList()) {
                const auto identity = account->getParams()->getIdentityAddress();
                if (identity->getUsername() == User && (!domain || identity->getDomain() == domain))
                    state = account->getState();
            }
        });
        return state;
    }
    // The domains of the user's credentials, sorted ("" for one without a domain).
    static QStringList credentialDomains() {
        QStringList domains;
        runOnSipThread([&]() {
            for (const auto &info : CoreModel::getInstance()->getCore()->getAuthInfoList())
                if (info->getUsername() == User) domains << QString::fromStdString(info->getDomain());
        });
        domains.sort();
        return domains;
    }
    static QStringList passwordsInTheFile() { return passwordsOfTheUser(Paths::getConfigFilePath()); }
    static QObject *dialog() {
        return window() ? window()->property("authenticationDialog").value<QObject *>() : nullptr;
    }
    // With BREVANE_PROVISIONED_SNAPSHOT set to a folder, the window is saved there, named after the step.
    static void snapshot() {
        const QString folder = environment("BREVANE_PROVISIONED_SNAPSHOT");
        if (folder.isEmpty()) return;
        QTest::qWait(500);
        window()->grabWindow().save(folder + QLatin1Char('/') + QString::fromLatin1(QTest::currentTestFunction()) +
                                    QStringLiteral(".png"));
    }
    static void clickWhenSettled(QQuickItem *target) {
        QVERIFY(target);
        QVERIFY(settled(target));
        click(window(), target);
    }
    // The password typed with the keys in the dialog that shows, and its button clicked.
    static void typeInTheDialog(const char *password) {
        auto field = dialog()->findChild<QQuickItem *>(QStringLiteral("passwordEdit"));
        auto connect = dialog()->findChild<QQuickItem *>(QStringLiteral("connectButton"));
        QVERIFY(field && connect);
        clickWhenSettled(field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QChar c : QString::fromLatin1(password))
            QTest::keyClick(window(), c.toLatin1());
        clickWhenSettled(connect);
    }
    // Every account of the user is registered.
    static bool registered() {
        bool all = true, any = false;
        runOnSipThread([&]() {
            for (const auto &account : CoreModel::getInstance()->getCore()->getAccountList())
                if (account->getParams()->getIdentityAddress()->getUsername() == User) {
                    any = true;
                    all = all && account->getState() == talvio::RegistrationState::Ok;
                }
        });
        return any && all;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(window(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
    }

    // The configuration's password is refused: the window asks, and the password typed there registers.
    void correctedInTheDialog() {
        QTRY_VERIFY(dialog());
        snapshot();
        QVERIFY(state() != talvio::RegistrationState::Ok);
        typeInTheDialog(kamailio::Registrar::Password);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE(state(), talvio::RegistrationState::Ok);
        // The typed password took the refused one's place, kept on disk only as its digest.
        QCOMPARE(credentialDomains().size(), 1);
        QFile file(Paths::getConfigFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(!saved.contains(kamailio::Registrar::Password));
        QVERIFY(!saved.contains("wrong-from-setup"));
    }

    // Two accounts of the user, at 127.0.0.1 and at localhost, share the configuration's credential without a
    // domain, which the second one's registrar refuses: the window asks for that one alone, and the password typed
    // there goes beside the shared credential (in its place, it would be the first account's too, refused there).
    void typedBesideTheSharedCredential() {
        QTRY_VERIFY(dialog());
        snapshot();
        QCOMPARE(dialog()->property("domain").toString(), QString::fromLatin1(OtherDomain));
        QTRY_COMPARE(state("127.0.0.1"), talvio::RegistrationState::Ok);
        QVERIFY(state(OtherDomain) != talvio::RegistrationState::Ok);
        typeInTheDialog(OtherPassword);
        if (QTest::currentTestFailed()) return;
        QTRY_COMPARE(state(OtherDomain), talvio::RegistrationState::Ok);
        // The first account's credential, with the realm its registration learnt, and the second one's: the shared
        // one, which no account reaches any more, is gone, and its password from the file with it.
        QTRY_COMPARE(credentialDomains(), (QStringList{QStringLiteral("127.0.0.1"), QString::fromLatin1(OtherDomain)}));
        QTRY_VERIFY(!dialog());
        QVERIFY(registered());
    }

    // Started again, on the same configuration fetched anew: the user's accounts register, and nothing asks.
    void registersWithTheCorrection() {
        // Whichever comes: the picture shows it.
        QVERIFY(QTest::qWaitFor([]() { return dialog() || registered(); }, brevane::test::WaitCeilingMs));
        snapshot();
        QTRY_VERIFY(registered());
        QVERIFY(!dialog());
        // The configuration fetched again gives the password it gave: the digest the file keeps in its place stays.
        QCOMPARE(passwordsInTheFile(), QStringList());
    }

    // Started again on a configuration that gives another password: that one is used, and the window asks again.
    void changedPasswordReplacesIt() {
        QTRY_VERIFY(dialog());
        QVERIFY(state() != talvio::RegistrationState::Ok);
    }
};

// The test: the starts one after another, in one folder.
class ProvisionedPasswordTest : public QObject {
    Q_OBJECT

    QTemporaryDir mFolder;
    kamailio::Registrar mRegistrar;
    pbxtest::FakePbx mServer;

    // The user's account at the registrar (and one at the second domain's registrar on that port), and one credential.
    QByteArray setupDocument(const QByteArray &password, bool withDomain, int secondPort = 0) const {
        const auto proxy = [](int index, const QString &identity, const QString &server) {
            return QStringLiteral("<section name=\"proxy_%1\"><entry name=\"reg_identity\" overwrite=\"true\">%2"
                                  "</entry>%3<entry name=\"reg_expires\" overwrite=\"true\">60</entry>"
                                  "<entry name=\"reg_sendregister\" overwrite=\"true\">1</entry></section>\n")
                    .arg(index)
                    .arg(identity, server.isEmpty()
                                           ? QString()
                                           : QStringLiteral("<entry name=\"reg_proxy\" overwrite=\"true\">%1</entry>")
                                                     .arg(server))
                    .toUtf8();
        };
        QByteArray accounts = proxy(0, mRegistrar.aor(QString::fromLatin1(User)), QString());
        // Registered at its registrar on 127.0.0.1, whatever localhost may stand for.
        if (secondPort > 0)
            accounts += proxy(1,
                              QStringLiteral("sip:%1@%2:%3")
                                      .arg(QString::fromLatin1(User), QString::fromLatin1(OtherDomain))
                                      .arg(secondPort),
                              QStringLiteral("sip:127.0.0.1:%1").arg(secondPort));
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns=\"" +
               QByteArray(talvio::Config::XmlNamespace) + "\">\n" + accounts +
               "<section name=\"auth_info_0\"><entry name=\"username\" overwrite=\"true\">" + User +
               "</entry><entry name=\"passwd\" overwrite=\"true\">" + password + "</entry>" +
               (withDomain ? "<entry name=\"domain\" overwrite=\"true\">127.0.0.1</entry>" : "") +
               "</section>\n</config>\n";
    }

    // Runs the start to its end; it checks what it is named after.
    void start(const QString &step, const QString &folder) {
        QProcess process;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(StepVariable), step);
        env.insert(QString::fromLatin1(FolderVariable), mFolder.filePath(folder));
        env.insert(QString::fromLatin1(SetupLinkVariable), mServer.base() + QStringLiteral("/setup.xml"));
        env.insert(QString::fromLatin1(AuthorityVariable), mFolder.filePath(QStringLiteral("tls/pbx-ca.pem")));
        process.setProcessEnvironment(env);
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start();
        QVERIFY(process.waitForStarted());
        const bool ended = QTest::qWaitFor([&]() { return process.state() == QProcess::NotRunning; }, 120000);
        if (!ended) process.kill();
        process.waitForFinished();
        const QByteArray output = process.readAll();
        const bool passed = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!passed)
            for (const QByteArray &line : output.split('\n').mid(std::max<qsizetype>(0, output.count('\n') - 80)))
                qWarning().noquote() << "child:" << QString::fromUtf8(line);
        QVERIFY(passed);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mFolder.isValid());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(QDir(mFolder.path()).mkpath(QStringLiteral("tls")));
        QVERIFY(mServer.start(mFolder.filePath(QStringLiteral("tls"))));
    }

    void correctionOutlivesTheNextFetch_data() {
        QTest::addColumn<bool>("withDomain");
        QTest::newRow("domain") << true;
        QTest::newRow("no domain") << false;
    }
    void correctionOutlivesTheNextFetch() {
        QFETCH(bool, withDomain);
        const QString folder = QStringLiteral("program-%1").arg(withDomain ? "domain" : "any");
        const auto fetched = [this, before = mServer.requests("/setup.xml").size()]() {
            return mServer.requests("/setup.xml").size() - before;
        };
        mServer.setAnswer("/setup.xml",
                          pbxtest::Answer{200, "application/xml", setupDocument("wrong-from-setup", withDomain)});
        start(QStringLiteral("correctedInTheDialog"), folder);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(fetched(), 1);
        start(QStringLiteral("registersWithTheCorrection"), folder);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(fetched(), 2);
        mServer.setAnswer("/setup.xml",
                          pbxtest::Answer{200, "application/xml", setupDocument("changed-by-provider", withDomain)});
        start(QStringLiteral("changedPasswordReplacesIt"), folder);
        QCOMPARE(fetched(), 3);
    }

    // A credential without a domain that the user's accounts on two domains share, refused by the second one's
    // registrar: corrected in the dialog for that one, both accounts stay registered, at the next start too, and the
    // file keeps no password of the user as it is, the shared one gone once each account has its own. So for
    // two domains of one server, whose challenges name one realm, and for two servers that name their own domain.
    void sharedCredentialOfTwoDomains_data() {
        QTest::addColumn<bool>("oneRealm");
        QTest::newRow("one realm") << true;
        QTest::newRow("a realm each") << false;
    }
    void sharedCredentialOfTwoDomains() {
        QFETCH(bool, oneRealm);
        kamailio::Registrar other;
        if (oneRealm) other.realm = QStringLiteral("127.0.0.1"); // the first one's
        other.password = QString::fromLatin1(OtherPassword);
        QString error;
        QVERIFY2(other.start(error), qPrintable(error));
        const QString folder = QStringLiteral("program-two-domains-%1").arg(oneRealm ? "one-realm" : "two-realms");
        mServer.setAnswer("/setup.xml",
                          pbxtest::Answer{200, "application/xml",
                                          setupDocument(kamailio::Registrar::Password, false, other.port)});
        // The configuration file as each start leaves it.
        const auto passwordsKept = [&]() {
            QDirIterator found(mFolder.filePath(folder + QStringLiteral("/config")), {QStringLiteral("talviorc")},
                               QDir::Files, QDirIterator::Subdirectories);
            return found.hasNext() ? passwordsOfTheUser(found.next()) : QStringList{QStringLiteral("(no file)")};
        };
        start(QStringLiteral("typedBesideTheSharedCredential"), folder);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(passwordsKept(), QStringList());
        start(QStringLiteral("registersWithTheCorrection"), folder);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(passwordsKept(), QStringList());
    }
};

int main(int argc, char *argv[]) {
    const QString step = environment(StepVariable);
    if (step.isEmpty()) {
        QCoreApplication application(argc, argv);
        ProvisionedPasswordTest test;
        return QTest::qExec(&test, argc, argv);
    }
    apptest::AppSandbox sandbox(argc, argv, "tst_app_provisioned_password", environment(FolderVariable), false);
    // The first start finds the setup link stored (as the sign-in leaves it); the others the file it left.
    const bool first =
            step == QLatin1String("correctedInTheDialog") || step == QLatin1String("typedBesideTheSharedCredential");
    sandbox.startCore("root_ca=" + environment(AuthorityVariable).toUtf8() +
                              "\n[misc]\nconfig-uri=" + environment(SetupLinkVariable).toUtf8() + "\n",
                      !first);
    ProvisionedStart steps;
    QByteArray function = step.toUtf8();
    char *arguments[] = {argv[0], function.data(), nullptr};
    return sandbox.run(steps, 2, arguments);
}

#include "tst_app_provisioned_password.moc"
