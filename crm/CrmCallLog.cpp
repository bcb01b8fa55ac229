#include "crm/CrmCallLog.hpp"

#include "crm/CrmConnector.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUuid>

namespace crm {

struct CallLog::Entry {
    CallActivity activity;
    // Its name in the store.
    QString key;
    int tries = 0;
    // The try under way: a look-up's answer of an earlier one (after its time was up) counts for nothing.
    quint64 generation = 0;
    // A write sent and not answered yet, whatever try sent it.
    bool writing = false;
    // A retry came due while a write was on its way: it is made when that write fails.
    bool retryDue = false;
    // The last try's time was up while its write was on its way: the write's answer decides.
    bool lastWriteAwaited = false;
    // A try came due while the session's account was not known yet: it is made once it is (no try counted).
    bool held = false;
    QTimer *retry = nullptr;
    QTimer *deadline = nullptr;
};

CallLog::CallLog(Lookup lookup, Write write, const QString &storeGroup, QObject *parent)
    : QObject(parent), mLookup(std::move(lookup)), mWrite(std::move(write)), mStoreGroup(storeGroup) {
    loadStored();
}

CallLog::~CallLog() {
    if (!mEntries.isEmpty())
        qInfo().noquote() << "[CallLog] Call activities not written yet, kept for the next start:" << mEntries.size();
}

std::shared_ptr<CallLog::Entry> CallLog::makeEntry(const CallActivity &activity, const QString &key) {
    auto entry = std::make_shared<Entry>();
    entry->activity = activity;
    entry->key = key;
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
        if (auto locked = weak.lock()) timedOut(locked);
    });
    mEntries.append(entry);
    return entry;
}

void CallLog::add(const CallActivity &activity) {
    CallActivity taken = activity;
    taken.takenFor = currentAccount();
    auto entry = makeEntry(taken, QUuid::createUuid().toString(QUuid::WithoutBraces));
    store(*entry);
    resume();
}

void CallLog::resume() {
    // Only the calls no try has started on yet in this run (the new one, those a previous run left), and those whose
    // try waited for the session's account.
    const auto entries = mEntries;
    for (const auto &entry : entries)
        if (holds(entry) && (entry->tries == 0 || entry->held)) attempt(entry);
}

void CallLog::followAccounts(const QString &storedAccount) {
    mFollowsAccounts = true;
    mAccount = storedAccount;
}

void CallLog::signedIn() {
    ++mSignIn;
    mAccount.clear();
}

void CallLog::signedOut() {
    ++mSignIn;
    mAccount.clear();
}

QString CallLog::otherAccountReason() {
    return QCoreApplication::translate("CrmConnector", "another sign-in replaced the account it was taken for");
}

CallLog::AccountMatch CallLog::matchOf(const AccountTag &tag) const {
    if (!mFollowsAccounts) return AccountMatch::Same;
    if (!tag.account.isEmpty() && !mAccount.isEmpty())
        return tag.account == mAccount ? AccountMatch::Same : AccountMatch::Other;
    // Taken before its session's account was known: it is that session's, and of no later sign-in's.
    if (tag.account.isEmpty()) return tag.signIn == mSignIn ? AccountMatch::Same : AccountMatch::Other;
    return AccountMatch::NotKnownYet;
}

void CallLog::accountKnown(const QString &account) {
    if (!mFollowsAccounts || account.isEmpty()) return;
    mAccount = account;
    const auto entries = mEntries;
    for (const auto &entry : entries) {
        if (!holds(entry)) continue;
        AccountTag &tag = entry->activity.takenFor;
        if (tag.account.isEmpty() && tag.signIn == mSignIn) {
            // Taken in this session before its account was known: the account's, on disk too.
            tag.account = account;
            store(*entry);
        }
        // A write on its way went with the session it was sent in: its answer decides, and a try after it is
        // another account's.
        if (!entry->writing && matchOf(tag) == AccountMatch::Other) drop(entry, otherAccountReason());
    }
}

void CallLog::dropAll(const QString &reason) {
    const auto entries = mEntries;
    for (const auto &entry : entries)
        if (holds(entry)) drop(entry, reason);
}

