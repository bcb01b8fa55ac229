#pragma once

#include <QNetworkAccessManager>

// Network access manager of the hosted-service clients: every reply it creates is aborted when the whole request
// takes longer than the time-out or its body grows beyond the maximum size. The caller then sees the reply finish
// with the operation-canceled error. A request that carries a credential in a header (Authorization, a key, a
// cookie) or sends a body follows a redirection only within its own scheme, host and port: Qt would send every
// header of the request, and on a 307 or 308 its body, to whatever server the redirection names. One to elsewhere is
// not followed, and the reply is aborted so. A manager may hold every request it sends to that rule
// (setRedirectsWithinOrigin).
class BoundedNetworkAccessManager : public QNetworkAccessManager {
public:
    explicit BoundedNetworkAccessManager(QObject *parent = nullptr);
    ~BoundedNetworkAccessManager() override;

    // Apply to the requests created afterwards.
    void setMaxReplyBytes(qint64 bytes) { mMaxReplyBytes = bytes; }
    void setRequestTimeoutMs(int ms) { mRequestTimeoutMs = ms; }
    // Every request, not only those with a credential or a body, follows a redirection within its origin only.
    void setRedirectsWithinOrigin(bool within) { mRedirectsWithinOrigin = within; }
    qint64 getMaxReplyBytes() const { return mMaxReplyBytes; }
    int getRequestTimeoutMs() const { return mRequestTimeoutMs; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    qint64 mMaxReplyBytes = 16777216;
    int mRequestTimeoutMs = 60000;
    bool mRedirectsWithinOrigin = false;
};
