// Upload of the collected logs to an HTTP server on 127.0.0.1: the files sent oldest first in one multipart POST,
// the address the server gives reported as Delivered, every failure reported as NotDelivered with its reason, and
// every report delivered during iterate on the iterating thread.
#include "common/LoopbackHttpServer.hpp"
#include "common/TestCertificates.hpp"
#include "common/TlsUploadServer.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <mutex>

#include <openssl/ssl.h>

using namespace talvio;

namespace {

// An HTTP/1.1 server on 127.0.0.1 answering by path; every request (headers and body) is recorded.
class UploadServer {
public:
    // The callback uses the mutex and the request list, which are declared after mServer. Starting
    // in the constructor body rather than in an initializer means that both exist before a
    // connection can arrive.
    UploadServer() {
        mServer.start([this](int c) { serve(c); });
    }
    // Stopped in the destructor body, while the mutex and the list that serve() uses are still
    // alive.
    ~UploadServer() { mServer.stop(); }
    bool running() const { return mServer.port() != 0; }
    std::string url(const std::string &path) const {
        return "http://127.0.0.1:" + std::to_string(mServer.port()) + path;
    }
    // Returns a copy made under the lock, so a test can examine the requests while the server goes
    // on recording.
    QList<QByteArray> requests() {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

private:
    void serve(int c) {
        const loopback::HttpRequest request = loopback::readHttpRequest(c, 3000);
        {
            // Recorded before the answer goes out: once the client has its response, the request
            // is already in the list for the test to find. The inner scope releases the lock
            // before the answer is sent.
            std::lock_guard lock(mMutex);
            mRequests << request.raw;
        }
        const QByteArray &path = request.path;
        QByteArray status = "200 OK";
        QByteArray extra;
        QByteArray body;
        if (path == "/upload") {
            // The address comes in the body with a line end, which the expected value in
            // delivered() lacks, so the client has to strip it.
            body = "https://logs.example.org/files/7f3a.log\n";
        } else if (path == "/location") {
            // Here the address is in the header and the body is plain text; the report must carry
            // the header's address, not "stored".
            status = "201 Created";
            extra = "Location: https://logs.example.org/files/88b1.log\r\n";
            body = "stored";
        } else if (path == "/silent") {
            // A success status without an address anywhere, which has to count as a failure.
            body = "thank you";
        } else if (path == "/redirect") {
            status = "307 Temporary Redirect";
            extra = "Location: http://127.0.0.1:1/elsewhere\r\n";
        } else {
            // Any path not named above ends here, such as "/fails" in failures_data().
            status = "500 Internal Server Error";
            body = "broken";
        }
        loopback::sendHttpResponse(c, "HTTP/1.1", status, extra, "text/plain", body);
    }

    loopback::TcpServer mServer;
    std::mutex mMutex;
    QList<QByteArray> mRequests;
};

// Tells whether reports arrive during iterate: uploadAndWait() raises insideIterate around the
// call, and a report that comes while it is down sets outsideIterate, which stays set until the
// next upload.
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

using loopback::closedPort;

} // namespace

class TalvioLogUploadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void delivered();
    void failures_data();
    void failures();
    void authorities();
    void cleanupTestCase();

private:
    // Uploads and iterates until the final report; returns it.
    std::pair<LogCollectionUploadState, std::string> uploadAndWait() {
        mRecorder->reports.clear();
        mRecorder->outsideIterate = false;
        // Called with insideIterate down, so a report made straight from this call would be caught
        // as one outside iterate.
        mCore->uploadLogCollection();
        QElapsedTimer timer;
        timer.start();
        // InProgress is not a final state, so the loop goes on past it. After 10 seconds it gives
        // up and the result is still InProgress, which fails the callers' comparison with
        // Delivered or NotDelivered.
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
    // Writes the three files under the names that rotation gives them, where a higher number is
    // older: brevane2.log, brevane1.log, brevane.log. Each holds words of its own, so their order
    // can be read from the request. Truncating makes it repeatable after the logs have been
    // removed.
    void writeLogs() {
        for (const auto &[suffix, text] : {std::pair<QString, QByteArray>{"2.log", "oldest line\n"},
                                           {"1.log", "middle line\n"},
                                           {".log", "newest line with ünïcode\n"}}) {
            QFile f(mDir.filePath("logs/brevane" + suffix));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
    }
    // Declared first and so destroyed last, after the server and the recorder that are members
    // beside it.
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
    // The files are written by hand and collection is not enabled in this test, so their content
    // stays exactly what delivered() looks for.
    writeLogs();
    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(), "", nullptr);
    mCore->addListener(mRecorder);
}

void TalvioLogUploadTest::delivered() {
    for (const std::string path : {"/upload", "/location"}) {
        mCore->setLogCollectionUploadServerUrl(mServer.url(path));
        QCOMPARE(mCore->getLogCollectionUploadServerUrl(), mServer.url(path));
        const auto outcome = uploadAndWait();
        // Exactly two reports for one upload: InProgress, then the final one.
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
    // The three files travel as one part that bears the name of the newest file.
    QVERIFY(request.contains("name=\"File\"; filename=\"brevane.log\""));
    const qsizetype oldest = request.indexOf("oldest line"), middle = request.indexOf("middle line"),
                    newest = request.indexOf("newest line with ünïcode");
    // indexOf gives -1 for text that is not found. Requiring the first position to be above 0 and
    // the others to rise rules that out for all three.
    QVERIFY(oldest > 0 && middle > oldest && newest > middle);
}

// The reason is a fragment that the report's text must contain, whatever the case of its letters.
// The server is a member of the fixture and already runs here, so its port can go into the rows.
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
    // Points at a path that would succeed, so only the lack of logs can make this row fail.
    QTest::newRow("no logs") << QString::fromStdString(mServer.url("/upload")) << true << "no collected logs";
}

void TalvioLogUploadTest::failures() {
    QFETCH(QString, url);
    QFETCH(bool, removeLogs);
    QFETCH(QString, reason);
    if (removeLogs) Core::resetLogCollection();
    mCore->setLogCollectionUploadServerUrl(url.toStdString());
    // The list grows across all tests, so the "no logs" row compares with the count before its own
    // upload.
    const int requestsBefore = int(mServer.requests().size());
    const auto outcome = uploadAndWait();
    QCOMPARE(int(outcome.first), int(LogCollectionUploadState::NotDelivered));
    QVERIFY2(QString::fromStdString(outcome.second).contains(reason, Qt::CaseInsensitive), outcome.second.c_str());
    QVERIFY2(!mRecorder->outsideIterate, "a report was made outside iterate");
    if (removeLogs) {
        QCOMPARE(int(mServer.requests().size()), requestsBefore); // nothing sent
        // Puts the files back, since authorities() runs later and needs logs to send.
        writeLogs();
    }
}

// An HTTPS upload trusts the authority file that the configuration names when the file is there; one that is not
// there names none: the system's authorities decide, as when none is configured (they do not know the test's, so the
// server's certificate is refused for what it is, not for a missing file).
void TalvioLogUploadTest::authorities() {
    TlsUploadServer server("newest line", "https://logs.example.org/files/tls.log");
    QVERIFY(QDir(mDir.path()).mkpath("tls"));
    QVERIFY(server.start(mDir.filePath("tls")));
    mCore->setLogCollectionUploadServerUrl(server.url());
    // Each upload sets the authority anew on the same core, so a changed setting has to take
    // effect without making another core.
    const auto uploadTrusting = [&](const QString &authority) {
        mCore->setRootCa(authority.toStdString());
        return uploadAndWait();
    };
    const auto trusted = uploadTrusting(mDir.filePath("tls/logs-ca.pem"));
    QCOMPARE(int(trusted.first), int(LogCollectionUploadState::Delivered));
    QCOMPARE(trusted.second, std::string("https://logs.example.org/files/tls.log"));
    QCOMPARE(server.uploads(), 1);

    const auto system = uploadTrusting(QString());
    QCOMPARE(int(system.first), int(LogCollectionUploadState::NotDelivered));
    QVERIFY2(QString::fromStdString(system.second).contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
             system.second.c_str());
    const auto missing = uploadTrusting(mDir.filePath("tls/not-shipped.pem"));
    QCOMPARE(int(missing.first), int(LogCollectionUploadState::NotDelivered));
    // The same reason as with no authority configured: a text about the missing file would differ
    // here.
    QCOMPARE(missing.second, system.second);
    // Still one, from the trusted upload: the two refused ones were not counted as uploads.
    QCOMPARE(server.uploads(), 1);
    mCore->setRootCa("");
}

// Releases the core while the server and the folder still exist, as both are destroyed later with
// the fixture.
void TalvioLogUploadTest::cleanupTestCase() { mCore.reset(); }

QTEST_GUILESS_MAIN(TalvioLogUploadTest)
#include "tst_talvio_logupload.moc"