void CallLog::attempt(const std::shared_ptr<Entry> &entry) {
    if (entry->writing) {
        // The write of an earlier try is still on its way: its answer comes first.
        entry->retryDue = true;
        return;
    }
    entry->retryDue = false;
    switch (matchOf(entry->activity.takenFor)) {
        case AccountMatch::Other:
            // The account it was taken for is no longer signed in: it goes to no other.
            drop(entry, otherAccountReason());
            return;
        case AccountMatch::NotKnownYet:
            // It waits for the session's account, AttemptTimeoutMs at most from when it began to wait (a resume or
            // another call meanwhile does not make the wait longer).
            if (!entry->held || !entry->deadline->isActive()) {
                entry->held = true;
                entry->deadline->start(AttemptTimeoutMs);
            }
            return;
        case AccountMatch::Same:
            break;
    }
    entry->held = false;
    ++entry->tries;
    const quint64 generation = ++entry->generation;
    entry->deadline->start(AttemptTimeoutMs);
    QPointer<CallLog> self(this);
    std::weak_ptr<Entry> weak = entry;
    // The answer of this try, when it is still the one under way.
    auto current = [self, weak, generation]() -> std::shared_ptr<Entry> {
        auto locked = weak.lock();
        return self && locked && locked->generation == generation && self->holds(locked) ? locked : nullptr;
    };
    auto write = [self, weak, generation](const std::shared_ptr<Entry> &entry) {
        entry->writing = true;
        self->mWrite(entry->activity, [self, weak, generation](bool written, const QString &error) {
            auto entry = weak.lock();
            if (!self || !entry || !self->holds(entry)) return;
            entry->writing = false;
            if (written) {
                // Written, even when its try's time was up meanwhile: no retry writes it again.
                Q_EMIT self->written(entry->activity);
                self->finish(entry);
                return;
            }
            if (self->matchOf(entry->activity.takenFor) == AccountMatch::Other) {
                // Not written, and another account is signed in now: no later try goes there.
                entry->deadline->stop();
                self->drop(entry, otherAccountReason());
                return;
            }
            if (entry->generation == generation && entry->deadline->isActive()) {
                entry->deadline->stop();
                self->failed(entry, error);
            } else if (entry->lastWriteAwaited) {
                entry->deadline->stop();
                self->drop(entry, error);
            } else if (entry->retryDue) {
                self->attempt(entry);
            }
            // Otherwise the retry this try's time-out scheduled comes in its time.
        });
    };
    if (entry->activity.matched) {
        write(entry);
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
        // The record stays found for the later tries, and for a later run; the account stays the one it goes to.
        const AccountTag takenFor = entry->activity.takenFor;
        entry->activity = found;
        entry->activity.takenFor = takenFor;
        self->store(*entry);
        // A sign-in through the browser may have brought another session while the look-up was on its way: the
        // write goes with a session of the account the call was taken for, and with no other.
        switch (self->matchOf(takenFor)) {
            case AccountMatch::Other:
                entry->deadline->stop();
                self->drop(entry, otherAccountReason());
                return;
            case AccountMatch::NotKnownYet:
                // Its record found, it waits for the session's account (resume() writes it then), this try not
                // counted while it waits, AttemptTimeoutMs at most.
                --entry->tries;
                entry->held = true;
                entry->deadline->start(AttemptTimeoutMs);
                return;
            case AccountMatch::Same:
                break;
        }
        write(entry);
    });
}

QString CallLog::accountNotKnownReason() {
    return QCoreApplication::translate("CrmConnector", "the CRM did not tell which account signed in");
}

void CallLog::timedOut(const std::shared_ptr<Entry> &entry) {
    if (entry->held) {
        // The session's account did not come in time: the wait counts as a try, failed for want of it.
        entry->held = false;
        ++entry->tries;
        failed(entry, accountNotKnownReason());
        return;
    }
    const QString reason = QCoreApplication::translate("CrmConnector", "no answer");
    if (entry->lastWriteAwaited) {
        drop(entry, reason);
        return;
    }
    // A look-up's late answer counts for nothing now; a write's still does.
    ++entry->generation;
    if (entry->writing && entry->tries >= Attempts) {
        // The last try's write may still succeed: its answer is awaited, once more as long.
        entry->lastWriteAwaited = true;
        entry->deadline->start(AttemptTimeoutMs);
        return;
    }
    failed(entry, reason);
}

void CallLog::failed(const std::shared_ptr<Entry> &entry, const QString &reason) {
    if (entry->tries < Attempts) {
        qInfo().noquote() << "[CallLog] Call activity not written yet (" + reason + "), tried again later";
        entry->retry->start(RetryDelayMs);
        return;
    }
    qWarning().noquote() << "[CallLog] Call activity dropped after" << entry->tries << "tries:" << reason;
    drop(entry, reason);
}

void CallLog::drop(const std::shared_ptr<Entry> &entry, const QString &reason) {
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
    unstore(*entry);
}

