// The pages the program's build constants hide, with the constants switched on: the SIP sign-in page and the
// account-creation page, reached through the program's main window, the sign-in going through the program's sign-in
// service to kamailio on 127.0.0.1 with the program's SIP core on its own thread.
#include "../RealCores.hpp"
#include "../ViewTestSupport.hpp"
#include "accounts/LoginPage.hpp"
#include "app/Constants.hpp"
#include "common/KamailioRegistrar.hpp"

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
        ViewTestSupport::registerAccountTypes();
        QString error;
        if (!mRegistrar.start(error)) qFatal("The registrar did not start: %s", qPrintable(error));
        if (!mCores.start(false)) qFatal("The SIP cores did not start");
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("realCores"), &mCores);
        engine->rootContext()->setContextProperty(
                QStringLiteral("registrarUri"), QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port));
        engine->rootContext()->setContextProperty(QStringLiteral("registrarPassword"),
                                                  QString::fromLatin1(kamailio::Registrar::Password));
        engine->rootContext()->setContextProperty(QStringLiteral("snapshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("BREVANE_QML_SNAPSHOT_DIR")));
    }
    void cleanupTestCase() {
        mCores.stop();
        mRegistrar.stop();
    }

private:
    RealCores mCores;
    kamailio::Registrar mRegistrar;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_hidden, Setup)

#include "tst_qml_hidden.moc"
