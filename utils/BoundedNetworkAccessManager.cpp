#include "utils/BoundedNetworkAccessManager.hpp"

#include <QDebug>
#include <QNetworkReply>
#include <QTimer>

namespace {
// Headers that carry a credential of the server the request is for: the tenant's and the CRMs' keys, sign-ins,
// sessions.
bool carriesCredential(const QNetworkRequest &request) {
    static const QList<QByteArray> names{"authorization", "proxy-authorization", "cookie", "x-api-key", "key1", "key2"};
    for (const QByteArray &name : request.rawHeaderList())
        if (names.contains(name.toLower())) return true;
    return false;
}

int defaultPort(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// Scheme, host and port, as the log shows them (no user information, path or query: they may hold secrets).
QString originOf(const QUrl &url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toDisplayString();
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host(QUrl::FullyDecoded).compare(b.host(QUrl::FullyDecoded), Qt::CaseInsensitive) == 0 &&
           defaultPort(a) == defaultPort(b);
}
} // namespace

BoundedNetworkAccessManager::BoundedNetworkAccessManager(QObject *parent) : QNetworkAccessManager(parent) {}

BoundedNetworkAccessManager::~BoundedNetworkAccessManager() = default;

QNetworkReply *BoundedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData) {
    QNetworkRequest bounded(request);
    bounded.setTransferTimeout(mRequestTimeoutMs);
    // A redirection is followed with every header of the request, and a 307 or 308 with its body, whatever host it
    // names: a request that carries a credential in either (a body: a sign-in's form, an upload) is followed within
    // its own origin only (scheme, host and port), and to anywhere else not at all.
    const QVariant asked = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    const int policy = asked.isValid() ? asked.toInt() : int(redirectPolicy());
    const bool withBody = outgoingData || op == PostOperation || op == PutOperation;
    const bool credential = withBody || carriesCredential(request);
    const bool guarded = policy != QNetworkRequest::ManualRedirectPolicy && (mRedirectsWithinOrigin || credential);
    if (guarded)
        bounded.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = QNetworkAccessManager::createRequest(op, bounded, outgoingData);
    if (guarded) {
        const QUrl origin = request.url();
        const bool callerVerifies = policy == QNetworkRequest::UserVerifiedRedirectPolicy;
        connect(reply, &QNetworkReply::redirected, reply,
                [reply, origin, callerVerifies, credential](const QUrl &target) {
                    if (sameOrigin(origin, target)) {
                        if (!callerVerifies) Q_EMIT reply->redirectAllowed();
                        return;
                    }
                    const QString text = QStringLiteral("[BoundedNetworkAccessManager] A request %1for %2 was "
                                                        "redirected to %3: not followed")
                                                 .arg(credential ? QStringLiteral("with a credential ") : QString(),
                                                      originOf(origin), originOf(target));
                    // Without a credential it is only a redirection refused, as the manager was asked to.
                    if (credential)
                        qWarning().noquote() << text;
                    else
                        qInfo().noquote() << text;
                    reply->abort();
                });
    }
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
