/*
 * Turns a suite name and a base64 key into a libsrtp2 session, then encrypts or decrypts RTP and
 * RTCP packets in place with it. One table ties a suite's name to its key length and policy
 * setters; listing, key making and session set-up look suites up there. The text from makeSrtpKey
 * is in the form init decodes, and the four packet methods return false until init has succeeded.
 * A session works in one direction, so sending and receiving need a context each.
 */
#include "media/srtp_context.hh"

#include <srtp2/srtp.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <mutex>

namespace talvio {

namespace {

struct SuiteInfo {
    const char *name;
    // For example, 30 is a 16-byte key with a 14-byte salt, while the GCM suites use a 12-byte
    // salt: 28 is 16 + 12.
    size_t keyBytes; // master key and salt together
    void (*rtp)(srtp_crypto_policy_t *);
    // Kept apart from the RTP setter because the suites with a 32-bit RTP tag still use an 80-bit
    // tag for RTCP.
    void (*rtcp)(srtp_crypto_policy_t *);
};

const std::vector<SuiteInfo> &suiteTable() {
    static const std::vector<SuiteInfo> table = {
            {"AEAD_AES_256_GCM", 44, srtp_crypto_policy_set_aes_gcm_256_16_auth,
             srtp_crypto_policy_set_aes_gcm_256_16_auth},
            {"AEAD_AES_128_GCM", 28, srtp_crypto_policy_set_aes_gcm_128_16_auth,
             srtp_crypto_policy_set_aes_gcm_128_16_auth},
            {"AES_256_CM_HMAC_SHA1_80", 46, srtp_crypto_policy_set_aes_cm_256_hmac_sha1_80,
             srtp_crypto_policy_set_aes_cm_256_hmac_sha1_80},
            {"AES_256_CM_HMAC_SHA1_32", 46, srtp_crypto_policy_set_aes_cm_256_hmac_sha1_32,
             srtp_crypto_policy_set_aes_cm_256_hmac_sha1_80},
            {"AES_CM_128_HMAC_SHA1_80", 30, srtp_crypto_policy_set_rtp_default, srtp_crypto_policy_set_rtcp_default},
            {"AES_CM_128_HMAC_SHA1_32", 30, srtp_crypto_policy_set_aes_cm_128_hmac_sha1_32,
             srtp_crypto_policy_set_rtcp_default},
    };
    return table;
}

// Runs srtp_init once per process, even with several threads arriving together; a failure is
// remembered and not retried.
bool srtpReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = srtp_init() == srtp_err_status_ok; });
    return ready;
}

// Whether libsrtp2 can make a session with the suite (GCM needs a build on a crypto library that has it).
bool usable(const SuiteInfo &suite) {
    if (!srtpReady()) return false;
    srtp_policy_t policy;
    std::memset(&policy, 0, sizeof policy);
    suite.rtp(&policy.rtp);
    suite.rtcp(&policy.rtcp);
    unsigned char key[64] = {};
    policy.key = key;
    policy.ssrc.type = ssrc_any_outbound;
    srtp_t session = nullptr;
    if (srtp_create(&session, &policy) != srtp_err_status_ok) return false;
    srtp_dealloc(session);
    return true;
}

const SuiteInfo *findSuite(const std::string &name) {
    for (const auto &suite : suiteTable())
        if (name == suite.name) return &suite;
    return nullptr;
}

} // namespace

// Each suite is probed with a trial session on the first call only, and the resulting list is kept
// for the life of the process.
const std::vector<std::string> &srtpSuites() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // Offered in the order most peers expect: the 128-bit counter mode suites first.
        for (const char *name : {"AES_CM_128_HMAC_SHA1_80", "AES_CM_128_HMAC_SHA1_32", "AES_256_CM_HMAC_SHA1_80",
                                 "AES_256_CM_HMAC_SHA1_32", "AEAD_AES_128_GCM", "AEAD_AES_256_GCM"})
            if (const SuiteInfo *suite = findSuite(name); suite && usable(*suite)) out.emplace_back(name);
        return out;
    }();
    return names;
}

bool srtpSuiteSupported(const std::string &suite) {
    for (const auto &name : srtpSuites())
        if (name == suite) return true;
    return false;
}

