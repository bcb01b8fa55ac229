// The pages the program's build constants hide, with the constants switched on: the SIP sign-in page and the
// account-creation pages, reached through the program's main window, the sign-in going through the program's sign-in
// service to kamailio on 127.0.0.1, the creation and its linking through the program's creation service to a stand-in
// of the hosted account-manager service on 127.0.0.1, with the program's SIP core on its own thread.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "accounts/AccountList.hpp"
#include "accounts/AccountManager.hpp"
#include "accounts/LoginPage.hpp"
#include "accounts/RegisterPage.hpp"
#include "app/Constants.hpp"
#include "common/AccountManagerService.hpp"
#include "common/KamailioRegistrar.hpp"
#include "sipcore/CoreModel.hpp"

#include <QDesktopServices>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_HIDDEN_FILE

// The program's constants with the switches of the hidden pages turned the other way; a test may set them back
// (before it opens a window).
class SwitchedConstants : public Constants {
    Q_OBJECT
    Q_PROPERTY(bool publicTalvioAccountCreation MEMBER mAccountCreation NOTIFY switched)
    Q_PROPERTY(bool thirdPartySipAccounts MEMBER mThirdPartySipAccounts NOTIFY switched)
    Q_PROPERTY(bool remoteProvisioningOnly MEMBER mRemoteProvisioningOnly NOTIFY switched)

public:
    using Constants::Constants;

Q_SIGNALS:
    void switched();

private:
    bool mAccountCreation = true;
    bool mThirdPartySipAccounts = true;
    bool mRemoteProvisioningOnly = false;
};

// The program's sign-in service, with the registrar on 127.0.0.1 for the program's own SIP service: the login form
// asks for a sign-in with a user name and a password alone, which goes to the program's SIP domain (a name and a TLS
// proxy of the hosted service, which this machine does not reach); here it goes to the registrar instead, over UDP.
// A sign-in that names its domain (the SIP login page) goes where it says. Everything else is the program's LoginPage.
class RegistrarLoginPage : public LoginPage {
    Q_OBJECT

public:
    RegistrarLoginPage(const QString &registrarUri, QObject *parent) : LoginPage(parent), mRegistrarUri(registrarUri) {}

    Q_INVOKABLE void login(const QString &username, const QString &password, QString displayName = QString(),
                           QString domain = QString(),
                           TalvioEnums::TransportType transportType = TalvioEnums::TransportType::Tls,
                           QString registrarUri = QString(), QString outboundProxyAddress = QString(),
                           QString connectionId = QString()) {
        if (domain.isEmpty()) {
            domain = QStringLiteral("127.0.0.1");
            transportType = TalvioEnums::TransportType::Udp;
            registrarUri = mRegistrarUri;
        }
        LoginPage::login(username, password, displayName, domain, transportType, registrarUri, outboundProxyAddress,
                         connectionId);
    }

private:
    QString mRegistrarUri;
};

// The account-manager service as the QML test sees it (a stand-in on 127.0.0.1), and the browser that the creation
// opens for the service's check: the test plays the user there.
class CreationService : public QObject {
    Q_OBJECT

public:
    accounttest::AccountManagerService service;

    // Forgets the requests and the queued answers.
    Q_INVOKABLE void reset() {
        service.seen.clear();
        service.answers.clear();
        mOpened.clear();
    }
    Q_INVOKABLE void answer(const QString &path, int status, const QString &body) {
        service.answer(path.toUtf8(), status, body.toUtf8());
    }
    Q_INVOKABLE void requireDigest(const QString &user, const QString &password) {
        service.requireDigest(user.toUtf8(), password.toUtf8());
    }
    Q_INVOKABLE int count(const QString &path) const { return service.count(path.toUtf8()); }
    // The last request of the path: its JSON body, its From header and whether it carried the credentials asked for.
    Q_INVOKABLE QVariantMap last(const QString &path) const {
        const auto request = service.lastRequest(path.toUtf8());
        return {{"body", request.body.toVariantMap()},
                {"from", QString::fromUtf8(request.headers.value("from"))},
                {"authenticated", request.authenticated}};
    }
    // The addresses the program opened in the browser.
    Q_INVOKABLE QStringList opened() const { return mOpened; }

public Q_SLOTS:
    void browse(const QUrl &url) { mOpened << url.toString(); }

private:
    QStringList mOpened;
};

// The application as the windows and the sign-in service see it: like the program, it keeps the account list that the
// first window's accounts made, so that the sign-in reads the list the window shows (a refused sign-in's account
// that the list learns of late is still the sign-in's own).
class SignInContext : public EmptyAppContext {
public:
    QSharedPointer<AccountList> getAccountList() const override { return mAccounts; }
    void setAccountList(QSharedPointer<AccountList> accounts) override { mAccounts = accounts; }
    QSharedPointer<AccountList> mAccounts;
};

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes(true,
                                       [](QQmlEngine *engine) -> QObject * { return new SwitchedConstants(engine); });
        ViewTestSupport::registerLoginStandIn();
        // The program's own sign-in service, registered after the stand-in: the later registration is the one used.
        qmlRegisterSingletonType<RegistrarLoginPage>(
                "Talvio", 1, 0, "LoginPageCpp", [this](QQmlEngine *engine, QJSEngine *) -> QObject * {
                    return new RegistrarLoginPage(QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port),
                                                  engine);
                });
        // The program's own creation service, likewise.
        qmlRegisterSingletonType<RegisterPage>(
                "Talvio", 1, 0, "RegisterPageCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new RegisterPage(engine); });
        ViewTestSupport::registerAccountTypes();
        QString error;
        if (!mRegistrar.start(error)) qFatal("The registrar did not start: %s", qPrintable(error));
        if (!mCores.start(false)) qFatal("The SIP cores did not start");
        if (!mCreation.service.start()) qFatal("The account-manager stand-in did not start");
        const std::string base = mCreation.service.base();
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(),
                [base]() {
                    CoreModel::getInstance()->getCore()->getConfig()->setString("account_creator", "url", base);
                },
                Qt::BlockingQueuedConnection);
        // The service's check is looked at every 200 ms instead of every 2 s: the same steps, sooner.
        AccountManager::setTokenPollInterval(200);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &mCreation, "browse");
        AppContext::install(&mContext);
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
        engine->rootContext()->setContextProperty(QStringLiteral("creationService"), &mCreation);
        engine->rootContext()->setContextProperty(
                QStringLiteral("registrarUri"), QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port));
        engine->rootContext()->setContextProperty(QStringLiteral("registrarPassword"),
                                                  QString::fromLatin1(kamailio::Registrar::Password));
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_QML_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        AppContext::install(nullptr);
        mContext.mAccounts.reset();
        mCores.stop();
        mRegistrar.stop();
    }

private:
    CreationService mCreation;
    RealCores mCores;
    kamailio::Registrar mRegistrar;
    SignInContext mContext;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_hidden, Setup)

#include "tst_qml_hidden.moc"
