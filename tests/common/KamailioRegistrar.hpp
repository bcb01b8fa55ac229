#pragma once
// A registrar for the tests: kamailio started on 127.0.0.1 with a configuration of its own (digest authentication
// against Registrar::Password; a wrong password is answered 403). Requests to a registered user are relayed to its
// contact, so an OPTIONS request through the registrar shows whether a binding exists (200 from the core) or not
// (404). On demand it logs every request it receives, takes presence subscriptions (a few users', statelessly, or
// every one's with kamailio's presence server), and runs the anti-flood of kamailio's stock configuration.

#include "talvio/TalvioTestSupport.hpp"
#include "talvio/talvio.hh"

#include <QtTest>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kamailio {

using namespace talvio;

inline const char *const KamailioBinary = "/usr/sbin/kamailio";
inline const char *const KamailioModules = "/usr/lib/x86_64-linux-gnu/kamailio/modules";

// The start of the tests' configurations: the global settings (children UDP workers, TLS when tls, the listen and
// alias lines given) and the modules every one of them loads, TLS's first when tls.
inline QString configurationStart(int children, bool tls, const QString &listen) {
    return QStringLiteral("#!KAMAILIO\ndebug=1\nlog_stderror=yes\nchildren=%1\ntcp_children=2\nauto_aliases=no\n%2%3"
                          "mpath=\"%4/\"\n%5")
                   .arg(children)
                   .arg(tls ? QStringLiteral("enable_tls=yes\n") : QString(), listen,
                        QString::fromLatin1(KamailioModules),
                        tls ? QStringLiteral("loadmodule \"tls.so\"\n") : QString()) +
           QStringLiteral(R"(loadmodule "tm.so"
loadmodule "sl.so"
loadmodule "rr.so"
loadmodule "pv.so"
loadmodule "maxfwd.so"
loadmodule "textops.so"
loadmodule "siputils.so"
loadmodule "xlog.so"
loadmodule "sanity.so"
loadmodule "usrloc.so"
loadmodule "registrar.so"
loadmodule "auth.so"
)");
}

using talvio_test::Cores;

// A port of 127.0.0.1 where nobody listens right now (free for UDP and TCP), below the system's range for ports of its
// choosing: a registrar started on it later (a while after, as the tests that first find nobody there start one) is
// not beaten to it by a socket that any process binds meanwhile to a port of the system's choice.
inline int freePort() { return talvio_test::PortReservation(1, true).port(); }

inline void iterateAll(const Cores &cores) {
    for (const auto &core : cores)
        core->iterate();
}

using talvio_test::iterateUntil;

// Final status of a SIP request sent over UDP to the registrar at port (0: no answer), made by
// request(localPort, id) with the local port of its Via and a random id for its branch, tags and Call-ID; answer takes
// the last response. The cores are iterated meanwhile, since the request may be relayed to one of them.
template <class MakeRequest>
int sipRequestStatus(int port, MakeRequest request, const Cores &cores, QByteArray *answer = nullptr) {
    int localPort = 0;
    const int sock = talvio_test::loopbackUdpSocket(localPort);
    const QByteArray text = request(localPort, QRandomGenerator::global()->generate());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(sock, text.constData(), text.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    while (status == 0 && timer.elapsed() < 3000) {
        iterateAll(cores);
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 12 && std::strncmp(buffer, "SIP/2.0 ", 8) == 0) {
            const int code = QByteArray(buffer + 8, 3).toInt();
            if (code >= 200) status = code;
            if (answer) *answer = QByteArray(buffer, int(n));
        }
        QThread::msleep(5);
    }
    ::close(sock);
    return status;
}

// Final status of an OPTIONS request sent to requestUri through the registrar at port (sipRequestStatus).
inline int optionsStatus(int port, const QString &requestUri, const Cores &cores, QByteArray *answer = nullptr) {
    return sipRequestStatus(
            port,
            [&](int localPort, quint32 id) {
                return QStringLiteral("OPTIONS %1 SIP/2.0\r\n"
                                      "Via: SIP/2.0/UDP 127.0.0.1:%2;branch=z9hG4bK-%3;rport\r\n"
                                      "Max-Forwards: 70\r\n"
                                      "From: <sip:prober@127.0.0.1>;tag=p%3\r\n"
                                      "To: <%1>\r\n"
                                      "Call-ID: probe-%3@127.0.0.1\r\n"
                                      "CSeq: 1 OPTIONS\r\n"
                                      "Content-Length: 0\r\n\r\n")
                        .arg(requestUri)
                        .arg(localPort)
                        .arg(id)
                        .toLatin1();
            },
            cores, answer);
}

