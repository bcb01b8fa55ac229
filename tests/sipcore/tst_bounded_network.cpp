// BoundedNetworkAccessManager against local HTTP servers (127.0.0.1) that stall, trickle or send too much.
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Answers by path: /sized?n=N (Content-Length N, N bytes), /stream?n=N (no length, N bytes in chunks, then close),
// /stall (reads the request, never answers), /slow (a byte every 50 ms, forever), /move?to=URL&code=C (C, 302 by
// default, to URL), /target (200, "moved"). Every request is kept, head and body.
class TestServer : public QTcpServer {
public:
    TestServer() {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            while (auto socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { onRequest(socket); });
        });
    }
    QUrl url(const QString &pathAndQuery, const QString &host = QStringLiteral("127.0.0.1")) const {
        return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(serverPort()).arg(pathAndQuery));
    }
    // The requests that reached a path (whatever their method), in their order.
    QList<QByteArray> requestsTo(const QByteArray &path) const {
        QList<QByteArray> found;
        for (const QByteArray &request : requests) {
            const QByteArray target = request.split(' ').value(1);
            if (target == path || target.startsWith(path + "?")) found << request;
        }
        return found;
    }
    QList<QByteArray> requests;

private:
    void onRequest(QTcpSocket *socket) {
        // One request after the other on a connection (a redirection within the origin reuses it), each with the
        // body its length announces.
        const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        qsizetype length = 0;
        if (end >= 0)
            for (const QByteArray &line : buffer.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        if (end < 0 || buffer.size() < end + 4 + length) {
            socket->setProperty("buffer", buffer);
            return;
        }
        socket->setProperty("buffer", buffer.mid(end + 4 + length));
        const QByteArray request = buffer.left(end + 4 + length);
        requests.append(request);
        const QUrl target("http://x" + QString::fromLatin1(request.split(' ').value(1)));
        const qint64 n = QUrlQuery(target).queryItemValue("n").toLongLong();
        const QString path = target.path();
        if (path == "/sized") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(n) + "\r\n\r\n");
            socket->write(QByteArray(n, 'x'));
        } else if (path == "/stream") {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            auto remaining = std::make_shared<qint64>(n);
            auto timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket, remaining, timer]() {
                const qint64 chunk = std::min<qint64>(*remaining, 1024);
                socket->write(QByteArray(chunk, 'y'));
                *remaining -= chunk;
                if (*remaining <= 0) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(5);
        } else if (path == "/move") {
            const QString code = QUrlQuery(target).queryItemValue("code");
            // Closed after: the redirected request comes on a connection of its own.
            socket->write("HTTP/1.1 " + (code.isEmpty() ? QByteArray("302") : code.toLatin1()) +
                          " Moved\r\nContent-Length: 0\r\nConnection: close\r\nLocation: " +
                          QUrlQuery(target).queryItemValue("to", QUrl::FullyDecoded).toUtf8() + "\r\n\r\n");
            socket->disconnectFromHost();
        } else if (path == "/target") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nmoved");
        } else if (path == "/slow") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            auto timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket]() { socket->write("z"); });
            timer->start(50);
        } // "/stall": nothing
    }
};

struct Outcome {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    qint64 bytes = 0;
    qint64 elapsedMs = 0;
};

// Runs the request to its end; the body is read as it arrives when readAlong is set.
Outcome fetch(BoundedNetworkAccessManager &manager, const QUrl &url, bool readAlong = false) {
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    Outcome outcome;
    QMetaObject::Connection reading;
    if (readAlong)
        reading = QObject::connect(reply, &QNetworkReply::readyRead, reply,
                                   [reply, &outcome]() { outcome.bytes += reply->readAll().size(); });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) finished.wait(20000);
    outcome.error = reply->error();
    outcome.bytes += reply->readAll().size();
    outcome.elapsedMs = timer.elapsed();
    // A reply that did not finish in time may still read before it goes.
    QObject::disconnect(reading);
    reply->deleteLater();
    return outcome;
}
} // namespace

