/*
 * Shared groundwork for connecting the program to an online CRM: free helpers for phone numbers,
 * tokens, HTTPS requests and private settings, a small loopback HTTP server that takes the
 * browser's sign-in redirect, and a base class with the state a connector keeps. A sign-in runs
 * from the redirect through takeAuthorizationCode to storeSignInTokens, which saves the refresh
 * token before it reports the connection; scheduleRenewal then sets the timer for the next
 * renewal. Much of this is asynchronous, so answers are checked against a counter, a ticket or an
 * isCurrent callback, and those of an earlier attempt are dropped. Matches and search results last
 * only while connected, whereas phone names and the session account are kept in QSettings.
 */
#include "crm/CrmConnector.hpp"

#include "bridge/AppContext.hpp"
#include "platform/SecretStore.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

namespace crm {

namespace {
std::atomic<int> gCallbackPortOffset{0};
} // namespace

// Adds the process-wide offset to a registered port, so 8400 with an offset of 10 gives 8410. The
// sum is cut to 16 bits: 65530 plus 10 would give 4, so the offset must keep it within 65535.
quint16 callbackPort(quint16 registered) { return quint16(int(registered) + gCallbackPortOffset.load()); }

void setCallbackPortOffset(int offset) { gCallbackPortOffset.store(offset); }

// Finds the replies as QObject children of owner, which is where a network access manager puts
// them, and discards finished and unfinished ones alike.
void abortPendingReplies(QObject *owner, QObject *receiver) {
    if (!owner) return;
    const QList<QNetworkReply *> replies = owner->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies) {
        // Must come before abort(), which emits finished() at once: a handler still connected
        // would treat the cancelled request as an answer and run in the middle of the caller's
        // clean-up.
        QObject::disconnect(reply, nullptr, receiver, nullptr);
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
}

// An absent or blank value leaves member as it was, so a default set beforehand survives.
void takeProvisionedSetting(const QMap<QString, QString> &values, const char *key, QString &member) {
    const QString value = values.value(QLatin1String(key)).trimmed();
    if (!value.isEmpty()) member = value;
}

// Makes two queued hops: the config is read on the core model's thread, then the continuation runs
// on the application object's thread. The continuation therefore never runs before this function
// has returned.
void readProvisionedCrmSettings(QObject *context, const QStringList &keys,
                                std::function<void(bool, const QMap<QString, QString> &)> continuation) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    // The context may be destroyed while either hop is waiting; the guard is tested just before
    // the continuation, which may hold a bare pointer to that object.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
            coreModel.get(),
            [guard, keys, continuation]() {
                bool ok = false;
                QMap<QString, QString> values;
                auto model = CoreModel::getInstance();
                auto core = model ? model->getCore() : nullptr;
                auto config = core ? core->getConfig() : nullptr;
                if (config && core->getGlobalState() == talvio::GlobalState::On) {
                    // True means that the config could be read, not that the keys are set: a
                    // missing key still gives true with an empty text. False means that the core
                    // is absent or not in its On state.
                    ok = true;
                    for (const QString &key : keys)
                        values.insert(key,
                                      QString::fromStdString(config->getString("brevane_crm", key.toStdString(), "")));
                }
                QObject *application = QCoreApplication::instance();
                if (!application) return;
                QMetaObject::invokeMethod(
                        application,
                        [guard, ok, values, continuation]() {
                            if (guard) continuation(ok, values);
                        },
                        Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
}

// Reduces a typed number or SIP address to digits and plus signs. With doubleZeroAsPlus,
// "sip:0044123@pbx" loses its scheme, then everything from the @, and "0044123" becomes "+44123";
// without it the zeros stay.
QString normalizePhoneNumber(const QString &text, bool doubleZeroAsPlus) {
    QString number = text.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^sips?:"), QRegularExpression::CaseInsensitiveOption);
    if (const auto found = scheme.match(number); found.hasMatch()) {
        number = number.mid(found.capturedLength());
        // The host goes before the other characters are filtered, as digits in a host name or a
        // port would otherwise be joined to the number.
        const qsizetype at = number.indexOf(QLatin1Char('@'));
        if (at >= 0) number.truncate(at);
    }
    static const QRegularExpression other(QStringLiteral("[^0-9+]"));
    number.remove(other);
    if (doubleZeroAsPlus && number.startsWith(QLatin1String("00"))) number.replace(0, 2, QStringLiteral("+"));
    return number;
}

QString phoneDigits(const QString &text, bool doubleZeroAsPlus) {
    return normalizePhoneNumber(text, doubleZeroAsPlus).remove(QLatin1Char('+'));
}

// Takes two digit strings, as phoneDigits gives them, and accepts equality or one being the tail
// of the other, so that a number written without its prefix still matches. An empty side matches
// nothing, not even another empty one.
bool phoneDigitsMatch(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a == b) return true;
    const QString &shorter = a.size() < b.size() ? a : b;
    const QString &longer = a.size() < b.size() ? b : a;
    // Without the minimum length a short extension such as "12" would match each longer number
    // that ends in 12. Equal numbers have already been accepted above, however short they are.
    return shorter.size() >= MinimumSuffixDigits && longer.endsWith(shorter);
}

// Reads the reply once and schedules its deletion, so the caller must not keep the pointer. The
// status is 0 when no HTTP answer came, because the attribute is then unset.
ReplyData takeReply(QNetworkReply *reply) {
    ReplyData data;
    data.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    data.body = reply->readAll();
    reply->deleteLater();
    return data;
}

// A body that is not JSON, or whose top level is not an object, gives an empty object, so later
// look-ups find nothing instead of failing.
QJsonObject jsonObject(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

// A number, null or missing key gives an empty text, as no conversion is made.
QString jsonText(const QJsonObject &object, const QString &key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// Tells a token request worth repeating from a refusal. No answer (0), 429 and 500 upwards are
// passing; other 4xx codes, such as 400 for a rejected refresh token, are final.
bool isPassingTokenFailure(int status, const QByteArray &body) {
    if (status == 0 || status == 429 || status >= 500) return true;
    if (status >= 400) return false;
    // Below 400 the body decides: a 200 carrying an HTML page instead of a JSON object did not
    // come from a working token service, so it counts as passing.
    return !QJsonDocument::fromJson(body).isObject();
}

// Draws from the operating system's generator rather than a seeded one, since the bytes serve as
// secrets. The array starts uninitialised, so the loop has to fill each position.
QByteArray secureRandomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = char(generator->generate() & 0xff);
    return bytes;
}

// Gives text that can stand in a URL unescaped: "-" and "_" replace "+" and "/", and the "="
// padding is dropped. 32 bytes give 43 characters.
QString base64UrlNoPadding(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Hashes the verifier's text as it is sent, not the bytes it was encoded from, because the server
// repeats this calculation on the text it receives.
QString pkceChallenge(const QString &verifier) {
    return base64UrlNoPadding(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

// Encodes names and values separately, so that separators within a value cannot split it:
// ("scope", "a b&c") becomes "scope=a%20b%26c". No fields give an empty body.
QByteArray formBody(const QList<QPair<QString, QString>> &fields) {
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Accepts an https URL whose host equals an allowed one or lies below it.
bool isTrustedHttpsUrl(const QUrl &url, const QStringList &allowedHosts) {
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return false;
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty()) return false;
    for (const QString &allowed : allowedHosts) {
        const QString suffix = allowed.trimmed().toLower();
        // A blank entry is skipped: it would leave the bare "." as the suffix to test for.
        if (suffix.isEmpty()) continue;
        // The dot makes the suffix match whole labels: "b.test" admits "a.b.test" but not
        // "ab.test".
        if (host == suffix || host.endsWith(QLatin1Char('.') + suffix)) return true;
    }
    return false;
}

void keepSettingsPrivate(QSettings &settings) {
    // The file is the user's alone before the personal data goes into it, as the settings writer keeps the permissions
    // of the file it replaces: a new one is created so, and one that another part of the program made (or an older
    // version left) readable by others is restricted first.
    const QString path = settings.fileName();
    constexpr QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // The permissions are given on creation, so the file is at no moment readable by others.
        // NewOnly makes the call fail, rather than truncate, when a file has appeared since the
        // check above.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, userOnly))
            qWarning().noquote() << "[CRM] the settings file cannot be created:" << file.errorString();
    } else if (QFile::permissions(path) & others) {
        QFile::setPermissions(path, userOnly);
    }
    // Runs after the permissions are settled. It also writes the caller's pending changes to the
    // file, which the pruning functions below rely on.
    settings.sync();
}

// Each call is a subgroup with a "started" time. One whose time is missing or unreadable is
// removed too, as its age could never be told and it would stay for good.
void forgetOldCallActivities(QSettings &settings, const QString &group, const QDateTime &now) {
    const QDateTime oldest = now.addDays(-CallActivityDays);
    settings.beginGroup(group);
    for (const QString &call : settings.childGroups()) {
        const QDateTime started = settings.value(call + QStringLiteral("/started")).toDateTime();
        if (!started.isValid() || started < oldest) settings.remove(call);
    }
    settings.endGroup();
    keepSettingsPrivate(settings);
}

// Keeps two entries for each number: the name under group and the time under group + "Stored", for
// example "CRM/phoneNames/44123" and "CRM/phoneNamesStored/44123". Both must be written, because
// the pruning that follows removes a name without a time.
void rememberPhoneName(QSettings &settings, const QString &group, const QString &number, const QString &name,
                       const QDateTime &now) {
    settings.setValue(group + QLatin1Char('/') + number, name);
    settings.setValue(group + QStringLiteral("Stored/") + number, now);
    forgetOldPhoneNames(settings, group, now);
}

void forgetOldPhoneNames(QSettings &settings, const QString &group, const QDateTime &now) {
    const QDateTime oldest = now.addDays(-CallActivityDays);
    const QString stored = group + QStringLiteral("Stored");
    settings.beginGroup(group);
    // The keys are copied and the group is left before the loop, since the removals below use full
    // paths that must not be prefixed by an open group.
    const QStringList numbers = settings.childKeys();
    settings.endGroup();
    for (const QString &number : numbers) {
        const QDateTime at = settings.value(stored + QLatin1Char('/') + number).toDateTime();
        // A name is kept only with a valid time within the last CallActivityDays days; storing it
        // again renews that time.
        if (at.isValid() && at >= oldest) continue;
        settings.remove(group + QLatin1Char('/') + number);
        settings.remove(stored + QLatin1Char('/') + number);
    }
    // A time whose name has gone.
    settings.beginGroup(stored);
    for (const QString &number : settings.childKeys())
        if (!numbers.contains(number)) settings.remove(number);
    settings.endGroup();
    keepSettingsPrivate(settings);
}

namespace {
// The reply of a request that is not sent: it finishes, once the caller has connected to it, with an error.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly);
        // The message shows only the scheme and host: user info, query and path are taken out, as
        // they may carry credentials or personal data.
        setError(QNetworkReply::ProtocolUnknownError,
                 QStringLiteral("Not sent: the CRM is reached over https only, and %1 is not an https address")
                         .arg(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemovePath)));
        // Queued, because the caller gets the pointer only after the constructor returns;
        // finished() emitted here directly would reach nobody.
        QMetaObject::invokeMethod(
                this, [this]() { end(); }, Qt::QueuedConnection);
    }
    void abort() override {
        setError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
        end();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

private:
    void end() {
        // An abort() before the queued call ends the reply at once; this test keeps the later call
        // from emitting finished() a second time.
        if (isFinished()) return;
        setFinished(true);
        emit errorOccurred(error());
        emit finished();
    }
};
} // namespace

// Each request made through this manager passes here, so the scheme is checked in one place. The
// result is never null, and a refused reply belongs to the manager like a normal one.
QNetworkReply *HttpsOnlyNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                            QIODevice *outgoingData) {
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return BoundedNetworkAccessManager::createRequest(op, request, outgoingData);
    qWarning().noquote() << QStringLiteral("[CRM] A request to a non-https address was not sent (host %1)")
                                    .arg(request.url().host());
    return new RefusedReply(op, request, this);
}

// Reduces what the user typed to scheme, host and port, dropping user info, path, query and
// fragment. The scheme has to be typed: a bare host name has none and gives an empty text, as does
// http.
QString httpsBaseUrl(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty()) return {};
    return url
            .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo |
                      QUrl::StripTrailingSlash)
            .toString(QUrl::FullyEncoded);
}