// What a registrar's configuration holds. UDP always; TCP on the same port as UDP unless off; TLS on tlsPort with
// the TLS module's configuration file tlsConfig when tlsPort is set.
struct RegistrarConfig {
    int udpPort = 0;
    bool tcp = true;
    int tlsPort = 0;
    QString tlsConfig;
    QString password;
    QString realm;                   // of the REGISTER challenges ("" for the To domain, as the stock configuration)
    int nonceExpiry = 0;             // lifetime of the nonces in seconds (0: kamailio's default)
    bool logRegisters = false;       // a log line for each REGISTER (transport, source, contact, Expires)
    bool authenticateCalls = false;  // new INVITE requests are challenged too (407, realm of the From domain)
    QString digestAlgorithm;         // of the challenges ("" for kamailio's default, MD5)
    bool authenticateEvents = false; // new MESSAGE, SUBSCRIBE and PUBLISH requests are challenged too (407, realm of
                                     // the From domain); SUBSCRIBE and PUBLISH are then answered 200 by the registrar
    bool relayEvents = false;        // with authenticateEvents: SUBSCRIBE and PUBLISH are relayed instead
    bool logBindings = false;        // a log line "bound <user> at <seconds>" for each REGISTER saved
    bool logSubscribes = false;      // a log line "SUBSCRIBE to <user> at <seconds.microseconds>" for each SUBSCRIBE
    bool refusePublish = false;      // PUBLISH answered 405 Method Not Allowed, as a server without presence does
    int publishStatus = 0;           // PUBLISH answered with this status (and publishHeaders) instead
    QString publishHeaders;          // header lines (each ending in \r\n) of that answer
    bool logRequests = false;        // a log line "request <method> to <user> from <user> at <seconds>" for each one
    QString acceptSubscribesTo;      // SUBSCRIBEs to users of this prefix answered 200 statelessly, with
    int acceptedExpires = 600;       // this Expires
    QString challengeRefreshesTo;    // a SUBSCRIBE in a dialog to users matching this without credentials challenged
    QString grantSubscribesTo;       // SUBSCRIBEs to users of this prefix answered 200 likewise, with
    int grantedExpires = 600;        // this Expires (another service of the same server)
    bool presenceCanStop = false;    // SUBSCRIBE and PUBLISH dropped unanswered once the tests' prober asked so (an
                                     // OPTIONS to user stop-presence), as by a presence service that stopped answering
    QString presenceFolder;          // kamailio's presence server takes every SUBSCRIBE and PUBLISH (its db_text
                                     // tables in this folder)
    int presenceMaxExpires = 0;      // the longest subscription and publication it grants (0: kamailio's default)
    bool antiFlood = false;          // the stock configuration's anti-flood (see antiFloodStart)
    int maxExpires = 0;              // the longest registration granted (0: as asked)
};

// The anti-flood of kamailio's stock configuration (its WITH_ANTIFLOOD: the pike module's 16 requests per 2 s from one
// address, the address then banned for 300 s), at the start of the request route as the stock one has it. Two
// differences only, both of the tests' machine: the program's address here is the proxy's own (127.0.0.1), which the
// stock check exempts ("src_ip != myself"), so it is not exempted; and the tests' own probes (From user "prober",
// kamailio::optionsStatus and the tests' MESSAGE and INVITE probes, the stock configuration's "trusted peers") are
// neither counted nor banned. Each ban is logged ("pike blocking <method> from <user> at <seconds>"), each request
// dropped meanwhile too ("banned <method> from <user> at <seconds>").
inline const char *const AntiFloodModules = "loadmodule \"htable.so\"\nloadmodule \"pike.so\"\n";
inline const char *const AntiFloodParameters = "modparam(\"pike\", \"sampling_time_unit\", 2)\n"
                                               "modparam(\"pike\", \"reqs_density_per_unit\", 16)\n"
                                               "modparam(\"pike\", \"remove_latency\", 4)\n"
                                               "modparam(\"htable\", \"htable\", \"ipban=>size=8;autoexpire=300;\")\n";
