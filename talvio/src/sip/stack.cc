/*
 * Connects the Sofia-SIP library to the program: passes its log output on line by line, creates
 * its event loop, tests ports with short-lived sockets and extracts plain strings from its
 * messages. The library needs su_init before its other calls, so initSipStack has to come before
 * createEventLoop. The port functions all rest on tryBind, whose result 0 means failure and is
 * never a usable port. The message readers accept null and then answer false or empty. State kept
 * between calls is limited to the per-thread buffer of unfinished log text and the flag that makes
 * the set-up run once.
 */
#include "sip/stack.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include <sofia-sip/msg_addr.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_hclasses.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_log.h>
#include <sofia-sip/su_wait.h>

extern "C" {
// Loggers of the SIP stack's layers (exported by the library, not declared in its public headers).
extern su_log_t nua_log[];
extern su_log_t nta_log[];
extern su_log_t tport_log[];
}

namespace talvio {

namespace {

// The SIP stack's own diagnostics go to the logging service (domain "sip-stack") instead of standard error.
// The stack writes a line in several pieces: collect them until the end of line.
// The pending piece is a plain buffer: the stack's thread also logs while it exits, after the destructors of
// thread-local objects have run.
void sofiaLogger(void *, char const *fmt, va_list ap) {
    thread_local char pendingText[2048];
    thread_local size_t pendingLength = 0;
    char buffer[1024];
    // vsnprintf returns the length the whole text would have had, not what it stored: a piece of
    // 1500 bytes returns 1500 while the buffer holds 1023 and a NUL. The min below keeps the
    // append within what was really written.
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, ap);
    if (n <= 0) return;
    std::string pending(pendingText, pendingLength);
    pending.append(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
    size_t end;
    // Besides splitting lines, the loop guarantees that the rest is shorter than pendingText,
    // which the memcpy at the end relies on. With 2040 bytes pending and 20 more without a line
    // end, the 2060 bytes go out as one line and nothing is kept. From "ab\ncd", "ab" is logged
    // and "cd" waits for the next call.
    while ((end = pending.find('\n')) != std::string::npos || pending.size() >= sizeof pendingText) {
        if (end == std::string::npos) end = pending.size(); // an over-long piece is written as it is
        std::string line = pending.substr(0, end);
        pending.erase(0, std::min(end + 1, pending.size()));
        // At high debug levels the stack prints the tags it is given, credentials included: never log those.
        if (const size_t at = line.find("::auth"); at != std::string::npos)
            line = line.substr(0, at) + "::auth <hidden>";
        if (!line.empty()) LoggingService::get()->log("sip-stack", LogLevel::Message, line);
    }
    pendingLength = pending.size();
    std::memcpy(pendingText, pending.data(), pendingLength);
}

// The event-poll descriptors open in this process now.
std::set<int> eventPollDescriptors() {
    std::set<int> out;
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir) return out;
    const int own = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // "." and ".." hold no digits, so strtol leaves end at the start of the name and they are
        // skipped. The descriptor that reads the directory is left out too, as it is gone once the
        // function returns.
        if (end == entry->d_name || *end || fd == own) continue;
        char target[64] = {};
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no NUL, so the comparison takes its length from n. A target longer than 63
        // bytes arrives cut and cannot match the short name sought.
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == "anon_inode:[eventpoll]")
            out.insert(static_cast<int>(fd));
    }
    ::closedir(dir);
    return out;
}

} // namespace

su_root_s *createEventLoop(void *magic, int &pollFd) {
    pollFd = -1;
    // The snapshot must be taken before su_root_create, since the loop's descriptor is found as
    // the difference between two listings. If another thread opens an epoll instance in between,
    // two new ones show up, nothing tells them apart, and pollFd stays -1. Without a readable
    // /proc both sets are empty, with the same result.
    const auto before = eventPollDescriptors();
    su_root_t *root = su_root_create(static_cast<su_root_magic_t *>(magic));
    if (!root) return nullptr;
    std::set<int> created;
    for (int fd : eventPollDescriptors())
        if (!before.count(fd)) created.insert(fd);
    if (created.size() == 1) pollFd = *created.begin();
    return root;
}

void initSipStack() {
    static std::once_flag once;
    // A second thread calling at the same time waits here until the first has finished, so no
    // caller returns with the loggers only partly redirected.
    std::call_once(once, [] {
        su_init();
        for (su_log_t *logger : {su_log_default, nua_log, nta_log, tport_log})
            su_log_redirect(logger, sofiaLogger, nullptr);
    });
}

