// The update protocol as the root update service reads it from a client: whatever a local process sends on the
// service's socket in one connection (header, signature, package, acknowledgement). The service is the program's own,
// with its staging folder in a temporary folder and a publisher key of the harness's; the client's end is closed once
// the input is written, so that every read ends at once.
#include "updatecommon/Installation.hpp"
#include "updateservice/ServiceConfig.hpp"
#include "updateservice/UpdateService.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// An Ed25519 public key: a signature check reads the whole package before it refuses it.
constexpr char PublisherKey[] = "-----BEGIN PUBLIC KEY-----\n"
                                "MCowBQYDK2VwAyEAMhpTyDD/pR0QPxP4vDp5Ce6KmI+p9+qksGDz4ArXwGM=\n"
                                "-----END PUBLIC KEY-----\n";

// The harness's folder, removed when the run ends.
struct Folder {
    std::string path;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
Folder harnessFolder;

UpdateService *makeService() {
    // In memory where there is a tmpfs: the service flushes every package it receives whole.
    char shared[] = "/dev/shm/fuzz-update-protocol-XXXXXX";
    char temporary[] = "/tmp/fuzz-update-protocol-XXXXXX";
    const char *folder = ::mkdtemp(shared);
    if (!folder) folder = ::mkdtemp(temporary);
    if (!folder) std::abort();
    harnessFolder.path = folder;
    ServiceConfig config;
    config.installRoot = folder;
    config.dataFolder = folder;
    config.socketPath = std::string(folder) + "/update.sock";
    config.publisherKey = std::string(folder) + "/publisher.pem";
    if (::mkdir(config.stagingFolder().c_str(), 0700) != 0) std::abort();
    FILE *key = std::fopen(config.publisherKey.c_str(), "w");
    if (!key || std::fputs(PublisherKey, key) < 0 || std::fclose(key) != 0) std::abort();
    return new UpdateService(config);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static UpdateService *service = makeService();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    // The client writes from a thread of its own, so that an input larger than the socket's buffer is read as it
    // comes, and closes its end when done.
    std::thread client([&]() {
        size_t sent = 0;
        while (sent < size) {
            const ssize_t written = ::send(ends[1], data + sent, size - sent, MSG_NOSIGNAL);
            if (written <= 0) break;
            sent += size_t(written);
        }
        ::shutdown(ends[1], SHUT_WR);
    });
    service->serveClient(ends[0]);
    ::close(ends[0]);
    client.join();
    ::close(ends[1]);
    return 0;
}
