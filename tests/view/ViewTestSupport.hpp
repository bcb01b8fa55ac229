#pragma once

#include "bridge/compat/QtCompat.hpp"

#include "accounts/AccountCore.hpp"
#include "accounts/AccountDeviceGui.hpp"
#include "accounts/AccountDeviceProxy.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountProxy.hpp"
#include "accounts/ProfileAvatarStore.hpp"
#include "app/Constants.hpp"
#include "app/QmlUtils.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/VariantObject.hpp"
#include "bridge/proxy/VariantList.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallHistoryGui.hpp"
#include "calls/CallHistoryProxy.hpp"
#include "calls/CallHolder.hpp"
#include "calls/CallProxy.hpp"
#include "calls/CameraGui.hpp"
#include "chat/ChatQmlTypes.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ConferenceInfoProxy.hpp"
#include "conference/ParticipantDeviceProxy.hpp"
#include "conference/ParticipantProxy.hpp"
#include "conference/TimeZoneModel.hpp"
#include "conference/TimeZoneProxy.hpp"
#include "contacts/FriendCore.hpp"
#include "contacts/FriendGui.hpp"
#include "contacts/MagicSearchList.hpp"
#include "contacts/MagicSearchProxy.hpp"
#include "contacts/PhoneNumber.hpp"
#include "contacts/PhoneNumberProxy.hpp"
#include "media/PayloadTypeGui.hpp"
#include "media/PayloadTypeProxy.hpp"
#include "media/RecorderGui.hpp"
#include "media/ScreenList.hpp"
#include "media/SoundPlayerGui.hpp"
#include "notifications/FPSCounter.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/CallbackHelper.hpp"
#include "utils/DashRectangle.hpp"
#include "utils/DesktopTools.hpp"
#include "utils/FocusHelper.hpp"
#include "utils/FocusNavigator.hpp"
#include "utils/RequestDialog.hpp"
#include "utils/Utils.hpp"
#include "utils/providers/AvatarProvider.hpp"
#include "utils/providers/EmojiProvider.hpp"
#include "utils/providers/ImageProvider.hpp"
#include "utils/providers/ScreenProvider.hpp"
#include "utils/providers/ThumbnailProvider.hpp"
#include "utils/providers/WindowIconProvider.hpp"
#include "utils/providers/WindowProvider.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJSEngine>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTestEventLoop>
#include <QTranslator>

// What the documents of the module need of the application, for the view tests: the
// registered singletons and types, stand-ins for the settings and the application object,
// the image provider of the icons, the focus observer and the English catalogue.

