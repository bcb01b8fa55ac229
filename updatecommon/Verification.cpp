/*
 * Checks a package file against the publisher's public key, and supplies the SHA-256 and base64
 * conversions that go with it. verifySignature reads the PEM key first, lets the kind of that key
 * choose the algorithm, and then streams the file through either OpenSSL's digest verification or
 * Ed25519Verification. Both it and computeFileSha256 read with pread at offsets they keep
 * themselves, so the descriptor's position is neither used nor moved, and the calls can follow one
 * another on the same descriptor. Failures come back as values: a reason, an error text or an
 * empty optional.
 */
#include "updatecommon/Verification.hpp"

#include "updatecommon/Ed25519.hpp"
#include "updatecommon/Protocol.hpp"
#include "updatecommon/UpdateLog.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

namespace update {
namespace {
std::string hex(const unsigned char *bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// The publisher key, and its fingerprint.
std::unique_ptr<EVP_PKEY, KeyDeleter> readPublicKey(const std::string &path, std::string &fingerprint) {
    if (path.empty()) return nullptr;
    FILE *file = std::fopen(path.c_str(), "re");
    if (!file) return nullptr;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(PEM_read_PUBKEY(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    if (!key) return nullptr;
    // With a null pointer i2d_PUBKEY allocates the buffer itself, which is why it is released with
    // OPENSSL_free below. The fingerprint is the SHA-256 of this DER form, so the line breaks of
    // the PEM file do not affect it.
    unsigned char *der = nullptr;
    const int length = i2d_PUBKEY(key.get(), &der);
    // A failure here does not reject the key: it is still returned, and the fingerprint keeps what
    // the caller had in it.
    if (length > 0) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digestLength = 0;
        if (EVP_Digest(der, size_t(length), digest, &digestLength, EVP_sha256(), nullptr) == 1)
            fingerprint = hex(digest, digestLength);
    }
    OPENSSL_free(der);
    return key;
}
} // namespace

std::string builtInPublisherKeyPath() { return BREVANE_UPDATE_PUBLISHER_KEY; }

// Hashes from offset 0 to wherever the file ends when it is read, not to a size taken beforehand.
// The digest is assigned only on success; on failure the error text is set instead.
bool computeFileSha256(int fd, std::string &digest, std::string &error) {
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        error = "SHA-256 hash initialization failed";
        return false;
    }
    std::vector<unsigned char> buffer(1 << 20);
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "installer read failed: " + errorText(errno);
            return false;
        }
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), size_t(got)) != 1) {
            error = "SHA-256 calculation failed";
            return false;
        }
        offset += got;
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
        error = "SHA-256 finalization failed";
        return false;
    }
    digest = hex(value, length);
    return true;
}

// Accepts one unbroken run of base64 in groups of four; a space or a line feed is refused like any
// other foreign character, so the caller must strip them first.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int quad[4];
        int padding = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding may stand only in the third or fourth place of the last group. Elsewhere the
            // '=' falls through to the table, which gives -1 for it.
            if (c == '=' && last && j >= 2) {
                quad[j] = 0;
                ++padding;
                continue;
            }
            if (padding) return std::nullopt; // data after padding
            quad[j] = value(c);
            if (quad[j] < 0) return std::nullopt;
        }
        // Four 6-bit values make 24 bits. "TWE=" gives 19, 22, 4 and 0, so the group is 0x4D6100;
        // with one padding character two bytes are kept, 0x4D and 0x61.
        const uint32_t group = uint32_t(quad[0] << 18 | quad[1] << 12 | quad[2] << 6 | quad[3]);
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(uint8_t(group));
    }
    return bytes;
}

std::string encodeBase64(const std::vector<uint8_t> &bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold one or two bytes, the missing ones counting as zero bits: the
        // single byte 0x4D becomes "TQ==".
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (n > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += n > 1 ? alphabet[(group >> 6) & 63] : '=';
        text += n > 2 ? alphabet[group & 63] : '=';
    }
    return text;
}

