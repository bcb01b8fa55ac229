#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/AppContext.hpp"
#include "notifications/SingleApplication.hpp"

#include <QDate>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QVariant>
#include <atomic>
#include <memory>

#include "talvio/enums.hh"

class QCommandLineParser;
class QQmlApplicationEngine;
class QQuickWindow;
class QWindow;
class QMenu;
class QTranslator;

class Thread;
class Notifier;
class EventCountNotifier;
class NotificationBackend;
class LockEventFilter;
class ChatGui;
class SettingsCore;
class AccountList;
class AccountCore;
class AccountGui;
class ConferenceInfoList;
class ChatList;
class CallList;
class CallHistoryList;
class CoreModel;
class CliModel;
class DefaultTranslatorCore;
class RemotePhonebookSync;
class DeskPhoneCrmLookup;
class PbxCallHistoryModel;
class PbxChatSyncModel;
class ZohoCrmModel;
class ReapitCrmModel;
class SalesforceCrmModel;
class JupixCrmModel;
class OpenCrmModel;
class CrmModel;
class PbxRecordingModel;
class PbxVoicemailModel;
class PbxReportingModel;
class UpdateManager;
class ProvisioningManager;
template <class Core, class Model> class SafeConnection;

namespace talvio {
class Core;
class AuthInfo;
} // namespace talvio

// The application object of BrevanePBX: the QApplication, the shell state read by
// the QML documents (as the singleton AppCpp), the SIP-core thread and the objects
// that hang from it.
class App : public SingleApplication, public AbstractObject, public AppContext {
    Q_OBJECT

    Q_PROPERTY(bool coreStarted READ getCoreStarted WRITE setCoreStarted NOTIFY coreStartedChanged)
    Q_PROPERTY(int coreGlobalState READ getCoreGlobalState WRITE setCoreGlobalState NOTIFY coreGlobalStateChanged)
    Q_PROPERTY(bool restarting READ getIsRestarting NOTIFY isRestartingChanged)
    Q_PROPERTY(AccountList *accounts READ getAccounts NOTIFY accountsChanged)
    Q_PROPERTY(AccountGui *currentAccount READ getCurrentAccount NOTIFY currentAccountChanged)
    Q_PROPERTY(CallList *calls READ getCalls NOTIFY callsChanged)
    Q_PROPERTY(ChatList *chats READ getChats NOTIFY chatsChanged)
    Q_PROPERTY(QString shortApplicationVersion READ getShortApplicationVersion CONSTANT)
    Q_PROPERTY(QString qtVersion READ getQtVersion CONSTANT)
    Q_PROPERTY(QString gitBranchName READ getGitBranchName CONSTANT)
    Q_PROPERTY(QString sdkVersion READ getSdkVersion CONSTANT)
    Q_PROPERTY(ChatGui *currentChat READ getCurrentChat WRITE setCurrentChat NOTIFY currentChatChanged)
    Q_PROPERTY(QString localeAsString READ getLocaleAsString CONSTANT)
    Q_PROPERTY(RemotePhonebookSync *blfPresence READ getBlfPresence CONSTANT)
    Q_PROPERTY(PbxCallHistoryModel *pbxCallHistory READ getPbxCallHistory CONSTANT)
    Q_PROPERTY(PbxChatSyncModel *pbxChatSync READ getPbxChatSync CONSTANT)
    Q_PROPERTY(ZohoCrmModel *zohoCrm READ getZohoCrm CONSTANT)
    Q_PROPERTY(CrmModel *crm READ getCrm CONSTANT)
    Q_PROPERTY(PbxRecordingModel *pbxRecordings READ getPbxRecordings CONSTANT)
    Q_PROPERTY(PbxVoicemailModel *pbxVoicemails READ getPbxVoicemails CONSTANT)
    Q_PROPERTY(PbxReportingModel *pbxReporting READ getPbxReporting CONSTANT)
    Q_PROPERTY(int remainingTimeBeforeOidcTimeout READ getRemainingTimeBeforeOidcTimeout WRITE
                       setRemainingTimeBeforeOidcTimeout NOTIFY remainingTimeBeforeOidcTimeoutChanged)
    Q_PROPERTY(ProvisioningManager *provisioning READ getProvisioning CONSTANT)

public:
    App(int &argc, char *argv[]);
    ~App() override;

