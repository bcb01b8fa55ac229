/*
 * Fetches an https manifest at intervals, offers a newer version to the user, downloads its
 * package and hands it to a detached copy of the updater once no call runs, then quits. The
 * download starts with the offer, before the user answers; consent (or the end of the grace
 * period) and a valid signature may come in either order and meet in tryInstall. The call list is
 * asked on the main thread and the SIP core on its own thread, whose answers come back as queued
 * calls. Two counters, coreSerial and updateSerial, mark those answers, so that one belonging to
 * an earlier core start or an earlier package is dropped. A set staged path holds off further
 * checks until the update is rejected or the program quits.
 */
#include "provisioning/UpdateManager.hpp"

#include "bridge/AppAccess.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/BaseUtils.hpp"
#include "bridge/compat/QtCompat.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "updatecommon/Installation.hpp"
#include "updatecommon/Verification.hpp"
#include "utils/RequestDialog.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QVersionNumber>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Bounds in seconds for the configured values. The upper one also keeps the conversion to
// milliseconds within an int: 604800 times 1000 is 604800000, below 2147483647.
constexpr int MinCheckIntervalSeconds = 300;
constexpr int MaxCheckIntervalSeconds = 604800;
constexpr int MinGraceSeconds = 60;
constexpr int MaxGraceSeconds = 604800;

