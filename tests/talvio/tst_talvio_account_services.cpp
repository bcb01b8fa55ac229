#include "common/LoopbackHttpServer.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

using namespace talvio;

namespace {

// One request as the server read it.
using Seen = loopback::HttpRequest;

// A small HTTP server on 127.0.0.1 that answers each path with the answers queued for it (the last one repeats);
// paths under /api/accounts/me ask for an HTTP digest (SHA-256, realm "sip.test") and check the answer against the
// user "alice" with the password "s3cret".
class RestServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    RestServer() : mServer(16) {
        mServer.start([this](int c) { serve(c); });
    }
    ~RestServer() { mServer.stop(); }
    int port() const { return mServer.port(); }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port()) + "/api"; }
    void answer(const QByteArray &path, int status, const QByteArray &body) {
        std::lock_guard lock(mMutex);
        mAnswers[path].push_back({status, body});
    }
    void reset() {
        std::lock_guard lock(mMutex);
        mAnswers.clear();
        mSeen.clear();
        mHold = false;
    }
    void hold(bool on) { mHold = on; }
    std::vector<Seen> seen() {
        std::lock_guard lock(mMutex);
        return mSeen;
    }

private:
    static QByteArray param(const QByteArray &header, const QByteArray &name) {
        const int at = header.indexOf(name + "=");
        if (at < 0) return {};
        int i = at + name.size() + 1;
        if (header[i] == '"') {
            const int end = header.indexOf('"', i + 1);
            return header.mid(i + 1, end - i - 1);
        }
        int end = header.indexOf(',', i);
        if (end < 0) end = header.size();
        return header.mid(i, end - i).trimmed();
    }
    static QByteArray sha(const QByteArray &text) {
        return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    }
    static bool digestOk(const Seen &s) {
        const QByteArray auth = s.header("Authorization");
        if (!auth.startsWith("Digest ")) return false;
        if (param(auth, "username") != "alice" || param(auth, "realm") != "sip.test" ||
            param(auth, "nonce") != "n0nce" || param(auth, "uri") != s.path)
            return false;
        const QByteArray ha1 = sha("alice:sip.test:s3cret");
        const QByteArray ha2 = sha(s.method + ":" + s.path);
        const QByteArray expected =
                sha(ha1 + ":n0nce:" + param(auth, "nc") + ":" + param(auth, "cnonce") + ":auth:" + ha2);
        return param(auth, "response") == expected;
    }
    void serve(int c) {
        const Seen s = loopback::readHttpRequest(c, 2000);
        {
            std::lock_guard lock(mMutex);
            mSeen.push_back(s);
        }
        while (mHold && !mServer.stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Answer a{404, R"({"message":"not found"})"};
        QByteArray extra;
        if (s.path.startsWith("/api/accounts/me") && !digestOk(s)) {
            a = {401, R"({"message":"authentication needed"})"};
            extra = "WWW-Authenticate: Digest realm=\"sip.test\", nonce=\"n0nce\", qop=\"auth\", algorithm=SHA-256\r\n";
        } else {
            std::lock_guard lock(mMutex);
            auto it = mAnswers.find(s.path);
            if (it != mAnswers.end() && !it->second.empty()) {
                a = it->second.front();
                if (it->second.size() > 1) it->second.pop_front();
            }
        }
        loopback::sendHttpResponse(c, "HTTP/1.1", QByteArray::number(a.status) + " X", extra, "application/json",
                                   a.body);
    }

    loopback::TcpServer mServer;
    std::atomic<bool> mHold{false};
    std::mutex mMutex;
    std::map<QByteArray, std::deque<Answer>> mAnswers;
    std::vector<Seen> mSeen;
};

// Records outcomes and checks that each one arrives inside iterate on the iterating thread.
struct Outcome : AccountManagerServicesRequestListener {
    int calls = 0;
    bool ok = false;
    bool outsideIterate = false;
    std::thread::id thread;
    std::string data;
    int status = -1;
    std::string message;
    std::shared_ptr<const Dictionary> errors;
    std::list<std::shared_ptr<AccountDevice>> devices;
    AccountManagerServicesRequest::Type type{};
    const bool *inIterate = nullptr;