// Stands in for the settings singleton: the values the controls read, writable by the tests. Members whose names
// begin with "test" are the tests' own (what the pages asked of the settings); the others are members of
// SettingsCore (tst_standins compares them).
class TestSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString themeMainColor MEMBER mThemeMainColor NOTIFY themeMainColorChanged)
    Q_PROPERTY(bool hideSipAddresses MEMBER mHideSipAddresses NOTIFY hideSipAddressesChanged)
    Q_PROPERTY(bool hideFps MEMBER mHideFps NOTIFY hideFpsChanged)
    Q_PROPERTY(bool videoEnabled MEMBER mVideoEnabled NOTIFY videoEnabledChanged)
    Q_PROPERTY(bool disableChatFeature MEMBER mDisableChatFeature NOTIFY disableChatFeatureChanged)
    Q_PROPERTY(bool disableMeetingsFeature MEMBER mDisableMeetingsFeature NOTIFY disableMeetingsFeatureChanged)
    Q_PROPERTY(bool hideSettings MEMBER mHideSettings NOTIFY hideSettingsChanged)
    // What the main layout reads: the saved flag with save and undo, the shortcut tabs and the remembered tab.
    Q_PROPERTY(bool isSaved MEMBER mIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(int testSaveCount MEMBER mSaveCount NOTIFY isSavedChanged)
    Q_PROPERTY(int testUndoCount MEMBER mUndoCount NOTIFY isSavedChanged)
    Q_PROPERTY(int shortcutCount MEMBER mShortcutCount NOTIFY shortcutsChanged)
    Q_PROPERTY(QVariantList shortcuts MEMBER mShortcuts NOTIFY shortcutsChanged)
    Q_PROPERTY(int testLastActiveTabIndex MEMBER mLastActiveTabIndex NOTIFY lastActiveTabIndexChanged)
    Q_PROPERTY(bool hideAccountSettings MEMBER mHideAccountSettings NOTIFY hideSettingsChanged)
    Q_PROPERTY(QString themeAboutPictureUrl MEMBER mThemeAboutPictureUrl NOTIFY themeAboutPictureUrlChanged)
    Q_PROPERTY(bool assistantHideThirdPartyAccount MEMBER mAssistantHideThirdPartyAccount NOTIFY
                       assistantHideThirdPartyAccountChanged)
    Q_PROPERTY(
            bool assistantHideCreateAccount MEMBER mAssistantHideCreateAccount NOTIFY assistantHideCreateAccountChanged)
    Q_PROPERTY(QString assistantThirdPartySipAccountDomain MEMBER mAssistantThirdPartySipAccountDomain NOTIFY
                       assistantThirdPartySipAccountDomainChanged)
    Q_PROPERTY(QString assistantThirdPartySipAccountTransport MEMBER mAssistantThirdPartySipAccountTransport NOTIFY
                       assistantThirdPartySipAccountTransportChanged)
    Q_PROPERTY(QString callForwardToAddress MEMBER mCallForwardToAddress NOTIFY callForwardToAddressChanged)
    Q_PROPERTY(bool disableCallForward MEMBER mDisableCallForward NOTIFY disableCallForwardChanged)
    // Whether the contacts lists take an LDAP directory's contacts; with the announcements of a directory's settings
    // saved and of a CardDAV book saved and synchronised, after which the lists run their search again.
    Q_PROPERTY(bool syncLdapContacts MEMBER mSyncLdapContacts NOTIFY syncLdapContactsChanged)
    // Devices and volumes, as the settings report them; the requests are signals the tests watch.
    Q_PROPERTY(QVariantList playbackDevices MEMBER mPlaybackDevices NOTIFY devicesChanged)
    Q_PROPERTY(QVariantList captureDevices MEMBER mCaptureDevices NOTIFY devicesChanged)
    Q_PROPERTY(QVariantList ringerDevices MEMBER mRingerDevices NOTIFY devicesChanged)
    Q_PROPERTY(QStringList videoDevices MEMBER mVideoDevices NOTIFY devicesChanged)
    Q_PROPERTY(QVariantMap playbackDevice MEMBER mPlaybackDevice NOTIFY playbackDeviceChanged)
    Q_PROPERTY(QVariantMap captureDevice MEMBER mCaptureDevice NOTIFY captureDeviceChanged)
    Q_PROPERTY(QVariantMap ringerDevice MEMBER mRingerDevice NOTIFY ringerDeviceChanged)
    Q_PROPERTY(QString videoDevice MEMBER mVideoDevice NOTIFY videoDeviceChanged)
    Q_PROPERTY(float playbackGain MEMBER mPlaybackGain NOTIFY playbackGainChanged)
    Q_PROPERTY(float captureGain MEMBER mCaptureGain NOTIFY captureGainChanged)
    // What the calls page reads besides the devices.
    Q_PROPERTY(bool ctiEnabled MEMBER mCtiEnabled NOTIFY ctiEnabledChanged)
    Q_PROPERTY(bool echoCancellationEnabled MEMBER mEchoCancellationEnabled NOTIFY echoCancellationEnabledChanged)
    Q_PROPERTY(int echoCancellationCalibration MEMBER mEchoCancellationCalibration NOTIFY
                       echoCancellationCalibrationChanged)
    Q_PROPERTY(int echoCancellerCalibrationState MEMBER mEchoCancellerCalibrationState NOTIFY
                       echoCancellerCalibrationStateChanged)
    Q_PROPERTY(
            bool callToneIndicationsEnabled MEMBER mCallToneIndicationsEnabled NOTIFY callToneIndicationsEnabledChanged)
    Q_PROPERTY(bool isInCall MEMBER mIsInCall NOTIFY isInCallChanged)
    Q_PROPERTY(QString ringtoneName MEMBER mRingtoneName NOTIFY ringtoneChanged)
    Q_PROPERTY(QString ringtonePath MEMBER mRingtonePath NOTIFY ringtoneChanged)
    Q_PROPERTY(QString ringtoneFolder MEMBER mRingtoneFolder NOTIFY ringtoneChanged)
    // How often the device panel took and released the capture graph and asked for the microphone level.
    Q_PROPERTY(int testAccessCalls MEMBER mAccessCalls NOTIFY callsCounted)
    Q_PROPERTY(int testCloseCalls MEMBER mCloseCalls NOTIFY callsCounted)
    Q_PROPERTY(int testMicPolls MEMBER mMicPolls NOTIFY callsCounted)
public:
    using QObject::QObject;
    Q_INVOKABLE bool getDisplayDeviceCheckConfirmation() const { return mDisplayDeviceCheckConfirmation; }
    Q_INVOKABLE void setDisplayDeviceCheckConfirmation(bool display) { mDisplayDeviceCheckConfirmation = display; }
    Q_INVOKABLE int getLastActiveTabIndex() const { return mLastActiveTabIndex; }
    Q_INVOKABLE void setLastActiveTabIndex(int index) {
        if (index == mLastActiveTabIndex) return;
        mLastActiveTabIndex = index;
        Q_EMIT lastActiveTabIndexChanged();
    }
    Q_INVOKABLE void save() {
        ++mSaveCount;
        const bool hadEdits = !mIsSaved;
        mIsSaved = true;
        Q_EMIT isSavedChanged();
        if (hadEdits) Q_EMIT saved();
    }
    Q_INVOKABLE void undo() {
        ++mUndoCount;
        mIsSaved = true;
        Q_EMIT isSavedChanged();
    }
    Q_INVOKABLE void accessCallSettings() {
        ++mAccessCalls;
        Q_EMIT callsCounted();
    }
    Q_INVOKABLE void closeCallSettings() {
        ++mCloseCalls;
        Q_EMIT callsCounted();
    }
    Q_INVOKABLE void updateMicVolume() {
        ++mMicPolls;
        Q_EMIT callsCounted();
    }
Q_SIGNALS:
    void ctiEnabledChanged();
    void echoCancellationEnabledChanged();
    void echoCancellationCalibrationChanged();
    void echoCancellerCalibrationStateChanged();
    void callToneIndicationsEnabledChanged();
    void isInCallChanged();
    void ringtoneChanged();
    void isSavedChanged();
    void saved();
    void shortcutsChanged();
    void lastActiveTabIndexChanged();
    void themeAboutPictureUrlChanged();
    void themeMainColorChanged();
    void hideSipAddressesChanged();
    void hideFpsChanged();
    void videoEnabledChanged();
    void disableChatFeatureChanged();
    void disableMeetingsFeatureChanged();
    void hideSettingsChanged();
    void assistantHideThirdPartyAccountChanged();
    void assistantHideCreateAccountChanged();
    void assistantThirdPartySipAccountDomainChanged();
    void assistantThirdPartySipAccountTransportChanged();
    void callForwardToAddressChanged();
    void disableCallForwardChanged();
    void syncLdapContactsChanged();
    void ldapConfigChanged();
    void cardDAVAddressBookSynchronized();
    void devicesChanged();
    void playbackDeviceChanged();
    void captureDeviceChanged();
    void ringerDeviceChanged();
    void videoDeviceChanged();
    void playbackGainChanged();
    void captureGainChanged();
    void callsCounted();
    void micVolumeChanged(float volume);
    void lSetPlaybackDevice(QVariantMap device);
    void lSetCaptureDevice(QVariantMap device);
    void lSetVideoDevice(QString device);
    void lSetPlaybackGain(float gain);
    void lSetCaptureGain(float gain);

private:
    QString mThemeMainColor = QStringLiteral("black");
    bool mHideSipAddresses = false;
    bool mHideFps = true;
    bool mVideoEnabled = true;
    bool mDisableChatFeature = false;
    bool mDisplayDeviceCheckConfirmation = true;
    bool mDisableMeetingsFeature = false;
    bool mHideSettings = false;
    bool mIsSaved = true;
    int mSaveCount = 0;
    int mUndoCount = 0;
    int mShortcutCount = 0;
    QVariantList mShortcuts;
    int mLastActiveTabIndex = 1;
    bool mHideAccountSettings = false;
    QString mThemeAboutPictureUrl;
    bool mAssistantHideThirdPartyAccount = false;
    bool mAssistantHideCreateAccount = false;
    QString mAssistantThirdPartySipAccountDomain;
    QString mAssistantThirdPartySipAccountTransport = QStringLiteral("TLS");
    QString mCallForwardToAddress;
    bool mDisableCallForward = true;
    bool mSyncLdapContacts = false;
    QVariantList mPlaybackDevices, mCaptureDevices, mRingerDevices;
    QStringList mVideoDevices;
    QVariantMap mPlaybackDevice, mCaptureDevice, mRingerDevice;
    QString mVideoDevice;
    float mPlaybackGain = 0.5f;
    float mCaptureGain = 0.5f;
    bool mCtiEnabled = false;
    bool mEchoCancellationEnabled = true;
    int mEchoCancellationCalibration = -1;
    int mEchoCancellerCalibrationState = -1;
    bool mCallToneIndicationsEnabled = true;
    bool mIsInCall = false;
    QString mRingtoneName, mRingtonePath, mRingtoneFolder;
    int mAccessCalls = 0;
    int mCloseCalls = 0;
    int mMicPolls = 0;
};

