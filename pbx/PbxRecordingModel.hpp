#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>

class PbxConnection;
class QNetworkReply;
class QTemporaryDir;

namespace talvio {
class Core;
}

// The PBX's recordings of the user's answered calls over the last 30 days, newest first (at most 100, each probed
// for its audio before it is listed), searchable; a recording downloaded into a private temporary folder for
// playback; and AI insights (a transcript and a summary) made through the AI-insights portal first and, where the
// settings allow, the hosted AI service directly, kept per recording and handed to the CRM.
class PbxRecordingModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool playbackLoading READ isPlaybackLoading NOTIFY playbackLoadingChanged)
    Q_PROPERTY(QString errorMessage READ getErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString filterText READ getFilterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(QString playbackSource READ getPlaybackSource NOTIFY playbackSourceChanged)
    Q_PROPERTY(bool aiConfigured READ isAiConfigured NOTIFY aiConfigurationChanged)
    Q_PROPERTY(bool aiTranscriptionEnabled READ isAiTranscriptionEnabled NOTIFY aiConfigurationChanged)
    Q_PROPERTY(bool aiSummaryEnabled READ isAiSummaryEnabled NOTIFY aiConfigurationChanged)
    Q_PROPERTY(bool aiBusy READ isAiBusy NOTIFY aiBusyChanged)
    Q_PROPERTY(QString aiTranscript READ getAiTranscript NOTIFY aiResultChanged)
    Q_PROPERTY(QString aiSummary READ getAiSummary NOTIFY aiResultChanged)
    Q_PROPERTY(bool aiInsightsKept READ hasShownInsights NOTIFY aiResultChanged)

public:
    enum Roles {
        NumberRole = Qt::UserRole + 1,
        NameRole,
        DirectionRole,
        DirectionTextRole,
        StartTextRole,
        DurationTextRole,
        UniqueIdRole,
    };

    struct RecordingRow {
        QString number;
        QString name;
        QString direction;
        QString startText;
        QString durationText;
        QString uniqueId;
        QDateTime start;
        int billsec = 0;
    };

    struct AiInsights {
        QString transcript;
        QString summary;
    };

    // What the settings read on the SIP-core thread gives ("brevane_cti", "brevane_ai", the user's AI preferences).
    struct Configuration {
        QString apiUrl;
        QByteArray apiKey;
        QString tenant;
        QString extension;
        QUrl aiBaseUrl;
        QByteArray aiKey;
        QString transcriptionModel;
        QString summaryModel;
        bool transcriptionPreference = false;
        bool summaryPreference = false;
        bool allowDirectFallback = false;
        // The AI-insights portal under which "ai-insights.php" lies, and the tenant's credential for it.
        QUrl insightsBaseUrl;
        QByteArray insightsKey;
    };

    explicit PbxRecordingModel(QObject *parent = nullptr);
    ~PbxRecordingModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isAvailable() const { return mAvailable; }
    bool isLoading() const { return mLoading; }
    bool isPlaybackLoading() const { return mPlaybackLoading; }
    QString getErrorMessage() const { return mErrorMessage; }
    QString getFilterText() const { return mFilterText; }
    void setFilterText(const QString &text);
    QString getPlaybackSource() const { return mPlaybackSource; }
    bool isAiConfigured() const { return mAiConfigured; }
    bool isAiTranscriptionEnabled() const { return mAiTranscriptionEnabled; }
    bool isAiSummaryEnabled() const { return mAiSummaryEnabled; }
    bool isAiBusy() const { return mAiBusy; }
    QString getAiTranscript() const { return mAiTranscript; }
    QString getAiSummary() const { return mAiSummary; }
    QString getExtension() const { return mExtension; }
    QUrl getRecordingsUrl() const { return mRecordingsUrl; }
    QUrl getProxyUrl() const { return mProxyUrl; }

    Q_INVOKABLE void refresh();
    // Downloads the row's recording; a download still under way for another one is given up for this one.
    Q_INVOKABLE void requestPlayback(int row);
    Q_INVOKABLE void clearPlayback();
    Q_INVOKABLE void setAiTranscriptionEnabled(bool enabled);
    Q_INVOKABLE void setAiSummaryEnabled(bool enabled);
    Q_INVOKABLE void saveAiSettings();
    Q_INVOKABLE void generateAiInsights(int row);
    Q_INVOKABLE void clearAiInsights();
    // Forgets the AI insights shown (those of the recording the last interactive job was for): this computer's
    // copy goes, kept and in memory, and the texts shown are cleared; the automatic processing does not make them
    // again (the user's request does). What the CRM was given stays there. When the settings file cannot be
    // written, nothing is forgotten and aiInsightsNotForgotten says so.
    Q_INVOKABLE void forgetAiInsights();
    // Whether the insights shown are kept on this computer (forgetAiInsights has something to forget).
    bool hasShownInsights() const { return !mShownInsightsId.isEmpty(); }
    // The row of the recording, -1 when the list does not show it.
    Q_INVOKABLE int indexOfRecording(const QString &uniqueId) const;

    void onCoreStartedChanged(bool started);
    void reloadConfiguration();

    // SIP-core thread: the settings and the preferences of the default account's user.
    static Configuration readConfiguration(const std::shared_ptr<talvio::Core> &core);
    // The download address of a recording (probe, playback and AI download).
    QUrl playRecordingUrl(const QString &uniqueId) const;
    // The hosted AI service's endpoint under the base address ("/audio/transcriptions", "/responses").
    static QUrl aiEndpoint(const QUrl &base, const QString &path);
    // The rows of the call records: the user's calls (by extension, with or without the tenant suffix), one per
    // unique id, newest first, at most 100.
    static QList<RecordingRow> parseRecordings(const QJsonArray &records, const QString &extension,
                                               const QString &tenant);
    // The text of a summary reply: "output_text", else the "output_text" contents of "output".
    static QString summaryText(const QJsonObject &reply);
    // The private folder of the downloaded recordings (made on first use, removed with the model).
    QString temporaryFolder();

    // Stored insights are kept as long as their recording can be listed (the last 30 days), and at most this many for
    // each tenant and extension, the newest: the settings do not gather the user's transcripts for ever.
    static constexpr int InsightsDays = 31;
    static constexpr int MaxStoredInsights = 200;
    // Removes the stored insights of every tenant and extension beyond the bounds; an entry an earlier build stored
    // without its time is taken as stored now. Keeps the file private.
    static void forgetOldAiInsights(const QDateTime &now = QDateTime::currentDateTimeUtc());

signals:
    void availableChanged();
    void loadingChanged();
    void playbackLoadingChanged();
    void errorMessageChanged();
    void filterTextChanged();
    void playbackSourceChanged();
    void playbackError(QString message);
    void aiConfigurationChanged();
    void aiBusyChanged();
    void aiResultChanged();
    void aiError(QString message);
    void aiInsightsNotForgotten(QString message);
    // Finished insights of a recording, for the CRM (reportErrors: the user asked for them).
    void aiInsightsReady(QString phone, QDateTime started, int durationSeconds, bool incoming, QString transcript,
                         QString summary, bool reportErrors);

private:
    void reset();
    void applyConfiguration(const Configuration &configuration);
    void publishRows();
    void queryRecordings(const QString &phone);
    void handleRecordingsReply(QNetworkReply *reply);
    void finishQueries();
    void probeRecording(const RecordingRow &row, int sequence);
    void probeFinished(int sequence);
    void handlePlaybackReply(QNetworkReply *reply);

    // AI.
    void scheduleAutoAi();
    void processNextAutoAi();
    void startAiJob(const RecordingRow &row, bool automatic);
    void downloadAiAudio(const RecordingRow &row);
    void onAiAudioDownloaded(QNetworkReply *reply, const RecordingRow &row);
    void uploadToAiPortal(const QByteArray &audio, const QString &fileName, const QString &uniqueId);
    void onAiPortalFinished(QNetworkReply *reply, const QByteArray &audio, const QString &fileName,
                            const QString &uniqueId);
    void requestTranscription(const QByteArray &audio, const QString &fileName, const QString &uniqueId);
    void onTranscriptionFinished(QNetworkReply *reply, const QString &uniqueId);
    void requestSummary(const QString &transcript, const QString &uniqueId);
    void onSummaryFinished(QNetworkReply *reply, const QString &uniqueId, const QString &transcript);
    // Whether the reply is the AI job's; a stale one is deleted. A taken one is forgotten and deleted later.
    bool takeAiReply(QNetworkReply *reply);
    void completeAiJob(const QString &uniqueId, const QString &transcript, const QString &summary, bool show);
    void failAiJob(const QString &message);
    bool loadStoredAiInsights(const QString &uniqueId);
    // Whether the user forgot the recording's kept insights (and asked for none since).
    bool isForgottenAiInsights(const QString &uniqueId) const;
    void storeAiInsights(const QString &uniqueId);
    void sendAiInsightsToCrm(const QString &uniqueId);
    QString aiSettingsGroup(const QString &uniqueId) const;

    void setLoading(bool loading);
    void setErrorMessage(const QString &message);
    void setPlaybackLoading(bool loading);
    void setAiBusy(bool busy);

    PbxConnection *mConnection = nullptr;
    QTimer mAutoAiTimer;
    QNetworkReply *mQueryReply = nullptr;
    QJsonArray mAccumulatedResults;
    QStringList mPhoneQueue;
    bool mReceivedArray = false;
    QNetworkReply *mPlaybackReply = nullptr;
    QList<RecordingRow> mAllRows;
    QList<RecordingRow> mVisibleRows;
    QUrl mRecordingsUrl;
    QUrl mProxyUrl;
    QByteArray mApiKey;
    QString mTenant;
    QString mExtension;
    QString mFilterText;
    QString mErrorMessage;
    QString mPlaybackSource;
    QString mTempFilePath;
    std::unique_ptr<QTemporaryDir> mTemporaryFolder;
    QUrl mAiBaseUrl;
    QByteArray mAiKey;
    QString mTranscriptionModel;
    QString mSummaryModel;
    QUrl mInsightsBaseUrl;
    QByteArray mInsightsKey;
    QString mAiTranscript;
    QString mAiSummary;
    // The recording whose kept insights mAiTranscript and mAiSummary show; empty while nothing kept is shown.
    QString mShownInsightsId;
    QHash<QString, AiInsights> mInsightsCache;
    QSet<QString> mAutoAiTried;
    QNetworkReply *mAiReply = nullptr;
    int mProbeSequence = 0;
    int mPendingProbes = 0;
    QList<RecordingRow> mProbeQueue;
    bool mAvailable = false;
    bool mLoading = false;
    bool mPlaybackLoading = false;
    bool mAiConfigured = false;
    bool mAiTranscriptionEnabled = false;
    bool mAiSummaryEnabled = false;
    bool mAiBusy = false;
    bool mAiJobAutomatic = false;
    bool mAllowDirectFallback = false;
    bool mRefreshPending = false;
};
