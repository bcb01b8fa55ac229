#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace talvio {
class Account;
}
class AccountModel;
class CoreModel;

// One SIP account as the user interface sees it. Built on the SIP-core thread from the account, then it lives on the
// GUI thread: requests towards the account model are signals whose names begin with a lower-case "l", the model's
// reports come back through the update functions, and the connection settings are edited here until save.
class AccountCore : public QObject, public AbstractObject {
    Q_OBJECT

    Q_PROPERTY(QString contactAddress READ getContactAddress CONSTANT)
    Q_PROPERTY(QString identityAddress READ getIdentityAddress CONSTANT)
    Q_PROPERTY(QString pictureUri READ getPictureUri WRITE lSetPictureUri NOTIFY pictureUriChanged)
    Q_PROPERTY(
            TalvioEnums::RegistrationState registrationState READ getRegistrationState NOTIFY registrationStateChanged)
    Q_PROPERTY(bool isDefaultAccount READ isDefaultAccount NOTIFY defaultAccountChanged)
    Q_PROPERTY(int unreadNotifications READ getUnreadNotifications NOTIFY unreadNotificationsChanged)
    Q_PROPERTY(int unreadCallNotifications READ getUnreadCallNotifications NOTIFY unreadCallNotificationsChanged)
    Q_PROPERTY(
            int unreadMessageNotifications READ getUnreadMessageNotifications NOTIFY unreadMessageNotificationsChanged)
    Q_PROPERTY(QString displayName READ getDisplayName WRITE lSetDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QVariantList dialPlans READ getDialPlans CONSTANT)
    Q_PROPERTY(QVariantMap dialPlan READ getDialPlan WRITE lSetDialPlan NOTIFY dialPlanChanged)
    Q_PROPERTY(QString humaneReadableRegistrationState READ getHumaneReadableRegistrationState NOTIFY
                       registrationStateChanged)
    Q_PROPERTY(QString humaneReadableRegistrationStateExplained READ getHumaneReadableRegistrationStateExplained NOTIFY
                       registrationStateChanged)
    Q_PROPERTY(bool registerEnabled READ getRegisterEnabled WRITE lSetRegisterEnabled NOTIFY registerEnabledChanged)
    Q_PROPERTY(QVariantList devices MEMBER mDevices NOTIFY devicesChanged)
    Q_PROPERTY(bool notificationsAllowed READ getNotificationsAllowed WRITE lSetNotificationsAllowed NOTIFY
                       notificationsAllowedChanged)
    Q_PROPERTY(
            QString mwiServerAddress READ getMwiServerAddress WRITE setMwiServerAddress NOTIFY mwiServerAddressChanged)
    Q_PROPERTY(QStringList transports READ getTransports CONSTANT)
    Q_PROPERTY(QString transport READ getTransport WRITE setTransport NOTIFY transportChanged)
    Q_PROPERTY(QString registrarUri READ getRegistrarUri WRITE setRegistrarUri NOTIFY registrarUriChanged)
    Q_PROPERTY(
            QString outboundProxyUri READ getOutboundProxyUri WRITE setOutboundProxyUri NOTIFY outboundProxyUriChanged)
    Q_PROPERTY(QString stunServer READ getStunServer WRITE setStunServer NOTIFY stunServerChanged)
    Q_PROPERTY(bool iceEnabled READ getIceEnabled WRITE setIceEnabled NOTIFY iceEnabledChanged)
    Q_PROPERTY(bool avpfEnabled READ getAvpfEnabled WRITE setAvpfEnabled NOTIFY avpfEnabledChanged)
    Q_PROPERTY(
            bool bundleModeEnabled READ getBundleModeEnabled WRITE setBundleModeEnabled NOTIFY bundleModeEnabledChanged)
    Q_PROPERTY(int expire READ getExpire WRITE setExpire NOTIFY expireChanged)
    Q_PROPERTY(QString conferenceFactoryAddress READ getConferenceFactoryAddress WRITE setConferenceFactoryAddress
                       NOTIFY conferenceFactoryAddressChanged)
    Q_PROPERTY(QString audioVideoConferenceFactoryAddress READ getAudioVideoConferenceFactoryAddress WRITE
                       setAudioVideoConferenceFactoryAddress NOTIFY audioVideoConferenceFactoryAddressChanged)
    Q_PROPERTY(QString limeServerUrl READ getLimeServerUrl WRITE setLimeServerUrl NOTIFY limeServerUrlChanged)
    Q_PROPERTY(bool isSaved READ isSaved WRITE setIsSaved NOTIFY isSavedChanged)
    Q_PROPERTY(
            QString voicemailAddress READ getVoicemailAddress WRITE setVoicemailAddress NOTIFY voicemailAddressChanged)
    Q_PROPERTY(TalvioEnums::Presence presence READ getPresence WRITE lSetPresence NOTIFY presenceChanged)
    Q_PROPERTY(QColor presenceColor READ getPresenceColor NOTIFY presenceChanged)
    Q_PROPERTY(QUrl presenceIcon READ getPresenceIcon NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceStatus READ getPresenceStatus NOTIFY presenceChanged)
    Q_PROPERTY(QColor registrationColor READ getRegistrationColor NOTIFY registrationStateChanged)
    Q_PROPERTY(QUrl registrationIcon READ getRegistrationIcon NOTIFY registrationStateChanged)
    Q_PROPERTY(TalvioEnums::Presence explicitPresence MEMBER mExplicitPresence NOTIFY presenceChanged)
    Q_PROPERTY(QString presenceNote READ getPresenceNote WRITE setPresenceNote NOTIFY presenceChanged)
    Q_PROPERTY(int maxPresenceNoteSize MEMBER mMaxPresenceNoteSize CONSTANT)
    // Why the server refused the last publication of the presence ("405 Method Not Allowed"); empty once one is
    // taken, and before any answer.
    Q_PROPERTY(QString presenceRefusal MEMBER mPresenceRefusal NOTIFY presenceChanged)
    Q_PROPERTY(bool publishEnabled MEMBER mPublishEnabled CONSTANT)
    Q_PROPERTY(QString ccmpServerUrl READ getCcmpServerUrl WRITE setCcmpServerUrl NOTIFY ccmpServerUrlChanged)
    Q_PROPERTY(int voicemailCount MEMBER mVoicemailCount NOTIFY voicemailCountChanged)
    Q_PROPERTY(bool showMwi MEMBER mShowMwi NOTIFY showMwiChanged)

public:
    // SIP-core thread: the object of one SIP account, with its model, wired and moved to the GUI thread. Null for a
    // null account.
    static QSharedPointer<AccountCore> create(const std::shared_ptr<talvio::Account> &account);
    // An object without account (nothing reaches a SIP account from it).
    explicit AccountCore(QObject *parent = nullptr);
    // SIP-core thread: one reading of every value of the account.
    explicit AccountCore(const std::shared_ptr<talvio::Account> &account);
    // A copy of the shown and edited values (without model, connections, presence or message waiting).
    AccountCore(const AccountCore &other);
    ~AccountCore() override;
    void setSelf(QSharedPointer<AccountCore> me);

