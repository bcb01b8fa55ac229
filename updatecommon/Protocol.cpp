/*
 * Translates the messages of the update exchange between byte arrays and values, one byte at a
 * time, so the layout depends neither on the machine's byte order nor on struct padding. A
 * received header passes through three separate steps: decodeHeader copies the fields out without
 * judging them, isAcceptableHeader checks the numbers, and headerDigest checks the digest text and
 * turns it to lower case. The functions keep no state, and the decoders take bare pointers, so the
 * caller must already hold a whole message.
 */
#include "updatecommon/Protocol.hpp"

namespace update {
namespace {
void put16(uint8_t *out, uint16_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}
void put32(uint8_t *out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}
void put64(uint8_t *out, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(value >> (8 * i));
}
uint16_t get16(const uint8_t *in) { return uint16_t(in[0] | (in[1] << 8)); }
uint32_t get32(const uint8_t *in) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}
uint64_t get64(const uint8_t *in) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | in[i];
    return value;
}
} // namespace

std::array<uint8_t, HeaderSize> encodeHeader(uint64_t size, std::string_view sha256, uint16_t signatureLength) {
    std::array<uint8_t, HeaderSize> out{};
    put32(out.data(), Magic);
    put32(out.data() + 4, ProtocolVersion);
    put64(out.data() + 8, size);
    // Each character fills two bytes, the high one zero. The last digit, index 63, lands at offset
    // 142, so the terminator at 144 keeps the zero it was initialized with.
    for (size_t i = 0; i < sha256.size() && i < 64; ++i)
        put16(out.data() + 16 + 2 * i, uint8_t(sha256[i]));
    put16(out.data() + 146, signatureLength);
    return out;
}

RequestHeader decodeHeader(const uint8_t *bytes) {
    RequestHeader header;
    header.magic = get32(bytes);
    header.version = get32(bytes + 4);
    header.size = get64(bytes + 8);
    for (size_t i = 0; i < header.digest.size(); ++i)
        header.digest[i] = char16_t(get16(bytes + 16 + 2 * i));
    header.terminator = get16(bytes + 144);
    header.signatureLength = get16(bytes + 146);
    return header;
}

bool isAcceptableHeader(const RequestHeader &header) {
    // size - 1 as an unsigned number takes 1 to the maximum and refuses 0.
    return header.magic == Magic && header.version == ProtocolVersion && header.size - 1 <= MaxPackageSize - 1 &&
           header.signatureLength >= 1 && header.signatureLength <= MaxSignatureSize;
}

std::optional<std::string> headerDigest(const RequestHeader &header) {
    if (header.terminator != 0) return std::nullopt;
    std::string digest;
    for (char16_t unit : header.digest) {
        if (unit == 0) break;
        if (unit >= u'0' && unit <= u'9')
            digest += char(unit);
        else if (unit >= u'a' && unit <= u'f')
            digest += char(unit);
        else if (unit >= u'A' && unit <= u'F')
            digest += char(unit - u'A' + u'a');
        else
            return std::nullopt;
    }
    // A zero inside the field ends the loop early, so a digest of 40 digits arrives here with size
    // 40 and is refused.
    if (digest.size() != 64) return std::nullopt;
    return digest;
}

std::array<uint8_t, ReplySize> encodeReply(uint32_t result) {
    std::array<uint8_t, ReplySize> out{};
    put32(out.data(), Magic);
    put32(out.data() + 4, result);
    return out;
}

std::optional<uint32_t> decodeReply(const uint8_t *bytes) {
    if (get32(bytes) != Magic) return std::nullopt;
    return get32(bytes + 4);
}

std::array<uint8_t, AckSize> encodeAck() {
    std::array<uint8_t, AckSize> out{};
    put32(out.data(), Magic);
    return out;
}

} // namespace update
