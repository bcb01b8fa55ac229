/*
 * Runs one ZRTP key agreement for a call, from the first Hello to SRTP keys and a short
 * authentication string that the users compare. Packets enter through receive(), which hands them
 * by type to the on... handlers; poll() has to be called regularly, since it repeats Hellos, sends
 * our Commit, resends unanswered messages and ends attempts that take too long. mPhase decides
 * which messages count, and a handler ignores those that come out of turn. The initiator sends
 * Commit, DHPart2 and Confirm2 on a timer, while the responder only answers and repeats its last
 * answer. Once keys are ready the caller fetches them with takeKeys(), and becomeSecure()
 * publishes the result and updates the cache.
 */
#include "media/zrtp_exchange.hh"
#include "talvio/logging.hh"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace talvio {

namespace {

// Error codes (RFC 6189, 5.9).
constexpr uint32_t MalformedPacket = 0x10;
constexpr uint32_t CriticalError = 0x20;
constexpr uint32_t UnsupportedVersion = 0x30;
constexpr uint32_t HashUnsupported = 0x51;
constexpr uint32_t CipherUnsupported = 0x52;
constexpr uint32_t KeyExchangeUnsupported = 0x53;
constexpr uint32_t AuthTagUnsupported = 0x54;
constexpr uint32_t SasUnsupported = 0x55;
constexpr uint32_t BadPublicValue = 0x61;
constexpr uint32_t HviMismatch = 0x62;
constexpr uint32_t BadConfirmMac = 0x70;
constexpr uint32_t EqualZids = 0x90;
constexpr uint32_t ProtocolTimeout = 0xB0;
constexpr uint32_t GoClearNotAllowed = 0x100;

constexpr const char *ClientId = "talvio";
constexpr const char *Version = "1.10";

// Lower-case hex, two digits a byte: the bytes 0x0A 0xFF give "0aff". The comparison with the
// announced Hello hash relies on this case.
std::string hexOf(const Bytes &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string hexCode(uint32_t code) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "0x";
    bool started = false;
    // Walks the eight hex digits from the top and skips leading zeros, but writes the last digit
    // in any case: 0x51 gives "0x51", 0x100 gives "0x100" and 0 gives "0x0".
    for (int shift = 28; shift >= 0; shift -= 4) {
        const int digit = (code >> shift) & 0xF;
        if (digit || started || shift == 0) {
            out += digits[digit];
            started = true;
        }
    }
    return out;
}

// The leftmost bytes, used to truncate MACs and IDs. An input shorter than length comes back
// whole, so the result can be shorter than asked for.
Bytes first(const SecretBytes &bytes, size_t length) {
    return Bytes(bytes.bytes().begin(), bytes.bytes().begin() + static_cast<long>(std::min(length, bytes.size())));
}

Bytes randomBytes(size_t length) {
    Bytes out(length, 0);
    zrtpRandom(out.data(), out.size());
    return out;
}

// A message's MAC keyed with the negotiated hash, cut to 64 bits, compared in constant time.
bool sameMac(const SecretBytes &mac, const Bytes &written) {
    // Both lengths are checked before the comparison, because CRYPTO_memcmp reads ZrtpMacLength
    // bytes from each side whatever their size. The computed MAC may be longer, as only its front
    // counts; the received one must fit exactly.
    return mac.size() >= ZrtpMacLength && written.size() == ZrtpMacLength &&
           CRYPTO_memcmp(mac.data(), written.data(), ZrtpMacLength) == 0;
}

// The names of a kind: what the peer lists, with the mandatory ones it need not list (RFC 6189, 5.1.2 to 5.1.6).
std::vector<std::string> withImplied(std::vector<std::string> listed, std::initializer_list<const char *> implied) {
    // Implied names go to the end and only if missing, so a peer that lists nothing is still taken
    // to know them.
    for (const char *name : implied)
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) listed.emplace_back(name);
    return listed;
}

template <class T> std::vector<std::string> namesOf(const std::vector<T> &values) {
    std::vector<std::string> out;
    for (T value : values)
        out.push_back(zrtpName(value));
    return out;
}

// Our order of preference decides, not the peer's: with ours {A, B} and theirs {B, A} the result
// is A. When nothing matches, out keeps its old value.
template <class T> bool choose(const std::vector<T> &ours, const std::vector<std::string> &theirs, T &out) {
    for (T value : ours)
        if (std::find(theirs.begin(), theirs.end(), zrtpName(value)) != theirs.end()) {
            out = value;
            return true;
        }
    return false;
}

// Whether the peer may pick this value in its Commit. The implied algorithms count even when our
// settings leave them out, since the peer may assume them without seeing them in our Hello.
template <class T> bool offered(const std::vector<T> &ours, std::initializer_list<const char *> implied, T value) {
    return std::find(ours.begin(), ours.end(), value) != ours.end() ||
           std::find_if(implied.begin(), implied.end(), [&](const char *n) { return zrtpName(value) == n; }) !=
                   implied.end();
}

const std::initializer_list<const char *> ImpliedHashes = {"S256"};
const std::initializer_list<const char *> ImpliedCiphers = {"AES1"};
const std::initializer_list<const char *> ImpliedAuthTags = {"HS32", "HS80"};
const std::initializer_list<const char *> ImpliedKeyAgreements = {"DH3k"};
// Names are compared as whole strings, so the trailing blank is part of the name and has to match
// what zrtpName() returns.
const std::initializer_list<const char *> ImpliedSasTypes = {"B32 "};

} // namespace

