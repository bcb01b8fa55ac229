#pragma once

// ZRTP packets (RFC 6189, section 5): the header on the RTP port (0x10, sequence, the magic cookie "ZRTP", the
// source identifier, the message and a CRC-32c) and the messages this build reads and writes, each as its words
// in network order from the preamble 0x505a to its last word.

#include "media/zrtp_crypto.hh"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvio {

constexpr size_t ZrtpZidLength = 12;
constexpr size_t ZrtpHashImageLength = 32;
constexpr size_t ZrtpMacLength = 8;
constexpr size_t ZrtpIdLength = 8; // rs1ID, rs2ID, auxsecretID, pbxsecretID
/// The largest message a packet may carry (a Hello with seven of each algorithm, a DHPart of DH-3072, a Confirm
/// with a signature): what a reader takes at most.
constexpr size_t ZrtpMaxMessage = 1400;

/// Whether a datagram on the RTP port is a ZRTP packet rather than RTP (first byte 0x10, the magic cookie).
bool looksLikeZrtp(const uint8_t *data, size_t size);
/// CRC-32c (Castagnoli) as ZRTP and SCTP use it.
uint32_t zrtpCrc32c(const uint8_t *data, size_t size);

struct ZrtpPacket {
    uint16_t sequence = 0;
    uint32_t ssrc = 0;
    std::string type; // eight characters, blanks included ("Hello   ")
    Bytes message;    // from the preamble to the last word of the message
};

/// Reads a packet: header, magic cookie, CRC, and a message whose length word matches the packet. false otherwise.
bool parseZrtpPacket(const uint8_t *data, size_t size, ZrtpPacket &out);
/// The packet carrying the message (its CRC computed).
Bytes buildZrtpPacket(uint16_t sequence, uint32_t ssrc, const Bytes &message);

/// The algorithms an endpoint lists in its Hello, each by its four-character name.
struct ZrtpAlgorithms {
    std::vector<std::string> hashes, ciphers, authTags, keyAgreements, sasTypes;
};

struct ZrtpHello {
    std::string version;  // "1.10"
    std::string clientId; // 16 characters
    Bytes h3;
    Bytes zid;
    bool signature = false, mitm = false, passive = false;
    ZrtpAlgorithms algorithms;
    Bytes mac;
};

struct ZrtpCommit {
    Bytes h2;
    Bytes zid;
    std::string hash, cipher, authTag, keyAgreement, sasType;
    Bytes hvi; // 32 bytes (Diffie-Hellman mode)
    Bytes mac;
};

struct ZrtpDhPart {
    Bytes h1;
    Bytes rs1Id, rs2Id, auxId, pbxId;
    Bytes pv;
    Bytes mac;
};

/// A Confirm1 or Confirm2: its MAC, the IV and the encrypted part (H0, flags, cache expiration, a signature).
struct ZrtpConfirm {
    Bytes confirmMac;
    Bytes iv;
    Bytes encrypted;
};

/// What a Confirm message encrypts.
struct ZrtpConfirmContent {
    Bytes h0;
    bool enrollment = false, verified = false, allowClear = false, disclosure = false;
    uint32_t cacheExpiration = 0xFFFFFFFF;
};

/// The type word of a message ("Hello   ", "Commit  ", ...), "" when the message is too short.
std::string zrtpMessageType(const Bytes &message);

Bytes buildZrtpHello(const ZrtpHello &hello);    // without the MAC: zrtpSetMac adds it
Bytes buildZrtpCommit(const ZrtpCommit &commit); // likewise
Bytes buildZrtpDhPart(bool part1, const ZrtpDhPart &part);
Bytes buildZrtpConfirm(bool confirm1, const ZrtpConfirm &confirm);
/// A message of the type with nothing but the type ("HelloACK", "Conf2ACK", "ErrorACK", "ClearACK").
Bytes buildZrtpSimple(const std::string &type);
Bytes buildZrtpError(uint32_t code);
/// Fills the last two words of the message with HMAC-SHA-256(key, the message before them), cut to 64 bits.
void zrtpSetMac(Bytes &message, const Bytes &key);
/// Whether the last two words hold that MAC.
bool zrtpCheckMac(const Bytes &message, const Bytes &key);

bool parseZrtpHello(const Bytes &message, ZrtpHello &out);
bool parseZrtpCommit(const Bytes &message, ZrtpCommit &out);
bool parseZrtpDhPart(const Bytes &message, ZrtpDhPart &out);
bool parseZrtpConfirm(const Bytes &message, ZrtpConfirm &out);
bool parseZrtpError(const Bytes &message, uint32_t &code);

Bytes buildZrtpConfirmContent(const ZrtpConfirmContent &content);
bool parseZrtpConfirmContent(const Bytes &plain, ZrtpConfirmContent &out);

} // namespace talvio
