// Video streams through a UDP relay of the test that drops one packet: answered by a NACK and the packet sent again
// when the sender takes NACKs, else by a picture loss indication and a key frame, the pictures going on either way.
// And the codecs' RTP payloads: frames cut and put back together, and payloads that make no frame refused.
#include "media/rtp_packet.hh"
#include "media/video_codec.hh"
#include "media/video_image.hh"
#include "media/video_session.hh"
#include "media/video_source.hh"
#include "talvio/TalvioTestSupport.hpp"

#include <QtTest>
#include <atomic>
#include <cstring>
#include <poll.h>
#include <thread>

using namespace talvio;

namespace {

// Passes the RTP packets it gets on to a port of 127.0.0.1, but the one it was told to drop.
class Relay {
public:
    // The socket exists from construction on, so port() can be handed to a sender before start()
    // tells the relay where to pass things on.
    Relay() { mSocket = talvio_test::loopbackUdpSocket(mPort); }
    ~Relay() {
        // The order matters: the thread must see the flag and be joined before its socket is
        // closed under it, and destroying a std::thread that is still joinable would end the
        // program. The wait is about 50 ms at most, the poll timeout in run().
        mStop = true;
        if (mThread.joinable()) mThread.join();
        if (mSocket >= 0) ::close(mSocket);
    }
    int port() const { return mPort; }
    void start(int to) {
        mThread = std::thread([this, to] { run(to); });
    }
    /// Drops the packet that comes after `after` more packets (its retransmission too, when both).
    void dropOne(int after, bool andItsRetransmission) {
        // The countdown is set last because the relay thread acts on it. Once it is armed, the old
        // sequence number is already gone and the choice about the retransmission is in place.
        mDropSequence = -1;
        mAlsoAgain = andItsRetransmission;
        mCountdown = after;
    }
    // A running total of packets held back, first copies and retransmissions alike. dropOne() does
    // not reset it.
    int dropped() const { return mDropped; }

private:
    void run(int to) {
        uint8_t buffer[2048];
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(static_cast<uint16_t>(to));
        while (!mStop) {
            pollfd p{mSocket, POLLIN, 0};
            // The timeout is there for mStop: with no traffic, a poll without limit would keep the
            // destructor waiting in join().
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(mSocket, buffer, sizeof buffer, 0);
            // An RTP header has at least 12 bytes; anything shorter has no sequence number to go
            // by and is not passed on.
            if (n < 12) continue;
            // The sequence number is in bytes 2 and 3, high byte first: 0x12 0x34 gives 0x1234.
            const int sequence = (buffer[2] << 8) | buffer[3];
            // With a countdown of 5, five packets pass and take it down to 0; the sixth finds 0,
            // is dropped and leaves -1, which means disarmed. The test for >= 0 comes first so
            // that a disarmed countdown is not decremented any further.
            if (mCountdown >= 0 && mCountdown-- == 0) {
                mDropSequence = sequence;
                ++mDropped;
                continue;
            }
            // A packet sent again is known by its unchanged sequence number. Before a drop
            // mDropSequence is -1, which no 16-bit number equals.
            if (mAlsoAgain && sequence == mDropSequence) {
                ++mDropped;
                continue;
            }
            ::sendto(mSocket, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&target), sizeof target);
        }
    }
    int mSocket = -1, mPort = 0;
    std::atomic<bool> mStop{false};
    // Atomic because the test's thread sets or reads these while the relay thread runs.
    std::atomic<int> mCountdown{-1}, mDropSequence{-1}, mDropped{0};
    std::atomic<bool> mAlsoAgain{false};
    std::thread mThread;
};

// Both ends of a stream take their settings from here, so payload number, clock and picture size
// agree; only ports and NACK use differ by argument. Picture loss and full intra requests stay on
// in both cases, which leaves a way to recover when NACK is off.
StreamSettings videoSettings(const std::string &codec, int rtpPort, int rtcpPort, bool nack) {
    StreamSettings s;
    s.remoteIp = "127.0.0.1";
    s.remotePort = rtpPort;
    s.remoteRtcpPort = rtcpPort;
    s.codec = codec;
    s.payload = codec == "VP8" ? 97 : 98;
    s.clockRate = 90000;
    s.videoWidth = 320;
    s.videoHeight = 240;
    s.videoFps = 30;
    s.bitrateKbps = 400;
    s.feedbackPli = true;
    s.feedbackFir = true;
    s.feedbackNack = nack;
    return s;
}

