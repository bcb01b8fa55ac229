#pragma once
// SIPp as the peer of the SIP core's tests: its scenarios are written here, by the tests, from the pieces below; a run
// iterates the cores until SIPp ends, and keeps SIPp's trace of the messages it sent and received, each with its time.

#include "common/KamailioRegistrar.hpp"
#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <functional>
#include <vector>

namespace sipp {

inline const char *const Binary = "/usr/bin/sipp";

// The kamailio proxy between a core and SIPp: REGISTER saved without a challenge; requests to a registered user
// relayed to its contact, every other one to its request URI; dialogs recorded through it. On UDP and TCP at port,
// and TLS at tlsPort (with the TLS module's configuration file) when one is given; new INVITEs of challengedUser
// challenged (407) against the password, logged ("challenged INVITE of ..."), when one is named.
struct ProxyOptions {
    int port = 0;
    int workers = 2; // UDP workers: several may deliver a call's 200 before its 180
    int tlsPort = 0;
    QString tlsConfig;
    QString challengedUser;
    QString password;
    // A new INVITE to another server is forwarded without a transaction, and so are its answers: each worker passes
    // on what it reads, also a provisional answer that comes after the 2xx (which a transaction drops).
    bool statelessInvites = false;
};

inline QString proxyConfig(const ProxyOptions &o) {
    QString listen =
            QStringLiteral("listen=udp:127.0.0.1:%1\nlisten=tcp:127.0.0.1:%1\nalias=\"127.0.0.1:%1\"\n").arg(o.port);
    QString tls;
    if (o.tlsPort > 0) {
        listen += QStringLiteral("listen=tls:127.0.0.1:%1\nalias=\"127.0.0.1:%1\"\n").arg(o.tlsPort);
        tls = QStringLiteral("modparam(\"tls\", \"config\", \"%1\")\n").arg(o.tlsConfig);
    }
    const QString challenge =
            o.challengedUser.isEmpty()
                    ? QString()
                    : QStringLiteral("    if (is_method(\"INVITE\") && !has_totag() && $fU == \"%1\") {\n"
                                     "        pv_proxy_authenticate(\"$fd\", \"%2\", \"0\");\n"
                                     "        if ($rc < 0) { xlog(\"L_NOTICE\", \"challenged INVITE of $fU\\n\"); "
                                     "proxy_challenge(\"$fd\", \"0\"); exit; }\n"
                                     "        consume_credentials();\n    }\n")
                              .arg(o.challengedUser, o.password);
    const QString stateless =
            o.statelessInvites ? QStringLiteral("    if (is_method(\"INVITE\") && !has_totag() && uri != myself) { "
                                                "record_route(); forward(); exit; }\n")
                               : QString();
    return kamailio::configurationStart(o.workers, o.tlsPort > 0, listen) + tls +
           QStringLiteral(R"(modparam("usrloc", "db_mode", 0)
request_route {
    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (!sanity_check("1511", "7")) { exit; }
    if (has_totag() && loose_route()) { t_relay(); exit; }
    if (is_method("ACK") && has_totag()) { if (t_check_trans()) { t_relay(); } exit; }
    if (is_method("REGISTER")) { if (!save("location")) { sl_reply_error(); } exit; }
)") + challenge +
           stateless + QStringLiteral(R"(    if (is_method("INVITE")) { record_route(); }
    if (uri == myself) {
        if ($rU == $null) { sl_send_reply("200", "OK"); exit; }
        if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
    }
    if (!t_relay()) { sl_reply_error(); }
}
)");
}

// A description of SIPp's media port with the payload types (0 PCMU, 8 PCMA) at the version; the direction
// attribute when one is given; the port named is SIPp's media port plus portOffset.
inline QString sdp(const QList<int> &payloads, int version, const QString &direction = {}, int portOffset = 0) {
    QString formats, maps;
    for (int pt : payloads) {
        formats += " " + QString::number(pt);
        maps += QStringLiteral("a=rtpmap:%1 %2/8000\n").arg(pt).arg(pt == 0 ? "PCMU" : "PCMA");
    }
    const QString port =
            portOffset ? QStringLiteral("[media_port+%1]").arg(portOffset) : QStringLiteral("[media_port]");
    return QStringLiteral("v=0\no=sipp 1 %1 IN IP[local_ip_type] [local_ip]\ns=-\nc=IN IP[media_ip_type] [media_ip]\n"
                          "t=0 0\nm=audio %2 RTP/AVP%3\n%4%5")
            .arg(version)
            .arg(port, formats, maps, direction.isEmpty() ? QString() : "a=" + direction + "\n");
}

// A message SIPp sends: its first line, the headers that name the call, and the description when there is one (or
// the body of the given type); retransmitted every 500 ms over UDP until answered.
inline QString send(const QString &firstLine, const QString &callHeaders, const QString &body, bool retransmit,
                    const QString &type = QStringLiteral("application/sdp")) {
    return QStringLiteral(
                   "  <send%1><![CDATA[\n%2\n%3Contact: <sip:sipp@[local_ip]:[local_port];transport=[transport]>\n"
                   "%4\n%5]]></send>\n")
            .arg(retransmit ? QStringLiteral(" retrans=\"500\"") : QString(), firstLine, callHeaders,
                 body.isEmpty() ? QStringLiteral("Content-Length: 0\n")
                                : QStringLiteral("Content-Type: %1\nContent-Length: [len]\n").arg(type),
                 body);
}

// The headers of SIPp's answer to the request it received last; the To carries SIPp's tag when tagged.
inline QString answerHeaders(bool tagged = true) {
    return QStringLiteral("[last_Via:]\n[last_From:]\n[last_To:]%1\n[last_Call-ID:]\n[last_CSeq:]\n"
                          "[last_Record-Route:]\n")
            .arg(tagged ? QStringLiteral(";tag=[pid]SIPpTag01[call_number]") : QString());
}

// The headers of a request SIPp sends in a dialog, CSeq as given: SIPp's own tag (00 in a call SIPp placed, 01 in
// one it answered) in its From, the core's side [$peer] (receiveAnswer, receiveInvite) in its To.
inline QString inDialog(const QString &method, int cseq, bool sippPlacedTheCall) {
    return QStringLiteral("Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n[routes]\n"
                          "From: <sip:sipp@[local_ip]:[local_port]>;tag=[pid]SIPpTag0%3[call_number]\n"
                          "To: [$peer]\nCall-ID: [call_id]\nCSeq: %1 %2\nMax-Forwards: 70\n")
            .arg(cseq)
            .arg(method)
            .arg(sippPlacedTheCall ? 0 : 1);
}
inline QString callerInDialog(const QString &method, int cseq) { return inDialog(method, cseq, true); }
inline QString calleeInDialog(const QString &method, int cseq) { return inDialog(method, cseq, false); }

// The start of a scenario in which SIPp answers: the INVITE received, its From kept in [$peer] for the requests SIPp
// sends later in the dialog (calleeInDialog), its route set recorded.
inline QString receiveInvite(const QString &checks = {}) {
    return QStringLiteral("  <recv request=\"INVITE\" rrs=\"true\">\n    <action>\n"
                          "      <ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" assign_to=\"peer\"/>\n%1"
                          "    </action>\n  </recv>\n")
            .arg(checks);
}

// The answer to SIPp's INVITE with the status: its To (the core's side of the dialog) kept in [$peer] for the
// requests SIPp sends later (callerInDialog), the route set recorded.
inline QString receiveAnswer(int status, const QString &checks = {}, int timeoutMs = 20000) {
    return QStringLiteral("  <recv response=\"%1\" rrs=\"true\" timeout=\"%2\">\n    <action>\n"
                          "      <ereg regexp=\".*\" search_in=\"hdr\" header=\"To:\" assign_to=\"peer\"/>\n%3"
                          "    </action>\n  </recv>\n")
            .arg(status)
            .arg(timeoutMs)
            .arg(checks);
}

// A check of a header of the message just received: the scenario fails when the expression does not match it.
inline QString headerCheck(const QString &header, const QString &regexp) {
    return QStringLiteral("      <ereg regexp=\"%1\" search_in=\"hdr\" header=\"%2\" check_it=\"true\" "
                          "assign_to=\"checked\"/>\n")
            .arg(regexp.toHtmlEscaped(), header);
}

// A check of the whole message just received (where a header name is the end of another's: Authorization).
inline QString messageCheck(const QString &regexp) {
    return QStringLiteral("      <ereg regexp=\"%1\" search_in=\"msg\" check_it=\"true\" assign_to=\"checked\"/>\n")
            .arg(regexp.toHtmlEscaped());
}

// A check of the body of the message just received.
inline QString bodyCheck(const QString &regexp) {
    return QStringLiteral("      <ereg regexp=\"%1\" search_in=\"body\" check_it=\"true\" assign_to=\"checked\"/>\n")
            .arg(regexp.toHtmlEscaped());
}

// A received message with checks (headerCheck, bodyCheck): <recv kind="what" ...> with the actions.
inline QString receive(const QString &attributes, const QString &checks = {}) {
    if (checks.isEmpty()) return QStringLiteral("  <recv %1/>\n").arg(attributes);
    return QStringLiteral("  <recv %1>\n    <action>\n%2    </action>\n  </recv>\n").arg(attributes, checks);
}

// A scenario document of the steps. SIPp refuses a variable that is only assigned: every one the steps assign is
// named as referenced.
inline QString scenario(const QString &name, const QString &steps) {
    QStringList variables;
    static const QRegularExpression assigned(QStringLiteral("assign_to=\"([^\"]+)\""));
    for (auto it = assigned.globalMatch(steps); it.hasNext();) {
        const QString variable = it.next().captured(1);
        if (!variables.contains(variable)) variables << variable;
    }
    const QString references = variables.isEmpty()
                                       ? QString()
                                       : QStringLiteral("  <Reference variables=\"%1\"/>\n").arg(variables.join(','));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"%1\">\n%2%3</scenario>\n")
            .arg(name.toHtmlEscaped(), steps, references);
}