// Matches the names startUpdater gives its copies: the prefix and a UUID without braces. It is
// anchored at both ends, so a file such as "BrevaneUpdater-old", which the wildcard of
// removeStaleUpdaters also finds, is left alone. The static object is built at the first call,
// which C++ makes safe from the pool thread too.
const QRegularExpression &staleCopyPattern() {
    static const QRegularExpression pattern(
            QStringLiteral("^BrevaneUpdater-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Creates the folder when it is missing, since opening the log or the staging file would fail
// without it. An existing folder is no error for mkpath.
QString dataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder;
}
} // namespace

// Sets up paths and timers but requests nothing: the manifest address comes from the SIP core's
// configuration, so the first check follows the core's start.
UpdateManager::UpdateManager(QObject *parent)
    : QObject(parent), network(this), checkTimer(this), deferralTimer(this), callWaitTimer(this) {
    const QString folder = dataFolder();
    logPath = QDir(folder).filePath(QStringLiteral("update.log"));
    publisherKeyPath = QString::fromStdString(update::builtInPublisherKeyPath());
    // The updater lies where the package puts it beside the program (the build folder has the same layout).
    installedUpdaterPath =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/brevanepbx/") +
                            QString::fromLatin1(update::UpdaterName));
    // The clean-up reads the whole process list and so runs in the pool. It is static and takes
    // the folder by value, so it may outlast this object.
    QThreadPool::globalInstance()->start([folder]() { cleanStaleUpdaterCopies(folder); });

    checkTimer.setSingleShot(false);
    // The grace period ends once for each offer, while the other two timers repeat: one for the
    // regular checks, one to ask again whether the calls have ended.
    deferralTimer.setSingleShot(true);
    callWaitTimer.setSingleShot(false);
    callWaitTimer.setInterval(CallWaitMs);

    connect(&checkTimer, &QTimer::timeout, this, &UpdateManager::checkForUpdate);
    connect(&deferralTimer, &QTimer::timeout, this, &UpdateManager::requestInstall);
    connect(&callWaitTimer, &QTimer::timeout, this, &UpdateManager::tryInstall);
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

UpdateManager::~UpdateManager() {
    const auto replies = network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Disconnected before the abort, because abort() emits finished at once and the handlers
        // would then run on an object that is being destroyed.
        disconnect(reply, nullptr, this, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
    manifestReply = nullptr;
    downloadReply = nullptr;
    // Discards the partial download, so that it does not take the package's final name.
    if (stagingFile) stagingFile->cancelWriting();
}

qint64 UpdateManager::getCoreSerial() const { return coreSerial; }

// Until a probe is set, hasActiveCalls answers true: without knowledge of the calls, a ready
// package waits instead of closing the program.
void UpdateManager::setActiveCallsProbe(std::function<bool()> probe) { activeCallsProbe = std::move(probe); }

// The staged path counts from the start of the download, through the verification and the wait for
// calls to end, when reply and staging file are already gone. Without it a timed check could
// replace the expected hash and size of a package that is waiting.
bool UpdateManager::isUpdateInProgress() const {
    return downloadReply || stagingFile || !stagedInstallerPath.isEmpty();
}

// The file is opened and closed for each line, since the updater is given the same path with
// --log. When it cannot be opened the line is dropped, and the update goes on without it.
void UpdateManager::appendUpdateLog(const QString &line) const {
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QTextStream stream(&file);
    stream << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) << " [app] " << line << "\n";
}

void UpdateManager::showMessage(MessageIcon icon, const QString &title, const QString &text) {
    // The program's own notice in its window, as its other messages are, not a desktop message box: the handler
    // that reports goes on at once, and the manager's timers and replies are not served from inside it.
    BaseUtils::showInformationPopup(title, text, icon != MessageIcon::Warning);
}

// Guards the first address of a check; the redirect policy of the request then refuses a redirect
// from https to http.
bool UpdateManager::acceptsManifestUrl(const QUrl &url) const {
    return url.isValid() && url.scheme() == QLatin1String("https");
}

void UpdateManager::quitApplication() { QCoreApplication::quit(); }

// The flag decides whether the check's result is shown to the user or stays quiet. When a manifest
// request is already running, checkForUpdate starts no second one, and the flag makes the running
// one report to the user who has just asked.
void UpdateManager::requestUpdateCheck(bool requestedByUser) {
    checkRequestedByUser = requestedByUser;
    if (isUpdateInProgress()) {
        checkRequestedByUser = false;
        if (requestedByUser)
            showMessage(MessageIcon::Information, tr("Update in progress"),
                        tr("An update is already downloading or waiting to install. Installation will wait until "
                           "calls have finished."));
        return;
    }
    if (manifestUrl.isEmpty()) {
        if (requestedByUser)
            showMessage(MessageIcon::Warning, tr("Update check unavailable"),
                        tr("The update service has not been configured for this application."));
        checkRequestedByUser = false;
        return;
    }
    checkForUpdate();
}

void UpdateManager::onCoreStartedChanged(bool started) {
    coreStarted = started;
    // An idle query still on its way will be dropped for its old serial and so will not clear this
    // flag; left set, it would block every later tryInstall.
    idleCheckPending = false;
    // Counted at a start and at a stop alike. With start 1, stop 2 and start 3, a configuration
    // read for serial 1 that arrives late no longer matches and is ignored.
    const qint64 serial = ++coreSerial;
    if (started) {
        QPointer<UpdateManager> guard(this);
        auto coreModel = CoreModel::getInstance();
        if (coreModel)
            QMetaObject::invokeMethod(
                    coreModel.get(), [guard, serial]() { readConfiguration(guard, serial); }, Qt::QueuedConnection);
        else
            readConfiguration(guard, serial); // No SIP-core model: the defaults apply.
    } else {
        // A stopped core ends the checks but not a package download or its verification;
        // tryInstall holds the installation back until the core runs again.
        checkTimer.stop();
        if (manifestReply) {
            QNetworkReply *reply = manifestReply;
            // Cleared and disconnected before the abort, which emits finished at once: the
            // cancelled check would otherwise be handled as a network failure.
            manifestReply = nullptr;
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
            // The aborted check reports nothing; a later automatic check must not
            // report in a box either.
            checkRequestedByUser = false;
        }
    }
}

// Runs on the SIP-core thread when there is a core model, because the configuration belongs to the
// core. The manager is merely passed through here and looked at on the main thread, where it may
// have gone meanwhile. Without a core the address stays empty, which turns the checks off, and
// both periods are 3600 seconds.
void UpdateManager::readConfiguration(QPointer<UpdateManager> manager, qint64 serial) {
    QString url;
    int interval = 3600;
    int grace = 3600;
    if (auto coreModel = CoreModel::getInstance()) {
        if (auto core = coreModel->getCore()) {
            if (auto config = core->getConfig()) {
                url = QString::fromStdString(config->getString("app", "update_manifest_url", "")).trimmed();
                interval = config->getInt("app", "update_check_interval_seconds", 3600);
                grace = config->getInt("app", "update_install_grace_seconds", 3600);
            }
        }
    }
    // The application object receives the call instead of the manager, which may be deleted at any
    // moment while this thread works.
    QObject *target = QCoreApplication::instance();
    if (!target) return;
    QMetaObject::invokeMethod(
            target,
            [manager, serial, url, interval, grace]() {
                if (manager) manager->applyConfiguration(serial, url, interval, grace);
            },
            Qt::QueuedConnection);
}

void UpdateManager::applyConfiguration(qint64 serial, const QString &url, int intervalSeconds, int graceSeconds) {
    // Drops settings read for a core that has stopped or restarted since; the restart queues a
    // read of its own.
    if (!coreStarted || serial != coreSerial) return;
    manifestUrl = url;
    installGraceSeconds = std::clamp(graceSeconds, MinGraceSeconds, MaxGraceSeconds);
    // A configured interval of 10 seconds becomes 300, so 300000 ms. The timer's first tick comes
    // after a whole interval, hence the check made directly below.
    checkTimer.start(std::clamp(intervalSeconds, MinCheckIntervalSeconds, MaxCheckIntervalSeconds) * 1000);
    checkForUpdate();
    // An installation requested while the core was stopped is taken up at once instead of at the
    // next tick of the wait timer.
    if (installRequested) tryInstall();
}

// -----------------------------------------------------------------------------
// Manifest check and offer.
// -----------------------------------------------------------------------------

void UpdateManager::checkForUpdate() {
    // One manifest request at a time, and none while an update is under way: its answer would
    // overwrite the offer that the staged package is checked against.
    if (manifestReply || manifestUrl.isEmpty() || isUpdateInProgress()) return;
    const QUrl url(manifestUrl, QUrl::TolerantMode);
    if (!acceptsManifestUrl(url)) return;
    appendUpdateLog(QStringLiteral("update check host=%1").arg(url.host(QUrl::FullyDecoded)));

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Both limits are set anew before each request, because the same network object serves the
    // package download with a different size and timeout.
    network.setMaxReplyBytes(MaxManifestBytes);
    network.setRequestTimeoutMs(ManifestTimeoutMs);
    QNetworkReply *reply = network.get(request);
    manifestReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        // A reply that is no longer the current one has been given up. The member is cleared
        // before the handling, so that a new check can start afterwards; the reply itself is
        // deleted later, as its own signal is still being delivered.
        if (manifestReply != reply) return;
        manifestReply = nullptr;
        onManifestReplyFinished(reply);
        reply->deleteLater();
    });
}

