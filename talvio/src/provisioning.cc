/*
 * Fetches a remote configuration document on a worker thread and later applies it on the thread
 * that runs the core. The constructor starts the worker, run stores the outcome of fetch in the
 * members and then raises mFinished, and endProvisioning calls apply, drops the object, tells the
 * listeners and goes on with the start. The result members have no lock: they belong to the worker
 * until mFinished is true, so apply must not run earlier.
 */
#include "provisioning.hh"
#include "core_private.hh"

#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <curl/curl.h>

#include <filesystem>
#include <mutex>

namespace talvio {

namespace {

// Reaches both curl callbacks through their user pointer. It owns nothing and lives on the stack
// of fetch, which outlasts the transfer.
struct Transfer {
    std::string *body;
    const std::atomic<bool> *cancelled;
    bool tooLarge = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Checked before the append, so the body never exceeds the limit. With 4194000 bytes held, a
    // chunk of 304 still fits and one of 305 ends the transfer.
    if (t->body->size() + n > Provisioning::MaxDocumentBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->body->append(data, n);
    return n;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer *>(user)->cancelled->load() ? 1 : 0;
}

// The address without user information, for the log.
std::string forLog(const std::string &uri) {
    const auto scheme = uri.find("://");
    if (scheme == std::string::npos) return uri;
    // Limits the search for @ to the host part, so that one in a path is not taken for the end of
    // the user information: after the scheme, ann:pw@host/a@b becomes host/a@b.
    const auto hostEnd = uri.find_first_of("/?#", scheme + 3);
    const auto at = uri.rfind('@', hostEnd == std::string::npos ? uri.size() : hostEnd);
    if (at == std::string::npos || at < scheme) return uri;
    return uri.substr(0, scheme + 3) + uri.substr(at + 1);
}

// Only the text is lowered, so the prefix has to be given in lower case.
bool startsWithNoCase(const std::string &text, const char *prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

Provisioning::Provisioning(std::string uri, std::vector<std::pair<std::string, std::string>> headers,
                           std::string rootCa)
    : mUri(std::move(uri)), mHeaders(std::move(headers)), mRootCa(std::move(rootCa)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); }); // not thread-safe: done before any worker
    // Started in the body, when the members are already initialised, because run uses them at
    // once.
    mThread = std::thread([this] { run(); });
}

Provisioning::~Provisioning() {
    // Must be set before the join: progress reads it and ends the transfer, where otherwise the
    // join could last until the timeout.
    mCancelled = true;
    if (mThread.joinable()) mThread.join();
}

void Provisioning::run() {
    mOk = fetch(mUri, mHeaders, mRootCa, mCancelled, mBody, mError);
    // Stored last: a thread that sees true through finished() also sees the results written before
    // it.
    mFinished = true;
}

bool Provisioning::fetch(const std::string &uri, const std::vector<std::pair<std::string, std::string>> &headers,
                         const std::string &rootCa, const std::atomic<bool> &cancelled, std::string &body,
                         std::string &error) {
    body.clear();
    const bool https = startsWithNoCase(uri, "https://");
    if (!https && !startsWithNoCase(uri, "http://") && !startsWithNoCase(uri, "file://")) {
        error = "only http, https and file addresses are fetched";
        return false;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = "cannot create an HTTP client";
        return false;
    }
    Transfer transfer{&body, &cancelled};
    curl_slist *list = nullptr;
    for (const auto &[name, value] : headers)
        list = curl_slist_append(list, (name + ": " + value).c_str());
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, uri.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server may move the document, but never to a local file, and an https document never to plain http.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // curl calls the progress function only with this option at 0; without it a cancel would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "talvio-provisioning");
    std::error_code ec;
    if (!rootCa.empty() && std::filesystem::exists(rootCa, ec)) {
        if (std::filesystem::is_directory(rootCa, ec))
            curl_easy_setopt(curl, CURLOPT_CAPATH, rootCa.c_str());
        else
            curl_easy_setopt(curl, CURLOPT_CAINFO, rootCa.c_str());
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // curl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);

    // The size limit and a cancel also surface as curl errors, so they are tested first to give
    // the real reason. A file address skips the status test, while an HTTP 404 is a completed
    // transfer for curl and is caught only there.
    if (transfer.tooLarge) {
        error = "the document is larger than " + std::to_string(MaxDocumentBytes) + " bytes";
    } else if (cancelled) {
        error = "cancelled";
    } else if (code != CURLE_OK) {
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (!startsWithNoCase(uri, "file://") && status != 200) {
        error = "HTTP status " + std::to_string(status);
    } else {
        return true;
    }
    // Drops a partial document or the page of an HTTP error.
    body.clear();
    return false;
}

ConfiguringState Provisioning::apply(Config &config, std::string &message) {
    if (!mOk) {
        message = "Provisioning failed: " + mError;
        log::error("Provisioning from " + forLog(mUri) + " failed, the configuration is kept: " + mError);
        return ConfiguringState::Failed;
    }
    if (config.loadFromXmlString(mBody) != 0) {
        message = "Provisioning failed: the document is not a valid configuration";
        log::error("Provisioning from " + forLog(mUri) + ": invalid document, the configuration is kept");
        return ConfiguringState::Failed;
    }
    log::message("Provisioning from " + forLog(mUri) + " applied");
    // A failed save does not change the outcome, as the document is already loaded into the
    // configuration.
    if (!config.getPath().empty() && config.sync() != 0) log::warning("Provisioning: the configuration was not saved");
    message = "Provisioning successful";
    return ConfiguringState::Successful;
}

void Core::Private::endProvisioning() {
    std::string message;
    const ConfiguringState result = provisioning->apply(*config, message);
    // Waits for the worker to end; result and message are locals and survive it. The start
    // continues after a failure too.
    provisioning.reset();
    if (result == ConfiguringState::Successful) loadAuthInfos(); // the document may carry credentials
    notify([result, message](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onConfiguringStatus(core, result, message);
    });
    finishStart();
}

} // namespace talvio
