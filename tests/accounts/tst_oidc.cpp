// OpenID Connect sign-in against a small provider run by the test on 127.0.0.1 (discovery document, token endpoint
// that checks the PKCE verifier, the redirect URI and the client credentials). The test plays the browser: it takes
// the authorization URL that the sign-in opens and requests the loopback redirect URL itself, and plays a stranger
// that calls the loopback server with a state of its own.

#include "accounts/OIDCModel.hpp"
#include "accounts/OpenIdReplies.hpp"
#include "common/CoreModelFixture.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

// Changes made to the claims of the tokens a test provider issues (access token, ID token).
using ClaimsAdjust = std::function<void(QJsonObject &, QJsonObject &)>;
Q_DECLARE_METATYPE(ClaimsAdjust)

namespace {

QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray makeJwt(const QJsonObject &claims) {
    return base64Url("{\"alg\":\"none\"}") + '.' + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)) +
           ".sig";
}

// The provider's signing keys, as it publishes them (a JWK set) and signs its ID tokens with them; and a key of
// nobody's.
class ProviderKeys {
public:
    ProviderKeys()
        : mRsa(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))),
          mEc(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")), mEd(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")),
          mStranger(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048))) {}
    ~ProviderKeys() {
        for (EVP_PKEY *key : {mRsa, mEc, mEd, mStranger})
            EVP_PKEY_free(key);
    }

    QJsonObject keySet() const {
        auto number = [](EVP_PKEY *key, const char *name, int size = 0) {
            BIGNUM *value = nullptr;
            EVP_PKEY_get_bn_param(key, name, &value);
            QByteArray bytes(size ? size : BN_num_bytes(value), '\0');
            BN_bn2binpad(value, reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size()));
            BN_free(value);
            return QString::fromLatin1(base64Url(bytes));
        };
        QByteArray raw(32, '\0');
        size_t rawSize = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(mEd, reinterpret_cast<unsigned char *>(raw.data()), &rawSize);
        return {{"keys", QJsonArray{QJsonObject{{"kty", "RSA"},
                                                {"kid", "r1"},
                                                {"use", "sig"},
                                                {"n", number(mRsa, OSSL_PKEY_PARAM_RSA_N)},
                                                {"e", number(mRsa, OSSL_PKEY_PARAM_RSA_E)}},
                                    QJsonObject{{"kty", "EC"},
                                                {"kid", "e1"},
                                                {"crv", "P-256"},
                                                {"x", number(mEc, OSSL_PKEY_PARAM_EC_PUB_X, 32)},
                                                {"y", number(mEc, OSSL_PKEY_PARAM_EC_PUB_Y, 32)}},
                                    QJsonObject{{"kty", "OKP"},
                                                {"kid", "d1"},
                                                {"crv", "Ed25519"},
                                                {"x", QString::fromLatin1(base64Url(raw))}},
                                    QJsonObject{{"kty", "RSA"},
                                                {"kid", "enc"},
                                                {"use", "enc"},
                                                {"n", number(mStranger, OSSL_PKEY_PARAM_RSA_N)},
                                                {"e", number(mStranger, OSSL_PKEY_PARAM_RSA_E)}}}}};
    }

    // The claims as a token signed by the algorithm: "RS256", "PS256", "ES256", "EdDSA"; "none" unsigned; "stranger"
    // an RS256 signature of nobody's key under the provider's key id; "enc" one by a key the set holds for
    // encryption; "tampered" an RS256 token whose claims were changed after signing.
    QByteArray token(const QJsonObject &claims, const QString &algorithm) const {
        if (algorithm == QLatin1String("none")) return makeJwt(claims);
        const QString alg = algorithm == QLatin1String("stranger") || algorithm == QLatin1String("tampered") ||
                                            algorithm == QLatin1String("enc")
                                    ? QStringLiteral("RS256")
                                    : algorithm;
        const QString kid = alg.startsWith('E')                 ? (alg == QLatin1String("EdDSA") ? "d1" : "e1")
                            : algorithm == QLatin1String("enc") ? "enc"
                                                                : "r1";
        EVP_PKEY *key = alg == QLatin1String("EdDSA")                                                 ? mEd
                        : alg == QLatin1String("ES256")                                               ? mEc
                        : algorithm == QLatin1String("stranger") || algorithm == QLatin1String("enc") ? mStranger
                                                                                                      : mRsa;
        const QByteArray signedPart = base64Url(QJsonDocument(QJsonObject{{"alg", alg}, {"kid", kid}, {"typ", "JWT"}})
                                                        .toJson(QJsonDocument::Compact)) +
                                      '.' + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        EVP_PKEY_CTX *keyContext = nullptr;
        EVP_DigestSignInit(context, &keyContext, alg == QLatin1String("EdDSA") ? nullptr : EVP_sha256(), nullptr, key);
        if (alg == QLatin1String("PS256")) {
            EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING);
            EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST);
        }
        size_t size = 0;
        const auto *data = reinterpret_cast<const unsigned char *>(signedPart.constData());
        EVP_DigestSign(context, nullptr, &size, data, size_t(signedPart.size()));
        QByteArray signature(int(size), '\0');
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size, data,
                       size_t(signedPart.size()));
        signature.resize(int(size));
        EVP_MD_CTX_free(context);
        if (alg == QLatin1String("ES256")) {
            // DER to the two numbers side by side.
            const auto *der = reinterpret_cast<const unsigned char *>(signature.constData());
            ECDSA_SIG *ec = d2i_ECDSA_SIG(nullptr, &der, long(signature.size()));
            QByteArray raw(64, '\0');
            BN_bn2binpad(ECDSA_SIG_get0_r(ec), reinterpret_cast<unsigned char *>(raw.data()), 32);
            BN_bn2binpad(ECDSA_SIG_get0_s(ec), reinterpret_cast<unsigned char *>(raw.data()) + 32, 32);
            ECDSA_SIG_free(ec);
            signature = raw;
        }
        QByteArray token = signedPart + '.' + base64Url(signature);
        if (algorithm == QLatin1String("tampered")) {
            QJsonObject changed = claims;
            changed["username"] = "mallory";
            token = token.left(token.indexOf('.') + 1) +
                    base64Url(QJsonDocument(changed).toJson(QJsonDocument::Compact)) +
                    token.mid(token.lastIndexOf('.'));
        }
        return token;
    }

