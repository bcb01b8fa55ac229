#include "provisioning/UpdateManager.hpp"

#include "bridge/AppContext.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <QVersionNumber>
#include <cmath>

namespace {
constexpr int MinCheckIntervalSeconds = 300;
constexpr int MaxCheckIntervalSeconds = 604800;
constexpr int MinGraceSeconds = 60;
constexpr int MaxGraceSeconds = 604800;
constexpr double MaxInstallerBytes = 1073741824.0;

const QRegularExpression &versionPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,6}(?:\\.[0-9]{1,6}){2,3}$"));
    return pattern;
}

const QRegularExpression &digestPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern;
}

QString jsonString(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}
} // namespace

UpdateManager::UpdateManager(QObject *parent)
    : QObject(parent), checkTimer(this), deferralTimer(this), callWaitTimer(this) {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dataFolder);
    logPath = QDir(dataFolder).filePath(QStringLiteral("update.log"));

    checkTimer.setSingleShot(false);
    deferralTimer.setSingleShot(true);
    callWaitTimer.setSingleShot(false);
    callWaitTimer.setInterval(30000);

    connect(&checkTimer, &QTimer::timeout, this, &UpdateManager::checkForUpdate);
    connect(&deferralTimer, &QTimer::timeout, this, &UpdateManager::requestInstall);
    connect(&callWaitTimer, &QTimer::timeout, this, &UpdateManager::tryInstall);
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

UpdateManager::~UpdateManager() {
    const auto replies = network.findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
    manifestReply = nullptr;
    downloadReply = nullptr;
    if (stagingFile) stagingFile->cancelWriting();
}

qint64 UpdateManager::getCoreSerial() const { return coreSerial; }

bool UpdateManager::isUpdateInProgress() const {
    return downloadReply || stagingFile || !stagedInstallerPath.isEmpty();
}

void UpdateManager::appendUpdateLog(const QString &line) const {
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    QTextStream stream(&file);
    stream << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) << " [app] " << line << "\n";
}