inline const char *const AntiFloodCheck =
        "    if ($fU != \"prober\") {\n"
        "        if ($sht(ipban=>$si) != $null) { xlog(\"L_NOTICE\", \"banned $rm from $fU at $TV(Sn)\\n\"); exit; }\n"
        "        if (!pike_check_req()) {\n"
        "            xlog(\"L_ALERT\", \"pike blocking $rm from $fU at $TV(Sn)\\n\");\n"
        "            $sht(ipban=>$si) = 1;\n"
        "            exit;\n"
        "        }\n"
        "    }\n";

// The request log of logRequests: every request's method, request user, From user, time and Expires header
// ("<null>" for none), in order.
struct LoggedRequest {
    QString method, to, from;
    double at = 0;
    QString expires;
};
inline std::vector<LoggedRequest> loggedRequests(const QString &log) {
    std::vector<LoggedRequest> out;
    static const QRegularExpression line(
            QStringLiteral("request (\\S+) to (\\S*) from (\\S*) at (\\d+\\.\\d+)(?: expires (\\S+))?"));
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const auto match = it.next();
        out.push_back({match.captured(1), match.captured(2), match.captured(3), match.captured(4).toDouble(),
                       match.captured(5)});
    }
    return out;
}

// The most requests of the list within any span of the seconds given (the list in order of time).
inline int densest(const std::vector<double> &at, double span) {
    int most = 0;
    for (size_t i = 0, j = 0; i < at.size(); ++i) {
        while (at[i] - at[j] >= span)
            ++j;
        most = std::max(most, int(i - j + 1));
    }
    return most;
}

// The copy of kamailio's empty db_text tables that its presence server keeps its state in, made in the folder.
inline bool makePresenceTables(const QString &folder) {
    QDir().mkpath(folder);
    for (const char *table : {"version", "presentity", "active_watchers", "watchers", "xcap"})
        if (!QFile::copy(QStringLiteral("/usr/share/kamailio/dbtext/kamailio/%1").arg(QLatin1String(table)),
                         folder + QLatin1Char('/') + QLatin1String(table)))
            return false;
    return true;
}

