#pragma once

#include "crm/CrmCallLog.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class QNetworkReply;
class QSettings;
class QTcpServer;

namespace crm {

// Cancels what a network access manager still has in flight for one receiver: every reply among the owner's
// descendants loses its connections to the receiver (so none of its handlers runs, not even for the finished signal
// of the abort), is aborted when it has not finished, and is deleted later.
void abortPendingReplies(QObject *owner, QObject *receiver);

// Reads the keys of the provisioned section "brevane_crm" of the SIP core's configuration on the SIP-core thread and
// hands them (each an empty text when absent) to the continuation on the GUI thread, while the context still exists.
// The read fails (false, no values) unless a core exists, has a configuration and runs (global state On). Without a
// SIP-core model nothing is read and the continuation never runs.
void readProvisionedCrmSettings(QObject *context, const QStringList &keys,
                                std::function<void(bool ok, const QMap<QString, QString> &values)> continuation);
// The provisioned value of key, trimmed, replaces member; an absent or blank value keeps member as it is.
void takeProvisionedSetting(const QMap<QString, QString> &values, const char *key, QString &member);

// The digits and "+" of a number or SIP address: white space trimmed, a leading "sip:" or "sips:" (any case) dropped
// with what follows the first "@", then every other character removed. With doubleZeroAsPlus, a leading "00" becomes
// "+".
QString normalizePhoneNumber(const QString &text, bool doubleZeroAsPlus = false);
// The normalised number without any "+".
QString phoneDigits(const QString &text, bool doubleZeroAsPlus = false);
// Whether two digit strings name one number: equal, or one the end of the other when the shorter has at least
// MinimumSuffixDigits digits (a short extension or a stray digit run never matches a longer number).
inline constexpr int MinimumSuffixDigits = 7;
bool phoneDigitsMatch(const QString &a, const QString &b);

// A finished reply's HTTP status (0 without one) and whole body; the reply is deleted later.
struct ReplyData {
    int status = 0;
    QByteArray body;
    bool ok() const { return status >= 200 && status <= 299; }
};
ReplyData takeReply(QNetworkReply *reply);
// The body's top-level object; an empty object for anything else.
QJsonObject jsonObject(const QByteArray &body);
// A member that is a string; empty for a missing member or one of another type.
QString jsonText(const QJsonObject &object, const QString &key);
// Whether a token request that brought no token failed for a passing reason, so that it is to be made again later
// rather than the session given up: the service was not reached (no HTTP status), it is overloaded or failing (429,
// 5xx), or what answered is not the service (a body that is no JSON object, as the error page of a proxy or a
// gateway). A refusal of the service itself (a 4xx, or its JSON error) is not passing.
bool isPassingTokenFailure(int status, const QByteArray &body);

// Random bytes of the system's cryptographic generator.
QByteArray secureRandomBytes(int count);
QString base64UrlNoPadding(const QByteArray &bytes);
// PKCE (S256): the challenge of a verifier.
QString pkceChallenge(const QString &verifier);
// The form body of fields in their order, names and values fully percent-encoded ("+" included).
QByteArray formBody(const QList<QPair<QString, QString>> &fields);

// Whether a base URL given by a provider or a setting may receive the account's tokens: https, a host, and the host is
// one of the allowed hosts or ends with "." followed by one of them (compared without letter case).
bool isTrustedHttpsUrl(const QUrl &url, const QStringList &allowedHosts);
// The base URL (scheme, host and port) of an https address; empty when it is not one.
QString httpsBaseUrl(const QString &text);

// Personal data of calls (the call-activity memories with their descriptions and AI texts, the caller names) is kept
// in the application's settings file: that file is readable by the user alone.
void keepSettingsPrivate(QSettings &settings);
// A connector's call-activity memory keeps a call only while a recording of it can still bring AI insights: the
// recordings page lists the calls of the last 30 days. Removes the activities of the group (one child group per call,
// its start in "started") that started longer ago (or have no valid start), and keeps the file private.
inline constexpr int CallActivityDays = 31;
void forgetOldCallActivities(QSettings &settings, const QString &group,
                             const QDateTime &now = QDateTime::currentDateTime());
// The caller names that the connectors remember by number (the shared store "CRM/phoneNames", which the PBX call
// history reads too, and a connector's own) are kept as long as the call activities: each with the time it was stored,
// in the group's twin "<group>Stored". rememberPhoneName stores one; forgetOldPhoneNames removes those stored longer
// ago (or without a time), each keeping the file private.
void rememberPhoneName(QSettings &settings, const QString &group, const QString &number, const QString &name,
                       const QDateTime &now = QDateTime::currentDateTime());
void forgetOldPhoneNames(QSettings &settings, const QString &group,
                         const QDateTime &now = QDateTime::currentDateTime());

// The connectors' network access: every request goes over https or not at all, whatever the source of its address
// (a built-in default, a provisioned value, the settings file, a provider's answer). Tokens, codes and keys travel
// with nearly every request, so the one check sits where each request is made. A request to another scheme is not
// sent: its reply finishes at once with QNetworkReply::ProtocolUnknownError.
class HttpsOnlyNetworkAccessManager : public BoundedNetworkAccessManager {
public:
    explicit HttpsOnlyNetworkAccessManager(QObject *parent = nullptr) : BoundedNetworkAccessManager(parent) {}

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};

// A sign-in attempt's time-out with its generation: a callback or reply remembered under a generation is valid only
// while active is true and generation still equals it. start and cancel, and the time-out itself, begin a new
// generation.
class CrmSignInTimer {
public:
    CrmSignInTimer() = default;
    CrmSignInTimer(const CrmSignInTimer &) = delete;
    CrmSignInTimer &operator=(const CrmSignInTimer &) = delete;

