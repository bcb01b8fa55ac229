#include "app/App.hpp"

#include "accounts/AccountManager.hpp"
#include "accounts/AccountModel.hpp"
#include "app/AppDeps.hpp"
#include "app/QmlDocumentTrace.hpp"
#include "app/QmlTypes.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallModel.hpp"
#include "contacts/CarddavModel.hpp"
#include "contacts/LdapModel.hpp"
#include "platform/Autostart.hpp"
#include "platform/DisplayLoss.hpp"
#include "platform/GraphicsApi.hpp"
#include "platform/TrayIcon.hpp"

#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSelector>
#include <QJSEngine>
#include <QMenu>
#include <QMetaObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlFileSelector>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>
#include <QtQml/qqml.h>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/call.hh"
#include "talvio/core.hh"

namespace {
const QString MainWindowUrl = QStringLiteral("qrc:/qt/qml/Talvio/view/Page/Window/Main/MainWindow.qml");
const QString CallsWindowUrl = QStringLiteral("qrc:/qt/qml/Talvio/view/Page/Window/Call/CallsWindow.qml");
// The user guide, made into HTML at build time, in the shared data folder beside the program's folder: bin/ of the
// installed program and of the build folder (and tests/ of the build folder, whose programs find the same file).
const QString UserGuideRelativePath = QStringLiteral("../share/doc/brevanepbx/user-guide/user-guide.html");
const QString LicenceRelativePath = QStringLiteral("../share/doc/brevanepbx/GPL-3");
const QString AutoStartValueName = QStringLiteral("BrevanePBX");
// The product's name wherever the desktop shows it: the desktop entry, the windows' titles, the tray item (its tooltip
// and its menu's title say the same).
const QString ProductDisplayName = QStringLiteral("Brevane");
// Bounded wait for the primary's acknowledgement of each forwarded command: long enough for a primary that is busy
// (starting, or on a machine whose processors are all taken; 5 s was too short there and the command was lost), short
// enough not to keep a second start waiting for good on a primary that hangs.
constexpr int ForwardTimeoutMs = 30000;
// Bounded waits at exit. The SIP core's own stop is bounded by its limits: calls ended within 2 s, accounts
// unregistered within 3 s, the SIP stack shut down within 5 s; the shell waits for all of them and a margin.
constexpr int CoreStopTimeoutMs = 2000 + 3000 + 5000 + 2000;
// The thread's event loop ends quickly once the core is stopped.
constexpr int ThreadStopTimeoutMs = 5000;

#ifndef BREVANE_GIT_BRANCH
#define BREVANE_GIT_BRANCH "main"
#endif
} // namespace

// -----------------------------------------------------------------------------
// Construction, teardown, events
// -----------------------------------------------------------------------------

