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
        mModelConnection->invokeToModel([this]() {
            Thread::mustBeInTalvioThread(sFunctionName);
            auto core = sipCore();
            auto account = core ? core->getDefaultAccount() : nullptr;
            QList<QSharedPointer<QObject>> entries;
            for (const auto &callLog :
                 account ? account->getCallLogs() : std::list<std::shared_ptr<talvio::CallLog>>()) {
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
                    auto account = core ? core->getDefaultAccount() : nullptr;
                    // The account's own rule (talvio::Account::getCallLogs): whatever port the caller dialled, unless
                    // another account has the same user and domain.
                    if (!account || !account->ownsCallLog(callLog)) {
                        qInfo().noquote() << log().arg(QStringLiteral("call log does not refer to current account, "
                                                                      "return"));
                        return;
                    }
                    mModelConnection->invokeToCore([this]() { emit lUpdate(false); });
                });
    }
    mModelConnection->makeConnectToCore(&CallHistoryList::lRemoveEntriesForAddress, [this](QString address) {
        mModelConnection->invokeToModel([address]() {
            auto core = sipCore();
            if (!core || !core->getDefaultAccount()) return;
            auto peer = ToolModel::interpretUrl(address);
            auto identity = defaultIdentity(core);
            if (!peer || !identity) return;
            for (const auto &callLog : core->getCallHistory(peer, identity))
                core->removeCallLog(callLog);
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
