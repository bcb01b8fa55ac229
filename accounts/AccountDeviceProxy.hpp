#pragma once

#include "accounts/AccountGui.hpp"
#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class AccountDeviceGui;
class AccountDeviceList;

// The devices of one account for QML: owns its device list, shows its rows newest-listed first (the reverse of the
// service's order) and forwards the list's devicesSet and requestError.
class AccountDeviceProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(AccountGui *account READ getAccount WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)

public:
    // Sorting layer between the device list and the paging proxy: keeps every row, ordered by list row.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;

        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit AccountDeviceProxy(QObject *parent = nullptr);
    ~AccountDeviceProxy() override;

    AccountGui *getAccount() const;
    void setAccount(AccountGui *account);
    QString getQmlName() const;
    void setQmlName(const QString &name);

    Q_INVOKABLE void deleteDevice(AccountDeviceGui *device);

    QSharedPointer<AccountDeviceList> getList() const;

    // "[AccountDeviceProxy]: <qmlName> %1"
    QString log() const override;

signals:
    void qmlNameChanged();
    void lUpdate();
    void accountChanged();
    void devicesSet();
    void requestError(QString message = QString());

private:
    void onSourceModelChanged();

    QString mQmlName;
    QSharedPointer<AccountDeviceList> mAccountDeviceList;
    // Child of the device list: goes with it.
    QPointer<SortFilterList> mSortFilterList;

    DECLARE_ABSTRACT_OBJECT
};