// Stands in for the sign-in service: records the sign-ins asked for; the tests set the state and the error text.
class TestLoginPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(int registrationState MEMBER mRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool badIds MEMBER mBadIds NOTIFY badIdsChanged)
    Q_PROPERTY(bool signingIn MEMBER mSigningIn NOTIFY signingInChanged)
    Q_PROPERTY(QVariantList testLogins MEMBER mLogins NOTIFY loginsChanged)
    Q_PROPERTY(int testGiveUps MEMBER mGiveUps NOTIFY loginsChanged)
public:
    using QObject::QObject;
    // Like the service, giving up the sign-in under way brings the state back to None.
    Q_INVOKABLE void giveUp() {
        ++mGiveUps;
        mRegistrationState = 0;
        mSigningIn = false;
        Q_EMIT registrationStateChanged();
        Q_EMIT signingInChanged();
        Q_EMIT loginsChanged();
    }
    // Like the service, a new sign-in first clears the last error and is under way at once (the tests end it).
    Q_INVOKABLE void login(const QString &username, const QString &password, const QString &displayName = QString(),
                           const QString &domain = QString(), int transportType = 2,
                           const QString &registrarUri = QString(), const QString &outboundProxyAddress = QString(),
                           const QString &connectionId = QString()) {
        setErrorMessage(QString());
        mSigningIn = true;
        Q_EMIT signingInChanged();
        mLogins.append(QVariant(QVariantList{username, password, displayName, domain, transportType, registrarUri,
                                             outboundProxyAddress, connectionId}));
        Q_EMIT loginsChanged();
    }
    Q_INVOKABLE void testReset() {
        mLogins.clear();
        mGiveUps = 0;
        mRegistrationState = 0;
        mBadIds = false;
        mSigningIn = false;
        mErrorMessage.clear();
        Q_EMIT loginsChanged();
    }
    QString errorMessage() const { return mErrorMessage; }
    void setErrorMessage(const QString &message) {
        mErrorMessage = message;
        Q_EMIT errorMessageChanged(message);
    }
