#pragma once

// NatPolicy: how it behaves.
//
// **Built:** STUN server and user name, STUN/TURN/ICE/UPnP switches, stored with the account
//
// **Not there yet:** used by the media layer (later)

#include <memory>
#include <string>

namespace talvio {

/// How an account traverses NAT: STUN server and the STUN, TURN, ICE and UPnP switches. A plain value object, carried
/// by AccountParams and stored with the account ("nat_policy_N" section, named by the account's "nat_policy_ref").
/// The switches are stored and handed to the media layer; the SIP signalling does not use them.
class NatPolicy {
public:
    NatPolicy() = default;
    std::shared_ptr<NatPolicy> clone() const { return std::make_shared<NatPolicy>(*this); }

    std::string getStunServer() const { return mStunServer; }
    void setStunServer(const std::string &server) { mStunServer = server; }
    std::string getStunServerUsername() const { return mStunServerUsername; }
    void setStunServerUsername(const std::string &username) { mStunServerUsername = username; }
    bool stunEnabled() const { return mStun; }
    void enableStun(bool enable) { mStun = enable; }
    bool turnEnabled() const { return mTurn; }
    void enableTurn(bool enable) { mTurn = enable; }
    bool iceEnabled() const { return mIce; }
    void enableIce(bool enable) { mIce = enable; }
    bool upnpEnabled() const { return mUpnp; }
    void enableUpnp(bool enable) { mUpnp = enable; }
    /// Name under which the policy is stored (empty: one is chosen when the account is saved).
    std::string getRef() const { return mRef; }
    void setRef(const std::string &ref) { mRef = ref; }
    /// Clears the server and every switch.
    void clear() { *this = NatPolicy(); }

private:
    std::string mStunServer;
    std::string mStunServerUsername;
    std::string mRef;
    bool mStun = false;
    bool mTurn = false;
    bool mIce = false;
    bool mUpnp = false;
};

} // namespace talvio
