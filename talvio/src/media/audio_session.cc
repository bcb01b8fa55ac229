#include "media/audio_session.hh"
#include "media/audio_codec.hh"
#include "media/audio_file.hh"
#include "media/echo_canceller.hh"
#include "media/jitter_buffer.hh"
#include "media/key_exchange.hh"
#include "media/play_queue.hh"
#include "media/received_sound.hh"
#include "media/resampler.hh"
#include "media/rtp_packet.hh"
#include "media/rtp_transport.hh"
#include "media/sound_queue.hh"
#include "media/sound_stream.hh"
#include "media/srtp_context.hh"
#include "talvio/logging.hh"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <utility>
#include <vector>

namespace talvio {

namespace {

using Clock = std::chrono::steady_clock;

// What the send queue holds at most: 3 s, more than a source of long latency gives at once (2 s).
constexpr size_t SendQueueFrames = 150;
// The latest a frame goes after its frame's time (a frame later than that goes in the next frame's time's place).
constexpr std::chrono::microseconds MostSendOffset{18000};
constexpr std::chrono::microseconds FrameTime{20000};

int eventCode(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit == '*') return 10;
    if (digit == '#') return 11;
    if (digit >= 'A' && digit <= 'D') return 12 + (digit - 'A');
    return -1;
}
char eventDigit(int code) {
    static const char *digits = "0123456789*#ABCD";
    return code >= 0 && code < 16 ? digits[code] : 0;
}

void applyGain(int16_t *samples, size_t count, float gain, bool muted) {
    if (muted) {
        std::fill(samples, samples + count, 0);
        return;
    }
    if (gain == 1.0f) return;
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::clamp(samples[i] * gain, -32768.0f, 32767.0f));
}

} // namespace

struct AudioSession::Impl {
    int rtpSocket = -1;
    int rtcpSocket = -1;
    std::string localIp;

    // Guarded by mutex: what the core's thread sets and reads.
    mutable std::mutex mutex;
    StreamSettings settings;
    unsigned settingsVersion = 0;
    std::string dtmfOut, dtmfIn;
    bool reportReceived = false; // an RTCP report arrived since takeReportReceived
    StreamStatistics stats;
    std::unique_ptr<SoundFileWriter> recorder;
    std::shared_ptr<KeyExchange> exchange; // set before start
    SrtpKeys agreedKeys;                   // the RTP keys the exchange agreed, until takeAgreedKeys
    bool keysAgreed = false;

    // The stream's thread only.
    unsigned appliedVersion = 0;
    StreamSettings current;
    std::unique_ptr<AudioCodec> codec;
    std::unique_ptr<SoundStream> capture, playback;
    std::string captureCard, playbackCard;
    Resampler captureResampler, playbackResampler;
    SoundQueue sendQueue;                    // at the codec's rate: what was captured, waiting for its frame's time
    int missedFrames = 0;                    // frames' times in a row with no frame in the queue
    bool owed = false;                       // the frame of this frame's time has not gone yet
    Clock::time_point frameAt{};             // this frame's time
    bool waitedFor = false;                  // its frame was not there at its send offset
    bool timeTaken = false;                  // a frame that came too late went in the next frame's time's place
    std::chrono::microseconds sendOffset{0}; // how long after its frame's time a frame goes
    uint64_t droppedTold = 0;                // what the queue had dropped when that was last logged
    Clock::time_point droppedToldAt{};
    std::vector<int16_t> raw, mono, resampled, cleaned, frame; // the capture step's buffers
    PlayQueue playQueue;                                       // at the playback device's rate
    long playOwed = 0;                 // samples (at the codec's rate) due to the playback, not yet taken
    ReceivedSound heard;               // at the codec's rate: what the jitter buffer and the codec give
    std::deque<int16_t> recordCapture; // at the codec's rate, what we send (for the recording)
    SrtpContext srtpSend, srtpReceive, srtcpSend, srtcpReceive;
    std::unique_ptr<StreamEchoCanceller> canceller; // at the codec's rate
    JitterBuffer jitter;
    sockaddr_storage remote{}, remoteRtcp{};
    bool haveRemote = false, haveRemoteRtcp = false;
    bool latched = false, rtcpLatched = false;
    uint32_t ssrc = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    bool firstPacket = true;
    // Telephone event being sent: its code, packets sent for it, its timestamp.
    int eventOut = -1, eventPackets = 0;
    uint32_t eventStart = 0;
    bool haveEventIn = false;
    uint32_t lastEventTimestamp = 0;
    // Reception (RFC 3550, appendix A.1 and A.8).
    bool haveSource = false;
    uint32_t remoteSsrc = 0;
    uint16_t maxSequence = 0;
    uint32_t cycles = 0, baseSequence = 0, received = 0, expectedPrior = 0, receivedPrior = 0;
    double jitter_ = 0; // in timestamp units
    int64_t lastTransit = 0;
    bool haveTransit = false;
    // RTCP.
    uint32_t lastSrMiddle = 0;
    Clock::time_point lastSrArrival{};
    Clock::time_point nextRtcp{};
    int reportsSent = 0;
    std::string cname;

