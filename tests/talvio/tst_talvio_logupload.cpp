// Upload of the collected logs to an HTTP server on 127.0.0.1: the files sent oldest first in one multipart POST,
// the address the server gives reported as Delivered, every failure reported as NotDelivered with its reason, and
// every report delivered during iterate on the iterating thread.
#include "talvio/talvio.hh"

#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace talvio;

namespace {

// An HTTP/1.1 server on 127.0.0.1 answering by path; every request (headers and body) is recorded.
class UploadServer {
public:
    UploadServer() {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(mSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(mSocket, 8) != 0) return;
        ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&a), &len);
        mPort = ntohs(a.sin_port);
        mThread = std::thread([this] { loop(); });
    }
    ~UploadServer() {
        mStop = true;
        if (mThread.joinable()) mThread.join();
        for (auto &t : mConnections)
            t.join();
        ::close(mSocket);
    }
    bool running() const { return mPort != 0; }
    std::string url(const std::string &path) const { return "http://127.0.0.1:" + std::to_string(mPort) + path; }
    QList<QByteArray> requests() {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

private:
    void loop() {
        while (!mStop) {
            pollfd p{mSocket, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(mSocket, nullptr, nullptr);
            if (c >= 0) mConnections.emplace_back([this, c] { serve(c); });
        }
    }
    bool receive(int c, QByteArray &into) {
        char buffer[8192];
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0) return false;
        const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        into.append(buffer, int(n));
        return true;
    }
    void serve(int c) {
        QByteArray request;
        while (!request.contains("\r\n\r\n"))
            if (!receive(c, request)) break;
        const qsizetype headerEnd = request.indexOf("\r\n\r\n") + 4;
        const QByteArray headers = request.left(headerEnd).toLower();
        if (headers.contains("expect: 100-continue")) ::send(c, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
        qsizetype length = 0;
        const qsizetype at = headers.indexOf("content-length:");
        if (at >= 0) length = headers.mid(at + 15, headers.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        while (request.size() < headerEnd + length)
            if (!receive(c, request)) break;
        {
            std::lock_guard lock(mMutex);
            mRequests << request;
        }
        const QByteArray path = request.split(' ').value(1);
        QByteArray status = "200 OK";
        QByteArray extra;
        QByteArray body;
        if (path == "/upload") {
            body = "https://logs.example.org/files/7f3a.log\n";
        } else if (path == "/location") {
            status = "201 Created";
            extra = "Location: https://logs.example.org/files/88b1.log\r\n";
            body = "stored";
        } else if (path == "/silent") {
            body = "thank you";
        } else if (path == "/redirect") {
            status = "307 Temporary Redirect";
            extra = "Location: http://127.0.0.1:1/elsewhere\r\n";
        } else {
            status = "500 Internal Server Error";
            body = "broken";
        }
        const QByteArray response = "HTTP/1.1 " + status + "\r\n" + extra +
                                    "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body;
        ::send(c, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
        ::close(c);
    }

    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    std::vector<std::thread> mConnections;
    std::mutex mMutex;
    QList<QByteArray> mRequests;
};

struct UploadRecorder : CoreListener {
    bool insideIterate = false;
    bool outsideIterate = false;
    std::vector<std::pair<LogCollectionUploadState, std::string>> reports;
    void onLogCollectionUploadStateChanged(const std::shared_ptr<Core> &, Core::LogCollectionUploadState state,
                                           const std::string &info) override {
        if (!insideIterate) outsideIterate = true;
        reports.emplace_back(state, info);
    }
};

int closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

} // namespace

class TalvioLogUploadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void delivered();
    void failures_data();
    void failures();
    void cleanupTestCase();

private:
    // Uploads and iterates until the final report; returns it.
    std::pair<LogCollectionUploadState, std::string> uploadAndWait() {
        mRecorder->reports.clear();
        mRecorder->outsideIterate = false;
        mCore->uploadLogCollection();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && (mRecorder->reports.empty() ||
                                           mRecorder->reports.back().first == LogCollectionUploadState::InProgress)) {
            mRecorder->insideIterate = true;
            mCore->iterate();
            mRecorder->insideIterate = false;
            QThread::msleep(5);
        }
        return mRecorder->reports.empty() ? std::make_pair(LogCollectionUploadState::InProgress, std::string())
                                          : mRecorder->reports.back();
    }
    void writeLogs() {
        for (const auto &[suffix, text] : {std::pair<QString, QByteArray>{"2.log", "oldest line\n"},
                                           {"1.log", "middle line\n"},
                                           {".log", "newest line with ünïcode\n"}}) {
            QFile f(mDir.filePath("logs/brevane" + suffix));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
    }
    QTemporaryDir mDir;
    UploadServer mServer;
    std::shared_ptr<Core> mCore;
    std::shared_ptr<UploadRecorder> mRecorder = std::make_shared<UploadRecorder>();
};

void TalvioLogUploadTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(mServer.running()); // without the server the test fails
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    QVERIFY(QDir(mDir.path()).mkpath("logs"));
    Core::setLogCollectionPath(mDir.filePath("logs").toStdString());
    Core::setLogCollectionPrefix("brevane");
    writeLogs();
    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(), "", nullptr);
    mCore->addListener(mRecorder);
}