void UpdateManager::showMessage(MessageIcon icon, const QString &title, const QString &text) {
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool UpdateManager::acceptsManifestUrl(const QUrl &url) const {
    return url.isValid() && url.scheme() == QLatin1String("https");
}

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
    idleCheckPending = false;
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
        checkTimer.stop();
        if (manifestReply) {
            QNetworkReply *reply = manifestReply;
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
    QObject *target = QCoreApplication::instance();
    if (!target) target = QCoreApplication::instance();
    if (!target) return;
    QMetaObject::invokeMethod(
            target,
            [manager, serial, url, interval, grace]() {
                if (manager) manager->applyConfiguration(serial, url, interval, grace);
            },
            Qt::QueuedConnection);
}

void UpdateManager::applyConfiguration(qint64 serial, const QString &url, int intervalSeconds, int graceSeconds) {
    if (!coreStarted || serial != coreSerial) return;
    manifestUrl = url;
    installGraceSeconds = std::clamp(graceSeconds, MinGraceSeconds, MaxGraceSeconds);
    checkTimer.start(std::clamp(intervalSeconds, MinCheckIntervalSeconds, MaxCheckIntervalSeconds) * 1000);
    checkForUpdate();
    if (installRequested) tryInstall();
}

void UpdateManager::checkForUpdate() {
    if (manifestReply || manifestUrl.isEmpty() || isUpdateInProgress()) return;
    const QUrl url(manifestUrl, QUrl::TolerantMode);
    if (!acceptsManifestUrl(url)) return;
    appendUpdateLog(QStringLiteral("update check host=%1").arg(url.host(QUrl::FullyDecoded)));

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(ManifestTimeoutMs);
    QNetworkReply *reply = network.get(request);
    manifestReply = reply;
    // The manifest is small: a reply that announces or delivers more is cut off
    // and reported as a network error.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > MaxManifestBytes || total > MaxManifestBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() {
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
    if (error != QNetworkReply::NoError) {
        qWarning().noquote() << "Application update check failed (network error code)" << int(error);
        if (checkRequestedByUser)
            showMessage(MessageIcon::Warning, tr("Update check failed"),
                        tr("Brevane could not check for updates. Please try again later."));
        checkRequestedByUser = false;
        return;
    }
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
        expectedSize = manifest.size;
        const QUrl download(downloadUrl, QUrl::TolerantMode);
        appendUpdateLog(QStringLiteral("version offered=%1 download host=%2 filename=%3 expected size=%4 expected "
                                       "SHA-256=%5")
                                .arg(offeredVersion, download.host(QUrl::FullyDecoded),
                                     download.fileName(QUrl::FullyDecoded), QString::number(expectedSize),
                                     expectedSha256));
        releaseNotes = manifest.releaseNotes;
        installRequested = false;
        promptShown = false;
        checkRequestedByUser = false;
        deferralTimer.start(installGraceSeconds * 1000);
        startDownload();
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

UpdateManager::ManifestParseResult UpdateManager::parseManifest(const QByteArray &body, const QString &runningVersion,
                                                                UpdateManifest &manifest) {
    if (body.size() > MaxManifestBytes) return ManifestParseResult::Invalid;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return ManifestParseResult::Invalid;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("schemaVersion")).toInt(0) != 1) return ManifestParseResult::Invalid;
    if (jsonString(object, QStringLiteral("product")) != QLatin1String("Brevane PBX"))
        return ManifestParseResult::Invalid;
    if (jsonString(object, QStringLiteral("platform")) != QLatin1String("windows-x64"))
        return ManifestParseResult::Invalid;

    const QString version = jsonString(object, QStringLiteral("version")).trimmed();
    const QString download = jsonString(object, QStringLiteral("downloadUrl")).trimmed();
    const QString sha256 = jsonString(object, QStringLiteral("sha256")).trimmed().toLower();
    const QString notes = jsonString(object, QStringLiteral("releaseNotes"));
    const QJsonValue sizeValue = object.value(QStringLiteral("size"));
    const double size = sizeValue.isDouble() ? sizeValue.toDouble() : -1.0;

    if (!versionPattern().match(version).hasMatch()) return ManifestParseResult::Invalid;
    if (!versionPattern().match(runningVersion).hasMatch()) return ManifestParseResult::Invalid;
    if (!digestPattern().match(sha256).hasMatch()) return ManifestParseResult::Invalid;
    const QUrl url(download, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host(QUrl::FullyDecoded).isEmpty() ||
        !url.userInfo().isEmpty())
        return ManifestParseResult::Invalid;
    if (!std::isfinite(size) || size <= 0 || size > MaxInstallerBytes || std::floor(size) != size)
        return ManifestParseResult::Invalid;

    const int order =
            QVersionNumber::compare(QVersionNumber::fromString(version), QVersionNumber::fromString(runningVersion));
    if (order <= 0) return ManifestParseResult::UpToDate;
    manifest.version = version;
    manifest.downloadUrl = download;
    manifest.sha256 = sha256;
    manifest.releaseNotes = notes;
    manifest.size = static_cast<qint64>(size);
    return ManifestParseResult::UpdateAvailable;
}

void UpdateManager::showUpdatePrompt() {
    if (promptShown) return;
    promptShown = true;
    auto *box = new QMessageBox(QMessageBox::Information, tr("Brevane update available"),
                                tr("Version %1 is available.\n\n%2\n\nInstall it now, or defer it for up to one hour?")
                                        .arg(offeredVersion, releaseNotes),
                                QMessageBox::NoButton);
    QPushButton *installNow = box->addButton(tr("Install now"), QMessageBox::AcceptRole);
    box->addButton(tr("Later"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    QPointer<UpdateManager> guard(this);
    connect(box, &QMessageBox::finished, box, [guard, box, installNow]() {
        if (guard && box->clickedButton() == installNow) guard->requestInstall();
    });
    box->show();
}

void UpdateManager::requestInstall() {
    installRequested = true;
    tryInstall();
}

void UpdateManager::startDownload() {
    if (isUpdateInProgress()) return;
    // Downloading, verifying and handing an installer over to the updater
    // program is not available in this build: the offer is abandoned.
    rejectUpdate(QStringLiteral("Automatic installation is not available on this platform"));
}

void UpdateManager::tryInstall() {
    // Nothing is ever staged in this build (see startDownload).
    if (!installRequested || !installerVerified || stagedInstallerPath.isEmpty()) return;
}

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