    ~Impl() { closeSockets(); }
    void closeSockets() {
        if (rtpSocket >= 0) ::close(rtpSocket);
        if (rtcpSocket >= 0) ::close(rtcpSocket);
        rtpSocket = rtcpSocket = -1;
    }
    // A stream that stopped for good: its sockets close and what it held for its sound goes (the codec, the echo
    // canceller, the buffers), however long its call is kept; its statistics stay.
    void release() {
        closeSockets();
        codec.reset();
        capture.reset();
        playback.reset();
        canceller.reset();
        jitter.reset();
        sendQueue = SoundQueue();
        playQueue = PlayQueue();
        heard = ReceivedSound();
        for (auto *buffer : {&raw, &mono, &resampled, &cleaned, &frame})
            std::vector<int16_t>().swap(*buffer);
        std::deque<int16_t>().swap(recordCapture);
        for (auto *context : {&srtpSend, &srtcpSend})
            context->init("", "", true);
        for (auto *context : {&srtpReceive, &srtcpReceive})
            context->init("", "", false);
        std::lock_guard lock(mutex);
        exchange.reset();
    }
};

AudioSession::AudioSession() : d(std::make_unique<Impl>()) {
    std::mt19937 random{std::random_device{}()};
    d->ssrc = random();
    d->sequence = static_cast<uint16_t>(random());
    d->timestamp = random();
    d->cname = "talvio-" + std::to_string(random());
}

AudioSession::~AudioSession() { stop(); }

bool AudioSession::open(const std::string &localIp) {
    d->localIp = localIp;
    return bindRtpPair(localIp, d->rtpSocket, d->rtcpSocket, mPort);
}

bool AudioSession::start(const StreamSettings &settings, std::string &error) {
    if (d->rtpSocket < 0) {
        error = "no media socket";
        return false;
    }
    if (!createAudioCodec(settings.codec, settings.clockRate)) {
        error = "codec " + settings.codec + "/" + std::to_string(settings.clockRate) + " is not available";
        return false;
    }
    if (!settings.srtpSuite.empty()) {
        SrtpContext check;
        if (!check.init(settings.srtpSuite, settings.srtpSendKey, true) ||
            !check.init(settings.srtpSuite, settings.srtpReceiveKey, false)) {
            error = "the SRTP keys cannot be used";
            return false;
        }
    }
    {
        std::lock_guard lock(d->mutex);
        d->settings = settings;
        ++d->settingsVersion;
    }
    if (!mThread.joinable()) {
        mStop = false;
        mStopSignal.clear();
        if (!mThread.start([this] { run(); })) {
            error = "no thread for the stream";
            return false;
        }
    }
    return true;
}

void AudioSession::requestStop() {
    mStop = true;
    mStopSignal.notify();
}

void AudioSession::stop() {
    mStop = true;
    mStopSignal.notify();
    mThread.join();
    stopRecording();
    d->release();
}

StreamStatistics AudioSession::statistics() const {
    std::lock_guard lock(d->mutex);
    return d->stats;
}

void AudioSession::setKeyExchange(std::shared_ptr<KeyExchange> exchange) {
    std::lock_guard lock(d->mutex);
    d->exchange = std::move(exchange);
}

void AudioSession::setDevices(const std::string &captureCard, const std::string &playbackCard) {
    std::lock_guard lock(d->mutex);
    d->settings.captureCard = captureCard;
    d->settings.playbackCard = playbackCard;
    ++d->settingsVersion;
}

bool AudioSession::sendDtmf(char digit) {
    std::lock_guard lock(d->mutex);
    if (d->settings.eventPayload < 0 || !mThread.joinable() || eventCode(digit) < 0) return false;
    d->dtmfOut += digit;
    return true;
}

bool AudioSession::takeAgreedKeys(SrtpKeys &keys) {
    std::lock_guard lock(d->mutex);
    if (!d->keysAgreed) return false;
    keys = d->agreedKeys;
    d->agreedKeys.wipe();
    d->keysAgreed = false;
    return true;
}

bool AudioSession::takeReportReceived() {
    std::lock_guard lock(d->mutex);
    return std::exchange(d->reportReceived, false);
}

std::string AudioSession::takeReceivedDtmfs() {
    std::lock_guard lock(d->mutex);
    std::string out;
    out.swap(d->dtmfIn);
    return out;
}

bool AudioSession::startRecording(const std::string &path, bool matroska) {
    int rate;
    {
        std::lock_guard lock(d->mutex);
        if (d->recorder) return true;
        auto codec = createAudioCodec(d->settings.codec, d->settings.clockRate);
        rate = codec ? codec->sampleRate() : 8000;
    }
    auto writer = std::make_unique<SoundFileWriter>();
    if (!writer->open(path, matroska ? SoundFileWriter::Format::Matroska : SoundFileWriter::Format::Wav, rate, 1))
        return false;
    std::lock_guard lock(d->mutex);
    d->recorder = std::move(writer);
    return true;
}

void AudioSession::stopRecording() {
    std::unique_ptr<SoundFileWriter> writer;
    {
        std::lock_guard lock(d->mutex);
        writer = std::move(d->recorder);
    }
    if (writer) writer->close();
}

