// The SIP core against SIPp behaving as PBXes and carriers do, one row per behaviour: SIPp answers the core's calls or
// calls it, directly over UDP or TCP, or through a kamailio proxy of several UDP workers (also reached over TLS, which
// SIPp here does not speak). Each row's scenario checks what the core sent (SIPp fails on a missing or unexpected
// message, and on a header or body that does not match); the row then checks the call states the core reached and
// what its trace of messages shows. The rows run as several test programs at once (tests.cmake), each core stopped
// at the row's end; the sanitizer build finds any leak at the program's exit.
#include "common/TestCertificates.hpp"
#include "features/calls/call_private.hh"
#include "talvio/SippTestSupport.hpp"
#include "talvio/call_params.hh"
#include "talvio/call_stats.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/message_waiting.hh"
#include "talvio/payload_type.hh"
#include "talvio/talvio.hh"

#include <QtTest>
#include <map>

using namespace talvio;
using talvio_test::iterateUntil;

namespace {

constexpr const char *Password = "pw-for-tests";

enum class Transport { Udp, Tcp, Tls };
// Who the core's SIP goes to: SIPp itself, or the proxy (registered there as alice).
enum class Path { Direct, Proxy };

QString transportName(Transport t) { return t == Transport::Udp ? "udp" : t == Transport::Tcp ? "tcp" : "tls"; }

// ------------------------------------------------------------------------------------------------------------
// Scenario pieces (sipp:: holds the message builders)

using sipp::answerHeaders;
using sipp::bodyCheck;
using sipp::calleeInDialog;
using sipp::callerInDialog;
using sipp::headerCheck;
using sipp::receive;
using sipp::send;

const QString Ok = QStringLiteral("SIP/2.0 200 OK");

QString pause(int ms) { return QStringLiteral("  <pause milliseconds=\"%1\"/>\n").arg(ms); }

// SIPp's answer to a request it received, without a body.
QString reply(const QString &statusLine, bool tagged = false, const QString &extra = {}) {
    return send(statusLine, answerHeaders(tagged) + extra, {}, false);
}

// The core's in-dialog request received and answered 200 (with the description when one is given).
QString answerRequest(const QString &method, const QString &checks = {}, const QString &answerSdp = {}) {
    return receive(QStringLiteral("request=\"%1\" timeout=\"15000\"").arg(method), checks) +
           send(Ok, answerHeaders(false), answerSdp, false) +
           (method == "INVITE" ? receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) : QString());
}

// SIPp answers the core's INVITE: ringing, then 200 with its description (PCMU), then the ACK.
QString answerInvite(const QString &inviteChecks = {}, const QString &ringing = "  <!-- no ringing -->\n") {
    return sipp::receiveInvite(inviteChecks) + ringing + send(Ok, answerHeaders(), sipp::sdp({0}, 1), true) +
           receive(QStringLiteral("request=\"ACK\" timeout=\"5000\""));
}

QString ringing() { return send(QStringLiteral("SIP/2.0 180 Ringing"), answerHeaders(), {}, false); }

// SIPp, having answered, hangs up / waits for the core to hang up.
QString calleeHangsUp(int cseq) {
    return send(QStringLiteral("BYE [next_url] SIP/2.0"), calleeInDialog("BYE", cseq), {}, true) +
           receive(QStringLiteral("response=\"200\" timeout=\"10000\""));
}
QString awaitBye() { return answerRequest("BYE"); }

// A request of SIPp outside any dialog to alice (the core, or alice through the proxy), CSeq 1, with the headers and
// the body of the type.
QString sippRequest(const QString &method, const QString &extraHeaders, const QString &body,
                    const QString &type = "application/sdp") {
    return send(QStringLiteral("%1 sip:alice@[remote_ip]:[remote_port];transport=[transport] SIP/2.0").arg(method),
                QStringLiteral("Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                               "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                               "To: <sip:alice@[remote_ip]:[remote_port]>\nCall-ID: [call_id]\nCSeq: 1 %1\n"
                               "Max-Forwards: 70\n")
                                .arg(method) +
                        extraHeaders,
                body, true, type);
}

// SIPp calls alice with the headers and the body of the type; the core's answers up to its 200 are received, the ACK
// sent.
QString sippInvites(const QString &extraHeaders, const QString &body, const QString &type = "application/sdp",
                    const QString &answerChecks = {}, const QString &ackBody = {}) {
    return sippRequest("INVITE", extraHeaders, body, type) +
           receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
           receive(QStringLiteral("response=\"180\" optional=\"true\"")) + sipp::receiveAnswer(200, answerChecks) +
           send(QStringLiteral("ACK [next_url] SIP/2.0"), callerInDialog("ACK", 1), ackBody, false);
}

// SIPp, having called, sends a request in the dialog and receives its 200 (a re-INVITE's ACK sent).
QString callerRequest(const QString &method, int cseq, const QString &body = {}, const QString &checks = {},
                      const QString &type = "application/sdp") {
    QString steps =
            send(QStringLiteral("%1 [next_url] SIP/2.0").arg(method), callerInDialog(method, cseq), body, true, type) +
            receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
            receive(QStringLiteral("response=\"200\" timeout=\"10000\""), checks);
    if (method == "INVITE")
        steps += send(QStringLiteral("ACK [next_url] SIP/2.0"), callerInDialog("ACK", cseq), {}, false);
    return steps;
}

// SIPp's ACK of the refusal it just received of its re-INVITE (the INVITE's branch, from the refusal's Via).
QString ackRefusal(int cseq) {
    return send(QStringLiteral("ACK [next_url] SIP/2.0"),
                QStringLiteral("[last_Via:]\n[routes]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\nCSeq: %1 ACK\n"
                               "Max-Forwards: 70\n")
                        .arg(cseq),
                {}, false);
}

// A request of SIPp outside any dialog to alice, and the final answer expected from the core.
QString outOfDialog(const QString &method, const QString &extraHeaders, const QString &body, const QString &type,
                    int status, const QString &answerChecks = {}) {
    return sippRequest(method, extraHeaders, body, type) +
           receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
           receive(QStringLiteral("response=\"%1\" timeout=\"10000\"").arg(status), answerChecks);
}

// A request of the core's kept (its Via, From, To and CSeq) so that SIPp can answer it after other messages.
QString keepRequest(const QString &prefix) {
    QString out;
    for (const QString &header : {"Via", "From", "To", "CSeq"})
        out += QStringLiteral("      <ereg regexp=\".*\" search_in=\"hdr\" header=\"%1:\" assign_to=\"%2%1\"/>\n")
                       .arg(header, prefix);
    return out;
}
// SIPp's answer to the request kept under the prefix, with the body (a description) when one is given; tagged: the
// To gets SIPp's tag (the answer to the INVITE that makes the dialog).
QString answerKept(const QString &prefix, const QString &statusLine, const QString &sdp = {}, bool tagged = false) {
    return send(statusLine,
                QStringLiteral("Via:[$%1Via]\nFrom:[$%1From]\nTo:[$%1To]%2\nCall-ID: [call_id]\nCSeq:[$%1CSeq]\n")
                        .arg(prefix, tagged ? QStringLiteral(";tag=[pid]SIPpTag01[call_number]") : QString()),
                sdp, false);
}

// ------------------------------------------------------------------------------------------------------------
// A row

struct Run;
using Step = std::function<void(Run &)>;

struct Run {
    std::shared_ptr<Core> core;
    std::shared_ptr<sipp::States> states;
    std::shared_ptr<Call> call;
    Transport transport = Transport::Udp;
    Path path = Path::Direct;
    int sippPort = 0;
    int mediaPort = 0;
    int proxyPort = 0;
    int stage = 0;
    QElapsedTimer clock;
    std::map<QString, qint64> marks; // what happened when (ms since the start of SIPp)
    std::string digits;              // DTMF the core received
    std::vector<std::shared_ptr<ChatMessage>> received, sent;
    int rtpSocket = -1; // the test's own RTP sender, when a row has one
    sipp::Result result;

    Run() = default;
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    ~Run() {
        if (rtpSocket >= 0) ::close(rtpSocket);
    }

    // SIPp's address for the core: sip:<user>@127.0.0.1:<port> with the transport.
    std::string sippUri(const QString &user = "sipp") const {
        QString uri = QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(sippPort);
        if (transport == Transport::Tcp) uri += ";transport=tcp";
        return uri.toStdString();
    }
    void mark(const QString &what) {
        if (!marks.count(what)) marks[what] = clock.elapsed();
    }
    bool marked(const QString &what) const { return marks.count(what) != 0; }
    Call::State state() const { return call ? call->getState() : Call::State::Idle; }
    // The core's first call (one SIPp placed), once it exists.
    std::shared_ptr<Call> incoming() {
        if (!call && core->getCallsNb() > 0) call = core->getCalls().front();
        return call;
    }
};

