/*
 * Signs in to Jupix through the browser, has a broker exchange and renew the tokens, and finds
 * contacts by reading the contact list page by page and comparing here. A sign-in runs from
 * connectAccount through loadConfiguration and startSignIn to the loopback callback, then to
 * exchangeAuthorizationCode; later sessions start from the stored refresh token in
 * retryConnection. Nearly every step is asynchronous, so callbacks compare a captured generation
 * with the present one and drop out when overtaken. Code that ends a sign-in, look-up or search
 * therefore has to raise its counter. Calls are not logged to Jupix.
 */
#include "crm/JupixCrmModel.hpp"

#include "bridge/AppContext.hpp"
#include "platform/ExternalUrl.hpp"

#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSettings>
#include <QUrlQuery>
#include <limits>

namespace {
const QString JupixGroup = QStringLiteral("JupixCRM");
const QString JupixDefaultApiBase = QStringLiteral("https://api.jupix.co.uk/v1");
// The brackets name the fields wanted for each contact. A field newly read in jupixContact has to
// be listed here too.
const QString JupixContactsPath = QStringLiteral(
        "/contacts:(contactID,contactName,companyName,contactType1,contactNumber1,contactType2,contactNumber2,"
        "contactType3,contactNumber3)");

QString jupixDefaultRedirectUri() {
    // The port comes from crm::callbackPort, as it does for the start page in startSignIn, so both
    // addresses name the same one.
    return QStringLiteral("http://127.0.0.1:%1/jupix/callback").arg(crm::callbackPort(JupixCrmModel::CallbackPort));
}

// An integer setting bounded to 1..maximum: absent gives the maximum, anything not a number gives 1.
int jupixBoundedSetting(const QString &key, int maximum) {
    QSettings settings;
    if (!settings.contains(key)) return maximum;
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    // With a maximum of 50, "25" stays 25, "80" gives 50, and "0" or "-3" gives 1. The result is
    // never below 1, which the paging needs to move forward.
    return ok ? std::clamp(value, 1, maximum) : 1;
}

const char *jupixBool(bool value) { return value ? "true" : "false"; }

QString jupixHtml(const QString &text) {
    // toHtmlEscaped leaves the apostrophe alone, but the start page puts its attribute values in
    // single quotes, where an apostrophe in a setting would end the value early.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Takes a bare array or an object that holds the array under one of four keys. Unreadable JSON
// gives an empty array, which the scans take for a page with no contacts and so for the end of the
// list.
QJsonArray jupixContacts(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    qInfo().noquote() << "[JupixDiag] response JSON" << QStringLiteral("parseError=%1").arg(int(error.error))
                      << QStringLiteral("rootArray=%1").arg(jupixBool(document.isArray()))
                      << QStringLiteral("rootObject=%1").arg(jupixBool(document.isObject()));
    if (document.isArray()) return document.array();
    const QJsonObject root = document.object();
    // The order decides: the first key that holds an array wins, and a key with another kind of
    // value is passed over.
    for (const char *key : {"contacts", "items", "results", "data"}) {
        const QJsonValue value = root.value(QLatin1String(key));
        if (value.isArray()) return value.toArray();
    }
    qInfo().noquote() << "[JupixDiag] no supported contact array in response";
    return {};
}

// A contact as the page gives it: its id, its name (the company's when it has none) and its numbers, in order.
struct JupixContact {
    QString id;
    QString name;
    QStringList numbers;
};
JupixContact jupixContact(const QJsonObject &contact) {
    JupixContact read;
    read.name = crm::jsonText(contact, QStringLiteral("contactName")).trimmed();
    if (read.name.isEmpty()) read.name = crm::jsonText(contact, QStringLiteral("companyName")).trimmed();
    if (read.name.isEmpty()) read.name = JupixCrmModel::tr("Jupix contact");
    const QJsonValue idValue = contact.value(QStringLiteral("contactID"));
    // The id may come as a JSON number or as a string, and toString alone gives an empty text for
    // a number. 1234 becomes "1234" without a decimal part; a missing id becomes empty, and both
    // scans skip such a contact.
    read.id = idValue.isDouble() ? QString::number(qint64(idValue.toDouble())) : idValue.toString();
    // Blank numbers stay in the list; the scans pass over them.
    for (const char *field : {"contactNumber1", "contactNumber2", "contactNumber3"})
        read.numbers << crm::jsonText(contact, QLatin1String(field));
    return read;
}
} // namespace

JupixCrmModel::JupixCrmModel(QObject *parent)
    : CrmConnector(QStringLiteral("jupix"), QStringLiteral("Brevane/JupixCRM/refreshToken"), parent),
      mCallbackServer(makeCallbackServer(
              this, CallbackPort, [this]() { return mSignIn.generation; }, &JupixCrmModel::handleLoopbackRequest)) {
    followCoreStarted();
    // The timer is armed by scheduleRenewal after a sign-in or a renewal, and leads back to
    // refreshAccessToken.
    prepareRefreshTimer([this]() { refreshAccessToken(); });
}

JupixCrmModel::~JupixCrmModel() = default;

void JupixCrmModel::cancelSignIn() {
    mSignIn.cancel();
    mCallbackServer->close();
}

// Reads the local settings first, then the provisioned ones, and runs the continuation once both
// are taken in. Each call raises mAuthGeneration, so when two loads overlap the older one fails
// its currency test.
void JupixCrmModel::loadConfiguration(std::function<void()> continuation) {
    const quint64 generation = ++mAuthGeneration;
    mClientId = settingText(JupixGroup + QStringLiteral("/clientId"));
    mRedirectUri = settingText(JupixGroup + QStringLiteral("/redirectUri"), jupixDefaultRedirectUri());
    mBrokerUrl = settingText(JupixGroup + QStringLiteral("/brokerUrl"));
    mApiBase = settingText(JupixGroup + QStringLiteral("/apiBase"), JupixDefaultApiBase);
    mDeepLinkTemplate = settingText(JupixGroup + QStringLiteral("/deepLinkTemplate"));
    // Together these bound a scan: at most 50 contacts a page and 200 pages make 10,000 contacts.
    mPageSize = jupixBoundedSetting(JupixGroup + QStringLiteral("/pageSize"), 50);
    mMaxContactPages = jupixBoundedSetting(JupixGroup + QStringLiteral("/maxContactPages"), 200);
    readProvisionedSettings(
            {QStringLiteral("jupix_api_base"), QStringLiteral("jupix_broker_url"), QStringLiteral("jupix_client_id"),
             QStringLiteral("jupix_deep_link_template"), QStringLiteral("jupix_redirect_uri")},
            [this, generation]() { return generation == mAuthGeneration; },
            tr("CRM configuration is not ready. Try again after registration."),
            [this, continuation](const QMap<QString, QString> &values) {
                // Taken in before the https checks below, so that these cover provisioned
                // addresses as well as local ones.
                crm::takeProvisionedSetting(values, "jupix_client_id", mClientId);
                crm::takeProvisionedSetting(values, "jupix_redirect_uri", mRedirectUri);
                crm::takeProvisionedSetting(values, "jupix_broker_url", mBrokerUrl);
                crm::takeProvisionedSetting(values, "jupix_api_base", mApiBase);
                crm::takeProvisionedSetting(values, "jupix_deep_link_template", mDeepLinkTemplate);
                // The broker receives codes and refresh tokens, the API the access token: both over https only.
                if (crm::httpsBaseUrl(mBrokerUrl).isEmpty()) mBrokerUrl.clear();
                // An empty address makes startSignIn stop with its "not configured" message
                // instead of sending anything.
                if (crm::httpsBaseUrl(mApiBase).isEmpty()) mApiBase.clear();
                qInfo().noquote() << "[JupixDiag] configuration"
                                  << QStringLiteral("deepLinkPresent=%1").arg(jupixBool(!mDeepLinkTemplate.isEmpty()))
                                  << QStringLiteral("pageSize=%1").arg(mPageSize)
                                  << QStringLiteral("maxPages=%1").arg(mMaxContactPages);
                // Runs last, since the continuations test the client ID and the addresses straight
                // away.
                if (continuation) continuation();
            });
}

QString JupixCrmModel::authorizationEndpoint() const {
    return crm::httpsBaseUrl(mApiBase) + QStringLiteral("/auth/authorize");
}

void JupixCrmModel::connectAccount() {
    if (mBusy) return;
    setBusy(true);
    // Started before the configuration is loaded, so the time limit also covers a load that never
    // answers. startSignIn starts it anew when the browser opens, which gives the user the full
    // time there.
    mSignIn.start(
            this, [this]() { signInTimeout(); }, SignInTimeoutMs);
    loadConfiguration([this]() { startSignIn(); });
}

void JupixCrmModel::signInTimeout() {
    // Raised first, so that a configuration load or token exchange still under way finds itself
    // overtaken.
    ++mAuthGeneration;
    setBusy(false);
    // The replies cut off include a renewal in flight: the session it was renewing renews again.
    const bool renewing = mRefreshing;
    crm::abortPendingReplies(&mNetwork, this);
    // Without this reset, refreshAccessToken would take the renewal just cut off for a running one
    // and return at once.
    mRefreshing = false;
    setErrorText(tr("Jupix sign-in timed out. Click Connect to try again."));
    if (renewing && mConnected) refreshAccessToken();
}

// Runs as the continuation of loadConfiguration. Busy is lifted first, so that the early returns
// leave the account free for another attempt, and is set again once the port listens.
void JupixCrmModel::startSignIn() {
    setBusy(false);
    if (mClientId.isEmpty() || mBrokerUrl.isEmpty() || mApiBase.isEmpty()) {
        setErrorText(tr("Jupix is not configured. Provision its client ID and secure OAuth broker URL first."));
        return;
    }
    if (!mCallbackServer->listen()) {
        setBusy(false);
        setErrorText(tr("The Jupix callback port 17780 is unavailable."));
        return;
    }
    // The state ties the browser's answer to this sign-in: takeAuthorizationCode is given it to
    // compare with the callback's. 32 random bytes hashed with SHA-256 make 64 hexadecimal
    // characters.
    mExpectedState = QString::fromLatin1(
            QCryptographicHash::hash(crm::secureRandomBytes(32), QCryptographicHash::Sha256).toHex());
    // 64 random bytes make 86 characters of unpadded base64url, within the 43 to 128 that PKCE
    // allows. The browser is shown only the challenge derived from it; the verifier itself goes to
    // the broker with the code.
    mCodeVerifier = crm::base64UrlNoPadding(crm::secureRandomBytes(64));
    // The authorization request is a POST form, which opening an address cannot send. The browser
    // is therefore sent to a local page first, and that page submits the form.
    QUrl start(QStringLiteral("http://127.0.0.1:%1/jupix/start").arg(crm::callbackPort(CallbackPort)));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), mExpectedState);
    start.setQuery(query);
    setBusy(true);
    mSignIn.start(
            this, [this]() { signInTimeout(); }, SignInTimeoutMs);
    setErrorText(QString());
    if (!QDesktopServices::openUrl(start)) {
        setBusy(false);
        setErrorText(tr("Unable to open the Jupix authorization page."));
    }
}

