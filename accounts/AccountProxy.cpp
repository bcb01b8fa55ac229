/*
 * Shows the shared account list to QML through two stacked proxies: a SortFilterList filters and
 * sorts the list, and this class adds the paging of LimitProxy on top. The list comes from
 * AppContext, or is created and stored there when it has none yet. A change of the list's count,
 * default account or initialized state drops the cached default account, which the next read
 * fetches again.
 */
#include "accounts/AccountProxy.hpp"

#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#include "bridge/AppContext.hpp"

#include <QDebug>
#include <QRegularExpression>

AccountProxy::AccountProxy(QObject *parent) : LimitProxy(parent) {
    AppContext *app = AppContext::get();
    QSharedPointer<AccountList> list = app ? app->getAccountList() : nullptr;
    if (!list) {
        list = AccountList::create();
        if (app) app->setAccountList(list);
    }
    mList = list;
    setSourceModel(mList.get());
    // Connected after setSourceModel(), so a list that is already initialized sets mInitialized
    // there without running these two slots.
    connect(this, &AccountProxy::initializedChanged, this, &AccountProxy::resetDefaultAccount);
    connect(this, &AccountProxy::initializedChanged, this, &AccountProxy::haveAccountChanged);
}

AccountProxy::~AccountProxy() {
    // The qualified call skips this class's override, which would build a new SortFilterList even
    // for a null model.
    QSortFilterProxyModel::setSourceModel(nullptr);
    delete mSortFilterList;
    mDefaultAccount = nullptr;
    mList = nullptr;
}

void AccountProxy::setSourceModel(QAbstractItemModel *model) {
    // Without this, setting the same list twice would deliver each of its signals twice.
    if (mConnectedList) disconnect(mConnectedList, nullptr, this, nullptr);
    auto accounts = qobject_cast<AccountList *>(model);
    mConnectedList = accounts;
    if (accounts) {
        connect(accounts, &AccountList::initializedChanged, this, [this](bool init) {
            qDebug() << "AccountProxy initialized";
            setInitialized(init);
        });
        connect(accounts, &AccountList::countChanged, this, &AccountProxy::resetDefaultAccount, Qt::QueuedConnection);
        connect(accounts, &AccountList::defaultAccountChanged, this, &AccountProxy::resetDefaultAccount,
                Qt::QueuedConnection);
        connect(accounts, &AccountList::haveAccountChanged, this, &AccountProxy::haveAccountChanged,
                Qt::QueuedConnection);
    }
    // The old filter is deleted only after setSourceModels() has received the new one.
    auto previous = mSortFilterList;
    mSortFilterList = new SortFilterList(model, Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
    delete previous;
    // Picks up a list that was initialized before the connection above existed.
    if (accounts) setInitialized(accounts->isInitialized());
}

AccountList *AccountProxy::list() const {
    // Two steps down: the source of this proxy is the filter, and the source of the filter is the
    // list.
    auto inner = dynamic_cast<SortFilterProxy *>(sourceModel());
    return inner ? dynamic_cast<AccountList *>(inner->sourceModel()) : nullptr;
}

AccountGui *AccountProxy::getDefaultAccount() {
    // A null result is not kept as an answer: the next call asks the list again.
    if (!mDefaultAccount)
        if (auto accounts = list()) mDefaultAccount = accounts->getDefaultAccountCore();
    return new AccountGui(mDefaultAccount);
}

bool AccountProxy::getHaveAccount() const {
    auto accounts = list();
    return accounts && accounts->getHaveAccount();
}

bool AccountProxy::isInitialized() const { return mInitialized; }

void AccountProxy::setInitialized(bool initialized) {
    if (mInitialized == initialized) return;
    mInitialized = initialized;
    emit initializedChanged();
}

void AccountProxy::resetDefaultAccount() {
    mDefaultAccount = nullptr;
    emit defaultAccountChanged();
}

AccountGui *AccountProxy::firstAccount() const {
    auto accounts = list();
    return accounts ? accounts->getFirstAccount() : nullptr;
}

AccountProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order) : SortFilterProxy(list) {
    sort(0, order);
}

QSharedPointer<AccountCore> AccountProxy::SortFilterList::accountAt(int sourceRow) const {
    auto accounts = dynamic_cast<AccountList *>(sourceModel());
    if (!accounts || sourceRow < 0 || sourceRow >= accounts->getCount()) return nullptr;
    return accounts->getAt(sourceRow).objectCast<AccountCore>();
}

bool AccountProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const QString filter = getFilterText();
    if (filter.isEmpty() || filter == QStringLiteral("*")) return true;
    // Escaped, so a dot typed in the filter matches a dot and not any character.
    const QRegularExpression search(QRegularExpression::escape(filter),
                                    QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    auto account = accountAt(sourceRow);
    return account && search.match(account->getIdentityAddress()).hasMatch();
}

bool AccountProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto a = accountAt(left.row());
    auto b = accountAt(right.row());
    // A missing account is less than nothing, so it ranks as equal to its neighbour. The
    // comparison below is by character code: "Bob" comes before "alice".
    if (!a || !b) return false;
    return a->getIdentityAddress().compare(b->getIdentityAddress(), Qt::CaseSensitive) < 0;
}
