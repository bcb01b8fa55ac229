// Account creation and linking through the account-manager services, against a REST server of the test on
// 127.0.0.1: the token flow with the browser step and polling, a creation with a remembered token, refusals by field,
// phone validation not available, linking by code, an address that must not be opened, an unreachable service; and
// the services model's rule that only the latest request reports.

#include "accounts/AccountManager.hpp"
#include "accounts/AccountManagerServicesModel.hpp"
#include "common/CoreModelFixture.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account_manager_services.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <utility>

#ifndef Q_MOC_RUN // (the helpers below are plain C++ for moc)
namespace {

// A REST server on 127.0.0.1: each path answers with the answers queued for it (the last one repeats), 404 else.
class RestServer : public QObject {
public:
    struct Seen {
        QByteArray method, path, body;
        QMap<QByteArray, QByteArray> headers;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };
    RestServer() {
        connect(&mServer, &QTcpServer::newConnection, this, [this]() {
            while (auto *socket = mServer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        mServer.listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(mServer.serverPort()); }
    void answer(const QByteArray &path, int status, const QByteArray &body) { mAnswers[path].append({status, body}); }
    // Requests for this path get their answers only once released: they stay in flight until then.
    void hold(const QByteArray &path) { mHeldPaths.insert(path); }
    void release() {
        mHeldPaths.clear();
        for (const auto &held : std::exchange(mHeld, {}))
            if (held.first) reply(held.first, held.second);
    }
    void reset() {
        mAnswers.clear();
        seen.clear();
        mHeldPaths.clear();
        mHeld.clear();
    }
    int count(const QByteArray &path) const {
        int n = 0;
        for (const auto &s : seen)
            n += s.path == path;
        return n;
    }
    QList<Seen> seen;

private:
    void read(QTcpSocket *socket) {
        QByteArray &data = mBuffers[socket];
        data += socket->readAll();
        const int end = data.indexOf("\r\n\r\n");
        if (end < 0) return;
        Seen s;
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        s.method = first.value(0);
        s.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0) s.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const int length = s.headers.value("content-length").toInt();
        if (data.size() < end + 4 + length) return;
        s.body = data.mid(end + 4, length);
        mBuffers.remove(socket);
        seen.append(s);
        QPair<int, QByteArray> a{404, "{\"message\":\"not found\"}"};
        auto &queue = mAnswers[s.path];
        if (!queue.isEmpty()) a = queue.size() > 1 ? queue.takeFirst() : queue.first();
        if (mHeldPaths.contains(s.path)) {
            mHeld.append({QPointer<QTcpSocket>(socket), a});
            return;
        }
        reply(socket, a);
    }
    static void reply(QTcpSocket *socket, const QPair<int, QByteArray> &a) {
        socket->write("HTTP/1.1 " + QByteArray::number(a.first) +
                      " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(a.second.size()) + "\r\n\r\n" + a.second);
        socket->disconnectFromHost();
    }
    QTcpServer mServer;
    QMap<QByteArray, QList<QPair<int, QByteArray>>> mAnswers;
    QHash<QTcpSocket *, QByteArray> mBuffers;
    QSet<QByteArray> mHeldPaths;
    QList<QPair<QPointer<QTcpSocket>, QPair<int, QByteArray>>> mHeld;
};

// Every log line of the run, to check that no secret is written.
QMutex gCreationLogMutex;
QStringList gCreationLog;
QtMessageHandler gCreationPreviousHandler = nullptr;
void catchLog(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    {
        QMutexLocker lock(&gCreationLogMutex);
        gCreationLog << message;
    }
    if (gCreationPreviousHandler) gCreationPreviousHandler(type, context, message);
}

const QByteArray RequestTokens = "/api/account_creation_request_tokens";
const QByteArray CreationTokens = "/api/account_creation_tokens/using-account-creation-request-token";
const QByteArray Accounts = "/api/accounts/with-account-creation-token";
const QByteArray EmailCode = "/api/accounts/me/email/request";
const QByteArray PhoneCode = "/api/accounts/me/phone/request";
const QByteArray EmailLink = "/api/accounts/me/email";
const QByteArray PhoneLink = "/api/accounts/me/phone";

// The manager's signals, recorded.
struct Spies {
    explicit Spies(AccountManager *m)
        : token(m, &AccountManager::tokenConversionSucceed), created(m, &AccountManager::newAccountCreationSucceed),
          failed(m, &AccountManager::registerNewAccountFailed), field(m, &AccountManager::errorInField),
          noPhone(m, &AccountManager::phoneNumberValidationNotAvailable),
          linked(m, &AccountManager::linkingNewAccountWithCodeSucceed),
          linkFailed(m, &AccountManager::linkingNewAccountWithCodeFailed) {}
    int outcomes() const {
        return created.count() + failed.count() + field.count() + noPhone.count() + linked.count() + linkFailed.count();
    }
    QSignalSpy token, created, failed, field, noPhone, linked, linkFailed;
};

} // namespace
#endif

Q_DECLARE_METATYPE(AccountManager::RegisterType)

class AccountCreationTest : public QObject {
    Q_OBJECT

    static constexpr int PollMs = 200;
    QTemporaryDir mDir;
    RestServer mServer;
    std::shared_ptr<CoreModel> mModel;
    QList<QUrl> mOpened;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }

public slots:
    // Stands for the desktop browser.
    void openUrl(const QUrl &url) { mOpened << url; }

private slots:
    void initTestCase() {
        qRegisterMetaType<AccountManager::RegisterType>();
        // The browser check is polled every PollMs here instead of every 2 s: the same steps, sooner.
        AccountManager::setTokenPollInterval(PollMs);
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=0\n"));
        mModel = CoreModel::create(mDir.filePath("talviorc"), QThread::currentThread());
        QVERIFY(mModel);
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        QDesktopServices::setUrlHandler("https", this, "openUrl");
        QDesktopServices::setUrlHandler("http", this, "openUrl");
        gCreationPreviousHandler = qInstallMessageHandler(catchLog);
    }

    void cleanupTestCase() {
        qInstallMessageHandler(gCreationPreviousHandler);
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        mModel->stop();
    }

    void init() {
        mServer.reset();
        mOpened.clear();
        core()->clearAllAuthInfo();
        core()->getConfig()->setString("account_creator", "url", Utils::toCoreString(mServer.base()));
        QMutexLocker lock(&gCreationLogMutex);
        gCreationLog.clear();
    }

    // Request token → browser → two polls before the browser step is done → creation token → account → e-mail code.
    void tokenFlowByEmail() {
        mServer.answer(RequestTokens, 201,
                       "{\"token\":\"rq-77\",\"validation_url\":\"https://acct.example/validate/rq-77\"}");
        mServer.answer(CreationTokens, 404, "{\"message\":\"not validated yet\"}");
        mServer.answer(CreationTokens, 404, "{\"message\":\"not validated yet\"}");
        mServer.answer(CreationTokens, 200, "{\"token\":\"ct-SECRET-41\"}");
        mServer.answer(Accounts, 201, "{\"sip_address\":\"sip:newbie@sip.test\"}");
        mServer.answer(EmailCode, 200, "{}");

        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("newbie", "pa55-W0rd!", AccountManager::Email, "newbie@example.org", QString());
        QTRY_COMPARE(spies.outcomes(), 1);
        QCOMPARE(spies.created.count(), 1);
        QCOMPARE(spies.created.first().at(0).toString(), QString("sip:newbie@sip.test"));
        QCOMPARE(spies.created.first().at(1).value<AccountManager::RegisterType>(), AccountManager::Email);
        QCOMPARE(spies.created.first().at(2).toString(), QString("newbie@example.org"));
        QCOMPARE(spies.token.count(), 1);
        QCOMPARE(spies.token.first().at(0).toString(), QString("ct-SECRET-41"));
        QCOMPARE(mOpened, QList<QUrl>{QUrl("https://acct.example/validate/rq-77")});

        QCOMPARE(mServer.count(CreationTokens), 3);
        for (const auto &s : mServer.seen)
            if (s.path == CreationTokens)
                QCOMPARE(s.json().value("account_creation_request_token").toString(), QString("rq-77"));
        const auto create = mServer.seen.at(4);
        QCOMPARE(create.path, Accounts);
        QCOMPARE(create.json().value("username").toString(), QString("newbie"));
        QCOMPARE(create.json().value("password").toString(), QString("pa55-W0rd!"));
        QCOMPARE(create.json().value("algorithm").toString(), QString("SHA-256"));
        QCOMPARE(create.json().value("account_creation_token").toString(), QString("ct-SECRET-41"));
        const auto code = mServer.seen.at(5);
        QCOMPARE(code.path, EmailCode);
        QCOMPARE(code.headers.value("from"), QByteArray("sip:newbie@sip.test"));
        QCOMPARE(code.json().value("email").toString(), QString("newbie@example.org"));

        // The new account's credentials are in the core: password, no HA1, no realm, the address's domain.
        auto info = core()->findAuthInfo("", "newbie", "sip.test");
        QVERIFY(info);
        QCOMPARE(info->getPassword(), std::string("pa55-W0rd!"));
        QCOMPARE(info->getDomain(), std::string("sip.test"));

        QMutexLocker lock(&gCreationLogMutex);
        const QString log = gCreationLog.join('\n');
        QVERIFY(log.contains("[AccountManager] request token conversion succeed"));
        QVERIFY(!log.contains("ct-SECRET-41"));
        QVERIFY(!log.contains("rq-77"));
        QVERIFY(!log.contains("pa55-W0rd!"));
        // The step is logged, not the user's address.
        QVERIFY(log.contains("[AccountManager] creation succeed, email verification"));
        QVERIFY2(!log.contains("newbie@example.org"), qPrintable(log));
    }

    // A token remembered from an earlier attempt: announced at once, no browser, straight to the creation; SMS code.
    void rememberedTokenByPhone() {
        mServer.answer(Accounts, 201, "{\"sip_address\":\"sip:caller@sip.test\"}");
        mServer.answer(PhoneCode, 200, "{}");
        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("caller", "pw-1234", AccountManager::PhoneNumber, "+33612345678", "ct-kept");
        QCOMPARE(spies.token.count(), 1); // before any answer
        QCOMPARE(spies.token.first().at(0).toString(), QString("ct-kept"));
        QTRY_COMPARE(spies.outcomes(), 1);
        QCOMPARE(spies.created.count(), 1);
        QCOMPARE(spies.created.first().at(0).toString(), QString("sip:caller@sip.test"));
        QCOMPARE(spies.created.first().at(1).value<AccountManager::RegisterType>(), AccountManager::PhoneNumber);
        QVERIFY(mOpened.isEmpty());
        QCOMPARE(mServer.count(RequestTokens), 0);
        QCOMPARE(mServer.seen.first().json().value("account_creation_token").toString(), QString("ct-kept"));
        QCOMPARE(mServer.seen.last().json().value("phone").toString(), QString("+33612345678"));
        QMutexLocker lock(&gCreationLogMutex);
        const QString log = gCreationLog.join('\n');
        QVERIFY(log.contains("[AccountManager] creation succeed, sms verification"));
        QVERIFY2(!log.contains("+33612345678") && !log.contains("33612345678"), qPrintable(log));
    }

    // Refusals: the outcome signals for each failing step.
    void refusals_data() {
        QTest::addColumn<int>("type"); // register type
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("fields"); // errorInField fields, in order
        QTest::addColumn<QString>("failure");    // registerNewAccountFailed text, "" for none
        QTest::addColumn<bool>("noPhone");       // phoneNumberValidationNotAvailable

        const QByteArray twoFields =
                "{\"message\":\"Invalid data\",\"errors\":{\"username\":[\"taken\"],\"password\":[\"too short\"]}}";
        QTest::newRow("creation, two fields")
                << 1 << Accounts << 422 << twoFields << QStringList{"username", "password"} << "" << false;
        QTest::newRow("creation, message only")
                << 1 << Accounts << 500 << QByteArray("{\"message\":\"Down\"}") << QStringList{} << "Down" << false;
        QTest::newRow("e-mail code, message only")
                << 1 << EmailCode << 400 << QByteArray("{\"message\":\"Mail refused\"}") << QStringList{}
                << "Mail refused" << false;
        QTest::newRow("e-mail code, field")
                << 1 << EmailCode << 422 << QByteArray("{\"message\":\"Bad\",\"errors\":{\"email\":\"invalid\"}}")
                << QStringList{"email"} << "" << false;
        QTest::newRow("sms code, 422 with fields")
                << 0 << PhoneCode << 422 << QByteArray("{\"message\":\"No\",\"errors\":{\"phone\":[\"x\"]}}")
                << QStringList{} << "" << true;
        QTest::newRow("sms code, other status")
                << 0 << PhoneCode << 503 << QByteArray("{\"message\":\"SMS gateway down\"}") << QStringList{}
                << "SMS gateway down" << false;
    }

    void refusals() {
        QFETCH(int, type);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, fields);
        QFETCH(QString, failure);
        QFETCH(bool, noPhone);
        if (path != Accounts) mServer.answer(Accounts, 201, "{\"sip_address\":\"sip:someone@sip.test\"}");
        mServer.answer(path, status, reply);
        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("someone", "pw-999", AccountManager::RegisterType(type),
                                   type == AccountManager::Email ? "someone@example.org" : "+33600000000", "ct");
        QTRY_VERIFY(spies.outcomes() > 0);
        QTest::qWait(200); // every signal of the outcome
        QStringList got;
        for (const auto &args : spies.field) {
            got << args.at(0).toString();
            QCOMPARE(args.at(1).toString(), QJsonDocument::fromJson(reply).object().value("message").toString());
        }
        QCOMPARE(got, fields);
        QCOMPARE(spies.failed.count(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty()) QCOMPARE(spies.failed.first().at(0).toString(), failure);
        QCOMPARE(spies.noPhone.count(), noPhone ? 1 : 0);
        QCOMPARE(spies.created.count(), 0);
    }

    // Request token refused; conversion refused with field errors (polling stops).
    void tokenStepsRefused() {
        {
            mServer.answer(RequestTokens, 503, "{\"message\":\"Creation closed\"}");
            AccountManager manager;
            Spies spies(&manager);
            manager.registerNewAccount("x", "y", AccountManager::Email, "x@example.org", QString());
            QTRY_COMPARE(spies.failed.count(), 1);
            QCOMPARE(spies.failed.first().at(0).toString(), QString("Creation closed"));
            QVERIFY(mOpened.isEmpty());
        }
        mServer.reset();
        mServer.answer(RequestTokens, 201, "{\"validation_url\":\"https://acct.example/v/rq\"}");
        mServer.answer(CreationTokens, 422,
                       "{\"message\":\"Token expired\",\"errors\":{\"account_creation_request_token\":[\"expired\"]}}");
        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("x", "y", AccountManager::Email, "x@example.org", QString());
        QTRY_COMPARE_WITH_TIMEOUT(spies.failed.count(), 1, 6000);
        QCOMPARE(spies.failed.first().at(0).toString(), QString("Token expired"));
        QTest::qWait(3 * PollMs); // no further poll
        QCOMPARE(mServer.count(CreationTokens), 1);
        QCOMPARE(spies.field.count(), 0);
    }

    // A browser step never completed: the polling gives up after its limit with a failure.
    void pollingGivesUp() {
        mServer.answer(RequestTokens, 201, "{\"validation_url\":\"https://acct.example/v/rq\"}");
        mServer.answer(CreationTokens, 404, "{\"message\":\"not validated yet\"}");
        AccountManager manager;
        manager.setTokenPollLimit(2);
        Spies spies(&manager);
        manager.registerNewAccount("x", "y", AccountManager::Email, "x@example.org", QString());
        QTRY_COMPARE(spies.failed.count(), 1);
        QCOMPARE(spies.failed.first().at(0).toString(),
                 AccountManager::errorText("assistant_create_account_timeout_error"));
        QCOMPARE(mServer.count(CreationTokens), 2);
        QTest::qWait(3 * PollMs);
        QCOMPARE(mServer.count(CreationTokens), 2);
        QCOMPARE(spies.outcomes(), 1);
    }

    // An address from the service that is not https is neither opened nor polled for.
    void unsafeValidationAddress_data() {
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("http") << QByteArray("http://acct.example/validate/rq");
        QTest::newRow("file") << QByteArray("file:///etc/passwd");
        QTest::newRow("script") << QByteArray("javascript:alert(1)");
        QTest::newRow("no host") << QByteArray("https:///rq");
    }

    void unsafeValidationAddress() {
        QFETCH(QByteArray, url);
        mServer.answer(RequestTokens, 201, "{\"validation_url\":\"" + url + "\"}");
        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("x", "y", AccountManager::Email, "x@example.org", QString());
        QTRY_COMPARE(spies.failed.count(), 1);
        QVERIFY(!spies.failed.first().at(0).toString().isEmpty());
        QTest::qWait(3 * PollMs);
        QVERIFY(mOpened.isEmpty());
        QCOMPARE(mServer.count(CreationTokens), 0);
    }

    // Nothing listens on the service's port: the failure is reported with the reason.
    void unreachableService() {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        core()->getConfig()->setString("account_creator", "url", "http://127.0.0.1:" + std::to_string(port) + "/api");
        AccountManager manager;
        Spies spies(&manager);
        manager.registerNewAccount("x", "y", AccountManager::Email, "x@example.org", QString());
        QTRY_COMPARE(spies.failed.count(), 1);
        QVERIFY(!spies.failed.first().at(0).toString().isEmpty());
    }

    // Linking by code: e-mail accepted, phone refused (its message; field errors ignored). The service's answer
    // (the user's address) is not logged; once linked, the creation's credential leaves the SIP core: the sign-in that
    // follows sets the account up with its own.
    void linking() {
        core()->addAuthInfo(talvio::Factory::get()->createAuthInfo("newbie", "", "pw", "", "", "sip.test"));
        mServer.answer(EmailLink, 200, "{\"email\":\"newbie@example.org\"}");
        mServer.answer(PhoneLink, 422, "{\"message\":\"Wrong code\",\"errors\":{\"code\":[\"wrong\"]}}");
        {
            AccountManager manager;
            Spies spies(&manager);
            manager.linkNewAccountUsingCode("1234", AccountManager::Email, "sip:newbie@sip.test");
            QTRY_COMPARE(spies.linked.count(), 1);
            QCOMPARE(spies.linkFailed.count(), 0);
            QCOMPARE(mServer.seen.last().json().value("code").toString(), QString("1234"));
            QCOMPARE(mServer.seen.last().headers.value("from"), QByteArray("sip:newbie@sip.test"));
            QVERIFY(!core()->findAuthInfo("", "newbie", "sip.test"));
            QMutexLocker lock(&gCreationLogMutex);
            const QString log = gCreationLog.join('\n');
            QVERIFY(log.contains("[AccountManager] link email to account succeed"));
            QVERIFY(!log.contains("newbie@example.org"));
        }
        core()->addAuthInfo(talvio::Factory::get()->createAuthInfo("newbie", "", "pw", "", "", "sip.test"));
        AccountManager manager;
        Spies spies(&manager);
        manager.linkNewAccountUsingCode("0000", AccountManager::PhoneNumber, "sip:newbie@sip.test");
        QTRY_COMPARE(spies.linkFailed.count(), 1);
        QCOMPARE(spies.linkFailed.first().at(0).toString(), QString("Wrong code"));
        QCOMPARE(spies.linked.count(), 0);
        QCOMPARE(spies.field.count(), 0);
        QCOMPARE(mServer.seen.last().path, PhoneLink);
        // A wrong code may be corrected: the credential stays for the next try.
        QVERIFY(core()->findAuthInfo("", "newbie", "sip.test"));
    }

    // A run killed between the creation and the linking leaves the new account's credential in the configuration file:
    // the next start removes it, and only it.
    void unlinkedCredentialGoesAtNextStart() {
        mServer.answer(Accounts, 201, "{\"sip_address\":\"sip:orphan@sip.test\"}");
        mServer.answer(EmailCode, 200, "{}");
        core()->addAuthInfo(talvio::Factory::get()->createAuthInfo("keeper", "", "pw-keep", "", "", "sip.test"));
        {
            AccountManager manager;
            Spies spies(&manager);
            manager.registerNewAccount("orphan", "pw-orphan", AccountManager::Email, "o@example.org", "ct-kept");
            QTRY_COMPARE(spies.created.count(), 1);
        }
        QVERIFY(core()->findAuthInfo("", "orphan", "sip.test"));
        // The file as the kill leaves it, saved meanwhile (as any change of a setting saves it); this run then ends as
        // the program's stop ends it.
        QCOMPARE(core()->getConfig()->sync(), 0);
        const QString file = mDir.filePath("talviorc"), killed = mDir.filePath("killed-run-rc");
        QFile::remove(killed);
        QVERIFY(QFile::copy(file, killed));
        AccountManager::forgetUnlinkedAccounts();
        mModel->stop();
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(killed, file));
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        QVERIFY(core()->findAuthInfo("", "orphan", "sip.test"));
        // What the program's start does.
        AccountManager::forgetUnlinkedAccounts();
        QVERIFY(!core()->findAuthInfo("", "orphan", "sip.test"));
        QVERIFY(core()->findAuthInfo("", "keeper", "sip.test"));
        // Gone from the file too.
        QVERIFY(talvio::Factory::get()->createConfig(file.toStdString())->dump().find("pw-orphan") ==
                std::string::npos);
    }