void TalvioLogUploadTest::delivered() {
    for (const std::string path : {"/upload", "/location"}) {
        mCore->setLogCollectionUploadServerUrl(mServer.url(path));
        QCOMPARE(mCore->getLogCollectionUploadServerUrl(), mServer.url(path));
        const auto outcome = uploadAndWait();
        QCOMPARE(int(mRecorder->reports.size()), 2);
        QCOMPARE(mRecorder->reports.front().first, LogCollectionUploadState::InProgress);
        QCOMPARE(int(outcome.first), int(LogCollectionUploadState::Delivered));
        QCOMPARE(outcome.second, std::string(path == "/upload" ? "https://logs.example.org/files/7f3a.log"
                                                               : "https://logs.example.org/files/88b1.log"));
        QVERIFY2(!mRecorder->outsideIterate, "a report was made outside iterate");
    }
    // One multipart POST with the files in order, oldest first.
    const QByteArray request = mServer.requests().back();
    QVERIFY(request.startsWith("POST /location "));
    QVERIFY(request.toLower().contains("content-type: multipart/form-data"));
    QVERIFY(request.contains("name=\"File\"; filename=\"brevane.log\""));
    const qsizetype oldest = request.indexOf("oldest line"), middle = request.indexOf("middle line"),
                    newest = request.indexOf("newest line with ünïcode");
    QVERIFY(oldest > 0 && middle > oldest && newest > middle);
}

void TalvioLogUploadTest::failures_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("removeLogs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no server") << "" << false << "No log upload server";
    QTest::newRow("not http") << "ftp://127.0.0.1/logs" << false << "not an http or https address";
    QTest::newRow("server error") << QString::fromStdString(mServer.url("/fails")) << false << "answered 500";
    QTest::newRow("no address given") << QString::fromStdString(mServer.url("/silent")) << false << "gave no address";
    QTest::newRow("redirect not followed")
            << QString::fromStdString(mServer.url("/redirect")) << false << "answered 307";
    QTest::newRow("nobody listening") << QStringLiteral("http://127.0.0.1:%1/upload").arg(closedPort()) << false
                                      << "The upload failed";
    QTest::newRow("no logs") << QString::fromStdString(mServer.url("/upload")) << true << "no collected logs";
}

void TalvioLogUploadTest::failures() {
    QFETCH(QString, url);
    QFETCH(bool, removeLogs);
    QFETCH(QString, reason);
    if (removeLogs) Core::resetLogCollection();
    mCore->setLogCollectionUploadServerUrl(url.toStdString());
    const int requestsBefore = int(mServer.requests().size());
    const auto outcome = uploadAndWait();
    QCOMPARE(int(outcome.first), int(LogCollectionUploadState::NotDelivered));
    QVERIFY2(QString::fromStdString(outcome.second).contains(reason, Qt::CaseInsensitive), outcome.second.c_str());
    QVERIFY2(!mRecorder->outsideIterate, "a report was made outside iterate");
    if (removeLogs) {
        QCOMPARE(int(mServer.requests().size()), requestsBefore); // nothing sent
        writeLogs();
    }
}

void TalvioLogUploadTest::cleanupTestCase() { mCore.reset(); }

QTEST_GUILESS_MAIN(TalvioLogUploadTest)
#include "tst_talvio_logupload.moc"