QByteArray JupixCrmModel::handleLoopbackRequest(const crm::CrmCallbackServer::Request &request, quint64 accepted) {
    // Turns away requests that are malformed, that come when no sign-in is active, or that were
    // accepted under an earlier sign-in.
    if (!mSignIn.active || mSignIn.generation != accepted || !request.wellFormed) return {};
    const QString path = request.url.path(QUrl::FullyDecoded);
    if (path == QLatin1String("/jupix/start")) {
        const QString state = QUrlQuery(request.url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        // The values go in through one arg call with several arguments, which replaces all the
        // markers in a single pass: a "%2" inside a setting is not taken for a marker.
        const QString page =
                QStringLiteral("<!doctype html><html><body><p>Connecting Brevane to Jupix...</p><form id='f' "
                               "method='post' action='%1'><input type='hidden' name='response_type' value='code'>"
                               "<input type='hidden' name='client_id' value='%2'><input type='hidden' "
                               "name='redirect_uri' value='%3'><input type='hidden' name='state' value='%4'>"
                               "<input type='hidden' name='code_challenge' value='%5'><input type='hidden' "
                               "name='code_challenge_method' value='S256'></form><script>"
                               "document.getElementById('f').submit()</script></body></html>")
                        .arg(jupixHtml(authorizationEndpoint()), jupixHtml(mClientId), jupixHtml(mRedirectUri),
                             jupixHtml(state), jupixHtml(crm::pkceChallenge(mCodeVerifier)));
        return crm::CrmCallbackServer::htmlAnswer(page.toUtf8());
    }
    // The page is answered without waiting for the token exchange, so seeing it in the browser
    // does not mean that the account is connected.
    if (path == QLatin1String("/jupix/callback")) handleAuthorizationCallback(request.url);
    return signInPage("Jupix");
}

void JupixCrmModel::handleAuthorizationCallback(const QUrl &url) {
    if (!mSignIn.active) return;
    // One callback is enough: the port closes before the answer is examined, and a rejected answer
    // needs a new sign-in.
    mCallbackServer->close();
    const QString code = takeAuthorizationCode(
            url, mExpectedState, tr("Jupix returned an invalid authorization state."),
            tr("Jupix authorization was not completed: %1"), tr("Jupix did not return an authorization code."));
    if (!code.isEmpty()) exchangeAuthorizationCode(code);
}

QNetworkReply *JupixCrmModel::postToBroker(const QList<QPair<QString, QString>> &fields) {
    return postForm(QNetworkRequest(QUrl(mBrokerUrl)), fields);
}

void JupixCrmModel::exchangeAuthorizationCode(const QString &code) {
    // Both counters are kept: a new sign-in changes the one, a reload of the configuration, a
    // sign-out or a stop of the SIP core the other.
    const quint64 auth = mAuthGeneration;
    const quint64 signIn = mSignIn.generation;
    QNetworkReply *reply = postToBroker({{QStringLiteral("action"), QStringLiteral("exchange")},
                                         {QStringLiteral("client_id"), mClientId},
                                         {QStringLiteral("code"), code},
                                         {QStringLiteral("redirect_uri"), mRedirectUri},
                                         {QStringLiteral("code_verifier"), mCodeVerifier}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, auth, signIn]() {
        const crm::ReplyData data = crm::takeReply(reply);
        // Also handed to storeSignInTokens, because the sign-in can be overtaken while the secret
        // store is still writing.
        auto current = [this, auth, signIn]() {
            return mSignIn.active && mSignIn.generation == signIn && mAuthGeneration == auth;
        };
        if (!current()) return;
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        const QString refreshToken = crm::jsonText(answer, QStringLiteral("refresh_token"));
        // An access token alone is refused, since refreshAccessToken could not renew the session
        // without a refresh token.
        if (accessToken.isEmpty() || refreshToken.isEmpty()) {
            mAccessToken.clear();
            setBusy(false);
            setConnected(false);
            setErrorText(tr("Jupix token exchange failed: %1").arg(tokenErrorDetail(answer)));
            return;
        }
        storeSignInTokens(accessToken, refreshToken, current, true,
                          tr("The desktop's secret store could not keep the Jupix refresh token."), {},
                          [this, answer]() {
                              setAccount(QString(), tr("Jupix"));
                              scheduleRenewal(tokenLifetime(answer, 1209600));
                          });
    });
}

// Reached from the renewal timer, from retryConnection and from signInTimeout. The broker may
// answer with a new refresh token; this then replaces the old one in memory and in the secret
// store before the session counts as connected.
void JupixCrmModel::refreshAccessToken() {
    // One renewal at a time.
    if (mRefreshing || mBrokerUrl.isEmpty() || mRefreshToken.isEmpty()) return;
    mRefreshing = true;
    // A sign-in in progress keeps the busy state: the renewal's end must not end it.
    if (!mSignIn.active) setBusy(true);
    // The session this renewal is for: a sign-out, a stop of the SIP core and a sign-in's time-out cut its reply off;
    // a sign-in through the browser that completes before its answer brings a session of its own, which the answer
    // must not touch. (A reload of the configuration meanwhile, as a new sign-in makes, leaves the session as it is.)
    const quint64 signIn = sessionSignIn();
    QNetworkReply *reply = postToBroker({{QStringLiteral("action"), QStringLiteral("refresh")},
                                         {QStringLiteral("client_id"), mClientId},
                                         {QStringLiteral("refresh_token"), mRefreshToken}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, signIn]() {
        const crm::ReplyData data = crm::takeReply(reply);
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        // True means that the answer needs nothing more here. Only an answer for the present
        // session with a usable token goes on.
        if (renewalAnswerSettled(signIn, mSignIn, data, accessToken, QStringLiteral("Jupix"))) return;
        mAccessToken = accessToken;
        const QString rotated = crm::jsonText(answer, QStringLiteral("refresh_token"));
        auto finish = [this, answer]() {
            endRenewal(mSignIn);
            // The token can be cleared while the secret store is writing, as a stop of the SIP
            // core does. The session must not be reported as connected then.
            if (mAccessToken.isEmpty()) {
                setConnected(false);
                setErrorText(tr("Jupix connection has expired. Connect the account again."));
                return;
            }
            setConnected(true);
            setErrorText(QString());
            setAccount(QString(), tr("Jupix"));
            scheduleRenewal(tokenLifetime(answer, 1209600));
        };
        // The broker sent no new refresh token: the present one stays in use and nothing has to be
        // stored.
        if (rotated.isEmpty()) {
            finish();
            return;
        }
        // Replaced before the store has answered, so that the next renewal already sends the new
        // token.
        mRefreshToken = rotated;
        storeRotatedToken(
                rotated, [this, signIn]() { return signIn == sessionSignIn(); },
                [this](bool stored) {
                    // Another session now: this renewal is over. Signed out meanwhile: the token just stored does
                    // not stay behind.
                    mRefreshing = false;
                    if (stored && !mConnected && mRefreshToken.isEmpty()) deleteStoredSecret();
                },
                [this]() { endRenewal(mSignIn); }, tr("The rotated Jupix refresh token could not be stored securely."),
                finish);
    });
}

// Restores a session from the stored refresh token without opening the browser. Nothing happens
// while the account is busy or already connected, and a missing secret ends the attempt without a
// message.
void JupixCrmModel::retryConnection() {
    if (!isAvailable() || mBusy || mConnected) return;
    setBusy(true);
    loadConfiguration([this]() {
        setBusy(false);
        // Tested again because the load took time, during which the availability or the connection
        // may have changed.
        if (!isAvailable() || mConnected || mClientId.isEmpty() || mBrokerUrl.isEmpty()) return;
        // Taken only now: loadConfiguration raises the counter itself, so a value from before the
        // call would never match.
        const quint64 auth = mAuthGeneration;
        readStoredSecret([this, auth](bool found, const QString &secret) {
            // A sign-in started by the user while the secret was being read has set busy and takes
            // precedence over the stored session.
            if (auth != mAuthGeneration || mBusy || mConnected || !found) return;
            mRefreshToken = secret;
            refreshAccessToken();
        });
    });
}

void JupixCrmModel::disconnectAccount() {
    signOut(
            [this]() {
                // Makes a configuration load, a secret read or a token exchange still under way
                // drop its result instead of signing the account in again.
                ++mAuthGeneration;
                mCallbackServer->close();
            },
            [this]() { clearDiallerSearchResults(); });
}

void JupixCrmModel::onCoreStartedChanged(bool started) {
    if (started) {
        retryConnection();
        return;
    }
    // Raised before the replies are cut off, so that a handler still running finds itself
    // overtaken. The stored secret is left in place: the next start of the core picks the session
    // up again through retryConnection.
    ++mAuthGeneration;
    crm::abortPendingReplies(&mNetwork, this);
    // The renewal was cut off with the other replies; left set, this flag would block every later
    // renewal.
    mRefreshing = false;
    mRefreshTimer.stop();
    mCallbackServer->close();
    clearMatch();
    clearDiallerSearchResults();
    mAccessToken.clear();
    setBusy(false);
    setConnected(false);
}

void JupixCrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    if (!isAvailable() || !mConnected) return;
    const QString number = normalizeNumber(addressOrNumber);
    // Counted after normalization. Too short a number leaves the match shown as it is.
    if (number.size() < 3) return;
    // A repeated number does not read the contacts again. It can only add the wish to open the
    // record: a later call with false does not withdraw an earlier true. With a match already
    // there the opening is scheduled now, otherwise when the running scan finds one.
    if (number == mCurrentLookupNumber) {
        if (openRecordWhenMatched) mAutoOpenRequested = true;
        if (!mMatchedRecordId.isEmpty()) scheduleAutoOpen(mLookupGeneration);
        return;
    }
    // Has to come before the assignments below, as it empties the number and the opening flags. It
    // also raises mLookupGeneration, the value the new scan is started with.
    clearMatch();
    mCurrentLookupNumber = number;
    mAutoOpenRequested = openRecordWhenMatched;
    requestContactsPage(number, true, openRecordWhenMatched, 0, mLookupGeneration, addressOrNumber);
}

