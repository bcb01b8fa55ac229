// H.264 interoperation: the library's H.264 stream received by a GStreamer pipeline (gst-launch-1.0: udpsrc,
// rtph264depay, avdec_h264 or openh264dec, pngenc) started by the test. The test places the call itself with a few
// SIP requests over UDP whose offer points the video at the pipeline; the pictures the pipeline decodes show the
// library's colour bars.
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <poll.h>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

// Accepts every incoming call with video from inside the state callback, so the 200 goes out while
// the test is still iterating the core in request(). It keeps the call so that the test can read
// its state and negotiated parameters later; call stays null until the INVITE arrives.
struct AutoAnswer : CoreListener {
    std::shared_ptr<Call> call;
    void onCallStateChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &c, Call::State state,
                            const std::string &) override {
        if (state != Call::State::IncomingReceived) return;
        call = c;
        auto params = core->createCallParams(nullptr);
        params->enableVideo(true);
        c->acceptWithParams(params);
    }
};

// Expected red, green and blue of the seven bars from left to right, indexed by bar number.
constexpr int BarColours[7][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                  {255, 0, 255},   {255, 0, 0},   {0, 0, 255}};

// Whether GStreamer has the element.
bool hasElement(const QString &element) {
    // QProcess::execute returns a negative value when the program can't be started or crashes, so
    // a missing gst-inspect-1.0 also counts as a missing element.
    return QProcess::execute(QStringLiteral("gst-inspect-1.0"), {QStringLiteral("--exists"), element}) == 0;
}

} // namespace

class TalvioGstH264Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pipelineDecodesLibraryStream();

private:
    /// Sends a SIP request of the test's user agent to the core (iterated meanwhile) and returns the final answer.
    QByteArray request(const QByteArray &text, bool wait);

    // Holds the configuration, the database, the pipeline's log and the decoded pictures; the
    // directory is deleted with the test object.
    QTemporaryDir mDir;
    QString mFactory;
    QString mDecoder;
    std::shared_ptr<Core> mCore;
    // UDP socket of the test's own user agent, -1 until opened. mSipPort is filled in by
    // loopbackUdpSocket and goes into the Via, From and Contact headers.
    int mSip = -1, mSipPort = 0;
};

