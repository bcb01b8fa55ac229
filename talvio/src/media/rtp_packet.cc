/*
 * Turns RTP and RTCP bytes into structs and builds the bytes that go the other way. Numbers are
 * big-endian; read16 and read32 check no bounds, so the parsers test lengths before they read.
 * parseRtp handles one packet and points into it, while parseRtcp walks a compound packet and
 * gathers reports and feedback in one RtcpInfo. buildRtcp gives a report with its CNAME, and the
 * feedback builders start from feedbackHeader and return whole packets. No state is kept between
 * calls.
 */
#include "media/rtp_packet.hh"

#include <algorithm>

namespace talvio {

uint16_t read16(const uint8_t *p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t read32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

namespace {
void write32(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
} // namespace

// header grows with each optional part and is checked against size each time, so size - header
// cannot wrap. out is written only after every check has passed, and its payload is valid only as
// long as data is.
bool parseRtp(const uint8_t *data, size_t size, RtpHeader &out) {
    if (!data || size < 12 || (data[0] >> 6) != 2) return false;
    // The low four bits count CSRC entries of four bytes: a first byte of 0x82 gives 12 + 8 = 20.
    size_t header = 12 + 4 * static_cast<size_t>(data[0] & 0x0F);
    if (size < header) return false;
    if (data[0] & 0x10) { // header extension
        if (size < header + 4) return false;
        // The extension's length counts the 32-bit words after its own four bytes, so 3 adds 4 +
        // 12 = 16.
        header += 4 + 4 * static_cast<size_t>(read16(data + header + 2));
        if (size < header) return false;
    }
    size_t end = size;
    if (data[0] & 0x20) { // padding: its count in the last byte
        const size_t padding = data[size - 1];
        // The count includes its own byte, so zero is invalid. It may cover everything after the
        // header, which leaves an empty payload.
        if (padding == 0 || padding > size - header) return false;
        end -= padding;
    }
    out.payloadType = data[1] & 0x7F;
    out.marker = (data[1] & 0x80) != 0;
    out.sequence = read16(data + 2);
    out.timestamp = read32(data + 4);
    out.ssrc = read32(data + 8);
    out.payload = data + header;
    out.payloadSize = end - header;
    return true;
}

// The caller must provide at least 12 bytes. The first byte announces no padding, extension or
// CSRC entries, so the payload belongs at out + 12.
void writeRtpHeader(uint8_t *out, int payloadType, bool marker, uint16_t sequence, uint32_t timestamp, uint32_t ssrc) {
    out[0] = 0x80;
    out[1] = static_cast<uint8_t>((payloadType & 0x7F) | (marker ? 0x80 : 0));
    out[2] = static_cast<uint8_t>(sequence >> 8);
    out[3] = static_cast<uint8_t>(sequence);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<uint8_t>(timestamp >> (24 - 8 * i));
        out[8 + i] = static_cast<uint8_t>(ssrc >> (24 - 8 * i));
    }
}

// An RTP packet with the marker set and a payload type from 64 to 95 falls in the same range (0x80
// | 72 is 200), so such types cannot share a port with RTCP.
bool looksLikeRtcp(const uint8_t *data, size_t size) {
    return size >= 8 && (data[0] >> 6) == 2 && data[1] >= 192 && data[1] <= 223;
}

// Adds what it finds to out without clearing it first. After false, out may still hold values from
// the packets before the malformed one.
bool parseRtcp(const uint8_t *data, size_t size, RtcpInfo &out, uint32_t feedbackFor) {
    if (!data || size < 8) return false;
    size_t at = 0;
    bool first = true;
    while (at < size) {
        if (size - at < 4) return false;
        const uint8_t *p = data + at;
        if ((p[0] >> 6) != 2) return false;
        // The field holds 32-bit words minus one, so 6 means 28 bytes. The result is at least 4,
        // so the loop always advances.
        const size_t length = (static_cast<size_t>(read16(p + 2)) + 1) * 4;
        if (length > size - at) return false;
        // In types 200 and 201 these five bits count the report blocks; in 205 and 206 they hold
        // the message format.
        const int count = p[0] & 0x1F;
        const int type = p[1];
        // A compound packet starts with a report; feedback may also come alone (reduced size, RFC 5506).
        if (first && type != 200 && type != 201 && type != 205 && type != 206) return false;
        first = false;
        size_t blocksAt = 0;
        if (type == 200) { // SR
            if (length < 28) return false;
            out.senderReport = true;
            out.ssrc = read32(p + 4);
            out.ntp = (uint64_t(read32(p + 8)) << 32) | read32(p + 12);
            out.packetCount = read32(p + 20);
            out.octetCount = read32(p + 24);
            blocksAt = 28;
        } else if (type == 201) { // RR
            if (length < 8) return false;
            out.ssrc = read32(p + 4);
            blocksAt = 8;
        } else if (type == 203) {
            out.bye = true;
        } else if ((type == 205 || type == 206) && length >= 12) {
            // Feedback: the sender's SSRC, the media source's, then the feedback control information.
            const uint32_t media = read32(p + 8);
            const uint8_t *fci = p + 12;
            const size_t fciSize = length - 12;
            // TMMBR and FIR skip this test because each of their entries names its own target
            // SSRC.
            const bool ours = media == feedbackFor || media == 0;
            if (type == 205 && count == 1 && ours) { // generic NACK: packet id and the bitmask of the 16 after it
                // This at is an offset into the feedback entries and hides the outer one. The
                // limit is tested once per pair, and a pair adds up to 17 numbers, so the list can
                // reach 1040.
                for (size_t at = 0; at + 4 <= fciSize && out.nacks.size() < 1024; at += 4) {
                    const uint16_t id = read16(fci + at);
                    const uint16_t mask = read16(fci + at + 2);
                    out.nacks.push_back(id);
                    // Bit 0 stands for id + 1: id 100 with mask 0x0005 reports 100, 101 and 103.
                    // The cast wraps past 65535.
                    for (int bit = 0; bit < 16; ++bit)
                        if (mask & (1 << bit)) out.nacks.push_back(static_cast<uint16_t>(id + bit + 1));
                }
            } else if (type == 205 && count == 3) { // TMMBR: SSRC, then exponent, mantissa and overhead
                for (size_t at = 0; at + 8 <= fciSize; at += 8) {
                    if (read32(fci + at) != feedbackFor) continue;
                    const uint32_t word = read32(fci + at + 4);
                    const unsigned exponent = word >> 26;
                    const uint64_t mantissa = (word >> 9) & 0x1FFFF;
                    // A 17-bit mantissa shifted by at most 40 fits in 64 bits; larger exponents
                    // give a fixed huge rate instead. Mantissa 125000 with exponent 3 gives
                    // 1000000 bit/s.
                    out.tmmbrBps = exponent > 40 ? UINT64_MAX >> 1 : mantissa << exponent;
                    out.tmmbrOverhead = word & 0x1FF;
                }
            } else if (type == 206 && count == 1 && ours) { // PLI
                out.pli = true;
            } else if (type == 206 && count == 4) { // FIR: SSRC, sequence number, reserved
                for (size_t at = 0; at + 8 <= fciSize; at += 8)
                    if (read32(fci + at) == feedbackFor) out.fir = true;
            } else if (type == 206 && count == 15 && fciSize >= 8 && fci[0] == 'R' && fci[1] == 'E' && fci[2] == 'M' &&
                       fci[3] == 'B') { // REMB: number of SSRCs, exponent and mantissa
                const unsigned exponent = fci[5] >> 2;
                const uint64_t mantissa = (uint64_t(fci[5] & 0x03) << 16) | (uint64_t(fci[6]) << 8) | fci[7];
                out.rembBps = exponent > 40 ? UINT64_MAX >> 1 : mantissa << exponent;
            }
        }
        if (blocksAt) {
            // Covers all blocks at once, so the reads below need no tests: two blocks in a
            // receiver report need 8 + 48 = 56 bytes.
            if (blocksAt + 24 * static_cast<size_t>(count) > length) return false;
            for (int i = 0; i < count; ++i) {
                const uint8_t *b = p + blocksAt + 24 * i;
                RtcpReportBlock block;
                block.ssrc = read32(b);
                block.fractionLost = b[4];
                int32_t lost = (int32_t(b[5]) << 16) | (int32_t(b[6]) << 8) | b[7];
                // 0xFFFFFF becomes 16777215 - 16777216 = -1. The total goes negative when
                // duplicates make more packets arrive than were expected.
                if (lost & 0x800000) lost -= 0x1000000; // 24-bit signed
                block.cumulativeLost = lost;
                block.highestSequence = read32(b + 8);
                block.jitter = read32(b + 12);
                block.lastSenderReport = read32(b + 16);
                block.delaySinceLastSenderReport = read32(b + 20);
                out.blocks.push_back(block);
            }
        }
        at += length;
    }
    return true;
}

std::vector<uint8_t> buildRtcp(uint32_t ssrc, bool senderInfo, uint64_t ntp, uint32_t rtpTimestamp,
                               uint32_t packetCount, uint32_t octetCount, const RtcpReportBlock *block,
                               const std::string &cname) {
    std::vector<uint8_t> out;
    const int blocks = block ? 1 : 0;
    // A sender report alone gives 6, which is 28 bytes; with a block it gives 12, which is 52
    // bytes.
    const size_t words = (senderInfo ? 6 : 1) + 6 * blocks; // length in 32-bit words minus one
    out.push_back(static_cast<uint8_t>(0x80 | blocks));
    out.push_back(senderInfo ? 200 : 201);
    out.push_back(static_cast<uint8_t>(words >> 8));
    out.push_back(static_cast<uint8_t>(words));
    write32(out, ssrc);
    if (senderInfo) {
        write32(out, static_cast<uint32_t>(ntp >> 32));
        write32(out, static_cast<uint32_t>(ntp));
        write32(out, rtpTimestamp);
        write32(out, packetCount);
        write32(out, octetCount);
    }
    if (block) {
        write32(out, block->ssrc);
        // Clamping makes a large total saturate instead of losing its upper bits. The mask then
        // leaves 24-bit two's complement, -1 becoming 0xFFFFFF, which parseRtcp turns back.
        const uint32_t lost = static_cast<uint32_t>(std::clamp(block->cumulativeLost, -0x800000, 0x7FFFFF)) & 0xFFFFFF;
        write32(out, (uint32_t(block->fractionLost) << 24) | lost);
        write32(out, block->highestSequence);
        write32(out, block->jitter);
        write32(out, block->lastSenderReport);
        write32(out, block->delaySinceLastSenderReport);
    }
    // SDES with one CNAME item, padded to a 32-bit boundary with the end item.
    const std::string name = cname.substr(0, 255);
    // Type and length bytes, the text and at least one ending zero. A 3-character name takes 6
    // bytes, padded to 8, so chunk is 12 with the SSRC and the length field is 3.
    const size_t itemBytes = 2 + name.size() + 1;
    const size_t chunk = 4 + ((itemBytes + 3) / 4) * 4;
    out.push_back(0x81);
    out.push_back(202);
    out.push_back(static_cast<uint8_t>((chunk / 4) >> 8));
    out.push_back(static_cast<uint8_t>(chunk / 4));
    write32(out, ssrc);
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    // Alignment alone is not enough: a 6-character name already ends on a boundary, and the size
    // test then adds the four zeros that chunk counted.
    while ((out.size() % 4) != 0 || out.size() < 8 + (senderInfo ? 20u : 0u) + 24u * blocks + chunk + 4)
        out.push_back(0);
    return out;
}

namespace {
// The length is written here, so the caller must append exactly fciWords words afterwards.
std::vector<uint8_t> feedbackHeader(int type, int format, size_t fciWords, uint32_t sender, uint32_t media) {
    std::vector<uint8_t> out;
    const size_t words = 2 + fciWords; // length in 32-bit words minus one
    out.push_back(static_cast<uint8_t>(0x80 | format));
    out.push_back(static_cast<uint8_t>(type));
    out.push_back(static_cast<uint8_t>(words >> 8));
    out.push_back(static_cast<uint8_t>(words));
    write32(out, sender);
    write32(out, media);
    return out;
}
} // namespace

std::vector<uint8_t> buildPli(uint32_t sender, uint32_t media) { return feedbackHeader(206, 1, 0, sender, media); }

// The target goes into the entry, where parseRtcp looks for it, and the header's media field stays
// 0.
std::vector<uint8_t> buildFir(uint32_t sender, uint32_t media, uint8_t sequence) {
    auto out = feedbackHeader(206, 4, 2, sender, 0);
    write32(out, media);
    write32(out, uint32_t(sequence) << 24);
    return out;
}

// Compares each number with the newest pair only: 100, 101, 116, 117 gives (100, 0x8001) and (117,
// 0). The 16-bit difference wraps, so 0 after 65535 is one step. A number further on or out of
// order starts a new pair.
std::vector<uint8_t> buildNack(uint32_t sender, uint32_t media, const std::vector<uint16_t> &sequences) {
    std::vector<std::pair<uint16_t, uint16_t>> pairs; // packet id, bitmask of the next 16
    for (const uint16_t seq : sequences) {
        if (!pairs.empty()) {
            const uint16_t delta = static_cast<uint16_t>(seq - pairs.back().first);
            if (delta == 0) continue;
            if (delta <= 16) {
                pairs.back().second |= static_cast<uint16_t>(1u << (delta - 1));
                continue;
            }
        }
        pairs.emplace_back(seq, 0);
    }
    auto out = feedbackHeader(205, 1, pairs.size(), sender, media);
    for (const auto &[id, mask] : pairs)
        write32(out, (uint32_t(id) << 16) | mask);
    return out;
}

std::vector<uint8_t> buildTmmbn(uint32_t sender, uint32_t media, uint64_t bps, uint32_t overhead) {
    auto out = feedbackHeader(205, 4, 2, sender, 0);
    unsigned exponent = 0;
    // Finds the smallest exponent that leaves 17 bits: 1000000 is 250000 after two shifts and
    // 125000 after three, so 3. The bits shifted out are lost, which rounds the rate down.
    while ((bps >> exponent) > 0x1FFFF)
        ++exponent;
    write32(out, media);
    write32(out, (uint32_t(exponent) << 26) | (uint32_t(bps >> exponent) << 9) | (overhead & 0x1FF));
    return out;
}

} // namespace talvio
