// Calls against SIPp scenarios through a kamailio proxy on 127.0.0.1: early media, a re-INVITE of the peer changing
// the codec, an INVITE challenged by the proxy, a REFER from a stranger refused, a BYE for an unknown dialog, stray
// REFERs while the core stops; and SIPp as the focus of a chat room, written by hand: its invitation taken and its
// conference notification read. SIPp's ports are held below the system's range for ports of its choosing until
// SIPp starts (its media port with the two above it, where it echoes video).
#include "common/KamailioRegistrar.hpp"
#include "talvio/SippTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/chat_room.hh"
#include "talvio/participant.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QtTest>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr const char *Password = "pw-for-tests";

// SIPp as the called party: 183 with a description (its RTP echoed back: early media), then 200, then the BYE.
QString earlyMediaScenario() {
    const QString answer = QStringLiteral("[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]SIPpTag01[call_number]\n"
                                          "[last_Call-ID:]\n[last_CSeq:]\n[last_Record-Route:]\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"early media\">\n"
                          "  <recv request=\"INVITE\" rrs=\"true\"/>\n") +
           sipp::send("SIP/2.0 183 Session Progress", answer, sipp::sdp({0}, 1), false) +
           "  <pause milliseconds=\"1500\"/>\n" + sipp::send("SIP/2.0 200 OK", answer, sipp::sdp({0}, 1), true) +
           "  <recv request=\"ACK\"/>\n  <recv request=\"BYE\" timeout=\"20000\"/>\n" +
           sipp::send("SIP/2.0 200 OK", "[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n", {},
                      false) +
           "</scenario>\n";
}

// SIPp calls alice with PCMU and PCMA, then moves to PCMA alone with a re-INVITE, then hangs up.
QString reinviteScenario() {
    auto inDialog = [](const QString &method, int cseq, const QString &sdp) {
        return sipp::send(method + " [next_url] SIP/2.0",
                          QStringLiteral("Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n[routes]\n"
                                         "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                                         "[last_To:]\nCall-ID: [call_id]\nCSeq: %1 %2\nMax-Forwards: 70\n")
                                  .arg(cseq)
                                  .arg(method),
                          sdp, method != "ACK");
    };
    const QString invite = sipp::send(
            "INVITE sip:alice@[remote_ip]:[remote_port] SIP/2.0",
            "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
            "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
            "To: <sip:alice@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\nMax-Forwards: 70\n",
            sipp::sdp({0, 8}, 1), true);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"re-INVITE\">\n") +
           invite +
           "  <recv response=\"100\" optional=\"true\"/>\n  <recv response=\"180\" optional=\"true\"/>\n"
           "  <recv response=\"200\" rrs=\"true\" timeout=\"20000\"/>\n" +
           inDialog("ACK", 1, {}) + "  <pause milliseconds=\"1000\"/>\n" + inDialog("INVITE", 2, sipp::sdp({8}, 2)) +
           "  <recv response=\"100\" optional=\"true\"/>\n  <recv response=\"200\" timeout=\"10000\"/>\n" +
           inDialog("ACK", 2, {}) + "  <pause milliseconds=\"1000\"/>\n" + inDialog("BYE", 3, {}) +
           "  <recv response=\"200\" timeout=\"10000\"/>\n</scenario>\n";
}

// One request of a stranger to alice, answered with the status. The stack may send the first NOTIFY of a REFER's
// implicit subscription ahead of the refusal; the stranger's side leaves it unanswered.
QString strangerScenario(const QString &method, const QString &status, const QString &extra) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="stranger">
  <send retrans="500"><![CDATA[
%1 sip:alice@[remote_ip]:[remote_port] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:stranger@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]
To: <sip:alice@[remote_ip]:[remote_port]>%3
Call-ID: [call_id]
CSeq: 1 %1
Contact: <sip:stranger@[local_ip]:[local_port]>
Max-Forwards: 70
%4Content-Length: 0

]]></send>
  <recv response="100" optional="true"/>
  <recv request="NOTIFY" optional="true"/>
  <recv response="%2" timeout="10000"/>
</scenario>
)")
            .arg(method, status, extra.startsWith("Refer-To") ? QString() : QStringLiteral(";tag=nosuchdialog"),
                 extra.isEmpty() ? QString() : extra + "\n");
}

