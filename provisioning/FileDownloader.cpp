/*
 * Runs a network download through the event loop and ends it with downloadFinished or
 * downloadFailed. download() starts the reply and opens the target; onReplyData copies what
 * arrives into mFile, while downloadProgress feeds the count that onStallCheck compares between
 * ticks. Stalls and write errors do not end the transfer themselves: they abort the reply, and
 * onReplyError cleans up. A reply without a network error goes to onReplyFinished, which writes
 * the rest and checks the digest. Both delete a failed file and call finishDownload before they
 * emit, so a listener finds the object idle.
 */
#include "provisioning/FileDownloader.hpp"

#include "bridge/AppContext.hpp"
#include "settings/SettingsCore.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"
#include "utils/Utils.hpp"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>

DEFINE_ABSTRACT_OBJECT(FileDownloader)

namespace {
// A download address as the log shows it: a provisioned address may carry a token in its query or a user and
// password, which stay out of the log file (also where the network error's text repeats the address).
QString forLog(const QUrl &url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}
// Cuts the private parts of the address out of an error text. The whole address goes first, in its
// readable and its percent-encoded spelling, because the text may hold either; a query or user
// info that stands alone is replaced after that. An error naming host/file?token=abc ends up
// naming host/file.
QString errorForLog(const QUrl &url, QString error) {
    for (const QUrl::ComponentFormattingOptions format : {QUrl::PrettyDecoded, QUrl::FullyEncoded}) {
        error.replace(url.toString(format), forLog(url));
        for (const QString &secret : {url.query(format), url.userInfo(format)})
            if (!secret.isEmpty()) error.replace(secret, QStringLiteral("..."));
    }
    return error;
}
} // namespace

FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {
    mManager = new BoundedNetworkAccessManager(this);
    mManager->setMaxReplyBytes(256LL * 1024 * 1024);
    mManager->setRequestTimeoutMs(30 * 60 * 1000);
    mStallTimer.setInterval(StallCheckMs);
    mStallTimer.setSingleShot(false);
    // A coarse timer may fire up to 5 % early: the check waits the whole period.
    mStallTimer.setTimerType(Qt::PreciseTimer);
    connect(&mStallTimer, &QTimer::timeout, this, &FileDownloader::onStallCheck);
}

FileDownloader::~FileDownloader() {
    // A running transfer ends through the cancellation path: its partial file is deleted.
    if (mReply) mReply->abort();
}

void FileDownloader::setUrl(const QUrl &url) {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to set url, a file is downloading.");
        return;
    }
    if (mUrl == url) return;
    mUrl = url;
    if (url.scheme() == QLatin1String("https") && !QSslSocket::supportsSsl())
        qWarning().noquote() << log().arg(
                "HTTPS requested but SSL support is unavailable. The secure download will fail without downgrading.");
    Q_EMIT urlChanged(mUrl);
}

void FileDownloader::setDownloadFolder(const QString &folder) {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to set download folder, a file is downloading.");
        return;
    }
    if (mDownloadFolder == folder) return;
    mDownloadFolder = folder;
    Q_EMIT downloadFolderChanged(mDownloadFolder);
}

void FileDownloader::setChecksum(const QString &checksum) {
    if (mChecksum == checksum) return;
    mChecksum = checksum;
    Q_EMIT checksumChanged();
}

void FileDownloader::setMaxReplyBytes(qint64 bytes) { mManager->setMaxReplyBytes(bytes); }

void FileDownloader::setReadBytes(qint64 bytes) {
    if (mReadBytes == bytes) return;
    mReadBytes = bytes;
    Q_EMIT readBytesChanged(bytes);
}

void FileDownloader::setTotalBytes(qint64 bytes) {
    if (mTotalBytes == bytes) return;
    mTotalBytes = bytes;
    Q_EMIT totalBytesChanged(bytes);
}

void FileDownloader::setDownloading(bool downloading) {
    if (mDownloading == downloading) return;
    mDownloading = downloading;
    Q_EMIT downloadingChanged(downloading);
}

