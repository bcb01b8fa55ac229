/*
 * Keeps the ZRTP identity and what is remembered about peers in memory, and mirrors it in a
 * line-based text file. The constructor loads the file and makes a new ZID if none could be read.
 * After that the public methods work on the maps under mMutex and set mDirty when they change
 * something. save() turns the state into text under the lock and replaces the file outside it.
 * mWritable turns false for an empty path or a foreign file, and save() then refuses to write.
 */
#include "media/zrtp_cache.hh"
#include "base/file_replace.hh"
#include "media/zrtp_packet.hh"
#include "talvio/logging.hh"

#include <openssl/crypto.h>

#include <fstream>
#include <sstream>

namespace talvio {

namespace {

constexpr const char *Header = "talvio-zrtp-cache 1";

std::string hex(const uint8_t *data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

// Accepts lower-case digits only, as hex() writes them: "7f" gives 7 * 16 + 15 = 127. Empty text
// succeeds with an empty result, so callers check the length themselves. After a failure out may
// hold the bytes read so far.
bool unhex(const std::string &text, Bytes &out) {
    if (text.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// A retained secret: 32 bytes, or "-" for none.
bool readSecret(const std::string &text, SecretBytes &out) {
    // Fields are split at blanks, so an absent secret needs a visible mark; an empty field would
    // shift the ones after it.
    if (text == "-") {
        out.wipe();
        return true;
    }
    Bytes bytes;
    if (!unhex(text, bytes) || bytes.size() != 32) return false;
    out = SecretBytes(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return true;
}

void wipe(std::string &text) {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace

ZrtpCache::ZrtpCache(std::string path) : mPath(std::move(path)) {
    // What a save that never reached its end left beside the file.
    if (!mPath.empty()) files::removeLeftovers(mPath);
    // False means a foreign file or one without a usable ZID. Retained secrets belong to a pair of
    // ZIDs, so the peers are of no use once our own ZID is lost.
    if (!load()) {
        mPeers.clear();
        mZid.clear();
    }
    if (mZid.size() != ZrtpZidLength) {
        mZid.assign(ZrtpZidLength, 0);
        zrtpRandom(mZid.data(), mZid.size());
        // The new ZID has to reach the file, or the next run would appear to its peers as another
        // device.
        mDirty = true;
    }
}

// Runs without the lock, since only the constructor calls it and no other thread can know the
// object yet. A damaged line is skipped and the remaining ones are still read.
bool ZrtpCache::load() {
    if (mPath.empty()) {
        mWritable = false;
        return true;
    }
    std::ifstream in(mPath);
    if (!in) return true; // a new cache
    std::string line;
    if (!std::getline(in, line) || line.empty()) return true; // an empty file: a new cache
    if (line != Header) {
        mWritable = false;
        log::warning("ZRTP: the secrets file " + mPath +
                     " is not a cache of this library; it is left as it is and "
                     "the secrets of this run are kept in memory only");
        return false;
    }
    bool ok = true;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "zid") {
            std::string value;
            fields >> value;
            Bytes zid;
            if (!unhex(value, zid) || zid.size() != ZrtpZidLength)
                ok = false;
            else
                mZid = zid;
        } else if (kind == "peer") {
            std::string zidText, rs1, rs2;
            int verified = 0;
            Bytes zid;
            ZrtpCacheEntry entry;
            if (!(fields >> zidText >> rs1 >> rs2 >> verified) || !unhex(zidText, zid) || zid.size() != ZrtpZidLength ||
                !readSecret(rs1, entry.rs1) || !readSecret(rs2, entry.rs2)) {
                ok = false;
            } else {
                // Only the number 1 counts as verified; any other number reads as not verified.
                entry.verified = verified == 1;
                // If a ZID occurs twice, the later line replaces the earlier one.
                mPeers[zid] = entry;
            }
            wipe(rs1);
            wipe(rs2);
        } else if (kind == "addr") {
            // An earlier form, bound by any secure call (the From of incoming ones included) and keyed by the whole
            // URI: dropped, the devices are reached and checked again.
            mDirty = true;
        } else if (kind == "device" || kind == "trust") {
            // An address is written in hex: it may hold any character but a line break.
            std::string zidText, addressText;
            Bytes zid, address;
            if (!(fields >> zidText >> addressText) || !unhex(zidText, zid) || zid.size() != ZrtpZidLength ||
                !unhex(addressText, address) || address.empty())
                ok = false;
            else if (kind == "device")
                mAddresses[std::string(address.begin(), address.end())] = zid;
            else
                mVerifiedAddresses.emplace(std::string(address.begin(), address.end()), zid);
        } else if (!kind.empty()) {
            // An unknown kind counts as damage and disappears with the next write; a blank line is
            // passed over.
            ok = false;
        }
        wipe(line);
    }
    if (!ok) {
        // Written by us but damaged: what could be read is kept, the file is written anew.
        log::warning("ZRTP: some entries of the secrets file " + mPath + " cannot be read");
        mDirty = true;
    }
    return mZid.size() == ZrtpZidLength;
}

Bytes ZrtpCache::zid() const {
    std::lock_guard lock(mMutex);
    return mZid;
}

// Hands out a copy, so the caller can work on the entry without the lock and returns it through
// store(). out is untouched when the peer is unknown.
bool ZrtpCache::find(const Bytes &peerZid, ZrtpCacheEntry &out) const {
    std::lock_guard lock(mMutex);
    const auto it = mPeers.find(peerZid);
    if (it == mPeers.end()) return false;
    out = it->second;
    return true;
}

void ZrtpCache::store(const Bytes &peerZid, const ZrtpCacheEntry &entry) {
    std::lock_guard lock(mMutex);
    mPeers[peerZid] = entry;
    mDirty = true;
}

void ZrtpCache::setVerified(const Bytes &peerZid, bool verified) {
    std::lock_guard lock(mMutex);
    auto it = mPeers.find(peerZid);
    // An unknown peer is not created here, since an entry without secrets would say nothing about
    // it.
    if (it == mPeers.end() || it->second.verified == verified) return;
    it->second.verified = verified;
    mDirty = true;
}

void ZrtpCache::bindAddress(const std::string &address, const Bytes &peerZid) {
    if (address.empty() || peerZid.size() != ZrtpZidLength) return;
    std::lock_guard lock(mMutex);
    // A new address gets an empty ZID here. It can never equal peerZid, whose length was checked
    // above, so the new binding is always stored.
    auto &bound = mAddresses[address];
    if (bound == peerZid) return;
    bound = peerZid;
    mDirty = true;
}

void ZrtpCache::setAddressVerified(const std::string &address, const Bytes &peerZid, bool verified) {
    if (address.empty() || peerZid.size() != ZrtpZidLength) return;
    std::lock_guard lock(mMutex);
    const auto pair = std::make_pair(address, peerZid);
    // insert and erase both report whether the set changed, so repeating a verdict does not cause
    // another write of the file.
    const bool changed = verified ? mVerifiedAddresses.insert(pair).second : mVerifiedAddresses.erase(pair) > 0;
    if (changed) mDirty = true;
}

bool ZrtpCache::findAddress(const std::string &address, bool &verified) const {
    std::lock_guard lock(mMutex);
    const auto it = mAddresses.find(address);
    if (it == mAddresses.end()) return false;
    const auto peer = mPeers.find(it->second);
    // Three things must agree: the bound peer still has an entry, that entry is verified, and the
    // user confirmed this very pair. If the address moves to another ZID, the old pair no longer
    // counts.
    verified = peer != mPeers.end() && peer->second.verified && mVerifiedAddresses.count({address, it->second}) > 0;
    return true;
}

// The caller must hold mMutex, as save() does. The lines have the form load() reads, and the ZID
// comes right after the header.
std::string ZrtpCache::serialize() const {
    std::string out = std::string(Header) + "\n" + "zid " + hex(mZid.data(), mZid.size()) + "\n";
    for (const auto &[zid, entry] : mPeers) {
        out += "peer " + hex(zid.data(), zid.size()) + " ";
        out += entry.rs1.empty() ? "-" : hex(entry.rs1.data(), entry.rs1.size());
        out += " ";
        out += entry.rs2.empty() ? "-" : hex(entry.rs2.data(), entry.rs2.size());
        out += entry.verified ? " 1\n" : " 0\n";
    }
    for (const auto &[address, zid] : mAddresses)
        out += "device " + hex(zid.data(), zid.size()) + " " +
               hex(reinterpret_cast<const uint8_t *>(address.data()), address.size()) + "\n";
    for (const auto &[address, zid] : mVerifiedAddresses)
        out += "trust " + hex(zid.data(), zid.size()) + " " +
               hex(reinterpret_cast<const uint8_t *>(address.data()), address.size()) + "\n";
    return out;
}

bool ZrtpCache::save() {
    std::string text;
    {
        std::lock_guard lock(mMutex);
        if (!mWritable || mPath.empty()) return false;
        if (!mDirty) return true;
        text = serialize();
        // Cleared together with taking the snapshot. A change made while the file is being written
        // sets it again and is picked up by the next save.
        mDirty = false;
    }
    // Replaced whole, owner-only from the temporary file's creation, and lasting once done (the folder synced).
    const std::string error = files::replace(mPath, text);
    // The text contains the secrets in hex, so it is cleared before the outcome is looked at, on
    // success and failure alike.
    wipe(text);
    if (!error.empty()) {
        log::warning("ZRTP: the secrets file was not saved: " + error);
        std::lock_guard lock(mMutex);
        // The snapshot never reached the file, so the state counts as changed again and a later
        // save retries.
        mDirty = true;
        return false;
    }
    return true;
}

} // namespace talvio