// SIPp as a focus: it invites alice into its chat room (an INVITE with a focus Contact and the participants as a
// resource list), ends that session, then waits while alice subscribes (outOfCallFocusScenario).
QString focusScenario() {
    const QString from = QStringLiteral("From: <sip:room7@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n");
    const QString via = QStringLiteral("Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"focus\">\n"
                          "  <send retrans=\"500\"><![CDATA[\nINVITE sip:alice@[remote_ip]:[remote_port] SIP/2.0\n") +
           via + from +
           "To: <sip:alice@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 INVITE\n"
           "Contact: <sip:room7@[local_ip]:[local_port]>;isfocus\nSubject: Ops room\nMax-Forwards: 70\n"
           "Content-Type: application/resource-lists+xml\nContent-Disposition: recipient-list\n"
           "Content-Length: [len]\n\n<?xml version=\"1.0\"?><resource-lists "
           "xmlns=\"urn:ietf:params:xml:ns:resource-lists\"><list><entry "
           "uri=\"sip:alice@[remote_ip]:[remote_port]\"/><entry uri=\"sip:bob@example.org\"/></list>"
           "</resource-lists>\n]]></send>\n"
           "  <recv response=\"100\" optional=\"true\"/>\n  <recv response=\"200\" rrs=\"true\"/>\n"
           "  <send><![CDATA[\nACK [next_url] SIP/2.0\n" +
           via + "[routes]\n" + from + "[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\n" +
           "Content-Length: 0\n\n]]></send>\n  <send retrans=\"500\"><![CDATA[\nBYE [next_url] SIP/2.0\n" + via +
           "[routes]\n" + from + "[last_To:]\nCall-ID: [call_id]\nCSeq: 2 BYE\nMax-Forwards: 70\n" +
           "Content-Length: 0\n\n]]></send>\n  <recv response=\"200\"/>\n"
           "  <pause milliseconds=\"4000\"/>\n</scenario>\n";
}

// The focus's side of alice's subscription: accepted, then a full conference notification (its own way of writing
// the document: every element prefixed) naming bob as administrator and alice.
QString outOfCallFocusScenario() {
    return QStringLiteral(R"(<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="focus subscriptions">
  <recv request="SUBSCRIBE" rrs="true">
    <action><ereg regexp=".*" search_in="hdr" header="From:" check_it="true" assign_to="1"/></action>
  </recv>
  <send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:];tag=[pid]SIPpTagSub[call_number]
[last_Call-ID:]
[last_CSeq:]
Contact: <sip:room7@[local_ip]:[local_port]>
Expires: 600
Content-Length: 0

]]></send>
  <pause milliseconds="100"/>
  <send retrans="500"><![CDATA[
NOTIFY [next_url] SIP/2.0
Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
From: <sip:room7@[local_ip]:[local_port]>;tag=[pid]SIPpTagSub[call_number]
To:[$1]
Call-ID: [call_id]
CSeq: 1 NOTIFY
Contact: <sip:room7@[local_ip]:[local_port]>
Event: conference
Subscription-State: active;expires=600
Max-Forwards: 70
Content-Type: application/conference-info+xml
Content-Length: [len]

<ci:conference-info xmlns:ci="urn:ietf:params:xml:ns:conference-info" entity="sip:room7@[local_ip]:[local_port]" state="full" version="1">
 <ci:conference-description><ci:subject>Ops room</ci:subject></ci:conference-description>
 <ci:users>
  <ci:user entity="sip:bob@example.org" state="full"><ci:display-text>Bob</ci:display-text><ci:roles><ci:entry>participant</ci:entry><ci:entry>admin</ci:entry></ci:roles></ci:user>
  <ci:user entity="sip:alice@[remote_ip]:[remote_port]" state="full"><ci:roles><ci:entry>participant</ci:entry></ci:roles></ci:user>
 </ci:users>
</ci:conference-info>
]]></send>
  <recv response="200"/>
</scenario>
)");
}

// SIPp run with the scenario against the proxy while the core is iterated; returns its exit code (-1: not run).
int runSipp(const QString &scenarioPath, int proxyPort, int sippPort, int mediaPort, const std::shared_ptr<Core> &core,
            QString &output, const std::function<void()> &during = {}, const QString &outOfCall = {}) {
    sipp::Options options;
    options.remote = QStringLiteral("127.0.0.1:%1").arg(proxyPort);
    options.port = sippPort;
    options.mediaPort = mediaPort;
    if (!outOfCall.isEmpty()) options.extra << "-oocsf" << outOfCall;
    const sipp::Result result = sipp::run(scenarioPath, options, {core}, during, 30000);
    output = result.output;
    return result.code;
}

