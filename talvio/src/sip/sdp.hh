#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvio {

/// One payload format of a media line: its number and, from its rtpmap (or the static table of RFC 3551), its
/// encoding name, clock rate and parameters (channels).
struct SdpFormat {
    int payload = -1;
    std::string encoding; // as written ("PCMU", "telephone-event"); "" when unknown
    unsigned long rate = 0;
    std::string params; // encoding parameters (channels)
    std::string fmtp;
};

/// One media line with what belongs to it.
struct SdpMedia {
    std::string type = "audio";
    unsigned long port = 0;
    std::string proto = "RTP/AVP";
    std::vector<SdpFormat> formats;
    std::string address;                                         // its own c= address ("" for the session's)
    std::string direction = "sendrecv";                          // sendrecv, sendonly, recvonly or inactive
    std::vector<std::pair<std::string, std::string>> attributes; // others, in order (name, value)
    unsigned long bandwidthKbps = 0; // b=AS of the line (or its b=TIAS in kbit/s), 0 when none
    bool rejected() const { return port == 0; }
};

/// A session description (RFC 4566), shared by calls (and later conferences and video): read from and written to
/// text by the SIP stack's SDP parser and printer.
struct SessionDescription {
    std::string user = "-";
    uint64_t sessionId = 0;
    uint64_t version = 0;
    std::string originAddress;
    std::string name = "-";
    std::string address;                                         // session-level c= (IPv4 or IPv6)
    std::vector<std::pair<std::string, std::string>> attributes; // session-level a= lines (read only), in order
    std::vector<SdpMedia> media;

    /// The first audio media line, or null.
    const SdpMedia *audio() const;
    /// The first video media line, or null.
    const SdpMedia *video() const;
    /// The connection address of the media line: its own, else the session's.
    std::string connectionOf(const SdpMedia &media) const;
};

/// Reads SDP text. false with a reason (for the log and the peer) when it is not a description this core can use:
/// unreadable (a bad m= line included), or an audio line without connection address.
bool parseSdp(const std::string &text, SessionDescription &out, std::string &reason);
/// The description as SDP text; "" when it cannot be written.
std::string printSdp(const SessionDescription &description);
/// The SDP text with the key material of a=crypto lines (and k= lines) hidden, for the log.
std::string sdpForLog(const std::string &text);

} // namespace talvio
