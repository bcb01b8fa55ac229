/*
 * Supplies the cryptographic building blocks of ZRTP on top of OpenSSL, together with the
 * algorithm names used in its messages. A key pair comes from generate() or fromPrivate(), which
 * fill in its public value; agree() then turns the peer's public value into the shared result.
 * zrtpS0() hashes such a result with the ZIDs, the message hash and the retained secrets, and
 * zrtpKdf() derives keys of a wanted length from a secret. Failures show as false, a null pointer
 * or an empty buffer, never as an exception of their own, so callers have to check.
 */
#include "media/zrtp_crypto.hh"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/obj_mac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace talvio {

// ------------------------------------------------------------------------------------------------------------
// SecretBytes

SecretBytes &SecretBytes::operator=(const SecretBytes &other) {
    // Without this test, assigning an object to itself would wipe the source before it is copied.
    if (this != &other) {
        wipe();
        mData = other.mData;
    }
    return *this;
}

SecretBytes &SecretBytes::operator=(SecretBytes &&other) noexcept {
    if (this != &other) {
        // The old bytes are overwritten first, because the vector's move assignment may release
        // that buffer as it is.
        wipe();
        mData = std::move(other.mData);
    }
    return *this;
}

void SecretBytes::wipe() {
    // Has to come before clear(), which sets the size to 0 and would leave nothing to overwrite.
    // Unlike a plain memset, OPENSSL_cleanse is not optimised away.
    if (!mData.empty()) OPENSSL_cleanse(mData.data(), mData.size());
    mData.clear();
}

bool SecretBytes::operator==(const SecretBytes &other) const {
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // reveal how many bytes match. Only the length is compared openly. Two empty values are equal,
    // and their possibly null pointers are not passed on.
    return mData.size() == other.mData.size() &&
           (mData.empty() || CRYPTO_memcmp(mData.data(), other.mData.data(), mData.size()) == 0);
}

// ------------------------------------------------------------------------------------------------------------
// Names

