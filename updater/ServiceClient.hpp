#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Hands a verified package over to the update service on its socket and reads the service's result. True when a
// reply came, with its result code (0: installed); false with the code of the failure: 87 for a size, digest or
// signature out of range (nothing is contacted), 1053 when the service does not accept within 10 s, 1062 when no
// service listened on the socket during those 10 s (absent or refusing), 1314 when the user may not connect to it (not
// a member of the service's group), 5 when the socket's owner is not the service, an error number of connecting, or
// 1603 once the request had begun. handedOver turns true just before the header is sent, from when the service may
// have received part of the request. A service that serves another request tells it to wait: it asks again every
// half second, for ten minutes at most (then 1053, nothing handed over). packageFd is read from its start.
bool sendPackageToService(const std::string &socketPath, int packageFd, uint64_t size, const std::string &digest,
                          const std::vector<uint8_t> &signature, uint32_t &result, bool &handedOver);
