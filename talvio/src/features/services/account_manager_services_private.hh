#pragma once

#include "talvio/account_manager_services.hh"

#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace talvio {

class AccountDevice;
struct Json;

/// The devices of a devices-list answer (an array of objects; other items are skipped). An update time that is not
/// a number of seconds from 1970 to the end of year 9999 is taken as unknown (0).
std::list<std::shared_ptr<AccountDevice>> devicesFromJson(const Json &json);

/// The account-manager requests of one core that were submitted and not yet reported. Held by the core; its
/// requests are reported from Core::iterate (deliver), on the iterating thread.
struct AccountServicesHub {
    ~AccountServicesHub();
    void add(const std::shared_ptr<AccountManagerServicesRequest> &request);
    /// Reports every finished request to its listeners.
    void deliver();

    std::mutex mutex;
    std::list<std::shared_ptr<AccountManagerServicesRequest>> pending;
    std::function<void()> wake; // the core's wake-up handle, signalled when a request has finished
};

} // namespace talvio