Q_SIGNALS:
    void registrationStateChanged();
    void errorMessageChanged(QString error);
    void badIdsChanged();
    void signingInChanged();
    void loginsChanged();

private:
    int mRegistrationState = 0;
    QString mErrorMessage;
    bool mBadIds = false;
    bool mSigningIn = false;
    QVariantList mLogins;
    int mGiveUps = 0;
};

// Stands in for the application object: records the screen ratio handed to it.
class TestApp : public QObject {
    Q_OBJECT
    Q_PROPERTY(double testScreenRatio MEMBER mScreenRatio NOTIFY screenRatioChanged)
    Q_PROPERTY(int testScreenRatioCalls MEMBER mScreenRatioCalls NOTIFY screenRatioChanged)
    // The SIP core's state and the call list as the windows read them; set by the tests.
    Q_PROPERTY(bool coreStarted MEMBER mCoreStarted NOTIFY coreStartedChanged)
    Q_PROPERTY(int coreGlobalState MEMBER mCoreGlobalState NOTIFY coreGlobalStateChanged)
    Q_PROPERTY(QObject *calls MEMBER mCalls NOTIFY callsChanged)
    // The CRM front as the main layout reads it; a test puts its own in place.
    Q_PROPERTY(QObject *crm MEMBER mCrm NOTIFY crmChanged)
    // The PBX team directory that the team search results ask; a test puts its own in place.
    Q_PROPERTY(QObject *blfPresence MEMBER mBlfPresence NOTIFY blfPresenceChanged)
    // The PBX models the PBX pages read; a test puts the program's own in place.
    Q_PROPERTY(QObject *pbxCallHistory MEMBER mPbxCallHistory NOTIFY pbxChanged)
    Q_PROPERTY(QObject *pbxVoicemails MEMBER mPbxVoicemails NOTIFY pbxChanged)
    Q_PROPERTY(QObject *pbxRecordings MEMBER mPbxRecordings NOTIFY pbxChanged)
    Q_PROPERTY(QObject *pbxReporting MEMBER mPbxReporting NOTIFY pbxChanged)
    Q_PROPERTY(QString shortApplicationVersion MEMBER mShortApplicationVersion CONSTANT)
    // The conversations as the conversations tab reads them: a test puts the program's list in place; the
    // conversation on screen; the default account; the PBX chat synchronisation (none here).
    Q_PROPERTY(QObject *chats MEMBER mChats NOTIFY chatsChanged)
    Q_PROPERTY(QObject *currentChat MEMBER mCurrentChat NOTIFY currentChatChanged)
    Q_PROPERTY(QObject *currentAccount MEMBER mCurrentAccount NOTIFY currentAccountChanged)
    Q_PROPERTY(QObject *pbxChatSync MEMBER mPbxChatSync NOTIFY pbxChanged)
    // The conversation a view reports on screen, with its window: what the view hands to the application.
    Q_PROPERTY(QObject *testShownChat MEMBER mShownChat NOTIFY shownChatChanged)
    Q_PROPERTY(QObject *testShownChatWindow MEMBER mShownChatWindow NOTIFY shownChatChanged)
public:
    using QObject::QObject;
    // As the application: the conversation a view reports becomes the current one; only that view clears it.
    Q_INVOKABLE void reportShownChat(QObject *view, QObject *chat, QObject *window) {
        if (!chat && mShownChatView != view) return;
        mShownChatView = chat ? view : nullptr;
        mShownChat = chat;
        mShownChatWindow = chat ? window : nullptr;
        Q_EMIT shownChatChanged();
        if (mCurrentChat != chat) {
            mCurrentChat = chat;
            Q_EMIT currentChatChanged();
        }
    }
    Q_INVOKABLE void setScreenRatio(float ratio) {
        mScreenRatio = ratio;
        ++mScreenRatioCalls;
        Q_EMIT screenRatioChanged();
    }
    // As the application with no calls window: the quit question is asked in the window given, else the main one.
    Q_INVOKABLE void askToQuit(QQuickWindow *from = nullptr) {
        if (QQuickWindow *window = from ? from : Utils::getMainWindow()) QMetaObject::invokeMethod(window, "askToQuit");
    }
    // The folder of the user's own recordings as the recordings tab reads it (none here); its opening, refused.
    Q_INVOKABLE QString localRecordingsFolder() const { return QString(); }
    Q_INVOKABLE bool openLocalRecordingsFolder() { return false; }
Q_SIGNALS:
    void documentNotOpened(const QString &path);
    void screenRatioChanged();
    void coreStartedChanged();
    void coreGlobalStateChanged();
    void callsChanged();
    void crmChanged();
    void blfPresenceChanged();
    void pbxChanged();
    void chatsChanged();
    void currentChatChanged();
    void currentAccountChanged();
    void defaultAccountChanged();
    void shownChatChanged();

private:
    QPointer<QObject> mShownChatView;
    QObject *mShownChat = nullptr;
    QObject *mShownChatWindow = nullptr;
    double mScreenRatio = 1.0;
    int mScreenRatioCalls = 0;
    bool mCoreStarted = false;
    int mCoreGlobalState = 0;
    QObject *mCalls = nullptr;
    QObject *mCrm = nullptr;
    QObject *mBlfPresence = nullptr;
    QObject *mPbxCallHistory = nullptr;
    QObject *mPbxVoicemails = nullptr;
    QObject *mPbxRecordings = nullptr;
    QObject *mPbxReporting = nullptr;
    QObject *mChats = nullptr;
    QObject *mCurrentChat = nullptr;
    QObject *mCurrentAccount = nullptr;
    QObject *mPbxChatSync = nullptr;
    QString mShortApplicationVersion = QStringLiteral("2.0.70");
};