    void start(QObject *context, std::function<void()> onTimeout, int milliseconds);
    void cancel();

    QTimer timer;
    quint64 generation = 0;
    bool active = false;
};

// The loopback port of a connector's browser sign-in: the one registered with its provider (17777 to 17780), moved by
// the offset a test program sets for its run (0 otherwise), so that test runs at once share none of them.
quint16 callbackPort(quint16 registered);
void setCallbackPortOffset(int offset);

// The loopback listener of a browser sign-in: plain HTTP on 127.0.0.1 at the connector's port. A connection whose
// request head grows beyond MaxHeadBytes, or that is still open ConnectionTimeoutMs after it was accepted, is aborted
// without an answer. Each request is handed over once its head has arrived, with the generation the owner had when
// the connection was accepted.
class CrmCallbackServer : public QObject {
public:
    static constexpr int MaxHeadBytes = 8192;
    static constexpr int ConnectionTimeoutMs = 10000;

    // What one request gets: the full HTTP answer, or nothing (the connection is closed without an answer).
    struct Request {
        QByteArray requestLine;
        QUrl url; // the request target on the listener's own base address
        bool wellFormed = false;
    };
    using Handler = std::function<QByteArray(const Request &request, quint64 acceptedGeneration)>;

    CrmCallbackServer(quint16 port, std::function<quint64()> generation, Handler handler, QObject *parent);
    ~CrmCallbackServer() override;

    bool listen();
    void close();
    bool isListening() const;
    quint16 port() const { return mPort; }

    // The answer to a browser: 200 with an HTML page and Connection: close.
    static QByteArray htmlAnswer(const QByteArray &page);
    static QByteArray noContentAnswer();

private:
    void acceptConnections();

    quint16 mPort;
    QTcpServer *mServer;
    std::function<quint64()> mGeneration;
    Handler mHandler;
};

} // namespace crm

