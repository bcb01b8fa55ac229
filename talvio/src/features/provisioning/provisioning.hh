#pragma once

#include "talvio/enums.hh"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace talvio {

class Config;

/// One remote-provisioning run: the document at an https or file URL is fetched on a worker thread (the thread that
/// iterates the core never waits for the network), then, on the iterating thread, applied to the configuration. A
/// document can change any setting, so it never comes over plain http, where anyone on the way could write it: an
/// http address (stored by an older version, or written by hand) is not fetched. A document that cannot be fetched
/// (refused address, network error, HTTP status other than 200, over 4 MiB) or that is not a well-formed
/// configuration document of the configuration namespace (Config::XmlNamespace, the rule the program's timed refresh
/// of the document applies too) changes nothing.
class Provisioning {
public:
    static constexpr size_t MaxDocumentBytes = 4194304;

    struct Request {
        std::string uri;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string rootCa;
        /// Entries the document does not set (Config::loadFromProvisioningXml).
        std::vector<std::pair<std::string, std::string>> keptEntries;
        /// Credentials answering an HTTP authentication challenge of the server (empty: none).
        std::string username;
        std::string password;
        /// Called on the worker once the fetch is over.
        std::function<void()> finished;
    };
    struct Result {
        bool ok = false;
        long status = 0; // HTTP status (0 for file URLs and failures before a response)
        std::string body;
        std::string error;
        std::string challengeScheme; // "Basic", "Digest" or "" (from WWW-Authenticate of a 401)
        std::string challengeRealm;
    };

    explicit Provisioning(Request request);
    /// Cancels a fetch in flight and waits for the worker.
    ~Provisioning();
    Provisioning(const Provisioning &) = delete;
    Provisioning &operator=(const Provisioning &) = delete;

    /// True once the worker has finished.
    bool finished() const { return mFinished.load(); }
    /// After finished(): what the fetch gave.
    const Result &result() const { return mResult; }
    /// After finished(): applies the document to the configuration when it was fetched and is valid. Returns the
    /// configuring state (Successful or Failed) and a message for the listeners.
    ConfiguringState apply(Config &config, std::string &message);

    /// Fetches now on the calling thread (used by the worker). Only https and file URLs are fetched; redirections
    /// stay on https.
    static Result fetch(const Request &request, const std::atomic<bool> &cancelled);
    /// Why a fetched document is refused before it is read ("" when it is not): malformed XML, or a root that is not
    /// config in the configuration namespace.
    static std::string documentError(const std::string &document);
    /// Lower-case host of an http(s) URL ("" when there is none).
    static std::string hostOf(const std::string &uri);
    /// Whether the address is a plain http one, which is never fetched.
    static bool isPlainHttp(const std::string &uri);

private:
    Request mRequest;
    std::atomic<bool> mCancelled{false};
    std::atomic<bool> mFinished{false};
    Result mResult;
    std::thread mThread;
};

} // namespace talvio
