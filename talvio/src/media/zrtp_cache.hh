#pragma once

#include "media/zrtp_crypto.hh"

#include <map>
#include <mutex>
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
    /// The peer reached at a SIP address (URI only) is the one of this ZID: the latest secure call there says so.
    void bindAddress(const std::string &address, const Bytes &peerZid);
    /// Whether a peer was reached at this address (URI only) with ZRTP, and whether the user verified it.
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
    std::map<std::string, Bytes> mAddresses; // SIP address (URI only) -> the peer ZID last reached there
    bool mDirty = false;
    bool mWritable = true;
};

} // namespace talvio