ZrtpExchange::ZrtpExchange(std::shared_ptr<ZrtpCache> cache, ZrtpChoices settings, bool commitFirst)
    : mCache(std::move(cache)), mSettings(std::move(settings)), mCommitFirst(commitFirst) {
    // Without a cache the ZID is new for each exchange, so no peer can recognise us from an
    // earlier call and no retained secret is ever found.
    mZid = mCache ? mCache->zid() : randomBytes(ZrtpZidLength);
    // The hash chain (RFC 6189, 9): H0 random, each image the SHA-256 of the one before.
    mH0 = SecretBytes(ZrtpHashImageLength);
    zrtpRandom(mH0.data(), mH0.size());
    // The chain is disclosed backwards, one image per message: H3 in the Hello, H2 in the Commit,
    // H1 in the DHPart and H0 inside the encrypted Confirm. Each later message thereby proves that
    // it comes from the sender of the earlier ones.
    mH1 = sha256(mH0.data(), mH0.size());
    mH2 = sha256(mH1);
    mH3 = sha256(mH2);
    ZrtpHello hello;
    hello.version = Version;
    hello.clientId = ClientId;
    hello.h3 = mH3;
    hello.zid = mZid;
    hello.algorithms.hashes = namesOf(mSettings.hashes);
    hello.algorithms.ciphers = namesOf(mSettings.ciphers);
    hello.algorithms.authTags = namesOf(mSettings.authTags);
    hello.algorithms.keyAgreements = namesOf(mSettings.keyAgreements);
    hello.algorithms.sasTypes = namesOf(mSettings.sasTypes);
    // The Hello is built once and resent byte for byte. Its MAC, helloHash(), hvi and the total
    // hash all cover these exact bytes, so it must not change after this point.
    mHello = buildZrtpHello(hello);
    // Keyed with H2, which the peer cannot know yet. It can check this MAC only once our Commit
    // shows H2 or our DHPart shows H1, from which H2 follows.
    zrtpSetMac(mHello, mH2);
}

ZrtpExchange::~ZrtpExchange() = default;

// The version, a blank and 64 hex digits, the form that setPeerHelloHash() takes apart on the
// other side.
std::string ZrtpExchange::helloHash() const { return std::string(Version) + " " + hexOf(sha256(mHello)); }