// The folder must already end in a separator, as the name is simply appended. The name is decoded
// before it is checked, so a%5Cb is seen as a\b and becomes download.
QString FileDownloader::makeDestinationPath(const QString &folder, const QUrl &url, bool replaceExisting) {
    QString name = url.fileName(QUrl::FullyDecoded);
    // A name that would lead out of the folder is not taken.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        name = QStringLiteral("download");
    QString path = folder + name;
    // If the old file cannot be deleted, it still exists at the next test, and the download gets a
    // numbered name instead of failing.
    if (replaceExisting && QFileInfo::exists(path)) QFile::remove(path);
    if (QFileInfo::exists(path)) {
        // Only the last suffix is kept apart: a.tar.gz becomes a.tar(1).gz. A name such as
        // .profile has an empty base, so it becomes download(1).profile.
        const QFileInfo info(name);
        QString base = info.completeBaseName();
        if (base.isEmpty()) base = QStringLiteral("download");
        const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        for (int n = 1;; ++n) {
            path = folder + QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(extension);
            if (!QFileInfo::exists(path)) break;
        }
    }
    return path;
}

void FileDownloader::download() {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to download file. Already downloading!");
        return;
    }
    setDownloading(true);
    QNetworkRequest request(mUrl);
    mReply = mManager->get(request);
    connect(mReply, &QNetworkReply::readyRead, this, &FileDownloader::onReplyData);
    connect(mReply, &QNetworkReply::finished, this, &FileDownloader::onReplyFinished);
    connect(mReply, &QNetworkReply::errorOccurred, this,
            [this](QNetworkReply::NetworkError code) { onReplyError(int(code)); });
    connect(mReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        setReadBytes(received);
        setTotalBytes(total);
    });
    // The errors are only logged. Nothing here ignores them, so Qt fails the reply and
    // onReplyError ends the download.
    connect(mReply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            qWarning().noquote() << log().arg("SSL error: %1").arg(error.errorString());
    });
    // The member is assigned directly because setDownloadFolder refuses changes once mDownloading
    // is true. The folder taken from the settings stays for later downloads.
    if (mDownloadFolder.isEmpty()) {
        AppContext *app = AppContext::get();
        if (auto settings = app ? app->getSettings() : nullptr) mDownloadFolder = settings->getDownloadFolder();
        Q_EMIT downloadFolderChanged(mDownloadFolder);
    }
    mFile.setFileName(
            makeDestinationPath(QDir::cleanPath(mDownloadFolder) + QDir::separator(), mUrl, mReplaceExisting));
    if (!mFile.open(QIODevice::WriteOnly)) {
        reportWriteError();
        return;
    }
    mBytesAtLastCheck = 0;
    mStallTimer.start();
}

void FileDownloader::reportWriteError() {
    qWarning().noquote() << log().arg("Could not write into `%1` (%2).").arg(mFile.fileName(), mFile.errorString());
    if (mReply) mReply->abort();
}

void FileDownloader::onReplyData() {
    if (!mReply || !mFile.isOpen()) return;
    const QByteArray data = mReply->readAll();
    if (mFile.write(data) != data.size()) reportWriteError();
}

// Two checks in a row must see the same count. If the last bytes arrive at 6 s and make 1200, the
// check at 10 s stores 1200 and the one at 15 s aborts.
void FileDownloader::onStallCheck() {
    if (mReadBytes == mBytesAtLastCheck) {
        qWarning().noquote() << log().arg("Download of %1 failed: timeout.").arg(forLog(mUrl));
        if (mReply) mReply->abort();
        return;
    }
    mBytesAtLastCheck = mReadBytes;
}