App::App(int &argc, char *argv[])
    : SingleApplication(argc, argv, true, PerUser | WithoutVersion | WithoutPath, 1000, QString()) {
    // A second start hands its command line over and ends: its console stays quiet without --verbose.
    if (isSecondary()) QtLogger::holdWarnings(true);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QThread::currentThread()->setPriority(QThread::HighPriority);
    qDebug() << "app thread is" << QThread::currentThread();
    qDebug().noquote() << "Starting app with Qt version" << qVersion();
    QCoreApplication::setApplicationName(QStringLiteral(APPLICATION_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral("BrevanePBX"));
    QCoreApplication::setApplicationVersion(QStringLiteral(APPLICATION_VERSION));
    // The title of a window without one of its own (the calls window) and the tray item's title.
    QGuiApplication::setApplicationDisplayName(ProductDisplayName);
    // The desktop entry's name: the app id of the windows on Wayland, which ties them to the entry's name and icon
    // (on X11 the windows' class, the application name, does: the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(APPLICATION_ID));

    const auto graphicsApi = platform::chooseGraphicsApi();
    QQuickWindow::setGraphicsApi(graphicsApi);
    // Under a software rasteriser that cannot draw on two threads at once every window is drawn on this thread. A
    // second start opens no window.
    if (!isSecondary()) platform::chooseRenderLoop(graphicsApi);
    setWindowIcon(QIcon(QStringLiteral(":/data/image/brand-icon.svg")));
    initFonts();
    mOidcCountdownTimer.setInterval(1000);
    mOidcCountdownTimer.setSingleShot(false);

    AppAccess access;
    access.mainWindow = [] { return App::getInstance() ? App::getInstance()->getMainWindow() : nullptr; };
    access.lastActiveWindow = [] { return App::getInstance() ? App::getInstance()->getLastActiveWindow() : nullptr; };
    access.setLastActiveWindow = [](QQuickWindow *window) {
        if (App::getInstance()) App::getInstance()->setLastActiveWindow(window);
    };
    access.screenRatio = [] { return App::getInstance() ? App::getInstance()->getScreenRatio() : 1.0f; };
    AppAccess::install(access);
    AppContext::install(this);
    // The core model starts an OpenID Connect sign-in of the accounts for each Bearer request.
    OpenIdSignIn::setStarter([](const std::shared_ptr<talvio::AuthInfo> &authInfo) -> OpenIdSignIn * {
        return new OIDCModel(authInfo, nullptr);
    });

    // The call entries of a conversation's history are the call history's own cores.
    EventLogCore::setCallHistoryFactory([](const std::shared_ptr<talvio::CallLog> &callLog) {
        return CallHistoryCore::create(callLog).objectCast<QObject>();
    });

    mTalvioThread = new Thread(this);
    Thread::setTalvioThread(mTalvioThread);
    mRemotePhonebookSync = new RemotePhonebookSync(this);
    mPbxCallHistoryModel = new PbxCallHistoryModel(this);
    mPbxChatSyncModel = new PbxChatSyncModel(this);
    mZohoCrmModel = new ZohoCrmModel(this);
    mReapitCrmModel = new ReapitCrmModel(this);
    mSalesforceCrmModel = new SalesforceCrmModel(this);
    mJupixCrmModel = new JupixCrmModel(this);
    mOpenCrmModel = new OpenCrmModel(this);
    mCrmModel = new CrmModel(mZohoCrmModel, mReapitCrmModel, mSalesforceCrmModel, mJupixCrmModel, mOpenCrmModel, this);
    // What the PBX phonebook service asks of the folders above it: park the current call, look a desk-phone
    // caller up in the CRM, show the desk-phone ringing notice.
    connect(mRemotePhonebookSync, &RemotePhonebookSync::transferCurrentCallRequested, this,
            [this](const QString &address) {
                auto callList = getCallList();
                if (auto call = callList ? callList->getCurrentCallCore() : nullptr) emit call->lTransferCall(address);
            });
    // The caller's CRM record is looked up, and opened only when the user clicks the ringing notice.
    mDeskPhoneCrmLookup = new DeskPhoneCrmLookup(mCrmModel, this);
    connect(mRemotePhonebookSync, &RemotePhonebookSync::crmLookupRequested, mDeskPhoneCrmLookup,
            &DeskPhoneCrmLookup::callerRinging);
    connect(mRemotePhonebookSync, &RemotePhonebookSync::deskPhoneRingingNotice, this,
            [this](const QString &title, const QString &message) {
                if (mSystemTrayIcon && mSystemTrayIcon->isSystemTrayAvailable()) {
                    mDeskPhoneCrmLookup->noticeShown();
                    mSystemTrayIcon->showMessage(title, message, QSystemTrayIcon::Information, 15000);
                }
            });
    mPbxRecordingModel = new PbxRecordingModel(this);
    // The AI insights of each processed recording go to the CRM's activity of that call.
    connect(mPbxRecordingModel, &PbxRecordingModel::aiInsightsReady, mCrmModel, &CrmModel::updateCallAiInsights);
    mPbxVoicemailModel = new PbxVoicemailModel(this);
    mPbxReportingModel = new PbxReportingModel(this);
    mUpdateManager = new UpdateManager(this);
    // Calls run while the call list holds one, or while there is no call list to tell.
    mUpdateManager->setActiveCallsProbe([this]() {
        const auto calls = getCallList();
        return !calls || calls->getHaveCall() || calls->rowCount() > 0;
    });
    mProvisioningManager = new ProvisioningManager(this);

    initArgumentsAndThread();

    const QString os = Utils::getOsProduct();
    qInfo().noquote() << QStringLiteral("Starting application %1 %2 %3 %4")
                                 .arg(QStringLiteral("Brevane PBX"))
                                 .arg(QStringLiteral("(bin:"))
                                 .arg(QStringLiteral("BrevanePBX"))
                                 .arg(QStringLiteral("). Version:%1 Os:%2 Qt:%3"))
                                 .arg(applicationVersion())
                                 .arg(os)
                                 .arg(QString::fromLatin1(qVersion()));
    qInfo().noquote() << "at " + QDir().absolutePath();

    mCurrentDate = QDate::currentDate();
    mDateTimer.setInterval(60000);
    mDateTimer.setSingleShot(false);
    connect(&mDateTimer, &QTimer::timeout, this, [this]() {
        auto today = QDate::currentDate();
        if (today != mCurrentDate) {
            mCurrentDate = today;
            Q_EMIT currentDateChanged();
        }
    });
    mEventCountNotifier = new EventCountNotifier(this);
    mDateTimer.start();
    mOidcCountdownTimer.setInterval(1000);
    mOidcCountdownTimer.setSingleShot(false);

    connect(this, &App::restartCoreRequested, this, [this]() {
        if (mEngine) mEngine->clearComponentCache();
        initCore();
        sendCommand(false);
    });
}

App::~App() {
    if (AppContext::get() == this) AppContext::install(nullptr);
    OpenIdSignIn::setStarter({});
    AppAccess::reset();
}

QMetaObject::Connection App::onCoreStartedChanged(QObject *receiver, std::function<void(bool)> slot) {
    return connect(this, &App::coreStartedChanged, receiver, std::move(slot));
}

QMetaObject::Connection App::onCurrentDateChanged(QObject *receiver, std::function<void()> slot) {
    return connect(this, &App::currentDateChanged, receiver, std::move(slot));
}

QMetaObject::Connection App::onDefaultAccountChanged(QObject *receiver, std::function<void()> slot) {
    return connect(this, &App::defaultAccountChanged, receiver, std::move(slot));
}

DEFINE_ABSTRACT_OBJECT(App)

QSharedPointer<App> App::create(int &argc, char *argv[]) { return QSharedPointer<App>::create(argc, argv); }

App *App::getInstance() { return qobject_cast<App *>(QCoreApplication::instance()); }

Thread *App::getThread() {
    auto app = getInstance();
    return app ? app->mTalvioThread : nullptr;
}

bool App::notify(QObject *receiver, QEvent *event) {
    bool done = QApplication::notify(receiver, event);
    if (event->type() != QEvent::MouseButtonPress) return done;
    QObject *object = receiver;
    while (object && !object->isWindowType())
        object = object->parent();
    if (!object || !mMainWindow || object != mMainWindow) return done;
    if (!mAccountList) return done;
    auto account = mAccountList->getDefaultAccountCore();
    if (!account || account->getUnreadCallNotifications() <= 0) return done;
    if (mSettings && mSettings->getLastActiveTabIndex() == 0) Q_EMIT account->lResetMissedCalls();
    return done;
}

bool App::stopCore() {
    auto context = mTalvioThread ? mTalvioThread->getContext() : nullptr;
    if (!context || !mTalvioThread->isRunning() || !CoreModel::getInstance()) return true;
    // Un-register and close the databases on the SIP-core thread; the GUI thread keeps handling events (what the
    // core reports while it stops) and waits a bounded time, so a core that hangs cannot keep the process alive.
    auto done = std::make_shared<QSemaphore>(0);
    qInfo().noquote() << log().arg("Stopping the SIP core");
    QMetaObject::invokeMethod(context, [done]() {
        // A new account whose linking was not completed keeps no credential beyond this run.
        AccountManager::forgetUnlinkedAccounts();
        if (auto coreModel = CoreModel::getInstance()) coreModel->stop();
        done->release();
    });
    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    while (!(stopped = done->tryAcquire(1, 20)) && waited.elapsed() < CoreStopTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (stopped)
        qInfo().noquote() << log().arg("SIP core stopped");
    else
        qWarning().noquote() << log().arg("The SIP core did not stop within %1 ms").arg(CoreStopTimeoutMs);
    return stopped;
}

void App::clean() {
    mStopping = true;
    mDateTimer.stop();
    if (mLockEventFilter) removeNativeEventFilter(mLockEventFilter);
    // Nothing is announced from now on: the SIP core's handlers find no notifier. One that took it before runs on the
    // SIP-core thread ahead of the stop below, so the notifier is done with once that stop has run.
    Notifier *notifier = mNotifier.exchange(nullptr);
    // The SIP core stops first, on its thread: what it reports while stopping still finds the engine and the windows.
    const bool stopped = stopCore();
    if (notifier && !stopped) {
        // The SIP-core thread did not stop in time and may still be inside the notifier: it is kept, silent, for the
        // rest of the process instead of going with the engine.
        qWarning().noquote() << log().arg("The SIP core did not stop: the notifier is left to the process exit");
        notifier->retire();
        notifier->setParent(nullptr);
    }
    if (mEngine) {
        mEngine->clearComponentCache();
        mEngine->clearSingletons();
        delete mEngine;
    }
    mEngine = nullptr;
    // The windows (and, when the core stopped, the notifier) went with the engine.
    mMainWindow = nullptr;
    setSettingsCore(nullptr);
    QTimer::singleShot(500, []() { QCoreApplication::exit(0); });
    QApplication::exec();
    if (mTalvioThread) {
        mTalvioThread->exit(0);
        if (!mTalvioThread->wait(ThreadStopTimeoutMs)) {
            qWarning().noquote() << log().arg("The SIP-core thread did not end within %1 ms; leaving it behind")
                                            .arg(ThreadStopTimeoutMs);
            // Deleting a running QThread aborts the process: leave it to the process exit.
            mTalvioThread->setParent(nullptr);
        } else {
            delete mTalvioThread;
        }
        if (Thread::getTalvioThread() == mTalvioThread) Thread::setTalvioThread(nullptr);
        mTalvioThread = nullptr;
    }
    // Functions the SIP-core thread posted while it ended run now. Left for the application's destruction, they
    // would release the cores they hold inside Qt's own clean-up, where a core's deleter posts and locks up.
    QCoreApplication::sendPostedEvents();
}

// -----------------------------------------------------------------------------
// Command line and single-instance forwarding
// -----------------------------------------------------------------------------

void App::createParser() {
    delete mParser;
    mParser = new QCommandLineParser();
    mParser->setApplicationDescription(tr("application_description"));
    mParser->addPositionalArgument(
            QStringLiteral("command"),
            tr("command_line_arg_order")
                    .replace(QStringLiteral("%1"), QStringLiteral("Brevane PBX"), Qt::CaseSensitive),
            QStringLiteral("[command]"));
    QString fetchDescription = tr("command_line_option_config_to_fetch");
    fetchDescription.replace(QStringLiteral("%1"), QStringLiteral("BrevanePBX"), Qt::CaseSensitive);
    fetchDescription.replace(QStringLiteral("talvio"), QStringLiteral("Brevane PBX"), Qt::CaseInsensitive);
    mParser->addOptions({
            {{QStringLiteral("h"), QStringLiteral("help")}, tr("command_line_option_show_help")},
            {{QStringLiteral("v"), QStringLiteral("version")}, tr("command_line_option_show_app_version")},
            {QStringLiteral("fetch-config"), fetchDescription, tr("command_line_option_config_to_fetch_arg")},
            {QStringLiteral("minimized"), tr("command_line_option_minimized")},
            {{QStringLiteral("V"), QStringLiteral("verbose")}, tr("command_line_option_log_to_stdout")},
            {QStringLiteral("qt-logs-only"), tr("command_line_option_print_app_logs_only")},
    });
}

bool App::argumentsEndProcess(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QString(), QStringLiteral("[command]"));
    parser.addOptions({
            {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
            {{QStringLiteral("v"), QStringLiteral("version")}, QString()},
            {QStringLiteral("fetch-config"), QString(), QStringLiteral("value")},
            {QStringLiteral("minimized"), QString()},
            {{QStringLiteral("V"), QStringLiteral("verbose")}, QString()},
            {QStringLiteral("qt-logs-only"), QString()},
    });
    if (!parser.parse(arguments)) return true;
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

QCommandLineParser *App::getParser() const { return mParser; }

void App::initArgumentsAndThread() {
    installTranslators();
    createParser();
    mParser->process(QCoreApplication::arguments());
    if (mParser->isSet(QStringLiteral("help")))
        mParser->showHelp(0);
    else if (mParser->isSet(QStringLiteral("version")))
        mParser->showVersion();
    // Verbose mode prints what was logged so far at once; the log bridge takes the flag over when it is created.
    if (mParser->isSet(QStringLiteral("verbose"))) QtLogger::enableVerbose(true);
    Paths::prepareCapturesDirPathAsync();
    if (!mTalvioThread->isRunning()) {
        qInfo().noquote() << log().arg("Starting Thread");
        mTalvioThread->start(QThread::InheritPriority);
        while (!mTalvioThread->getContext())
            QThread::msleep(100);
    }
    qInfo().noquote() << log().arg("Display server : %1").arg(QGuiApplication::platformName());
    platform::endOnceWhenTheDisplayGoes();
}

QStringList App::getCommandList() const {
    QStringList commands;
    if (!mParser) return commands;
    commands = mParser->positionalArguments();
    if (mParser->isSet(QStringLiteral("fetch-config")))
        commands << QStringLiteral("fetch-config=") + mParser->value(QStringLiteral("fetch-config"));
    return commands;
}

bool App::sendCommand(bool forward) {
    if (!forward) {
        if (isPrimary()) {
            qDebug().noquote() << log().arg("Run waiting process");
            Q_EMIT receivedMessage(0, QByteArray());
        }
        return true;
    }
    auto commands = getCommandList();
    if (isSecondary()) {
        bool delivered = true;
        if (commands.isEmpty()) {
            qDebug().noquote() << log().arg("No arguments. Sending show command");
            commands << QStringLiteral("show");
        } else {
            qDebug().noquote() << log().arg("Sending") << commands;
        }
        for (const auto &command : commands) {
            // An empty message has no body frame the primary could acknowledge: skip it.
            if (command.isEmpty()) continue;
            if (!sendMessage(command.toUtf8(), ForwardTimeoutMs, ReturnAfterAck)) {
                qCritical().noquote() << log().arg("Could not hand the command `%1` to the running instance "
                                                   "(no acknowledgement within %2 ms)")
                                                 .arg(command)
                                                 .arg(ForwardTimeoutMs);
                delivered = false;
            }
        }
        return delivered;
    }
    // Primary: its own command line runs once per process, even when the GUI loop is
    // entered again (a call given at start must not be dialled twice).
    if (mCommandLineHandled) return true;
    mCommandLineHandled = true;
    if (!commands.isEmpty()) {
        qDebug().noquote() << log().arg("Executing ") << commands;
        for (const auto &command : commands)
            Q_EMIT receivedMessage(0, command.toUtf8());
    }
    return true;
}

void App::onReceivedMessage(quint32 instanceId, QByteArray message) {
    QString command = QString::fromUtf8(message);
    if (command.isEmpty()) {
        qInfo().noquote() << log().arg("Check with CliModel for commands");
        mCliModelConnection->invokeToModel([]() {
            if (auto cli = CliModel::getInstance()) cli->processQueuedCommand();
        });
    } else {
        qInfo().noquote() << log().arg("Received command from other application: `%1`.").arg(command);
        // App feeds its own command line in with the instance id 0; secondaries have ids from 1.
        auto source = instanceId == 0 ? CliModel::CommandSource::LocalCommandLine : CliModel::CommandSource::Forwarded;
        mCliModelConnection->invokeToModel([command, source]() {
            if (auto cli = CliModel::getInstance()) cli->executeCommand(command, source);
        });
    }
}

// -----------------------------------------------------------------------------
// SIP core start-up, restart, lists
// -----------------------------------------------------------------------------

void App::initCore() {
    Thread::mustBeInMainThread(sFunctionName);
    // A restart asked before the stop (its request handled while the program stops) starts nothing.
    if (mStopping) {
        qInfo().noquote() << log().arg("The program is stopping: the SIP core is not started");
        return;
    }
    if (!CoreModel::getInstance())
        CoreModel::create(QString(), mTalvioThread);
    else if (mCoreInitialized)
        qDebug().noquote() << log().arg("CoreModel already exists, juste start core");
    mCoreInitialized = true;
    if (mParser->isSet(QStringLiteral("verbose"))) QtLogger::enableVerbose(true);
    if (mParser->isSet(QStringLiteral("qt-logs-only"))) QtLogger::enableQtOnly(true);
    qDebug() << "talvio thread is" << mTalvioThread;
    auto settings = mSettings;
    // The provisioning password comes from the desktop's secret store, which answers on this thread; the core's
    // start-up provisioning sends it.
    CoreModel::getInstance()->loadProvisioningPassword(this, [this, settings]() {
        // The secret store may answer (or its wait end) once the program has begun to stop: the core stopped, or its
        // thread already gone, is not started again.
        auto context = mTalvioThread ? mTalvioThread->getContext() : nullptr;
        if (mStopping || !context) {
            qInfo().noquote() << log().arg("The program is stopping: the SIP core is not started");
            return;
        }
        QMetaObject::invokeMethod(
                context,
                [this, settings]() mutable {
                    auto coreModel = CoreModel::getInstance();
                    qInfo().noquote() << log().arg("Updating downloaded codec files");
                    // Only the catalogued codecs, with the digests recorded when they were downloaded, are put in
                    // place; a codec library is loaded only when a call may use it (see below).
                    DownloadablePayloadTypeCore::registerCodecChecksums();
                    ToolModel::updateCodecs();
                    DownloadablePayloadTypeCore::installPendingUpdates();
                    qInfo().noquote() << log().arg("Starting Core");
                    coreModel->start();
                    // A new account left unlinked by a run that was killed keeps no credential.
                    AccountManager::forgetUnlinkedAccounts();
                    // The LDAP bind passwords and the CardDAV books' passwords live in the secret store: the
                    // directories and the books' credentials get theirs from it.
                    LdapModel::keepPasswordsInSecretStore();
                    CarddavModel::keepPasswordsInSecretStore();
                    if (!settings) {
                        qDebug().noquote() << log().arg("Creating SettingsModel");
                        SettingsModel::create();
                        qDebug().noquote() << log().arg("Creating SettingsCore");
                        settings = SettingsCore::create();
                    } else if (auto model = SettingsModel::getInstance()) {
                        // A restart made a new SIP core, with a configuration of its own read from the file again:
                        // the settings are read from it and saved into it from now on.
                        if (auto core = coreModel->getCore()) model->setConfig(core->getConfig());
                    }
                    coreModel->setDownloadPath();
                    qDebug().noquote() << log().arg("Checking downloaded codecs updates");
                    DownloadablePayloadTypeCore::updateDownloadableCodecs();
                    qDebug().noquote() << log().arg("Setting Video Codec Priority Policy");
                    if (auto core = coreModel->getCore()) {
                        core->setVideoCodecPriorityPolicy(talvio::CodecPriorityPolicy::Auto);
                        auto settingsModel = SettingsModel::getInstance();
                        std::list<std::string> directories;
                        directories.push_back(
                                Utils::toCoreString(settingsModel ? settingsModel->getDownloadFolder() : QString()));
                        core->setChatMessageFilesDirectories(directories);
                        core->enableChatMessageFilesDeletion(true);
                    }
                    // A downloaded codec library that the SIP core lacks a codec for is loaded as a call starts,
                    // not before. Connected once per process, as the reaction below.
                    if (!mCodecLoadingConnected.exchange(true))
                        connect(
                                coreModel.get(), &CoreModel::callCreated, coreModel.get(),
                                [](const std::shared_ptr<talvio::Call> &) {
                                    DownloadablePayloadTypeCore::loadForCall();
                                },
                                Qt::DirectConnection);
                    // Made once per process: a connection per restart would add the folder once per restart.
                    auto settingsModel = SettingsModel::getInstance();
                    if (settingsModel && !mDownloadFolderConnected.exchange(true)) {
                        connect(settingsModel.get(), &SettingsModel::downloadFolderChanged, coreModel.get(), [] {
                            auto app = App::getInstance();
                            auto model = SettingsModel::getInstance();
                            auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
                            if (!app || !model || !core) return;
                            QString folder = model->getDownloadFolder();
                            qInfo().noquote()
                                    << app->log().arg(
                                               "Download folder has changed, add core chat message file directory")
                                    << folder;
                            auto directories = core->getChatMessageFilesDirectories();
                            directories.push_back(Utils::toCoreString(folder));
                            core->setChatMessageFilesDirectories(directories);
                        });
                    }
                    qDebug().noquote() << log().arg("Creating Ui");
                    QMetaObject::invokeMethod(App::getInstance()->thread(), [this, settings]() { createUi(settings); });
                },
                // The GUI thread goes on while the core starts (and loads its histories); the window comes when it
                // has started.
                Qt::QueuedConnection);
    });
}

void App::restartCore() {
    // Without a connection to the core nothing restarts: the flag must not say otherwise.
    if (!mCoreModelConnection) {
        qWarning().noquote() << log().arg("Core restart asked before the core is connected: ignored");
        return;
    }
    setIsRestarting(true);
    // The SIP-core thread works with its own copy of the connection, never with the application's member.
    auto connection = mCoreModelConnection;
    connection->invokeToModel([this, connection]() {
        if (auto friends = FriendsManager::getInstance()) friends->clearMaps();
        auto coreModel = CoreModel::getInstance();
        if (auto core = coreModel ? coreModel->getCore() : nullptr) core->stop();
        connection->invokeToCore([this]() {
            if (mAccountList) mAccountList->resetData();
            if (mCallList) mCallList->resetData();
            if (mCallHistoryList) mCallHistoryList->resetData();
            if (mChatList) mChatList->resetData();
            if (mConferenceInfoList) mConferenceInfoList->resetData();
            closeCallsWindow();
            setCoreStarted(false);
            Q_EMIT restartCoreRequested();
        });
    });
}

void App::refreshCoreLists() {
    Thread::mustBeInMainThread(sFunctionName);
    if (mCoreStarted) {
        if (mAccountList) {
            mAccountList->setInitialized(false);
            Q_EMIT mAccountList->lUpdate(true);
        } else {
            setAccountList(AccountList::create());
        }
        disconnect(mAccountList.get(), &AccountList::defaultAccountChanged, this, nullptr);
        disconnect(mAccountList.get(), &AccountList::unreadNotificationsChanged, this, nullptr);
        connect(mAccountList.get(), &AccountList::defaultAccountChanged, this, &App::currentAccountChanged);
        connect(mAccountList.get(), &AccountList::unreadNotificationsChanged, this, [this]() {
            qDebug().noquote() << log().arg("unreadNotificationsChanged of AccountList");
            updateEventCount();
        });
        if (mCallList)
            Q_EMIT mCallList->lUpdate();
        else
            setCallList(CallList::create());
        disconnect(mCallList.get(), &CallList::currentCallChanged, this, nullptr);
        connect(mCallList.get(), &CallList::currentCallChanged, this, &App::onCurrentCallChanged);
        if (mChatList)
            Q_EMIT mChatList->lUpdate();
        else
            setChatList(ChatList::create());
        if (mCallHistoryList) Q_EMIT mCallHistoryList->lUpdate(true);
        if (mConferenceInfoList) Q_EMIT mConferenceInfoList->lUpdate();
    } else {
        if (mAccountList) {
            disconnect(mAccountList.get(), &AccountList::defaultAccountChanged, this, nullptr);
            disconnect(mAccountList.get(), &AccountList::unreadNotificationsChanged, this, nullptr);
            mAccountList->resetData();
        }
        if (mCallList) {
            disconnect(mCallList.get(), &CallList::currentCallChanged, this, nullptr);
            mCallList->resetData();
        }
        if (mCallHistoryList) mCallHistoryList->resetData();
        if (mChatList) mChatList->resetData();
        if (mConferenceInfoList) mConferenceInfoList->resetData();
        closeCallsWindow();
    }
}

void App::askToQuit(QQuickWindow *from) {
    QQuickWindow *main = getMainWindow();
    QQuickWindow *calls = getCallsWindow();
    for (QQuickWindow *window : {main, calls})
        if (window && window->property("_quitQuestion").value<QObject *>()) {
            Utils::smartShowWindow(window);
            return;
        }
    // The window given, else the window where the user is: the program's window that has the focus, else the one last
    // active while it is still on screen, else the main window, brought forward. A desktop may leave a window behind
    // the one in front whatever the program asks (Wayland's do, but for a window the user picks), and a question there
    // is never seen.
    const auto ours = [&](QWindow *window) { return window && (window == main || window == calls); };
    const auto onScreen = [](QWindow *window) {
        return window && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized);
    };
    QQuickWindow *window = main;
    if (ours(from))
        window = from;
    else if (QWindow *focus = QGuiApplication::focusWindow(); ours(focus) && onScreen(focus))
        window = qobject_cast<QQuickWindow *>(focus);
    else if (ours(mLastActiveWindow) && onScreen(mLastActiveWindow))
        window = mLastActiveWindow;
    if (!window) return;
    Utils::smartShowWindow(window);
    QMetaObject::invokeMethod(window, "askToQuit");
}

void App::onCurrentCallChanged() {
    if (!mCallList) return;
    auto call = mCallList->getCurrentCallCore();
    if (!call || call->getDir() == TalvioEnums::CallDir::Incoming) return;
    qDebug().noquote() << log().arg("Call created in core, display it in the main window");
    if (!mCoreModelConnection) return;
    mCoreModelConnection->invokeToCore([this, call]() {
        // The calls window takes this call now: by the time the main window's layout asks for the window, a call
        // refused at once (an unknown address) has left the list, and a window that took the list's current call
        // would show an empty card without its reason.
        // The call's shared handle, which the window holds for as long as it shows the call.
        const auto gui = CallGui::of(call);
        getOrCreateCallsWindow(QVariant::fromValue(gui.get()));
        auto window = getMainWindow();
        Utils::smartShowWindow(window);
        if (window) QMetaObject::invokeMethod(window, "callCreated");
        qDebug().noquote() << log().arg("App : call created in embedded call panel");
    });
}

// -----------------------------------------------------------------------------
// User-interface set-up and main window
// -----------------------------------------------------------------------------

void App::createUi(QSharedPointer<SettingsCore> settings) {
    if (mStopping) {
        // The SIP core finished starting while the program stops: its window would outlive the script engine.
        qInfo().noquote() << log().arg("The program is stopping: no window is made");
        return;
    }
    qInfo().noquote() << log().arg("Start CrashReporter.");
    if (!CrashReporter::start()) qWarning().noquote() << log().arg("CrashReporter could not start.");
    if (!mEngine) {
        mEngine = new QQmlApplicationEngine(this);
        mEngine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        traceQmlDocuments(mEngine);
    }
    setSettingsCore(settings);
    qDebug().noquote() << log().arg("Starting HID devices detection");
    // The SIP core is only ever driven from its own thread.
    if (auto context = mTalvioThread ? mTalvioThread->getContext() : nullptr)
        QMetaObject::invokeMethod(context, []() {
            if (auto coreModel = CoreModel::getInstance())
                if (auto core = coreModel->getCore()) core->startHidDevicesDetection();
        });
    QQmlFileSelector *selector =
            mEngine->findChild<QQmlFileSelector *>(QStringLiteral("brevaneFileSelector"), Qt::FindDirectChildrenOnly);
    if (!selector) {
        selector = new QQmlFileSelector(mEngine, mEngine);
        selector->setObjectName(QStringLiteral("brevaneFileSelector"));
    }
    selector->setExtraSelectors({QStringLiteral("custom")});
    qInfo().noquote() << log().arg("Activated selectors:") << selector->selector()->allSelectors();

    auto context = mEngine->rootContext();
    context->setContextProperty(QStringLiteral("applicationDirPath"), QCoreApplication::applicationDirPath());
    context->setContextProperty(QStringLiteral("applicationVendor"), QStringLiteral("Brevane"));
    context->setContextProperty(QStringLiteral("applicationLicence"), QStringLiteral("GNU GPLv3"));
    context->setContextProperty(QStringLiteral("applicationLicenceUrl"),
                                QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"));
    context->setContextProperty(QStringLiteral("applicationName"), QStringLiteral("Brevane"));
    context->setContextProperty(QStringLiteral("executableName"), QStringLiteral("BrevanePBX"));
    context->setContextProperty(QStringLiteral("FocusNavigator"), new FocusNavigator(mEngine));

    // Registering again once the module is loaded only warns that it is protected.
    if (!mCppInterfacesRegistered) {
        initCppInterfaces();
        mCppInterfacesRegistered = true;
    }

    mEngine->addImageProvider(ImageProvider::ProviderId, new ImageProvider());
    mEngine->addImageProvider(EmojiProvider::ProviderId, new EmojiProvider());
    mEngine->addImageProvider(AvatarProvider::ProviderId, new AvatarProvider());
    mEngine->addImageProvider(ScreenProvider::ProviderId, new ScreenProvider());
    mEngine->addImageProvider(WindowProvider::ProviderId, new WindowProvider());
    mEngine->addImageProvider(WindowIconProvider::ProviderId, new WindowIconProvider());
    mEngine->addImageProvider(ThumbnailProvider::ProviderId, new ThumbnailProvider());

    if (!mNotifier) mNotifier = new Notifier(mEngine);
    if (mSettings) QJSEngine::setObjectOwnership(mSettings.get(), QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!mNotificationBackend) {
        mNotificationBackend = new NotificationBackend(this);
        connect(mNotificationBackend, &NotificationBackend::trayMessageShown, mDeskPhoneCrmLookup,
                &DeskPhoneCrmLookup::otherNoticeShown);
    }

    connect(this, &App::coreStartedChanged, this, &App::refreshCoreLists, Qt::UniqueConnection);
    refreshCoreLists();

    if (mSettings) {
        setLocale(mSettings->getConfigLocale());
        setAutoStart(mSettings->getAutoStart());
        // A save of the switch writes the entry first, and is not taken when it cannot.
        SettingsCore::setAutoStartApplier(
                [app = QPointer<App>(this)](bool enabled) { return !app || app->setAutoStart(enabled); });
        QGuiApplication::setQuitOnLastWindowClosed(mSettings->getExitOnClose());
        connect(mSettings.get(), &SettingsCore::exitOnCloseChanged, this, &App::onExitOnCloseChanged,
                Qt::UniqueConnection);
        connect(
                mSettings.get(), &SettingsCore::autoStartChanged, this,
                [this]() {
                    Thread::mustBeInMainThread(log().arg(Q_FUNC_INFO));
                    if (mSettings) setAutoStart(mSettings->getAutoStart());
                },
                Qt::DirectConnection);
        connect(
                mSettings.get(), &SettingsCore::configLocaleChanged, this,
                [this]() {
                    Thread::mustBeInMainThread(log().arg(Q_FUNC_INFO));
                    if (mSettings) setLocale(mSettings->getConfigLocale());
                },
                Qt::DirectConnection);
    }

    const QUrl url(MainWindowUrl);
    if (!mMainWindow) {
        // The window is taken once the load has returned. The program may be stopping by then (a stop asked for
        // while the SIP core started makes the window inside the stop), and the window gone with the engine.
        connect(
                mEngine, &QQmlApplicationEngine::objectCreated, this,
                [this](QObject *object, const QUrl &createdUrl) {
                    const bool made = object != nullptr;
                    QMetaObject::invokeMethod(
                            this,
                            [this, made, created = QPointer<QObject>(object), createdUrl]() {
                                if (!mEngine || (made && !created)) return;
                                onMainWindowCreated(created, createdUrl);
                            },
                            Qt::QueuedConnection);
                },
                Qt::DirectConnection);
        mEngine->load(url);
    }
}

namespace {
// Making a page compiles its documents from source: the compiler's memory, freed once the page is made, stays with
// the process until it is given back. It is given back once the window has kept its page for a few seconds.
void releaseFreedMemoryAtRest(QQuickWindow *window) {
#if defined(__GLIBC__)
    auto atRest = new QTimer(window);
    atRest->setSingleShot(true);
    atRest->setInterval(3000);
    QObject::connect(atRest, &QTimer::timeout, atRest, []() { malloc_trim(0); });
    QObject::connect(window, SIGNAL(currentPageNameChanged()), atRest, SLOT(start()));
    atRest->start();
#else
    Q_UNUSED(window)
#endif
}
} // namespace

void App::onMainWindowCreated(QObject *object, const QUrl &url) {
    if (url != QUrl(MainWindowUrl)) return;
    if (!object) {
        qCritical().noquote() << log().arg("MainWindow.qml couldn't be load. The app will exit");
        QCoreApplication::exit(-1);
        return;
    }
    auto window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCritical().noquote() << log().arg("MainWindow.qml root object is not a QQuickWindow. The app will exit");
        QCoreApplication::exit(-1);
        return;
    }
    setMainWindow(window);
    traceFirstFrame(window);
    releaseFreedMemoryAtRest(window);
    // Made also without a system tray (it says so): the session lock is followed from here, and the unread badge
    // is drawn on the icon whether the desktop shows it or not.
    setSysTrayIcon();

    bool stayMinimized = mFirstMainWindowCreation && mParser->isSet(QStringLiteral("minimized"));
    if (!stayMinimized) {
        qDebug().noquote() << log().arg("Openning window");
        window->show();
    } else if (!mSystemTrayIcon->isSystemTrayAvailable()) {
        // Without a tray icon to open it from, the window waits in the taskbar.
        qInfo().noquote() << log().arg("Stay minimized in the taskbar: no system tray");
        window->showMinimized();
    } else {
        qInfo().noquote() << log().arg("Stay minimized");
    }
    mFirstMainWindowCreation = false;

    qInfo().noquote() << log().arg("Checking remote provisioning");
    if (mIsRestarting) checkProvisioningResult();
    if (mSettings && mSettings->getAutoCheckForUpdateOnStart()) checkForUpdate(false);
    if (!stayMinimized) {
        window->show();
        window->requestActivate();
    }
    qDebug().noquote() << log().arg("Creating KeyboardShortcuts");
    KeyboardShortcuts::create();
}

void App::initCppInterfaces() {
    qmlRegisterSingletonType<App>("Talvio", 1, 0, "AppCpp",
                                  [](QQmlEngine *, QJSEngine *) -> QObject * { return App::getInstance(); });
    qmlRegisterSingletonType<LoginPage>("Talvio", 1, 0, "LoginPageCpp", [](QQmlEngine *, QJSEngine *) -> QObject * {
        static LoginPage *page = new LoginPage();
        QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
        return page;
    });
    qmlRegisterSingletonType<RegisterPage>("Talvio", 1, 0, "RegisterPageCpp",
                                           [](QQmlEngine *, QJSEngine *) -> QObject * {
                                               static RegisterPage *page = new RegisterPage();
                                               QJSEngine::setObjectOwnership(page, QJSEngine::CppOwnership);
                                               return page;
                                           });
    qmlRegisterSingletonType<Constants>(
            "ConstantsCpp", 1, 0, "ConstantsCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Constants(engine); });
    qmlRegisterSingletonType<QmlUtils>("UtilsCpp", 1, 0, "UtilsCpp", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
        return new QmlUtils(engine);
    });
    qmlRegisterSingletonType<DesktopTools>(
            "DesktopToolsCpp", 1, 0, "DesktopToolsCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new DesktopTools(engine); });
    qmlRegisterSingletonType<EnumsToString>(
            "EnumsToStringCpp", 1, 0, "EnumsToStringCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new EnumsToString(engine); });
    qmlRegisterSingletonType<SettingsCore>("SettingsCpp", 1, 0, "SettingsCpp",
                                           [this](QQmlEngine *, QJSEngine *) -> QObject * { return mSettings.get(); });
    qmlRegisterSingletonType<AccessibilityHelper>(
            "AccessibilityHelperCpp", 1, 0, "AccessibilityHelperCpp",
            [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new AccessibilityHelper(engine); });
    qmlRegisterType<FocusHelper>("CustomControls", 1, 0, "FocusHelper");
    registerTalvioTypes("Talvio");
    TalvioEnums::registerEnumTypes();
}

QQmlApplicationEngine *App::getEngine() const { return mEngine; }

QQuickWindow *App::getMainWindow() const { return mMainWindow; }

bool App::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Close && watched == mMainWindow && mMainWindow && !mClosingFromTray &&
        !QGuiApplication::quitOnLastWindowClosed() && !(mSystemTrayIcon && mSystemTrayIcon->isSystemTrayAvailable())) {
        qInfo().noquote() << log().arg("No system tray: the main window is minimised instead of hidden");
        event->ignore();
        mMainWindow->showMinimized();
        return true;
    }
    return SingleApplication::eventFilter(watched, event);
}

void App::setMainWindow(QQuickWindow *window) {
    if (window == mMainWindow) return;
    if (mMainWindow) {
        disconnect(mMainWindow, &QWindow::activeChanged, this, nullptr);
        mMainWindow->removeEventFilter(this);
    }
    mMainWindow = window;
    if (window) window->installEventFilter(this);
    if (window && !window->property("placementInitialized").toBool()) {
        window->setProperty("placementInitialized", true);
        new MainWindowPlacement(window);
    }
    if (window) connect(window, &QWindow::activeChanged, this, &App::handleAppActivity);
    handleAppActivity();
    Q_EMIT mainWindowChanged();
}

QQuickWindow *App::getCallsWindow() const { return mCallsWindow; }

QQuickWindow *App::getOrCreateCallsWindow(QVariant callGui) {
    Thread::mustBeInMainThread(QStringLiteral("App"));
    if (!mCallsWindow) {
        if (!mEngine) return nullptr;
        const QUrl url(CallsWindowUrl);
        qInfo().noquote() << log().arg("Creating subwindow: `%1`.").arg(url.toString());
        QQmlComponent component(mEngine, url);
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        qInfo().noquote() << log().arg("Subwindow status: `%1`.").arg(static_cast<int>(component.status()));
        QObject *object = component.create();
        if (!object) {
            qWarning() << "Unable to create optional call window" << component.errors();
            return nullptr;
        }
        object->setParent(mEngine);
        auto window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            qCritical().noquote() << log().arg("Calls window could not be created.");
            return nullptr;
        }
        mCallsWindow = window;
        connect(window, &QWindow::activeChanged, this, &App::handleAppActivity);
    }
    bool hasCall = callGui.isValid() && !callGui.isNull();
    if (hasCall && callGui.canConvert<QObject *>() && !callGui.value<QObject *>()) hasCall = false;
    if (hasCall) mCallsWindow->setProperty("call", callGui);
    return mCallsWindow;
}

void App::closeCallsWindow() {
    if (mCallsWindow && mCallList && !mCallList->getHaveCall()) {
        mCallsWindow->close();
        mCallsWindow->deleteLater();
        mCallsWindow = nullptr;
    }
}

QQuickWindow *App::getLastActiveWindow() const { return mLastActiveWindow; }

void App::setLastActiveWindow(QQuickWindow *window) { mLastActiveWindow = window; }

Notifier *App::getNotifier() const { return mNotifier; }

NotificationBackend *App::getNotificationBackend() const { return mNotificationBackend; }

EventCountNotifier *App::getEventCountNotifier() const { return mEventCountNotifier; }

platform::TrayIcon *App::getSystemTrayIcon() const { return mSystemTrayIcon; }

// -----------------------------------------------------------------------------
// Reactions to the SIP core
// -----------------------------------------------------------------------------

void App::setSelf(QSharedPointer<App> me) {
    // The core model exists before it starts, so that the application hears everything its start reports.
    if (!CoreModel::getInstance()) CoreModel::create(QString(), mTalvioThread);
    // The contact caches follow the core model's announcements (contacts found by searches among them) from its start.
    FriendsManager::getInstance();
    mCoreModelConnection = SafeConnection<App, CoreModel>::create(me, CoreModel::getInstance());
    connectCoreModel();
    mCliModelConnection = SafeConnection<App, CliModel>::create(me, CliModel::getInstance());
    // A "call" of the command line is placed as the windows place theirs.
    CliModel::setCallHandler([](const QString &sipAddress) { CallUtils::createCall(sipAddress); });
    // An "accept" answers as the windows' Answer does: the other calls held first.
    // Under do-not-disturb an incoming call opens no call-control page.
    CoreModel::setQuietCallCheck([](const std::shared_ptr<talvio::Call> &call) {
        return call && call->getDir() == talvio::Call::Dir::Incoming && AccountModel::doNotDisturbFor(call);
    });
    CliModel::setAnswerHandler([](const std::shared_ptr<talvio::Call> &call) { CallModel::acceptCall(call); });
    connectCliModel();
}

void App::updateEventCount() {
    if (!mCoreModelConnection) return;
    auto connection = mCoreModelConnection;
    EventCountNotifier *notifier = mEventCountNotifier;
    connection->invokeToModel([connection, notifier]() {
        int count = notifier->getCurrentEventCount();
        connection->invokeToCore([notifier, count]() { notifier->notifyEventCount(count); });
    });
}

void App::connectCoreModel() {
    auto coreModel = CoreModel::getInstance().get();
    connectCoreState(coreModel);
    connectAnnouncements(coreModel);
    connectOidcTimeout(coreModel);
}

// The core's start, restart, configuration and accounts.
void App::connectCoreState(CoreModel *coreModel) {
    connect(
            coreModel, &CoreModel::requestRestart, this,
            [this]() {
                mCoreModelConnection->invokeToCore([this]() {
                    qInfo().noquote() << log().arg("Restarting core");
                    restartCore();
                });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::requestFetchConfig, this,
            [this](QString path, bool askForConfirmation) {
                mCoreModelConnection->invokeToCore(
                        [this, path, askForConfirmation]() { onFetchConfig(path, askForConfirmation); });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::globalStateChanged, this,
            [this](const std::shared_ptr<talvio::Core> &core, talvio::GlobalState gstate, const std::string &) {
                if (gstate == talvio::GlobalState::Off && core) core->stopHidDevicesDetection();
                int state = static_cast<int>(gstate);
                mCoreModelConnection->invokeToCore([this, state]() {
                    qInfo().noquote() << log().arg("Core global state changed :") << state;
                    setCoreStarted(state == static_cast<int>(talvio::GlobalState::On));
                    setCoreGlobalState(state);
                    if (state == static_cast<int>(talvio::GlobalState::Configuring) && mEngine)
                        mEngine->clearComponentCache();
                });
            },
            Qt::DirectConnection);
    connect(coreModel, &CoreModel::authenticationRequested, this, &App::onAuthenticationRequested,
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::configuringStatus, this,
            [this](const std::shared_ptr<talvio::Core> &, talvio::ConfiguringState status, const std::string &message) {
                Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
                auto model = CoreModel::getInstance();
                // A refused plain-http address has a question of its own (below).
                const bool plainHttp = model && model->getConfiguringReport().plainHttpAddress;
                if (mIsRestarting && status == talvio::ConfiguringState::Failed && !plainHttp) {
                    QString text = Utils::fromCoreString(message);
                    mCoreModelConnection->invokeToCore([this, text]() { showProvisioningFailure(text); });
                }
                setIsRestarting(false);
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::provisioningAddressRefused, this,
            [this](QString address) {
                mCoreModelConnection->invokeToCore([this, address]() { askForSecureProvisioning(address); });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::fetchConfigFailed, this, [this](QString message) { showErrorOnMainWindow(message); },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::appliedNotSaved, this,
            [this](QString path) { showErrorOnMainWindow(tr("configuration_not_saved_message").arg(path)); },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::accountAdded, this,
            [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &account) {
                Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
                auto model = CoreModel::getInstance();
                // A status never reported counts as not successful.
                if (!model || model->getConfiguringStatus() != talvio::ConfiguringState::Successful) return;
                bool registered = account && account->getState() == talvio::RegistrationState::Ok;
                if (auto settings = getSettings()) settings->reloadFromModel();
                mCoreModelConnection->invokeToCore([this, registered]() {
                    Thread::mustBeInMainThread(log().arg(Q_FUNC_INFO));
                    if (mOpenMainPageOnAccountAdded && mMainWindow)
                        QMetaObject::invokeMethod(mMainWindow, "openMainPage", Qt::DirectConnection,
                                                  Q_ARG(QVariant, QVariant(registered)));
                    mOpenMainPageOnAccountAdded = false;
                });
            },
            Qt::DirectConnection);
    // The state the core is in already, for it may have changed before these connections.
    auto connection = mCoreModelConnection;
    connection->invokeToModel([this, connection]() {
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (!core) return;
        auto gstate = core->getGlobalState();
        if (gstate == talvio::GlobalState::Off) core->stopHidDevicesDetection();
        int state = static_cast<int>(gstate);
        connection->invokeToCore([this, state]() {
            setCoreGlobalState(state);
            setCoreStarted(state == static_cast<int>(talvio::GlobalState::On));
        });
    });
}

// What the core announces: calls and messages, presence, unread events, updates.
void App::connectAnnouncements(CoreModel *coreModel) {
    // The notifier announces what the core asks for, on the SIP-core thread.
    connect(
            coreModel, &CoreModel::incomingCallToAnnounce, coreModel,
            [this](const std::shared_ptr<talvio::Call> &call) {
                if (Notifier *notifier = mNotifier.load())
                    notifier->notifyReceivedCall(call);
                else
                    qWarning().noquote() << log().arg("No notifier: the incoming call is not announced");
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::messagesToAnnounce, coreModel,
            [this](const std::shared_ptr<talvio::ChatRoom> &room,
                   const std::list<std::shared_ptr<talvio::ChatMessage>> &messages) {
                if (Notifier *notifier = mNotifier.load()) notifier->notifyReceivedMessages(room, messages);
            },
            Qt::DirectConnection);
    // Every account publishes the presence that the calls imply.
    connect(
            coreModel, &CoreModel::callPresenceChanged, this,
            [this](TalvioEnums::Presence presence) {
                if (!mAccountList) return;
                for (const auto &account : mAccountList->itemsAs<AccountCore>())
                    if (account) Q_EMIT account->lSetPresence(presence, false, false);
            },
            Qt::QueuedConnection);
    connect(
            coreModel, &CoreModel::unreadNotificationsChanged, this,
            [this]() {
                int count = mEventCountNotifier->getCurrentEventCount();
                mCoreModelConnection->invokeToCore([this, count]() { mEventCountNotifier->notifyEventCount(count); });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::defaultAccountChanged, this,
            [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &) {
                int count = mEventCountNotifier->getCurrentEventCount();
                mCoreModelConnection->invokeToCore([this, count]() {
                    mEventCountNotifier->notifyEventCount(count);
                    Q_EMIT defaultAccountChanged();
                });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::versionUpdateCheckResultReceived, this,
            [this](const std::shared_ptr<talvio::Core> &, talvio::VersionUpdateCheckResult result,
                   const std::string &version, const std::string &url, bool checkRequestedByUser) {
                Thread::mustBeInTalvioThread(log().arg(Q_FUNC_INFO));
                int value = static_cast<int>(result);
                QString qVersionText = Utils::fromCoreString(version);
                QString qUrl = Utils::fromCoreString(url);
                mCoreModelConnection->invokeToCore([this, value, qVersionText, qUrl, checkRequestedByUser]() {
                    showVersionCheckResult(value, qVersionText, qUrl, checkRequestedByUser);
                });
            },
            Qt::DirectConnection);
}

// The countdown of a sign-in in the browser.
void App::connectOidcTimeout(CoreModel *coreModel) {
    connect(
            coreModel, &CoreModel::oidcRemainingTimeBeforeTimeoutChanged, this,
            [this](int remainingTime) {
                mCoreModelConnection->invokeToCore([this, remainingTime]() {
                    mRemainingTimeBeforeOidcTimeout = remainingTime;
                    Q_EMIT remainingTimeBeforeOidcTimeoutChanged();
                });
            },
            Qt::DirectConnection);
    connect(
            this, &App::lForceOidcTimeout, coreModel,
            [this]() {
                qDebug().noquote() << log().arg("App: force oidc timeout");
                mCoreModelConnection->invokeToModel([]() {
                    if (auto model = CoreModel::getInstance()) Q_EMIT model->forceOidcTimeout();
                });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::timeoutTimerStarted, this,
            [this]() {
                qDebug().noquote() << log().arg("App: oidc timer started");
                mCoreModelConnection->invokeToCore([this]() { mOidcCountdownTimer.start(); });
            },
            Qt::DirectConnection);
    connect(
            coreModel, &CoreModel::timeoutTimerStopped, this,
            [this]() {
                qDebug().noquote() << log().arg("App: oidc timer stopped");
                mCoreModelConnection->invokeToCore([this]() { mOidcCountdownTimer.stop(); });
            },
            Qt::DirectConnection);
    connect(&mOidcCountdownTimer, &QTimer::timeout, this, [this]() {
        mCoreModelConnection->invokeToModel([]() {
            if (auto model = CoreModel::getInstance()) model->refreshOidcRemainingTime();
        });
    });
}

void App::connectCliModel() {
    auto cliModel = CliModel::getInstance().get();
    connect(
            this, &SingleApplication::receivedMessage, cliModel,
            [this](quint32 instanceId, QByteArray message) { onReceivedMessage(instanceId, message); },
            Qt::DirectConnection);
    connect(
            cliModel, &CliModel::showMainWindow, this,
            [this]() { mCliModelConnection->invokeToCore([this]() { Utils::smartShowWindow(getMainWindow()); }); },
            Qt::DirectConnection);
}

void App::onFetchConfig(const QString &path, bool askForConfirmation) {
    auto choose = [this, path, askForConfirmation]() {
        if (askForConfirmation) {
            confirmFetchConfig(path);
        } else {
            if (mCoreModelConnection)
                mCoreModelConnection->invokeToModel([path]() {
                    if (auto model = CoreModel::getInstance()) model->setFetchConfig(path);
                });
        }
    };
    if (mMainWindow)
        choose();
    else
        connect(this, &App::mainWindowChanged, this, choose, Qt::SingleShotConnection);
}

void App::showErrorOnMainWindow(const QString &message) {
    auto show = [this, message]() { Utils::showInformationPopup(tr("info_popup_error_title"), message, false); };
    // Emitted on the SIP-core thread: read the window where it lives.
    QMetaObject::invokeMethod(this, [this, show]() {
        if (mMainWindow)
            show();
        else
            connect(this, &App::mainWindowChanged, this, show, Qt::SingleShotConnection);
    });
}

QString App::buildVersionLink(const QString &url, const QString &label, const QString &color) {
    QUrl link(url, QUrl::TolerantMode);
    const QString scheme = link.scheme().toLower();
    if (!link.isValid() || link.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return QStringLiteral("<a href=\"%1\"><font color=\"%2\">%3</font></a>")
            .arg(link.toString(QUrl::FullyEncoded).toHtmlEscaped(), color.toHtmlEscaped(), label.toHtmlEscaped());
}

void App::showVersionCheckResult(int result, const QString &version, const QString &url, bool checkRequestedByUser) {
    switch (result) {
        case static_cast<int>(talvio::VersionUpdateCheckResult::UpToDate):
            if (checkRequestedByUser)
                Utils::showInformationPopup(tr("info_popup_version_up_to_date_title"),
                                            tr("info_popup_version_up_to_date_message"), true);
            break;
        case static_cast<int>(talvio::VersionUpdateCheckResult::NewVersionAvailable): {
            // The address comes from the network: only http(s), escaped before it enters rich text.
            QString link =
                    buildVersionLink(url, tr("info_popup_new_version_download_label"), QStringLiteral("#4E6074"));
            if (link.isEmpty()) {
                qWarning().noquote() << log().arg("Ignoring the download address of the new version: not http(s)");
                link = tr("info_popup_new_version_download_label").toHtmlEscaped();
            }
            QString message = tr("info_popup_new_version_available_message");
            message.replace(QStringLiteral("Talvio"), QStringLiteral("Brevane PBX"));
            message = message.toHtmlEscaped().arg(version.toHtmlEscaped(), link);
            BaseUtils::showInformationPopup(tr("info_popup_new_version_available_title"), message, true, nullptr, true);
            break;
        }
        case static_cast<int>(talvio::VersionUpdateCheckResult::Error):
            Utils::showInformationPopup(tr("info_popup_error_title"), tr("info_popup_error_checking_update"), false);
            break;
        default:
            break;
    }
}

void App::markAllAsRead() {
    qDebug().noquote() << log().arg("Mark all as read");
    if (mAccountList) {
        mAccountList->resetAllMissedCalls();
        mAccountList->resetAllUnreadMessages();
    }
    if (mCoreModelConnection)
        mCoreModelConnection->invokeToModel([]() {
            if (auto model = CoreModel::getInstance()) Q_EMIT model->unreadNotificationsChanged();
        });
}

// -----------------------------------------------------------------------------
// Authentication prompts and provisioning results
// -----------------------------------------------------------------------------

namespace {
// The credential that the password typed for the request makes: the one the request's look-up finds (the one the
// refused password came from, maybe without a domain or realm, or of another algorithm) takes it in its place, so
// that no older credential is found before it; without one, or for one whose password another part of the program
// keeps, the request's own. It gets the challenge's realm where it had none, so that the core keeps the password's
// digest alone.
std::shared_ptr<talvio::AuthInfo> typedCredential(const std::shared_ptr<talvio::Core> &core,
                                                  const std::shared_ptr<const talvio::AuthInfo> &request,
                                                  const std::string &password) {
    std::shared_ptr<talvio::AuthInfo> typed;
    auto inUse = core->findAuthInfo(request->getRealm(), request->getUsername(), request->getDomain());
    // A credential without a domain serves every account of its user name: while another account of that user name
    // on another domain has it too, the password typed for this one goes beside it, not in its place.
    bool shared = false;
    if (inUse && inUse->getDomain().empty()) {
        for (const auto &account : core->getAccountList()) {
            auto params = account ? account->getParams() : nullptr;
            auto identity = params ? params->getIdentityAddress() : nullptr;
            if (identity && identity->getUsername() == request->getUsername() &&
                identity->getDomain() != request->getDomain())
                shared = true;
        }
    }
    if (inUse && !inUse->isPasswordKeptElsewhere() && !shared &&
        (inUse->getDomain().empty() || inUse->getDomain() == request->getDomain())) {
        typed = inUse->clone();
        typed->setHa1("");
        if (typed->getRealm().empty()) typed->setRealm(request->getRealm());
    } else {
        typed = request->clone();
    }
    typed->setPassword(password);
    return typed;
}
} // namespace

void App::onAuthenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                    const std::shared_ptr<talvio::AuthInfo> &authInfo, talvio::AuthMethod method) {
    if (!authInfo || !core) return;
    bool found = false;
    for (const auto &account : core->getAccountList()) {
        if (!account) continue;
        auto params = account->getParams();
        auto identity = params ? params->getIdentityAddress() : nullptr;
        auto accountAuthInfo = account->findAuthInfo();
        if (!accountAuthInfo) {
            if (identity && identity->getUsername() == authInfo->getUsername() &&
                identity->getDomain() == authInfo->getDomain()) {
                found = true;
                break;
            }
            continue;
        }
        // A credential without a domain serves any (the account's look-up found it by its user name): it is the
        // account's for its identity's domain, which the request carries.
        if (accountAuthInfo->getDomain().empty() && identity) {
            auto ofIdentity = accountAuthInfo->clone();
            ofIdentity->setDomain(identity->getDomain());
            accountAuthInfo = ofIdentity;
        }
        if (authInfo->isEqualButAlgorithms(accountAuthInfo)) {
            found = true;
            break;
        }
    }
    if (!found || !mCoreModelConnection) return;
    mCoreModelConnection->invokeToCore([this, core, authInfo, method]() {
        if (!mMainWindow) {
            connect(
                    this, &App::mainWindowChanged, this,
                    [this, core, authInfo, method]() {
                        if (mCoreModelConnection)
                            mCoreModelConnection->invokeToModel([this, core, authInfo, method]() {
                                onAuthenticationRequested(core, authInfo, method);
                            });
                    },
                    Qt::SingleShotConnection);
            return;
        }
        if (method != talvio::AuthMethod::HttpDigest) return;
        qInfo().noquote() << log().arg("Received HttpDigest");
        QString username = Utils::fromCoreString(authInfo->getUsername());
        QString domain = Utils::fromCoreString(authInfo->getDomain());
        auto callback = new CallbackHelper();
        connect(
                callback, &CallbackHelper::cb, callback,
                [this, core, authInfo](QVariant password) {
                    QVariant copy = password;
                    if (!mCoreModelConnection) return;
                    mCoreModelConnection->invokeToModel([this, core, authInfo, copy]() {
                        QString pass = copy.toString();
                        Thread::mustBeInTalvioThread(QStringLiteral("[App] reauthenticate"));
                        if (pass.isEmpty()) {
                            qDebug().noquote() << log().arg("ERROR : empty password");
                            return;
                        }
                        qDebug().noquote() << log().arg("Reset password for %1")
                                                      .arg(Utils::fromCoreString(authInfo->getUsername()));
                        core->addAuthInfo(typedCredential(core, authInfo, Utils::toCoreString(pass)));
                        // On disk before the account registers with it: an abnormal end does not ask again.
                        if (auto model = CoreModel::getInstance()) model->saveAppliedConfiguration();
                        core->refreshRegisters();
                    });
                },
                Qt::DirectConnection);
        // The window takes the helper over when it opens its dialog or keeps the request until the
        // dialog of another account has closed (it answers true then); while a login page shows, or
        // when this account's dialog is already open or waiting, it ignores the call, and the helper
        // would be left without owner: free it here.
        QVariant taken;
        bool invoked = QMetaObject::invokeMethod(mMainWindow, "reauthenticateAccount", Qt::DirectConnection,
                                                 Q_RETURN_ARG(QVariant, taken), Q_ARG(QVariant, QVariant(username)),
                                                 Q_ARG(QVariant, QVariant(domain)),
                                                 Q_ARG(QVariant, QVariant::fromValue<QObject *>(callback)));
        if (!invoked || !taken.toBool()) callback->deleteLater();
    });
}

void App::confirmFetchConfig(const QString &path) {
    qInfo().noquote() << log().arg("Asking the user to confirm remote provisioning from `%1`").arg(path);
    auto dialog = new RequestDialog(tr("remote_provisioning_dialog"), path);
    connect(dialog, &RequestDialog::result, this, [this, dialog, path](int data) {
        if (data == 1) {
            if (mCoreModelConnection)
                mCoreModelConnection->invokeToModel([path]() {
                    if (auto model = CoreModel::getInstance()) model->setFetchConfig(path);
                });
        } else if (data == 0) {
            if (mCoreModelConnection)
                mCoreModelConnection->invokeToModel([]() {
                    if (auto cli = CliModel::getInstance()) cli->clearQueue();
                });
        }
        dialog->deleteLater();
    });
    if (mMainWindow)
        QMetaObject::invokeMethod(mMainWindow, "showConfirmationPopup",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(dialog)));
    else
        dialog->deleteLater();
}

void App::checkProvisioningResult() {
    auto model = CoreModel::getInstance();
    if (!model) return;
    // Status and message of one report, read together (another report may come in between two readings).
    const auto report = model->getConfiguringReport();
    if (!report.reported || report.plainHttpAddress) return;
    switch (report.status) {
        case talvio::ConfiguringState::Failed: {
            const QString reason = report.message;
            QMetaObject::invokeMethod(thread(), [this, reason]() { showProvisioningFailure(reason); });
            break;
        }
        case talvio::ConfiguringState::Successful: {
            qInfo().noquote() << log().arg("Configuration succeed");
            mOpenMainPageOnAccountAdded = true;
            if (mAccountList && mAccountList->getCount() > 0) {
                auto account = mAccountList->getDefaultAccountCore();
                bool registered = account && account->getRegistrationState() == TalvioEnums::RegistrationState::Ok;
                if (mMainWindow)
                    QMetaObject::invokeMethod(mMainWindow, "openMainPage", Qt::DirectConnection,
                                              Q_ARG(QVariant, QVariant(registered)));
            }
            break;
        }
        default:
            break;
    }
}

// A remote provisioning that failed, after a restart or at the start: the reason the SIP core gave, or "not
// reachable" when it gave none, in the main window (once it exists).
void App::showProvisioningFailure(const QString &reason) {
    Thread::mustBeInMainThread(sFunctionName);
    // The SIP core's reasons start with its own "Provisioning failed: ", which the message says already.
    QString detail = reason.isEmpty() ? tr("configuration_error_detail") : reason;
    static const QString corePrefix = QStringLiteral("Provisioning failed: ");
    if (detail.startsWith(corePrefix) && detail.size() > corePrefix.size()) detail = detail.mid(corePrefix.size());
    qWarning().noquote() << log().arg("Configuration failed (reason: %1)").arg(detail);
    auto show = [detail]() {
        Utils::showInformationPopup(tr("info_popup_error_title"),
                                    tr("info_popup_configuration_failed_message").arg(detail), false);
    };
    if (mMainWindow)
        show();
    else
        connect(this, &App::mainWindowChanged, this, show, Qt::SingleShotConnection);
}

// The stored provisioning address is plain http, which the SIP core did not fetch: the main window says so and asks
// for an https link (once it exists).
void App::askForSecureProvisioning(const QString &address) {
    Thread::mustBeInMainThread(sFunctionName);
    auto ask = [this, address]() {
        if (mMainWindow)
            QMetaObject::invokeMethod(mMainWindow, "askForSecureProvisioningLink", Q_ARG(QVariant, QVariant(address)));
    };
    if (mMainWindow)
        ask();
    else
        connect(this, &App::mainWindowChanged, this, ask, Qt::SingleShotConnection);
}

// -----------------------------------------------------------------------------
// Update checks, tray and autostart, user guide
// -----------------------------------------------------------------------------

void App::checkForUpdate(bool requestedByUser) {
    Thread::mustBeInMainThread(sFunctionName);
    if (mUpdateManager) mUpdateManager->requestUpdateCheck(requestedByUser);
}

void App::setSysTrayIcon() {
    qDebug() << "setSysTrayIcon";
    QQuickWindow *window = getMainWindow();
    bool newIcon = !mSystemTrayIcon;
    // Known and titled by the product's name, as the desktop shows the program (the application's name keys its data
    // and settings instead).
    platform::TrayIcon *systemTrayIcon =
            mSystemTrayIcon ? mSystemTrayIcon : new platform::TrayIcon(ProductDisplayName, ProductDisplayName, nullptr);

    QMenu *menu = newIcon ? nullptr : systemTrayIcon->contextMenu();
    if (!menu) menu = new QMenu();
    // The entries are the menu's own: clear() deletes them, and their connections to the window with them.
    menu->clear();
    menu->setTitle(ProductDisplayName);
    if (mSettings && !mSettings->getExitOnClose()) {
        auto restoreAction = new QAction(menu);
        auto setRestoreText = [restoreAction](bool visible) {
            restoreAction->setText(visible ? tr("hide_action") : tr("show_action"));
        };
        setRestoreText(window && window->isVisible());
        if (window) connect(window, &QWindow::visibleChanged, restoreAction, setRestoreText);
        connect(restoreAction, &QAction::triggered, this, [this]() {
            auto mainWindow = getMainWindow();
            if (!mainWindow) return;
            if (mainWindow->isVisible()) {
                // Asked from the tray's own menu: the window is hidden, the tray icon brings it back.
                mClosingFromTray = true;
                mainWindow->close();
                mClosingFromTray = false;
            } else {
                mainWindow->show();
            }
        });
        menu->addAction(restoreAction);
        menu->addSeparator();
    }
    auto markAllReadAction = new QAction(tr("mark_all_read_action"), menu);
    connect(markAllReadAction, &QAction::triggered, this, [this]() { markAllAsRead(); });
    menu->addAction(markAllReadAction);
    auto quitAction = new QAction(tr("quit_action"), menu);
    connect(quitAction, &QAction::triggered, this, [this]() {
        // Quitting ends the calls: while one is there, the user is asked first, as the main window's own Quit asks.
        const auto calls = getCallList();
        if (getMainWindow() && calls && (calls->getHaveCall() || calls->rowCount() > 0)) {
            qInfo() << "Quit from the tray while a call is there: the user is asked";
            askToQuit();
            return;
        }
        quit();
    });
    menu->addAction(quitAction);
    mTrayMenu = menu;
    if (newIcon) {
        systemTrayIcon->setContextMenu(menu);
        // A click on the desk phone's ringing notice opens the caller's CRM record, when one was found; a
        // notification shown on the tray since (no notification service) takes the click for itself.
        connect(systemTrayIcon, &platform::TrayIcon::messageClicked, mDeskPhoneCrmLookup,
                &DeskPhoneCrmLookup::noticeClicked);
        connect(systemTrayIcon, &platform::TrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                if (auto mainWindow = getMainWindow()) mainWindow->show();
            }
        });
    }
    systemTrayIcon->setIcon(QIcon(QStringLiteral(":/data/image/brand-icon.svg")));
    systemTrayIcon->setToolTip(ProductDisplayName);
    systemTrayIcon->show();
    mSystemTrayIcon = systemTrayIcon;
    if (!systemTrayIcon->isSystemTrayAvailable()) qInfo() << "System tray is not available";
    if (!mLockEventFilter) {
        mLockEventFilter = new LockEventFilter(this);
        connect(mLockEventFilter, &LockEventFilter::sessionLockedChanged, this, &App::setSessionLocked);
        installNativeEventFilter(mLockEventFilter);
    }
}

bool App::setAutoStart(bool enabled) {
#ifdef Q_OS_WIN
    QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                       QSettings::NativeFormat);
    if (enabled)
        settings.setValue(AutoStartValueName,
                          QStringLiteral("\"%1\" --minimized")
                                  .arg(QDir::toNativeSeparators(QCoreApplication::applicationFilePath())));
    else
        settings.remove(AutoStartValueName);
    settings.sync();
    return settings.status() == QSettings::NoError;
#else
    // Named and drawn as the program's desktop entry is.
    platform::Autostart autostart(AutoStartValueName, ProductDisplayName, QStringLiteral(APPLICATION_ID));
    const QString program = QCoreApplication::applicationFilePath();
    if (enabled && platform::Autostart::isInBuildFolder(program)) {
        // A build's program moves or goes with the next build: the session is not told to start it, and an entry
        // that an earlier run of this program wrote goes.
        qInfo().noquote() << log().arg("No autostart entry for a program run from its build folder: %1").arg(program);
        if (autostart.removeIfStarts(program)) return true;
        qWarning().noquote() << log().arg("The autostart entry %1 could not be removed").arg(autostart.entryPath());
        return false;
    }
    if (autostart.setEnabled(enabled, program)) return true;
    qWarning().noquote() << log().arg(enabled ? "The autostart entry %1 could not be written"
                                              : "The autostart entry %1 could not be removed")
                                    .arg(autostart.entryPath());
    return false;
#endif
}

void App::onExitOnCloseChanged() {
    setSysTrayIcon();
    if (mSettings) QGuiApplication::setQuitOnLastWindowClosed(mSettings->getExitOnClose());
    if (mSettings) setAutoStart(mSettings->getAutoStart());
}

QString App::userGuidePath(const QString &programDir) {
    return QDir::cleanPath(QDir(programDir).filePath(UserGuideRelativePath));
}

namespace {
QString existingFile(const QString &path) { return QFileInfo::exists(path) ? path : QString(); }
// An opener still running after this long has handed the file to a program (a browser it waits for): how that
// program ends later says nothing of the opening.
constexpr qint64 OpenerVerdictMs = 30000;
} // namespace

// The desktop's opener is run and waited for, not started detached as QDesktopServices does: the detached start
// succeeds whenever xdg-open exists, also when it then finds no program for the file (no browser, no file manager),
// and the user would be told nothing.
bool App::openWithDesktop(const QString &path, const QString &what) {
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << log().arg(QStringLiteral("No %1 at %2").arg(what, path));
        return false;
    }
    auto opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    connect(opener, &QProcess::finished, this,
            [this, opener, path, what, started](int code, QProcess::ExitStatus status) {
                const QString said = QString::fromLocal8Bit(opener->readAllStandardError()).trimmed();
                opener->deleteLater();
                if (status == QProcess::NormalExit && code == 0) return;
                if (started->elapsed() > OpenerVerdictMs) return;
                qWarning().noquote() << log().arg(
                        QStringLiteral("No program of the desktop opened the %1 at %2 (%3)")
                                .arg(what, path, said.isEmpty() ? QString::number(code) : said));
                Q_EMIT documentNotOpened(path);
            });
    opener->start();
    if (!opener->waitForStarted(5000)) {
        qWarning().noquote() << log().arg(
                QStringLiteral("The desktop's opener could not be started for the %1 at %2: %3")
                        .arg(what, path, opener->errorString()));
        disconnect(opener, nullptr, this, nullptr);
        opener->deleteLater();
        return false;
    }
    return true;
}

bool App::openUserGuideAt(const QString &path) { return openWithDesktop(path, QStringLiteral("user guide")); }

bool App::openUserGuide() {
    Thread::mustBeInMainThread(sFunctionName);
    return openUserGuideAt(userGuidePath(QCoreApplication::applicationDirPath()));
}

QString App::userGuideFile() const { return existingFile(userGuidePath(QCoreApplication::applicationDirPath())); }

QString App::licencePath(const QString &programDir) {
    return QDir::cleanPath(QDir(programDir).filePath(LicenceRelativePath));
}

QString App::licenceFile() const { return existingFile(licencePath(QCoreApplication::applicationDirPath())); }

bool App::openLicence() {
    Thread::mustBeInMainThread(sFunctionName);
    return openWithDesktop(licencePath(QCoreApplication::applicationDirPath()), QStringLiteral("licence text"));
}

QString App::localRecordingsFolder() const { return QDir::cleanPath(Paths::getCapturesDirPath()); }

bool App::openLocalRecordingsFolder() {
    Thread::mustBeInMainThread(sFunctionName);
    const QString folder = localRecordingsFolder();
    return !folder.isEmpty() && openWithDesktop(folder, QStringLiteral("recordings folder"));
}

void App::refreshRemotePhonebook() {
    if (mRemotePhonebookSync) mRemotePhonebookSync->fetchPhonebook(true);
}

void App::refreshRemotePhonebookView() {
    if (mRemotePhonebookSync) RemotePhonebookSync::postRefreshPhonebookView();
}

// -----------------------------------------------------------------------------
// Activity and shell state
// -----------------------------------------------------------------------------

void App::applyActivity(const QSharedPointer<AccountCore> &account) {
    if (!mMainWindow || !account) return;
    auto presence = account->getPresence();
    bool mainActive = mMainWindow && mMainWindow->isActive();
    bool callsActive = mCallsWindow && mCallsWindow->isActive();
    if ((mainActive || callsActive) && presence == TalvioEnums::Presence::Away) {
        Q_EMIT account->lSetPresence(TalvioEnums::Presence::Online, false, false);
        return;
    }
    if ((mainActive && mMainWindow->isVisible()) || (callsActive && mCallsWindow->isVisible())) return;
    if (presence == TalvioEnums::Presence::Online)
        Q_EMIT account->lSetPresence(TalvioEnums::Presence::Away, false, false);
}

void App::handleAppActivity() {
    if (!mAccountList) {
        connect(
                this, &App::accountsChanged, this,
                [this]() {
                    if (!mAccountList) return;
                    for (const auto &account : mAccountList->itemsAs<AccountCore>())
                        applyActivity(account);
                },
                Qt::SingleShotConnection);
        return;
    }
    for (const auto &account : mAccountList->itemsAs<AccountCore>())
        applyActivity(account);
}

bool App::getCoreStarted() const { return mCoreStarted; }

void App::setCoreStarted(bool started) {
    if (mCoreStarted == started) return;
    mCoreStarted = started;
    Q_EMIT coreStartedChanged(started);
}

int App::getCoreGlobalState() const { return mCoreGlobalState; }

void App::setCoreGlobalState(int state) {
    if (mCoreGlobalState == state) return;
    mCoreGlobalState = state;
    Q_EMIT coreGlobalStateChanged(state);
}

bool App::getIsRestarting() const { return mIsRestarting; }

void App::setIsRestarting(bool restarting) {
    if (mIsRestarting.exchange(restarting) != restarting) Q_EMIT isRestartingChanged(restarting);
}

bool App::getSessionLocked() const { return mSessionLocked; }

void App::setSessionLocked(bool locked) {
    if (mSessionLocked == locked) return;
    mSessionLocked = locked;
    Q_EMIT sessionLockedChanged(locked);
}

int App::getRemainingTimeBeforeOidcTimeout() const { return mRemainingTimeBeforeOidcTimeout; }

void App::setRemainingTimeBeforeOidcTimeout(int remainingTime) {
    if (mRemainingTimeBeforeOidcTimeout == remainingTime) return;
    mRemainingTimeBeforeOidcTimeout = remainingTime;
    Q_EMIT remainingTimeBeforeOidcTimeoutChanged();
}

float App::getScreenRatio() const { return mScreenRatio; }

void App::setScreenRatio(float ratio) { mScreenRatio = ratio; }

ChatGui *App::getCurrentChat() const { return mCurrentChat; }

void App::setCurrentChat(ChatGui *chat) {
    mCurrentChatView = nullptr;
    mCurrentChatWindow = nullptr;
    if (mCurrentChat == chat) return;
    mCurrentChat = chat;
    Q_EMIT currentChatChanged();
}

QQuickWindow *App::getCurrentChatWindow() const { return mCurrentChat ? mCurrentChatWindow.data() : nullptr; }

void App::reportShownChat(QObject *view, ChatGui *chat, QQuickWindow *window) {
    if (!view) return;
    if (!chat) {
        if (mCurrentChatView != view) return;
        mCurrentChatView = nullptr;
        mCurrentChatWindow = nullptr;
        if (!mCurrentChat) return;
        mCurrentChat = nullptr;
        Q_EMIT currentChatChanged();
        return;
    }
    mCurrentChatView = view;
    mCurrentChatWindow = window;
    if (mCurrentChat == chat) return;
    mCurrentChat = chat;
    Q_EMIT currentChatChanged();
}

void App::initFonts() { DefaultTranslatorCore::initFonts(); }

void App::installTranslators() {
    if (!mTranslatorCore) mTranslatorCore = new DefaultTranslatorCore(this);
    if (!mDefaultTranslatorCore) mDefaultTranslatorCore = new DefaultTranslatorCore(this);
    DefaultTranslatorCore::installTranslators(mDefaultTranslatorCore, mTranslatorCore, mLocale,
                                              [this](const QString &name) { setLocale(name); });
}

bool App::installTranslatorForLocale(QTranslator *translator, const QLocale &locale) {
    return DefaultTranslatorCore::installTranslatorForLocale(translator, locale);
}

QLocale App::getLocale() const { return mLocale; }

QString App::getLocaleAsString() const { return mLocale.name(); }

void App::setLocale(QString configLocale) {
    mLocale = DefaultTranslatorCore::localeForName(configLocale);
    Q_EMIT localeChanged();
}

QSharedPointer<AccountList> App::getAccountList() const { return mAccountList; }

void App::setAccountList(QSharedPointer<AccountList> data) {
    if (mAccountList == data) return;
    mAccountList = data;
    Q_EMIT accountsChanged();
}

AccountList *App::getAccounts() const { return mAccountList.get(); }

AccountGui *App::getCurrentAccount() {
    // One wrapper per default account, owned by App, instead of a new unowned one per read.
    auto core = mAccountList ? mAccountList->getDefaultAccountCore() : QSharedPointer<AccountCore>();
    if (!core) {
        if (mCurrentAccountGui) mCurrentAccountGui->deleteLater();
        mCurrentAccountGui = nullptr;
        mCurrentAccountCore = nullptr;
        return nullptr;
    }
    if (mCurrentAccountGui && mCurrentAccountCore == core) return mCurrentAccountGui;
    if (mCurrentAccountGui) mCurrentAccountGui->deleteLater();
    mCurrentAccountCore = core;
    mCurrentAccountGui = new AccountGui(core);
    mCurrentAccountGui->setParent(this);
    QJSEngine::setObjectOwnership(mCurrentAccountGui, QJSEngine::CppOwnership);
    return mCurrentAccountGui;
}

QSharedPointer<CallList> App::getCallList() const { return mCallList; }

QString App::getCurrentCallId() const {
    auto current = mCallList ? mCallList->getCurrentCallCore() : nullptr;
    return current ? current->getCallId() : QString();
}

void App::updateHaveNonAdminMeeting() {
    if (mCallList) mCallList->updateHaveNonAdminMeeting();
}

void App::setCallList(QSharedPointer<CallList> data) {
    if (mCallList == data) return;
    mCallList = data;
    Q_EMIT callsChanged();
}

CallList *App::getCalls() const { return mCallList.get(); }

namespace {
std::atomic<void (*)(const char *member)> gSharedMemberReadObserver{nullptr};
void observeSharedMemberRead(const char *member) {
    if (auto observer = gSharedMemberReadObserver.load()) observer(member);
}
} // namespace

void App::setSharedMemberReadObserver(void (*observer)(const char *member)) { gSharedMemberReadObserver = observer; }

QSharedPointer<ChatList> App::getChatList() const {
    QMutexLocker locker(&mChatListMutex);
    observeSharedMemberRead("chatList");
    return mChatList;
}

QSharedPointer<ChatCore> App::findChat(const QString &identifier) const {
    const QSharedPointer<ChatList> list = getChatList();
    return list ? list->findChatByIdentifier(identifier) : nullptr;
}

void App::setChatList(QSharedPointer<ChatList> data) {
    {
        QMutexLocker locker(&mChatListMutex);
        if (mChatList == data) return;
        mChatList = data;
    }
    Q_EMIT chatsChanged();
}

ChatList *App::getChats() const { return mChatList.get(); }

QSharedPointer<CallHistoryList> App::getCallHistoryList() const { return mCallHistoryList; }

void App::setCallHistoryList(QSharedPointer<CallHistoryList> data) {
    if (mCallHistoryList == data) return;
    mCallHistoryList = data;
    Q_EMIT callHistoryChanged();
}

QSharedPointer<ConferenceInfoList> App::getConferenceInfoList() const { return mConferenceInfoList; }

void App::setConferenceInfoList(QSharedPointer<ConferenceInfoList> data) {
    if (mConferenceInfoList == data) return;
    mConferenceInfoList = data;
    Q_EMIT conferenceInfosChanged();
}

QSharedPointer<SettingsCore> App::getSettings() const {
    QMutexLocker locker(&mSettingsMutex);
    observeSharedMemberRead("settings");
    return mSettings;
}

void App::setSettingsCore(const QSharedPointer<SettingsCore> &settings) {
    QMutexLocker locker(&mSettingsMutex);
    mSettings = settings;
}

RemotePhonebookSync *App::getBlfPresence() const { return mRemotePhonebookSync; }

// The application's own commands come with the instance id 0.
void App::runCommand(const QString &command) { Q_EMIT receivedMessage(0, command.toLocal8Bit()); }
PbxCallHistoryModel *App::getPbxCallHistory() const { return mPbxCallHistoryModel; }
PbxChatSyncModel *App::getPbxChatSync() const { return mPbxChatSyncModel; }
ZohoCrmModel *App::getZohoCrm() const { return mZohoCrmModel; }
CrmModel *App::getCrm() const { return mCrmModel; }
PbxRecordingModel *App::getPbxRecordings() const { return mPbxRecordingModel; }
PbxVoicemailModel *App::getPbxVoicemails() const { return mPbxVoicemailModel; }
PbxReportingModel *App::getPbxReporting() const { return mPbxReportingModel; }
UpdateManager *App::getUpdateManager() const { return mUpdateManager; }
ProvisioningManager *App::getProvisioning() const { return mProvisioningManager; }

QString App::getShortApplicationVersion() const { return QStringLiteral(APPLICATION_VERSION); }

QString App::getQtVersion() const { return QString::fromLatin1(qVersion()); }

QString App::getGitBranchName() const { return QStringLiteral(BREVANE_GIT_BRANCH); }

QString App::getSdkVersion() const { return QStringLiteral("5.5.9"); }

#include "moc_App.cpp"
