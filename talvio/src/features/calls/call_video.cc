// The video stream of a call: its media line in offers and answers, the stream it runs, what it sends and where
// what it receives goes.
#include "base/text.hh"
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/srtp_context.hh"
#include "media/video_codec.hh"
#include "media/video_image.hh"
#include "media/video_session.hh"
#include "media/video_source.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"
#include "talvio/payload_type.hh"
#include "talvio/video_source_descriptor.hh"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_tag.h>

namespace talvio {

namespace {

// The H.264 level we offer and take at most: 3.1 (1280x720 at 30 pictures a second).
constexpr int OurH264Level = 0x1F;

struct Size {
    int width, height;
};
// What we send, from the largest: the first one the peer's limits allow.
constexpr Size Sizes[] = {{1920, 1080}, {1280, 720}, {640, 480}, {352, 288}, {320, 240}, {176, 144}, {128, 96}};

// Both tests compare whole strings, so "inactive" and a text that is no known direction count as
// neither sending nor receiving.
bool sends(const std::string &direction) { return direction == "sendrecv" || direction == "sendonly"; }
bool receives(const std::string &direction) { return direction == "sendrecv" || direction == "recvonly"; }

std::string directionOf(bool send, bool receive) {
    return send && receive ? "sendrecv" : send ? "sendonly" : receive ? "recvonly" : "inactive";
}

MediaDirection mediaDirection(bool send, bool receive) {
    return send && receive ? MediaDirection::SendRecv
           : send          ? MediaDirection::SendOnly
           : receive       ? MediaDirection::RecvOnly
                           : MediaDirection::Inactive;
}

// The enabled video codecs this build carries, in the core's order.
std::list<std::shared_ptr<PayloadType>> videoPayloadTypes(Core &core) {
    std::list<std::shared_ptr<PayloadType>> out;
    // The order of this list decides which payload types our offer names first. In an answer it
    // does not matter, since chooseVideo walks the peer's list instead.
    for (const auto &pt : core.getVideoPayloadTypes())
        if (pt->enabled() && findVideoCodec(pt->getMimeType())) out.push_back(pt);
    return out;
}

// The format of the peer's line we take: the first of its list that we carry and have enabled (H.264 in packetization
// mode 1 and a profile that decodes constrained baseline), with our payload type of the codec.
struct VideoChoice {
    // Points into the formats of the line given to chooseVideo, so that line must outlive the
    // choice. Null means no common codec, and callers test it before they use either field.
    const SdpFormat *format = nullptr;
    std::shared_ptr<PayloadType> type;
};

VideoChoice chooseVideo(Core &core, const SdpMedia &line) {
    // The peer's order wins over ours: with VP8 before H264 in its line and both enabled here, VP8
    // is taken even if the core lists H264 first. Encoding names are compared without regard to
    // case.
    const auto enabled = videoPayloadTypes(core);
    for (const auto &format : line.formats) {
        if (format.rate != 90000) continue;
        auto it = std::find_if(enabled.begin(), enabled.end(),
                               [&](const auto &pt) { return toLower(pt->getMimeType()) == toLower(format.encoding); });
        if (it == enabled.end()) continue;
        // An H.264 format that fails here is passed over, not fatal: a peer may list the codec
        // several times with different modes and profiles, and a later entry can still match.
        if (toLower(format.encoding) == "h264" && (fmtpValue(format.fmtp, "packetization-mode") != "1" ||
                                                   !h264ProfileOf(format.fmtp).takesConstrainedBaseline()))
            continue;
        return {&format, *it};
    }
    return {};
}

// Our format parameters for a codec of an answer: H.264 at the lower of the two levels.
std::string answerFmtp(const SdpFormat &theirs, const PayloadType &type) {
    if (toLower(theirs.encoding) != "h264") return type.getRecvFmtp();
    // A peer at level 0x28 gets our 0x1F and the text "42e01f"; a peer at 0x16 keeps its own level
    // and gets "42e016". startVideo caps the level in the same way through sizeFor, so the answer
    // and the pictures sent agree.
    const int level = std::min(OurH264Level, h264ProfileOf(theirs.fmtp).level);
    char id[16];
    std::snprintf(id, sizeof id, "42e0%02x", level & 0xFF);
    return std::string("profile-level-id=") + id + ";packetization-mode=1";
}

// The largest size the peer's format allows (H.264: its level and max-fs; VP8: max-fs), at most our limit.
Size sizeFor(const SdpFormat &format, Size limit) {
    // With no limit in the peer's format this stays so large that every entry of Sizes passes, and
    // the limit argument alone decides.
    int maxMacroblocks = 1 << 30;
    if (toLower(format.encoding) == "h264")
        maxMacroblocks = h264MaxFrameMacroblocks(std::min(OurH264Level, h264ProfileOf(format.fmtp).level));
    // An absent, zero, negative or non-numeric max-fs is ignored. For H.264 the value can lower
    // what the level allows but not raise it, because the smaller of the two is kept.
    if (const std::string fs = fmtpValue(format.fmtp, "max-fs"); !fs.empty() && std::atoi(fs.c_str()) > 0)
        maxMacroblocks = std::min(maxMacroblocks, std::atoi(fs.c_str()));
    for (const Size size : Sizes) {
        if (size.width > limit.width || size.height > limit.height) continue;
        // Sizes are counted in 16x16 macroblocks, rounded up: 1920x1080 is 120 x 68 = 8160,
        // 1280x720 is 80 x 45 = 3600 and 640x480 is 40 x 30 = 1200. A VP8 peer with max-fs=1200
        // therefore gets 640x480, even when the limit is 1280x720.
        if (((size.width + 15) / 16) * ((size.height + 15) / 16) <= maxMacroblocks) return size;
    }
    // When nothing fits, the smallest size is used although it may exceed the limits: a limit of
    // 100x100 still gives 128x96.
    return Sizes[std::size(Sizes) - 1];
}

// The feedback the line's "a=rtcp-fb" attributes offer for the payload (or for every payload, "*").
void readFeedback(const SdpMedia &line, int payload, StreamSettings &settings) {
    // Flags are switched on and not cleared here, so the settings must arrive with them at their
    // defaults. Several attributes add up: "* nack" and "96 nack pli" together set two flags for
    // payload 96.
    for (const auto &[name, value] : line.attributes) {
        if (toLower(name) != "rtcp-fb") continue;
        std::istringstream in(value);
        std::string target, type, parameter;
        in >> target >> type >> parameter;
        // The stream uses one payload, so feedback for another is skipped: "97 nack" does nothing
        // when 96 was chosen. A missing third word leaves parameter empty, which is how plain
        // "nack" is told from "nack pli".
        if (target != "*" && target != std::to_string(payload)) continue;
        type = toLower(type);
        parameter = toLower(parameter);
        if (type == "nack" && parameter.empty()) settings.feedbackNack = true;
        if (type == "nack" && parameter == "pli") settings.feedbackPli = true;
        if (type == "ccm" && parameter == "fir") settings.feedbackFir = true;
        if (type == "ccm" && parameter == "tmmbr") settings.feedbackTmmbr = true;
    }
}

void addFeedback(SdpMedia &line) {
    for (const char *feedback : {"* nack", "* nack pli", "* ccm fir", "* ccm tmmbr"})
        line.attributes.emplace_back("rtcp-fb", feedback);
}

// Our answer to the peer's video line on our port: its profile, our key line (empty: none), the chosen format with
// the parameters we take, and the feedback we handle.
SdpMedia answerLine(const SdpMedia &theirs, unsigned long port, const std::string &cryptoValue,
                    const VideoChoice &choice) {
    SdpMedia line;
    line.type = "video";
    line.port = port;
    line.proto = theirs.proto;
    if (!cryptoValue.empty()) line.attributes.emplace_back("crypto", cryptoValue);
    // The copy keeps the peer's payload number and encoding name, so both sides use the number
    // from the offer; just the format parameters are replaced by ours.
    SdpFormat format = *choice.format;
    format.fmtp = answerFmtp(*choice.format, *choice.type);
    line.formats.push_back(format);
    addFeedback(line);
    return line;
}

} // namespace

// While the call shares a screen its video line says it carries a presentation (RFC 4796): a conference's focus
// tells its participants who shares from it.
void Call::Private::markPresentation(SdpMedia &line) const {
    // Runs for offers and answers alike, so a share that starts or stops shows up in the next
    // exchange, whichever side begins it.
    if (params && params->screenSharingEnabled()) line.attributes.emplace_back("content", "slides");
}

std::string Call::Private::videoSrtpKey(const std::string &suite) {
    // A key is made at the first request for its suite and then kept. That matters because the key
    // written into our SDP and the one startVideo gives the stream come from separate calls and
    // must be the same.
    auto &key = videoSrtpKeys[suite];
    if (key.empty()) key = makeSrtpKey(suite);
    return key;
}

bool Call::Private::videoSdesWanted() const {
    // Any wanted encryption counts, ZRTP and DTLS included, because SDES is the one way a video
    // line gets its keys in this code.
    return (params && params->getMediaEncryption() != MediaEncryption::None) || srtpMandatory();
}

bool Call::Private::videoWanted() const {
    auto c = core.lock();
    // A true result also proves that the core is alive and params is set. The send and receive
    // checks below rely on this when they use both without testing them again.
    return c && params && params->videoEnabled() && c->videoEnabled();
}

bool Call::Private::videoSendWanted() const {
    auto c = core.lock();
    if (!videoWanted() || !c->videoCaptureEnabled()) return false;
    const auto direction = params->getVideoDirection();
    if (direction != MediaDirection::SendRecv && direction != MediaDirection::SendOnly) return false;
    const bool screen = videoSourceDescriptor &&
                        videoSourceDescriptor->getType() == VideoSourceDescriptor::Type::ScreenSharing &&
                        params->screenSharingEnabled();
    // A sending direction is not enough: there must be something to send, which is the camera, a
    // shared screen or the pictures of a conference.
    return params->cameraEnabled() || screen || conferenceVideo;
}

bool Call::Private::videoReceiveWanted() const {
    auto c = core.lock();
    if (!videoWanted() || !c->videoDisplayEnabled()) return false;
    const auto direction = params->getVideoDirection();
    return direction == MediaDirection::SendRecv || direction == MediaDirection::RecvOnly;
}

bool Call::Private::openVideo() {
    // Can be called for every offer and answer: an open session keeps its port across exchanges
    // until stopVideo lets it go.
    if (video) return true;
    auto session = std::make_shared<VideoSession>();
    if (cd) session->setWaker(cd->wakeup.waker());
    if (!session->open(localIp)) {
        log::error("Call: cannot bind a video RTP port on " + localIp);
        return false;
    }
    // Stored only after the port is bound, so a failed attempt leaves no half-open session and the
    // next offer or answer tries again. The sinks and the tap chosen before the stream existed are
    // handed over here.
    video = session;
    video->setSink(videoSink);
    video->setDeviceSink(deviceSink);
    if (videoTap) video->setFrameTap(videoTap);
    // The wish is cleared as it is passed on, so a later session of the same call does not give a
    // notice nobody asked for again.
    if (std::exchange(frameNoticeWanted, false)) video->requestFrameNotice();
    return true;
}

std::vector<SdpMedia> Call::Private::arrangeOffer(SdpMedia audio, bool hold) {
    std::vector<SdpMedia> lines;
    bool haveAudio = false, haveVideo = false;
    // Media lines are matched by position, so a later offer must keep each earlier line in its
    // place. Audio, video and a labelled device video come out again in that order, even if video
    // is no longer wanted: videoOffer then returns its line with port 0.
    for (const auto &previous : localMedia) {
        if (previous.type == "audio" && !haveAudio) {
            lines.push_back(audio);
            haveAudio = true;
        } else if (previous.type == "video" && !haveVideo) {
            lines.push_back(videoOffer(hold));
            haveVideo = true;
        } else if (const std::string label = callsLineLabel(previous); previous.type == "video" && !label.empty()) {
            // Reached for video lines after the first one, which belongs to the call's own video.
            // A label marks the line as a stream of a conference's device.
            lines.push_back(deviceVideoOffer(previous, label, hold));
        } else {
            SdpMedia refused = previous; // a line of an earlier exchange that we do not use: kept, refused
            refused.port = 0;
            refused.attributes.clear();
            refused.address.clear();
            refused.bandwidthKbps = 0;
            lines.push_back(refused);
        }
    }
    // Applies to the first offer, when localMedia is still empty: audio goes to the front, and a
    // video line is added just when video is wanted. Without video no empty line is sent.
    if (!haveAudio) lines.insert(lines.begin(), std::move(audio));
    if (!haveVideo && videoWanted()) lines.push_back(videoOffer(hold));
    return lines;
}

SdpMedia Call::Private::videoOffer(bool hold) {
    SdpMedia line;
    line.type = "video";
    auto c = core.lock();
    if (c)
        for (const auto &pt : videoPayloadTypes(*c))
            line.formats.push_back({pt->getNumber(), pt->getMimeType(), 90000, "", pt->getRecvFmtp()});
    // A media line needs at least one format even when it is refused, so this entry stands in when
    // no codec is enabled. The check that follows then leaves the port at 0.
    if (line.formats.empty()) line.formats.push_back({97, "VP8", 90000, "", ""});
    // openVideo comes last so that no port is bound for a line that would be refused anyway. After
    // it succeeds, video is set and its port can be read.
    const bool wanted = videoWanted() && c && !videoPayloadTypes(*c).empty() && openVideo();
    if (!wanted) {
        line.direction = "inactive";
        return line; // port 0: no video
    }
    line.port = static_cast<unsigned long>(video->localPort());
    if (videoSdesWanted()) {
        // When SRTP is wanted but not mandatory, the keys go out on the line's default profile.
        // startVideo then still accepts an answer without keys, unless the call's audio negotiated
        // ZRTP or DTLS.
        if (srtpMandatory()) line.proto = "RTP/SAVP";
        // Tags number our suites from 1, in the order of srtpSuites. The peer names the tag and
        // suite it picks, and the suite is enough for startVideo to find our key again.
        int tag = 1;
        for (const auto &suite : srtpSuites())
            line.attributes.emplace_back("crypto",
                                         std::to_string(tag++) + " " + suite + " inline:" + videoSrtpKey(suite));
    }
    addFeedback(line);
    markPresentation(line);
    // This is the rate we ask the peer to stay under; 0, the default, sets no limit. What we send
    // is bounded separately in startVideo.
    const int download = c->getConfig()->getInt("net", "download_bw", 0);
    if (download > 0) line.bandwidthKbps = static_cast<unsigned long>(download);
    // On hold nothing is received; what we send is sent again once we resume.
    line.direction = directionOf(videoSendWanted(), videoReceiveWanted() && !hold);
    if (hold && line.direction == "sendrecv") line.direction = "sendonly";
    return line;
}

SdpMedia Call::Private::videoAnswer(const SdpMedia &theirs, bool audioKeysInMediaPath) {
    const SdpMedia refused = callsRefusedLine(theirs);
    auto c = core.lock();
    // An offer with port 0 is already refused by the peer. A profile that names TLS expects a DTLS
    // handshake for its keys, which this video path does not do.
    if (!c || !videoWanted() || theirs.port == 0 || theirs.proto.find("TLS") != std::string::npos) return refused;
    const VideoChoice choice = chooseVideo(*c, theirs);
    CryptoLine crypto;
    // Keys are used whenever the peer gives usable ones, even on a plain profile. When keysNeeded
    // is true and there are none, the line is refused, while the call's sound goes on.
    const bool haveCrypto = callsUsableCrypto(theirs, crypto);
    // A call whose sound is protected by ZRTP or DTLS-SRTP takes video only with SDES keys: never in the clear.
    const bool keysNeeded = callsSecureProfile(theirs.proto) || srtpMandatory() || audioKeysInMediaPath;
    if (!choice.format || (keysNeeded && !haveCrypto) || !openVideo()) {
        if (choice.format && keysNeeded && !haveCrypto)
            log::warning("Call: the peer's video line has no usable SRTP keys; video refused");
        return refused;
    }
    // The answer repeats the peer's tag and suite but carries our own key: each side announces the
    // key it sends with.
    SdpMedia line = answerLine(
            theirs, static_cast<unsigned long>(video->localPort()),
            haveCrypto ? crypto.tag + " " + crypto.suite + " inline:" + videoSrtpKey(crypto.suite) : "", choice);
    markPresentation(line);
    const int download = c->getConfig()->getInt("net", "download_bw", 0);
    if (download > 0) line.bandwidthKbps = static_cast<unsigned long>(download);
    // Each direction needs the consent of both sides. If the peer offers "sendonly" and we want
    // both, receives() is false and sends() is true, which gives "recvonly"; while we hold the
    // call the same offer gives "inactive".
    line.direction = directionOf(videoSendWanted() && receives(theirs.direction),
                                 videoReceiveWanted() && sends(theirs.direction) && !holding);
    if (holding && line.direction == "sendrecv") line.direction = "sendonly";
    return line;
}

void Call::Private::startVideo(const SessionDescription &peer) {
    auto c = core.lock();
    const SdpMedia *theirs = peer.video();
    const SdpMedia *ours = nullptr;
    for (const auto &line : localMedia)
        if (line.type == "video") {
            ours = &line;
            break;
        }
    // Cleared first, so that every early return below leaves the current parameters saying there
    // is no video; it is set again once the stream runs.
    if (currentParams) currentParams->enableVideo(false);
    // Either side can end the video by setting its port to 0. stopVideo also gives up the session,
    // so a later exchange binds a new one.
    if (!c || !theirs || !ours || theirs->port == 0 || ours->port == 0 || !video) return stopVideo();
    const VideoChoice choice = chooseVideo(*c, *theirs);
    if (!choice.format) {
        log::warning("Call: no common video codec; no video");
        return stopVideo();
    }
    StreamSettings settings;
    // The address may stand on the media line or on the session, and connectionOf settles which
    // one counts for this line.
    settings.remoteIp = peer.connectionOf(*theirs);
    settings.remotePort = static_cast<int>(theirs->port);
    for (const auto &[name, value] : theirs->attributes)
        if (toLower(name) == "rtcp") settings.remoteRtcpPort = std::atoi(value.c_str());
    settings.payload = choice.format->payload;
    settings.codec = choice.format->encoding;
    settings.clockRate = 90000;
    settings.peerFmtp = choice.format->fmtp;
    CryptoLine crypto;
    const bool sdes = callsUsableCrypto(*theirs, crypto);
    if (sdes) {
        // We send with the key we announced and receive with the peer's. Swapping the two would
        // make both directions fail to authenticate.
        settings.srtpSuite = crypto.suite;
        settings.srtpSendKey = videoSrtpKey(crypto.suite);
        settings.srtpReceiveKey = crypto.key;
    } else if (srtpMandatory() || callsSecureProfile(theirs->proto) || negotiated == MediaEncryption::Zrtp ||
               negotiated == MediaEncryption::Dtls) {
        log::warning("Call: the peer's video line has no usable SRTP keys; no video");
        return stopVideo();
    }
    // Kept in members because applyVideoSource and setVideoSource read them later. An exchange
    // that ends with holding set runs the stream with both directions off.
    videoSending = !holding && sends(ours->direction) && receives(theirs->direction);
    videoReceiving = !holding && receives(ours->direction) && sends(theirs->direction);
    settings.sending = videoSending;
    settings.receiving = videoReceiving;
    // For a conference the pictures come from conferenceVideo, which applyVideoSource prefers to a
    // chosen source, so the size limit of a screen does not apply there.
    const bool screen = videoSourceDescriptor &&
                        videoSourceDescriptor->getType() == VideoSourceDescriptor::Type::ScreenSharing &&
                        !conferenceVideo;
    // A camera's pictures at most at the size asked of it, a screen's at 1280x720.
    const auto preferred = c->getPreferredVideoDefinition();
    const Size size =
            sizeFor(*choice.format, screen ? Size{1280, 720} : Size{preferred->getWidth(), preferred->getHeight()});
    settings.videoWidth = size.width;
    settings.videoHeight = size.height;
    settings.videoFps = 30;
    // The bit rate: by the size, at most what the peer says it takes (b=AS) and what we may send ([net] upload_bw).
    const int area = size.width * size.height;
    // For 1280x720 the start is 1200; a peer limit of 500 and an upload_bw of 400 bring it to 400,
    // and low bandwidth to 200. The floor of 50 is applied last, so a peer that asks for 30 still
    // gets 50.
    int bitrate = area >= 1920 * 1080 ? 2000 : area >= 1280 * 720 ? 1200 : area >= 640 * 480 ? 600 : 300;
    if (theirs->bandwidthKbps > 0) bitrate = std::min<int>(bitrate, static_cast<int>(theirs->bandwidthKbps));
    if (const int upload = c->getConfig()->getInt("net", "upload_bw", 0); upload > 0)
        bitrate = std::min(bitrate, upload);
    if (params && params->lowBandwidthEnabled()) bitrate = std::min(bitrate, 200);
    settings.bitrateKbps = std::max(50, bitrate);
    readFeedback(*theirs, settings.payload, settings);
    std::string error;
    if (!video->start(settings, error)) {
        log::warning("Call: the video stream cannot start: " + error);
        return stopVideo();
    }
    videoRunning = true;
    videoEncryption = sdes ? MediaEncryption::Srtp : MediaEncryption::None;
    // Must come after videoSending is set and the stream has started, since it decides from that
    // flag whether the session gets a source at all.
    applyVideoSource();
    if (currentParams) {
        currentParams->enableVideo(true);
        // This is the direction of our own line, not what flows: if we said "sendrecv" and the
        // peer "recvonly", the parameters say SendRecv while videoReceiving is false.
        currentParams->setVideoDirection(mediaDirection(sends(ours->direction), receives(ours->direction)));
        currentParams->setUsedVideoPayloadType(choice.type);
    }
    videoStats->setCodec(choice.type->getMimeType());
    log::message("Call: video " + choice.type->getMimeType() + " " + std::to_string(size.width) + "x" +
                 std::to_string(size.height) + " at " + std::to_string(settings.bitrateKbps) + " kbit/s, " +
                 directionOf(videoSending, videoReceiving) + (settings.srtpSuite.empty() ? "" : ", SRTP"));
}

void Call::Private::stopVideo() {
    // Flags are reset before the test for a session, so calling this without a video stream is
    // harmless and still leaves the state consistent.
    videoSending = videoReceiving = false;
    videoRunning = false;
    videoEncryption = MediaEncryption::None;
    if (!video) return;
    // Takes the last figures while the session can still be read; getVideoStats goes on returning
    // them after the stream is gone.
    refreshVideoStats();
    // Its threads end by themselves; joined during a later iterate once they have.
    video->requestStop();
    if (cd) {
        // The list holds its own reference to the session, so the reset below does not destroy it
        // while its threads may still run.
        if (!cd->callRegistry) cd->callRegistry = std::make_shared<CallRegistry>();
        cd->callRegistry->videoStopping.push_back(video);
    }
    video.reset();
}

void Call::Private::applyVideoSource() {
    if (!video) return;
    // Stays null when nothing is to be sent, and setSource then takes the previous source away
    // from the session. The pictures of a conference come first, then the source the application
    // chose, then the core's device.
    std::shared_ptr<VideoSource> source;
    if (videoSending) {
        if (conferenceVideo) {
            source = conferenceVideo;
        } else if (chosenSource && (params->cameraEnabled() || params->screenSharingEnabled())) {
            source = chosenSource;
        } else if (auto c = core.lock(); c && cd) {
            std::string error;
            const std::string camera = c->getVideoDevice();
            source = acquireVideoDevice(*cd, camera, error);
            if (!source) {
                log::warning("Call: no video to send: " + error);
                // The call goes on without pictures of ours. The camera's name is captured by
                // value, so the listener gets the one that failed.
                tell([camera](CallListener &l, const std::shared_ptr<Call> &call) {
                    l.onCameraNotWorking(call, camera);
                });
            }
        }
    }
    video->setSource(source);
}

void Call::Private::watchVideo() {
    if (!video) return;
    if (video->takeFrameNoticed())
        tell([](CallListener &l, const std::shared_ptr<Call> &call) { l.onNextVideoFrameDecoded(call); });
    if (const uint64_t bps = video->takeTmmbrReceived()) {
        // The peer's request is 64 bits wide and the listener takes an int: 5000000000 is reported
        // as 2147483647 instead of wrapping to a wrong value.
        const int rate = static_cast<int>(std::min<uint64_t>(bps, INT32_MAX));
        tell([rate](CallListener &l, const std::shared_ptr<Call> &call) {
            l.onTmmbrReceived(call, static_cast<int>(StreamType::Video), rate);
        });
    }
    // A camera that stops giving pictures (unplugged, taken by another program) is told once; a shared screen or
    // picture is not a camera.
    auto source = video->source();
    // The source itself is remembered, not just the fact of a failure, so a new source that fails
    // later is told again. An empty failure text means the source still works.
    if (!source || source->failure().empty() || failedSourceReported.lock() == source || conferenceVideo) return;
    const bool chosen = source == chosenSource && videoSourceDescriptor;
    // A stream of the desktop that ends (the desktop stopped the share, or its monitor went away) is shared no more:
    // the call sends again what it sent before, as when the application stops the share.
    if (chosen && videoSourceDescriptor->getScreenSharingStream()) {
        // Marked before setVideoSource and the listener run, because both can change the call's
        // source. The reason is copied for the listener, which hears of the end after the share
        // has been taken off the call.
        failedSourceReported = source;
        const std::string reason = source->failure();
        log::warning("Call: the shared stream of the desktop ended (" + reason + "); the share stops");
        if (auto call = self.lock()) call->setVideoSource(nullptr);
        tell([reason](CallListener &l, const std::shared_ptr<Call> &call) { l.onScreenSharingEnded(call, reason); });
        return;
    }
    if (chosen && videoSourceDescriptor->getType() != VideoSourceDescriptor::Type::Camera) return;
    failedSourceReported = source;
    auto c = core.lock();
    // A chosen camera is named by its descriptor. Without one the pictures came from the core's
    // device, so its name is given.
    const std::string camera =
            chosen ? videoSourceDescriptor->getCameraId() : (c ? c->getVideoDevice() : std::string());
    log::warning("Call: the camera stopped: " + source->failure());
    tell([camera](CallListener &l, const std::shared_ptr<Call> &call) { l.onCameraNotWorking(call, camera); });
}

void Call::Private::refreshVideoStats() {
    if (!video) return;
    const StreamStatistics stats = video->statistics();
    const VideoStatistics figures = video->videoStatistics();
    videoStats->setCounts(stats.packetsReceived, stats.packetsSent);
    // Rates come from the byte counts since the previous measurement; the time of connection is
    // passed just for a connected call.
    auto [received, sent] = videoRates.measure(stats.bytesReceived, stats.bytesSent,
                                               connected ? std::optional(connectedAt) : std::nullopt);
    // The peer's pictures stopped with its sound (the peer went silent as a whole): every packet of them is lost
    // since, as for the sound, which the sequence numbers that stopped with them cannot say.
    const bool picturesMissing = remotePicturesMissing;
    if (picturesMissing) received = 0.0f;
    videoStats->setBandwidths(received, sent);
    videoStats->setReception(picturesMissing ? 100.0f : stats.receiverLossRate, stats.senderLossRate, stats.jitterMs,
                             stats.peerJitterMs, stats.roundTripMs, 0, stats.packetsLost, stats.late);
    // A width of 0 means that no picture has gone that way yet, and the definition is then null
    // rather than 0x0.
    if (currentParams)
        currentParams->setVideoFigures(
                figures.sentFps, picturesMissing ? 0.0f : figures.receivedFps,
                figures.sentWidth ? std::make_shared<VideoDefinition>(figures.sentWidth, figures.sentHeight) : nullptr,
                figures.receivedWidth ? std::make_shared<VideoDefinition>(figures.receivedWidth, figures.receivedHeight)
                                      : nullptr);
}

void Call::Private::reportVideoStats() {
    auto call = self.lock();
    if (!call || !cd || !video) return;
    refreshVideoStats();
    // The same object that later refreshes write to, shared as const: a listener that keeps it
    // sees newer figures, not a snapshot.
    const std::shared_ptr<const CallStats> stats = videoStats;
    tell([stats](CallListener &l, const std::shared_ptr<Call> &subject) { l.onStatsUpdated(subject, stats); });
    cd->notify(
            [call, stats](CoreListener &l, const std::shared_ptr<Core> &c) { l.onCallStatsUpdated(c, call, stats); });
}

void callsVideoDeviceChanged(Core::Private &d) {
    if (!d.callRegistry) return;
    // Calls without a video session return at once, and those with a conference's pictures or a
    // chosen source get that same source again; just the calls on the core's device change.
    for (const auto &call : d.callRegistry->calls)
        call->priv()->applyVideoSource();
}

SdpMedia callsRefusedLine(const SdpMedia &theirs) {
    // Type, profile and formats stay as offered, because the answer must hold a line for every
    // line of the offer; port 0 is what refuses it.
    SdpMedia refused = theirs;
    refused.port = 0;
    refused.attributes.clear();
    refused.address.clear();
    refused.bandwidthKbps = 0;
    return refused;
}

std::string callsLineLabel(const SdpMedia &line) {
    for (const auto &[name, value] : line.attributes)
        if (toLower(name) == "label") return value;
    return {};
}

bool callsDeviceLabelUsable(const std::string &label) {
    // Takes 1 to 64 characters out of letters, digits and the symbols below, which leaves out
    // spaces, colons, slashes, quotes and non-ASCII bytes: "cam-1" passes, "a:b" and "a b" do not.
    if (label.empty() || label.size() > 64) return false;
    static const std::string symbols = "!#$%&'*+-.^_`{|}~";
    return std::all_of(label.begin(), label.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               symbols.find(ch) != std::string::npos;
    });
}