// One message of SIPp's trace: when, whether SIPp sent it, and the message.
struct TracedMessage {
    QDateTime at;
    bool sent = false;
    QString text;
    // The first line ("INVITE sip:...", "SIP/2.0 200 OK").
    QString firstLine() const { return text.section('\n', 0, 0).trimmed(); }
    bool isRequest(const QString &method) const { return firstLine().startsWith(method + " "); }
    bool isAnswer(int status) const { return firstLine().startsWith(QStringLiteral("SIP/2.0 %1 ").arg(status)); }
    // The value of the header (its full name, without case), "" when absent.
    QString header(const QString &name) const {
        for (const QString &line : text.split('\n')) {
            if (line.trimmed().isEmpty()) break;
            if (line.section(':', 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.section(':', 1).trimmed();
        }
        return {};
    }
    QString cseqMethod() const { return header(QStringLiteral("CSeq")).section(' ', 1).trimmed(); }
};

// The messages of a trace file written by -trace_msg, in order.
inline std::vector<TracedMessage> readTrace(const QString &path) {
    std::vector<TracedMessage> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return out;
    static const QRegularExpression start(
            QStringLiteral("^-{20,} (\\d{4}-\\d\\d-\\d\\d)\\s+(\\d\\d:\\d\\d:\\d\\d\\.\\d+)\\s*$"));
    TracedMessage *current = nullptr;
    bool inBody = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        const auto match = start.match(line);
        if (match.hasMatch()) {
            out.push_back({});
            current = &out.back();
            current->at = QDateTime::fromString(match.captured(1) + " " + match.captured(2).left(12),
                                                QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            inBody = false;
            continue;
        }
        if (!current) continue;
        if (!inBody) {
            // "UDP message sent (512 bytes):" or "... received [512] bytes :", then a blank line.
            if (line.contains(QStringLiteral("message sent"))) current->sent = true;
            if (line.contains(QStringLiteral("message sent")) || line.contains(QStringLiteral("message received")))
                inBody = true;
            continue;
        }
        if (current->text.isEmpty() && line.trimmed().isEmpty()) continue;
        current->text += line + '\n';
    }
    return out;
}

// SIPp as the called party whose sound comes late, then stops: it answers with PCMU, sends nothing for 2.5 s, then the
// sound of the file from its own RTP stream (nothing echoed), then nothing at all while the call goes on, until the
// core ends the call with a BYE.
inline QString silentPeerScenario(const QString &soundFile) {
    const QString description =
            sipp::sdp({0}, 1).replace(QStringLiteral("[media_port]"), QStringLiteral("[rtpstream_audio_port]"));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"silent peer\">\n"
                          "  <recv request=\"INVITE\" rrs=\"true\"/>\n") +
           sipp::send("SIP/2.0 200 OK", sipp::answerHeaders(), description, true) +
           QStringLiteral(
                   "  <recv request=\"ACK\"/>\n"
                   "  <pause milliseconds=\"2500\"/>\n  <nop><action><exec rtp_stream=\"%1,1,0\"/></action></nop>\n"
                   "  <recv request=\"BYE\" timeout=\"20000\"/>\n")
                   .arg(soundFile) +
           sipp::send("SIP/2.0 200 OK", "[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n", {},
                      false) +
           "</scenario>\n";
}

// Seconds of a PCMU sound (a saw tooth) for SIPp's RTP stream (rtp_stream).
inline bool writeSound(QFile &file, int seconds) {
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray samples(8000 * seconds, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(0x80 | (i % 32));
    const bool written = file.write(samples) == samples.size();
    file.close();
    return written;
}

// How SIPp runs: the address it sends to (the core, or a proxy), its own SIP and media ports, the transport (-t: u1
// UDP, t1 TCP, l1 TLS), and more arguments.
struct Options {
    QString remote;
    int port = 0;
    int mediaPort = 0;
    QString transport = QStringLiteral("u1");
    bool rtpEcho = true;
    QStringList extra;
};

// SIPp run with the scenario while the cores are iterated (and during() called at each step); its exit code (-1:
// not run, or killed), its last output, and the messages it traced.
struct Result {
    int code = -1;
    QString output;
    std::vector<TracedMessage> messages;
    // The messages SIPp received (the cores sent) that are requests of the method, or answers of the status.
    std::vector<TracedMessage> receivedRequests(const QString &method) const {
        std::vector<TracedMessage> found;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(found),
                     [&](const TracedMessage &m) { return !m.sent && m.isRequest(method); });
        return found;
    }
    std::vector<TracedMessage> receivedAnswers(int status) const {
        std::vector<TracedMessage> found;
        std::copy_if(messages.begin(), messages.end(), std::back_inserter(found),
                     [&](const TracedMessage &m) { return !m.sent && m.isAnswer(status); });
        return found;
    }
};

inline Result run(const QString &scenarioPath, const Options &options, const talvio_test::Cores &cores,
                  const std::function<void()> &during = {}, int timeoutMs = 40000) {
    Result result;
    const QString trace = scenarioPath + QStringLiteral(".messages");
    const QString errors = scenarioPath + QStringLiteral(".errors");
    QFile::remove(trace);
    QFile::remove(errors);
    QProcess sipp;
    sipp.setProcessChannelMode(QProcess::MergedChannels);
    sipp.setWorkingDirectory(QFileInfo(scenarioPath).absolutePath());
    QStringList arguments;
    if (!options.remote.isEmpty()) arguments << options.remote;
    arguments << "-sf" << scenarioPath << "-i"
              << "127.0.0.1"
              << "-p" << QString::number(options.port) << "-mp" << QString::number(options.mediaPort) << "-t"
              << options.transport << "-m"
              << "1"
              << "-timeout"
              << "30s"
              << "-nostdin"
              << "-trace_msg"
              << "-message_file" << trace << "-trace_err"
              << "-error_file" << errors;
    if (options.rtpEcho) arguments << "-rtp_echo";
    arguments << options.extra;
    sipp.start(Binary, arguments);
    if (!sipp.waitForStarted(5000)) return result;
    talvio_test::iterateUntil(
            cores,
            [&] {
                if (during) during();
                // No event loop runs here: the process's end is seen by asking.
                return sipp.waitForFinished(0) || sipp.state() == QProcess::NotRunning;
            },
            timeoutMs);
    if (sipp.state() != QProcess::NotRunning) {
        sipp.kill();
        sipp.waitForFinished(2000);
    }
    // What went wrong first, then the end of SIPp's screen.
    QFile errorFile(errors);
    if (errorFile.open(QIODevice::ReadOnly)) result.output = QString::fromUtf8(errorFile.readAll().left(3000)) + "\n";
    result.output += QString::fromUtf8(sipp.readAll().right(1500));
    result.code = sipp.exitStatus() == QProcess::NormalExit ? sipp.exitCode() : -1;
    result.messages = readTrace(trace);
    return result;
}

// The call states a core's listener saw, with their messages, in order.
struct States : talvio::CoreListener {
    std::vector<talvio::Call::State> states;
    std::vector<std::string> messages;
    void onCallStateChanged(const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Call> &,
                            talvio::Call::State state, const std::string &message) override {
        states.push_back(state);
        messages.push_back(message);
    }
    bool saw(talvio::Call::State s) const { return std::find(states.begin(), states.end(), s) != states.end(); }
    // The message of the last change to the state ("" when the call never reached it).
    std::string messageOf(talvio::Call::State s) const {
        for (size_t i = states.size(); i-- > 0;)
            if (states[i] == s) return messages[i];
        return {};
    }
};

} // namespace sipp
