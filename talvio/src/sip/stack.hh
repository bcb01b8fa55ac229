#pragma once

#include <list>
#include <string>
#include <utility>

struct su_root_s;
struct sip_s;
struct nua_s;

namespace talvio {

/// Initialises the SIP stack's library once per process and sends its diagnostics to the logging service
/// (domain "sip-stack").
void initSipStack();

/// Creates the SIP stack's event loop for the thread that iterates it. pollFd: the loop's own poll descriptor (an
/// epoll instance, readable when one of the stack's sockets or its message box is), or -1 when the loop was built
/// on another poll method. The library does not hand that descriptor out: it is the one event-poll descriptor the
/// creation of the loop opened.
su_root_s *createEventLoop(void *magic, int &pollFd);

/// Binds a socket of the type (SOCK_DGRAM, SOCK_STREAM) to the address and port (0: any port) and closes it again;
/// returns the bound port, or 0 on failure.
int tryBind(const std::string &bindAddress, int type, int port);
/// Whether the port can be bound now for the transports asked.
bool portAvailable(const std::string &bindAddress, int port, bool udp, bool tcp);
/// A port that is free for both UDP and TCP on the address right now; 0 when none was found.
int pickFreePort(const std::string &bindAddress);

/// Whether an answer came from the server: false for one the stack made itself for want of it (a time-out, a
/// transport error: a port that refused, no route) and for none at all.
bool answeredByServer(const sip_s *sip);

/// Where the message the stack's callback is handling now came from: the transport's peer address, as "host:port"
/// (an IPv6 host in brackets), "" for a message the stack made itself or outside the callback. An answer of a server
/// named by a DNS name tells so the address the name led to, which the server's own Contacts carry, without a look-up.
std::string messageSource(nua_s *nua);

/// The headers of a received message in their order, as names (the full form) and values; the start line, the
/// separator and the body are not headers.
std::list<std::pair<std::string, std::string>> messageHeaders(const sip_s *sip);

} // namespace talvio