namespace {

// name is the four-character form used in the messages, display the one for people.
template <class T> struct NameEntry {
    T value;
    const char *name;
    const char *display;
};

const NameEntry<ZrtpHash> HashNames[] = {{ZrtpHash::S256, "S256", "SHA-256"}, {ZrtpHash::S384, "S384", "SHA-384"}};
const NameEntry<ZrtpCipher> CipherNames[] = {{ZrtpCipher::Aes1, "AES1", "AES-128"},
                                             {ZrtpCipher::Aes3, "AES3", "AES-256"}};
const NameEntry<ZrtpAuthTag> AuthNames[] = {{ZrtpAuthTag::Hs32, "HS32", "HMAC-SHA1-32"},
                                            {ZrtpAuthTag::Hs80, "HS80", "HMAC-SHA1-80"}};
const NameEntry<ZrtpKeyAgreement> KeyNames[] = {{ZrtpKeyAgreement::Dh3k, "DH3k", "DH-3072"},
                                                {ZrtpKeyAgreement::Ec25, "EC25", "ECDH P-256"},
                                                {ZrtpKeyAgreement::X255, "X255", "X25519"}};
// The blank in "B32 " belongs to the name: parseName() pads its input to four characters before
// comparing.
const NameEntry<ZrtpSasType> SasNames[] = {{ZrtpSasType::B32, "B32 ", "Base32"},
                                           {ZrtpSasType::B256, "B256", "PGP word list"}};

// A value missing from the table gives an empty string.
template <class T, size_t N> std::string nameOf(const NameEntry<T> (&table)[N], T value, bool display) {
    for (const auto &entry : table)
        if (entry.value == value) return display ? entry.display : entry.name;
    return {};
}

// Takes the name by value because it pads its own copy: "B32" becomes "B32 " and matches the
// table. out is untouched when nothing matches.
template <class T, size_t N> bool parseName(const NameEntry<T> (&table)[N], std::string name, T &out) {
    // The messages pad names of fewer than four characters with blanks.
    name.resize(4, ' ');
    for (const auto &entry : table)
        if (name == entry.name) {
            out = entry.value;
            return true;
        }
    return false;
}

const EVP_MD *digestOf(ZrtpHash hash) { return hash == ZrtpHash::S384 ? EVP_sha384() : EVP_sha256(); }

// Appends the value in network byte order: 256 becomes 00 00 01 00. Both ends hash these bytes, so
// the order must not depend on the machine.
void putWord(Bytes &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

} // namespace

std::string zrtpName(ZrtpHash value) { return nameOf(HashNames, value, false); }
std::string zrtpName(ZrtpCipher value) { return nameOf(CipherNames, value, false); }
std::string zrtpName(ZrtpAuthTag value) { return nameOf(AuthNames, value, false); }
std::string zrtpName(ZrtpKeyAgreement value) { return nameOf(KeyNames, value, false); }
std::string zrtpName(ZrtpSasType value) { return nameOf(SasNames, value, false); }
std::string zrtpDisplayName(ZrtpHash value) { return nameOf(HashNames, value, true); }
std::string zrtpDisplayName(ZrtpCipher value) { return nameOf(CipherNames, value, true); }
std::string zrtpDisplayName(ZrtpAuthTag value) { return nameOf(AuthNames, value, true); }
std::string zrtpDisplayName(ZrtpKeyAgreement value) { return nameOf(KeyNames, value, true); }
std::string zrtpDisplayName(ZrtpSasType value) { return nameOf(SasNames, value, true); }
bool zrtpParse(const std::string &name, ZrtpHash &out) { return parseName(HashNames, name, out); }
bool zrtpParse(const std::string &name, ZrtpCipher &out) { return parseName(CipherNames, name, out); }
bool zrtpParse(const std::string &name, ZrtpAuthTag &out) { return parseName(AuthNames, name, out); }
bool zrtpParse(const std::string &name, ZrtpKeyAgreement &out) { return parseName(KeyNames, name, out); }
bool zrtpParse(const std::string &name, ZrtpSasType &out) { return parseName(SasNames, name, out); }

// In bytes, as is the cipher key length below; zrtpKdf() takes its length in bits.
size_t zrtpHashLength(ZrtpHash hash) { return hash == ZrtpHash::S384 ? 48 : 32; }
size_t zrtpCipherKeyLength(ZrtpCipher cipher) { return cipher == ZrtpCipher::Aes3 ? 32 : 16; }

// These are the registered SRTP suite names, and their word order really differs: AES_256_CM for
// the long key but AES_CM_128 for the short one.
std::string zrtpSrtpSuite(ZrtpCipher cipher, ZrtpAuthTag tag) {
    const bool tag32 = tag == ZrtpAuthTag::Hs32;
    if (cipher == ZrtpCipher::Aes3) return tag32 ? "AES_256_CM_HMAC_SHA1_32" : "AES_256_CM_HMAC_SHA1_80";
    return tag32 ? "AES_CM_128_HMAC_SHA1_32" : "AES_CM_128_HMAC_SHA1_80";
}

// ------------------------------------------------------------------------------------------------------------
// Hashes, MACs, key derivation

Bytes sha256(const uint8_t *data, size_t size) { return zrtpHashOf(ZrtpHash::S256, data, size); }

Bytes zrtpHashOf(ZrtpHash hash, const uint8_t *data, size_t size) {
    // Room for the longest digest OpenSSL knows, cut afterwards to the real length of 32 or 48
    // bytes. An empty result means failure.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data, size, out.data(), &length, digestOf(hash), nullptr) != 1) return {};
    out.resize(length);
    return out;
}

SecretBytes zrtpHmac(ZrtpHash hash, const uint8_t *key, size_t keySize, const uint8_t *data, size_t size) {
    SecretBytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // An empty key or message may arrive as a null pointer. It is replaced by the address of this
    // byte while the size stays 0, so a null pointer is acceptable only together with size 0.
    static const uint8_t empty = 0;
    if (!HMAC(digestOf(hash), key ? key : &empty, static_cast<int>(keySize), data ? data : &empty, size, out.data(),
              &length))
        return {};
    out.resize(length);
    return out;
}

// Computes HMAC(ki, 1 || label || 00 || context || bits). The zero byte separates label and
// context, and the length is part of the input, so asking for 128 or 256 bits under one label
// gives unrelated keys.
SecretBytes zrtpKdf(ZrtpHash hash, const SecretBytes &ki, const std::string &label, const Bytes &context, size_t bits) {
    Bytes input;
    putWord(input, 1);
    input.insert(input.end(), label.begin(), label.end());
    input.push_back(0);
    input.insert(input.end(), context.begin(), context.end());
    putWord(input, static_cast<uint32_t>(bits));
    SecretBytes out = zrtpHmac(hash, ki.data(), ki.size(), input.data(), input.size());
    // Only one HMAC block is made, which limits the output to the hash length. With S256, 128 bits
    // are cut from the 32-byte block to 16 bytes, while 384 bits exceed its 256 and give an empty
    // result. A failed HMAC ends here too.
    if (out.size() * 8 < bits) return {};
    // Rounds down to whole bytes, so bits should be a multiple of 8.
    out.resize(bits / 8);
    return out;
}

// Both ends must feed exactly the same bytes in the same order, so zidi is the initiator's ZID and
// zidr the responder's, whichever of them is ours. This step is a plain hash, not an HMAC.
SecretBytes zrtpS0(ZrtpHash hash, const SecretBytes &dhResult, const Bytes &zidi, const Bytes &zidr,
                   const Bytes &totalHash, const SecretBytes &s1, const SecretBytes &s2, const SecretBytes &s3) {
    Bytes all;
    putWord(all, 1);
    all.insert(all.end(), dhResult.bytes().begin(), dhResult.bytes().end());
    static const char kdf[] = "ZRTP-HMAC-KDF";
    // The terminating zero of the literal is left out; 13 characters go into the hash.
    all.insert(all.end(), kdf, kdf + sizeof kdf - 1);
    all.insert(all.end(), zidi.begin(), zidi.end());
    all.insert(all.end(), zidr.begin(), zidr.end());
    all.insert(all.end(), totalHash.begin(), totalHash.end());
    // Each secret is preceded by its length, so bytes cannot slide from one into the next
    // unnoticed. An absent secret adds just the length 0: with all three absent, twelve zero bytes
    // are appended.
    for (const SecretBytes *secret : {&s1, &s2, &s3}) {
        Bytes length;
        putWord(length, static_cast<uint32_t>(secret->size()));
        all.insert(all.end(), length.begin(), length.end());
        all.insert(all.end(), secret->bytes().begin(), secret->bytes().end());
    }
    SecretBytes out(zrtpHashOf(hash, all.data(), all.size()));
    OPENSSL_cleanse(all.data(), all.size());
    return out;
}

// The key length selects AES-256 or AES-128; any other length, an empty key included, is refused.
// CFB needs no padding, so out receives exactly size bytes and must have room for them. iv must
// point to 16 bytes.
bool zrtpAesCfb(const SecretBytes &key, const uint8_t *iv, const uint8_t *in, size_t size, uint8_t *out, bool encrypt) {
    const EVP_CIPHER *cipher = key.size() == 32   ? EVP_aes_256_cfb128()
                               : key.size() == 16 ? EVP_aes_128_cfb128()
                                                  : nullptr;
    if (!cipher) return false;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    int length = 0, final = 0;
    // The chain stops at the first failing call, and the context is freed on either outcome.
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx, out, &length, in, static_cast<int>(size)) == 1 &&
                    EVP_CipherFinal_ex(ctx, out + length, &final) == 1 && static_cast<size_t>(length + final) == size;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// RAND_bytes can also return -1, so the result is compared with 1 instead of being tested for
// non-zero.
bool zrtpRandom(uint8_t *out, size_t size) { return RAND_bytes(out, static_cast<int>(size)) == 1; }

// ------------------------------------------------------------------------------------------------------------
// Key agreements

namespace {

using BnPtr = std::unique_ptr<BIGNUM, void (*)(BIGNUM *)>;
// For private keys and shared results: allocated from OpenSSL's secure heap where one is set up,
// and overwritten when freed. plainBn() is for public numbers.
BnPtr secureBn() { return BnPtr(BN_secure_new(), BN_clear_free); }
// Takes over the number it is given or allocates a new one. Either can end up null, which the
// callers test before use.
BnPtr plainBn(BIGNUM *bn = nullptr) { return BnPtr(bn ? bn : BN_new(), BN_free); }

// Diffie-Hellman in the 3072-bit MODP group of RFC 3526, generator 2.
class DhKeyPair : public ZrtpKeyPair {
public:
    // 3072 bits in bytes, the fixed size of public values and results alike.
    static constexpr size_t Length = 384;
    DhKeyPair() : ZrtpKeyPair(ZrtpKeyAgreement::Dh3k) {}

