/*
 * Runs a DTLS handshake over a media stream's own datagrams and turns its result into SRTP keys.
 * begin() sets up one association, or two when RTCP travels separately; receive() and poll() then
 * drive each through step(), and flush() hands what OpenSSL wrote to the sender. When a handshake
 * completes, finished() checks the peer's certificate against the expected fingerprint before it
 * exports keys, which the caller collects with takeKeys(). One failure in any association ends the
 * whole exchange for good. Only the status has a lock, so the other calls must not overlap.
 */
#include "media/dtls_srtp.hh"
#include "media/srtp_context.hh"
#include "talvio/logging.hh"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/srtp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace talvio {

namespace {

constexpr long LinkMtu = 1200; // datagrams that pass every path, with room for the IP and UDP headers
// Counted from begin(), so on the server side it includes the wait for the client's first
// datagram.
constexpr auto HandshakeLimit = std::chrono::seconds(20);

struct HashName {
    const char *name;
    const EVP_MD *(*md)();
};
const HashName FingerprintHashes[] = {
        {"sha-1", EVP_sha1},     {"sha-224", EVP_sha224}, {"sha-256", EVP_sha256},
        {"sha-384", EVP_sha384}, {"sha-512", EVP_sha512},
};

// "<hash> AB:CD:..." into the hash and the digest; false when unreadable or of a hash we do not check.
bool readFingerprint(const std::string &value, const EVP_MD *&md, std::vector<uint8_t> &digest) {
    // Splits at the first space: without one there is no hash name, and a second space would fail
    // as a hex digit.
    const auto space = value.find(' ');
    if (space == std::string::npos) return false;
    std::string name = value.substr(0, space);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    md = nullptr;
    for (const auto &hash : FingerprintHashes)
        if (name == hash.name) md = hash.md();
    if (!md) return false;
    std::string hex = value.substr(space + 1);
    while (!hex.empty() && std::isspace(static_cast<unsigned char>(hex.back())))
        hex.pop_back();
    // Each turn takes two hex digits and then a colon unless the text ends: "4A:0F" gives 4 * 16 +
    // 10 = 74, then 15. Either letter case is read; an odd digit or another separator fails.
    digest.clear();
    for (size_t i = 0; i < hex.size();) {
        auto digit = [](char c) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        if (i + 1 >= hex.size() || digit(hex[i]) < 0 || digit(hex[i + 1]) < 0) return false;
        digest.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
        i += 2;
        if (i < hex.size() && hex[i++] != ':') return false;
    }
    // A digest cut short or empty fails here: sha-256 needs exactly 32 bytes, sha-1 needs 20.
    return digest.size() == static_cast<size_t>(EVP_MD_get_size(md));
}

// Writes the form that readFingerprint reads: the byte 0x4A comes out as "4A", with colons between
// bytes but none at the end. Empty when the digest fails, which create() takes as failure.
std::string fingerprintOf(X509 *certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "sha-256 ";
    for (unsigned int i = 0; i < length; ++i) {
        if (i) out += ':';
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

struct Profile {
    unsigned long id;
    const char *name;  // as OpenSSL knows it
    const char *suite; // as SDES and libsrtp2 know it
    size_t keyLength, saltLength;
};
// The order is the order of preference in which begin() offers the profiles. The key and salt
// lengths must be those of the profile, since finished() cuts the exported bytes by them.
const Profile Profiles[] = {
        {SRTP_AEAD_AES_256_GCM, "SRTP_AEAD_AES_256_GCM", "AEAD_AES_256_GCM", 32, 12},
        {SRTP_AEAD_AES_128_GCM, "SRTP_AEAD_AES_128_GCM", "AEAD_AES_128_GCM", 16, 12},
        {SRTP_AES128_CM_SHA1_80, "SRTP_AES128_CM_SHA1_80", "AES_CM_128_HMAC_SHA1_80", 16, 14},
        {SRTP_AES128_CM_SHA1_32, "SRTP_AES128_CM_SHA1_32", "AES_CM_128_HMAC_SHA1_32", 16, 14},
};

// Takes the oldest queued error, then empties the queue so that leftovers are not mistaken for the
// reason of a later failure.
std::string sslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return "no reason given";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// The datagrams a handshake writes: one per write, in order, taken by DtlsSrtp::flush. The DTLS layer writes each
// datagram in one call, so that a flight is never glued into one oversized datagram.
int outWrite(BIO *bio, const char *data, int size);
long outControl(BIO *bio, int command, long, void *) {
    switch (command) {
        // OpenSSL flushes at the end of a flight and takes a result of 0 or less as a write not
        // finished. Nothing is buffered here, so success is the true answer.
        case BIO_CTRL_FLUSH:
            return 1;
        case BIO_CTRL_DGRAM_QUERY_MTU:
            return LinkMtu;
        default:
            return 0;
    }
}
int outCreate(BIO *bio) {
    // OpenSSL refuses to write to a BIO not marked as initialised. The association is attached
    // later, by begin().
    BIO_set_init(bio, 1);
    return 1;
}

BIO_METHOD *outMethod() {
    // Made once, on first use, and shared by the BIOs of all associations; it must outlive them,
    // so it is kept for the life of the process.
    static BIO_METHOD *method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "talvio DTLS datagrams");
        BIO_meth_set_write(m, outWrite);
        BIO_meth_set_ctrl(m, outControl);
        BIO_meth_set_create(m, outCreate);
        return m;
    }();
    return method;
}

int acceptAnyCertificate(int, X509_STORE_CTX *) {
    // Peers' certificates are self-signed: the peer is known by the fingerprint of its session description, which
    // is compared once the handshake is over and before any key is used.
    return 1;
}

} // namespace

