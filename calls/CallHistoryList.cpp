#include "calls/CallHistoryList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryGui.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QTimer>
#include <algorithm>

DEFINE_ABSTRACT_OBJECT(CallHistoryList)

namespace {
std::shared_ptr<talvio::Core> sipCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

std::shared_ptr<const talvio::Address> defaultIdentity(const std::shared_ptr<talvio::Core> &core) {
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}
} // namespace

QSharedPointer<CallHistoryList> CallHistoryList::create() {
    auto list = QSharedPointer<CallHistoryList>(new CallHistoryList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

CallHistoryList::CallHistoryList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallHistoryList::~CallHistoryList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection = nullptr;
}

void CallHistoryList::setSelf(QSharedPointer<CallHistoryList> me) {
    auto coreModel = CoreModel::getInstance();
    mModelConnection = SafeConnection<CallHistoryList, CoreModel>::create(me, coreModel);
    mModelConnection->makeConnectToCore(&CallHistoryList::lUpdate, [this](bool signalReset) {
        Thread::mustBeInMainThread(log().arg(QStringLiteral("lUpdate")));
        if (signalReset) emit listAboutToBeReset();
        const quint64 load = ++mLoad;
        mPaging = true;
        setLoading(true);
        const bool posted = mModelConnection->invokeToModel([this, load]() {
            Thread::mustBeInTalvioThread(sFunctionName);
            auto core = sipCore();
            auto account = core ? core->getDefaultAccount() : nullptr;
            auto logs = std::make_shared<Logs>();
            if (account)
                for (auto &callLog : account->getCallLogs())
                    logs->push_back(std::move(callLog));
            makePage(load, logs, 0);
        });
        // No SIP core to ask (the program stops): an empty history, not one loading for ever.
        if (!posted) takePage(load, {}, true, true);
    });
    if (coreModel) {
        mModelConnection->makeConnectToModel(&CoreModel::defaultAccountChanged, [this](auto &&...) {
            mModelConnection->invokeToCore([this]() { emit lUpdate(true); });
        });
        mModelConnection->makeConnectToModel(
                &CoreModel::callLogUpdated,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::CallLog> &callLog) {
                    auto account = core ? core->getDefaultAccount() : nullptr;
                    // The account's own rule (talvio::Account::getCallLogs): whatever port the caller dialled, unless
                    // another account has the same user and domain.
                    if (!account || !account->ownsCallLog(callLog)) {
                        qInfo().noquote() << log().arg(QStringLiteral("call log does not refer to current account, "
                                                                      "return"));
                        return;
                    }
                    // The one entry of that log, made again with what the log holds now.
                    auto entry = CallHistoryCore::create(callLog);
                    trackRemoval(entry);
                    mModelConnection->invokeToCore([this, entry]() { takeEntry(entry); });
                });
    }
    mModelConnection->makeConnectToCore(&CallHistoryList::lRemoveEntriesForAddress, [this](QString address) {
        mModelConnection->invokeToModel([address]() {
            auto core = sipCore();
            if (!core || !core->getDefaultAccount()) return;
            auto peer = ToolModel::interpretUrl(address);
            auto identity = defaultIdentity(core);
            if (!peer || !identity) return;
            core->removeCallLogs(core->getCallHistory(peer, identity));
        });
    });
    mModelConnection->makeConnectToCore(&CallHistoryList::lRemoveAllEntries, [this]() {
        mModelConnection->invokeToModel([]() {
            auto core = sipCore();
            if (auto account = core ? core->getDefaultAccount() : nullptr) account->clearCallLogs();
        });
    });
    emit lUpdate(true);
}

void CallHistoryList::makePage(quint64 load, std::shared_ptr<const Logs> logs, size_t from) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (load != mLoad) return;
    // The SIP core stopped meanwhile (the program quits): the rest of the history is not made.
    if (from > 0 && !sipCore()) return;
    const size_t end = std::min(logs->size(), from + size_t(PageSize));
    QList<QSharedPointer<QObject>> entries;
    entries.reserve(int(end - from));
    for (size_t i = from; i < end; ++i) {
        auto entry = CallHistoryCore::create((*logs)[i]);
        trackRemoval(entry);
        entries << entry.objectCast<QObject>();
    }
    const bool last = end >= logs->size();
    mModelConnection->invokeToCore(
            [this, load, entries, first = from == 0, last]() { takePage(load, entries, first, last); });
    if (last) return;
    // The next page in a step of its own: what else the SIP-core thread has to do (a message, a call, the GUI's
    // requests) comes in between.
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QWeakPointer<SafeConnection<CallHistoryList, CoreModel>> connection = mModelConnection;
    QTimer::singleShot(0, coreModel.get(), [connection, load, logs, end]() {
        auto strong = connection.toStrongRef();
        auto *list = strong ? strong->getCoreObject() : nullptr;
        if (list) strong->invokeToModel([list, load, logs, end]() { list->makePage(load, logs, end); });
    });
}

