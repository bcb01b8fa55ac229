#include "crm/CrmCallLog.hpp"

#include "crm/CrmConnector.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace crm {

struct CallLog::Entry {
    CallActivity activity;
    int tries = 0;
    // The try under way: an answer of an earlier one (after its time was up) counts for nothing.
    quint64 generation = 0;
    QTimer *retry = nullptr;
    QTimer *deadline = nullptr;
};

CallLog::CallLog(Lookup lookup, Write write, QObject *parent)
    : QObject(parent), mLookup(std::move(lookup)), mWrite(std::move(write)) {}

CallLog::~CallLog() {
    if (!mEntries.isEmpty())
        qWarning().noquote() << "[CallLog] Call activities not written when the connector went:" << mEntries.size();
}

void CallLog::add(const CallActivity &activity) {
    auto entry = std::make_shared<Entry>();
    entry->activity = activity;
    std::weak_ptr<Entry> weak = entry;
    entry->retry = new QTimer(this);
    entry->retry->setObjectName(QStringLiteral("callLogRetryTimer"));
    entry->retry->setSingleShot(true);
    entry->retry->setInterval(RetryDelayMs);
    connect(entry->retry, &QTimer::timeout, this, [this, weak]() {
        if (auto locked = weak.lock()) attempt(locked);
    });
    entry->deadline = new QTimer(this);
    entry->deadline->setObjectName(QStringLiteral("callLogAnswerTimer"));
    entry->deadline->setSingleShot(true);
    entry->deadline->setInterval(AttemptTimeoutMs);
    connect(entry->deadline, &QTimer::timeout, this, [this, weak]() {
        auto locked = weak.lock();
        if (!locked) return;
        ++locked->generation;
        failed(locked, QCoreApplication::translate("CrmConnector", "no answer"));
    });
    mEntries.append(entry);
    attempt(entry);
}

void CallLog::attempt(const std::shared_ptr<Entry> &entry) {
    ++entry->tries;
    const quint64 generation = ++entry->generation;
    entry->deadline->start(AttemptTimeoutMs);
    QPointer<CallLog> self(this);
    std::weak_ptr<Entry> weak = entry;
    // The answer of this try, when it is still the one under way.
    auto current = [self, weak, generation]() -> std::shared_ptr<Entry> {
        auto locked = weak.lock();
        return self && locked && locked->generation == generation ? locked : nullptr;
    };
    auto write = [self, current](const CallActivity &activity) {
        self->mWrite(activity, [self, current](bool written, const QString &error) {
            auto entry = current();
            if (!entry) return;
            entry->deadline->stop();
            if (!written) {
                self->failed(entry, error);
                return;
            }
            Q_EMIT self->written(entry->activity);
            self->finish(entry);
        });
    };
    if (entry->activity.matched) {
        write(entry->activity);
        return;
    }
    mLookup(entry->activity, [self, current, write](bool answered, const CallActivity &found) {
        auto entry = current();
        if (!entry) return;
        if (!answered) {
            entry->deadline->stop();
            self->failed(entry, QCoreApplication::translate("CrmConnector", "the look-up of the caller failed"));
            return;
        }
        if (!found.matched) {
            // Nobody of the CRM: nothing to write.
            entry->deadline->stop();
            self->finish(entry);
            return;
        }
        // The record stays found for the later tries.
        entry->activity = found;
        write(found);
    });
}

void CallLog::failed(const std::shared_ptr<Entry> &entry, const QString &reason) {
    if (entry->tries < Attempts) {
        qInfo().noquote() << "[CallLog] Call activity not written yet (" + reason + "), tried again later";
        entry->retry->start(RetryDelayMs);
        return;
    }
    qWarning().noquote() << "[CallLog] Call activity dropped after" << entry->tries << "tries:" << reason;
    const CallActivity activity = entry->activity;
    finish(entry);
    Q_EMIT dropped(activity, reason);
}

void CallLog::finish(const std::shared_ptr<Entry> &entry) {
    entry->retry->deleteLater();
    entry->deadline->deleteLater();
    entry->retry->stop();
    entry->deadline->stop();
    mEntries.removeAll(entry);
}

} // namespace crm

// The call-log part of the connectors.

bool CrmConnector::logEndedCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                int durationSeconds) {
    if (!mCallLog || durationSeconds <= 0 || address.trimmed().isEmpty() || !readyToLogCalls()) return false;
    mCallLog->add(activityOfCall(address, incoming, agentDisplayName, durationSeconds));
    return true;
}

crm::CallActivity CrmConnector::activityOfCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                               int durationSeconds) const {
    crm::CallActivity activity;
    activity.address = address.isEmpty() ? mMatchedAddress : address;
    activity.incoming = incoming;
    activity.agentDisplayName = agentDisplayName;
    activity.durationSeconds = durationSeconds;
    // The activity starts when the call started, not when it is logged.
    activity.started = QDateTime::currentDateTime().addSecs(-durationSeconds);
    if (isMatchFound() && (address.isEmpty() || address == mMatchedAddress)) {
        activity.matched = true;
        activity.module = mMatchedModule;
        activity.recordId = mMatchedRecordId;
        activity.name = mMatchedName;
        activity.phone = mMatchedPhone;
    }
    return activity;
}

void CrmConnector::makeCallLog(const QString &crmName, crm::CallLog::Lookup lookup, crm::CallLog::Write write) {
    mCallLog = new crm::CallLog(std::move(lookup), std::move(write), this);
    connect(mCallLog, &crm::CallLog::dropped, this,
            [this, crmName](const crm::CallActivity &activity, const QString &reason) {
                const QString party = activity.name.isEmpty() ? activity.address : activity.name;
                const QString text =
                        tr("%1 could not log the call with %2 (%3): it is not in the CRM.").arg(crmName, party, reason);
                setErrorText(text);
                Q_EMIT callActivityDropped(text);
                Utils::showInformationPopup(tr("CRM call log"), text, false);
            });
}
