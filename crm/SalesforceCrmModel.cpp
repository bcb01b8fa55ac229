/*
 * Connects the application to a Salesforce account: it signs in through the browser with PKCE,
 * renews the access token from a stored refresh token, finds contacts and leads by phone or text,
 * and writes finished calls as Tasks that AI insights later extend. Two request paths carry this.
 * sendApi serves the session shown to the user and drops its answers once mSessionGeneration has
 * moved on. sendActivity serves call records, outlives a session reset and parks requests in
 * mWaitingActivities until a session for the right account arrives. Token renewal joins the two,
 * since finishRefresh wakes both the queued waiters and the parked activities.
 */
#include "crm/SalesforceCrmModel.hpp"

#include "bridge/AppContext.hpp"
#include "platform/ExternalUrl.hpp"

#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QUrlQuery>
#include <limits>

namespace {
const QString SalesforceGroup = QStringLiteral("SalesforceCRM");
// Holds one subgroup per written Task, named by the call's start in milliseconds. createTask fills
// it and updateCallAiInsights reads it to find the Task again.
const QString SalesforceCallActivities = QStringLiteral("SalesforceCRM/CallActivities");
const QString SalesforceDefaultLoginUrl = QStringLiteral("https://login.salesforce.com");
// Must stay equal to the path in loopbackRedirectUri, or handleCallbackRequest would show its page
// without ever handling the redirect.
const QString SalesforceCallbackPath = QStringLiteral("/salesforce/callback");
// Its length counts towards the description limit, so truncateDescription takes it off the text
// that is kept.
const QString SalesforceTruncationMarker = QStringLiteral("\n\n[Truncated to Salesforce's description limit]");

// A record of a search's answer: its module ("Contacts" or "Leads"), id and name.
struct SalesforceRecord {
    // The whole JSON object stays here so that callers can read its phone fields through
    // SalesforcePhoneFields.
    QJsonObject record;
    QString module;
    QString id;
    QString name;
};
// Turns one JSON value of a search answer into a record. A value that is not an object gives an
// empty record.
SalesforceRecord salesforceRecord(const QJsonValue &value) {
    SalesforceRecord entry;
    entry.record = value.toObject();
    entry.name = crm::jsonText(entry.record, QStringLiteral("Name"));
    entry.id = crm::jsonText(entry.record, QStringLiteral("Id"));
    const QString type =
            crm::jsonText(entry.record.value(QStringLiteral("attributes")).toObject(), QStringLiteral("type"));
    // Only the type "Lead", in upper or lower case, becomes "Leads". Any other type, or none, is
    // taken as a contact.
    entry.module = type.compare(QLatin1String("Lead"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Leads")
                                                                                 : QStringLiteral("Contacts");
    return entry;
}
// The order counts: when both numbers of a record fit, salesforceMatch takes Phone, and the
// dialler lists Phone before MobilePhone.
const QStringList SalesforcePhoneFields{QStringLiteral("Phone"), QStringLiteral("MobilePhone")};

// The first record of a search's answer with a phone of those digits, taken as the record of the activity; false when
// none has one.
bool salesforceMatch(const QByteArray &body, const QString &targetDigits, crm::CallActivity &activity) {
    // The search covers all fields, so a hit need not have the number in a phone field; the digits
    // are compared here again. Without a match the activity is left as it came in, which lets
    // callers pass a prefilled copy.
    for (const QJsonValue &value : crm::jsonObject(body).value(QStringLiteral("searchRecords")).toArray()) {
        const SalesforceRecord entry = salesforceRecord(value);
        for (const QString &field : SalesforcePhoneFields) {
            const QString phone = crm::jsonText(entry.record, field);
            if (phone.isEmpty() || !crm::phoneDigitsMatch(crm::phoneDigits(phone), targetDigits)) continue;
            activity.takeRecord(entry.module, entry.id, entry.name, phone);
            return true;
        }
    }
    return false;
}
} // namespace

// Wires the parts that run by themselves: the callback server, the renewal and sign-in timers, and
// the call log with its look-up and write functions. The generation getter lets a browser request
// be tied to the session in which it was accepted, which handleCallbackRequest compares.
SalesforceCrmModel::SalesforceCrmModel(QObject *parent)
    : CrmConnector(QStringLiteral("salesforce"), QStringLiteral("Brevane/SalesforceCRM/refreshToken"), parent),
      mCallbackServer(makeCallbackServer(
              this, CallbackPort, [this]() { return mSessionGeneration; },
              &SalesforceCrmModel::handleCallbackRequest)) {
    followCoreStarted();
    // With an empty continuation this only fills the settings and starts no connection.
    // onCoreStartedChanged and retryConnection load them again before they connect.
    loadConfiguration({});
    prepareRefreshTimer([this]() { refreshAccessToken(); });
    mSignInTimer.setParent(this);
    mSignInTimer.setObjectName(QStringLiteral("signInTimer"));
    mSignInTimer.setSingleShot(true);
    connect(&mSignInTimer, &QTimer::timeout, this, &SalesforceCrmModel::onSignInTimeout);
    QSettings settings;
    crm::forgetOldCallActivities(settings, SalesforceCallActivities);
    makeCallLog(QStringLiteral("Salesforce"), this, &SalesforceCrmModel::findRecordOf,
                &SalesforceCrmModel::writeCallTask);
    followSessionAccounts();
}

SalesforceCrmModel::~SalesforceCrmModel() = default;

// startAuthorization compares the configured redirect address with this text exactly, so a
// different host spelling such as "localhost" is refused.
QString SalesforceCrmModel::loopbackRedirectUri() {
    return QStringLiteral("http://127.0.0.1:%1/salesforce/callback").arg(crm::callbackPort(CallbackPort));
}

QStringList SalesforceCrmModel::instanceHosts() {
    return {QStringLiteral("salesforce.com"), QStringLiteral("force.com"), QStringLiteral("cloudforce.com"),
            QStringLiteral("salesforce.mil")};
}

// Needs mLoginUrl to be loaded, because the sign-in service's own host is added to the accepted
// list. Callers use it before they take over an instance address from settings or from an answer.
bool SalesforceCrmModel::acceptInstanceUrl(const QString &url) const {
    // The access token goes to the instance: only over https, on Salesforce's hosts or the sign-in service's.
    return crm::isTrustedHttpsUrl(QUrl(url, QUrl::StrictMode), instanceHosts() << QUrl(mLoginUrl).host());
}

// Reads the local settings first and then lets provisioned values override them. The provisioned
// values arrive through a callback, so work that depends on the configuration belongs in the
// continuation.
void SalesforceCrmModel::loadConfiguration(std::function<void()> continuation) {
    // Each load outdates the one before it: the check handed over below compares this number, so
    // an older answer cannot overwrite newer settings.
    const quint64 generation = ++mConfigGeneration;
    mClientId = settingText(SalesforceGroup + QStringLiteral("/clientId"));
    mRedirectUri = settingText(SalesforceGroup + QStringLiteral("/redirectUri"), loopbackRedirectUri());
    mScopes = settingText(SalesforceGroup + QStringLiteral("/scopes"),
                          QStringLiteral("api refresh_token openid profile"));
    mLoginUrl = settingText(SalesforceGroup + QStringLiteral("/loginUrl"), SalesforceDefaultLoginUrl);
    mApiVersion = settingText(SalesforceGroup + QStringLiteral("/apiVersion"), QStringLiteral("v61.0"));
    readProvisionedSettings(
            {QStringLiteral("salesforce_api_version"), QStringLiteral("salesforce_client_id"),
             QStringLiteral("salesforce_login_url"), QStringLiteral("salesforce_redirect_uri"),
             QStringLiteral("salesforce_scopes")},
            [this, generation]() { return generation == mConfigGeneration; },
            tr("CRM configuration is not ready. Please try again after registration."),
            [this, continuation](const QMap<QString, QString> &values) {
                crm::takeProvisionedSetting(values, "salesforce_client_id", mClientId);
                crm::takeProvisionedSetting(values, "salesforce_redirect_uri", mRedirectUri);
                crm::takeProvisionedSetting(values, "salesforce_scopes", mScopes);
                crm::takeProvisionedSetting(values, "salesforce_login_url", mLoginUrl);
                crm::takeProvisionedSetting(values, "salesforce_api_version", mApiVersion);
                while (mLoginUrl.endsWith(QLatin1Char('/')))
                    mLoginUrl.chop(1);
                // The version goes straight into the REST path, which needs the letter: a
                // provisioned "61.0" becomes "v61.0", while "v61.0" stays as it is.
                if (!mApiVersion.startsWith(QLatin1Char('v'))) mApiVersion.prepend(QLatin1Char('v'));
                if (continuation) continuation();
            });
}

// Both a start and a stop end the current session. Raising the configuration generation also
// outdates a load still under way, so that its continuation belongs to the state before the
// change.
void SalesforceCrmModel::onCoreStartedChanged(bool started) {
    ++mConfigGeneration;
    resetSession();
    if (started) loadConfiguration([this]() { retryConnection(); });
}

// Drops everything tied to the current session but leaves mWaitingActivities, mInstanceUrl and
// requests on mActivityNetwork alone, so call records can still go out with the next session. The
// stored secret also stays, and retryConnection can use it again.
void SalesforceCrmModel::resetSession() {
    // Raised before the replies are aborted, because their finished handlers compare this number
    // and must already find their session outdated.
    ++mSessionGeneration;
    mRefreshTimer.stop();
    mSignInTimer.stop();
    mCallbackServer->close();
    crm::abortPendingReplies(&mNetwork, this);
    // The waiters are discarded without being called, so a sendApi callback that was waiting for a
    // renewal does not run after a reset.
    mRefreshWaiters.clear();
    mRefreshing = false;
    mExpectedState.clear();
    mCodeVerifier.clear();
    mAccessToken.clear();
    mRefreshToken.clear();
    setBusy(false);
    setConnected(false);
    clearMatch();
    forgetCallerMatches();
    clearDiallerSearchResults();
    setAccount(QString(), QString());
}

// Signs out for good: besides the reset it deletes the stored refresh token and gives up the
// activities still waiting. They are taken out first, so nothing can send them while the session
// is being taken down.
void SalesforceCrmModel::disconnectAccount() {
    ++mConfigGeneration;
    // What waits for a session goes with the account: the user is told that it was not written.
    const QList<WaitingActivity> waiting = takeWaitingActivities();
    const qsizetype dropped = waiting.size();
    if (dropped > 0)
        qWarning().noquote() << "Salesforce sign-out: call activities waiting for a session were not written:"
                             << dropped;
    resetSession();
    dropCallLog(QCoreApplication::translate("CrmConnector", "signed out"));
    endSessionAccount();
    deleteStoredSecret();
    mInstanceUrl.clear();
    mUserName.clear();
    mOrganizationName.clear();
    // Their writes end now (no session comes any more).
    for (const auto &activity : waiting)
        activity.fail();
    // Set after the activities have failed, because each failed Task write puts its own error text
    // in place. With none dropped, the text is cleared.
    setErrorText(dropped > 0 ? tr("Signed out of Salesforce before it could write the waiting call activities (%1).")
                                       .arg(dropped)
                             : QString());
    emit accountChanged();
}

void SalesforceCrmModel::retryConnection() {
    // The same conditions are tested again after each asynchronous step below, since a sign-in or
    // another retry may have started in between.
    if (mBusy || mConnected) return;
    loadConfiguration([this]() {
        if (!isAvailable() || mBusy || mConnected || mClientId.isEmpty()) return;
        // Taken before the secret store is read; a sign-out or core change during the read makes
        // the answer stale, and the token must then not be taken over.
        const quint64 session = mSessionGeneration;
        readStoredSecret([this, session](bool found, const QString &secret) {
            if (session != mSessionGeneration || !isAvailable() || mBusy || mConnected) return;
            mRefreshToken = secret;
            const QString stored = settingText(SalesforceGroup + QStringLiteral("/instanceUrl"));
            // The stored address is checked again before use, since the access token will be sent
            // to it. A refused one is replaced by an empty string until the renewal names an
            // instance.
            mInstanceUrl = acceptInstanceUrl(stored) ? stored : QString();
            // With a stored token the renewal decides what happens to the waiting activities.
            // Without one no session can follow, so they fail here.
            if (found)
                refreshAccessToken();
            else
                failWaitingActivities();
        });
    });
}

// Renews the access token and tells the continuation whether a session is available. Without a
// refresh token the continuation is called at once with false, before this method returns; after a
// session reset it is not called at all.
void SalesforceCrmModel::refreshAccessToken(std::function<void(bool)> continuation) {
    if (!isAvailable() || mRefreshToken.isEmpty()) {
        if (continuation) continuation(false);
        // No session can come: what waits for one is not written.
        failWaitingActivities();
        return;
    }
    // Queued before the test below, so a caller that arrives during a renewal shares its result.
    // Two requests refused at the same time thus cause one token request.
    if (continuation) mRefreshWaiters << continuation;
    // One renewal at a time: every caller waits for the one in flight.
    if (mRefreshing) return;
    mRefreshing = true;
    setBusy(true);
    // A scheduled renewal would repeat the work of this one. finishRefresh sets the next one after
    // success, and the passing-failure branch arranges a later attempt.
    mRefreshTimer.stop();
    const quint64 session = mSessionGeneration;
    QNetworkReply *reply = postForm(QNetworkRequest(QUrl(mLoginUrl + QStringLiteral("/services/oauth2/token"))),
                                    {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                     {QStringLiteral("client_id"), mClientId},
                                     {QStringLiteral("refresh_token"), mRefreshToken}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, session]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (session != mSessionGeneration || !isAvailable()) return;
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        // The service may replace the refresh token with each renewal. If it does, the new one has
        // to be stored before the session counts as renewed.
        const QString rotated = crm::jsonText(answer, QStringLiteral("refresh_token"));
        // Told apart from a real refusal so that a temporary failure costs neither the stored
        // token nor the connected state. mAccessToken and mConnected keep their values in this
        // branch.
        if ((data.status != 200 || accessToken.isEmpty()) && crm::isPassingTokenFailure(data.status, data.body)) {
            // Salesforce could not answer now: the session is not lost; renewed again in a while. What waits for
            // the renewal fails now (its call log tries again later); what waits for a session waits on, in its
            // bounds.
            qWarning().noquote() << "Salesforce session renewal failed for now, HTTP status" << data.status;
            mRefreshing = false;
            setBusy(false);
            // Moved into a local list because a waiter may ask for another renewal and so append
            // to mRefreshWaiters while this loop runs.
            const QList<std::function<void(bool)>> waiters = std::move(mRefreshWaiters);
            mRefreshWaiters.clear();
            renewAgainLater(QStringLiteral("Salesforce"), data.status);
            for (const auto &waiter : waiters) {
                // A waiter may itself end the session; the rest belong to that ended session and
                // are not called.
                if (session != mSessionGeneration) return;
                waiter(false);
            }
            return;
        }
        if (data.status != 200 || accessToken.isEmpty()) {
            // "invalid_grant" means that this refresh token will not work again, so it is deleted.
            // After other refusals it is kept, and a manual retry can use it.
            if (crm::jsonText(answer, QStringLiteral("error")) == QLatin1String("invalid_grant")) {
                deleteStoredSecret();
                mRefreshToken.clear();
            }
            // An error text already shown is kept rather than replaced by this general one.
            if (mErrorText.isEmpty())
                setErrorText(tr("Salesforce session renewal failed (%1). Retry or connect the account again.")
                                     .arg(data.status));
            finishRefresh(session, false, answer);
            return;
        }
        // Without a replacement the current refresh token stays in use, and nothing needs storing.
        if (rotated.isEmpty()) {
            finishRefresh(session, true, answer);
            return;
        }
        // Storing is asynchronous, and mRefreshing stays true until finishRefresh, so requests
        // made meanwhile still queue instead of starting a second renewal.
        storeSecret(rotated, [this, session, rotated, answer](bool stored) {
            if (session != mSessionGeneration) return;
            if (stored) {
                mRefreshToken = rotated;
            } else {
                // The old token has been replaced at the service and the new one would be lost at
                // the next start. Both are given up, and the renewal counts as failed although an
                // access token came with the answer.
                deleteStoredSecret();
                mRefreshToken.clear();
                setErrorText(tr("The desktop's secret store could not keep the replacement Salesforce token. "
                                "Connect again."));
            }
            finishRefresh(session, stored, answer);
        });
    });
}

// Ends a renewal in one place: it sets the session's state, then calls the queued waiters, then
// deals with the waiting activities. The state has to be complete first, since the waiters send
// their requests again straight away.
void SalesforceCrmModel::finishRefresh(quint64 session, bool ok, const QJsonObject &answer) {
    if (ok) {
        mAccessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        const QString instance = crm::jsonText(answer, QStringLiteral("instance_url"));
        // An instance address that is missing or not accepted leaves the former one in place, so a
        // renewal answer cannot direct the access token to a foreign host.
        if (!instance.isEmpty() && acceptInstanceUrl(instance)) mInstanceUrl = crm::httpsBaseUrl(instance);
        QSettings().setValue(SalesforceGroup + QStringLiteral("/instanceUrl"), mInstanceUrl);
        setErrorText(QString());
        scheduleRenewal(3600);
    } else {
        mAccessToken.clear();
    }
    // Reset before the waiters run, so that a waiter asking for a renewal starts a new one instead
    // of waiting for this finished one.
    mRefreshing = false;
    setBusy(false);
    // Also needed before the waiters: sendApi answers with status 0 while mConnected is false.
    setConnected(ok);
    const QList<std::function<void(bool)>> waiters = std::move(mRefreshWaiters);
    mRefreshWaiters.clear();
    for (const auto &waiter : waiters) {
        if (session != mSessionGeneration) return;
        waiter(ok);
    }
    if (session != mSessionGeneration) return;
    if (ok) {
        // The identity answer comes later than the sending below. Activities whose account cannot
        // be judged yet are only marked due there, and sessionAccountKnown sends them afterwards.
        requestIdentity();
        sendWaitingActivities();
    } else {
        // The renewal failed: the account has to be connected again, and the calls waiting for it are told so.
        failWaitingActivities();
    }
}

// Sorts the waiting activities by account: those of the account signed in are sent, those of
// another fail, and undecided ones stay, marked due. For a list of A (same), B (not known yet) and
// C (another), A and C are taken out and B remains at index 0 with due set. With dueOnly, entries
// not marked due are passed over.
void SalesforceCrmModel::sendWaitingActivities(bool dueOnly) {
    QList<WaitingActivity> send, fail;
    for (qsizetype i = 0; i < mWaitingActivities.size();) {
        WaitingActivity &waiting = mWaitingActivities[i];
        if (dueOnly && !waiting.due) {
            ++i;
            continue;
        }
        const auto match = mCallLog->matchOf(waiting.takenFor);
        if (match == crm::CallLog::AccountMatch::NotKnownYet) {
            // Its session is there: it goes with it once the session's account is known to be its own.
            waiting.due = true;
            ++i;
            continue;
        }
        // takeAt moves the following entries down, so the index is not raised here. The reference
        // into the list must not be used after this line.
        WaitingActivity taken = mWaitingActivities.takeAt(i);
        taken.timer->stop();
        taken.timer->deleteLater();
        (match == crm::CallLog::AccountMatch::Same ? send : fail) << std::move(taken);
    }
    if (!fail.isEmpty())
        qWarning().noquote() << "Salesforce call activities not written, another account signed in:" << fail.size();
    // Run after the loop, because a fail or send callback may add to mWaitingActivities, which
    // would upset the index above.
    for (const auto &activity : std::as_const(fail))
        activity.fail();
    for (const auto &activity : std::as_const(send))
        activity.send();
}

// Entries not marked due, such as a write just refused for its expired session, are left for the
// renewal they wait for.
void SalesforceCrmModel::sessionAccountKnown() {
    // What waited for the account of this session goes with it, or not at all.
    sendWaitingActivities(true);
}

// Parks an activity until a session comes, but no longer than SessionWaitMs. Whoever takes an
// entry off the list must also stop and delete its timer, as the timer is owned by the model and
// not by the entry.
void SalesforceCrmModel::waitForSession(WaitingActivity activity) {
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("sessionWaitTimer"));
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer]() {
        for (qsizetype i = 0; i < mWaitingActivities.size(); ++i) {
            // The timer's address identifies the entry, because its index may have changed since
            // it was added.
            if (mWaitingActivities.at(i).timer != timer) continue;
            const WaitingActivity overdue = mWaitingActivities.takeAt(i);
            // Deleted later, since this code runs inside the timer's own timeout signal.
            timer->deleteLater();
            qWarning().noquote() << "Salesforce call activity not written, no session came in time";
            overdue.fail();
            return;
        }
    });
    activity.timer = timer;
    mWaitingActivities << std::move(activity);
    timer->start(SessionWaitMs);
}