    void seen(const std::shared_ptr<const AccountManagerServicesRequest> &request) {
        ++calls;
        thread = std::this_thread::get_id();
        if (!inIterate || !*inIterate) outsideIterate = true;
        type = request->getType();
    }
    void onRequestSuccessful(const std::shared_ptr<const AccountManagerServicesRequest> &request,
                             const std::string &d) override {
        seen(request);
        ok = true;
        data = d;
    }
    void onRequestError(const std::shared_ptr<const AccountManagerServicesRequest> &request, int s,
                        const std::string &m, const std::shared_ptr<const Dictionary> &e) override {
        seen(request);
        status = s;
        message = m;
        errors = e;
    }
    void onDevicesListFetched(const std::shared_ptr<const AccountManagerServicesRequest> &request,
                              const std::list<std::shared_ptr<AccountDevice>> &list) override {
        seen(request);
        ok = true;
        devices = list;
    }
};

struct LogCatcher : LoggingServiceListener {
    std::mutex mutex;
    std::string all;
    void onLogMessageWritten(const std::shared_ptr<LoggingService> &, const std::string &, LogLevel,
                             const std::string &message) override {
        std::lock_guard lock(mutex);
        all += message + "\n";
    }
};

} // namespace

class TalvioAccountServicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void creationTokenFlow();
    void serverErrors_data();
    void serverErrors();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void unreachableService();
    void accountRequestsAuthenticated();
    void deviceUpdateTimesRangeChecked();
    void digestOnlyCredentials();
    void abandonedRequests();

private:
    // Submits and iterates until the outcome (or the time limit).
    std::shared_ptr<Outcome> run(const std::shared_ptr<AccountManagerServicesRequest> &request, int ms = 5000) {
        auto outcome = std::make_shared<Outcome>();
        outcome->inIterate = &mInIterate;
        request->addListener(outcome);
        request->submit();
        QElapsedTimer timer;
        timer.start();
        while (outcome->calls == 0 && timer.elapsed() < ms) {
            iterate();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 5; ++i) // a second report would show here
            iterate();
        return outcome;
    }
    void iterate() {
        mInIterate = true;
        mCore->iterate();
        mInIterate = false;
    }

    QTemporaryDir mDir;
    RestServer mServer;
    std::shared_ptr<Core> mCore;
    std::shared_ptr<AccountManagerServices> mServices;
    std::shared_ptr<LogCatcher> mLog = std::make_shared<LogCatcher>();
    bool mInIterate = false;
};

void TalvioAccountServicesTest::initTestCase() {
    QVERIFY(mDir.isValid());
    QVERIFY(mServer.port() > 0);
    Factory::get()->setDataDir(mDir.filePath("data").toStdString());
    LoggingService::get()->addListener(mLog);
    mCore = Factory::get()->createCore(mDir.filePath("talviorc").toStdString(), "", nullptr);
    QVERIFY(mCore);
    mServices = mCore->createAccountManagerServices();
    QVERIFY(mServices);
}

void TalvioAccountServicesTest::init() {
    mServer.reset();
    mCore->getConfig()->setString("account_creator", "url", mServer.base());
}

void TalvioAccountServicesTest::cleanupTestCase() {
    LoggingService::get()->removeListener(mLog);
    mServices.reset();
    mCore.reset();
}

