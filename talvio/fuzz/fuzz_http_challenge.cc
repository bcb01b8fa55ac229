// WWW-Authenticate header values of the web services' (and registrars') digest challenges.
#include "sip/authenticator.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::DigestChallenge challenge;
    if (talvio::parseDigestChallenge(text, challenge)) {
        const std::string answer = talvio::digestAuthorization(challenge, "alice", "0123456789abcdef", "GET", "/x");
        // An answer never carries a line break a peer sent.
        if (answer.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
    return 0;
}