// What every CRM connector publishes and does alike: the state the facade and the pages read, the setters behind
// the notification rules, the match with the shared phone-name store "CRM/phoneNames", the dialler results, the
// connector's network access manager, its entry in the desktop's secret store and its provider's availability.
class CrmConnector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(QString statusText READ getStatusText NOTIFY connectionChanged)
    Q_PROPERTY(QString userName READ getUserName NOTIFY accountChanged)
    Q_PROPERTY(QString organizationName READ getOrganizationName NOTIFY accountChanged)
    Q_PROPERTY(QString errorText READ getErrorText NOTIFY errorChanged)
    Q_PROPERTY(bool matchFound READ isMatchFound NOTIFY matchChanged)
    Q_PROPERTY(QString matchedName READ getMatchedName NOTIFY matchChanged)
    Q_PROPERTY(QString matchedModule READ getMatchedModule NOTIFY matchChanged)
    Q_PROPERTY(QString matchedPhone READ getMatchedPhone NOTIFY matchChanged)
    Q_PROPERTY(QVariantList diallerSearchResults READ getDiallerSearchResults NOTIFY diallerSearchResultsChanged)
    Q_PROPERTY(bool diallerSearchBusy READ isDiallerSearchBusy NOTIFY diallerSearchBusyChanged)
    // The address or number given to the look-up whose answer the match is, so that a page can tell a match of its
    // own call from one asked for elsewhere.
    Q_PROPERTY(QString matchedAddress READ getMatchedAddress NOTIFY matchChanged)
    // The names of the records that the look-ups of callers found, by the address looked up (see lookupCaller).
    Q_PROPERTY(QVariantMap callerNames READ getCallerNames NOTIFY callerMatchesChanged)

