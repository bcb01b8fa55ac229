#include "accounts/AccountList.hpp"

#include "accounts/AccountGui.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountList)

QSharedPointer<AccountList> AccountList::create() {
    return QSharedPointer<AccountList>(new AccountList(), &QObject::deleteLater);
}

AccountList::AccountList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

AccountList::~AccountList() { mDefaultAccount = nullptr; }

QSharedPointer<AccountCore> AccountList::getDefaultAccountCore() const { return mDefaultAccount; }

AccountGui *AccountList::getDefaultAccount() const {
    return mDefaultAccount ? new AccountGui(mDefaultAccount) : nullptr;
}

void AccountList::setDefaultAccount(QSharedPointer<AccountCore> account) {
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

void AccountList::setAccounts(const QList<QSharedPointer<AccountCore>> &accounts) {
    for (const auto &old : itemsAs<AccountCore>())
        if (old) disconnect(old.get(), nullptr, this, nullptr);
    QList<QSharedPointer<QObject>> items;
    for (const auto &account : accounts) {
        connect(account.get(), &AccountCore::unreadNotificationsChanged, this,
                [this]() { emit unreadNotificationsChanged(); });
        items << account.objectCast<QObject>();
    }
    resetData(items);
    setHaveAccount(!accounts.isEmpty());
}

void AccountList::resetAllMissedCalls() {
    for (const auto &account : itemsAs<AccountCore>())
        if (account) emit account->lResetMissedCalls();
}

void AccountList::resetAllUnreadMessages() {
    for (const auto &account : itemsAs<AccountCore>())
        if (account) emit account->lResetUnreadMessages();
}
