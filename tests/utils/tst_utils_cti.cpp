// Desk-phone click-to-dial: settings to request, request on the wire (local HTTP servers on 127.0.0.1),
// replies to the texts shown, one request at a time, bounded time, and the API key kept to its server.
#include "calls/CallUtils.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"
#include "utils/Utils.hpp"

#include "talvio/config.hh"
#include "talvio/factory.hh"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>
#include <QtTest>

namespace {
// One request as onData() cut it from the byte stream. The target is the raw second word of the
// request line, so a query string would still be attached to it.
struct Request {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// Minimal HTTP/1.1 server: records each request and answers with the configured reply (or stays silent).
class HttpServer : public QObject {
public:
    // One newConnection signal can stand for several waiting sockets, so the loop takes
    // connections until none is left. Each socket becomes a child of this object and is captured
    // by its own readyRead handler, which tells onData() whose bytes have come.
    HttpServer() {
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket *socket = mServer.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onData(socket); });
            }
        });
    }
    // Port 0 lets the system pick a free port, so servers can run side by side. port() and url()
    // give a usable address only after this has succeeded.
    bool listen() { return mServer.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return mServer.serverPort(); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path); }

    // Complete requests in order of arrival. Silent ones are recorded too, so a test can count
    // what reached the server even when no reply was sent.
    QList<Request> requests;
    // Used for requests that do not match secondPath; the second reply goes out with 200 whatever
    // is set here.
    int status = 200;
    QByteArray replyBody = R"({"Response":"Success"})";
    // Raw header lines pasted in just before the blank line that ends the headers, so each must
    // bring its own CRLF.
    QByteArray extraHeaders;
    // The request is recorded but the socket stays open without an answer, which leaves the client
    // to run into its own time-out.
    bool silent = false;
    // When set, a request for this path is answered with this reply instead (redirect targets).
    QByteArray secondPath;
    // Sent without extraHeaders: a Location header set for the first reply would otherwise be
    // repeated here and redirect the client again.
    QByteArray secondReply = R"({"Response":"Success"})";

private:
    // Runs once for each readyRead, and TCP may deliver a request in pieces. Bytes therefore
    // collect in the socket's buffer, and the method returns early until the headers and then the
    // whole body are there; a later call parses from the start again.
    void onData(QTcpSocket *socket) {
        QByteArray &buffer = mBuffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        // Index 0 is the request line. Splitting at the line feed leaves a carriage return on each
        // line, which trimmed() removes.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing header yields an empty array and toInt() then gives 0, so a request without a
        // body is complete at the blank line.
        const int length = request.headers.value("content-length").toInt();
        // The 4 is the length of the blank-line separator. With end at 100 and a content length of
        // 64, nothing is recorded before 168 bytes have arrived.
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        // Without this, more bytes on the same socket would make the finished request parse and
        // count a second time.
        buffer.clear();
        requests.append(request);
        if (silent) return;
        // The emptiness test is needed because every target starts with an empty prefix, which
        // would send all requests to the second reply.
        const bool second = !secondPath.isEmpty() && request.target.startsWith(secondPath);
        const QByteArray body = second ? secondReply : replyBody;
        const int code = second ? 200 : status;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(code) + " Status\r\nContent-Type: application/json\r\n" +
                           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
                           (second ? QByteArray() : extraHeaders) + "\r\n" + body;
        socket->write(reply);
        // Closes only after the bytes written above have gone out, matching the "Connection:
        // close" header.
        socket->disconnectFromHost();
    }

    QTcpServer mServer;
    // Unfinished input for each socket, so that requests arriving on different connections at once
    // do not mix.
    QHash<QTcpSocket *, QByteArray> mBuffers;
};

// Collects what a dial reports. The count lets a test tell "not reported yet" from "reported once"
// and notice a second report.
struct Outcome {
    int count = 0;
    QString title;
    QString text;
    bool success = false;
    // The returned function writes through this pointer, so the object must stay where it is until
    // the dial has reported.
    CallUtils::CtiReport report() {
        return [this](const QString &t, const QString &m, bool s) {
            ++count;
            title = t;
            text = m;
            success = s;
        };
    }
};

// The section header is put in front here, so callers pass only "key=value" lines, each ending in
// a line feed.
std::shared_ptr<talvio::Config> makeConfig(const QString &settings) {
    return talvio::Factory::get()->createConfigFromString(("[brevane_cti]\n" + settings).toStdString());
}