void JupixCrmModel::clearMatch() {
    ++mLookupGeneration;
    mCurrentLookupNumber.clear();
    mAutoOpenRequested = false;
    mAutoOpenQueued = false;
    clearMatchMembers();
}

void JupixCrmModel::searchDiallerContacts(const QString &query) {
    const QString text = query.trimmed();
    // Fewer than three characters end the search and empty the list, so deleting text in the
    // dialler does not leave old results standing.
    if (!isAvailable() || !mConnected || text.size() < 3) {
        clearDiallerSearchResults();
        return;
    }
    mDiallerSearchResults.clear();
    mDiallerSearchBusy = true;
    emit diallerSearchResultsChanged();
    emit diallerSearchBusyChanged();
    // Raising the counter makes replies to the previous search stale, so their contacts cannot mix
    // with the new ones.
    requestContactsPage(text, false, false, 0, ++mDiallerGeneration, QString());
}

void JupixCrmModel::clearDiallerSearchResults() {
    ++mDiallerGeneration;
    resetDiallerSearch(true);
}

bool JupixCrmModel::isStale(bool exact, int generation) const {
    // The look-up and the dialler search have a counter each, so that typing in the dialler does
    // not cut off the look-up of a call.
    return generation != (exact ? mLookupGeneration : mDiallerGeneration);
}