// One handshake and its keys. The output BIO holds a plain pointer to this object, so its address
// must not change while ssl lives; mAssociations therefore stores it by unique_ptr.
struct DtlsSrtp::Association {
    Component component = Component::Rtp;
    SSL *ssl = nullptr;
    BIO *in = nullptr; // what the peer sent, one datagram at a time
    std::vector<std::vector<uint8_t>> out;
    // Set when OpenSSL reports the handshake complete, before the fingerprint is checked; it does
    // not by itself mean that the keys may be used.
    bool done = false;
    bool keysTaken = false;
    SrtpKeys keys;
    ~Association() {
        if (ssl) SSL_free(ssl); // frees both BIOs
    }
};

namespace {
int outWrite(BIO *bio, const char *data, int size) {
    auto *association = static_cast<DtlsSrtp::Association *>(BIO_get_data(bio));
    // Reports the full size even with no association attached, so OpenSSL sees a sent datagram
    // rather than an error to retry.
    if (!association || size <= 0) return size;
    association->out.emplace_back(data, data + size);
    return size;
}
} // namespace

// ------------------------------------------------------------------------------------------------------------
// DtlsIdentity

std::shared_ptr<DtlsIdentity> DtlsIdentity::create() {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<DtlsIdentity> identity(new DtlsIdentity);
    identity->mKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509 *certificate = X509_new();
    // Key and certificate are stored at once, so each early return below frees them through the
    // destructor.
    identity->mCertificate = certificate;
    if (!identity->mKey || !certificate) return nullptr;
    uint8_t serial[8];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear, the serial number fits in eight DER bytes without a leading zero
    // byte for the sign.
    serial[0] &= 0x7F;
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    X509_NAME *name = X509_NAME_new();
    // Version 2 means X.509 v3, as the field counts from zero. The validity begins a day back, so
    // that a peer whose clock is some hours slow does not see a certificate from the future.
    // Subject and issuer are the same name, as the certificate signs itself, and signing comes
    // last because the signature covers all the fields set before it.
    const bool ok = number && name && X509_set_version(certificate, 2) == 1 &&
                    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) &&
                    X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600) &&
                    X509_gmtime_adj(X509_getm_notAfter(certificate), 365L * 24 * 3600) &&
                    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                               reinterpret_cast<const unsigned char *>("talvio"), -1, -1, 0) == 1 &&
                    X509_set_subject_name(certificate, name) == 1 && X509_set_issuer_name(certificate, name) == 1 &&
                    X509_set_pubkey(certificate, identity->mKey) == 1 &&
                    X509_sign(certificate, identity->mKey, EVP_sha256()) > 0;
    // The certificate keeps copies of both, so they are freed here whether or not the steps above
    // succeeded.
    BN_free(number);
    X509_NAME_free(name);
    if (!ok) return nullptr;
    // Taken after signing: the digest covers the whole encoded certificate, signature included.
    identity->mFingerprint = fingerprintOf(certificate);
    return identity->mFingerprint.empty() ? nullptr : identity;
}