// Begins a new attempt. Raising generation here, at timeout and in cancel() lets an answer that
// noted the earlier number be recognised as late.
void CrmSignInTimer::start(QObject *context, std::function<void()> onTimeout, int milliseconds) {
    active = false;
    ++generation;
    // A child of the connector, named, as its other timers.
    if (!timer.parent()) timer.setParent(context);
    timer.setObjectName(QStringLiteral("signInTimer"));
    timer.stop();
    // The timer object is reused, so the previous attempt's handler is removed; otherwise one
    // timeout would run both handlers.
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, context, [this, onTimeout]() {
        // The attempt is fully closed before onTimeout runs, so the callback sees an inactive
        // timer and may start a new attempt, which nothing afterwards undoes.
        ++generation;
        active = false;
        timer.stop();
        QObject::disconnect(&timer, nullptr, nullptr, nullptr);
        onTimeout();
    });
    active = true;
    timer.start(milliseconds);
}

void CrmSignInTimer::cancel() {
    ++generation;
    active = false;
    timer.stop();
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
}

// The generation function is asked when a connection is accepted, and its value is handed to the
// handler with the request. It may be empty, in which case that value is 0.
CrmCallbackServer::CrmCallbackServer(quint16 port, std::function<quint64()> generation, Handler handler,
                                     QObject *parent)
    : QObject(parent), mPort(port), mServer(new QTcpServer(this)), mGeneration(std::move(generation)),
      mHandler(std::move(handler)) {
    connect(mServer, &QTcpServer::newConnection, this, &CrmCallbackServer::acceptConnections);
}