// Empties the list and disarms the timers, so no entry can time out once the caller holds it. The
// caller then has to call send or fail on each entry, or its writer gets no answer.
QList<SalesforceCrmModel::WaitingActivity> SalesforceCrmModel::takeWaitingActivities() {
    QList<WaitingActivity> activities = std::move(mWaitingActivities);
    mWaitingActivities.clear();
    for (const auto &activity : std::as_const(activities)) {
        activity.timer->stop();
        activity.timer->deleteLater();
    }
    return activities;
}

void SalesforceCrmModel::failWaitingActivities() {
    // The list is emptied before any fail runs, so an activity queued by such a callback is not
    // failed along with these.
    const QList<WaitingActivity> activities = takeWaitingActivities();
    if (!activities.isEmpty())
        qWarning().noquote() << "Salesforce call activities not written, their session could not be renewed:"
                             << activities.size();
    for (const auto &activity : activities)
        activity.fail();
}

// Tells an expired session from other refusals. Salesforce's REST errors come as an array, the
// identity service's as an object: a 401 with [{"errorCode":"INVALID_SESSION_ID"}] is a session
// error, while a 403 with the same body is not, nor is a 401 with an empty body.
bool SalesforceCrmModel::isSessionError(int status, const QByteArray &body) {
    if (status != 401) return false;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray()) {
        for (const QJsonValue &value : document.array())
            if (value.isObject() &&
                crm::jsonText(value.toObject(), QStringLiteral("errorCode")) == QLatin1String("INVALID_SESSION_ID"))
                return true;
        return false;
    }
    const QJsonObject object = document.object();
    return crm::jsonText(object, QStringLiteral("errorCode")) == QLatin1String("INVALID_SESSION_ID") ||
           crm::jsonText(object, QStringLiteral("error")) == QLatin1String("invalid_token");
}

