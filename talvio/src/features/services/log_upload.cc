// Upload of the collected log files: Core::uploadLogCollection sends the collection (the rotated files, oldest
// first, one after the other) as a multipart/form-data POST to "[misc] log_collection_upload_server_url" (http or
// https) on a worker thread. The listeners hear InProgress, then Delivered with the address the server gives for the
// upload (its Location header, else the first line of its answer when that is an http(s) URL), or NotDelivered with
// the reason; every report is delivered during iterate.

#include "base/http_transfer.hh"
#include "base/text.hh"
#include "core/core_private.hh"
#include "talvio/core_listener.hh"
#include "talvio/logging.hh"

#include <curl/curl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <strings.h>
#include <thread>

namespace talvio {

/// The uploads of a core (Core::Private::logUploads). Destroyed with the core: uploads still running are cancelled
/// and their workers joined.
struct LogUploads {
    struct Upload {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::mutex mutex;
    std::list<std::unique_ptr<Upload>> running;
    std::atomic<bool> cancelled{false};

    ~LogUploads() {
        cancelled = true;
        std::lock_guard lock(mutex);
        for (auto &u : running)
            if (u->thread.joinable()) u->thread.join();
    }
    // Joins the workers that have finished.
    void reap() {
        std::lock_guard lock(mutex);
        for (auto it = running.begin(); it != running.end();) {
            if ((*it)->done && (*it)->thread.joinable()) (*it)->thread.join();
            if ((*it)->done)
                it = running.erase(it);
            else
                ++it;
        }
    }
};

namespace {

constexpr size_t MaxUploadAnswerBytes = 65536;
constexpr size_t MaxCollectionBytes = 256u * 1024u * 1024u;

// The Location header's address, when the line is one.
void readLocation(std::string &location, const char *data, size_t n) {
    static const char name[] = "location:";
    if (n > sizeof name - 1 && strncasecmp(data, name, sizeof name - 1) == 0)
        location = trimmed(std::string(data + sizeof name - 1, n - (sizeof name - 1)));
}

bool isHttpUrlWithoutBlanks(const std::string &text) {
    return (strncasecmp(text.c_str(), "http://", 7) == 0 || strncasecmp(text.c_str(), "https://", 8) == 0) &&
           text.find_first_of(" \t\r\n\"<>") == std::string::npos;
}

// The collected files, oldest first, one after the other. False with a reason when there is nothing to send.
bool readCollection(const std::string &folder, const std::string &prefix, std::string &out, std::string &reason) {
    namespace fs = std::filesystem;
    const fs::path dir(folder.empty() ? "." : folder);
    bool any = false;
    for (const char *suffix : {"2.log", "1.log", ".log"}) {
        const fs::path file = dir / (prefix + suffix);
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        any = true;
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (out.size() + content.size() > MaxCollectionBytes) {
            reason = "The collected logs are too large to send";
            return false;
        }
        out += content;
    }
    if (!any || out.empty()) {
        reason = "There are no collected logs to send";
        return false;
    }
    return true;
}

struct Outcome {
    bool delivered = false;
    std::string info; // the address of the upload, or the reason of the failure
};

Outcome sendCollection(const std::string &url, const std::string &rootCa, const std::string &fileName,
                       const std::string &content, const std::string &userAgent, const std::atomic<bool> &cancelled) {
    Outcome outcome;
    std::string location;
    http::Options options;
    options.url = url;
    options.protocols = "http,https";
    options.maxRedirects = 0; // a redirected POST could hand the logs to anyone
    options.filePart = {"File", fileName, "text/plain", &content};
    options.connectTimeout = 15;
    options.timeout = 300;
    options.userAgent = userAgent;
    // The authorities of the file the configuration names when it is there, else the system's.
    options.rootCa = rootCa;
    options.maxBodyBytes = MaxUploadAnswerBytes;
    options.cancelled = &cancelled;
    options.onHeader = [&location](const char *data, size_t n) { readLocation(location, data, n); };
    const http::Result answer = http::transfer(options);
    if (!answer.started) {
        outcome.info = "The upload could not be prepared";
        return outcome;
    }
    const long status = answer.status;

    if (cancelled) {
        outcome.info = "The upload was cancelled";
    } else if (!answer.performed) {
        outcome.info = "The upload failed: " + answer.error;
    } else if (status < 200 || status >= 300) {
        outcome.info = "The upload server answered " + std::to_string(status);
    } else {
        const std::string firstLine = trimmed(answer.body.substr(0, answer.body.find('\n')));
        const std::string address = isHttpUrlWithoutBlanks(location)    ? location
                                    : isHttpUrlWithoutBlanks(firstLine) ? firstLine
                                                                        : std::string();
        if (address.empty()) {
            outcome.info = "The upload server gave no address for the logs";
        } else {
            outcome.delivered = true;
            outcome.info = address;
        }
    }
    return outcome;
}

} // namespace

void Core::uploadLogCollection() {
    auto report = [this](LogCollectionUploadState state, const std::string &info) {
        d->notify([state, info](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onLogCollectionUploadStateChanged(core, state, info);
        });
    };
    const std::string url = getLogCollectionUploadServerUrl();
    if (url.empty() || !isHttpUrlWithoutBlanks(url)) {
        const std::string reason = url.empty() ? "No log upload server is set"
                                               : "The log upload server is not an "
                                                 "http or https address";
        log::error("Core: logs not uploaded: " + reason);
        report(LogCollectionUploadState::NotDelivered, reason);
        return;
    }
    if (!d->logUploads) d->logUploads = std::make_shared<LogUploads>();
    d->logUploads->reap();
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::string folder = getLogCollectionPath();
    const std::string prefix = getLogCollectionPrefix().empty() ? std::string("talvio") : getLogCollectionPrefix();
    const std::string rootCa = getRootCa();
    const std::string userAgent = getUserAgent();
    log::message("Core: uploading the collected logs to " + http::forLog(url));
    report(LogCollectionUploadState::InProgress, "");

    auto uploads = d->logUploads;
    auto *self = d.get();
    auto job = std::make_unique<LogUploads::Upload>();
    auto *upload = job.get();
    std::lock_guard lock(uploads->mutex);
    upload->thread = std::thread([self, uploads = uploads.get(), upload, url, folder, prefix, rootCa, userAgent] {
        std::string content, reason;
        Outcome outcome;
        if (readCollection(folder, prefix, content, reason))
            outcome = sendCollection(url, rootCa, prefix + ".log", content, userAgent, uploads->cancelled);
        else
            outcome.info = reason;
        if (outcome.delivered)
            log::message("Core: logs uploaded to " + outcome.info);
        else
            log::warning("Core: logs not uploaded: " + outcome.info);
        // The core outlives its workers (they are joined when it goes), so its queue is still there.
        const auto state =
                outcome.delivered ? LogCollectionUploadState::Delivered : LogCollectionUploadState::NotDelivered;
        const std::string info = outcome.info;
        self->notify([state, info](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onLogCollectionUploadStateChanged(core, state, info);
        });
        upload->done = true;
    });
    uploads->running.push_back(std::move(job));
}

} // namespace talvio