void UpdateManager::onManifestReplyFinished(QNetworkReply *reply) {
    QNetworkReply::NetworkError error = reply->error();
    // A body over the limit can be complete before the size check aborts the
    // transfer: it is refused the same way.
    if (error == QNetworkReply::NoError && reply->bytesAvailable() > MaxManifestBytes)
        error = QNetworkReply::OperationCanceledError;
    // A failed automatic check leaves a line in the program's log and waits for the next tick; a
    // message appears when the user asked.
    if (error != QNetworkReply::NoError) {
        qWarning().noquote() << "Application update check failed (network error code)" << int(error);
        if (checkRequestedByUser)
            showMessage(MessageIcon::Warning, tr("Update check failed"),
                        tr("Brevane could not check for updates. Please try again later."));
        checkRequestedByUser = false;
        return;
    }
    // The fields filled below describe one package at a time, so an answer that finds an update
    // under way is discarded.
    if (isUpdateInProgress()) {
        checkRequestedByUser = false;
        return;
    }
    UpdateManifest manifest;
    const auto result = parseManifest(reply->readAll(), QCoreApplication::applicationVersion(), manifest);
    if (result == ManifestParseResult::UpdateAvailable) {
        offeredVersion = manifest.version;
        downloadUrl = manifest.downloadUrl;
        expectedSha256 = manifest.sha256;
        expectedSignature = manifest.signature;
        expectedSize = manifest.size;
        const QUrl download(downloadUrl, QUrl::TolerantMode);
        appendUpdateLog(QStringLiteral("version offered=%1 download host=%2 filename=%3 expected size=%4 expected "
                                       "SHA-256=%5")
                                .arg(offeredVersion, download.host(QUrl::FullyDecoded),
                                     download.fileName(QUrl::FullyDecoded), QString::number(expectedSize),
                                     expectedSha256));
        releaseNotes = manifest.releaseNotes;
        // Consent belongs to one version: a request made for an earlier offer does not carry over
        // to this one.
        installRequested = false;
        promptShown = false;
        checkRequestedByUser = false;
        // The grace period runs from the offer, not from the answer. Choosing "Later" or not
        // answering leaves the timer running, and with 3600 seconds the installation is requested
        // an hour after the offer. It starts before the download, because a download that fails at
        // once stops it in rejectUpdate.
        deferralTimer.start(installGraceSeconds * 1000);
        startDownload();
        // startDownload can reject the update before it returns, when the staging file cannot be
        // opened; that clears the version, and nothing is left to offer.
        if (!offeredVersion.isEmpty()) showUpdatePrompt();
        return;
    }
    const bool requestedByUser = checkRequestedByUser;
    checkRequestedByUser = false;
    if (!requestedByUser) return;
    if (result == ManifestParseResult::UpToDate)
        showMessage(MessageIcon::Information, tr("Brevane is up to date"),
                    tr("You already have the latest version installed."));
    else
        showMessage(MessageIcon::Warning, tr("Update check failed"),
                    tr("The update service returned an invalid response."));
}