// A kamailio configuration: digest authentication of REGISTER against the password (a wrong one answered 403),
// bindings saved in memory, and every other request to a registered user relayed to its contact (404 when there is
// none; 200 for requests to the registrar itself). One UDP worker is all the tests need (the interop suite's proxy,
// tst_talvio_sipp_interop, has several, which may deliver a call's 200 OK before its 180 Ringing).
inline QString registrarConfig(const RegistrarConfig &c) {
    QString listen = QStringLiteral("listen=udp:127.0.0.1:%1\n").arg(c.udpPort);
    if (c.tcp) listen += QStringLiteral("listen=tcp:127.0.0.1:%1\n").arg(c.udpPort);
    if (c.tlsPort > 0) listen += QStringLiteral("listen=tls:127.0.0.1:%1\n").arg(c.tlsPort);
    listen += QStringLiteral("alias=\"127.0.0.1:%1\"\n").arg(c.udpPort);
    if (c.tlsPort > 0) listen += QStringLiteral("alias=\"127.0.0.1:%1\"\n").arg(c.tlsPort);
    QString modparams;
    if (c.tlsPort > 0) modparams += QStringLiteral("modparam(\"tls\", \"config\", \"%1\")\n").arg(c.tlsConfig);
    modparams += QStringLiteral("modparam(\"usrloc\", \"db_mode\", 0)\n"
                                "modparam(\"registrar\", \"min_expires\", 2)\n"
                                "modparam(\"registrar\", \"default_expires\", 60)\n");
    if (!c.digestAlgorithm.isEmpty())
        modparams += QStringLiteral("modparam(\"auth\", \"algorithm\", \"%1\")\n").arg(c.digestAlgorithm);
    if (c.nonceExpiry > 0) modparams += QStringLiteral("modparam(\"auth\", \"nonce_expire\", %1)\n").arg(c.nonceExpiry);
    if (c.maxExpires > 0)
        modparams += QStringLiteral("modparam(\"registrar\", \"max_expires\", %1)\n").arg(c.maxExpires);
    QString modules;
    if (c.antiFlood) {
        modules += QLatin1String(AntiFloodModules);
        modparams += QLatin1String(AntiFloodParameters);
    }
    if (c.presenceCanStop) {
        if (!c.antiFlood) modules += QStringLiteral("loadmodule \"htable.so\"\n");
        modparams += QStringLiteral("modparam(\"htable\", \"htable\", \"presence=>size=2;\")\n");
    }
    if (!c.presenceFolder.isEmpty()) {
        modules += QStringLiteral(
                "loadmodule \"db_text.so\"\nloadmodule \"presence.so\"\nloadmodule \"presence_xml.so\"\n");
        modparams += QStringLiteral("modparam(\"presence\", \"db_url\", \"text://%1\")\n"
                                    "modparam(\"presence\", \"server_address\", \"sip:127.0.0.1:%2\")\n"
                                    "modparam(\"presence\", \"subs_db_mode\", 0)\n"
                                    "modparam(\"presence_xml\", \"db_url\", \"text://%1\")\n"
                                    "modparam(\"presence_xml\", \"force_active\", 1)\n")
                             .arg(c.presenceFolder)
                             .arg(c.udpPort);
        if (c.presenceMaxExpires > 0)
            modparams += QStringLiteral("modparam(\"presence\", \"max_expires\", %1)\n").arg(c.presenceMaxExpires);
    }
    QString first;
    if (c.antiFlood) first += QLatin1String(AntiFloodCheck);
    if (c.logRequests)
        first += QStringLiteral(
                "    xlog(\"L_NOTICE\", \"request $rm to $rU from $fU at $TV(Sn) expires $hdr(Expires)\\n\");\n");
    if (c.presenceCanStop)
        first +=
                QStringLiteral("    if ($fU == \"prober\" && $rU == \"stop-presence\") {\n"
                               "        $sht(presence=>stopped) = 1; sl_send_reply(\"200\", \"OK\"); exit;\n"
                               "    }\n"
                               "    if (is_method(\"SUBSCRIBE|PUBLISH\") && $sht(presence=>stopped) == 1) { exit; }\n");
    QString events;
    if (c.publishStatus > 0)
        events +=
                QStringLiteral(
                        "    if (is_method(\"PUBLISH\")) {%1 sl_send_reply(\"%2\", \"Refused by the test\"); exit; }\n")
                        .arg(c.publishHeaders.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" append_to_reply(\"%1\");")
                                               .arg(QString(c.publishHeaders)
                                                            .replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"))))
                        .arg(c.publishStatus);
    if (!c.challengeRefreshesTo.isEmpty())
        events += QStringLiteral("    if (is_method(\"SUBSCRIBE\") && has_totag() && $rU =~ \"%2\") {\n"
                                 "        pv_proxy_authenticate(\"$fd\", \"%1\", \"0\");\n"
                                 "        $var(rc) = $rc;\n"
                                 "        if ($var(rc) < 0) {\n"
                                 "            xlog(\"L_NOTICE\", \"challenged $rm to $rU at $TV(Sn)\\n\");\n"
                                 "            proxy_challenge(\"$fd\", \"0\"); exit;\n"
                                 "        }\n"
                                 "        consume_credentials();\n"
                                 "    }\n")
                          .arg(c.password, c.challengeRefreshesTo);
    if (!c.acceptSubscribesTo.isEmpty())
        events +=
                QStringLiteral("    if (is_method(\"SUBSCRIBE\") && $rU =~ \"^%1\") {\n"
                               "        append_to_reply(\"Expires: %3\\r\\nContact: <sip:$rU@127.0.0.1:%2>\\r\\n\");\n"
                               "        sl_send_reply(\"200\", \"OK\"); exit;\n"
                               "    }\n")
                        .arg(c.acceptSubscribesTo)
                        .arg(c.udpPort)
                        .arg(c.acceptedExpires);
    if (!c.grantSubscribesTo.isEmpty())
        events +=
                QStringLiteral("    if (is_method(\"SUBSCRIBE\") && $rU =~ \"^%1\") {\n"
                               "        append_to_reply(\"Expires: %3\\r\\nContact: <sip:$rU@127.0.0.1:%2>\\r\\n\");\n"
                               "        sl_send_reply(\"200\", \"OK\"); exit;\n"
                               "    }\n")
                        .arg(c.grantSubscribesTo)
                        .arg(c.udpPort)
                        .arg(c.grantedExpires);
    if (!c.presenceFolder.isEmpty())
        events += QStringLiteral("    if (is_method(\"PUBLISH\")) { handle_publish(); t_release(); exit; }\n"
                                 "    if (is_method(\"SUBSCRIBE\")) { handle_subscribe(); t_release(); exit; }\n");
    return configurationStart(1, c.tlsPort > 0, listen) + modules +
           QStringLiteral(R"(%1request_route {
@FIRST@    if (!mf_process_maxfwd_header("10")) { sl_send_reply("483", "Too Many Hops"); exit; }
    if (!sanity_check("1511", "7")) { exit; }
    if (is_method("REGISTER")) {
%2        pv_www_authenticate("@REALM@", "%3", "0");
        $var(rc) = $rc;
        if ($var(rc) == -2) { sl_send_reply("403", "Wrong password"); exit; }
        if ($var(rc) < 0) { www_challenge("@REALM@", "0"); exit; }
        if (!save("location")) { sl_reply_error(); exit; }
%4        exit;
    }
@SUBSCRIBES@@PUBLISH@@CALLS@@EVENTS@@ACCEPTED@    if ($rU == $null) { sl_send_reply("200", "OK"); exit; }
    if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
    if (!t_relay()) { sl_reply_error(); }
}
)")
                   .arg(modparams,
                        c.logRegisters
                                ? QStringLiteral("        xlog(\"L_NOTICE\", \"REGISTER over $pr from $si:$sp contact "
                                                 "$ct expires $hdr(Expires)\\n\");\n")
                                : QString(),
                        c.password,
                        c.logBindings ? QStringLiteral("        xlog(\"L_NOTICE\", \"bound $tU at $TV(Sn)\\n\");\n")
                                      : QString())
                   .replace("@FIRST@", first)
                   .replace("@REALM@", c.realm.isEmpty() ? QStringLiteral("$td") : c.realm)
                   .replace("@SUBSCRIBES@",
                            c.logSubscribes ? QStringLiteral("    if (is_method(\"SUBSCRIBE\")) { xlog(\"L_NOTICE\", "
                                                             "\"SUBSCRIBE to $rU at $TV(Sn)\\n\"); }\n")
                                            : QString())
                   .replace("@PUBLISH@", c.refusePublish ? QStringLiteral("    if (is_method(\"PUBLISH\")) { "
                                                                          "sl_send_reply(\"405\", \"Method Not "
                                                                          "Allowed\"); exit; }\n")
                                                         : QString())
                   .replace("@CALLS@",
                            c.authenticateCalls
                                    ? QStringLiteral(
                                              "    if (is_method(\"INVITE\") && !has_totag()) {\n"
                                              "        pv_proxy_authenticate(\"$fd\", \"%1\", \"0\");\n"
                                              "        $var(rc) = $rc;\n"
                                              "        if ($var(rc) < 0) { proxy_challenge(\"$fd\", \"0\"); exit; }\n"
                                              "        consume_credentials();\n"
                                              "    }\n")
                                              .arg(c.password)
                                    : QString())
                   .replace("@EVENTS@",
                            c.authenticateEvents
                                    ? QStringLiteral(
                                              "@INDIALOG@"
                                              "    if (is_method(\"MESSAGE|SUBSCRIBE|PUBLISH\") && !has_totag()) {\n"
                                              "        pv_proxy_authenticate(\"$fd\", \"%1\", \"0\");\n"
                                              "        $var(rc) = $rc;\n"
                                              "        if ($var(rc) < 0) { proxy_challenge(\"$fd\", \"0\"); exit; }\n"
                                              "        consume_credentials();\n"
                                              "        xlog(\"L_NOTICE\", \"accepted $rm of $fU\\n\");\n"
                                              "@RELAY@"
                                              "        if (is_method(\"SUBSCRIBE\")) {\n"
                                              "            append_to_reply(\"Expires: 60\\r\\n\");\n"
                                              "            sl_send_reply(\"200\", \"OK\"); exit;\n"
                                              "        }\n"
                                              "        if (is_method(\"PUBLISH\")) {\n"
                                              "            append_to_reply(\"SIP-ETag: tests\\r\\nExpires: "
                                              "60\\r\\n\");\n"
                                              "            sl_send_reply(\"200\", \"OK\"); exit;\n"
                                              "        }\n"
                                              "    }\n")
                                              .arg(c.password)
                                              .replace("@INDIALOG@",
                                                       // It keeps no subscription: one refreshed in its dialog is
                                                       // unknown to it.
                                                       c.relayEvents
                                                               ? QString()
                                                               : QStringLiteral(
                                                                         "    if (is_method(\"SUBSCRIBE\") && "
                                                                         "has_totag()) {\n"
                                                                         "        sl_send_reply(\"481\", "
                                                                         "\"Subscription does not exist\"); exit;\n"
                                                                         "    }\n"))
                                              .replace("@RELAY@",
                                                       c.relayEvents
                                                               ? QStringLiteral("        if (lookup(\"location\")) "
                                                                                "{ t_relay(); exit; }\n")
                                                               : QString())
                                    : QString())
                   .replace("@ACCEPTED@", events);
}

