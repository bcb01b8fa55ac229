// The application shell as the program runs it: the application object of this process with its SIP core, its main
// window and its tray icon. A password the registrar asks for is asked in the main window (only for an account of
// this core, by its address or its stored credentials, only for a digest challenge, once the window exists, refused
// while empty, the account registering again once typed); the tray menu follows the close
// setting without piling up entries; the download folder reaches the core's list of message file folders; an account
// added after a successful configuration reloads the settings without a thread check failing.
#include "AppSandbox.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "bridge/VariantObject.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatUtils.hpp"
#include "common/CoreModelFixture.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/LoopbackHttpServer.hpp"
#include "platform/Autostart.hpp"
#include "platform/TrayIcon.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/talvio.hh"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <thread>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using kamailio::Registrar;

// Records the addresses the program asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class AppShellTest : public QObject {
    Q_OBJECT

    Registrar mRegistrar;
    std::shared_ptr<talvio::Account> mAccount;

    static App *app() { return App::getInstance(); }
    static QQuickWindow *window() { return app()->getMainWindow(); }

    template <class F> void runOnSipThread(F function) {
        QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
    }
    // What the SIP-core thread posted to this thread so far has run.
    void settle() {
        runOnSipThread([]() {});
        QCoreApplication::sendPostedEvents();
        runOnSipThread([]() {});
        QCoreApplication::sendPostedEvents();
    }

    static QQuickItem *find(QObject *root, const QString &name) {
        return root ? root->findChild<QQuickItem *>(name) : nullptr;
    }
    static QObject *authenticationDialog() {
        return window() ? window()->property("authenticationDialog").value<QObject *>() : nullptr;
    }
    static void click(QQuickItem *item) {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The descriptions of the information popups the main window shows, oldest first.
    static QStringList popups() {
        QStringList texts;
        if (!window()) return texts;
        for (const QVariant &popup : window()->property("popupList").toList())
            if (auto object = popup.value<QObject *>()) texts << object->property("description").toString();
        return texts;
    }

    static QStringList trayEntries() {
        QStringList texts;
        auto tray = app()->getSystemTrayIcon();
        auto menu = tray ? tray->contextMenu() : nullptr;
        if (!menu) return texts;
        for (auto action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    }
    static int actionsAlive() {
        int count = window()->findChildren<QAction *>().size();
        if (auto menu = app()->getSystemTrayIcon()->contextMenu()) count += menu->findChildren<QAction *>().size();
        return count;
    }

private Q_SLOTS:
    void initTestCase() {
        QTRY_VERIFY_WITH_TIMEOUT(window(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getCoreStarted(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(app()->getSettings(), 30000);
        QString error;
        QVERIFY2(mRegistrar.start(error), qPrintable(error));
    }

    // Show/Hide only while closing the window keeps the program running; every rebuild keeps one icon and one menu
    // and deletes the entries it replaces.
    void trayMenuFollowsTheCloseSetting() {
        auto tray = app()->getSystemTrayIcon();
        QVERIFY(tray);
        QMenu *menu = tray->contextMenu();
        QVERIFY(menu);
        auto settings = app()->getSettings();
        const QString show = App::tr("show_action"), hide = App::tr("hide_action");
        const QStringList always = {App::tr("mark_all_read_action"), App::tr("quit_action")};

        settings->setProperty("exitOnClose", false);
        QTRY_COMPARE(trayEntries().size(), 3);
        const int alive = actionsAlive();
        for (int i = 0; i < 3; ++i) {
            settings->setProperty("exitOnClose", true);
            QTRY_COMPARE(trayEntries(), always);
            settings->setProperty("exitOnClose", false);
            QTRY_COMPARE(trayEntries().size(), 3);
        }
        QCOMPARE(app()->getSystemTrayIcon(), tray);
        QCOMPARE(tray->contextMenu(), menu);
        QCOMPARE(actionsAlive(), alive);
        QCOMPARE(trayEntries().mid(1), always);

        // Show/Hide names what a click does and does it; a click on the icon shows the window.
        QAction *restore = menu->actions().first();
        window()->hide();
        QTRY_COMPARE(restore->text(), show);
        restore->trigger();
        QTRY_VERIFY(window()->isVisible());
        QCOMPARE(restore->text(), hide);
        restore->trigger();
        QTRY_VERIFY(!window()->isVisible());
        emit tray->activated(QSystemTrayIcon::Trigger);
        QTRY_VERIFY(window()->isVisible());
    }

    // Start with the session, for a program run from its build folder (as this test is): saved on, no entry is
    // written, and one that an earlier run of this program wrote goes, while another program's stays; saved off,
    // the entry goes.
    void autostartFollowsTheSavedSetting() {
        QVERIFY(platform::Autostart::isInBuildFolder(QCoreApplication::applicationFilePath()));
        auto settings = app()->getSettings();
        platform::Autostart entry;
        const QString installed = QStringLiteral("/usr/bin/BrevanePBX");
        for (const QString &program : {QCoreApplication::applicationFilePath(), installed}) {
            settings->setProperty("autoStart", false);
            settings->save();
            QTRY_VERIFY(!QFileInfo::exists(entry.entryPath()));
            QVERIFY(entry.setEnabled(true, program));
            settings->setProperty("autoStart", true);
            settings->save();
            // The save applies the setting before it returns.
            QCOMPARE(entry.isEnabled(), program == installed);
        }
        settings->setProperty("autoStart", false);
        settings->save();
        QTRY_VERIFY(!QFileInfo::exists(entry.entryPath()));
    }

    // An autostart entry that cannot follow the switch (a folder in its place, which no removal takes): the save
    // does not take the switch either, the main window says the changes were not saved, and the configuration
    // keeps the value the entry still has while the switch stays as the user set it; once the entry can follow, the
    // save is taken.
    void autostartEntryThatCannotFollowIsNotSaved() {
        auto settings = app()->getSettings();
        platform::Autostart entry;
        // The saves of the test before have ended.
        for (int i = 0; i < 3; ++i)
            settle();
        QSignalSpy finished(settings.get(), &SettingsCore::saveFinished);
        settings->setProperty("autoStart", true);
        settings->save();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.takeFirst().at(0).toBool());
        QVERIFY(QDir().mkpath(entry.entryPath() + QStringLiteral("/kept")));
        auto cleanup = qScopeGuard([&entry]() { QDir(entry.entryPath()).removeRecursively(); });
        const int shown = int(popups().size());
        settings->setProperty("autoStart", false);
        settings->save();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QCOMPARE(finished.takeFirst().at(1).toStringList(), QStringList{QStringLiteral("autoStart")});
        QTRY_COMPARE(int(popups().size()), shown + 1);
        QCOMPARE(settings->getAutoStart(), false);
        bool saved = false;
        runOnSipThread([&]() { saved = SettingsModel::getInstance()->getAutoStart(); });
        QVERIFY(saved);

        QVERIFY(QDir(entry.entryPath()).removeRecursively());
        cleanup.dismiss();
        settings->save();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(finished.first().at(0).toBool());
        runOnSipThread([&]() { saved = SettingsModel::getInstance()->getAutoStart(); });
        QVERIFY(!saved);
    }

    // The folder chosen for downloads is one more folder whose files the core's messages may name.
    void downloadFolderReachesTheCore() {
        QTemporaryDir folder;
        // Stored, and so given to the core, with its closing separator.
        const std::string path = (folder.path() + QDir::separator()).toStdString();
        bool listed = false;
        runOnSipThread([&]() { SettingsModel::getInstance()->setDownloadFolder(folder.path()); });
        QVERIFY(QTest::qWaitFor(
                [&]() {
                    runOnSipThread([&]() {
                        const auto directories = CoreModel::getInstance()->getCore()->getChatMessageFilesDirectories();
                        listed = std::find(directories.begin(), directories.end(), path) != directories.end();
                    });
                    return listed;
                },
                10000));
    }

    // The registrar asks for the password of an account whose core has none: the main window asks the user.
    void passwordIsAskedForTheAccount() {
        QMetaObject::invokeMethod(window(), "openMainPage", Qt::DirectConnection, Q_ARG(QVariant, QVariant(false)));
        QTRY_COMPARE(window()->property("currentPageName").toString(), QStringLiteral("mainPage"));
        const QString identity = QStringLiteral("sip:alice@127.0.0.1:%1").arg(mRegistrar.port);
        runOnSipThread([&]() {
            auto core = CoreModel::getInstance()->getCore();
            auto params = core->createAccountParams();
            params->setIdentityAddress(core->createAddress(identity.toStdString()));
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->setExpires(60);
            mAccount = core->createAccount(params);
            core->addAccount(mAccount);
            core->setDefaultAccount(mAccount);
        });
        QTRY_VERIFY(authenticationDialog());
        QObject *dialog = authenticationDialog();
        QCOMPARE(dialog->property("identity").toString(), QStringLiteral("alice"));
        QCOMPARE(dialog->property("domain").toString(), QStringLiteral("127.0.0.1"));
        QVERIFY(mAccount->getState() != talvio::RegistrationState::Ok);
    }

    // The request of another domain asks nothing: the dialog open is the only one, nothing waits behind it.
    void requestOfAnotherDomainIsIgnored() {
        QObject *dialog = authenticationDialog();
        QVERIFY(dialog);
        runOnSipThread([]() {
            auto model = CoreModel::getInstance();
            auto info = talvio::Factory::get()->createAuthInfo("alice", "", "", "", "", "elsewhere.example");
            model->onAuthenticationRequested(model->getCore(), info, talvio::AuthMethod::HttpDigest);
        });
        settle();
        QCOMPARE(authenticationDialog(), dialog);
        QCOMPARE(window()->property("_pendingAuthentications").toList().size(), 0);
    }

    // An empty password goes nowhere; the typed one is stored and the account registers with it.
    void typedPasswordRegistersAgain() {
        QObject *dialog = authenticationDialog();
        QVERIFY(dialog);
        auto field = find(dialog, QStringLiteral("passwordEdit"));
        auto connect = find(dialog, QStringLiteral("connectButton"));
        QVERIFY(field && connect);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        click(connect);
        settle();
        QCOMPARE(authenticationDialog(), dialog);
        QVERIFY(mAccount->getState() != talvio::RegistrationState::Ok);
        // The program's side refuses an empty password even when the dialog's own check is bypassed.
        QObject *callback = dialog->property("callback").value<QObject *>();
        QVERIFY(callback);
        QMetaObject::invokeMethod(callback, "cb", Q_ARG(QVariant, QVariant(QString())));
        settle();
        bool stored = true;
        runOnSipThread([&]() {
            auto core = CoreModel::getInstance()->getCore();
            auto info = core->findAuthInfo("", "alice", "127.0.0.1");
            stored = info && !info->getPassword().empty();
        });
        QVERIFY(!stored);

        field->setProperty("text", QString::fromLatin1(Registrar::Password));
        click(connect);
        QTRY_VERIFY(!authenticationDialog());
        QTRY_VERIFY(mAccount->getState() == talvio::RegistrationState::Ok);
    }

    // The SIP core asks for credentials for the request, as the registrar's challenge makes it ask.
    static void askFor(const char *user, const char *realm, talvio::AuthMethod method) {
        auto model = CoreModel::getInstance();
        QMetaObject::invokeMethod(
                model.get(),
                [model, user, realm, method]() {
                    auto info = talvio::Factory::get()->createAuthInfo(user, "", "", "", realm, "127.0.0.1");
                    model->onAuthenticationRequested(model->getCore(), info, method);
                },
                Qt::BlockingQueuedConnection);
    }

    // Only a digest challenge asks for a password: another method of a request for the account asks nothing.
    void onlyDigestRequestsAsk_data() {
        QTest::addColumn<int>("method");
        QTest::newRow("Basic") << int(talvio::AuthMethod::Basic);
        QTest::newRow("Bearer") << int(talvio::AuthMethod::Bearer);
    }
    void onlyDigestRequestsAsk() {
        QFETCH(int, method);
        QVERIFY(!authenticationDialog());
        askFor("alice", "127.0.0.1", talvio::AuthMethod(method));
        settle();
        QVERIFY(!authenticationDialog());
        QCOMPARE(window()->property("_pendingAuthentications").toList().size(), 0);
    }

    // An account with stored credentials is the one asked about when the request matches them, algorithms aside: a
    // request of another realm than theirs asks nothing although the account's address fits it; the registrar's
    // challenge of stored credentials without a password asks, and the typed password replaces them.
    void storedCredentialsAreMatched() {
        QVERIFY(!authenticationDialog());
        std::shared_ptr<talvio::Account> carol;
        runOnSipThread([&]() {
            auto core = CoreModel::getInstance()->getCore();
            core->addAuthInfo(talvio::Factory::get()->createAuthInfo("carol", "", "", "", "127.0.0.1", "127.0.0.1"));
            auto params = core->createAccountParams();
            params->setIdentityAddress(
                    core->createAddress(QStringLiteral("sip:carol@127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            params->enableRegister(false);
            params->setServerAddress(
                    core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mRegistrar.port).toStdString()));
            carol = core->createAccount(params);
            core->addAccount(carol);
        });
        const auto removeCarol = qScopeGuard([&]() {
            runOnSipThread([&]() {
                auto core = CoreModel::getInstance()->getCore();
                core->removeAccount(carol);
                if (auto info = core->findAuthInfo("127.0.0.1", "carol", "127.0.0.1")) core->removeAuthInfo(info);
                carol.reset();
            });
        });
        askFor("carol", "elsewhere.example", talvio::AuthMethod::HttpDigest);
        settle();
        QVERIFY(!authenticationDialog());

        runOnSipThread([&]() {
            auto params = carol->getParams()->clone();
            params->enableRegister(true);
            carol->setParams(params);
        });
        QTRY_VERIFY_WITH_TIMEOUT(authenticationDialog(), 15000);
        QObject *dialog = authenticationDialog();
        QCOMPARE(dialog->property("identity").toString(), QStringLiteral("carol"));
        find(dialog, QStringLiteral("passwordEdit"))->setProperty("text", QString::fromLatin1(Registrar::Password));
        click(find(dialog, QStringLiteral("connectButton")));
        QTRY_VERIFY(!authenticationDialog());
        QTRY_VERIFY_WITH_TIMEOUT(carol->getState() == talvio::RegistrationState::Ok, 15000);
    }

    // A request that comes before the main window exists is asked once the window is there.
    void requestBeforeTheWindowIsAskedWithIt() {
        QVERIFY(!authenticationDialog());
        QQuickWindow *main = window();
        app()->setMainWindow(nullptr);
        const auto restore = qScopeGuard([main]() { app()->setMainWindow(main); });
        askFor("alice", "127.0.0.1", talvio::AuthMethod::HttpDigest);
        settle();
        QVERIFY(!main->property("authenticationDialog").value<QObject *>());

        app()->setMainWindow(main);
        QTRY_VERIFY(authenticationDialog());
        QObject *dialog = authenticationDialog();
        QCOMPARE(dialog->property("identity").toString(), QStringLiteral("alice"));
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY(!authenticationDialog());
    }

    // Whether the GUI thread's write of an application member waits for a read of it that the SIP-core thread has
    // begun: the read (started by startRead) is held while it holds the member, the write is made meanwhile, and the
    // read goes on a little later from a third thread. False when the write went through during the read, or the read
    // never came.
    static bool writeWaitsForRead(const char *member, const std::function<void()> &startRead,
                                  const std::function<void()> &write) {
        static std::atomic<const char *> heldMember{nullptr};
        static QSemaphore reached, goOn;
        heldMember = member;
        App::setSharedMemberReadObserver([](const char *read) {
            const char *held = heldMember.load();
            if (!held || qstrcmp(read, held) != 0 || QThread::currentThread() == QCoreApplication::instance()->thread())
                return;
            heldMember = nullptr; // once
            reached.release();
            goOn.acquire();
        });
        const auto unset = qScopeGuard([]() {
            App::setSharedMemberReadObserver(nullptr);
            heldMember = nullptr;
        });
        startRead();
        if (!reached.tryAcquire(1, brevane::test::WaitCeilingMs)) return false;
        std::atomic<bool> released{false};
        std::thread releaser([&]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            released = true;
            goOn.release();
        });
        write();
        const bool waited = released;
        releaser.join();
        return waited;
    }

    // An account added once the configuration succeeded reloads the settings shown, from the SIP-core thread
    // without reading the application's members there; its read of the settings object excludes the GUI thread's
    // write of it.
    void accountAddedReloadsTheSettings() {
        const int violations = Thread::getViolationCount();
        auto settings = app()->getSettings();
        QSignalSpy reloaded(settings.get(), &SettingsCore::exitOnCloseChanged);
        runOnSipThread([]() {
            auto model = CoreModel::getInstance();
            model->recordConfiguringStatus(talvio::ConfiguringState::Successful);
            SettingsModel::getInstance()->setExitOnClose(true);
        });
        QTRY_VERIFY(reloaded.count() > 0);
        QTRY_VERIFY(settings->getExitOnClose());
        const bool waited = writeWaitsForRead(
                "settings",
                [this]() {
                    QMetaObject::invokeMethod(CoreModel::getInstance().get(), [this]() {
                        auto model = CoreModel::getInstance();
                        emit model->accountAdded(model->getCore(), mAccount);
                    });
                },
                [settings]() { app()->setSettingsCore(settings); });
        QVERIFY2(waited, "the settings object was written while the SIP-core thread read it");
        settle();
        QCOMPARE(Thread::getViolationCount(), violations);
        runOnSipThread([]() { SettingsModel::getInstance()->setExitOnClose(false); });
        QTRY_VERIFY(!settings->getExitOnClose());
    }

    // The conversation of an address is made on the SIP-core thread, which reads the application's chat list there;
    // that read excludes the GUI thread's write of the list. The list's own conversation comes back.
    void chatOfAnAddressReadsTheChatListAcrossThreads() {
        auto list = app()->getChatList();
        QVERIFY(list);
        QPointer<VariantObject> lookup;
        const bool waited = writeWaitsForRead(
                "chatList",
                [&lookup]() { lookup = ChatUtils::getChatForAddress(QStringLiteral("sip:listed@127.0.0.1")); },
                [list]() { app()->setChatList(list); });
        QVERIFY2(waited, "the chat list was written while the SIP-core thread read it");
        QVERIFY(lookup);
        QTRY_VERIFY(lookup->getValue().value<ChatGui *>());
        auto *chat = lookup->getValue().value<ChatGui *>();
        QTRY_VERIFY(list->findChatByIdentifier(chat->getCore()->getIdentifier()));
        QCOMPARE(list->findChatByIdentifier(chat->getCore()->getIdentifier()), chat->getCore());
        lookup->deleteLater();
    }

    // A link clicked while the desk phone is used (the accounts do not register then) dials the desk phone, as a
    // call from the windows does, instead of waiting for a registration that never comes: no SIP call is asked for,
    // and the main window tells how the dial went, refused by the PBX too.
    void linkInDeskPhoneModeDialsTheDeskPhone() {
        std::mutex lock;
        QList<loopback::HttpRequest> requests;
        std::atomic<bool> refuse{false};
        loopback::TcpServer server;
        QVERIFY(server.port() > 0);
        server.start([&](int connection) {
            auto request = loopback::readHttpRequest(connection);
            {
                std::lock_guard<std::mutex> guard(lock);
                requests << request;
            }
            if (refuse)
                loopback::sendHttpResponse(connection, "HTTP/1.1", "503 Service Unavailable", {}, "application/json",
                                           R"({"Response":"Error","Message":"The desk phone is offline"})");
            else
                loopback::sendHttpResponse(connection, "HTTP/1.1", "200 OK", {}, "application/json",
                                           R"({"Response":"Success"})");
        });
        const QString url = QStringLiteral("http://127.0.0.1:%1/pbx/openapi.php").arg(server.port());
        auto settings = app()->getSettings();
        runOnSipThread([&]() {
            auto config = CoreModel::getInstance()->getCore()->getConfig();
            config->setString("brevane_cti", "api_url", url.toStdString());
            config->setString("brevane_cti", "api_key", "desk-key");
            config->setString("brevane_cti", "source_extension", "201");
            config->setString("brevane_cti", "source_account", "201");
            SettingsModel::getInstance()->setCtiEnabled(true);
        });
        QTRY_VERIFY(settings->property("ctiEnabled").toBool());
        auto count = [&]() {
            std::lock_guard<std::mutex> guard(lock);
            return requests.size();
        };

        coretest::MessageLog::install();
        coretest::MessageLog::take();
        int shown = popups().size();
        app()->runCommand(QStringLiteral("sip:300@127.0.0.1"));
        QTRY_COMPARE(count(), 1);
        {
            std::lock_guard<std::mutex> guard(lock);
            QCOMPARE(requests[0].path, QByteArray("/pbx/openapi.php/dial"));
            QCOMPARE(requests[0].header("X-Api-Key"), QByteArray("desk-key"));
            QVERIFY2(requests[0].body.contains(R"("dest":"300")"), requests[0].body.constData());
        }
        QTRY_VERIFY(popups().size() > shown);
        QCOMPARE(popups().last(), QStringLiteral("Answer your desk phone to place the call."));

        refuse = true;
        shown = popups().size();
        app()->runCommand(QStringLiteral("tel:301"));
        QTRY_COMPARE_WITH_TIMEOUT(count(), 2, 15000);
        QTRY_VERIFY(popups().size() > shown);
        QCOMPARE(popups().last(), QStringLiteral("The desk phone is offline"));
        settle();
        const QStringList log = coretest::MessageLog::take();
        coretest::MessageLog::uninstall();
        QVERIFY2(!coretest::MessageLog::contains(log, QStringLiteral("create call with")), qPrintable(log.join('\n')));

        runOnSipThread([]() { SettingsModel::getInstance()->setCtiEnabled(false); });
        QTRY_VERIFY(!settings->property("ctiEnabled").toBool());
        server.stop();
    }

    // Without the desk phone, a link whose call the SIP core cannot make says why in the main window.
    void linkThatCannotBeCalledSaysSo() {
        QTRY_VERIFY(mAccount && mAccount->getState() == talvio::RegistrationState::Ok);
        const int shown = popups().size();
        app()->runCommand(QStringLiteral("call sip-address=\"sip:\""));
        QTRY_VERIFY_WITH_TIMEOUT(popups().size() > shown, 10000);
        QVERIFY2(popups().last().contains(QStringLiteral("sip:")), qPrintable(popups().last()));
    }

    // A call to an address the registrar does not know, placed as the program places a typed address or a link (a
    // sip: address, a tel: number dialled at the account's domain): the calls window names the address and tells why
    // the call failed (the registrar's 404), and stays long enough to be read, instead of an empty card that closes.
    void callToAnUnknownAddressIsTold_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("party");
        QTest::newRow("sip") << QStringLiteral("sip:nobody@127.0.0.1:%1").arg(mRegistrar.port)
                             << QStringLiteral("nobody");
        QTest::newRow("tel") << QStringLiteral("tel:+4930123457") << QStringLiteral("+4930123457");
    }
    void callToAnUnknownAddressIsTold() {
        QFETCH(QString, link);
        QFETCH(QString, party);
        QTRY_VERIFY(mAccount && mAccount->getState() == talvio::RegistrationState::Ok);
        app()->runCommand(link);
        QTRY_VERIFY(app()->getCallsWindow());
        QPointer<QQuickWindow> calls = app()->getCallsWindow();
        // The card's texts, as the window shows them now ("" for a card gone).
        auto shown = [&](const char *name) {
            auto text = calls ? find(calls, QString::fromLatin1(name)) : nullptr;
            return text && text->isVisible() ? text->property("text").toString() : QString();
        };
        QTRY_COMPARE(shown("cardCallFailure"), QStringLiteral("User was not found"));
        QCOMPARE(shown("partyName"), party);
        if (const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR"); !folder.isEmpty())
            calls->grabWindow().save(
                    QDir(folder).filePath(QStringLiteral("call-unknown-%1.png").arg(QTest::currentDataTag())));
        // Still told after the time a call that simply ended keeps the window (2.5 s).
        QTest::qWait(3000);
        QVERIFY(calls && app()->getCallsWindow() == calls && calls->isVisible());
        QCOMPARE(shown("cardCallFailure"), QStringLiteral("User was not found"));
        QCOMPARE(shown("partyName"), party);
        QTRY_VERIFY(!app()->getCallsWindow());
    }

    // Shows the new version's notice for the address given, as the SIP core's listener tells a check's result (on
    // its thread), and gives its description once the notice is open; null when it did not show.
    QQuickItem *showNewVersionNotice(const QString &url) {
        // Earlier notices closed, so that none closing later moves this one while it is clicked.
        for (const QVariant &earlier : window()->property("popupList").toList())
            if (auto object = earlier.value<QObject *>()) QMetaObject::invokeMethod(object, "close");
        if (!QTest::qWaitFor([]() { return window()->property("popupList").toList().isEmpty(); },
                             brevane::test::WaitCeilingMs))
            return nullptr;
        runOnSipThread([url]() {
            auto coreModel = CoreModel::getInstance();
            Q_EMIT coreModel->versionUpdateCheckResultReceived(coreModel->getCore(),
                                                               talvio::VersionUpdateCheckResult::NewVersionAvailable,
                                                               "9.9.9", url.toStdString(), true);
        });
        QPointer<QQuickItem> description;
        (void)QTest::qWaitFor(
                [&]() {
                    for (const QVariant &shown : window()->property("popupList").toList()) {
                        auto popup = shown.value<QObject *>();
                        auto content = popup && popup->property("opened").toBool()
                                               ? popup->property("contentItem").value<QQuickItem *>()
                                               : nullptr;
                        auto text = content ? content->findChild<QQuickItem *>(
                                                      QStringLiteral("informationPopupDescription"))
                                            : nullptr;
                        if (text && text->width() > 0 &&
                            text->property("text").toString().contains(QStringLiteral("9.9.9")))
                            description = text;
                    }
                    return description != nullptr;
                },
                brevane::test::WaitCeilingMs);
        return description;
    }
    // A point of the description's link, looked for as the pointer would; (-1, -1) without a link.
    static QPointF linkIn(QQuickItem *description) {
        for (qreal y = 2; y < description->height(); y += 3)
            for (qreal x = 2; x < description->width(); x += 3) {
                QString at;
                QMetaObject::invokeMethod(description, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, x),
                                          Q_ARG(qreal, y));
                if (!at.isEmpty()) return QPointF(x, y);
            }
        return QPointF(-1, -1);
    }

    // A new version's notice links its download address, which a click opens; an address that is not a web one is
    // named without a link, and the address is escaped.
    void newVersionNoticeLinksTheDownload_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("linked");
        QTest::newRow("https") << QStringLiteral("https://updates.example.invalid/get?kind=deb&v=<9>") << true;
        QTest::newRow("not a web address") << QStringLiteral("javascript:alert(1)") << false;
    }
    void newVersionNoticeLinksTheDownload() {
        QFETCH(QString, url);
        QFETCH(bool, linked);
        UrlRecorder opened;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        // The notice closes by itself 5 s after it opens unless the pointer rests on it: on a machine too busy to
        // click it in that time, it is shown again (a few times at most).
        for (int shown = 0; shown < 3 && opened.urls.isEmpty(); ++shown) {
            QPointer<QQuickItem> description = showNewVersionNotice(url);
            QVERIFY2(description, "the notice did not show");
            QVERIFY2(!description->property("text").toString().contains(QStringLiteral("<9>")),
                     "the address is escaped in the notice");
            const QPointF link = linkIn(description);
            QCOMPARE(link.x() >= 0, linked);
            if (const QString folder = qEnvironmentVariable("BREVANE_APP_SNAPSHOT_DIR"); !folder.isEmpty())
                window()->grabWindow().save(
                        QDir(folder).filePath(QStringLiteral("new-version-%1.png").arg(QTest::currentDataTag())));
            if (!linked) return;
            if (!description) continue; // closed meanwhile
            // Clicked where the link is once the notice stays in place: a notice coming or going beside it moves it
            // (a late one of an earlier call does on a busy machine).
            QPoint at(-1, -1);
            int stillTurns = 0;
            const bool settled = QTest::qWaitFor(
                    [&]() {
                        if (!description) return true;
                        const QPointF point = linkIn(description);
                        if (point.x() < 0) return false;
                        const QPoint now = description->mapToScene(point).toPoint();
                        stillTurns = now == at ? stillTurns + 1 : 0;
                        at = now;
                        return stillTurns >= 5;
                    },
                    brevane::test::WaitCeilingMs);
            if (!description) continue; // closed before it settled
            QVERIFY2(settled, "the notice did not stay in place");
            QTest::mouseMove(window(), at);
            QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QCOMPARE(opened.urls.size(), 1);
        QCOMPARE(opened.urls.first(), QUrl(url, QUrl::TolerantMode));
    }
};

// The application object is made as the program's main makes it, in folders of its own, with a SIP configuration
// that listens on 127.0.0.1 only.
int main(int argc, char *argv[]) {
    apptest::AppSandbox sandbox(argc, argv, "tst_app_shell");
    sandbox.startCore();
    AppShellTest test;
    return sandbox.run(test, argc, argv);
}

#include "tst_app_shell.moc"