// Checks the condition every 10 ms on the calling thread and before looking at the clock, so a
// condition that already holds succeeds whatever the limit. The condition may have effects of its
// own, as the one in repeatedNacks() that empties a socket. No event loop runs meanwhile.
bool waitFor(const std::function<bool()> &done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= ms) return false;
        QThread::msleep(10);
    }
    return true;
}

// One VP8 RTP payload: the descriptor (S=1) and a key frame header that declares this size.
QByteArray vp8KeyFrame(int width, int height) {
    // One descriptor byte and 64 bytes of frame: 10 of header and 54 of zeros, enough to hold the
    // 20-byte first partition the tag declares.
    QByteArray payload(65, '\0');
    payload[0] = 0x10;
    const unsigned tag = (1 << 4) | (20 << 5); // key frame, shown, first partition of 20 bytes
    // Tag and sizes go low byte first. The tag is 16 + 640 = 656 = 0x290, so 90 02 00; then the
    // start code 9d 01 2a; then a width of 640 as 80 02. The upper two bits of each size are
    // scaling bits, which a caller can set through the argument.
    const uint8_t header[] = {
            uint8_t(tag),        uint8_t(tag >> 8), uint8_t(tag >> 16),  0x9d, 0x01, 0x2a, uint8_t(width),
            uint8_t(width >> 8), uint8_t(height),   uint8_t(height >> 8)};
    std::memcpy(payload.data() + 1, header, sizeof header);
    return payload;
}

// One H.264 payload: a sequence parameter set of this profile that declares this size in macroblocks (and field
// pairs when not frame_mbs_only), with an emulation prevention byte where its zeros call for one.
QByteArray h264Sps(int profile, int widthMbs, int heightUnits, bool frameMbsOnly = true) {
    // The fields do not end on byte boundaries, so they are gathered as single bits, highest
    // first, and packed into bytes at the end.
    std::vector<bool> bits;
    auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back((value >> i) & 1);
    };
    auto ue = [&](uint32_t value) {
        // Exp-Golomb code: value + 1 in binary, preceded by one zero fewer than it has bits. For
        // 3, v is 4 (100), length is 2, and 00100 is written.
        const uint32_t v = value + 1;
        int length = 0;
        while ((v >> length) > 1)
            ++length;
        put(0, length);
        put(v, length + 1);
    };
    // Profile, constraint flags and level take one whole byte each; the Exp-Golomb fields start
    // after these.
    put(uint32_t(profile), 8);
    put(0, 8);
    put(51, 8);
    ue(0); // seq_parameter_set_id
    // Only the high profile has these fields. A reader that does not step over them exactly would
    // take the picture size from the wrong bits.
    if (profile == 100) {
        ue(1); // chroma_format_idc
        ue(0); // bit depths
        ue(0);
        put(0, 1); // qpprime_y_zero_transform_bypass_flag
        put(1, 1); // seq_scaling_matrix_present_flag: the first list present, all deltas 0 but one that ends it
        put(1, 1);
        // The signed code maps 16 to -8. The scale starts at 8, so 8 - 8 = 0 ends the list after
        // this one delta.
        ue(16); // se -8: next scale 0 after the first entry
        // Eight flags tell which scaling lists are present; the first was set above, these are the
        // other seven.
        put(0, 7);
    }
    ue(0); // log2_max_frame_num_minus4
    // Type 2 carries no fields of its own, so the number of reference frames follows directly.
    ue(2); // pic_order_cnt_type
    ue(1); // max_num_ref_frames
    put(0, 1);
    ue(uint32_t(widthMbs - 1));
    // A height unit is one row of macroblocks in a frame-only stream and two rows otherwise: 34
    // units are 544 lines in the first case and 1088 in the second.
    ue(uint32_t(heightUnits - 1));
    put(frameMbsOnly ? 1 : 0, 1);
    put(1, 1); // direct_8x8_inference_flag
    put(0, 2); // frame_cropping_flag, vui_parameters_present_flag
    put(1, 1); // stop bit
    // Zeros after the stop bit fill the last byte; the packing loop below reads eight bits at a
    // time and relies on it.
    while (bits.size() % 8)
        bits.push_back(false);
    // 0x67 is the NAL header: type 7, a sequence parameter set, with the highest reference
    // importance.
    QByteArray out(1, char(0x67));
    int zeros = 0;
    for (size_t i = 0; i < bits.size(); i += 8) {
        uint8_t byte = 0;
        for (size_t j = 0; j < 8; ++j)
            byte = uint8_t((byte << 1) | bits[i + j]);
        // Inside a NAL unit 00 00 may not be followed by a byte of 3 or less, or it could pass for
        // a start code: 00 00 01 is written as 00 00 03 01. The count restarts at the inserted
        // byte, and the byte itself is then counted if it is zero.
        if (zeros >= 2 && byte <= 3) {
            out.append(char(3));
            zeros = 0;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        out.append(char(byte));
    }
    return out;
}

} // namespace