// Joins the path to the instance address as it stands, so it must begin with a slash and its
// variable parts must already be percent-encoded. The token used is the one held at this moment.
QNetworkRequest SalesforceCrmModel::apiRequest(const QString &path, bool jsonBody) const {
    QNetworkRequest request{QUrl(mInstanceUrl + path, QUrl::TolerantMode)};
    request.setRawHeader("Authorization", "Bearer " + mAccessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (jsonBody) request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

// Sends a request that belongs to the current session. The callback may run before this method
// returns, with status 0 when not connected, and it does not run at all if the session ends first.
// A session error leads to one renewal and one repeat, after which allowRetry is false and the
// answer is passed on as it is.
void SalesforceCrmModel::sendApi(const QByteArray &method, const QString &path, const QByteArray &body,
                                 std::function<void(int, const QByteArray &)> callback, bool allowRetry) {
    if (!isAvailable() || !mConnected) {
        callback(0, {});
        return;
    }
    const quint64 session = mSessionGeneration;
    // Remembered so that the reply can tell whether the refused token is still the one in use.
    const QString token = mAccessToken;
    QNetworkReply *reply = mNetwork.sendCustomRequest(apiRequest(path, !body.isEmpty()), method, body);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, session, token, method, path, body, callback, allowRetry]() {
                const crm::ReplyData data = crm::takeReply(reply);
                if (session != mSessionGeneration || !isAvailable()) return;
                if (allowRetry && isSessionError(data.status, data.body)) {
                    // If the token has changed and no renewal runs, another request has already
                    // renewed it. Say two requests leave with token T1 and are both refused: the
                    // first renews to T2, and the second, answered later, is simply sent again
                    // with T2.
                    if (token == mAccessToken || mRefreshing || !mConnected) {
                        refreshAccessToken([this, session, method, path, body, callback, data](bool ok) {
                            if (session != mSessionGeneration || !isAvailable()) return;
                            if (ok)
                                sendApi(method, path, body, callback, false);
                            else
                                callback(data.status, data.body);
                        });
                    } else {
                        sendApi(method, path, body, callback, false);
                    }
                    return;
                }
                callback(data.status, data.body);
            });
}