    std::shared_ptr<AccountModel> getModel() const { return mAccountModel; }
    // The SIP account behind the object (set once by the constructor; any thread).
    std::shared_ptr<talvio::Account> getAccount() const;

    QString getContactAddress() const { return mContactAddress; }
    QString getIdentityAddress() const { return mIdentityAddress; }
    QString getPictureUri() const { return mPictureUri; }
    TalvioEnums::RegistrationState getRegistrationState() const { return mRegistrationState; }
    bool isDefaultAccount() const { return mIsDefaultAccount; }
    int getUnreadNotifications() const { return mUnreadNotifications; }
    int getUnreadCallNotifications() const { return mUnreadCallNotifications; }
    int getUnreadMessageNotifications() const { return mUnreadMessageNotifications; }
    QString getDisplayName() const { return mDisplayName; }
    QVariantList getDialPlans() const { return mDialPlans; }
    QVariantMap getDialPlan() const { return mDialPlan; }
    QString getHumaneReadableRegistrationState() const;
    QString getHumaneReadableRegistrationStateExplained() const;
    bool getRegisterEnabled() const { return mRegisterEnabled; }
    QVariantList getDevices() const { return mDevices; }
    bool getNotificationsAllowed() const { return mNotificationsAllowed; }
    QStringList getTransports() const { return mTransports; }
    TalvioEnums::Presence getPresence() const { return mPresence; }
    QColor getPresenceColor() const;
    QUrl getPresenceIcon() const;
    QString getPresenceStatus() const;
    QColor getRegistrationColor() const;
    QUrl getRegistrationIcon() const;
    TalvioEnums::Presence getExplicitPresence() const { return mExplicitPresence; }
    QString getPresenceNote() const { return mPresenceNote; }
    int getMaxPresenceNoteSize() const { return mMaxPresenceNoteSize; }
    bool getPublishEnabled() const { return mPublishEnabled; }
    int getVoicemailCount() const { return mVoicemailCount; }
    bool getShowMwi() const { return mShowMwi; }
    bool isSaved() const { return mIsSaved; }
    void setIsSaved(bool saved);

