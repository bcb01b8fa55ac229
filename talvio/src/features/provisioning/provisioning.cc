/*
 * Runs one remote-provisioning attempt from the start of the core to the report of its outcome.
 * startProvisioning collects the address, headers, kept entries and matching credentials into a
 * request, and the constructor hands it to a worker thread that runs fetch. The worker stores its
 * result, raises the finished flag and calls the request's callback, after which endProvisioning
 * applies the document, tells the listeners and continues the start. The result has no lock: the
 * flag is what hands it from one thread to the other, so it must not be read earlier.
 */
#include "features/provisioning/provisioning.hh"
#include "base/http_transfer.hh"
#include "base/xml_config.hh"
#include "core/core_private.hh"

#include "talvio/config.hh"
#include "talvio/logging.hh"

#include <curl/curl.h>

#include <mutex>
#include <strings.h>

namespace talvio {

namespace {

// Filled by the header callback while the transfer runs, and copied into the result for a 401
// only.
struct Challenge {
    std::string scheme; // of the last WWW-Authenticate header
    std::string realm;
};

// Keeps the scheme and realm of a WWW-Authenticate header (the first challenge of the header).
void readHeader(Challenge &challenge, const char *data, size_t n) {
    std::string line(data, n);
    static const char name[] = "www-authenticate:";
    // sizeof counts the terminating zero, so one is taken off to get the 17 characters of the
    // name. The comparison ignores case, as HTTP header names do.
    if (line.size() > sizeof name - 1 && strncasecmp(line.c_str(), name, sizeof name - 1) == 0) {
        std::string value = line.substr(sizeof name - 1);
        const auto b = value.find_first_not_of(" \t");
        value = b == std::string::npos ? std::string() : value.substr(b);
        const auto space = value.find(' ');
        challenge.scheme = value.substr(0, space);
        // Cleared so that the realm of an earlier header is never paired with the scheme of this
        // one.
        challenge.realm.clear();
        const auto r = value.find("realm=\"");
        if (r != std::string::npos) {
            // The opening realm=" is 7 characters long, so the search for the closing quote starts
            // after it. Digest realm="home", nonce="x" gives the scheme Digest and the realm home;
            // without a closing quote the realm stays empty.
            const auto close = value.find('"', r + 7);
            if (close != std::string::npos) challenge.realm = value.substr(r + 7, close - r - 7);
        }
    }
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithLowerCase(const std::string &text, const char *prefix) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

Provisioning::Provisioning(Request request) : mRequest(std::move(request)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); }); // not thread-safe: done before any worker
    // The order at the end of the worker matters: the result is complete before mFinished is set,
    // and the flag is set before the callback, so a thread woken by the callback finds finished()
    // true.
    mThread = std::thread([this] {
        mResult = fetch(mRequest, mCancelled);
        // Nothing reads the password after the fetch, so the copy held here is overwritten at
        // once.
        std::fill(mRequest.password.begin(), mRequest.password.end(), '\0');
        mFinished = true;
        if (mRequest.finished) mRequest.finished();
    });
}

Provisioning::~Provisioning() {
    // The flag is set before the join so that the transfer can stop early instead of running to
    // its timeout. The join itself is required, as destroying a joinable std::thread ends the
    // program.
    mCancelled = true;
    if (mThread.joinable()) mThread.join();
}

std::string Provisioning::hostOf(const std::string &uri) {
    if (!startsWithLowerCase(uri, "http://") && !startsWithLowerCase(uri, "https://")) return {};
    CURLU *url = curl_url();
    std::string host;
    char *part = nullptr;
    if (url && curl_url_set(url, CURLUPART_URL, uri.c_str(), 0) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_HOST, &part, CURLU_URLDECODE) == CURLUE_OK && part) {
        host = part;
        for (auto &c : host)
            c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Both cleanup calls accept null, so they serve the failed paths as well.
    curl_free(part);
    curl_url_cleanup(url);
    return host;
}

bool Provisioning::isPlainHttp(const std::string &uri) { return startsWithLowerCase(uri, "http://"); }

Provisioning::Result Provisioning::fetch(const Request &request, const std::atomic<bool> &cancelled) {
    Result result;
    const std::string &uri = request.uri;
    const bool https = startsWithLowerCase(uri, "https://");
    const bool file = startsWithLowerCase(uri, "file://");
    if (isPlainHttp(uri)) {
        result.error = "the address is plain http; only an https address is fetched";
        return result;
    }
    if (!https && !file) {
        result.error = "only https and file addresses are fetched";
        return result;
    }
    Challenge challenge;
    http::Options options;
    options.url = uri;
    options.protocols = "https,file";
    // A server may move the document, but only to another https address: never to plain http or a local file.
    options.maxRedirects = 5;
    options.redirectProtocols = "https";
    for (const auto &[name, value] : request.headers)
        options.headers.push_back(name + ": " + value);
    options.connectTimeout = 10;
    options.timeout = 30;
    options.userAgent = "talvio-provisioning";
    // A file address gets no credentials, even when the request carries some.
    if (!request.username.empty() && https) {
        // Only answered when the server asks.
        options.username = request.username;
        options.password = &request.password;
        options.httpAuth = CURLAUTH_BASIC | CURLAUTH_DIGEST;
    }
    options.rootCa = request.rootCa;
    options.maxBodyBytes = MaxDocumentBytes;
    // Only pointers to the flag and the password, and a reference to the local challenge, are
    // passed on, so all three must outlive the transfer. They do, because it runs to its end
    // within this call.
    options.cancelled = &cancelled;
    options.onHeader = [&challenge](const char *data, size_t n) { readHeader(challenge, data, n); };

    http::Result transfer = http::transfer(options);
    if (!transfer.started) {
        result.error = "cannot create an HTTP client";
        return result;
    }
    // Stored before the checks below, so a failed result still carries its status; endProvisioning
    // relies on that to recognise a 401.
    result.status = transfer.status;
    result.body = std::move(transfer.body);

    // The specific causes are tested first: a cancelled transfer is reported as cancelled and not
    // with the transfer's own error text. A file has no HTTP status, so for it a completed
    // transfer is enough.
    if (transfer.tooLarge) {
        result.error = "the document is larger than " + std::to_string(MaxDocumentBytes) + " bytes";
    } else if (cancelled) {
        result.error = "cancelled";
    } else if (!transfer.performed) {
        result.error = transfer.error;
    } else if (!file && result.status != 200) {
        result.error = "HTTP status " + std::to_string(result.status);
        if (result.status == 401) {
            result.challengeScheme = challenge.scheme;
            result.challengeRealm = challenge.realm;
        }
    } else {
        result.ok = true;
        return result;
    }
    // Reached by failures only. A partial document or the server's error page is dropped, while
    // status, error and challenge stay.
    result.body.clear();
    return result;
}