class TestBoundedNetwork : public QObject {
    Q_OBJECT
    TestServer mServer;
    TestServer mOther;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mServer.listen(QHostAddress::LocalHost));
        QVERIFY(mOther.listen(QHostAddress::LocalHost));
    }

    void defaults() {
        BoundedNetworkAccessManager manager;
        QCOMPARE(manager.getMaxReplyBytes(), qint64(16777216));
        QCOMPARE(manager.getRequestTimeoutMs(), 60000);
    }

    void sizeLimit_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readAlong");
        QTest::addColumn<bool>("aborted");
        QTest::newRow("announced size equal to the limit completes") << "/sized?n=4096" << false << false;
        QTest::newRow("announced size one byte over is aborted") << "/sized?n=4097" << false << true;
        QTest::newRow("large announced size is aborted") << "/sized?n=1000000" << false << true;
        QTest::newRow("unannounced stream within the limit completes") << "/stream?n=4096" << true << false;
        QTest::newRow("unannounced stream past the limit, read along, is aborted") << "/stream?n=20000" << true << true;
        QTest::newRow("unannounced stream past the limit, unread, is aborted") << "/stream?n=20000" << false << true;
    }
    void sizeLimit() {
        QFETCH(QString, path);
        QFETCH(bool, readAlong);
        QFETCH(bool, aborted);
        BoundedNetworkAccessManager manager;
        manager.setMaxReplyBytes(4096);
        manager.setRequestTimeoutMs(10000);
        const Outcome outcome = fetch(manager, mServer.url(path), readAlong);
        if (aborted) {
            QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
            QVERIFY(outcome.elapsedMs < 9000); // the size check, not the time-out
        } else {
            QCOMPARE(outcome.error, QNetworkReply::NoError);
            QCOMPARE(outcome.bytes, qint64(4096));
        }
    }

    // A server that never answers, and one that keeps trickling data, are both cut at the time-out.
    void timeOut_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("stalled server") << "/stall";
        QTest::newRow("slow transfer that keeps moving") << "/slow";
    }
    void timeOut() {
        QFETCH(QString, path);
        BoundedNetworkAccessManager manager;
        manager.setRequestTimeoutMs(700);
        const Outcome outcome = fetch(manager, mServer.url(path));
        QCOMPARE(outcome.error, QNetworkReply::OperationCanceledError);
        QVERIFY2(outcome.elapsedMs >= 600 && outcome.elapsedMs < 5000, qPrintable(QString::number(outcome.elapsedMs)));
    }

    // Bounds are taken when the request is created: changing them later affects the next request only.
    void boundsApplyToLaterRequests() {
        BoundedNetworkAccessManager manager;
        manager.setMaxReplyBytes(100);
        manager.setRequestTimeoutMs(600);
        QNetworkReply *first = manager.get(QNetworkRequest(mServer.url("/stall")));
        manager.setMaxReplyBytes(10000);
        manager.setRequestTimeoutMs(10000);
        QSignalSpy firstFinished(first, &QNetworkReply::finished);
        const Outcome second = fetch(manager, mServer.url("/sized?n=5000"));
        QCOMPARE(second.error, QNetworkReply::NoError);
        QCOMPARE(second.bytes, qint64(5000));
        QVERIFY(firstFinished.count() == 1 || firstFinished.wait(5000));
        QCOMPARE(first->error(), QNetworkReply::OperationCanceledError);
        delete first;
    }

    // An abort for size stops the timer: the reply finishes once and nothing fires later.
    void sizeAbortFinishesOnce() {
        BoundedNetworkAccessManager manager;
        manager.setMaxReplyBytes(10);
        manager.setRequestTimeoutMs(300);
        QNetworkReply *reply = manager.get(QNetworkRequest(mServer.url("/sized?n=5000")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QSignalSpy errors(reply, &QNetworkReply::errorOccurred);
        QVERIFY(finished.wait(5000));
        QTest::qWait(600);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        delete reply;
    }

    // A request with a credential (a header, or a body such as a sign-in's form or an upload) follows a redirection
    // within its own origin, the credential along; to another host or port it does not follow it (that server
    // never sees the credential) and the reply fails. Without a credential every redirection is followed as before.
    void credentialStaysWithItsOrigin_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("followed");
        const QString sameOrigin = mServer.url("/target").toString();
        const QString otherHost = mServer.url("/target", QStringLiteral("localhost")).toString();
        const QString otherPort = mOther.url("/target").toString();
        const QByteArray authorization = "Authorization";
        QTest::newRow("Authorization, same origin") << authorization << false << sameOrigin << true;
        QTest::newRow("Authorization, another host") << authorization << false << otherHost << false;
        QTest::newRow("Authorization, another port") << authorization << false << otherPort << false;
        QTest::newRow("API key, another host") << QByteArray("X-API-Key") << false << otherHost << false;
        QTest::newRow("CRM keys, another host") << QByteArray("KEY1") << false << otherHost << false;
        QTest::newRow("posted form, same origin") << QByteArray() << true << sameOrigin << true;
        QTest::newRow("posted form, another host") << QByteArray() << true << otherHost << false;
        QTest::newRow("no credential, another host") << QByteArray() << false << otherHost << true;
    }
    void credentialStaysWithItsOrigin() {
        QFETCH(QByteArray, header);
        QFETCH(bool, post);
        QFETCH(QString, to);
        QFETCH(bool, followed);
        mServer.requests.clear();
        mOther.requests.clear();
        BoundedNetworkAccessManager manager;
        QUrl move = mServer.url("/move");
        // 307 keeps the method and the body.
        move.setQuery(QStringLiteral("code=307&to=") + QString::fromLatin1(QUrl::toPercentEncoding(to)));
        QNetworkRequest request(move);
        if (!header.isEmpty()) request.setRawHeader(header, "Basic c2VjcmV0");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *reply =
                post ? manager.post(request, QByteArray("refresh_token=c2VjcmV0")) : manager.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        const auto error = reply->error();
        const QByteArray body = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        delete reply;
        QList<QByteArray> reached = mServer.requestsTo("/target") + mOther.requestsTo("/target");
        if (followed) {
            QCOMPARE(error, QNetworkReply::NoError);
            QCOMPARE(body, QByteArray("moved"));
            QCOMPARE(reached.size(), 1);
            if (!header.isEmpty() || post) QVERIFY2(reached.first().contains("c2VjcmV0"), reached.first().constData());
        } else {
            for (const QByteArray &seen : reached)
                QVERIFY2(!seen.contains("c2VjcmV0"), seen.constData());
            QVERIFY(error != QNetworkReply::NoError);
        }
    }
};

QTEST_GUILESS_MAIN(TestBoundedNetwork)
#include "tst_bounded_network.moc"
