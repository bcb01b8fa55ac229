/*
 * Keeps the rows of one account's devices: it asks the account manager services for them on the
 * SIP-core thread and shows the answer on the GUI thread. create makes the list, and setSelf then
 * opens the links through which the two threads post work to each other. Requests made before the
 * list is ready wait for componentReady. Ready means that the start is over, not that services
 * exist: without them there is no services link and requests end silently. A refresh empties the
 * rows, asks, and fills them when the answer arrives; a successful deletion triggers such a
 * refresh.
 */
#include "accounts/AccountDeviceList.hpp"
#include "bridge/DeleteLater.hpp"
#include "utils/Translation.hpp"

#include "accounts/AccountCore.hpp"
#include "accounts/AccountDeviceGui.hpp"
#include "accounts/AccountDeviceModel.hpp"
#include "accounts/AccountManagerServicesModel.hpp"
#include "accounts/AccountModel.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/account_device.hh"
#include "talvio/account_manager_services.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(AccountDeviceList)

namespace {
// Key of a dynamic property on AccountCore, used both to store and to read the account model.
// identityOf therefore depends on setAccountModel having been called, not on
// AccountCore::getModel.
const char *const AccountModelProperty = "_accountDeviceListAccountModel";

// The identity address of an account object (SIP-core thread); null when it has no SIP-core account.
std::shared_ptr<const talvio::Address> identityOf(const QSharedPointer<AccountCore> &account) {
    auto model = AccountDeviceList::getAccountModel(account);
    auto coreAccount = model ? model->getMonitor() : nullptr;
    auto params = coreAccount ? coreAccount->getParams() : nullptr;
    return params ? params->getIdentityAddress() : nullptr;
}

QString uriOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

QString translated(const char *id, const char *english) { return translatedOr("AccountDeviceList", id, english); }

constexpr int GetDevicesList = int(TalvioEnums::AccountManagerServicesRequestType::GetDevicesList);
constexpr int DeleteDevice = int(TalvioEnums::AccountManagerServicesRequestType::DeleteDevice);

int typeOf(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request) {
    return request ? int(request->getType()) : -1;
}
} // namespace

// An account on which nothing was stored yields an invalid QVariant, whose value is an empty
// shared_ptr, so the caller gets null just as for a null account.
std::shared_ptr<AccountModel> AccountDeviceList::getAccountModel(const QSharedPointer<AccountCore> &account) {
    return account ? account->property(AccountModelProperty).value<std::shared_ptr<AccountModel>>() : nullptr;
}

void AccountDeviceList::setAccountModel(const QSharedPointer<AccountCore> &account,
                                        const std::shared_ptr<AccountModel> &model) {
    if (account) account->setProperty(AccountModelProperty, QVariant::fromValue(model));
}

QSharedPointer<AccountDeviceList> AccountDeviceList::create() {
    auto list = QSharedPointer<AccountDeviceList>(new AccountDeviceList(), &deleteLaterWhileRunning);
    // The move comes before setSelf, so that what setSelf queues on the list is delivered by the
    // application thread's event loop. setSelf needs a shared pointer to the list, so the
    // constructor cannot call it.
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

AccountDeviceList::AccountDeviceList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

AccountDeviceList::~AccountDeviceList() {
    // Work posted through the links uses the list by raw pointer, so both links are cut before the
    // members it reads are released.
    if (mCoreModelConnection) mCoreModelConnection->cut();
    if (mAccountManagerServicesModelConnection) mAccountManagerServicesModelConnection->cut();
    mCoreModelConnection = nullptr;
    mAccountManagerServicesModelConnection = nullptr;
    mAccountManagerServicesModel = nullptr;
    mAccount = nullptr;
}

void AccountDeviceList::setSelf(QSharedPointer<AccountDeviceList> me) {
    if (mCoreModelConnection) mCoreModelConnection->disconnect();
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        // No SIP core at all: the same as a core without a service URL.
        qInfo().noquote() << log().arg("Account manager services are disabled because no service URL is configured");
        QMetaObject::invokeMethod(
                this, [this]() { setComponentReady(); }, Qt::QueuedConnection);
        return;
    }
    mCoreModelConnection = CoreConnection::create(me, coreModel);
    // The posted step holds the link weakly and gives up if it is gone when its turn comes; a
    // strong capture would let pending work keep the link alive.
    QWeakPointer<CoreConnection> weakConnection = mCoreModelConnection;
    mCoreModelConnection->invokeToModel([this, me, weakConnection]() {
        auto connection = weakConnection.toStrongRef();
        if (!connection) return;
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        std::string url;
        // url is filled only when there is a core, so the non-empty test below also covers the use
        // of core.
        if (core) url = core->getConfig()->getString("account_creator", "url", "");
        std::shared_ptr<talvio::AccountManagerServices> services;
        if (!url.empty()) services = core->createAccountManagerServices();
        if (services) {
            // The services model is built here, on the SIP-core thread, while the list's own
            // members are set on the GUI thread by setServicesModel.
            auto model = Utils::makeQObject_ptr<AccountManagerServicesModel>(services);
            connection->invokeToCore([this, me, model]() { setServicesModel(me, model); });
        } else {
            if (!url.empty())
                qWarning().noquote() << log().arg("The SIP core gave no account manager services");
            else
                qInfo().noquote() << log().arg(
                        "Account manager services are disabled because no service URL is configured");
            // The list becomes ready without services as well; otherwise the waits set up by
            // refreshDevices and deleteDevice would stay pending.
            connection->invokeToCore([this]() { setComponentReady(); });
        }
    });
}