// The offset counts contacts, not pages: with a page size of 50 the second page starts at offset
// 50.
QNetworkReply *JupixCrmModel::getContactsPage(int offset) {
    QUrl url(mApiBase + JupixContactsPath, QUrl::TolerantMode);
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("limit"), QString::number(mPageSize));
    items.addQueryItem(QStringLiteral("offset"), QString::number(offset));
    url.setQuery(items);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + mAccessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    return mNetwork.get(request);
}

void JupixCrmModel::requestContactsPage(const QString &query, bool exact, bool autoOpen, int offset, int generation,
                                        const QString &address) {
    qInfo().noquote() << "[JupixDiag] request" << QStringLiteral("generation=%1").arg(generation)
                      << QStringLiteral("exact=%1").arg(jupixBool(exact)) << QStringLiteral("offset=%1").arg(offset)
                      << QStringLiteral("autoOpen=%1").arg(jupixBool(autoOpen));
    QNetworkReply *reply = getContactsPage(offset);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, query, exact, autoOpen, offset, generation, address]() {
                const int networkError = int(reply->error());
                const crm::ReplyData data = crm::takeReply(reply);
                const bool stale = isStale(exact, generation);
                qInfo().noquote() << "[JupixDiag] reply" << QStringLiteral("generation=%1").arg(generation)
                                  << QStringLiteral("http=%1").arg(data.status)
                                  << QStringLiteral("networkError=%1").arg(networkError)
                                  << QStringLiteral("bytes=%1").arg(data.body.size())
                                  << QStringLiteral("stale=%1").arg(jupixBool(stale));
                // A stale reply leaves the busy flag and the error text alone: they belong to the
                // newer request by now.
                if (stale) return;
                if (!data.ok()) {
                    if (exact) {
                        // Forgotten so that the same number can be tried again; otherwise
                        // lookupNumber would take the next request for a repeat and return.
                        mCurrentLookupNumber.clear();
                    } else {
                        mDiallerSearchBusy = false;
                        emit diallerSearchBusyChanged();
                    }
                    setErrorText(tr("Jupix contact search failed (%1).").arg(data.status));
                    return;
                }
                processContactsPage(data.body, query, exact, autoOpen, offset, generation, address);
            });
}