// SIPp as the called party that echoes the core's sound, takes the core's hold (answering recvonly), then the BYE.
QString heldByTheCoreScenario() {
    const QString answer = sipp::answerHeaders();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"held\">\n"
                          "  <recv request=\"INVITE\" rrs=\"true\"/>\n") +
           sipp::send("SIP/2.0 200 OK", answer, sipp::sdp({0}, 1), true) +
           "  <recv request=\"ACK\"/>\n  <recv request=\"INVITE\" timeout=\"20000\"/>\n" +
           sipp::send("SIP/2.0 200 OK", sipp::answerHeaders(false), sipp::sdp({0}, 2, QStringLiteral("recvonly")),
                      true) +
           "  <recv request=\"ACK\"/>\n  <recv request=\"BYE\" timeout=\"20000\"/>\n" +
           sipp::send("SIP/2.0 200 OK", "[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n", {},
                      false) +
           "</scenario>\n";
}

// SIPp as the called party whose answer sends one way only: "sendonly", the sound of the file from its own RTP stream
// and nothing of ours taken; "recvonly", our sound taken and nothing sent. Then the BYE.
QString oneWayPeerScenario(const QString &direction, const QString &soundFile) {
    const bool sends = direction == QLatin1String("sendonly");
    QString description = sipp::sdp({0}, 1, direction);
    if (sends) description.replace(QStringLiteral("[media_port]"), QStringLiteral("[rtpstream_audio_port]"));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"one way\">\n"
                          "  <recv request=\"INVITE\" rrs=\"true\"/>\n") +
           sipp::send("SIP/2.0 200 OK", sipp::answerHeaders(), description, true) +
           QStringLiteral("  <recv request=\"ACK\"/>\n") +
           (sends ? QStringLiteral("  <nop><action><exec rtp_stream=\"%1,1,0\"/></action></nop>\n").arg(soundFile)
                  : QString()) +
           QStringLiteral("  <recv request=\"BYE\" timeout=\"20000\"/>\n") +
           sipp::send("SIP/2.0 200 OK", "[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n", {},
                      false) +
           "</scenario>\n";
}

// What a call's listener heard of the peer's sound.
struct RemoteAudioRecorder : CallListener {
    std::vector<bool> changes;
    void onRemoteAudioChanged(const std::shared_ptr<Call> &, bool arriving) override { changes.push_back(arriving); }
};

} // namespace

class TalvioSippTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void earlyMediaThroughChallengingProxy();
    void peerChangesCodec();
    void strangersRefused_data();
    void strangersRefused();
    void chatRoomOfAnotherFocus();
    void strayRefersThenStop_data();
    void strayRefersThenStop();
    void silentPeerIsToldThenEnded();
    void heldCallIsNotSilence();
    void oneWayPeerSendsAsItSaid_data();
    void oneWayPeerSendsAsItSaid();

private:
    QString writeScenario(const QString &name, const QString &text);

    QTemporaryDir mDir;
    kamailio::KamailioProcess mProxy;
    int mProxyPort = 0;
    std::shared_ptr<Core> mCore;
    std::shared_ptr<sipp::States> mStates;
    int mRun = 0;
};

void TalvioSippTest::initTestCase() {
    if (!QFileInfo(sipp::Binary).isExecutable()) QFAIL("sipp is not installed (scripts/setup installs sip-tester)");
    if (!QFileInfo(kamailio::KamailioBinary).isExecutable()) QFAIL("kamailio is not installed");
    QVERIFY(mDir.isValid());
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    talvio_test::PortReservation reservation;
    mProxyPort = reservation.port();
    reservation.release();
    QString error;
    // New INVITEs of alice (the core) are challenged.
    sipp::ProxyOptions proxy;
    proxy.port = mProxyPort;
    proxy.challengedUser = QStringLiteral("alice");
    proxy.password = QString::fromLatin1(Password);
    QVERIFY2(mProxy.start(mDir.path(), sipp::proxyConfig(proxy), mProxyPort, error), qPrintable(error));
}