    // Computes the public value 2^x mod p. A null privateKey means a random exponent x; otherwise
    // the bytes are read as a big-endian number.
    bool init(const Bytes *privateKey) {
        // Both numbers are allocated by the member initialisers, which cannot report a failure
        // themselves.
        if (!mPrime || !mPrivate) return false;
        if (privateKey) {
            if (!BN_bin2bn(privateKey->data(), static_cast<int>(privateKey->size()), mPrivate.get())) return false;
        } else if (BN_priv_rand(mPrivate.get(), 512, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) != 1) {
            // A 512-bit exponent: twice the strength of the largest cipher key.
            return false;
        }
        auto generator = plainBn();
        auto value = plainBn();
        BN_CTX *ctx = BN_CTX_new();
        const bool ok = ctx && generator && value && BN_set_word(generator.get(), 2) == 1 &&
                        BN_mod_exp_mont_consttime(value.get(), generator.get(), mPrivate.get(), mPrime.get(), ctx,
                                                  nullptr) == 1;
        BN_CTX_free(ctx);
        if (!ok) return false;
        mPublic.assign(Length, 0);
        // Pads with leading zeros. About one value in 256 starts with a zero byte, and without
        // padding it would come out shorter than the 384 bytes the peer expects.
        return BN_bn2binpad(value.get(), mPublic.data(), Length) == static_cast<int>(Length);
    }