// Compares one page and then asks for the next, until a match, a short page or the page limit ends
// the scan. An exact scan is a number's look-up and sets the match; the other kind collects rows
// for the dialler.
void JupixCrmModel::processContactsPage(const QByteArray &body, const QString &query, bool exact, bool autoOpen,
                                        int offset, int generation, const QString &address) {
    if (isStale(exact, generation)) return;
    const QJsonArray contacts = jupixContacts(body);
    qInfo().noquote() << "[JupixDiag] page" << QStringLiteral("generation=%1").arg(generation)
                      << QStringLiteral("offset=%1").arg(offset) << QStringLiteral("contacts=%1").arg(contacts.size());
    const QString wanted = crm::phoneDigits(query, true);
    for (const QJsonValue &value : contacts) {
        const JupixContact contact = jupixContact(value.toObject());
        const QString &name = contact.name;
        const QString &id = contact.id;
        for (const QString &number : contact.numbers) {
            if (number.trimmed().isEmpty()) continue;
            // The look-up compares digits only, so the spacing of a stored number does not matter.
            // The dialler compares the text as typed with the name and the number, so "020 7" does
            // not find "0207".
            const bool qualifies =
                    exact ? crm::phoneDigitsMatch(crm::phoneDigits(number, true), wanted)
                          : name.contains(query, Qt::CaseInsensitive) || number.contains(query, Qt::CaseInsensitive);
            if (!qualifies || id.isEmpty()) continue;
            if (exact) {
                qInfo().noquote() << "[JupixDiag] match found" << QStringLiteral("generation=%1").arg(generation)
                                  << "idPresent=true" << QStringLiteral("autoOpen=%1").arg(jupixBool(autoOpen));
                setMatch(QStringLiteral("Contacts"), id, name, number, address);
                scheduleAutoOpen(generation);
                // The first match ends the whole scan: no further page is requested, and later
                // contacts with the same number are not considered.
                return;
            }
            // One row for each number: a contact whose name matches and who has three numbers
            // appears three times.
            mDiallerSearchResults << QVariantMap{{QStringLiteral("name"), name},
                                                 {QStringLiteral("phone"), number},
                                                 {QStringLiteral("module"), QStringLiteral("Contacts")},
                                                 {QStringLiteral("id"), id}};
        }
    }
    // Sent after each page, so the list fills while the busy flag stays set until the last page.
    if (!exact) emit diallerSearchResultsChanged();
    const int scanned = offset + int(contacts.size());
    // A full page may have more behind it. With 50 a page, offset 100 and 50 contacts, scanned is
    // 150 and becomes the next offset; with 20 contacts the list has ended.
    const bool full = contacts.size() == mPageSize;
    if (full && scanned < mPageSize * mMaxContactPages) {
        requestContactsPage(query, exact, autoOpen, scanned, generation, address);
        return;
    }
    qInfo().noquote() << "[JupixDiag] search finished" << QStringLiteral("generation=%1").arg(generation)
                      << QStringLiteral("scanned=%1").arg(scanned)
                      << QStringLiteral("limitReached=%1").arg(jupixBool(full))
                      << QStringLiteral("diallerResults=%1").arg(mDiallerSearchResults.size());
    // A look-up without a match keeps mCurrentLookupNumber, so the same number is not scanned
    // again until clearMatch.
    if (exact) {
        setErrorText(QString());
    } else {
        mDiallerSearchBusy = false;
        emit diallerSearchBusyChanged();
    }
}