CrmCallbackServer::~CrmCallbackServer() = default;

// Closes a listener left from an earlier attempt first, since listening again on an open server
// fails. Only the IPv4 loopback address is bound, so other machines cannot connect. False means
// that the port could not be taken.
bool CrmCallbackServer::listen() {
    if (mServer->isListening()) mServer->close();
    return mServer->listen(QHostAddress::LocalHost, mPort);
}

void CrmCallbackServer::close() { mServer->close(); }

bool CrmCallbackServer::isListening() const { return mServer->isListening(); }

// There is no Content-Length: the page ends where the connection closes, so the socket must be
// closed after it is written.
QByteArray CrmCallbackServer::htmlAnswer(const QByteArray &page) {
    return QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n") +
           page;
}

QByteArray CrmCallbackServer::noContentAnswer() {
    return QByteArrayLiteral("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
}

// Each socket gets its own timer and buffer. The timer is its child and goes with it, and the
// buffer is shared by the successive readyRead calls until the request head is complete.
void CrmCallbackServer::acceptConnections() {
    while (QTcpSocket *socket = mServer->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that never completes its request is not kept.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket]() { socket->abort(); });
        idle->start(ConnectionTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        // Taken at connection time, not when the request is read: a browser that connected during
        // one sign-in and sends its request during the next is then still counted with the first.
        const quint64 accepted = mGeneration ? mGeneration() : 0;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, accepted]() {
            // After disconnectFromHost() below more data may still arrive; this test keeps the
            // handler from being called again for the same connection.
            if (socket->state() != QAbstractSocket::ConnectedState) return;
            buffer->append(socket->readAll());
            // The limit covers everything received so far, so a client that never sends the blank
            // line cannot make the buffer grow until the timeout.
            if (buffer->size() > MaxHeadBytes) {
                socket->abort();
                return;
            }
            // TCP may deliver the head in pieces, so nothing is parsed before the blank line that
            // ends it.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request request;
            request.requestLine = buffer->left(buffer->indexOf("\r\n"));
            buffer->clear();
            const QList<QByteArray> parts = request.requestLine.split(' ');
            // "GET /x?code=1 HTTP/1.1" splits into three parts, the second being the target. With
            // fewer than two parts the handler is still called, with wellFormed left unset and no
            // URL.
            if (parts.size() >= 2) {
                request.wellFormed = true;
                request.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(mPort) + QString::fromUtf8(parts.at(1)),
                                   QUrl::TolerantMode);
            }
            const QByteArray answer = mHandler(request, accepted);
            if (!answer.isEmpty()) socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

} // namespace crm

