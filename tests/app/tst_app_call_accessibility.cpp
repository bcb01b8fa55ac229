// The controls of a call as a screen reader reads them: the application object of this process, registered at a
// kamailio on 127.0.0.1 beside a peer SIP core (Bob), on an X server and a session bus of its own on which the
// desktop's accessibility bus starts; the test reads the windows over that bus, as a screen reader does.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#include "common/AccessibilityTree.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/PeerCore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// The roles of the objects a user acts on.
bool actedOn(const a11ytest::Seen &seen) {
    static const QStringList roles{
            QStringLiteral("push button"),  QStringLiteral("toggle button"), QStringLiteral("check box"),
            QStringLiteral("radio button"), QStringLiteral("combo box"),     QStringLiteral("page tab"),
            QStringLiteral("menu item"),    QStringLiteral("slider"),        QStringLiteral("button menu")};
    return roles.contains(seen.role);
}
// What a screen reader says of the control: its name, else nothing (a name with a gap, "Open  popup", was made of an
// empty part).
QString spoken(const a11ytest::Seen &seen) {
    return seen.name.contains(QLatin1String("  ")) ? QString() : seen.name.trimmed();
}

// The documents' warnings logged while the test runs; each still reaches the handler that was there before.
QStringList gDocumentWarnings;
QtMessageHandler gPreviousHandler = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg && message.contains(QLatin1String(".qml:"))) gDocumentWarnings << message;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}
} // namespace

class AppCallAccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir mBobDir;
    coretest::PeerCore mBob;
    kamailio::Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;
    a11ytest::TreeReader mReader;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *mainWindow() { return app()->getMainWindow(); }

    static void onCore(const std::function<void(const std::shared_ptr<talvio::Core> &)> &work) {
        QMetaObject::invokeMethod(
                CoreModel::getInstance().get(), [&work]() { work(CoreModel::getInstance()->getCore()); },
                Qt::BlockingQueuedConnection);
    }
    static int programCalls() {
        int count = 0;
        onCore([&](const auto &core) { count = int(core->getCalls().size()); });
        return count;
    }

    // The window of the program with that title, as the tree lists the program's windows.
    a11ytest::Node windowNamed(const QString &title) {
        for (const a11ytest::Node &application : mReader.children(a11ytest::TreeReader::desktop()))
            for (const a11ytest::Node &window : mReader.children(application))
                if (mReader.name(window) == title) return window;
        return {};
    }
    // The controls shown in the window that a user acts on, read from the tree.
    QList<a11ytest::Seen> controls(QQuickWindow *window) {
        const a11ytest::Node node = windowNamed(window->title());
        QList<a11ytest::Seen> found;
        for (const a11ytest::Seen &seen : mReader.below(node))
            if (actedOn(seen) && seen.showing) found << seen;
        return found;
    }
    static QStringList names(const QList<a11ytest::Seen> &seen) {
        QStringList found;
        for (const auto &each : seen)
            found << spoken(each);
        return found;
    }
    // The controls that a screen reader can say nothing of.
    static QStringList unnamed(const QList<a11ytest::Seen> &seen) {
        QStringList found;
        for (const auto &each : seen)
            if (spoken(each).isEmpty()) found << each.role + QStringLiteral(" \"") + each.name + QLatin1Char('"');
        return found;
    }
    // The names read once the tree holds every one of them (the tree follows the scene a moment later).
    QStringList namesOnceThere(QQuickWindow *window, const QStringList &expected) {
        QStringList read;
        (void)QTest::qWaitFor([&]() {
            read = names(controls(window));
            for (const QString &name : expected)
                if (!read.contains(name)) return false;
            return true;
        });
        return read;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY(mainWindow());
        QTRY_VERIFY(app()->getCoreStarted());
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        QVERIFY(mBob.start(mBobDir));
        // The user's account publishes its presence: its card in the account list shows the presence pill.
        onCore([&](const auto &core) {
            core->addAuthInfo(talvio::Factory::get()->createAuthInfo("alice", "", kamailio::Registrar::Password, "", "",
                                                                     "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->enablePublish(true);
            auto account = core->createAccount(params);
            if (core->addAccount(account) != 0) return;
            core->setDefaultAccount(account);
            mAccount = account;
        });
        QVERIFY(mAccount);
        auto bob = mRegistrar.addAccount(mBob.core(), QStringLiteral("bob"));
        QVERIFY(bob);
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
        QTRY_VERIFY(bob->getState() == talvio::RegistrationState::Ok);
        QTRY_COMPARE(mainWindow()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        QVERIFY2(mReader.connect(), "the accessibility bus does not answer (package at-spi2-core)");
    }

    // Bob calls: the call panel's answer and end buttons, then the calls window's tiles and end button, are named as
    // the user acts on them, and no control shown in either window goes without a name.
    void callControlsNamed() {
        // Waited for also after a failed check, which ends the test's own waits at once.
        auto cleanUp = qScopeGuard([this]() {
            mBob.core()->terminateAllCalls();
            if (!QTest::qWaitFor([&]() { return programCalls() == 0 && !app()->getCallsWindow(); }))
                QFAIL("calls are left after the test");
        });
        auto window = mainWindow();
        auto address = mBob.core()->createAddress(mRegistrar.aor(QStringLiteral("alice")).toStdString());
        QVERIFY(mBob.core()->inviteAddressWithParams(address, mBob.core()->createCallParams(nullptr)));
        auto list = app()->getCallList();
        QTRY_VERIFY(list->getCurrentCallCore() &&
                    list->getCurrentCallCore()->getState() == TalvioEnums::CallState::IncomingReceived);
        auto call = list->getCurrentCallCore();
        auto answer = item(window, "callAnswer");
        QVERIFY(answer && settled(answer));

        // Ringing in the main window's call panel.
        const QString accept = QStringLiteral("Accept the call"), end = QStringLiteral("End call");
        QStringList read = namesOnceThere(window, {accept, end});
        QVERIFY2(read.contains(accept) && read.contains(end), qPrintable(read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(window)), QStringList());

        // Answered there, then followed in the calls window.
        click(window, answer);
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::StreamsRunning);

        // The account list opened from the header: the account's picture button and its presence pill are named, the
        // pill by what it shows.
        auto accounts = item(window, "accountButton");
        QVERIFY(accounts && settled(accounts));
        click(window, accounts);
        auto pill = item(window, "statusText");
        QVERIFY(pill && settled(pill));
        const QString presence = pill->property("text").toString();
        QVERIFY(!presence.isEmpty());
        read = namesOnceThere(window, {presence});
        QVERIFY2(read.contains(presence),
                 qPrintable(presence + QStringLiteral(" not in: ") + read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(window)), QStringList());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!visibleItem(window->contentItem(), QStringLiteral("statusText")));

        click(window, item(window, "openCallsWindowButton"));
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
        auto calls = app()->getCallsWindow();
        QVERIFY(settled(item(calls, "holdTile")));
        const QStringList tiles{QStringLiteral("Pause call"),
                                QStringLiteral("Mute microphone"),
                                QStringLiteral("Dialer"),
                                QStringLiteral("Transfer call"),
                                QStringLiteral("Call another person while the original caller stays on hold"),
                                QStringLiteral("View call list"),
                                QStringLiteral("Open conversation…"),
                                QStringLiteral("Enable video"),
                                end};
        read = namesOnceThere(calls, tiles);
        for (const QString &name : tiles)
            QVERIFY2(read.contains(name),
                     qPrintable(name + QStringLiteral(" not in: ") + read.join(QLatin1String(" | "))));
        QCOMPARE(unnamed(controls(calls)), QStringList());
        QCOMPARE(unnamed(controls(window)), QStringList());

        // Held from its tile: the tile now resumes, and says so.
        click(calls, item(calls, "holdTile"));
        QTRY_COMPARE(call->getState(), TalvioEnums::CallState::Paused);
        read = namesOnceThere(calls, {QStringLiteral("Resume call")});
        QVERIFY2(read.contains(QStringLiteral("Resume call")), qPrintable(read.join(QLatin1String(" | "))));
    }

    void noDocumentWarned() { QCOMPARE(gDocumentWarnings, QStringList()); }
};

int main(int argc, char *argv[]) {
    // The session bus before the application object, whose accessibility bridge takes its address when it is made.
    QTemporaryDir busFolder;
    a11ytest::AccessibilityBus bus;
    if (!busFolder.isValid() || !bus.start(busFolder.path()))
        qFatal("dbus-daemon (package dbus) and the accessibility bus (package at-spi2-core) are needed for this test");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    // As a desktop with a screen reader running asks of its applications.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    gPreviousHandler = qInstallMessageHandler(recordWarning);
    apptest::AppSandbox sandbox(argc, argv, "tst_app_call_accessibility", QString(), true);
    sandbox.startCore();
    AppCallAccessibilityTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_call_accessibility.moc"
