/*
 * Links the desktop phone to Reapit: signs in through the browser (authorization code with PKCE),
 * keeps the session alive by renewing tokens, matches callers to contacts and writes completed
 * calls and AI insights as journal entries. Work runs as asynchronous replies on two networks:
 * mNetwork, whose replies are aborted on a timeout or a core change, and mActivityNetwork, used
 * for the call log. Generation counters for the session, configuration, searches and look-ups are
 * captured when work starts and compared when it answers, so code that ends something moves its
 * counter on. Configuration must be loaded before a sign-in or renewal, as both send the client
 * ID.
 */
#include "crm/ReapitCrmModel.hpp"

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
const QString ReapitGroup = QStringLiteral("ReapitCRM");
// Parent of one subgroup per written call. createJournalEntry fills it and updateCallAiInsights
// searches it to find the contact a recording belongs to.
const QString ReapitCallActivities = QStringLiteral("ReapitCRM/CallActivities");
const QString ReapitDefaultAuthUrl = QStringLiteral("https://connect.reapit.cloud");
const QString ReapitDefaultApiUrl = QStringLiteral("https://platform.reapit.cloud");
// handleCallbackRequest acts on this path alone, so a redirect URI that comes from the settings or
// from provisioning has to keep it, or the sign-in waits until it times out.
const QString ReapitCallbackPath = QStringLiteral("/reapit/callback");

// The loopback address brings the browser's redirect back to the callback server on this machine.
// It stands in when the settings hold no redirect URI.
QString reapitDefaultRedirectUri() {
    return QStringLiteral("http://127.0.0.1:%1/reapit/callback").arg(crm::callbackPort(ReapitCrmModel::CallbackPort));
}

// Falls back from the person's name to the company and then to a translated placeholder, so the
// result is not empty. Trimming covers a missing half: forename "Ann" without a surname gives
// "Ann", not "Ann ".
QString reapitContactName(const QJsonObject &contact) {
    QString name = (crm::jsonText(contact, QStringLiteral("forename")) + QLatin1Char(' ') +
                    crm::jsonText(contact, QStringLiteral("surname")))
                           .trimmed();
    if (name.isEmpty()) name = crm::jsonText(contact, QStringLiteral("companyName"));
    if (name.isEmpty()) name = ReapitCrmModel::tr("Reapit contact");
    return name;
}

// The contacts of a page of the contacts list.
QJsonArray reapitContacts(const QByteArray &body) {
    const QJsonObject page = crm::jsonObject(body);
    // The list is read from "_embedded" first and from "items" when that gives nothing. An answer
    // with neither yields an empty array, which callers treat as no contacts.
    QJsonArray contacts = page.value(QStringLiteral("_embedded")).toArray();
    if (contacts.isEmpty()) contacts = page.value(QStringLiteral("items")).toArray();
    return contacts;
}

// The order matters: reapitMatch takes the first number that fits, so a contact with the same
// number as mobile and work phone is matched by the mobile field.
const QStringList ReapitPhoneFields{QStringLiteral("mobilePhone"), QStringLiteral("homePhone"),
                                    QStringLiteral("workPhone")};

// The first contact with a phone of those digits, taken as the record of the activity; false when none has one.
bool reapitMatch(const QJsonArray &contacts, const QString &targetDigits, crm::CallActivity &activity) {
    for (const QJsonValue &value : contacts) {
        const QJsonObject contact = value.toObject();
        for (const QString &field : ReapitPhoneFields) {
            const QString phone = crm::jsonText(contact, field);
            // Blank fields are skipped before the digits are compared, so a missing number cannot
            // take part in a match.
            if (phone.trimmed().isEmpty() || !crm::phoneDigitsMatch(crm::phoneDigits(phone), targetDigits)) continue;
            activity.takeRecord(QStringLiteral("Contacts"), crm::jsonText(contact, QStringLiteral("id")),
                                reapitContactName(contact), phone);
            return true;
        }
    }
    // The activity is untouched on this path; findContactOf relies on that when it hands its copy
    // on without looking at the result.
    return false;
}

} // namespace

