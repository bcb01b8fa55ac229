#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace crm {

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
// A call whose address the CRM does not know is nothing to write. Lives on the GUI thread, in its connector.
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

    CallLog(Lookup lookup, Write write, QObject *parent);
    ~CallLog() override;

    // Takes the call and starts on it at once.
    void add(const CallActivity &activity);
    // The calls not written yet, nor dropped.
    int pendingCount() const { return int(mEntries.size()); }

signals:
    void written(const crm::CallActivity &activity);
    // Tried Attempts times without success: the activity is not written. reason: the last failure.
    void dropped(const crm::CallActivity &activity, const QString &reason);

private:
    struct Entry;
    void attempt(const std::shared_ptr<Entry> &entry);
    void failed(const std::shared_ptr<Entry> &entry, const QString &reason);
    void finish(const std::shared_ptr<Entry> &entry);

    Lookup mLookup;
    Write mWrite;
    QList<std::shared_ptr<Entry>> mEntries;
};

} // namespace crm