CrmConnector::CrmConnector(const QString &providerId, const QString &secretKey, QObject *parent)
    : QObject(parent), mNetwork(this), mActivityNetwork(this), mProviderId(providerId), mSecretKey(secretKey) {
    QSettings settings;
    crm::forgetOldPhoneNames(settings, QStringLiteral("CRM/phoneNames"));
}

CrmConnector::~CrmConnector() = default;

// The provider is read from the settings on each call, so a change takes effect without a restart.
// With nothing stored, the connector whose id equals the default is the available one.
bool CrmConnector::isAvailable() const {
    return QSettings().value(QStringLiteral("CRM/provider"), QStringLiteral("zoho")).toString() == mProviderId;
}

QString CrmConnector::getStatusText() const {
    if (mBusy) return tr("Connecting...");
    if (mConnected) return tr("Connected");
    return tr("Not connected");
}

// Shows a record as the current match and stores its name for the number. With a looked-up address
// it also enters the caller matches, so later calls from that address have a name.
void CrmConnector::setMatch(const QString &module, const QString &recordId, const QString &name, const QString &phone,
                            const QString &lookedUpAddress) {
    mMatchedModule = module;
    mMatchedRecordId = recordId;
    mMatchedName = name;
    mMatchedPhone = phone;
    mMatchedAddress = lookedUpAddress;
    storePhoneName(phone, name);
    emit matchChanged();
    if (!lookedUpAddress.isEmpty()) {
        rememberCallerMatch(lookedUpAddress, {{module, recordId, phone}, name});
        emit callerMatchesChanged();
    }
}

// Looks a caller up without touching the current match. Asking again for the same address replaces
// its ticket, so only the latest look-up can change the stored match.
void CrmConnector::lookupCaller(const QString &addressOrNumber) {
    const QString address = addressOrNumber.trimmed();
    if (address.isEmpty() || !isAvailable() || !mConnected) return;
    const quint64 ticket = ++mCallerLookupTicket;
    mCallerLookups.insert(address, ticket);
    QPointer<CrmConnector> self(this);
    findCaller(address, [self, address, ticket](bool answered, const crm::CallActivity &found) {
        // Fails when a newer look-up has taken the address or forgetCallerMatches() has cleared
        // the list, so a late answer cannot bring back a match after a disconnection.
        if (!self || self->mCallerLookups.value(address) != ticket) return;
        self->mCallerLookups.remove(address);
        if (found.matched && !found.recordId.isEmpty())
            self->keepCallerMatch(address, found.module, found.recordId, found.name, found.phone);
        else if (answered)
            self->forgetCallerMatch(address);
    });
}

