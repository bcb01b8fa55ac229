/*
 * Mirrors the SIP core's accounts as rows for the GUI, working across two threads. CoreModel
 * signals and the list's own lUpdate lead to rebuild on the SIP-core thread, which makes fresh
 * AccountCore objects and posts them to apply on the GUI thread, where rows, default account and
 * flags are set. In the connection's terms, invokeToModel runs on the SIP-core thread and
 * invokeToCore on the GUI thread. Nothing is listed before setSelf, which makes the connection and
 * asks for the first rebuild.
 */
#include "accounts/AccountList.hpp"

#include "accounts/AccountGui.hpp"
#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountList)

QSharedPointer<AccountList> AccountList::create() {
    auto list = QSharedPointer<AccountList>(new AccountList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

AccountList::AccountList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

AccountList::~AccountList() {
    Thread::mustBeInMainThread(QStringLiteral("~") + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection = nullptr;
    mDefaultAccount = nullptr;
}

void AccountList::setSelf(QSharedPointer<AccountList> me) {
    auto coreModel = CoreModel::getInstance();
    mModelConnection = SafeConnection<AccountList, CoreModel>::create(me, coreModel);
    // Connected before the first lUpdate at the end of setSelf, which would otherwise start no
    // rebuild.
    mModelConnection->makeConnectToCore(&AccountList::lUpdate, [this](bool isInitialization) {
        mModelConnection->invokeToModel([this, isInitialization]() { rebuild(isInitialization); });
    });
    if (!coreModel) {
        qWarning().noquote() << log().arg(QStringLiteral("No SIP core: the account list stays empty."));
        return;
    }
    mModelConnection->makeConnectToModel(
            &CoreModel::defaultAccountChanged,
            [this](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &account) {
                // Only the address text crosses to the GUI thread: the identity is read here, and
                // the matching AccountCore is looked up among the rows there. An address that no
                // row has clears the default account.
                auto params = account ? account->getParams() : nullptr;
                auto identity = params ? params->getIdentityAddress() : nullptr;
                const bool found = identity != nullptr;
                const QString address = found ? Utils::fromCoreString(identity->asStringUriOnly()) : QString();
                mModelConnection->invokeToCore([this, found, address]() {
                    setDefaultAccount(found ? findAccountByAddress(address) : nullptr);
                });
            });
    mModelConnection->makeConnectToModel(&CoreModel::accountRemoved, [this](auto &&...) { emit lUpdate(false); });
    mModelConnection->makeConnectToModel(&CoreModel::accountAdded, [this](auto &&...) { emit lUpdate(true); });
    mModelConnection->makeConnectToModel(&CoreModel::bearerAccountAdded, [this]() {
        // The flag is lowered first because setInitialized ignores an unchanged value: without
        // this step the rebuild that follows would set true over true and initializedChanged would
        // not be emitted again.
        mModelConnection->invokeToCore([this]() { setInitialized(false); });
        emit lUpdate(true);
    });
    mModelConnection->makeConnectToModel(
            &CoreModel::globalStateChanged,
            [this](const std::shared_ptr<talvio::Core> &, talvio::GlobalState state, const std::string &) {
                Thread::mustBeInTalvioThread(sFunctionName);
                if (state == talvio::GlobalState::On) emit lUpdate(false);
            });
    emit lUpdate(true);
}

void AccountList::rebuild(bool isInitialization) {
    Thread::mustBeInTalvioThread(getClassName());
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    QList<QSharedPointer<AccountCore>> accounts;
    QSharedPointer<AccountCore> defaultAccount;
    if (core) {
        auto defaultCoreAccount = core->getDefaultAccount();
        for (const auto &account : core->getAccountList()) {
            // Each rebuild makes new objects, so an AccountCore kept from an earlier list is no
            // longer a row even when its SIP account still exists.
            auto accountCore = AccountCore::create(account);
            if (!accountCore) continue;
            // Compared with the core's own account object, so the default is the very AccountCore
            // that also goes into the rows, not a second one for the same account.
            if (account == defaultCoreAccount) defaultAccount = accountCore;
            accounts << accountCore;
        }
    }
    mModelConnection->invokeToCore([this, accounts, defaultAccount, isInitialization]() {
        apply(accounts, defaultAccount, isInitialization);
    });
    if (isInitialization) emit unreadNotificationsChanged();
}

void AccountList::apply(const QList<QSharedPointer<AccountCore>> &accounts, QSharedPointer<AccountCore> defaultAccount,
                        bool isInitialization) {
    Thread::mustBeInMainThread(getClassName());
    // The rows come first, so that a slot of defaultAccountChanged finds the new default among
    // them; the initialized flag is raised last, when both are in place.
    setAccounts(accounts);
    setDefaultAccount(defaultAccount);
    if (isInitialization) setInitialized(true);
    // A presence that the user chose is published again for the new objects, unless the SIP core publishes it
    // already (a list rebuilt while it holds would send a PUBLISH per account each time).
    for (const auto &account : accounts) {
        const auto chosen = account->getExplicitPresence();
        if (chosen != TalvioEnums::Presence::Undefined && account->getPresence() != chosen)
            emit account->lSetPresence(chosen, true, false);
    }
}

void AccountList::setAccounts(const QList<QSharedPointer<AccountCore>> &accounts) {
    // An old AccountCore can outlive its row, for example while mDefaultAccount still holds it,
    // and would go on relaying its unread changes if it stayed connected.
    for (const auto &old : itemsAs<AccountCore>())
        if (old) disconnect(old.get(), nullptr, this, nullptr);
    QList<QSharedPointer<QObject>> items;
    for (const auto &account : accounts) {
        AccountCore *object = account.get();
        auto connection = connect(object, &AccountCore::unreadNotificationsChanged, this,
                                  [this]() { emit unreadNotificationsChanged(); });
        // A removed account no longer counts in the unread total.
        connect(object, &AccountCore::removed, this, [connection]() { QObject::disconnect(connection); });
        items << account.objectCast<QObject>();
    }
    // Rows are replaced before the flag, so that a slot of haveAccountChanged already sees the new
    // rows.
    resetData(items);
    setHaveAccount(!accounts.isEmpty());
}

QSharedPointer<AccountCore> AccountList::getDefaultAccountCore() const { return mDefaultAccount; }

AccountGui *AccountList::getDefaultAccount() const {
    return mDefaultAccount ? new AccountGui(mDefaultAccount) : nullptr;
}

void AccountList::setDefaultAccount(QSharedPointer<AccountCore> account) {
    // Objects are compared, not addresses: after a rebuild the same SIP account has a new
    // AccountCore, so the signal is emitted and holders of the old object can move to the new one.
    if (mDefaultAccount.get() == account.get()) return;
    mDefaultAccount = account;
    emit defaultAccountChanged();
}

bool AccountList::getHaveAccount() const { return mHaveAccount; }

void AccountList::setHaveAccount(bool haveAccount) {
    if (mHaveAccount == haveAccount) return;
    mHaveAccount = haveAccount;
    emit haveAccountChanged();
}

bool AccountList::isInitialized() const { return mIsInitialized; }

void AccountList::setInitialized(bool init) {
    if (mIsInitialized == init) return;
    mIsInitialized = init;
    emit initializedChanged(init);
}

QSharedPointer<AccountCore> AccountList::findAccountByAddress(const QString &address) const {
    for (const auto &account : itemsAs<AccountCore>())
        if (account && account->getIdentityAddress() == address) return account;
    return nullptr;
}

AccountGui *AccountList::getFirstAccount() const {
    for (const auto &account : itemsAs<AccountCore>())
        if (account) return new AccountGui(account);
    return nullptr;
}

void AccountList::resetAllMissedCalls() {
    for (const auto &account : itemsAs<AccountCore>())
        if (account) emit account->lResetMissedCalls();
}

void AccountList::resetAllUnreadMessages() {
    for (const auto &account : itemsAs<AccountCore>())
        if (account) emit account->lResetUnreadMessages();
}

QVariant AccountList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    // A handle is given for role 0 (Qt::DisplayRole) on an existing row only; each such read makes
    // a new AccountGui, which shares the row's AccountCore.
    if (!index.isValid() || row < 0 || index.column() < 0 || row >= getCount() || role != 0) return QVariant();
    auto account = getAt(row).objectCast<AccountCore>();
    return QVariant::fromValue(new AccountGui(account));
}