// Request token → creation token (not yet validated twice, then given) → account; each outcome once, inside
// iterate, on this thread; no token or password is written to the log.
void TalvioAccountServicesTest::creationTokenFlow() {
    mServer.answer("/api/account_creation_request_tokens", 201,
                   R"({"token":"rqTok42","validation_url":"https://acct.example/validate/rqTok42"})");
    mServer.answer("/api/account_creation_tokens/using-account-creation-request-token", 404,
                   R"({"message":"The request token is not validated yet"})");
    mServer.answer("/api/account_creation_tokens/using-account-creation-request-token", 200,
                   R"({"token":"crTok\u00e9\"77"})");
    mServer.answer("/api/accounts/with-account-creation-token", 201,
                   R"({"username":"newbie","sip_address":"sip:newbie@sip.test"})");

    auto first = run(mServices->createGetAccountCreationRequestTokenRequest());
    QCOMPARE(first->calls, 1);
    QVERIFY(first->ok);
    QVERIFY(!first->outsideIterate);
    QCOMPARE(first->thread, std::this_thread::get_id());
    QCOMPARE(first->type, AccountManagerServicesRequest::Type::AccountCreationRequestToken);
    QCOMPARE(first->data, std::string("https://acct.example/validate/rqTok42"));

    auto pending = run(mServices->createGetAccountCreationTokenFromRequestTokenRequest("rqTok42"));
    QCOMPARE(pending->calls, 1);
    QVERIFY(!pending->ok);
    QCOMPARE(pending->status, 404);
    QCOMPARE(pending->message, std::string("The request token is not validated yet"));
    QVERIFY(!pending->errors);

    auto converted = run(mServices->createGetAccountCreationTokenFromRequestTokenRequest("rqTok42"));
    QVERIFY(converted->ok);
    QCOMPARE(converted->data, std::string("crTok\xc3\xa9\"77"));

    auto created =
            run(mServices->createNewAccountUsingTokenRequest("newbie", "p@ss\"word", "SHA-256", converted->data));
    QVERIFY(created->ok);
    QCOMPARE(created->type, AccountManagerServicesRequest::Type::CreateAccountUsingToken);
    QCOMPARE(created->data, std::string("sip:newbie@sip.test"));

    const auto seen = mServer.seen();
    QCOMPARE(int(seen.size()), 4);
    QCOMPARE(seen[0].method, QByteArray("POST"));
    QCOMPARE(QJsonDocument::fromJson(seen[1].body).object().value("account_creation_request_token").toString(),
             QString("rqTok42"));
    const QJsonObject body = QJsonDocument::fromJson(seen[3].body).object();
    QCOMPARE(body.value("username").toString(), QString("newbie"));
    QCOMPARE(body.value("password").toString(), QString("p@ss\"word"));
    QCOMPARE(body.value("algorithm").toString(), QString("SHA-256"));
    QCOMPARE(body.value("account_creation_token").toString(), QString::fromUtf8("crTok\xc3\xa9\"77"));
    QCOMPARE(seen[3].header("Content-Type"), QByteArray("application/json"));

    std::lock_guard lock(mLog->mutex);
    QVERIFY(mLog->all.find("crTok") == std::string::npos);
    QVERIFY(mLog->all.find("p@ss") == std::string::npos);
    QVERIFY(mLog->all.find("account creation request succeeded") != std::string::npos);
}

// Refusals of the service: the status, its message and the refused fields (in the service's order) come back.
void TalvioAccountServicesTest::serverErrors_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("fields"); // "key=text"; empty: no dictionary

    QTest::newRow("fields")
            << 422
            << QByteArray(R"({"message":"The given data was invalid.","errors":{"username":)"
                          R"(["The username has already been taken."],"password":["Too short.","Too weak."]}})")
            << "The given data was invalid."
            << QStringList{"username=The username has already been taken.", "password=Too short. Too weak."};
    QTest::newRow("message only") << 403 << QByteArray(R"({"message":"Forbidden"})") << "Forbidden" << QStringList{};
    QTest::newRow("empty field list") << 400 << QByteArray(R"({"message":"Bad","errors":{}})") << "Bad"
                                      << QStringList{};
    QTest::newRow("not json") << 500 << QByteArray("<html>oops</html>")
                              << "the account manager answered with status 500" << QStringList{};
    QTest::newRow("success without the address") << 201 << QByteArray(R"({"username":"x"})")
                                                 << "the account manager's answer cannot be read" << QStringList{};
    QTest::newRow("success not json") << 200 << QByteArray("sip:x@y") << "the account manager's answer cannot be read"
                                      << QStringList{};
}