// Whether SIPp listens on its port yet: its TCP port when it speaks TCP, else its UDP port, is taken.
bool sippListening(int port, Transport transport) {
    const int type = transport == Transport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
    const int sock = ::socket(AF_INET, type, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool taken = ::bind(sock, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0;
    ::close(sock);
    return taken;
}

// The core places its call to SIPp once SIPp listens.
void placeCall(Run &run) {
    if (run.call || run.stage != 0 || !sippListening(run.sippPort, run.transport)) return;
    run.call = run.core->invite(run.sippUri());
    run.stage = 1;
}

// The core places its call, and hangs up once its streams run.
void callAndHangUp(Run &run) {
    placeCall(run);
    if (run.stage == 1 && run.state() == Call::State::StreamsRunning) {
        run.call->terminate();
        run.stage = 2;
    }
}

// An account of alice at SIPp, registering there or not, and with SIPp as its mailbox server or not: the core's
// requests go out as alice.
std::shared_ptr<Account> addAccountAtSipp(Run &run, bool registers, bool mailbox) {
    auto params = run.core->createAccountParams();
    params->setIdentityAddress(run.core->createAddress(run.sippUri("alice")));
    params->setServerAddress(run.core->createAddress(QStringLiteral("sip:127.0.0.1:%1;transport=%2")
                                                             .arg(run.sippPort)
                                                             .arg(run.transport == Transport::Tcp ? "tcp" : "udp")
                                                             .toStdString()));
    params->enableRegister(registers);
    if (mailbox) params->setMwiServerAddress(run.core->createAddress(run.sippUri("alice")));
    auto account = run.core->createAccount(params);
    run.core->addAccount(account);
    return account;
}

// The call SIPp placed is answered as soon as it rings.
void acceptIncoming(Run &run) {
    if (run.incoming() && run.call->getState() == Call::State::IncomingReceived) run.call->accept();
}

// What a row does: the core's side of the call at each step while SIPp runs, and its checks once SIPp has ended
// (QVERIFY inside; a failed check fails the row).
struct Case {
    QString name;
    Transport transport = Transport::Udp;
    Path path = Path::Direct;
    // Whether the core starts registered as alice at the proxy (rows whose account is at SIPp make it themselves).
    bool proxyAccount = false;
    QString scenario;
    Step drive;
    Step check;
    QStringList sippArguments; // more of SIPp's options
    bool rtpEcho = true;       // SIPp sends the RTP it receives back
    QString outOfCallScenario; // SIPp's scenario for the core's requests outside its call
};

QString codecOf(const std::shared_ptr<Call> &call) {
    auto pt = call ? call->getCurrentParams()->getUsedAudioPayloadType() : nullptr;
    return pt ? QString::fromStdString(pt->getMimeType()) : QString();
}

// Whether the listener saw the states in this order (others between them).
bool sawInOrder(const sipp::States &states, const std::vector<Call::State> &wanted) {
    size_t next = 0;
    for (auto s : states.states)
        if (next < wanted.size() && s == wanted[next]) ++next;
    return next == wanted.size();
}

// The states the listener saw, for a failure's message.
QByteArray statesSeen(const sipp::States &states) {
    QStringList seen;
    for (auto s : states.states)
        seen << QString::number(int(s));
    return ("states seen: " + seen.join(' ')).toLatin1();
}

// ------------------------------------------------------------------------------------------------------------
// The rows

// SIPp, having answered, sends a re-INVITE with the description, and acknowledges the core's 200 (checked).
QString peerReinvite(int cseq, const QString &offer, const QString &answerChecks) {
    return send(QStringLiteral("INVITE [next_url] SIP/2.0"), calleeInDialog("INVITE", cseq), offer, true) +
           receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
           receive(QStringLiteral("response=\"200\" timeout=\"10000\""), answerChecks) +
           send(QStringLiteral("ACK [next_url] SIP/2.0"), calleeInDialog("ACK", cseq), {}, false);
}

// A call whose 200 overtakes its 180, then the core's hold and resume, the peer's hold, resume, re-INVITE and UPDATE,
// and a BYE from either side: the answer is acknowledged (and so is each later one), the call comes up and goes
// through all of it.
Case overtakenRinging(const QString &name, Transport transport, Path path, bool peerHangsUp) {
    Case c;
    c.name = name;
    c.transport = transport;
    c.path = path;
    c.proxyAccount = path == Path::Proxy;
    // SIPp's answer goes once (a repeat would wait for its ACK), the 180 right behind it.
    c.scenario =
            sipp::receiveInvite() + send(Ok, answerHeaders(), sipp::sdp({0, 8}, 1), false) + ringing() +
            receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
            answerRequest("INVITE", bodyCheck("a=sendonly"), sipp::sdp({0, 8}, 2, "recvonly")) +
            answerRequest("INVITE", bodyCheck("a=sendrecv"), sipp::sdp({0, 8}, 3)) + pause(300) +
            peerReinvite(1, sipp::sdp({0, 8}, 4, "sendonly"), bodyCheck("a=(recvonly|inactive)")) + pause(300) +
            peerReinvite(2, sipp::sdp({0, 8}, 5), bodyCheck("a=sendrecv")) + pause(300) +
            peerReinvite(3, sipp::sdp({8}, 6), bodyCheck("PCMA")) + pause(300) +
            send(QStringLiteral("UPDATE [next_url] SIP/2.0"), calleeInDialog("UPDATE", 4), sipp::sdp({0}, 7), true) +
            receive(QStringLiteral("response=\"200\" timeout=\"10000\""), bodyCheck("PCMU")) +
            (peerHangsUp ? pause(300) + calleeHangsUp(5) : awaitBye());
    c.drive = [peerHangsUp](Run &run) {
        placeCall(run);
        const auto s = run.state();
        // Until the answer, the core takes the stack's events only every 100 ms: the 180 that SIPp sends right behind
        // its 200 reaches the stack before the core's ACK, as when a proxy's two workers deliver them in that order
        // (and SIPp, which fails on a message that comes between two of its sends, has sent both by then).
        if (s == Call::State::OutgoingInit || s == Call::State::OutgoingProgress || s == Call::State::OutgoingRinging)
            QThread::msleep(100);
        if (run.stage == 1 && s == Call::State::StreamsRunning) {
            run.call->pause();
            run.stage = 2;
        } else if (run.stage == 2 && s == Call::State::Paused) {
            run.call->resume();
            run.stage = 3;
        } else if (run.stage == 3 && s == Call::State::StreamsRunning &&
                   std::count(run.states->states.begin(), run.states->states.end(), Call::State::UpdatedByRemote) ==
                           2) {
            // The peer's re-INVITE (to PCMA) and its UPDATE (back to PCMU) are taken: SIPp checked the answers.
            run.stage = 4;
            if (!peerHangsUp) run.call->terminate();
        }
    };
    c.check = [](Run &run) {
        QVERIFY(run.call);
        QVERIFY2(sawInOrder(*run.states, {Call::State::Connected, Call::State::StreamsRunning, Call::State::Pausing,
                                          Call::State::Paused, Call::State::Resuming, Call::State::StreamsRunning,
                                          Call::State::PausedByRemote, Call::State::StreamsRunning,
                                          Call::State::UpdatedByRemote, Call::State::StreamsRunning, Call::State::End}),
                 statesSeen(*run.states).constData());
        QCOMPARE(run.stage, 4);
        QCOMPARE(codecOf(run.call), QStringLiteral("PCMU"));
        QVERIFY(iterateUntil({run.core}, [&] { return run.call->getState() == Call::State::Released; }));
    };
    return c;
}

// The answer's repeats: SIPp sends its 200 five times, each repeat after the ACK of the one before: each is
// acknowledged again.
Case repeatedAnswer() {
    Case c;
    c.name = "200 repeated five times";
    // Each repeat is the INVITE's answer again (its headers kept). The ACKs of the repeats are the first one again,
    // which SIPp takes as repeats of what it already received: they are counted in its trace, not awaited.
    QString steps = sipp::receiveInvite(keepRequest("invite")) + ringing() +
                    answerKept("invite", Ok, sipp::sdp({0}, 1), true) +
                    receive(QStringLiteral("request=\"ACK\" timeout=\"5000\""));
    for (int i = 0; i < 4; ++i)
        steps += pause(300) + answerKept("invite", Ok, sipp::sdp({0}, 1), true);
    c.scenario = steps + pause(500) + calleeHangsUp(1);
    c.sippArguments = {"-pause_msg_ign"};
    c.drive = placeCall;
    c.check = [](Run &run) {
        QCOMPARE(int(run.result.receivedRequests("ACK").size()), 5);
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
    };
    return c;
}

// Early media whose description the answer changes (183 with PCMU, 200 with PCMA): the call plays the early media,
// then moves to the answer's.
Case earlyMediaChangedAnswer() {
    Case c;
    c.name = "early media with a changed answer";
    c.scenario = sipp::receiveInvite() +
                 send(QStringLiteral("SIP/2.0 183 Session Progress"), answerHeaders(), sipp::sdp({0}, 1), false) +
                 pause(800) + send(Ok, answerHeaders(), sipp::sdp({8}, 2), true) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) + awaitBye();
    c.drive = [](Run &run) {
        placeCall(run);
        if (run.stage == 1 && run.state() == Call::State::StreamsRunning && codecOf(run.call) == "PCMA") {
            run.call->terminate();
            run.stage = 2;
        }
    };
    c.check = [](Run &run) {
        // Early media is a state of its own only once the 183's description plays.
        QVERIFY2(sawInOrder(*run.states,
                            {Call::State::OutgoingEarlyMedia, Call::State::Connected, Call::State::StreamsRunning}),
                 statesSeen(*run.states).constData());
        QCOMPARE(run.stage, 2);
    };
    return c;
}

// Reliable provisional answers: SIPp's 180 requires 100rel (the core PRACKs it); SIPp's INVITE requires 100rel (the
// core's 180 is reliable, and SIPp PRACKs it).
Case reliableProvisionalIn() {
    Case c;
    c.name = "reliable provisional answer to the core";
    // The 200 of the INVITE needs the INVITE's headers: kept when it came.
    c.scenario =
            sipp::receiveInvite(headerCheck("Supported:", "100rel") + keepRequest("invite")) +
            send(QStringLiteral("SIP/2.0 180 Ringing"), answerHeaders() + "Require: 100rel\nRSeq: 1\n", {}, true) +
            receive(QStringLiteral("request=\"PRACK\" timeout=\"5000\""), headerCheck("RAck:", "^ *1 [0-9]+ INVITE")) +
            send(Ok, answerHeaders(false), {}, false) + answerKept("invite", Ok, sipp::sdp({0}, 1), true) +
            receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) + awaitBye();
    c.drive = callAndHangUp;
    c.check = [](Run &run) {
        QVERIFY(run.states->saw(Call::State::OutgoingRinging));
        QCOMPARE(run.stage, 2);
    };
    return c;
}

