#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QUrl>

class PbxConnection;
class QNetworkReply;

// The calls that the tenant's PBX recorded for the user's extension over the last 30 days and today, newest first,
// for the calls tab (which shows them instead of the local history while the model is available). Reads its
// connection from the provisioned settings (PbxApi), asks the PBX's "/simplecdrs" when it becomes available, every
// 300 s and when the page asks, with one request in flight, and filters the rows by text.
class PbxCallHistoryModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)

public:
    enum Roles {
        NumberRole = Qt::UserRole + 1,
        NameRole,
        DirectionRole,
        DirectionTextRole,
        StatusRole,
        StatusTextRole,
        StartTextRole,
        DurationTextRole,
        MissedRole,
        UniqueIdRole,
    };

    struct Entry {
        QString number;
        QString name;
        QString direction;
        QString status;
        QString startText;
        QString durationText;
        QString uniqueId;
        bool missed = false;
        QDateTime started; // invalid when the PBX gave no readable start
    };

    // What the settings read on the SIP-core thread gives.
    struct Snapshot {
        QString apiUrl;
        QByteArray apiKey;
        QString tenant;
        QString extension;
    };

    explicit PbxCallHistoryModel(QObject *parent = nullptr);
    ~PbxCallHistoryModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isAvailable() const { return mAvailable; }
    bool isLoading() const { return mLoading; }
    QString getErrorMessage() const { return mErrorMessage; }
    QString getFilterText() const { return mFilterText; }
    void setFilterText(const QString &text);
    QUrl getEndpoint() const { return mEndpoint; }
    QString getExtension() const { return mExtension; }

    Q_INVOKABLE void refresh();

    void onCoreStartedChanged(bool started);
    void onDefaultAccountChanged();

    // The extension of the settings: the identity's user name without the tenant suffix, else "source_extension",
    // else the text before the first "-" of "source_account".
    static QString resolveExtension(const QString &tenant, const QString &sourceExtension, const QString &sourceAccount,
                                    bool hasIdentity, const QString &identityUser);
    // The display name that a CRM connector stored for the number (settings group "CRM/phoneNames").
    static QString lookupPhoneName(const QString &number);

signals:
    void availableChanged();
    void loadingChanged();
    void errorMessageChanged();
    void filterTextChanged();

private:
    void reset();
    void applySettings(const Snapshot &snapshot);
    void handleReply(QNetworkReply *reply);
    void applyFilter();
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);

    PbxConnection *mConnection = nullptr;
    QUrl mEndpoint;
    QByteArray mApiKey;
    QString mTenant;
    QString mExtension;
    bool mAvailable = false;
    bool mLoading = false;
    QString mErrorMessage;
    QNetworkReply *mPendingReply = nullptr;
    QList<Entry> mAllRows;
    QList<Entry> mRows;
    QString mFilterText;
};
