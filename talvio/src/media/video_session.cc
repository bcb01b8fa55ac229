/*
 * Carries one video stream over a pair of sockets: one thread scales, encodes and sends the
 * source's pictures, the other puts received packets together into frames, decodes them and
 * handles RTCP both ways. open() has to succeed before start(); a start() while the threads run
 * only replaces the settings, which each loop notices by their version number. Impl holds what the
 * threads share, under one mutex, and the sent packets that answer NACKs, under another. The
 * peer's feedback reaches the encoder through mKeyFrameWanted, the reported loss and the peer's
 * bit rate limit.
 */
#include "media/video_session.hh"
#include "media/rtp_packet.hh"
#include "media/rtp_transport.hh"
#include "media/srtp_context.hh"
#include "media/video_codec.hh"
#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/logging.hh"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace talvio {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MaxPayload = 1200;  // RTP payload per packet: with its headers it stays below common path MTUs
constexpr size_t HistorySize = 512;  // sent packets kept for NACKs (seconds of video)
constexpr size_t MaxBuffered = 2000; // received packets waiting to make a frame
constexpr int GiveUpMs = 150;        // a frame whose packets are missing this long is dropped
constexpr int MinBitrateKbps = 50;
// The span of pictures a frame rate is measured over.
constexpr auto RateSpan = std::chrono::seconds(2);

// Counts the intervals, not the pictures: 31 times spread over 2 s are 30 intervals, so 15 per
// second. A single time has no interval and gives 0, and so do times that are all equal. Times
// older than RateSpan are removed from the caller's list, which keeps it short.
float rateOver(std::deque<Clock::time_point> &times, Clock::time_point now) {
    while (!times.empty() && now - times.front() > RateSpan)
        times.pop_front();
    if (times.size() < 2) return 0;
    const double span = std::chrono::duration<double>(times.back() - times.front()).count();
    return span > 0 ? static_cast<float>((times.size() - 1) / span) : 0;
}

// The largest even size within the limits with the picture's proportions (never larger than the picture).
void fitSize(int width, int height, int maxWidth, int maxHeight, int &outWidth, int &outHeight) {
    // The 1.0 keeps a small picture from being enlarged. 1280x720 within 640x480 gives min(1, 0.5,
    // 0.67) = 0.5, so 640x360. Clearing the lowest bit makes each side even, and 2 is the least.
    double scale = std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
    outWidth = std::max(2, static_cast<int>(width * scale) & ~1);
    outHeight = std::max(2, static_cast<int>(height * scale) & ~1);
}

// One MiB each way, so that the burst of packets of a large frame finds room. The system may grant
// less; the results are not looked at, and the stream then runs with the buffers it has.
void setBuffers(int socket) {
    const int size = 1 << 20;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

} // namespace

// The sockets belong to this object. Its destructor closes them, and it runs after ~VideoSession
// has called stop(), so both threads are joined before a descriptor goes away.
struct VideoSession::Impl {
    int rtpSocket = -1;
    int rtcpSocket = -1;
    std::string localIp;
    uint32_t ssrc = 0;
    uint32_t timestampOffset = 0;
    std::string cname;

    // Guarded by mutex: shared by the core's thread and both stream threads.
    mutable std::mutex mutex;
    StreamSettings settings;
    // Raised by each accepted start(). Each thread compares it with the number it applied last, so
    // both take a change once, in their own time.
    unsigned settingsVersion = 0;
    StreamStatistics stats;
    VideoStatistics video;
    // Written by the receiving thread: first from the settings, then from the address the first
    // accepted packet came from. The sending thread copies it for each picture.
    sockaddr_storage remote{};
    bool haveRemote = false;
    std::shared_ptr<VideoSource> source;
    std::vector<std::shared_ptr<VideoSource>> retired; // released on the sending thread (a camera's end waits)
    // One object for the whole life of the session: sources are given it by addConsumer and let go
    // of it by its address.
    std::shared_ptr<FrameSlot> slot = std::make_shared<FrameSlot>();
    std::shared_ptr<VideoSink> sink, deviceSink;
    std::function<void(const std::shared_ptr<const VideoFrame> &)> tap;
    std::shared_ptr<const VideoFrame> lastFrame;
    bool reportReceived = false;
    bool firstFrameDecoded = false;
    bool frameNoticeWanted = false; // requestFrameNotice: the next decoded picture is told
    bool frameNoticed = false;
    uint64_t tmmbrReceived = 0; // the bit rate of the last TMMBR received, until takeTmmbrReceived
    // 0 means no limit. Unlike tmmbrReceived it is not cleared by being read, so it goes on
    // holding the encoder down.
    uint64_t peerLimitBps = 0;
    uint32_t lastSentTimestamp = 0;
    // When the last picture went and the last one was decoded: a rate of pictures that stopped coming is none.
    Clock::time_point lastSentAt{}, lastDecodedAt{};

    // The packets sent last (as sent, protected), by sequence number, for the peer's NACKs.
    std::mutex historyMutex;
    std::vector<std::vector<uint8_t>> history = std::vector<std::vector<uint8_t>>(HistorySize);
    // -1 marks a place not used yet; no 16-bit sequence number equals it.
    std::vector<int> historySequence = std::vector<int>(HistorySize, -1);

    ~Impl() {
        if (rtpSocket >= 0) ::close(rtpSocket);
        if (rtcpSocket >= 0) ::close(rtcpSocket);
    }
};

VideoSession::VideoSession() : d(std::make_unique<Impl>()) {
    std::mt19937 random{std::random_device{}()};
    d->ssrc = random();
    d->timestampOffset = random();
    d->cname = "talvio-" + std::to_string(random());
}

VideoSession::~VideoSession() { stop(); }

bool VideoSession::open(const std::string &localIp) {
    d->localIp = localIp;
    if (!bindRtpPair(localIp, d->rtpSocket, d->rtcpSocket, mPort)) return false;
    setBuffers(d->rtpSocket);
    return true;
}