void AccountDeviceList::setServicesModel(QSharedPointer<AccountDeviceList> me,
                                         std::shared_ptr<AccountManagerServicesModel> model) {
    mAccountManagerServicesModel = model;
    if (mAccountManagerServicesModelConnection) mAccountManagerServicesModelConnection->disconnect();
    mAccountManagerServicesModelConnection = ServicesConnection::create(me, model);
    QWeakPointer<ServicesConnection> weak = mAccountManagerServicesModelConnection;
    auto connection = mAccountManagerServicesModelConnection;

    // The three handlers run on the SIP-core thread, inside the services model's emission. They touch the list
    // only through the link, which holds both ends while a step runs.
    connection->makeConnectToModel(
            &AccountManagerServicesModel::requestSuccessfull,
            [this, weak](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                         const std::string &) {
                // Only a deletion calls for a refresh; the answer to a list request comes through
                // devicesListFetched. The deleted row is not removed by hand: the whole list is
                // fetched again.
                if (typeOf(request) != DeleteDevice) return;
                if (auto connection = weak.toStrongRef()) connection->invokeToCore([this]() { refreshDevices(); });
            });
    connection->makeConnectToModel(
            &AccountManagerServicesModel::requestError,
            [this, weak](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int,
                         const std::string &errorMessage, const std::shared_ptr<const talvio::Dictionary> &) {
                const int type = typeOf(request);
                const QString message = Utils::fromCoreString(errorMessage);
                qDebug().noquote() << "[AccountDeviceList]: REQUEST ERROR" << message << "/" << type;
                QString text = message;
                // Only a failed list request gets the prefix: "timeout" becomes "Error retrieving
                // devices: timeout" in English, while a failed deletion passes on "timeout" alone.
                if (type == GetDevicesList)
                    text = translated(QT_TRANSLATE_NOOP("AccountDeviceList",
                                                        "manage_account_no_device_found_error_message"),
                                      "Error retrieving devices: %1")
                                   .arg(message);
                // Emitted here, on the SIP-core thread, while the link holds the list.
                if (auto connection = weak.toStrongRef())
                    connection->invokeToModel([this, text]() { emit requestError(text); });
            });
    connection->makeConnectToModel(
            &AccountManagerServicesModel::devicesListFetched,
            [this, weak](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                         const std::list<std::shared_ptr<talvio::AccountDevice>> &devicesList) {
                auto connection = weak.toStrongRef();
                if (!connection) return;
                // request and devicesList are captured by copy, so they stay valid even if the
                // step outlives the emission. The records are built in this step because
                // AccountDeviceCore::create belongs on the SIP-core thread; the finished ones then
                // go to the GUI thread.
                connection->invokeToModel([this, weak, request, devicesList]() {
                    if (typeOf(request) != GetDevicesList) return;
                    auto devices = buildDevices(devicesList);
                    if (auto connection = weak.toStrongRef())
                        connection->invokeToCore([this, devices]() { setDevices(devices); });
                });
            });
    // This comes last, because the waiting requests run from this emission and need the services
    // link and its handlers in place.
    setComponentReady();
}

void AccountDeviceList::setComponentReady() {
    // componentReady is sent once in the list's life; a repeated setSelf does not send it again.
    if (mIsComponentReady) return;
    mIsComponentReady = true;
    emit componentReady();
}

bool AccountDeviceList::isComponentReady() const { return mIsComponentReady; }

QSharedPointer<AccountCore> AccountDeviceList::getAccount() const { return mAccount; }