SdpMedia Call::Private::deviceVideoAnswer(const SdpMedia &theirs, const std::string &label, bool audioKeysInMediaPath) {
    const SdpMedia refused = callsRefusedLine(theirs);
    auto c = core.lock();
    // A focus's offer may come before the core's iterate bound its connected call to the conference: bound now.
    if (!hostedByFocus && remoteIsFocus && connected && !conference && cd && cd->joinFocusCall)
        if (auto call = self.lock()) cd->joinFocusCall(call);
    // Only the focus of a conference this call is bound to sends the pictures of its devices on lines of their own:
    // an isfocus Contact alone, before the call is connected, is any peer's claim.
    if (!c || !hostedByFocus || !remoteIsFocus || !videoReceiveWanted() || theirs.port == 0 ||
        theirs.proto.find("TLS") != std::string::npos || !sends(theirs.direction)) {
        // A refusal also ends the stream that ran under this label, so no session stays bound for
        // a line the peer believes is off.
        stopDeviceVideo(label);
        return refused;
    }
    const VideoChoice choice = chooseVideo(*c, theirs);
    CryptoLine crypto;
    const bool haveCrypto = callsUsableCrypto(theirs, crypto);
    const bool keysNeeded = callsSecureProfile(theirs.proto) || srtpMandatory() || audioKeysInMediaPath;
    if (!choice.format || (keysNeeded && !haveCrypto)) {
        stopDeviceVideo(label);
        return refused;
    }
    // The lookup creates an empty entry for a new label, while a known label keeps its session and
    // port across offers. If the port cannot be bound the entry is erased again, since other
    // methods use the sessions in this map without a null test.
    auto &session = deviceVideo[label];
    if (!session) {
        session = std::make_shared<VideoSession>();
        if (cd) session->setWaker(cd->wakeup.waker());
        if (!session->open(localIp)) {
            log::error("Call: cannot bind a video RTP port on " + localIp);
            deviceVideo.erase(label);
            return refused;
        }
        // The application may have set a window for this label before the stream was offered;
        // setDeviceVideoSink kept it for this moment.
        if (auto it = deviceVideoSinks.find(label); it != deviceVideoSinks.end()) session->setSink(it->second);
    }
    SdpMedia line = answerLine(
            theirs, static_cast<unsigned long>(session->localPort()),
            haveCrypto ? crypto.tag + " " + crypto.suite + " inline:" + videoSrtpKey(crypto.suite) : "", choice);
    // The label has to be in our own line: startDeviceVideo and arrangeOffer read it from
    // localMedia to find the session again.
    line.attributes.emplace_back("label", label);
    // These lines are not used for sending, so holding leaves neither direction.
    line.direction = holding ? "inactive" : "recvonly";
    return line;
}

