#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <vector>

#include "contacts/TeamPictureStore.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

class QNetworkReply;
class RemotePhonebookSync;
class DialogEventListener;

namespace talvio {
class Call;
class Event;
} // namespace talvio

// The team view: the busy-lamp rows filtered by a text (name or extension, any case) and a status ("all",
// "available", "busy" (which also shows "ringing"), "ringing", "unknown"). Rows keep the source order.
class TeamFilterProxy : public QSortFilterProxyModel {
public:
    explicit TeamFilterProxy(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}
    ~TeamFilterProxy() override;

    void setFilters(const QString &text, const QString &status);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString mText;
    QString mStatus;
};

// The PBX's directory and presence services, on the GUI thread (QML: AppCpp.blfPresence): the remote XML phonebook
// mirrored into the friend list "remote_phonebook", the busy-lamp team directory (this list model, and teamView),
// the call state of each team member from "dialog" event subscriptions, the desk-phone ringing notice, the PBX
// feature codes (do-not-disturb, call parking and pickup), the favourite extensions and the voicemail indicator.
// Switched on and off with the SIP core through App::coreStartedChanged; the configuration is read at each start.
class RemotePhonebookSync : public QAbstractListModel {
    Q_OBJECT

    Q_PROPERTY(bool blfEnabled READ getBlfEnabled NOTIFY blfEnabledChanged)
    Q_PROPERTY(QAbstractItemModel *teamView READ getTeamView CONSTANT)
    // The members' pictures that the team directory names, downloaded and kept (the team tab's cards).
    Q_PROPERTY(TeamPictureStore *teamPictures READ getTeamPictures CONSTANT)
    Q_PROPERTY(bool blfLoading READ getBlfLoading NOTIFY blfLoadingChanged)
    Q_PROPERTY(bool dndAvailable READ getDndAvailable NOTIFY dndAvailableChanged)
    Q_PROPERTY(bool dndActive READ getDndActive NOTIFY dndActiveChanged)
    Q_PROPERTY(bool dndRequestPending READ getDndRequestPending NOTIFY dndRequestChanged)
    Q_PROPERTY(bool dndRequestedActive READ getDndRequestedActive NOTIFY dndRequestChanged)
    Q_PROPERTY(bool dndRequestBusy READ getDndRequestBusy NOTIFY dndRequestChanged)
    Q_PROPERTY(bool ctiAvailable READ getCtiAvailable NOTIFY ctiAvailableChanged)
    Q_PROPERTY(bool voicemailEnabled READ getVoicemailEnabled NOTIFY voicemailConfigurationChanged)
    Q_PROPERTY(QString voicemailAccessCode READ getVoicemailAccessCode NOTIFY voicemailConfigurationChanged)
    Q_PROPERTY(bool voicemailWaiting READ getVoicemailWaiting NOTIFY voicemailStatusChanged)
    Q_PROPERTY(int voicemailCount READ getVoicemailCount NOTIFY voicemailStatusChanged)
    Q_PROPERTY(bool parkingAvailable READ getParkingAvailable NOTIFY parkingConfigurationChanged)
    Q_PROPERTY(QStringList parkingSlots READ getParkingSlots NOTIFY parkingConfigurationChanged)

public:
    // One member of the PBX team (busy-lamp) directory.
    struct BlfEntry {
        QString name;
        QString extension;
        // The address watched for the member's call state: the extension (with the tenant code) at the SIP domain.
        QString blfAddress;
        QString status = QStringLiteral("unknown"); // "available", "busy", "ringing" or "unknown"
        QString avatarSource;
    };
    // One entry of a directory document.
    struct PhonebookEntry {
        QString name;
        QStringList telephones;
        QString photo;
    };
    // The configuration as read on the SIP-core thread.
    struct ConfigurationSnapshot {
        QPointer<RemotePhonebookSync> owner;
        quint64 generation = 0;
        int refreshSeconds = 3600;
        QString phonebookUrl;
        bool blfEnabled = false;
        QString directoryUrl, tenantCode, sipDomain;
        bool dndEnabled = false;
        QString dndEnableCode, dndDisableCode;
        bool dndActive = false, dndRequestPending = false, dndRequestedActive = false, voicemailEnabled = false;
        QString voicemailAccessCode;
        bool ctiAvailable = false;
        QString ctiSourceExtension;
        QSet<QString> favourites;
        QString parkCodePrefix, pickupCodePrefix;
        QStringList parkingSlots;
        // Who may receive the directory credential: the PBX's service domain and its subdomains.
        QString serviceDomain, directoryUser, directoryPassword;
    };
    struct BlfSubscription {
        QString address;
        std::shared_ptr<talvio::Event> event;
        std::shared_ptr<DialogEventListener> listener;
    };
    // A member's subscription that could not be sent (no default account yet, the SIP core not on): sent once an
    // account registers.
    struct UnsentSubscription {
        QPointer<RemotePhonebookSync> owner;
        QString address;
        quint64 generation = 0;
    };
    struct BlfSubscriptionState {
        std::vector<BlfSubscription> subscriptions;
        // SIP-core thread only: the subscriptions waiting for an account, and the watch of the accounts meanwhile.
        std::vector<UnsentSubscription> unsent;
        QMetaObject::Connection accountWatch;
        QMetaObject::Connection defaultAccountWatch;
        std::atomic<bool> alive{true};
    };
    // The do-not-disturb request asked last (SIP-core thread only): whether its code still waits for a registered
    // account, and the request state it stands in for until it is dialled. Beside it, the requests dialled whose
    // answer is not known yet, oldest first, and what stood before the oldest: the PBX's answer to each applies to
    // that request (a refusal gives back the newest request still standing, or what stood before them all).
    struct DndDialled {
        quint64 serial = 0;
        bool target = false;
        bool refused = false;
    };
    struct DndWaitingState {
        quint64 serial = 0;
        bool waiting = false;
        quint64 generation = 0;
        bool previousPending = false, previousRequested = false;
        quint64 dialledGeneration = 0;
        std::vector<DndDialled> dialled;
        bool beforePending = false, beforeRequested = false;
    };
    // What may receive the Basic credential of the directories.
    struct DirectoryCredential {
        QString serviceDomain;
        QString user;
        QString password;
    };