void JupixCrmModel::findCaller(const QString &address, std::function<void(bool, const crm::CallActivity &)> done) {
    scanForCaller(address, 0, std::move(done));
}

// Separate from the look-up above: it leaves the shown match, the error text and the counters
// alone. The first argument of done tells whether the question was answered: true with no record
// means that nobody has the number, false that this is not known.
void JupixCrmModel::scanForCaller(const QString &address, int offset,
                                  std::function<void(bool, const crm::CallActivity &)> done) {
    crm::CallActivity activity;
    activity.address = address;
    const QString wanted = crm::phoneDigits(normalizeNumber(address), true);
    // Too few digits or no API address: reported as unanswered, not as an unknown caller.
    if (wanted.size() < 3 || mApiBase.isEmpty()) {
        done(false, activity);
        return;
    }
    QNetworkReply *reply = getContactsPage(offset);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, offset, wanted, activity, done]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (!data.ok()) {
            done(false, activity);
            return;
        }
        const QJsonArray contacts = jupixContacts(data.body);
        for (const QJsonValue &value : contacts) {
            const JupixContact contact = jupixContact(value.toObject());
            if (contact.id.isEmpty()) continue;
            for (const QString &number : contact.numbers) {
                if (number.trimmed().isEmpty() || !crm::phoneDigitsMatch(crm::phoneDigits(number, true), wanted))
                    continue;
                // Copied because the lambda's captures are constant; the record is written into
                // the copy.
                crm::CallActivity found = activity;
                found.takeRecord(QStringLiteral("Contacts"), contact.id, contact.name, number);
                done(true, found);
                return;
            }
        }
        // With 50 a page and 200 pages, a page of 12 contacts ends the list and counts as an
        // answer, while a full page that brings scanned to 10,000 stops the scan without one.
        const int scanned = offset + int(contacts.size());
        if (contacts.size() == mPageSize && scanned < mPageSize * mMaxContactPages) {
            scanForCaller(address, scanned, done);
            return;
        }
        // Nobody has the number: answered only when every contact was read (not when the pages' bound stopped it).
        done(contacts.size() < mPageSize, activity);
    });
}