void TalvioAccountServicesTest::serverErrors() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(QStringList, fields);
    mServer.answer("/api/accounts/with-account-creation-token", status, reply);
    auto outcome = run(mServices->createNewAccountUsingTokenRequest("bob", "secretpass", "SHA-256", "tok"));
    QCOMPARE(outcome->calls, 1);
    QVERIFY(!outcome->ok);
    QVERIFY(!outcome->outsideIterate);
    QCOMPARE(outcome->status, status);
    QCOMPARE(QString::fromStdString(outcome->message), message);
    if (fields.isEmpty()) {
        QVERIFY(!outcome->errors);
    } else {
        QVERIFY(outcome->errors);
        QStringList got;
        for (const auto &key : outcome->errors->getKeys())
            got << QString::fromStdString(key + "=" + outcome->errors->getString(key));
        QCOMPARE(got, fields);
    }
}

// Nothing is sent to a service that is not configured, not https (except on this machine) or unreadable.
void TalvioAccountServicesTest::refusedBeforeSending_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("none") << "";
    QTest::newRow("plain http elsewhere") << "http://acct.example/api";
    QTest::newRow("other scheme") << "ftp://127.0.0.1/api";
    QTest::newRow("file") << "file:///etc";
    QTest::newRow("garbage") << "https://";
}

void TalvioAccountServicesTest::refusedBeforeSending() {
    QFETCH(QString, url);
    mCore->getConfig()->setString("account_creator", "url", url.toStdString());
    auto outcome = run(mServices->createGetAccountCreationRequestTokenRequest());
    QCOMPARE(outcome->calls, 1);
    QVERIFY(!outcome->ok);
    QVERIFY(!outcome->outsideIterate);
    QCOMPARE(outcome->status, 0);
    QVERIFY(!outcome->message.empty());
    QVERIFY(mServer.seen().empty());
}

// A closed port: an error with status 0 and the reason, soon.
void TalvioAccountServicesTest::unreachableService() {
    const int port = loopback::closedPort(); // nothing listens there now
    QVERIFY(port > 0);
    mCore->getConfig()->setString("account_creator", "url", "http://127.0.0.1:" + std::to_string(port) + "/api");
    QElapsedTimer timer;
    timer.start();
    auto outcome = run(mServices->createGetAccountCreationRequestTokenRequest());
    QCOMPARE(outcome->calls, 1);
    QCOMPARE(outcome->status, 0);
    QVERIFY(outcome->message.find("cannot be reached") != std::string::npos);
    QVERIFY(!outcome->errors);
    QVERIFY(timer.elapsed() < 5000);
}

