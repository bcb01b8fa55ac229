#include "provisioning/FileDownloader.hpp"

#include "utils/BoundedNetworkAccessManager.hpp"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>

DEFINE_ABSTRACT_OBJECT(FileDownloader)

FileDownloader::FileDownloader(QObject *parent) : QObject(parent) {
    mManager = new BoundedNetworkAccessManager(this);
    mManager->setMaxReplyBytes(256LL * 1024 * 1024);
    mManager->setRequestTimeoutMs(30 * 60 * 1000);
    mWatch.setInterval(5000);
    connect(&mWatch, &QTimer::timeout, this, &FileDownloader::onWatch);
}

FileDownloader::~FileDownloader() {
    if (mReply) mReply->abort();
}

void FileDownloader::setUrl(const QUrl &url) {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to set url, a file is downloading.");
        return;
    }
    if (url.scheme() == QLatin1String("https") && !QSslSocket::supportsSsl())
        qWarning().noquote() << log().arg(
                "HTTPS requested but SSL support is unavailable. The secure download will fail without downgrading.");
    if (mUrl == url) return;
    mUrl = url;
    Q_EMIT urlChanged();
}

void FileDownloader::setDownloadFolder(const QString &folder) {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to set download folder, a file is downloading.");
        return;
    }
    if (mDownloadFolder == folder) return;
    mDownloadFolder = folder;
    Q_EMIT downloadFolderChanged();
}

void FileDownloader::setMaxReplyBytes(qint64 bytes) { mManager->setMaxReplyBytes(bytes); }

void FileDownloader::download() {
    if (mDownloading) {
        qWarning().noquote() << log().arg("Unable to download file. Already downloading!");
        return;
    }
    mDownloading = true;
    mAborted = false;
    mReceived = 0;
    mReceivedAtLastTick = -1;
    QString name = QFileInfo(mUrl.path()).fileName();
    if (name.isEmpty()) name = QStringLiteral("download");
    const QString folder = QDir::cleanPath(mDownloadFolder) + QDir::separator();
    QString path = folder + name;
    const QFileInfo info(name);
    for (int n = 1; QFileInfo::exists(path); ++n) {
        const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        path = folder + QStringLiteral("%1(%2)%3").arg(info.completeBaseName()).arg(n).arg(suffix);
    }
    mFile.setFileName(path);
    QNetworkRequest request(mUrl);
    // Redirections are not followed: they end the download as a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    mReply = mManager->get(request);
    if (!mFile.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << log().arg("Could not write into `%1` (%2).").arg(path, mFile.errorString());
        mAborted = true;
    }
    connect(mReply, &QNetworkReply::readyRead, this, [this]() {
        if (!mReply) return;
        const QByteArray data = mReply->readAll();
        mReceived += data.size();
        if (mFile.isOpen() && mFile.write(data) != data.size()) {
            qWarning().noquote()
                    << log().arg("Could not write into `%1` (%2).").arg(mFile.fileName(), mFile.errorString());
            mAborted = true;
            mReply->abort();
        }
    });
    connect(mReply, &QNetworkReply::finished, this, &FileDownloader::onFinished);
    mWatch.start();
    if (mAborted) mReply->abort();
}

void FileDownloader::onWatch() {
    if (!mDownloading || !mReply) return;
    if (mReceived == mReceivedAtLastTick) {
        qWarning().noquote() << log().arg("Download of %1 failed: timeout.").arg(mUrl.toString());
        mAborted = true;
        mReply->abort();
        return;
    }
    mReceivedAtLastTick = mReceived;
}

void FileDownloader::onFinished() {
    mWatch.stop();
    QNetworkReply *reply = mReply;
    mReply = nullptr;
    mDownloading = false;
    if (!reply) return;
    reply->deleteLater();
    if (mFile.isOpen()) {
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) mFile.write(rest);
        mFile.close();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool redirected =
            status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
    if (reply->error() != QNetworkReply::NoError || redirected || mAborted) {
        if (redirected)
            qWarning().noquote() << log().arg("Request was redirected.");
        else if (reply->error() != QNetworkReply::OperationCanceledError && !mAborted)
            qWarning().noquote() << log().arg("Download of %1 failed: %2").arg(mUrl.toString(), reply->errorString());
        QFile::remove(mFile.fileName());
        Q_EMIT downloadFailed();
        return;
    }
    qInfo().noquote() << log().arg("Download of %1 finished to %2").arg(mUrl.toString(), mFile.fileName());
    Q_EMIT downloadFinished(mFile.fileName());
}

bool FileDownloader::remove() {
    if (mFile.isOpen() || mFile.fileName().isEmpty() || !QFileInfo::exists(mFile.fileName())) return false;
    return QFile::remove(mFile.fileName());
}
