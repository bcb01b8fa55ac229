#pragma once

#include "provisioning/UpdateManifest.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QCryptographicHash>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QSaveFile;
class QUrl;

// Keeps the application up to date: fetches the update manifest on a schedule or when the user asks, downloads the
// offered package (the program's own Debian package) into a staging file, checks its size, SHA-256 and the
// publisher's signature, and once installation is requested and no call runs hands it to the updater program and
// quits. The updater installs it through the update service. Lives on the GUI thread.
// The manifest: provisioning/UpdateManifest.hpp.
class UpdateManager : public QObject {
    Q_OBJECT

public:
    using ManifestParseResult = ::ManifestParseResult;
    using UpdateManifest = ::UpdateManifest;

    enum class MessageIcon { Information, Warning };

    static constexpr qint64 MaxManifestBytes = MaxUpdateManifestBytes;
    static constexpr int ManifestTimeoutMs = 30000;
    static constexpr int DownloadTimeoutMs = 1800000;
    static constexpr int CallWaitMs = 30000;
    static constexpr int StaleCopyDays = 7;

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
    // Whether calls run as the interface sees them, installed by the application (no probe: calls count as running).
    void setActiveCallsProbe(std::function<bool()> probe);

    static ManifestParseResult parseManifest(const QByteArray &body, const QString &runningVersion,
                                             UpdateManifest &manifest) {
        return parseUpdateManifest(body, runningVersion, manifest);
    }
    // Deletes the stale updater copies of the folder: "BrevaneUpdater-<uuid>" (any letter case), no link, older than
    // 7 days at `now`, and not the program of a running process (names in lower case). The number deleted.
    static int removeStaleUpdaters(const QString &folder, const QSet<QString> &runningNames, const QDateTime &now);
    // The program names of the running processes, in lower case; nothing when the process list cannot be read.
    static std::optional<QSet<QString>> runningProgramNames();

    void appendUpdateLog(const QString &line) const;
    bool isUpdateInProgress() const;

    qint64 getCoreSerial() const;

protected:
    // Shows the program's own notice in its main window, and returns at once.
    virtual void showMessage(MessageIcon icon, const QString &title, const QString &text);
    // Whether the manifest may be fetched from this address (HTTPS only).
    virtual bool acceptsManifestUrl(const QUrl &url) const;
    virtual void showUpdatePrompt();
    virtual void startDownload();
    virtual void tryInstall();
    // Quits the application once the updater has started.
    virtual void quitApplication();

    void onManifestReplyFinished(QNetworkReply *reply);
    bool writeDownloadChunk(QNetworkReply *reply);
    void onDownloadFinished(QNetworkReply *reply);
    void startInstallerVerification();
    void onInstallerVerificationFinished(const QString &path, qint64 serial, bool ok, const QString &publisher,
                                         const QString &reason);
    void rejectUpdate(const QString &reason);
    bool hasActiveCalls() const;
    void queryCoreIdle();
    void onCoreIdleResult(bool idle, qint64 serial);
    void startUpdater();
    // The text of the offer box.
    QString offerText() const;

    BoundedNetworkAccessManager network;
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
    QString expectedSignature;
    QString stagedInstallerPath;
    QString logPath;
    QString releaseNotes;
    QString downloadError;
    // The publisher key that packages must be signed with (the one installed with the program).
    QString publisherKeyPath;
    // The updater installed with the program, copied for each hand-over.
    QString installedUpdaterPath;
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
    std::function<bool()> activeCallsProbe;

private:
    static void readConfiguration(QPointer<UpdateManager> manager, qint64 serial);
    static void cleanStaleUpdaterCopies(const QString &folder);
};