    // The credential of a new account left before its linking goes from the core; while the configuration file
    // cannot be written it stays in the file, and the main window is told, as for every change applied at once.
    void unlinkedCredentialNotWrittenIsTold() {
        mServer.answer(Accounts, 201, "{\"sip_address\":\"sip:left@sip.test\"}");
        mServer.answer(EmailCode, 200, "{}");
        {
            AccountManager manager;
            Spies spies(&manager);
            manager.registerNewAccount("left", "pw-left", AccountManager::Email, "l@example.org", "ct-kept");
            QTRY_COMPARE(spies.created.count(), 1);
        }
        const QString file = mDir.filePath("talviorc");
        QVERIFY(talvio::Factory::get()->createConfig(file.toStdString())->dump().find("pw-left") != std::string::npos);
        QVERIFY(QFile::rename(file, file + ".kept") && QDir().mkdir(file));
        auto restore = qScopeGuard([&file]() {
            QDir().rmdir(file);
            QFile::rename(file + ".kept", file);
        });
        QSignalSpy notSaved(mModel.get(), &CoreModel::appliedNotSaved);
        AccountManager::forgetUnlinkedAccounts();
        QVERIFY(!core()->findAuthInfo("", "left", "sip.test"));
        QCOMPARE(notSaved.size(), 1);
        QCOMPARE(notSaved.first().at(0).toString(), file);
        restore.dismiss();
        QVERIFY(QDir().rmdir(file) && QFile::rename(file + ".kept", file));
        QVERIFY(CoreModel::getInstance()->saveAppliedConfiguration());
        QVERIFY(talvio::Factory::get()->createConfig(file.toStdString())->dump().find("pw-left") == std::string::npos);
    }

