#pragma once

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;
class QSaveFile;
class QUrl;

// Keeps the application up to date: fetches the update manifest on a
// schedule or when the user asks, and takes a newer version in hand.
// Lives on the GUI thread.
class UpdateManager : public QObject {
    Q_OBJECT

public:
    enum class ManifestParseResult { Invalid = 0, UpToDate = 1, UpdateAvailable = 2 };

    struct UpdateManifest {
        QString version;
        QString downloadUrl;
        QString sha256;
        QString releaseNotes;
        qint64 size = 0;
    };

    enum class MessageIcon { Information, Warning };

    static constexpr qint64 MaxManifestBytes = 1048576;
    static constexpr int ManifestTimeoutMs = 30000;

    explicit UpdateManager(QObject *parent = nullptr);
    ~UpdateManager() override;

    // Entry of a check asked for by the application; a user-requested check
    // reports its outcome in a message box.
    void requestUpdateCheck(bool requestedByUser);
    void onCoreStartedChanged(bool started);
    // GUI thread: applies a configuration snapshot read for the given core serial.
    void applyConfiguration(qint64 serial, const QString &manifestUrl, int intervalSeconds, int graceSeconds);
    void checkForUpdate();
    void requestInstall();

    static ManifestParseResult parseManifest(const QByteArray &body, const QString &runningVersion,
                                             UpdateManifest &manifest);

    void appendUpdateLog(const QString &line) const;
    bool isUpdateInProgress() const;

    qint64 getCoreSerial() const;

protected:
    // Shows an application-modal standard box with an OK button.
    virtual void showMessage(MessageIcon icon, const QString &title, const QString &text);
    // Whether the manifest may be fetched from this address (HTTPS only).
    virtual bool acceptsManifestUrl(const QUrl &url) const;
    virtual void showUpdatePrompt();
    virtual void startDownload();
    virtual void tryInstall();

    void onManifestReplyFinished(QNetworkReply *reply);
    void rejectUpdate(const QString &reason);

    QNetworkAccessManager network;
    QTimer checkTimer;
    QTimer deferralTimer;
    QTimer callWaitTimer;
    QNetworkReply *manifestReply = nullptr;
    QNetworkReply *downloadReply = nullptr;
    QSaveFile *stagingFile = nullptr;
    QCryptographicHash downloadHash{QCryptographicHash::Sha256};
    QString manifestUrl;
    QString offeredVersion;
    QString downloadUrl;
    QString expectedSha256;
    QString stagedInstallerPath;
    QString logPath;
    QString releaseNotes;
    QString downloadError;
    qint64 expectedSize = 0;
    qint64 bytesReceived = 0;
    int installGraceSeconds = 3600;
    bool installRequested = false;
    bool promptShown = false;
    bool checkRequestedByUser = false;
    bool coreStarted = false;
    bool idleCheckPending = false;
    bool installerVerified = false;
    qint64 coreSerial = 0;
    qint64 updateSerial = 0;

private:
    static void readConfiguration(QPointer<UpdateManager> manager, qint64 serial);
};