    enum Roles {
        NameRole = Qt::UserRole + 1, // 257
        ExtensionRole,
        BlfAddressRole,
        StatusRole, // 260
        StatusTextRole,
        StatusColorRole,
        FavouriteRole,
        AvatarSourceRole // 264
    };

    explicit RemotePhonebookSync(QObject *parent = nullptr);
    ~RemotePhonebookSync() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool getBlfEnabled() const { return mBlfEnabled; }
    QAbstractItemModel *getTeamView() const;
    TeamPictureStore *getTeamPictures() const { return mTeamPictures; }
    bool getBlfLoading() const { return mBlfLoading; }
    bool getDndAvailable() const { return mDndAvailable; }
    bool getDndActive() const { return mDndActive; }
    bool getDndRequestPending() const { return mDndRequestPending; }
    bool getDndRequestedActive() const { return mDndRequestedActive; }
    bool getDndRequestBusy() const { return mDndRequestBusy; }
    bool getCtiAvailable() const { return mCtiAvailable; }
    bool getVoicemailEnabled() const { return mVoicemailEnabled; }
    QString getVoicemailAccessCode() const { return mVoicemailAccessCode; }
    bool getVoicemailWaiting() const { return mVoicemailWaiting; }
    int getVoicemailCount() const { return mVoicemailCount; }
    bool getParkingAvailable() const;
    QStringList getParkingSlots() const { return mParkingSlots; }

    // Downloads the phonebook when due (at most once an hour per address unless force: the user asked for it).
    void fetchPhonebook(bool force);
    // SIP-core thread: makes the contact views reload when the remote phonebook list holds contacts.
    static void refreshPhonebookView();
    // Posts refreshPhonebookView to the SIP-core thread.
    static void postRefreshPhonebookView();

