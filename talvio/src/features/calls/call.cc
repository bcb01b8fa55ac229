#include "base/text.hh"
#include "base/uri_user.hh"
#include "features/accounts/registrations.hh"
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/audio_codec.hh"
#include "media/audio_session.hh"
#include "media/codecs.hh"
#include "media/srtp_context.hh"
#include "media/tone_player.hh"
#include "media/video_session.hh"
#include "sip/routes.hh"
#include "sip/sdp.hh"
#include "sip/stack.hh"
#include "store/database.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/audio_device.hh"
#include "talvio/auth_info.hh"
#include "talvio/content.hh"
#include "talvio/error_info.hh"
#include "talvio/factory.hh"
#include "talvio/info_message.hh"
#include "talvio/logging.hh"
#include "talvio/payload_type.hh"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <ctime>
#include <netdb.h>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_set>

#include <map>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su_tag_io.h>
#include <utility>
#include <vector>

namespace talvio {

namespace {

CallRegistry &registry(Core::Private &d) {
    if (!d.callRegistry) d.callRegistry = std::make_shared<CallRegistry>();
    return *d.callRegistry;
}

bool isEnded(Call::State s) { return s == Call::State::End || s == Call::State::Error || s == Call::State::Released; }

// The local address the system routes through towards the numeric host of the family (towards a documentation
// address, standing for the default route, when the host is not one); "" without a route. Connecting a datagram
// socket sends nothing.
std::string routedAddress(int family, const std::string &host) {
    const bool v6 = family == AF_INET6;
    sockaddr_storage target{};
    auto &target4 = reinterpret_cast<sockaddr_in &>(target);
    auto &target6 = reinterpret_cast<sockaddr_in6 &>(target);
    target.ss_family = static_cast<sa_family_t>(family);
    (v6 ? target6.sin6_port : target4.sin_port) = htons(9);
    void *where = v6 ? static_cast<void *>(&target6.sin6_addr) : static_cast<void *>(&target4.sin_addr);
    if (host.empty() || inet_pton(family, host.c_str(), where) != 1)
        inet_pton(family, v6 ? "2001:db8::1" : "192.0.2.1", where);
    std::string out;
    const int s = ::socket(family, SOCK_DGRAM, 0);
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    if (s >= 0 &&
        ::connect(s, reinterpret_cast<sockaddr *>(&target), v6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in)) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&local), &len) == 0) {
        const void *address = v6 ? static_cast<const void *>(&reinterpret_cast<sockaddr_in6 &>(local).sin6_addr)
                                 : static_cast<const void *>(&reinterpret_cast<sockaddr_in &>(local).sin_addr);
        char text[INET6_ADDRSTRLEN] = {};
        if (inet_ntop(family, address, text, sizeof text)) out = text;
    }
    if (s >= 0) ::close(s);
    return out;
}

// Our address towards the host: the configured bind address, else the one the system routes through. The host
// is only ever a numeric address: a name (one a peer wrote in its Via, or a domain to call) is never looked up here,
// on the iterating thread; the default route stands for it. An IPv6 host, or a peer whose description asks for
// IPv6 (ipv6Peer), gets our IPv6 address when the system has a route for it; everything else keeps to IPv4.
std::string localIpTowards(const Config &config, std::string host, bool ipv6Peer = false) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string bind = config.getString("sip", "bind_address", "*");
    if (!bind.empty() && bind != "*" && bind != "0.0.0.0" && bind != "::") return bind;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1 || ipv6Peer)
        if (std::string out = routedAddress(AF_INET6, host); !out.empty()) return out;
    const std::string out = routedAddress(AF_INET, host);
    return out.empty() ? "127.0.0.1" : out;
}

// Whether the description's audio stream is reached over IPv6 (c=IN IP6).
bool audioOverIpv6(const std::string &sdp) {
    SessionDescription description;
    std::string reason;
    if (sdp.empty() || !parseSdp(sdp, description, reason)) return false;
    const SdpMedia *audio = description.audio();
    return audio && description.connectionOf(*audio).find(':') != std::string::npos;
}

// Whether this build carries the payload type's codec over RTP.
bool streamable(const PayloadType &pt) {
    const Codec *codec = findAudioCodec(pt.getMimeType(), static_cast<unsigned long>(pt.getClockRate()));
    return codec && codec->streamable;
}

// Whether the payload type is the encoding (any case) at that clock rate.
bool isCodec(const PayloadType &pt, const std::string &encoding, unsigned long rate) {
    return toLower(pt.getMimeType()) == toLower(encoding) && static_cast<unsigned long>(pt.getClockRate()) == rate;
}

// Codecs this build carries over RTP, enabled, in the core's order of preference.
std::list<std::shared_ptr<PayloadType>> offeredPayloadTypes(Core &core) {
    std::list<std::shared_ptr<PayloadType>> out;
    for (const auto &pt : core.getAudioPayloadTypes())
        if (pt->enabled() && streamable(*pt)) out.push_back(pt);
    return out;
}

// The codecs this build carries over RTP that our own last description of the session names on its audio line, enabled
// now or not: the peer's answer to our offer chooses among what we offered, and a codec the user turned off in the
// settings while the call rang is still one the call may use (taken from what is enabled now, the answer that chose
// it found no common codec and the call ended as it was answered). What is enabled now, before we described any.
std::list<std::shared_ptr<PayloadType>> describedPayloadTypes(Core &core, const std::vector<SdpMedia> &described) {
    const auto line = std::find_if(described.begin(), described.end(),
                                   [](const SdpMedia &m) { return m.type == "audio" && m.port != 0; });
    if (line == described.end() || line->formats.empty()) return offeredPayloadTypes(core);
    std::list<std::shared_ptr<PayloadType>> out;
    for (const auto &pt : core.getAudioPayloadTypes())
        if (streamable(*pt) && std::any_of(line->formats.begin(), line->formats.end(),
                                           [&](const SdpFormat &f) { return isCodec(*pt, f.encoding, f.rate); }))
            out.push_back(pt);
    return out;
}

// The formats of the audio line the media layer carries, as chosen from the peer's description: the first audio
// codec of its list we have enabled, and its telephone events (at the codec's clock rate when the peer has those).
struct Negotiated {
    int payload = -1;
    int events = -1;
    const SdpFormat *audio = nullptr;
    const SdpFormat *eventFormat = nullptr;
};

Negotiated negotiate(const SdpMedia &audio, const std::list<std::shared_ptr<PayloadType>> &offered) {
    Negotiated out;
    auto enabled = [&](const Codec &codec) {
        return std::any_of(offered.begin(), offered.end(), [&](const auto &pt) {
            return isCodec(*pt, codec.mime, static_cast<unsigned long>(codec.rate));
        });
    };
    for (const auto &format : audio.formats) {
        const Codec *codec = findAudioCodec(format.encoding, format.rate);
        if (!codec || !codec->streamable || !enabled(*codec) || toLower(codec->mime) == "telephone-event") continue;
        out.payload = format.payload;
        out.audio = &format;
        break;
    }
    for (const auto &format : audio.formats) {
        const Codec *codec = findAudioCodec(format.encoding, format.rate);
        if (!codec || !codec->streamable || !enabled(*codec) || toLower(codec->mime) != "telephone-event") continue;
        if (!out.eventFormat || (out.audio && format.rate == out.audio->rate && out.eventFormat->rate != format.rate))
            out.eventFormat = &format;
    }
    if (out.eventFormat) out.events = out.eventFormat->payload;
    return out;
}

// Why the peer's offer cannot be taken ("" when it can): unreadable, no connection address, no audio codec we carry,
// a protection we do not have or none when the core requires it.
std::string offerProblem(Core &core, const std::string &sdp) {
    SessionDescription description;
    std::string reason;
    if (!parseSdp(sdp, description, reason)) return reason;
    const SdpMedia *audio = description.audio();
    if (audio->rejected()) return "no audio stream";
    if (negotiate(*audio, offeredPayloadTypes(core)).payload < 0) return "no common audio codec";
    return callsEncryptionProblem(core, description, *audio);
}

// The SIP status that refuses a call for the reason.
int declineStatus(Reason reason) {
    switch (reason) {
        case Reason::Busy:
            return 486;
        case Reason::TemporarilyUnavailable:
            return 480;
        case Reason::NotFound:
            return 404;
        case Reason::Forbidden:
            return 403;
        case Reason::DoNotDisturb:
            return 600;
        case Reason::NotAcceptable:
            return 488;
        case Reason::Gone:
            return 410;
        default:
            return 603;
    }
}

// A cancelled request (487) and a success carry no reason; other statuses read as for any SIP failure, and a
// server's failure that has no reason of its own (500, 505, 513, 580) as the service being unavailable.
Reason reasonOfStatus(int status) {
    if (status < 300 || status == 487) return Reason::None;
    const Reason reason = reasonFromStatus(status);
    return reason == Reason::Unknown && status >= 500 && status < 600 ? Reason::IOError : reason;
}

// A session id for the o= line of a new call's descriptions (kept for the whole dialog), from the core's generator.
uint64_t randomSessionId(CallRegistry &registry) { return registry.sessionIdRandom() % 1000000000000ULL + 1; }

// Text of a From/To header (display name and URI, no tag).
std::string addressText(const sip_addr_t *address) {
    if (!address) return {};
    su_home_t home[1] = {SU_HOME_INIT(home)};
    std::string out;
    if (char *uri = url_as_string(home, address->a_url)) {
        out = "<" + std::string(uri) + ">";
        if (address->a_display && *address->a_display) out = std::string(address->a_display) + " " + out;
    }
    su_home_deinit(home);
    return out;
}

// The URI of the message's Contact ("" without one).
std::string contactUri(const sip_s *sip) {
    if (!sip || !sip->sip_contact) return {};
    su_home_t home[1] = {SU_HOME_INIT(home)};
    std::string out;
    if (char *uri = url_as_string(home, sip->sip_contact->m_url)) out = uri;
    su_home_deinit(home);
    return out;
}

bool contactIsFocus(const sip_s *sip) {
    return sip && sip->sip_contact && sip->sip_contact->m_params &&
           msg_params_find(sip->sip_contact->m_params, "isfocus");
}

// The row of a call's log beside what the log itself holds: the status and duration it is written with, and its end
// (for a call going on: the status it would end with now, its duration so far, now as the last moment it was known
// going on).
struct LogRow {
    Call::Status status;
    int duration;
    time_t endDate;
    bool ongoing;
};