public:
    // How long after a renewal that failed for a passing reason the session is renewed again.
    static constexpr int RenewalRetryMs = 60000;

    // providerId: the connector's "CRM/provider" value; secretKey: its entry of the secret store.
    CrmConnector(const QString &providerId, const QString &secretKey, QObject *parent);
    ~CrmConnector() override;

    QString getProviderId() const { return mProviderId; }
    QString getSecretKey() const { return mSecretKey; }

    // The stored provider choice, read afresh, compared letter case included.
    virtual bool isAvailable() const;
    bool isConnected() const { return mConnected; }
    bool isBusy() const { return mBusy; }
    QString getStatusText() const;
    QString getUserName() const { return mUserName; }
    QString getOrganizationName() const { return mOrganizationName; }
    QString getErrorText() const { return mErrorText; }
    virtual bool isMatchFound() const { return !mMatchedRecordId.isEmpty(); }
    QString getMatchedRecordId() const { return mMatchedRecordId; }
    QString getMatchedName() const { return mMatchedName; }
    QString getMatchedModule() const { return mMatchedModule; }
    QString getMatchedPhone() const { return mMatchedPhone; }
    QString getMatchedAddress() const { return mMatchedAddress; }
    // A record as a look-up found it: what opens it again later, whatever the connector matches meanwhile.
    struct MatchedRecord {
        QString module;
        QString recordId;
        QString phone;
    };
    MatchedRecord getMatchedRecord() const { return {mMatchedModule, mMatchedRecordId, mMatchedPhone}; }
    // Opens a record that a look-up of this connector found; false when it cannot be opened.
    virtual bool openRecord(const MatchedRecord &record) = 0;
    QVariantList getDiallerSearchResults() const { return mDiallerSearchResults; }
    bool isDiallerSearchBusy() const { return mDiallerSearchBusy; }

    // The look-up of a caller for a call of its own beside the one shown (its ringing notice, a desk phone's ring):
    // its answer is kept for that address alone, and the match (that of the call shown, lookupNumber) stays as it
    // is; a later look-up of the same address replaces it (one that the CRM answers with nobody forgets it), one of
    // another address does not. The look-ups of the call
    // shown are kept so too. Nothing is looked up while the connector is unavailable or not connected.
    Q_INVOKABLE void lookupCaller(const QString &addressOrNumber);
    // What a look-up found for that address; an empty record id when nothing was found for it.
    struct CallerMatch {
        MatchedRecord record;
        QString name;
    };
    CallerMatch callerMatch(const QString &address) const { return mCallerMatches.value(address); }
    QVariantMap getCallerNames() const;
    // Keeps a record found by a look-up of that caller, writes its name to the phone-name store and announces it.
    void keepCallerMatch(const QString &address, const QString &module, const QString &recordId, const QString &name,
                         const QString &phone);
    // How many callers' records are kept: the oldest goes beyond.
    static constexpr int MaxCallerMatches = 32;

    Q_INVOKABLE virtual void connectAccount() = 0;
    Q_INVOKABLE virtual void disconnectAccount() = 0;
    Q_INVOKABLE virtual void retryConnection() = 0;
    Q_INVOKABLE virtual void lookupNumber(const QString &addressOrNumber, bool openRecordWhenMatched = false) = 0;
    Q_INVOKABLE virtual void clearMatch() = 0;
    // Opens the matched record in the CRM's pages (the browser, or the CRM's own program).
    Q_INVOKABLE bool openMatchedRecord() { return openRecord(getMatchedRecord()); }
    Q_INVOKABLE virtual bool logCompletedCall(bool incoming, const QString &agentDisplayName, int durationSeconds) = 0;
    // The call that ended, to be written as an activity: on the match held when it is the one of that address,
    // otherwise on the record that a look-up of the call's own finds (no other look-up or search takes its answer).
    // True when the connector took the call: it writes it, tries again when that fails, and says so when it finally
    // could not (callActivityDropped). False, with nothing taken, when the connector logs no calls, is not signed in
    // or lacks its configuration (errorText says which), or when the call lasted no second. started: when the call
    // was connected, as its own time tells; without it, durationSeconds before now.
    Q_INVOKABLE bool logEndedCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                  int durationSeconds, const QDateTime &started = QDateTime());
    Q_INVOKABLE virtual bool updateCallAiInsights(const QString &phone, const QDateTime &started, int durationSeconds,
                                                  bool incoming, const QString &transcript, const QString &summary,
                                                  bool reportErrors = true) = 0;
    Q_INVOKABLE virtual void searchDiallerContacts(const QString &query) = 0;
    Q_INVOKABLE virtual void clearDiallerSearchResults() = 0;

    // The SIP core started or stopped (the application's announcement).
    virtual void onCoreStartedChanged(bool started) = 0;

    // Stores a match found by a look-up of lookedUpAddress, writes its name to the phone-name store and announces it.
    void setMatch(const QString &module, const QString &recordId, const QString &name, const QString &phone,
                  const QString &lookedUpAddress);

    // The name the phone-name store "CRM/phoneNames" gives a number (digits, then the "0"/"44" twin), or empty.
    static QString storedPhoneName(const QString &number);

signals:
    void availableChanged();
    void connectionChanged();
    void busyChanged();
    void accountChanged();
    void errorChanged();
    void matchChanged();
    void diallerSearchResultsChanged();
    void diallerSearchBusyChanged();
    // A call's activity that could not be written after all its tries: what the user is told.
    void callActivityDropped(QString description);
    void callerMatchesChanged();