    void onCoreStartedChanged(bool started);

    Q_INVOKABLE void refreshBlf();
    Q_INVOKABLE void setTeamFilter(const QString &text, const QString &status);
    // Team members whose name or extension contains the trimmed text (any case), in name order, at most 20: maps of
    // "name", "extension" and "address" (the extension at the SIP domain).
    Q_INVOKABLE QVariantList searchTeam(const QString &text) const;
    Q_INVOKABLE void togglePbxDnd();
    Q_INVOKABLE void toggleFavourite(const QString &extension);
    Q_INVOKABLE void parkCurrentCall(const QString &slot);
    Q_INVOKABLE void pickupParkedCall(const QString &slot);

    // The directory document: entries in document order; on refusal an empty list and the reason in error.
    static QList<PhonebookEntry> readDirectory(const QByteArray &document, QString &error);
    static QByteArray skipToXmlDeclaration(const QByteArray &data);
    // Adds the Basic authorization of the directories when the request goes to the service domain (or one of its
    // subdomains) over https, or to this machine; never over plain http to another host.
    static void applyDirectoryAuthorization(QNetworkRequest &request, const DirectoryCredential &credential);
    // The call state of a dialog-info body: "ringing", "busy", "available", or "unknown" for a body that cannot be
    // read; and the remote party's user of its first dialog that names one.
    static QString parseDialogState(const QByteArray &body);
    static QString parseDialogRemoteUser(const QByteArray &body);
    // The folder of the phonebook cache files.
    static QString cacheFolder();
    // The wait before a subscription that ended is made again (doubled at each failure in a row; 30 s by default).
    // One the PBX refuses is asked again RefusalsBeforeStop times in a row at most, then not until the next
    // directory load or the next registration of an account.
    static void setResubscribeDelayMs(int milliseconds);
    static constexpr int RefusalsBeforeStop = 4;

    const QList<BlfEntry> &blfRows() const { return mRows; }
    // Replaces the team directory with the directory document's entries (what a directory download does).
    void applyBlfDirectory(const QList<PhonebookEntry> &entries, const QString &tenantCode, const QString &sipDomain);
    // Applies a configuration read on the SIP-core thread (stale snapshots are dropped).
    void applyConfiguration(const ConfigurationSnapshot &snapshot);
    quint64 configGeneration() const { return mConfigGeneration; }

signals:
    void blfEnabledChanged();
    void blfLoadingChanged();
    void dndAvailableChanged();
    void dndActiveChanged();
    void dndRequestChanged();
    void ctiAvailableChanged();
    void voicemailConfigurationChanged();
    void voicemailStatusChanged();
    void parkingConfigurationChanged();