bool VideoSession::start(const StreamSettings &settings, std::string &error) {
    // The checks come before the settings are stored, so a refused start() leaves a running stream
    // with the settings it had.
    if (d->rtpSocket < 0) {
        error = "no media socket";
        return false;
    }
    if (!findVideoCodec(settings.codec)) {
        error = "video codec " + settings.codec + " not available";
        return false;
    }
    if (!settings.srtpSuite.empty() && !srtpSuiteSupported(settings.srtpSuite)) {
        error = "SRTP suite " + settings.srtpSuite + " not available";
        return false;
    }
    {
        std::lock_guard lock(d->mutex);
        d->settings = settings;
        ++d->settingsVersion;
    }
    // Already running: the receiving thread finds the new version by itself within its 20 ms poll,
    // while the sending thread may be waiting for a picture and is woken.
    if (mReceiver.joinable()) {
        d->slot->wake(); // the sending thread takes the new settings at once
        return true;
    }
    // A stopped session may be started again. The flag and the signal are reset before the threads
    // begin, or both would leave their loops at once.
    mStop = false;
    mStopSignal.clear();
    if (!mReceiver.start([this] { receive(); })) {
        error = "no thread for the stream";
        return false;
    }
    if (!mSender.start([this] { send(); })) {
        // The receiver already runs. It has to be joined here, since the next start() would
        // otherwise find it joinable and take the stream for a running one.
        requestStop();
        mReceiver.join();
        error = "no thread for the stream";
        return false;
    }
    return true;
}

void VideoSession::requestStop() {
    // The flag is set before the two wake-ups, so a thread that wakes sees it. The receiving
    // thread waits in poll on the signal, the sending thread in the slot.
    mStop = true;
    mStopSignal.notify();
    d->slot->wake();
}

void VideoSession::stop() {
    requestStop();
    mReceiver.join();
    mSender.join();
    // Declared outside the locked block, so the sources are released after the mutex: the end of a
    // source may wait, and nobody should wait for the lock meanwhile. The sending thread has
    // usually taken them already; this is for a source set while it did not run.
    std::vector<std::shared_ptr<VideoSource>> dropped;
    {
        std::lock_guard lock(d->mutex);
        dropped = std::move(d->retired);
        if (d->source) dropped.push_back(std::move(d->source));
    }
}

StreamStatistics VideoSession::statistics() const {
    std::lock_guard lock(d->mutex);
    return d->stats;
}

VideoStatistics VideoSession::videoStatistics() const {
    std::lock_guard lock(d->mutex);
    VideoStatistics figures = d->video;
    // The rates are those of the pictures of the last seconds, also when no picture came since.
    const auto now = Clock::now();
    // The stored rates are written when a picture goes or is decoded, so after the last one they
    // would stand still at their old value.
    if (now - d->lastSentAt > RateSpan) figures.sentFps = 0;
    if (now - d->lastDecodedAt > RateSpan) figures.receivedFps = 0;
    return figures;
}

void VideoSession::setSource(std::shared_ptr<VideoSource> source) {
    std::lock_guard lock(d->mutex);
    // Setting the same source again changes nothing; going on would retire the source in use and
    // cost a key frame.
    if (source == d->source) return;
    if (d->source) {
        d->source->removeConsumer(d->slot.get());
        // The caller does not wait for the old source to end: it is put aside here, and the wake()
        // below brings the sending thread round to release it without the lock.
        d->retired.push_back(std::move(d->source));
    }
    d->source = std::move(source);
    if (d->source) d->source->addConsumer(d->slot);
    mKeyFrameWanted = true; // another picture: the peer gets a key frame of it
    d->slot->wake();
}

std::shared_ptr<VideoSource> VideoSession::source() const {
    std::lock_guard lock(d->mutex);
    return d->source;
}

void VideoSession::setSink(std::shared_ptr<VideoSink> sink) {
    std::shared_ptr<const VideoFrame> last;
    {
        std::lock_guard lock(d->mutex);
        d->sink = sink;
        last = d->lastFrame;
    }
    // A new sink shows the last picture at once instead of staying empty until the next one. It is
    // called without the mutex, so a slow sink does not hold up the streams.
    if (sink && last) sink->put(last);
}

void VideoSession::setDeviceSink(std::shared_ptr<VideoSink> sink) {
    std::shared_ptr<const VideoFrame> last;
    {
        std::lock_guard lock(d->mutex);
        d->deviceSink = sink;
        last = d->lastFrame;
    }
    if (sink && last) sink->put(last);
}

std::shared_ptr<VideoSink> VideoSession::sink() const {
    std::lock_guard lock(d->mutex);
    return d->sink;
}

void VideoSession::setFrameTap(std::function<void(const std::shared_ptr<const VideoFrame> &)> tap) {
    std::lock_guard lock(d->mutex);
    d->tap = std::move(tap);
}

std::shared_ptr<const VideoFrame> VideoSession::lastReceivedFrame() const {
    std::lock_guard lock(d->mutex);
    return d->lastFrame;
}

bool VideoSession::takeReportReceived() {
    std::lock_guard lock(d->mutex);
    // Reads and clears in one step under the lock: one event is told to one caller, and one that
    // comes later sets the flag anew. The other take methods work the same way.
    return std::exchange(d->reportReceived, false);
}

bool VideoSession::takeFirstFrameDecoded() {
    std::lock_guard lock(d->mutex);
    return std::exchange(d->firstFrameDecoded, false);
}

void VideoSession::requestFrameNotice() {
    std::lock_guard lock(d->mutex);
    // deliver() answers this: the next decoded picture clears the wish, sets frameNoticed for
    // takeFrameNoticed and calls mWake.
    d->frameNoticeWanted = true;
}

bool VideoSession::takeFrameNoticed() {
    std::lock_guard lock(d->mutex);
    return std::exchange(d->frameNoticed, false);
}

uint64_t VideoSession::takeTmmbrReceived() {
    std::lock_guard lock(d->mutex);
    return std::exchange(d->tmmbrReceived, 0);
}

// ------------------------------------------------------------------------------------------------------------
// Sending: each picture of the source, scaled, encoded, cut into payloads and sent.

