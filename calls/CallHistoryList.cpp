#include "calls/CallHistoryList.hpp"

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

DEFINE_ABSTRACT_OBJECT(CallHistoryList)

namespace {
std::shared_ptr<const talvio::Address> defaultIdentity(const std::shared_ptr<talvio::Core> &core) {
    auto account = core ? core->getDefaultAccount() : nullptr;
    auto params = account ? account->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

// The logs of the SIP core whose local address is the identity, newest first.
std::list<std::shared_ptr<talvio::CallLog>> logsOf(const std::shared_ptr<talvio::Core> &core,
                                                   const std::shared_ptr<const talvio::Address> &identity) {
    std::list<std::shared_ptr<talvio::CallLog>> logs;
    if (!core || !identity) return logs;
    for (const auto &log : core->getCallLogs()) {
        auto local = log ? log->getLocalAddress() : nullptr;
        if (local && local->weakEqual(identity)) logs.push_back(log);
    }
    return logs;
}
} // namespace

QSharedPointer<CallHistoryList> CallHistoryList::create() {
    auto list = QSharedPointer<CallHistoryList>(new CallHistoryList(), &QObject::deleteLater);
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
    mModelConnection = nullptr;
}

void CallHistoryList::setSelf(QSharedPointer<CallHistoryList> me) {
    auto coreModel = CoreModel::getInstance();
    mModelConnection = SafeConnection<CallHistoryList, CoreModel>::create(me, coreModel);
    mModelConnection->makeConnectToCore(&CallHistoryList::lUpdate, [this](bool signalReset) {
        Thread::mustBeInMainThread(log().arg(QStringLiteral("lUpdate")));
        if (signalReset) emit listAboutToBeReset();
        mModelConnection->invokeToModel([this]() {
            Thread::mustBeInTalvioThread(sFunctionName);
            auto model = CoreModel::getInstance();
            auto core = model ? model->getCore() : nullptr;
            QList<QSharedPointer<QObject>> entries;
            // The SIP core keeps its logs for all accounts together: those of the default account are taken.
            for (const auto &callLog : logsOf(core, defaultIdentity(core))) {
                auto entry = CallHistoryCore::create(callLog);
                trackRemoval(entry);
                entries << entry.objectCast<QObject>();
            }
            mModelConnection->invokeToCore([this, entries]() {
                Thread::mustBeInMainThread(sFunctionName);
                resetData(entries);
            });
        });
    });
    if (coreModel) {
        mModelConnection->makeConnectToModel(&CoreModel::defaultAccountChanged, [this](auto &&...) {
            mModelConnection->invokeToCore([this]() { emit lUpdate(true); });
        });
        mModelConnection->makeConnectToModel(
                &CoreModel::callLogUpdated,
                [this](const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::CallLog> &callLog) {
                    auto local = callLog ? callLog->getLocalAddress() : nullptr;
                    auto identity = defaultIdentity(core);
                    if (!local || !identity || !local->weakEqual(identity)) {
                        qInfo().noquote() << log().arg(QStringLiteral("call log does not refer to current account, "
                                                                      "return"));
                        return;
                    }
                    mModelConnection->invokeToCore([this]() { emit lUpdate(false); });
                });
    }
    mModelConnection->makeConnectToCore(&CallHistoryList::lRemoveEntriesForAddress, [this](QString address) {
        mModelConnection->invokeToModel([address]() {
            auto model = CoreModel::getInstance();
            auto core = model ? model->getCore() : nullptr;
            auto peer = ToolModel::interpretUrl(address);
            if (!core || !peer) return;
            for (const auto &callLog : logsOf(core, defaultIdentity(core))) {
                auto remote = callLog->getRemoteAddress();
                if (remote && remote->weakEqual(peer)) core->removeCallLog(callLog);
            }
        });
    });
    mModelConnection->makeConnectToCore(&CallHistoryList::lRemoveAllEntries, [this]() {
        mModelConnection->invokeToModel([]() {
            auto model = CoreModel::getInstance();
            auto core = model ? model->getCore() : nullptr;
            for (const auto &callLog : logsOf(core, defaultIdentity(core)))
                core->removeCallLog(callLog);
        });
    });
    emit lUpdate(true);
}

void CallHistoryList::trackRemoval(const QSharedPointer<CallHistoryCore> &entry) {
    QPointer<CallHistoryCore> object(entry.get());
    connect(entry.get(), &CallHistoryCore::removed, this, [this, object]() {
        if (object) remove(object.data());
    });
}

QVariant CallHistoryList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || index.column() < 0 || row >= getCount() || role != 0) return QVariant();
    return QVariant::fromValue(new CallHistoryGui(getAt(row).objectCast<CallHistoryCore>()));
}

void CallHistoryList::removeAllEntries() {
    // The SIP core clears the account's whole history at once: the entries are not removed one by one, whose
    // removals would come back for rows that are already gone.
    beginResetModel();
    mList.clear();
    endResetModel();
    emit lRemoveAllEntries();
}

void CallHistoryList::removeEntriesWithAddress(const QString &address, bool (*same)(const QString &, const QString &)) {
    const auto entries = itemsAs<CallHistoryCore>();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const auto &entry = *it;
        if (entry && same(entry->getRemoteAddress(), address)) entry->remove();
    }
    emit lRemoveEntriesForAddress(address);
}