    // Connection settings edited until save: each setter stores a changed value and marks the object unsaved.
    QString getMwiServerAddress() const { return mMwiServerAddress; }
    void setMwiServerAddress(const QString &value);
    QString getTransport() const { return mTransport; }
    void setTransport(const QString &value);
    QString getRegistrarUri() const { return mRegistrarUri; }
    void setRegistrarUri(const QString &value);
    QString getOutboundProxyUri() const { return mOutboundProxyUri; }
    void setOutboundProxyUri(const QString &value);
    QString getStunServer() const { return mStunServer; }
    void setStunServer(const QString &value);
    bool getIceEnabled() const { return mIceEnabled; }
    void setIceEnabled(bool value);
    bool getAvpfEnabled() const { return mAvpfEnabled; }
    void setAvpfEnabled(bool value);
    bool getBundleModeEnabled() const { return mBundleModeEnabled; }
    void setBundleModeEnabled(bool value);
    int getExpire() const { return mExpire; }
    void setExpire(int value);
    QString getConferenceFactoryAddress() const { return mConferenceFactoryAddress; }
    void setConferenceFactoryAddress(const QString &value);
    QString getAudioVideoConferenceFactoryAddress() const { return mAudioVideoConferenceFactoryAddress; }
    void setAudioVideoConferenceFactoryAddress(const QString &value);
    QString getLimeServerUrl() const { return mLimeServerUrl; }
    void setLimeServerUrl(const QString &value);
    QString getCcmpServerUrl() const { return mCcmpServerUrl; }
    void setCcmpServerUrl(const QString &value);
    QString getVoicemailAddress() const { return mVoicemailAddress; }
    void setVoicemailAddress(const QString &value);
    // The note goes out with a new publication of the current presence (at most maxPresenceNoteSize characters).
    void setPresenceNote(const QString &note);

    // Updates reported by the account model (GUI thread).
    // errorStatus: the SIP status of the answer that made a failure (408 when the server did not answer), 0 for none.
    void onRegistrationStateChanged(const std::shared_ptr<talvio::Account> &account, talvio::RegistrationState state,
                                    const std::string &message, int errorStatus = 0);
    void setUnreadNotifications(int unread);
    void setUnreadCallNotifications(int unread);
    void setUnreadMessageNotifications(int unread);
    void onPresenceChanged(TalvioEnums::Presence presence, bool userInitiated = false);
    // The note was not published: the saved one is shown again, and the user is told.
    void onPresenceNoteRefused(const QString &refusedNote, const QString &savedNote);
    // The server's answer to a publication of the presence.
    void onPresencePublished(bool accepted, const QString &reason);

    // The model's values, read on the SIP-core thread into this (temporary) object.
    void writeFromModel(const std::shared_ptr<AccountModel> &model);
    // This (snapshot) object's edited values, handed to the model on the SIP-core thread.
    void writeIntoModel(const std::shared_ptr<AccountModel> &model) const;

    Q_INVOKABLE void removeAccount();
    Q_INVOKABLE void save();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void resetToAutomaticPresence();