void AccountDeviceList::setAccount(const QSharedPointer<AccountCore> &account) {
    Thread::mustBeInMainThread(sFunctionName);
    if (account.get() == mAccount.get()) return;
    mAccount = account;
    qDebug().noquote() << log().arg("Set account model") << account.get();
    if (mAccount) refreshDevices();
    // Without an account no row may stay from the previous one: its devices are not the devices of nothing.
    else
        resetData();
}

void AccountDeviceList::refreshDevices() {
    Thread::mustBeInMainThread(sFunctionName);
    // The rows go before the request, so the previous devices are not shown while the answer is
    // awaited or if it fails.
    resetData();
    if (!mAccount) return;
    if (!mIsComponentReady) {
        // Each wait ends after one emission, and requestDevices reads mAccount only then. With
        // account A set and then B before the list is ready, two waits run and both ask for B;
        // setDevices replaces the rows each time.
        connect(
                this, &AccountDeviceList::componentReady, this, [this]() { requestDevices(); },
                Qt::SingleShotConnection);
        return;
    }
    requestDevices();
}

void AccountDeviceList::requestDevices() {
    if (!mAccountManagerServicesModelConnection) return;
    // Copied on the GUI thread, so the posted step works with the account of this moment even if
    // setAccount changes it meanwhile.
    auto account = mAccount;
    if (!account) return;
    mAccountManagerServicesModelConnection->invokeToModel([this, account]() {
        auto address = identityOf(account);
        if (!address) {
            qWarning().noquote() << log().arg("No SIP account behind the account: devices not requested");
            return;
        }
        qDebug().noquote() << "[AccountDeviceList] request devices for address" << uriOf(address);
        mAccountManagerServicesModel->getDeviceList(address);
    });
}

void AccountDeviceList::deleteDevice(AccountDeviceGui *device) {
    // The device model is taken from the handle at once, since the QML engine may delete the
    // handle before the list is ready. A null or empty handle gives a null model, which
    // sendDeletion ignores.
    auto core = device ? device->mCore : nullptr;
    auto deviceModel = core ? core->getModel() : nullptr;
    if (!mIsComponentReady) {
        connect(
                this, &AccountDeviceList::componentReady, this, [this, deviceModel]() { sendDeletion(deviceModel); },
                Qt::SingleShotConnection);
        return;
    }
    sendDeletion(deviceModel);
}

void AccountDeviceList::sendDeletion(std::shared_ptr<AccountDeviceModel> deviceModel) {
    if (!mAccountManagerServicesModelConnection || !deviceModel) return;
    auto account = mAccount;
    mAccountManagerServicesModelConnection->invokeToModel([this, account, deviceModel]() {
        auto device = deviceModel->getDevice();
        auto address = identityOf(account);
        if (!device || !address) {
            qWarning().noquote() << log().arg("No SIP account behind the account: device not deleted");
            return;
        }
        qDebug().noquote() << "[AccountDeviceList] delete device" << Utils::fromCoreString(device->getName())
                           << "of address" << uriOf(address);
        mAccountManagerServicesModel->deleteDevice(address, device);
    });
}

void AccountDeviceList::setDevices(QList<QSharedPointer<AccountDeviceCore>> devices) {
    Thread::mustBeInMainThread(sFunctionName);
    QList<QSharedPointer<QObject>> items;
    items.reserve(devices.size());
    for (const auto &device : devices)
        items.append(device.objectCast<QObject>());
    // A fetched list is the whole list: it replaces the rows (an answer that comes twice lists nothing twice).
    resetData(items);
    qDebug().noquote() << log().arg(QStringLiteral("Add %1 devices").arg(devices.size()));
    emit devicesSet();
}

QList<QSharedPointer<AccountDeviceCore>>
AccountDeviceList::buildDevices(const std::list<std::shared_ptr<talvio::AccountDevice>> &devices) {
    Thread::mustBeInTalvioThread(sFunctionName);
    QList<QSharedPointer<AccountDeviceCore>> cores;
    for (const auto &device : devices)
        cores.append(AccountDeviceCore::create(device));
    return cores;
}

QVariant AccountDeviceList::data(const QModelIndex &index, int role) const {
    // Only role 0 (Qt::DisplayRole) has a value. With 3 rows, rows 0 to 2 pass and row 3 gives an
    // empty QVariant.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= rowCount() || role != 0)
        return QVariant();
    auto core = mList.at(index.row()).objectCast<AccountDeviceCore>();
    if (!core) return QVariant();
    // Two reads of one row give two handles on the same record. They are not deleted here: a
    // handle gives itself JavaScript ownership when built.
    return QVariant::fromValue(new AccountDeviceGui(core));
}