QString UpdateManager::offerText() const {
    // The grace period as it is configured: installation is requested when it ends.
    const QString until =
            QLocale().toString(QDateTime::currentDateTime().addSecs(installGraceSeconds), QLocale::ShortFormat);
    // The three texts go into one arg() call, which replaces the markers in a single pass: a "%3"
    // inside the release notes stays as it is written.
    return tr("Version %1 is available.\n\n%2\n\nInstall it now, or defer it until %3?")
            .arg(offeredVersion, releaseNotes, until);
}

void UpdateManager::showUpdatePrompt() {
    if (promptShown) return;
    // The question of the program's own window; without a window yet, it is asked at the next check.
    QQuickWindow *window = AppAccess::getMainWindow();
    if (!window) {
        qWarning().noquote() << QStringLiteral("[UpdateManager] No window to offer version %1 in").arg(offeredVersion);
        return;
    }
    promptShown = true;
    auto *question = new RequestDialog(offerText(), QString());
    QPointer<UpdateManager> guard(this);
    // Answer 1 is the accepting button. Any other answer changes nothing here, and the deferral
    // timer goes on.
    connect(question, &RequestDialog::result, this, [guard, question](int answer) {
        question->deleteLater();
        if (guard && answer == 1) guard->requestInstall();
    });
    QVariant dialog;
    QMetaObject::invokeMethod(window, "showConfirmationPopup", Q_RETURN_ARG(QVariant, dialog),
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(question)));
    auto *shown = dialog.value<QObject *>();
    // Without a dialog no answer will come, so the question is freed here, and the cleared flag
    // lets a later call ask again.
    if (!shown) {
        question->deleteLater();
        promptShown = false;
        return;
    }
    // With a title the second button accepts: "Install now", beside "Later".
    shown->setProperty("title", tr("Brevane update available"));
    shown->setProperty("firstButtonText", tr("Later"));
    shown->setProperty("secondButtonText", tr("Install now"));
}

// Reached from the accepting button and from the end of the grace period. The request is
// remembered, since the package may still be downloading or being verified;
// onInstallerVerificationFinished then calls tryInstall again.
void UpdateManager::requestInstall() {
    installRequested = true;
    tryInstall();
}