// The callback server gets a function for the current sign-in generation, the number that
// handleCallbackRequest compares with its accepted argument. Nothing connects from here: the
// configuration is loaded without a continuation, and a connection starts from connectAccount,
// retryConnection or the core's start. The call log is given findContactOf to look a contact up
// and writeCallJournalEntry to write the entry.
ReapitCrmModel::ReapitCrmModel(QObject *parent)
    : CrmConnector(QStringLiteral("reapit"), QStringLiteral("Brevane/ReapitCRM/refreshToken"), parent),
      mCallbackServer(makeCallbackServer(
              this, CallbackPort, [this]() { return mSignIn.generation; }, &ReapitCrmModel::handleCallbackRequest)) {
    followCoreStarted();
    prepareRefreshTimer([this]() { refreshAccessToken(); });
    loadConfiguration({});
    QSettings settings;
    crm::forgetOldCallActivities(settings, ReapitCallActivities);
    makeCallLog(QStringLiteral("Reapit"), this, &ReapitCrmModel::findContactOf, &ReapitCrmModel::writeCallJournalEntry);
    followSessionAccounts();
}

ReapitCrmModel::~ReapitCrmModel() = default;

// Ends the attempt and stops listening, so a redirect that arrives late from the browser finds no
// server.
void ReapitCrmModel::cancelSignIn() {
    mSignIn.cancel();
    mCallbackServer->close();
}

// The setting is read at each call, so a changed value counts from the next request. When
// httpsBaseUrl gives nothing for it, the default address is used, which keeps codes and tokens on
// https.
QString ReapitCrmModel::authUrl() const {
    const QString base = crm::httpsBaseUrl(settingText(ReapitGroup + QStringLiteral("/authUrl")));
    return base.isEmpty() ? ReapitDefaultAuthUrl : base;
}

QString ReapitCrmModel::apiUrl() const {
    const QString base = crm::httpsBaseUrl(settingText(ReapitGroup + QStringLiteral("/apiUrl")));
    return base.isEmpty() ? ReapitDefaultApiUrl : base;
}

// Reads the local settings first, then lets provisioned values replace them, and runs the
// continuation (which may be empty) last. Each call takes a new generation, so an older load still
// waiting for its provisioned values is no longer current. Moving mConfigGeneration on elsewhere
// drops a waiting load in the same way, together with the sign-in or retry it would have started.
void ReapitCrmModel::loadConfiguration(std::function<void()> continuation) {
    const quint64 generation = ++mConfigGeneration;
    mClientId = settingText(ReapitGroup + QStringLiteral("/clientId"));
    mRedirectUri = settingText(ReapitGroup + QStringLiteral("/redirectUri"), reapitDefaultRedirectUri());
    // The offline_access scope is how OpenID Connect asks for a refresh token.
    // exchangeAuthorizationCode refuses an answer without one, so scopes set by hand or
    // provisioned need it too.
    mScopes =
            settingText(ReapitGroup + QStringLiteral("/scopes"), QStringLiteral("openid profile email offline_access"));
    mJournalTypeId = settingText(ReapitGroup + QStringLiteral("/journalTypeId"));
    readProvisionedSettings(
            {QStringLiteral("reapit_client_id"), QStringLiteral("reapit_journal_type_id"),
             QStringLiteral("reapit_redirect_uri"), QStringLiteral("reapit_scopes")},
            [this, generation]() { return generation == mConfigGeneration; },
            tr("CRM configuration is not ready. Please try again after registration."),
            [this, continuation](const QMap<QString, QString> &values) {
                crm::takeProvisionedSetting(values, "reapit_client_id", mClientId);
                crm::takeProvisionedSetting(values, "reapit_redirect_uri", mRedirectUri);
                crm::takeProvisionedSetting(values, "reapit_scopes", mScopes);
                crm::takeProvisionedSetting(values, "reapit_journal_type_id", mJournalTypeId);
                // Runs after all four values are taken, because startAuthorization and
                // retryConnection check mClientId at once.
                if (continuation) continuation();
            });
}

// Busy is set before the configuration loads, so a second click meanwhile does nothing. The
// timeout starts here as well, which covers the wait for provisioned values and not just the time
// spent in the browser.
void ReapitCrmModel::connectAccount() {
    if (mBusy) return;
    setBusy(true);
    mSignIn.start(
            this, [this]() { onSignInTimeout(); }, SignInTimeoutMs);
    loadConfiguration([this]() { startAuthorization(); });
}