Case reliableProvisionalOut() {
    Case c;
    c.name = "reliable provisional answer from the core";
    c.scenario = sippRequest("INVITE", "Require: 100rel\nSupported: 100rel\n", sipp::sdp({0}, 1)) +
                 receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
                 sipp::receiveAnswer(180, headerCheck("Require:", "100rel") + headerCheck("RSeq:", "[0-9]+") +
                                                  "      <ereg regexp=\"[0-9]+\" search_in=\"hdr\" header=\"RSeq:\" "
                                                  "assign_to=\"rseq\"/>\n") +
                 send(QStringLiteral("PRACK [next_url] SIP/2.0"),
                      callerInDialog("PRACK", 2) + "RAck: [$rseq] 1 INVITE\n", {}, true) +
                 receive(QStringLiteral("response=\"200\" timeout=\"5000\"")) + sipp::receiveAnswer(200) +
                 send(QStringLiteral("ACK [next_url] SIP/2.0"), callerInDialog("ACK", 1), {}, false) + pause(500) +
                 callerRequest("BYE", 3);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.call);
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
        QVERIFY(!run.result.receivedAnswers(180).empty());
    };
    return c;
}

// A refusal of the core's call (busy, declined, a server's failure): the call fails at once with the status's reason
// and its text, and nothing is sent again (SIPp's pause after the ACK would fail on another INVITE). The stack's own
// resend after a Retry-After is off: with it, the call waited in OutgoingProgress and went out again.
Case refusal(const QString &name, const QString &statusLine, const QString &extra, Reason reason) {
    Case c;
    c.name = name;
    c.scenario = sipp::receiveInvite() + reply(QStringLiteral("SIP/2.0 100 Trying")) + reply(statusLine, true, extra) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) + pause(2500);
    c.drive = [](Run &run) {
        placeCall(run);
        if (run.states->saw(Call::State::Error)) run.mark("error");
    };
    const std::string text = statusLine.mid(8).toStdString();
    c.check = [reason, text](Run &run) {
        QVERIFY(run.call);
        QVERIFY(run.marked("error")); // while SIPp still waited
        QCOMPARE(run.states->messageOf(Call::State::Error), text);
        QCOMPARE(int(run.call->getReason()), int(reason));
        QCOMPARE(int(run.result.receivedRequests("INVITE").size()), 1);
    };
    return c;
}

// SIPp redirects the call (302) to another of its users: the stack follows the Contact.
Case redirect() {
    Case c;
    c.name = "redirect";
    c.scenario = sipp::receiveInvite() +
                 reply(QStringLiteral("SIP/2.0 302 Moved Temporarily"), true,
                       QStringLiteral("Contact: <sip:moved@[local_ip]:[local_port];transport=[transport]>\n")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) + answerInvite({}, ringing()) + awaitBye();
    c.drive = callAndHangUp;
    c.check = [](Run &run) {
        const auto invites = run.result.receivedRequests("INVITE");
        QCOMPARE(int(invites.size()), 2);
        QVERIFY2(invites[1].firstLine().startsWith("INVITE sip:moved@"), qPrintable(invites[1].firstLine()));
        QCOMPARE(run.stage, 2);
    };
    return c;
}

// A proxy's challenge (407) and then the called party's (401): the third INVITE answers both.
Case twoChallenges() {
    Case c;
    c.name = "proxy and registrar challenge in a row";
    const QString digest = QStringLiteral("Digest .*username=\"alice\".*response=");
    c.scenario = sipp::receiveInvite() +
                 reply(QStringLiteral("SIP/2.0 407 Proxy Authentication Required"), true,
                       QStringLiteral("Proxy-Authenticate: Digest realm=\"proxy.test\", nonce=\"n407\", "
                                      "algorithm=MD5, qop=\"auth\"\n")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
                 receive(QStringLiteral("request=\"INVITE\" timeout=\"5000\""),
                         headerCheck("Proxy-Authorization:", digest) +
                                 headerCheck("Proxy-Authorization:", "realm=\"proxy.test\"")) +
                 reply(QStringLiteral("SIP/2.0 401 Unauthorized"), true,
                       QStringLiteral("WWW-Authenticate: Digest realm=\"pbx.test\", nonce=\"n401\", algorithm=MD5, "
                                      "qop=\"auth\"\n")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
                 answerInvite(sipp::messageCheck("\nAuthorization: Digest [^\n]*realm=\"pbx.test\"") +
                              headerCheck("Proxy-Authorization:", "realm=\"proxy.test\"")) +
                 awaitBye();
    c.drive = [](Run &run) {
        if (run.stage == 0 && !run.core->getDefaultAccount()) {
            // alice's account at SIPp, not registered: the calls go out as alice, whose credentials answer.
            run.core->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Password, "", "proxy.test", ""));
            run.core->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Password, "", "pbx.test", ""));
            run.core->setDefaultAccount(addAccountAtSipp(run, false, false));
        }
        callAndHangUp(run);
    };
    c.check = [](Run &run) {
        QCOMPARE(int(run.result.receivedRequests("INVITE").size()), 3);
        QCOMPARE(run.stage, 2);
    };
    return c;
}

// A challenge that the stack cannot answer itself (SHA-256): the core answers it on a new INVITE, which keeps the
// call's Call-ID, the one its call log holds from the call's start (SIPp takes a new Call-ID for another call).
Case challengeAnsweredAnew() {
    Case c;
    c.name = "SHA-256 challenge answered on a new INVITE of the same Call-ID";
    c.scenario = sipp::receiveInvite() +
                 reply(QStringLiteral("SIP/2.0 401 Unauthorized"), true,
                       QStringLiteral("WWW-Authenticate: Digest realm=\"pbx.test\", nonce=\"n256\", "
                                      "algorithm=SHA-256, qop=\"auth\"\n")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
                 answerInvite(headerCheck("Authorization:", "Digest .*username=\"alice\".*algorithm=SHA-256")) +
                 awaitBye();
    c.drive = [](Run &run) {
        if (run.stage == 0 && !run.core->getDefaultAccount()) {
            run.core->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Password, "", "pbx.test", ""));
            run.core->setDefaultAccount(addAccountAtSipp(run, false, false));
        }
        const bool placing = !run.call;
        callAndHangUp(run);
        if (placing && run.call) run.mark(QString::fromStdString("call-id " + run.call->getCallLog()->getCallId()));
    };
    c.check = [](Run &run) {
        QVERIFY(run.call);
        const QString callId = QString::fromStdString(run.call->getCallLog()->getCallId());
        QVERIFY(!callId.isEmpty());
        // Known when the call was placed, before any answer.
        QVERIFY(run.marked(QStringLiteral("call-id ") + callId));
        const auto invites = run.result.receivedRequests("INVITE");
        QCOMPARE(int(invites.size()), 2);
        for (const auto &invite : invites)
            QCOMPARE(invite.header(QStringLiteral("Call-ID")), callId);
        QCOMPARE(run.stage, 2);
    };
    return c;
}