// -----------------------------------------------------------------------------
// Package download and verification.
// -----------------------------------------------------------------------------

void UpdateManager::startDownload() {
    if (isUpdateInProgress()) return;
    ++updateSerial;
    installerVerified = false;
    downloadError.clear();
    const QString staging = QDir(dataFolder()).filePath(QStringLiteral("updates"));
    QDir().mkpath(staging);
    stagedInstallerPath = QDir(staging).filePath(QStringLiteral("BrevanePBX-%1.deb").arg(offeredVersion));
    appendUpdateLog(QStringLiteral("download started filename=%1").arg(QFileInfo(stagedInstallerPath).fileName()));
    // QSaveFile writes to a temporary file and gives it the final name at the commit, so a
    // broken-off download leaves no partial package under that name.
    stagingFile = new QSaveFile(stagedInstallerPath, this);
    if (!stagingFile->open(QIODevice::WriteOnly)) {
        // Cleared before rejectUpdate, which deletes the file at this path: nothing was written in
        // this run, and a file already lying there is not its to remove.
        stagedInstallerPath.clear();
        stagingFile->deleteLater();
        stagingFile = nullptr;
        rejectUpdate(QStringLiteral("Unable to create the update staging file"));
        return;
    }
    // Hash and count grow chunk by chunk, so the remains of an earlier download would spoil both
    // checks.
    downloadHash.reset();
    bytesReceived = 0;
    QNetworkRequest request{QUrl(downloadUrl, QUrl::TolerantMode)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    network.setMaxReplyBytes(expectedSize);
    network.setRequestTimeoutMs(DownloadTimeoutMs);
    QNetworkReply *reply = network.get(request);
    downloadReply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() {
        // The abort emits finished at once, and the handler below then ends the download with the
        // reason that writeDownloadChunk stored.
        if (downloadReply == reply && !writeDownloadChunk(reply)) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
        if (downloadReply != reply) return;
        downloadReply = nullptr;
        onDownloadFinished(reply);
        reply->deleteLater();
    });
}

bool UpdateManager::writeDownloadChunk(QNetworkReply *reply) {
    // The first failure stands: later data is neither written nor allowed to replace the reason.
    if (!downloadError.isEmpty()) return false;
    if (!stagingFile) {
        downloadError = QStringLiteral("Update staging file is unavailable");
        return false;
    }
    const QByteArray data = reply->readAll();
    // Compared with what is still missing, before anything is written. With 1000 bytes expected
    // and 900 received, a chunk of 100 completes the file and one of 150 is refused.
    if (data.size() > expectedSize - bytesReceived) {
        downloadError = QStringLiteral("Downloaded installer exceeds the expected size");
        return false;
    }
    if (stagingFile->write(data) != data.size()) {
        downloadError = QStringLiteral("Unable to write the downloaded installer");
        return false;
    }
    // Count and hash advance after a complete write, so they describe the bytes handed to the
    // staging file.
    bytesReceived += data.size();
    downloadHash.addData(data);
    return true;
}

void UpdateManager::onDownloadFinished(QNetworkReply *reply) {
    // An aborted reply (cut off at the expected size, or refused as it arrived) has nothing more to read.
    if (reply->isReadable()) writeDownloadChunk(reply);
    const QString calculated = QString::fromLatin1(downloadHash.result().toHex());
    appendUpdateLog(QStringLiteral("download completed expected size=%1 actual size=%2 expected SHA-256=%3 "
                                   "calculated SHA-256=%4")
                            .arg(expectedSize)
                            .arg(bytesReceived)
                            .arg(expectedSha256, calculated));
    QString reason = downloadError;
    QSaveFile *file = stagingFile;
    // The member is cleared because the download is over; from here the local pointer must be
    // committed or cancelled, and then deleted, on each path.
    stagingFile = nullptr;
    bool committed = false;
    // The tests run in order and the first failure gives the reason. The commit comes last, so a
    // package of the wrong size or hash does not get its final name.
    if (reason.isEmpty()) {
        if (reply->error() != QNetworkReply::NoError)
            reason = QStringLiteral("Installer download failed (network error %1)").arg(int(reply->error()));
        else if (bytesReceived != expectedSize)
            reason = QStringLiteral("Downloaded installer size mismatch");
        else if (calculated.compare(expectedSha256, Qt::CaseInsensitive) != 0)
            reason = QStringLiteral("Downloaded installer SHA-256 mismatch");
        else if (!file || !(committed = commitSaveFile(*file)))
            reason = QStringLiteral("Downloaded installer could not be committed to staging");
    }
    if (file) {
        if (!committed) file->cancelWriting();
        file->deleteLater();
    }
    if (reason.isEmpty())
        startInstallerVerification();
    else
        rejectUpdate(reason);
}