void CallLog::store(const Entry &entry) const {
    if (mStoreGroup.isEmpty()) return;
    QSettings settings;
    // The calls are personal data: the file is the user's alone before they go into it.
    keepSettingsPrivate(settings);
    settings.beginGroup(mStoreGroup + QLatin1Char('/') + entry.key);
    const CallActivity &activity = entry.activity;
    settings.setValue(QStringLiteral("address"), activity.address);
    settings.setValue(QStringLiteral("incoming"), activity.incoming);
    settings.setValue(QStringLiteral("agent"), activity.agentDisplayName);
    settings.setValue(QStringLiteral("duration"), activity.durationSeconds);
    settings.setValue(QStringLiteral("started"), activity.started.toUTC().toString(Qt::ISODate));
    settings.setValue(QStringLiteral("matched"), activity.matched);
    settings.setValue(QStringLiteral("module"), activity.module);
    settings.setValue(QStringLiteral("recordId"), activity.recordId);
    settings.setValue(QStringLiteral("name"), activity.name);
    settings.setValue(QStringLiteral("phone"), activity.phone);
    settings.setValue(QStringLiteral("account"), activity.takenFor.account);
    settings.endGroup();
    // On disk now: a crash or a kill does not lose it either.
    settings.sync();
}

void CallLog::unstore(const Entry &entry) const {
    if (mStoreGroup.isEmpty()) return;
    QSettings settings;
    settings.remove(mStoreGroup + QLatin1Char('/') + entry.key);
    settings.sync();
}

void CallLog::loadStored() {
    if (mStoreGroup.isEmpty()) return;
    QSettings settings;
    settings.beginGroup(mStoreGroup);
    const QStringList keys = settings.childGroups();
    QStringList unreadable;
    for (const QString &key : keys) {
        settings.beginGroup(key);
        CallActivity activity;
        activity.address = settings.value(QStringLiteral("address")).toString();
        activity.incoming = settings.value(QStringLiteral("incoming")).toBool();
        activity.agentDisplayName = settings.value(QStringLiteral("agent")).toString();
        activity.durationSeconds = settings.value(QStringLiteral("duration")).toInt();
        activity.started =
                QDateTime::fromString(settings.value(QStringLiteral("started")).toString(), Qt::ISODate).toLocalTime();
        activity.matched = settings.value(QStringLiteral("matched")).toBool();
        activity.module = settings.value(QStringLiteral("module")).toString();
        activity.recordId = settings.value(QStringLiteral("recordId")).toString();
        activity.name = settings.value(QStringLiteral("name")).toString();
        activity.phone = settings.value(QStringLiteral("phone")).toString();
        // Of the session the previous run kept (an earlier build kept no account: that session's, then).
        activity.takenFor.account = settings.value(QStringLiteral("account")).toString();
        settings.endGroup();
        if (activity.address.isEmpty() || activity.durationSeconds <= 0 || !activity.started.isValid())
            unreadable << key;
        else
            makeEntry(activity, key);
    }
    settings.endGroup();
    for (const QString &key : std::as_const(unreadable))
        settings.remove(mStoreGroup + QLatin1Char('/') + key);
    if (!mEntries.isEmpty())
        qInfo().noquote() << "[CallLog] Call activities a previous run did not write, taken again:" << mEntries.size();
}

} // namespace crm

// The call-log part of the connectors.

bool CrmConnector::logEndedCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                int durationSeconds, const QDateTime &started) {
    if (!mCallLog || durationSeconds <= 0 || address.trimmed().isEmpty() || !readyToLogCalls()) return false;
    mCallLog->add(activityOfCall(address, incoming, agentDisplayName, durationSeconds, started));
    return true;
}

void CrmConnector::resumeCallLog() {
    if (mCallLog && mCallLog->pendingCount() > 0 && readyToLogCalls()) mCallLog->resume();
}

void CrmConnector::dropCallLog(const QString &reason) {
    if (mCallLog) mCallLog->dropAll(reason);
}

crm::CallActivity CrmConnector::activityOfCall(const QString &address, bool incoming, const QString &agentDisplayName,
                                               int durationSeconds, const QDateTime &started) const {
    crm::CallActivity activity;
    activity.address = address.isEmpty() ? mMatchedAddress : address;
    activity.incoming = incoming;
    activity.agentDisplayName = agentDisplayName;
    activity.durationSeconds = durationSeconds;
    // The activity starts when the call started, not when it is logged.
    activity.started =
            started.isValid() ? started.toLocalTime() : QDateTime::currentDateTime().addSecs(-durationSeconds);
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
    mRecordLookup = lookup;
    // The calls not written yet wait in the settings, each connector's apart, for this run or the next.
    mCallLog = new crm::CallLog(std::move(lookup), std::move(write),
                                QStringLiteral("CRM/unwrittenCallActivities/") + getProviderId(), this);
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
