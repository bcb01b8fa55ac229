#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QUrl>

class PbxConnection;
class QNetworkReply;

// Visual voicemail: the messages of the user's voicemail box on the tenant's PBX, newest first, with the unread
// count; a message's audio downloaded into the cache for playback, and the message marked read on the PBX once a real
// audio file is in. The mailbox comes from the PBX's message-waiting reports ("Message-Account"), else the
// provisioned settings ("brevane_voicemail"), else the PBX's extension directory.
class PbxVoicemailModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool playbackLoading READ isPlaybackLoading NOTIFY playbackLoadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString playbackSource READ getPlaybackSource NOTIFY playbackSourceChanged)
    Q_PROPERTY(int unreadCount READ getUnreadCount NOTIFY unreadCountChanged)

public:
    enum Roles {
        CallerNameRole = Qt::UserRole + 1,
        CallerNumberRole,
        ReceivedTextRole,
        DurationTextRole,
        MessageIdRole,
        IsReadRole,
    };

    struct VoicemailMessage {
        QString callerName;
        QString callerNumber;
        QString receivedText;
        QString durationText;
        QString messageId;
        QDateTime received;
        bool isRead = false;
    };

    struct Snapshot {
        QString apiUrl;
        QString tenant;
        QString mailbox;
        QString sipUsername;
        QByteArray apiKey;
    };

    explicit PbxVoicemailModel(QObject *parent = nullptr);
    ~PbxVoicemailModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isAvailable() const { return mAvailable; }
    bool isLoading() const { return mLoading; }
    bool isPlaybackLoading() const { return mPlaybackLoading; }
    QString getErrorMessage() const { return mErrorMessage; }
    QString getPlaybackSource() const { return mPlaybackSource; }
    int getUnreadCount() const { return mUnreadCount; }
    QString getMailbox() const { return mMailbox; }
    QUrl getProxyApiUrl() const { return mProxyApiUrl; }

    Q_INVOKABLE void refresh();
    // Downloads the row's audio; a download already under way for another message is given up for this one.
    Q_INVOKABLE void requestPlayback(int row);
    Q_INVOKABLE void clearPlayback();
    // The row of the message, -1 when the list does not hold it.
    Q_INVOKABLE int indexOfMessage(const QString &messageId) const;

    void onCoreStartedChanged(bool started);
    void reloadConfiguration();
    void onMessageWaitingMailboxChanged(const QString &mailbox);

    // Reply parsing, shared with the extension lookup.
    static QString firstJsonText(const QJsonObject &object, const QStringList &keys);
    static int firstJsonInteger(const QJsonObject &object, const QStringList &keys);
    // The record array of a reply; found is false when the document holds none.
    static QJsonArray jsonRecordList(const QJsonDocument &document, bool *found = nullptr);
    // A "|" table whose header names "Msgid" and "CallerID"; recognised is false for anything else.
    static QJsonArray parseTextListing(const QByteArray &body, bool *recognised);
    static QDateTime parseReceivedTime(const QJsonObject &record);
    // A row of a record; false for a record without a message id.
    static bool buildRow(const QJsonObject &record, VoicemailMessage *row);
    // The cache file of a message: <cache>/voicemail/brevane-voicemail-<20 hex of SHA-256(tenant/mailbox/id)>.wav.
    static QString cacheFilePath(const QString &tenant, const QString &mailbox, const QString &messageId);

signals:
    void availableChanged();
    void loadingChanged();
    void playbackLoadingChanged();
    void errorMessageChanged();
    void playbackSourceChanged();
    void unreadCountChanged();
    void playbackError(QString message);

private:
    // Removes the cache's older audio files beyond its bounds, never keep (the file just downloaded).
    static void pruneAudioCache(const QString &keep);
    void resetState();
    void readSettings();
    void applyConfiguration(const Snapshot &snapshot);
    void updateAvailability();
    void requestMailboxLookup();
    void sendMailboxLookup(const QUrl &url);
    void handleMailboxLookupReply(QNetworkReply *reply);
    QUrl buildRequestUrl(const QString &action, const QString &messageId) const;
    void handleListReply(QNetworkReply *reply);
    void handlePlaybackReply(QNetworkReply *reply, const QString &messageId);
    void markRead(const QString &messageId);
    void handleMarkReadReply(QNetworkReply *reply, const QString &messageId);
    void updateUnreadCount();
    void setLoading(bool loading);
    void setPlaybackLoading(bool loading);
    void setErrorMessage(const QString &message);

    PbxConnection *mConnection = nullptr;
    // The SIP core's model whose message-waiting reports reach this model.
    QPointer<QObject> mMwiSource;
    QNetworkReply *mListReply = nullptr;
    QNetworkReply *mPlaybackReply = nullptr;
    QNetworkReply *mLookupReply = nullptr;
    QList<VoicemailMessage> mRows;
    QUrl mProxyApiUrl;
    QUrl mOpenApiUrl;
    QByteArray mApiKey;
    QString mTenant;
    QString mMailbox;
    // The mailbox of the last message-waiting report, which outranks the settings until the next reload.
    QString mReportedMailbox;
    QString mSipUsername;
    QString mErrorMessage;
    QString mPlaybackSource;
    QString mPlaybackFilePath;
    // The cache files this model wrote, each with the message it holds (its id, time, caller and length): a file is
    // played again only for that message, since the PBX may give a message's id to another later.
    QHash<QString, QString> mCachedAudio;
    int mUnreadCount = 0;
    bool mAvailable = false;
    bool mLoading = false;
    bool mPlaybackLoading = false;
};