// A skip or failure here keeps the test function from running, but cleanupTestCase is still
// called, which is why that one checks mCore and mSip first. A missing gst-launch-1.0 skips the
// test, while an installation lacking a needed element fails it.
void TalvioGstH264Test::initTestCase() {
    QVERIFY(mDir.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")).isEmpty())
        QSKIP("gst-launch-1.0 is not installed (scripts/setup installs it)");
    mDecoder = hasElement(QStringLiteral("avdec_h264"))    ? QStringLiteral("avdec_h264")
               : hasElement(QStringLiteral("openh264dec")) ? QStringLiteral("openh264dec")
                                                           : QString();
    if (mDecoder.isEmpty() || !hasElement(QStringLiteral("rtph264depay")) || !hasElement(QStringLiteral("pngenc")))
        QFAIL("GStreamer is installed without an H.264 depayloader, decoder or PNG encoder (scripts/setup installs "
              "them)");
    mFactory = talvio_test::writeLoopbackFactory(mDir.path());
    QFile rc(mDir.filePath("core.rc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write(QStringLiteral("[storage]\nuri=%1\n[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\n"
                            "[video]\ndevice=TestPattern: Colour bars\n")
                     .arg(mDir.filePath("core.db"))
                     .toUtf8());
    // Closing flushes the buffered text, which must be on disk before createCore opens the file by
    // name.
    rc.close();
    mCore = Factory::get()->createCore(rc.fileName().toStdString(), mFactory.toStdString(), nullptr);
    QVERIFY(mCore && mCore->start() == 0);
    mSip = talvio_test::loopbackUdpSocket(mSipPort);
    QVERIFY(mSip >= 0);
}

void TalvioGstH264Test::cleanupTestCase() {
    if (mCore) mCore->stop();
    if (mSip >= 0) ::close(mSip);
}

// Returns an empty array at once when wait is false, and also when no final answer comes before
// the timeout. While waiting, provisional answers such as "SIP/2.0 180" are read and dropped.
QByteArray TalvioGstH264Test::request(const QByteArray &text, bool wait) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(mCore->getListeningPort(TransportType::Udp)));
    ::sendto(mSip, text.constData(), static_cast<size_t>(text.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    if (!wait) return {};
    QByteArray answer;
    iterateUntil(
            {mCore},
            [&] {
                pollfd p{mSip, POLLIN, 0};
                // The zero timeout makes poll return immediately, so the loop empties the socket
                // and hands control back to the core, which has to be iterated to produce the
                // answer.
                while (::poll(&p, 1, 0) > 0) {
                    char buffer[8192];
                    const ssize_t n = ::recv(mSip, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    const QByteArray message(buffer, static_cast<int>(n));
                    // A final answer (a request of the core, such as its BYE, is left alone).
                    if (message.startsWith("SIP/2.0 ") && !message.startsWith("SIP/2.0 1")) answer = message;
                }
                return !answer.isEmpty();
            },
            10000);
    return answer;
}

void TalvioGstH264Test::pipelineDecodesLibraryStream() {
    for (const auto &pt : mCore->getVideoPayloadTypes())
        pt->enable(pt->getMimeType() == "H264");
    auto answer = std::make_shared<AutoAnswer>();
    mCore->addListener(answer);
    // The pipeline: RTP H.264 on a port of 127.0.0.1, each decoded picture written as PNG (the last few kept).
    // The pipeline binds its port a while after it starts: one below the system's range, held until then.
    talvio_test::PortReservation videoReservation(1, true);
    QVERIFY(videoReservation.port());
    const int videoPort = videoReservation.port();
    int audioPort = 0;
    // The offer needs an audio port as well. This socket only keeps that port bound; nothing reads
    // the audio that arrives.
    const int audioSink = talvio_test::loopbackUdpSocket(audioPort);
    const QString frames = mDir.filePath("frames");
    QDir().mkpath(frames);
    // If a check below returns early, the destructor of this local object kills the running
    // pipeline.
    QProcess pipeline;
    pipeline.setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, error messages land in this file too, and it becomes the failure
    // message when no pictures appear.
    pipeline.setStandardOutputFile(mDir.filePath("gst.txt"));
    videoReservation.release();
    // RTP packets don't name their codec, so the caps state it; payload 98 and clock rate 90000
    // must match the SDP below. The single arg call fills only the lowest marker, %1, so %05d
    // reaches multifilesink unchanged and numbers the pictures.
    pipeline.start(QStringLiteral("gst-launch-1.0"),
                   {QStringLiteral("-q"), QStringLiteral("udpsrc"), QStringLiteral("address=127.0.0.1"),
                    QStringLiteral("port=%1").arg(videoPort),
                    QStringLiteral("caps=application/x-rtp,media=video,clock-rate=90000,encoding-name=H264,"
                                   "payload=98"),
                    QStringLiteral("!"), QStringLiteral("rtph264depay"), QStringLiteral("!"), mDecoder,
                    QStringLiteral("!"), QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"),
                    QStringLiteral("!"), QStringLiteral("multifilesink"),
                    QStringLiteral("location=%1/frame%05d.png").arg(frames), QStringLiteral("max-files=10")});
    QVERIFY(pipeline.waitForStarted(5000));
    qInfo("GStreamer decoder: %s", qPrintable(mDecoder));
    // waitForStarted only tells that the process runs, not that its port is open, and UDP packets
    // sent before that are lost.
    QThread::msleep(500); // udpsrc bound
    // The recvonly line follows the video m= line and so applies to video alone, which makes the
    // library's video direction SendOnly.
    const QByteArray sdp = QStringLiteral("v=0\r\n"
                                          "o=- 1 1 IN IP4 127.0.0.1\r\n"
                                          "s=-\r\n"
                                          "c=IN IP4 127.0.0.1\r\n"
                                          "t=0 0\r\n"
                                          "m=audio %1 RTP/AVP 0\r\n"
                                          "a=rtpmap:0 PCMU/8000\r\n"
                                          "m=video %2 RTP/AVP 98\r\n"
                                          "a=rtpmap:98 H264/90000\r\n"
                                          "a=fmtp:98 profile-level-id=42e01f;packetization-mode=1\r\n"
                                          "a=recvonly\r\n")
                                   .arg(audioPort)
                                   .arg(videoPort)
                                   .toUtf8();
    // One random number serves as From tag, Call-ID and part of the branch, so INVITE, ACK and BYE
    // belong to the same dialog.
    const QString tag = QString::number(QRandomGenerator::global()->generate());
    const QString target = QStringLiteral("sip:library@127.0.0.1:%1").arg(mCore->getListeningPort(TransportType::Udp));
    // Builds the start line and common headers without the closing blank line; callers append
    // Content-Length, the blank line and any body. toTag is empty for the INVITE, since the
    // library assigns that tag in its answer.
    auto headers = [&](const QString &method, int cseq, const QString &toTag) {
        return QStringLiteral("%1 %2 SIP/2.0\r\n"
                              "Via: SIP/2.0/UDP 127.0.0.1:%3;branch=z9hG4bK-%4-%5;rport\r\n"
                              "Max-Forwards: 70\r\n"
                              "From: <sip:gst@127.0.0.1:%3>;tag=g%4\r\n"
                              "To: <%2>%6\r\n"
                              "Call-ID: gst-%4@127.0.0.1\r\n"
                              "CSeq: %5 %1\r\n"
                              "Contact: <sip:gst@127.0.0.1:%3>\r\n")
                .arg(method, target)
                .arg(mSipPort)
                .arg(tag)
                .arg(cseq)
                .arg(toTag.isEmpty() ? QString() : ";tag=" + toTag)
                .toUtf8();
    };
    const QByteArray ok =
            request(headers(QStringLiteral("INVITE"), 1, {}) + "Content-Type: application/sdp\r\nContent-Length: " +
                            QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp,
                    true);
    QVERIFY2(ok.startsWith("SIP/2.0 200"), ok.constData());
    const auto toTag = QRegularExpression(QStringLiteral("\\nTo:[^\\r]*;tag=([^;\\r]+)")).match(QString::fromUtf8(ok));
    QVERIFY(toTag.hasMatch());
    // An ACK is never answered, so waiting would only run into the timeout. It repeats the
    // INVITE's CSeq number 1, while the BYE takes 2.
    request(headers(QStringLiteral("ACK"), 1, toTag.captured(1)) + "Content-Length: 0\r\n\r\n", false);
    QVERIFY(iterateUntil({mCore},
                         [&] { return answer->call && answer->call->getState() == Call::State::StreamsRunning; }));
    QCOMPARE(QString::fromStdString(answer->call->getCurrentParams()->getUsedVideoPayloadType()->getMimeType()),
             QStringLiteral("H264"));
    QCOMPARE(answer->call->getCurrentParams()->getVideoDirection(), MediaDirection::SendOnly);
    // Pictures decoded by the pipeline.
    QString last;
    const bool decoded = iterateUntil(
            {mCore},
            [&] {
                // Zero-padded numbers make name order the order of writing. With five files the
                // picture taken is index 3, the second newest.
                const auto files = QDir(frames).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
                if (files.size() < 5) return false;
                last = frames + "/" + files.at(files.size() - 2); // the newest may be half written
                return true;
            },
            15000);
    QFile log(mDir.filePath("gst.txt"));
    log.open(QIODevice::ReadOnly);
    QVERIFY2(decoded, log.readAll().constData());
    const QImage image(last);
    QCOMPARE(image.width(), 640);
    QCOMPARE(image.height(), 480);
    for (int bar = 0; bar < 7; ++bar) {
        // A bar is about 91 pixels wide, so adding 45 lands near its middle: x is 45 for bar 0,
        // 319 for bar 3 and 593 for bar 6.
        const QColor colour = image.pixelColor(640 * bar / 7 + 45, 160);
        const int *wanted = BarColours[bar];
        // Lossy coding and colour conversion shift the values, so each channel may differ by up to
        // 39: a 255 must come out as at least 216, a 0 as at most 39.
        QVERIFY2(std::abs(colour.red() - wanted[0]) < 40 && std::abs(colour.green() - wanted[1]) < 40 &&
                         std::abs(colour.blue() - wanted[2]) < 40,
                 qPrintable(QStringLiteral("bar %1 is %2").arg(bar).arg(colour.name())));
    }
    request(headers(QStringLiteral("BYE"), 2, toTag.captured(1)) + "Content-Length: 0\r\n\r\n", true);
    // The call has to be gone from the core before the pipeline that receives its video is
    // stopped.
    QVERIFY(iterateUntil({mCore}, [&] { return mCore->getCallsNb() == 0; }));
    pipeline.terminate();
    pipeline.waitForFinished(5000);
    ::close(audioSink);
}

QTEST_GUILESS_MAIN(TalvioGstH264Test)
#include "tst_talvio_gst_h264.moc"