void VideoSession::send() {
    Impl &s = *d;
    std::mt19937 random{std::random_device{}()};
    // Kept for as long as the thread runs, so new settings, another codec or another source go on
    // with the same numbering and the peer sees one unbroken stream.
    uint16_t sequence = static_cast<uint16_t>(random());
    // A 15-bit number: after 32767 comes 0, here and where it is advanced below.
    uint16_t pictureId = static_cast<uint16_t>(random() & 0x7FFF);
    // start() has raised settingsVersion to at least 1 before this thread exists, so the first
    // round takes the settings.
    unsigned applied = 0;
    StreamSettings current;
    bool haveSettings = false;
    SrtpContext srtp;
    const VideoCodecDescription *codec = nullptr;
    std::unique_ptr<VideoEncoder> encoder;
    int encoderWidth = 0, encoderHeight = 0, encoderFps = 0;
    bool encoderScreen = false;
    double rateKbps = 0; // the rate aimed at: lowered by loss, raised back while none
    float lastLoss = -1;
    int64_t lastEncodedUs = 0;
    std::deque<Clock::time_point> sentTimes;
    std::vector<std::vector<uint8_t>> payloads;
    uint8_t packet[SrtpContext::PacketCapacity];

    while (!mStop) {
        // The time limit matters without pictures too: the loop still comes round to take new
        // settings and release retired sources.
        auto frame = s.slot->wait(std::chrono::milliseconds(200));
        std::vector<std::shared_ptr<VideoSource>> retired;
        sockaddr_storage remote{};
        bool haveRemote = false;
        float loss = 0;
        uint64_t limitBps = 0;
        bool screen = false;
        {
            std::lock_guard lock(s.mutex);
            retired = std::move(s.retired);
            s.retired.clear();
            if (s.settingsVersion != applied) {
                applied = s.settingsVersion;
                // The context is set up again only for another suite or key. A new bit rate, size
                // or address leaves it as it is in the middle of the stream.
                const bool newKeys = !haveSettings || current.srtpSuite != s.settings.srtpSuite ||
                                     current.srtpSendKey != s.settings.srtpSendKey;
                if (haveSettings && !current.sending && s.settings.sending) mKeyFrameWanted = true; // resumed
                current = s.settings;
                haveSettings = true;
                if (newKeys) srtp.init(current.srtpSuite, current.srtpSendKey, true); // "" clears them
                s.stats.encrypted = srtp.active();
            }
            remote = s.remote;
            haveRemote = s.haveRemote;
            loss = s.stats.senderLossRate;
            limitBps = s.peerLimitBps;
            screen = s.source && s.source->screenContent();
        }
        retired.clear(); // sources let go here, not on the core's thread
        if (mStop) break;
        // Skipped before mKeyFrameWanted is taken, so a key frame asked for while the stream is on
        // hold, or before an address is known, is still made from the first picture that goes.
        if (!frame || !haveSettings || !current.sending || !haveRemote) continue;
        // At most the negotiated rate (a source may give more pictures than that).
        const int fps = std::clamp(current.videoFps, 1, 60);
        const bool keyWanted = mKeyFrameWanted;
        // Pictures may come 20 % early without being skipped, as capture times are not exact. At
        // 15 fps the period is 66666 us and the limit 53332 us: a source of 30 pictures a second,
        // 33 ms apart, loses every second one. A wanted key frame does not wait.
        if (!keyWanted && lastEncodedUs && frame->timestampUs() - lastEncodedUs < 1000000 / fps * 8 / 10) continue;
        int width = 0, height = 0;
        fitSize(frame->width(), frame->height(), current.videoWidth, current.videoHeight, width, height);
        const auto *wanted = findVideoCodec(current.codec);
        if (!wanted) continue;
        // The bit rate: what both sides allow, at most what the peer's feedback asks, lowered while it loses packets.
        int target = current.bitrateKbps > 0 ? current.bitrateKbps : 600;
        // The limit is capped at 2^20 kbit/s while still 64 bits wide, so a huge value from the
        // peer cannot overflow the int.
        if (limitBps > 0)
            target = std::min<int>(target, static_cast<int>(std::min<uint64_t>(limitBps / 1000, 1u << 20)));
        target = std::max(MinBitrateKbps, target);
        // The rate starts at the target and falls with it at once. When the target rises, it
        // climbs there by the steps below.
        if (rateKbps <= 0 || rateKbps > target) rateKbps = target;
        // Loss is in percent. Above 10 the rate falls by 15 % (600 to 510), below 2 it climbs by 8
        // % plus 10 (510 to 560.8), and in between it stays. MinBitrateKbps and the target bound
        // it.
        if (loss != lastLoss) { // a new receiver report
            lastLoss = loss;
            if (loss > 10)
                rateKbps = std::max<double>(MinBitrateKbps, rateKbps * 0.85);
            else if (loss < 2)
                rateKbps = std::min<double>(target, rateKbps * 1.08 + 10);
        }
        // Read and cleared in one step, so a request that comes while this picture is being
        // encoded stays for the next one.
        bool forceKey = mKeyFrameWanted.exchange(false);
        // The bit rate is not among the reasons for a new encoder: setBitrate changes it on the
        // running one, without the key frame a new encoder has to begin with.
        if (!encoder || wanted != codec || width != encoderWidth || height != encoderHeight || fps != encoderFps ||
            screen != encoderScreen) {
            VideoEncoderConfig config;
            config.width = width;
            config.height = height;
            config.fps = fps;
            config.bitrateKbps = static_cast<int>(rateKbps);
            config.screenContent = screen;
            std::string error;
            encoder = wanted->createEncoder(config, error);
            codec = wanted;
            encoderWidth = width;
            encoderHeight = height;
            encoderFps = fps;
            encoderScreen = screen;
            // The encoder is null now, so the next picture that gets this far tries again. The key
            // frame request need not be put back, since a new encoder forces one.
            if (!encoder) {
                log::warning("Video: " + error);
                continue;
            }
            forceKey = true;
        }
        encoder->setBitrate(static_cast<int>(rateKbps));
        std::shared_ptr<const VideoFrame> scaled = frame;
        // Converted before it is scaled, because scaleFrame works on I420. A picture that already
        // has the right format and size is encoded without a copy.
        if (frame->width() != width || frame->height() != height || frame->format() != VideoFrame::Format::I420) {
            auto i420 = frame->format() == VideoFrame::Format::I420 ? frame
                                                                    : convertFrame(*frame, VideoFrame::Format::I420);
            scaled = i420 ? scaleFrame(*i420, width, height) : nullptr;
            if (!scaled) continue;
        }
        EncodedFrame encoded;
        if (!encoder->encode(*scaled, forceKey, encoded)) {
            // The request was cleared above; it is put back so that the next picture becomes the
            // key frame.
            if (forceKey) mKeyFrameWanted = true;
            continue;
        }
        lastEncodedUs = frame->timestampUs();
        payloads.clear();
        codec->packetize(encoded, MaxPayload, pictureId, payloads);
        pictureId = static_cast<uint16_t>((pictureId + 1) & 0x7FFF);
        // Microseconds to the 90 kHz RTP clock: 1000000 us are 90000 ticks, 33333 us are 2999. The
        // cast lets the value wrap at 32 bits, as RTP time stamps do. sendRtcp uses the same sum
        // and offset, so the peer can set its reports against the pictures.
        const uint32_t timestamp = s.timestampOffset + static_cast<uint32_t>(frame->timestampUs() * 9 / 100);
        unsigned long long packets = 0, bytes = 0;
        for (size_t i = 0; i < payloads.size(); ++i) {
            const auto &payload = payloads[i];
            if (payload.size() > MaxPayload + 64) continue;
            // The marker goes on the last payload of the picture. A receiver such as assemble()
            // knows by it that the frame is complete.
            writeRtpHeader(packet, current.payload, i + 1 == payloads.size(), sequence, timestamp, s.ssrc);
            std::memcpy(packet + 12, payload.data(), payload.size());
            size_t size = 12 + payload.size();
            // A packet that could not be protected still uses up its number. The peer then sees a
            // gap and does not take the frame for a whole one.
            if (srtp.active() && !srtp.protectRtp(packet, size, SrtpContext::PacketCapacity)) {
                ++sequence;
                continue;
            }
            {
                std::lock_guard lock(s.historyMutex);
                // A ring by sequence number: 513 goes into place 1 and replaces packet 1. 65536 is
                // a multiple of 512, so the places go on evenly when the number wraps.
                // historySequence tells whether a place still holds the packet asked for. The
                // bytes are kept after protection, so sending again needs no second encryption.
                const size_t slot = sequence % HistorySize;
                s.history[slot].assign(packet, packet + size);
                s.historySequence[slot] = sequence;
            }
            ++sequence;
            if (::sendto(s.rtpSocket, packet, size, 0, reinterpret_cast<sockaddr *>(&remote), addressLength(remote)) >
                0) {
                ++packets;
                bytes += size;
            }
        }
        const auto now = Clock::now();
        sentTimes.push_back(now);
        // Taken once per picture, after all its packets went, so the lock is not held while
        // sending.
        std::lock_guard lock(s.mutex);
        s.stats.packetsSent += packets;
        s.stats.bytesSent += bytes;
        s.lastSentTimestamp = timestamp;
        ++s.video.framesSent;
        if (encoded.keyFrame) ++s.video.keyFramesSent;
        s.video.sentWidth = width;
        s.video.sentHeight = height;
        s.video.sentFps = rateOver(sentTimes, now);
        s.lastSentAt = now;
        s.video.targetBitrateKbps = static_cast<int>(rateKbps);
    }
    // The source goes with the thread: it lets go of the slot and is released here without the
    // lock. A session started again has no source until setSource gives it one.
    std::vector<std::shared_ptr<VideoSource>> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped = std::move(s.retired);
        s.retired.clear();
        if (s.source) {
            s.source->removeConsumer(s.slot.get());
            dropped.push_back(std::move(s.source));
        }
    }
    dropped.clear();
}

