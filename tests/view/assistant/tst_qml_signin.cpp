// Signing in through the SIP login page against a real registrar: kamailio on 127.0.0.1 and the program's SIP core on
// its own thread, with the sign-in service the program uses. The documents are loaded as in tst_qml.
#include "../ViewTestSupport.hpp"
#include "accounts/LoginPage.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/SipCoreThread.hpp"

#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// Its one document.
#undef QUICK_TEST_SOURCE_DIR
#define QUICK_TEST_SOURCE_DIR BREVANE_QML_SIGNIN_FILE

class Setup : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable() {
        ViewTestSupport::registerTypes();
        qmlRegisterSingletonType<LoginPage>(
                "Talvio", 1, 0, "LoginPageCpp",
                [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new LoginPage(engine); });
        QString error;
        if (!mRegistrar.start(error)) qFatal("The registrar did not start: %s", qPrintable(error));
        if (!mDir.isValid() || !coretest::prepareFolder(mDir, coretest::LoopbackSip) ||
            !mSip.start(mDir.filePath("talviorc")))
            qFatal("The SIP core did not start");
    }
    void qmlEngineAvailable(QQmlEngine *engine) {
        ViewTestSupport::prepareEngine(engine);
        engine->rootContext()->setContextProperty(
                QStringLiteral("registrarUri"), QStringLiteral("sip:127.0.0.1:%1;transport=udp").arg(mRegistrar.port));
        engine->rootContext()->setContextProperty(QStringLiteral("registrarPassword"),
                                                  QString::fromLatin1(kamailio::Registrar::Password));
    }
    void cleanupTestCase() {
        if (!mSip.stop()) qWarning("The SIP core thread did not end");
        mRegistrar.stop();
    }

private:
    QTemporaryDir mDir;
    kamailio::Registrar mRegistrar;
    coretest::SipCoreThread mSip;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml_signin, Setup)

#include "tst_qml_signin.moc"
