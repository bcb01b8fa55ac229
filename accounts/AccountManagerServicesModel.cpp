/*
 * Runs the account-manager services' operations one at a time on the SIP-core thread. Each public
 * operation asks the services object for a request and passes it to setRequestAndSubmit, which
 * abandons the request in use, wraps the new one in a request model that is its own listener,
 * connects the signals and submits. A success or a device list is passed on signal to signal, and
 * the request model stays current until the next operation or the destructor. An error first
 * releases the request model and is re-emitted last, so a handler can start the next operation
 * from it.
 */
#include "accounts/AccountManagerServicesModel.hpp"

#include "accounts/AccountManagerServicesRequestModel.hpp"
#include "bridge/Thread.hpp"
#include "utils/Utils.hpp"

#include "talvio/account_device.hh"
#include "talvio/account_manager_services.hh"
#include "talvio/address.hh"
#include "talvio/dictionary.hh"

DEFINE_ABSTRACT_OBJECT(AccountManagerServicesModel)

AccountManagerServicesModel::AccountManagerServicesModel(
        const std::shared_ptr<talvio::AccountManagerServices> &services, QObject *parent)
    : QObject(parent), mServices(services) {
    // The services object must not be null: the operations below call it without a test.
    Thread::mustBeInTalvioThread(getClassName());
}

AccountManagerServicesModel::~AccountManagerServicesModel() {
    Thread::mustBeInTalvioThread("~" + getClassName());
    // A request may still be running here. It is cut off from this object before the members go,
    // so that no outcome reaches a half-destroyed object.
    if (mCurrentRequest) {
        disconnect(mCurrentRequest.get(), nullptr, this, nullptr);
        mCurrentRequest->setListener(nullptr);
    }
    mCurrentRequest.reset();
    mServices.reset();
}

// Gives the current request up without telling anyone. The connections go first, so a late outcome
// is not re-emitted as if it belonged to the next operation. The listener is then taken back,
// because it shares ownership of the request model and could keep it alive after the reset.
void AccountManagerServicesModel::dropCurrentRequest() {
    if (!mCurrentRequest) return;
    disconnect(mCurrentRequest.get(), nullptr, this, nullptr);
    mCurrentRequest->setListener(nullptr);
    mCurrentRequest.reset(); // deleted by its event loop once nobody holds it
}

void AccountManagerServicesModel::setRequestAndSubmit(
        const std::shared_ptr<talvio::AccountManagerServicesRequest> &request) {
    // The earlier request goes even when the new one is null. In that case the object ends up idle
    // and no signal is emitted.
    dropCurrentRequest();
    if (!request) return;
    auto model = Utils::makeQObject_ptr<AccountManagerServicesRequestModel>(request);
    mCurrentRequest = model;
    // This shared_ptr shares the model's reference count but points to its listener base, so the
    // model is both the wrapper of the request and the receiver of its callbacks.
    model->setListener(std::shared_ptr<talvio::AccountManagerServicesRequestListener>(model, model.get()));
    connect(model.get(), &AccountManagerServicesRequestModel::requestSuccessfull, this,
            &AccountManagerServicesModel::requestSuccessfull);
    connect(model.get(), &AccountManagerServicesRequestModel::devicesListFetched, this,
            &AccountManagerServicesModel::devicesListFetched);
    // The handler holds a plain pointer: a shared one inside the model's own connection would keep
    // the model alive for as long as that connection exists.
    AccountManagerServicesRequestModel *raw = model.get();
    connect(raw, &AccountManagerServicesRequestModel::requestError, this,
            [this, raw](const std::shared_ptr<const talvio::AccountManagerServicesRequest> &req, int statusCode,
                        const std::string &errorMessage,
                        const std::shared_ptr<const talvio::Dictionary> &parameterErrors) {
                // Copies: the arguments may belong to the request model that goes now.
                const auto request = req;
                const int status = statusCode;
                const std::string message = errorMessage;
                const auto errors = parameterErrors;
                raw->setListener(nullptr);
                disconnect(raw, nullptr, this, nullptr);
                // The pointer is cleared only while it still refers to this model, so a newer
                // request is left in place. Clearing comes before the emit: a handler that submits
                // again then sets a current request that nothing here resets afterwards.
                if (mCurrentRequest.get() == raw) mCurrentRequest.reset(); // its deleter schedules the deletion
                emit requestError(request, status, message, errors);
            });
    // Submitted last, with listener and connections in place, so an outcome that comes during the
    // call is heard too.
    model->submit();
}

void AccountManagerServicesModel::requestToken() {
    setRequestAndSubmit(mServices->createGetAccountCreationRequestTokenRequest());
}

void AccountManagerServicesModel::convertCreationRequestTokenIntoCreationToken(const std::string &requestToken) {
    setRequestAndSubmit(mServices->createGetAccountCreationTokenFromRequestTokenRequest(requestToken));
}

void AccountManagerServicesModel::createAccountUsingToken(const std::string &username, const std::string &password,
                                                          const std::string &token, const std::string &algorithm) {
    // The services take the algorithm before the token.
    setRequestAndSubmit(mServices->createNewAccountUsingTokenRequest(username, password, algorithm, token));
}

// Only has the code sent. The link itself is made by linkPhoneNumberToAccountUsingCode, with the
// same address and the code received.
void AccountManagerServicesModel::linkPhoneNumberBySms(const std::shared_ptr<talvio::Address> &address,
                                                       const std::string &phoneNumber) {
    setRequestAndSubmit(mServices->createSendPhoneNumberLinkingCodeBySmsRequest(address, phoneNumber));
}

void AccountManagerServicesModel::linkEmailByEmail(const std::shared_ptr<talvio::Address> &address,
                                                   const std::string &emailAddress) {
    setRequestAndSubmit(mServices->createSendEmailLinkingCodeByEmailRequest(address, emailAddress));
}

void AccountManagerServicesModel::linkPhoneNumberToAccountUsingCode(const std::shared_ptr<talvio::Address> &address,
                                                                    const std::string &code) {
    setRequestAndSubmit(mServices->createLinkPhoneNumberToAccountUsingCodeRequest(address, code));
}

void AccountManagerServicesModel::linkEmailToAccountUsingCode(const std::shared_ptr<talvio::Address> &address,
                                                              const std::string &code) {
    setRequestAndSubmit(mServices->createLinkEmailToAccountUsingCodeRequest(address, code));
}

// The devices come through devicesListFetched, not in the text data of requestSuccessfull.
void AccountManagerServicesModel::getDeviceList(const std::shared_ptr<const talvio::Address> &address) {
    setRequestAndSubmit(mServices->createGetDevicesListRequest(address));
}

void AccountManagerServicesModel::deleteDevice(const std::shared_ptr<const talvio::Address> &address,
                                               const std::shared_ptr<talvio::AccountDevice> &device) {
    setRequestAndSubmit(mServices->createDeleteDeviceRequest(address, device));
}