// Account requests carry the account (From) and answer the service's digest with the core's credentials; a request
// without credentials for the account gets the 401 back.
void TalvioAccountServicesTest::accountRequestsAuthenticated() {
    auto me = Factory::get()->createAddress("sip:alice@sip.test");
    QVERIFY(me);
    auto noCredentials = run(mServices->createLinkEmailToAccountUsingCodeRequest(me, "1234"));
    QCOMPARE(noCredentials->status, 401);
    QCOMPARE(noCredentials->message, std::string("authentication needed"));

    mCore->addAuthInfo(Factory::get()->createAuthInfo("alice", "", "s3cret", "", "", "sip.test"));
    mServer.reset();
    mServer.answer("/api/accounts/me/email", 200, R"({"email":"alice@example.org"})");
    mServer.answer("/api/accounts/me/devices", 200,
                   R"([{"uuid":"urn:uuid:1","name":"Desk","user_agent":"Brevane/1.0","update_time":1700000000},)"
                   R"({"uuid":"urn:uuid:2","user_agent":"Phone/2"}])");
    mServer.answer("/api/accounts/me/devices/urn%3Auuid%3A1", 200, "{}");
    mServer.answer("/api/accounts/me/phone/request", 422, R"({"message":"Phone validation is not available"})");

    auto linked = run(mServices->createLinkEmailToAccountUsingCodeRequest(me, "1234"));
    QVERIFY(linked->ok);
    QCOMPARE(linked->data, std::string(R"({"email":"alice@example.org"})"));

    auto list = run(mServices->createGetDevicesListRequest(me));
    QVERIFY(list->ok);
    QCOMPARE(list->type, AccountManagerServicesRequest::Type::GetDevicesList);
    QCOMPARE(int(list->devices.size()), 2);
    const auto desk = list->devices.front();
    QCOMPARE(desk->getUUID(), std::string("urn:uuid:1"));
    QCOMPARE(desk->getName(), std::string("Desk"));
    QCOMPARE(desk->getUserAgent(), std::string("Brevane/1.0"));
    QCOMPARE(desk->getLastUpdateTimestamp(), time_t(1700000000));
    QCOMPARE(desk->getLastUpdateTime(), std::string("2023-11-14T22:13:20Z"));
    QCOMPARE(list->devices.back()->getLastUpdateTimestamp(), time_t(0));

    auto deleted = run(mServices->createDeleteDeviceRequest(me, desk));
    QVERIFY(deleted->ok);
    QCOMPARE(deleted->type, AccountManagerServicesRequest::Type::DeleteDevice);

    auto sms = run(mServices->createSendPhoneNumberLinkingCodeBySmsRequest(me, "+33612345678"));
    QCOMPARE(sms->status, 422);

    const auto seen = mServer.seen();
    // Each request: a first try answered 401, then the authenticated one.
    QCOMPARE(int(seen.size()), 8);
    QCOMPARE(seen[1].method, QByteArray("POST"));
    QCOMPARE(seen[1].path, QByteArray("/api/accounts/me/email"));
    QCOMPARE(seen[1].header("From"), QByteArray("sip:alice@sip.test"));
    QCOMPARE(QJsonDocument::fromJson(seen[1].body).object().value("code").toString(), QString("1234"));
    QCOMPARE(seen[3].method, QByteArray("GET"));
    QCOMPARE(seen[5].method, QByteArray("DELETE"));
    QCOMPARE(seen[5].path, QByteArray("/api/accounts/me/devices/urn%3Auuid%3A1"));
    QCOMPARE(QJsonDocument::fromJson(seen[7].body).object().value("phone").toString(), QString("+33612345678"));
    std::lock_guard lock(mLog->mutex);
    QVERIFY(mLog->all.find("s3cret") == std::string::npos);
    mCore->clearAllAuthInfo();
}

// The service's update times are taken only when they are times: out of range (1e300 included), negative or not a
// number, the device's update time is unknown, never a number converted out of range.
void TalvioAccountServicesTest::deviceUpdateTimesRangeChecked() {
    const std::vector<std::tuple<QByteArray, time_t, std::string>> cases = {
            {"1700000000", 1700000000, "2023-11-14T22:13:20Z"},
            {"1700000000.75", 1700000000, "2023-11-14T22:13:20Z"},
            {"253402300799", 253402300799, "9999-12-31T23:59:59Z"},
            {"253402300800", 0, ""},
            {"1e300", 0, ""},
            {"-1e300", 0, ""},
            {"9223372036854775807", 0, ""},
            {"18446744073709551616", 0, ""},
            {"-5", 0, ""},
            {"0", 0, ""},
            {"\"1700000000\"", 0, ""},
            {"null", 0, ""},
            {"[1700000000]", 0, ""},
    };
    QByteArray body = "[";
    for (size_t i = 0; i < cases.size(); ++i)
        body += (i ? "," : "") + QByteArray(R"({"uuid":"urn:uuid:)") + QByteArray::number(qulonglong(i)) +
                R"(","update_time":)" + std::get<0>(cases[i]) + "}";
    body += "]";
    mCore->addAuthInfo(Factory::get()->createAuthInfo("alice", "", "s3cret", "", "", "sip.test"));
    mServer.reset();
    mServer.answer("/api/accounts/me/devices", 200, body);
    auto list = run(mServices->createGetDevicesListRequest(Factory::get()->createAddress("sip:alice@sip.test")));
    mCore->clearAllAuthInfo();
    QVERIFY(list->ok);
    QCOMPARE(list->devices.size(), cases.size());
    auto device = list->devices.begin();
    for (const auto &[text, timestamp, iso] : cases) {
        QVERIFY2((*device)->getLastUpdateTimestamp() == timestamp, text.constData());
        QVERIFY2((*device)->getLastUpdateTime() == iso, text.constData());
        ++device;
    }
    std::lock_guard lock(mLog->mutex);
    QVERIFY(mLog->all.find("update time of device urn:uuid:4 is not a time") != std::string::npos);
}