    bool agree(const Bytes &peerPublic, SecretBytes &result) const override {
        if (peerPublic.size() != Length) return false;
        auto peer = plainBn();
        auto limit = plainBn();
        auto shared = secureBn();
        BN_CTX *ctx = BN_CTX_new();
        // Each step runs only if all before it succeeded, so a failed allocation is never used and
        // the context is still freed in one place. limit becomes p - 1; with a toy prime of 23 it
        // would be 22, and the values 2 to 21 would pass the check below.
        bool ok = ctx && peer && limit && shared &&
                  BN_bin2bn(peerPublic.data(), static_cast<int>(Length), peer.get()) &&
                  BN_sub(limit.get(), mPrime.get(), BN_value_one()) == 1;
        // 1 < pv < p - 1 (RFC 6189, 4.4.1.1): 0, 1 and p - 1 would give a known result.
        ok = ok && BN_cmp(peer.get(), BN_value_one()) > 0 && BN_cmp(peer.get(), limit.get()) < 0;
        ok = ok && BN_mod_exp_mont_consttime(shared.get(), peer.get(), mPrivate.get(), mPrime.get(), ctx, nullptr) == 1;
        BN_CTX_free(ctx);
        if (!ok) return false;
        result = SecretBytes(Length);
        // Padded like the public value: both ends hash this result, so a dropped leading zero
        // would give them different keys.
        return BN_bn2binpad(shared.get(), result.data(), Length) == static_cast<int>(Length);
    }

private:
    BnPtr mPrime{BN_get_rfc3526_prime_3072(nullptr), BN_free};
    BnPtr mPrivate = secureBn();
};

// ECDH on NIST P-256: the public value is x || y, the result the x coordinate of the shared point.
class EcKeyPair : public ZrtpKeyPair {
public:
    // 256 bits in bytes; a public value is two of these, 64 bytes.
    static constexpr size_t Coordinate = 32;
    EcKeyPair() : ZrtpKeyPair(ZrtpKeyAgreement::Ec25) {}
    ~EcKeyPair() override {
        if (mGroup) EC_GROUP_free(mGroup);
    }