void ZrtpExchange::setPeerHelloHash(const std::string &value) {
    // "<version> <hex>": the version is not the hash's; the hex part must match the peer's Hello.
    const auto space = value.find(' ');
    // A value without a blank is taken as the bare hash.
    mPeerHelloHash = space == std::string::npos ? value : value.substr(space + 1);
    // hexOf() writes lower case, so an announcement in capitals would otherwise never match.
    std::transform(mPeerHelloHash.begin(), mPeerHelloHash.end(), mPeerHelloHash.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

// mStatusMutex guards mStatus, mVerifiedPeerZid and mPendingEntry, which other threads may ask
// about. The state of the exchange itself is not locked, so the calls that drive it must not
// overlap.
ZrtpStatus ZrtpExchange::status() const {
    std::lock_guard lock(mStatusMutex);
    return mStatus;
}

Bytes ZrtpExchange::peerZid() const {
    std::lock_guard lock(mStatusMutex);
    return mStatus.state == ZrtpStatus::State::Secure ? mVerifiedPeerZid : Bytes();
}

// Records the users' verdict on the string. It has no effect before the exchange is secure,
// because until then there is no string to compare and no peer ZID to store it under.
void ZrtpExchange::setSasVerified(bool verified) {
    Bytes peer;
    ZrtpCacheEntry pending;
    {
        std::lock_guard lock(mStatusMutex);
        if (mStatus.state != ZrtpStatus::State::Secure) return;
        mStatus.verified = verified;
        if (verified) mStatus.mismatch = false;
        ++mStatus.version;
        peer = mVerifiedPeerZid;
        // The pending entry is moved out under the lock, so it is stored at most once, and the
        // cache is called after the lock is released. A verdict of false leaves it pending, and a
        // later true can still store it.
        if (verified && mPendingEntry) {
            pending = *mPendingEntry;
            mPendingEntry.reset();
        }
    }
    if (!mCache) return;
    // The secret of a call that did not match what we kept is taken once the users confirmed the string.
    if (!pending.rs1.empty()) {
        pending.verified = true;
        mCache->store(peer, pending);
    }
    // Comes after the store, so the flag lands on the entry with the new secret and not on the one
    // it replaces.
    mCache->setVerified(peer, verified);
}

// Changes the status and raises its version, by which a reader can tell that something is new. The
// change runs with the mutex held and so must not call status() itself; mWake runs after the
// release and may.
void ZrtpExchange::updateStatus(const std::function<void(ZrtpStatus &)> &change) {
    {
        std::lock_guard lock(mStatusMutex);
        change(mStatus);
        ++mStatus.version;
    }
    if (mWake) mWake();
}

void ZrtpExchange::begin(uint32_t ssrc, Sender send, std::function<void()> wake) {
    // Only the first call counts. A second one would restart the sequence and the clocks in the
    // middle of an exchange.
    if (mBegun) return;
    mBegun = true;
    mSsrc = ssrc;
    mSend = std::move(send);
    mWake = std::move(wake);
    std::random_device random;
    // The packet sequence starts at a random number. It belongs to the packets and not to the
    // messages: a resent message goes out in a new packet with the next number.
    mSequence = static_cast<uint16_t>(random());
    mStarted = Clock::now();
    sendMessage(mHello);
    mHelloInterval = mTiming.helloFirst;
    mNextHello = mStarted + mHelloInterval;
}

bool ZrtpExchange::claims(Component component, const uint8_t *data, size_t size) const {
    // ZRTP runs on the RTP component only; the one agreement there yields the keys for RTCP as
    // well.
    return component == Component::Rtp && looksLikeZrtp(data, size);
}

void ZrtpExchange::sendMessage(const Bytes &message) {
    if (!mSend) return;
    const Bytes packet = buildZrtpPacket(mSequence++, mSsrc, message);
    mSend(Component::Rtp, packet.data(), packet.size());
}

void ZrtpExchange::receive(Component component, const uint8_t *data, size_t size) {
    if (component != Component::Rtp || !mBegun) return;
    ZrtpPacket packet;
    if (!parseZrtpPacket(data, size, packet)) return; // damaged on the way, or not ZRTP: dropped
    handle(packet);
}

void ZrtpExchange::handle(const ZrtpPacket &packet) {
    const std::string &type = packet.type;
    // Message types are eight characters, filled up with blanks, and the comparisons need those
    // blanks.
    if (type == "Error   ") {
        uint32_t code = 0;
        if (!parseZrtpError(packet.message, code)) return;
        if (mPhase == Phase::Secure) {
            // Nothing the key agreement waits for any more (an answer to a GoClear, or someone else's packet: an
            // Error is not authenticated): the keys stay.
            log::warning("ZRTP: an Error " + hexCode(code) + " after the key agreement is ignored");
            return;
        }
        sendMessage(buildZrtpSimple("ErrorACK"));
        fail("the peer reported ZRTP error " + hexCode(code), 0);
        return;
    }
    // Stands below the Error branch on purpose: a peer that repeats its Error after we failed
    // still gets an ErrorACK and can stop sending. Everything else is ignored from here on.
    if (mPhase == Phase::Failed) return;
    if (type == "Hello   ") return onHello(packet);
    if (type == "HelloACK") {
        mHelloAcked = true;
        return;
    }
    if (type == "Commit  ") return onCommit(packet.message);
    if (type == "DHPart1 ") return onDhPart1(packet.message);
    if (type == "DHPart2 ") return onDhPart2(packet.message);
    if (type == "Confirm1") return onConfirm1(packet.message);
    if (type == "Confirm2") return onConfirm2(packet.message);
    if (type == "Conf2ACK") {
        // The initiator's last step. A repeated Conf2ACK finds the phase already at Secure and
        // does nothing.
        if (mPhase == Phase::Confirm2Sent) becomeSecure();
        return;
    }
    if (type == "GoClear ") {
        // The media of this call stay encrypted: clear RTP is never taken up again (our Confirm did not allow it).
        log::warning("ZRTP: the peer asked to go clear; refused");
        sendMessage(buildZrtpError(GoClearNotAllowed));
        updateStatus([](ZrtpStatus &s) { ++s.goClearRefused; });
        return;
    }
    // Ping, SASrelay and the others: nothing this endpoint answers.
}

void ZrtpExchange::onHello(const ZrtpPacket &packet) {
    ZrtpHello hello;
    if (!parseZrtpHello(packet.message, hello)) return;
    // The first accepted Hello stays for the whole exchange. An identical one is acknowledged
    // again during discovery, and a different one is ignored, since later checks rest on the
    // stored bytes.
    if (!mPeerHello.empty()) {
        // The peer has not heard our acknowledgement yet.
        if (packet.message == mPeerHello && mPhase == Phase::Discovery) sendMessage(buildZrtpSimple("HelloACK"));
        return;
    }
    // Compares the first three characters only: "1.10" passes, "1.00" does not.
    if (hello.version.compare(0, 3, "1.1") != 0) {
        fail("the peer speaks ZRTP " + hello.version, UnsupportedVersion);
        return;
    }
    // Checked before anything is stored, so a foreign Hello leaves mPeerHello empty and the right
    // one can still be accepted afterwards.
    if (!mPeerHelloHash.empty() && hexOf(sha256(packet.message)) != mPeerHelloHash) {
        // Not the Hello its session description announced: someone else's, dropped (RFC 6189, 8.1.1).
        log::warning("ZRTP: a Hello that does not match the peer's a=zrtp-hash is dropped");
        return;
    }
    if (hello.zid == mZid) {
        fail("the peer has our own ZID", EqualZids);
        return;
    }
    // The raw message is kept beside its parsed fields, because its MAC, the hvi and the total
    // hash are computed over the bytes as they came.
    mPeerHello = packet.message;
    mPeerHelloFields = hello;
    if (mCache) mHaveCacheEntry = mCache->find(hello.zid, mCacheEntry);
    sendMessage(buildZrtpSimple("HelloACK"));
}

// Sends our Commit once both Hellos have got through: the peer's is here and ours was
// acknowledged. Unless mCommitFirst is set it waits commitDelay longer, which leaves the peer time
// to commit first and avoids a collision of two Commits.
void ZrtpExchange::maybeCommit(Clock::time_point now) {
    if (mPhase != Phase::Discovery || mPeerHello.empty() || !mHelloAcked) return;
    // The default time point means "not yet", so the delay counts from the first poll that finds
    // both Hellos done.
    if (mHellosDone == Clock::time_point{}) mHellosDone = now;
    if (!mCommitFirst && now - mHellosDone < mTiming.commitDelay) return;
    if (!prepareInitiator()) return;
    mPhase = Phase::CommitSent;
    updateStatus([](ZrtpStatus &s) {
        s.state = ZrtpStatus::State::KeyAgreement;
        s.initiator = true;
    });
    sendMessage(mCommit);
    startTimer(mCommit, now);
}

// The initiator's choice, one algorithm of each kind, in the order of our settings. A kind without
// a common entry ends the exchange with the error code for that kind.
bool ZrtpExchange::chooseAlgorithms() {
    const auto &a = mPeerHelloFields.algorithms;
    if (!choose(mSettings.hashes, withImplied(a.hashes, ImpliedHashes), mHash)) {
        fail("no hash in common with the peer", HashUnsupported);
        return false;
    }
    if (!choose(mSettings.ciphers, withImplied(a.ciphers, ImpliedCiphers), mCipher)) {
        fail("no cipher in common with the peer", CipherUnsupported);
        return false;
    }
    if (!choose(mSettings.authTags, withImplied(a.authTags, ImpliedAuthTags), mAuthTag)) {
        fail("no SRTP authentication tag in common with the peer", AuthTagUnsupported);
        return false;
    }
    if (!choose(mSettings.keyAgreements, withImplied(a.keyAgreements, ImpliedKeyAgreements), mKeyAgreement)) {
        fail("no key agreement in common with the peer", KeyExchangeUnsupported);
        return false;
    }
    if (!choose(mSettings.sasTypes, withImplied(a.sasTypes, ImpliedSasTypes), mSasType)) {
        fail("no SAS rendering in common with the peer", SasUnsupported);
        return false;
    }
    return true;
}

// Gives the IDs by which the peer finds out which retained secrets we share, without the secrets
// themselves being sent. mHash must be settled before, since it keys the MACs. The label is our
// own role; matchSecrets() uses the peer's.
void ZrtpExchange::rsIds(bool forInitiator, Bytes &rs1Id, Bytes &rs2Id) const {
    const std::string label = forInitiator ? "Initiator" : "Responder";
    auto idOf = [&](const SecretBytes &rs) {
        // A missing secret gets a random ID of the same length, so the message looks alike whether
        // or not we have one.
        if (!mHaveCacheEntry || rs.empty()) return randomBytes(ZrtpIdLength);
        return first(
                zrtpHmac(mHash, rs.data(), rs.size(), reinterpret_cast<const uint8_t *>(label.data()), label.size()),
                ZrtpIdLength);
    };
    rs1Id = idOf(mCacheEntry.rs1);
    rs2Id = idOf(mCacheEntry.rs2);
}

// Makes DHPart2 before the Commit, because the Commit carries a hash of it. The finished DHPart2
// is held back until the responder's DHPart1 has arrived and must go out unchanged, or the peer's
// check of the hvi fails.
bool ZrtpExchange::prepareInitiator() {
    if (!chooseAlgorithms()) return false;
    mInitiator = true;
    mKeys = ZrtpKeyPair::generate(mKeyAgreement);
    if (!mKeys) {
        fail("no key pair could be made", CriticalError);
        return false;
    }
    ZrtpDhPart part;
    part.h1 = mH1;
    rsIds(true, part.rs1Id, part.rs2Id);
    part.auxId = randomBytes(ZrtpIdLength); // no auxiliary secret
    part.pbxId = randomBytes(ZrtpIdLength); // no PBX secret
    part.pv = mKeys->publicValue();
    mDhPart2 = buildZrtpDhPart(false, part);
    // Keyed with H0, which the peer learns from our Confirm and uses then to check this message.
    zrtpSetMac(mDhPart2, Bytes(mH0.bytes()));
    // hvi = hash(DHPart2 || the responder's Hello), 256 bits: our commitment to the DHPart2 we will send.
    Bytes both = mDhPart2;
    both.insert(both.end(), mPeerHello.begin(), mPeerHello.end());
    Bytes hvi = zrtpHashOf(mHash, both);
    // The hvi has a fixed length of 32 bytes: a SHA-384 result of 48 bytes loses its last 16, and
    // one of SHA-256 stays as it is.
    hvi.resize(32);
    ZrtpCommit commit;
    commit.h2 = mH2;
    commit.zid = mZid;
    commit.hash = zrtpName(mHash);
    commit.cipher = zrtpName(mCipher);
    commit.authTag = zrtpName(mAuthTag);
    commit.keyAgreement = zrtpName(mKeyAgreement);
    commit.sasType = zrtpName(mSasType);
    commit.hvi = hvi;
    mCommit = buildZrtpCommit(commit);
    // Keyed with H1, which our DHPart2 discloses.
    zrtpSetMac(mCommit, mH1);
    mCommitFields = commit;
    return true;
}

// Makes us the responder: checks the Commit against the stored Hello, settles a collision, takes
// over the peer's algorithms and answers with DHPart1. Nothing of the peer's choice is stored
// until all five algorithms have been accepted.
void ZrtpExchange::onCommit(const Bytes &message) {
    mHelloAcked = true; // the peer commits to our Hello
    if (!mInitiator && mPhase != Phase::Discovery) {
        // Our DHPart1 did not arrive: the initiator sends its Commit again.
        if (message == mLastAnswered && mPhase == Phase::DhPart1Sent) sendMessage(mLastAnswer);
        return;
    }
    if (mPhase != Phase::Discovery && mPhase != Phase::CommitSent) return;
    ZrtpCommit commit;
    if (!parseZrtpCommit(message, commit)) {
        // A multistream or preshared Commit (no Diffie-Hellman): not offered, so not taken.
        fail("the peer's Commit is of a mode this endpoint does not offer", KeyExchangeUnsupported);
        return;
    }
    if (mPeerHello.empty()) return; // its Hello has not arrived: the Commit cannot be checked yet
    // Ties the Commit to the Hello in three ways: the same ZID, an H2 whose hash is the H3 of the
    // Hello, and a MAC on the Hello that this H2 opens.
    if (commit.zid != mPeerHelloFields.zid || sha256(commit.h2) != mPeerHelloFields.h3 ||
        !zrtpCheckMac(mPeerHello, commit.h2)) {
        log::warning("ZRTP: a Commit that does not match the peer's Hello is dropped");
        return;
    }
    if (mPhase == Phase::CommitSent) {
        // Both sides committed (RFC 6189, 4.2): the larger hvi is the initiator's.
        if (std::memcmp(mCommitFields.hvi.data(), commit.hvi.data(), 32) > 0) return;
        // We lost the tie and become the responder. Our Commit must leave mLastSent, or poll()
        // would go on resending it, and the DHPart2 made for it is void because the peer's takes
        // its place.
        mInitiator = false;
        mDhPart2.clear();
        mLastSent.clear();
    }
    ZrtpHash hash;
    ZrtpCipher cipher;
    ZrtpAuthTag authTag;
    ZrtpKeyAgreement keyAgreement;
    ZrtpSasType sasType;
    if (!zrtpParse(commit.hash, hash) || !offered(mSettings.hashes, ImpliedHashes, hash))
        return fail("the peer chose a hash we do not offer", HashUnsupported);
    if (!zrtpParse(commit.cipher, cipher) || !offered(mSettings.ciphers, ImpliedCiphers, cipher))
        return fail("the peer chose a cipher we do not offer", CipherUnsupported);
    if (!zrtpParse(commit.authTag, authTag) || !offered(mSettings.authTags, ImpliedAuthTags, authTag))
        return fail("the peer chose an SRTP authentication tag we do not offer", AuthTagUnsupported);
    if (!zrtpParse(commit.keyAgreement, keyAgreement) ||
        !offered(mSettings.keyAgreements, ImpliedKeyAgreements, keyAgreement))
        return fail("the peer chose a key agreement we do not offer", KeyExchangeUnsupported);
    if (!zrtpParse(commit.sasType, sasType) || !offered(mSettings.sasTypes, ImpliedSasTypes, sasType))
        return fail("the peer chose a SAS rendering we do not offer", SasUnsupported);
    mHash = hash;
    mCipher = cipher;
    mAuthTag = authTag;
    mKeyAgreement = keyAgreement;
    mSasType = sasType;
    mInitiator = false;
    // Replaces our own Commit, if there was one. The total hash and the MAC check in onDhPart2()
    // need the bytes the peer sent.
    mCommit = message;
    mCommitFields = commit;
    // After a lost tie the key pair from our own attempt is used again if the type fits; its
    // public value has not been sent yet, only a hash over it.
    if (!mKeys || mKeys->type() != keyAgreement) mKeys = ZrtpKeyPair::generate(keyAgreement);
    if (!mKeys) return fail("no key pair could be made", CriticalError);
    ZrtpDhPart part;
    part.h1 = mH1;
    rsIds(false, part.rs1Id, part.rs2Id);
    part.auxId = randomBytes(ZrtpIdLength);
    part.pbxId = randomBytes(ZrtpIdLength);
    part.pv = mKeys->publicValue();
    mDhPart1 = buildZrtpDhPart(true, part);
    zrtpSetMac(mDhPart1, Bytes(mH0.bytes()));
    mPhase = Phase::DhPart1Sent;
    // The question and its answer are kept together: if the same Commit comes again, the same
    // DHPart1 goes out, with the same public value and IDs. The responder has no resend timer, so
    // its answers are repeated only on request.
    mLastAnswered = message;
    mLastAnswer = mDhPart1;
    updateStatus([](ZrtpStatus &s) {
        s.state = ZrtpStatus::State::KeyAgreement;
        s.initiator = false;
    });
    sendMessage(mDhPart1);
}

// Finds the retained secret that both sides hold and leaves it in mS1. An empty mS1 goes into s0
// with length 0, so the exchange works without one. Has to run before deriveKeys().
void ZrtpExchange::matchSecrets(const ZrtpDhPart &peer) {
    mS1.wipe();
    mMismatch = false;
    if (!mHaveCacheEntry) return;
    // The IDs the peer sent are MACs of its secrets under its role's name (RFC 6189, 4.3.1).
    const std::string label = mInitiator ? "Responder" : "Initiator";
    auto expected = [&](const SecretBytes &rs) {
        return first(
                zrtpHmac(mHash, rs.data(), rs.size(), reinterpret_cast<const uint8_t *>(label.data()), label.size()),
                ZrtpIdLength);
    };
    const auto &rs1 = mCacheEntry.rs1;
    const auto &rs2 = mCacheEntry.rs2;
    if (!rs1.empty() && (expected(rs1) == peer.rs1Id || expected(rs1) == peer.rs2Id)) {
        // The match with rs2Id is the case where the peer is one call ahead: we hold A as rs1,
        // while it has moved on to N and keeps A as rs2. Both sides then settle on A.
        mS1 = rs1;
    } else if (!rs2.empty() && expected(rs2) == peer.rs1Id) {
        // The reverse case: we are one call ahead and the peer's rs1 is our rs2. Without it, one
        // lost update of a cache would look like a mismatch.
        mS1 = rs2;
    } else {
        // We kept a secret with this peer and it has none of them: it lost its cache, or someone is in between.
        mMismatch = !rs1.empty() || !rs2.empty();
    }
}

// Turns the Diffie-Hellman result into s0 and all keys. Needs mCommit, mDhPart1, mDhPart2 and mS1
// in place. Both sides must hash the same bytes in the same order, so everything is arranged by
// role and not by "ours" and "theirs".
bool ZrtpExchange::deriveKeys(const SecretBytes &dhResult) {
    // Only the responder's Hello goes into the total hash: the peer's if we are the initiator,
    // ours if not.
    const Bytes &helloR = mInitiator ? mPeerHello : mHello;
    Bytes messages = helloR;
    for (const Bytes *m : {&mCommit, &mDhPart1, &mDhPart2})
        messages.insert(messages.end(), m->begin(), m->end());
    const Bytes totalHash = zrtpHashOf(mHash, messages);
    const Bytes &zidi = mInitiator ? mZid : mPeerHelloFields.zid;
    const Bytes &zidr = mInitiator ? mPeerHelloFields.zid : mZid;
    mContext = zidi;
    mContext.insert(mContext.end(), zidr.begin(), zidr.end());
    mContext.insert(mContext.end(), totalHash.begin(), totalHash.end());
    mS0 = zrtpS0(mHash, dhResult, zidi, zidr, totalHash, mS1, SecretBytes(), SecretBytes());
    // The KDF counts in bits: a 16-byte cipher key gives 128. The SRTP salts are 112 bits, which
    // is 14 bytes.
    const size_t keyBits = zrtpCipherKeyLength(mCipher) * 8;
    const size_t hashBits = zrtpHashLength(mHash) * 8;
    mSrtpKeyI = zrtpKdf(mHash, mS0, "Initiator SRTP master key", mContext, keyBits);
    mSrtpSaltI = zrtpKdf(mHash, mS0, "Initiator SRTP master salt", mContext, 112);
    mSrtpKeyR = zrtpKdf(mHash, mS0, "Responder SRTP master key", mContext, keyBits);
    mSrtpSaltR = zrtpKdf(mHash, mS0, "Responder SRTP master salt", mContext, 112);
    mMacKeyI = zrtpKdf(mHash, mS0, "Initiator HMAC key", mContext, hashBits);
    mMacKeyR = zrtpKdf(mHash, mS0, "Responder HMAC key", mContext, hashBits);
    mZrtpKeyI = zrtpKdf(mHash, mS0, "Initiator ZRTP key", mContext, keyBits);
    mZrtpKeyR = zrtpKdf(mHash, mS0, "Responder ZRTP key", mContext, keyBits);
    mNewRs1 = zrtpKdf(mHash, mS0, "retained secret", mContext, 256);
    const SecretBytes sasHash = zrtpKdf(mHash, mS0, "SAS", mContext, 256);
    // The size check also protects the four reads below, which would run past the end of a shorter
    // result.
    if (sasHash.size() < 4 || mZrtpKeyR.empty() || mNewRs1.empty()) {
        fail("the keys cannot be derived", CriticalError);
        return false;
    }
    // The first byte is the highest: 12 34 56 78 gives 0x12345678. Both ends must read it the same
    // way to show the same string.
    mSasValue = (static_cast<uint32_t>(sasHash.data()[0]) << 24) | (static_cast<uint32_t>(sasHash.data()[1]) << 16) |
                (static_cast<uint32_t>(sasHash.data()[2]) << 8) | sasHash.data()[3];
    return true;
}

// The initiator's step after its Commit: checks the responder's value, derives the keys and only
// then shows its own DHPart2.
void ZrtpExchange::onDhPart1(const Bytes &message) {
    if (mPhase != Phase::CommitSent) return;
    ZrtpDhPart part;
    if (!parseZrtpDhPart(message, part) || zrtpMessageType(message) != "DHPart1 ") return;
    // H1 of the responder: its hash twice is the H3 of its Hello, whose MAC H2 keys.
    const Bytes h2 = sha256(part.h1);
    if (sha256(h2) != mPeerHelloFields.h3 || !zrtpCheckMac(mPeerHello, h2)) {
        log::warning("ZRTP: a DHPart1 that does not match the peer's Hello is dropped");
        return;
    }
    SecretBytes dhResult;
    // The length is checked first, then whether our own value was sent back to us, and last
    // whether agree() accepts it. Any of these ends the exchange, whereas a message that fails the
    // hash chain above is merely dropped.
    if (part.pv.size() != ZrtpKeyPair::publicLength(mKeyAgreement) || part.pv == mKeys->publicValue() ||
        !mKeys->agree(part.pv, dhResult))
        return fail("the peer's public value is not usable", BadPublicValue);
    // Must be stored before deriveKeys(), which hashes it.
    mDhPart1 = message;
    mPeerDhPart = part;
    matchSecrets(part);
    if (!deriveKeys(dhResult)) return;
    mPhase = Phase::DhPart2Sent;
    sendMessage(mDhPart2);
    startTimer(mDhPart2, Clock::now());
}

// The responder's step: the same checks as in onDhPart1(), with the hvi of the Commit in addition,
// then the keys and Confirm1.
void ZrtpExchange::onDhPart2(const Bytes &message) {
    if (mPhase == Phase::Confirm1Sent && message == mLastAnswered) {
        sendMessage(mLastAnswer); // our Confirm1 was lost
        return;
    }
    if (mPhase != Phase::DhPart1Sent) return;
    ZrtpDhPart part;
    if (!parseZrtpDhPart(message, part) || zrtpMessageType(message) != "DHPart2 ") return;
    // H1 of the initiator: its hash is the H2 of its Commit, and keys the Commit's MAC.
    if (sha256(part.h1) != mCommitFields.h2 || !zrtpCheckMac(mCommit, part.h1)) {
        log::warning("ZRTP: a DHPart2 that does not match the peer's Commit is dropped");
        return;
    }
    // The initiator committed to this DHPart2 before it saw our public value (RFC 6189, 4.4.1.1).
    Bytes both = message;
    // Our own Hello stands here, since we are the responder; the initiator hashed the same bytes
    // as its mPeerHello.
    both.insert(both.end(), mHello.begin(), mHello.end());
    Bytes hvi = zrtpHashOf(mHash, both);
    hvi.resize(32);
    if (hvi != mCommitFields.hvi) return fail("the peer's DHPart2 is not the one it committed to", HviMismatch);
    SecretBytes dhResult;
    if (part.pv.size() != ZrtpKeyPair::publicLength(mKeyAgreement) || part.pv == mKeys->publicValue() ||
        !mKeys->agree(part.pv, dhResult))
        return fail("the peer's public value is not usable", BadPublicValue);
    // From here mDhPart2 is the peer's message. Both deriveKeys() and the MAC check in
    // onConfirm2() read it.
    mDhPart2 = message;
    mPeerDhPart = part;
    matchSecrets(part);
    if (!deriveKeys(dhResult)) return;
    const Bytes confirm1 = buildConfirm(true);
    mPhase = Phase::Confirm1Sent;
    mLastAnswered = message;
    mLastAnswer = confirm1;
    sendMessage(confirm1);
}

// Builds Confirm1 with the responder's keys or Confirm2 with the initiator's, so deriveKeys() must
// have succeeded. The content holds H0, which lets the peer check the MAC of our DHPart.
Bytes ZrtpExchange::buildConfirm(bool confirm1) {
    ZrtpConfirmContent content;
    content.h0 = Bytes(mH0.bytes());
    // We claim a verified string only if the cache says so and the retained secrets matched in
    // this call.
    content.verified = mHaveCacheEntry && mCacheEntry.verified && !mMismatch;
    content.cacheExpiration = 0xFFFFFFFF; // our secrets are kept until replaced
    const Bytes plain = buildZrtpConfirmContent(content);
    ZrtpConfirm confirm;
    confirm.iv = randomBytes(16);
    // CFB needs no padding: the encrypted part is as long as the plain one.
    confirm.encrypted.assign(plain.size(), 0);
    const SecretBytes &key = confirm1 ? mZrtpKeyR : mZrtpKeyI;
    const SecretBytes &macKey = confirm1 ? mMacKeyR : mMacKeyI;
    zrtpAesCfb(key, confirm.iv.data(), plain.data(), plain.size(), confirm.encrypted.data(), true);
    confirm.confirmMac =
            first(zrtpHmac(mHash, macKey.data(), macKey.size(), confirm.encrypted.data(), confirm.encrypted.size()),
                  ZrtpMacLength);
    return buildZrtpConfirm(confirm1, confirm);
}

// The counterpart of buildConfirm(). The MAC covers the encrypted bytes and is checked before
// anything is decrypted; false stands for a malformed message as well as for a wrong key.
bool ZrtpExchange::openConfirm(const Bytes &message, bool fromInitiator, ZrtpConfirmContent &content) {
    ZrtpConfirm confirm;
    if (!parseZrtpConfirm(message, confirm)) return false;
    const SecretBytes &macKey = fromInitiator ? mMacKeyI : mMacKeyR;
    const SecretBytes &key = fromInitiator ? mZrtpKeyI : mZrtpKeyR;
    if (!sameMac(zrtpHmac(mHash, macKey.data(), macKey.size(), confirm.encrypted.data(), confirm.encrypted.size()),
                 confirm.confirmMac))
        return false;
    Bytes plain(confirm.encrypted.size(), 0);
    if (!zrtpAesCfb(key, confirm.iv.data(), confirm.encrypted.data(), confirm.encrypted.size(), plain.data(), false))
        return false;
    return parseZrtpConfirmContent(plain, content);
}

void ZrtpExchange::onConfirm1(const Bytes &message) {
    if (mPhase != Phase::DhPart2Sent) return;
    ZrtpConfirmContent content;
    // Keys that differ (another public value than the responder's came to us) fail here.
    if (!openConfirm(message, false, content)) return fail("the peer's Confirm1 does not authenticate", BadConfirmMac);
    // H0 is the last link: its hash must be the H1 of the peer's DHPart, and it opens the MAC of
    // that message, which could not be checked until now.
    if (sha256(content.h0) != mPeerDhPart.h1 || !zrtpCheckMac(mDhPart1, content.h0))
        return fail("the peer's DHPart1 does not match its Confirm1", BadConfirmMac);
    mPeerVerified = content.verified;
    mPeerCacheExpiration = content.cacheExpiration;
    // The keys are ready here, but mMediaMaySend stays as it is until becomeSecure(): the
    // responder has no use for our SRTP before it has handled our Confirm2.
    mRtpKeysReady = mRtcpKeysReady = true; // we can read the responder's SRTP from now on
    const Bytes confirm2 = buildConfirm(false);
    mPhase = Phase::Confirm2Sent;
    sendMessage(confirm2);
    // The timer keeps the finished message, so a resend repeats the same IV and bytes, and the
    // responder can recognise a duplicate by comparing.
    startTimer(confirm2, Clock::now());
}

void ZrtpExchange::onConfirm2(const Bytes &message) {
    if (mPhase == Phase::Secure && !mInitiator && message == mLastAnswered) {
        sendMessage(mLastAnswer); // our Conf2ACK was lost
        return;
    }
    if (mPhase != Phase::Confirm1Sent) return;
    ZrtpConfirmContent content;
    if (!openConfirm(message, true, content)) return fail("the peer's Confirm2 does not authenticate", BadConfirmMac);
    if (sha256(content.h0) != mPeerDhPart.h1 || !zrtpCheckMac(mDhPart2, content.h0))
        return fail("the peer's DHPart2 does not match its Confirm2", BadConfirmMac);
    mPeerVerified = content.verified;
    mPeerCacheExpiration = content.cacheExpiration;
    mRtpKeysReady = mRtcpKeysReady = true;
    const Bytes ack = buildZrtpSimple("Conf2ACK");
    // Kept past the end of the exchange. The initiator repeats Confirm2 until it hears from us,
    // and onConfirm2() answers it from here even in the Secure phase.
    mLastAnswered = message;
    mLastAnswer = ack;
    sendMessage(ack);
    becomeSecure();
}

// Closes the exchange on either side: lets media out, updates the cache, prepares the string for
// the users and publishes the status. The initiator gets here through a Conf2ACK or through
// incoming SRTP, whichever is first, and the guard turns the second into nothing.
void ZrtpExchange::becomeSecure() {
    if (mPhase == Phase::Secure || mPhase == Phase::Failed) return;
    mPhase = Phase::Secure;
    mMediaMaySend = true;
    mLastSent.clear();
    const bool ourFlag = mHaveCacheEntry && mCacheEntry.verified && !mMismatch;
    // A peer that announces an expiration of 0 does not keep the secret, so our cache stays as it
    // was.
    if (mCache && mPeerCacheExpiration != 0) {
        // The new secret becomes rs1, the one before it rs2 (RFC 6189, 4.6.1). After a mismatch the secrets we
        // kept stay until the users compared the string (4.6.1.1): someone in between must not push the real
        // peer's secret out of the cache. Only the verification goes.
        ZrtpCacheEntry entry;
        // With A as rs1 and B as rs2 in the cache and N as the new secret, the entry becomes rs1 =
        // N and rs2 = A, and B is dropped.
        if (mHaveCacheEntry) entry.rs2 = mCacheEntry.rs1;
        entry.rs1 = mNewRs1;
        entry.verified = ourFlag;
        if (mMismatch) {
            ZrtpCacheEntry kept = mCacheEntry;
            kept.verified = false;
            mCache->store(mPeerHelloFields.zid, kept);
            // setSasVerified() takes this entry under the same mutex. It is set before the status
            // turns Secure, so a verdict cannot come too early for it.
            std::lock_guard lock(mStatusMutex);
            mPendingEntry = entry;
        } else {
            mCache->store(mPeerHelloFields.zid, entry);
        }
    }
    std::string firstHalf, secondHalf;
    zrtpSasHalves(mSasType, mSasValue, firstHalf, secondHalf);
    const std::string local = mInitiator ? firstHalf : secondHalf;
    const std::string remote = mInitiator ? secondHalf : firstHalf;
    // The peer's half among three others of the same form, in random order: the user picks what the peer reads.
    std::vector<std::string> choices{remote};
    // Repeated decoys are thrown away. The limit of 1000 tries keeps the loop finite, at the price
    // of possibly fewer than four choices.
    for (int guard = 0; choices.size() < 4 && guard < 1000; ++guard) {
        // The decoys need the form of the peer's half. If we are the initiator, that is the
        // responder's, so mInitiator is the right value for responderHalf.
        std::string decoy = zrtpRandomSasHalf(mSasType, mInitiator);
        if (std::find(choices.begin(), choices.end(), decoy) == choices.end()) choices.push_back(decoy);
    }
    uint8_t seed[8];
    zrtpRandom(seed, sizeof seed);
    std::seed_seq sequence(seed, seed + sizeof seed);
    std::mt19937 random(sequence);
    // Until here the right half is always the first one.
    std::shuffle(choices.begin(), choices.end(), random);
    const std::string sas = zrtpSasText(mSasType, mSasValue);
    // Both sides must have the string marked as verified; if one of them lost the mark, the users
    // have to compare again.
    const bool verified = ourFlag && mPeerVerified;
    const bool mismatch = mMismatch;
    const bool initiator = mInitiator;
    const std::string hash = zrtpDisplayName(mHash), cipher = zrtpDisplayName(mCipher),
                      authTag = zrtpDisplayName(mAuthTag), keyAgreement = zrtpDisplayName(mKeyAgreement),
                      sasType = zrtpDisplayName(mSasType);
    {
        // Written before the state becomes Secure, since peerZid() and setSasVerified() use this
        // ZID as soon as they see that state.
        std::lock_guard lock(mStatusMutex);
        mVerifiedPeerZid = mPeerHelloFields.zid;
    }
    // All fields change in one step, so a reader never sees Secure without the string and the
    // choices that belong to it.
    updateStatus([&](ZrtpStatus &s) {
        s.state = ZrtpStatus::State::Secure;
        s.initiator = initiator;
        s.sas = sas;
        s.localToken = local;
        s.remoteToken = remote;
        s.remoteChoices = choices;
        s.verified = verified;
        s.mismatch = mismatch;
        s.hash = hash;
        s.cipher = cipher;
        s.authTag = authTag;
        s.keyAgreement = keyAgreement;
        s.sasType = sasType;
    });
    // What is not needed any more goes.
    mS0.wipe();
    mS1.wipe();
    mNewRs1.wipe();
    mCacheEntry = ZrtpCacheEntry();
}

// Ends the exchange for good; the first reason stays, as later calls return at once. A code of 0
// sends no Error. The state tells a peer that never sent a usable Hello (NoPeer) from one with
// which the agreement broke down (Failed).
void ZrtpExchange::fail(const std::string &reason, uint32_t errorCode) {
    if (mPhase == Phase::Failed) return;
    const bool heard = !mPeerHello.empty();
    mPhase = Phase::Failed;
    mMediaMaySend = false;
    mLastSent.clear();
    if (errorCode) sendMessage(buildZrtpError(errorCode));
    log::warning("ZRTP: the key agreement failed: " + reason);
    updateStatus([&](ZrtpStatus &s) {
        s.state = heard ? ZrtpStatus::State::Failed : ZrtpStatus::State::NoPeer;
        s.error = reason;
    });
}

// Makes this the one message that poll() resends. A newer message replaces the older one, whose
// answer has arrived by then.
void ZrtpExchange::startTimer(const Bytes &message, Clock::time_point now) {
    mLastSent = message;
    mRetransmits = 0;
    mRetransmitInterval = mTiming.t2First;
    mNextRetransmit = now + mRetransmitInterval;
}

// Does nothing before begin() or after the end. The overall limit comes first and holds in every
// phase, so it also ends the wait of a responder, which has no timer of its own.
void ZrtpExchange::poll() {
    if (!mBegun || mPhase == Phase::Failed || mPhase == Phase::Secure) return;
    const auto now = Clock::now();
    if (now - mStarted > mTiming.overall) return fail("the key agreement took too long", ProtocolTimeout);
    if (mPhase == Phase::Discovery) {
        if (mPeerHello.empty() && now - mStarted > mTiming.helloGiveUp) {
            // Nobody answers: no peer speaks ZRTP there. No Error: there is no one to tell.
            return fail("no ZRTP answer from the peer", 0);
        }
        // Hellos are repeated at doubling intervals up to helloMax, until the peer acknowledges
        // ours or commits to it.
        if (!mHelloAcked && now >= mNextHello) {
            sendMessage(mHello);
            mHelloInterval = std::min(mHelloInterval * 2, mTiming.helloMax);
            mNextHello = now + mHelloInterval;
        }
        maybeCommit(now);
        return;
    }
    if (!mLastSent.empty() && now >= mNextRetransmit) {
        // With t2Retries at 3 the message is resent three times, and the fourth expiry gives up.
        if (++mRetransmits > mTiming.t2Retries) return fail("the peer stopped answering", ProtocolTimeout);
        sendMessage(mLastSent);
        // With t2First at 150 ms and t2Max at 600 ms, the resends follow after 150, 300, 600 and
        // 600 ms.
        mRetransmitInterval = std::min(mRetransmitInterval * 2, mTiming.t2Max);
        mNextRetransmit = now + mRetransmitInterval;
    }
}

// Hands out the keys one component per call, RTP first and then RTCP, and returns false when there
// are none to fetch. Both calls give the same keys and suite, so the master keys have to last
// until the second one.
bool ZrtpExchange::takeKeys(Component &component, SrtpKeys &keys) {
    if (!mRtpKeysReady && !mRtcpKeysReady) return false;
    component = mRtpKeysReady ? Component::Rtp : Component::Rtcp;
    (mRtpKeysReady ? mRtpKeysReady : mRtcpKeysReady) = false;
    keys.suite = zrtpSrtpSuite(mCipher, mAuthTag);
    const std::string initiatorKey =
            srtpKeyText(mSrtpKeyI.data(), mSrtpKeyI.size(), mSrtpSaltI.data(), mSrtpSaltI.size());
    const std::string responderKey =
            srtpKeyText(mSrtpKeyR.data(), mSrtpKeyR.size(), mSrtpSaltR.data(), mSrtpSaltR.size());
    // Each side sends with the key of its own role and receives with the other's. A swap on one
    // side would leave both unable to decrypt.
    keys.sendKey = mInitiator ? initiatorKey : responderKey;
    keys.receiveKey = mInitiator ? responderKey : initiatorKey;
    // Both given: the master keys are wiped here (libsrtp2 keeps its own session keys).
    if (!mRtpKeysReady && !mRtcpKeysReady) {
        for (SecretBytes *key : {&mSrtpKeyI, &mSrtpSaltI, &mSrtpKeyR, &mSrtpSaltR})
            key->wipe();
    }
    for (const std::string *text : {&initiatorKey, &responderKey})
        OPENSSL_cleanse(const_cast<char *>(text->data()), text->size());
    return true;
}

bool ZrtpExchange::mediaMaySend() const { return mMediaMaySend; }

void ZrtpExchange::srtpReceived() {
    // The responder sends SRTP once it has our Confirm2: the Conf2ACK it stands for (RFC 6189, 4.6).
    if (mPhase == Phase::Confirm2Sent) becomeSecure();
}

} // namespace talvio
