#pragma once

#include "talvio/enums.hh"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace talvio {

class Config;

/// One remote-provisioning run: the document at an http, https or file URL is fetched on a worker thread (the
/// thread that iterates the core never waits for the network), then, on the iterating thread, applied to the
/// configuration. A document that cannot be fetched (network error, HTTP status other than 200, over 4 MiB) or that
/// is not a well-formed configuration document changes nothing.
class Provisioning {
public:
    static constexpr size_t MaxDocumentBytes = 4194304;

    Provisioning(std::string uri, std::vector<std::pair<std::string, std::string>> headers, std::string rootCa);
    /// Cancels a fetch in flight and waits for the worker.
    ~Provisioning();
    Provisioning(const Provisioning &) = delete;
    Provisioning &operator=(const Provisioning &) = delete;

    /// True once the worker has finished.
    bool finished() const { return mFinished.load(); }
    /// After finished(): applies the document to the configuration when it was fetched and is valid. Returns the
    /// configuring state (Successful or Failed) and a message for the listeners.
    ConfiguringState apply(Config &config, std::string &message);

    /// Fetches the URL now on the calling thread (used by the worker). Returns true with the body, or false with
    /// the reason. Only http, https and file URLs are fetched; redirections stay on http(s) (https only to https).
    static bool fetch(const std::string &uri, const std::vector<std::pair<std::string, std::string>> &headers,
                      const std::string &rootCa, const std::atomic<bool> &cancelled, std::string &body,
                      std::string &error);

private:
    void run();

    std::string mUri;
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::string mRootCa;
    std::atomic<bool> mCancelled{false};
    std::atomic<bool> mFinished{false};
    bool mOk = false;
    std::string mBody;
    std::string mError;
    std::thread mThread;
};

} // namespace talvio