// Sends a call record so that a session reset does not lose it: it has a network manager of its
// own, and its reply is not compared with the session generation. Without a usable session it
// waits for one. The renewed flag marks the repeat, which is not repeated again.
void SalesforceCrmModel::sendActivity(const QByteArray &method, const QString &path, const QByteArray &body,
                                      const crm::AccountTag &takenFor,
                                      std::function<void(int, const QByteArray &)> callback, bool renewed) {
    if (mAccessToken.isEmpty() || mInstanceUrl.isEmpty()) {
        // No session can come (signed out, no renewal or sign-in under way): the write fails at once.
        if (mRefreshToken.isEmpty() && !mBusy && !mRefreshing) {
            callback(401, {});
            return;
        }
        waitForSession(WaitingActivity{[this, method, path, body, takenFor, callback, renewed]() {
                                           sendActivity(method, path, body, takenFor, callback, renewed);
                                       },
                                       [callback]() { callback(401, {}); }, takenFor});
        return;
    }
    const QString token = mAccessToken;
    QNetworkReply *reply = mActivityNetwork.sendCustomRequest(apiRequest(path, !body.isEmpty()), method, body);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, token, method, path, body, takenFor, callback, renewed]() {
                const crm::ReplyData data = crm::takeReply(reply);
                // The entry is queued before anything below runs, since both sendWaitingActivities
                // and a renewal that fails at once work on the list. If mAccessToken has become
                // empty meanwhile, neither branch applies and the entry stays for the next
                // session, a failure or its timer.
                if (!renewed && isSessionError(data.status, data.body)) {
                    // Refused for its session: sent again, once, with the next one; without one, the refusal is its
                    // answer.
                    waitForSession(WaitingActivity{[this, method, path, body, takenFor, callback]() {
                                                       sendActivity(method, path, body, takenFor, callback, true);
                                                   },
                                                   [callback, data]() { callback(data.status, data.body); }, takenFor});
                    // A newer token is already there, so no renewal is needed and the list can go
                    // at once.
                    if (token != mAccessToken && !mAccessToken.isEmpty()) {
                        sendWaitingActivities();
                    } else if (token == mAccessToken) {
                        // Needs no continuation: the result reaches this entry through the waiting
                        // list, from finishRefresh or from the exit for a missing refresh token.
                        refreshAccessToken();
                    }
                    return;
                }
                callback(data.status, data.body);
            });
}