std::string Provisioning::documentError(const std::string &document) {
    std::string error;
    const auto root = xml::parse(document, error);
    if (!root) return error;
    if (root->name != "config" || root->ns != Config::XmlNamespace)
        return "its root is not config in the namespace " + std::string(Config::XmlNamespace);
    return {};
}

ConfiguringState Provisioning::apply(Config &config, std::string &message) {
    if (!mResult.ok) {
        message = "Provisioning failed: " + mResult.error;
        log::error("Provisioning from " + http::forLog(mRequest.uri) +
                   " failed, the configuration is kept: " + mResult.error);
        return ConfiguringState::Failed;
    }
    // This check comes before the configuration is touched. The detailed reason goes to the log,
    // and the listeners get the general message.
    if (const std::string refused = documentError(mResult.body); !refused.empty()) {
        message = "Provisioning failed: the document is not a valid configuration";
        log::error("Provisioning from " + http::forLog(mRequest.uri) + ": invalid document (" + refused +
                   "), the configuration is kept");
        return ConfiguringState::Failed;
    }
    // Fetched again at every start: what the user changed since the document last gave the same value stays.
    if (config.loadFromProvisioningXml(mResult.body, mRequest.keptEntries) != 0) {
        message = "Provisioning failed: the document is not a valid configuration";
        log::error("Provisioning from " + http::forLog(mRequest.uri) + ": invalid document, the configuration is kept");
        return ConfiguringState::Failed;
    }
    log::message("Provisioning from " + http::forLog(mRequest.uri) + " applied");
    // A configuration without a path has no file to save to. A failed save is only logged: the
    // settings are already in effect, so the state stays Successful.
    if (!config.getPath().empty() && config.sync() != 0) log::warning("Provisioning: the configuration was not saved");
    message = "Provisioning successful";
    return ConfiguringState::Successful;
}

void Core::Private::startProvisioning(const std::string &uri, const std::string &rootCa) {
    Provisioning::Request request;
    request.uri = uri;
    request.headers = provisioningHeaders;
    request.rootCa = rootCa;
    request.keptEntries = provisioningKeptEntries;
    // Credentials the core holds for the provisioning host answer its authentication challenge.
    const std::string host = Provisioning::hostOf(uri);
    if (!host.empty())
        for (const auto &info : authInfos) {
            std::string domain = info->getDomain();
            for (auto &c : domain)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // Both sides are in lower case, so a domain Example.ORG matches the host example.org.
            // An entry without a clear password is passed over, and the first one that fits is
            // used.
            if (domain == host && !info->getUsername().empty() && !info->getPassword().empty()) {
                request.username = info->getUsername();
                request.password = info->getPassword();
                break;
            }
        }
    request.finished = wakeup.waker();
    // The new run is constructed, and its worker started, before the assignment destroys any
    // previous run and waits for that one's worker.
    provisioning = std::make_unique<Provisioning>(std::move(request));
}

// Needs a run whose finished() is true, since apply and result read what the worker wrote.
void Core::Private::endProvisioning() {
    std::string message;
    const ConfiguringState result = provisioning->apply(*config, message);
    // A copy, because reset() destroys the run while the status and challenge are still needed
    // below.
    const Provisioning::Result fetched = provisioning->result();
    const std::string host = Provisioning::hostOf(config->getString("misc", "config-uri", ""));
    provisioning.reset();
    if (fetched.status == 401 && !fetched.challengeScheme.empty()) {
        // The server wants credentials: ask for them (they are used by the next fetch), before the failure report.
        const AuthMethod method =
                strcasecmp(fetched.challengeScheme.c_str(), "Basic") == 0 ? AuthMethod::Basic : AuthMethod::HttpDigest;
        auto info = std::make_shared<AuthInfo>("", "", "", "", fetched.challengeRealm, host);
        notify([info, method](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onAuthenticationRequested(core, info->clone(), method);
        });
    }
    if (result == ConfiguringState::Successful) loadAuthInfos(); // the document may carry credentials
    notify([result, message](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onConfiguringStatus(core, result, message);
    });
    // Called after success and failure alike, so a failed fetch does not keep the core from
    // starting.
    finishStart();
}

} // namespace talvio
