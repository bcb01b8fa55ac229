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
// /stall (reads the request, never answers), /slow (a byte every 50 ms, forever).
class TestServer : public QTcpServer {
public:
    TestServer() {
        connect(this, &QTcpServer::newConnection, this, [this]() {
            while (auto socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { onRequest(socket); });
        });
    }
    QUrl url(const QString &pathAndQuery) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(pathAndQuery));
    }

private:
    void onRequest(QTcpSocket *socket) {
        const QByteArray request = socket->readAll();
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
        socket->setProperty("answered", true);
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

private Q_SLOTS:
    void initTestCase() { QVERIFY(mServer.listen(QHostAddress::LocalHost)); }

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
};

QTEST_GUILESS_MAIN(TestBoundedNetwork)
#include "tst_bounded_network.moc"