// Stands in for the account-creation service: records the requests and the give-ups; the tests emit its signals.
class TestRegisterPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList testRequests MEMBER mRequests NOTIFY requestsChanged)
    Q_PROPERTY(int testCancellations MEMBER mCancellations NOTIFY requestsChanged)
public:
    using QObject::QObject;
    Q_INVOKABLE void registerNewAccount(const QString &username, const QString &password,
                                        const QString &email = QString(), const QString &countryCallingCode = QString(),
                                        const QString &phoneNumber = QString()) {
        mRequests.append(QVariant(QVariantList{username, password, email, countryCallingCode, phoneNumber}));
        Q_EMIT requestsChanged();
    }
    Q_INVOKABLE void cancelRegistration() {
        ++mCancellations;
        Q_EMIT requestsChanged();
    }
    Q_INVOKABLE void testReset() {
        mRequests.clear();
        mCancellations = 0;
        Q_EMIT requestsChanged();
    }
Q_SIGNALS:
    void requestsChanged();
    void errorInField(QString field, QString error);
    void registerNewAccountFailed(QString error);
    void phoneNumberValidationNotAvailable();

private:
    QVariantList mRequests;
    int mCancellations = 0;
};

// The small objects that the application hands to the windows (a reply channel for a dialog, a yes/no question),
// made by the tests as the application makes them; seen by QML as "programObjects". QML owns what it gets.
class ProgramObjects : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Each object gets a name of its own, by which isAlive tells whether it still exists.
    Q_INVOKABLE QObject *callback() { return owned(new CallbackHelper()); }
    Q_INVOKABLE QObject *request(const QString &message, const QString &details) {
        return owned(new RequestDialog(message, details));
    }
    Q_INVOKABLE bool isAlive(const QString &name) const { return mMade.value(name) != nullptr; }
    // The program's filters of Qt's messages (main.cpp) put in front of the test's own handler, which the test case
    // installs as it starts: what the program does not report as a warning does not fail a test either.
    Q_INVOKABLE void putProgramLogFiltersInFront() { installFontFallbackFilter(); }

