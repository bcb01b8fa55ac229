#pragma once

#include "bridge/AbstractObject.hpp"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class BoundedNetworkAccessManager;
class QNetworkReply;

// Downloads one file at a time into a folder, streaming it to disk under a name that overwrites nothing (unless
// replaceExisting is set). A transfer whose received count stays the same for 5 s is aborted; a reply that ends on an
// error or a redirection is a failure; with a checksum set, a file of another SHA-256 is a failure. A failed
// download never leaves its partial file behind. GUI thread.
class FileDownloader : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ getUrl WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString downloadFolder READ getDownloadFolder WRITE setDownloadFolder NOTIFY downloadFolderChanged)
    Q_PROPERTY(qlonglong readBytes READ getReadBytes NOTIFY readBytesChanged)
    Q_PROPERTY(qlonglong totalBytes READ getTotalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(bool downloading READ isDownloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString checksum READ getChecksum WRITE setChecksum NOTIFY checksumChanged)

public:
    static constexpr int StallCheckMs = 5000;

    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    QUrl getUrl() const { return mUrl; }
    void setUrl(const QUrl &url);
    QString getDownloadFolder() const { return mDownloadFolder; }
    void setDownloadFolder(const QString &folder);
    qint64 getReadBytes() const { return mReadBytes; }
    qint64 getTotalBytes() const { return mTotalBytes; }
    bool isDownloading() const { return mDownloading; }
    QString getChecksum() const { return mChecksum; }
    void setChecksum(const QString &checksum);
    void setReplaceExisting(bool replace) { mReplaceExisting = replace; }
    // Bound of the reply in bytes (256 MiB by default).
    void setMaxReplyBytes(qint64 bytes);
    // The saved file (or the one being written).
    QString getFilePath() const { return mFile.fileName(); }

    Q_INVOKABLE void download();
    // Deletes the saved file when it exists and is not being written; whether it was deleted.
    Q_INVOKABLE bool remove();

    // Downloads the file and waits for the end of the transfer, running this thread's events meanwhile (a stalled
    // transfer ends after 5 s). The saved file's path, or empty when the download failed or the url is relative.
    static QString downloadAndWait(const QUrl &url, const QString &folder, bool replaceExisting);
    // Where a download of the url into the folder is saved: the url's file name ("download" when it has none, or when
    // its decoded form is "." or ".." or holds a path separator), numbered "name(1).ext", "name(2).ext"... when a file
    // of that name exists and replaceExisting is not set (else that file is deleted).
    static QString makeDestinationPath(const QString &folder, const QUrl &url, bool replaceExisting);

Q_SIGNALS:
    void urlChanged(QUrl url);
    void downloadFolderChanged(QString downloadFolder);
    void readBytesChanged(qlonglong readBytes);
    void totalBytesChanged(qlonglong totalBytes);
    void downloadingChanged(bool downloading);
    void downloadFinished(QString filePath);
    void downloadFailed();
    void checksumChanged();

private:
    void setReadBytes(qint64 bytes);
    void setTotalBytes(qint64 bytes);
    void setDownloading(bool downloading);
    void onReplyData();
    void onReplyError(int code);
    void onReplyFinished();
    void onStallCheck();
    void reportWriteError();
    void finishDownload();

    QUrl mUrl;
    QString mDownloadFolder;
    QFile mFile;
    QString mChecksum;
    qint64 mReadBytes = 0;
    qint64 mTotalBytes = 0;
    bool mDownloading = false;
    bool mReplaceExisting = false;
    QPointer<QNetworkReply> mReply;
    BoundedNetworkAccessManager *mManager = nullptr;
    qint64 mBytesAtLastCheck = 0;
    QTimer mStallTimer;

    DECLARE_ABSTRACT_OBJECT
};