// Writes the log's row: a new one, or the one it has (written again when it is gone: the history was cleared while
// the call went on, and the call is then kept as it was before it was stored at its start).
void storeLog(Core::Private &d, CallLog &log, const LogRow &row) {
    if (!d.db) return;
    for (const bool insert : {log.storageId() == 0, true}) {
        Statement q(d.db,
                    insert ? "INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, start_date, "
                             "duration, quality, error_info, was_conference, end_date, ongoing) VALUES (?1, ?2, ?3, "
                             "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
                           : "UPDATE call_logs SET call_id = ?1, direction = ?2, status = ?3, from_addr = ?4, "
                             "to_addr = ?5, start_date = ?6, duration = ?7, quality = ?8, error_info = ?9, "
                             "was_conference = ?10, end_date = ?11, ongoing = ?12 WHERE id = ?13",
                    "Call log not stored");
        if (!q) return;
        q.bind(1, log.getCallId())
                .bind(2, static_cast<int>(log.getDir()))
                .bind(3, static_cast<int>(row.status))
                .bind(4, log.getFromAddress() ? log.getFromAddress()->asString() : std::string())
                .bind(5, log.getToAddress() ? log.getToAddress()->asString() : std::string())
                .bind(6, static_cast<int64_t>(log.getStartDate()))
                .bind(7, row.duration)
                .bind(8, static_cast<double>(log.getQuality()))
                .bind(9, log.getErrorInfo())
                .bind(10, log.wasConference() ? 1 : 0)
                .bind(11, static_cast<int64_t>(row.endDate))
                .bind(12, row.ongoing ? 1 : 0);
        if (!insert) q.bind(13, log.storageId());
        if (!q.exec()) return;
        if (insert) {
            log.setStorageId(d.db.lastInsertId());
            return;
        }
        if (d.db.changes() > 0) return;
    }
}

// The ending an error record asks for: the status of a refusal, the Reason header (RFC 3326) and a Warning.
struct Ending {
    int status = 603;
    std::string phrase;
    std::string reasonHeader;
    std::string warning;
};

Ending endingOf(const ErrorInfo &info, const std::string &localIp) {
    Ending out;
    std::string protocol = info.getProtocol();
    const bool token = !protocol.empty() && std::all_of(protocol.begin(), protocol.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(".!%*_+`'~-", c);
    });
    if (!token) protocol = "SIP";
    const bool sip = strcasecmp(protocol.c_str(), "SIP") == 0;
    const int code = info.getProtocolCode();
    out.status = sip && code >= 300 && code <= 699 ? code : declineStatus(info.getReason());
    out.phrase = quotableCopy(info.getPhrase());
    const int cause = code > 0 ? code : out.status;
    out.reasonHeader = protocol + ";cause=" + std::to_string(cause);
    if (!out.phrase.empty()) out.reasonHeader += ";text=\"" + out.phrase + "\"";
    if (out.phrase.empty() || !sip || code != out.status) {
        const char *standard = sip_status_phrase(out.status);
        out.phrase = standard ? standard : "Call refused";
    }
    if (!info.getWarnings().empty()) out.warning = callsWarning(localIp, info.getWarnings());
    return out;
}

// The SIP cause of a request's Reason header (RFC 3326: a status code), 0 without one or for a cause that is not
// a status code.
int sipCause(const sip_s *sip) {
    for (const sip_reason_t *r = sip ? sip->sip_reason : nullptr; r; r = r->re_next)
        if (r->re_protocol && strcasecmp(r->re_protocol, "SIP") == 0 && r->re_cause) {
            long long cause = 0;
            return decimalInRange(r->re_cause, 100, 699, cause) ? static_cast<int>(cause) : 0;
        }
    return 0;
}

int missedCount(Core::Private &d) { return d.config->getInt("misc", "missed_calls_count", 0); }

} // namespace

std::string callsOfferProblem(Core &core, const std::string &sdp) { return offerProblem(core, sdp); }

bool callEnded(Call::State state) {
    return state == Call::State::End || state == Call::State::Error || state == Call::State::Released;
}

std::string quotableCopy(std::string text) {
    std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '"' || c == '\\' || (c >= 0 && c < ' ') || c == 0x7f; },
            ' ');
    return text;
}

std::string callsWarning(const std::string &localIp, const std::string &text) {
    return "399 " + localIp + " \"" + quotableCopy(text) + "\"";
}

// ------------------------------------------------------------------------------------------------------------
// CallParams, CallLog

void CallParams::addCustomHeader(const std::string &name, const std::string &value) {
    if (name.empty() || name.find_first_of(":\r\n \t") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        log::warning("Call: refused custom header " + name);
        return;
    }
    for (auto &h : mHeaders)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
            h.second = value;
            return;
        }
    mHeaders.emplace_back(name, value);
}

std::string CallParams::getCustomHeader(const std::string &name) const {
    for (const auto &h : mHeaders)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    return {};
}

std::shared_ptr<ErrorInfo> Factory::createErrorInfo() { return std::make_shared<ErrorInfo>(); }

CallLog::CallLog(std::string callId, Call::Dir dir, std::shared_ptr<Address> from, std::shared_ptr<Address> to,
                 time_t startDate)
    : mCallId(std::move(callId)), mDir(dir), mFrom(std::move(from)), mTo(std::move(to)), mStartDate(startDate) {}

std::shared_ptr<const Address> CallLog::getRemoteAddress() const { return mDir == Call::Dir::Outgoing ? mTo : mFrom; }
std::shared_ptr<const Address> CallLog::getLocalAddress() const { return mDir == Call::Dir::Outgoing ? mFrom : mTo; }

// ------------------------------------------------------------------------------------------------------------
// Call::Private

SessionDescription Call::Private::nextDescription() {
    SessionDescription description;
    description.user = "talvio";
    description.sessionId = sdpSessionId;
    description.version = ++sdpVersion; // every new description of the dialog (RFC 3264, section 8)
    description.address = localIp;
    description.originAddress = localIp;
    description.name = "Talk";
    return description;
}

std::string Call::Private::offerSdp(bool hold) {
    SessionDescription description = nextDescription();
    SdpMedia audio;
    audio.port = static_cast<unsigned long>(rtpPort());
    audio.direction = hold ? "sendonly" : "sendrecv";
    if (auto c = core.lock())
        for (const auto &pt : offeredPayloadTypes(*c))
            audio.formats.push_back({pt->getNumber(), pt->getMimeType(), static_cast<unsigned long>(pt->getClockRate()),
                                     pt->getChannels() > 1 ? std::to_string(pt->getChannels()) : std::string(),
                                     pt->getRecvFmtp()});
    offerEncryption(audio);
    markRecording(audio);
    description.media = arrangeOffer(std::move(audio), hold);
    localMedia = description.media;
    return printSdp(description);
}

void Call::Private::markRecording(SdpMedia &audio) {
    const bool recording = rtp && rtp->recording();
    if (recording) recordingAnnounced = true;
    if (recordingAnnounced) audio.attributes.emplace_back("record", recording ? "on" : "off");
}

void Call::Private::announceRecording() {
    if (!nh || !connected || isEnded(state)) return;
    if (state != State::StreamsRunning && state != State::Paused && state != State::PausedByRemote) return;
    sendReinvite();
}

void Call::Private::sendReinvite() {
    offerRetryAt.reset();
    const std::string sdp = offerSdp(holding);
    // The stack sends nothing again by itself (a 5xx with Retry-After): a refusal goes to the call at once.
    cd->pacing.sent(); // a call's requests never wait
    nua_invite(nh, NUTAG_AUTOACK(0), NUTAG_MAX_RETRY_AFTER(0), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
               SIPTAG_PAYLOAD_STR(sdp.c_str()), TAG_END());
}

std::chrono::milliseconds glareWait(CallRegistry &registry, bool ownCallId) {
    std::uniform_int_distribution<int> steps(ownCallId ? 210 : 0, ownCallId ? 400 : 200);
    return std::chrono::milliseconds(steps(registry.glareRandom) * 10);
}

bool Call::Private::retryOffer(int status, const sip_t *sip) {
    if (offerRetries >= MaxOfferRetries || !cd) return false;
    std::chrono::milliseconds wait{0};
    if (status == 491) {
        wait = glareWait(registry(*cd), dir == Dir::Outgoing);
    } else if (status == 500 && sip && sip->sip_retry_after) {
        const std::chrono::seconds asked{sip->sip_retry_after->af_delta};
        if (asked > MaxOfferRetryAfter) return false;
        // "Retry-After: 0" waits a second all the same: the request ours crossed is hardly done at once, and the tries
        // would all go in one burst and meet it.
        wait = std::max(asked, std::chrono::seconds(1));
    } else {
        return false;
    }
    ++offerRetries;
    offerRetryAt = std::chrono::steady_clock::now() + wait;
    log::message("Call: our new offer met another of the dialog (" + std::to_string(status) + "); sent again in " +
                 std::to_string(wait.count()) + " ms");
    return true;
}

void Call::Private::setState(State newState, const std::string &message) {
    if (state == newState) return;
    state = newState;
    if (newState == State::StreamsRunning) remoteAudioWatchedFrom = std::chrono::steady_clock::now();
    if ((newState == State::End || newState == State::Error) && !endedAt) endedAt = std::chrono::steady_clock::now();
    auto call = self.lock();
    if (!call || !cd) return;
    log::message("Call to/from " + (remote ? remote->asStringUriOnly() : std::string("?")) + ": state " +
                 std::to_string(static_cast<int>(newState)) + " " + message);
    playTones(newState);
    tell([newState, message](CallListener &l, const std::shared_ptr<Call> &subject) {
        l.onStateChanged(subject, newState, message);
    });
    cd->notify([call, newState, message](CoreListener &l, const std::shared_ptr<Core> &c) {
        l.onCallStateChanged(c, call, newState, message);
    });
}

Call::Status Call::Private::outcome() const {
    if (connected) return Call::Status::Success;
    if (dir == Dir::Incoming) return declinedHere ? Call::Status::Declined : endedElsewhere;
    return declinedByRemote ? Call::Status::Declined : Call::Status::Aborted;
}

void Call::Private::storeProgress() {
    if (!cd || !log || isEnded(state)) return;
    storeLog(*cd, *log, {outcome(), connectedSeconds(), std::time(nullptr), true});
    const int interval = cd->config->getInt("misc", "call_log_alive_interval", 30);
    progressDue = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, interval));
}

// The call is over: the log gets its status, duration and end, is stored, the call leaves the core.
void Call::Private::finish() {
    auto call = self.lock();
    if (!call || !cd || state == State::Released) return;
    stopMedia();
    callsLeaveConference(*this);
    if (!isEnded(state)) setState(State::End, "Call ended");
    log->setStatus(outcome());
    if (connected) {
        log->setDuration(connectedSeconds());
        refreshStats();
        log->setQuality(audioStats->getPacketsReceived() > 0 ? audioStats->getQuality() : -1.0f);
    }
    log->setEndDate(std::time(nullptr));
    if (failureStatus && log->getErrorInfo().empty()) log->setErrorInfo(std::to_string(failureStatus));
    auto &reg = registry(*cd);
    storeLog(*cd, *log, {log->getStatus(), log->getDuration(), log->getEndDate(), false});
    // The history stays newest first by the start of each call, as it is read back from the database: a call that
    // ends after a later one (the held first call of an attended transfer) goes after it, not on top.
    if (std::find(reg.logs.begin(), reg.logs.end(), log) == reg.logs.end()) {
        const auto later = std::find_if(reg.logs.begin(), reg.logs.end(), [&](const std::shared_ptr<CallLog> &other) {
            return other->getStartDate() <= log->getStartDate();
        });
        reg.logs.insert(later, log);
    }
    if (log->getStatus() == Call::Status::Missed) {
        cd->config->setInt("misc", "missed_calls_count", missedCount(*cd) + 1);
        countMissedCall(*cd, *log);
    }
    auto callLog = log;
    cd->notify([callLog](CoreListener &l, const std::shared_ptr<Core> &c) { l.onCallLogUpdated(c, callLog); });
    setState(State::Released, "Call released");
    if (nh) {
        nua_handle_bind(nh, nullptr);
        nua_handle_destroy(nh);
        nh = nullptr;
    }
    reg.calls.remove(call);
    if (reg.calls.empty()) cd->notify([](CoreListener &l, const std::shared_ptr<Core> &c) { l.onLastCallEnded(c); });
}