void TalvioSippTest::init() {
    ++mRun;
    QFile rc(mDir.filePath(QStringLiteral("alice%1.rc").arg(mRun)));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write(QStringLiteral("[storage]\nuri=%1\n").arg(mDir.filePath(QStringLiteral("alice%1.db").arg(mRun))).toUtf8());
    rc.close();
    mCore = Factory::get()->createCore(rc.fileName().toStdString(), mDir.filePath("factory").toStdString(), nullptr);
    mCore->setUserAgent("BrevanePBX", "sipp-tests");
    mStates = std::make_shared<sipp::States>();
    mCore->addListener(mStates);
    QCOMPARE(mCore->start(), 0);
    for (const auto &pt : mCore->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU" || pt->getMimeType() == "PCMA" ||
                   pt->getMimeType() == "telephone-event");
    mCore->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Password, "", "", "127.0.0.1"));
    auto params = mCore->createAccountParams();
    params->setIdentityAddress(
            mCore->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mProxyPort).toStdString()));
    params->setServerAddress(mCore->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(mProxyPort).toStdString()));
    auto account = mCore->createAccount(params);
    QCOMPARE(mCore->addAccount(account), 0);
    mCore->setDefaultAccount(account);
    QVERIFY(iterateUntil({mCore}, [&] { return account->getState() == RegistrationState::Ok; }));
}

void TalvioSippTest::cleanup() {
    if (mCore) mCore->stop();
    mCore.reset();
}

QString TalvioSippTest::writeScenario(const QString &name, const QString &text) {
    QFile file(mDir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return file.fileName();
}

void TalvioSippTest::earlyMediaThroughChallengingProxy() {
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    const QString scenario = writeScenario("early.xml", earlyMediaScenario());
    std::shared_ptr<Call> call;
    bool earlyPackets = false;
    int stage = 0;
    QString output;
    sippPort.release();
    mediaPort.release();
    const int code = runSipp(scenario, mProxyPort, sippPort.port(), mediaPort.port(), mCore, output, [&] {
        if (stage == 0) {
            // SIPp listens once started: the call goes out through the proxy, which challenges it first.
            QThread::msleep(300);
            call = mCore->invite(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(sippPort.port()).toStdString());
            stage = 1;
        } else if (stage == 1 && call && call->getState() == Call::State::OutgoingEarlyMedia) {
            // The echoed sound of the early media arrives before the answer.
            earlyPackets = earlyPackets || call->getAudioStats()->getPacketsReceived() > 5;
        } else if (stage == 1 && call && call->getState() == Call::State::StreamsRunning) {
            call->terminate();
            stage = 2;
        }
    });
    QVERIFY2(code == 0, qPrintable(output));
    QVERIFY(call);
    QVERIFY(mStates->saw(Call::State::OutgoingEarlyMedia));
    QVERIFY(earlyPackets);
    QVERIFY(mStates->saw(Call::State::StreamsRunning));
    QVERIFY(mProxy.log().contains("challenged INVITE of alice"));
}

void TalvioSippTest::peerChangesCodec() {
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    const QString scenario = writeScenario("reinvite.xml", reinviteScenario());
    std::shared_ptr<Call> call;
    QString firstCodec, lastCodec;
    QString output;
    sippPort.release();
    mediaPort.release();
    const int code = runSipp(scenario, mProxyPort, sippPort.port(), mediaPort.port(), mCore, output, [&] {
        if (!call && mCore->getCallsNb() == 1) {
            call = mCore->getCalls().front();
            call->accept();
        }
        if (call && call->getState() == Call::State::StreamsRunning &&
            call->getCurrentParams()->getUsedAudioPayloadType()) {
            lastCodec = QString::fromStdString(call->getCurrentParams()->getUsedAudioPayloadType()->getMimeType());
            if (firstCodec.isEmpty()) firstCodec = lastCodec;
        }
    });
    QVERIFY2(code == 0, qPrintable(output));
    QVERIFY(call);
    QCOMPARE(firstCodec, QStringLiteral("PCMU"));
    QCOMPARE(lastCodec, QStringLiteral("PCMA"));
    QVERIFY(mStates->saw(Call::State::UpdatedByRemote));
    QVERIFY(iterateUntil({mCore}, [&] { return call->getState() == Call::State::Released; }));
}

void TalvioSippTest::strangersRefused_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("extra");
    QTest::newRow("REFER outside any call") << "REFER"
                                            << "403"
                                            << "Refer-To: <sip:elsewhere@127.0.0.1:9>";
    QTest::newRow("BYE of an unknown dialog") << "BYE"
                                              << "481"
                                              << "";
}