private:
    EVP_PKEY *mRsa, *mEc, *mEd, *mStranger;
};

const ProviderKeys &providerKeys() {
    static const ProviderKeys keys;
    return keys;
}

struct HttpRequest {
    QByteArray method;
    QUrl url;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// A minimal OpenID provider: one request per connection.
class FakeProvider : public QObject {
    Q_OBJECT
public:
    // What the token endpoint answers.
    enum class TokenAnswer { Tokens, Error400, NoAccessToken };
    QTcpServer server;
    QList<HttpRequest> requests;
    QByteArray discoveryBody; // empty: the normal document
    TokenAnswer tokenAnswer = TokenAnswer::Tokens;
    QString expectedClientSecret; // empty: no client authentication required
    bool includeRefreshToken = true;
    bool includeRefreshLifetime = true;
    bool includeIdToken = true;
    bool discoveryIssuer = true;
    // The issuer the discovery document names, when not the provider's own address.
    QString documentIssuer;
    // Paths answered with a body that never ends (a megabyte every 5 ms, up to 64 MiB, the connection left open), and
    // paths never answered; the bytes of such bodies sent so far.
    QSet<QString> flooded;
    QSet<QString> stalled;
    qint64 floodedBytes = 0;
    // How the ID token is signed (ProviderKeys::token), and whether discovery names the provider's keys.
    QString idTokenAlgorithm = QStringLiteral("RS256");
    bool publishKeys = true;
    // Changes the claims of the tokens before they are issued (access token, ID token); an empty access token
    // object issues an access token that is not a JSON Web Token.
    ClaimsAdjust adjustClaims;
    QByteArray issuedAccessToken;
    // Filled by the test's browser from the authorization request.
    QString codeChallenge;
    QString redirectUri;
    const QString issuedCode = "code-4711";
    QString tokenCheckFailure; // why the token endpoint refused, for the test's messages

    bool start() {
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            while (auto *socket = server.nextPendingConnection())
                serve(socket);
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    int countPath(const QString &path) const {
        int n = 0;
        for (const auto &request : requests)
            n += request.url.path() == path;
        return n;
    }
    const HttpRequest *last(const QString &path) const {
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->url.path() == path) return &*it;
        return nullptr;
    }

private:
    void serve(QTcpSocket *socket) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            HttpRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.url = QUrl(base() + QString::fromUtf8(first.value(1)));
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            const int length = request.headers.value("content-length").toInt();
            if (buffer->size() < end + 4 + length) return;
            request.body = buffer->mid(end + 4, length);
            requests.append(request);
            answer(socket, request);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    void flood(QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 X\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[");
        auto timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer]() {
            if (socket->state() != QAbstractSocket::ConnectedState || floodedBytes >= 64LL << 20) return timer->stop();
            const QByteArray piece(1 << 20, ' ');
            socket->write(piece);
            floodedBytes += piece.size();
        });
        timer->start(5);
    }

    void send(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &extraHeaders = {}) {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n" +
                      extraHeaders + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    void answer(QTcpSocket *socket, const HttpRequest &request) {
        const QString path = request.url.path();
        if (stalled.contains(path)) return;
        if (flooded.contains(path)) return flood(socket);
        if (path.endsWith("/.well-known/openid-configuration")) {
            QByteArray body = discoveryBody;
            if (body.isEmpty()) {
                QJsonObject doc{{"authorization_endpoint", base() + "/realm/auth"},
                                {"token_endpoint", base() + "/realm/token"}};
                if (discoveryIssuer) doc["issuer"] = documentIssuer.isEmpty() ? base() + "/realm" : documentIssuer;
                if (publishKeys) doc["jwks_uri"] = base() + "/realm/keys";
                body = QJsonDocument(doc).toJson(QJsonDocument::Compact);
            }
            return send(socket, 200, body);
        }
        if (path == "/realm/token") return answerToken(socket, request);
        if (path == "/realm/keys")
            return send(socket, 200, QJsonDocument(providerKeys().keySet()).toJson(QJsonDocument::Compact));
        send(socket, 404, "{}");
    }

    void answerToken(QTcpSocket *socket, const HttpRequest &request) {
        const QUrlQuery form(QString::fromUtf8(request.body).replace('+', ' '));
        auto value = [&](const char *key) { return form.queryItemValue(key, QUrl::FullyDecoded); };
        tokenCheckFailure.clear();
        if (request.method != "POST")
            tokenCheckFailure = "method";
        else if (value("grant_type") != "authorization_code")
            tokenCheckFailure = "grant_type";
        else if (value("code") != issuedCode)
            tokenCheckFailure = "code";
        else if (value("redirect_uri") != redirectUri)
            tokenCheckFailure = "redirect_uri";
        else if (codeChallenge.isEmpty() ||
                 base64Url(QCryptographicHash::hash(value("code_verifier").toLatin1(), QCryptographicHash::Sha256)) !=
                         codeChallenge.toLatin1())
            tokenCheckFailure = "code_verifier";
        // Client credentials form-encoded, then Basic (RFC 6749, 2.3.1).
        else if (!expectedClientSecret.isEmpty() &&
                 request.headers.value("authorization") !=
                         "Basic " + (QUrl::toPercentEncoding(value("client_id")) + ":" +
                                     QUrl::toPercentEncoding(expectedClientSecret))
                                            .toBase64())
            tokenCheckFailure = "client authentication";
        if (!tokenCheckFailure.isEmpty()) return send(socket, 400, "{\"error\":\"invalid_grant\"}");
        switch (tokenAnswer) {
            case TokenAnswer::Error400:
                return send(socket, 400, "{\"error\":\"invalid_grant\",\"error_description\":\"expired\"}");
            case TokenAnswer::NoAccessToken:
                return send(socket, 200, "{\"token_type\":\"Bearer\"}");
            case TokenAnswer::Tokens:
                break;
        }
        // As a provider issues them: its issuer, the client as the access token's authorized party and as the ID
        // token's audience, five minutes of validity.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QJsonObject access{{"preferred_username", "alice"},
                           {"iss", base() + "/realm"},
                           {"aud", "account"},
                           {"azp", value("client_id")},
                           {"iat", now},
                           {"exp", now + 300}};
        QJsonObject id{{"username", "id-user"},
                       {"iss", base() + "/realm"},
                       {"aud", QJsonArray{value("client_id")}},
                       {"iat", now},
                       {"exp", now + 300}};
        if (adjustClaims) adjustClaims(access, id);
        issuedAccessToken = access.isEmpty() ? QByteArray("opaque-access-token") : makeJwt(access);
        QJsonObject tokens{{"access_token", QString::fromLatin1(issuedAccessToken)},
                           {"token_type", "Bearer"},
                           {"expires_in", 300}};
        if (includeIdToken) tokens["id_token"] = QString::fromLatin1(providerKeys().token(id, idTokenAlgorithm));
        if (includeRefreshToken) tokens["refresh_token"] = "refresh-abc";
        if (includeRefreshLifetime) tokens["refresh_expires_in"] = 1800;
        send(socket, 200, QJsonDocument(tokens).toJson(QJsonDocument::Compact));
    }
};

} // namespace

