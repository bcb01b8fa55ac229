#pragma once

#include "talvio/types.hh"

#include <ctime>
#include <memory>

namespace talvio {

/// A member of a chat room or conference.
class Participant {
public:
    enum class Role { Speaker = 0, Listener = 1, Unknown = 2 };

    explicit Participant(std::shared_ptr<const Address> address, bool admin = false, time_t creationTime = 0)
        : mAddress(std::move(address)), mAdmin(admin), mCreationTime(creationTime) {}

    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    bool isAdmin() const { return mAdmin; }
    bool isFocus() const { return false; }
    time_t getCreationTime() const { return mCreationTime; }
    Role getRole() const { return Role::Unknown; }

private:
    std::shared_ptr<const Address> mAddress;
    bool mAdmin;
    time_t mCreationTime;
};

} // namespace talvio