protected:
    void setBusy(bool busy);
    void setConnected(bool connected);
    void setErrorText(const QString &text);
    void setAccount(const QString &userName, const QString &organizationName);
    // Empties the four match members (and the looked-up address) and announces it, when a record id or a name is
    // held.
    void clearMatchMembers();
    void setDiallerSearchResults(const QVariantList &results);
    void setDiallerSearchBusy(bool busy);
    // Empties the results and ends a search; emitEvenWhenIdle emits both signals whatever was held.
    void resetDiallerSearch(bool emitEvenWhenIdle);

    // Called by setBusy(false) before the value changes: ends a pending browser sign-in.
    virtual void cancelSignIn() {}
    // The look-up of lookupCaller: done with the activity of that address, its record taken when one is found
    // (matched false otherwise), answered false when the CRM could not be asked. By the call log's look-up of a
    // call's record unless the connector has its own.
    virtual void findCaller(const QString &address,
                            std::function<void(bool answered, const crm::CallActivity &found)> done);
    // The callers' records kept go (a sign-out: they were another session's).
    void forgetCallerMatches();
    // Writes the match's name under its number in the phone-name store.
    virtual void storePhoneName(const QString &phone, const QString &name);
    // The connector's number form (Zoho, Reapit, Salesforce: "00" kept; Jupix, OpenCRM: "00" becomes "+").
    virtual QString normalizeNumber(const QString &text) const { return crm::normalizePhoneNumber(text); }

    // The connector's entry of the secret store. The callbacks run on the GUI thread while the connector exists.
    // Follows the application's announcements of the SIP core's start and stop with onCoreStartedChanged.
    void followCoreStarted();
    // The number of a lookup: the match cleared first, then the normalized number, or empty when no lookup is made
    // (the connector unavailable or not connected, fewer than three characters).
    QString takeLookupNumber(const QString &addressOrNumber);

    // The renewal of the access token: a single-shot timer ("refreshTimer") that runs renew.
    void prepareRefreshTimer(std::function<void()> renew);
    // Starts the renewal five minutes before a token of that lifetime (seconds) expires, a minute from now at the
    // soonest, after the longest interval the timer holds at the latest.
    void scheduleRenewal(qint64 lifetimeSeconds);
    // A token reply's "expires_in" in seconds: a whole number, 0 or more; otherwise the fallback.
    static qint64 tokenLifetime(const QJsonObject &reply, qint64 fallback);
    // A renewal that failed for a passing reason (crm::isPassingTokenFailure): the session stays as it is, the user is
    // told in crmName's words that its token service answered with that status (0: not reached), and the renewal
    // runs again RenewalRetryMs later.
    void renewAgainLater(const QString &crmName, int status);
    // The end of a token renewal: another may start, and the busy state ends unless a browser sign-in (signIn) is
    // in progress.
    void endRenewal(const crm::CrmSignInTimer &signIn);
    // The first look at a renewal's answer (data, and the access token it brought). True when it is done with: a
    // sign-in through the browser completed since the renewal began (renewedSignIn, the sessionSignIn() of its start),
    // so the renewal is over and the new session left alone; or the token service gave no token for a passing reason,
    // so the renewal ends, the session is kept and renewed later (renewAgainLater) in crmName's words, and it is
    // logged. False, with the renewal still running, otherwise.
    bool renewalAnswerSettled(quint64 renewedSignIn, const crm::CrmSignInTimer &signIn, const crm::ReplyData &data,
                              const QString &accessToken, const QString &crmName);

    void readStoredSecret(std::function<void(bool found, const QString &secret)> done);
    void storeSecret(const QString &secret, std::function<void(bool stored)> done);
    void deleteStoredSecret();

    // A setting of the connector's group, trimmed.
    static QString settingText(const QString &key, const QString &defaultValue = QString());
    // Reads the provisioned settings named by keys (readProvisionedCrmSettings); what comes back counts only while
    // isCurrent() holds. apply takes the values; when none can be read, the busy state ends with notReadyText.
    void readProvisionedSettings(const QStringList &keys, std::function<bool()> isCurrent, const QString &notReadyText,
                                 std::function<void(const QMap<QString, QString> &values)> apply);

    // Posts fields as a form (url-encoded) with the request through mNetwork: the token and broker requests.
    QNetworkReply *postForm(QNetworkRequest request, const QList<QPair<QString, QString>> &fields);
    // Why a token request failed, as its answer says: "error_description", or "error" when that is empty.
    static QString tokenErrorDetail(const QJsonObject &answer);
    // The authorization code that the redirect of a browser sign-in brings. Empty when the redirect does not carry
    // the state of this sign-in (expectedState, which an empty one never matches), carries an error or no code: the
    // busy state ends then with the connector's text for it (notCompletedText takes the error as %1).
    QString takeAuthorizationCode(const QUrl &redirect, const QString &expectedState, const QString &invalidStateText,
                                  const QString &notCompletedText, const QString &noCodeText);
    // Stores the refresh token that a renewal's answer rotated, then finish runs. When the secret store cannot keep
    // it, endRenewal runs and the connector is disconnected with failureText. When isCurrent() no longer holds by the
    // store's answer, only whenStale(stored) runs (when given).
    void storeRotatedToken(const QString &rotated, std::function<bool()> isCurrent,
                           std::function<void(bool stored)> whenStale, std::function<void()> endRenewal,
                           const QString &failureText, std::function<void()> finish);
    // The page the browser shows once the redirect was handled: connecting, or not completed when an error is held.
    QByteArray signInPage(const QByteArray &crmName) const;
    // The loopback listener of the connector's browser sign-in at its registered port, a child of the connector:
    // each request goes to handle with the generation (generation()) its connection was accepted in.
    template <class Connector>
    static crm::CrmCallbackServer *
    makeCallbackServer(Connector *self, quint16 registeredPort, std::function<quint64()> generation,
                       QByteArray (Connector::*handle)(const crm::CrmCallbackServer::Request &, quint64)) {
        return new crm::CrmCallbackServer(
                crm::callbackPort(registeredPort), std::move(generation),
                [self, handle](const crm::CrmCallbackServer::Request &request, quint64 accepted) {
                    return (self->*handle)(request, accepted);
                },
                self);
    }
    // Keeps the refresh token that a sign-in's code exchange brought in the secret store; the store's answer counts
    // only while isCurrent() holds. The two tokens become the session's once stored (with keepUnstored, also when the
    // store could not keep the refresh token). When it could not, the busy state ends with failureText; otherwise
    // adopt runs (what else the connector takes of the sign-in), the connector is connected, no longer busy and
    // without an error, and connected runs.
    void storeSignInTokens(const QString &accessToken, const QString &refreshToken, std::function<bool()> isCurrent,
                           bool keepUnstored, const QString &failureText, std::function<void()> adopt,
                           std::function<void()> connected);
    // Signs the account out: the busy state ends, the replies in flight are aborted and no renewal runs any more,
    // endSession runs (what the connector ends of its own session), the renewal timer stops, the stored refresh token
    // is deleted, the tokens and the account are forgotten, the connector is disconnected without an error and its
    // match cleared; endSearch runs, then the account change is announced.
    void signOut(const std::function<void()> &endSession, const std::function<void()> &endSearch);

    // The call log of a connector that logs calls (crm/CrmCallLog.cpp): made by makeCallLog with the connector's own
    // look-up and write of an activity. An activity finally dropped is told: errorText, callActivityDropped and a
    // popup, in the connector's name.
    void makeCallLog(const QString &crmName, crm::CallLog::Lookup lookup, crm::CallLog::Write write);
    // The same with the connector's own look-up and write of an activity.
    template <class Connector>
    void makeCallLog(const QString &crmName, Connector *self,
                     void (Connector::*lookup)(const crm::CallActivity &, crm::CallLog::LookupDone),
                     void (Connector::*write)(const crm::CallActivity &, crm::CallLog::WriteDone)) {
        makeCallLog(
                crmName,
                [self, lookup](const crm::CallActivity &activity, crm::CallLog::LookupDone done) {
                    (self->*lookup)(activity, std::move(done));
                },
                [self, write](const crm::CallActivity &activity, crm::CallLog::WriteDone done) {
                    (self->*write)(activity, std::move(done));
                });
    }
    // Whether a call may be taken now to log (available, signed in, configured); says what is missing when a setting
    // is. Only connectors that log calls answer true.
    virtual bool readyToLogCalls() { return false; }
    // A call's activity as it ends: on the match held when address is its address, or any address is (empty);
    // without its record otherwise.
    crm::CallActivity activityOfCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                     int durationSeconds, const QDateTime &started = QDateTime()) const;
    crm::CallLog *mCallLog = nullptr;
    // Starts on the calls a previous run left unwritten, once the connector can log calls (setConnected does).
    void resumeCallLog();
    // The account the calls waiting to be written were taken for is gone (signed out, or another configuration
    // replaces it): they are dropped, and the user is told which, with reason, so that none goes to another account.
    void dropCallLog(const QString &reason);
    // Has the call log follow the accounts of the connector's sessions (a connector that signs in through the browser,
    // where a sign-in may be the same account again or another): a call goes to the account it was taken for. The
    // account of the session kept for the next run is read back here.
    void followSessionAccounts();
    // The account of the session (its identity as the CRM gives it), from a request sent while the session of that
    // sign-in was the connector's (sessionSignIn() then; a later sign-in or sign-out makes the answer stale): kept for
    // the next run; the call log's calls of that account go on, those of another are dropped and told.
    void takeSessionAccount(const QString &account, quint64 signIn);
    quint64 sessionSignIn() const { return mSessionSignIn; }
    // The request for the session's identity (sent in the session of sessionSignIn() signIn) was refused or not
    // answered: ask runs again later, while the session is still that one and connected, IdentityRetryMs after the
    // first failure and twice as long after each further one (IdentityRetryMaxMs at most), until the identity comes.
    static constexpr int IdentityRetryMs = 30000;
    static constexpr int IdentityRetryMaxMs = 600000;
    void askIdentityAgainLater(quint64 signIn, std::function<void()> ask);
    // Runs once the call log has the session's account (a connector's own requests waiting for it go on).
    virtual void sessionAccountKnown() {}
    // The session ended with a sign-out: its account is forgotten.
    void endSessionAccount();

    crm::HttpsOnlyNetworkAccessManager mNetwork;
    // The network access of the call activities (a finished call's log and its AI insights): what the CRM is asked
    // to write is sent whatever the SIP core does meanwhile. Its requests are not among mNetwork's, so the reactions
    // to a stop of the SIP core (which abort mNetwork's) leave them to finish and be answered.
    crm::HttpsOnlyNetworkAccessManager mActivityNetwork;
    // The renewal timer of the access token (prepareRefreshTimer).
    QTimer mRefreshTimer;

    // The session of a connector that signs in with tokens: the access token its requests carry, the refresh token
    // kept in the secret store, and whether a renewal is in flight.
    QString mAccessToken;
    QString mRefreshToken;
    bool mRefreshing = false;

    bool mConnected = false;
    bool mBusy = false;
    QString mUserName;
    QString mOrganizationName;
    QString mErrorText;
    QString mMatchedRecordId;
    QString mMatchedName;
    QString mMatchedModule;
    QString mMatchedPhone;
    QString mMatchedAddress;
    QVariantList mDiallerSearchResults;
    bool mDiallerSearchBusy = false;

private:
    // A session of a sign-in through the browser begins: its account is not known yet.
    void beginSessionOfSignIn();
    // The settings key of the account of the session kept for the next run.
    QString sessionAccountKey() const;

    // Keeps the record found for the address, without announcing it.
    void rememberCallerMatch(const QString &address, const CallerMatch &match);
    // The record kept for the address goes (the CRM has none for it now), and that is announced.
    void forgetCallerMatch(const QString &address);

    QString mProviderId;
    QString mSecretKey;
    // The look-up of a call's record that the call log was given.
    crm::CallLog::Lookup mRecordLookup;
    // The callers' records found, by address, oldest first in mCallerOrder; the look-ups under way, by address.
    QHash<QString, CallerMatch> mCallerMatches;
    QStringList mCallerOrder;
    QHash<QString, quint64> mCallerLookups;
    quint64 mCallerLookupTicket = 0;
    // Moves on at every sign-in through the browser and every sign-out.
    quint64 mSessionSignIn = 0;
    // The next request for the session's identity after a failed one, and its pause.
    QTimer mIdentityRetryTimer;
    int mIdentityRetryDelayMs = IdentityRetryMs;
};