SdpMedia Call::Private::deviceVideoOffer(const SdpMedia &previous, const std::string &label, bool hold) {
    // A line that stays in use is repeated with its port, keys and formats, and just the direction
    // follows the hold.
    SdpMedia line = previous;
    auto it = deviceVideo.find(label);
    if (it == deviceVideo.end() || previous.port == 0 || !videoReceiveWanted()) {
        stopDeviceVideo(label);
        line.port = 0;
        // This removes the label too, so the next arrangeOffer no longer takes the line for a
        // device's and keeps it as an unused one with port 0.
        line.attributes.clear();
        line.address.clear();
        line.bandwidthKbps = 0;
        return line;
    }
    line.direction = hold ? "inactive" : "recvonly";
    return line;
}

void Call::Private::startDeviceVideo(const SessionDescription &peer) {
    auto c = core.lock();
    std::set<std::string> running, receiving; // streams kept, and those that receive (not on hold)
    const SdpMedia *first = peer.video();
    // The lines of both sides are paired by index. If the core is gone the loop does not run,
    // running stays empty and all device streams are stopped below.
    for (size_t i = 0; c && i < peer.media.size() && i < localMedia.size(); ++i) {
        const SdpMedia &theirs = peer.media[i], &ours = localMedia[i];
        // The peer's first video line is the call's own video and belongs to startVideo.
        if (theirs.type != "video" || ours.type != "video" || &theirs == first) continue;
        const std::string label = callsLineLabel(ours);
        auto it = label.empty() ? deviceVideo.end() : deviceVideo.find(label);
        if (it == deviceVideo.end() || theirs.port == 0 || ours.port == 0) continue;
        const VideoChoice choice = chooseVideo(*c, theirs);
        if (!choice.format) continue;
        StreamSettings settings;
        settings.remoteIp = peer.connectionOf(theirs);
        settings.remotePort = static_cast<int>(theirs.port);
        for (const auto &[name, value] : theirs.attributes)
            if (toLower(name) == "rtcp") settings.remoteRtcpPort = std::atoi(value.c_str());
        settings.payload = choice.format->payload;
        settings.codec = choice.format->encoding;
        settings.clockRate = 90000;
        settings.peerFmtp = choice.format->fmtp;
        CryptoLine crypto;
        if (callsUsableCrypto(theirs, crypto)) {
            settings.srtpSuite = crypto.suite;
            settings.srtpSendKey = videoSrtpKey(crypto.suite);
            settings.srtpReceiveKey = crypto.key;
        } else if (srtpMandatory() || callsSecureProfile(theirs.proto) || negotiated == MediaEncryption::Zrtp ||
                   negotiated == MediaEncryption::Dtls) {
            log::warning("Call: the video line " + label + " has no usable SRTP keys; not received");
            // Going on with the next line leaves this label out of running, so the clean-up after
            // the loop stops its stream instead of receiving in the clear.
            continue;
        }
        settings.sending = false;
        settings.receiving = !holding && receives(ours.direction) && sends(theirs.direction);
        // Nothing is sent on these streams, so size, picture rate and bit rate are fixed here and
        // not worked out from the peer's limits as in startVideo.
        settings.videoWidth = 640;
        settings.videoHeight = 480;
        settings.videoFps = 30;
        settings.bitrateKbps = 300;
        readFeedback(theirs, settings.payload, settings);
        std::string error;
        if (!it->second->start(settings, error)) {
            log::warning("Call: the video stream " + label + " cannot start: " + error);
            continue;
        }
        // A stream on hold is still running and keeps its session; it is just missing from
        // receiving, which becomes deviceVideoLive.
        running.insert(label);
        if (settings.receiving) receiving.insert(label);
    }
    // Labels are copied first, because stopDeviceVideo erases from the map this loop walks and
    // would destroy the key it was given by reference.
    std::vector<std::string> gone;
    for (const auto &[label, session] : deviceVideo)
        if (!running.count(label)) gone.push_back(label);
    for (const auto &label : gone)
        stopDeviceVideo(label);
    deviceVideoLive = receiving;
    if (!running.empty())
        log::message("Call: " + std::to_string(running.size()) + " video stream(s) of the conference's devices");
}

