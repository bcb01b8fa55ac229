// A remote configuration that the SIP core refuses, asked for on the command line as `--fetch-config` does: the
// application object of this process restarts the core with it, and the main window tells why the configuration
// was not applied. The documents are files: one with a document type declaration, one whose root is in no namespace
// (the timed refresh refuses it too), one cut short and one over 4 MiB. And a stored plain-http provisioning address
// at the start: nothing is fetched, and the main window asks for an https link.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

// The plain-http provisioning server of the address stored before the start: it counts what reaches it.
struct PlainServer {
    loopback::TcpServer server;
    std::atomic<int> connections{0};
    PlainServer() {
        server.start([this](int connection) {
            ++connections;
            ::close(connection);
        });
    }
    QByteArray address() const { return "http://127.0.0.1:" + QByteArray::number(server.port()) + "/p.xml?device=7"; }
};

// The descriptions of the information popups a window opens, in the order they open. Each popup closes by itself
// 5 s after it opened, which a busy machine reaches while a test still waits for the next one: the popups a window
// shows at one moment do not count what it told.
class PopupRecorder : public QObject {
    Q_OBJECT

public:
    QStringList told;

    // Records the popups that the window opens from now on (those it shows already are taken as seen).
    bool follow(QObject *window) {
        const QMetaObject *meta = window->metaObject();
        const QMetaProperty list = meta->property(meta->indexOfProperty("popupList"));
        mWindow = window;
        record(false);
        return list.hasNotifySignal() &&
               connect(window, list.notifySignal(), this,
                       staticMetaObject.method(staticMetaObject.indexOfSlot("listChanged()")));
    }

private Q_SLOTS:
    void listChanged() { record(true); }

private:
    void record(bool tell) {
        if (!mWindow) return;
        mSeen.removeAll(QPointer<QObject>());
        for (const QVariant &entry : mWindow->property("popupList").toList()) {
            QObject *popup = entry.value<QObject *>();
            if (!popup || std::any_of(mSeen.cbegin(), mSeen.cend(),
                                      [popup](const QPointer<QObject> &seen) { return seen.data() == popup; }))
                continue;
            mSeen << popup;
            if (tell) told << popup->property("description").toString();
        }
    }

    QPointer<QObject> mWindow;
    QList<QPointer<QObject>> mSeen;
};

class ProvisioningFailureTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    PlainServer &mPlain;
    PopupRecorder mPopups;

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