// Each slot with a _data partner is run once per row of the table that the partner fills. Apart
// from the socket helper, the cases share no state: sessions, codecs and relays are local to a
// slot.
class TalvioVideoLossTest : public QObject {
    Q_OBJECT
private slots:
    void lostPacket_data();
    void lostPacket();
    void payloadRoundTrip_data();
    void payloadRoundTrip();
    void malformedPayloads_data();
    void malformedPayloads();
    void declaredPictureSize_data();
    void declaredPictureSize();
    void screensFitTheLimit_data();
    void screensFitTheLimit();
    void feedbackPackets();
    void repeatedNacks();
};

// The nack column decides two things in the test: whether the sessions use NACKs, and whether the
// relay lets the retransmission through.
void TalvioVideoLossTest::lostPacket_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("nack");
    QTest::newRow("VP8, picture loss and key frame") << QStringLiteral("VP8") << false;
    QTest::newRow("H264, picture loss and key frame") << QStringLiteral("H264") << false;
    QTest::newRow("VP8, NACK and the packet again") << QStringLiteral("VP8") << true;
    QTest::newRow("H264, NACK and the packet again") << QStringLiteral("H264") << true;
}

// A sender and a receiver run in this process with the relay in the RTP path. Statistics taken
// before and after one loss show which way of recovery was used, and the test pattern shows that
// decoding goes on.
void TalvioVideoLossTest::lostPacket() {
    QFETCH(QString, codec);
    QFETCH(bool, nack);
    VideoSession sender, receiver;
    // Both sessions are opened first, since the settings of each need the ports the other one got.
    QVERIFY(sender.open("127.0.0.1"));
    QVERIFY(receiver.open("127.0.0.1"));
    Relay relay;
    relay.start(receiver.localPort());
    // The sender's RTP goes through the relay; RTCP goes straight both ways.
    auto toReceiver = videoSettings(codec.toStdString(), relay.port(), receiver.localPort() + 1, nack);
    auto toSender = videoSettings(codec.toStdString(), sender.localPort(), sender.localPort() + 1, nack);
    // The receiver sends no video, only RTCP, which goes to the port above the sender's RTP port.
    toSender.sending = false;
    std::string error;
    QVERIFY2(sender.start(toReceiver, error), error.c_str());
    QVERIFY2(receiver.start(toSender, error), error.c_str());
    auto sink = VideoSink::create();
    receiver.setSink(sink);
    // Atomic because the listener writes them while this thread sleeps in waitFor().
    std::atomic<int> pictures{0}, patterns{0};
    std::atomic<uint32_t> counter{0};
    sink->setListener([&](bool) {
        ++pictures;
        const auto reading = readTestPattern(*sink->frame());
        // Only pictures whose bars are recognised count as progress; a damaged one would raise
        // pictures but not patterns.
        if (reading.barsFound) {
            ++patterns;
            counter = reading.counter;
        }
    });
    sender.setSource(createTestPatternSource(320, 240, 30));
    // About a second of good pictures first, so that the stream is running before the figures to
    // compare with are taken.
    QVERIFY(waitFor([&] { return patterns >= 30; }));
    const VideoStatistics before = receiver.videoStatistics();
    const VideoStatistics sentBefore = sender.videoStatistics();
    // The sixth packet from now is lost. Without NACK any second copy is held back as well, so a
    // key frame is the only way on.
    relay.dropOne(5, !nack);
    QVERIFY(waitFor([&] { return relay.dropped() >= 1; }));
    // Read after the drop, so the 30 pictures waited for next include ones decoded after the loss.
    const int seen = patterns;
    QVERIFY(waitFor([&] { return patterns >= seen + 30; }));
    // The listener refers to local variables of this function, so it is taken off before they go
    // out of scope.
    sink->setListener(nullptr);
    const VideoStatistics after = receiver.videoStatistics();
    const VideoStatistics sentAfter = sender.videoStatistics();
    const StreamStatistics received = receiver.statistics();
    qInfo("dropped %d; NACKs %llu, resent %llu, PLI %llu, key frames %llu -> %llu, frames dropped %llu",
          relay.dropped(), after.nackSent - before.nackSent, sentAfter.retransmitted, after.pliSent - before.pliSent,
          sentBefore.keyFramesSent, sentAfter.keyFramesSent, after.framesDropped - before.framesDropped);
    // Counters are mostly compared with their values before the drop, because starting a stream
    // may already have caused requests and key frames.
    if (nack) {
        // The packet came again: no frame was lost, no key frame was needed.
        QVERIFY(after.nackSent > before.nackSent);
        QVERIFY(sentAfter.nackReceived >= 1);
        QVERIFY(sentAfter.retransmitted >= 1);
        QCOMPARE(after.framesDropped, before.framesDropped);
        QCOMPARE(after.pliSent, before.pliSent);
    } else {
        // The frame could not be completed: a key frame was asked for and sent, and decoding went on from it.
        QVERIFY(after.pliSent > before.pliSent);
        QVERIFY(sentAfter.pliReceived > sentBefore.pliReceived);
        QVERIFY(sentAfter.keyFramesSent > sentBefore.keyFramesSent);
        QVERIFY(after.framesDropped > before.framesDropped);
        QVERIFY(after.keyFramesDecoded > before.keyFramesDecoded);
        QVERIFY(received.packetsLost >= 1);
    }
    // The counter drawn into the last recognised picture has moved on, so the pictures were new
    // ones and not the same one shown again.
    QVERIFY(counter > 60);
    sender.stop();
    receiver.stop();
}

