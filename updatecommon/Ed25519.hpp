#pragma once
// The check of an Ed25519 signature (pure Ed25519, as `openssl pkeyutl -sign -rawin` makes it) over a message that
// comes in pieces, so that a large one is never held whole. Only public values are handled: the signature, the public
// key and the message; nothing here needs to be secret or constant-time.
//
// The check is the one of OpenSSL's own (cofactorless): S below the group's order, the key a point of the curve,
// and the encoding of [S]B - [k]A, k = SHA-512(R || A || message) mod L, equal to R byte for byte.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace update {

class Ed25519Verification {
public:
    Ed25519Verification();
    ~Ed25519Verification();
    Ed25519Verification(const Ed25519Verification &) = delete;
    Ed25519Verification &operator=(const Ed25519Verification &) = delete;

    // Starts the check of a signature (64 bytes) by the key (32 bytes); false when either cannot be one.
    bool begin(const unsigned char *publicKey, const unsigned char *signature, size_t signatureLength);
    // The next piece of the message.
    bool update(const unsigned char *bytes, size_t count);
    // Whether the signature is the key's for the whole message.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace update