public:
    explicit ProvisioningFailureTest(PlainServer &plain) : mPlain(plain) {}

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(app()->getMainWindow(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QVERIFY(mPopups.follow(app()->getMainWindow()));
    }

    // The configuration held a plain-http provisioning address at the start: the SIP core fetched nothing and started
    // on its configuration, address included, and the main window says why and asks for the https link, offering
    // the same address over https. "Later" leaves everything as it is. With BREVANE_PROVISIONING_SNAPSHOT set to a
    // file name, the window is saved there with the question.
    void plainHttpAddressAsksForAnHttpsLink() {
        auto window = app()->getMainWindow();
        QTRY_VERIFY(window->property("secureProvisioningDialog").value<QObject *>());
        auto dialog = window->property("secureProvisioningDialog").value<QObject *>();
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("address").toString(), QString::fromLatin1(mPlain.address()));
        QVERIFY(dialog->property("text").toString().contains(QStringLiteral("plain http")));
        auto field = dialog->findChild<QObject *>(QStringLiteral("secureProvisioningLink"));
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(),
                 QString::fromLatin1(mPlain.address()).replace(QStringLiteral("http:"), QStringLiteral("https:")));
        QCOMPARE(mPlain.connections.load(), 0);
        auto model = CoreModel::getInstance();
        QString stored;
        QMetaObject::invokeMethod(
                model.get(), [&]() { stored = QString::fromStdString(model->getCore()->getProvisioningUri()); },
                Qt::BlockingQueuedConnection);
        QCOMPARE(stored, QString::fromLatin1(mPlain.address()));
        // Not the failure popup of a refused document: the question says it all.
        QVERIFY(popups().isEmpty());
        const QString snapshot = qEnvironmentVariable("BREVANE_PROVISIONING_SNAPSHOT");
        if (!snapshot.isEmpty()) {
            QTest::qWait(500);
            QVERIFY(qobject_cast<QQuickWindow *>(window)->grabWindow().save(snapshot));
        }
        auto later = dialog->findChild<QObject *>(QStringLiteral("secureProvisioningLater"));
        QVERIFY(later);
        QVERIFY(QMetaObject::invokeMethod(later, "clicked"));
        QTRY_VERIFY(!window->property("secureProvisioningDialog").value<QObject *>());
        QCOMPARE(mPlain.connections.load(), 0);
    }

    void refusedDocumentIsShown_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        QTest::newRow("document type declaration")
                << head + "<!DOCTYPE config [<!ENTITY x \"y\">]>\n<config><section name=\"ui\"><entry name=\"a\">&x;"
                          "</entry></section></config>\n"
                << QStringLiteral("the document is not a valid configuration");
        QTest::newRow("no namespace")
                << head + "<config><section name=\"ui\"><entry name=\"a\">1</entry></section></config>\n"
                << QStringLiteral("the document is not a valid configuration");
        QTest::newRow("cut short") << head + "<config><section name=\"ui\"><entry name=\"a\">1</en"
                                   << QStringLiteral("the document is not a valid configuration");
        QByteArray large = head + "<config><section name=\"ui\">";
        const QByteArray entry = "<entry name=\"k\">" + QByteArray(1000, 'v') + "</entry>";
        while (large.size() <= 4 * 1024 * 1024)
            large += entry;
        QTest::newRow("over 4 MiB") << large + "</section></config>\n"
                                    << QStringLiteral("the document is larger than 4194304 bytes");
    }
    void refusedDocumentIsShown() {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        const QString path = mDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(document), document.size());
        file.close();
        const int told = mPopups.told.size();
        app()->runCommand(QStringLiteral("fetch-config=") + path);
        QTRY_VERIFY_WITH_TIMEOUT(mPopups.told.size() > told, 30000);
        QCOMPARE(mPopups.told.at(told), QStringLiteral("Remote provisioning failed: ") + reason);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QVERIFY(!app()->getIsRestarting());
    }

    // A failure the core reports without a reason, during a restart: "not reachable".
    void failureWithoutReason() {
        const int told = mPopups.told.size();
        app()->setIsRestarting(true);
        auto model = CoreModel::getInstance();
        QMetaObject::invokeMethod(
                model.get(),
                [model]() { emit model->configuringStatus(model->getCore(), talvio::ConfiguringState::Failed, ""); },
                Qt::BlockingQueuedConnection);
        QTRY_VERIFY(mPopups.told.size() > told);
        QCOMPARE(mPopups.told.at(told), QStringLiteral("Remote provisioning failed: not reachable"));
        QVERIFY(!app()->getIsRestarting());
    }

    // What the main window tells of the last provisioning report when it is made during a restart: a failure with
    // the SIP core's reason (its own "Provisioning failed: " left out) or "not reachable" without one; nothing for a
    // success without accounts (the main page opens when one comes), nor for a refused plain-http address (its
    // question says it), nor when no report came.
    void resultShownOnceTheWindowExists_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plainHttp");
        QTest::addColumn<QString>("told");
        const int failed = int(talvio::ConfiguringState::Failed);
        QTest::newRow("failed, with the core's reason")
                << failed << QStringLiteral("Provisioning failed: the server answered 404") << false
                << QStringLiteral("Remote provisioning failed: the server answered 404");
        QTest::newRow("failed, with another reason") << failed << QStringLiteral("timed out") << false
                                                     << QStringLiteral("Remote provisioning failed: timed out");
        QTest::newRow("failed, without a reason")
                << failed << QString() << false << QStringLiteral("Remote provisioning failed: not reachable");
        QTest::newRow("failed, plain-http address") << failed << QString() << true << QString();
        QTest::newRow("succeeded") << int(talvio::ConfiguringState::Successful) << QString() << false << QString();
        QTest::newRow("skipped") << int(talvio::ConfiguringState::Skipped) << QString() << false << QString();
    }
    void resultShownOnceTheWindowExists() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, plainHttp);
        QFETCH(QString, told);
        auto model = CoreModel::getInstance();
        // The report as the SIP core gives it, outside a restart (the application tells nothing of it itself then).
        app()->setIsRestarting(false);
        QMetaObject::invokeMethod(
                model.get(),
                [&]() {
                    auto core = model->getCore();
                    const std::string kept = core->getProvisioningUri();
                    core->setProvisioningUri(plainHttp ? mPlain.address().toStdString()
                                                       : std::string("https://127.0.0.1:1/p.xml"));
                    model->onConfiguringStatus(core, talvio::ConfiguringState(status), message.toStdString());
                    core->setProvisioningUri(kept);
                },
                Qt::BlockingQueuedConnection);
        QTest::qWait(100);
        const QStringList before = mPopups.told;
        app()->setIsRestarting(true);
        app()->checkProvisioningResult();
        if (told.isEmpty()) {
            QTest::qWait(300);
            QCOMPARE(mPopups.told, before);
        } else {
            QTRY_COMPARE(mPopups.told.size(), before.size() + 1);
            QCOMPARE(mPopups.told.last(), told);
        }
        app()->setIsRestarting(false);
        // The plain-http question the report brought goes.
        auto window = app()->getMainWindow();
        if (auto dialog = window->property("secureProvisioningDialog").value<QObject *>()) {
            QTRY_VERIFY(dialog->property("opened").toBool());
            auto later = dialog->findChild<QObject *>(QStringLiteral("secureProvisioningLater"));
            QVERIFY(later && QMetaObject::invokeMethod(later, "clicked"));
            QTRY_VERIFY(!window->property("secureProvisioningDialog").value<QObject *>());
        }
    }
};

// The application object is made as the program's main makes it, in folders of its own, with a SIP configuration
// that listens on 127.0.0.1 only.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_provisioning");
    PlainServer plain;
    sandbox.startCore("[misc]\nconfig-uri=" + plain.address() + "\n");
    ProvisioningFailureTest test(plain);
    return sandbox.run(test, argc, argv);
}

#include "tst_app_provisioning.moc"