// A small picture and a 720p one for each codec, the larger giving frames more reason to be cut
// into several payloads.
void TalvioVideoLossTest::payloadRoundTrip_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("VP8 small") << QStringLiteral("VP8") << 176 << 144;
    QTest::newRow("VP8 720p") << QStringLiteral("VP8") << 1280 << 720;
    QTest::newRow("H264 small") << QStringLiteral("H264") << 176 << 144;
    QTest::newRow("H264 720p") << QStringLiteral("H264") << 1280 << 720;
}

// Takes five pictures through encoder, packetizer, depacketizer and decoder without a network, and
// knows each at the far end by the number drawn into it.
void TalvioVideoLossTest::payloadRoundTrip() {
    QFETCH(QString, codec);
    QFETCH(int, width);
    QFETCH(int, height);
    const auto *description = findVideoCodec(codec.toStdString());
    QVERIFY(description);
    std::string error;
    VideoEncoderConfig config;
    config.width = width;
    config.height = height;
    config.bitrateKbps = 1500;
    auto encoder = description->createEncoder(config, error);
    auto decoder = description->createDecoder(error);
    QVERIFY2(encoder && decoder, error.c_str());
    // Only the first picture is requested as a key frame. The later ones build on those before
    // them, so one decoder has to get them all in order.
    for (uint32_t i = 0; i < 5; ++i) {
        auto picture = VideoFrame::create(VideoFrame::Format::I420, width, height);
        drawTestPattern(*picture, 1000 + i, i);
        EncodedFrame encoded;
        QVERIFY(encoder->encode(*picture, i == 0, encoded));
        QCOMPARE(encoded.keyFrame, i == 0);
        std::vector<std::vector<uint8_t>> payloads;
        description->packetize(encoded, 1200, static_cast<uint16_t>(i), payloads);
        QVERIFY(!payloads.empty());
        for (const auto &payload : payloads)
            QVERIFY(payload.size() <= 1200);
        // A receiver finds the beginning of a frame by this test on its first payload.
        QVERIFY(description->startsFrame(payloads.front().data(), payloads.front().size()));
        // The views are built from pointers into payloads, so that vector must stay unchanged
        // until depacketize() returns.
        std::vector<PayloadView> views;
        for (const auto &payload : payloads)
            views.push_back({payload.data(), payload.size()});
        std::vector<uint8_t> stream;
        bool key = false;
        QVERIFY(description->depacketize(views, stream, key));
        // The key frame flag is worked out from the payload bytes alone; nothing from encoded is
        // passed in.
        QCOMPARE(key, i == 0);
        auto decoded = decoder->decode(stream.data(), stream.size());
        QVERIFY(decoded);
        QCOMPARE(decoded->width(), width);
        const auto reading = readTestPattern(*decoded);
        QVERIFY(reading.barsFound);
        // Coding is lossy, so pixels are not compared; the number that was drawn has to be
        // readable instead.
        QCOMPARE(reading.counter, 1000 + i);
    }
}