// The core's audio call, to which SIPp adds video (VP8) with a re-INVITE: with the video policy on (as the program's
// configuration has it) the core takes the video, receiving only, its camera off; with the policy off it refuses the
// video line and the call goes on with sound.
Case peerAddsVideo(bool policyOn) {
    Case c;
    c.name = policyOn ? "peer adds video: taken, received only" : "peer adds video: refused by the policy";
    const QString offer = sipp::sdp({0}, 2) + "m=video [media_port+2] RTP/AVP 97\na=rtpmap:97 VP8/90000\n";
    const QString checks =
            policyOn ? bodyCheck("m=video [1-9][0-9]* RTP/AVP 97") + bodyCheck("a=recvonly") : bodyCheck("m=video 0 ");
    c.scenario = answerInvite() + pause(300) + peerReinvite(1, offer, checks) + awaitBye();
    c.drive = [policyOn](Run &run) {
        if (run.stage == 0) {
            run.core->getConfig()->setInt("video", "automatically_accept", policyOn ? 1 : 0);
            run.core->getConfig()->setInt("video", "automatically_accept_direction", 2);
        }
        placeCall(run);
        if (run.stage == 1 && run.states->saw(Call::State::UpdatedByRemote) &&
            run.state() == Call::State::StreamsRunning) {
            run.call->terminate();
            run.stage = 2;
        }
    };
    c.check = [policyOn](Run &run) {
        QCOMPARE(run.stage, 2);
        const auto params = run.call->getParams();
        QCOMPARE(params->videoEnabled(), policyOn);
        if (policyOn) {
            QCOMPARE(params->getVideoDirection(), MediaDirection::RecvOnly);
            QVERIFY(!params->cameraEnabled());
        }
    };
    return c;
}

// The core cancels while SIPp's 200 is on its way: SIPp, which had answered the INVITE before the CANCEL came, answers
// the CANCEL and then lets its 200 of the INVITE go (SIPp checks for messages between two sends: a message of the core
// between them would fail it). The 200 is acknowledged and the call ended with a BYE.
Case cancelCrossesAnswer() {
    Case c;
    c.name = "CANCEL crossing the 200";
    c.scenario = sipp::receiveInvite(keepRequest("invite")) + ringing() +
                 receive(QStringLiteral("request=\"CANCEL\" timeout=\"5000\"")) + reply(Ok) +
                 answerKept("invite", Ok, sipp::sdp({0}, 1), true) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) + awaitBye();
    c.drive = [](Run &run) {
        placeCall(run);
        if (run.stage == 1 && run.state() == Call::State::OutgoingRinging) {
            run.call->terminate();
            run.stage = 2;
        }
    };
    c.check = [](Run &run) {
        QCOMPARE(run.stage, 2);
        QVERIFY(run.states->saw(Call::State::End));
        QVERIFY(!run.states->saw(Call::State::StreamsRunning));
    };
    return c;
}

// SIPp calls without an offer: the core's offer goes in its 200, SIPp's answer in the ACK.
Case inviteWithoutOffer() {
    Case c;
    c.name = "INVITE without an offer";
    c.scenario = sippInvites({}, {}, {}, bodyCheck("m=audio [0-9]+ RTP/AVP"), sipp::sdp({0}, 1)) + pause(1000) +
                 callerRequest("BYE", 2);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.call);
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
        QCOMPARE(codecOf(run.call), QStringLiteral("PCMU"));
    };
    return c;
}

// SIPp holds the call and resumes it with re-INVITEs.
Case peerHoldsAndResumes() {
    Case c;
    c.name = "peer holds and resumes";
    c.scenario = sippInvites({}, sipp::sdp({0}, 1)) + pause(500) +
                 callerRequest("INVITE", 2, sipp::sdp({0}, 2, "sendonly"), bodyCheck("a=(recvonly|inactive)")) +
                 pause(500) + callerRequest("INVITE", 3, sipp::sdp({0}, 3), bodyCheck("a=sendrecv")) + pause(300) +
                 callerRequest("BYE", 4);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY2(sawInOrder(*run.states, {Call::State::StreamsRunning, Call::State::PausedByRemote,
                                          Call::State::StreamsRunning, Call::State::End}),
                 statesSeen(*run.states).constData());
    };
    return c;
}

// Session timers (RFC 4028): SIPp asks for them and refreshes the session with an UPDATE without a description.
Case sessionTimerUpdate() {
    Case c;
    c.name = "session timer refreshed by UPDATE";
    c.scenario = sippInvites(QStringLiteral("Supported: timer\nSession-Expires: 1800;refresher=uac\nMin-SE: 90\n"),
                             sipp::sdp({0}, 1), "application/sdp", headerCheck("Session-Expires:", "^ *1800")) +
                 pause(500) +
                 callerRequest("UPDATE", 2, {}, headerCheck("Session-Expires:", "^ *1800"))
                         .replace(QStringLiteral("CSeq: 2 UPDATE\nMax-Forwards: 70\n"),
                                  QStringLiteral("CSeq: 2 UPDATE\nMax-Forwards: 70\nSupported: timer\nSession-Expires: "
                                                 "1800;refresher=uac\n")) +
                 pause(300) + callerRequest("BYE", 3);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
        QVERIFY(run.states->saw(Call::State::End));
    };
    return c;
}

// SIPp hangs up before it acknowledged the core's 200: the BYE is answered and the call ends.
Case byeBeforeAck() {
    Case c;
    c.name = "BYE before the ACK";
    c.scenario = sippRequest("INVITE", {}, sipp::sdp({0}, 1)) +
                 receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
                 receive(QStringLiteral("response=\"180\" optional=\"true\"")) + sipp::receiveAnswer(200) +
                 callerRequest("BYE", 2);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.call);
        QVERIFY(run.states->saw(Call::State::End));
        QVERIFY(iterateUntil({run.core}, [&] { return run.call->getState() == Call::State::Released; }));
    };
    return c;
}

// An INVITE of SIPp refused before any call exists: the status (with the checks of the answer), its ACK; no call rings.
Case refusedInvite(const QString &name, const QString &extraHeaders, const QString &body, const QString &type,
                   int status, const QString &answerChecks) {
    Case c;
    c.name = name;
    c.scenario = outOfDialog("INVITE", extraHeaders, body, type, status, answerChecks) +
                 send(QStringLiteral("ACK sip:alice@[remote_ip]:[remote_port];transport=[transport] SIP/2.0"),
                      QStringLiteral("[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\nCSeq: 1 ACK\n"
                                     "Max-Forwards: 70\n"),
                      {}, false);
    c.drive = [](Run &) {};
    c.check = [](Run &run) {
        QCOMPARE(run.core->getCallsNb(), 0);
        QVERIFY(!run.states->saw(Call::State::IncomingReceived));
    };
    return c;
}

// OPTIONS: answered 200 with what the core allows and accepts.
Case options() {
    Case c;
    c.name = "OPTIONS";
    c.scenario = outOfDialog("OPTIONS", QStringLiteral("Accept: application/sdp\n"), {}, {}, 200,
                             headerCheck("Allow:", "INVITE.*BYE|BYE.*INVITE"));
    c.drive = [](Run &) {};
    c.check = [](Run &) {};
    return c;
}

