/*
 * Declares the object that stands between one services request and the Qt code waiting for its
 * outcome. It is the wrapper that holds the request, through the Listener base, and at the same
 * time the listener that the request calls. The owner has to register it as listener and connect
 * to its signals before submit(), and has to take the listener back when it lets the object go.
 */
#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/account_manager_services.hh"

#include <QObject>
#include <list>
#include <memory>
#include <string>

namespace talvio {
class AccountDevice;
class Dictionary;
} // namespace talvio

// The SIP-core-thread listener of one account-manager services request: turns its three outcomes into signals.
class AccountManagerServicesRequestModel
    : public Listener<talvio::AccountManagerServicesRequest, talvio::AccountManagerServicesRequestListener>,
      public talvio::AccountManagerServicesRequestListener,
      public AbstractObject {
    Q_OBJECT
public:
    // Stores the request but does not register the object as its listener: that needs a shared
    // pointer to the object, which exists only after construction.
    explicit AccountManagerServicesRequestModel(const std::shared_ptr<talvio::AccountManagerServicesRequest> &request,
                                                QObject *parent = nullptr);
    ~AccountManagerServicesRequestModel();

    // Sends the wrapped request.
    void submit();

    // talvio::AccountManagerServicesRequestListener
    void onRequestSuccessful(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                             const std::string &data) override;
    void onRequestError(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
                        const std::string &errorMessage,
                        const std::shared_ptr<const talvio::Dictionary> &parameterErrors) override;
    void onDevicesListFetched(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                              const std::list<std::shared_ptr<talvio::AccountDevice>> &devicesList) override;

signals:
    // The signals carry the callbacks' arguments by reference, so a slot that releases this object
    // must copy first what it still needs.
    void requestSuccessfull(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                            const std::string &data);
    void requestError(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request, int statusCode,
                      const std::string &errorMessage,
                      const std::shared_ptr<const talvio::Dictionary> &parameterErrors);
    void devicesListFetched(const std::shared_ptr<const talvio::AccountManagerServicesRequest> &request,
                            const std::list<std::shared_ptr<talvio::AccountDevice>> &devicesList);

    DECLARE_ABSTRACT_OBJECT
};