// What the program logs while a test function records it (the Qt messages of every thread).
QMutex gOidcLogMutex;
QStringList gOidcLog;
void recordOidcLog(QtMsgType, const QMessageLogContext &, const QString &message) {
    QMutexLocker lock(&gOidcLogMutex);
    gOidcLog << message;
}

class OidcTest : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;
    std::shared_ptr<CoreModel> mModel;
    std::unique_ptr<FakeProvider> mProvider;
    QNetworkAccessManager mBrowserNetwork;

    // What the browser does with the next authorization URL.
    // Stranger modes: a request of another program reaches the loopback server first (with a state that is not the
    // sign-in's, or none); "...ThenRedirect" lets the real redirect follow it.
    enum class BrowserMode {
        Redirect,
        WrongState,
        WrongStateThenRedirect,
        NoStateThenRedirect,
        StrangerErrorThenRedirect,
        ProviderError,
        Ignore
    };
    BrowserMode mBrowserMode = BrowserMode::Redirect;
    QList<QUrl> mOpened;
    int mRedirectStatus = 0;
    int mStrangerCalls = 0;

    std::shared_ptr<talvio::Core> core() { return mModel->getCore(); }
    QString configPath() { return mDir.filePath("talviorc"); }

    std::shared_ptr<talvio::AuthInfo> makeAuthInfo(const QString &server) {
        auto info = talvio::Factory::get()->createAuthInfo("bob", "", "", "", "sip-realm", "example.org");
        info->setAuthorizationServer(server.toStdString());
        return info;
    }

    // Runs one sign-in until the object is gone; returns its spies' contents.
    struct Run {
        QStringList statuses;
        QStringList errors;
        int finished = 0;
        int started = 0;
        int stopped = 0;
        int bearerAdded = 0;
        bool deleted = false;
    };
    Run signIn(const std::shared_ptr<talvio::AuthInfo> &info, int timeoutMs = 10000,
               const std::function<void(OIDCModel *)> &during = {}) {
        Run run;
        QPointer<OIDCModel> model = new OIDCModel(info, nullptr);
        QSignalSpy bearer(mModel.get(), &CoreModel::bearerAccountAdded);
        connect(model, &OIDCModel::statusChanged, this, [&run](const QString &s) { run.statuses << s; });
        connect(model, &OIDCModel::requestFailed, this, [&run, model](const QString &e) {
            run.errors << e;
            // As the core model does: a failure is followed by a forced time-out.
            if (model) model->forceTimeout();
        });
        connect(model, &OIDCModel::finished, this, [&run]() { ++run.finished; });
        connect(model, &OIDCModel::timeoutTimerStarted, this, [&run]() { ++run.started; });
        connect(model, &OIDCModel::timeoutTimerStopped, this, [&run]() { ++run.stopped; });
        if (during) during(model);
        QElapsedTimer timer;
        timer.start();
        while (model && timer.elapsed() < timeoutMs)
            QTest::qWait(10);
        run.deleted = model.isNull();
        if (model) delete model;
        run.bearerAdded = bearer.count();
        return run;
    }