CallUtils::CtiDialJob localJob(const HttpServer &server, const QString &path = QStringLiteral("/api/openapi.php")) {
    return CallUtils::buildCtiDialJob(
            makeConfig(QStringLiteral("api_url=%1\napi_key=k-123\nsource_extension=201\nsource_account=201-acme\n")
                               .arg(server.url(path))),
            QString(), QStringLiteral("5551234"));
}
} // namespace

// The test functions run in the order they are declared and share one network manager and one
// "dial pending" state. A test that changes the time-out or starts a dial has to restore the one
// and wait for the other, or the tests after it are affected.
class TestUtilsCti : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the reply limit of 1 MiB (1024 * 1024 bytes) and the time-out of 30 seconds. The second
    // call must return the same manager, because pendingDialAndTimeout() changes the time-out
    // there and expects the next dial to obey it.
    void initTestCase() {
        auto manager = CallUtils::getCtiNetworkManager();
        QVERIFY(manager);
        QCOMPARE(manager->getMaxReplyBytes(), qint64(1048576));
        QCOMPARE(manager->getRequestTimeoutMs(), 30000);
        QCOMPARE(CallUtils::getCtiNetworkManager(), manager);
    }

    void destination_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("destination");
        QTest::newRow("angle brackets") << "\"Bob\" <sip:201@pbx.example.com;transport=tcp>"
                                        << "201";
        // The percent code is decoded to a real blank, and the leading plus stays.
        QTest::newRow("tel with encoded blank") << "tel:+49%20301"
                                                << "+49 301";
        // Blanks around the address are dropped, and the scheme is recognised in upper case.
        QTest::newRow("sips upper case") << "  SIPS:bob@example.com "
                                         << "bob";
        // With no host part there is no "@" to stop at, so the user part has to end at the
        // semicolon.
        QTest::newRow("parameters") << "sip:alice;user=phone"
                                    << "alice";
        QTest::newRow("bare number") << "0301234"
                                     << "0301234";
    }
    void destination() {
        QFETCH(QString, address);
        QFETCH(QString, destination);
        QCOMPARE(CallUtils::computeCtiDestination(address), destination);
    }

    // Settings to request address, fields and validity; plain http only reaches a PBX on this machine.
    void job_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("timeout");
        // Completes a row that is about something else. Rows about the key, the extension or the
        // identity spell out their own settings, since these lines would fill in the very value
        // they leave out.
        const QString base = "api_key=k\nsource_extension=201\nsource_account=201\n";
        // The trailing slash is dropped before "/dial" is added, so no double slash appears, and
        // the tenant goes into the query.
        QTest::newRow("openapi path with slash")
                << "api_url=https://pbx.example.com/api/openapi.php/\ntenant=acme\n" + base << "" << true
                << "https://pbx.example.com/api/openapi.php/dial?tenant=acme"
                << "201"
                << "201" << 30;
        // Only a path ending in openapi.php gets "/dial"; a custom path is used as it stands but
        // still receives the tenant.
        QTest::newRow("other path unchanged") << "api_url=https://pbx.example.com/custom/call\ntenant=acme\n" + base
                                              << "" << true << "https://pbx.example.com/custom/call?tenant=acme"
                                              << "201"
                                              << "201" << 30;
        // With no source settings, the identity supplies both values: the account keeps "201-acme"
        // whole, while the extension loses the "-acme" that matches the tenant.
        QTest::newRow("identity with tenant suffix")
                << "api_url=https://pbx.example.com/openapi.php\napi_key=k\ntenant=acme\n"
                << "201-acme" << true << "https://pbx.example.com/openapi.php/dial?tenant=acme"
                << "201"
                << "201-acme" << 30;
        // A configured 2 is raised to the lower bound of 5. Rows that set no time-out expect the
        // default of 30.
        QTest::newRow("timeout below range") << "api_url=https://pbx.example.com/x\ndial_timeout=2\n" + base << ""
                                             << true << "https://pbx.example.com/x"
                                             << "201"
                                             << "201" << 5;
        // The upper bound: 500 becomes 120.
        QTest::newRow("timeout above range") << "api_url=https://pbx.example.com/x\ndial_timeout=500\n" + base << ""
                                             << true << "https://pbx.example.com/x"
                                             << "201"
                                             << "201" << 120;
        // The address is filled in even though the job is invalid, so a caller has to look at the
        // valid flag and not at whether an address exists.
        QTest::newRow("plain http to a remote host") << "api_url=http://pbx.example.com/openapi.php\n" + base << ""
                                                     << false << "http://pbx.example.com/openapi.php/dial"
                                                     << "201"
                                                     << "201" << 30;
        QTest::newRow("plain http to loopback")
                << "api_url=http://127.0.0.1:8080/x\n" + base << "" << true << "http://127.0.0.1:8080/x"
                << "201"
                << "201" << 30;
        QTest::newRow("plain http to localhost")
                << "api_url=http://localhost/x\n" + base << "" << true << "http://localhost/x"
                << "201"
                << "201" << 30;
        QTest::newRow("other scheme") << "api_url=ftp://pbx.example.com/x\n" + base << "" << false
                                      << "ftp://pbx.example.com/x"
                                      << "201"
                                      << "201" << 30;
        QTest::newRow("no key") << "api_url=https://pbx.example.com/x\nsource_extension=201\nsource_account=201\n"
                                << "" << false << "https://pbx.example.com/x"
                                << "201"
                                << "201" << 30;
        QTest::newRow("no extension and no identity") << "api_url=https://pbx.example.com/x\napi_key=k\n"
                                                      << "" << false << "https://pbx.example.com/x"
                                                      << ""
                                                      << "" << 30;
    }
    void job() {
        QFETCH(QString, settings);
        QFETCH(QString, identity);
        QFETCH(bool, valid);
        QFETCH(QString, url);
        QFETCH(QString, source);
        QFETCH(QString, account);
        QFETCH(int, timeout);
        // The destination is the same for every row, so the expected validity depends on the
        // settings and the identity alone.
        const auto job = CallUtils::buildCtiDialJob(makeConfig(settings), identity, QStringLiteral("5551234"));
        QCOMPARE(job.valid, valid);
        QCOMPARE(job.url.toString(), url);
        QCOMPARE(job.sourceExtension, source);
        QCOMPARE(job.sourceAccount, account);
        QCOMPARE(job.dialTimeout, timeout);
    }

    // The settings are complete here, which leaves the empty destination as the only reason for
    // the job to be invalid.
    void jobWithoutDestinationIsInvalid() {
        const auto job = CallUtils::buildCtiDialJob(
                makeConfig("api_url=https://pbx.example.com/x\napi_key=k\nsource_extension=1\nsource_account=1\n"),
                QString(), QString());
        QVERIFY(!job.valid);
    }

    // Nothing is sent for an incomplete or unsafe configuration.
    void invalidJobSendsNothing() {
        HttpServer server;
        QVERIFY(server.listen());
        // A complete job for a listening server, so that the flag cleared next is the only thing
        // that can hold the request back.
        auto job = localJob(server);
        job.valid = false;
        Outcome outcome;
        CallUtils::dialCti(job, outcome.report());
        // Checked without waiting: an invalid job is reported before dialCti() returns.
        QCOMPARE(outcome.count, 1);
        QCOMPARE(outcome.title, QStringLiteral("CTI is not configured"));
        QCOMPARE(outcome.text, QStringLiteral("The PBX provisioning file is missing CTI settings."));
        QVERIFY(!outcome.success);
        // Runs the event loop for a moment, giving a request sent by mistake time to arrive before
        // the count is taken.
        QTest::qWait(50);
        QCOMPARE(server.requests.size(), 0);
        QVERIFY(!CallUtils::isCtiDialPending());
    }

    // The request on the wire: POST to the dial path, JSON body, headers with the key.
    void successfulDial() {
        HttpServer server;
        QVERIFY(server.listen());
        server.replyBody = R"({"Response":"success"})"; // letter case ignored
        Outcome outcome;
        CallUtils::dialCti(localJob(server), outcome.report());
        // The state is already set when dialCti() returns; the reply can only be handled once the
        // event loop runs in the wait below.
        QVERIFY(CallUtils::isCtiDialPending());
        QTRY_COMPARE(outcome.count, 1);
        QCOMPARE(outcome.title, QStringLiteral("Desk phone call started"));
        QCOMPARE(outcome.text, QStringLiteral("Answer your desk phone to place the call."));
        QVERIFY(outcome.success);
        QVERIFY(!CallUtils::isCtiDialPending());
        QCOMPARE(server.requests.size(), 1);
        const Request &request = server.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/openapi.php/dial"));
        QCOMPARE(request.headers.value("x-api-key"), QByteArray("k-123"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("user-agent"), QByteArray("Brevane PBX CTI"));
        // A byte-for-byte comparison: it fixes the alphabetical key order, the compact form and
        // the unquoted time-out, and shows that "server" is left out when none is configured.
        QCOMPARE(request.body,
                 QByteArray(R"({"account":"201-acme","dest":"5551234","dialtimeout":30,"source":"201"})"));
    }

    // The body is parsed back instead of compared as bytes, so this test looks at values and types
    // and not at key order.
    void bodyWithServer() {
        CallUtils::CtiDialJob job;
        job.sourceExtension = "201";
        job.sourceAccount = "201";
        job.destination = "300";
        job.sourceServer = "pbx1";
        job.dialTimeout = 45;
        const QJsonObject body = QJsonDocument::fromJson(CallUtils::makeCtiDialBody(job)).object();
        QCOMPARE(body.value("server").toString(), QStringLiteral("pbx1"));
        QCOMPARE(body.value("dialtimeout").toInt(), 45);
        // JSON has a single number type, which Qt calls double; this makes sure the time-out is
        // not sent as text.
        QVERIFY(body.value("dialtimeout").isDouble());
    }

    void failedReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty message means that the text comes from the network layer; its wording is not
        // fixed, so the test only requires that there is some.
        QTest::addColumn<QString>("message");
        // HTTP 200 alone is no success; the "Response" field has to say so too.
        QTest::newRow("refused with message")
                << 200 << QByteArray(R"({"Response":"Error","Message":"Busy line"})") << "Busy line";
        QTest::newRow("error field") << 500 << QByteArray(R"({"error":"boom"})") << "boom";
        // The reverse case: a success text does not outweigh an HTTP error status.
        QTest::newRow("success text but error status") << 404 << QByteArray(R"({"Response":"Success"})") << "";
        QTest::newRow("not json") << 403 << QByteArray("denied") << "";
    }
    void failedReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        HttpServer server;
        QVERIFY(server.listen());
        server.status = status;
        server.replyBody = body;
        Outcome outcome;
        CallUtils::dialCti(localJob(server), outcome.report());
        QTRY_COMPARE(outcome.count, 1);
        QCOMPARE(outcome.title, QStringLiteral("CTI call failed"));
        QVERIFY(!outcome.success);
        if (message.isEmpty())
            QVERIFY(!outcome.text.isEmpty()); // the network error text
        else
            QCOMPARE(outcome.text, message);
        // A failure must release the pending state as well, or later dials would be turned away as
        // already starting.
        QVERIFY(!CallUtils::isCtiDialPending());
    }

    // One dial at a time; the time-out ends a silent request, after which dialling works again.
    void pendingDialAndTimeout() {
        HttpServer server;
        QVERIFY(server.listen());
        server.silent = true;
        auto manager = CallUtils::getCtiNetworkManager();
        // Short enough for the wait on the first outcome, which gives up after five seconds by
        // default, and far below the normal 30 seconds.
        manager->setRequestTimeoutMs(700);
        Outcome first;
        CallUtils::dialCti(localJob(server), first.report());
        Outcome second;
        // No event loop runs between the two dials, so the first cannot have ended yet, and the
        // second is answered within the call itself.
        CallUtils::dialCti(localJob(server), second.report());
        QCOMPARE(second.count, 1);
        QCOMPARE(second.title, QStringLiteral("CTI call already starting"));
        QCOMPARE(second.text, QStringLiteral("Please wait for your desk phone to ring."));
        QTRY_COMPARE(first.count, 1);
        QCOMPARE(first.title, QStringLiteral("CTI call failed"));
        QVERIFY(!first.text.isEmpty());
        // Counted after the first dial has timed out, so a request from the refused second dial
        // would have had time to show up.
        QCOMPARE(server.requests.size(), 1);
        // The manager is shared with the tests that follow, so the normal limit is put back.
        manager->setRequestTimeoutMs(30000);

        server.silent = false;
        Outcome third;
        CallUtils::dialCti(localJob(server), third.report());
        QTRY_COMPARE(third.count, 1);
        QVERIFY(third.success);
    }

    // Without desk-phone control the call goes to the SIP core's thread; this build cannot place it, and the
    // user is told so instead of nothing happening.
    void sipCallFailsClearly() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QThread sipThread;
        sipThread.start();
        auto model = CoreModel::create(dir.filePath("talviorc"), &sipThread);
        // Expected messages have to be announced before the code that logs them runs; Qt Test also
        // fails the test if one of them never appears.
        QTest::ignoreMessage(QtInfoMsg, "[Utils] create call with uri : sip:bob@example.com Srtp");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot call `sip:bob@example.com`"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("no window to show the popup \"information_popup_error_title\""));
        CallUtils::createCall("sip:bob@example.com", {}, TalvioEnums::MediaEncryption::Srtp);
        // An empty call that waits its turn in the SIP thread's event queue. When it returns, the
        // work createCall() queued there earlier has run.
        QMetaObject::invokeMethod(
                model.get(), []() {}, Qt::BlockingQueuedConnection);
        // The popup asked for on the SIP core's thread is shown from this one.
        QCoreApplication::sendPostedEvents();
        // The model is released while its thread still runs an event loop. The thread must then
        // have finished before its object is destroyed, because Qt aborts the program when a
        // running QThread is destroyed.
        model.reset();
        sipThread.quit();
        sipThread.wait();
    }

    // The desk-phone settings come from the running SIP core's configuration, read on its thread.
    void dialThroughTheSipCore() {
        HttpServer server;
        QVERIFY(server.listen());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Set before the core is created, so that what it looks up under these directories lies in
        // the temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        QFile config(dir.filePath("talviorc"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[brevane_cti]\napi_url=" +
                     server.url("/pbx/openapi.php").toUtf8() +
                     "\napi_key=core-key\nsource_extension=210\nsource_account=210\ndial_timeout=500\n");
        config.close();
        QThread sipThread;
        sipThread.start();
        auto model = CoreModel::create(config.fileName(), &sipThread);
        bool started = false;
        // The blocking call makes it fine for the lambda to write to a local variable: this
        // function does not go on until the core's thread has finished with it.
        QMetaObject::invokeMethod(
                model.get(), [&]() { started = model->start(); }, Qt::BlockingQueuedConnection);
        QVERIFY(started);
        // This path has no report function of the test's own; the outcome goes to a popup, and
        // without a window that becomes the warning expected here.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("no window to show the popup \"Desk phone call started\""));
        // The address is reduced to "300". The settings are read on the other thread, so the
        // request is waited for below instead of being expected at once.
        CallUtils::requestCtiDial(CallUtils::computeCtiDestination("<sip:300@pbx.example.com>"));
        QTRY_COMPARE(server.requests.size(), 1);
        // The server records the request before the client has read the answer, so the end of the
        // dial needs its own wait.
        QTRY_VERIFY(!CallUtils::isCtiDialPending());
        QCOMPARE(server.requests[0].target, QByteArray("/pbx/openapi.php/dial"));
        QCOMPARE(server.requests[0].headers.value("x-api-key"), QByteArray("core-key"));
        // The 500 from the configuration file arrives as 120, so the limit also holds for settings
        // read from the core.
        QCOMPARE(server.requests[0].body,
                 QByteArray(R"({"account":"210","dest":"300","dialtimeout":120,"source":"210"})"));
        // The core is stopped on the thread it was started on, before the model is released and
        // the thread ended.
        QMetaObject::invokeMethod(
                model.get(), [&]() { model->stop(); }, Qt::BlockingQueuedConnection);
        model.reset();
        sipThread.quit();
        sipThread.wait();
    }

    // A redirect to the same server is followed with the key; one to another host is not followed at all.
    void redirects() {
        HttpServer origin;
        HttpServer other;
        QVERIFY(origin.listen());
        QVERIFY(other.listen());

        // A 307 keeps the method and the body, so the dial is repeated at the new address as it
        // was.
        origin.status = 307;
        origin.replyBody = "{}";
        // The redirect target is answered with the second reply, a plain 200 success, so the chain
        // ends after one hop: the dial and "/moved" make the two requests counted below.
        origin.secondPath = "/moved";
        origin.extraHeaders = "Location: " + origin.url("/moved").toLatin1() + "\r\n";
        Outcome same;
        CallUtils::dialCti(localJob(origin), same.report());
        QTRY_COMPARE(same.count, 1);
        QVERIFY(same.success);
        QCOMPARE(origin.requests.size(), 2);
        QCOMPARE(origin.requests.last().headers.value("x-api-key"), QByteArray("k-123"));

        // Emptied so that the count below covers the second dial only. The status is still 307;
        // just the target changes.
        origin.requests.clear();
        origin.extraHeaders =
                "Location: " + QStringLiteral("http://localhost:%1/steal").arg(other.port()).toLatin1() + "\r\n";
        Outcome cross;
        CallUtils::dialCti(localJob(origin), cross.report());
        QTRY_COMPARE(cross.count, 1);
        QCOMPARE(cross.title, QStringLiteral("CTI call failed"));
        // Leaves time for a redirect that was followed after all to reach the other server before
        // its requests are counted.
        QTest::qWait(100);
        QCOMPARE(origin.requests.size(), 1);
        QCOMPARE(other.requests.size(), 0);
    }
};

// Creates the application object before the tests run; the sockets, network replies and timed
// waits above depend on its event handling.
QTEST_MAIN(TestUtilsCti)
#include "tst_utils_cti.moc"
