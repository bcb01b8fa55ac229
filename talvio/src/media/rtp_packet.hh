#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvio {

/// Big-endian (network order) 16- and 32-bit numbers at p.
uint16_t read16(const uint8_t *p);
uint32_t read32(const uint8_t *p);

/// An RTP packet read from the wire (RFC 3550, section 5.1): the payload points into the packet's bytes.
struct RtpHeader {
    int payloadType = 0;
    bool marker = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t *payload = nullptr;
    size_t payloadSize = 0;
};

/// Reads an RTP packet: version 2, a header that fits (CSRC list, extension), padding that fits; false otherwise.
bool parseRtp(const uint8_t *data, size_t size, RtpHeader &out);
/// Writes a 12-byte header.
void writeRtpHeader(uint8_t *out, int payloadType, bool marker, uint16_t sequence, uint32_t timestamp, uint32_t ssrc);
/// Whether the bytes look like RTCP rather than RTP (packet types 192-223 in the second byte, RFC 5761).
bool looksLikeRtcp(const uint8_t *data, size_t size);

/// One reception report block of a sender or receiver report.
struct RtcpReportBlock {
    uint32_t ssrc = 0;
    uint8_t fractionLost = 0;
    int32_t cumulativeLost = 0;
    uint32_t highestSequence = 0;
    uint32_t jitter = 0;
    uint32_t lastSenderReport = 0;
    uint32_t delaySinceLastSenderReport = 0;
};

/// What a compound RTCP packet told: its sender report (when there was one) and the report blocks.
struct RtcpInfo {
    bool senderReport = false;
    uint32_t ssrc = 0;
    uint64_t ntp = 0; // NTP time stamp of the sender report
    uint32_t packetCount = 0;
    uint32_t octetCount = 0;
    std::vector<RtcpReportBlock> blocks;
    bool bye = false;
    // Feedback (RFC 4585, RFC 5104) meant for the media source `feedbackFor` of the caller (or for any source when
    // it says 0): filled by parseRtcp when given that source.
    bool pli = false;            // picture loss indication
    bool fir = false;            // full intra request
    std::vector<uint16_t> nacks; // sequence numbers reported lost (generic NACK)
    uint64_t tmmbrBps = 0;       // temporary maximum media bit rate asked (TMMBR), 0 when none
    uint32_t tmmbrOverhead = 0;  // its packet overhead
    uint64_t rembBps = 0;        // receiver estimated maximum bit rate (REMB), 0 when none
};

/// Reads a compound RTCP packet (SR, RR, SDES, BYE, others skipped); false for a malformed one (bad version,
/// lengths that do not add up, a report that does not fit).
bool parseRtcp(const uint8_t *data, size_t size, RtcpInfo &out, uint32_t feedbackFor = 0);

/// Feedback messages to append to a compound packet (RFC 4585, 6.1; RFC 5104): the sender's and the media source's
/// SSRC first.
std::vector<uint8_t> buildPli(uint32_t sender, uint32_t media);
std::vector<uint8_t> buildFir(uint32_t sender, uint32_t media, uint8_t sequence);
/// Generic NACKs for the sequence numbers (grouped in packet-id and bitmask pairs).
std::vector<uint8_t> buildNack(uint32_t sender, uint32_t media, const std::vector<uint16_t> &sequences);
/// TMMBN (the answer to a TMMBR): the bit rate and overhead taken for the source.
std::vector<uint8_t> buildTmmbn(uint32_t sender, uint32_t media, uint64_t bps, uint32_t overhead);

/// A compound packet: a sender report (senderInfo) or receiver report with at most one block, then an SDES CNAME.
std::vector<uint8_t> buildRtcp(uint32_t ssrc, bool senderInfo, uint64_t ntp, uint32_t rtpTimestamp,
                               uint32_t packetCount, uint32_t octetCount, const RtcpReportBlock *block,
                               const std::string &cname);

} // namespace talvio