void CallHistoryList::takePage(quint64 load, const QList<QSharedPointer<QObject>> &entries, bool first, bool last) {
    Thread::mustBeInMainThread(sFunctionName);
    if (load != mLoad) return;
    if (last) mPaging = false;
    if (first) {
        // One model reset per load, for its first page.
        mTakenAlone.clear();
        resetData(entries);
        setLoading(false);
        return;
    }
    QList<QSharedPointer<QObject>> rows;
    rows.reserve(entries.size());
    for (const auto &row : entries) {
        auto entry = row.objectCast<CallHistoryCore>();
        if (entry && !mTakenAlone.contains(entry->getLogKey())) rows << row;
    }
    if (!rows.isEmpty()) add(rows);
}

void CallHistoryList::takeEntry(const QSharedPointer<CallHistoryCore> &entry) {
    Thread::mustBeInMainThread(sFunctionName);
    if (!entry) return;
    const void *key = entry->getLogKey();
    if (mPaging) mTakenAlone.insert(key);
    for (int row = 0; row < mList.size(); ++row) {
        auto old = mList[row].objectCast<CallHistoryCore>();
        if (!old || old->getLogKey() != key) continue;
        mList[row] = entry;
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
        return;
    }
    prepend(QSharedPointer<QObject>(entry));
}

void CallHistoryList::setLoading(bool loading) {
    if (mLoading == loading) return;
    mLoading = loading;
    emit loadingChanged();
}

void CallHistoryList::trackRemoval(const QSharedPointer<CallHistoryCore> &entry) {
    QPointer<CallHistoryCore> object(entry.get());
    connect(entry.get(), &CallHistoryCore::removed, this, [this, object]() {
        if (object) remove(object.data());
    });
}

const CallHistoryCore *CallHistoryList::entryAt(int row) const {
    return row >= 0 && row < mList.size() ? static_cast<const CallHistoryCore *>(mList[row].get()) : nullptr;
}

QVariant CallHistoryList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || index.column() < 0 || row >= getCount() || role != 0) return QVariant();
    return QVariant::fromValue(new CallHistoryGui(getAt(row).objectCast<CallHistoryCore>()));
}

void CallHistoryList::removeAllEntries() {
    // The SIP core clears the account's whole history at once: the entries are not removed one by one, whose
    // removals would come back for rows that are already gone. The pages of a load under way would bring them back:
    // they are dropped.
    ++mLoad;
    mPaging = false;
    setLoading(false);
    beginResetModel();
    mList.clear();
    endResetModel();
    emit lRemoveAllEntries();
}

void CallHistoryList::removeEntriesWithAddress(const QString &address,
                                               const std::function<bool(const QString &)> &same) {
    // The rows go here in one pass, the logs in the SIP core in one step of its own: each entry removed by itself cost
    // a search of the rows and of the SIP core's logs, and a transaction. A few runs of neighbouring rows go as such
    // (the views keep their places); more, scattered among thousands, in one reset, where each run would have the
    // proxies above walk all their rows again.
    QList<QSharedPointer<QObject>> kept;
    kept.reserve(mList.size());
    QList<std::pair<int, int>> runs; // first row, count; the last run first
    for (int row = 0; row < mList.size(); ++row) {
        auto entry = mList[row].objectCast<CallHistoryCore>();
        if (!entry || !same(entry->getRemoteAddress())) {
            kept << mList[row];
            continue;
        }
        if (!runs.isEmpty() && runs.front().first + runs.front().second == row)
            ++runs.front().second;
        else
            runs.prepend({row, 1});
    }
    if (runs.size() > MaxRemovalRuns) {
        beginResetModel();
        mList = kept;
        endResetModel();
    } else {
        for (const auto &[first, count] : runs)
            removeRows(first, count);
    }
    emit lRemoveEntriesForAddress(address);
    // Pages still to come were read before the removal: loaded again after it.
    if (mPaging) emit lUpdate(false);
}