public Q_SLOTS:
    // The system browser of the test.
    void browse(const QUrl &url) {
        mOpened << url;
        const QUrlQuery query(url);
        mProvider->codeChallenge = query.queryItemValue("code_challenge", QUrl::FullyDecoded);
        mProvider->redirectUri = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
        if (mBrowserMode == BrowserMode::Ignore) return;
        const QString state = query.queryItemValue("state", QUrl::FullyDecoded);
        QUrlQuery redirect;
        redirect.addQueryItem("code", mProvider->issuedCode);
        redirect.addQueryItem("state", state);
        QUrlQuery stranger;
        switch (mBrowserMode) {
            case BrowserMode::Redirect:
                return callLoopback(redirect);
            case BrowserMode::WrongState:
            case BrowserMode::WrongStateThenRedirect:
                stranger.addQueryItem("code", "stolen-code");
                stranger.addQueryItem("state", state + "x");
                break;
            case BrowserMode::NoStateThenRedirect:
                stranger.addQueryItem("code", "stolen-code");
                break;
            case BrowserMode::StrangerErrorThenRedirect:
                stranger.addQueryItem("error", "access_denied");
                stranger.addQueryItem("state", "guessed");
                break;
            case BrowserMode::ProviderError: {
                QUrlQuery refused;
                refused.addQueryItem("error", "access_denied");
                refused.addQueryItem("state", state);
                return callLoopback(refused);
            }
            case BrowserMode::Ignore:
                return;
        }
        const bool thenRedirect = mBrowserMode != BrowserMode::WrongState;
        callLoopback(stranger, [this, thenRedirect, redirect]() {
            ++mStrangerCalls;
            if (thenRedirect) callLoopback(redirect);
        });
    }

    // A GET of the loopback redirect URL with that query; then() runs once it is answered.
    void callLoopback(const QUrlQuery &query, std::function<void()> then = {}) {
        QUrl url(mProvider->redirectUri);
        url.setQuery(query);
        QNetworkReply *reply = mBrowserNetwork.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply, then]() {
            mRedirectStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            if (then) then();
        });
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(mDir.isValid());
        QVERIFY(coretest::prepareFolder(mDir, coretest::LoopbackSip));
        mModel = CoreModel::create(configPath(), QThread::currentThread());
        QVERIFY(mModel);
        QVERIFY(mModel->start());
        QTRY_COMPARE(core()->getGlobalState(), talvio::GlobalState::On);
        QDesktopServices::setUrlHandler("http", this, "browse");
        QDesktopServices::setUrlHandler("https", this, "browse");
    }

    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
        mModel->stop();
    }

    void init() {
        mProvider = std::make_unique<FakeProvider>();
        QVERIFY(mProvider->start());
        mBrowserMode = BrowserMode::Redirect;
        mOpened.clear();
        mRedirectStatus = 0;
        mStrangerCalls = 0;
        core()->clearAllAuthInfo();
        core()->getConfig()->setInt("app", "oidc_redirect_uri_port", 0);
        core()->getConfig()->setBool("app", "oidc_use_id_token", false);
        core()->getConfig()->setString("app", "oidc_client_id", "brevane-test");
        core()->getConfig()->cleanEntry("app", "oidc_request_timeout");
    }

    // The whole road: discovery with the server's query kept, browser opened with PKCE S256 and a state, the code
    // exchanged with the verifier (checked by the provider) and the client secret, tokens handed to the core.
    void codeExchangeWithPkce() {
        // A stored auth info names the client: its secret authenticates the token request.
        auto client = talvio::Factory::get()->createAuthInfo("client", "", "", "", "", "clients.example");
        client->setClientId("abc");
        client->setClientSecret("s3cret:/+");
        core()->addAuthInfo(client);
        mProvider->expectedClientSecret = "s3cret:/+";

        auto info = makeAuthInfo(mProvider->base() + "/realm?client_id=abc&scope=openid%20profile");
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        Run run = signIn(info);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ") + " / " + mProvider->tokenCheckFailure));
        QVERIFY(run.deleted);
        QCOMPARE(run.finished, 1);
        QCOMPARE(run.bearerAdded, 1);
        QCOMPARE(run.started, 1); // the start inside the constructor reaches nobody; then the browser's restart
        QVERIFY(run.statuses.contains("Requesting authorization from browser"));
        QVERIFY(run.statuses.contains("Requesting access token"));
        QCOMPARE(run.statuses.last(), QStringLiteral("Authentication granted"));

        // Discovery: path appended, query kept.
        const HttpRequest *discovery = mProvider->last("/realm/.well-known/openid-configuration");
        QVERIFY(discovery);
        QCOMPARE(QUrlQuery(discovery->url).queryItemValue("client_id"), QStringLiteral("abc"));

        // Browser: the discovered endpoint, client id of the server URL, scopes, PKCE, state, loopback redirect.
        QCOMPARE(mOpened.size(), 1);
        const QUrl opened = mOpened.first();
        QCOMPARE(opened.path(), QStringLiteral("/realm/auth"));
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue("client_id", QUrl::FullyDecoded), QStringLiteral("abc"));
        QCOMPARE(query.queryItemValue("scope", QUrl::FullyDecoded), QStringLiteral("openid profile"));
        QCOMPARE(query.queryItemValue("response_type"), QStringLiteral("code"));
        QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(query.queryItemValue("application_type"), QStringLiteral("native"));
        QVERIFY(query.queryItemValue("state").size() >= 16);
        QCOMPARE(mProvider->codeChallenge.size(), 43);
        const QUrl redirect(mProvider->redirectUri);
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(redirect.port() > 0);
        QTRY_COMPARE(mRedirectStatus, 200);

        // Token request: once, with the verifier that matches the challenge (the provider refuses otherwise).
        QCOMPARE(mProvider->countPath("/realm/token"), 1);
        QVERIFY(mProvider->tokenCheckFailure.isEmpty());
        QVERIFY(!mProvider->last("/realm/token")->body.contains("client_secret"));

        // Tokens in the auth info, and the auth info in the core.
        QCOMPARE(info->getClientId(), std::string("abc"));
        QCOMPARE(info->getTokenEndpointUri(), (mProvider->base() + "/realm/token").toStdString());
        QCOMPARE(info->getUsername(), std::string("alice"));
        QVERIFY(info->getAccessToken());
        QCOMPARE(QByteArray::fromStdString(info->getAccessToken()->getToken()), mProvider->issuedAccessToken);
        QVERIFY(qAbs(info->getAccessToken()->getExpirationTime() - (before + 300)) <= 5);
        QVERIFY(info->getRefreshToken());
        QCOMPARE(info->getRefreshToken()->getToken(), std::string("refresh-abc"));
        // The refresh token keeps its own lifetime, not the access token's.
        QVERIFY(qAbs(info->getRefreshToken()->getExpirationTime() - (before + 1800)) <= 5);
        bool stored = false;
        for (const auto &entry : core()->getAuthInfoList())
            stored |= entry->getUsername() == "alice" && entry->getAccessToken() &&
                      entry->getAccessToken()->getToken() == info->getAccessToken()->getToken();
        QVERIFY(stored);

        // The loopback server is closed once the sign-in ended.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QVERIFY(!probe.waitForConnected(1000));
    }

    // A sign-in's log names the authorization endpoint without its query (client id, PKCE challenge, state) and says
    // that a user name came in the token, not which (often the user's e-mail address).
    void logHoldsNoRequestNorUserName() {
        {
            QMutexLocker lock(&gOidcLogMutex);
            gOidcLog.clear();
        }
        const QtMessageHandler previous = qInstallMessageHandler(recordOidcLog);
        auto info = makeAuthInfo(mProvider->base() + "/realm?client_id=abc&scope=openid%20profile");
        Run run = signIn(info);
        qInstallMessageHandler(previous);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ")));
        QCOMPARE(info->getUsername(), std::string("alice"));
        QCOMPARE(mOpened.size(), 1);
        const QUrlQuery query(mOpened.first());
        const QStringList secrets{QStringLiteral("alice"), query.queryItemValue("state"),
                                  query.queryItemValue("code_challenge"), QStringLiteral("code_challenge"),
                                  QStringLiteral("client_id=")};
        QMutexLocker lock(&gOidcLogMutex);
        // The lines are there, without what they used to carry.
        QVERIFY2(gOidcLog.filter("Username found in bearer access token").size() == 1, qPrintable(gOidcLog.join('\n')));
        const QStringList browser = gOidcLog.filter("Browser authentication url");
        QCOMPARE(browser.size(), 1);
        QVERIFY2(browser.first().contains(QStringLiteral("/realm/auth")), qPrintable(browser.first()));
        for (const QString &secret : secrets) {
            QVERIFY(!secret.isEmpty());
            const QStringList found = gOidcLog.filter(secret);
            QVERIFY2(found.isEmpty(), qPrintable(secret + ": " + found.join('\n')));
        }
    }

    // Which token goes to the core, and what becomes of the refresh token.
    void tokenHandOver_data() {
        QTest::addColumn<bool>("useIdToken");
        QTest::addColumn<bool>("refreshToken");
        QTest::addColumn<bool>("refreshLifetime");
        QTest::addColumn<QString>("username");
        QTest::newRow("access token, refresh without lifetime") << false << true << false << "alice";
        QTest::newRow("id token") << true << true << true << "id-user";
        QTest::newRow("no refresh token") << false << false << false << "alice";
    }
    void tokenHandOver() {
        QFETCH(bool, useIdToken);
        QFETCH(bool, refreshToken);
        QFETCH(bool, refreshLifetime);
        QFETCH(QString, username);
        core()->getConfig()->setBool("app", "oidc_use_id_token", useIdToken);
        mProvider->includeRefreshToken = refreshToken;
        mProvider->includeRefreshLifetime = refreshLifetime;
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ") + " / " + mProvider->tokenCheckFailure));
        // No scope in the server URL: offline_access; client id from the configuration.
        QCOMPARE(QUrlQuery(mOpened.value(0)).queryItemValue("scope", QUrl::FullyDecoded),
                 QStringLiteral("offline_access"));
        QCOMPARE(info->getClientId(), std::string("brevane-test"));
        QCOMPARE(QString::fromStdString(info->getUsername()), username);
        QVERIFY(info->getAccessToken());
        const QJsonObject claims =
                QJsonDocument::fromJson(
                        QByteArray::fromBase64(
                                QByteArray::fromStdString(info->getAccessToken()->getToken()).split('.')[1],
                                QByteArray::Base64UrlEncoding))
                        .object();
        QCOMPARE(claims.contains("username"), useIdToken);
        QCOMPARE(bool(info->getRefreshToken()), refreshToken);
        if (refreshToken && !refreshLifetime) QCOMPARE(info->getRefreshToken()->getExpirationTime(), qint64(0));
    }

    // Failures after the browser: each reported with its text, nothing handed to the core.
    void refusedAfterBrowser_data() {
        QTest::addColumn<int>("browserMode");
        QTest::addColumn<int>("tokenAnswer");
        QTest::addColumn<int>("tokenRequests");
        QTest::addColumn<QString>("error");
        QTest::newRow("provider refused")
                << int(BrowserMode::ProviderError) << int(FakeProvider::TokenAnswer::Tokens) << 0 << "Server error";
        QTest::newRow("token error") << int(BrowserMode::Redirect) << int(FakeProvider::TokenAnswer::Error400) << 1
                                     << "Server error";
        QTest::newRow("no access token") << int(BrowserMode::Redirect) << int(FakeProvider::TokenAnswer::NoAccessToken)
                                         << 1 << "OAuth token not found";
    }
    void refusedAfterBrowser() {
        QFETCH(int, browserMode);
        QFETCH(int, tokenAnswer);
        QFETCH(int, tokenRequests);
        QFETCH(QString, error);
        mBrowserMode = BrowserMode(browserMode);
        mProvider->tokenAnswer = FakeProvider::TokenAnswer(tokenAnswer);
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        QCOMPARE(run.errors, QStringList{error});
        QVERIFY(run.deleted);
        QVERIFY(run.finished >= 1);
        QCOMPARE(run.bearerAdded, 0);
        QCOMPARE(mProvider->countPath("/realm/token"), tokenRequests);
        QVERIFY(!info->getAccessToken());
        QVERIFY(core()->getAuthInfoList().empty());
        QCOMPARE(run.statuses.last(), QStringLiteral("Timeout: Not authenticated"));
    }

    // A stranger's call of the loopback server (a state that is not the sign-in's, no state, an error under a
    // guessed state) is ignored: the sign-in goes on, and the provider's redirect that follows completes it.
    void strangerCallbackIgnored_data() {
        QTest::addColumn<int>("browserMode");
        QTest::newRow("wrong state") << int(BrowserMode::WrongStateThenRedirect);
        QTest::newRow("no state") << int(BrowserMode::NoStateThenRedirect);
        QTest::newRow("error, guessed state") << int(BrowserMode::StrangerErrorThenRedirect);
    }
    void strangerCallbackIgnored() {
        QFETCH(int, browserMode);
        mBrowserMode = BrowserMode(browserMode);
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ")));
        QCOMPARE(mStrangerCalls, 1);
        QCOMPARE(run.bearerAdded, 1);
        QCOMPARE(run.finished, 1);
        QCOMPARE(mProvider->countPath("/realm/token"), 1);
        QCOMPARE(info->getUsername(), std::string("alice"));
        QCOMPARE(run.statuses.last(), QStringLiteral("Authentication granted"));
    }

    // A stranger's call alone leaves the sign-in waiting, its timer running, until the user gives up (or the time
    // runs out).
    void strangerCallbackLeavesSignInWaiting() {
        mBrowserMode = BrowserMode::WrongState;
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        QPointer<OIDCModel> model = new OIDCModel(info, nullptr);
        QSignalSpy failed(model.data(), &OIDCModel::requestFailed);
        QSignalSpy finished(model.data(), &OIDCModel::finished);
        QTRY_COMPARE(mStrangerCalls, 1);
        QTest::qWait(300);
        QVERIFY(model);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(model->isTimeoutTimerActive());
        QCOMPARE(mProvider->countPath("/realm/token"), 0);
        model->forceTimeout();
        QCOMPARE(finished.count(), 1);
        QTRY_VERIFY(model.isNull());
        QVERIFY(!info->getAccessToken());
    }

    // The user name is taken only from a token of the provider's issuer, meant for this client and still valid:
    // the token handed to the core first, then the other one. Otherwise the auth info keeps its user name (the
    // sign-in itself still succeeds: the SIP server judges the token it receives).
    void usernameOnlyFromCheckedToken_data() {
        using Adjust = ClaimsAdjust;
        QTest::addColumn<Adjust>("adjust");
        QTest::addColumn<bool>("idToken");
        QTest::addColumn<bool>("useIdToken");
        QTest::addColumn<bool>("discoveryIssuer");
        QTest::addColumn<QString>("username");
        const qint64 past = QDateTime::currentSecsSinceEpoch() - 3600;
        const qint64 future = QDateTime::currentSecsSinceEpoch() + 3600;
        QTest::newRow("access token") << Adjust() << true << false << true << "alice";
        QTest::newRow("issuer from the server address") << Adjust() << true << false << false << "alice";
        QTest::newRow("access token of another issuer, ID token")
                << Adjust([](QJsonObject &a, QJsonObject &) { a["iss"] = "https://evil.example/realm"; }) << true
                << false << true << "id-user";
        QTest::newRow("access token not a JWT, ID token")
                << Adjust([](QJsonObject &a, QJsonObject &) { a = QJsonObject(); }) << true << false << true
                << "id-user";
        QTest::newRow("access token of another issuer")
                << Adjust([](QJsonObject &a, QJsonObject &) { a["iss"] = "https://evil.example/realm"; }) << false
                << false << true << "bob";
        QTest::newRow("expired") << Adjust([past](QJsonObject &a, QJsonObject &) { a["exp"] = past; }) << false << false
                                 << true << "bob";
        QTest::newRow("no expiry") << Adjust([](QJsonObject &a, QJsonObject &) { a.remove("exp"); }) << false << false
                                   << true << "bob";
        QTest::newRow("not valid yet") << Adjust([future](QJsonObject &a, QJsonObject &) { a["nbf"] = future; })
                                       << false << false << true << "bob";
        QTest::newRow("another client's access token")
                << Adjust([](QJsonObject &a, QJsonObject &) { a["azp"] = "other-client"; }) << false << false << true
                << "bob";
        QTest::newRow("access token for its audience") << Adjust([](QJsonObject &a, QJsonObject &) {
            a.remove("azp");
            a["aud"] = QJsonArray{"account", "brevane-test"};
        }) << false << false << true << "alice";
        QTest::newRow("ID token handed over")
                << Adjust([](QJsonObject &a, QJsonObject &) { a["iss"] = "https://evil.example/realm"; }) << true
                << true << true << "id-user";
    }
    void usernameOnlyFromCheckedToken() {
        using Adjust = ClaimsAdjust;
        QFETCH(Adjust, adjust);
        QFETCH(bool, idToken);
        QFETCH(bool, useIdToken);
        QFETCH(bool, discoveryIssuer);
        QFETCH(QString, username);
        core()->getConfig()->setBool("app", "oidc_use_id_token", useIdToken);
        mProvider->adjustClaims = adjust;
        mProvider->includeIdToken = idToken;
        mProvider->discoveryIssuer = discoveryIssuer;
        auto info = makeAuthInfo(mProvider->base() + "/realm/");
        Run run = signIn(info);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ") + " / " + mProvider->tokenCheckFailure));
        QCOMPARE(run.bearerAdded, 1);
        QVERIFY(info->getAccessToken());
        QCOMPARE(QString::fromStdString(info->getUsername()), username);
    }

    // The ID token goes to the SIP core as the bearer only when its claims hold: its issuer is the discovered one
    // (itself the address discovery was asked of), its audience holds the client, and it is valid now, with a minute
    // of clock difference allowed. Otherwise the sign-in is refused, and nothing is handed over.
    void idTokenHandedOverOnlyWhenItsClaimsHold_data() {
        using Adjust = ClaimsAdjust;
        QTest::addColumn<Adjust>("adjust");
        QTest::addColumn<QString>("documentIssuer");
        QTest::addColumn<bool>("handedOver");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString evil = QStringLiteral("https://evil.example/realm");
        QTest::newRow("valid") << Adjust() << QString() << true;
        QTest::newRow("expired") << Adjust([now](QJsonObject &, QJsonObject &i) { i["exp"] = now - 3600; }) << QString()
                                 << false;
        QTest::newRow("expired within the clock skew")
                << Adjust([now](QJsonObject &, QJsonObject &i) { i["exp"] = now - 20; }) << QString() << true;
        QTest::newRow("no expiry") << Adjust([](QJsonObject &, QJsonObject &i) { i.remove("exp"); }) << QString()
                                   << false;
        QTest::newRow("not valid yet") << Adjust([now](QJsonObject &, QJsonObject &i) { i["nbf"] = now + 3600; })
                                       << QString() << false;
        QTest::newRow("valid from within the clock skew")
                << Adjust([now](QJsonObject &, QJsonObject &i) { i["nbf"] = now + 20; }) << QString() << true;
        QTest::newRow("another audience, by its authorized party") << Adjust([](QJsonObject &, QJsonObject &i) {
            i["aud"] = "other-client";
            i["azp"] = "brevane-test";
        }) << QString() << false;
        QTest::newRow("another client as authorized party")
                << Adjust([](QJsonObject &, QJsonObject &i) { i["azp"] = "other-client"; }) << QString() << false;
        QTest::newRow("another issuer") << Adjust([evil](QJsonObject &, QJsonObject &i) { i["iss"] = evil; })
                                        << QString() << false;
        QTest::newRow("a document naming another issuer than its address")
                << Adjust([evil](QJsonObject &, QJsonObject &i) { i["iss"] = evil; }) << evil << false;
    }
    void idTokenHandedOverOnlyWhenItsClaimsHold() {
        using Adjust = ClaimsAdjust;
        QFETCH(Adjust, adjust);
        QFETCH(QString, documentIssuer);
        QFETCH(bool, handedOver);
        core()->getConfig()->setBool("app", "oidc_use_id_token", true);
        mProvider->adjustClaims = adjust;
        mProvider->documentIssuer = documentIssuer;
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        if (handedOver) {
            QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ")));
            QCOMPARE(run.bearerAdded, 1);
            QVERIFY(info->getAccessToken());
            QVERIFY(QByteArray::fromStdString(info->getAccessToken()->getToken()) != mProvider->issuedAccessToken);
            QCOMPARE(QString::fromStdString(info->getUsername()), QStringLiteral("id-user"));
        } else {
            QCOMPARE(run.errors, QStringList{"The provider's ID token could not be verified: the sign-in is refused"});
            QCOMPARE(run.bearerAdded, 0);
            QVERIFY(!info->getAccessToken());
        }
    }

    // The provider's replies are bounded while they arrive, and each request has its own time-out: a body that never
    // ends is cut off at the bound (long before it is whole), a request never answered ends after its time-out, and
    // the sign-in fails at once either way, not at the end of its two minutes.
    void repliesBoundedAndTimed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("flood");
        QTest::addColumn<QString>("error");
        const QString unverified =
                QStringLiteral("The provider's ID token could not be verified: the sign-in is refused");
        for (const bool flood : {true, false}) {
            const char *how = flood ? "endless" : "unanswered";
            QTest::addRow("%s discovery", how)
                    << "/realm/.well-known/openid-configuration" << flood << "OIDC reply is empty!";
            QTest::addRow("%s token reply", how) << "/realm/token" << flood << "Network error";
            QTest::addRow("%s key set", how) << "/realm/keys" << flood << unverified;
        }
    }
    void repliesBoundedAndTimed() {
        QFETCH(QString, path);
        QFETCH(bool, flood);
        QFETCH(QString, error);
        core()->getConfig()->setBool("app", "oidc_use_id_token", true);
        core()->getConfig()->setInt("app", "oidc_request_timeout", 1);
        (flood ? mProvider->flooded : mProvider->stalled).insert(path);
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        QElapsedTimer timer;
        timer.start();
        Run run = signIn(info, 20000);
        QVERIFY2(run.deleted, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(run.errors, QStringList{error});
        QCOMPARE(run.bearerAdded, 0);
        QVERIFY(!info->getAccessToken());
        QCOMPARE(mProvider->countPath(path), 1);
        if (flood) QVERIFY2(mProvider->floodedBytes < 32LL << 20, qPrintable(QString::number(mProvider->floodedBytes)));
    }

    // The provider's endpoints are reached over https, or over plain http on this machine only.
    void allowedEndpoints_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://idp.example/realm" << true;
        QTest::newRow("http") << "http://idp.example/realm" << false;
        QTest::newRow("http, localhost") << "http://localhost:8080/realm" << true;
        QTest::newRow("http, 127.0.0.1") << "http://127.0.0.1/realm" << true;
        QTest::newRow("http, 127.4.5.6") << "http://127.4.5.6/realm" << true;
        QTest::newRow("http, ::1") << "http://[::1]:80/realm" << true;
        QTest::newRow("http, mapped loopback") << "http://[::ffff:127.0.0.1]/realm" << true;
        QTest::newRow("http, private address") << "http://10.0.0.1/realm" << false;
        QTest::newRow("http, a name beginning with 127") << "http://127.0.0.1.evil.example/realm" << false;
        QTest::newRow("http, 128.0.0.1") << "http://128.0.0.1/realm" << false;
        QTest::newRow("no host") << "https:///realm" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }
    void allowedEndpoints() {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(openid::isAllowedEndpoint(QUrl(url)), allowed);
    }

    // The claims of a JSON Web Token as they are read (base64url without padding), and what is not one.
    void jwtClaims() {
        const QByteArray claims = R"({"preferred_username":"bob","n":"ÿÿ>?"})";
        const QByteArray payload = claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QVERIFY(payload.contains('-') || payload.contains('_'));
        const QJsonObject object = openid::jwtClaims(QStringLiteral("h.%1.sig").arg(QString::fromLatin1(payload)));
        QCOMPARE(object.value("preferred_username").toString(), QStringLiteral("bob"));
        QVERIFY(openid::jwtClaims("onlyonepiece").isEmpty());
        QVERIFY(openid::jwtClaims("a.bm90IGpzb24.c").isEmpty()); // "not json"
        QVERIFY(openid::jwtClaims(QStringLiteral("a.%1.c").arg(QString::fromLatin1("[1]").toLatin1().toBase64()))
                        .isEmpty());
    }

    // The ID token is handed over as a bearer, and its claims read, only when its signature is one of the keys the
    // provider publishes; otherwise the sign-in that would hand it over is refused, and its user name is not taken.
    void idTokenSignature_data() {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<bool>("publishKeys");
        QTest::addColumn<bool>("verified");
        QTest::newRow("RS256") << "RS256" << true << true;
        QTest::newRow("PS256") << "PS256" << true << true;
        QTest::newRow("ES256") << "ES256" << true << true;
        QTest::newRow("EdDSA") << "EdDSA" << true << true;
        QTest::newRow("unsigned") << "none" << true << false;
        QTest::newRow("another key under the provider's key id") << "stranger" << true << false;
        QTest::newRow("a key published for encryption") << "enc" << true << false;
        QTest::newRow("claims changed after signing") << "tampered" << true << false;
        QTest::newRow("no keys published") << "RS256" << false << false;
    }
    void idTokenSignature() {
        QFETCH(QString, algorithm);
        QFETCH(bool, publishKeys);
        QFETCH(bool, verified);
        mProvider->idTokenAlgorithm = algorithm;
        mProvider->publishKeys = publishKeys;
        // Handed over as the bearer.
        core()->getConfig()->setBool("app", "oidc_use_id_token", true);
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        if (verified) {
            QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ")));
            QCOMPARE(run.bearerAdded, 1);
            QCOMPARE(QString::fromStdString(info->getUsername()), QStringLiteral("id-user"));
        } else {
            QCOMPARE(run.errors, QStringList{"The provider's ID token could not be verified: the sign-in is refused"});
            QCOMPARE(run.bearerAdded, 0);
            QVERIFY(!info->getAccessToken());
        }
        // Only read: the access token, not a JSON Web Token here, leaves the ID token to name the user.
        core()->getConfig()->setBool("app", "oidc_use_id_token", false);
        mProvider->adjustClaims = [](QJsonObject &a, QJsonObject &) { a = QJsonObject(); };
        auto second = makeAuthInfo(mProvider->base() + "/realm");
        run = signIn(second);
        QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors.join(", ")));
        QCOMPARE(run.bearerAdded, 1);
        QCOMPARE(QString::fromStdString(second->getUsername()),
                 verified ? QStringLiteral("id-user") : QStringLiteral("bob"));
    }

    // A client secret with a server that is not the token endpoint: the secret is never sent elsewhere.
    void secretOnlyForTokenEndpoint() {
        auto client = talvio::Factory::get()->createAuthInfo("client", "", "", "", "", "clients.example");
        client->setClientId("brevane-test");
        client->setClientSecret("s3cret");
        core()->addAuthInfo(client);
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        mProvider->expectedClientSecret = "s3cret";
        Run run = signIn(info);
        QVERIFY(run.errors.isEmpty());
        for (const auto &request : mProvider->requests) {
            if (request.url.path() == "/realm/token") continue;
            QVERIFY(!request.headers.contains("authorization"));
            QVERIFY(!request.url.toString().contains("s3cret"));
        }
    }

    // Bad discovery documents and insecure endpoints: reported, the browser never opened.
    void discoveryRefused_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::newRow("not json") << "" << QByteArray("<html>") << "OIDC reply is empty!";
        QTest::newRow("json array") << "" << QByteArray("[1,2]")
                                    << "No authorization endpoint found in OpenID configuration";
        QTest::newRow("no token endpoint")
                << "" << QByteArray("{\"authorization_endpoint\":\"https://a.example/auth\"}")
                << "No token endpoint found in OpenID configuration";
        QTest::newRow("plain http endpoint") << ""
                                             << QByteArray("{\"authorization_endpoint\":\"http://a.example/"
                                                           "auth\",\"token_endpoint\":\"https://a.example/t\"}")
                                             << "The OpenID provider must be reached over https";
        QTest::newRow("browser scheme") << ""
                                        << QByteArray("{\"authorization_endpoint\":\"file:///etc/"
                                                      "passwd\",\"token_endpoint\":\"https://a.example/t\"}")
                                        << "The OpenID provider must be reached over https";
        QTest::newRow("plain http server")
                << "http://provider.example/realm" << QByteArray() << "The OpenID provider must be reached over https";
        QTest::newRow("unreachable") << "http://127.0.0.1:1/realm" << QByteArray() << "OIDC reply is empty!";
    }
    void discoveryRefused() {
        QFETCH(QString, server);
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        mProvider->discoveryBody = document;
        auto info = makeAuthInfo(server.isEmpty() ? mProvider->base() + "/realm" : server);
        Run run = signIn(info);
        QCOMPARE(run.errors, QStringList{error});
        QVERIFY(run.deleted);
        QVERIFY(mOpened.isEmpty());
        QVERIFY(!info->getAccessToken());
    }

    // The configured port is used on 127.0.0.1; a port already taken is reported once the creator listens.
    void loopbackPort() {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        core()->getConfig()->setInt("app", "oidc_redirect_uri_port", taken.serverPort());
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        Run run = signIn(info);
        QCOMPARE(run.errors, QStringList{"OAuthHttpServerReplyHandler is not listening"});
        QVERIFY(run.deleted);
        QVERIFY(run.finished >= 1);
        QCOMPARE(mProvider->requests.size(), 0);

        const quint16 port = taken.serverPort();
        taken.close();
        mBrowserMode = BrowserMode::Ignore;
        Run waiting = signIn(info, 2000, [](OIDCModel *) {});
        Q_UNUSED(waiting);
        QCOMPARE(QUrl(mProvider->redirectUri).port(), int(port));
        QCOMPARE(QUrl(mProvider->redirectUri).host(), QStringLiteral("127.0.0.1"));
    }

    // Cancel while waiting for the browser: timer stopped, loopback closed, finished, no tokens.
    void forcedTimeout() {
        mBrowserMode = BrowserMode::Ignore;
        auto info = makeAuthInfo(mProvider->base() + "/realm");
        QPointer<OIDCModel> model = new OIDCModel(info, nullptr);
        QSignalSpy finished(model.data(), &OIDCModel::finished);
        QSignalSpy stopped(model.data(), &OIDCModel::timeoutTimerStopped);
        QSignalSpy status(model.data(), &OIDCModel::statusChanged);
        QVERIFY(model->isTimeoutTimerActive());
        QVERIFY(model->getRemainingTimeBeforeTimeout() > OIDCModel::TimeoutMs - 5000);
        QTRY_COMPARE(mOpened.size(), 1);
        const QUrl redirect(mProvider->redirectUri);
        model->forceTimeout();
        QVERIFY(!model->isTimeoutTimerActive());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Timeout: Not authenticated"));
        QTRY_VERIFY(model.isNull());
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
        QVERIFY(!probe.waitForConnected(1000));
        QVERIFY(!info->getAccessToken());
    }
};

QTEST_MAIN(OidcTest)
#include "tst_oidc.moc"