void TalvioSippTest::strangersRefused() {
    QFETCH(QString, method);
    QFETCH(QString, status);
    QFETCH(QString, extra);
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    const QString scenario = writeScenario("stranger.xml", strangerScenario(method, status, extra));
    QString output;
    sippPort.release();
    mediaPort.release();
    QVERIFY2(runSipp(scenario, mProxyPort, sippPort.port(), mediaPort.port(), mCore, output) == 0, qPrintable(output));
    QCOMPARE(mCore->getCallsNb(), 0);
}

void TalvioSippTest::chatRoomOfAnotherFocus() {
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    const QString scenario = writeScenario("focus.xml", focusScenario());
    const QString subscriptions = writeScenario("focus-subscriptions.xml", outOfCallFocusScenario());
    QString output;
    sippPort.release();
    mediaPort.release();
    std::shared_ptr<ChatRoom> room;
    const int code = runSipp(
            scenario, mProxyPort, sippPort.port(), mediaPort.port(), mCore, output,
            [&] {
                const auto rooms = mCore->getChatRooms();
                if (!rooms.empty()) room = rooms.front();
            },
            subscriptions);
    QVERIFY2(code == 0, qPrintable(output));
    QVERIFY(room);
    QVERIFY(iterateUntil({mCore}, [&] { return room->getState() == ChatRoom::State::Created; }));
    QCOMPARE(room->getBackend(), ChatRoom::Backend::Server);
    QCOMPARE(room->getConferenceAddress()->getUsername(), std::string("room7"));
    QCOMPARE(room->getSubject(), std::string("Ops room"));
    QCOMPARE(room->getParticipants().size(), size_t(1));
    QCOMPARE(room->getParticipants().front()->getAddress()->asStringUriOnly(), std::string("sip:bob@example.org"));
    QVERIFY(room->getParticipants().front()->isAdmin());
    QVERIFY(!room->getMe()->isAdmin());
    QCOMPARE(mCore->getCallsNb(), 0); // a room's invitation makes no call
}

void TalvioSippTest::strayRefersThenStop_data() {
    QTest::addColumn<bool>("awaitAnswer");
    // Each row starts a core of its own (init) and stops it (cleanup). The fault was a race: several rounds.
    for (int round = 0; round < 8; ++round) {
        QTest::newRow(qPrintable(QStringLiteral("stopped at the first answer %1").arg(round))) << true;
        QTest::newRow(qPrintable(QStringLiteral("stopped before any answer %1").arg(round))) << false;
    }
}

// A burst of REFERs outside any call straight to alice's core, which is stopped while it still answers them. The
// stack sends the first NOTIFY of each REFER's subscription on its own, after handing us the REFER; a handle
// destroyed before that NOTIFY went out was left freed in the stack's list, and the stop read it (a crash).
void TalvioSippTest::strayRefersThenStop() {
    QFETCH(bool, awaitAnswer);
    const int port = mCore->getListeningPort(TransportType::Udp);
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    QVERIFY(sock >= 0);
    for (int n = 0; n < 20; ++n)
        talvio_test::sendToLoopback(sock, port,
                                    QStringLiteral("REFER sip:alice@127.0.0.1:%1 SIP/2.0\r\n"
                                                   "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-%3;rport\r\n"
                                                   "Max-Forwards: 70\r\n"
                                                   "From: <sip:stranger@127.0.0.1:%2>;tag=s%3\r\n"
                                                   "To: <sip:alice@127.0.0.1>\r\n"
                                                   "Call-ID: stray-%3@127.0.0.1\r\n"
                                                   "CSeq: 1 REFER\r\n"
                                                   "Contact: <sip:stranger@127.0.0.1:%2>\r\n"
                                                   "Refer-To: <sip:elsewhere@127.0.0.1:9>\r\n"
                                                   "Content-Length: 0\r\n\r\n")
                                            .arg(port)
                                            .arg(localPort)
                                            .arg(QRandomGenerator::global()->generate())
                                            .toUtf8());
    if (awaitAnswer) {
        QByteArray answer;
        QVERIFY(iterateUntil({mCore}, [&] { return talvio_test::receivedFinalAnswer(sock, answer); }));
        QVERIFY2(answer.startsWith("SIP/2.0 403 "), answer.constData());
    }
    ::close(sock);
    mCore->stop(); // the stranger never answers the NOTIFYs
    QCOMPARE(mCore->getCallsNb(), 0);
}