void UpdateManager::startInstallerVerification() {
    const QString path = stagedInstallerPath;
    // A new serial for this verification: a rejection or a new download raises it again, and the
    // result of this one is then ignored.
    const qint64 serial = ++updateSerial;
    const QString key = publisherKeyPath;
    const QByteArray signature = QByteArray::fromBase64(expectedSignature.toLatin1());
    struct Result {
        bool ok = false;
        QString publisher;
        QString reason;
    };
    // Shared between the worker and the handler: the worker fills it, and it is read after the
    // thread has finished, so it needs no lock.
    auto result = std::make_shared<Result>();
    // The same check as the updater's and the update service's, off the GUI thread.
    QThread *thread = QThread::create([path, key, signature, result]() {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The
        // signature is checked on this descriptor, so replacing the name meanwhile does not change
        // which file is read.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            result->reason = QStringLiteral("The staged update package could not be read");
            return;
        }
        const update::SignatureCheck check = update::verifySignature(
                fd, std::vector<uint8_t>(signature.begin(), signature.end()), key.toStdString());
        ::close(fd);
        result->ok = check.valid;
        result->publisher = QString::fromStdString(check.publisher);
        if (!check.valid)
            result->reason = QStringLiteral("The update package's signature was not accepted: %1")
                                     .arg(QString::fromStdString(check.reason));
    });
    QPointer<UpdateManager> guard(this);
    connect(
            thread, &QThread::finished, this,
            [guard, path, serial, result]() {
                if (guard)
                    guard->onInstallerVerificationFinished(path, serial, result->ok, result->publisher, result->reason);
            },
            Qt::QueuedConnection);
    // The thread object deletes itself when its work ends, even if the manager has gone by then
    // and its own handler is no longer called.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void UpdateManager::onInstallerVerificationFinished(const QString &path, qint64 serial, bool ok,
                                                    const QString &publisher, const QString &reason) {
    if (serial != updateSerial || path != stagedInstallerPath) return;
    if (ok) {
        appendUpdateLog(QStringLiteral("signature result=valid publisher=\"%1\"").arg(publisher));
        installerVerified = true;
        // The user may have accepted, or the grace period ended, while the signature was being
        // checked. Otherwise the package waits for that request.
        if (installRequested) tryInstall();
        return;
    }
    const QString why = reason.isEmpty() ? QStringLiteral("Installer signature verification failed") : reason;
    appendUpdateLog(QStringLiteral("signature result=failed publisher=\"%1\" reason=\"%2\"").arg(publisher, why));
    rejectUpdate(why);
}

// The common end of a failed download or verification. It withdraws the request and stops the
// timers, and it deletes the file before forgetting its path. With the path empty,
// isUpdateInProgress is false again and the next check may offer the same version anew.
void UpdateManager::rejectUpdate(const QString &reason) {
    ++updateSerial;
    installerVerified = false;
    deferralTimer.stop();
    callWaitTimer.stop();
    idleCheckPending = false;
    appendUpdateLog(QStringLiteral("update aborted: %1").arg(reason));
    qWarning().noquote() << "Application update rejected:" << reason;
    if (!stagedInstallerPath.isEmpty()) QFile::remove(stagedInstallerPath);
    stagedInstallerPath.clear();
    offeredVersion.clear();
    installRequested = false;
    showMessage(MessageIcon::Warning, tr("Update verification failed"),
                tr("The downloaded update could not be verified and was not executed.\n\n%1\n\nThe currently "
                   "installed version is unchanged.")
                        .arg(reason));
}

