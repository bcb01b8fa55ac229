/*
 * Converts G.711 samples and runs one RTP audio stream on its own thread. open() must succeed
 * before start() can launch run(), which sends one packet per 20 ms frame and spends the rest of
 * the frame reading. Callers change the target, the payloads and the digit queues under mMutex,
 * and run() copies the settings at the start of each frame, so a redirect needs no restart. stop()
 * joins the thread but keeps the socket, so the stream can be started again on the same port.
 */
#include "media/rtp_session.hh"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace talvio {

// The bias puts a set bit at 0x80 or above, so the search always finds a segment. For 1000, s is
// 1132, the exponent 3 and the mantissa 1, and the inverted byte is 0xCE; ulawToLinear turns that
// into 988.
uint8_t linearToUlaw(int16_t sample) {
    constexpr int Bias = 0x84, Clip = 32635;
    int s = sample;
    const int sign = (s >> 8) & 0x80;
    if (sign) s = -s;
    if (s > Clip) s = Clip;
    s += Bias;
    int exponent = 7;
    for (int mask = 0x4000; (s & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (s >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

int16_t ulawToLinear(uint8_t value) {
    value = static_cast<uint8_t>(~value);
    const int sign = value & 0x80, exponent = (value >> 4) & 0x07, mantissa = value & 0x0F;
    int sample = ((mantissa << 3) + 0x84) << exponent;
    sample -= 0x84;
    return static_cast<int16_t>(sign ? -sample : sample);
}

// For 1000 the segment is 2 and the low bits are 15, so 0x2F ^ 0xD5 gives 0xFA, which alawToLinear
// reads as 1008. Negative input is mapped with -s - 1, so -32768 becomes 32767 and stays in range.
uint8_t linearToAlaw(int16_t sample) {
    int s = sample;
    int mask;
    if (s >= 0) {
        mask = 0xD5;
    } else {
        mask = 0x55;
        s = -s - 1;
    }
    if (s > 32767) s = 32767;
    int segment = 0;
    for (int limit = 0xFF; s > limit && segment < 8; limit = (limit << 1) | 1)
        ++segment;
    if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
    int value = segment << 4;
    value |= segment < 2 ? (s >> 4) & 0x0F : (s >> (segment + 3)) & 0x0F;
    return static_cast<uint8_t>(value ^ mask);
}

int16_t alawToLinear(uint8_t value) {
    value ^= 0x55;
    int t = (value & 0x0F) << 4;
    const int segment = (value & 0x70) >> 4;
    // Adding 8, half a step of 16, puts the result in the middle of its interval. Segments 0 and 1
    // have the same step, so only those above are shifted.
    if (segment == 0)
        t += 8;
    else if (segment == 1)
        t += 0x108;
    else
        t = (t + 0x108) << (segment - 1);
    return static_cast<int16_t>((value & 0x80) ? t : -t);
}

// The thread is joined before the socket is closed, because run() still polls and reads that
// descriptor.
RtpSession::~RtpSession() {
    stop();
    if (mSocket >= 0) ::close(mSocket);
}

bool RtpSession::open(const std::string &localIp) {
    mSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (mSocket < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Text that is not an IPv4 address binds to all interfaces. The port stays 0, so the system
    // picks one and getsockname tells which.
    if (inet_pton(AF_INET, localIp.c_str(), &a.sin_addr) != 1) a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    if (::bind(mSocket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::getsockname(mSocket, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(mSocket);
        mSocket = -1;
        return false;
    }
    mPort = ntohs(a.sin_port);
    return true;
}

void RtpSession::start(const std::string &remoteIp, int remotePort, int payload, int eventPayload, bool sending) {
    {
        std::lock_guard lock(mMutex);
        mRemoteIp = remoteIp;
        mRemotePort = remotePort;
        mPayload = payload;
        mEventPayload = eventPayload;
    }
    mSending = sending;
    // With the thread already running, the new settings above are all that is needed.
    if (mSocket < 0 || mThread.joinable()) return;
    // Both stop marks are cleared before the thread exists; otherwise a restarted run() would see
    // the previous stop.
    mStop = false;
    mStopSignal.clear();
    mThread = std::thread([this] { run(); });
}

// The flag is set before the signal, so the woken thread finds it. May be called repeatedly, but
// not from the waker, which runs on the very thread being joined.
void RtpSession::stop() {
    mStop = true;
    mStopSignal.notify();
    if (mThread.joinable()) mThread.join();
}

bool RtpSession::sendDtmf(char digit) {
    std::lock_guard lock(mMutex);
    if (mEventPayload < 0 || !mThread.joinable()) return false;
    mDtmfOut += digit;
    return true;
}

std::string RtpSession::takeReceivedDtmfs() {
    std::lock_guard lock(mMutex);
    std::string out;
    out.swap(mDtmfIn);
    return out;
}

namespace {
// The -1 is also the idle value in run(), so an unknown character is taken off the queue and no
// event is sent for it.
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
} // namespace

void RtpSession::run() {
    std::mt19937 random{std::random_device{}()};
    const uint32_t ssrc = random();
    uint16_t seq = static_cast<uint16_t>(random());
    uint32_t timestamp = random();
    uint32_t lastEventTimestamp = 0;
    bool haveEvent = false;
    // Telephone event being sent: digit, packets sent for it.
    int eventCodeOut = -1, eventPackets = 0;
    uint32_t eventStart = 0;
    auto next = std::chrono::steady_clock::now();
    uint8_t packet[12 + 160];
    uint8_t in[1500];
    while (!mStop) {
        // The deadline advances from the previous deadline, not from the current time, so small
        // delays do not add up.
        next += std::chrono::milliseconds(20);
        std::string ip;
        int port, payload, eventPt;
        {
            std::lock_guard lock(mMutex);
            ip = mRemoteIp;
            port = mRemotePort;
            payload = mPayload;
            eventPt = mEventPayload;
            // One digit is taken at a time, once the previous event is finished. eventStart
            // freezes the timestamp while the running one moves on.
            if (eventCodeOut < 0 && !mDtmfOut.empty()) {
                eventCodeOut = eventCode(mDtmfOut.front());
                mDtmfOut.erase(0, 1);
                eventPackets = 0;
                eventStart = timestamp;
            }
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        // Without a usable IPv4 target, or on hold, nothing is sent, but the loop still reads.
        const bool canSend = mSending && port > 0 && inet_pton(AF_INET, ip.c_str(), &to.sin_addr) == 1;
        if (canSend) {
            size_t size;
            packet[0] = 0x80;
            packet[2] = static_cast<uint8_t>(seq >> 8);
            packet[3] = static_cast<uint8_t>(seq);
            packet[8] = static_cast<uint8_t>(ssrc >> 24);
            packet[9] = static_cast<uint8_t>(ssrc >> 16);
            packet[10] = static_cast<uint8_t>(ssrc >> 8);
            packet[11] = static_cast<uint8_t>(ssrc);
            if (eventCodeOut >= 0 && eventPt >= 0) {
                // RFC 4733: same timestamp for the whole event, three end packets last.
                const bool end = eventPackets >= 5;
                const uint16_t duration = static_cast<uint16_t>(160 * (eventPackets + 1));
                packet[1] = static_cast<uint8_t>(eventPt | (eventPackets == 0 ? 0x80 : 0));
                const uint32_t ts = eventStart;
                packet[4] = static_cast<uint8_t>(ts >> 24);
                packet[5] = static_cast<uint8_t>(ts >> 16);
                packet[6] = static_cast<uint8_t>(ts >> 8);
                packet[7] = static_cast<uint8_t>(ts);
                packet[12] = static_cast<uint8_t>(eventCodeOut);
                packet[13] = static_cast<uint8_t>((end ? 0x80 : 0) | 10);
                packet[14] = static_cast<uint8_t>(duration >> 8);
                packet[15] = static_cast<uint8_t>(duration);
                size = 16;
                // An event takes eight frames, numbered 0 to 7: the first has the marker, 5 to 7
                // the end bit. Then -1 makes room for the next digit.
                if (++eventPackets >= 8) eventCodeOut = -1;
            } else {
                packet[1] = static_cast<uint8_t>(payload & 0x7F);
                packet[4] = static_cast<uint8_t>(timestamp >> 24);
                packet[5] = static_cast<uint8_t>(timestamp >> 16);
                packet[6] = static_cast<uint8_t>(timestamp >> 8);
                packet[7] = static_cast<uint8_t>(timestamp);
                // The "Null" capture device gives silence (also what a muted microphone sends).
                const uint8_t silence = payload == 8 ? linearToAlaw(0) : linearToUlaw(0);
                std::memset(packet + 12, silence, 160);
                size = 12 + 160;
            }
            if (::sendto(mSocket, packet, size, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) > 0) {
                ++mSent;
                // Counts the RTP header too, so a full audio frame adds 172.
                mBytesSent += size;
            }
            ++seq;
        }
        // 20 ms at 8000 Hz is 160 samples. This also advances while nothing is sent and during
        // events, so two queued digits get different start timestamps.
        timestamp += 160;
        // Read until the next frame is due.
        for (;;) {
            const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
            if (wait.count() <= 0 || mStop) break;
            pollfd p[2] = {{mSocket, POLLIN, 0}, {mStopSignal.fd(), POLLIN, 0}};
            // A stop signal, a timeout or an error leads back to the top of the loop, where mStop
            // and the remaining time are checked again.
            if (::poll(p, 2, static_cast<int>(wait.count())) <= 0 || !(p[0].revents & POLLIN)) continue;
            const ssize_t n = ::recv(mSocket, in, sizeof in, 0);
            // The length test also catches the -1 of a failed recv.
            if (n < 12 || (in[0] >> 6) != 2) continue;
            ++mReceived;
            mBytesReceived += static_cast<unsigned long long>(n);
            const int pt = in[1] & 0x7F;
            const size_t header = 12 + 4 * (in[0] & 0x0F);
            if (pt == eventPt && eventPt >= 0 && static_cast<size_t>(n) >= header + 4) {
                const uint32_t ts = (uint32_t(in[4]) << 24) | (uint32_t(in[5]) << 16) | (uint32_t(in[6]) << 8) | in[7];
                // Packets of one event share a timestamp, so the digit is reported once, at the
                // first packet to arrive. haveEvent is needed because a first timestamp of 0 would
                // equal the initial value.
                if (!haveEvent || ts != lastEventTimestamp) {
                    haveEvent = true;
                    lastEventTimestamp = ts;
                    if (const char digit = eventDigit(in[header])) {
                        {
                            std::lock_guard lock(mMutex);
                            mDtmfIn += digit;
                        }
                        // Called after the lock is released, so the waker may call
                        // takeReceivedDtmfs() without blocking on mMutex.
                        if (mWake) mWake();
                    }
                }
            }
            // Audio frames go to the "Null" playback device: nothing to play.
        }
    }
}

} // namespace talvio