// A message of SIPp: answered 200 and in a chat room; a message of the core to SIPp: delivered.
Case messages() {
    Case c;
    c.name = "MESSAGE";
    // The core's answer is a request of its own (another Call-ID): SIPp's scenario for requests outside its call
    // takes it, while its own call waits.
    c.scenario = outOfDialog("MESSAGE", {}, QStringLiteral("Hello from the PBX"), "text/plain", 200) + pause(3000);
    c.outOfCallScenario =
            receive(QStringLiteral("request=\"MESSAGE\""), bodyCheck("Hello from alice")) + reply(Ok, true);
    c.drive = [](Run &run) {
        if (run.stage == 0) {
            struct Received : CoreListener {
                Run *run;
                void onMessageReceived(const std::shared_ptr<Core> &, const std::shared_ptr<ChatRoom> &,
                                       const std::shared_ptr<ChatMessage> &m) override {
                    run->received.push_back(m);
                }
            };
            auto listener = std::make_shared<Received>();
            listener->run = &run;
            run.core->addListener(listener);
            run.stage = 1;
        }
        if (run.stage == 1 && !run.received.empty()) {
            auto params = run.core->createConferenceParams(nullptr);
            params->enableChat(true);
            params->setGroup(false);
            params->getChatParams()->setBackend(ChatRoom::Backend::Basic);
            params->setSecurityLevel(Conference::SecurityLevel::None);
            auto room = run.core->createChatRoom(params, {run.core->createAddress(run.sippUri())});
            auto message = room ? room->createMessageFromUtf8("Hello from alice") : nullptr;
            if (message) {
                message->send();
                run.sent.push_back(message);
            }
            run.stage = 2;
        }
    };
    c.check = [](Run &run) {
        QCOMPARE(int(run.received.size()), 1);
        QCOMPARE(run.received[0]->getUtf8Text(), std::string("Hello from the PBX"));
        QCOMPARE(int(run.sent.size()), 1);
        QVERIFY(iterateUntil({run.core}, [&] { return run.sent[0]->getState() == ChatMessage::State::Delivered; }));
    };
    return c;
}

// Digits as SIP INFO: SIPp's reach the core; the core's go as INFO when the call has no telephone events.
Case infoDigits() {
    Case c;
    c.name = "INFO digits";
    c.scenario = sippInvites({}, sipp::sdp({0}, 1)) + pause(300) +
                 callerRequest("INFO", 2, QStringLiteral("Signal=5\nDuration=160\n"), {}, "application/dtmf-relay") +
                 receive(QStringLiteral("request=\"INFO\" timeout=\"10000\""), bodyCheck("Signal=7")) + reply(Ok) +
                 pause(300) + callerRequest("BYE", 3);
    c.drive = [](Run &run) {
        acceptIncoming(run);
        if (run.stage == 0 && run.call) {
            struct Digits : CoreListener {
                Run *run;
                void onDtmfReceived(const std::shared_ptr<Core> &, const std::shared_ptr<Call> &, int dtmf) override {
                    run->digits += char(dtmf);
                }
            };
            auto listener = std::make_shared<Digits>();
            listener->run = &run;
            run.core->addListener(listener);
            run.stage = 1;
        }
        if (run.stage == 1 && run.digits == "5") {
            run.call->sendDtmf('7');
            run.stage = 2;
        }
    };
    c.check = [](Run &run) {
        QCOMPARE(run.digits, std::string("5"));
        QCOMPARE(run.stage, 2);
    };
    return c;
}

// RTP that comes from another port than the one SIPp's description names: the core takes it. SIPp echoes nothing
// here: all the core receives is what the test sends, from a socket of its own.
Case rtpFromAnotherPort() {
    Case c;
    c.name = "RTP from another port than the SDP names";
    c.rtpEcho = false;
    c.scenario = sippInvites({}, sipp::sdp({0}, 1)) + pause(2500) + callerRequest("BYE", 2);
    c.drive = [](Run &run) {
        acceptIncoming(run);
        if (run.stage != 0 || !run.call || run.call->getState() != Call::State::StreamsRunning) return;
        int localPort = 0;
        run.rtpSocket = talvio_test::loopbackUdpSocket(localPort);
        // 40 packets of PCMU (20 ms each), in order.
        for (int n = 1; n <= 40; ++n) {
            QByteArray packet(12 + 160, char(0xff));
            packet[0] = char(0x80); // version 2, payload type 0 (PCMU)
            packet[1] = 0;
            packet[2] = char(n >> 8);
            packet[3] = char(n & 0xff);
            const quint32 timestamp = quint32(n) * 160;
            for (int i = 0; i < 4; ++i) {
                packet[4 + i] = char(timestamp >> (24 - 8 * i));
                packet[8 + i] = char(0x12 + 0x22 * i); // the source
            }
            talvio_test::sendToLoopback(run.rtpSocket, run.call->priv()->rtpPort(), packet);
        }
        run.stage = 1;
    };
    c.check = [](Run &run) {
        QVERIFY(run.call);
        QCOMPARE(run.stage, 1);
        QVERIFY2(run.call->getAudioStats()->getPacketsReceived() >= 40,
                 qPrintable(QString::number(run.call->getAudioStats()->getPacketsReceived())));
    };
    return c;
}

// SIPp as a registrar that challenges the core's REGISTER.
Case challengedRegister(Transport transport) {
    Case c;
    c.name = "challenged REGISTER";
    c.transport = transport;
    c.scenario = receive(QStringLiteral("request=\"REGISTER\" timeout=\"10000\"")) +
                 reply(QStringLiteral("SIP/2.0 401 Unauthorized"), true,
                       QStringLiteral(
                               "WWW-Authenticate: Digest realm=\"registrar.test\", nonce=\"reg1\", algorithm=MD5\n")) +
                 receive(QStringLiteral("request=\"REGISTER\" timeout=\"10000\""),
                         headerCheck("Authorization:", "Digest .*username=\"alice\".*realm=\"registrar.test\"")) +
                 reply(Ok, true, QStringLiteral("[last_Contact:];expires=600\nExpires: 600\n")) +
                 receive(QStringLiteral("request=\"REGISTER\" timeout=\"10000\""), headerCheck("Expires:", "^ *0")) +
                 reply(Ok, true);
    c.drive = [](Run &run) {
        if (run.stage == 0 && sippListening(run.sippPort, run.transport)) {
            run.core->addAuthInfo(Factory::get()->createAuthInfo("alice", "", Password, "", "registrar.test", ""));
            addAccountAtSipp(run, true, false);
            run.stage = 1;
        }
        // Registered: the account goes, which un-REGISTERs.
        if (run.stage == 1 && run.core->getAccountList().front()->getState() == RegistrationState::Ok) {
            run.mark("registered");
            run.core->removeAccount(run.core->getAccountList().front());
            run.stage = 2;
        }
    };
    c.check = [](Run &run) { QVERIFY(run.marked("registered")); };
    return c;
}

// Message waiting from SIPp: in a subscription of the core's (SUBSCRIBE, then NOTIFY), and in a NOTIFY outside any.
Case messageWaitingSubscribed() {
    Case c;
    c.name = "message waiting in a subscription";
    c.scenario = receive(QStringLiteral("request=\"SUBSCRIBE\" rrs=\"true\" timeout=\"10000\""),
                         headerCheck("Event:", "message-summary") +
                                 headerCheck("Accept:", "application/simple-message-summary") +
                                 QStringLiteral("      <ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" "
                                                "assign_to=\"peer\"/>\n")) +
                 reply(Ok, true, QStringLiteral("Expires: 600\n")) +
                 send(QStringLiteral("NOTIFY [next_url] SIP/2.0"),
                      calleeInDialog("NOTIFY", 1) +
                              QStringLiteral("Event: message-summary\nSubscription-State: active;expires=600\n"),
                      QStringLiteral("Messages-Waiting: yes\nMessage-Account: sip:alice@[local_ip]\n"
                                     "Voice-Message: 2/8 (1/0)\n"),
                      true, "application/simple-message-summary") +
                 receive(QStringLiteral("response=\"200\" timeout=\"5000\"")) +
                 receive(QStringLiteral("request=\"SUBSCRIBE\" timeout=\"10000\""), headerCheck("Expires:", "^ *0")) +
                 reply(Ok, false, QStringLiteral("Expires: 0\n"));
    c.drive = [](Run &run) {
        if (run.stage == 0 && sippListening(run.sippPort, run.transport)) {
            addAccountAtSipp(run, false, true);
            run.stage = 1;
        }
        if (run.stage == 1) {
            auto account = run.core->getAccountList().front();
            auto mwi = account->getLatestReceivedMessageWaitingIndication();
            if (mwi && mwi->hasMessageWaiting()) {
                auto voice = mwi->getSummary(MessageWaitingIndicationSummary::ContextClass::Voice);
                if (voice && voice->getNbNew() == 2 && voice->getNbOld() == 8) run.mark("voice 2/8");
                run.core->removeAccount(account); // un-SUBSCRIBE
                run.stage = 2;
            }
        }
    };
    c.check = [](Run &run) { QVERIFY(run.marked("voice 2/8")); };
    return c;
}

Case messageWaitingUnsolicited() {
    Case c;
    c.name = "message waiting out of a subscription";
    c.scenario = outOfDialog("NOTIFY", QStringLiteral("Event: message-summary\nSubscription-State: active\n"),
                             QStringLiteral("Messages-Waiting: yes\nVoice-Message: 1/0\n"),
                             "application/simple-message-summary", 481);
    c.drive = [](Run &) {};
    c.check = [](Run &) {};
    return c;
}

// The five faults the core had with such peers, besides the overtaken ringing above.