void Call::Private::stopDeviceVideo(const std::string &label) {
    // An empty label matches every entry and stops all device streams. A label that is not in the
    // map changes nothing.
    for (auto it = deviceVideo.begin(); it != deviceVideo.end();) {
        if (!label.empty() && it->first != label) {
            ++it;
            continue;
        }
        // Its threads end by themselves; joined during a later iterate once they have.
        it->second->requestStop();
        if (cd) {
            if (!cd->callRegistry) cd->callRegistry = std::make_shared<CallRegistry>();
            cd->callRegistry->videoStopping.push_back(it->second);
        }
        // Must come before the erase of the entry, whose key it reads.
        deviceVideoLive.erase(it->first);
        it = deviceVideo.erase(it);
    }
}

void Call::Private::setDeviceVideoSink(const std::string &label, const std::shared_ptr<VideoSink> &sink) {
    if (label.empty()) return;
    // The sink is remembered by label whether or not the stream exists yet. A null sink forgets it
    // and also detaches a running stream.
    if (sink)
        deviceVideoSinks[label] = sink;
    else
        deviceVideoSinks.erase(label);
    if (auto it = deviceVideo.find(label); it != deviceVideo.end()) it->second->setSink(sink);
}

// ------------------------------------------------------------------------------------------------------------
// Call