    bool init(const Bytes *privateKey) {
        if (!mGroup || !mPrivate) return false;
        const BIGNUM *order = EC_GROUP_get0_order(mGroup);
        if (privateKey) {
            if (!BN_bin2bn(privateKey->data(), static_cast<int>(privateKey->size()), mPrivate.get())) return false;
        } else {
            do {
                // The range includes 0, which is no valid private key, so a zero is drawn again.
                if (BN_priv_rand_range(mPrivate.get(), order) != 1) return false;
            } while (BN_is_zero(mPrivate.get()));
        }
        // Matters mostly for a key handed in by the caller: it must lie between 1 and order - 1,
        // and anything else is refused instead of being reduced.
        if (BN_is_zero(mPrivate.get()) || BN_cmp(mPrivate.get(), order) >= 0) return false;
        EC_POINT *point = EC_POINT_new(mGroup);
        auto x = plainBn();
        auto y = plainBn();
        BN_CTX *ctx = BN_CTX_new();
        // With no second point given, this multiplies the group's generator by the private key.
        bool ok = point && ctx && x && y && EC_POINT_mul(mGroup, point, mPrivate.get(), nullptr, nullptr, ctx) == 1 &&
                  EC_POINT_get_affine_coordinates(mGroup, point, x.get(), y.get(), ctx) == 1;
        if (ok) {
            mPublic.assign(2 * Coordinate, 0);
            // Each coordinate is padded to 32 bytes, so y always begins at offset 32, however
            // small x is.
            ok = BN_bn2binpad(x.get(), mPublic.data(), Coordinate) == static_cast<int>(Coordinate) &&
                 BN_bn2binpad(y.get(), mPublic.data() + Coordinate, Coordinate) == static_cast<int>(Coordinate);
        }
        BN_CTX_free(ctx);
        EC_POINT_free(point);
        return ok;
    }

    bool agree(const Bytes &peerPublic, SecretBytes &result) const override {
        if (peerPublic.size() != 2 * Coordinate) return false;
        Bytes encoded;
        // ZRTP sends the bare coordinates, while OpenSSL expects a leading format byte: 1 + 64 =
        // 65 bytes.
        encoded.push_back(0x04); // an uncompressed point
        encoded.insert(encoded.end(), peerPublic.begin(), peerPublic.end());
        EC_POINT *peer = EC_POINT_new(mGroup);
        EC_POINT *shared = EC_POINT_new(mGroup);
        auto x = secureBn();
        BN_CTX *ctx = BN_CTX_new();
        // Reading the point checks that it lies on the curve; the point at infinity is refused.
        bool ok = peer && shared && x && ctx &&
                  EC_POINT_oct2point(mGroup, peer, encoded.data(), encoded.size(), ctx) == 1 &&
                  EC_POINT_is_at_infinity(mGroup, peer) == 0 &&
                  EC_POINT_mul(mGroup, shared, nullptr, peer, mPrivate.get(), ctx) == 1 &&
                  EC_POINT_is_at_infinity(mGroup, shared) == 0 &&
                  EC_POINT_get_affine_coordinates(mGroup, shared, x.get(), nullptr, ctx) == 1;
        if (ok) {
            result = SecretBytes(Coordinate);
            ok = BN_bn2binpad(x.get(), result.data(), Coordinate) == static_cast<int>(Coordinate);
        }
        BN_CTX_free(ctx);
        // The shared point is secret and is overwritten when freed; the peer's point is public.
        EC_POINT_clear_free(shared);
        EC_POINT_free(peer);
        return ok;
    }

private:
    EC_GROUP *mGroup = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    BnPtr mPrivate = secureBn();
};

// X25519 (RFC 7748): 32-byte public values and results.
class X25519KeyPair : public ZrtpKeyPair {
public:
    // The length of private keys, public values and results alike.
    static constexpr size_t Length = 32;
    X25519KeyPair() : ZrtpKeyPair(ZrtpKeyAgreement::X255) {}
    ~X25519KeyPair() override { EVP_PKEY_free(mKey); }