void ReapitCrmModel::startAuthorization() {
    // Busy ends before the checks, so a return on a missing client ID leaves the account ready for
    // another try; it is set again once the browser is about to open.
    setBusy(false);
    if (mClientId.isEmpty()) {
        setErrorText(tr("Reapit is not configured. Provision the Reapit application client ID first."));
        return;
    }
    // Listening comes before the page is opened: a browser already signed in to Reapit may
    // redirect back at once.
    if (!mCallbackServer->listen()) {
        setBusy(false);
        setErrorText(tr("The Reapit callback port 17778 is unavailable."));
        return;
    }
    // The state ties the redirect to this attempt: takeAuthorizationCode is given it to compare
    // with the one in the callback. It is 32 random bytes hashed to 32 bytes, written as 64 hex
    // characters.
    mExpectedState = QString::fromLatin1(
            QCryptographicHash::hash(crm::secureRandomBytes(32), QCryptographicHash::Sha256).toHex());
    // The verifier stays here until the token exchange; the browser sees just its S256 challenge.
    // 64 bytes become 86 base64url characters, within the 43 to 128 that PKCE allows.
    mCodeVerifier = crm::base64UrlNoPadding(crm::secureRandomBytes(64));
    QUrl url(authUrl() + QStringLiteral("/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), mClientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), mRedirectUri);
    query.addQueryItem(QStringLiteral("scope"), mScopes);
    query.addQueryItem(QStringLiteral("state"), mExpectedState);
    query.addQueryItem(QStringLiteral("code_challenge"), crm::pkceChallenge(mCodeVerifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    setBusy(true);
    // Started anew now that the user has to act in the browser, so the time spent loading the
    // configuration does not count against the sign-in page.
    mSignIn.start(
            this, [this]() { onSignInTimeout(); }, SignInTimeoutMs);
    setErrorText(QString());
    if (!QDesktopServices::openUrl(url)) {
        setBusy(false);
        setErrorText(tr("Unable to open the Reapit authorization page."));
    }
}

// Moving both generations on comes first: a configuration load still waiting then starts no
// authorization, and a renewal's reply handler returns early when the abort finishes its reply.
// The activities' network is left alone, so journal entries being written go on.
void ReapitCrmModel::onSignInTimeout() {
    ++mConfigGeneration;
    ++mSessionGeneration;
    setBusy(false);
    // The replies cut off include a renewal in flight: the session it was renewing renews again.
    const bool renewing = mRefreshing;
    crm::abortPendingReplies(&mNetwork, this);
    // Reset by hand, since the aborted renewal's handler returns at its session check and does not
    // do it. Left true, it would make refreshAccessToken return at once from then on.
    mRefreshing = false;
    endSearch();
    setErrorText(tr("Reapit sign-in timed out. Click Connect to try again."));
    if (renewing && mConnected) refreshAccessToken();
}

// Both counters move because the two kinds of search are told apart by their own. The busy state
// is cleared here, as the handler of a dropped search returns before it would do so.
void ReapitCrmModel::endSearch() {
    // The search replies were cut off: no search or look-up runs any more.
    ++mSearchGeneration;
    ++mLookupGeneration;
    setDiallerSearchBusy(false);
}

// A request from an earlier sign-in, after its end, or malformed gets an empty answer. Another
// path, such as a browser's request for an icon, gets the page but does not touch the sign-in, so
// the real redirect can still follow.
QByteArray ReapitCrmModel::handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 accepted) {
    if (!mSignIn.active || mSignIn.generation != accepted || !request.wellFormed) return {};
    if (request.url.path(QUrl::FullyDecoded) == ReapitCallbackPath) handleAuthorizationCallback(request.url);
    return signInPage("Reapit");
}

void ReapitCrmModel::handleAuthorizationCallback(const QUrl &url) {
    if (!mSignIn.active) return;
    // Closed before the answer is examined: one callback is taken per sign-in, whether it brings a
    // code, a refusal or a wrong state.
    mCallbackServer->close();
    const QString code = takeAuthorizationCode(
            url, mExpectedState, tr("Reapit returned an invalid authorization state."),
            tr("Reapit authorization was not completed: %1"), tr("Reapit did not return an authorization code."));
    if (!code.isEmpty()) exchangeAuthorizationCode(code);
}

// Trades the code for tokens. The redirect URI must be the one sent to the authorization page, and
// the verifier must fit the challenge sent there, so neither member may change between the two
// steps.
void ReapitCrmModel::exchangeAuthorizationCode(const QString &code) {
    const quint64 generation = mSignIn.generation;
    QNetworkReply *reply = postForm(QNetworkRequest(QUrl(authUrl() + QStringLiteral("/token"))),
                                    {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                     {QStringLiteral("client_id"), mClientId},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("redirect_uri"), mRedirectUri},
                                     {QStringLiteral("code_verifier"), mCodeVerifier}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation]() {
        const crm::ReplyData data = crm::takeReply(reply);
        // A cancelled or newer sign-in makes this answer stale. It is dropped without touching the
        // busy state or the error text, which may belong to the newer one.
        if (!mSignIn.active || mSignIn.generation != generation) return;
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        // The sign-in's own refresh token: one of an earlier connection is never stored again.
        const QString refreshToken = crm::jsonText(answer, QStringLiteral("refresh_token"));
        // Both tokens are required: with an access token alone the session could not be renewed
        // once it expires.
        if (accessToken.isEmpty() || refreshToken.isEmpty()) {
            setBusy(false);
            setConnected(false);
            setErrorText(tr("Reapit token exchange failed: %1").arg(tokenErrorDetail(answer)));
            return;
        }
        // The renewal timer and the user request wait in the last function, after the refresh
        // token is stored. The generation is checked again on the way, since the user may cancel
        // while the secret store works. An answer without a lifetime is given 3600 seconds.
        storeSignInTokens(
                accessToken, refreshToken,
                [this, generation]() { return mSignIn.active && mSignIn.generation == generation; }, true,
                tr("The desktop's secret store could not keep the Reapit refresh token."), {},
                [this, answer]() {
                    scheduleRenewal(tokenLifetime(answer, 3600));
                    fetchUserInfo();
                });
    });
}

// Renews the session with the refresh token. The answer passes three stages: dropped if the
// session ended, handed to renewalAnswerSettled, which may finish with it, and otherwise taken as
// the new access token. A rotated refresh token is stored before the session counts as connected;
// without one, the current token stays in use.
void ReapitCrmModel::refreshAccessToken() {
    // One renewal at a time.
    if (mRefreshing || mRefreshToken.isEmpty()) return;
    mRefreshing = true;
    // A sign-in in progress keeps the busy state: the renewal's end must not end it.
    if (!mSignIn.active) setBusy(true);
    // A sign-out or a stop of the SIP core ends the session, and a sign-in through the browser that completes
    // meanwhile brings a session of its own: what this renewal brings back later changes neither.
    const quint64 session = mSessionGeneration;
    const quint64 signIn = sessionSignIn();
    QNetworkReply *reply = postForm(QNetworkRequest(QUrl(authUrl() + QStringLiteral("/token"))),
                                    {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                     {QStringLiteral("client_id"), mClientId},
                                     {QStringLiteral("refresh_token"), mRefreshToken}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, session, signIn]() {
        const crm::ReplyData data = crm::takeReply(reply);
        // Whoever moved the session generation on has also ended this renewal or signed out, so
        // mRefreshing and the busy state are not this handler's to change.
        if (session != mSessionGeneration) return;
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        if (renewalAnswerSettled(signIn, mSignIn, data, accessToken, QStringLiteral("Reapit"))) return;
        mAccessToken = accessToken;
        const QString rotated = crm::jsonText(answer, QStringLiteral("refresh_token"));
        // Shared by both ways out, with and without a rotated token. The access token is looked at
        // again because storing a rotated one lies between its arrival and this point, and it may
        // have been cleared by then.
        auto finish = [this, answer]() {
            endRenewal(mSignIn);
            if (mAccessToken.isEmpty()) {
                setConnected(false);
                setErrorText(tr("Reapit connection has expired. Connect the account again."));
                return;
            }
            setConnected(true);
            setErrorText(QString());
            scheduleRenewal(tokenLifetime(answer, 3600));
            fetchUserInfo();
        };
        if (rotated.isEmpty()) {
            finish();
            return;
        }
        // Taken into memory before the store answers: a server that rotates tokens may refuse the
        // old one from now on, so the next renewal has to send this one.
        mRefreshToken = rotated;
        storeRotatedToken(
                rotated,
                [this, session, signIn]() { return session == mSessionGeneration && signIn == sessionSignIn(); },
                [this, session](bool stored) {
                    // A sign-in through the browser completed meanwhile: this renewal is over (a sign-out or a stop
                    // of the core ended it already).
                    if (session == mSessionGeneration) mRefreshing = false;
                    // Signed out meanwhile: the token just stored does not stay behind.
                    if (stored && !mConnected && mRefreshToken.isEmpty()) deleteStoredSecret();
                },
                [this]() { endRenewal(mSignIn); }, tr("The rotated Reapit refresh token could not be stored securely."),
                finish);
    });
}

// Fetches who is signed in, for display and to tell the call log whose calls these are. The
// sign-in is captured at the request, so an answer can be told from one that belongs to a later
// sign-in.
void ReapitCrmModel::fetchUserInfo() {
    QNetworkRequest request{QUrl(authUrl() + QStringLiteral("/oauth2/userInfo"))};
    request.setRawHeader("Authorization", "Bearer " + mAccessToken.toUtf8());
    QNetworkReply *reply = mNetwork.get(request);
    const quint64 signIn = sessionSignIn();
    connect(reply, &QNetworkReply::finished, this, [this, reply, signIn]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (!data.ok()) {
            // Whom the calls of this session are written for is not known without it: asked again.
            qWarning().noquote() << "Reapit did not give the user signed in, HTTP status" << data.status;
            askIdentityAgainLater(signIn, [this]() { fetchUserInfo(); });
            return;
        }
        const QJsonObject info = crm::jsonObject(data.body);
        QString user = crm::jsonText(info, QStringLiteral("name"));
        // The email stands in when the name is missing or not a string; a name that is an empty
        // string is kept as it is. The customer ID and the organisation name below work alike.
        if (!info.value(QStringLiteral("name")).isString()) user = crm::jsonText(info, QStringLiteral("email"));
        QString organization = crm::jsonText(info, QStringLiteral("customerId"));
        if (!info.value(QStringLiteral("customerId")).isString())
            organization = crm::jsonText(info, QStringLiteral("orgName"));
        setAccount(user, organization);
        // The user signed in (the sign-in service's subject) at the customer: whom the calls are written for.
        const QString subject = crm::jsonText(info, QStringLiteral("sub"));
        // The key joins subject and customer, such as "u1/ABC", so one user at two customers
        // counts as two accounts. The organisation name is left out of it, being a display value.
        // Without a subject no account is taken.
        if (!subject.isEmpty())
            takeSessionAccount(subject + QLatin1Char('/') + crm::jsonText(info, QStringLiteral("customerId")), signIn);
    });
}

// Takes the access token at the moment of the call, so build the request right before sending it:
// one kept over a renewal would carry the old token. The api-version header fixes the form of the
// answers that the parsing here expects.
QNetworkRequest ReapitCrmModel::buildApiRequest(const QUrl &url) const {
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + mAccessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("api-version", "2020-01-31");
    return request;
}

// Reconnects without the browser, from the stored refresh token. The conditions are checked at
// each stage, because the configuration and the secret store answer later and a sign-in may have
// begun or finished in between. When no token is stored it ends silently, leaving the account
// unconnected.
void ReapitCrmModel::retryConnection() {
    if (mBusy || mConnected) return;
    loadConfiguration([this]() {
        if (!isAvailable() || mBusy || mConnected || mClientId.isEmpty()) return;
        readStoredSecret([this](bool found, const QString &secret) {
            if (!isAvailable() || mBusy || mConnected || !found) return;
            mRefreshToken = secret;
            refreshAccessToken();
        });
    });
}

void ReapitCrmModel::disconnectAccount() {
    // The session ends first: what a renewal in flight brings back later changes nothing.
    ++mSessionGeneration;
    // The first function drops a configuration load still waiting; the second clears the searches,
    // whose handlers no longer do it.
    signOut([this]() { ++mConfigGeneration; }, [this]() { endSearch(); });
}

// A start and a stop both reset what is in flight: the generations move on, replies on mNetwork
// are aborted and the renewal and search flags are cleared. A start then loads the configuration
// again, as provisioned values may have changed, before it renews or reconnects.
void ReapitCrmModel::onCoreStartedChanged(bool started) {
    ++mSessionGeneration;
    setBusy(false);
    crm::abortPendingReplies(&mNetwork, this);
    mRefreshing = false;
    ++mConfigGeneration;
    endSearch();
    if (!started) return;
    loadConfiguration([this]() {
        // A renewal cut off by the core's stop left no timer behind: renew now.
        if (mConnected && !mRefreshTimer.isActive() && isAvailable())
            refreshAccessToken();
        else
            retryConnection();
    });
}

// The normalised number is what gets searched, while the address goes along unchanged to be kept
// with the match. An empty number sends no request.
void ReapitCrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    const QString number = takeLookupNumber(addressOrNumber);
    if (number.isEmpty()) return;
    searchContacts(number, true, openRecordWhenMatched, addressOrNumber);
}