void SalesforceCrmModel::requestIdentity() {
    // The number of the sign-in goes with the request and its repeat, so that the answer is
    // credited to the sign-in for which it was asked.
    const quint64 signIn = sessionSignIn();
    sendApi(
            "GET", QStringLiteral("/services/oauth2/userinfo"), {},
            [this, signIn](int status, const QByteArray &body) {
                // Covers status 0 from sendApi as well. The call below passes false for
                // allowRetry, so a refused session is not renewed from here but asked about again
                // later.
                if (status != 200) {
                    // Whom the calls of this session are written for is not known without it: asked again.
                    qWarning().noquote() << "Salesforce did not give the user signed in, HTTP status" << status;
                    askIdentityAgainLater(signIn, [this]() { requestIdentity(); });
                    return;
                }
                const QJsonObject info = crm::jsonObject(body);
                const QString user = info.value(QStringLiteral("name")).isString()
                                             ? crm::jsonText(info, QStringLiteral("name"))
                                             : crm::jsonText(info, QStringLiteral("preferred_username"));
                const QString organization = crm::jsonText(info, QStringLiteral("organization_id"));
                setAccount(user, organization);
                // The user signed in, in the organisation: whom the calls are written for.
                const QString userId = crm::jsonText(info, QStringLiteral("user_id"));
                // The key joins organisation and user: "ORG1" and "U7" give "ORG1/U7". Without a
                // user id no account is taken over, since the organisation alone does not say
                // whose calls these are.
                if (!userId.isEmpty()) takeSessionAccount(organization + QLatin1Char('/') + userId, signIn);
            },
            false);
}

void SalesforceCrmModel::connectAccount() {
    if (mBusy) return;
    // Set while the configuration is read, so a second click does not start a second sign-in.
    // startAuthorization clears it before its own checks.
    setBusy(true);
    loadConfiguration([this]() { startAuthorization(); });
}

// Checks the configuration, opens the callback server and sends the browser to the sign-in page.
// The checks come before resetSession, so a wrong setting leaves an existing session as it was.
void SalesforceCrmModel::startAuthorization() {
    setBusy(false);
    if (mClientId.isEmpty()) {
        setErrorText(tr("Salesforce is not configured. Provision the Salesforce OAuth client ID first."));
        return;
    }
    if (mRedirectUri != loopbackRedirectUri()) {
        setErrorText(tr("Salesforce callback must be %1.").arg(loopbackRedirectUri()));
        return;
    }
    // The code and the tokens travel to the sign-in service: only over https.
    if (crm::httpsBaseUrl(mLoginUrl).isEmpty()) {
        setErrorText(tr("The Salesforce sign-in address must be an https address."));
        return;
    }
    // Ends the old session and moves the generation on before the server listens, so the requests
    // it accepts from here on belong to this sign-in.
    resetSession();
    if (!mCallbackServer->listen()) {
        setBusy(false);
        setErrorText(tr("The Salesforce callback port 17779 is unavailable."));
        return;
    }
    // Ties the redirect to this sign-in: 48 random bytes are hashed to 64 hex characters, which
    // need no escaping in a URL. handleAuthorizationCallback compares them.
    mExpectedState = QString::fromLatin1(
            QCryptographicHash::hash(crm::secureRandomBytes(48), QCryptographicHash::Sha256).toHex());
    // 48 bytes give 64 base64url characters (48 × 8 / 6), inside the 43 to 128 that PKCE allows.
    // The browser sees only the challenge made from it; the verifier itself goes with the token
    // request.
    mCodeVerifier = crm::base64UrlNoPadding(crm::secureRandomBytes(48));
    QUrl url(mLoginUrl + QStringLiteral("/services/oauth2/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), mClientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), mRedirectUri);
    query.addQueryItem(QStringLiteral("scope"), mScopes);
    query.addQueryItem(QStringLiteral("state"), mExpectedState);
    query.addQueryItem(QStringLiteral("code_challenge"), crm::pkceChallenge(mCodeVerifier));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    url.setQuery(query);
    mSignInTimer.start(SignInTimeoutMs);
    setBusy(true);
    setErrorText(QString());
    if (!QDesktopServices::openUrl(url)) {
        // Closes the callback server and stops the sign-in timer again, as no redirect can come
        // without a browser page.
        resetSession();
        setErrorText(tr("Unable to open the Salesforce authorization page."));
    }
}

// Also outdates a token exchange still running, through the generation that resetSession raises.
void SalesforceCrmModel::onSignInTimeout() {
    resetSession();
    // No session comes now: what waited for one is not written, and its call log hears so (it tries again later,
    // then tells the user).
    failWaitingActivities();
    // Set last, because the failing activities put their own error texts in place.
    setErrorText(tr("Salesforce sign-in timed out. Connect the account again."));
}

// Answers one request of the local callback server. A request accepted before the latest reset, or
// malformed, gets an empty answer; any other gets the page, but only the callback path can advance
// the sign-in.
QByteArray SalesforceCrmModel::handleCallbackRequest(const crm::CrmCallbackServer::Request &request, quint64 accepted) {
    if (accepted != mSessionGeneration || !mCallbackServer->isListening() || !request.wellFormed) return {};
    if (request.url.path(QUrl::FullyDecoded) == SalesforceCallbackPath) handleAuthorizationCallback(request.url);
    return signInPage("Salesforce");
}

// Checks the redirect and goes on to the token exchange. The state is compared before the error
// and code parameters are looked at, so a request with a wrong state can neither end the sign-in
// nor supply a code.
void SalesforceCrmModel::handleAuthorizationCallback(const QUrl &url) {
    if (!mCallbackServer->isListening() || mExpectedState.isEmpty() || !isAvailable()) return;
    const QUrlQuery query(url);
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != mExpectedState) {
        // Not the browser of this sign-in: the genuine redirect may still come.
        setErrorText(tr("Salesforce returned an invalid authorization state."));
        return;
    }
    // From here the sign-in is used up: the server is closed and the state cleared, so a reloaded
    // redirect does not start a second exchange. Busy stays set until the exchange ends.
    mCallbackServer->close();
    mSignInTimer.stop();
    mExpectedState.clear();
    if (!query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded).isEmpty()) {
        setBusy(false);
        setErrorText(tr("Salesforce authorization was not completed."));
        return;
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) {
        setBusy(false);
        setErrorText(tr("Salesforce did not return an authorization code."));
        return;
    }
    setErrorText(QString());
    exchangeAuthorizationCode(code);
}

