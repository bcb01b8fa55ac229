// One HTTP(S) exchange with libcurl on the calling thread, shared by the provisioning fetch, the log upload and the
// account-manager requests. Each caller keeps its own rules (protocols, redirections, limits, credentials); this only
// sets up the handle, runs it and reports what came back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace talvio::http {

struct Options {
    std::string url;
    std::string protocols = "http,https"; // schemes the first request may use
    // Redirections: not followed unless maxRedirects > 0; then only to redirectProtocols.
    long maxRedirects = 0;
    std::string redirectProtocols;
    std::string method;                // custom request method; empty: GET (or POST with a body or form)
    const std::string *body = nullptr; // sent as the request body (kept alive by the caller)
    struct FilePart {                  // sent as a one-part multipart/form-data POST
        std::string name, fileName, type;
        const std::string *data = nullptr; // kept alive by the caller
        std::string path;                  // or read from this file while it is sent
    };
    FilePart filePart;
    std::vector<std::string> headers; // "Name: value"
    long connectTimeout = 10;         // seconds
    long timeout = 30;                // seconds, the whole exchange
    std::string userAgent;
    // Trusted authorities: a file or a folder, used only when it exists (rootCaAlways: always given as a file, so a
    // missing one fails the transfer).
    std::string rootCa;
    bool rootCaAlways = false;
    // Credentials, answered by libcurl only when the server asks, with the schemes in httpAuth (CURLAUTH_* bits).
    std::string username;
    const std::string *password = nullptr;
    unsigned long httpAuth = 0;
    size_t maxBodyBytes = 0;                            // a longer answer aborts the transfer (tooLarge)
    const std::atomic<bool> *cancelled = nullptr;       // checked while the transfer runs
    std::function<void(const char *, size_t)> onHeader; // each header line of the answer, as received
    // The answer's body, as received, instead of Result::body (maxBodyBytes does not apply); false aborts.
    std::function<bool(const char *, size_t)> onBody;
    // Bytes received of those expected, sent of those to send (totals 0 when unknown); called often.
    std::function<void(uint64_t downTotal, uint64_t downNow, uint64_t upTotal, uint64_t upNow)> onProgress;
};

struct Result {
    bool started = false;   // false: no handle could be made, nothing was sent
    bool performed = false; // the exchange completed (whatever the status)
    long status = 0;        // HTTP status (0 when none came)
    bool tooLarge = false;
    std::string body;
    std::string error; // libcurl's reason when not performed
};

Result transfer(const Options &options);

// The address without its user information (user name, password), query and fragment, for the log.
std::string forLog(const std::string &url);

// The text percent-encoded: every byte but ASCII letters, digits and "-._~" (RFC 3986's unreserved characters) as
// "%XX" in capitals, so that it can stand as one path segment, or as one word of a text that spaces divide.
std::string percentEncoded(const std::string &text);

} // namespace talvio::http