    QString getClassName() const override;

    static QSharedPointer<App> create(int &argc, char *argv[]);
    static App *getInstance();
    static Thread *getThread();

    bool notify(QObject *receiver, QEvent *event) override;
    // Closing the main window while no tray host shows the tray icon minimises it instead of hiding it (unless
    // closing quits): a hidden window could not be found again.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void clean();

    // Start-up (main).
    void initCore();
    void setSelf(QSharedPointer<App> me);
    void restartCore();
    void refreshCoreLists();
    // Forwards (secondary) or feeds in (primary) the command line; false runs one waiting command.
    // Returns false when a secondary instance could not hand every command over.
    bool sendCommand(bool forward);
    void onReceivedMessage(quint32 instanceId, QByteArray message);
    // The command list built from the command line: positional arguments then "fetch-config=<value>".
    QStringList getCommandList() const;
    QCommandLineParser *getParser() const;
    // Whether these arguments make the command-line step end the process (help, version or an
    // error): such a run shows no window and needs no display.
    static bool argumentsEndProcess(const QStringList &arguments);

    // Type registration and windows.
    void initCppInterfaces();
    QQmlApplicationEngine *getEngine() const override;
    QQuickWindow *getMainWindow() const override;
    void setMainWindow(QQuickWindow *window);
    QQuickWindow *getCallsWindow() const override;
    QQuickWindow *getOrCreateCallsWindow(QVariant callGui = QVariant()) override;
    void closeCallsWindow() override;
    QQuickWindow *getLastActiveWindow() const;
    void setLastActiveWindow(QQuickWindow *window);
    Notifier *getNotifier() const override;
    NotificationBackend *getNotificationBackend() const;
    EventCountNotifier *getEventCountNotifier() const;
    platform::TrayIcon *getSystemTrayIcon() const override;

    // Tray and autostart.
    void setSysTrayIcon();
    // Whether the session's entry now follows the value.
    bool setAutoStart(bool enabled);
    void onExitOnCloseChanged();

    // Translations, locale and fonts.
    void initFonts();
    void installTranslators();
    bool installTranslatorForLocale(QTranslator *translator, const QLocale &locale);
    QLocale getLocale() const override;
    void setLocale(QString configLocale);
    QString getLocaleAsString() const;

    // Shell state.
    bool getCoreStarted() const override;
    void setCoreStarted(bool started);
    int getCoreGlobalState() const;
    void setCoreGlobalState(int state);
    bool getIsRestarting() const;
    void setIsRestarting(bool restarting);
    // After a restart of the SIP core, once the main window exists (its creation runs it then): tells the user of
    // the last remote provisioning's failure (its reason, or "not reachable"), or after a success opens the main
    // page when accounts exist, and a later first account opens it too. A refused plain-http address has its own
    // question; nothing is told before a report.
    void checkProvisioningResult();
    bool getSessionLocked() const;
    void setSessionLocked(bool locked);
    int getRemainingTimeBeforeOidcTimeout() const;
    void setRemainingTimeBeforeOidcTimeout(int remainingTime);
    float getScreenRatio() const;
    Q_INVOKABLE void setScreenRatio(float ratio);
    ChatGui *getCurrentChat() const override;
    void setCurrentChat(ChatGui *chat);
    QQuickWindow *getCurrentChatWindow() const override;
    // A view reports the conversation it shows on screen in its window, or none (chat null) once hidden: the
    // conversation the user reads raises no notification while that window is active. Clearing is done only by the
    // view that set it.
    Q_INVOKABLE void reportShownChat(QObject *view, ChatGui *chat, QQuickWindow *window);

