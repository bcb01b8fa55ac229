/*
 * Turns ZRTP messages into bytes and back, in two layers: a packet (header, message, CRC) and the
 * message inside it (preamble, length, type, fields). Outgoing, a build function lays out the
 * fields, zrtpSetMac fills the space left at the end of a Hello, Commit or DHPart, and
 * buildZrtpPacket wraps the result. Incoming, parseZrtpPacket checks the wrapping and yields the
 * type and message, which the parser for that type then takes apart. The parsers compare sizes
 * before they read fields and report a malformed input by returning false. Nothing is kept between
 * calls but a constant CRC table.
 */
#include "media/zrtp_packet.hh"
#include "media/rtp_packet.hh"

#include <array>
#include <cstring>

namespace talvio {

namespace {

constexpr uint32_t MagicCookie = 0x5a525450; // "ZRTP"
constexpr size_t HeaderLength = 12;
constexpr size_t CrcLength = 4;

void put16(Bytes &out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void put32(Bytes &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
// Writes exactly length bytes whatever the size of the input: a longer value is cut, a shorter or
// empty one is filled with zeros. The fixed offsets in the parsers rely on this.
void putBytes(Bytes &out, const Bytes &bytes, size_t length) {
    for (size_t i = 0; i < length; ++i)
        out.push_back(i < bytes.size() ? bytes[i] : 0);
}
// A name of the message padded (or cut) to the width.
void putText(Bytes &out, const std::string &text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : ' ');
}

// The preamble, the length (the message's words with the MAC) and the type.
Bytes start(const std::string &type, size_t words) {
    Bytes out;
    put16(out, 0x505a);
    put16(out, static_cast<uint16_t>(words));
    putText(out, type, 8);
    return out;
}

// Neither this nor slice checks bounds; callers must have compared the message size first.
std::string text(const Bytes &message, size_t at, size_t length) {
    return std::string(reinterpret_cast<const char *>(message.data() + at), length);
}
Bytes slice(const Bytes &message, size_t at, size_t length) {
    return Bytes(message.begin() + static_cast<long>(at), message.begin() + static_cast<long>(at + length));
}

// A message of the type: preamble, a length that matches its size, and at least the given size.
bool shaped(const Bytes &message, const char *type, size_t minimum) {
    return message.size() >= minimum && message.size() >= 12 && message.size() % 4 == 0 &&
           read16(message.data()) == 0x505a && read16(message.data() + 2) * 4u == message.size() &&
           std::memcmp(message.data() + 4, type, 8) == 0;
}

// Table for a CRC that shifts right, low bit first. Entry 128 shows the recurrence: seven shifts
// bring it down to 1, and the eighth finds the low bit set and leaves 0x82F63B78.
const std::array<uint32_t, 256> &crcTable() {
    // Built at the first call; the language makes the initialisation of a local static safe when
    // several threads arrive together.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0x82F63B78u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

} // namespace

// Starts from all ones and inverts at the end, so leading zero bytes change the result. Empty
// input gives 0.
uint32_t zrtpCrc32c(const uint8_t *data, size_t size) {
    const auto &table = crcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A cheap test to tell ZRTP from other traffic on the port; neither the CRC nor the message is
// looked at. The smallest size is 12 + 12 + 4 = 28 bytes, a message of only preamble, length and
// type. The size test stands first because the reads after it depend on it. RTP version 2 has 10
// as its top two bits, so its first byte is never 0x10.
bool looksLikeZrtp(const uint8_t *data, size_t size) {
    return size >= HeaderLength + 12 + CrcLength && data[0] == 0x10 && read32(data + 4) == MagicCookie;
}

// out is written only after every check has passed, so a refused packet leaves it as it was.
bool parseZrtpPacket(const uint8_t *data, size_t size, ZrtpPacket &out) {
    if (!looksLikeZrtp(data, size) || size % 4 != 0 || size > HeaderLength + ZrtpMaxMessage + CrcLength) return false;
    // The CRC goes in the byte order of SCTP's (RFC 3309): the least significant byte first.
    const uint32_t crc = zrtpCrc32c(data, size - CrcLength);
    const uint8_t *c = data + size - CrcLength;
    // The last byte is widened to unsigned before the shift, since a value of 0x80 or more moved
    // up by 24 would not fit a signed int.
    const uint32_t written = c[0] | (c[1] << 8) | (c[2] << 16) | (static_cast<uint32_t>(c[3]) << 24);
    if (crc != written) return false;
    const uint8_t *message = data + HeaderLength;
    // At least 12, thanks to looksLikeZrtp, so the preamble, length and type can be read. The
    // message's own length, counted in 4-byte words, must agree: a 28-byte packet holds a message
    // of 3 words.
    const size_t length = size - HeaderLength - CrcLength;
    if (read16(message) != 0x505a || read16(message + 2) * 4u != length) return false;
    out.sequence = read16(data + 2);
    out.ssrc = read32(data + 8);
    out.type.assign(reinterpret_cast<const char *>(message + 4), 8);
    out.message.assign(message, message + length);
    return true;
}

// The message must be complete, its MAC included, because the CRC covers the header and all of the
// message. A message resent under a new sequence number needs a new packet, not a patched one.
Bytes buildZrtpPacket(uint16_t sequence, uint32_t ssrc, const Bytes &message) {
    Bytes out;
    out.push_back(0x10);
    out.push_back(0);
    put16(out, sequence);
    put32(out, MagicCookie);
    put32(out, ssrc);
    out.insert(out.end(), message.begin(), message.end());
    const uint32_t crc = zrtpCrc32c(out.data(), out.size());
    out.push_back(static_cast<uint8_t>(crc));
    out.push_back(static_cast<uint8_t>(crc >> 8));
    out.push_back(static_cast<uint8_t>(crc >> 16));
    out.push_back(static_cast<uint8_t>(crc >> 24));
    return out;
}

// The type keeps its padding, so compare with "Hello   " and not "Hello". A message too short or
// without the preamble gives an empty string.
std::string zrtpMessageType(const Bytes &message) {
    if (message.size() < 12 || read16(message.data()) != 0x505a) return {};
    return text(message, 4, 8);
}

// ------------------------------------------------------------------------------------------------------------
// Hello

Bytes buildZrtpHello(const ZrtpHello &hello) {
    const auto &a = hello.algorithms;
    const size_t count =
            a.hashes.size() + a.ciphers.size() + a.authTags.size() + a.keyAgreements.size() + a.sasTypes.size();
    // 22 words are the fixed part with the MAC, and each algorithm name adds one. With 2 hashes, 2
    // ciphers, 2 auth tags, 3 key agreements and 2 SAS types, that is 33 words or 132 bytes.
    Bytes out = start("Hello", 22 + count);
    putText(out, hello.version, 4);
    putText(out, hello.clientId, 16);
    putBytes(out, hello.h3, ZrtpHashImageLength);
    putBytes(out, hello.zid, ZrtpZidLength);
    uint8_t flags = 0;
    if (hello.signature) flags |= 0x40;
    if (hello.mitm) flags |= 0x20;
    if (hello.passive) flags |= 0x10;
    out.push_back(flags);
    out.push_back(static_cast<uint8_t>(a.hashes.size() & 0x0F));
    // Two counts share a byte, four bits each: 2 ciphers and 2 auth tags give 0x22. Keep every
    // list to seven names, the most parseZrtpHello accepts.
    out.push_back(static_cast<uint8_t>(((a.ciphers.size() & 0x0F) << 4) | (a.authTags.size() & 0x0F)));
    out.push_back(static_cast<uint8_t>(((a.keyAgreements.size() & 0x0F) << 4) | (a.sasTypes.size() & 0x0F)));
    // The names carry no mark of their kind; the reader splits them by the counts alone, so this
    // order must match that of the counts and of the lists in parseZrtpHello.
    for (const auto *list : {&a.hashes, &a.ciphers, &a.authTags, &a.keyAgreements, &a.sasTypes})
        for (const auto &name : *list)
            putText(out, name, 4);
    // Room for the MAC, zero until zrtpSetMac fills it.
    out.resize(out.size() + ZrtpMacLength, 0);
    return out;
}

bool parseZrtpHello(const Bytes &m, ZrtpHello &out) {
    if (!shaped(m, "Hello   ", 88)) return false;
    // From here on a refusal leaves out partly filled, so its contents count only when the result
    // is true.
    out = {};
    out.version = text(m, 12, 4);
    out.clientId = text(m, 16, 16);
    out.h3 = slice(m, 32, 32);
    out.zid = slice(m, 64, 12);
    const uint8_t flags = m[76];
    out.signature = flags & 0x40;
    out.mitm = flags & 0x20;
    out.passive = flags & 0x10;
    const size_t counts[5] = {static_cast<size_t>(m[77] & 0x0F), static_cast<size_t>(m[78] >> 4),
                              static_cast<size_t>(m[78] & 0x0F), static_cast<size_t>(m[79] >> 4),
                              static_cast<size_t>(m[79] & 0x0F)};
    size_t total = 0;
    for (size_t n : counts) {
        if (n > 7) return false; // at most seven of each kind
        total += n;
    }
    // Makes the reads below stay inside the message. With 11 names the size must be 132: names
    // from 80 to 124, then the 8 bytes of the MAC.
    if (m.size() != 88 + 4 * total) return false;
    std::vector<std::string> *lists[5] = {&out.algorithms.hashes, &out.algorithms.ciphers, &out.algorithms.authTags,
                                          &out.algorithms.keyAgreements, &out.algorithms.sasTypes};
    size_t at = 80;
    for (int k = 0; k < 5; ++k)
        for (size_t i = 0; i < counts[k]; ++i, at += 4)
            lists[k]->push_back(text(m, at, 4));
    out.mac = slice(m, at, ZrtpMacLength);
    return true;
}

// ------------------------------------------------------------------------------------------------------------
// Commit

Bytes buildZrtpCommit(const ZrtpCommit &commit) {
    // 29 words: 3 for the start, 8 for h2, 3 for the ZID, 5 names, 8 for hvi and 2 for the MAC.
    Bytes out = start("Commit", 29);
    putBytes(out, commit.h2, ZrtpHashImageLength);
    putBytes(out, commit.zid, ZrtpZidLength);
    for (const auto *name : {&commit.hash, &commit.cipher, &commit.authTag, &commit.keyAgreement, &commit.sasType})
        putText(out, *name, 4);
    putBytes(out, commit.hvi, 32);
    out.resize(out.size() + ZrtpMacLength, 0);
    return out;
}

// The algorithm names come back as four raw characters, padding included; whether they are known
// or were offered is for the caller to decide.
bool parseZrtpCommit(const Bytes &m, ZrtpCommit &out) {
    // Only the Diffie-Hellman mode (29 words); a multistream or preshared Commit is shorter.
    if (!shaped(m, "Commit  ", 116) || m.size() != 116) return false;
    out = {};
    out.h2 = slice(m, 12, 32);
    out.zid = slice(m, 44, 12);
    out.hash = text(m, 56, 4);
    out.cipher = text(m, 60, 4);
    out.authTag = text(m, 64, 4);
    out.keyAgreement = text(m, 68, 4);
    out.sasType = text(m, 72, 4);
    out.hvi = slice(m, 76, 32);
    out.mac = slice(m, 108, ZrtpMacLength);
    return true;
}

// ------------------------------------------------------------------------------------------------------------
// DHPart1, DHPart2

Bytes buildZrtpDhPart(bool part1, const ZrtpDhPart &part) {
    // pv is rounded up to whole words and filled with zeros: 65 bytes take 17 words, so the
    // message has 38 words.
    Bytes out = start(part1 ? "DHPart1" : "DHPart2", 21 + (part.pv.size() + 3) / 4);
    putBytes(out, part.h1, ZrtpHashImageLength);
    for (const auto *id : {&part.rs1Id, &part.rs2Id, &part.auxId, &part.pbxId})
        putBytes(out, *id, ZrtpIdLength);
    putBytes(out, part.pv, (part.pv.size() + 3) / 4 * 4);
    out.resize(out.size() + ZrtpMacLength, 0);
    return out;
}

// Accepts either part without telling which it was; the caller knows from the message type.
bool parseZrtpDhPart(const Bytes &m, ZrtpDhPart &out) {
    const bool one = shaped(m, "DHPart1 ", 84 + 4);
    if (!one && !shaped(m, "DHPart2 ", 84 + 4)) return false;
    out = {};
    out.h1 = slice(m, 12, 32);
    out.rs1Id = slice(m, 44, 8);
    out.rs2Id = slice(m, 52, 8);
    out.auxId = slice(m, 60, 8);
    out.pbxId = slice(m, 68, 8);
    // The length of pv is whatever lies between the fixed fields and the MAC, so filling is
    // included: 65 bytes sent come back as 68.
    out.pv = slice(m, 76, m.size() - 84);
    out.mac = slice(m, m.size() - ZrtpMacLength, ZrtpMacLength);
    return true;
}

// ------------------------------------------------------------------------------------------------------------
// Confirm1, Confirm2

Bytes buildZrtpConfirm(bool confirm1, const ZrtpConfirm &confirm) {
    // The encrypted part must be a multiple of 4 bytes, or the length written here will not match
    // the message. The 40 bytes of buildZrtpConfirmContent make 19 words, 76 bytes, the least
    // parseZrtpConfirm takes. The MAC stands ahead of the encrypted part, so zrtpSetMac must not
    // be used here: it would overwrite the last encrypted bytes.
    Bytes out = start(confirm1 ? "Confirm1" : "Confirm2", 3 + 2 + 4 + confirm.encrypted.size() / 4);
    putBytes(out, confirm.confirmMac, ZrtpMacLength);
    putBytes(out, confirm.iv, 16);
    out.insert(out.end(), confirm.encrypted.begin(), confirm.encrypted.end());
    return out;
}

bool parseZrtpConfirm(const Bytes &m, ZrtpConfirm &out) {
    if (!shaped(m, "Confirm1", 76) && !shaped(m, "Confirm2", 76)) return false;
    out = {};
    out.confirmMac = slice(m, 12, 8);
    out.iv = slice(m, 20, 16);
    out.encrypted = slice(m, 36, m.size() - 36);
    return true;
}

// Gives the plain text, 40 bytes, that is to be encrypted and put into a Confirm.
Bytes buildZrtpConfirmContent(const ZrtpConfirmContent &content) {
    Bytes out;
    putBytes(out, content.h0, ZrtpHashImageLength);
    uint8_t flags = 0;
    if (content.enrollment) flags |= 0x08;
    if (content.verified) flags |= 0x04;
    if (content.allowClear) flags |= 0x02;
    if (content.disclosure) flags |= 0x01;
    put32(out, flags); // no signature
    put32(out, content.cacheExpiration);
    return out;
}

bool parseZrtpConfirmContent(const Bytes &plain, ZrtpConfirmContent &out) {
    if (plain.size() < 40) return false;
    const uint32_t word = read32(plain.data() + 32);
    // The signature's length in words, nine bits above the flags. A word of 0x00000204 means
    // verified with a signature of 2 words, so the size must be 48. The signature is accepted but
    // not handed on.
    const size_t signatureWords = (word >> 8) & 0x1FF;
    if (plain.size() != 40 + 4 * signatureWords) return false;
    out = {};
    out.h0 = slice(plain, 0, 32);
    out.enrollment = word & 0x08;
    out.verified = word & 0x04;
    out.allowClear = word & 0x02;
    out.disclosure = word & 0x01;
    out.cacheExpiration = read32(plain.data() + 36);
    return true;
}

// ------------------------------------------------------------------------------------------------------------
// Others

Bytes buildZrtpSimple(const std::string &type) { return start(type, 3); }

Bytes buildZrtpError(uint32_t code) {
    Bytes out = start("Error", 4);
    put32(out, code);
    return out;
}

bool parseZrtpError(const Bytes &m, uint32_t &code) {
    if (!shaped(m, "Error   ", 16) || m.size() != 16) return false;
    code = read32(m.data() + 12);
    return true;
}

// Call it last, once all the fields are in place: the MAC covers everything before it, preamble
// and length included, and any later change makes zrtpCheckMac fail. The hash is S256 whatever the
// two sides agree on, as a Hello goes out before there is any agreement. Only the first 8 bytes of
// the HMAC are kept.
void zrtpSetMac(Bytes &message, const Bytes &key) {
    if (message.size() < ZrtpMacLength) return;
    const size_t covered = message.size() - ZrtpMacLength;
    const SecretBytes mac = zrtpHmac(ZrtpHash::S256, key.data(), key.size(), message.data(), covered);
    std::memcpy(message.data() + covered, mac.data(), ZrtpMacLength);
}

// Recomputes the MAC over the message exactly as received, so callers must keep the original bytes
// until the key is known; a message rebuilt from parsed fields could differ.
bool zrtpCheckMac(const Bytes &message, const Bytes &key) {
    if (message.size() < ZrtpMacLength) return false;
    const size_t covered = message.size() - ZrtpMacLength;
    const SecretBytes mac = zrtpHmac(ZrtpHash::S256, key.data(), key.size(), message.data(), covered);
    return mac.size() >= ZrtpMacLength &&
           std::memcmp(mac.data(), message.data() + covered, ZrtpMacLength) == 0; // not secret: the key is revealed
}

} // namespace talvio
