// Received messages reach the desktop as the program wires them: the application object of this process runs its SIP
// core registered at a kamailio on 127.0.0.1, a second core sends it messages, and the application's own notifier and
// back end show them on a session bus of the test's own with a recording notification service. A conversation that a
// view reports on screen raises nothing while the window that shows it is the active one. Without a tray host, the
// main window is never lost: closing it minimises it, and a call nothing else can tell of brings it on screen. A call
// answered in the main window reaches the calls window from the call panel.
#include "../view/SceneLookup.hpp"
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "bridge/TalvioEnums.hpp"
#include "calls/CallList.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "notifications/NotificationServer.hpp"
#include "platform/TrayIcon.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using kamailio::Registrar;

class AppNotificationsTest : public QObject {
    Q_OBJECT

public:
    QTemporaryDir mDir;
    notificationtest::SessionBus mBus;

private:
    notificationtest::NotificationServer mServer;
    Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;
    std::shared_ptr<talvio::Core> mSender;
    std::shared_ptr<talvio::ChatRoom> mSenderRoom;
    QTimer mSenderTimer;

    static App *app() { return App::getInstance(); }

    // Saves a picture of the window under the name when the run asks for pictures (BREVANE_APP_SNAPSHOT_DIR).
    static void snap(QQuickWindow *window, const char *name) {
        const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR");
        if (folder.isEmpty() || !window) return;
        QTest::qWait(700);
        QVERIFY(window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + QLatin1String(".png"))));
    }

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }

    QString accountAddress() const { return QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.port); }

    // Sends a text from the second core to the account; true once delivered.
    bool send(const QString &text) {
        auto message = mSenderRoom->createMessageFromUtf8(text.toStdString());
        message->send();
        return QTest::qWaitFor([&]() { return message->getState() != talvio::ChatMessage::State::InProgress; },
                               brevane::test::WaitCeilingMs) &&
               message->getState() == talvio::ChatMessage::State::Delivered;
    }

    // The conversation of the application's chat list with the second core.
    QSharedPointer<ChatCore> senderChat() {
        auto list = app()->getChatList();
        if (!list) return {};
        for (const auto &chat : list->itemsAs<ChatCore>())
            if (chat && chat->getPeerAddress().contains(QStringLiteral("bob@"))) return chat;
        return {};
    }

    int timesShown(const QString &text) const {
        int times = 0;
        for (const auto &each : mServer.shown)
            times += each.body == text;
        return times;
    }
    bool bodyShown(const QString &text) const { return timesShown(text) > 0; }

    // Waits until what the application's core has received so far went through the notifier's decision. A sender
    // sees its message delivered once the receiving core answered it, which may be before that core handed it to its
    // listeners: they are called at the end of the iteration that received it, on the SIP-core thread, and the
    // notifier decides on this thread in a call queued from there.
    void waitForNotifier() {
        runOnSipThread([]() {});
        QCoreApplication::sendPostedEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(app()->getMainWindow(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QVERIFY(mServer.start(mBus));
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
        runOnSipThread([&]() {
            auto core = CoreModel::getInstance()->getCore();
            core->addAuthInfo(
                    talvio::Factory::get()->createAuthInfo("alice", "", Registrar::Password, "", "", "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(accountAddress().toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->setExpires(60);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
        });
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);

        QFile rc(mDir.filePath("sender.rc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                                "primary_contact=\"Bob Peer\" <sip:bob@127.0.0.1>\n[storage]\nuri=%1\n")
                         .arg(mDir.filePath("sender.db"))
                         .toUtf8());
        rc.close();
        mSender = talvio::Factory::get()->createCore(rc.fileName().toStdString(), "", nullptr);
        QVERIFY(mSender && mSender->start() == 0);
        connect(&mSenderTimer, &QTimer::timeout, this, [this]() { mSender->iterate(); });
        mSenderTimer.start(10);
        auto params = mSender->createConferenceParams(nullptr);
        params->enableChat(true);
        params->getChatParams()->setBackend(talvio::ChatRoom::Backend::Basic);
        mSenderRoom = mSender->createChatRoom(params, {talvio::Address::parse(accountAddress().toStdString())});
        QVERIFY(mSenderRoom);
    }

    void cleanupTestCase() {
        mSenderTimer.stop();
        mSenderRoom.reset();
        if (mSender) mSender->stop();
        mSender.reset();
        runOnSipThread([&]() { mAccount.reset(); });
        mServer.stop();
    }

    // The core model announces what it received, the application hands it to its notifier, and the back end shows
    // it: nothing of the path is connected by the test.
    // One notification per message: the next message's comes after every one that the first raised.
    void receivedMessageIsShown() {
        QVERIFY(send(QStringLiteral("first words")));
        QTRY_VERIFY(bodyShown(QStringLiteral("first words")));
        QCOMPARE(mServer.shown.last().summary, QStringLiteral("Bob Peer"));
        QCOMPARE(mServer.shown.last().hints.value("category").toString(), QStringLiteral("im.received"));
        QTRY_VERIFY(senderChat());
        QVERIFY(send(QStringLiteral("second words")));
        QTRY_VERIFY(bodyShown(QStringLiteral("second words")));
        QCOMPARE(timesShown(QStringLiteral("first words")), 1);
        runOnSipThread([&]() {
            for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms())
                room->markAsRead();
        });
    }

    // Do not disturb: a message raises no notification (nor the chat sound) while it is on; once off, messages are
    // shown again, and the one that came meanwhile is not shown late.
    void doNotDisturbSilencesMessages() {
        auto settings = app()->getSettings();
        QVERIFY(settings);
        runOnSipThread([]() { SettingsModel::getInstance()->enableDnd(true); });
        QTRY_VERIFY(settings->getDnd());
        QVERIFY(send(QStringLiteral("while busy")));
        waitForNotifier();
        runOnSipThread([]() { SettingsModel::getInstance()->enableDnd(false); });
        QTRY_VERIFY(!settings->getDnd());
        QVERIFY(send(QStringLiteral("after busy")));
        QTRY_VERIFY(bodyShown(QStringLiteral("after busy")));
        QVERIFY(!bodyShown(QStringLiteral("while busy")));
        runOnSipThread([&]() {
            for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms())
                room->markAsRead();
        });
    }

    // The conversation a view reports on screen stops its notifications only while the view's own window is
    // active, whichever window that is; a conversation no longer reported is notified again.
    void conversationOnScreen_data() {
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("viewWindowActive");
        QTest::addColumn<bool>("notified");
        QTest::newRow("shown in the active window") << true << true << false;
        QTest::newRow("shown in a window behind the main window") << true << false << true;
        QTest::newRow("no longer shown") << false << true << true;
    }
    void conversationOnScreen() {
        QFETCH(bool, reported);
        QFETCH(bool, viewWindowActive);
        QFETCH(bool, notified);
        auto chat = senderChat();
        QVERIFY(chat);
        ChatGui gui(chat);
        QObject view;
        QQuickWindow viewWindow;
        viewWindow.resize(200, 200);
        viewWindow.show();
        QQuickWindow *mainWindow = app()->getMainWindow();
        mainWindow->show();
        QQuickWindow *active = viewWindowActive ? &viewWindow : mainWindow;
        active->requestActivate();
        QTRY_VERIFY(active->isActive());

        app()->reportShownChat(&view, &gui, &viewWindow);
        QCOMPARE(app()->getCurrentChat(), &gui);
        QCOMPARE(app()->getCurrentChatWindow(), &viewWindow);
        if (!reported) {
            // Another view's clearing leaves it alone; the view's own clears it.
            QObject other;
            app()->reportShownChat(&other, nullptr, nullptr);
            QCOMPARE(app()->getCurrentChat(), &gui);
            app()->reportShownChat(&view, nullptr, nullptr);
            QCOMPARE(app()->getCurrentChat(), nullptr);
        }

        const QString text = QStringLiteral("words %1").arg(QTest::currentDataTag());
        QVERIFY(send(text));
        waitForNotifier();
        if (notified) QTRY_VERIFY(bodyShown(text));
        app()->reportShownChat(&view, nullptr, nullptr);
        QCOMPARE(app()->getCurrentChat(), nullptr);
        QCOMPARE(app()->getCurrentChatWindow(), nullptr);
        if (!notified) {
            // A message sent after is shown: the one before went through the notifier first, and raised nothing.
            const QString after = text + QStringLiteral(" after");
            QVERIFY(send(after));
            QTRY_VERIFY(bodyShown(after));
            QVERIFY(!bodyShown(text));
        }
        // Read, so that the next message is notified alone.
        runOnSipThread([&]() {
            for (const auto &room : CoreModel::getInstance()->getCore()->getChatRooms())
                room->markAsRead();
        });
    }

    // A call answered in the main window's call panel, which opens no calls window by itself (only a call the user
    // places does): the panel's button opens the calls window on that call, with its video, recording, screen
    // sharing and statistics.
    void answeredCallReachesTheCallsWindow() {
        QQuickWindow *window = app()->getMainWindow();
        window->showNormal();
        QTRY_COMPARE(window->property("currentPageName").toString(), QStringLiteral("mainPage"));
        auto call = mSender->invite(accountAddress().toStdString());
        QVERIFY(call);
        auto answer = scene::item(window, "callAnswer");
        QVERIFY(answer && scene::settled(answer));
        scene::click(window, answer);
        QTRY_COMPARE(call->getState(), talvio::Call::State::StreamsRunning);
        QVERIFY(!app()->getCallsWindow() || !app()->getCallsWindow()->isVisible());
        auto open = scene::item(window, "openCallsWindowButton");
        QVERIFY(open && scene::settled(open));
        snap(window, "call-panel-answered");
        scene::click(window, open);
        QTRY_VERIFY(app()->getCallsWindow() && app()->getCallsWindow()->isVisible());
        QQuickWindow *callsWindow = app()->getCallsWindow();
        auto shown = callsWindow->property("callCore").value<QObject *>();
        QVERIFY(shown);
        QCOMPARE(shown->property("state").toInt(), int(TalvioEnums::CallState::StreamsRunning));
        QVERIFY(scene::item(callsWindow, "videoTile"));
        snap(callsWindow, "calls-window-from-panel");
        call->terminate();
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
    }

    // Without a tray host (this platform has none) the window can always be found: closing it minimises it, where the
    // taskbar finds it, instead of hiding it; and a call that rings while no notification service tells of it brings
    // the main window on screen, where its call panel shows the call.
    void withoutTrayTheWindowStaysFindable() {
        QVERIFY(!app()->getSystemTrayIcon()->isSystemTrayAvailable());
        QQuickWindow *window = app()->getMainWindow();
        window->show();
        QTRY_VERIFY(window->isExposed());
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QTRY_VERIFY(window->windowStates() & Qt::WindowMinimized);

        mServer.stop();
        window->hide();
        auto call = mSender->invite(accountAddress().toStdString());
        QVERIFY(call);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(!(window->windowStates() & Qt::WindowMinimized));
        QTRY_VERIFY(app()->getCallList() && app()->getCallList()->getHaveCall());
        call->terminate();
        QTRY_VERIFY(!app()->getCallList()->getHaveCall());
        QVERIFY(mServer.start(mBus));
    }
};

// The application object is made as the program's main makes it, in folders of its own, with a SIP configuration
// that listens on 127.0.0.1 only and a session bus of the test's own.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_notifications");
    AppNotificationsTest test;
    if (!test.mDir.isValid() || !test.mBus.start(test.mDir))
        qFatal("dbus-daemon (package dbus) is needed for this test");
    qputenv("DBUS_SESSION_BUS_ADDRESS", test.mBus.address().toUtf8());
    sandbox.startCore();
    return sandbox.run(test, argc, argv);
}

#include "tst_app_notifications.moc"