bool AudioSession::recording() const {
    std::lock_guard lock(d->mutex);
    return d->recorder != nullptr;
}

void AudioSession::run() {
    Impl &s = *d;
    std::shared_ptr<KeyExchange> exchange;
    {
        std::lock_guard lock(s.mutex);
        exchange = s.exchange;
    }
    auto openDevice = [](const std::string &card, SoundStream::Direction direction, int rate) {
        std::string error;
        auto stream = openForCall(card.empty() ? "Null: Null" : card, direction, rate, error);
        if (!stream) stream = SoundStream::open("Null: Null", direction, rate, 1, false, error);
        return stream;
    };

    // Applies what the core's thread set: codec, keys, addresses, devices.
    auto apply = [&] {
        StreamSettings next;
        {
            std::lock_guard lock(s.mutex);
            if (s.settingsVersion == s.appliedVersion) return;
            s.appliedVersion = s.settingsVersion;
            next = s.settings;
        }
        const bool newCodec = !s.codec || next.codec != s.current.codec || next.clockRate != s.current.clockRate;
        if (newCodec) {
            s.codec = createAudioCodec(next.codec, next.clockRate);
            const int codecRate = s.codec ? s.codec->sampleRate() : 8000;
            s.sendQueue.setSizes(static_cast<size_t>(s.codec ? s.codec->frameSamples() : codecRate / 50),
                                 static_cast<size_t>(codecRate / 50 * SendQueueFrames));
            s.jitter.reset();
        }
        if (s.codec) s.codec->setPeerParameters(next.peerFmtp);
        const int rate = s.codec ? s.codec->sampleRate() : 8000;
        bool newDevices = false;
        if (newCodec || next.captureCard != s.captureCard || !s.capture) {
            s.capture = openDevice(next.captureCard, SoundStream::Direction::Capture, rate);
            s.captureCard = next.captureCard;
            // What the device before gave and is still waiting would keep its delay on the new one (a call merged
            // into a conference would reach the others as late as the microphone's last block was long), and so
            // would the send offset its blocks needed.
            s.sendQueue.clear();
            s.sendOffset = std::chrono::microseconds(0);
            s.waitedFor = s.timeTaken = false;
            newDevices = true;
        }
        if (newCodec || next.playbackCard != s.playbackCard || !s.playback) {
            s.playback = openDevice(next.playbackCard, SoundStream::Direction::Playback, rate);
            s.playbackCard = next.playbackCard;
            s.playQueue.setRate(s.playback ? s.playback->rate() : rate);
            s.playOwed = 0;
            s.heard.clear();
            newDevices = true;
        }
        s.captureResampler.setRates(s.capture ? s.capture->rate() : rate, rate);
        // What is played is kept for the echo canceller as long as a captured block may wait in the send queue.
        const int frame = s.codec ? s.codec->frameSamples() : 160;
        if (!next.echoCancellation || !echoMayComeBack(s.captureCard, s.playbackCard))
            s.canceller.reset();
        else if (!s.canceller || s.canceller->rate() != rate || s.canceller->frameSamples() != frame ||
                 s.canceller->tailMs() != echoTailMs(next.echoDelayMs))
            s.canceller = std::make_unique<StreamEchoCanceller>(rate, frame, echoTailMs(next.echoDelayMs),
                                                                static_cast<int>(SendQueueFrames) * 20);
        else if (newDevices)
            s.canceller->restart();
        s.playbackResampler.setRates(rate, s.playback ? s.playback->rate() : rate);
        const bool newKeys = next.srtpSuite != s.current.srtpSuite || next.srtpSendKey != s.current.srtpSendKey ||
                             next.srtpReceiveKey != s.current.srtpReceiveKey;
        if (newKeys) {
            if (next.srtpSuite.empty()) {
                s.srtpSend.init("", "", true); // clears them
                s.srtpReceive.init("", "", false);
                s.srtcpSend.init("", "", true);
                s.srtcpReceive.init("", "", false);
            } else {
                s.srtpSend.init(next.srtpSuite, next.srtpSendKey, true);
                s.srtpReceive.init(next.srtpSuite, next.srtpReceiveKey, false);
                s.srtcpSend.init(next.srtpSuite, next.srtpSendKey, true);
                s.srtcpReceive.init(next.srtpSuite, next.srtpReceiveKey, false);
            }
        }
        // A new address of the peer is where we send until its packets latch another one.
        if (next.remoteIp != s.current.remoteIp || next.remotePort != s.current.remotePort || !s.haveRemote) {
            s.haveRemote = numericAddress(next.remoteIp, next.remotePort, s.remote);
            s.latched = false;
            const int rtcpPort = next.remoteRtcpPort > 0 ? next.remoteRtcpPort : next.remotePort + 1;
            s.haveRemoteRtcp = numericAddress(next.remoteIp, rtcpPort, s.remoteRtcp);
            s.rtcpLatched = false;
        }
        s.current = std::move(next);
        std::lock_guard lock(s.mutex);
        s.stats.encrypted = s.srtpSend.active();
    };

    auto sendPacket = [&](uint8_t *packet, size_t size) {
        if (!s.haveRemote) return;
        // Nothing in the clear while the keys are agreed.
        if (exchange && (!exchange->mediaMaySend() || !s.srtpSend.active())) return;
        if (s.srtpSend.active() && !s.srtpSend.protectRtp(packet, size, SrtpContext::PacketCapacity)) return;
        if (::sendto(s.rtpSocket, packet, size, 0, reinterpret_cast<sockaddr *>(&s.remote), addressLength(s.remote)) >
            0) {
            std::lock_guard lock(s.mutex);
            ++s.stats.packetsSent;
            s.stats.bytesSent += size;
        }
    };

    // The capture device gives its sound as it comes (20 ms at a time, or seconds at once from a source of long
    // latency, a network or Bluetooth one, or a machine that was busy): all of it waits in the send queue, and a frame
    // of it goes at each frame's time of this loop (trySend), on the RTP clock whatever the device's blocks; the queue
    // lets what waits beyond its bound go, and delay not needed (SoundQueue), counted in the statistics.
    auto readCapture = [&] {
        if (!s.codec) return;
        const int rate = s.codec->sampleRate();
        if (s.capture) {
            const int channels = s.capture->channels();
            const long chunk = s.capture->rate() / 5;
            s.raw.resize(static_cast<size_t>(chunk * channels));
            // Everything the device holds, 200 ms at a time, within the queue's bound.
            for (size_t read = 0; read <= s.sendQueue.frame() * SendQueueFrames;) {
                const long got = s.capture->read(s.raw.data(), chunk);
                if (got < 0) {
                    s.capture = openDevice("Null: Null", SoundStream::Direction::Capture, rate);
                    s.captureResampler.setRates(rate, rate);
                    break;
                }
                if (got == 0) break;
                s.mono.resize(static_cast<size_t>(got));
                for (long i = 0; i < got; ++i) {
                    int sum = 0;
                    for (int c = 0; c < channels; ++c)
                        sum += s.raw[static_cast<size_t>(i * channels + c)];
                    s.mono[static_cast<size_t>(i)] = static_cast<int16_t>(sum / channels);
                }
                s.resampled.clear();
                s.captureResampler.process(s.mono.data(), s.mono.size(), s.resampled);
                // Muted, the echo canceller still hears the microphone (it keeps following the echo's way) and
                // gives silence for it.
                const bool muted = mMicMuted;
                applyGain(s.resampled.data(), s.resampled.size(), mMicGain, muted && !s.canceller);
                read += s.resampled.size();
                // The echo is taken out of each frame against what was played when it was captured, whatever the
                // send queue does with the delay of what waits.
                if (s.canceller)
                    s.canceller->captured(s.resampled.data(), s.resampled.size(), Clock::now(), muted);
                else
                    s.sendQueue.push(s.resampled.data(), s.resampled.size());
                if (got < chunk) break;
            }
        }
        if (s.canceller) {
            s.cleaned.clear();
            s.canceller->clean(s.cleaned, StreamEchoCanceller::FramesAtOnce);
            s.sendQueue.push(s.cleaned.data(), s.cleaned.size());
        }
    };

    // Sends the frame in s.frame (whatever is due with it: the count of what went unsent, the recording, telephone
    // events), on the RTP clock.
    auto sendFrame = [&] {
        const int rate = s.codec->sampleRate();
        const int frame = s.codec->frameSamples();
        if (const uint64_t dropped = s.sendQueue.dropped(); dropped != s.droppedTold) {
            std::lock_guard lock(s.mutex);
            s.stats.captureDroppedMs = static_cast<unsigned long long>(dropped * 1000 / static_cast<uint64_t>(rate));
            if (Clock::now() - s.droppedToldAt >= std::chrono::seconds(10)) {
                log::message(
                        "Media: " + std::to_string((dropped - s.droppedTold) * 1000 / static_cast<uint64_t>(rate)) +
                        " ms of the captured sound dropped, more than the call sends in its time");
                s.droppedTold = dropped;
                s.droppedToldAt = Clock::now();
            }
        }
        int16_t *samples = s.frame.data();
        mCaptureLevel = levelDb(samples, frame);
        {
            std::lock_guard lock(s.mutex);
            if (s.recorder) s.recordCapture.insert(s.recordCapture.end(), samples, samples + frame);
            if (s.eventOut < 0 && !s.dtmfOut.empty()) {
                s.eventOut = eventCode(s.dtmfOut.front());
                s.dtmfOut.erase(0, 1);
                s.eventPackets = 0;
                s.eventStart = s.timestamp;
            }
        }
        const uint32_t step = static_cast<uint32_t>(s.codec->clockRate() / 50);
        if (s.current.sending) {
            uint8_t packet[SrtpContext::PacketCapacity];
            size_t size = 0;
            if (s.eventOut >= 0 && s.current.eventPayload >= 0) {
                // RFC 4733: one timestamp for the whole event, its growing duration, three end packets last.
                const bool end = s.eventPackets >= 5;
                const uint32_t eventStep = static_cast<uint32_t>(s.current.eventClockRate / 50);
                const uint32_t duration = std::min<uint32_t>(0xFFFF, eventStep * (s.eventPackets + 1));
                writeRtpHeader(packet, s.current.eventPayload, s.eventPackets == 0, s.sequence, s.eventStart, s.ssrc);
                packet[12] = static_cast<uint8_t>(s.eventOut);
                packet[13] = static_cast<uint8_t>((end ? 0x80 : 0) | 10);
                packet[14] = static_cast<uint8_t>(duration >> 8);
                packet[15] = static_cast<uint8_t>(duration);
                size = 16;
                if (++s.eventPackets >= 8) s.eventOut = -1;
            } else {
                writeRtpHeader(packet, s.current.payload, s.firstPacket, s.sequence, s.timestamp, s.ssrc);
                const size_t payload = s.codec->encode(samples, packet + 12, 1500 - 12);
                size = payload > 0 ? 12 + payload : 0;
            }
            if (size > 0) {
                sendPacket(packet, size);
                s.firstPacket = false;
                ++s.sequence;
            }
        }
        s.timestamp += step;
    };

    // The frame owed at this frame's time goes at the send offset after it, or as soon as it comes after that: a frame
    // that came late moves the offset to 1 ms after when it came, so that the frames after it, whose device's blocks
    // come at that time too, go evenly (never in pairs, never each a little late); the offset eases back by 1 ms in 5
    // s. A frame that comes later than the most offset (the device's blocks come about when the frames' times begin,
    // some just before and some just after) goes as it comes, in the next frame's time's place, and the offset is 1 ms
    // after it in that time: from then on the frames go a frame's time later, evenly, where they went as they came,
    // some in their time and some in the next (the device's jitter passed on, or two at once).
    auto trySend = [&](Clock::time_point now) {
        if (!s.codec || !s.owed || now < s.frameAt + s.sendOffset) return;
        s.frame.resize(static_cast<size_t>(s.codec->frameSamples()));
        if (s.sendQueue.size() < s.sendQueue.frame() || !s.sendQueue.take(s.frame.data())) {
            s.waitedFor = true;
            return;
        }
        if (std::exchange(s.waitedFor, false)) {
            const auto came = std::chrono::duration_cast<std::chrono::microseconds>(now - s.frameAt) +
                              std::chrono::milliseconds(1);
            s.timeTaken = came > MostSendOffset;
            s.sendOffset =
                    s.timeTaken ? std::clamp(came - FrameTime, std::chrono::microseconds(0), MostSendOffset) : came;
        }
        s.owed = false;
        s.missedFrames = 0;
        sendFrame();
    };
    // The frame's time is over and its frame never came: after 100 ms of such, silence goes in its place. A device
    // that gives nothing (a sound server's source that has not started yet, or stalls) still keeps the clock, as the
    // Null device does, so that the peer keeps hearing from us.
    auto expire = [&] {
        if (!s.codec || !s.owed) return;
        s.owed = false;
        s.frame.resize(static_cast<size_t>(s.codec->frameSamples()));
        if (s.sendQueue.take(s.frame.data())) { // it came meanwhile
            s.missedFrames = 0;
            sendFrame();
        } else if (++s.missedFrames * 20 >= 100) {
            std::fill(s.frame.begin(), s.frame.end(), 0);
            sendFrame();
        }
    };

    auto playbackStep = [&] {
        if (!s.codec || !s.playback) return;
        const int rate = s.codec->sampleRate();
        const int frame = s.codec->frameSamples();
        // The jitter buffer gives out a frame's time of sound at each frame's time of this loop, whatever the device
        // takes at once: a device that takes its sound in bursts then never makes a packet that came in time look
        // late (which would add delay), and what is queued on the device stays where it started (its buffer).
        s.playOwed += frame;
        while (s.playOwed > 0) {
            // Delay the jitter buffer no longer needs is skipped first (ReceivedSound); a backlog is told.
            const int n = s.heard.next(s.jitter, *s.codec);
            if (const int skipped = s.heard.skipped(); skipped > 1)
                log::message("Media: " + std::to_string(skipped * 20) +
                             " ms of received sound skipped, held beyond what the path needs");
            if (n <= 0) {
                s.playOwed = 0;
                break;
            }
            s.playOwed -= n;
            int16_t *decoded = s.heard.samples();
            applyGain(decoded, static_cast<size_t>(n), mSpeakerGain, mSpeakerMuted || !s.current.receiving);
            {
                std::lock_guard lock(s.mutex);
                if (s.recorder) {
                    std::vector<int16_t> mixed(decoded, decoded + n);
                    for (auto &sample : mixed) {
                        int value = sample;
                        if (!s.recordCapture.empty()) {
                            value += s.recordCapture.front();
                            s.recordCapture.pop_front();
                        }
                        sample = static_cast<int16_t>(std::clamp(value, -32768, 32767));
                    }
                    s.recorder->write(mixed.data(), n);
                    if (s.recordCapture.size() > static_cast<size_t>(rate)) s.recordCapture.clear();
                } else {
                    s.recordCapture.clear();
                }
            }
            s.playbackResampler.process(decoded, static_cast<size_t>(n), s.playQueue.samples());
        }
        // What the device does not take waits for the next frame's time (within bounds: PlayQueue).
        if (s.playQueue.play(*s.playback) < 0) {
            s.playback = openDevice("Null: Null", SoundStream::Direction::Playback, rate);
            s.playbackResampler.setRates(rate, rate);
            s.playQueue.setRate(s.playback ? s.playback->rate() : rate);
            return;
        }
        // The echo canceller's reference: what the device took, as it took it. A captured frame that waited for it
        // goes on.
        if (s.canceller) {
            s.canceller->played(s.playQueue, Clock::now());
            if (s.canceller->waitsForPlayed()) {
                s.cleaned.clear();
                s.canceller->clean(s.cleaned, StreamEchoCanceller::FramesAtOnce);
                s.sendQueue.push(s.cleaned.data(), s.cleaned.size());
            }
        }
        std::lock_guard lock(s.mutex);
        s.stats.jitterBufferMs = static_cast<float>(s.jitter.depth() * 20);
        s.stats.late = s.jitter.late();
        s.stats.reordered = s.jitter.reordered();
        s.stats.playbackUnderruns = s.playback->underruns();
        s.stats.echoFound = s.canceller && s.canceller->echoFound();
    };

    // What we received since the last report (RFC 3550, appendix A.3).
    auto receptionBlock = [&](RtcpReportBlock &block) {
        const uint32_t extendedMax = s.cycles + s.maxSequence;
        const int64_t expected = static_cast<int64_t>(extendedMax) - s.baseSequence + 1;
        const int64_t lost = expected - s.received;
        const int64_t expectedInterval = expected - s.expectedPrior;
        const int64_t receivedInterval = static_cast<int64_t>(s.received) - s.receivedPrior;
        s.expectedPrior = static_cast<uint32_t>(expected);
        s.receivedPrior = s.received;
        const int64_t lostInterval = expectedInterval - receivedInterval;
        block.ssrc = s.remoteSsrc;
        block.fractionLost =
                expectedInterval <= 0 || lostInterval <= 0
                        ? 0
                        : static_cast<uint8_t>(std::min<int64_t>(255, (lostInterval << 8) / expectedInterval));
        block.cumulativeLost = static_cast<int32_t>(std::clamp<int64_t>(lost, -0x800000, 0x7FFFFF));
        block.highestSequence = extendedMax;
        block.jitter = static_cast<uint32_t>(s.jitter_);
        if (s.lastSrMiddle != 0) {
            block.lastSenderReport = s.lastSrMiddle;
            const auto delay = std::chrono::duration<double>(Clock::now() - s.lastSrArrival).count();
            // In units of 1/65536 s, 32 bits wide: a peer silent for over 18 hours gets the largest delay.
            block.delaySinceLastSenderReport = static_cast<uint32_t>(std::min(delay * 65536.0, 4294967295.0));
        }
    };

    auto rtcpStep = [&] {
        const auto now = Clock::now();
        if (now < s.nextRtcp || !s.haveRemoteRtcp) return;
        if (exchange && !s.srtcpSend.active()) return;
        // Two reports a second apart first (the second answers the peer's first sender report, so that the round
        // trip is known early), then one every 5 s.
        s.nextRtcp = now + (++s.reportsSent < 2 ? std::chrono::seconds(1) : std::chrono::seconds(5));
        RtcpReportBlock block;
        const bool haveBlock = s.haveSource;
        if (haveBlock) receptionBlock(block);
        unsigned long long sent, bytes;
        {
            std::lock_guard lock(s.mutex);
            sent = s.stats.packetsSent;
            bytes = s.stats.bytesSent;
        }
        auto report = buildRtcp(s.ssrc, sent > 0, ntpNow(), s.timestamp, static_cast<uint32_t>(sent),
                                static_cast<uint32_t>(bytes), haveBlock ? &block : nullptr, s.cname);
        size_t size = report.size();
        report.resize(size + SrtpContext::MaxTrailer);
        if (s.srtcpSend.active() && !s.srtcpSend.protectRtcp(report.data(), size, report.size())) return;
        ::sendto(s.rtcpSocket, report.data(), size, 0, reinterpret_cast<sockaddr *>(&s.remoteRtcp),
                 addressLength(s.remoteRtcp));
    };

    auto handleRtcp = [&](uint8_t *data, size_t size, const sockaddr_storage &from) {
        if (s.rtcpLatched && !sameAddress(from, s.remoteRtcp)) {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
            return;
        }
        if (exchange && exchange->claims(KeyExchange::Component::Rtcp, data, size))
            return exchange->receive(KeyExchange::Component::Rtcp, data, size);
        if (exchange && !s.srtcpReceive.active()) {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
            return;
        }
        if (s.srtcpReceive.active() && !s.srtcpReceive.unprotectRtcp(data, size)) {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
            return;
        }
        RtcpInfo info;
        if (!parseRtcp(data, size, info)) {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
            return;
        }
        if (!s.rtcpLatched) {
            s.remoteRtcp = from;
            s.haveRemoteRtcp = true;
            s.rtcpLatched = true;
        }
        if (info.senderReport) {
            s.lastSrMiddle = ntpMiddle(info.ntp);
            s.lastSrArrival = Clock::now();
        }
        std::unique_lock lock(s.mutex);
        s.stats.rtcpReceived = true;
        s.reportReceived = true;
        for (const auto &block : info.blocks) {
            if (block.ssrc != s.ssrc) continue;
            s.stats.senderLossRate = block.fractionLost * 100.0f / 256.0f;
            if (s.codec) s.codec->setPathLoss(s.stats.senderLossRate);
            if (s.codec) s.stats.peerJitterMs = block.jitter * 1000.0f / static_cast<float>(s.codec->clockRate());
            if (block.lastSenderReport != 0) {
                const uint32_t rtt = ntpMiddle(ntpNow()) - block.lastSenderReport - block.delaySinceLastSenderReport;
                if (rtt < 65536u * 10) s.stats.roundTripMs = static_cast<float>(rtt) * 1000.0f / 65536.0f;
            }
        }
        lock.unlock();
        if (mWake) mWake();
    };

    auto handleRtp = [&](uint8_t *data, size_t size, const sockaddr_storage &from) {
        // The key agreement's packets: from the peer's address once its media latched it.
        if (exchange && exchange->claims(KeyExchange::Component::Rtp, data, size)) {
            if (s.latched && !sameAddress(from, s.remote)) {
                std::lock_guard lock(s.mutex);
                ++s.stats.refused;
                return;
            }
            return exchange->receive(KeyExchange::Component::Rtp, data, size);
        }
        if (looksLikeRtcp(data, size)) { // RTCP multiplexed on the RTP port (RFC 5761)
            handleRtcp(data, size, from);
            return;
        }
        auto refuse = [&] {
            std::lock_guard lock(s.mutex);
            ++s.stats.refused;
        };
        if (s.latched && !sameAddress(from, s.remote)) return refuse();
        if (exchange && !s.srtpReceive.active()) return refuse(); // the keys are not agreed yet
        if (s.srtpReceive.active() && !s.srtpReceive.unprotectRtp(data, size)) return refuse();
        if (exchange) exchange->srtpReceived();
        RtpHeader rtp;
        if (!parseRtp(data, size, rtp)) return refuse();
        if (rtp.payloadType != s.current.payload && rtp.payloadType != s.current.eventPayload) return refuse();
        if (!s.latched) {
            // The peer's packets come from here (it may be behind a NAT): we send there from now on.
            s.remote = from;
            s.haveRemote = true;
            s.latched = true;
        }
        // Reception statistics (RFC 3550, appendix A.1); a new source starts them over.
        if (!s.haveSource || rtp.ssrc != s.remoteSsrc) {
            s.haveSource = true;
            s.remoteSsrc = rtp.ssrc;
            s.maxSequence = rtp.sequence;
            s.baseSequence = rtp.sequence;
            s.cycles = 0;
            s.received = 0;
            s.expectedPrior = s.receivedPrior = 0;
            s.haveTransit = false;
            s.jitter_ = 0;
            s.jitter.reset();
        } else {
            const uint16_t delta = static_cast<uint16_t>(rtp.sequence - s.maxSequence);
            if (delta < 0x8000) {
                if (rtp.sequence < s.maxSequence) s.cycles += 0x10000;
                s.maxSequence = rtp.sequence;
            }
        }
        ++s.received;
        if (rtp.payloadType == s.current.payload && s.codec) {
            const double arrival =
                    std::chrono::duration<double>(Clock::now().time_since_epoch()).count() * s.codec->clockRate();
            const int64_t transit = static_cast<int64_t>(arrival) - static_cast<int64_t>(rtp.timestamp);
            if (s.haveTransit) {
                const double dd = std::abs(static_cast<double>(static_cast<int32_t>(transit - s.lastTransit)));
                s.jitter_ += (dd - s.jitter_) / 16.0;
            }
            s.lastTransit = transit;
            s.haveTransit = true;
            if (s.current.receiving) s.jitter.put(rtp.sequence, rtp.timestamp, rtp.payload, rtp.payloadSize);
        } else if (rtp.payloadType == s.current.eventPayload && rtp.payloadSize >= 4) {
            if (!s.haveEventIn || rtp.timestamp != s.lastEventTimestamp) {
                s.haveEventIn = true;
                s.lastEventTimestamp = rtp.timestamp;
                if (const char digit = eventDigit(rtp.payload[0])) {
                    {
                        std::lock_guard lock(s.mutex);
                        s.dtmfIn += digit;
                    }
                    if (mWake) mWake();
                }
            }
        }
        std::lock_guard lock(s.mutex);
        ++s.stats.packetsReceived;
        s.stats.bytesReceived += size;
        s.stats.lastPacketAt = Clock::now();
        const int64_t expected = static_cast<int64_t>(s.cycles + s.maxSequence) - s.baseSequence + 1;
        s.stats.packetsLost = std::max<int64_t>(0, expected - s.received);
        s.stats.receiverLossRate = expected > 0 ? 100.0f * static_cast<float>(s.stats.packetsLost) / expected : 0;
        if (s.codec) s.stats.jitterMs = static_cast<float>(s.jitter_ * 1000.0 / s.codec->clockRate());
    };

    // The key agreement's packets go where RTP and RTCP go; the keys it agrees replace none of SDES (it has none).
    auto takeKeys = [&] {
        KeyExchange::Component component;
        SrtpKeys keys;
        while (exchange->takeKeys(component, keys)) {
            const bool rtp = component == KeyExchange::Component::Rtp;
            if (!(rtp ? s.srtpSend : s.srtcpSend).init(keys.suite, keys.sendKey, true) ||
                !(rtp ? s.srtpReceive : s.srtcpReceive).init(keys.suite, keys.receiveKey, false))
                log::error("Media: the agreed SRTP keys cannot be used");
            else if (rtp) {
                std::lock_guard lock(s.mutex);
                s.agreedKeys = keys;
                s.keysAgreed = true;
            }
            keys.wipe();
        }
        std::lock_guard lock(s.mutex);
        s.stats.encrypted = s.srtpSend.active();
    };

    apply();
    if (exchange) {
        Impl *impl = d.get();
        exchange->begin(
                impl->ssrc,
                [impl](KeyExchange::Component component, const uint8_t *data, size_t size) {
                    const bool rtcp = component == KeyExchange::Component::Rtcp;
                    if (rtcp ? !impl->haveRemoteRtcp : !impl->haveRemote) return;
                    const sockaddr_storage &to = rtcp ? impl->remoteRtcp : impl->remote;
                    ::sendto(rtcp ? impl->rtcpSocket : impl->rtpSocket, data, size, 0,
                             reinterpret_cast<const sockaddr *>(&to), addressLength(to));
                },
                mWake);
    }
    s.nextRtcp = Clock::now() + std::chrono::seconds(1);
    auto next = Clock::now();
    uint8_t in[SrtpContext::PacketCapacity];
    while (!mStop) {
        next += std::chrono::milliseconds(20);
        apply();
        if (exchange) {
            exchange->poll();
            takeKeys();
        }
        readCapture();
        trySend(Clock::now()); // the last frame's time's, come late
        expire();
        if (!std::exchange(s.timeTaken, false)) {
            s.owed = true;
            s.frameAt = next - std::chrono::milliseconds(20);
            s.waitedFor = false;
        }
        s.sendOffset = std::max(std::chrono::microseconds(0), s.sendOffset - std::chrono::microseconds(4));
        trySend(Clock::now());
        // A frame still to come is looked for first, the playback after it has gone (or before the next turn): the
        // playback's work never holds up a frame that came a little late. But a frame that waits in the echo
        // canceller for what is played with it goes once the playback has handed that to the loudspeaker.
        const auto playbackAwaited = [&] { return s.canceller && s.canceller->waitsForPlayed(); };
        bool playDue = true;
        if (!s.owed || playbackAwaited()) {
            playbackStep();
            playDue = false;
            trySend(Clock::now());
        }
        rtcpStep();
        // Receive until the next frame is due. What waits on the sockets is read even when the next frame is due at
        // once (the thread was held up and plays the frames it owes one after the other): the packets that came
        // meanwhile are then in the jitter buffer before its next take, instead of their turns being played as lost
        // and the packets dropped as late, or the buffer starting over with all of them held (delay that stays).
        for (bool first = true;; first = false) {
            // The next turn at the next frame's time and the send offset, so that its frame goes as the turn comes,
            // without a wake-up of its own; never before (a wait cut to whole milliseconds would end up to 1 ms
            // early).
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(next + s.sendOffset - Clock::now());
            // The owed frame at its send offset, or looked for every 2 ms after it.
            if (s.owed) {
                const auto due = std::chrono::ceil<std::chrono::milliseconds>(s.frameAt + s.sendOffset - Clock::now());
                wait = std::min(wait, due.count() > 0 ? due : std::chrono::milliseconds(2));
            }
            if ((wait.count() <= 0 && !first) || mStop) break;
            pollfd p[3] = {{s.rtpSocket, POLLIN, 0}, {s.rtcpSocket, POLLIN, 0}, {mStopSignal.fd(), POLLIN, 0}};
            const int ready = ::poll(p, 3, static_cast<int>(std::max<int64_t>(0, wait.count())));
            if (s.owed) {
                if (s.sendQueue.size() < s.sendQueue.frame()) readCapture();
                trySend(Clock::now());
            }
            if (playDue && (!s.owed || playbackAwaited())) {
                playbackStep();
                playDue = false;
                trySend(Clock::now());
            }
            if (ready <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & POLLIN)) continue;
                // Everything waiting on the socket, but never more than a frame's worth of work at once.
                for (int count = 0; count < 64; ++count) {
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
        if (playDue) playbackStep();
        // A thread that fell far behind (the machine was busy) does not try to catch up: the packets that came
        // meanwhile are a backlog, which the jitter buffer tells within a second and the playback skips.
        if (Clock::now() - next > std::chrono::milliseconds(200)) next = Clock::now();
    }
    // The devices close with the stream (a file device completes its file); a new start opens them again.
    s.capture.reset();
    s.playback.reset();
}

} // namespace talvio
