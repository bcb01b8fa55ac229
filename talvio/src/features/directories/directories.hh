// LDAP directories of a core: the list the core searches, the LDAP query itself, and the workers that run the
// network queries off the iterating thread.
#pragma once

#include "talvio/remote_contact_directory.hh"

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvio {

class Config;

/// One contact found in a directory.
struct DirectoryEntry {
    std::string name;
    std::vector<std::string> addresses; // SIP URIs
    std::vector<std::string> phones;
};

struct DirectoryQuery {
    bool ok = false;
    bool moreResults = false; // the server's or our limit cut the answer
    std::string error;
    std::vector<DirectoryEntry> entries;
};

/// The fixed values of one directory, copied for a worker.
struct LdapSettings {
    std::string serverUrl;
    LdapParams params;
    unsigned int limit = 0, timeout = 5;
    std::string rootCa;
};

/// RFC 4515: the text as an assertion value, so that no character of it acts as filter syntax.
std::string escapeLdapFilterValue(const std::string &text);
/// The directory's filter with every "%s" replaced by the escaped text.
std::string ldapFilterFor(const std::string &filterTemplate, const std::string &text);
/// Searches the directory now (blocking, bounded by its time-out).
DirectoryQuery queryLdap(const LdapSettings &settings, const std::string &text);

/// Directories of a core (Core::Private::directories), and the workers querying them. Destroyed with the core:
/// running workers are told to stop and joined.
struct DirectoryStore {
    std::list<std::shared_ptr<RemoteContactDirectory>> directories;
    bool loaded = false;
    /// The directories in the order of the configuration's sections as last loaded or saved, and the bind password
    /// that the configuration still holds for a directory (an older version's, a deployment's): the application moves
    /// it to a store of its own and then takes it out of the file itself. Until then it stays with its directory
    /// through every save, as long as the directory's password is still that one; the core never writes one. A
    /// directory is known by its server and bind DN here: the application saves a directory by putting a new one in
    /// its place, so a password stays known while no directory has it.
    std::list<std::shared_ptr<RemoteContactDirectory>> written;
    std::map<std::string, std::string> filePasswords;

    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex workersMutex;
    std::list<std::unique_ptr<Worker>> workers;
    std::atomic<bool> cancelled{false};

    ~DirectoryStore();
    /// Runs the job on a worker thread (finished workers are joined first).
    template <typename Job> void run(Job job) {
        std::lock_guard lock(workersMutex);
        reapLocked();
        auto worker = std::make_unique<Worker>();
        auto *w = worker.get();
        worker->thread = std::thread([w, job = std::move(job)]() mutable {
            job();
            w->done = true;
        });
        workers.push_back(std::move(worker));
    }
    void reapLocked();

    void load(Config &config);
    void save(Config &config);
};

} // namespace talvio