    // Lists and settings.
    QSharedPointer<AccountList> getAccountList() const override;
    void setAccountList(QSharedPointer<AccountList> data) override;
    Q_INVOKABLE AccountList *getAccounts() const;
    AccountGui *getCurrentAccount();
    QSharedPointer<CallList> getCallList() const override;
    QString getCurrentCallId() const override;
    void updateHaveNonAdminMeeting() override;
    void setCallList(QSharedPointer<CallList> data);
    Q_INVOKABLE CallList *getCalls() const;
    QSharedPointer<ChatList> getChatList() const override;
    QSharedPointer<ChatCore> findChat(const QString &identifier) const override;
    void setChatList(QSharedPointer<ChatList> data);
    ChatList *getChats() const;
    QSharedPointer<CallHistoryList> getCallHistoryList() const override;
    void setCallHistoryList(QSharedPointer<CallHistoryList> data) override;
    QSharedPointer<ConferenceInfoList> getConferenceInfoList() const override;
    void setConferenceInfoList(QSharedPointer<ConferenceInfoList> data) override;
    QSharedPointer<SettingsCore> getSettings() const override;
    // GUI thread: the settings core the windows show (null once the windows are gone).
    void setSettingsCore(const QSharedPointer<SettingsCore> &settings);
    // Tests: called with "settings" or "chatList" by getSettings and getChatList while they hold the member's lock.
    static void setSharedMemberReadObserver(void (*observer)(const char *member));

    // Helper objects.
    RemotePhonebookSync *getBlfPresence() const override;
    void runCommand(const QString &command) override;
    PbxCallHistoryModel *getPbxCallHistory() const;
    PbxChatSyncModel *getPbxChatSync() const;
    ZohoCrmModel *getZohoCrm() const;
    CrmModel *getCrm() const;
    PbxRecordingModel *getPbxRecordings() const;
    PbxVoicemailModel *getPbxVoicemails() const;
    PbxReportingModel *getPbxReporting() const;
    UpdateManager *getUpdateManager() const;
    ProvisioningManager *getProvisioning() const;

    QString getShortApplicationVersion() const;
    QString getQtVersion() const;
    QString getGitBranchName() const;
    QString getSdkVersion() const;

    Q_INVOKABLE void handleAppActivity();
    // Asks whether to quit (the calls end then) in the window given (the sidebar's Quit asks in its own), else in the
    // program's window where the user is (the tray's Quit while a call runs). One question at a time, whichever
    // window asks: the window that shows it comes forward.
    Q_INVOKABLE void askToQuit(QQuickWindow *from = nullptr);
    Q_INVOKABLE void checkForUpdate(bool requestedByUser = false);
    // Opens the user guide (HTML) with the desktop's handler; false, with a warning, when it is not installed or no
    // program of the desktop opened it.
    Q_INVOKABLE bool openUserGuide();
    // The user guide's file when it is there (in the build folder as in the installation), else "".
    Q_INVOKABLE QString userGuideFile() const;
    // Where the guide lies for a program in that folder, and the opening of the guide at that path.
    static QString userGuidePath(const QString &programDir);
    bool openUserGuideAt(const QString &path);
    // Opens the text of the GNU GPL version 3 shipped with the program; false, with a warning, when it is missing or
    // no program of the desktop opened it.
    Q_INVOKABLE bool openLicence();
    // The licence text's file when it is there, else "".
    Q_INVOKABLE QString licenceFile() const;
    static QString licencePath(const QString &programDir);
    // The folder of the user's own call recordings ("" when none could be made), and its opening with the desktop's
    // file manager; false, with a warning, when it is not there or no opener could be started.
    Q_INVOKABLE QString localRecordingsFolder() const;
    Q_INVOKABLE bool openLocalRecordingsFolder();
    // Hands the local file or folder to the desktop's opener (xdg-open); false when it is not there or the opener
    // cannot be started. An opener that then finds no program for it is told by documentNotOpened.
    bool openWithDesktop(const QString &path, const QString &what);
    Q_INVOKABLE void refreshRemotePhonebook();
    Q_INVOKABLE void refreshRemotePhonebookView();

