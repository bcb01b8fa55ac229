#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace talvio {

/// One device (SIP client instance) known to the account-manager service for an account, as returned by the
/// devices-list request of AccountManagerServices.
class AccountDevice {
public:
    AccountDevice(std::string uuid, std::string name, std::string userAgent, time_t lastUpdateTimestamp);

    /// Identifier of the device on the service (used to delete it).
    const std::string &getUUID() const;
    /// Name the device registered with; may be empty.
    const std::string &getName() const;
    /// User agent the device last registered with.
    const std::string &getUserAgent() const;
    /// Last update, in seconds since the epoch (0 when unknown).
    time_t getLastUpdateTimestamp() const;
    /// The same as a UTC ISO-8601 text ("2026-01-31T12:00:00Z"); empty when unknown.
    std::string getLastUpdateTime() const;

private:
    std::string mUuid;
    std::string mName;
    std::string mUserAgent;
    time_t mLastUpdateTimestamp = 0;
};

} // namespace talvio