SignatureCheck verifySignature(int fd, const std::vector<uint8_t> &signature, const std::string &publicKeyPath) {
    SignatureCheck check;
    auto key = readPublicKey(publicKeyPath, check.publisher);
    if (!key) {
        check.reason = publicKeyPath.empty() ? "no publisher key is installed with this build"
                                             : "the publisher key could not be read";
        return check;
    }
    // The algorithm follows from the key alone; the signature bytes have no say in it.
    const int type = EVP_PKEY_get_base_id(key.get());
    if (type != EVP_PKEY_ED25519 && !(type == EVP_PKEY_RSA && EVP_PKEY_get_bits(key.get()) >= 2048)) {
        check.reason = "the publisher key is neither Ed25519 nor RSA of 2048 bits or more";
        return check;
    }
    if (signature.empty()) {
        check.reason = "the package has no signature";
        return check;
    }
    struct stat info {};
    // Only a regular file has a size to rely on and can be read by offset; a pipe is refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        uint64_t(info.st_size) > MaxPackageSize) {
        check.reason = "the package could not be read";
        return check;
    }
    // The package passes through one buffer of 1 MiB, whatever its size: RSA's digest, or the hash of Ed25519's
    // check, takes it piece by piece. It is read, not mapped, so that a file cut short meanwhile (the user's own
    // package, which any of the user's programs may change) is a package that cannot be read, not a crash; what is
    // checked is what was read, exactly the size the file had when the check began.
    const uint64_t size = uint64_t(info.st_size);
    std::vector<unsigned char> buffer(1 << 20);
    // False means that the file ended before the size taken above, that a read failed, or that the
    // receiver refused a piece; the callers do not tell these apart.
    const auto readAll = [&](const std::function<bool(const unsigned char *, size_t)> &take) {
        uint64_t done = 0;
        while (done < size) {
            const ssize_t got =
                    ::pread(fd, buffer.data(), size_t(std::min<uint64_t>(size - done, buffer.size())), off_t(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            if (!take(buffer.data(), size_t(got))) return false;
            done += uint64_t(got);
        }
        return true;
    };
    // This starts as true so that a failed setup below, where nothing is read, is reported as a
    // signature that does not match and not as an unreadable package.
    bool read = true;
    bool valid = false;
    if (type == EVP_PKEY_RSA) {
        std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
        // This context belongs to the digest context and must not be freed separately. It exists
        // only once EVP_DigestVerifyInit has succeeded, so the padding has to be set after that
        // call.
        EVP_PKEY_CTX *keyContext = nullptr;
        if (context && EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr, key.get()) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) == 1) {
            read = readAll([&](const unsigned char *bytes, size_t count) {
                return EVP_DigestVerifyUpdate(context.get(), bytes, count) == 1;
            });
            // The comparison with 1 matters: a mismatch gives 0, but other errors may give a
            // negative number, which would count as true on its own.
            valid = read && EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size()) == 1;
        }
    } else {
        // OpenSSL's own Ed25519 verification takes the message in one piece, so the raw 32-byte
        // key is handed to a class that accepts it in parts. Its order is begin, update for each
        // piece, then finish.
        unsigned char publicKey[32];
        size_t length = sizeof publicKey;
        Ed25519Verification verification;
        if (EVP_PKEY_get_raw_public_key(key.get(), publicKey, &length) == 1 && length == sizeof publicKey &&
            verification.begin(publicKey, signature.data(), signature.size())) {
            read = readAll([&](const unsigned char *bytes, size_t count) { return verification.update(bytes, count); });
            valid = read && verification.finish();
        }
    }
    if (!read) {
        check.reason = "the package could not be read";
        return check;
    }
    check.valid = valid;
    if (!valid) check.reason = "the signature is not the publisher's";
    return check;
}

} // namespace update