    // Reactions (SIP-core thread unless said otherwise).
    void onAuthenticationRequested(const std::shared_ptr<talvio::Core> &core,
                                   const std::shared_ptr<talvio::AuthInfo> &authInfo, talvio::AuthMethod method);

    QMetaObject::Connection onCoreStartedChanged(QObject *receiver, std::function<void(bool)> slot) override;
    QMetaObject::Connection onCurrentDateChanged(QObject *receiver, std::function<void()> slot) override;
    QMetaObject::Connection onDefaultAccountChanged(QObject *receiver, std::function<void()> slot) override;

    // Link of the "new version available" popup: only http(s) addresses, HTML-escaped; empty otherwise.
    static QString buildVersionLink(const QString &url, const QString &label, const QString &color);

Q_SIGNALS:
    void mainWindowChanged();
    void coreStartedChanged(bool coreStarted);
    void coreGlobalStateChanged(int coreGlobalState);
    void isRestartingChanged(bool restarting);
    void accountsChanged();
    void defaultAccountChanged();
    void callsChanged();
    void currentDateChanged();
    void currentChatChanged();
    void conferenceInfosChanged();
    void chatsChanged();
    void callHistoryChanged();
    void localeChanged();
    void lForceOidcTimeout();
    void remainingTimeBeforeOidcTimeoutChanged();
    void currentAccountChanged();
    void restartCoreRequested();
    void sessionLockedChanged(bool locked);
    // The desktop had no program that opened the file or folder handed to it (GUI thread).
    void documentNotOpened(const QString &path);

private:
    void createParser();
    void initArgumentsAndThread();
    void connectCoreModel();
    void connectCoreState(CoreModel *coreModel);
    void connectAnnouncements(CoreModel *coreModel);
    void connectOidcTimeout(CoreModel *coreModel);
    void connectCliModel();
    void createUi(QSharedPointer<SettingsCore> settings);
    void onMainWindowCreated(QObject *object, const QUrl &url);
    void showProvisioningFailure(const QString &reason);
    void askForSecureProvisioning(const QString &address);
    void confirmFetchConfig(const QString &path);
    void onFetchConfig(const QString &path, bool askForConfirmation);
    // An error popup on the main window, once there is one (any thread).
    void showErrorOnMainWindow(const QString &message);
    void showVersionCheckResult(int result, const QString &version, const QString &url, bool checkRequestedByUser);
    void updateEventCount();
    void markAllAsRead();
    void onCurrentCallChanged();
    void applyActivity(const QSharedPointer<AccountCore> &account);
    // True once the SIP-core thread has run the stop (or there is no core to stop); false when it did not in time.
    bool stopCore();

