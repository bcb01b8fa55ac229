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

// Downloads one file into a folder. A download that receives nothing for 5 s is aborted; a reply that ends on a
// redirection or an error is a failure, and its partial file is deleted.
class FileDownloader : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    void setUrl(const QUrl &url);
    QUrl getUrl() const { return mUrl; }
    void setDownloadFolder(const QString &folder);
    QString getDownloadFolder() const { return mDownloadFolder; }
    // Bound of the reply in bytes (256 MiB by default).
    void setMaxReplyBytes(qint64 bytes);
    bool isDownloading() const { return mDownloading; }
    // The saved file (or the one being written).
    QString getFilePath() const { return mFile.fileName(); }

    void download();
    // Deletes the saved file when it exists and is not open; whether it was deleted.
    bool remove();

Q_SIGNALS:
    void urlChanged();
    void downloadFolderChanged();
    void downloadFinished(QString filePath);
    void downloadFailed();

private:
    void onFinished();
    void onWatch();

    QUrl mUrl;
    QString mDownloadFolder;
    BoundedNetworkAccessManager *mManager = nullptr;
    QPointer<QNetworkReply> mReply;
    QFile mFile;
    QTimer mWatch;
    qint64 mReceived = 0;
    qint64 mReceivedAtLastTick = -1;
    bool mDownloading = false;
    bool mAborted = false;

    DECLARE_ABSTRACT_OBJECT
};