void CrmConnector::forgetCallerMatch(const QString &address) {
    if (!mCallerMatches.remove(address)) return;
    mCallerOrder.removeAll(address);
    emit callerMatchesChanged();
}

// Without a look-up function done is called at once, before this method returns, and with answered
// false; callers must have their own state ready beforehand.
void CrmConnector::findCaller(const QString &address,
                              std::function<void(bool answered, const crm::CallActivity &)> done) {
    crm::CallActivity activity;
    activity.address = address;
    if (!mRecordLookup) {
        done(false, activity);
        return;
    }
    // Marks the look-up with the account current at this moment, as the account may change before
    // the answer comes.
    if (mCallLog) activity.takenFor = mCallLog->currentAccount();
    mRecordLookup(activity, std::move(done));
}

void CrmConnector::keepCallerMatch(const QString &address, const QString &module, const QString &recordId,
                                   const QString &name, const QString &phone) {
    storePhoneName(phone, name);
    rememberCallerMatch(address, {{module, recordId, phone}, name});
    emit callerMatchesChanged();
}

// mCallerOrder lists the keys of mCallerMatches from oldest to newest and must be changed together
// with it. Moving a repeated address to the end avoids a double entry and makes it the last to be
// dropped.
void CrmConnector::rememberCallerMatch(const QString &address, const CallerMatch &match) {
    mCallerOrder.removeAll(address);
    mCallerOrder.append(address);
    mCallerMatches.insert(address, match);
    while (mCallerOrder.size() > MaxCallerMatches)
        mCallerMatches.remove(mCallerOrder.takeFirst());
}

QVariantMap CrmConnector::getCallerNames() const {
    QVariantMap names;
    for (auto it = mCallerMatches.cbegin(); it != mCallerMatches.cend(); ++it)
        names.insert(it.key(), it->name);
    return names;
}

void CrmConnector::forgetCallerMatches() {
    mCallerLookups.clear();
    if (mCallerMatches.isEmpty()) return;
    mCallerMatches.clear();
    mCallerOrder.clear();
    emit callerMatchesChanged();
}

// Returns the stored name for a number, or an empty text. The key has digits only, as
// storePhoneName writes it without the plus.
QString CrmConnector::storedPhoneName(const QString &number) {
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString digits = number;
    digits.remove(nonDigits);
    if (digits.isEmpty()) return {};
    QSettings settings;
    settings.beginGroup(QStringLiteral("CRM/phoneNames"));
    QString name = settings.value(digits).toString();
    if (name.isEmpty()) {
        QString twin;
        // A number may have been stored in its other form: "020123" is also sought as "4420123",
        // and "4420123" as "020123". The length tests keep short internal numbers from being
        // converted.
        if (digits.startsWith(QLatin1Char('0')) && digits.size() > 4)
            twin = QStringLiteral("44") + digits.mid(1);
        else if (digits.startsWith(QLatin1String("44")) && digits.size() > 5)
            twin = QStringLiteral("0") + digits.mid(2);
        if (!twin.isEmpty()) name = settings.value(twin).toString();
    }
    return name;
}

// Leaving the busy state also cancels the sign-in, even when busy was already false, so it must
// not be called while a sign-in is to go on. connectionChanged is emitted because the status text
// depends on mBusy.
void CrmConnector::setBusy(bool busy) {
    if (!busy) cancelSignIn();
    if (busy == mBusy) return;
    mBusy = busy;
    emit busyChanged();
    emit connectionChanged();
}

void CrmConnector::setConnected(bool connected) {
    if (connected == mConnected) return;
    mConnected = connected;
    if (!connected) {
        // What the look-ups found is not shown as matched once nothing can be looked up any more: the session that
        // comes back may be another account's, and the records may have changed meanwhile.
        clearMatch();
        forgetCallerMatches();
        clearDiallerSearchResults();
    }
    emit connectionChanged();
    // Comes after connectionChanged, so listeners already know of the connection when the call log
    // resumes.
    if (connected) resumeCallLog();
}

void CrmConnector::setErrorText(const QString &text) {
    if (text == mErrorText) return;
    mErrorText = text;
    emit errorChanged();
}

void CrmConnector::setAccount(const QString &userName, const QString &organizationName) {
    mUserName = userName;
    mOrganizationName = organizationName;
    emit accountChanged();
}

void CrmConnector::clearMatchMembers() {
    if (mMatchedRecordId.isEmpty() && mMatchedName.isEmpty()) return;
    mMatchedRecordId.clear();
    mMatchedName.clear();
    mMatchedModule.clear();
    mMatchedPhone.clear();
    mMatchedAddress.clear();
    emit matchChanged();
}

void CrmConnector::setDiallerSearchResults(const QVariantList &results) {
    mDiallerSearchResults = results;
    emit diallerSearchResultsChanged();
}

