/*
 * Stacks two proxy layers over a device list that it creates itself: the list feeds a
 * SortFilterList, which feeds this paging proxy. Account changes and deletions go straight down to
 * the list, while its devicesSet and requestError signals come back up through connections made
 * when the source model changes.
 */
#include "accounts/AccountDeviceProxy.hpp"

#include "accounts/AccountCore.hpp"
#include "accounts/AccountDeviceGui.hpp"
#include "accounts/AccountDeviceList.hpp"
#include "accounts/AccountGui.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountDeviceProxy)

AccountDeviceProxy::AccountDeviceProxy(QObject *parent) : LimitProxy(parent) {
    mAccountDeviceList = AccountDeviceList::create();
    // Connected before setSourceModels below, so that a source change made by that call already
    // reaches onSourceModelChanged and links the list's signals.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this, &AccountDeviceProxy::onSourceModelChanged);
    mSortFilterList = new SortFilterList(mAccountDeviceList.get(), Qt::DescendingOrder);
    setSourceModels(mSortFilterList);
}

AccountDeviceProxy::~AccountDeviceProxy() {
    // The source is detached while the list is still held: the sorting layer is a child of the
    // list and can go with it.
    setSourceModel(nullptr);
    mAccountDeviceList = nullptr;
}

void AccountDeviceProxy::onSourceModelChanged() {
    auto sortFilter = qobject_cast<SortFilterProxy *>(sourceModel());
    auto list = sortFilter ? qobject_cast<AccountDeviceList *>(sortFilter->sourceModel()) : nullptr;
    if (!list) return;
    connect(list, &AccountDeviceList::devicesSet, this, &AccountDeviceProxy::devicesSet);
    connect(list, &AccountDeviceList::requestError, this, &AccountDeviceProxy::requestError);
}

AccountGui *AccountDeviceProxy::getAccount() const {
    auto account = mAccountDeviceList ? mAccountDeviceList->getAccount() : nullptr;
    if (!account) return nullptr;
    auto gui = new AccountGui(account);
    QJSEngine::setObjectOwnership(gui, QJSEngine::JavaScriptOwnership);
    return gui;
}

void AccountDeviceProxy::setAccount(AccountGui *account) {
    // A null handle is passed on as a null account.
    mAccountDeviceList->setAccount(account ? account->mCore : nullptr);
}

QString AccountDeviceProxy::getQmlName() const { return mQmlName; }

void AccountDeviceProxy::setQmlName(const QString &name) {
    if (name == mQmlName) return;
    mQmlName = name;
    emit qmlNameChanged();
}

void AccountDeviceProxy::deleteDevice(AccountDeviceGui *device) { mAccountDeviceList->deleteDevice(device); }

QSharedPointer<AccountDeviceList> AccountDeviceProxy::getList() const { return mAccountDeviceList; }

QString AccountDeviceProxy::log() const {
    return QStringLiteral("[") + getClassName() + QStringLiteral("]: ") + mQmlName + QStringLiteral(" %1");
}

AccountDeviceProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    sort(0, order);
}

AccountDeviceProxy::SortFilterList::~SortFilterList() = default;

bool AccountDeviceProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const {
    Q_UNUSED(sourceRow)
    Q_UNUSED(sourceParent)
    return true;
}

bool AccountDeviceProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // Ascending by list row; the descending order given at construction turns it round, so list
    // rows 0, 1, 2 are shown as 2, 1, 0.
    return left.row() < right.row();
}
