#pragma once
// The tenant PBX's HTTP API for the tests, over HTTPS on 127.0.0.1 with a certificate of an authority made for the
// test (trusted by the test process's default TLS configuration), or over plain HTTP: the endpoints of the call
// history, SMS history, voicemail, extension directory, recordings, call report and queue log, the AI-insights portal
// and the hosted AI service. The PBX's answers are scripted per endpoint; the server checks the tenant key as the PBX
// does (header "X-API-Key" on "/openapi.php", query item "key" on "/proxyapi.php") and answers a wrong one with the
// PBX's own error bodies. An answer may come late, be far larger than announced bodies, or be an HTML error page.

#include "common/LoopbackHttpServer.hpp"
#include "common/TestCertificates.hpp"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace pbxtest {

// One scripted answer.
struct Answer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // Waits this long before answering, or until release() when that comes first (the connection is dropped when the
    // server stops meanwhile).
    int delayMs = 0;
    // Sends this many bytes of body (announced as such) instead of body.
    qint64 oversizeBytes = 0;
    // Header lines sent beside the usual ones, each ending with "\r\n".
    QByteArray headers;
};

// One request as the server saw it, with the route it took.
struct Seen {
    QByteArray route;
    QByteArray method;
    QByteArray path;
    QUrlQuery query;
    QByteArray head;
    QByteArray body;
    QByteArray header(const QByteArray &name) const {
        loopback::HttpRequest r;
        r.head = head;
        return r.header(name);
    }
};

class FakePbx {
public:
    static constexpr char ApiKey[] = "tenant-key-0123";

    ~FakePbx() { stop(); }

    // Makes the certificates in folder (HTTPS only) and starts listening. The authority is added to the process's
    // default TLS configuration, so that the program's network access managers trust this server and no other.
    bool start(const QString &folder, bool tls = true) {
        mTls = tls;
        if (tls) {
            if (!testcerts::makeAuthority(folder, QStringLiteral("pbx"))) return false;
            auto configuration = QSslConfiguration::defaultConfiguration();
            configuration.addCaCertificates(QDir(folder).filePath(QStringLiteral("pbx-ca.pem")));
            QSslConfiguration::setDefaultConfiguration(configuration);
            mContext = SSL_CTX_new(TLS_server_method());
            if (!mContext ||
                SSL_CTX_use_certificate_chain_file(mContext, QDir(folder).filePath("pbx-leaf.crt").toUtf8()) != 1 ||
                SSL_CTX_use_PrivateKey_file(mContext, QDir(folder).filePath("pbx-leaf.key").toUtf8(),
                                            SSL_FILETYPE_PEM) != 1)
                return false;
        }
        if (mServer.port() == 0) return false;
        mServer.start([this](int connection) { serve(connection); });
        return true;
    }
    void stop() {
        mServer.stop();
        if (mContext) SSL_CTX_free(mContext);
        mContext = nullptr;
    }

    // "https://127.0.0.1:<port>" (or http).
    QString base() const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(mTls ? "https" : "http").arg(mServer.port());
    }
    // The "api_url" as the PBX provisions it.
    QString apiUrl() const { return base() + QStringLiteral("/openapi.php/dial/"); }

    void setAnswer(const QByteArray &route, const Answer &answer) {
        QMutexLocker lock(&mMutex);
        mAnswers.insert(route, answer);
    }
    void setJson(const QByteArray &route, const QByteArray &json) {
        setAnswer(route, Answer{200, "application/json", json});
    }
    void removeAnswer(const QByteArray &route) {
        QMutexLocker lock(&mMutex);
        mAnswers.remove(route);
        mSequences.remove(route);
    }
    // Ends the wait of every answer held back now (delayMs): they are sent at once.
    void release() { ++mReleases; }
    // Answers the route's requests with these, one after the other; the last one answers every later request.
    void setAnswers(const QByteArray &route, const QList<Answer> &answers) {
        QMutexLocker lock(&mMutex);
        mSequences.insert(route, answers);
    }

    QList<Seen> requests() const {
        QMutexLocker lock(&mMutex);
        return mSeen;
    }
    QList<Seen> requests(const QByteArray &route) const {
        QList<Seen> found;
        for (const Seen &seen : requests())
            if (seen.route == route) found << seen;
        return found;
    }
    // The most requests that were being answered at one moment since the last clearRequests.
    int mostAtOnce() const {
        QMutexLocker lock(&mMutex);
        return mMostAtOnce;
    }
    void clearRequests() {
        QMutexLocker lock(&mMutex);
        mSeen.clear();
        mMostAtOnce = mAtOnce;
    }

    // The route of a request: the path, and for the proxy script what it asks for.
    //   /openapi.php/simplecdrs, /openapi.php/cdrs, /openapi.php/extensions[/<id>]
    //   sms, queuelogs, playrecording:<id>, voicemail:<action>[:<msgid>] (the proxy script's requests)
    //   /ai/audio/transcriptions, /ai/responses, /portal/ai-insights.php
    static QByteArray routeOf(const QByteArray &path, const QUrlQuery &query) {
        const QByteArray bare = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        if (!bare.endsWith("/proxyapi.php")) return QUrl::fromPercentEncoding(bare).toUtf8();
        const QString reqtype = query.queryItemValue("reqtype").toUpper();
        if (reqtype == "VOICEMAIL") {
            QByteArray route = "voicemail:" + query.queryItemValue("action").toUtf8();
            if (query.hasQueryItem("msgid")) route += ":" + query.queryItemValue("msgid").toUtf8();
            return route;
        }
        const QString info = query.queryItemValue("info");
        if (info.compare("playrecording", Qt::CaseInsensitive) == 0)
            return "playrecording:" + query.queryItemValue("id", QUrl::FullyDecoded).toUtf8();
        return info.toLower().toUtf8();
    }