// Trades the code for tokens. The redirect address must be the one sent with the authorization
// request, and the verifier must fit the challenge sent there, or the service refuses.
void SalesforceCrmModel::exchangeAuthorizationCode(const QString &code) {
    const quint64 session = mSessionGeneration;
    QNetworkReply *reply = postForm(QNetworkRequest(QUrl(mLoginUrl + QStringLiteral("/services/oauth2/token"))),
                                    {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                     {QStringLiteral("client_id"), mClientId},
                                     {QStringLiteral("code"), code},
                                     {QStringLiteral("redirect_uri"), mRedirectUri},
                                     {QStringLiteral("code_verifier"), mCodeVerifier}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, session]() {
        const crm::ReplyData data = crm::takeReply(reply);
        if (session != mSessionGeneration || !isAvailable()) return;
        // Cleared whatever the answer is, since an authorization code and its verifier are good
        // for one exchange.
        mCodeVerifier.clear();
        const QJsonObject answer = crm::jsonObject(data.body);
        const QString accessToken = crm::jsonText(answer, QStringLiteral("access_token"));
        const QString refreshToken = crm::jsonText(answer, QStringLiteral("refresh_token"));
        const QString instance = crm::jsonText(answer, QStringLiteral("instance_url"));
        // Stricter than a renewal: a refresh token and an accepted instance address are required,
        // because after the reset there may be no earlier values that fit this account.
        if (data.status != 200 || accessToken.isEmpty() || refreshToken.isEmpty() || !acceptInstanceUrl(instance)) {
            setBusy(false);
            setConnected(false);
            setErrorText(tr("Salesforce token exchange failed (%1). Check the OAuth app settings.").arg(data.status));
            return;
        }
        storeSignInTokens(
                accessToken, refreshToken, [this, session]() { return session == mSessionGeneration; }, false,
                tr("The desktop's secret store could not keep the Salesforce refresh token."),
                [this, instance]() {
                    mInstanceUrl = crm::httpsBaseUrl(instance);
                    // Kept in the settings so that retryConnection has an address to start from
                    // the next time the application runs.
                    QSettings().setValue(SalesforceGroup + QStringLiteral("/instanceUrl"), mInstanceUrl);
                },
                [this]() {
                    scheduleRenewal(3600);
                    requestIdentity();
                    // Activities that waited for a session (a renewal that this sign-in cut short) go with this one.
                    sendWaitingActivities();
                });
    });
}

void SalesforceCrmModel::lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched) {
    const QString number = takeLookupNumber(addressOrNumber);
    // An empty result means that there is nothing to look up, and no request is sent.
    if (number.isEmpty()) return;
    // The cleaned number is searched for, while the address as given travels along and is stored
    // with the match.
    performSearch(number, true, openRecordWhenMatched, addressOrNumber);
}

void SalesforceCrmModel::searchDiallerContacts(const QString &query) {
    // Clearing also raises the search generation, so shortening the text from "ann" to "an" drops
    // the answer still on its way for "ann".
    if (!isAvailable() || !mConnected || query.trimmed().size() < 3) {
        clearDiallerSearchResults();
        return;
    }
    performSearch(query.trimmed(), false, false, QString());
}

// Builds the encoded path of a SOSL search over contacts and leads. Look-ups and dialler searches
// share it and differ only in how the term is prepared.
QString SalesforceCrmModel::searchPath(const QString &term, bool lookup) const {
    QString searchTerm = lookup ? normalizeNumber(term) : term.trimmed();
    searchTerm.remove(QLatin1Char('+'));
    // The last ten digits are searched, so a differing country prefix does not prevent a hit:
    // "441632960123" becomes "1632960123". The wider net is narrowed by the digit comparison in
    // salesforceMatch.
    if (lookup && searchTerm.size() > 10) searchTerm = searchTerm.right(10);
    // SOSL's reserved characters are escaped, so that the typed text stays a search term.
    static const QString reserved = QStringLiteral("?&|!{}[]()^~*:\\\"'+-");
    QString escaped;
    // Escapes one character at a time, so "smith-jones" becomes "smith\-jones". The asterisk added
    // to the query afterwards stays unescaped and works as a wildcard for the rest of the word.
    for (const QChar c : std::as_const(searchTerm)) {
        if (reserved.contains(c)) escaped += QLatin1Char('\\');
        escaped += c;
    }
    searchTerm = escaped;
    const QString sosl = QStringLiteral("FIND {%1*} IN ALL FIELDS RETURNING Contact(Id,Name,Phone,MobilePhone LIMIT "
                                        "25),Lead(Id,Name,Phone,MobilePhone LIMIT 25)")
                                 .arg(searchTerm);
    // Both values go into one arg call, which replaces in a single pass. The encoded query is full
    // of sequences such as "%20", which a second arg call could take for placeholders.
    return QStringLiteral("/services/data/%1/search?q=%2")
            .arg(mApiVersion, QString::fromLatin1(QUrl::toPercentEncoding(sosl)));
}