int tryBind(const std::string &bindAddress, int type, int port) {
    // Only an IPv6 literal contains a colon, so this picks the address family without parsing.
    const bool v6 = bindAddress.find(':') != std::string::npos;
    const int sock = ::socket(v6 ? AF_INET6 : AF_INET, type, 0);
    if (sock < 0) return 0;
    const int one = 1;
    // For TCP the option lets the bind succeed while old connections on the port are still in
    // TIME_WAIT. For UDP it could let two sockets share one port, and a port in use would look
    // free.
    if (type == SOCK_STREAM) ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage ss{};
    socklen_t len = 0;
    if (v6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET6, bindAddress.c_str(), &a->sin6_addr) != 1) a->sin6_addr = in6addr_any;
        len = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(port));
        // "*" and text that is not an IPv4 literal, such as a host name, both bind all interfaces;
        // names are not resolved here.
        if (bindAddress == "*" || inet_pton(AF_INET, bindAddress.c_str(), &a->sin_addr) != 1)
            a->sin_addr.s_addr = htonl(INADDR_ANY);
        len = sizeof *a;
    }
    int bound = 0;
    // With port 0 the kernel chooses the number, so it has to be read back from the socket. If
    // either call fails, bound keeps its 0.
    if (::bind(sock, reinterpret_cast<sockaddr *>(&ss), len) == 0 &&
        ::getsockname(sock, reinterpret_cast<sockaddr *>(&ss), &len) == 0)
        bound = ntohs(v6 ? reinterpret_cast<sockaddr_in6 *>(&ss)->sin6_port
                         : reinterpret_cast<sockaddr_in *>(&ss)->sin_port);
    ::close(sock);
    return bound;
}

bool portAvailable(const std::string &bindAddress, int port, bool udp, bool tcp) {
    // A transport that was not asked for counts as available and opens no socket.
    return (!udp || tryBind(bindAddress, SOCK_DGRAM, port) == port) &&
           (!tcp || tryBind(bindAddress, SOCK_STREAM, port) == port);
}

int pickFreePort(const std::string &bindAddress) {
    // The kernel proposes a UDP port and TCP must then get the same number. If it proposes 40000
    // and TCP 40000 is taken, tryBind returns 0, which differs from 40000, and the next round asks
    // for a new one. The sockets are closed again, so the port returned is not reserved.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int port = tryBind(bindAddress, SOCK_DGRAM, 0);
        if (port > 0 && tryBind(bindAddress, SOCK_STREAM, port) == port) return port;
    }
    return 0;
}

// The stack's mark on an answer it made itself: the NTA_INTERNAL_MSG flag of its transaction layer, which its public
// headers do not declare.
constexpr unsigned StackMadeAnswer = 1u << 15;

bool answeredByServer(const sip_s *sip) { return sip && !(sip->sip_flags & StackMadeAnswer); }

std::string messageSource(nua_s *nua) {
    msg_t *msg = nua ? nua_current_request(nua) : nullptr;
    const su_addrinfo_t *ai = msg ? msg_addrinfo(msg) : nullptr;
    if (!ai || !ai->ai_addr || ai->ai_addrlen == 0) return {};
    char host[INET6_ADDRSTRLEN] = {};
    // The length is checked along with the family before the cast, so that a short address is not
    // read past its end.
    if (ai->ai_addr->sa_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(ai->ai_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, host, sizeof host) || in->sin_port == 0) return {};
        return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
    }
    if (ai->ai_addr->sa_family == AF_INET6 && ai->ai_addrlen >= sizeof(sockaddr_in6)) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(ai->ai_addr);
        if (!inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host) || in6->sin6_port == 0) return {};
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(in6->sin6_port));
    }
    return {};
}

std::list<std::pair<std::string, std::string>> messageHeaders(const sip_s *sip) {
    std::list<std::pair<std::string, std::string>> out;
    if (!sip) return out;
    const msg_header_t *first = sip->sip_request ? reinterpret_cast<const msg_header_t *>(sip->sip_request)
                                                 : reinterpret_cast<const msg_header_t *>(sip->sip_status);
    // The sh_succ chain links the parts in message order, which the per-header fields of sip_t
    // would not give. The start line, separator and body sit in the same chain and are recognised
    // by their pointers.
    for (const msg_header_t *h = first; h; h = h->sh_succ) {
        if (h == first || h == reinterpret_cast<const msg_header_t *>(sip->sip_separator) ||
            h == reinterpret_cast<const msg_header_t *>(sip->sip_payload) || !h->sh_class)
            continue;
        // Headers the parser has no class for share this one, so their name comes from the header
        // itself.
        if (h->sh_class == sip_unknown_class) {
            if (h->sh_unknown->un_name)
                out.emplace_back(h->sh_unknown->un_name, h->sh_unknown->un_value ? h->sh_unknown->un_value : "");
            continue;
        }
        if (h->sh_class == sip_error_class || !h->sh_class->hc_name || !*h->sh_class->hc_name) continue;
        char buffer[2048];
        // Like snprintf, this returns the length needed even when the buffer is too small. A value
        // of 2047 bytes fits with its NUL; one of 2048 is left out whole, not cut.
        const issize_t n = msg_header_field_e(buffer, sizeof buffer, h, 0);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) continue; // longer than any header we care for
        out.emplace_back(h->sh_class->hc_name, std::string(buffer, static_cast<size_t>(n)));
    }
    return out;
}

} // namespace talvio