// The core's hold meets SIPp's re-INVITE: both are refused with 491, the hold goes again after the wait RFC 3261
// 14.1 gives (2.1 to 4 s when the core placed the call, up to 2 s when SIPp did), the call staying in Pausing.
Case glare(bool corePlaced) {
    Case c;
    c.name = corePlaced ? "glare, the core placed the call" : "glare, SIPp placed the call";
    const QString start = corePlaced ? answerInvite() : sippInvites({}, sipp::sdp({0}, 1));
    const QString ownReinvite = corePlaced ? send(QStringLiteral("INVITE [next_url] SIP/2.0"),
                                                  calleeInDialog("INVITE", 1), sipp::sdp({0}, 2), false)
                                           : send(QStringLiteral("INVITE [next_url] SIP/2.0"),
                                                  callerInDialog("INVITE", 2), sipp::sdp({0}, 2), false);
    // SIPp's own re-INVITE reaches the core while the hold is pending (the core refuses it at once), then SIPp
    // refuses the hold.
    c.scenario = start +
                 receive(QStringLiteral("request=\"INVITE\" timeout=\"10000\""),
                         bodyCheck("a=sendonly") + keepRequest("hold")) +
                 ownReinvite + receive(QStringLiteral("response=\"491\" timeout=\"5000\"")) +
                 ackRefusal(corePlaced ? 1 : 2) + answerKept("hold", QStringLiteral("SIP/2.0 491 Request Pending")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
                 answerRequest("INVITE", bodyCheck("a=sendonly"), sipp::sdp({0}, 3, "recvonly")) +
                 (corePlaced ? awaitBye() : pause(300) + callerRequest("BYE", 3));
    c.drive = [corePlaced](Run &run) {
        if (corePlaced)
            placeCall(run);
        else
            acceptIncoming(run);
        if (run.stage <= 1 && run.call && run.state() == Call::State::StreamsRunning) {
            run.call->pause();
            run.stage = 2;
        } else if (run.stage == 2 && run.state() == Call::State::Paused) {
            if (corePlaced) run.call->terminate();
            run.stage = 3;
        }
    };
    c.check = [corePlaced](Run &run) {
        QCOMPARE(run.stage, 3);
        // Pausing straight to Paused: the hold was never given up meanwhile.
        QVERIFY2(sawInOrder(*run.states, {Call::State::Pausing, Call::State::Paused}),
                 statesSeen(*run.states).constData());
        const auto &states = run.states->states;
        const auto pausing = std::find(states.begin(), states.end(), Call::State::Pausing);
        QCOMPARE(*(pausing + 1), Call::State::Paused);
        // The wait: from SIPp's 491 to the hold's second INVITE.
        QDateTime refused, again;
        int invitesReceived = 0;
        for (const auto &m : run.result.messages) {
            if (m.sent && m.isAnswer(491)) refused = m.at;
            if (!m.sent && m.isRequest("INVITE") && ++invitesReceived == (corePlaced ? 3 : 2)) again = m.at;
        }
        QVERIFY(refused.isValid() && again.isValid());
        const qint64 wait = refused.msecsTo(again);
        qInfo() << "sent again after" << wait << "ms";
        if (corePlaced)
            QVERIFY2(wait >= 2090 && wait <= 4000 + 1500, qPrintable(QString::number(wait)));
        else
            QVERIFY2(wait <= 2000 + 1500, qPrintable(QString::number(wait)));
    };
    return c;
}

// Every try of the hold refused with 491: a few tries, then the call runs again and says the hold failed.
Case glareGivesUp() {
    Case c;
    c.name = "glare, the hold given up";
    QString steps = sippInvites({}, sipp::sdp({0}, 1));
    for (int i = 0; i < 4; ++i)
        steps += receive(QStringLiteral("request=\"INVITE\" timeout=\"10000\""), bodyCheck("a=sendonly")) +
                 reply(QStringLiteral("SIP/2.0 491 Request Pending")) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\""));
    c.scenario = steps + pause(2500) + callerRequest("BYE", 2);
    c.drive = [](Run &run) {
        acceptIncoming(run);
        if (run.stage == 0 && run.call && run.state() == Call::State::StreamsRunning) {
            run.call->pause();
            run.stage = 1;
        }
    };
    c.check = [](Run &run) {
        QVERIFY2(sawInOrder(*run.states, {Call::State::Pausing, Call::State::StreamsRunning, Call::State::End}),
                 statesSeen(*run.states).constData());
        QCOMPARE(run.states->messageOf(Call::State::StreamsRunning), std::string("Hold failed: 491 Request Pending"));
        QVERIFY(!run.states->saw(Call::State::Paused));
    };
    return c;
}

// The hold refused with 500 and a Retry-After, as a peer refuses an INVITE that comes while its own is not finished
// (RFC 3261 14.2): it goes again once that time is over, the call staying in Pausing; a Retry-After of 0 a second
// later all the same (at once, the tries went in one burst and met the same request).
Case overlappingRetried(int retryAfter) {
    Case c;
    c.name = QStringLiteral("re-INVITE refused with 500 and Retry-After: %1, sent again").arg(retryAfter);
    c.scenario = sippInvites({}, sipp::sdp({0}, 1)) +
                 receive(QStringLiteral("request=\"INVITE\" timeout=\"10000\""), bodyCheck("a=sendonly")) +
                 reply(QStringLiteral("SIP/2.0 500 Overlapping Requests"), false,
                       QStringLiteral("Retry-After: %1\n").arg(retryAfter)) +
                 receive(QStringLiteral("request=\"ACK\" timeout=\"5000\"")) +
                 answerRequest("INVITE", bodyCheck("a=sendonly"), sipp::sdp({0}, 2, "recvonly")) + pause(300) +
                 callerRequest("BYE", 2);
    c.drive = [](Run &run) {
        acceptIncoming(run);
        if (run.stage == 0 && run.call && run.state() == Call::State::StreamsRunning) {
            run.call->pause();
            run.stage = 1;
        }
    };
    c.check = [retryAfter](Run &run) {
        const auto &states = run.states->states;
        const auto pausing = std::find(states.begin(), states.end(), Call::State::Pausing);
        QVERIFY2(pausing != states.end() && pausing + 1 != states.end() && *(pausing + 1) == Call::State::Paused,
                 statesSeen(*run.states).constData());
        QDateTime refused, again;
        int invitesReceived = 0;
        for (const auto &m : run.result.messages) {
            if (m.sent && m.isAnswer(500)) refused = m.at;
            if (!m.sent && m.isRequest("INVITE") && ++invitesReceived == 2) again = m.at;
        }
        QVERIFY(refused.isValid() && again.isValid());
        const qint64 wait = refused.msecsTo(again);
        const qint64 asked = std::max(retryAfter, 1) * 1000;
        QVERIFY2(wait >= asked - 10 && wait <= asked + 1500, qPrintable(QString::number(wait)));
    };
    return c;
}

// The hold refused in ways that leave the dialog as it is (RFC 5057): a 5xx or 6xx, a Retry-After beyond what the
// core waits for. Each time the call runs again and says why the hold failed; the call ends only with SIPp's BYE.
Case refusedReinviteKeepsCall() {
    static const QStringList refusals = {
            QStringLiteral("500 Server Internal Error"), QStringLiteral("500 Overlapping Requests\nRetry-After: 30"),
            QStringLiteral("503 Service Unavailable"),   QStringLiteral("504 Server Time-out"),
            QStringLiteral("600 Busy Everywhere"),
    };
    Case c;
    c.name = "re-INVITE refused, the call kept";
    c.scenario = sippInvites({}, sipp::sdp({0}, 1));
    for (const QString &refusal : refusals) {
        const QString statusLine = refusal.section('\n', 0, 0);
        const QString extra = refusal.contains('\n') ? refusal.section('\n', 1) + "\n" : QString();
        c.scenario += receive(QStringLiteral("request=\"INVITE\" timeout=\"10000\""), bodyCheck("a=sendonly")) +
                      reply("SIP/2.0 " + statusLine, false, extra) +
                      receive(QStringLiteral("request=\"ACK\" timeout=\"5000\""));
    }
    c.scenario += pause(500) + callerRequest("BYE", 2);
    c.drive = [](Run &run) {
        acceptIncoming(run);
        // The hold again each time the call runs, once per refusal.
        if (run.stage < int(refusals.size()) && run.call && run.state() == Call::State::StreamsRunning) {
            run.call->pause();
            ++run.stage;
        }
    };
    c.check = [](Run &run) {
        QStringList failed;
        const auto &states = run.states->states;
        for (size_t i = 1; i < states.size(); ++i)
            if (states[i - 1] == Call::State::Pausing && states[i] == Call::State::StreamsRunning)
                failed << QString::fromStdString(run.states->messages[i]);
        QStringList expected;
        for (const QString &refusal : refusals)
            expected << "Hold failed: " + refusal.section('\n', 0, 0);
        QCOMPARE(failed, expected);
        QVERIFY(!run.states->saw(Call::State::Paused));
        QVERIFY(!run.states->saw(Call::State::Error));
    };
    return c;
}