private:
    QObject *owned(QObject *object) {
        object->setObjectName(QStringLiteral("programObject%1").arg(mMade.size()));
        mMade.insert(object->objectName(), object);
        QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
        return object;
    }
    QHash<QString, QPointer<QObject>> mMade;
};

class AppContext;
class QQuickWindow;

namespace ViewTestSupport {

// Before any engine exists. A runner that gives the documents the program's own settings object as SettingsCpp
// registers it itself and passes false.
// constants, when given, makes the ConstantsCpp singleton instead of the program's (a test that switches the build
// constants on).
void registerTypes(bool settingsStandIn = true, QObject *(*constants)(QQmlEngine *) = nullptr);

// The sign-in and account-creation service stand-ins, for runners without a SIP core.
void registerLoginStandIn();

// For the documents that run over a SIP core: the account types its account list gives them.
void registerAccountTypes();

// The folder of the project's QML test case (module BrevaneTest).
const char *testQmlImportPath();

// The image providers and context properties of the application's engine, and the project's QML test case.
void prepareEngine(QQmlEngine *engine);

// The test acts as the application, with that context (whose main window it has set to the window) and the window
// as the main window; a null window ends it.
void actAsApplication(AppContext *context, QQuickWindow *window);

} // namespace ViewTestSupport