void ReapitCrmModel::searchDiallerContacts(const QString &query) {
    // Trimmed before it is counted: "ab " has two characters and clears the results, "abc"
    // searches.
    const QString text = query.trimmed();
    if (isAvailable() && mConnected && text.size() >= 3)
        searchContacts(text, false, false, QString());
    else
        clearDiallerSearchResults();
}

// Serves look-ups and dialler searches alike: it asks for a page of up to 100 contacts and filters
// it here, as the query itself is not sent. A look-up compares phone digits and takes the first
// match; a dialler search compares text and lists every hit on the page.
void ReapitCrmModel::searchContacts(const QString &query, bool lookup, bool open, const QString &address) {
    // Look-ups and dialler searches each drop only the older ones of their own kind: a dialler search takes no
    // call's look-up away.
    const int generation = lookup ? ++mLookupGeneration : ++mSearchGeneration;
    auto current = [this, lookup, generation]() {
        return generation == (lookup ? mLookupGeneration : mSearchGeneration);
    };
    if (!lookup) setDiallerSearchBusy(true);
    QUrl url(apiUrl() + QStringLiteral("/contacts/"));
    url.setQuery(QStringLiteral("pageSize=100"));
    QNetworkReply *reply = mNetwork.get(buildApiRequest(url));
    connect(reply, &QNetworkReply::finished, this, [this, reply, query, lookup, open, address, current]() {
        const crm::ReplyData data = crm::takeReply(reply);
        // The answer of an older search changes nothing, a failure included.
        if (!current()) return;
        if (!data.ok()) {
            if (!lookup) setDiallerSearchBusy(false);
            setErrorText(tr("Reapit contact search failed (%1).").arg(data.status));
            return;
        }
        const QJsonArray contacts = reapitContacts(data.body);
        if (lookup) {
            crm::CallActivity found;
            if (reapitMatch(contacts, crm::phoneDigits(query), found)) {
                setMatch(found.module, found.recordId, found.name, found.phone, address);
                // Opened from the event loop, after this reply is dealt with. The look-up is
                // checked again there, so a newer call's look-up started in between keeps the
                // older record from opening.
                if (open)
                    QTimer::singleShot(0, this, [this, current]() {
                        if (current()) openMatchedRecord();
                    });
            }
            return;
        }
        QVariantList results;
        for (const QJsonValue &value : contacts) {
            const QJsonObject contact = value.toObject();
            const QString name = reapitContactName(contact);
            // One row per phone number. When the name contains the query, all of the contact's
            // numbers are listed, so a mobile and a work phone give two rows; otherwise just the
            // numbers that contain the query as written.
            for (const QString &field : ReapitPhoneFields) {
                const QString phone = crm::jsonText(contact, field);
                if (phone.trimmed().isEmpty() ||
                    (!name.contains(query, Qt::CaseInsensitive) && !phone.contains(query, Qt::CaseInsensitive)))
                    continue;
                results << QVariantMap{{QStringLiteral("name"), name},
                                       {QStringLiteral("phone"), phone},
                                       {QStringLiteral("module"), QStringLiteral("Contacts")},
                                       {QStringLiteral("id"), crm::jsonText(contact, QStringLiteral("id"))}};
            }
        }
        setDiallerSearchResults(results);
        setDiallerSearchBusy(false);
    });
}