// ------------------------------------------------------------------------------------------------------------
// Receiving: RTP packets put together into frames and decoded; RTCP both ways.

void VideoSession::receive() {
    Impl &s = *d;
    struct Packet {
        uint32_t timestamp;
        bool marker;
        std::vector<uint8_t> payload;
        Clock::time_point arrival;
    };
    unsigned applied = 0;
    StreamSettings current;
    bool haveSettings = false;
    // Used by this thread alone. The sending thread has its own context for RTP, so no context is
    // shared and none needs a lock.
    SrtpContext srtpReceive, srtcpSend, srtcpReceive;
    sockaddr_storage remoteRtcp{};
    // Whether the peer's address was learned from a packet that passed the checks. From then on,
    // packets from other addresses are refused, separately for RTP and RTCP.
    bool haveRemoteRtcp = false, latched = false, rtcpLatched = false;
    const VideoCodecDescription *codec = nullptr;
    std::unique_ptr<VideoDecoder> decoder;
    // Reception statistics (RFC 3550, appendix A.1 and A.8).
    bool haveSource = false;
    uint32_t remoteSsrc = 0;
    // 64 bits wide, so it does not wrap where the 16-bit number does, and the packets in buffer
    // sort in the order they were sent.
    uint64_t highest = 0; // extended sequence number of the newest packet
    uint64_t base = 0, received = 0, expectedPrior = 0, receivedPrior = 0;
    double jitter = 0;
    int64_t lastTransit = 0;
    bool haveTransit = false;
    uint32_t lastSrMiddle = 0;
    Clock::time_point lastSrArrival{};
    Clock::time_point nextRtcp = Clock::now() + std::chrono::milliseconds(500);
    int reportsSent = 0;
    // Frames being put together.
    std::map<uint64_t, Packet> buffer;
    uint64_t next = 0; // extended sequence number of the next packet to use
    bool started = false;
    bool needKeyFrame = true;
    Clock::time_point lastKeyRequest{};
    uint8_t firSequence = 0;
    std::map<uint64_t, int> nacked; // packets asked for again, and how often
    std::deque<Clock::time_point> decodedTimes;
    std::vector<uint8_t> bitStream;

    // Takes new settings. They are copied under the lock, which is then released: making a decoder
    // may take time, and the remote address below is written under the same mutex, which a thread
    // cannot lock twice. With an unchanged version it returns at once, so calling it every round
    // is cheap.
    auto apply = [&] {
        std::unique_lock lock(s.mutex);
        if (haveSettings && s.settingsVersion == applied) return;
        applied = s.settingsVersion;
        const StreamSettings incoming = s.settings;
        lock.unlock();
        const bool newKeys = !haveSettings || incoming.srtpSuite != current.srtpSuite ||
                             incoming.srtpSendKey != current.srtpSendKey ||
                             incoming.srtpReceiveKey != current.srtpReceiveKey;
        if (newKeys) {
            srtpReceive.init(incoming.srtpSuite, incoming.srtpReceiveKey, false);
            srtcpSend.init(incoming.srtpSuite, incoming.srtpSendKey, true);
            srtcpReceive.init(incoming.srtpSuite, incoming.srtpReceiveKey, false);
        }
        const auto *wanted = findVideoCodec(incoming.codec);
        // Packets gathered for another codec or payload type are of no use to the new decoder, and
        // it can only begin at a key frame. A decoder that could not be made is tried again with
        // the next settings.
        if (wanted != codec || !decoder || incoming.payload != current.payload) {
            codec = wanted;
            std::string error;
            decoder = codec ? codec->createDecoder(error) : nullptr;
            if (!decoder) log::warning("Video: " + error);
            buffer.clear();
            started = false;
            needKeyFrame = true;
        }
        if (haveSettings && !current.receiving && incoming.receiving) { // resumed: from a key frame on
            buffer.clear();
            started = false;
            needKeyFrame = true;
        }
        // Only another signalled address undoes the latch. Other changes keep the address learned
        // from the packets, which may differ from the signalled one behind a NAT.
        const bool newAddress =
                !haveSettings || incoming.remoteIp != current.remoteIp || incoming.remotePort != current.remotePort;
        current = incoming;
        haveSettings = true;
        if (newAddress) {
            sockaddr_storage remote{};
            const bool have = numericAddress(current.remoteIp, current.remotePort, remote);
            // With no port of its own, RTCP goes to the one above RTP: 40000 gives 40001.
            const int rtcpPort = current.remoteRtcpPort > 0 ? current.remoteRtcpPort : current.remotePort + 1;
            haveRemoteRtcp = numericAddress(current.remoteIp, rtcpPort, remoteRtcp);
            latched = rtcpLatched = false;
            std::lock_guard relock(s.mutex);
            s.remote = remote;
            s.haveRemote = have;
        }
    };

    // A compound packet to the peer: our report, the CNAME and the feedback given.
    auto sendRtcp = [&](const std::vector<uint8_t> &feedback) {
        if (!haveRemoteRtcp) return;
        RtcpReportBlock block;
        if (haveSource) {
            // Loss is what the sequence numbers promise less what came, in whole and since the
            // last report. With 100 expected and 95 received since then, the fraction is (5 << 8)
            // / 100 = 12, in 256ths about 4.7 %. Repeated packets count as received, so a
            // difference can be negative: the fraction is then 0, while the total keeps its sign
            // within 24 bits.
            const int64_t expected = static_cast<int64_t>(highest - base + 1);
            const int64_t lost = expected - static_cast<int64_t>(received);
            const int64_t expectedInterval = expected - static_cast<int64_t>(expectedPrior);
            const int64_t receivedInterval = static_cast<int64_t>(received - receivedPrior);
            expectedPrior = static_cast<uint64_t>(expected);
            receivedPrior = received;
            const int64_t lostInterval = expectedInterval - receivedInterval;
            block.ssrc = remoteSsrc;
            block.fractionLost =
                    expectedInterval <= 0 || lostInterval <= 0
                            ? 0
                            : static_cast<uint8_t>(std::min<int64_t>(255, (lostInterval << 8) / expectedInterval));
            block.cumulativeLost = static_cast<int32_t>(std::clamp<int64_t>(lost, -0x800000, 0x7FFFFF));
            block.highestSequence = static_cast<uint32_t>(highest);
            block.jitter = static_cast<uint32_t>(jitter);
            // 0 means that no sender report came yet, and the block keeps its defaults. The delay
            // is counted in 1/65536 s: half a second is 32768.
            if (lastSrMiddle != 0) {
                block.lastSenderReport = lastSrMiddle;
                const auto delay = std::chrono::duration<double>(Clock::now() - lastSrArrival).count();
                block.delaySinceLastSenderReport = static_cast<uint32_t>(delay * 65536.0);
            }
        }
        unsigned long long sent, bytes;
        uint32_t rtpTime;
        {
            std::lock_guard lock(s.mutex);
            sent = s.stats.packetsSent;
            bytes = s.stats.bytesSent;
            rtpTime = s.timestampOffset + static_cast<uint32_t>(monotonicMicros() * 9 / 100);
        }
        auto report = buildRtcp(s.ssrc, sent > 0, ntpNow(), rtpTime, static_cast<uint32_t>(sent),
                                static_cast<uint32_t>(bytes), haveSource ? &block : nullptr, s.cname);
        report.insert(report.end(), feedback.begin(), feedback.end());
        size_t size = report.size();
        // Protecting adds a trailer, so the buffer grows by its greatest length first. Only size
        // bytes are sent, not the spare room.
        report.resize(size + SrtpContext::MaxTrailer);
        if (srtcpSend.active() && !srtcpSend.protectRtcp(report.data(), size, report.size())) return;
        ::sendto(s.rtcpSocket, report.data(), size, 0, reinterpret_cast<sockaddr *>(&remoteRtcp),
                 addressLength(remoteRtcp));
    };

    // A key frame is asked for (picture loss, else a full intra request), not more than once a second while none
    // comes; the first request after a good stream goes at once.
    auto askKeyFrame = [&](bool urgent) {
        const auto now = Clock::now();
        if (now - lastKeyRequest < std::chrono::milliseconds(urgent ? 250 : 1000)) return;
        lastKeyRequest = now;
        std::vector<uint8_t> feedback;
        // FIR is used only with a peer that takes it and not PLI. Its number goes up with each
        // request, because a FIR that repeats the last number counts as the same request sent
        // again.
        const bool fir = current.feedbackFir && !current.feedbackPli;
        if (fir)
            feedback = buildFir(s.ssrc, remoteSsrc, firSequence++);
        else
            feedback = buildPli(s.ssrc, remoteSsrc);
        sendRtcp(feedback);
        std::lock_guard lock(s.mutex);
        ++(fir ? s.video.firSent : s.video.pliSent);
    };

    auto deliver = [&](std::shared_ptr<VideoFrame> picture, bool keyFrame) {
        const auto now = Clock::now();
        // Stamped with the time it was decoded, while this thread alone has the picture; from
        // lastFrame on it is shared and read-only.
        picture->setTimestampUs(monotonicMicros());
        decodedTimes.push_back(now);
        std::shared_ptr<VideoSink> sink, deviceSink;
        std::function<void(const std::shared_ptr<const VideoFrame> &)> tap;
        bool first = false, noticed = false;
        {
            std::lock_guard lock(s.mutex);
            // lastFrame is not cleared by stop(), so a session has one first picture, even when it
            // is started again.
            first = !s.lastFrame;
            noticed = std::exchange(s.frameNoticeWanted, false);
            if (noticed) s.frameNoticed = true;
            s.lastFrame = picture;
            sink = s.sink;
            deviceSink = s.deviceSink;
            tap = s.tap;
            ++s.video.framesDecoded;
            if (keyFrame) ++s.video.keyFramesDecoded;
            s.video.receivedWidth = picture->width();
            s.video.receivedHeight = picture->height();
            s.video.receivedFps = rateOver(decodedTimes, now);
            s.lastDecodedAt = now;
            if (first) s.firstFrameDecoded = true;
        }
        // The sinks and the tap were copied under the lock and are called without it: they may be
        // slow, or call methods of this session that take the same mutex.
        if (sink) sink->put(picture);
        // A sink set in both places gets the picture once.
        if (deviceSink && deviceSink != sink) deviceSink->put(picture);
        if (tap) tap(picture);
        if ((first || noticed) && mWake) mWake();
    };

    auto dropFrame = [&] {
        // Later frames build on the one lost here, so decodeFrame passes over them until a key
        // frame comes.
        needKeyFrame = true;
        {
            std::lock_guard lock(s.mutex);
            ++s.video.framesDropped;
        }
        askKeyFrame(true);
    };

    auto decodeFrame = [&](const std::vector<PayloadView> &parts) {
        bool keyFrame = false;
        // Parts that make no valid frame are treated like a lost one. The same happens below when
        // the decoder returns no picture.
        if (!codec || !decoder || !codec->depacketize(parts, bitStream, keyFrame)) return dropFrame();
        if (needKeyFrame && !keyFrame) { // a frame that needs what was lost: waits for the key frame asked for
            {
                std::lock_guard lock(s.mutex);
                ++s.video.framesDropped;
            }
            return askKeyFrame(false);
        }
        auto picture = decoder->decode(bitStream.data(), bitStream.size());
        if (!picture) return dropFrame();
        // Cleared only after a picture came out: a key frame that cannot be decoded leaves the
        // stream waiting for the next.
        needKeyFrame = false;
        deliver(std::move(picture), keyFrame);
    };

    // Whether the packet at that place begins a frame: the one before it belongs to another, or its payload says so.
    auto beginsFrame = [&](std::map<uint64_t, Packet>::iterator it) {
        // The packet just before has another time stamp, so a frame ends there and one begins
        // here. With a gap in front of the packet this cannot be told, and the payload has to show
        // it.
        if (it != buffer.begin()) {
            auto before = std::prev(it);
            if (before->first + 1 == it->first && before->second.timestamp != it->second.timestamp) return true;
        }
        return codec && codec->startsFrame(it->second.payload.data(), it->second.payload.size());
    };

    // Puts together and decodes every frame whose packets are all there, in order; gives up on one that waited too
    // long for a lost packet (the next frame that can be found then goes on, after a key frame is asked for).
    auto assemble = [&] {
        const auto now = Clock::now();
        while (!buffer.empty()) {
            if (!started) {
                // Nothing is in progress, so the first packet that begins a frame is looked for,
                // and those before it are thrown away as the rest of a frame whose start was
                // missed.
                auto first = buffer.end();
                for (auto it = buffer.begin(); it != buffer.end(); ++it)
                    if (codec && codec->startsFrame(it->second.payload.data(), it->second.payload.size())) {
                        first = it;
                        break;
                    }
                if (first == buffer.end()) {
                    // Limits the search above, which goes through the whole buffer again for each
                    // new packet while no start is found.
                    if (buffer.size() > 300) buffer.clear();
                    return;
                }
                buffer.erase(buffer.begin(), first);
                next = first->first;
                started = true;
            }
            auto it = buffer.find(next);
            uint64_t missing = next;
            if (it != buffer.end()) {
                const uint32_t timestamp = it->second.timestamp;
                std::vector<PayloadView> parts;
                uint64_t at = next;
                bool complete = false, broken = false;
                // Follows the numbers from next on while they are unbroken and of one time stamp.
                // It ends at the marker (complete), at another time stamp (broken) or at a gap.
                // With 10, 11 and 13 there and 13 the marker, it stops with at = 12, which becomes
                // the missing packet.
                for (;;) {
                    auto p = buffer.find(at);
                    if (p == buffer.end()) break;
                    if (p->second.timestamp != timestamp) {
                        broken = true; // the next frame began before this one's last packet (its marker) came
                        break;
                    }
                    parts.push_back({p->second.payload.data(), p->second.payload.size()});
                    if (p->second.marker) {
                        complete = true;
                        break;
                    }
                    ++at;
                }
                if (complete) {
                    decodeFrame(parts);
                    // Only now may the packets go: parts points into their payloads, and
                    // decodeFrame reads them.
                    buffer.erase(buffer.begin(), buffer.upper_bound(at));
                    next = at + 1;
                    continue;
                }
                if (broken) {
                    // Packet at belongs to the next frame, so it stays, and the loop goes on from
                    // it.
                    buffer.erase(buffer.begin(), buffer.find(at));
                    next = at;
                    dropFrame();
                    continue;
                }
                missing = at;
            }
            // A packet is missing: wait for it (a NACK may bring it back), then give up on its frame.
            const bool waitedTooLong = now - buffer.begin()->second.arrival > std::chrono::milliseconds(GiveUpMs);
            // The wait is measured from the arrival of the packet with the lowest number still
            // held. A full buffer ends it early.
            if (!waitedTooLong && buffer.size() < MaxBuffered) return;
            auto resume = buffer.upper_bound(missing);
            while (resume != buffer.end() && !beginsFrame(resume))
                ++resume;
            // No later frame can be found yet. The packets are kept for up to a second in the hope
            // of one; then, or when the buffer is full, everything starts over from the next frame
            // start.
            if (resume == buffer.end()) {
                if (now - buffer.begin()->second.arrival > std::chrono::seconds(1) || buffer.size() >= MaxBuffered) {
                    buffer.clear();
                    started = false;
                    dropFrame();
                }
                return;
            }
            // Erasing from a map leaves iterators to other elements valid, so resume can still be
            // used on the next line.
            buffer.erase(buffer.begin(), resume);
            next = resume->first;
            dropFrame();
        }
    };

    auto handleRtcp = [&](uint8_t *data, size_t size, const sockaddr_storage &from) {
        auto refuse = [&] {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
        };
        // The address, the protection and the form are checked in this order, and the latch is set
        // after all three, so a packet that is refused does not change where our reports go.
        if (rtcpLatched && !sameAddress(from, remoteRtcp)) return refuse();
        if (srtcpReceive.active() && !srtcpReceive.unprotectRtcp(data, size)) return refuse();
        RtcpInfo info;
        if (!parseRtcp(data, size, info, s.ssrc)) return refuse();
        if (!rtcpLatched) {
            remoteRtcp = from;
            haveRemoteRtcp = rtcpLatched = true;
        }
        if (info.senderReport) {
            // Goes back to the peer in our next report, together with the time since its arrival,
            // and lets the peer work out its round trip.
            lastSrMiddle = ntpMiddle(info.ntp);
            lastSrArrival = Clock::now();
        }
        if (info.pli || info.fir) mKeyFrameWanted = true;
        // Each packet at most once per report, whatever the report repeats: what we send stays what the history
        // holds.
        std::vector<uint16_t> wanted(info.nacks.begin(), info.nacks.end());
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        if (wanted.size() > HistorySize) wanted.resize(HistorySize);
        unsigned long long resent = 0;
        for (const uint16_t seq : wanted) {
            std::lock_guard lock(s.historyMutex);
            const size_t slot = seq % HistorySize;
            // The place has been taken by a newer packet: what was asked for is 512 or more
            // packets back and is passed over.
            if (s.historySequence[slot] != seq) continue;
            const auto &bytes = s.history[slot];
            sockaddr_storage remote;
            {
                // The session mutex is taken while historyMutex is held. Keep to this order; a
                // path that took them the other way round could block both threads.
                std::lock_guard relock(s.mutex);
                remote = s.remote;
            }
            if (::sendto(s.rtpSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&remote),
                         addressLength(remote)) > 0)
                ++resent;
        }
        // Sent before the lock below is taken, because sendRtcp locks the same mutex itself.
        if (info.tmmbrBps > 0) sendRtcp(buildTmmbn(s.ssrc, s.ssrc, info.tmmbrBps, info.tmmbrOverhead));
        std::unique_lock lock(s.mutex);
        // TMMBR and REMB set the same limit, so the one that came last counts; in a packet with
        // both, it is REMB.
        if (info.tmmbrBps > 0) s.peerLimitBps = s.tmmbrReceived = info.tmmbrBps;
        if (info.rembBps > 0) s.peerLimitBps = info.rembBps;
        s.video.peerLimitKbps = static_cast<int>(std::min<uint64_t>(s.peerLimitBps / 1000, 1u << 30));
        if (info.pli) ++s.video.pliReceived;
        if (info.fir) ++s.video.firReceived;
        s.video.nackReceived += info.nacks.size();
        s.video.retransmitted += resent;
        s.stats.rtcpReceived = true;
        s.reportReceived = true;
        for (const auto &block : info.blocks) {
            if (block.ssrc != s.ssrc) continue;
            // From 256ths to percent: 26 gives 10.2, which is over the 10 at which send() lowers
            // the bit rate.
            s.stats.senderLossRate = block.fractionLost * 100.0f / 256.0f;
            s.stats.peerJitterMs = block.jitter / 90.0f;
            if (block.lastSenderReport != 0) {
                // The time now, less when our report went, less how long the peer held it, in
                // 1/65536 s: 3277 is about 50 ms. A result below zero wraps to a huge unsigned
                // number, and the 10 s limit throws it out.
                const uint32_t rtt = ntpMiddle(ntpNow()) - block.lastSenderReport - block.delaySinceLastSenderReport;
                if (rtt < 65536u * 10) s.stats.roundTripMs = static_cast<float>(rtt) * 1000.0f / 65536.0f;
            }
        }
        // Released before the wake-ups: a callback that asks this session for its statistics would
        // otherwise wait for a lock its own thread holds.
        lock.unlock();
        if (info.pli || info.fir) s.slot->wake();
        if (mWake) mWake();
    };

    auto handleRtp = [&](uint8_t *data, size_t size, const sockaddr_storage &from) {
        if (looksLikeRtcp(data, size)) return handleRtcp(data, size, from); // multiplexed (RFC 5761)
        auto refuse = [&] {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
        };
        sockaddr_storage remote;
        {
            std::lock_guard lock(s.mutex);
            remote = s.remote;
        }
        if (latched && !sameAddress(from, remote)) return refuse();
        if (srtpReceive.active() && !srtpReceive.unprotectRtp(data, size)) return refuse();
        RtpHeader rtp;
        // Another payload type is refused before the latch below, so such a packet does not set
        // the address we send to.
        if (!parseRtp(data, size, rtp) || rtp.payloadType != current.payload) return refuse();
        if (!latched) {
            // The peer's packets come from here (it may be behind a NAT): we send there from now on.
            latched = true;
            std::lock_guard lock(s.mutex);
            s.remote = from;
            s.haveRemote = true;
        }
        const auto now = Clock::now();
        uint64_t extended;
        if (!haveSource || rtp.ssrc != remoteSsrc) { // a new source starts everything over
            haveSource = true;
            remoteSsrc = rtp.ssrc;
            // With 5 as the first number this is 2^32 + 5. A late 65534 is then 7 below it, 2^32 -
            // 2, instead of under zero.
            extended = (uint64_t(1) << 32) + rtp.sequence; // room below for packets that come late
            highest = base = extended;
            received = expectedPrior = receivedPrior = 0;
            haveTransit = false;
            jitter = 0;
            buffer.clear();
            nacked.clear();
            started = false;
            needKeyFrame = true;
        } else {
            // The 16-bit difference with its sign crosses the wrap both ways: after 65535 a packet
            // numbered 1 gives +2, and a late one gives a negative step that leaves highest alone.
            const auto delta = static_cast<int16_t>(rtp.sequence - static_cast<uint16_t>(highest));
            extended = highest + delta;
            if (delta > 0) {
                // Packets skipped: asked for again at once when the peer takes NACKs.
                if (current.feedbackNack && delta > 1 && delta < 64 && started) {
                    // Gaps of 1 to 62 packets are asked for; a larger jump is left to the key
                    // frame request. With 100 as the highest, packet 103 asks for 101 and 102. The
                    // 1 stored for each is its first request; the main loop may add one more.
                    std::vector<uint16_t> lost;
                    for (uint64_t m = highest + 1; m < extended; ++m) {
                        lost.push_back(static_cast<uint16_t>(m));
                        nacked[m] = 1;
                    }
                    sendRtcp(buildNack(s.ssrc, remoteSsrc, lost));
                    std::lock_guard lock(s.mutex);
                    s.video.nackSent += lost.size();
                }
                highest = extended;
            }
        }
        ++received;
        const double arrival = std::chrono::duration<double>(now.time_since_epoch()).count() * 90000.0;
        // The two clocks have no common start, so the value means nothing by itself; the
        // difference of two of them is the change in travel time. Cut to 32 bits below, it stays
        // right when the time stamp wraps. A sixteenth of each change goes into the jitter: 160
        // ticks raise it from 0 to 10.
        const int64_t transit = static_cast<int64_t>(arrival) - static_cast<int64_t>(rtp.timestamp);
        if (haveTransit) {
            const double difference = std::abs(static_cast<double>(static_cast<int32_t>(transit - lastTransit)));
            jitter += (difference - jitter) / 16.0;
        }
        lastTransit = transit;
        haveTransit = true;
        {
            std::lock_guard lock(s.mutex);
            ++s.stats.packetsReceived;
            s.stats.bytesReceived += size;
            const int64_t expected = static_cast<int64_t>(highest - base + 1);
            // A packet that comes late or is sent again raises received, so the loss goes down
            // once a NACK has worked. Repeated packets could take it below zero.
            s.stats.packetsLost = std::max<int64_t>(0, expected - static_cast<int64_t>(received));
            s.stats.receiverLossRate =
                    expected > 0 ? 100.0f * static_cast<float>(s.stats.packetsLost) / static_cast<float>(expected) : 0;
            s.stats.jitterMs = static_cast<float>(jitter / 90.0);
        }
        // The figures above count every accepted packet, also while receiving is off. Kept are
        // only those still of use: not below next, whose frames are decoded or given up, and not a
        // number already held.
        if (!current.receiving || (started && extended < next) || buffer.count(extended)) return;
        if (buffer.size() >= MaxBuffered) buffer.erase(buffer.begin());
        // The payload is copied, because the buffer it was read into is used again for the next
        // packet.
        buffer[extended] = Packet{rtp.timestamp, rtp.marker,
                                  std::vector<uint8_t>(rtp.payload, rtp.payload + rtp.payloadSize), now};
        nacked.erase(extended);
        assemble();
    };

    apply();
    uint8_t in[SrtpContext::PacketCapacity];
    while (!mStop) {
        apply();
        const auto now = Clock::now();
        if (now >= nextRtcp) {
            // Two reports half a second apart first (the round trip is known early), then one every 2 s.
            nextRtcp = now + (++reportsSent < 2 ? std::chrono::milliseconds(500) : std::chrono::seconds(2));
            sendRtcp({});
        }
        if (started && !buffer.empty()) assemble(); // frames given up on while no packet comes
        if (needKeyFrame && started && haveSource && current.receiving) askKeyFrame(false);
        // A lost packet asked for once more when the first NACK brought nothing.
        if (current.feedbackNack && !nacked.empty()) {
            std::vector<uint16_t> again;
            for (auto it = nacked.begin(); it != nacked.end();) {
                // Forgotten once its frame is past or it has been asked for twice, so the map
                // stays small.
                if (it->first < next || it->second >= 2) {
                    it = nacked.erase(it);
                    continue;
                }
                // The second request goes after 60 ms, well before GiveUpMs, which leaves the
                // packet time to come back before its frame is dropped.
                if (!buffer.empty() && now - buffer.begin()->second.arrival > std::chrono::milliseconds(60)) {
                    again.push_back(static_cast<uint16_t>(it->first));
                    ++it->second;
                }
                ++it;
            }
            if (!again.empty()) {
                sendRtcp(buildNack(s.ssrc, remoteSsrc, again));
                std::lock_guard lock(s.mutex);
                s.video.nackSent += again.size();
            }
        }
        pollfd p[3] = {{s.rtpSocket, POLLIN, 0}, {s.rtcpSocket, POLLIN, 0}, {mStopSignal.fd(), POLLIN, 0}};
        // Waits 20 ms at most, since reports, second requests and giving up on frames depend on
        // time and have to run while nothing arrives.
        if (::poll(p, 3, 20) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(p[i].revents & POLLIN)) continue;
            // At most 256 packets of a socket per round, so a steady stream does not keep the loop
            // from the other socket, new settings or the stop flag. The read does not wait and
            // ends the batch when the socket is empty.
            for (int count = 0; count < 256; ++count) {
                // A thread that cannot keep up with what arrives (a busy machine, a slow picture consumer) still
                // sends its reports in their time: a batch of RTP packets ends once the next one is due. The RTCP
                // socket is still emptied: its packets are quickly handled, and the peer's requests do not wait.
                if (i == 0 && count > 0 && Clock::now() >= nextRtcp) break;
                sockaddr_storage from{};
                socklen_t len = sizeof from;
                const ssize_t n =
                        ::recvfrom(p[i].fd, in, 1500, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &len);
                if (n <= 0) break;
                if (i == 0)
                    handleRtp(in, static_cast<size_t>(n), from);
                else
                    handleRtcp(in, static_cast<size_t>(n), from);
            }
        }
    }
    decoder.reset();
}

} // namespace talvio