// A peer whose sound comes late, then stops while the call goes on ([rtp] no_rtp_notice 1 s, no_rtp_timeout 3 s here;
// 5 s and 30 s by default): the listeners are told the sound is missing, then there, then missing again; the
// statistics show what arrives (no bit rate, every packet lost) instead of the call's average; and the call ends with
// its reason, the peer getting a BYE.
void TalvioSippTest::silentPeerIsToldThenEnded() {
    mCore->getConfig()->setInt("rtp", "no_rtp_notice", 1);
    mCore->getConfig()->setInt("rtp", "no_rtp_timeout", 3);
    talvio_test::PortReservation sippPort(1, true), mediaPort(6, true);
    QFile sound(mDir.filePath("two-seconds.pcmu"));
    QVERIFY(sipp::writeSound(sound, 2));
    const QString scenario = writeScenario("silent.xml", sipp::silentPeerScenario(sound.fileName()));
    std::shared_ptr<Call> call;
    auto heard = std::make_shared<RemoteAudioRecorder>();
    float flowing = 0, silentRate = -1, silentLoss = -1;
    QElapsedTimer sinceMissing;
    qint64 endedAfterMissing = -1;
    sippPort.release();
    mediaPort.release();
    sipp::Options options;
    options.remote = QStringLiteral("127.0.0.1:%1").arg(mProxyPort);
    options.port = sippPort.port();
    options.mediaPort = mediaPort.port();
    options.rtpEcho = false;
    const sipp::Result result = sipp::run(
            scenario, options, {mCore},
            [&] {
                if (!call) {
                    QThread::msleep(300);
                    call = mCore->invite(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(sippPort.port()).toStdString());
                    if (call) call->addListener(heard);
                    return;
                }
                if (call->getState() == Call::State::StreamsRunning && !call->isRemoteAudioMissing())
                    flowing = std::max(flowing, call->getAudioStats()->getDownloadBandwidth());
                // The second time: the first is before SIPp's sound starts.
                if (call->isRemoteAudioMissing() && heard->changes.size() == 3 && silentRate < 0) {
                    silentRate = call->getAudioStats()->getDownloadBandwidth();
                    silentLoss = call->getAudioStats()->getReceiverLossRate();
                    sinceMissing.start();
                }
                if (endedAfterMissing < 0 && sinceMissing.isValid() && call->getState() == Call::State::Error)
                    endedAfterMissing = sinceMissing.elapsed();
            },
            30000);
    QVERIFY2(result.code == 0, qPrintable(result.output));
    QVERIFY(call);
    // The sound came at PCMU's rate (64 kbit/s of samples, with the packets' headers), then stopped.
    QVERIFY2(flowing > 50, qPrintable(QString::number(flowing)));
    QCOMPARE(heard->changes, (std::vector<bool>{false, true, false}));
    QVERIFY2(silentRate >= 0 && silentRate < 1, qPrintable(QString::number(silentRate)));
    QCOMPARE(silentLoss, 100.0f);
    // Ended two seconds after the notice (three without sound), by the core: the BYE went to the peer.
    QVERIFY2(endedAfterMissing >= 1500 && endedAfterMissing < 5000, qPrintable(QString::number(endedAfterMissing)));
    QCOMPARE(call->getReason(), Reason::MediaTimeout);
    QCOMPARE(result.receivedRequests(QStringLiteral("BYE")).size(), size_t(1));
    QVERIFY(iterateUntil({mCore}, [&] { return call->getState() == Call::State::Released; }));
    QCOMPARE(call->getCallLog()->getStatus(), Call::Status::Success);
}