// A kamailio process run with a configuration written in a folder, stopped by stop() or the destructor.
class KamailioProcess {
public:
    // Writes the configuration as kamailio.cfg in the folder, starts kamailio (logging to kamailio.log there) and
    // waits until it answers an OPTIONS request on probePort (UDP).
    bool start(const QString &folder, const QString &config, int probePort, QString &error) {
        const QDir dir(folder);
        QFile file(dir.filePath("kamailio.cfg"));
        if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
            error = "cannot write kamailio.cfg";
            return false;
        }
        file.close();
        mLog = dir.filePath("kamailio.log");
        // A process group of its own, so that stop() reaches every kamailio process, children included.
        mProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
        mProcess.setProcessChannelMode(QProcess::MergedChannels);
        mProcess.setStandardOutputFile(mLog);
        mProcess.start(KamailioBinary, {"-f", file.fileName(), "-DD", "-E", "-w", folder, "-Y", folder, "-P",
                                        dir.filePath("kamailio.pid"), "-m", "32", "-M", "4"});
        if (!mProcess.waitForStarted(5000)) {
            error = "kamailio did not start: " + mProcess.errorString();
            return false;
        }
        // Ready when it answers an OPTIONS request addressed to itself.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000) {
            if (mProcess.state() != QProcess::Running) break;
            if (optionsStatus(probePort, QStringLiteral("sip:127.0.0.1:%1").arg(probePort), {}) == 200) return true;
        }
        error = "kamailio does not answer: " + log();
        return false;
    }

    void stop() {
        if (mProcess.state() == QProcess::NotRunning) return;
        const pid_t group = static_cast<pid_t>(mProcess.processId());
        mProcess.terminate(); // the main process takes its children down
        if (!mProcess.waitForFinished(5000)) {
            mProcess.kill();
            mProcess.waitForFinished(2000);
        }
        if (group > 0) ::kill(-group, SIGKILL); // children left behind, if any
    }

    // Stops or continues every kamailio process (SIGSTOP, SIGCONT to its group): while frozen it answers nothing.
    bool freeze(bool frozen) {
        if (mProcess.state() == QProcess::NotRunning) return false;
        return ::kill(-static_cast<pid_t>(mProcess.processId()), frozen ? SIGSTOP : SIGCONT) == 0;
    }

    QString log() const { return wholeLog().right(3000); }
    QString wholeLog() const {
        // Empty until start() named the log: a kamailio never started has none to read.
        if (mLog.isEmpty()) return QString();
        QFile file(mLog);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Runs startOnce (which reserves its ports, releases them and calls start()) again, up to three times in all,
    // while kamailio fails because another process took one of the reserved ports before kamailio bound it.
    bool startOnFreePorts(const std::function<bool()> &startOnce) {
        for (int attempt = 0;; ++attempt) {
            if (startOnce()) return true;
            stop();
            if (attempt == 2 || !log().contains(QStringLiteral("Address already in use"))) return false;
        }
    }

    ~KamailioProcess() { stop(); }

private:
    QProcess mProcess;
    QString mLog;
};