private:
    bool receive(SSL *ssl, int connection, QByteArray &into) {
        char buffer[8192];
        const int n = ssl ? SSL_read(ssl, buffer, sizeof buffer) : int(::recv(connection, buffer, sizeof buffer, 0));
        if (n <= 0) return false;
        into.append(buffer, n);
        return true;
    }
    void send(SSL *ssl, int connection, const QByteArray &data) {
        qsizetype sent = 0;
        while (sent < data.size()) {
            const int n =
                    ssl ? SSL_write(ssl, data.constData() + sent, int(data.size() - sent))
                        : int(::send(connection, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL));
            if (n <= 0) return;
            sent += n;
        }
    }

    void serve(int connection) {
        timeval timeout{3, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        SSL *ssl = nullptr;
        if (mTls) {
            ssl = SSL_new(mContext);
            SSL_set_fd(ssl, connection);
            if (SSL_accept(ssl) <= 0) {
                SSL_free(ssl);
                ::close(connection);
                return;
            }
        }
        QByteArray raw;
        while (!raw.contains("\r\n\r\n"))
            if (!receive(ssl, connection, raw)) break;
        const int end = raw.indexOf("\r\n\r\n");
        loopback::HttpRequest request;
        request.raw = raw;
        request.head = end >= 0 ? raw.left(end) : raw;
        const QList<QByteArray> first = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        if (end >= 0) {
            const qsizetype need = end + 4 + request.header("Content-Length").toLongLong();
            while (raw.size() < need)
                if (!receive(ssl, connection, raw)) break;
            request.body = raw.mid(end + 4);
        }
        const int q = request.path.indexOf('?');
        const QUrlQuery query(q < 0 ? QString() : QString::fromUtf8(request.path.mid(q + 1)));
        Seen seen{routeOf(request.path, query), request.method, request.path, query, request.head, request.body};
        Answer answer;
        // Read with the request's record: a release() after the request was seen ends its wait.
        quint64 releases = 0;
        {
            QMutexLocker lock(&mMutex);
            releases = mReleases;
            mSeen << seen;
            auto sequence = mSequences.find(seen.route);
            if (sequence != mSequences.end() && !sequence->isEmpty())
                answer = sequence->size() > 1 ? sequence->takeFirst() : sequence->first();
            else
                answer = answerFor(seen);
            mMostAtOnce = std::max(mMostAtOnce, ++mAtOnce);
        }
        for (int waited = 0; waited < answer.delayMs && !mServer.stopping() && releases == mReleases; waited += 20)
            QThread::msleep(20);
        if (!mServer.stopping()) {
            const qint64 size = answer.oversizeBytes > 0 ? answer.oversizeBytes : answer.body.size();
            send(ssl, connection,
                 "HTTP/1.1 " + QByteArray::number(answer.status) + " Scripted\r\nContent-Type: " + answer.contentType +
                         "\r\nContent-Length: " + QByteArray::number(size) + "\r\nConnection: close\r\n" +
                         answer.headers + "\r\n");
            if (answer.oversizeBytes > 0) {
                const QByteArray chunk(65536, 'x');
                for (qint64 sent = 0; sent < answer.oversizeBytes && !mServer.stopping(); sent += chunk.size())
                    send(ssl, connection, chunk);
            } else {
                send(ssl, connection, answer.body);
            }
        }
        {
            QMutexLocker lock(&mMutex);
            --mAtOnce;
        }
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(connection);
    }

    // The PBX's checks of the key, then the scripted answer (404 when there is none).
    Answer answerFor(const Seen &seen) const {
        const bool proxy = seen.path.contains("/proxyapi.php");
        const bool openApi = seen.path.contains("/openapi.php");
        if (openApi && seen.header("X-API-Key") != ApiKey)
            return Answer{401, "application/json", R"({"error":"Unauthorized","message":"invalid API key"})"};
        if (proxy && seen.query.queryItemValue("key", QUrl::FullyDecoded) != QLatin1String(ApiKey))
            return Answer{200, "text/plain", "ERROR: Invalid Security API key"};
        const auto found = mAnswers.constFind(seen.route);
        if (found != mAnswers.cend()) return *found;
        return Answer{404, "text/html", "<html><body><h1>404 Not Found</h1></body></html>"};
    }

    loopback::TcpServer mServer{32};
    SSL_CTX *mContext = nullptr;
    bool mTls = true;
    mutable QMutex mMutex;
    QHash<QByteArray, Answer> mAnswers;
    QHash<QByteArray, QList<Answer>> mSequences;
    QList<Seen> mSeen;
    int mAtOnce = 0;
    int mMostAtOnce = 0;
    std::atomic<quint64> mReleases{0};
};

} // namespace pbxtest

Q_DECLARE_METATYPE(pbxtest::Answer)