// Bodies that are not a session description: 415 with Accept: application/sdp for an INVITE (no call rings), a
// re-INVITE and an UPDATE (the call goes on); a multipart body holding one is taken.
Case unsupportedBodyInDialog() {
    Case c;
    c.name = "re-INVITE and UPDATE whose body is not SDP";
    const QString refused = headerCheck("Accept:", "^ *application/sdp *$");
    c.scenario = sippInvites({}, sipp::sdp({0}, 1)) + pause(300) +
                 send(QStringLiteral("INVITE [next_url] SIP/2.0"), callerInDialog("INVITE", 2),
                      QStringLiteral("whatever this is"), true, "application/x-no-such-type") +
                 receive(QStringLiteral("response=\"100\" optional=\"true\"")) +
                 receive(QStringLiteral("response=\"415\" timeout=\"5000\""), refused) + ackRefusal(2) +
                 send(QStringLiteral("UPDATE [next_url] SIP/2.0"), callerInDialog("UPDATE", 3),
                      QStringLiteral("whatever this is"), true, "application/x-no-such-type") +
                 receive(QStringLiteral("response=\"415\" timeout=\"5000\""), refused) + pause(300) +
                 callerRequest("BYE", 4);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
        QVERIFY(!run.states->saw(Call::State::Error));
        QCOMPARE(run.states->messageOf(Call::State::End), std::string("Call ended by remote"));
    };
    return c;
}

Case multipartWithSdp() {
    Case c;
    c.name = "INVITE with a multipart body holding SDP";
    const QString body = QStringLiteral("--sep42\nContent-Type: application/sdp\n\n") + sipp::sdp({0}, 1) +
                         QStringLiteral("--sep42\nContent-Type: application/resource-lists+xml\n"
                                        "Content-Disposition: recipient-list\n\n<?xml version=\"1.0\"?>"
                                        "<resource-lists xmlns=\"urn:ietf:params:xml:ns:resource-lists\"/>\n"
                                        "--sep42--\n");
    c.scenario = sippInvites({}, body, "multipart/mixed;boundary=sep42") + pause(500) + callerRequest("BYE", 2);
    c.drive = acceptIncoming;
    c.check = [](Run &run) {
        QVERIFY(run.states->saw(Call::State::StreamsRunning));
        QCOMPARE(codecOf(run.call), QStringLiteral("PCMU"));
    };
    return c;
}

// SIPp hangs up while the core's hold waits for its answer, and then refuses that hold with 487, or never answers it:
// the call ends, and nothing of the hold's request is left (the sanitizer build's leak check at the program's end).
Case byeDuringHold(bool refused) {
    Case c;
    c.name = refused ? "BYE while the core's re-INVITE is pending, then 487"
                     : "BYE while the core's re-INVITE is pending, never answered";
    c.scenario = answerInvite() +
                 receive(QStringLiteral("request=\"INVITE\" timeout=\"10000\""),
                         bodyCheck("a=sendonly") + keepRequest("hold")) +
                 calleeHangsUp(1) +
                 (refused ? answerKept("hold", QStringLiteral("SIP/2.0 487 Request Terminated")) +
                                    receive(QStringLiteral("request=\"ACK\" timeout=\"5000\""))
                          : QString());
    c.drive = [](Run &run) {
        placeCall(run);
        if (run.stage == 1 && run.state() == Call::State::StreamsRunning) {
            run.call->pause();
            run.stage = 2;
        }
    };
    c.check = [](Run &run) {
        QVERIFY2(sawInOrder(*run.states, {Call::State::Pausing, Call::State::End, Call::State::Released}),
                 statesSeen(*run.states).constData());
        QCOMPARE(run.states->messageOf(Call::State::End), std::string("Call ended by remote"));
    };
    return c;
}

// The rows in groups, each a test function that CTest runs as a program of its own, all at once.
enum class Group { Answered, Tls, Outgoing, Incoming, Faults };

std::vector<Case> cases(Group group) {
    std::vector<Case> out;
    switch (group) {
        case Group::Answered:
            out.push_back(overtakenRinging("200 before its 180, peer hangs up", Transport::Udp, Path::Direct, true));
            out.push_back(overtakenRinging("200 before its 180, core hangs up", Transport::Udp, Path::Direct, false));
            out.push_back(overtakenRinging("200 before its 180 through the proxy", Transport::Udp, Path::Proxy, true));
            out.push_back(overtakenRinging("call with hold and updates over TCP", Transport::Tcp, Path::Direct, false));
            out.push_back(repeatedAnswer());
            break;
        case Group::Tls:
            out.push_back(overtakenRinging("call with hold and updates over TLS", Transport::Tls, Path::Proxy, true));
            break;
        case Group::Outgoing:
            out.push_back(earlyMediaChangedAnswer());
            out.push_back(reliableProvisionalIn());
            out.push_back(twoChallenges());
            out.push_back(challengeAnsweredAnew());
            out.push_back(redirect());
            out.push_back(refusal("busy", "SIP/2.0 486 Busy Here", {}, Reason::Busy));
            out.push_back(refusal("declined", "SIP/2.0 603 Decline", {}, Reason::Declined));
            out.push_back(cancelCrossesAnswer());
            out.push_back(peerAddsVideo(true));
            out.push_back(peerAddsVideo(false));
            break;
        case Group::Incoming:
            out.push_back(reliableProvisionalOut());
            out.push_back(inviteWithoutOffer());
            out.push_back(peerHoldsAndResumes());
            out.push_back(sessionTimerUpdate());
            out.push_back(byeBeforeAck());
            // A required extension the core does not have: 420 naming it.
            out.push_back(refusedInvite("unknown extension required",
                                        "Require: x-no-such-extension\nX-Unknown-Header: kept out\n", sipp::sdp({0}, 1),
                                        "application/sdp", 420, headerCheck("Unsupported:", "x-no-such-extension")));
            out.push_back(messageWaitingSubscribed());
            out.push_back(messageWaitingUnsolicited());
            out.push_back(options());
            out.push_back(rtpFromAnotherPort());
            out.push_back(infoDigits());
            out.push_back(messages());
            out.push_back(challengedRegister(Transport::Udp));
            out.push_back(challengedRegister(Transport::Tcp));
            break;
        case Group::Faults:
            out.push_back(refusal("503 with Retry-After", "SIP/2.0 503 Service Unavailable", "Retry-After: 1\n",
                                  Reason::IOError));
            out.push_back(refusal("503", "SIP/2.0 503 Service Unavailable", {}, Reason::IOError));
            out.push_back(refusal("500 with Retry-After", "SIP/2.0 500 Server Internal Error", "Retry-After: 1\n",
                                  Reason::IOError));
            out.push_back(refusal("504", "SIP/2.0 504 Server Time-out", {}, Reason::ServerTimeout));
            out.push_back(glare(true));
            out.push_back(glare(false));
            out.push_back(glareGivesUp());
            out.push_back(overlappingRetried(1));
            out.push_back(overlappingRetried(0));
            out.push_back(refusedReinviteKeepsCall());
            out.push_back(refusedInvite("INVITE whose body is not SDP", {}, "whatever this is",
                                        "application/x-no-such-type", 415,
                                        headerCheck("Accept:", "^ *application/sdp *$")));
            out.push_back(unsupportedBodyInDialog());
            out.push_back(multipartWithSdp());
            out.push_back(byeDuringHold(true));
            out.push_back(byeDuringHold(false));
            break;
    }
    return out;
}

} // namespace

class TalvioSippInteropTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    // The core's call answered: the 200 before its 180, over each transport, through the proxy; the 200's repeats.
    void answered_data() { rows(Group::Answered); }
    void answered() { runCase(Group::Answered); }
    void tls_data() { rows(Group::Tls); }
    void tls() { runCase(Group::Tls); }
    // The core's call answered otherwise, challenged, redirected, refused, cancelled.
    void outgoing_data() { rows(Group::Outgoing); }
    void outgoing() { runCase(Group::Outgoing); }
    // SIPp calls the core, or asks it something outside a call; the core registers and subscribes at SIPp.
    void incoming_data() { rows(Group::Incoming); }
    void incoming() { runCase(Group::Incoming); }
    // What went wrong before: a server's failures, glare, bodies that are not SDP, a BYE during a re-INVITE.
    void faults_data() { rows(Group::Faults); }
    void faults() { runCase(Group::Faults); }