void SalesforceCrmModel::performSearch(const QString &term, bool lookup, bool openWhenMatched, const QString &address) {
    // Look-ups and dialler searches each drop only the older ones of their own kind: a dialler search takes no
    // call's look-up away.
    const int generation = lookup ? ++mLookupGeneration : ++mSearchGeneration;
    // Captures the kind and number of this search, so each later step can ask whether a newer
    // search of the same kind has replaced it.
    auto current = [this, lookup, generation]() {
        return generation == (lookup ? mLookupGeneration : mSearchGeneration);
    };
    if (!lookup) setDiallerSearchBusy(true);
    sendApi("GET", searchPath(term, lookup), {},
            [this, current, term, lookup, openWhenMatched, address](int status, const QByteArray &body) {
                // A replaced search leaves quietly and does not touch the busy state, which now
                // belongs to the newer one.
                if (!current()) return;
                if (status < 200 || status > 299) {
                    if (!lookup) setDiallerSearchBusy(false);
                    setErrorText(tr("Salesforce contact search failed (%1).").arg(status));
                    return;
                }
                if (lookup) {
                    crm::CallActivity found;
                    if (salesforceMatch(body, crm::phoneDigits(term), found)) {
                        setMatch(found.module, found.recordId, found.name, found.phone, address);
                        // Opens the record from the event loop, after this handler has returned.
                        // The match may be cleared or the session ended by then, hence the second
                        // check.
                        if (openWhenMatched)
                            QTimer::singleShot(0, this, [this, current]() {
                                if (current() && isAvailable() && mConnected) openMatchedRecord();
                            });
                    }
                } else {
                    QVariantList results;
                    for (const QJsonValue &value :
                         crm::jsonObject(body).value(QStringLiteral("searchRecords")).toArray()) {
                        const SalesforceRecord entry = salesforceRecord(value);
                        // Adds a row for each phone number, so a contact with both numbers appears
                        // twice. Since the search covers all fields, a row needs the term in the
                        // name or in that number: a hit on an email address alone is left out, and
                        // a hit on the mobile number lists just that number.
                        for (const QString &field : SalesforcePhoneFields) {
                            const QString phone = crm::jsonText(entry.record, field);
                            if (phone.isEmpty() || (!entry.name.contains(term, Qt::CaseInsensitive) &&
                                                    !phone.contains(term, Qt::CaseInsensitive)))
                                continue;
                            results << QVariantMap{{QStringLiteral("name"), entry.name},
                                                   {QStringLiteral("phone"), phone},
                                                   {QStringLiteral("module"), entry.module},
                                                   {QStringLiteral("id"), entry.id}};
                        }
                    }
                    setDiallerSearchResults(results);
                    setDiallerSearchBusy(false);
                }
            });
}

// The first value given to done says whether Salesforce answered, not whether a record was found.
// An answer without a match gives true and the activity unchanged.
void SalesforceCrmModel::findRecordOf(const crm::CallActivity &activity, crm::CallLog::LookupDone done) {
    // A look-up of this call alone, through the activities' requests: no other look-up or search takes its answer,
    // and it waits for a session as the call's Task does.
    sendActivity("GET", searchPath(activity.address, true), {}, activity.takenFor,
                 [activity, done](int status, const QByteArray &body) {
                     if (status < 200 || status > 299) {
                         done(false, activity);
                         return;
                     }
                     crm::CallActivity found = activity;
                     salesforceMatch(body, crm::phoneDigits(activity.address), found);
                     done(true, found);
                 });
}

// Answers like findRecordOf, but goes through sendApi: it needs a connected session, and done is
// not called if that session ends first.
void SalesforceCrmModel::findCaller(const QString &address, std::function<void(bool, const crm::CallActivity &)> done) {
    // Sent as a look-up of the call shown is (the session renewed once when it expired), and answered on its own.
    sendApi("GET", searchPath(address, true), {}, [address, done](int status, const QByteArray &body) {
        crm::CallActivity found;
        found.address = address;
        const bool answered = status >= 200 && status <= 299;
        if (answered) salesforceMatch(body, crm::phoneDigits(address), found);
        done(answered, found);
    });
}

void SalesforceCrmModel::clearMatch() {
    // Makes a look-up still under way stale, and also a record opening already posted by
    // performSearch. Otherwise a late answer would bring the cleared match back.
    ++mLookupGeneration;
    clearMatchMembers();
}

void SalesforceCrmModel::clearDiallerSearchResults() {
    // Drops the answer of a running search, which would otherwise fill the list again after it was
    // cleared.
    ++mSearchGeneration;
    resetDiallerSearch(true);
}

bool SalesforceCrmModel::openRecord(const MatchedRecord &record) {
    if (record.recordId.isEmpty()) return false;
    // The id is percent-encoded, so a slash or question mark in it cannot change the path or start
    // a query.
    const QUrl url(mInstanceUrl + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(record.recordId)),
                   QUrl::TolerantMode);
    return Brevane::queueExternalUrl(url, {QStringLiteral("https")});
}

// Cuts a text so that it fits DescriptionLimit with the marker included. The marker has 47
// characters, so a text one character over the limit keeps the limit minus 47 and loses its last
// 48.
QString SalesforceCrmModel::truncateDescription(const QString &text) {
    if (text.size() <= DescriptionLimit) return text;
    qsizetype keep = DescriptionLimit - SalesforceTruncationMarker.size();
    // The limit counts UTF-16 units, so the cut could fall between the halves of a character such
    // as an emoji. One unit less is kept then, rather than a broken character.
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + SalesforceTruncationMarker;
}

bool SalesforceCrmModel::readyToLogCalls() { return isAvailable() && mConnected; }

// True means that the call was handed to the call log, not that Salesforce has written it; that
// result comes later through writeCallTask. It needs a matched record and a duration above zero.
bool SalesforceCrmModel::logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) {
    if (!isAvailable() || !mConnected || mMatchedRecordId.isEmpty() || durationSeconds <= 0) return false;
    mCallLog->add(activityOfCall(QString(), incoming, agentDisplayName, durationSeconds));
    return true;
}

// Gives a description such as "Incoming call from Contact A. Agent: Agent B. Duration: 42
// seconds." createTask stores the same text for the AI insights to build on.
void SalesforceCrmModel::writeCallTask(const crm::CallActivity &activity, crm::CallLog::WriteDone done) {
    const QString description =
            tr("%1 call %2 %3. Agent: %4. Duration: %5 seconds.")
                    .arg(activity.incoming ? tr("Incoming") : tr("Outgoing"), activity.incoming ? tr("from") : tr("to"),
                         activity.name, activity.agentDisplayName)
                    .arg(activity.durationSeconds);
    createTask(description, activity, std::move(done));
}