void CrmConnector::setDiallerSearchBusy(bool busy) {
    if (busy == mDiallerSearchBusy) return;
    mDiallerSearchBusy = busy;
    emit diallerSearchBusyChanged();
}

// Both members are reset before either signal, so a listener to one never sees the old value of
// the other.
void CrmConnector::resetDiallerSearch(bool emitEvenWhenIdle) {
    const bool hadResults = !mDiallerSearchResults.isEmpty();
    const bool wasBusy = mDiallerSearchBusy;
    mDiallerSearchResults.clear();
    mDiallerSearchBusy = false;
    if (hadResults || emitEvenWhenIdle) emit diallerSearchResultsChanged();
    if (wasBusy || emitEvenWhenIdle) emit diallerSearchBusyChanged();
}

void CrmConnector::storePhoneName(const QString &phone, const QString &name) {
    const QString key = normalizeNumber(phone).remove(QLatin1Char('+'));
    if (key.isEmpty()) return;
    QSettings settings;
    crm::rememberPhoneName(settings, QStringLiteral("CRM/phoneNames"), key, name);
}

// Reports an empty secret and each read status other than Found alike as not found, so callers
// cannot tell a failed read from an absent secret.
void CrmConnector::readStoredSecret(std::function<void(bool, const QString &)> done) {
    platform::secrets::read(mSecretKey, this, [done](platform::secrets::ReadStatus status, const QByteArray &secret) {
        const bool found = status == platform::secrets::ReadStatus::Found && !secret.isEmpty();
        done(found, found ? QString::fromUtf8(secret) : QString());
    });
}

void CrmConnector::storeSecret(const QString &secret, std::function<void(bool)> done) {
    platform::secrets::write(mSecretKey, secret.toUtf8(), this, std::move(done));
}

void CrmConnector::deleteStoredSecret() { platform::secrets::remove(mSecretKey, this); }

QString CrmConnector::settingText(const QString &key, const QString &defaultValue) {
    return QSettings().value(key, defaultValue).toString().trimmed();
}

void CrmConnector::readProvisionedSettings(const QStringList &keys, std::function<bool()> isCurrent,
                                           const QString &notReadyText,
                                           std::function<void(const QMap<QString, QString> &)> apply) {
    crm::readProvisionedCrmSettings(
            this, keys, [this, isCurrent, notReadyText, apply](bool ok, const QMap<QString, QString> &values) {
                // Tested before anything else: the answer to an abandoned sign-in must not end the
                // busy state or replace the error text of the one that followed it.
                if (!isCurrent()) return;
                if (!ok) {
                    setBusy(false);
                    setErrorText(notReadyText);
                    return;
                }
                apply(values);
            });
}

QNetworkReply *CrmConnector::postForm(QNetworkRequest request, const QList<QPair<QString, QString>> &fields) {
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    return mNetwork.post(request, crm::formBody(fields));
}

// Returns the code of the redirect, or ends the sign-in, sets the matching error text and returns
// an empty text. The caller then only has to test for empty.
QString CrmConnector::takeAuthorizationCode(const QUrl &redirect, const QString &expectedState,
                                            const QString &invalidStateText, const QString &notCompletedText,
                                            const QString &noCodeText) {
    const QUrlQuery query(redirect);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    QString failure;
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // The state is checked first, so that the error or code of a redirect which does not belong to
    // this sign-in is not used. An empty expected state is refused explicitly, because a redirect
    // without a state would equal it.
    if (expectedState.isEmpty() || state != expectedState)
        failure = invalidStateText;
    else if (!error.isEmpty())
        failure = notCompletedText.arg(error);
    else if (code.isEmpty())
        failure = noCodeText;
    if (failure.isEmpty()) return code;
    setBusy(false);
    setErrorText(failure);
    return {};
}

// Saves the refresh token that a renewal returned, and calls finish only once it is stored. If
// storing fails the connection is ended, as the new token would be lost when the program closes.
void CrmConnector::storeRotatedToken(const QString &rotated, std::function<bool()> isCurrent,
                                     std::function<void(bool)> whenStale, std::function<void()> endRenewal,
                                     const QString &failureText, std::function<void()> finish) {
    storeSecret(rotated, [this, isCurrent, whenStale, endRenewal, failureText, finish](bool stored) {
        if (!isCurrent()) {
            // The write may have finished although the session has moved on, so the caller is told
            // whether the secret store now holds this token.
            if (whenStale) whenStale(stored);
            return;
        }
        if (!stored) {
            endRenewal();
            setConnected(false);
            setErrorText(failureText);
            return;
        }
        finish();
    });
}