DtlsIdentity::~DtlsIdentity() {
    X509_free(mCertificate);
    EVP_PKEY_free(mKey);
}

// Uses the same parser as finished(), so a value accepted here is not refused there as unreadable.
bool dtlsFingerprintUsable(const std::string &value) {
    const EVP_MD *md = nullptr;
    std::vector<uint8_t> digest;
    return readFingerprint(value, md, digest);
}

// ------------------------------------------------------------------------------------------------------------
// DtlsSrtp

DtlsSrtp::DtlsSrtp(std::shared_ptr<DtlsIdentity> identity, bool client, std::string peerFingerprint,
                   bool rtcpSeparately)
    : mIdentity(std::move(identity)), mClient(client), mPeerFingerprint(std::move(peerFingerprint)),
      mRtcpSeparately(rtcpSeparately) {}

DtlsSrtp::~DtlsSrtp() {
    // The SSL objects go first, then this object's reference to the context they were made from.
    mAssociations.clear();
    if (mContext) SSL_CTX_free(static_cast<SSL_CTX *>(mContext));
}

DtlsSrtp::Status DtlsSrtp::status() const {
    std::lock_guard lock(mStatusMutex);
    return mStatus;
}

// Applies the change and raises the version under the lock, then wakes the owner with the lock
// released, so that the callback can call status() without a deadlock.
void DtlsSrtp::updateStatus(const std::function<void(Status &)> &change) {
    {
        std::lock_guard lock(mStatusMutex);
        change(mStatus);
        ++mStatus.version;
    }
    if (mWake) mWake();
}

void DtlsSrtp::fail(const std::string &reason) {
    // The first reason stays. Nothing resets mFailed: from then on receive(), poll() and step() do
    // nothing, and takeKeys() and mediaMaySend() answer false.
    if (mFailed) return;
    mFailed = true;
    log::warning("DTLS-SRTP: " + reason);
    updateStatus([&](Status &s) {
        s.state = Status::State::Failed;
        s.error = reason;
    });
}

