#pragma once

#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class AccountCore;
class AccountGui;
class AccountList;

// The application's accounts for a QML page: filtered on their identity address, sorted by it and paged, with the
// default account, whether there is any account, and whether the list has finished its first build.
class AccountProxy : public LimitProxy {
    Q_OBJECT
    Q_PROPERTY(AccountGui *defaultAccount READ getDefaultAccount NOTIFY defaultAccountChanged)
    Q_PROPERTY(bool haveAccount READ getHaveAccount NOTIFY haveAccountChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY initializedChanged)

public:
    // Accepts the accounts whose identity address contains the filter text literally, in any case.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

    private:
        QSharedPointer<AccountCore> accountAt(int sourceRow) const;
    };

    explicit AccountProxy(QObject *parent = nullptr);
    ~AccountProxy() override;

    void setSourceModel(QAbstractItemModel *model) override;

    // A new handle on the default account; never null (its core is null without a default account).
    AccountGui *getDefaultAccount();
    bool getHaveAccount() const;
    bool isInitialized() const;
    void setInitialized(bool initialized);
    void resetDefaultAccount();

    Q_INVOKABLE AccountGui *firstAccount() const;

signals:
    void defaultAccountChanged();
    void haveAccountChanged();
    void initializedChanged();

private:
    AccountList *list() const;

    bool mInitialized = false;
    QSharedPointer<AccountList> mList;
    QSharedPointer<AccountCore> mDefaultAccount;
    QPointer<AccountList> mConnectedList;
    // Child of the shared list; removed with this proxy so that the list does not collect them.
    QPointer<SortFilterList> mSortFilterList;
};