// Each row holds the payloads of one supposed frame. Lengths are given explicitly because the
// bytes contain zeros, at which a plain C string would end.
void TalvioVideoLossTest::malformedPayloads_data() {
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QList<QByteArray>>("payloads");
    using L = QList<QByteArray>;
    QTest::newRow("VP8 empty") << QStringLiteral("VP8") << L{QByteArray()};
    // 0x90 announces an extension byte and 0x80 in it a picture id, but the payload ends there.
    QTest::newRow("VP8 descriptor only") << QStringLiteral("VP8") << L{QByteArray("\x90\x80", 2)};
    // The top bit of the picture id says that it is two bytes long; the second is missing.
    QTest::newRow("VP8 picture id cut") << QStringLiteral("VP8") << L{QByteArray("\x90\x80\x80", 3)};
    QTest::newRow("VP8 no frame start") << QStringLiteral("VP8") << L{QByteArray("\x00\x00\x00\x00\x00", 5)};
    // The low bit of the tag is 0, a key frame, so 9d 01 2a must follow its three bytes; here 11
    // 22 33 does.
    QTest::newRow("VP8 key frame without start code")
            << QStringLiteral("VP8") << L{QByteArray("\x10\x00\x00\x00\x11\x22\x33\x44\x55\x66\x77", 11)};
    // Tag bit 0 is set, so these are no key frames and the start code plays no part: the second
    // start within one frame is what is refused.
    QTest::newRow("VP8 two frame starts")
            << QStringLiteral("VP8") << L{QByteArray("\x10\x01\x00\x00", 4), QByteArray("\x10\x01\x00\x00", 4)};
    QTest::newRow("VP8 key frame of 16383x16383") << QStringLiteral("VP8") << L{vp8KeyFrame(16383, 16383)};
    QTest::newRow("H264 empty") << QStringLiteral("H264") << L{QByteArray()};
    // The aggregate announces a unit of 0x40 = 64 bytes, and two follow.
    QTest::newRow("H264 STAP-A size beyond the packet")
            << QStringLiteral("H264") << L{QByteArray("\x18\x00\x40\x67\x42", 5)};
    QTest::newRow("H264 STAP-A zero size") << QStringLiteral("H264") << L{QByteArray("\x18\x00\x00\x67", 4)};
    // 0x7c is type 28, a fragment. The next byte has the start flag in bit 7 and the end flag in
    // bit 6 above the type: 0x05 has neither, 0x85 only the start, 0xc5 both.
    QTest::newRow("H264 FU-A without start") << QStringLiteral("H264") << L{QByteArray("\x7c\x05\xaa\xbb", 4)};
    QTest::newRow("H264 FU-A without end") << QStringLiteral("H264") << L{QByteArray("\x7c\x85\xaa\xbb", 4)};
    QTest::newRow("H264 FU-A start twice")
            << QStringLiteral("H264") << L{QByteArray("\x7c\x85\xaa", 3), QByteArray("\x7c\x85\xbb", 3)};
    QTest::newRow("H264 FU-A start and end at once") << QStringLiteral("H264") << L{QByteArray("\x7c\xc5\xaa", 3)};
    QTest::newRow("H264 FU-B (interleaved)") << QStringLiteral("H264") << L{QByteArray("\x7d\x85\x00\x01\xaa", 5)};
    // 0x19, 0x1a and 0x1e are types 25, 26 and 30: the first two belong to interleaved mode, the
    // last is reserved.
    QTest::newRow("H264 STAP-B") << QStringLiteral("H264") << L{QByteArray("\x19\x00\x01\x00\x02\x65\x88", 7)};
    QTest::newRow("H264 MTAP16") << QStringLiteral("H264") << L{QByteArray("\x1a\x00\x01", 3)};
    QTest::newRow("H264 reserved type") << QStringLiteral("H264") << L{QByteArray("\x1e\x00", 2)};
}

