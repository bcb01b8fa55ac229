#pragma once

// The cryptography of ZRTP (RFC 6189) on OpenSSL: the negotiated hash and its HMAC, the key derivation function and
// s0, AES in CFB mode for the Confirm messages, the key agreements (DH-3072, ECDH P-256, X25519) and the rendering
// of the short authentication string.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvio {

using Bytes = std::vector<uint8_t>;

/// Bytes that are wiped when they go: keys, secrets and the values they are made from.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(size_t size) : mData(size, 0) {}
    SecretBytes(const uint8_t *data, size_t size) : mData(data, data + size) {}
    explicit SecretBytes(const Bytes &bytes) : mData(bytes) {}
    SecretBytes(const SecretBytes &other) : mData(other.mData) {}
    SecretBytes(SecretBytes &&other) noexcept : mData(std::move(other.mData)) {}
    SecretBytes &operator=(const SecretBytes &other);
    SecretBytes &operator=(SecretBytes &&other) noexcept;
    ~SecretBytes() { wipe(); }
    void wipe();
    uint8_t *data() { return mData.data(); }
    const uint8_t *data() const { return mData.data(); }
    size_t size() const { return mData.size(); }
    bool empty() const { return mData.empty(); }
    void resize(size_t size) { mData.resize(size, 0); }
    const std::vector<uint8_t> &bytes() const { return mData; }
    bool operator==(const SecretBytes &other) const;

private:
    std::vector<uint8_t> mData;
};

/// The algorithms of each kind this build takes part in, by their four-character names in the ZRTP messages.
enum class ZrtpHash { S256, S384 };
enum class ZrtpCipher { Aes1, Aes3 };
enum class ZrtpAuthTag { Hs32, Hs80 };
enum class ZrtpKeyAgreement { Dh3k, Ec25, X255 };
enum class ZrtpSasType { B32, B256 };

std::string zrtpName(ZrtpHash value);
std::string zrtpName(ZrtpCipher value);
std::string zrtpName(ZrtpAuthTag value);
std::string zrtpName(ZrtpKeyAgreement value);
std::string zrtpName(ZrtpSasType value);
/// The names the call's statistics give (readable: "SHA-256", "AES-128", "X25519", ...).
std::string zrtpDisplayName(ZrtpHash value);
std::string zrtpDisplayName(ZrtpCipher value);
std::string zrtpDisplayName(ZrtpAuthTag value);
std::string zrtpDisplayName(ZrtpKeyAgreement value);
std::string zrtpDisplayName(ZrtpSasType value);
/// From a four-character name (blanks at the end as the messages write them); false for an unknown one.
bool zrtpParse(const std::string &name, ZrtpHash &out);
bool zrtpParse(const std::string &name, ZrtpCipher &out);
bool zrtpParse(const std::string &name, ZrtpAuthTag &out);
bool zrtpParse(const std::string &name, ZrtpKeyAgreement &out);
bool zrtpParse(const std::string &name, ZrtpSasType &out);

size_t zrtpHashLength(ZrtpHash hash);
size_t zrtpCipherKeyLength(ZrtpCipher cipher);
/// The SRTP suite (the SDES name libsrtp2 is set up with) of a cipher and an authentication tag.
std::string zrtpSrtpSuite(ZrtpCipher cipher, ZrtpAuthTag tag);

/// SHA-256, the implicit hash of the hash chain and of the messages' MACs.
Bytes sha256(const uint8_t *data, size_t size);
inline Bytes sha256(const Bytes &data) { return sha256(data.data(), data.size()); }
Bytes zrtpHashOf(ZrtpHash hash, const uint8_t *data, size_t size);
inline Bytes zrtpHashOf(ZrtpHash hash, const Bytes &data) { return zrtpHashOf(hash, data.data(), data.size()); }
/// HMAC with the hash; the full length of the hash.
SecretBytes zrtpHmac(ZrtpHash hash, const uint8_t *key, size_t keySize, const uint8_t *data, size_t size);
/// The ZRTP key derivation function (RFC 6189, 4.5.1): HMAC(KI, 1 || Label || 0x00 || Context || L), cut to L bits.
SecretBytes zrtpKdf(ZrtpHash hash, const SecretBytes &ki, const std::string &label, const Bytes &context, size_t bits);
/// s0 of a Diffie-Hellman exchange (RFC 6189, 4.4.1.4): hash(1 || DHResult || "ZRTP-HMAC-KDF" || ZIDi || ZIDr ||
/// total_hash || len(s1) || s1 || len(s2) || s2 || len(s3) || s3), a missing secret counted as length 0.
SecretBytes zrtpS0(ZrtpHash hash, const SecretBytes &dhResult, const Bytes &zidi, const Bytes &zidr,
                   const Bytes &totalHash, const SecretBytes &s1, const SecretBytes &s2, const SecretBytes &s3);
/// AES in 128-bit cipher feedback mode with the key (16 or 32 bytes) and a 16-byte IV. false on failure.
bool zrtpAesCfb(const SecretBytes &key, const uint8_t *iv, const uint8_t *in, size_t size, uint8_t *out, bool encrypt);
/// Random bytes from the system's source; false when none could be had.
bool zrtpRandom(uint8_t *out, size_t size);

/// One side of a key agreement: a fresh private key and its public value as ZRTP writes it (DH: the value big-endian
/// on the length of the prime; P-256: x || y; X25519: the 32 bytes).
class ZrtpKeyPair {
public:
    static std::unique_ptr<ZrtpKeyPair> generate(ZrtpKeyAgreement type);
    /// A key pair of a known private key, for the known-answer tests (DH: the exponent; P-256 and X25519: the
    /// scalar), big-endian for DH and P-256.
    static std::unique_ptr<ZrtpKeyPair> fromPrivate(ZrtpKeyAgreement type, const Bytes &privateKey);
    virtual ~ZrtpKeyPair() = default;
    ZrtpKeyAgreement type() const { return mType; }
    const Bytes &publicValue() const { return mPublic; }
    /// The shared secret (DHResult) with the peer's public value; false for a value that is not one (out of range,
    /// not on the curve, a small-order point).
    virtual bool agree(const Bytes &peerPublic, SecretBytes &result) const = 0;
    static size_t publicLength(ZrtpKeyAgreement type);

protected:
    explicit ZrtpKeyPair(ZrtpKeyAgreement type) : mType(type) {}
    ZrtpKeyAgreement mType;
    Bytes mPublic;
};

/// The short authentication string of the SAS value (the leftmost 32 bits of sashash): four base32 characters
/// (z-base-32, shown in capitals) or two words of the PGP word list, joined by a colon.
std::string zrtpSasText(ZrtpSasType type, uint32_t sasValue);
/// Its two halves: what the initiator reads out (first) and what the responder reads out (second).
void zrtpSasHalves(ZrtpSasType type, uint32_t sasValue, std::string &first, std::string &second);
/// A random half of the same form (a decoy for the choice of the other party's half); responderHalf: the second
/// half's form (the odd list of words).
std::string zrtpRandomSasHalf(ZrtpSasType type, bool responderHalf);
/// The PGP word list (two 256-word lists: even positions of a text, odd ones).
const char *zrtpPgpWord(uint8_t value, bool odd);

} // namespace talvio