void DtlsSrtp::begin(uint32_t, Sender send, std::function<void()> wake) {
    if (mBegun) return;
    mBegun = true;
    // Stored before anything can fail, so that even a failure in this method reaches the owner
    // through mWake.
    mSend = std::move(send);
    mWake = std::move(wake);
    mStarted = std::chrono::steady_clock::now();
    if (!mIdentity) return fail("no certificate");
    SSL_CTX *context = SSL_CTX_new(DTLS_method());
    mContext = context;
    std::string profiles;
    for (const auto &profile : Profiles)
        if (srtpSuiteSupported(profile.suite)) profiles += std::string(profiles.empty() ? "" : ":") + profile.name;
    // An empty profile list is refused before OpenSSL is given it; without SRTP profiles a
    // handshake could complete and yield no usable keys.
    if (!context || SSL_CTX_set_min_proto_version(context, DTLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(context, mIdentity->certificate()) != 1 ||
        SSL_CTX_use_PrivateKey(context, mIdentity->key()) != 1 || profiles.empty() ||
        SSL_CTX_set_tlsext_use_srtp(context, profiles.c_str()) != 0) // 0 is success here
        return fail("the DTLS context cannot be made: " + sslError());
    // SSL_VERIFY_PEER makes the server side ask for a certificate, and the second flag fails the
    // handshake of a client that sends none. Without them finished() would have nothing to compare
    // when this side is the server.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, acceptAnyCertificate);
    // RTP must come first: mediaMaySend() looks at the front association.
    for (Component component : {Component::Rtp, Component::Rtcp}) {
        if (component == Component::Rtcp && !mRtcpSeparately) break;
        auto association = std::make_unique<Association>();
        association->component = component;
        association->ssl = SSL_new(context);
        association->in = BIO_new(BIO_s_mem());
        BIO *out = BIO_new(outMethod());
        if (!association->ssl || !association->in || !out) {
            // Until SSL_set_bio hands them over, the BIOs do not belong to the SSL object and must
            // be freed by hand; the SSL object itself goes with the association.
            BIO_free(association->in);
            BIO_free(out);
            association->in = nullptr;
            return fail("the DTLS association cannot be made: " + sslError());
        }
        BIO_set_data(out, association.get());
        BIO_set_mem_eof_return(association->in, -1); // no data yet: try again later
        SSL_set_bio(association->ssl, association->in, out);
        // Fixes the datagram size at LinkMtu instead of letting OpenSSL work it out from the BIO;
        // larger handshake messages are split into fragments.
        SSL_set_options(association->ssl, SSL_OP_NO_QUERY_MTU);
        DTLS_set_link_mtu(association->ssl, LinkMtu);
        if (mClient)
            SSL_set_connect_state(association->ssl);
        else
            SSL_set_accept_state(association->ssl);
        mAssociations.push_back(std::move(association));
    }
    // The client's first flight goes at once; the server waits for it.
    if (mClient)
        for (auto &association : mAssociations)
            step(*association);
}

bool DtlsSrtp::claims(Component, const uint8_t *data, size_t size) const {
    // DTLS records start with a content type of 20 to 63 (RFC 7983); RTP and RTCP with 128 to 191.
    return size >= 13 && data[0] >= 20 && data[0] <= 63;
}

void DtlsSrtp::receive(Component component, const uint8_t *data, size_t size) {
    if (!mBegun || mFailed) return;
    for (auto &association : mAssociations) {
        if (association->component != component) continue;
        // The memory BIO is a plain run of bytes without datagram borders, so each datagram is
        // consumed by step() before the next is written.
        BIO_write(association->in, data, static_cast<int>(size));
        step(*association);
        return;
    }
}

// Moves one association on as far as the input allows, then sends what OpenSSL wrote. A handshake
// waiting for more data is no failure. The flush at the end also runs after finished(), because
// the last flight may still be waiting in the queue.
void DtlsSrtp::step(Association &association) {
    if (mFailed) return;
    if (!association.done) {
        const int result = SSL_do_handshake(association.ssl);
        if (result == 1) {
            association.done = true;
            finished(association);
        } else {
            const int error = SSL_get_error(association.ssl, result);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                flush(association); // an alert, if any, tells the peer
                return fail("the DTLS handshake failed: " + sslError());
            }
        }
    } else {
        // After the handshake: the peer's retransmitted last flight (answered by the stack) or an alert.
        uint8_t buffer[2048];
        for (;;) {
            const int n = SSL_read(association.ssl, buffer, sizeof buffer);
            if (n > 0) continue; // application data: none is expected on a media path
            const int error = SSL_get_error(association.ssl, n);
            if (error == SSL_ERROR_ZERO_RETURN) log::message("DTLS-SRTP: the peer closed the DTLS association");
            // SSL_get_error also looks at the thread's error queue, so an entry left here could
            // make a later call report a failure that is not its own.
            ERR_clear_error();
            break;
        }
    }
    flush(association);
}

void DtlsSrtp::flush(Association &association) {
    // The queue is emptied before the first send, so no datagram goes out twice if the sender
    // leads back here.
    auto datagrams = std::move(association.out);
    association.out.clear();
    if (!mSend) return;
    for (const auto &datagram : datagrams)
        mSend(association.component, datagram.data(), datagram.size());
}