std::shared_ptr<const CallStats> Call::getVideoStats() const {
    // Null just when the call has had no video: once a stream ran, the codec is set and the last
    // figures remain available after its end.
    if (!d->video && d->videoStats->getCodec().empty()) return nullptr;
    d->refreshVideoStats();
    return d->videoStats;
}

int Call::setVideoSource(const std::shared_ptr<const VideoSourceDescriptor> &descriptor) {
    auto c = d->core.lock();
    if (!c || !d->cd) return -1;
    std::shared_ptr<VideoSource> source;
    const bool none = !descriptor || descriptor->getType() == VideoSourceDescriptor::Type::Unknown;
    if (!none) {
        std::string error;
        // The source is acquired before anything in the call changes, so a failure returns -1 with
        // the old source and parameters still in force.
        source = acquireVideoSource(*d->cd, *descriptor, error);
        if (!source) {
            log::error("Call: the video source cannot be used: " + error);
            return -1;
        }
    }
    d->videoSourceDescriptor = none ? nullptr : descriptor->clone();
    d->chosenSource = source;
    const bool screen = !none && descriptor->getType() == VideoSourceDescriptor::Type::ScreenSharing;
    // Works on a copy and then replaces the pointer, so whoever still holds the earlier parameters
    // does not see them change.
    auto params = d->params ? d->params->clone() : std::make_shared<CallParams>();
    params->enableScreenSharing(screen);
    if (screen) {
        // A shared screen is sent: video on, sending.
        params->enableVideo(true);
        // Adds sending to what was there: RecvOnly becomes SendRecv and Inactive becomes SendOnly.
        // Directions that already send stay as they are.
        if (params->getVideoDirection() == MediaDirection::RecvOnly ||
            params->getVideoDirection() == MediaDirection::Inactive)
            params->setVideoDirection(params->getVideoDirection() == MediaDirection::RecvOnly
                                              ? MediaDirection::SendRecv
                                              : MediaDirection::SendOnly);
    }
    // Stored before the check below, because videoSendWanted reads it, and update(nullptr) makes
    // its offer from the parameters already in the call.
    d->params = params;
    log::message("Call: video source " + (source ? source->name() : std::string("of the core's device")));
    // A call that does not send video yet offers it again; one that does changes its pictures at once.
    if (d->state == State::StreamsRunning && d->videoSendWanted() != d->videoSending) return update(nullptr);
    // Also runs for a call that is not streaming yet; without a session it does nothing, and
    // startVideo applies the chosen source later.
    d->applyVideoSource();
    return 0;
}