// -----------------------------------------------------------------------------
// Hand-over to the updater.
// -----------------------------------------------------------------------------

bool UpdateManager::hasActiveCalls() const { return activeCallsProbe ? activeCallsProbe() : true; }

// May be called at any time and as often as wished: it does nothing until the request, the
// verified package and the finished download have come together, and a query already on its way is
// not doubled.
void UpdateManager::tryInstall() {
    if (!installRequested || !installerVerified || stagedInstallerPath.isEmpty() || downloadReply || idleCheckPending)
        return;
    // With the core stopped or a call running, the repeating timer brings control back here until
    // both have changed.
    if (!coreStarted || hasActiveCalls()) {
        if (!callWaitTimer.isActive()) callWaitTimer.start();
        return;
    }
    // Set before the query, since the answer arrives through two threads and the wait timer may
    // tick meanwhile.
    idleCheckPending = true;
    queryCoreIdle();
}

void UpdateManager::queryCoreIdle() {
    QPointer<UpdateManager> guard(this);
    // Taken when the question is asked, so that an answer from before a stop or restart of the
    // core can be told apart.
    const qint64 serial = coreSerial;
    auto answer = [guard, serial](bool idle) {
        QObject *target = QCoreApplication::instance();
        if (!target) return;
        QMetaObject::invokeMethod(
                target,
                [guard, serial, idle]() {
                    if (guard) guard->onCoreIdleResult(idle, serial);
                },
                Qt::QueuedConnection);
    };
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        // Without a core model the calls cannot be counted, which is treated as not idle: the wait
        // timer asks again later.
        answer(false);
        return;
    }
    // A call that the SIP core has and the call list not yet (one just arriving) counts too.
    QMetaObject::invokeMethod(
            coreModel.get(),
            [answer]() {
                auto model = CoreModel::getInstance();
                auto core = model ? model->getCore() : nullptr;
                answer(core && core->getCallsNb() == 0);
            },
            Qt::QueuedConnection);
}

void UpdateManager::onCoreIdleResult(bool idle, qint64 serial) {
    // The pending flag is left alone here: the change of the core has already cleared it, and a
    // newer query may have set it since.
    if (serial != coreSerial) return;
    idleCheckPending = false;
    // The call list is asked again, because a call may have begun while the answer was queued.
    if (idle && coreStarted && !hasActiveCalls()) {
        startUpdater();
        return;
    }
    if (installRequested) callWaitTimer.start();
}