// A call the core holds receives nothing, as it asked: that silence is neither told nor ends the call.
void TalvioSippTest::heldCallIsNotSilence() {
    mCore->getConfig()->setInt("rtp", "no_rtp_notice", 1);
    mCore->getConfig()->setInt("rtp", "no_rtp_timeout", 2);
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    const QString scenario = writeScenario("held.xml", heldByTheCoreScenario());
    std::shared_ptr<Call> call;
    auto heard = std::make_shared<RemoteAudioRecorder>();
    QElapsedTimer held;
    QString output;
    sippPort.release();
    mediaPort.release();
    const int code = runSipp(scenario, mProxyPort, sippPort.port(), mediaPort.port(), mCore, output, [&] {
        if (!call) {
            QThread::msleep(300);
            call = mCore->invite(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(sippPort.port()).toStdString());
            if (call) call->addListener(heard);
        } else if (!held.isValid() && call->getState() == Call::State::StreamsRunning &&
                   call->getAudioStats()->getPacketsReceived() > 20) {
            call->pause();
            held.start();
        } else if (held.isValid() && held.elapsed() > 4000 && call->getState() == Call::State::Paused) {
            call->terminate();
        }
    });
    QVERIFY2(code == 0, qPrintable(output));
    QVERIFY(call);
    QVERIFY(mStates->saw(Call::State::Paused));
    QVERIFY(heard->changes.empty());
    QCOMPARE(call->getReason(), Reason::None);
    QVERIFY(iterateUntil({mCore}, [&] { return call->getState() == Call::State::Released; }));
}

// A peer whose answer takes only our sound (recvonly) gets it and, sending nothing as it said, is neither told silent
// nor ended; one whose answer only sends (sendonly) is heard and gets nothing of ours.
void TalvioSippTest::oneWayPeerSendsAsItSaid_data() {
    QTest::addColumn<QString>("direction");
    QTest::newRow("peer receives only") << QStringLiteral("recvonly");
    QTest::newRow("peer sends only") << QStringLiteral("sendonly");
}

void TalvioSippTest::oneWayPeerSendsAsItSaid() {
    QFETCH(QString, direction);
    const bool peerSends = direction == QLatin1String("sendonly");
    mCore->getConfig()->setInt("rtp", "no_rtp_notice", 1);
    mCore->getConfig()->setInt("rtp", "no_rtp_timeout", 2);
    talvio_test::PortReservation sippPort(1, true), mediaPort(6, true);
    QFile sound(mDir.filePath("eight-seconds.pcmu"));
    QVERIFY(sipp::writeSound(sound, 8));
    const QString scenario = writeScenario("one-way.xml", oneWayPeerScenario(direction, sound.fileName()));
    std::shared_ptr<Call> call;
    auto heard = std::make_shared<RemoteAudioRecorder>();
    QElapsedTimer running;
    unsigned long long sent = 0, received = 0;
    bool ended = false;
    sippPort.release();
    mediaPort.release();
    sipp::Options options;
    options.remote = QStringLiteral("127.0.0.1:%1").arg(mProxyPort);
    options.port = sippPort.port();
    options.mediaPort = mediaPort.port();
    options.rtpEcho = false;
    const sipp::Result result = sipp::run(
            scenario, options, {mCore},
            [&] {
                if (!call) {
                    QThread::msleep(300);
                    call = mCore->invite(QStringLiteral("sip:sipp@127.0.0.1:%1").arg(sippPort.port()).toStdString());
                    if (call) call->addListener(heard);
                    return;
                }
                if (call->getState() != Call::State::StreamsRunning) return;
                if (!running.isValid()) running.start();
                sent = call->getAudioStats()->getPacketsSent();
                received = call->getAudioStats()->getPacketsReceived();
                // Twice the time-out, the peer's way of sending judged over it.
                if (running.elapsed() > 4000 && !ended) ended = call->terminate() == 0;
            },
            30000);
    QVERIFY2(result.code == 0, qPrintable(result.output));
    QVERIFY(call);
    QVERIFY(heard->changes.empty());
    QCOMPARE(call->getReason(), Reason::None);
    if (peerSends) {
        QVERIFY2(received > 100, qPrintable(QString::number(received)));
        QCOMPARE(sent, 0ull);
    } else {
        QVERIFY2(sent > 100, qPrintable(QString::number(sent)));
        QCOMPARE(received, 0ull);
    }
    QVERIFY(iterateUntil({mCore}, [&] { return call->getState() == Call::State::Released; }));
}

QTEST_GUILESS_MAIN(TalvioSippTest)
#include "tst_talvio_sipp.moc"