// The registrar: kamailio with its own configuration in a temporary folder, stopped by the destructor.
class Registrar {
public:
    static constexpr const char *Password = "pw-for-tests";

    /// The password it takes of every user (Password unless set before start).
    QString password = QString::fromLatin1(Password);
    /// The realm of its REGISTER challenges ("" for the request's To domain), as a server's own name that several
    /// domains share.
    QString realm;

    /// Lifetime of the registrar's nonces in seconds (0: kamailio's default).
    int nonceExpiry = 0;
    /// New INVITE requests are challenged too.
    bool authenticateCalls = false;
    /// Algorithm of the challenges ("" for MD5).
    QString digestAlgorithm;
    /// A log line for each REGISTER (transport, source, contact, Expires header).
    bool logRegisters = false;
    /// New MESSAGE, SUBSCRIBE and PUBLISH requests are challenged too; SUBSCRIBE and PUBLISH are accepted by the
    /// registrar itself (a log line "accepted <method> of <user>" each).
    bool authenticateEvents = false;
    /// With authenticateEvents: SUBSCRIBE and PUBLISH to a registered user are relayed to it instead.
    bool relayEvents = false;
    /// A log line "bound <user> at <seconds>" for each REGISTER saved (a binding made or refreshed).
    bool logBindings = false;
    /// A log line for each SUBSCRIBE (subscribes() reads them).
    bool logSubscribes = false;
    /// PUBLISH is refused with 405 Method Not Allowed, as by a server without presence.
    bool refusePublish = false;
    /// PUBLISH is answered with this status and these header lines (each ending in \r\n) instead.
    int publishStatus = 0;
    QString publishHeaders;
    /// A log line for each request (requests() reads them).
    bool logRequests = false;
    /// SUBSCRIBEs to users of this prefix are answered 200 (Expires: acceptedExpires) by the registrar itself.
    QString acceptSubscribesTo;
    int acceptedExpires = 600;
    /// A SUBSCRIBE in a dialog (a refresh) to a user matching this regular expression, without credentials, is
    /// challenged (407, realm of the From domain), each logged (challenges() reads them); with them it goes on as any
    /// other.
    QString challengeRefreshesTo;
    /// SUBSCRIBEs to users of this prefix (a regular expression's start) are answered 200 likewise, with Expires:
    /// grantedExpires.
    QString grantSubscribesTo;
    int grantedExpires = 600;
    /// stopPresence() makes the registrar drop every SUBSCRIBE and PUBLISH from then on, unanswered (it still
    /// registers, relays and logs), as a presence service behind a live proxy that stopped answering.
    bool presenceCanStop = false;
    /// kamailio's presence server takes every SUBSCRIBE and PUBLISH (a NOTIFY for each subscription).
    bool presenceServer = false;
    /// The anti-flood of kamailio's stock configuration (antiFloodStart); bans() reads its bans.
    bool antiFlood = false;
    /// The longest registration the registrar grants (0: as asked).
    int maxExpires = 0;
    /// With presenceServer: the longest subscription and publication it grants (0: kamailio's default, an hour).
    int presenceMaxExpires = 0;

