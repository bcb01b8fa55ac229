// The pages the program's build constants hide, with the constants switched on: the SIP sign-in page and the
// account-creation pages, reached through the program's main window, the sign-in going through the program's sign-in
// service to kamailio on 127.0.0.1, the creation and its linking through the program's creation service to a stand-in
// of the hosted account-manager service on 127.0.0.1, with the program's SIP core on its own thread.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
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

// The program's constants with the switches of the hidden pages turned the other way.
class SwitchedConstants : public Constants {
    Q_OBJECT
    Q_PROPERTY(bool publicTalvioAccountCreation MEMBER mTrue CONSTANT)
    Q_PROPERTY(bool thirdPartySipAccounts MEMBER mTrue CONSTANT)
    Q_PROPERTY(bool remoteProvisioningOnly MEMBER mFalse CONSTANT)

public:
    using Constants::Constants;

private:
    bool mTrue = true;
    bool mFalse = false;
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

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes(true,
                                       [](QQmlEngine *engine) -> QObject * { return new SwitchedConstants(engine); });
        ViewTestSupport::registerLoginStandIn();
        // The program's own sign-in service, registered after the stand-in: the later registration is the one used.
        qmlRegisterSingletonType<LoginPage>(
                "Talvio", 1, 0, "LoginPageCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new LoginPage(engine); });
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
        mCores.stop();
        mRegistrar.stop();
    }

private:
    CreationService mCreation;
    RealCores mCores;
    kamailio::Registrar mRegistrar;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_hidden, Setup)

#include "tst_qml_hidden.moc"