private:
    void rows(Group group);
    void runCase(Group group);
    // The row with SIPp once (false when the core could not start), and its checks.
    bool runOnce(const Case &c, Group group, int index, Run &run);
    void checkRun(const Case &c, Run &run);
    QString writeFile(const QString &name, const QString &text);
    std::shared_ptr<Core> startCore(const Case &c, Run &run);

    QTemporaryDir mDir;
    kamailio::KamailioProcess mProxy;
    int mProxyPort = 0;
    int mProxyTlsPort = 0;
    std::shared_ptr<Core> mCore;
    int mRun = 0;
};

void TalvioSippInteropTest::initTestCase() {
    QVERIFY2(QFileInfo(sipp::Binary).isExecutable(), "sipp is not installed (scripts/setup installs sip-tester)");
    QVERIFY2(QFileInfo(kamailio::KamailioBinary).isExecutable(), "kamailio is not installed");
    QVERIFY(mDir.isValid());
    if (talvio_test::logToStandardErrorWhenAsked()) {
        mDir.setAutoRemove(false);
        qInfo() << "the test's files stay in" << mDir.path();
    }
    QVERIFY(!talvio_test::writeLoopbackFactory(mDir.path()).isEmpty());
    QVERIFY(testcerts::makeAuthority(mDir.path(), QStringLiteral("proxy")));
    QVERIFY(testcerts::makeCertificateFolder(mDir.path(), "certs", "proxy", "proxy"));
    QFile tls(mDir.filePath("kamailio-tls.cfg"));
    QVERIFY(tls.open(QIODevice::WriteOnly));
    tls.write(QStringLiteral("[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\nrequire_certificate = no\n"
                             "certificate = %1\nprivate_key = %2\n\n[client:default]\nmethod = TLSv1.2+\n"
                             "verify_certificate = no\nrequire_certificate = no\n")
                      .arg(mDir.filePath("proxy-leaf.crt"), mDir.filePath("proxy-leaf.key"))
                      .toUtf8());
    tls.close();
    QString error;
    const bool started = mProxy.startOnFreePorts([&] {
        talvio_test::PortReservation port, tlsPort;
        mProxyPort = port.port();
        mProxyTlsPort = tlsPort.port();
        port.release();
        tlsPort.release();
        // Four UDP workers, which may deliver a 200 before its 180; the core reaches it over TLS too. New INVITEs go
        // on without a transaction, which would drop a 180 that comes after the 200 it passed on: the core gets both.
        sipp::ProxyOptions proxy;
        proxy.port = mProxyPort;
        proxy.workers = 4;
        proxy.statelessInvites = true;
        proxy.tlsPort = mProxyTlsPort;
        proxy.tlsConfig = tls.fileName();
        return mProxy.start(mDir.path(), sipp::proxyConfig(proxy), mProxyPort, error);
    });
    QVERIFY2(started, qPrintable(error));
}

void TalvioSippInteropTest::cleanup() {
    if (mCore) mCore->stop();
    mCore.reset();
}

QString TalvioSippInteropTest::writeFile(const QString &name, const QString &text) {
    QFile file(mDir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(text.toUtf8());
    return file.fileName();
}

std::shared_ptr<Core> TalvioSippInteropTest::startCore(const Case &c, Run &run) {
    ++mRun;
    const QString name = QStringLiteral("alice%1").arg(mRun);
    QString rc;
    if (c.transport == Transport::Tls) {
        rc = testcerts::writeTlsCoreConfig(mDir.path(), name, "certs");
    } else {
        rc = writeFile(name + "rc", QStringLiteral("[storage]\nuri=%1\n").arg(mDir.filePath(name + ".db")));
    }
    if (rc.isEmpty()) return nullptr;
    auto core = Factory::get()->createCore(rc.toStdString(), mDir.filePath("factory").toStdString(), nullptr);
    core->setUserAgent("BrevanePBX", "interop-tests");
    run.states = std::make_shared<sipp::States>();
    core->addListener(run.states);
    if (core->start() != 0) return nullptr;
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == "PCMU" || pt->getMimeType() == "PCMA" ||
                   pt->getMimeType() == "telephone-event");
    if (c.proxyAccount) {
        const QString transport = c.transport == Transport::Tls   ? QStringLiteral(";transport=tls")
                                  : c.transport == Transport::Tcp ? QStringLiteral(";transport=tcp")
                                                                  : QString();
        const int port = c.transport == Transport::Tls ? mProxyTlsPort : mProxyPort;
        auto params = core->createAccountParams();
        params->setIdentityAddress(
                core->createAddress(QStringLiteral("sip:alice@127.0.0.1:%1").arg(mProxyPort).toStdString()));
        params->setServerAddress(
                core->createAddress(QStringLiteral("sip:127.0.0.1:%1%2").arg(port).arg(transport).toStdString()));
        auto account = core->createAccount(params);
        if (core->addAccount(account) != 0) return nullptr;
        core->setDefaultAccount(account);
        if (!iterateUntil(
                    {core}, [&] { return account->getState() == RegistrationState::Ok; }, 10000))
            return nullptr;
    }
    return core;
}

void TalvioSippInteropTest::rows(Group group) {
    QTest::addColumn<int>("index");
    const auto all = cases(group);
    for (size_t i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].name + " (" + transportName(all[i].transport) + ")")) << int(i);
}

void TalvioSippInteropTest::runCase(Group group) {
    QFETCH(int, index);
    const Case c = cases(group)[size_t(index)];
    // A port of SIPp's taken by another process between its reservation and SIPp's start (SIPp stops at once,
    // before any message): the row starts again, core and all, on other ports.
    for (int attempt = 1;; ++attempt) {
        auto run = std::make_unique<Run>();
        if (!runOnce(c, group, index, *run)) return;
        if (run->result.code == 0 || !run->result.output.contains(QStringLiteral("Unable to bind")) || attempt == 3) {
            checkRun(c, *run);
            return;
        }
        qInfo() << "a port of SIPp's was taken; the row starts again:" << run->result.output.left(200);
        mCore->stop();
        mCore.reset();
    }
}

bool TalvioSippInteropTest::runOnce(const Case &c, Group group, int index, Run &run) {
    run.transport = c.transport;
    run.path = c.path;
    run.proxyPort = mProxyPort;
    mCore = startCore(c, run);
    if (!mCore) {
        QTest::qFail("the core could not start (or register at the proxy)", __FILE__, __LINE__);
        return false;
    }
    run.core = mCore;
    // SIPp binds its ports once it has started: ports the system hands out meanwhile are never among them. It binds
    // its media port and the one two above it (where it echoes video).
    talvio_test::PortReservation sippPort(1, true), mediaPort(3, true);
    run.sippPort = sippPort.port();
    run.mediaPort = mediaPort.port();
    const QString file = QStringLiteral("case%1-%2").arg(int(group)).arg(index);
    const QString scenario = writeFile(file + ".xml", sipp::scenario(c.name, c.scenario));
    sipp::Options options;
    options.port = run.sippPort;
    options.mediaPort = run.mediaPort;
    // SIPp speaks UDP or TCP; the core's TLS leg ends at the proxy, which reaches SIPp over UDP.
    options.transport = c.transport == Transport::Tcp ? "t1" : "u1";
    const TransportType coreTransport = c.transport == Transport::Tcp ? TransportType::Tcp : TransportType::Udp;
    options.extra = c.sippArguments;
    options.rtpEcho = c.rtpEcho;
    if (!c.outOfCallScenario.isEmpty())
        options.extra << "-oocsf"
                      << writeFile(file + "-ooc.xml",
                                   sipp::scenario(c.name + " (outside the call)", c.outOfCallScenario));
    options.remote = QStringLiteral("127.0.0.1:%1")
                             .arg(c.path == Path::Proxy ? mProxyPort : mCore->getListeningPort(coreTransport));
    sippPort.release();
    mediaPort.release();
    run.clock.start();
    run.result = sipp::run(scenario, options, {mCore}, [&] { c.drive(run); });
    return true;
}

void TalvioSippInteropTest::checkRun(const Case &c, Run &run) {
    QVERIFY2(run.result.code == 0, qPrintable(run.result.output));
    // The stack answers a request before the core hears of it: what SIPp's last message does to the call is seen
    // once the core has taken it (every row ends its calls).
    QVERIFY(iterateUntil(
            {mCore}, [&] { return mCore->getCallsNb() == 0 && (!run.call || run.states->saw(Call::State::Released)); },
            10000));
    c.check(run);
    if (QTest::currentTestFailed()) return;
    // The core ends cleanly: every call released once it stops.
    mCore->stop();
    QCOMPARE(mCore->getCallsNb(), 0);
}

QTEST_GUILESS_MAIN(TalvioSippInteropTest)
#include "tst_talvio_sipp_interop.moc"