int Call::Private::rtpPort() const { return rtp ? rtp->localPort() : 0; }

bool Call::Private::openMedia() {
    rtp = std::make_shared<AudioSession>();
    if (cd) rtp->setWaker(cd->wakeup.waker());
    if (!rtp->open(localIp)) {
        log::error("Call: cannot bind an RTP port on " + localIp);
        rtp.reset();
        return false;
    }
    return true;
}

bool Call::Private::startMedia() {
    // An ended call sends and plays nothing, whatever answer or new offer still comes.
    if (!rtp || remoteSdp.empty() || isEnded(state)) return true;
    SessionDescription description;
    std::string reason;
    if (!parseSdp(remoteSdp, description, reason)) {
        log::warning("Call: the peer's session description is refused: " + reason + "\n" + sdpForLog(remoteSdp));
        mediaProblem = reason;
        return false;
    }
    sendPayload = -1;
    eventPayload = -1;
    auto c = core.lock();
    if (!c) return true;
    const auto offered = describedPayloadTypes(*c, localMedia);
    const SdpMedia &audio = *description.audio();
    const Negotiated chosen = negotiate(audio, offered);
    sendPayload = chosen.payload;
    eventPayload = chosen.events;
    const std::string address = description.connectionOf(audio);
    log::debug("Call: media to " + address + ":" + std::to_string(audio.port) + " payload " +
               std::to_string(sendPayload) + " events " + std::to_string(eventPayload) + "\n" + sdpForLog(remoteSdp));
    if (sendPayload < 0 || audio.port == 0 || !chosen.audio) {
        log::warning("Call: no common audio codec; no media");
        mediaProblem = "no common audio codec";
        return false;
    }
    StreamSettings settings;
    settings.remoteIp = address;
    settings.remotePort = static_cast<int>(audio.port);
    for (const auto &[name, value] : audio.attributes) {
        // "<port> [IN IP4 addr]" (RFC 3605); a port out of range is ignored (RTCP goes to the RTP port + 1).
        long long port = 0;
        if (toLower(name) == "rtcp" && decimalInRange(value.substr(0, value.find(' ')), 1, 65535, port))
            settings.remoteRtcpPort = static_cast<int>(port);
    }
    settings.payload = sendPayload;
    settings.codec = chosen.audio->encoding;
    settings.clockRate = static_cast<int>(chosen.audio->rate);
    settings.peerFmtp = chosen.audio->fmtp;
    settings.eventPayload = eventPayload;
    settings.eventClockRate = chosen.eventFormat ? static_cast<int>(chosen.eventFormat->rate) : 8000;
    if (!setUpEncryption(description, audio, settings)) return false;
    settings.captureCard = captureCard();
    settings.playbackCard = playbackCard();
    settings.echoCancellation = c->echoCancellationEnabled();
    settings.echoDelayMs = c->getEchoCancellationCalibration();
    remoteDirection = audio.direction;
    // The peer's direction: it takes our sound unless it only sends (sendonly) or neither sends nor takes any
    // (inactive); it sends its own unless it only receives (recvonly) or is inactive.
    settings.sending = !holding && audio.direction != "sendonly" && audio.direction != "inactive";
    settings.receiving = !holding && audio.direction != "recvonly" && audio.direction != "inactive";
    rtp->setMicrophoneMuted(micMuted);
    rtp->setSpeakerMuted(speakerMuted);
    rtp->setMicrophoneGain(microphoneGain);
    rtp->setSpeakerGain(speakerGain);
    std::string error;
    if (!rtp->start(settings, error)) {
        log::warning("Call: the media stream cannot start: " + error);
        mediaProblem = error;
        return false;
    }
    remoteAudioExpected = settings.receiving;
    remoteAudioWatchedFrom = std::chrono::steady_clock::now();
    currentParams = params ? params->clone() : std::make_shared<CallParams>();
    for (const auto &pt : offered)
        if (toLower(pt->getMimeType()) == toLower(settings.codec) && pt->getClockRate() == settings.clockRate)
            currentParams->setUsedAudioPayloadType(pt);
    if (rtp->recording()) currentParams->setRecording(true);
    reportStats(); // the codec in use, before the first report of the peer
    startVideo(description);
    startDeviceVideo(description);
    reportEncryption(); // SDES at once; ZRTP and DTLS-SRTP once their keys are agreed; the video's keys count too
    return true;
}

void Call::Private::playTones(State newState) {
    auto c = core.lock();
    if (!c || !cd) return;
    auto tone = [&](const ToneSpec &spec) {
        if (!cd->tones) cd->tones = std::make_shared<TonePlayer>();
        if (!cd->tones->play(currentPlaybackCard(*c), spec)) log::warning("Call: the call tone cannot be played");
    };
    // The ringback of this call ends once the peer answers, sends its own sound or the call ends; its ringing once
    // it is answered, declined or cancelled.
    if ((playingRingback && newState != State::OutgoingRinging) || (ringing && newState != State::IncomingReceived)) {
        playingRingback = ringing = false;
        if (cd->tones) cd->tones->stop();
    }
    // Ringing turned off ("[sound] disable_ringing", do-not-disturb): an incoming call arrives without a sound, the
    // waiting tone of a second call included (a ring that had started stops: callsIterate).
    const bool ringingDisabled = c->getConfig()->getInt("sound", "disable_ringing", 0) != 0;
    if (newState == State::IncomingReceived && ringingDisabled) return;
    if (newState == State::IncomingReceived && c->getCalls().size() <= 1) {
        // The ring tone ("[sound] local_ring") on the ringer device, else the current output device; a ring tone
        // that cannot be read gives the ringback pattern.
        std::string card = currentPlaybackCard(*c);
        for (const auto &device : c->getExtendedAudioDevices())
            if (device->getUseForRinging() && device->hasCapability(AudioDevice::Capabilities::CapabilityPlay))
                card = device->getId();
        if (!cd->tones) cd->tones = std::make_shared<TonePlayer>();
        PcmData ring;
        std::string error;
        const std::string path = c->getRing();
        const bool played = !path.empty() && readSoundFile(path, ring, error) ? cd->tones->loop(card, ring)
                                                                              : cd->tones->play(card, ringbackTone());
        if (played)
            ringing = true;
        else
            log::warning("Call: the ring tone cannot be played on " + card);
        return;
    }
    if (!c->callToneIndicationsEnabled()) return;
    if (newState == State::OutgoingRinging) {
        playingRingback = true;
        tone(ringbackTone());
    } else if (newState == State::Error && dir == Dir::Outgoing && reason == Reason::Busy) {
        tone(busyTone());
    } else if (newState == State::IncomingReceived) {
        // Another call in progress: a short tone says this one is waiting.
        for (const auto &other : c->getCalls())
            if (other.get() != self.lock().get() && other->getState() != State::IncomingReceived) {
                tone(callWaitingTone());
                break;
            }
    }
}

void Call::Private::applyDevices() {
    // A stream that is ending keeps what it had: a call leaving a conference as it ends never opens the user's own
    // microphone and speaker again.
    if (rtp && rtp->running() && !rtp->stopRequested()) rtp->setDevices(captureCard(), playbackCard());
}

std::string Call::Private::captureCard() const {
    if (!conferenceCard.empty()) return conferenceCard;
    if (inputDevice) return inputDevice->getId();
    auto c = core.lock();
    return c ? currentCaptureCard(*c) : std::string("Null: Null");
}

std::string Call::Private::playbackCard() const {
    if (!conferenceCard.empty()) return conferenceCard;
    if (outputDevice) return outputDevice->getId();
    auto c = core.lock();
    return c ? currentPlaybackCard(*c) : std::string("Null: Null");
}

std::string Call::Private::srtpKey(const std::string &suite) {
    auto &key = srtpKeys[suite];
    if (key.empty()) key = makeSrtpKey(suite);
    return key;
}

bool Call::Private::srtpMandatory() const {
    auto c = core.lock();
    return c && c->isMediaEncryptionMandatory();
}

void Call::Private::stopMedia() {
    stopVideo();
    stopDeviceVideo();
    if (rtp && !rtp->stopRequested()) {
        refreshStats();
        // The stream's thread ends by itself; it is joined during a later iterate once it has (never holding up the
        // iterating thread while many calls end together).
        rtp->requestStop();
        if (cd) registry(*cd).stopping.push_back(rtp);
    }
}

void Call::Private::refreshStats() {
    if (!rtp) return;
    const StreamStatistics stats = rtp->statistics();
    audioStats->setCounts(stats.packetsReceived, stats.packetsSent);
    auto [received, sent] = audioRates.measure(stats.bytesReceived, stats.bytesSent,
                                               connected ? std::optional(connectedAt) : std::nullopt);
    // Nothing came for seconds: whatever the samples' span still holds of the time before does not count.
    if (remoteAudioMissing) received = 0.0f;
    audioStats->setBandwidths(received, sent);
    // While the peer's sound does not come at all, every packet it should have sent is lost: the sequence numbers,
    // which stopped with it, cannot say so.
    const float receiverLoss = remoteAudioMissing ? 100.0f : stats.receiverLossRate;
    audioStats->setReception(receiverLoss, stats.senderLossRate, stats.jitterMs, stats.peerJitterMs, stats.roundTripMs,
                             stats.jitterBufferMs, stats.packetsLost, stats.late);
    audioStats->setCaptureDropped(stats.captureDroppedMs);
    if (currentParams && currentParams->getUsedAudioPayloadType())
        audioStats->setCodec(currentParams->getUsedAudioPayloadType()->getMimeType());
}

std::pair<float, float>
Call::Private::RecentRates::measure(unsigned long long received, unsigned long long sent,
                                    std::optional<std::chrono::steady_clock::time_point> since) {
    const auto now = std::chrono::steady_clock::now();
    // A stream made again counts from zero: the samples of the one before say nothing of it.
    if (!samples.empty() && (received < samples.back().received || sent < samples.back().sent)) samples.clear();
    if (samples.empty() || now - samples.back().at >= std::chrono::milliseconds(250))
        samples.push_back({now, received, sent});
    while (samples.size() > 2 && now - samples[1].at >= std::chrono::seconds(2))
        samples.pop_front();
    const auto kbps = [](unsigned long long bytes, float seconds) {
        return static_cast<float>(bytes) * 8.0f / 1000.0f / seconds;
    };
    const Sample &from = samples.front();
    const float seconds = std::chrono::duration<float>(now - from.at).count();
    if (seconds >= 1.0f) return {kbps(received - from.received, seconds), kbps(sent - from.sent, seconds)};
    const float elapsed = since ? std::max(1.0f, std::chrono::duration<float>(now - *since).count()) : 1.0f;
    return {kbps(received, elapsed), kbps(sent, elapsed)};
}

std::chrono::steady_clock::duration Call::Private::remoteAudioSilence() const {
    if (!rtp || !remoteAudioExpected || state != State::StreamsRunning) return {};
    const auto last = std::max(rtp->statistics().lastPacketAt, remoteAudioWatchedFrom);
    return std::chrono::steady_clock::now() - last;
}

