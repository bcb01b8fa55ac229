#pragma once

#include "accounts/AccountDeviceCore.hpp"
#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QSharedPointer>
#include <list>
#include <memory>

namespace talvio {
class AccountDevice;
class Account;
} // namespace talvio
class AccountCore;
class AccountDeviceGui;
class AccountManagerServicesModel;
class AccountModel;
class CoreModel;

// The devices that the account-manager web service knows for one account, one AccountDeviceCore per row, in the
// order the service listed them. Lives on the GUI thread; everything that touches the SIP core runs on the SIP-core
// thread through two links: one to CoreModel (set-up) and one to the list's own services model (requests and
// answers). Without a configured service URL ("account_creator"/"url") the list sends nothing and stays empty.
class AccountDeviceList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<AccountDeviceList> create();
    explicit AccountDeviceList(QObject *parent = nullptr);
    ~AccountDeviceList() override;

    void setSelf(QSharedPointer<AccountDeviceList> me);

    QSharedPointer<AccountCore> getAccount() const;
    void setAccount(const QSharedPointer<AccountCore> &account);
    void refreshDevices();
    void deleteDevice(AccountDeviceGui *device);
    void setDevices(QList<QSharedPointer<AccountDeviceCore>> devices);
    // SIP-core thread: one record per device, in the given order.
    QList<QSharedPointer<AccountDeviceCore>>
    buildDevices(const std::list<std::shared_ptr<talvio::AccountDevice>> &devices);

    bool isComponentReady() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The account model behind an account object (SIP-core thread): the one attached with setAccountModel.
    static std::shared_ptr<AccountModel> getAccountModel(const QSharedPointer<AccountCore> &account);
    // Links an account object to its account model (the account list does so when it makes the object).
    static void setAccountModel(const QSharedPointer<AccountCore> &account, const std::shared_ptr<AccountModel> &model);

signals:
    void componentReady();
    void devicesSet();
    void requestError(QString errorMessage = QString());

private:
    using ServicesConnection = SafeConnection<AccountDeviceList, AccountManagerServicesModel>;
    using CoreConnection = SafeConnection<AccountDeviceList, CoreModel>;

    void setServicesModel(QSharedPointer<AccountDeviceList> me, std::shared_ptr<AccountManagerServicesModel> model);
    void setComponentReady();
    void requestDevices();
    void sendDeletion(std::shared_ptr<class AccountDeviceModel> deviceModel);

    QSharedPointer<AccountCore> mAccount;
    std::shared_ptr<AccountManagerServicesModel> mAccountManagerServicesModel;
    QSharedPointer<ServicesConnection> mAccountManagerServicesModelConnection;
    QSharedPointer<CoreConnection> mCoreModelConnection;
    bool mIsComponentReady = false;

    DECLARE_ABSTRACT_OBJECT
};