void SalesforceCrmModel::createTask(const QString &description, const crm::CallActivity &activity,
                                    crm::CallLog::WriteDone done) {
    // These references point into activity and are good for this call only. The reply handler
    // below captures copies of the values, so it may run after activity is gone.
    const QString &recordName = activity.name;
    const QString &recordId = activity.recordId;
    const QString &phone = activity.phone;
    const QDateTime &start = activity.started;
    const int durationSeconds = activity.durationSeconds;
    const bool incoming = activity.incoming;
    const QString subject = (incoming ? tr("Incoming call from %1") : tr("Outgoing call to %1")).arg(recordName);
    // The status is "Completed" because the call is already over. WhoId is the Task field that
    // accepts either a contact or a lead, so both modules use the same request.
    const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("Subject"), subject},
                                      {QStringLiteral("Description"), truncateDescription(description)},
                                      {QStringLiteral("Status"), QStringLiteral("Completed")},
                                      {QStringLiteral("Priority"), QStringLiteral("Normal")},
                                      {QStringLiteral("TaskSubtype"), QStringLiteral("Call")},
                                      {QStringLiteral("CallType"),
                                       incoming ? QStringLiteral("Inbound") : QStringLiteral("Outbound")},
                                      {QStringLiteral("CallDurationInSeconds"), durationSeconds},
                                      {QStringLiteral("ActivityDate"), start.date().toString(Qt::ISODate)},
                                      {QStringLiteral("WhoId"), recordId}})
                    .toJson(QJsonDocument::Compact);
    sendActivity("POST", QStringLiteral("/services/data/%1/sobjects/Task").arg(mApiVersion), body, activity.takenFor,
                 [this, description, recordId, phone, start, durationSeconds, incoming, done](int status,
                                                                                              const QByteArray &reply) {
                     if (status < 200 || status > 299) {
                         const QString error = tr("Salesforce could not create the call activity (%1).").arg(status);
                         setErrorText(error);
                         done(false, error);
                         return;
                     }
                     qInfo().noquote() << "Salesforce call Task created for" << recordId;
                     QSettings settings;
                     // The start time in milliseconds is the key, so writing the same call again
                     // replaces its entry instead of adding another.
                     settings.beginGroup(SalesforceCallActivities +
                                         QStringLiteral("/%1").arg(start.toMSecsSinceEpoch()));
                     // If the reply carries no id, an empty one is stored, and
                     // updateCallAiInsights then reports no Task for this call.
                     settings.setValue(QStringLiteral("taskId"),
                                       crm::jsonText(crm::jsonObject(reply), QStringLiteral("id")));
                     settings.setValue(QStringLiteral("phone"), phone);
                     settings.setValue(QStringLiteral("started"), start);
                     settings.setValue(QStringLiteral("durationSeconds"), durationSeconds);
                     settings.setValue(QStringLiteral("incoming"), incoming);
                     settings.setValue(QStringLiteral("recordId"), recordId);
                     // The full text is kept, not the truncated one that was sent, so the AI
                     // insights are appended to an unshortened base.
                     settings.setValue(QStringLiteral("description"), description);
                     settings.endGroup();
                     // Called after endGroup, since the path is given from the root and an open
                     // group would be put in front of it.
                     crm::forgetOldCallActivities(settings, SalesforceCallActivities);
                     setErrorText(QString());
                     done(true, QString());
                 });
}

// Finds the Task written for a recorded call and replaces its description with the stored one plus
// the insights. True means that the update was handed over; its outcome shows only in the error
// text. At least one of summary and transcript must hold more than blanks.
bool SalesforceCrmModel::updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds,
                                              bool incoming, const QString &transcript, const QString &summary,
                                              bool reportErrors) {
    if (!isAvailable() || !mConnected || !started.isValid() ||
        (transcript.trimmed().isEmpty() && summary.trimmed().isEmpty()))
        return false;
    const QString target = crm::phoneDigits(phone);
    // Starts at the highest value, so the first entry that passes the tests is taken and later
    // ones have to beat it.
    qint64 bestScore = std::numeric_limits<qint64>::max();
    QString bestTask;
    QString bestDescription;
    QSettings settings;
    crm::forgetOldCallActivities(settings, SalesforceCallActivities);
    settings.beginGroup(SalesforceCallActivities);
    for (const QString &key : settings.childGroups()) {
        settings.beginGroup(key);
        const QDateTime storedStart = settings.value(QStringLiteral("started")).toDateTime();
        const bool storedIncoming = settings.value(QStringLiteral("incoming")).toBool();
        const QString digits = crm::phoneDigits(settings.value(QStringLiteral("phone")).toString());
        const int storedDuration = settings.value(QStringLiteral("durationSeconds")).toInt();
        const QString taskId = settings.value(QStringLiteral("taskId")).toString();
        const QString description = settings.value(QStringLiteral("description")).toString();
        // Closed before the tests below, whose continue would otherwise leave the group open and
        // nest the next key inside it.
        settings.endGroup();
        // The call of the recording: the same number, direction and start within the window.
        if (!storedStart.isValid() || storedIncoming != incoming || !crm::phoneDigitsMatch(digits, target)) continue;
        // The recording may start before or after the stored time, so only the distance counts.
        const qint64 dt = std::abs(storedStart.secsTo(started));
        if (dt > AiMatchWindowSeconds) continue;
        // Each second of difference in duration weighs as much as 900 seconds of start time. An
        // entry 10 seconds away but 2 seconds off in length scores 1810 and loses to one 600
        // seconds away with the same length, which scores 600. On a tie the entry read first
        // stays.
        const qint64 score = dt + 900 * std::abs(qint64(storedDuration) - qint64(durationSeconds));
        if (score < bestScore) {
            bestScore = score;
            bestTask = taskId;
            bestDescription = description;
        }
    }
    settings.endGroup();
    if (bestTask.isEmpty()) {
        if (reportErrors)
            setErrorText(tr("The matching Salesforce call activity could not be found for these AI insights."));
        return false;
    }
    // Built from the stored base rather than from what Salesforce holds, so a second update
    // replaces the first one's insights instead of adding to them. The summary comes before the
    // transcript, so truncation takes from the transcript first.
    QString text = bestDescription;
    if (!summary.trimmed().isEmpty()) text += tr("\n\nAI Summary\n%1").arg(summary.trimmed());
    if (!transcript.trimmed().isEmpty()) text += tr("\n\nTranscript\n%1").arg(transcript.trimmed());
    // Only the description is sent, so the PATCH leaves the Task's other fields as they are.
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("Description"), truncateDescription(text)}})
                                    .toJson(QJsonDocument::Compact);
    // For the account signed in now: it waits for no session of another.
    sendActivity(
            "PATCH",
            QStringLiteral("/services/data/%1/sobjects/Task/%2")
                    .arg(mApiVersion, QString::fromLatin1(QUrl::toPercentEncoding(bestTask))),
            body, mCallLog->currentAccount(), [this, reportErrors](int status, const QByteArray &) {
                // A success clears the error text even when reportErrors is false; that flag
                // silences only the failures.
                if (status >= 200 && status <= 299)
                    setErrorText(QString());
                else if (reportErrors)
                    setErrorText(
                            tr("Salesforce could not update the call activity with AI insights (%1).").arg(status));
            });
    return true;
}