// All payloads of a row go in with one call, as the packets of one frame would.
void TalvioVideoLossTest::malformedPayloads() {
    QFETCH(QString, codec);
    QFETCH(QList<QByteArray>, payloads);
    const auto *description = findVideoCodec(codec.toStdString());
    std::vector<PayloadView> views;
    for (const auto &payload : payloads)
        views.push_back({reinterpret_cast<const uint8_t *>(payload.constData()), static_cast<size_t>(payload.size())});
    std::vector<uint8_t> stream;
    bool key = false;
    QVERIFY(!description->depacketize(views, stream, key));
}

void TalvioVideoLossTest::declaredPictureSize_data() {
    // A peer's frame declares the size the decoder allocates for: one above 4096x2304 (36864 macroblocks) is refused
    // before it reaches a decoder, so one 65-byte packet cannot hold hundreds of megabytes for the rest of the call.
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    const auto vp8 = QStringLiteral("VP8"), h264 = QStringLiteral("H264");
    QTest::newRow("VP8 640x480") << vp8 << vp8KeyFrame(640, 480) << true;
    // 256 x 144 macroblocks are exactly 36864, so the limit itself is still accepted; the next row
    // but two has one column more, 257 x 144 = 37008.
    QTest::newRow("VP8 4096x2304") << vp8 << vp8KeyFrame(4096, 2304) << true;
    QTest::newRow("VP8 2304x4096") << vp8 << vp8KeyFrame(2304, 4096) << true;
    QTest::newRow("VP8 16383x16383") << vp8 << vp8KeyFrame(16383, 16383) << false;
    QTest::newRow("VP8 4112x2304") << vp8 << vp8KeyFrame(4112, 2304) << false;
    // Only 513 macroblocks, far below the area limit: this one fails on the length of its side,
    // which may be 8192 at most.
    QTest::newRow("VP8 8200x16") << vp8 << vp8KeyFrame(8200, 16) << false;
    QTest::newRow("VP8 0x480") << vp8 << vp8KeyFrame(0, 480) << false;
    // Only the lower 14 bits are the size: 0xC000 | 640 still reads as 640.
    QTest::newRow("VP8 scaling bits ignored") << vp8 << vp8KeyFrame(0xC000 | 640, 0x4000 | 480) << true;
    QTest::newRow("H264 baseline 320x240") << h264 << h264Sps(66, 20, 15) << true;
    QTest::newRow("H264 baseline 4096x2304") << h264 << h264Sps(66, 256, 144) << true;
    QTest::newRow("H264 baseline 16368x16368") << h264 << h264Sps(66, 1023, 1023) << false;
    QTest::newRow("H264 baseline 4112x2304") << h264 << h264Sps(66, 257, 144) << false;
    // 200 units of two rows are 400 rows, and 120 x 400 = 48000 is too many. Read as 200 single
    // rows it would be 24000 and pass, so this row checks the doubling.
    QTest::newRow("H264 fields 1920x6400") << h264 << h264Sps(66, 120, 200, false) << false;
    QTest::newRow("H264 fields 1920x1088") << h264 << h264Sps(66, 120, 34, false) << true;
    QTest::newRow("H264 high with scaling list 1280x720") << h264 << h264Sps(100, 80, 45) << true;
    QTest::newRow("H264 high with scaling list 8192x8192") << h264 << h264Sps(100, 512, 512) << false;
    // Four bytes hold the NAL header, profile, flags and level; the size fields are not reached.
    QTest::newRow("H264 sequence parameter set cut short") << h264 << h264Sps(66, 20, 15).left(4) << false;
    // In a STAP-A with a slice after it.
    QByteArray stap("\x18", 1);
    const QByteArray big = h264Sps(66, 1023, 1023);
    // Each unit in the aggregate is preceded by its length in two bytes, high byte first.
    stap.append(char(big.size() >> 8)).append(char(big.size())).append(big);
    stap.append(char(0)).append(char(3)).append("\x65\x88\x84", 3);
    QTest::newRow("H264 STAP-A with 16368x16368") << h264 << stap << false;
}