    QQmlApplicationEngine *mEngine = nullptr;
    QCommandLineParser *mParser = nullptr;
    Thread *mTalvioThread = nullptr;
    // Read on the SIP-core thread too (announcements); cleared on the GUI thread before the notifier goes.
    std::atomic<Notifier *> mNotifier{nullptr};
    EventCountNotifier *mEventCountNotifier = nullptr;
    NotificationBackend *mNotificationBackend = nullptr;
    platform::TrayIcon *mSystemTrayIcon = nullptr;
    QMenu *mTrayMenu = nullptr;
    QQuickWindow *mMainWindow = nullptr;
    // The tray menu's Hide closes the main window: hidden, whatever tray host the desktop reports.
    bool mClosingFromTray = false;
    // The CRM look-up of a desk phone's ring, and the click on its notice.
    DeskPhoneCrmLookup *mDeskPhoneCrmLookup = nullptr;
    QPointer<QQuickWindow> mCallsWindow;
    QPointer<QQuickWindow> mLastActiveWindow;
    LockEventFilter *mLockEventFilter = nullptr;
    QPointer<ChatGui> mCurrentChat;
    QPointer<QQuickWindow> mCurrentChatWindow;
    QPointer<QObject> mCurrentChatView;
    // Written on the GUI thread (createUi, clean); the SIP-core thread reads it through getSettings, so both go
    // through mSettingsMutex.
    QSharedPointer<SettingsCore> mSettings;
    mutable QMutex mSettingsMutex;
    QSharedPointer<AccountList> mAccountList;
    QSharedPointer<ConferenceInfoList> mConferenceInfoList;
    // Written on the GUI thread (setChatList); the SIP-core thread reads it through getChatList (a message's
    // conversation), so both go through mChatListMutex. The GUI thread reads the member itself.
    QSharedPointer<ChatList> mChatList;
    mutable QMutex mChatListMutex;
    QSharedPointer<CallList> mCallList;
    QSharedPointer<CallHistoryList> mCallHistoryList;
    QSharedPointer<SafeConnection<App, CoreModel>> mCoreModelConnection;
    QSharedPointer<SafeConnection<App, CliModel>> mCliModelConnection;
    bool mCoreStarted = false;
    int mCoreGlobalState = 0;
    std::atomic<bool> mIsRestarting{false};
    bool mOpenMainPageOnAccountAdded = false;
    QLocale mLocale = QLocale::system();
    DefaultTranslatorCore *mTranslatorCore = nullptr;
    DefaultTranslatorCore *mDefaultTranslatorCore = nullptr;
    QTimer mDateTimer;
    QDate mCurrentDate;
    float mScreenRatio = 1.0f;
    QTimer mOidcCountdownTimer;
    RemotePhonebookSync *mRemotePhonebookSync = nullptr;
    PbxCallHistoryModel *mPbxCallHistoryModel = nullptr;
    PbxChatSyncModel *mPbxChatSyncModel = nullptr;
    ZohoCrmModel *mZohoCrmModel = nullptr;
    ReapitCrmModel *mReapitCrmModel = nullptr;
    SalesforceCrmModel *mSalesforceCrmModel = nullptr;
    JupixCrmModel *mJupixCrmModel = nullptr;
    OpenCrmModel *mOpenCrmModel = nullptr;
    CrmModel *mCrmModel = nullptr;
    PbxRecordingModel *mPbxRecordingModel = nullptr;
    PbxVoicemailModel *mPbxVoicemailModel = nullptr;
    PbxReportingModel *mPbxReportingModel = nullptr;
    UpdateManager *mUpdateManager = nullptr;
    ProvisioningManager *mProvisioningManager = nullptr;
    int mRemainingTimeBeforeOidcTimeout = 0;
    bool mSessionLocked = false;

    // The command line is handed to the command path once per process, whatever the
    // number of GUI loop runs.
    bool mCommandLineHandled = false;
    // initCore ran once: a later run restarts the existing core.
    bool mCoreInitialized = false;
    // The QML types and singletons are registered once per process: a restarted core builds the interface again.
    bool mCppInterfacesRegistered = false;
    bool mFirstMainWindowCreation = true;
    // Set once clean() has begun: neither a start of the SIP core nor a window it asks for is made after that.
    bool mStopping = false;
    // The download-folder reaction is connected once per process, not at every core start.
    std::atomic<bool> mDownloadFolderConnected{false};
    // So is the loading of downloaded codec libraries as calls start.
    std::atomic<bool> mCodecLoadingConnected{false};
    QPointer<AccountGui> mCurrentAccountGui;
    QSharedPointer<AccountCore> mCurrentAccountCore;
};
