#include "accounts/AccountList.hpp"

#include "accounts/AccountGui.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/account.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QSet>

DEFINE_ABSTRACT_OBJECT(AccountList)

QSharedPointer<AccountList> AccountList::create() {
    auto list = QSharedPointer<AccountList>(new AccountList(), &QObject::deleteLater);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    // The list follows the SIP core: filled now, and again whenever an account comes, goes or becomes the default.
    connect(list.get(), &AccountList::lUpdate, list.get(), &AccountList::reload);
    if (auto coreModel = CoreModel::getInstance()) {
        AccountList *target = list.get();
        auto update = [target](auto &&...) { Q_EMIT target->lUpdate(false); };
        connect(coreModel.get(), &CoreModel::accountAdded, target, update);
        connect(coreModel.get(), &CoreModel::accountRemoved, target, update);
        connect(coreModel.get(), &CoreModel::defaultAccountChanged, target, update);
    }
    list->reload(true);
    return list;
}

void AccountList::reload(bool isInitialization) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QSet<const talvio::Account *> known;
    for (const auto &account : itemsAs<AccountCore>())
        if (account && account->getAccount()) known.insert(account->getAccount().get());
    QPointer<AccountList> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self, known, isInitialization]() {
        auto model = CoreModel::getInstance();
        auto core = model ? model->getCore() : nullptr;
        QList<std::shared_ptr<talvio::Account>> accounts;
        QList<QSharedPointer<AccountCore>> created;
        std::shared_ptr<talvio::Account> defaultAccount;
        if (core) {
            for (const auto &account : core->getAccountList()) {
                accounts << account;
                if (!known.contains(account.get())) created << AccountCore::create(account);
            }
            defaultAccount = core->getDefaultAccount();
        }
        QMetaObject::invokeMethod(self, [self, accounts, created, defaultAccount, isInitialization]() {
            if (!self) return;
            QList<QSharedPointer<AccountCore>> ordered;
            QSharedPointer<AccountCore> defaultCore;
            const auto current = self->itemsAs<AccountCore>();
            for (const auto &account : accounts) {
                QSharedPointer<AccountCore> found;
                for (const auto &candidate : current + created)
                    if (candidate && candidate->getAccount() == account) {
                        found = candidate;
                        break;
                    }
                if (!found) continue;
                ordered << found;
                if (account == defaultAccount) defaultCore = found;
            }
            self->setAccounts(ordered);
            self->setDefaultAccount(defaultCore);
            if (isInitialization) self->setInitialized(true);
        });
    });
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