std::shared_ptr<const VideoSourceDescriptor> Call::getVideoSource() const { return d->videoSourceDescriptor; }

void *Call::createNativeVideoWindowId() const { return VideoSink::createWindowId(); }

void Call::setNativeVideoWindowId(void *windowId) {
    // A null id is the normal way to detach and gives no warning. An id that names no sink
    // detaches as well, but the application is told.
    auto sink = VideoSink::fromWindowId(windowId);
    if (windowId && !sink) {
        log::warning("Call: the window id names no video sink; the call's video is detached");
        d->tell([](CallListener &l, const std::shared_ptr<Call> &call) {
            l.onVideoDisplayErrorOccurred(call, static_cast<int>(VideoDisplayError::UnknownWindow));
        });
    }
    // Kept in the call as well as given to the session, because openVideo hands it to a session
    // created later.
    d->videoSink = sink;
    if (d->video) d->video->setSink(sink);
}

int Call::takeVideoSnapshot(const std::string &filePath) {
    auto frame = d->video ? d->video->lastReceivedFrame() : nullptr;
    if (!frame) {
        log::warning("Call: no picture of the peer's video to keep");
        return -1;
    }
    std::string error;
    // The empty path is tested first, so savePng is not called without a file name and the log
    // says "no file" in place of an error text.
    if (filePath.empty() || !savePng(*frame, filePath, error)) {
        log::warning("Call: the snapshot cannot be written: " + (filePath.empty() ? "no file" : error));
        return -1;
    }
    log::message("Call: snapshot of the peer's video written");
    d->tell([filePath](CallListener &l, const std::shared_ptr<Call> &call) { l.onSnapshotTaken(call, filePath); });
    return 0;
}

