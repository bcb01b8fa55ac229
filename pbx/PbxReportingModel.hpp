#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QStringList>
#include <QUrl>

class PbxConnection;
class QNetworkReply;

// The tenant's call report (JSON, "/simplecdrs") and queue history (CSV, the queue log) over the last historyDays
// days, each call attributed to an extension or a queue, merged newest first, filtered by scope, direction, status and
// text, summed up, and exported as a CSV file in the user's documents folder.
class PbxReportingModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterChanged)
    Q_PROPERTY(QString scope READ getScope WRITE setScope NOTIFY filterChanged)
    Q_PROPERTY(QString directionFilter READ getDirectionFilter WRITE setDirectionFilter NOTIFY filterChanged)
    Q_PROPERTY(QString statusFilter READ getStatusFilter WRITE setStatusFilter NOTIFY filterChanged)
    Q_PROPERTY(int historyDays READ getHistoryDays WRITE setHistoryDays NOTIFY filterChanged)
    Q_PROPERTY(int totalCalls READ getTotalCalls NOTIFY summaryChanged)
    Q_PROPERTY(int answeredCalls READ getAnsweredCalls NOTIFY summaryChanged)
    Q_PROPERTY(int unansweredCalls READ getUnansweredCalls NOTIFY summaryChanged)
    Q_PROPERTY(int abandonedCalls READ getAbandonedCalls NOTIFY summaryChanged)
    Q_PROPERTY(int inboundCalls READ getInboundCalls NOTIFY summaryChanged)
    Q_PROPERTY(int outboundCalls READ getOutboundCalls NOTIFY summaryChanged)
    Q_PROPERTY(int internalCalls READ getInternalCalls NOTIFY summaryChanged)
    Q_PROPERTY(int totalTalkSeconds READ getTotalTalkSeconds NOTIFY summaryChanged)
    Q_PROPERTY(double answerRate READ getAnswerRate NOTIFY summaryChanged)

public:
    enum Roles {
        StartedRole = Qt::UserRole + 1,
        DirectionRole,
        CallerRole,
        CallerNameRole,
        DialedRole,
        StatusRole,
        DurationRole,
        TalkRole,
        ResourceTypeRole,
        ResourceRole,
        AnsweredByRole,
    };

    struct ReportRow {
        QDateTime started;
        QString direction;
        QString caller;
        QString callerName;
        QString dialed;
        QString status;
        int duration = 0;
        int talk = 0;
        QString resourceType;
        QString resource;
        QString answeredBy;
        QString callId;
    };

    struct Snapshot {
        QString apiUrl;
        QByteArray apiKey;
        QString tenant;
    };

    explicit PbxReportingModel(QObject *parent = nullptr);
    ~PbxReportingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isAvailable() const { return mAvailable; }
    bool isLoading() const { return mLoading; }
    QString getErrorMessage() const { return mErrorMessage; }
    QString getFilterText() const { return mFilterText; }
    QString getScope() const { return mScope; }
    QString getDirectionFilter() const { return mDirectionFilter; }
    QString getStatusFilter() const { return mStatusFilter; }
    int getHistoryDays() const { return mHistoryDays; }
    void setFilterText(const QString &text);
    void setScope(const QString &scope);
    void setDirectionFilter(const QString &direction);
    void setStatusFilter(const QString &status);
    void setHistoryDays(int days);
    int getTotalCalls() const;
    int getAnsweredCalls() const;
    int getUnansweredCalls() const;
    int getAbandonedCalls() const;
    int getInboundCalls() const;
    int getOutboundCalls() const;
    int getInternalCalls() const;
    int getTotalTalkSeconds() const;
    double getAnswerRate() const;
    QUrl getReportUrl() const { return mReportUrl; }
    QUrl getQueueUrl() const { return mQueueUrl; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setReportFilters(const QString &scope, const QString &direction, const QString &status);
    // Writes the shown rows to a new CSV file in the documents folder; its path, or empty (exportFailed says why).
    Q_INVOKABLE QString exportCsv();

    void onCoreStartedChanged(bool started);
    void reloadConfiguration();

    // Parsing, for the tests as well.
    static QList<ReportRow> parseCallReportRows(const QJsonArray &elements);
    static QList<ReportRow> parseQueueHistoryRows(const QByteArray &body);
    static QStringList splitCsvLine(const QString &line);
    // A CSV field: quotes doubled, the whole quoted; a value that a spreadsheet would read as a formula (starting
    // with = + - @, a tab or a carriage return) is kept as text with an apostrophe in front.
    static QString quoteCsvField(const QString &value);

signals:
    void availableChanged();
    void loadingChanged();
    void errorMessageChanged();
    void filterChanged();
    void summaryChanged();
    void exportCompleted(QString path);
    void exportFailed(QString message);

private:
    void reset();
    void applyConfiguration(const Snapshot &snapshot);
    void onCallReportFinished(QNetworkReply *reply);
    void requestQueueHistory();
    void onQueueHistoryFinished(QNetworkReply *reply);
    // The end of a refresh: the one asked for meanwhile starts, or the loading ends.
    void finishRefresh();
    bool parseCallReport(QNetworkReply *reply);
    void parseQueueHistory(QNetworkReply *reply);
    void rebuildRows();
    void applyFilters();
    void changeFilter(QString &filter, const QString &value);
    void setLoading(bool loading);
    void setErrorMessage(const QString &message);

    PbxConnection *mConnection = nullptr;
    QNetworkReply *mCurrentReply = nullptr;
    QList<ReportRow> mAllRows;
    QList<ReportRow> mCdrRows;
    QList<ReportRow> mQueueRows;
    QList<ReportRow> mFilteredRows;
    QUrl mReportUrl;
    QUrl mQueueUrl;
    QByteArray mApiKey;
    QString mTenant;
    QString mFilterText;
    QString mScope = QStringLiteral("All");
    QString mDirectionFilter = QStringLiteral("All");
    QString mStatusFilter = QStringLiteral("All");
    QString mErrorMessage;
    int mHistoryDays = 7;
    // A refresh was asked for while one ran.
    bool mRefreshPending = false;
    bool mAvailable = false;
    bool mLoading = false;
};
