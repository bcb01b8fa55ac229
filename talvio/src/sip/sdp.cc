#include "sip/sdp.hh"
#include "base/text.hh"

#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <strings.h>

#include <sofia-sip/sdp.h>
#include <sofia-sip/su_alloc.h>

namespace talvio {

namespace {

const char *directionName(unsigned mode) {
    switch (mode) {
        case sdp_inactive:
            return "inactive";
        case sdp_sendonly:
            return "sendonly";
        case sdp_recvonly:
            return "recvonly";
        default:
            return "sendrecv";
    }
}

sdp_mode_t modeOf(const std::string &direction) {
    if (direction == "inactive") return sdp_inactive;
    if (direction == "sendonly") return sdp_sendonly;
    if (direction == "recvonly") return sdp_recvonly;
    return sdp_sendrecv;
}

struct Home {
    su_home_t home[1] = {SU_HOME_INIT(home)};
    ~Home() { su_home_deinit(home); }
    template <class T> T *make() {
        auto *p = static_cast<T *>(su_zalloc(home, sizeof(T)));
        return p;
    }
    const char *text(const std::string &s) { return su_strdup(home, s.c_str()); }
};

sdp_connection_t *connection(Home &h, const std::string &address) {
    auto *c = h.make<sdp_connection_t>();
    c->c_size = sizeof *c;
    c->c_nettype = sdp_net_in;
    c->c_addrtype = address.find(':') != std::string::npos ? sdp_addr_ip6 : sdp_addr_ip4;
    c->c_address = h.text(address);
    return c;
}

// token (RFC 4566): visible ASCII but the separators.
bool token(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e || std::strchr("\"(),/:;<=>?@[\\]", c)) return false;
    return true;
}

// proto: tokens separated by single slashes ("RTP/AVP", "UDP/TLS/RTP/SAVPF").
bool protocol(std::string_view text) {
    for (size_t at = 0;;) {
        const size_t slash = text.find('/', at);
        if (!token(text.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at)))
            return false;
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

bool digits(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the text is UTF-8 without control characters other than tab and line ends.
bool utf8Text(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        if (length == 1 && c < 0x20 && c != '\r' && c != '\n' && c != '\t') return false;
        i += length;
    }
    return true;
}

// Checks the text before the stack's parser sees it (that parser loops forever on some malformed media lines):
// UTF-8 throughout, lines of the form <letter>=<value>, media lines as RFC 4566 writes them. "" when it passes.
std::string precheck(std::string_view text) {
    if (!utf8Text(text)) return "not UTF-8 text";
    for (size_t start = 0; start < text.size();) {
        // The stack's parser ends a line at CR, LF or CRLF: so do we.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line.size() < 2 || line[1] != '=' || line[0] < 'a' || line[0] > 'z') return "bad line";
        if (line[0] != 'm') continue;
        // m=<media> <port>[/<number of ports>] <proto> <fmt> ...
        std::vector<std::string_view> fields;
        for (size_t at = 2; at <= line.size();) {
            size_t space = line.find(' ', at);
            if (space == std::string_view::npos) space = line.size();
            fields.push_back(line.substr(at, space - at));
            at = space + 1;
        }
        if (fields.size() < 4 || !token(fields[0]) || !protocol(fields[2])) return "bad media line";
        for (size_t k = 3; k < fields.size(); ++k)
            if (!token(fields[k])) return "bad media line";
        const std::string_view port = fields[1].substr(0, fields[1].find('/'));
        const bool counted = fields[1].find('/') != std::string_view::npos;
        if (!digits(port) || (counted && !digits(fields[1].substr(fields[1].find('/') + 1)))) return "bad media line";
    }
    return {};
}

// The static audio payload numbers of RFC 3551 (table 4): encoding and clock rate.
bool staticPayload(int payload, SdpFormat &format) {
    struct Entry {
        int payload;
        const char *encoding;
        unsigned long rate;
    };
    static const Entry table[] = {{0, "PCMU", 8000},  {3, "GSM", 8000},   {4, "G723", 8000}, {5, "DVI4", 8000},
                                  {6, "DVI4", 16000}, {7, "LPC", 8000},   {8, "PCMA", 8000}, {9, "G722", 8000},
                                  {13, "CN", 8000},   {15, "G728", 8000}, {18, "G729", 8000}};
    for (const auto &entry : table)
        if (entry.payload == payload) {
            format.encoding = entry.encoding;
            format.rate = entry.rate;
            return true;
        }
    return false;
}

// RTP formats of a line whose profile the stack's parser does not know as RTP ("UDP/TLS/RTP/SAVP", the RTP
// profiles with feedback): the payload numbers of the m= line with their a=rtpmap and a=fmtp lines, which are taken
// out of the other attributes.
void readRtpFormats(const sdp_media_t *m, SdpMedia &media) {
    for (const sdp_list_t *f = m->m_format; f; f = f->l_next) {
        long long number = 0;
        if (!f->l_text || !decimalInRange(f->l_text, 0, 127, number)) continue;
        SdpFormat format;
        format.payload = static_cast<int>(number);
        staticPayload(format.payload, format);
        media.formats.push_back(format);
    }
    std::vector<std::pair<std::string, std::string>> others;
    for (const auto &[name, value] : media.attributes) {
        const std::string key = toLower(name);
        const auto space = value.find(' ');
        long long number = -1;
        SdpFormat *format = nullptr;
        if ((key == "rtpmap" || key == "fmtp") && space != std::string::npos &&
            decimalInRange(std::string_view(value).substr(0, space), 0, 127, number))
            for (auto &candidate : media.formats)
                if (candidate.payload == number) format = &candidate;
        if (!format) {
            if (key != "rtpmap" && key != "fmtp") others.emplace_back(name, value);
            continue;
        }
        const std::string rest = value.substr(space + 1);
        if (key == "fmtp") {
            format->fmtp = rest;
            continue;
        }
        // <encoding>/<clock rate>[/<parameters>]
        const auto slash = rest.find('/');
        if (slash == std::string::npos) continue;
        const auto second = rest.find('/', slash + 1);
        long long rate = 0;
        if (!decimalInRange(std::string_view(rest).substr(slash + 1, second == std::string::npos ? std::string::npos
                                                                                                 : second - slash - 1),
                            1, 10000000, rate))
            continue;
        format->encoding = rest.substr(0, slash);
        format->rate = static_cast<unsigned long>(rate);
        format->params = second == std::string::npos ? std::string() : rest.substr(second + 1);
    }
    media.attributes = std::move(others);
}

} // namespace

const SdpMedia *SessionDescription::audio() const {
    for (const auto &m : media)
        if (m.type == "audio") return &m;
    return nullptr;
}

const SdpMedia *SessionDescription::video() const {
    for (const auto &m : media)
        if (m.type == "video") return &m;
    return nullptr;
}

std::string SessionDescription::connectionOf(const SdpMedia &m) const {
    return m.address.empty() ? address : m.address;
}

bool parseSdp(const std::string &text, SessionDescription &out, std::string &reason) {
    out = {};
    if (const std::string problem = precheck(text); !problem.empty()) {
        reason = "unreadable session description: " + problem;
        return false;
    }
    Home h;
    sdp_parser_t *parser = sdp_parse(h.home, text.c_str(), static_cast<issize_t>(text.size()), sdp_f_c_missing);
    std::unique_ptr<sdp_parser_t, void (*)(sdp_parser_t *)> guard(parser, sdp_parser_free);
    const sdp_session_t *session = parser ? sdp_session(parser) : nullptr;
    if (!session) {
        const char *error = parser ? sdp_parsing_error(parser) : nullptr;
        reason = std::string("unreadable session description") + (error && *error ? ": " + std::string(error) : "");
        return false;
    }
    if (const sdp_origin_t *o = session->sdp_origin) {
        out.user = o->o_username ? o->o_username : "-";
        out.sessionId = o->o_id;
        out.version = o->o_version;
        if (o->o_address && o->o_address->c_address) out.originAddress = o->o_address->c_address;
    }
    if (session->sdp_subject) out.name = session->sdp_subject;
    if (session->sdp_connection && session->sdp_connection->c_address) out.address = session->sdp_connection->c_address;
    for (const sdp_attribute_t *a = session->sdp_attributes; a; a = a->a_next)
        if (a->a_name) out.attributes.emplace_back(a->a_name, a->a_value ? a->a_value : "");
    for (const sdp_media_t *m = session->sdp_media; m; m = m->m_next) {
        SdpMedia media;
        media.type = m->m_type_name ? m->m_type_name : "";
        media.port = m->m_port;
        media.proto = m->m_proto_name ? m->m_proto_name : "";
        media.direction = directionName(m->m_mode);
        if (m->m_connections && m->m_connections->c_address) media.address = m->m_connections->c_address;
        if ((media.type == "audio" || media.type == "video") && media.port > 65535) {
            reason = "bad " + media.type + " port " + std::to_string(media.port);
            return false;
        }
        for (const sdp_bandwidth_t *b = m->m_bandwidths; b; b = b->b_next) {
            if (b->b_modifier == sdp_bw_as)
                media.bandwidthKbps = b->b_value;
            else if (b->b_modifier_name && strcasecmp(b->b_modifier_name, "TIAS") == 0 && !media.bandwidthKbps)
                media.bandwidthKbps = b->b_value / 1000;
        }
        for (const sdp_rtpmap_t *rm = m->m_rtpmaps; rm; rm = rm->rm_next) {
            SdpFormat format;
            format.payload = static_cast<int>(rm->rm_pt);
            format.encoding = rm->rm_encoding ? rm->rm_encoding : "";
            format.rate = rm->rm_rate;
            format.params = rm->rm_params ? rm->rm_params : "";
            format.fmtp = rm->rm_fmtp ? rm->rm_fmtp : "";
            media.formats.push_back(format);
        }
        for (const sdp_attribute_t *a = m->m_attributes; a; a = a->a_next)
            if (a->a_name) media.attributes.emplace_back(a->a_name, a->a_value ? a->a_value : "");
        if (media.formats.empty() && media.proto.find("RTP/") != std::string::npos) readRtpFormats(m, media);
        if (media.formats.empty())
            for (const sdp_list_t *f = m->m_format; f; f = f->l_next) {
                SdpFormat format; // not RTP: the format text only
                format.encoding = f->l_text ? f->l_text : "";
                media.formats.push_back(format);
            }
        if (media.type == "audio" && media.port > 0 && out.connectionOf(media).empty()) {
            reason = "no connection address for the audio stream";
            return false;
        }
        out.media.push_back(std::move(media));
    }
    if (!out.audio()) {
        reason = "no audio stream";
        return false;
    }
    return true;
}

std::string printSdp(const SessionDescription &d) {
    Home h;
    auto *session = h.make<sdp_session_t>();
    session->sdp_size = sizeof *session;
    auto *origin = h.make<sdp_origin_t>();
    origin->o_size = sizeof *origin;
    origin->o_username = h.text(d.user.empty() ? "-" : d.user);
    origin->o_id = d.sessionId;
    origin->o_version = d.version;
    std::string originAddress = d.originAddress.empty() ? d.address : d.originAddress;
    for (const auto &m : d.media)
        if (originAddress.empty()) originAddress = m.address;
    origin->o_address = connection(h, originAddress.empty() ? "0.0.0.0" : originAddress);
    session->sdp_origin = origin;
    session->sdp_subject = h.text(d.name.empty() ? "-" : d.name);
    if (!d.address.empty()) session->sdp_connection = connection(h, d.address);
    auto *time = h.make<sdp_time_t>();
    time->t_size = sizeof *time;
    session->sdp_time = time;
    sdp_media_t **nextMedia = &session->sdp_media;
    for (const auto &m : d.media) {
        auto *media = h.make<sdp_media_t>();
        media->m_size = sizeof *media;
        media->m_session = session;
        sdp_media_type(media, m.type.c_str());
        media->m_port = m.port;
        sdp_media_transport(media, m.proto.c_str());
        media->m_mode = modeOf(m.direction);
        if (!m.address.empty()) media->m_connections = connection(h, m.address);
        if (m.bandwidthKbps > 0) {
            auto *bandwidth = h.make<sdp_bandwidth_t>();
            bandwidth->b_size = sizeof *bandwidth;
            bandwidth->b_modifier = sdp_bw_as;
            bandwidth->b_value = m.bandwidthKbps;
            media->m_bandwidths = bandwidth;
        }
        sdp_rtpmap_t **nextMap = &media->m_rtpmaps;
        for (const auto &f : m.formats) {
            if (f.payload < 0 || f.payload > 127 || f.encoding.empty() || f.rate == 0) continue; // not describable
            auto *rm = h.make<sdp_rtpmap_t>();
            rm->rm_size = sizeof *rm;
            rm->rm_pt = static_cast<unsigned>(f.payload) & 127;
            rm->rm_encoding = h.text(f.encoding);
            rm->rm_rate = f.rate;
            if (!f.params.empty()) rm->rm_params = h.text(f.params);
            if (!f.fmtp.empty()) rm->rm_fmtp = h.text(f.fmtp);
            *nextMap = rm;
            nextMap = &rm->rm_next;
        }
        if (!media->m_rtpmaps) {
            // Nothing the printer can describe (a refused line of another kind): the formats as they were written.
            auto *format = h.make<sdp_list_t>();
            format->l_size = sizeof *format;
            format->l_text = h.text(m.formats.empty() || m.formats.front().payload < 0
                                            ? (m.formats.empty() || m.formats.front().encoding.empty()
                                                       ? std::string("0")
                                                       : m.formats.front().encoding)
                                            : std::to_string(m.formats.front().payload));
            media->m_format = format;
        }
        sdp_attribute_t **nextAttribute = &media->m_attributes;
        for (const auto &[name, value] : m.attributes) {
            if (!token(name) || !utf8Text(value) || value.find_first_of("\r\n") != std::string::npos) continue;
            auto *a = h.make<sdp_attribute_t>();
            a->a_size = sizeof *a;
            a->a_name = h.text(name);
            if (!value.empty()) a->a_value = h.text(value);
            *nextAttribute = a;
            nextAttribute = &a->a_next;
        }
        *nextMedia = media;
        nextMedia = &media->m_next;
    }
    sdp_printer_t *printer = sdp_print(h.home, session, nullptr, 0, sdp_f_mode_always | sdp_f_all_rtpmaps);
    std::unique_ptr<sdp_printer_t, void (*)(sdp_printer_t *)> guard(printer, sdp_printer_free);
    if (!printer || sdp_printing_error(printer)) return {};
    const char *message = sdp_message(printer);
    return message ? std::string(message, sdp_message_size(printer)) : std::string();
}

std::string sdpForLog(const std::string &text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const bool carriageReturn = !line.empty() && line.back() == '\r';
        if (carriageReturn) line.pop_back();
        if (toLower(line.substr(0, 9)) == "a=crypto:") {
            // a=crypto:<tag> <suite> <key-params> [session params]: the key parameters go.
            std::istringstream in(line);
            std::string tag, suite;
            in >> tag >> suite;
            line = tag + " " + suite + " <hidden>";
        } else if (line.rfind("k=", 0) == 0) {
            line = "k=<hidden>";
        }
        out += line;
        if (carriageReturn) out += '\r';
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace talvio