// Gives an empty string for an unknown suite or when the random generator fails. 46 bytes become
// 64 characters ending in "==", 30 bytes become 40 without padding.
std::string makeSrtpKey(const std::string &name) {
    const SuiteInfo *suite = findSuite(name);
    if (!suite) return {};
    unsigned char key[64];
    if (RAND_bytes(key, static_cast<int>(suite->keyBytes)) != 1) return {};
    unsigned char text[96] = {};
    const int n = EVP_EncodeBlock(text, key, static_cast<int>(suite->keyBytes));
    OPENSSL_cleanse(key, sizeof key);
    std::string out(reinterpret_cast<char *>(text), static_cast<size_t>(n));
    OPENSSL_cleanse(text, sizeof text);
    return out;
}

SrtpContext::~SrtpContext() {
    if (mSession) srtp_dealloc(mSession);
}

bool SrtpContext::init(const std::string &name, const std::string &base64Key, bool outbound) {
    // The old session goes first, so a failed init leaves the context with none rather than with
    // the previous key.
    if (mSession) {
        srtp_dealloc(mSession);
        mSession = nullptr;
    }
    const SuiteInfo *suite = findSuite(name);
    // The length limit protects the buffer below: 88 characters decode to at most 66 bytes, which
    // fit in 72.
    if (!suite || !srtpReady() || base64Key.size() > 88) return false;
    unsigned char key[72] = {};
    const int decoded = EVP_DecodeBlock(key, reinterpret_cast<const unsigned char *>(base64Key.data()),
                                        static_cast<int>(base64Key.size()));
    // EVP_DecodeBlock counts the bytes of the padding characters too.
    const size_t padding = base64Key.size() >= 2 && base64Key[base64Key.size() - 1] == '='
                                   ? (base64Key[base64Key.size() - 2] == '=' ? 2 : 1)
                                   : 0;
    // A 64-character key ending in "==" decodes to 48, less 2 for padding gives the 46 an AES-256
    // counter mode suite needs. The negative result must be tested before the cast to an unsigned
    // type.
    if (decoded < 0 || static_cast<size_t>(decoded) - padding != suite->keyBytes) {
        OPENSSL_cleanse(key, sizeof key);
        return false;
    }
    srtp_policy_t policy;
    std::memset(&policy, 0, sizeof policy);
    suite->rtp(&policy.rtp);
    suite->rtcp(&policy.rtcp);
    policy.key = key;
    policy.ssrc.type = outbound ? ssrc_any_outbound : ssrc_any_inbound;
    // Packets may arrive out of order within this many sequence numbers; older or repeated ones
    // are refused on receipt.
    policy.window_size = 1024;
    // Lets a packet with an already used sequence number be protected again instead of failing.
    policy.allow_repeat_tx = 1;
    const bool ok = srtp_create(&mSession, &policy) == srtp_err_status_ok;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) mSession = nullptr;
    return ok;
}

bool SrtpContext::protectRtp(uint8_t *packet, size_t &size, size_t capacity) {
    // srtp_protect appends the authentication tag in place and is not told the buffer's size, so
    // the room must be checked here.
    if (!mSession || size + MaxTrailer > capacity) return false;
    int length = static_cast<int>(size);
    if (srtp_protect(mSession, packet, &length) != srtp_err_status_ok) return false;
    size = static_cast<size_t>(length);
    return true;
}

bool SrtpContext::protectRtcp(uint8_t *packet, size_t &size, size_t capacity) {
    // RTCP grows by a 4-byte index word as well as the tag.
    if (!mSession || size + MaxTrailer > capacity) return false;
    int length = static_cast<int>(size);
    if (srtp_protect_rtcp(mSession, packet, &length) != srtp_err_status_ok) return false;
    size = static_cast<size_t>(length);
    return true;
}

bool SrtpContext::unprotectRtp(uint8_t *packet, size_t &size) {
    // 12 bytes is the fixed RTP header. On failure size keeps its old value.
    if (!mSession || size < 12) return false;
    int length = static_cast<int>(size);
    if (srtp_unprotect(mSession, packet, &length) != srtp_err_status_ok) return false;
    size = static_cast<size_t>(length);
    return true;
}

bool SrtpContext::unprotectRtcp(uint8_t *packet, size_t &size) {
    // 8 bytes covers the RTCP header and the sender's SSRC.
    if (!mSession || size < 8) return false;
    int length = static_cast<int>(size);
    if (srtp_unprotect_rtcp(mSession, packet, &length) != srtp_err_status_ok) return false;
    size = static_cast<size_t>(length);
    return true;
}

} // namespace talvio