    bool start(QString &error, int fixedPort = 0) {
        if (!QFileInfo(KamailioBinary).isExecutable()) {
            error = QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(KamailioBinary);
            return false;
        }
        if (!mDir.isValid()) {
            error = "no temporary folder";
            return false;
        }
        if (fixedPort > 0) return startOnce(error, fixedPort);
        return mProcess.startOnFreePorts([&] { return startOnce(error, 0); });
    }

    /// Stops kamailio; what it logged stays in requests() and bans() when it is started again (on its port: start
    /// with port as fixedPort).
    void stop() {
        mProcess.stop();
        mEarlierLog += mProcess.wholeLog();
    }

    QString log() const { return mProcess.log(); }

    /// Freezes kamailio (a server that stopped: nothing answered, nothing lost) or lets it go on.
    bool freeze(bool frozen) { return mProcess.freeze(frozen); }

    /// With presenceCanStop: the presence service stops answering (true once the registrar took the order).
    bool stopPresence() {
        return optionsStatus(port, QStringLiteral("sip:stop-presence@127.0.0.1:%1").arg(port), {}) == 200;
    }

    /// With logRequests: every request the registrar received, in order (over its earlier runs too).
    std::vector<LoggedRequest> requests() const { return loggedRequests(mEarlierLog + mProcess.wholeLog()); }

    /// With antiFlood: the log lines of the addresses banned (none while nothing came too fast).
    QStringList bans() const {
        QStringList out;
        for (const QString &line : (mEarlierLog + mProcess.wholeLog()).split(QLatin1Char('\n')))
            if (line.contains(QLatin1String("pike blocking"))) out << line.trimmed();
        return out;
    }

    /// With logSubscribes: each SUBSCRIBE the registrar received, in order: the user of its request URI and when it
    /// came (seconds).
    std::vector<std::pair<QString, double>> subscribes() const {
        std::vector<std::pair<QString, double>> out;
        static const QRegularExpression line(QStringLiteral("SUBSCRIBE to (\\S+) at (\\d+\\.\\d+)"));
        for (auto it = line.globalMatch(mProcess.wholeLog()); it.hasNext();) {
            const auto match = it.next();
            out.emplace_back(match.captured(1), match.captured(2).toDouble());
        }
        return out;
    }

