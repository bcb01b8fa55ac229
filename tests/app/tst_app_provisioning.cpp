// A remote configuration that the SIP core refuses, asked for on the command line as `--fetch-config` does: the
// application object of this process restarts the core with it, and the main window tells why the configuration
// was not applied. The documents are files: one with a document type declaration, one cut short and one over
// 4 MiB.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

class ProvisioningFailureTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    static App *app() { return App::getInstance(); }

    // The descriptions of the information popups the main window shows, oldest first.
    static QStringList popups() {
        QStringList texts;
        auto window = app()->getMainWindow();
        if (!window) return texts;
        for (const QVariant &popup : window->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) texts << object->property("description").toString();
        return texts;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(app()->getMainWindow(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
    }

    void refusedDocumentIsShown_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QTest::newRow("document type declaration")
                << head + "<!DOCTYPE config [<!ENTITY x \"y\">]>\n<config><section name=\"ui\"><entry name=\"a\">&x;"
                          "</entry></section></config>\n"
                << QStringLiteral("Provisioning failed: the document is not a valid configuration");
        QTest::newRow("cut short") << head + "<config><section name=\"ui\"><entry name=\"a\">1</en"
                                   << QStringLiteral("Provisioning failed: the document is not a valid configuration");
        QByteArray large = head + "<config><section name=\"ui\">";
        const QByteArray entry = "<entry name=\"k\">" + QByteArray(1000, 'v') + "</entry>";
        while (large.size() <= 4 * 1024 * 1024)
            large += entry;
        QTest::newRow("over 4 MiB") << large + "</section></config>\n"
                                    << QStringLiteral("Provisioning failed: the document is larger than 4194304 bytes");
    }
    void refusedDocumentIsShown() {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        const QString path = mDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
        file.close();
        const int shown = popups().size();
        app()->runCommand(QStringLiteral("fetch-config=") + path);
        QTRY_VERIFY_WITH_TIMEOUT(popups().size() > shown, 30000);
        QCOMPARE(popups().last(), QStringLiteral("Remote provisioning failed : ") + reason);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QVERIFY(!app()->getIsRestarting());
    }

    // A failure the core reports without a reason, during a restart: "not reachable".
    void failureWithoutReason() {
        const int shown = popups().size();
        app()->setIsRestarting(true);
        auto model = CoreModel::getInstance();
        QMetaObject::invokeMethod(
                model.get(),
                [model]() { emit model->configuringStatus(model->getCore(), talvio::ConfiguringState::Failed, ""); },
                Qt::BlockingQueuedConnection);
        QTRY_VERIFY(popups().size() > shown);
        QCOMPARE(popups().last(), QStringLiteral("Remote provisioning failed : not reachable"));
        QVERIFY(!app()->getIsRestarting());
    }
};

// The application object is made as the program's main makes it, in folders of its own, with a SIP configuration
// that listens on 127.0.0.1 only.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_provisioning");
    sandbox.startCore();
    ProvisioningFailureTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_provisioning.moc"