void Call::Private::watchRemoteAudio() {
    if (callEnded(state) || !cd || !cd->config) return;
    const auto silence = remoteAudioSilence();
    const int noticeSeconds = std::max(1, cd->config->getInt("rtp", "no_rtp_notice", 5));
    const int timeoutSeconds = cd->config->getInt("rtp", "no_rtp_timeout", 30);
    const bool missing = silence >= std::chrono::seconds(noticeSeconds);
    if (missing != remoteAudioMissing) {
        remoteAudioMissing = missing;
        log::message(std::string("Call: ") +
                     (missing ? "no sound from the peer for " + std::to_string(noticeSeconds) + " s"
                              : "the peer's sound arrives again"));
        reportStats();
        tell([missing](CallListener &l, const std::shared_ptr<Call> &call) { l.onRemoteAudioChanged(call, !missing); });
    }
    // While its sound is missing, the peer's pictures that came and stopped too (a second without one) are told
    // fallen as well; told again when they or the sound come back.
    bool picturesMissing = false;
    if (missing && video) {
        const StreamStatistics pictures = video->statistics();
        picturesMissing = pictures.packetsReceived > 0 &&
                          std::chrono::steady_clock::now() - pictures.lastPacketAt >= std::chrono::seconds(1);
    }
    if (picturesMissing != remotePicturesMissing) {
        remotePicturesMissing = picturesMissing;
        reportVideoStats();
    }
    if (timeoutSeconds <= 0 || silence < std::chrono::seconds(timeoutSeconds) || !nh) return;
    const std::string why = "no RTP received for " + std::to_string(timeoutSeconds) + " s";
    log::warning("Call: the call ends, " + why);
    reason = Reason::MediaTimeout;
    terminatedHere = true;
    log->setErrorInfo(why);
    sendEnd({}, {});
    setState(State::Error, "Media timeout: " + why);
}

bool Call::Private::rtpDtmfNegotiated() const { return rtp && rtp->running() && eventPayload >= 0; }

void Call::Private::sendRtpDtmf(char digit) {
    if (rtp) rtp->sendDtmf(digit);
}

void Call::Private::updateRemoteParams() {
    if (remoteSdp.empty()) return;
    SessionDescription description;
    std::string reason;
    if (!parseSdp(remoteSdp, description, reason)) return;
    const SdpMedia &audio = *description.audio();
    remoteParams = std::make_shared<CallParams>();
    remoteParams->enableAudio(audio.port != 0);
    const SdpMedia *video = description.video();
    remoteParams->enableVideo(video && video->port != 0);
    if (video)
        remoteParams->setVideoDirection(video->port == 0                 ? MediaDirection::Inactive
                                        : video->direction == "sendonly" ? MediaDirection::SendOnly
                                        : video->direction == "recvonly" ? MediaDirection::RecvOnly
                                        : video->direction == "inactive" ? MediaDirection::Inactive
                                                                         : MediaDirection::SendRecv);
    remoteParams->setAudioDirection(audio.direction == "sendonly"   ? MediaDirection::SendOnly
                                    : audio.direction == "recvonly" ? MediaDirection::RecvOnly
                                    : audio.direction == "inactive" ? MediaDirection::Inactive
                                                                    : MediaDirection::SendRecv);
    // The peer records while its latest description says "on"; a description without the mark says it does not.
    bool recording = false;
    for (const auto &[name, value] : audio.attributes)
        if (toLower(name) == "record") recording = toLower(value) == "on";
    remoteParams->setRecording(recording);
    if (recording != remoteRecording) {
        remoteRecording = recording;
        tell([recording](CallListener &l, const std::shared_ptr<Call> &call) { l.onRemoteRecording(call, recording); });
    }
}

bool Call::Private::takeRemoteSdp(const sip_s *sip) {
    std::string text;
    if (callsSessionBody(sip, text) != CallBody::Sdp) return true;
    SessionDescription description;
    std::string reason;
    if (!parseSdp(text, description, reason)) {
        log::warning("Call: the peer's session description is refused: " + reason + "\n" + sdpForLog(text));
        return false;
    }
    remoteSdp = std::move(text);
    updateRemoteParams();
    return true;
}

std::string Call::Private::answerSdp() {
    // The codecs of the offer we carry (its payload numbers), our address and port, the mirrored direction.
    SessionDescription offer;
    std::string reason;
    auto c = core.lock();
    if (!c || !parseSdp(remoteSdp, offer, reason)) return offerSdp(holding);
    const SdpMedia &theirs = *offer.audio();
    const Negotiated chosen = negotiate(theirs, offeredPayloadTypes(*c));
    SessionDescription description = nextDescription();
    // One line for each of the offer's, in its order: ours for its audio line, its first video line and the labelled
    // video lines of a focus, the others refused (port 0).
    const SdpMedia *theirVideo = offer.video();
    // Device lines are bounded: at most CallsMaxDeviceVideo, each label once, and only well-formed labels.
    std::set<std::string> deviceLabels;
    size_t overCap = 0, repeated = 0, malformed = 0;
    for (const auto &m : offer.media) {
        if (&m == theirVideo) {
            description.media.push_back(videoAnswer(m, callsKeysInMediaPath(theirs)));
            continue;
        }
        // A further video line of a conference's focus: a device's pictures.
        if (const std::string label = callsLineLabel(m); m.type == "video" && !label.empty()) {
            if (!callsDeviceLabelUsable(label)) {
                ++malformed;
                description.media.push_back(callsRefusedLine(m));
            } else if (deviceLabels.count(label)) {
                ++repeated;
                description.media.push_back(callsRefusedLine(m));
            } else if (deviceLabels.size() >= CallsMaxDeviceVideo) {
                ++overCap;
                description.media.push_back(callsRefusedLine(m));
            } else {
                deviceLabels.insert(label);
                description.media.push_back(deviceVideoAnswer(m, label, callsKeysInMediaPath(theirs)));
            }
            continue;
        }
        if (&m != &theirs) {
            description.media.push_back(callsRefusedLine(m));
            continue;
        }
        SdpMedia audio;
        audio.port = static_cast<unsigned long>(rtpPort());
        audio.proto = theirs.proto;
        answerEncryption(offer, theirs, audio);
        const std::string &direction = theirs.direction;
        audio.direction = direction == "sendonly"   ? "recvonly"
                          : direction == "recvonly" ? (holding ? "inactive" : "sendonly")
                          : direction == "inactive" ? "inactive"
                                                    : (holding ? "sendonly" : "sendrecv");
        for (const auto &format : theirs.formats) {
            if (format.payload != chosen.payload && format.payload != chosen.events) continue;
            audio.formats.push_back(format);
            // What we take is ours to say (opus: in-band error correction), not a copy of what the peer takes.
            if (format.payload == chosen.payload)
                if (const Codec *codec = findAudioCodec(format.encoding, format.rate))
                    audio.formats.back().fmtp = codec->fmtp;
        }
        markRecording(audio);
        description.media.push_back(audio);
    }
    if (malformed)
        log::warning("Call: " + std::to_string(malformed) +
                     " device video line(s) refused: label longer than 64 bytes or not a token");
    if (repeated) log::warning("Call: " + std::to_string(repeated) + " device video line(s) refused: label repeated");
    if (overCap)
        log::warning("Call: " + std::to_string(overCap) + " device video line(s) refused: more than " +
                     std::to_string(CallsMaxDeviceVideo) + " in one offer");
    localMedia = description.media;
    return printSdp(description);
}