void TalvioVideoLossTest::declaredPictureSize() {
    QFETCH(QString, codec);
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    const auto *description = findVideoCodec(codec.toStdString());
    const std::vector<PayloadView> views{
            {reinterpret_cast<const uint8_t *>(payload.constData()), static_cast<size_t>(payload.size())}};
    std::vector<uint8_t> stream;
    bool key = false;
    QCOMPARE(description->depacketize(views, stream, key), accepted);
    if (codec == QLatin1String("H264")) {
        int width = 0, height = 0;
        const bool read = h264SpsSize(reinterpret_cast<const uint8_t *>(payload.constData()),
                                      static_cast<size_t>(payload.size()), width, height);
        // The size is checked only for accepted rows; for the others h264SpsSize() is just called,
        // and may or may not find one.
        if (accepted) QVERIFY(read && videoSizeAllowed(width, height));
    }
    // The picture classes keep the same bound.
    QVERIFY(VideoFrame::create(VideoFrame::Format::I420, 4096, 2304));
    // 8192 is allowed as a side, but 512 x 512 macroblocks are too many, so the area limit applies
    // and create() gives null.
    QVERIFY(!VideoFrame::create(VideoFrame::Format::I420, 8192, 8192));
}

void TalvioVideoLossTest::screensFitTheLimit_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("4K: as it is") << QSize(3840, 2160) << QSize(3840, 2160);
    QTest::newRow("the largest picture: as it is") << QSize(4096, 2304) << QSize(4096, 2304);
    QTest::newRow("5K") << QSize(5120, 2880) << QSize(4096, 2304);
    QTest::newRow("8K") << QSize(7680, 4320) << QSize(4096, 2304);
    // Sizes count in whole macroblocks: 5762 x 1620 takes 361 x 102 = 36822 of the 36864. Scaling
    // by area alone would give about 5792 x 1629, which takes 362 x 102 = 36924.
    QTest::newRow("two 4K side by side") << QSize(7680, 2160) << QSize(5762, 1620);
    // 12000 comes down to 8192, and 600 with it to 409.6, which ends as 408. The area is nowhere
    // near its limit here.
    QTest::newRow("a wide strip: the side limit") << QSize(12000, 600) << QSize(8192, 408);
    QTest::newRow("portrait 5K") << QSize(2880, 5120) << QSize(2304, 4096);
}

void TalvioVideoLossTest::screensFitTheLimit() {
    // A captured screen too large for a picture is made smaller to fit, its proportions kept, never more than needed.
    QFETCH(QSize, screen);
    QFETCH(QSize, fitted);
    int width = 0, height = 0;
    fitVideoSizeLimit(screen.width(), screen.height(), width, height);
    QCOMPARE(QSize(width, height), fitted);
    QVERIFY(videoSizeAllowed(width, height));
    // Rounding shifts the proportions slightly, so they may differ by one percent: 5762 / 1620 is
    // 3.557 against 3.556 for the screen.
    QVERIFY(std::abs(double(width) / height - double(screen.width()) / screen.height()) < 0.01 * width / height);
}

void TalvioVideoLossTest::feedbackPackets() {
    // What we send of each feedback message reads back (sender 1, media source 2).
    auto read = [](const std::vector<uint8_t> &feedback) {
        // The feedback is appended to an ordinary report, making a compound packet, and read as
        // source 2 would read it.
        auto packet = buildRtcp(1, false, 0, 0, 0, 0, nullptr, "x");
        packet.insert(packet.end(), feedback.begin(), feedback.end());
        RtcpInfo info;
        const bool ok = parseRtcp(packet.data(), packet.size(), info, 2);
        return std::make_pair(ok, info);
    };
    QVERIFY(read(buildPli(1, 2)).second.pli);
    QVERIFY(!read(buildPli(1, 3)).second.pli); // for another source
    QVERIFY(read(buildFir(1, 2, 7)).second.fir);
    // One NACK entry names a packet and, by a 16-bit mask, the 16 after it. So 116 fits in the
    // entry of 100 while 117 needs a new one, and 0 follows 65535 across the wrap.
    const auto nack = read(buildNack(1, 2, {100, 101, 116, 117, 65535, 0}));
    QVERIFY(nack.first);
    QCOMPARE(std::vector<uint16_t>(nack.second.nacks.begin(), nack.second.nacks.end()),
             (std::vector<uint16_t>{100, 101, 116, 117, 65535, 0}));
    // A TMMBN carries the same words as the TMMBR it answers: read as one, it gives the bit rate back.
    auto tmmbn = buildTmmbn(1, 2, 256000, 40);
    // The low five bits of the first byte are the message format; version and padding above them
    // are kept.
    tmmbn[0] = static_cast<uint8_t>((tmmbn[0] & 0xE0) | 3); // as a TMMBR
    const auto tmmbr = read(tmmbn);
    QCOMPARE(tmmbr.second.tmmbrBps, uint64_t(256000));
    QCOMPARE(tmmbr.second.tmmbrOverhead, 40u);
    // REMB (the draft's application layer feedback): 1.5 Mbit/s.
    std::vector<uint8_t> remb = {0x8f, 206, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 'R', 'E', 'M', 'B', 1, 0, 0, 0, 0, 0, 0, 2};
    const uint64_t bps = 1500000;
    unsigned exponent = 0;
    // The mantissa has 18 bits, so the rate is halved until it fits: 1500000 becomes 187500 with
    // an exponent of 3.
    while ((bps >> exponent) > 0x3FFFF)
        ++exponent;
    const uint64_t mantissa = bps >> exponent;
    // Six bits of exponent share this byte with the top two of the mantissa: 3 and 187500
    // (0x2DC6C) give 0E DC 6C.
    remb[17] = static_cast<uint8_t>((exponent << 2) | (mantissa >> 16));
    remb[18] = static_cast<uint8_t>(mantissa >> 8);
    remb[19] = static_cast<uint8_t>(mantissa);
    const auto estimate = read(remb);
    QVERIFY(estimate.first);
    QCOMPARE(estimate.second.rembBps, mantissa << exponent);
    // A feedback message alone (reduced size) is read too; a cut one is refused.
    auto alone = buildPli(1, 2);
    RtcpInfo info;
    QVERIFY(parseRtcp(alone.data(), alone.size(), info, 2) && info.pli);
    // One byte less than the length in its header announces.
    alone.pop_back();
    QVERIFY(!parseRtcp(alone.data(), alone.size(), info, 2));
}