void UpdateManager::startUpdater() {
    if (!installRequested || !installerVerified || stagedInstallerPath.isEmpty() || downloadReply || !coreStarted ||
        hasActiveCalls())
        return;
    callWaitTimer.stop();
    // On this and the later failures the program goes on running and the request is withdrawn, so
    // the wait timer does not repeat the attempt and its message.
    if (!QFileInfo(installedUpdaterPath).isExecutable()) {
        appendUpdateLog(QStringLiteral("helper launch failed: helper is not installed"));
        showMessage(MessageIcon::Warning, tr("Update installation failed"),
                    tr("The secure update helper is not installed. The current version will continue to run."));
        installRequested = false;
        return;
    }
    // The arguments are passed as a list and not through a shell, so a path with spaces stays one
    // argument. The expected hash, size and signature go along with the package's path.
    const QStringList arguments{QStringLiteral("--pid"),       QString::number(QCoreApplication::applicationPid()),
                                QStringLiteral("--installer"), stagedInstallerPath,
                                QStringLiteral("--sha256"),    expectedSha256,
                                QStringLiteral("--size"),      QString::number(expectedSize),
                                QStringLiteral("--signature"), expectedSignature,
                                QStringLiteral("--restart"),   QCoreApplication::applicationFilePath(),
                                QStringLiteral("--log"),       logPath};
    // A copy of its own for each hand-over: the update replaces the installed updater while the copy runs.
    const QString copy = QDir(QFileInfo(logPath).absolutePath())
                                 .filePath(QStringLiteral("BrevaneUpdater-%1")
                                                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    QFile copied(copy);
    // Each step runs if the one before it succeeded. The copy is made executable for its owner
    // alone, and it is opened because setFileTime works on an open file.
    bool prepared =
            QFile::copy(installedUpdaterPath, copy) &&
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
            copied.open(QIODevice::ReadWrite);
    if (prepared) {
        // removeStaleUpdaters judges a copy's age by this time; set to now, the age counts from
        // the hand-over, whatever time the copying gave the file.
        prepared = copied.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
        // Closed before the launch, as Linux refuses to execute a file that is still open for
        // writing.
        copied.close();
    }
    if (!prepared) {
        QFile::remove(copy);
        appendUpdateLog(QStringLiteral("helper staging failed"));
        installRequested = false;
        showMessage(MessageIcon::Warning, tr("Update installation failed"),
                    tr("The update helper could not be prepared. The app will remain open."));
        return;
    }
    appendUpdateLog(QStringLiteral("helper launch path=%1").arg(copy));
    // A detached process outlives this one. The program quits after a successful start, so a
    // failed one leaves the user with the running version.
    if (QProcess::startDetached(copy, arguments)) {
        quitApplication();
        return;
    }
    appendUpdateLog(QStringLiteral("helper launch failed"));
    QFile::remove(copy);
    showMessage(MessageIcon::Warning, tr("Update installation failed"),
                tr("The secure update helper could not be started. The current version will continue to run."));
    installRequested = false;
}

// Collects the file names of the running programs in lower case. No value means that the processes
// could not be listed, which the caller must not take for an empty list: every old copy would then
// look unused.
std::optional<QSet<QString>> UpdateManager::runningProgramNames() {
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) return std::nullopt;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (entries.isEmpty()) return std::nullopt;
    QSet<QString> names;
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) continue;
        // The program as it was started: the first argument, readable for every process.
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly)) {
            // The arguments are separated by zero bytes: "/a/BrevaneUpdater-x", "--pid", "42"
            // gives "brevaneupdater-x". Kernel threads have an empty command line and add nothing.
            const QByteArray first = commandLine.readAll().split('\0').value(0);
            if (!first.isEmpty()) names.insert(QFileInfo(QFile::decodeName(first)).fileName().toLower());
        }
        // The link adds the real file name when a process was started under another one, but it
        // can be unreadable for other users' processes. Linux appends " (deleted)" once the file
        // is removed, and without cutting that off the name would not match.
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).symLinkTarget();
        if (!program.isEmpty())
            names.insert(QFileInfo(program).fileName().remove(QStringLiteral(" (deleted)")).toLower());
    }
    return names;
}

void UpdateManager::cleanStaleUpdaterCopies(const QString &folder) {
    // Without the whole list of running programs nothing is deleted.
    if (const auto names = runningProgramNames()) removeStaleUpdaters(folder, *names, QDateTime::currentDateTimeUtc());
}

int UpdateManager::removeStaleUpdaters(const QString &folder, const QSet<QString> &runningNames, const QDateTime &now) {
    // A relative path would be resolved against the current directory, where files of the same
    // name could be deleted.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return 0;
    const QDateTime cutoff = now.addDays(-StaleCopyDays);
    int removed = 0;
    const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("BrevaneUpdater-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (file.isSymLink() || !staleCopyPattern().match(file.fileName()).hasMatch()) continue;
        const QDateTime modified = file.lastModified();
        // A copy without a readable time is kept, as is one modified exactly at the cutoff;
        // anything older goes on to the next test.
        if (!modified.isValid() || modified.toUTC() >= cutoff) continue;
        // An old copy can still be running, so its name is looked up in lower case, as
        // runningProgramNames stores it.
        if (runningNames.contains(file.fileName().toLower())) continue;
        if (QFile::remove(file.absoluteFilePath())) ++removed;
    }
    return removed;
}
