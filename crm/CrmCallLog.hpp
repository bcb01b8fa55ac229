#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace crm {

// The account a call was taken for: the account of the connector's session as the CRM names it (empty while not
// known), and the sign-in that session came from (its renewals keep it; each sign-in through the browser, and each
// sign-out, begins another). Calls a previous run left come from the session kept then (sign-in 0).
struct AccountTag {
    QString account;
    quint64 signIn = 0;
};

// A finished call that a connector writes to its CRM as an activity: the call's own values, and the record it goes
// on. The record is the match held when the call ended, or found by a look-up of the call's own address.
struct CallActivity {
    QString address; // what the call's other party was reached at
    bool incoming = false;
    QString agentDisplayName;
    int durationSeconds = 0;
    QDateTime started;
    // The record, once known.
    bool matched = false;
    QString module;
    QString recordId;
    QString name;
    QString phone;
    // The account it goes to (CallLog::matchOf tells whether the connector's session is of it).
    AccountTag takenFor;

    // The record found for the call.
    void takeRecord(const QString &recordModule, const QString &id, const QString &recordName,
                    const QString &recordPhone) {
        matched = true;
        module = recordModule;
        recordId = id;
        name = recordName;
        phone = recordPhone;
    }
};

// The calls a connector has taken to write, each on its own: a call without its record is looked up first, by its own
// look-up (no other look-up, search or call replaces its answer), then its activity is written. The activity counts as
// written only when the CRM said so; a look-up or a write that fails (or gets no answer within AttemptTimeoutMs) is
// tried again after a pause, up to Attempts tries in all, and then the activity is dropped and dropped() says so.
// A write's success counts whenever it comes while its call is still held, even after its try's time was up: the
// pending retry is cancelled then. No second write of a call is sent while one is on its way: a retry due meanwhile
// waits for that write's answer, and the last try waits up to AttemptTimeoutMs more for it.
// A call whose address the CRM does not know is nothing to write. Lives on the GUI thread, in its connector.
//
// Each call held is kept in the application's settings (made readable by the user alone) under storeGroup until it
// is written or dropped, so that a quit does not lose it: the calls a previous run left are taken again at
// construction and tried once resume() is called (the connector signed in) or a new call is added.
//
// A connector that signs in to accounts has the call log follow them (followAccounts): each call goes to the account
// it was taken for and no other. A sign-in through the browser may be the same account again (after its connection
// expired) or another: until the connector knows which (accountKnown), the calls taken for an account wait, without a
// try counted, AttemptTimeoutMs at most (then the wait counts as a failed try, whose reason is
// accountNotKnownReason()); then those of the account signed in go on, and the others are dropped, and told so. A
// call taken while the session's account was not known yet goes with that session's renewals, and takes its account
// once known.
class CallLog : public QObject {
    Q_OBJECT

public:
    static constexpr int Attempts = 3;
    static constexpr int RetryDelayMs = 30000;
    static constexpr int AttemptTimeoutMs = 120000;

    // The answer of one try: for a look-up, whether the CRM answered (and the activity with its record, when it
    // knows the address); for a write, whether the CRM wrote it, or why not.
    using LookupDone = std::function<void(bool answered, const CallActivity &found)>;
    using WriteDone = std::function<void(bool written, const QString &error)>;
    using Lookup = std::function<void(const CallActivity &activity, LookupDone done)>;
    using Write = std::function<void(const CallActivity &activity, WriteDone done)>;

    // storeGroup: the settings group that keeps the calls not written yet (empty: kept in memory only).
    CallLog(Lookup lookup, Write write, const QString &storeGroup, QObject *parent);
    ~CallLog() override;

    // Takes the call and starts on it at once, with the calls a previous run left.
    void add(const CallActivity &activity);
    // Starts on the calls a previous run left (those not tried yet in this run).
    void resume();
    // Drops every call held (told by dropped() with reason): they are for an account the connector no longer holds.
    void dropAll(const QString &reason);
    // The calls not written yet, nor dropped.
    int pendingCount() const { return int(mEntries.size()); }

    // Follows the accounts of the connector's sessions, from the session kept by the previous run, whose account is
    // storedAccount (empty when not known).
    void followAccounts(const QString &storedAccount);
    // A sign-in through the browser brought a new session, whose account is not known yet; a sign-out ended the
    // session.
    void signedIn();
    void signedOut();
    // The account of the session now: the calls of other accounts are dropped, those waiting for it go on with the
    // next resume().
    void accountKnown(const QString &account);
    // The account that a call taken now goes to.
    AccountTag currentAccount() const { return {mAccount, mSignIn}; }
    // Whether the session now is of the account a call was taken for: yes, no, or not known yet. Always yes when the
    // call log follows no accounts.
    enum class AccountMatch { Same, Other, NotKnownYet };
    AccountMatch matchOf(const AccountTag &tag) const;
    // Why a call of another account is dropped.
    static QString otherAccountReason();
    // Why a call that waited for the account of a new session failed its try.
    static QString accountNotKnownReason();

signals:
    void written(const crm::CallActivity &activity);
    // Tried Attempts times without success: the activity is not written. reason: the last failure.
    void dropped(const crm::CallActivity &activity, const QString &reason);

private:
    struct Entry;
    std::shared_ptr<Entry> makeEntry(const CallActivity &activity, const QString &key);
    void attempt(const std::shared_ptr<Entry> &entry);
    void timedOut(const std::shared_ptr<Entry> &entry);
    void failed(const std::shared_ptr<Entry> &entry, const QString &reason);
    void drop(const std::shared_ptr<Entry> &entry, const QString &reason);
    void finish(const std::shared_ptr<Entry> &entry);
    bool holds(const std::shared_ptr<Entry> &entry) const { return mEntries.contains(entry); }
    void store(const Entry &entry) const;
    void unstore(const Entry &entry) const;
    void loadStored();

    Lookup mLookup;
    Write mWrite;
    QString mStoreGroup;
    QList<std::shared_ptr<Entry>> mEntries;
    bool mFollowsAccounts = false;
    QString mAccount;
    quint64 mSignIn = 0;
};

} // namespace crm
