#pragma once

#include "pbx/PbxApi.hpp"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <atomic>
#include <memory>

class PbxConnection;
class QNetworkReply;

// Copies the SMS history that the tenant's PBX holds for the user's extension into the SIP core's one-to-one chat
// rooms: every message the local history lacks is stored (never sent) with the PBX's time and direction, marked
// delivered and read, and tagged "pbx-sms:<PBX row id>", so that later runs recognise it. Runs when the core starts,
// when the default account changes, every 300 s and when the conversations page asks.
class PbxChatSyncModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(int importedCount READ getImportedCount NOTIFY importedCountChanged)

public:
    // One row of the PBX's history, the parties without the tenant suffix.
    struct Entry {
        QString id;
        QString date;
        QString from;
        QString to;
        QString body;
    };

    struct Snapshot {
        QString apiUrl;
        QByteArray apiKey;
        QString tenant;
        QString extension;
        QString sipDomain;
    };

    // The work handed to the SIP-core thread: the rows to import and copies of what they need.
    struct ImportJob {
        QPointer<PbxChatSyncModel> model;
        std::shared_ptr<std::atomic_bool> alive;
        quint64 generation = 0;
        QList<Entry> entries;
        QString extension;
        QString sipDomain;
        QString tenant;
    };

    explicit PbxChatSyncModel(QObject *parent = nullptr);
    ~PbxChatSyncModel() override;

    bool isAvailable() const { return mAvailable; }
    bool isLoading() const { return mLoading; }
    QString getErrorMessage() const { return mErrorMessage; }
    int getImportedCount() const { return mImportedCount; }
    QUrl getEndpoint() const { return mEndpoint; }
    QString getExtension() const { return mExtension; }

    Q_INVOKABLE void refresh();

    void onCoreStartedChanged(bool started);
    void onDefaultAccountChanged();

    // The connection of the settings: the identity's user name (without the tenant suffix) replaces
    // "source_extension" even when empty, then "source_account" without the tenant suffix; the identity's domain,
    // else "brevane_blf"/"sip_domain".
    static Snapshot resolve(const PbxApi::Settings &settings);
    // Whether a party of the PBX's history can name a chat peer: a phone number or extension (digits, an optional
    // leading "+"). Anything else (a user name, an address, an alphanumeric sender) could put a message into another
    // person's conversation.
    static bool isPhoneNumber(const QString &party);

    // GUI thread: the end of an import of the generation, with the number of messages it stored.
    void finishImportOf(quint64 generation, int count);

signals:
    void availableChanged();
    void loadingChanged();
    void errorMessageChanged();
    void importedCountChanged();
    void syncFinished(int importedCount);

private:
    void reset();
    void applySettings(const Snapshot &snapshot);
    void handleReply(QNetworkReply *reply);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);

    // SIP-core thread.
    static void importMessages(std::shared_ptr<ImportJob> job);

    PbxConnection *mConnection = nullptr;
    QUrl mEndpoint;
    QByteArray mApiKey;
    QString mTenant;
    QString mExtension;
    QString mSipDomain;
    QString mErrorMessage;
    bool mAvailable = false;
    bool mLoading = false;
    int mImportedCount = 0;
    QNetworkReply *mPendingReply = nullptr;
};