void Call::Private::sendInvite(const std::string &authorization, bool proxy) {
    const bool auth = !authorization.empty() && !proxy;
    const bool proxyAuth = !authorization.empty() && proxy;
    // A call placed for a transfer reports its progress to the transferer's party itself (tellTransferer): the
    // stack's own report gives every failure as 503, and a challenge to the INVITE as a failure.
    // The stack sends nothing again by itself (a 5xx with Retry-After): the answer goes to the call at once.
    cd->pacing.sent(); // a call's requests never wait
    nua_invite(nh, NUTAG_AUTOACK(0), NUTAG_MAX_RETRY_AFTER(0),
               TAG_IF(!inviteReplaces.empty(), SIPTAG_REPLACES_STR(inviteReplaces.c_str())),
               TAG_IF(!inviteReferredBy.empty(), SIPTAG_REFERRED_BY_STR(inviteReferredBy.c_str())),
               NUTAG_URL(URL_STRING_MAKE(inviteTarget.c_str())), SIPTAG_CONTENT_TYPE_STR("application/sdp"),
               SIPTAG_PAYLOAD_STR(inviteSdp.c_str()), NUTAG_ALLOW("INFO"),
               TAG_IF(!inviteUser.empty(), NUTAG_M_USERNAME(inviteUser.c_str())),
               TAG_IF(!inviteRoutes.empty(), NUTAG_INITIAL_ROUTE_STR(inviteRoutes.c_str())),
               TAG_IF(!inviteHeaders.empty(), SIPTAG_HEADER_STR(inviteHeaders.c_str())),
               TAG_IF(auth, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
               TAG_IF(proxyAuth, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
}

void Call::Private::tellTransferer(int status, const char *phrase) {
    // The REFER's first NOTIFY said "100 Trying" already; after the final one there is nothing more to say.
    if (status <= 100 || transfererToldFinal) return;
    auto from = transferer.lock();
    if (!from) return;
    auto *party = from->priv();
    if (!party->nh || isEnded(party->state)) return;
    const bool final = status >= 200;
    if (final) transfererToldFinal = true;
    // The transfer failed: the call with the transferer goes on as it was before its REFER.
    if (status >= 300) party->endReferred();
    std::string text = phrase && *phrase ? phrase : "";
    if (text.empty())
        if (const char *standard = sip_status_phrase(status)) text = standard;
    // One line of printable text: the phrase is the target's.
    std::string line = "SIP/2.0 " + std::to_string(status) + " ";
    for (char c : text.substr(0, 100))
        if (static_cast<unsigned char>(c) >= 0x20) line.push_back(c);
    line += "\r\n";
    const std::string event = referEvent.empty() ? std::string("refer") : referEvent;
    cd->pacing.sent(party->nh, nua_r_notify);
    nua_notify(party->nh, NUTAG_SUBSTATE(final ? nua_substate_terminated : nua_substate_active),
               SIPTAG_EVENT_STR(event.c_str()), SIPTAG_CONTENT_TYPE_STR("message/sipfrag"),
               SIPTAG_PAYLOAD_STR(line.c_str()), TAG_END());
}

void Call::Private::dtmfReceived(char digit) {
    auto call = self.lock();
    if (!call || !cd) return;
    const int value = static_cast<unsigned char>(digit);
    tell([value](CallListener &l, const std::shared_ptr<Call> &subject) { l.onDtmfReceived(subject, value); });
    cd->notify([call, value](CoreListener &l, const std::shared_ptr<Core> &c) { l.onDtmfReceived(c, call, value); });
}

void Call::Private::sendEnd(const std::string &reasonHeader, const std::string &warning) {
    endReason = reasonHeader;
    endWarning = warning;
    if (connected) return sendBye();
    // Our INVITE's answer may cross the CANCEL, and our own answer may not be acknowledged yet: the dialog that then
    // stands is ended by a BYE as soon as it is ready.
    byePending = true;
    if (dir == Dir::Outgoing) {
        cd->pacing.sent(nh, nua_r_cancel);
        nua_cancel(nh, TAG_IF(!endReason.empty(), SIPTAG_REASON_STR(endReason.c_str())),
                   TAG_IF(!endWarning.empty(), SIPTAG_WARNING_STR(endWarning.c_str())), TAG_END());
    }
}

void Call::Private::sendBye() {
    byePending = false;
    cd->pacing.sent(nh, nua_r_bye);
    nua_bye(nh, TAG_IF(!endReason.empty(), SIPTAG_REASON_STR(endReason.c_str())),
            TAG_IF(!endWarning.empty(), SIPTAG_WARNING_STR(endWarning.c_str())), TAG_END());
}

void Call::Private::tell(const std::function<void(CallListener &, const std::shared_ptr<Call> &)> &callback) {
    auto call = self.lock();
    if (!call || !cd) return;
    cd->post([call, callback](const std::shared_ptr<Core> &) {
        std::list<std::shared_ptr<CallListener>> current;
        {
            std::lock_guard lock(call->priv()->listenersMutex);
            current = call->priv()->listeners;
        }
        for (const auto &l : current)
            callback(*l, call);
    });
}

void Call::Private::tellNow(const std::function<void(CallListener &, const std::shared_ptr<Call> &)> &callback) {
    auto call = self.lock();
    if (!call) return;
    std::list<std::shared_ptr<CallListener>> current;
    {
        std::lock_guard lock(listenersMutex);
        current = listeners;
    }
    for (const auto &l : current)
        callback(*l, call);
}

void Call::Private::sendAck(nua_handle_s *h) {
    // The listeners see the ACK before it goes: the headers they add go with it.
    auto ack = std::make_shared<Headers>();
    tellNow([ack](CallListener &l, const std::shared_ptr<Call> &subject) { l.onAckProcessing(subject, ack, false); });
    const std::string extra = ack->asText();
    ownOfferAcked = connected; // the answer to a new offer of ours during the call
    cd->pacing.sent();
    nua_ack(h, TAG_IF(!extra.empty(), SIPTAG_HEADER_STR(extra.c_str())), TAG_END());
}

void Call::Private::reportStats() {
    auto call = self.lock();
    if (!call || !cd || !rtp) return;
    refreshStats();
    const std::shared_ptr<const CallStats> stats = audioStats;
    tell([stats](CallListener &l, const std::shared_ptr<Call> &subject) { l.onStatsUpdated(subject, stats); });
    cd->notify(
            [call, stats](CoreListener &l, const std::shared_ptr<Core> &c) { l.onCallStatsUpdated(c, call, stats); });
}

void callsAudioDevicesChanged(Core::Private &d) {
    if (!d.callRegistry) return;
    for (const auto &call : d.callRegistry->calls)
        call->priv()->applyDevices();
}

void callsIterate(Core::Private &d) {
    if (!d.callRegistry) return;
    auto &stopping = d.callRegistry->stopping;
    for (auto it = stopping.begin(); it != stopping.end();) {
        if (!(*it)->ended()) {
            ++it;
            continue;
        }
        (*it)->stop(); // its thread has exited and is joined: what is left of the stream closes
        it = stopping.erase(it);
    }
    auto &videoStopping = d.callRegistry->videoStopping;
    for (auto it = videoStopping.begin(); it != videoStopping.end();) {
        if (!(*it)->ended()) {
            ++it;
            continue;
        }
        (*it)->stop();
        it = videoStopping.erase(it);
    }
    // Tones asked to stop (the ringback at the answer) likewise, once their thread has ended.
    if (d.tones) d.tones->reap();
    for (const auto &call : d.callRegistry->calls) {
        auto *p = call->priv();
        // Ringing turned off while a call rings (do-not-disturb switched on then): its ring stops, the call rings on.
        if (p->ringing && d.config->getInt("sound", "disable_ringing", 0) != 0) {
            p->ringing = false;
            if (d.tones) d.tones->stop();
        }
        if (p->video && p->video->takeReportReceived()) p->reportVideoStats();
        p->watchVideo();
        if (!p->rtp) continue;
        for (char digit : p->rtp->takeReceivedDtmfs())
            p->dtmfReceived(digit);
        if (p->rtp->takeReportReceived()) p->reportStats();
    }
    // Ending a call whose peer went silent changes the list.
    const auto watched = d.callRegistry->calls;
    for (const auto &call : watched)
        call->priv()->watchRemoteAudio();
    // Re-INVITEs that met the peer's and whose wait is over go again.
    const auto now = std::chrono::steady_clock::now();
    for (const auto &call : d.callRegistry->calls) {
        auto *p = call->priv();
        if (!p->offerRetryAt || now < *p->offerRetryAt) continue;
        p->offerRetryAt.reset();
        if (p->nh && p->connected && !isEnded(p->state)) p->sendReinvite();
    }
    // The history's rows of the calls going on say they still were, now and then: a write per call every half
    // minute, not per frame.
    for (const auto &call : d.callRegistry->calls) {
        auto *p = call->priv();
        if (now >= p->progressDue && p->log && p->log->storageId() != 0) p->storeProgress();
    }
    // Ending a call for its encryption changes the list.
    const auto calls = d.callRegistry->calls;
    for (const auto &call : calls)
        call->priv()->watchEncryption();
    callsSaveZrtpCache(d);
    callsWatchConferences(d.callRegistry->calls);
}

// ------------------------------------------------------------------------------------------------------------
// Call

Call::Call(std::unique_ptr<Private> p) : d(std::move(p)) {}
Call::~Call() {
    // A stream asked to stop belongs to the core's list of ending streams, which joins it; another one stops here.
    if (d && d->rtp && !d->rtp->stopRequested()) d->rtp->stop();
    if (d && d->video && !d->video->stopRequested()) d->video->stop();
    if (d)
        for (const auto &[label, session] : d->deviceVideo)
            if (!session->stopRequested()) session->stop();
}

std::shared_ptr<Core> Call::getCore() const { return d->core.lock(); }
Call::State Call::getState() const { return d->state; }
Call::Dir Call::getDir() const { return d->dir; }
std::shared_ptr<const Address> Call::getRemoteAddress() const { return d->remote; }
std::shared_ptr<const Address> Call::getToAddress() const { return d->dir == Dir::Outgoing ? d->remote : d->local; }
std::shared_ptr<CallLog> Call::getCallLog() const { return d->log; }
int Call::Private::connectedSeconds() const {
    if (!connected) return 0;
    // A call ended before its dialog stood (the answer on its way) has lasted nothing.
    const auto until = endedAt ? std::max(*endedAt, connectedAt) : std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(until - connectedAt).count());
}

int Call::getDuration() const {
    if (!d->connected) return 0;
    // Between its end and its release the log has no duration yet: the call's own reckoning holds until then.
    if (d->state == State::Released) return d->log->getDuration();
    return d->connectedSeconds();
}
Reason Call::getReason() const { return d->reason; }
bool Call::isRemoteAudioMissing() const { return d->remoteAudioMissing; }
std::shared_ptr<const CallParams> Call::getParams() const { return d->params; }
std::shared_ptr<const CallParams> Call::getCurrentParams() const {
    if (d->currentParams) {
        d->refreshVideoStats(); // the sizes and rates of the running video
        return d->currentParams;
    }
    // Before the media run, the asked parameters; no protection is in force yet.
    auto asked = d->params ? d->params->clone() : std::make_shared<CallParams>();
    asked->setMediaEncryption(MediaEncryption::None);
    return asked;
}
std::shared_ptr<const CallParams> Call::getRemoteParams() const { return d->remoteParams; }
std::shared_ptr<const CallStats> Call::getAudioStats() const {
    d->refreshStats();
    return d->audioStats;
}
std::shared_ptr<const CallStats> Call::getStats(int type) const {
    return type == 0 ? getAudioStats() : type == 1 ? getVideoStats() : nullptr;
}
float Call::getCurrentQuality() const {
    d->refreshStats();
    if (!d->connected || d->audioStats->getPacketsReceived() == 0) return 0.0f;
    return d->audioStats->getQuality();
}

int Call::accept() { return acceptWithParams(nullptr); }

int Call::acceptWithParams(const std::shared_ptr<const CallParams> &params) {
    if (d->dir != Dir::Incoming || d->state != State::IncomingReceived || !d->nh || !d->core.lock()) {
        log::warning("Call: accept refused, the call is not ringing here");
        return -1;
    }
    if (params) d->params = params->clone();
    // The answer to the caller's offer (or our offer, answered in the ACK, when it made none).
    const std::string sdp = d->remoteSdp.empty() ? d->offerSdp(false) : d->answerSdp();
    nua_respond(d->nh, SIP_200_OK, SIPTAG_CONTENT_TYPE_STR("application/sdp"), SIPTAG_PAYLOAD_STR(sdp.c_str()),
                NUTAG_ALLOW("INFO"), TAG_END());
    d->setState(State::Connected, "Connected");
    return 0;
}

int Call::decline(Reason reason) {
    if (d->dir != Dir::Incoming || d->state != State::IncomingReceived || !d->nh) {
        log::warning("Call: decline refused, the call is not ringing here");
        return -1;
    }
    const int status = declineStatus(reason);
    d->declinedHere = true;
    d->reason = reason == Reason::None ? Reason::Declined : reason;
    nua_respond(d->nh, status, sip_status_phrase(status), TAG_END());
    d->setState(State::End, "Call declined");
    return 0;
}

int Call::terminate() {
    if (isEnded(d->state) || !d->nh) return -1;
    d->terminatedHere = true;
    if (d->dir == Dir::Incoming && d->state == State::IncomingReceived) return decline(Reason::Declined);
    d->sendEnd({}, {});
    d->setState(State::End, "Call terminated");
    // The user's sound stops as the call is ended here, not once the peer answers the BYE (a peer out of reach
    // answers never, and would hear the user until the request times out).
    d->stopMedia();
    callsEndedHere(*d);
    return 0;
}

int Call::terminateWithErrorInfo(const std::shared_ptr<const ErrorInfo> &errorInfo) {
    if (!errorInfo || isEnded(d->state) || !d->nh) return -1;
    const Ending ending = endingOf(*errorInfo, d->localIp);
    d->terminatedHere = true;
    if (errorInfo->getReason() != Reason::None) d->reason = errorInfo->getReason();
    const char *warning = ending.warning.empty() ? nullptr : ending.warning.c_str();
    if (d->dir == Dir::Incoming && d->state == State::IncomingReceived) {
        d->declinedHere = true;
        if (d->reason == Reason::None) d->reason = reasonOfStatus(ending.status);
        // The stack reads the phrase when it sends the answer, later: the call keeps it until then.
        d->responsePhrase = ending.phrase;
        nua_respond(d->nh, ending.status, d->responsePhrase.c_str(), SIPTAG_REASON_STR(ending.reasonHeader.c_str()),
                    TAG_IF(warning, SIPTAG_WARNING_STR(warning)), TAG_END());
        d->setState(State::End, "Call declined");
        return 0;
    }
    d->sendEnd(ending.reasonHeader, ending.warning);
    d->setState(State::End, "Call terminated");
    d->stopMedia();
    callsEndedHere(*d);
    return 0;
}

int Call::pause() {
    if (d->state != State::StreamsRunning || !d->nh) return -1;
    d->holding = true;
    d->offerRetries = 0;
    d->setState(State::Pausing, "Pausing");
    d->sendReinvite();
    return 0;
}

int Call::resume() {
    if (d->state != State::Paused || !d->nh) return -1;
    d->holding = false;
    d->offerRetries = 0;
    d->setState(State::Resuming, "Resuming");
    d->sendReinvite();
    return 0;
}

int Call::sendDtmf(char dtmf) {
    static const std::string digits = "0123456789*#ABCD";
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(dtmf)));
    if (digits.find(upper) == std::string::npos || !d->connected || isEnded(d->state) || !d->nh) return -1;
    // RFC 4733 events when the other party takes them, else a SIP INFO.
    if (d->rtpDtmfNegotiated()) {
        d->sendRtpDtmf(upper);
        return 0;
    }
    const std::string body = std::string("Signal=") + upper + "\r\nDuration=160\r\n";
    d->cd->pacing.sent(d->nh, nua_r_info);
    nua_info(d->nh, SIPTAG_CONTENT_TYPE_STR("application/dtmf-relay"), SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
    return 0;
}

void Call::setMicrophoneMuted(bool muted) {
    d->micMuted = muted;
    if (d->rtp) d->rtp->setMicrophoneMuted(muted);
}
bool Call::getMicrophoneMuted() const { return d->micMuted; }
void Call::setSpeakerMuted(bool muted) {
    d->speakerMuted = muted;
    if (d->rtp) d->rtp->setSpeakerMuted(muted);
}

std::shared_ptr<AudioDevice> listedDevice(const std::shared_ptr<Core> &core, const std::shared_ptr<AudioDevice> &device,
                                          AudioDevice::Capabilities capability) {
    if (!core || !device) return nullptr;
    for (const auto &listed : core->getExtendedAudioDevices())
        if (listed->getId() == device->getId() && listed->hasCapability(capability)) return listed;
    log::warning("Call: device " + device->getId() + " refused, the core lists no such device");
    return nullptr;
}

std::shared_ptr<AudioDevice> Call::getInputAudioDevice() const {
    if (d->inputDevice) return d->inputDevice;
    auto c = d->core.lock();
    return c ? (c->getInputAudioDevice() ? c->getInputAudioDevice() : c->getDefaultInputAudioDevice()) : nullptr;
}

std::shared_ptr<AudioDevice> Call::getOutputAudioDevice() const {
    if (d->outputDevice) return d->outputDevice;
    auto c = d->core.lock();
    return c ? (c->getOutputAudioDevice() ? c->getOutputAudioDevice() : c->getDefaultOutputAudioDevice()) : nullptr;
}

void Call::setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    if (auto found = listedDevice(d->core.lock(), device, AudioDevice::Capabilities::CapabilityRecord)) {
        d->inputDevice = found;
        d->applyDevices();
        d->tell([found](CallListener &l, const std::shared_ptr<Call> &call) { l.onAudioDeviceChanged(call, found); });
    }
}

