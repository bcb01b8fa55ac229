/*
 * Joins key and salt into one base64 text, and overwrites the key bytes in its working buffers
 * before they are freed.
 */
#include "media/key_exchange.hh"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <vector>

namespace talvio {

void SrtpKeys::wipe() {
    for (std::string *text : {&sendKey, &receiveKey}) {
        // clear() need not erase the characters, so they are overwritten while size() still covers
        // them.
        if (!text->empty()) OPENSSL_cleanse(text->data(), text->size());
        text->clear();
    }
}

std::string srtpKeyText(const uint8_t *key, size_t keySize, const uint8_t *salt, size_t saltSize) {
    std::vector<uint8_t> both(key, key + keySize);
    both.insert(both.end(), salt, salt + saltSize);
    // Four characters per started group of three bytes, plus the NUL EVP_EncodeBlock appends: 16 +
    // 14 bytes need 40 + 1.
    std::vector<unsigned char> text(4 * ((both.size() + 2) / 3) + 1, 0);
    const int n = EVP_EncodeBlock(text.data(), both.data(), static_cast<int>(both.size()));
    std::string out(reinterpret_cast<char *>(text.data()), n > 0 ? static_cast<size_t>(n) : 0);
    OPENSSL_cleanse(both.data(), both.size());
    OPENSSL_cleanse(text.data(), text.size());
    return out;
}

} // namespace talvio