void CrmConnector::storeSignInTokens(const QString &accessToken, const QString &refreshToken,
                                     std::function<bool()> isCurrent, bool keepUnstored, const QString &failureText,
                                     std::function<void()> adopt, std::function<void()> connected) {
    // The token kept from now on may be another account's: the account kept beside the one it replaces goes first.
    {
        QSettings settings;
        settings.remove(sessionAccountKey());
        settings.sync();
    }
    // The tokens are taken into memory only when the write has answered. With keepUnstored they
    // are taken even if it failed, but the sign-in still ends with failureText and is not reported
    // as connected.
    storeSecret(refreshToken,
                [this, accessToken, refreshToken, isCurrent, keepUnstored, failureText, adopt, connected](bool stored) {
                    if (!isCurrent()) return;
                    if (stored || keepUnstored) {
                        mAccessToken = accessToken;
                        mRefreshToken = refreshToken;
                        // A sign-in in the browser may be the same account again or another: what the earlier
                        // session left waits until the connector knows which.
                        beginSessionOfSignIn();
                    }
                    if (!stored) {
                        setBusy(false);
                        setErrorText(failureText);
                        return;
                    }
                    // Runs before setConnected(true), whose signals and resumed call log may
                    // already use what adopt sets.
                    if (adopt) adopt();
                    setConnected(true);
                    // Busy ends after the connection is set: the status text then goes from
                    // "Connecting..." straight to "Connected", without "Not connected" in between.
                    setBusy(false);
                    setErrorText(QString());
                    if (connected) connected();
                });
}

// Ends the session and removes its stored secret and account. Pending replies are dropped first,
// so that none of them can set tokens or state again during the steps below.
void CrmConnector::signOut(const std::function<void()> &endSession, const std::function<void()> &endSearch) {
    setBusy(false);
    crm::abortPendingReplies(&mNetwork, this);
    mRefreshing = false;
    dropCallLog(tr("signed out"));
    // Raises mSessionSignIn, by which renewal and identity answers still on their way are
    // recognised as belonging to the ended session.
    endSessionAccount();
    if (endSession) endSession();
    mRefreshTimer.stop();
    deleteStoredSecret();
    mAccessToken.clear();
    mRefreshToken.clear();
    mUserName.clear();
    mOrganizationName.clear();
    setConnected(false);
    setErrorText(QString());
    // setConnected(false) does nothing if the connector was already disconnected, so the matches
    // are cleared here in their own right.
    clearMatch();
    forgetCallerMatches();
    if (endSearch) endSearch();
    emit accountChanged();
}

QString CrmConnector::sessionAccountKey() const { return QStringLiteral("CRM/sessionAccount/") + mProviderId; }

void CrmConnector::followSessionAccounts() {
    if (mCallLog) mCallLog->followAccounts(QSettings().value(sessionAccountKey()).toString());
}

// Starts a new count for the session and resets the identity retries, so that the new session does
// not inherit a long delay from the one before.
void CrmConnector::beginSessionOfSignIn() {
    ++mSessionSignIn;
    mIdentityRetryTimer.stop();
    mIdentityRetryDelayMs = IdentityRetryMs;
    if (mCallLog) mCallLog->signedIn();
}

void CrmConnector::endSessionAccount() {
    ++mSessionSignIn;
    mIdentityRetryTimer.stop();
    mIdentityRetryDelayMs = IdentityRetryMs;
    if (mCallLog) mCallLog->signedOut();
    QSettings settings;
    settings.remove(sessionAccountKey());
    settings.sync();
}

// Repeats the identity request after a delay that doubles each time up to IdentityRetryMaxMs. It
// does nothing for an earlier sign-in or while a retry is already waiting, so several failures
// together cost one step.
void CrmConnector::askIdentityAgainLater(quint64 signIn, std::function<void()> ask) {
    if (signIn != mSessionSignIn || mIdentityRetryTimer.isActive()) return;
    mIdentityRetryTimer.setParent(this);
    mIdentityRetryTimer.setObjectName(QStringLiteral("identityRetryTimer"));
    mIdentityRetryTimer.setSingleShot(true);
    // The timer is reused; without this, handlers of earlier retries would remain and one timeout
    // would ask several times.
    disconnect(&mIdentityRetryTimer, nullptr, this, nullptr);
    connect(&mIdentityRetryTimer, &QTimer::timeout, this, [this, signIn, ask]() {
        // Checked again at timeout, because a sign-out or a new sign-in may have happened during
        // the wait.
        if (signIn == mSessionSignIn && mConnected) ask();
    });
    qInfo().noquote() << "[CRM] The identity of the session was not given; asked again in"
                      << mIdentityRetryDelayMs / 1000 << "s";
    mIdentityRetryTimer.start(mIdentityRetryDelayMs);
    mIdentityRetryDelayMs = std::min(mIdentityRetryDelayMs * 2, IdentityRetryMaxMs);
}

