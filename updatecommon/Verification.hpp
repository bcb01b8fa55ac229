#pragma once
// The checks of an update package that the softphone, the updater and the update service all make, the same way.
//
// An update package is the program's Debian package. Its publisher signs the package file with a detached signature:
// Ed25519 over the file's bytes, or RSA (PKCS #1 v1.5) over their SHA-256 - what `openssl pkeyutl -sign -rawin` and
// `openssl dgst -sha256 -sign` make. The signature travels in base64 with the update manifest. The publisher's public
// key is pinned by the build: a PEM file installed with the program (build option BREVANE_UPDATE_PUBLISHER_KEY);
// without one no update is ever accepted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The installed publisher key of this build; empty when the build has none.
std::string builtInPublisherKeyPath();

// SHA-256 of the whole content of an open file, read from its start in 1 MiB pieces, as 64 lower-case hexadecimal
// digits. False with an error text when a read fails.
bool computeFileSha256(int fd, std::string &digest, std::string &error);

// Strict base64 (standard alphabet, padding required, no blanks); nothing when the text is not that.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
std::string encodeBase64(const std::vector<uint8_t> &bytes);

struct SignatureCheck {
    bool valid = false;
    // The publisher key's fingerprint: SHA-256 of its DER form, hexadecimal; empty when the key could not be read.
    std::string publisher;
    // Why the check failed; empty when it passed.
    std::string reason;
};

// Checks the detached signature of the whole content of an open file against the publisher key in the PEM file.
SignatureCheck verifySignature(int fd, const std::vector<uint8_t> &signature, const std::string &publicKeyPath);

} // namespace update