QTEST_GUILESS_MAIN(TalvioVideoLossTest)
void TalvioVideoLossTest::repeatedNacks() {
    // A NACK that lists two packets over and over gets each of them once, not once per mention.
    int rtpPort = 0, rtcpPort = 0;
    // The test plays the receiver itself with plain sockets, so that it can write a NACK no
    // session would send and count what comes back.
    const int rtp = talvio_test::loopbackUdpSocket(rtpPort);
    const int rtcp = talvio_test::loopbackUdpSocket(rtcpPort);
    QVERIFY(rtp >= 0 && rtcp >= 0);
    VideoSession sender;
    QVERIFY(sender.open("127.0.0.1"));
    std::string error;
    QVERIFY2(sender.start(videoSettings("VP8", rtpPort, rtcpPort, true), error), error.c_str());
    sender.setSource(createTestPatternSource(320, 240, 30));
    std::vector<uint16_t> seen;
    uint32_t ssrc = 0;
    QVERIFY(waitFor([&] {
        uint8_t buffer[2048];
        pollfd p{rtp, POLLIN, 0};
        // Takes what has arrived without waiting, so that control returns to waitFor() and its
        // time limit holds.
        while (::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::recv(rtp, buffer, sizeof buffer, 0);
            RtpHeader header;
            if (n > 0 && parseRtp(buffer, static_cast<size_t>(n), header)) {
                seen.push_back(header.sequence);
                // The sender's source id is learned from its packets; the NACK has to name it as
                // the media source.
                ssrc = header.ssrc;
            }
        }
        // Packets 0 and 18 are used below, so at least 19 are needed.
        return seen.size() >= 20;
    }));
    // More than 16 apart, so that each mention is a packet id of its own in the report, not a bit of a mask.
    std::vector<uint16_t> asked;
    for (int i = 0; i < 120; ++i) { // a report of under 1000 bytes
        asked.push_back(seen[0]);
        asked.push_back(seen[18]);
    }
    auto packet = buildRtcp(0x5eed, false, 0, 0, 0, 0, nullptr, "test");
    const auto nack = buildNack(0x5eed, ssrc, asked);
    packet.insert(packet.end(), nack.begin(), nack.end());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(sender.localPort() + 1));
    QVERIFY(::sendto(rtcp, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to) > 0);
    // The NACK having been counted does not mean that all its answers have gone out; the pause
    // after this gives surplus ones time to show up in the count.
    QVERIFY(waitFor([&] { return sender.videoStatistics().nackReceived > 0; }));
    QThread::msleep(100);
    // 240 mentions of two packets, two packets sent again.
    QCOMPARE(sender.videoStatistics().retransmitted, 2ull);
    sender.stop();
    ::close(rtp);
    ::close(rtcp);
}

#include "tst_talvio_video_loss.moc"