    // Handled by the application (folders above this one): transfer the current call to the address, look the
    // caller up in the CRM and open the record, show the desk-phone ringing notice in the system tray.
    void transferCurrentCallRequested(const QString &address);
    void crmLookupRequested(const QString &number);
    void deskPhoneRingingNotice(const QString &title, const QString &message);
    // A phonebook document was accepted and handed to the friend list (tests follow the downloads with it).
    void phonebookApplied(int entries);

private:
    static void readConfiguration(QPointer<RemotePhonebookSync> owner, quint64 generation);
    static void syncPhonebookFriends(const QList<PhonebookEntry> &entries);
    void postPhonebookToCore(const QList<PhonebookEntry> &entries);
    void onPhonebookReply(QNetworkReply *reply);
    void onBlfReply(QNetworkReply *reply);
    void replaceBlfSubscriptions(const QList<BlfEntry> &rows);
    // SIP-core thread: subscribes to the member's dialogs (in place of a subscription it had).
    static void subscribeMember(QPointer<RemotePhonebookSync> owner, const std::shared_ptr<BlfSubscriptionState> &state,
                                const QString &blfAddress, quint64 generation);
    // SIP-core thread: keeps a subscription that could not be sent for when an account registers (or the SIP core
    // turns on, or another account becomes the default), and sends the waiting ones then.
    static void sendWhenAnAccountRegisters(const UnsentSubscription &unsent,
                                           const std::shared_ptr<BlfSubscriptionState> &state);
    static void sendUnsent(const std::weak_ptr<BlfSubscriptionState> &weak);
    // A subscription ended: made again after a while; refused (never taken by the PBX), not after the last refusal.
    void scheduleResubscription(const QString &blfAddress, quint64 generation, bool refused);
    // An account registered: the subscriptions the PBX refused until they were no longer asked are asked again.
    void watchRegistrations();
    void askRefusedAgain();
    void clearBlfSubscriptions();
    void updateBlfStatus(const QString &address, const QString &status, const QString &remoteUser);
    void notifyDeskPhoneRinging(const BlfEntry &row, const QString &remoteUser);
    // SIP-core thread: the request recorded in the configuration once its code is dialled.
    static void recordDndRequest(bool target);
    // GUI thread: the request state once a DND request is over on the SIP-core thread.
    void finishDndRequest(quint64 generation, bool pending, bool requested);
    // SIP-core thread: a DND request whose code is dialled (its serial, the state it replaces), recorded and followed
    // until the PBX answers or refuses it.
    static void dialledDndRequest(QPointer<RemotePhonebookSync> owner, quint64 generation,
                                  const std::shared_ptr<talvio::Call> &call,
                                  const std::shared_ptr<DndWaitingState> &state, quint64 serial, bool target,
                                  bool previousPending, bool previousRequested);
    static void watchDndCall(QPointer<RemotePhonebookSync> owner, quint64 generation,
                             const std::shared_ptr<talvio::Call> &call, const std::shared_ptr<DndWaitingState> &state,
                             quint64 serial, bool previousPending, bool previousRequested);
    void connectMessageWaiting();
    void applyMessageWaiting(bool waiting, int newMessageCount);
    QString cachePathFor(const QUrl &url) const;

    TeamFilterProxy *mTeamView = nullptr;
    TeamPictureStore *mTeamPictures = nullptr;
    BoundedNetworkAccessManager mNetwork;

public:
    QTimer phonebookTimer;
    QTimer blfTimer;

private:
    QNetworkReply *mPhonebookReply = nullptr;
    QNetworkReply *mDirectoryReply = nullptr;
    QList<BlfEntry> mRows;
    std::shared_ptr<BlfSubscriptionState> mSubscriptionState;
    std::shared_ptr<DndWaitingState> mDndWaiting = std::make_shared<DndWaitingState>();
    bool mBlfEnabled = false;
    bool mBlfLoading = false;
    QString mPhonebookUrl;
    int mRefreshSeconds = 3600;
    QString mLastLoadedCachePath;
    QHash<QString, qint64> mAttemptTimes;
    QString mDirectoryUrl, mTenantCode, mSipDomain;
    QString mDndEnableCode, mDndDisableCode;
    QSet<QString> mFavourites;
    QSet<QString> mRingingNotified;
    bool mDndAvailable = false, mDndActive = false, mDndRequestPending = false, mDndRequestedActive = false,
         mDndRequestBusy = false, mCtiAvailable = false;
    QString mCtiSourceExtension;
    bool mVoicemailEnabled = false;
    QString mVoicemailAccessCode;
    bool mVoicemailWaiting = false;
    int mVoicemailCount = 0;
    bool mMwiConnected = false;
    bool mRegistrationsWatched = false;
    QString mParkCodePrefix, mPickupCodePrefix;
    QStringList mParkingSlots;
    DirectoryCredential mCredential;
    std::shared_ptr<std::atomic<quint64>> mCurrentGeneration;
    quint64 mConfigGeneration = 0;
    quint64 mBlfGeneration = 0;
    QHash<QString, int> mResubscribeAttempts;
    QHash<QString, int> mRefusals; // of each member's subscription, in a row
    static int sResubscribeDelayMs;
};