// Accepts the account only for the sign-in that asked for it. An empty account is ignored and
// leaves a waiting retry running.
void CrmConnector::takeSessionAccount(const QString &account, quint64 signIn) {
    if (account.isEmpty() || signIn != mSessionSignIn) return;
    mIdentityRetryTimer.stop();
    mIdentityRetryDelayMs = IdentityRetryMs;
    {
        QSettings settings;
        // Restricts the file before the account is written to it, not afterwards.
        crm::keepSettingsPrivate(settings);
        settings.setValue(sessionAccountKey(), account);
        settings.sync();
    }
    if (!mCallLog) return;
    // The log learns the account before it is resumed, as the entries it kept may belong to
    // another one.
    mCallLog->accountKnown(account);
    sessionAccountKnown();
    resumeCallLog();
}

// The wording depends on mErrorText, so the page must be built after the redirect has been
// handled.
QByteArray CrmConnector::signInPage(const QByteArray &crmName) const {
    return crm::CrmCallbackServer::htmlAnswer(
            mErrorText.isEmpty()
                    ? "<h2>Brevane is connecting to " + crmName + "</h2><p>You may close this window.</p>"
                    : "<h2>" + crmName + " connection was not completed</h2><p>Return to Brevane for details.</p>");
}

QString CrmConnector::tokenErrorDetail(const QJsonObject &answer) {
    const QString description = crm::jsonText(answer, QStringLiteral("error_description"));
    return description.isEmpty() ? crm::jsonText(answer, QStringLiteral("error")) : description;
}

void CrmConnector::followCoreStarted() {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

// Clears the previous match even when no look-up follows, so an old record is not shown beside a
// new number. An empty result tells the caller to stop.
QString CrmConnector::takeLookupNumber(const QString &addressOrNumber) {
    clearMatch();
    if (!isAvailable() || !mConnected) return QString();
    const QString number = normalizeNumber(addressOrNumber);
    return number.size() < 3 ? QString() : number;
}

// Call it once for each connector: every call adds a connection, and a second one would renew
// twice at each timeout.
void CrmConnector::prepareRefreshTimer(std::function<void()> renew) {
    mRefreshTimer.setParent(this);
    mRefreshTimer.setObjectName(QStringLiteral("refreshTimer"));
    mRefreshTimer.setSingleShot(true);
    connect(&mRefreshTimer, &QTimer::timeout, this, std::move(renew));
}

// Renews 300 seconds before the token expires, but not sooner than after 60 seconds: 3600 gives
// 3300, while 200 gives 60 rather than a negative delay. The lower bound prevents a renewal loop
// with short-lived tokens.
void CrmConnector::scheduleRenewal(qint64 lifetimeSeconds) {
    const qint64 seconds = std::max<qint64>(lifetimeSeconds - 300, 60);
    // QTimer takes an int of milliseconds, which ends at about 24.8 days, so longer lifetimes are
    // cut to that.
    mRefreshTimer.start(int(std::min<qint64>(seconds * 1000, std::numeric_limits<int>::max())));
}

// The texts promise a minute, so they and RenewalRetryMs have to be changed together.
void CrmConnector::renewAgainLater(const QString &crmName, int status) {
    if (status == 0)
        setErrorText(tr("%1 could not be reached. The connection will be renewed in a minute.").arg(crmName));
    else
        setErrorText(tr("%1 is not available for the moment (HTTP %2). The connection will be renewed in a minute.")
                             .arg(crmName)
                             .arg(status));
    mRefreshTimer.start(RenewalRetryMs);
}

void CrmConnector::endRenewal(const crm::CrmSignInTimer &signIn) {
    mRefreshing = false;
    // A renewal may end while the user is signing in again. setBusy(false) would cancel that
    // sign-in, so it is left out while one is active.
    if (!signIn.active) setBusy(false);
}

// True means that the answer needs no further handling; false leaves the caller with either a new
// token or a final refusal.
bool CrmConnector::renewalAnswerSettled(quint64 renewedSignIn, const crm::CrmSignInTimer &signIn,
                                        const crm::ReplyData &data, const QString &accessToken,
                                        const QString &crmName) {
    if (renewedSignIn != mSessionSignIn) {
        // Only the renewal flag is reset for an answer from an earlier session, since the busy
        // state and the error text may belong to the new one.
        mRefreshing = false;
        return true;
    }
    if (!accessToken.isEmpty() || !crm::isPassingTokenFailure(data.status, data.body)) return false;
    // The token service could not answer now: the session is not lost.
    qWarning().noquote() << crmName << "token renewal failed for now, HTTP status" << data.status;
    endRenewal(signIn);
    renewAgainLater(crmName, data.status);
    return true;
}

// Takes expires_in only as a whole, non-negative JSON number: 3600 is used, while "3600" as a
// text, 3599.5, -1 or a missing key gives the fallback.
qint64 CrmConnector::tokenLifetime(const QJsonObject &reply, qint64 fallback) {
    const QJsonValue value = reply.value(QStringLiteral("expires_in"));
    const double given = value.toDouble(-1);
    return value.isDouble() && given >= 0 && given == double(qint64(given)) ? qint64(given) : fallback;
}