void ReapitCrmModel::clearMatch() { clearMatchMembers(); }

void ReapitCrmModel::clearDiallerSearchResults() {
    // Makes a search in flight stale, so its answer cannot fill the list again after it was
    // cleared.
    ++mSearchGeneration;
    resetDiallerSearch(true);
}

// Hands the contact to the desktop application registered for the agencycloud scheme. The ID is
// percent-encoded to stay one path segment: "a/b" becomes "a%2Fb". The scheme is passed along as
// the one allowed for this link.
bool ReapitCrmModel::openRecord(const MatchedRecord &record) {
    if (record.recordId.isEmpty()) return false;
    const QUrl url(QStringLiteral("agencycloud://contacts/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(record.recordId)));
    return Brevane::queueExternalUrl(url, {QStringLiteral("agencycloud")});
}

// A missing journal type is reported because someone has to provision it; not being connected
// gives a plain false without a message.
bool ReapitCrmModel::readyToLogCalls() {
    if (!isAvailable() || !mConnected) return false;
    if (mJournalTypeId.isEmpty()) {
        setErrorText(tr("Reapit call logging requires a provisioned journal entry type ID."));
        return false;
    }
    return true;
}

// True means the call was handed to the call log, not that Reapit has the entry; the writing
// follows through writeCallJournalEntry. Calls without a matched contact or with a duration of
// zero or less are refused here.
bool ReapitCrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    if (!isAvailable() || !mConnected || mMatchedRecordId.isEmpty() || durationSeconds <= 0) return false;
    if (!readyToLogCalls()) return false;
    mCallLog->add(activityOfCall(QString(), incoming, agentDisplayName, durationSeconds));
    return true;
}

// Tells two outcomes apart for the call log: false when Reapit could not be asked, true when it
// answered. After true, the activity carries a record if a contact matched and is otherwise
// unchanged.
void ReapitCrmModel::findContactOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done) {
    // A look-up of this call alone, on the activities' network: no other look-up or search takes its answer.
    QUrl url(apiUrl() + QStringLiteral("/contacts/"));
    url.setQuery(QStringLiteral("pageSize=100"));
    QNetworkReply *reply = mActivityNetwork.get(buildApiRequest(url));
    connect(reply, &QNetworkReply::finished, this, [reply, activity, done]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (!data.ok()) {
            done(false, activity);
            return;
        }
        crm::CallActivity found = activity;
        reapitMatch(reapitContacts(data.body), crm::phoneDigits(activity.address), found);
        done(true, found);
    });
}