void DtlsSrtp::finished(Association &association) {
    // The peer must be the one its session description named.
    const EVP_MD *md = nullptr;
    std::vector<uint8_t> expected;
    // The fingerprint also decides which hash the certificate is digested with.
    if (!readFingerprint(mPeerFingerprint, md, expected)) return fail("the peer's fingerprint cannot be read");
    X509 *certificate = SSL_get1_peer_certificate(association.ssl);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The lengths are compared first, so the comparison of the bytes stays inside both buffers.
    const bool match = certificate && X509_digest(certificate, md, digest, &length) == 1 && length == expected.size() &&
                       CRYPTO_memcmp(digest, expected.data(), length) == 0;
    X509_free(certificate);
    if (!match) return fail("the peer's certificate does not match the fingerprint of its session description");
    const SRTP_PROTECTION_PROFILE *selected = SSL_get_selected_srtp_profile(association.ssl);
    const Profile *profile = nullptr;
    for (const auto &p : Profiles)
        if (selected && selected->id == p.id) profile = &p;
    if (!profile) return fail("no SRTP profile was agreed");
    // client key, server key, client salt, server salt (RFC 5764, 4.2).
    const size_t k = profile->keyLength, s = profile->saltLength;
    // For a 16-byte key and 14-byte salt this is 60 bytes: client key at 0, server key at 16,
    // client salt at 32, server salt at 46.
    std::vector<uint8_t> material(2 * (k + s));
    static const char label[] = "EXTRACTOR-dtls_srtp";
    // The label goes in without its terminating zero, as both ends must feed the same bytes to the
    // exporter to get the same keys.
    if (SSL_export_keying_material(association.ssl, material.data(), material.size(), label, sizeof label - 1, nullptr,
                                   0, 0) != 1)
        return fail("the SRTP keys cannot be exported: " + sslError());
    const std::string clientKey = srtpKeyText(material.data(), k, material.data() + 2 * k, s);
    const std::string serverKey = srtpKeyText(material.data() + k, k, material.data() + 2 * k + s, s);
    OPENSSL_cleanse(material.data(), material.size());
    association.keys.suite = profile->suite;
    // Each side protects with its own role's key and opens with the other's, so what one end sends
    // with is what the other receives with.
    association.keys.sendKey = mClient ? clientKey : serverKey;
    association.keys.receiveKey = mClient ? serverKey : clientKey;
    for (const std::string *text : {&clientKey, &serverKey})
        OPENSSL_cleanse(const_cast<char *>(text->data()), text->size());
    // Only RTP sets the reported state to Secure; a separate RTCP association leaves the status
    // alone and just has its keys ready for takeKeys().
    if (association.component == Component::Rtp) {
        const std::string suite = profile->suite;
        updateStatus([&](Status &st) {
            st.state = Status::State::Secure;
            st.suite = suite;
        });
    }
}

void DtlsSrtp::poll() {
    if (!mBegun || mFailed) return;
    bool pending = false;
    for (auto &association : mAssociations) {
        if (association->done) continue;
        pending = true;
        timeval left{};
        // The result 1 means that a retransmission timer runs, and a time left of zero that it has
        // expired. OpenSSL then writes the last flight again, which flush() sends. Without regular
        // calls to poll() a lost datagram would not be repeated.
        if (DTLSv1_get_timeout(association->ssl, &left) == 1 && left.tv_sec == 0 && left.tv_usec == 0) {
            if (DTLSv1_handle_timeout(association->ssl) < 0) return fail("the DTLS handshake timed out");
            flush(*association);
        }
    }
    // One unfinished association is enough to fail the exchange, even when the other is done.
    if (pending && std::chrono::steady_clock::now() - mStarted > HandshakeLimit)
        fail("the DTLS handshake did not finish");
}

// Gives one set of keys per call, so callers repeat until false. With a single association, the
// first call gives the RTP keys, the second the same keys for RTCP, the third false.
bool DtlsSrtp::takeKeys(Component &component, SrtpKeys &keys) {
    if (mFailed) return false;
    for (auto &association : mAssociations) {
        if (!association->done || association->keysTaken || association->keys.suite.empty()) continue;
        association->keysTaken = true;
        component = association->component;
        keys = association->keys;
        association->keys.wipe();
        // Without an association of its own, RTCP takes the keys of RTP (given a second time below).
        if (!mRtcpSeparately && component == Component::Rtp) {
            mRtcpKeysPending = keys;
        }
        return true;
    }
    if (!mRtcpKeysPending.suite.empty()) {
        component = Component::Rtcp;
        keys = mRtcpKeysPending;
        mRtcpKeysPending.wipe();
        // A non-empty suite marks keys as pending, so clearing it stops them from being handed out
        // again.
        mRtcpKeysPending.suite.clear();
        return true;
    }
    return false;
}

bool DtlsSrtp::mediaMaySend() const {
    if (mFailed || mAssociations.empty()) return false;
    // The handshake being done is not enough: the caller must also have taken the RTP keys.
    return mAssociations.front()->done && mAssociations.front()->keysTaken;
}

} // namespace talvio