void Call::setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) {
    if (auto found = listedDevice(d->core.lock(), device, AudioDevice::Capabilities::CapabilityPlay)) {
        d->outputDevice = found;
        d->applyDevices();
        d->tell([found](CallListener &l, const std::shared_ptr<Call> &call) { l.onAudioDeviceChanged(call, found); });
    }
}

int Call::startRecording() {
    const std::string path = d->params ? d->params->getRecordFile() : std::string();
    if (path.empty() || !d->rtp || !d->rtp->running()) {
        log::warning("Call: recording needs a record file in the call's parameters and a running call");
        return -1;
    }
    const auto dot = path.rfind('.');
    const std::string suffix = dot == std::string::npos ? std::string() : toLower(path.substr(dot + 1));
    if (!d->rtp->startRecording(path, suffix == "mkv" || suffix == "mka")) {
        log::warning("Call: the recording file cannot be written: " + path);
        return -1;
    }
    if (d->currentParams) d->currentParams->setRecording(true);
    d->announceRecording();
    return 0;
}

int Call::stopRecording() {
    if (!d->rtp || !d->rtp->recording()) return -1;
    d->rtp->stopRecording();
    if (d->currentParams) d->currentParams->setRecording(false);
    d->announceRecording();
    return 0;
}
bool Call::getSpeakerMuted() const { return d->speakerMuted; }

