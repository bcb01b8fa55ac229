#include "utils/BoundedNetworkAccessManager.hpp"

#include <QNetworkReply>
#include <QTimer>

BoundedNetworkAccessManager::BoundedNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent) {}

BoundedNetworkAccessManager::~BoundedNetworkAccessManager() = default;

QNetworkReply *BoundedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData) {
    QNetworkRequest bounded(request);
    bounded.setTransferTimeout(mRequestTimeoutMs);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, bounded, outgoingData);
    const qint64 limit = mMaxReplyBytes;
    auto timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply]() { reply->abort(); });
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit) reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, limit]() {
        if (reply->bytesAvailable() > limit) reply->abort();
    });
    timer->start(mRequestTimeoutMs);
    return reply;
}
