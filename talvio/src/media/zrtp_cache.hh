#pragma once

#include "media/zrtp_crypto.hh"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace talvio {

/// What ZRTP keeps of one peer (by its ZID) between calls: the retained secrets rs1 and rs2 and whether the user
/// verified the short authentication string with it.
struct ZrtpCacheEntry {
    SecretBytes rs1, rs2;
    bool verified = false;
};

/// The ZRTP cache of a core (Core::setZrtpSecretsFile): our own ZID and an entry per peer ZID. Thread-safe: the
/// streams read and update it, the core's thread writes it to its file (save). The file is replaced atomically
/// (a temporary file in the same folder, synced, renamed) and readable by its owner only; a file that is not one of
/// ours is never written over (the cache then lives in memory only).
class ZrtpCache {
public:
    /// Reads the file (a missing or empty one starts a new cache with a fresh ZID). "": in memory only.
    explicit ZrtpCache(std::string path);
    const std::string &path() const { return mPath; }
    Bytes zid() const;
    bool find(const Bytes &peerZid, ZrtpCacheEntry &out) const;
    void store(const Bytes &peerZid, const ZrtpCacheEntry &entry);
    void setVerified(const Bytes &peerZid, bool verified);
    /// The peer reached at a SIP address (its key, callsDeviceKey) is the one of this ZID: the latest call we placed
    /// there, or whose short authentication string the user checked, says so. verified: the user confirmed the
    /// string of a call with that address and ZID; a refused string clears it for that pair only. A ZID bound anew
    /// to the address starts unverified unless the pair was verified before.
    void bindAddress(const std::string &address, const Bytes &peerZid);
    void setAddressVerified(const std::string &address, const Bytes &peerZid, bool verified);
    /// Whether a peer was reached at this address with ZRTP, and whether the user verified that peer at that
    /// address (and the ZID's own flag still stands: a cache mismatch clears it).
    bool findAddress(const std::string &address, bool &verified) const;
    /// Writes the file when something changed since the last write. false when it could not be written.
    bool save();
    bool writable() const { return mWritable; }

private:
    bool load();
    std::string serialize() const;

    std::string mPath;
    mutable std::mutex mMutex;
    Bytes mZid;
    std::map<Bytes, ZrtpCacheEntry> mPeers;
    std::map<std::string, Bytes> mAddresses;                    // SIP address (key) -> the peer ZID last reached there
    std::set<std::pair<std::string, Bytes>> mVerifiedAddresses; // (address, ZID) pairs the user verified
    bool mDirty = false;
    bool mWritable = true;
};

} // namespace talvio