// Builds the entry's text, for instance "Incoming call from Contact A. Agent: B. Duration: 75
// seconds." The entry is remembered, so AI insights that arrive later can find its contact.
void ReapitCrmModel::writeCallJournalEntry(const crm::CallActivity &activity, crm::CallLog::WriteDone done) {
    const QString text =
            tr("%1 call %2 %3. Agent: %4. Duration: %5 seconds.")
                    .arg(activity.incoming ? tr("Incoming") : tr("Outgoing"), activity.incoming ? tr("from") : tr("to"),
                         activity.name, activity.agentDisplayName)
                    .arg(activity.durationSeconds);
    createJournalEntry(text, activity.recordId, activity.phone, activity.started, activity.durationSeconds,
                       activity.incoming, true, std::move(done));
}

// Posts one journal entry for a contact, for both calls and AI insights. With remember set, a
// successful entry is also noted in the settings for updateCallAiInsights. The outcome goes to the
// error text and, when given, to done, which insights leave out.
void ReapitCrmModel::createJournalEntry(const QString &text, const QString &contactId, const QString &phone,
                                        const QDateTime &started, int durationSeconds, bool incoming, bool remember,
                                        crm::CallLog::WriteDone done) {
    QNetworkRequest request = buildApiRequest(QUrl(apiUrl() + QStringLiteral("/journalEntries")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("typeId"), mJournalTypeId},
                                                      {QStringLiteral("associatedType"), QStringLiteral("contact")},
                                                      {QStringLiteral("associatedId"), contactId},
                                                      {QStringLiteral("description"), text}})
                                    .toJson(QJsonDocument::Compact);
    QNetworkReply *reply = mActivityNetwork.post(request, body);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, text, contactId, phone, started, durationSeconds, incoming, remember, done]() {
                const crm::ReplyData data = crm::takeReply(reply);
                if (data.ok()) {
                    qInfo().noquote() << (remember ? "Reapit call journal entry created for contact"
                                                   : "Reapit AI insights journal entry created for contact")
                                      << contactId;
                    // Noted after Reapit accepted the entry, so insights are not attached to a
                    // call that has none. Insights themselves are not noted, or a later match
                    // could count them as calls.
                    if (remember) {
                        QSettings settings;
                        // The start in milliseconds names the group, so writing the same call
                        // again replaces its note instead of adding a second one.
                        settings.beginGroup(ReapitCallActivities +
                                            QStringLiteral("/%1").arg(started.toMSecsSinceEpoch()));
                        settings.setValue(QStringLiteral("phone"), phone);
                        settings.setValue(QStringLiteral("started"), started);
                        settings.setValue(QStringLiteral("durationSeconds"), durationSeconds);
                        settings.setValue(QStringLiteral("incoming"), incoming);
                        settings.setValue(QStringLiteral("contactId"), contactId);
                        settings.setValue(QStringLiteral("description"), text);
                        settings.endGroup();
                        crm::forgetOldCallActivities(settings, ReapitCallActivities);
                    }
                    setErrorText(QString());
                    if (done) done(true, QString());
                    return;
                }
                // Reapit's own explanation is preferred; the HTTP status is shown when the answer
                // carries none.
                const QString description = crm::jsonText(crm::jsonObject(data.body), QStringLiteral("description"));
                const QString error =
                        description.isEmpty()
                                ? tr("Reapit could not create the call journal entry (%1).").arg(data.status)
                                : tr("Reapit could not create the call journal entry: %1").arg(description);
                setErrorText(error);
                if (done) done(false, error);
            });
}