    // The services model: only the latest request reports; an error handler may start the next request; a model
    // destroyed while its request runs reports nothing.
    void servicesModelCurrentRequest() {
        mServer.answer(RequestTokens, 201, "{\"validation_url\":\"https://a.example/first\"}");
        mServer.answer(CreationTokens, 404, "{\"message\":\"later\"}");
        auto model = Utils::makeQObject_ptr<AccountManagerServicesModel>(core()->createAccountManagerServices());
        QSignalSpy ok(model.get(), &AccountManagerServicesModel::requestSuccessfull);
        QSignalSpy error(model.get(), &AccountManagerServicesModel::requestError);
        model->requestToken();
        model->convertCreationRequestTokenIntoCreationToken("rq");
        QTRY_COMPARE(error.count(), 1);
        QTRY_COMPARE(mServer.seen.size(), 2);
        QTest::qWait(300);
        QCOMPARE(ok.count(), 0); // the first request was abandoned
        QCOMPARE(error.first().at(1).toInt(), 404);
        QVERIFY(!model->getCurrentRequest());

        // From inside the error handler, a new request.
        bool restarted = false;
        QObject receiver; // the model goes later, on the loop
        connect(model.get(), &AccountManagerServicesModel::requestError, &receiver, [&]() {
            if (!restarted) {
                restarted = true;
                model->requestToken();
            }
        });
        model->convertCreationRequestTokenIntoCreationToken("rq");
        QTRY_COMPARE(ok.count(), 1);
        QVERIFY(model->getCurrentRequest()); // a success keeps the request current

        // Destroyed while in flight: nothing afterwards. The server holds its answer until the model is gone.
        auto other = Utils::makeQObject_ptr<AccountManagerServicesModel>(core()->createAccountManagerServices());
        QSignalSpy late(other.get(), &AccountManagerServicesModel::requestError);
        QSignalSpy lateOk(other.get(), &AccountManagerServicesModel::requestSuccessfull);
        const int requestsBefore = mServer.count(RequestTokens);
        mServer.hold(RequestTokens);
        other->requestToken();
        QTRY_COMPARE(mServer.count(RequestTokens), requestsBefore + 1);
        QObject *raw = other.get();
        QPointer<QObject> watch(raw);
        other.reset();
        QTRY_VERIFY(watch.isNull());
        mServer.release();
        QTest::qWait(500);
        QCOMPARE(late.count(), 0);
        QCOMPARE(lateOk.count(), 0);
    }
};

QTEST_GUILESS_MAIN(AccountCreationTest)
#include "tst_account_creation.moc"