void Call::requestNotifyNextVideoFrameDecoded() {
    if (d->video)
        d->video->requestFrameNotice();
    else
        d->frameNoticeWanted = true; // asked of the stream once it exists
}

void *Call::getNativeVideoWindowId() const { return d->videoSink ? d->videoSink->windowId() : nullptr; }

// ------------------------------------------------------------------------------------------------------------
// ParticipantDevice (a local conference's: its call's received video)

void *ParticipantDevice::createNativeVideoWindowId() const { return VideoSink::createWindowId(); }

void ParticipantDevice::setNativeVideoWindowId(void *windowId) {
    mSink = VideoSink::fromWindowId(windowId);
    if (windowId && !mSink) log::warning("Conference: the window id names no video sink; the device is detached");
    // The sink goes through the call by label, so it takes effect whether or not the device's
    // stream has been offered yet.
    if (mHostedByServer) {
        // The focus's stream of the device's pictures, named by its label, goes to the window.
        if (auto call = mCall.lock()) call->priv()->setDeviceVideoSink(mVideoLabel, mSink);
        return;
    }
    if (auto call = mCall.lock()) {
        auto *p = call->priv();
        // Remembered in the call for openVideo, then given to a session that already runs. It is
        // separate from the call's own videoSink, so both windows can show the same pictures.
        p->deviceSink = mSink;
        if (p->video) p->video->setDeviceSink(mSink);
    }
}

void *ParticipantDevice::getNativeVideoWindowId() const { return mSink ? mSink->windowId() : nullptr; }

void ParticipantDevice::setVideoLabel(const std::string &label) {
    if (label == mVideoLabel) return;
    auto call = mHostedByServer ? mCall.lock() : nullptr;
    // The old label must lose the sink before the name changes; otherwise its stream would go on
    // drawing into the window now meant for the new label. With an empty old label this call does
    // nothing.
    if (call && mSink) call->priv()->setDeviceVideoSink(mVideoLabel, nullptr);
    mVideoLabel = label;
    if (call && mSink) call->priv()->setDeviceVideoSink(mVideoLabel, mSink);
}

} // namespace talvio
