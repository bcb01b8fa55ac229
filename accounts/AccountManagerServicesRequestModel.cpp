/*
 * Passes the callbacks of one services request on as Qt signals with unchanged arguments. The
 * request is held by the Listener base as mMonitor; submit() starts it, and the outcome comes back
 * through one of the three overrides, which keep no state.
 */
#include "accounts/AccountManagerServicesRequestModel.hpp"

#include "bridge/Thread.hpp"

#include "talvio/account_device.hh"
#include "talvio/dictionary.hh"

DEFINE_ABSTRACT_OBJECT(AccountManagerServicesRequestModel)

AccountManagerServicesRequestModel::AccountManagerServicesRequestModel(
        const std::shared_ptr<talvio::AccountManagerServicesRequest> &request, QObject *parent)
    : ::Listener<talvio::AccountManagerServicesRequest, talvio::AccountManagerServicesRequestListener>(request) {
    // The Listener base is given the request only, so the parent is set here.
    if (parent) setParent(parent);
    Thread::mustBeInTalvioThread(getClassName());
}

AccountManagerServicesRequestModel::~AccountManagerServicesRequestModel() {
    // The last reference must be dropped on the SIP-core thread, like the creation.
    Thread::mustBeInTalvioThread("~" + getClassName());
}

void AccountManagerServicesRequestModel::submit() {
    // Without a request nothing is sent, and no signal follows.
    if (mMonitor) mMonitor->submit();
}

void AccountManagerServicesRequestModel::onRequestSuccessful(
        const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, const std::string &data) {
    emit requestSuccessfull(request, data);
}

void AccountManagerServicesRequestModel::onRequestError(
        const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
        const std::string &errorMessage, const std::shared_ptr<const talvio::Dictionary> &parameterErrors) {
    emit requestError(request, statusCode, errorMessage, parameterErrors);
}

void AccountManagerServicesRequestModel::onDevicesListFetched(
        const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
        const std::list<std::shared_ptr<talvio::AccountDevice>> &devicesList) {
    emit devicesListFetched(request, devicesList);
}