    // The dial plans offered (the first stands for none) and the position of the one with the calling code.
    static QVariantList makeDialPlans();
    static int dialPlanIndex(const QVariantList &plans, const QString &callingCode);

signals:
    void voicemailCountChanged();
    void showMwiChanged();
    void pictureUriChanged();
    void registrationStateChanged(const QString &message);
    void conferenceInformationUpdated();
    void defaultAccountChanged(bool isDefault);
    void unreadNotificationsChanged(int unread);
    void unreadCallNotificationsChanged(int unread);
    void unreadMessageNotificationsChanged(int unread);
    void displayNameChanged();
    void dialPlanChanged();
    void registerEnabledChanged();
    void allAddressesChanged();
    void devicesChanged();
    void notificationsAllowedChanged();
    void mwiServerAddressChanged();
    void transportChanged();
    void registrarUriChanged();
    void outboundProxyUriChanged();
    void stunServerChanged();
    void iceEnabledChanged();
    void avpfEnabledChanged();
    void bundleModeEnabledChanged();
    void expireChanged();
    void conferenceFactoryAddressChanged();
    void audioVideoConferenceFactoryAddressChanged();
    void limeServerUrlChanged();
    void removed();
    void isSavedChanged();
    // A save wrote the edits into the account (not sent when the edits are dropped instead, nor for a save without
    // edits).
    void saved();
    void voicemailAddressChanged();
    void presenceChanged();
    void ccmpServerUrlChanged();
    void setValueFailed(const QString &error);

    void lSetPictureUri(QString pictureUri);
    void lSetDefaultAccount();
    void lResetMissedCalls();
    void lResetUnreadMessages();
    void lRefreshNotifications();
    void lSetDisplayName(QString displayName);
    void lSetDialPlan(QVariantMap internationalPrefix);
    void lSetRegisterEnabled(bool enabled);
    void lSetNotificationsAllowed(bool value);
    void lSetPresence(TalvioEnums::Presence presence, bool userInitiated = true, bool resetToAuto = false);
    void lResetToAutomaticPresence(bool userInitiated = true, bool resetToAuto = false);

private:
    void connectModel();
    void connectRequests();
    // Marks an edit of the value of that setter: the object is unsaved, a save already under way no longer covers
    // it, and the next save writes that value.
    void edited(const char *setter);
    // Replaces this object's connection settings by those of the temporary (GUI thread).
    void applyFrom(const AccountCore &other);

    int mVoicemailCount = 0;
    bool mShowMwi = false;
    QString mContactAddress;
    QString mIdentityAddress;
    QString mPictureUri;
    QString mDisplayName;
    QVariantList mDialPlans;
    QVariantMap mDialPlan;
    bool mRegisterEnabled = false;
    bool mIsDefaultAccount = false;
    TalvioEnums::RegistrationState mRegistrationState = TalvioEnums::RegistrationState::None;
    // Why the registration failed: the status of the server's answer (408: no answer), 0 when unknown.
    int mRegistrationErrorStatus = 0;
    QString mRegistrationErrorText; // the answer as the SIP core reported it ("403 Forbidden")
    int mUnreadNotifications = 0;
    int mUnreadCallNotifications = 0;
    int mUnreadMessageNotifications = 0;
    QVariantList mDevices;
    bool mNotificationsAllowed = false;
    QString mMwiServerAddress;
    QString mTransport;
    QStringList mTransports;
    QString mRegistrarUri;
    QString mOutboundProxyUri;
    QString mStunServer;
    bool mIceEnabled = false;
    bool mAvpfEnabled = false;
    bool mBundleModeEnabled = false;
    int mExpire = 0;
    QString mConferenceFactoryAddress;
    QString mAudioVideoConferenceFactoryAddress;
    QString mLimeServerUrl;
    QString mVoicemailAddress;
    QString mCcmpServerUrl;
    TalvioEnums::Presence mPresence = TalvioEnums::Presence::Undefined;
    TalvioEnums::Presence mExplicitPresence = TalvioEnums::Presence::Undefined;
    QString mPresenceNote;
    QString mPresenceRefusal;
    int mMaxPresenceNoteSize = 0;
    bool mPublishEnabled = false;
    bool mIsSaved = true;
    // Counts the edits, so that a save can tell whether the user edited again while it ran.
    int mEdits = 0;
    // The values the user edited since the last save or undo (their setters' names): what a save writes. The others
    // are not written again: their copies here may be older than what the account holds (a value applied meanwhile
    // is not taken in while edits are shown).
    QSet<QString> mEditedValues;
    std::shared_ptr<AccountModel> mAccountModel;
    QSharedPointer<SafeConnection<AccountCore, AccountModel>> mAccountModelConnection;
    QSharedPointer<SafeConnection<AccountCore, CoreModel>> mCoreModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