    bool init(const Bytes *privateKey) {
        if (privateKey) {
            // Here the private key is a raw string of exactly 32 bytes, not a number of varying
            // length as in the other two classes.
            if (privateKey->size() != Length) return false;
            mKey = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privateKey->data(), Length);
        } else {
            mKey = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
        }
        if (!mKey) return false;
        mPublic.assign(Length, 0);
        // On the way in this is the size of the buffer, on the way out the number of bytes
        // written.
        size_t length = Length;
        return EVP_PKEY_get_raw_public_key(mKey, mPublic.data(), &length) == 1 && length == Length;
    }

    bool agree(const Bytes &peerPublic, SecretBytes &result) const override {
        if (peerPublic.size() != Length || !mKey) return false;
        EVP_PKEY *peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublic.data(), Length);
        // Left null when the peer's key could not be made, which turns the chain below false at
        // its first test.
        EVP_PKEY_CTX *ctx = peer ? EVP_PKEY_CTX_new(mKey, nullptr) : nullptr;
        // EVP_PKEY_derive writes into this buffer, so it must have its full size beforehand. If
        // the derivation fails it is wiped again and result ends up empty.
        result = SecretBytes(Length);
        size_t length = Length;
        // The derivation fails on an all-zero result (a small-order point of the peer).
        const bool ok = ctx && EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_derive_set_peer(ctx, peer) == 1 &&
                        EVP_PKEY_derive(ctx, result.data(), &length) == 1 && length == Length;
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(peer);
        if (!ok) result.wipe();
        return ok;
    }

private:
    // Created by init() and released by the destructor; freeing a null key does nothing.
    EVP_PKEY *mKey = nullptr;
};

// A null privateKey asks for a random key. The work is done in init() because a constructor could
// not report failure. A pair that is returned therefore has its public value filled in; a failure
// or an unknown type gives null.
std::unique_ptr<ZrtpKeyPair> makeKeyPair(ZrtpKeyAgreement type, const Bytes *privateKey) {
    switch (type) {
        case ZrtpKeyAgreement::Dh3k: {
            auto pair = std::make_unique<DhKeyPair>();
            if (!pair->init(privateKey)) return nullptr;
            return pair;
        }
        case ZrtpKeyAgreement::Ec25: {
            auto pair = std::make_unique<EcKeyPair>();
            if (!pair->init(privateKey)) return nullptr;
            return pair;
        }
        case ZrtpKeyAgreement::X255: {
            auto pair = std::make_unique<X25519KeyPair>();
            if (!pair->init(privateKey)) return nullptr;
            return pair;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<ZrtpKeyPair> ZrtpKeyPair::generate(ZrtpKeyAgreement type) { return makeKeyPair(type, nullptr); }

// The same key gives the same public value each time. The bytes are a big-endian number for DH3k
// and EC25 and the raw 32-byte key for X255.
std::unique_ptr<ZrtpKeyPair> ZrtpKeyPair::fromPrivate(ZrtpKeyAgreement type, const Bytes &privateKey) {
    return makeKeyPair(type, &privateKey);
}

// Gives 384, 64 or 32 bytes, the only length that agree() of the same type accepts; 0 stands for
// an unknown type.
size_t ZrtpKeyPair::publicLength(ZrtpKeyAgreement type) {
    switch (type) {
        case ZrtpKeyAgreement::Dh3k:
            return DhKeyPair::Length;
        case ZrtpKeyAgreement::Ec25:
            return 2 * EcKeyPair::Coordinate;
        case ZrtpKeyAgreement::X255:
            return X25519KeyPair::Length;
    }
    return 0;
}

} // namespace talvio