// Credentials kept as a digest only (realm known) answer the service in that realm.
void TalvioAccountServicesTest::digestOnlyCredentials() {
    const QByteArray ha1 = QCryptographicHash::hash("alice:sip.test:s3cret", QCryptographicHash::Sha256).toHex();
    mCore->addAuthInfo(
            Factory::get()->createAuthInfo("alice", "", "", ha1.toStdString(), "sip.test", "sip.test", "SHA-256"));
    mServer.answer("/api/accounts/me/phone", 200, R"({"phone":"+33612345678"})");
    auto linked = run(mServices->createLinkPhoneNumberToAccountUsingCodeRequest(
            Factory::get()->createAddress("sip:alice@sip.test"), "9876"));
    QVERIFY(linked->ok);
    QCOMPARE(linked->type, AccountManagerServicesRequest::Type::LinkPhoneNumberUsingCode);
    mCore->clearAllAuthInfo();
}

// A listener removed before the answer hears nothing; a request dropped by its owner, or a core destroyed while a
// request is in flight, neither crashes nor blocks.
void TalvioAccountServicesTest::abandonedRequests() {
    mServer.answer("/api/account_creation_request_tokens", 201, R"({"validation_url":"https://a/b/c"})");
    auto outcome = std::make_shared<Outcome>();
    auto request = mServices->createGetAccountCreationRequestTokenRequest();
    request->addListener(outcome);
    request->submit();
    request->removeListener(outcome);
    request->submit(); // a second submit sends nothing more
    QElapsedTimer timer;
    timer.start();
    while (mServer.seen().empty() && timer.elapsed() < 3000)
        iterate();
    for (int i = 0; i < 50; ++i) {
        iterate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QCOMPARE(outcome->calls, 0);
    QCOMPARE(int(mServer.seen().size()), 1);

    // Core destroyed while the server holds the answer back.
    mServer.reset();
    mServer.hold(true);
    auto core = Factory::get()->createCore(mDir.filePath("talviorc2").toStdString(), "", nullptr);
    core->getConfig()->setString("account_creator", "url", mServer.base());
    auto services = core->createAccountManagerServices();
    auto late = std::make_shared<Outcome>();
    auto inFlight = services->createGetAccountCreationRequestTokenRequest();
    inFlight->addListener(late);
    inFlight->submit();
    timer.restart();
    while (mServer.seen().empty() && timer.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QCOMPARE(int(mServer.seen().size()), 1);
    timer.restart();
    core.reset();
    inFlight.reset(); // cancels the transfer
    QVERIFY(timer.elapsed() < 3000);
    QCOMPARE(late->calls, 0);
    // The services object of a gone core still makes requests, which report nothing and do not crash.
    auto orphan = services->createGetAccountCreationRequestTokenRequest();
    orphan->addListener(late);
    orphan->submit();
    QCOMPARE(late->calls, 0);
    mServer.hold(false);
}

QTEST_GUILESS_MAIN(TalvioAccountServicesTest)
#include "tst_talvio_account_services.moc"