// A cancelled reply is not logged here, because the code that aborted it for a stall or a write
// error has already given the reason. The file goes before the signal, so a listener never sees
// the partial one.
void FileDownloader::onReplyError(int code) {
    if (code != QNetworkReply::OperationCanceledError && mReply)
        qWarning().noquote()
                << log().arg("Download of %1 failed: %2").arg(forLog(mUrl), errorForLog(mUrl, mReply->errorString()));
    mFile.close();
    mFile.remove();
    finishDownload();
    Q_EMIT downloadFailed();
}

void FileDownloader::onReplyFinished() {
    // mReply cannot be used here: after an error, onReplyError has already set it to null, while
    // finished still arrives for the same reply.
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply->error() != QNetworkReply::NoError) return; // onReplyError has ended it
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308) {
        qWarning().noquote() << log().arg("Request was redirected.");
        mFile.close();
        mFile.remove();
        finishDownload();
        Q_EMIT downloadFailed();
        return;
    }
    // The rest of the reply, and what the file's buffer still holds, reach the disk now: a download not written whole
    // is no download.
    const QByteArray rest = mFile.isOpen() ? reply->readAll() : QByteArray();
    if (!mFile.isOpen() || mFile.write(rest) != rest.size() || !mFile.flush()) {
        qWarning().noquote() << log().arg("Could not write into `%1` (%2).").arg(mFile.fileName(), mFile.errorString());
        mFile.close();
        mFile.remove();
        finishDownload();
        Q_EMIT downloadFailed();
        return;
    }
    qInfo().noquote() << log().arg("Download of %1 finished to %2").arg(forLog(mUrl), mFile.fileName());
    mFile.close();
    // downloading turns false before the checksum is compared, so only downloadFinished tells that
    // the file was accepted. mFile keeps its name after close, which the checksum, the removal and
    // getFilePath rely on.
    finishDownload();
    const QString computed = Utils::getFileChecksum(mFile.fileName());
    // Digests are compared without regard to letter case.
    if (!mChecksum.isEmpty() && mChecksum.compare(computed, Qt::CaseInsensitive) != 0) {
        qCritical().noquote() << log().arg("File cannot be downloaded : Bad checksum ") + computed;
        mFile.remove();
        Q_EMIT downloadFailed();
        return;
    }
    Q_EMIT downloadFinished(mFile.fileName());
}

// Shared by the ends of a transfer; the caller emits the outcome itself. The reply is deleted
// later because this runs inside its own signals, and the null mReply keeps late data out of
// onReplyData.
void FileDownloader::finishDownload() {
    mStallTimer.stop();
    if (mReply) mReply->deleteLater();
    mReply = nullptr;
    setDownloading(false);
}

bool FileDownloader::remove() {
    if (mFile.isOpen() || mFile.fileName().isEmpty() || !QFileInfo::exists(mFile.fileName())) return false;
    return QFile::remove(mFile.fileName());
}

QString FileDownloader::downloadAndWait(const QUrl &url, const QString &folder, bool replaceExisting) {
    if (url.isRelative()) {
        qWarning().noquote() << "FileDownloader: The specified URL is not valid";
        return {};
    }
    FileDownloader downloader;
    downloader.setUrl(url);
    downloader.setReplaceExisting(replaceExisting);
    downloader.setDownloadFolder(folder);
    QEventLoop loop;
    // Needed because a file that cannot be opened may fail the download inside download(): a quit
    // before exec has no effect, and the loop would then wait for a signal already sent.
    bool done = false;
    connect(&downloader, &FileDownloader::downloadFinished, &loop, [&]() {
        done = true;
        loop.quit();
    });
    connect(&downloader, &FileDownloader::downloadFailed, &loop, [&]() {
        done = true;
        loop.quit();
    });
    downloader.download();
    // The transfer ends one way or the other: a stalled one after 5 s without progress.
    if (!done) loop.exec();
    // Failure is read from the disk: a failed download has deleted its file, so an existing path
    // means success.
    const QString path = downloader.getFilePath();
    if (!QFileInfo::exists(path)) {
        qWarning().noquote() << "FileDownloader: Cannot download the specified file";
        return {};
    }
    return path;
}