    /// With challengeRefreshesTo: each refresh challenged, in order: the user of its request URI and when it came.
    std::vector<std::pair<QString, double>> challenges() const {
        std::vector<std::pair<QString, double>> out;
        static const QRegularExpression line(QStringLiteral("challenged SUBSCRIBE to (\\S+) at (\\d+\\.\\d+)"));
        for (auto it = line.globalMatch(mEarlierLog + mProcess.wholeLog()); it.hasNext();) {
            const auto match = it.next();
            out.emplace_back(match.captured(1), match.captured(2).toDouble());
        }
        return out;
    }

    /// With logBindings: whether a REGISTER of the user was saved (a binding made or refreshed).
    bool bound(const QString &user) const { return !bindings(user).empty(); }
    /// With logBindings: when each REGISTER of the user was saved (seconds), in order, by the registrar's current run
    /// (a restarted one knows none of the bindings before).
    std::vector<double> bindings(const QString &user) const {
        std::vector<double> out;
        const QRegularExpression line(QStringLiteral("bound %1 at (\\d+\\.\\d+)\n").arg(user));
        for (auto it = line.globalMatch(mProcess.wholeLog()); it.hasNext();)
            out.push_back(it.next().captured(1).toDouble());
        return out;
    }

    /// The address of record of a user at this registrar.
    QString aor(const QString &user) const { return QStringLiteral("sip:%1@127.0.0.1:%2").arg(user).arg(port); }

    /// Adds to the core an account of the user at this registrar, with its password, as its default account;
    /// with a conference factory address, the account books its meetings there.
    std::shared_ptr<talvio::Account> addAccount(const std::shared_ptr<talvio::Core> &core, const QString &user,
                                                const std::string &conferenceFactory = {}) const {
        core->addAuthInfo(talvio::Factory::get()->createAuthInfo(user.toStdString(), "", password.toStdString(), "", "",
                                                                 "127.0.0.1"));
        auto params = core->createAccountParams();
        params->setIdentityAddress(core->createAddress(aor(user).toStdString()));
        params->setServerAddress(core->createAddress(QStringLiteral("sip:127.0.0.1:%1").arg(port).toStdString()));
        if (!conferenceFactory.empty())
            params->setAudioVideoConferenceFactoryAddress(talvio::Address::parse(conferenceFactory));
        auto account = core->createAccount(params);
        if (core->addAccount(account) != 0) return nullptr;
        core->setDefaultAccount(account);
        return account;
    }

    ~Registrar() { stop(); }

    int port = 0;

private:
    bool startOnce(QString &error, int fixedPort) {
        talvio_test::PortReservation reservation;
        port = fixedPort > 0 ? fixedPort : reservation.port();
        RegistrarConfig config;
        config.udpPort = port;
        config.password = password;
        config.realm = realm;
        config.nonceExpiry = nonceExpiry;
        config.authenticateCalls = authenticateCalls;
        config.digestAlgorithm = digestAlgorithm;
        config.authenticateEvents = authenticateEvents;
        config.relayEvents = relayEvents;
        config.refusePublish = refusePublish;
        config.logRegisters = logRegisters;
        config.logBindings = logBindings;
        config.logSubscribes = logSubscribes;
        config.logRequests = logRequests;
        config.publishStatus = publishStatus;
        config.publishHeaders = publishHeaders;
        config.acceptSubscribesTo = acceptSubscribesTo;
        config.acceptedExpires = acceptedExpires;
        config.challengeRefreshesTo = challengeRefreshesTo;
        config.grantSubscribesTo = grantSubscribesTo;
        config.grantedExpires = grantedExpires;
        config.presenceCanStop = presenceCanStop;
        config.antiFlood = antiFlood;
        config.maxExpires = maxExpires;
        config.presenceMaxExpires = presenceMaxExpires;
        if (presenceServer) {
            // Empty tables at each start: a presence server restarted without a database of its own knows nothing of
            // what it had accepted before (what it wrote as it stopped cannot be read back either).
            config.presenceFolder = mDir.filePath(QStringLiteral("dbtext"));
            QDir(config.presenceFolder).removeRecursively();
            if (!makePresenceTables(config.presenceFolder)) {
                error = QStringLiteral("kamailio's db_text tables could not be copied");
                return false;
            }
        }
        reservation.release();
        return mProcess.start(mDir.path(), registrarConfig(config), port, error);
    }

    QTemporaryDir mDir;
    KamailioProcess mProcess;
    QString mEarlierLog; // what the runs before the current one logged
};

} // namespace kamailio