// Finds the remembered call that a recording belongs to and adds the insights to its contact as a
// further journal entry; the call's own entry stays unchanged. False means nothing was sent. True
// means the request went out, and a failure after that appears in the error text.
bool ReapitCrmModel::updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds,
                                          bool incoming, const QString &transcript, const QString &summary,
                                          bool reportErrors) {
    if (!isAvailable() || !mConnected || mJournalTypeId.isEmpty() || !started.isValid() ||
        (transcript.trimmed().isEmpty() && summary.trimmed().isEmpty()))
        return false;
    const QString wanted = crm::phoneDigits(phone);
    qint64 bestScore = std::numeric_limits<qint64>::max();
    QString bestContact;
    QSettings settings;
    // Old notes go before the search, so they cannot be taken for the call.
    crm::forgetOldCallActivities(settings, ReapitCallActivities);
    settings.beginGroup(ReapitCallActivities);
    for (const QString &key : settings.childGroups()) {
        settings.beginGroup(key);
        const QString stored = crm::phoneDigits(settings.value(QStringLiteral("phone")).toString());
        const bool storedIncoming = settings.value(QStringLiteral("incoming")).toBool();
        const QDateTime storedStart = settings.value(QStringLiteral("started")).toDateTime();
        const int storedDuration = settings.value(QStringLiteral("durationSeconds")).toInt();
        const QString contactId = settings.value(QStringLiteral("contactId")).toString();
        // Closed before the checks below can skip to the next call: a group left open would make
        // the next key be looked for inside this one.
        settings.endGroup();
        // The call of the recording: the same number, direction and start within the window.
        if (!crm::phoneDigitsMatch(stored, wanted) || storedIncoming != incoming || !storedStart.isValid()) continue;
        const qint64 dt = std::abs(storedStart.secsTo(started));
        if (dt > AiMatchWindowSeconds) continue;
        // The lowest score wins, and a second of difference in duration weighs as much as 900
        // seconds between the starts. With both calls inside the window, one 10 seconds away but 2
        // seconds longer scores 10 + 1800 = 1810 and loses to one 600 seconds away with the same
        // duration, at 600. On a tie the first one read stays.
        const qint64 score = dt + std::abs(qint64(storedDuration) - qint64(durationSeconds)) * 900;
        if (score < bestScore) {
            bestScore = score;
            bestContact = contactId;
        }
    }
    settings.endGroup();
    if (bestContact.isEmpty()) {
        if (reportErrors)
            setErrorText(tr("The matching Reapit call activity could not be found for these AI insights."));
        return false;
    }
    QString text;
    if (!summary.trimmed().isEmpty()) text += tr("AI Summary\n%1").arg(summary.trimmed());
    if (!transcript.trimmed().isEmpty()) text += tr("\n\nTranscript\n%1").arg(transcript.trimmed());
    createJournalEntry(text, bestContact, phone, started, durationSeconds, incoming, false);
    return true;
}