void JupixCrmModel::scheduleAutoOpen(int generation) {
    // Both lookupNumber and a found match lead here. The queued flag stays set until clearMatch,
    // so one look-up opens its record at most once.
    if (generation != mLookupGeneration || !mAutoOpenRequested || mAutoOpenQueued || mMatchedRecordId.isEmpty()) return;
    mAutoOpenQueued = true;
    // A zero delay runs this from the event loop after the present handler has finished. The match
    // may be cleared or the account signed out by then, hence the second test.
    QTimer::singleShot(0, this, [this, generation]() {
        if (generation == mLookupGeneration && isAvailable() && mConnected && !mMatchedRecordId.isEmpty())
            openMatchedRecord();
    });
}

bool JupixCrmModel::openRecord(const MatchedRecord &record) {
    qInfo().noquote() << "[JupixDiag] open record"
                      << QStringLiteral("matchFound=%1").arg(jupixBool(!record.recordId.isEmpty()))
                      << QStringLiteral("deepLinkPresent=%1").arg(jupixBool(!mDeepLinkTemplate.isEmpty()));
    if (record.recordId.isEmpty() || mDeepLinkTemplate.isEmpty()) return false;
    QString link = mDeepLinkTemplate;
    // Encoded so that the id stays a single part of the address: "a/b" becomes "a%2Fb". A template
    // without the placeholder is opened as it stands.
    link.replace(QStringLiteral("{contactID}"), QString::fromLatin1(QUrl::toPercentEncoding(record.recordId)));
    // The template comes from the settings or the PBX: only web addresses reach the desktop's opener.
    const bool queued = Brevane::queueExternalUrl(QUrl(link, QUrl::TolerantMode), {QStringLiteral("https")});
    qInfo().noquote() << QStringLiteral("[JupixDiag] browser launch queued=%1").arg(jupixBool(queued));
    // True means that the address was handed over for opening, not that the browser has shown the
    // record.
    return queued;
}

// Nothing is written to Jupix for a call, and false tells the caller so; the same holds for the AI
// insights below.
bool JupixCrmModel::logCompletedCall(bool, const QString &, int) { return false; }

bool JupixCrmModel::updateCallAiInsights(const QString &, const QDateTime &, int, bool, const QString &,
                                         const QString &, bool) {
    return false;
}