void Call::addListener(const std::shared_ptr<CallListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(d->listenersMutex);
    if (std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void Call::removeListener(const std::shared_ptr<CallListener> &listener) {
    std::lock_guard lock(d->listenersMutex);
    d->listeners.remove(listener);
}

// ------------------------------------------------------------------------------------------------------------
// Core hooks

namespace {

// The calls whose rows the last run of the program left going on (it was killed, or crashed): cut off, from now on.
// An incoming one that was never answered is a missed call, counted as such.
void takeCutOffCalls(Core::Private &d) {
    if (!d.db) return;
    int cutOff = 0;
    {
        Statement q(d.db, "SELECT direction, status, from_addr, to_addr FROM call_logs WHERE ongoing = 1", "Call logs");
        while (q.row()) {
            ++cutOff;
            if (q.integer(0) != 1 || q.integer(1) != static_cast<int>(Call::Status::Missed)) continue;
            const CallLog log("", Call::Dir::Incoming, Address::parse(q.text(2)), Address::parse(q.text(3)), 0);
            d.config->setInt("misc", "missed_calls_count", missedCount(d) + 1);
            countMissedCall(d, log);
        }
    }
    if (cutOff == 0) return;
    d.db.exec("UPDATE call_logs SET ongoing = 2 WHERE ongoing = 1", "Call logs");
    log::warning("Call logs: " + std::to_string(cutOff) +
                 " call(s) going on when the program last stopped without ending them, kept as cut off");
}

} // namespace

void callsStarted(Core::Private &d) {
    // The stored logs are read when they are first asked for, not at start.
    auto &reg = registry(d);
    reg.logs.clear();
    reg.logsLoaded = false;
    takeCutOffCalls(d);
}

namespace {

// The stored logs, newest first, with those of this run that are not stored; a log already in memory stays the same
// object.
void loadCallLogs(Core::Private &d) {
    auto &reg = registry(d);
    if (reg.logsLoaded || !d.db) return;
    reg.logsLoaded = true;
    std::map<long long, std::shared_ptr<CallLog>> inMemory;
    std::list<std::shared_ptr<CallLog>> logs;
    for (const auto &log : reg.logs)
        if (log->storageId())
            inMemory[log->storageId()] = log;
        else
            logs.push_back(log);
    // The rows of the calls going on: each call's log joins the history as the call ends.
    std::set<long long> going;
    for (const auto &call : reg.calls)
        if (call->priv()->log && call->priv()->log->storageId()) going.insert(call->priv()->log->storageId());
    Statement q(d.db,
                "SELECT id, call_id, direction, status, from_addr, to_addr, start_date, duration, quality, "
                "error_info, was_conference, end_date, ongoing FROM call_logs ORDER BY start_date DESC, id DESC",
                "Call logs");
    while (q.row()) {
        if (auto known = inMemory.find(q.integer(0)); known != inMemory.end()) {
            logs.push_back(known->second);
            continue;
        }
        if (going.count(q.integer(0))) continue;
        const auto dir = q.integer(2);
        const auto status = q.integer(3);
        auto log = std::make_shared<CallLog>(q.text(1), dir == 1 ? Call::Dir::Incoming : Call::Dir::Outgoing,
                                             Address::parse(q.text(4)), Address::parse(q.text(5)),
                                             static_cast<time_t>(q.integer(6)));
        log->setStatus(status >= 0 && status <= 6 ? static_cast<Call::Status>(status) : Call::Status::Aborted);
        if (d.owner) log->setCore(d.owner->weak_from_this());
        log->setDuration(static_cast<int>(q.integer(7)));
        log->setQuality(static_cast<float>(q.real(8)));
        log->setErrorInfo(q.text(9));
        log->setWasConference(q.integer(10) != 0);
        log->setEndDate(static_cast<time_t>(q.integer(11)));
        // Any other row whose end was never written is a call cut off.
        log->setCutOff(q.integer(12) != 0);
        log->setStorageId(q.integer(0));
        logs.push_back(log);
    }
    reg.logs = std::move(logs);
}

} // namespace

void callsEnding(Core::Private &d) {
    if (!d.callRegistry) return;
    const auto calls = registry(d).calls; // a copy: terminate may take a call out of the registry
    for (const auto &call : calls)
        call->terminate();
    registry(d).endingDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
}

void callsStopping(Core::Private &d, Core *core) {
    if (!d.callRegistry) return;
    if (registry(d).endingDeadline == std::chrono::steady_clock::time_point{}) callsEnding(d);
    const auto deadline = std::exchange(registry(d).endingDeadline, {});
    while (!registry(d).calls.empty() && d.root && std::chrono::steady_clock::now() < deadline) {
        su_root_step(d.root, 20);
        if (core) d.deliver(*core);
    }
    const auto calls = registry(d).calls;
    for (const auto &call : calls)
        call->priv()->finish();
    for (const auto &stream : registry(d).stopping)
        stream->stop();
    registry(d).stopping.clear();
    for (const auto &stream : registry(d).videoStopping)
        stream->stop();
    registry(d).videoStopping.clear();
    if (d.tones) d.tones->stopAndWait();
    callsSaveZrtpCache(d);
}

void callsIncoming(Core::Private &d, nua_handle_s *nh, const sip_s *sip) {
    // A new incoming call.
    auto core = d.owner ? d.owner->shared_from_this() : nullptr;
    if (!core || d.state != GlobalState::On || !sip || !sip->sip_from || !sip->sip_to) {
        nua_respond(nh, SIP_480_TEMPORARILY_UNAVAILABLE, TAG_END());
        nua_handle_destroy(nh);
        return;
    }
    // A call picked up here from another party (Replaces, RFC 3891): it takes over the call it names, answered at
    // once; an INVITE naming no call of ours is refused.
    bool replacing = false;
    auto replaced = callsReplacedBy(d, sip, replacing);
    if (sip->sip_replaces && !replaced) {
        nua_respond(nh, SIP_481_NO_TRANSACTION, TAG_END());
        nua_handle_destroy(nh);
        return;
    }
    auto p = std::make_unique<Call::Private>();
    p->sdpSessionId = randomSessionId(registry(d));
    p->core = core;
    p->remoteContact = contactUri(sip);
    p->remoteIsFocus = contactIsFocus(sip);
    p->cd = &d;
    p->nh = nh;
    p->dir = Call::Dir::Incoming;
    p->remote = Address::parse(addressText(sip->sip_from));
    p->local = Address::parse(addressText(sip->sip_to));
    if (!p->remote || !p->local) {
        nua_respond(nh, SIP_400_BAD_REQUEST, TAG_END());
        nua_handle_destroy(nh);
        return;
    }
    p->params = std::make_shared<CallParams>();
    p->params->setConferenceVideoLayout(core->getDefaultConferenceLayout());
    // Towards the peer's address as the transport saw it (received=), else as it wrote it; never looked up.
    const std::string via = !sip->sip_via              ? std::string()
                            : sip->sip_via->v_received ? std::string(sip->sip_via->v_received)
                            : sip->sip_via->v_host     ? std::string(sip->sip_via->v_host)
                                                       : std::string();
    p->log = std::make_shared<CallLog>(sip->sip_call_id ? sip->sip_call_id->i_id : "", Call::Dir::Incoming,
                                       p->remote->clone(), p->local->clone(), std::time(nullptr));
    if (callsSessionBody(sip, p->remoteSdp) == CallBody::Unsupported) {
        // RFC 3261 8.2.3: refused with the types we take, before any call exists.
        log::warning("Call: an incoming call is refused (415): its body is not a session description");
        nua_respond(nh, SIP_415_UNSUPPORTED_MEDIA, SIPTAG_ACCEPT_STR("application/sdp"), TAG_END());
        nua_handle_destroy(nh);
        return;
    }
    p->localIp = localIpTowards(*d.config, via, audioOverIpv6(p->remoteSdp));
    if (!p->remoteSdp.empty()) {
        std::string problem = offerProblem(*core, p->remoteSdp);
        if (problem.empty()) problem = callsRequiredEncryptionProblem(*core, p->remoteSdp);
        if (!problem.empty()) {
            // Refused with the reason, before any call exists; the core carries on.
            log::warning("Call: an incoming call is refused (488): " + problem + "\n" + sdpForLog(p->remoteSdp));
            const std::string warning = callsWarning(p->localIp, problem);
            nua_respond(nh, SIP_488_NOT_ACCEPTABLE, SIPTAG_WARNING_STR(warning.c_str()), TAG_END());
            nua_handle_destroy(nh);
            return;
        }
        // The call's parameters say what protection the caller offered.
        p->params->setMediaEncryption(callsOfferedEncryption(p->remoteSdp));
    } else {
        // No offer (RFC 3261 13.2.1): ours goes in the 200 and asks for the core's chosen protection; the answer in
        // the ACK is held to it as an offer would be (setUpEncryption).
        p->params->setMediaEncryption(core->getMediaEncryption());
    }
    auto *raw = p.get();
    auto call = std::make_shared<Call>(std::move(p));
    raw->self = call;
    if (!raw->openMedia()) {
        nua_respond(nh, SIP_500_INTERNAL_SERVER_ERROR, TAG_END());
        nua_handle_destroy(nh);
        return;
    }
    nua_handle_bind(nh, static_cast<HandleOwner *>(raw));
    auto &reg = registry(d);
    const bool first = reg.calls.empty();
    reg.calls.push_back(call);
    raw->storeProgress(); // in the history from now on, whatever becomes of the program
    d.notify([call](CoreListener &l, const std::shared_ptr<Core> &c) { l.onCallCreated(c, call); });
    if (first) d.notify([](CoreListener &l, const std::shared_ptr<Core> &c) { l.onFirstCallStarted(c); });
    raw->updateRemoteParams();
    // Video is taken when offered and the core shows or captures video; the answer's parameters may say otherwise.
    raw->params->enableVideo(raw->remoteParams && raw->remoteParams->videoEnabled() && core->videoEnabled());
    raw->setState(Call::State::IncomingReceived, "Incoming call");
    if (replaced) {
        call->accept();
        replaced->terminate();
        return;
    }
    nua_respond(nh, SIP_180_RINGING, TAG_END());
}

void Call::Private::onSipEvent(const SipEvent &e) {
    auto call = self.lock();
    if (!call || !cd) return;
    Core::Private &d = *cd;
    auto *p = this;
    nua_handle_s *nh = e.nh;
    const int event = e.event;
    const int status = e.status;
    const char *phrase = e.phrase;
    const sip_t *sip = e.sip;
    tagi_t *tags = e.tags;
    if (sip && sip->sip_call_id && p->log->getCallId().empty()) p->log->setCallId(sip->sip_call_id->i_id);
    if (sip && sip->sip_contact && (event == nua_r_invite || event == nua_i_invite)) {
        p->remoteContact = contactUri(sip);
        p->remoteIsFocus = contactIsFocus(sip);
    }

    switch (event) {
        case nua_r_invite: {
            if (status >= 200 && status < 300) {
                p->takeRemoteSdp(sip);
                p->sendAck(nh);
            }
            if (status < 200) {
                p->tellTransferer(status, phrase);
                if (isEnded(p->state)) break; // a provisional answer that crossed our CANCEL
                if (p->earlyMedia(status, sip)) break;
                if (status == 180 && p->state == Call::State::OutgoingProgress)
                    p->setState(Call::State::OutgoingRinging, "Ringing");
                else if (status == 183 && p->state != Call::State::OutgoingEarlyMedia)
                    p->setState(Call::State::OutgoingEarlyMedia, "Early media");
                break;
            }
            if (status == 401 || status == 407) {
                auto account = p->params ? p->params->getAccount() : nullptr;
                auto identity = account ? account->getParams()->getIdentityAddress() : p->local;
                const auto answer =
                        d.authenticate(p->auth, nh, status, sip, identity, "INVITE", p->inviteTarget, true, {});
                if (answer.kind == Authenticator::Answer::Kind::Stack) break;
                if (answer.kind == Authenticator::Answer::Kind::Header && p->dir == Call::Dir::Outgoing &&
                    !p->connected) {
                    // A new INVITE on a fresh handle of the call carries the answer; the challenged one is over.
                    const std::string to = p->remote->asString();
                    const std::string from = p->local->asString();
                    const std::string callId = p->log->getCallId();
                    nua_handle_t *fresh =
                            nua_handle(d.nua, static_cast<HandleOwner *>(p), SIPTAG_TO_STR(to.c_str()),
                                       SIPTAG_FROM_STR(from.c_str()),
                                       TAG_IF(!callId.empty(), SIPTAG_CALL_ID_STR(callId.c_str())), TAG_END());
                    if (fresh) {
                        nua_handle_bind(nh, nullptr);
                        nua_handle_destroy(nh);
                        p->nh = fresh;
                        p->sendInvite(answer.header, answer.proxy);
                        break;
                    }
                }
            }
            // The final answer to the call placed for a transfer (a challenge answered above is none).
            if (!p->connected || status < 300) p->tellTransferer(status, phrase);
            if (status >= 300 && p->connected && status != 481 && status != 408) {
                // Our re-INVITE crossed the peer's (491), or came while the peer's INVITE was not finished (500
                // with a Retry-After): it goes again after a while, the call staying as it is.
                if (p->retryOffer(status, sip)) break;
                p->updateRefused(status, phrase); // a refused re-INVITE: the call goes on as it was
                break;
            }
            if (status >= 300) {
                p->failureStatus = status;
                p->log->setErrorInfo(statusText(status, phrase));
                if (!p->terminatedHere || status != 487) {
                    p->reason = reasonOfStatus(status);
                    p->declinedByRemote = status == 603 || status == 486 || status == 600 || status == 480;
                    if (!isEnded(p->state)) p->setState(Call::State::Error, statusText(status, phrase));
                }
                // The stack ends the dialog by itself; nua_i_state terminated follows.
            } else if (p->state == Call::State::Pausing) {
                p->offerRetries = 0;
                p->setState(Call::State::Paused, "Paused");
            } else if (p->state == Call::State::Resuming || p->state == Call::State::Updating) {
                p->offerRetries = 0;
                p->setState(Call::State::StreamsRunning, "Streams running");
            }
            break;
        }
        case nua_i_state: {
            int callstate = nua_callstate_init;
            tl_gets(tags, NUTAG_CALLSTATE_REF(callstate), TAG_END());
            switch (callstate) {
                case nua_callstate_calling:
                    if (p->state == Call::State::OutgoingInit)
                        p->setState(Call::State::OutgoingProgress, "Call in progress");
                    break;
                case nua_callstate_ready:
                    if (isEnded(p->state)) {
                        // Ended here while the answer or its ACK was on the way: the dialog stood, and ends now.
                        if (!p->connected) {
                            p->connected = true;
                            p->connectedAt = std::chrono::steady_clock::now();
                        }
                        if (p->byePending) p->sendBye();
                        break;
                    }
                    if (!p->connected) {
                        p->connected = true;
                        p->connectedAt = std::chrono::steady_clock::now();
                        p->setState(Call::State::Connected, "Connected");
                        p->storeProgress();
                        if (!p->startMedia()) {
                            // The peer's description cannot be used: the call ends here.
                            p->reason = Reason::NotAcceptable;
                            p->failureStatus = 488;
                            p->log->setErrorInfo("488 " + p->mediaProblem);
                            p->setState(Call::State::Error, "Media negotiation failed: " + p->mediaProblem);
                            p->cd->pacing.sent(nh, nua_r_bye);
                            nua_bye(nh, TAG_END());
                            break;
                        }
                        p->setState(Call::State::StreamsRunning, "Streams running");
                    } else if (status >= 300) {
                        // Our new offer was refused: the session stays as it was (the refusal was told, or the
                        // offer goes again after the peer's).
                        break;
                    } else {
                        p->startMedia();
                        // Our own new offer: its answer already moved the call on (the ACK goes a moment later, and
                        // a new request of the user may already run: it is not completed by this one's ACK).
                        if (std::exchange(p->ownOfferAcked, false)) break;
                        const std::string &direction = p->remoteDirection;
                        // A new offer of the peer came while ours waited to go again: our answer to it carried
                        // what ours was for (hold, resume, the new parameters), so ours need not go.
                        p->offerRetryAt.reset();
                        if (p->state == Call::State::Pausing) {
                            p->setState(Call::State::Paused, "Paused");
                        } else if (p->state == Call::State::Resuming || p->state == Call::State::Updating ||
                                   p->state == Call::State::UpdatedByRemote) {
                            p->setState(Call::State::StreamsRunning, "Streams running");
                        } else if (!p->holding && (direction == "sendonly" || direction == "inactive")) {
                            p->pausedByRemote = true;
                            p->setState(Call::State::PausedByRemote, "Paused by remote");
                        } else if (p->pausedByRemote && direction == "sendrecv") {
                            p->pausedByRemote = false;
                            p->setState(Call::State::StreamsRunning, "Streams running");
                        }
                    }
                    break;
                case nua_callstate_terminated:
                    p->finish();
                    break;
                default:
                    break;
            }
            break;
        }
        case nua_i_invite:
            // A re-INVITE of the peer (hold, resume, a new address or codec): answered with our description.
            p->answerPeerOffer(nh, sip, false);
            break;
        case nua_i_update:
            p->answerPeerOffer(nh, sip, true);
            break;
        case nua_i_ack: {
            p->takeRemoteSdp(sip); // the answer to an offer we made in a 200
            auto ack = std::make_shared<Headers>(messageHeaders(sip));
            p->tellNow([ack](CallListener &l, const std::shared_ptr<Call> &subject) {
                l.onAckProcessing(subject, ack, true);
            });
            break;
        }
        case nua_i_cancel: {
            // A Reason (RFC 3326) tells a call answered or declined on another device of ours from a missed one.
            p->cancelledByRemote = true;
            const int cause = sipCause(sip);
            p->endedElsewhere = cause == 200                   ? Call::Status::AcceptedElsewhere
                                : cause == 600 || cause == 603 ? Call::Status::DeclinedElsewhere
                                                               : Call::Status::Missed;
            if (cause >= 300) p->reason = reasonOfStatus(cause);
            p->setState(Call::State::End, "Call cancelled");
            break;
        }
        case nua_i_bye:
            if (const int cause = sipCause(sip); cause >= 300) p->reason = reasonOfStatus(cause);
            p->setState(Call::State::End, "Call ended by remote");
            break;
        case nua_i_info: {
            const bool typed = sip && sip->sip_content_type && sip->sip_content_type->c_type;
            if (typed && sip->sip_payload && strcasecmp(sip->sip_content_type->c_type, "application/dtmf-relay") == 0) {
                const std::string body(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
                const auto at = body.find("Signal=");
                if (at != std::string::npos && at + 7 < body.size()) p->dtmfReceived(body[at + 7]);
                break;
            }
            // Any other INFO goes to the application as it came.
            std::shared_ptr<Content> content;
            if (sip && sip->sip_payload) {
                content = std::make_shared<Content>();
                const std::string type = typed ? sip->sip_content_type->c_type : "application/octet-stream";
                const auto slash = type.find('/');
                content->setType(type.substr(0, slash));
                content->setSubtype(slash == std::string::npos ? std::string() : type.substr(slash + 1));
                content->setBody(std::string(sip->sip_payload->pl_data, sip->sip_payload->pl_len));
            }
            auto message = std::make_shared<const InfoMessage>(Headers(messageHeaders(sip)), content);
            p->tell([message](CallListener &l, const std::shared_ptr<Call> &subject) {
                l.onInfoMessageReceived(subject, message);
            });
            break;
        }
        case nua_i_terminated:
            p->finish();
            break;
        case nua_i_refer:
            p->onRefer(sip, tags);
            break;
        case nua_r_refer:
            p->onReferAnswer(status, phrase);
            break;
        case nua_i_notify:
            p->onTransferNotify(sip);
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------------------------------------------------
// Core

std::shared_ptr<CallParams> Core::createCallParams(const std::shared_ptr<Call> &call) {
    if (call) return call->getParams() ? call->getParams()->clone() : std::make_shared<CallParams>();
    auto params = std::make_shared<CallParams>();
    params->setAccount(getDefaultAccount());
    params->setConferenceVideoLayout(getDefaultConferenceLayout());
    params->setMediaEncryption(getMediaEncryption());
    return params;
}

std::shared_ptr<Call> Core::invite(const std::string &url) {
    auto address = interpretUrl(url);
    if (!address) {
        log::warning("Call: cannot call an unreadable address");
        return nullptr;
    }
    return inviteAddressWithParams(address, createCallParams(nullptr));
}

std::shared_ptr<Call> Core::inviteAddressWithParams(const std::shared_ptr<const Address> &address,
                                                    const std::shared_ptr<const CallParams> &callParams) {
    const auto setup = std::exchange(d->nextCallSetup, nullptr);
    if (!address || !d->nua || d->state != GlobalState::On) {
        log::warning("Call: cannot place a call now (no address or the core is not on)");
        return nullptr;
    }
    auto params = callParams ? callParams->clone() : createCallParams(nullptr);
    auto account = params->getAccount();
    auto p = std::make_unique<Call::Private>();
    p->core = shared_from_this();
    p->cd = d.get();
    p->dir = Call::Dir::Outgoing;
    p->remote = address->clone();
    p->params = params;
    std::string routes;
    if (account && account->getParams()->getIdentityAddress()) {
        p->local = account->getParams()->getIdentityAddress()->clone();
        routes = routeSetOf(*account->getParams());
    } else {
        p->local = Address::parse(d->config->getString("sip", "contact", ""));
        if (!p->local)
            if (!p->local) {
                const std::string ip = localIpTowards(*d->config, address->getDomain());
                const bool v6 = ip.find(':') != std::string::npos;
                p->local = Address::parse("sip:" + d->userAgentName + "@" + (v6 ? "[" + ip + "]" : ip));
            }
        if (!p->local) p->local = Address::parse("sip:anonymous@invalid");
    }
    p->localIp = localIpTowards(*d->config, address->getDomain());
    p->sdpSessionId = randomSessionId(registry(*d));
    // The call's Call-ID is chosen here and carried by every INVITE of the call (one that answers a challenge too):
    // the call log holds it from the start, as the application's objects of the call read it when the call is made.
    std::string callId;
    {
        su_home_t home[1] = {SU_HOME_INIT(home)};
        if (sip_call_id_t *made = sip_call_id_create(home, nullptr)) callId = made->i_id;
        su_home_deinit(home);
    }
    p->log = std::make_shared<CallLog>(callId, Call::Dir::Outgoing, p->local->clone(), p->remote->clone(),
                                       std::time(nullptr));
    auto *raw = p.get();
    auto call = std::make_shared<Call>(std::move(p));
    raw->self = call;
    if (offeredPayloadTypes(*this).empty() || !raw->openMedia()) {
        log::error("Call: no audio codec or media port for the call");
        return nullptr;
    }
    const std::string to = raw->remote->asString();
    const std::string from = raw->local->asString();
    raw->nh = nua_handle(d->nua, static_cast<HandleOwner *>(raw), SIPTAG_TO_STR(to.c_str()),
                         SIPTAG_FROM_STR(from.c_str()), TAG_IF(!callId.empty(), SIPTAG_CALL_ID_STR(callId.c_str())),
                         TAG_END());
    if (!raw->nh) return nullptr;
    std::string headers;
    for (const auto &h : params->customHeaders())
        headers += h.first + ": " + h.second + "\r\n";
    const std::string sdp = raw->offerSdp(false);
    auto &reg = registry(*d);
    const bool first = reg.calls.empty();
    reg.calls.push_back(call);
    raw->storeProgress(); // in the history from now on, whatever becomes of the program
    d->notify([call](CoreListener &l, const std::shared_ptr<Core> &c) { l.onCallCreated(c, call); });
    if (first) d->notify([](CoreListener &l, const std::shared_ptr<Core> &c) { l.onFirstCallStarted(c); });
    raw->setState(Call::State::OutgoingInit, "Starting outgoing call");
    raw->inviteUser = escapeUriUser(raw->local->getUsername());
    // The To header drops transport parameters; the request URI keeps them (transport=tls, maddr).
    raw->inviteTarget = raw->remote->asStringUriOnly();
    raw->inviteRoutes = routes;
    raw->inviteHeaders = headers;
    raw->inviteSdp = sdp;
    if (setup) setup(*raw);
    raw->sendInvite();
    return call;
}

// A call that has ended is no longer one of the core's calls, even while its release is still on the way: the
// count read when End is reported does not depend on how far the stack has got with it.
std::list<std::shared_ptr<Call>> Core::getCalls() const {
    std::list<std::shared_ptr<Call>> calls;
    if (!d->callRegistry) return calls;
    for (const auto &call : d->callRegistry->calls)
        if (!isEnded(call->getState())) calls.push_back(call);
    return calls;
}
int Core::getCallsNb() const { return static_cast<int>(getCalls().size()); }

std::shared_ptr<Call> Core::getCurrentCall() const {
    for (const auto &call : getCalls()) {
        const auto s = call->getState();
        if (s == Call::State::StreamsRunning || s == Call::State::Connected || s == Call::State::OutgoingInit ||
            s == Call::State::OutgoingProgress || s == Call::State::OutgoingRinging ||
            s == Call::State::OutgoingEarlyMedia || s == Call::State::Pausing || s == Call::State::Resuming ||
            s == Call::State::Updating || s == Call::State::UpdatedByRemote || s == Call::State::PausedByRemote)
            return call;
    }
    return nullptr;
}

std::shared_ptr<Call> Core::getCallByRemoteAddress2(const std::shared_ptr<const Address> &address) const {
    if (!address) return nullptr;
    for (const auto &call : getCalls())
        if (call->getRemoteAddress() && call->getRemoteAddress()->weakEqual(address)) return call;
    return nullptr;
}

int Core::terminateAllCalls() {
    int result = 0;
    for (const auto &call : getCalls())
        if (call->terminate() != 0) result = -1;
    return result;
}

std::list<std::shared_ptr<CallLog>> Core::getCallLogs() const {
    if (!d->callRegistry) return {};
    loadCallLogs(*d);
    return d->callRegistry->logs;
}

void Core::removeCallLog(const std::shared_ptr<CallLog> &callLog) {
    if (!callLog || !d->callRegistry) return;
    d->callRegistry->logs.remove(callLog);
    if (d->db && callLog->storageId() != 0) {
        Statement q(d->db, "DELETE FROM call_logs WHERE id = ?1", "Call log not removed");
        q.bind(1, callLog->storageId()).exec();
    }
}

void Core::removeCallLogs(const std::list<std::shared_ptr<CallLog>> &callLogs) {
    if (callLogs.empty() || !d->callRegistry) return;
    // Out of the list of all in one pass and out of the database in one transaction: a log at a time, each a walk of
    // the list and a transaction of its own, took seconds for a user's years of calls.
    std::unordered_set<const CallLog *> gone;
    for (const auto &log : callLogs)
        if (log) gone.insert(log.get());
    std::vector<long long> ids;
    auto &logs = d->callRegistry->logs;
    for (auto it = logs.begin(); it != logs.end();) {
        if (gone.count(it->get())) {
            if ((*it)->storageId() != 0) ids.push_back((*it)->storageId());
            it = logs.erase(it);
        } else {
            ++it;
        }
    }
    if (!d->db || ids.empty()) return;
    d->db.exec("BEGIN", "Call logs not removed");
    for (const auto id : ids) {
        Statement q(d->db, "DELETE FROM call_logs WHERE id = ?1", "Call log not removed");
        q.bind(1, id).exec();
    }
    d->db.exec("COMMIT", "Call logs not removed");
}

void Core::clearCallLogs() {
    if (d->callRegistry) {
        d->callRegistry->logs.clear();
        d->callRegistry->logsLoaded = true;
    }
    if (d->db) d->db.exec("DELETE FROM call_logs", "Call logs not cleared");
}

std::list<std::shared_ptr<CallLog>> Core::getCallHistory(const std::shared_ptr<const Address> &peer,
                                                         const std::shared_ptr<const Address> &local) const {
    std::list<std::shared_ptr<CallLog>> out;
    if (!peer || !local) return out;
    for (const auto &log : getCallLogs()) {
        const auto remote = log->getRemoteAddress();
        const auto own = log->getLocalAddress();
        if (remote && own && remote->weakEqual(peer) && isIdentityOfCall(*d, local, own)) out.push_back(log);
    }
    return out;
}

std::list<std::shared_ptr<CallLog>> Account::getCallLogs() const {
    std::list<std::shared_ptr<CallLog>> out;
    auto core = getCore();
    const auto identity = mParams ? mParams->getIdentityAddress() : nullptr;
    if (!core || !identity) return out;
    for (const auto &log : core->getCallLogs())
        if (isIdentityOfCall(*core->d, identity, log->getLocalAddress())) out.push_back(log);
    return out;
}

bool Account::ownsCallLog(const std::shared_ptr<const CallLog> &log) const {
    auto core = getCore();
    return core && log && mParams && isIdentityOfCall(*core->d, mParams->getIdentityAddress(), log->getLocalAddress());
}

void Account::clearCallLogs() {
    if (auto core = getCore()) core->removeCallLogs(getCallLogs());
}

int Core::getMissedCallsCount() const { return missedCount(*d); }
void Core::resetMissedCallsCount() { d->config->setInt("misc", "missed_calls_count", 0); }

} // namespace talvio
