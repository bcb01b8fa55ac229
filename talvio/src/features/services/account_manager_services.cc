// Requests to the account-manager web service: REST over HTTPS with JSON bodies, sent with libcurl on one worker
// thread per request and reported from Core::iterate. Paths and bodies are described in talvio/README.md.

#include "base/http_transfer.hh"
#include "base/json.hh"
#include "base/text.hh"
#include "core/core_private.hh"
#include "features/services/account_manager_services_private.hh"
#include "sip/authenticator.hh"

#include "talvio/account_device.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/dictionary.hh"
#include "talvio/logging.hh"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <strings.h>
#include <thread>
#include <variant>
#include <vector>

namespace talvio {

// --- Dictionary -------------------------------------------------------------------------------------------------

std::shared_ptr<Dictionary> Dictionary::clone() const { return std::make_shared<Dictionary>(*this); }

// mKeys holds the order of first insertion and mValues the values, and both must hold the same
// keys. Setting a, b and then a again leaves the order a, b with the new value for a.
void Dictionary::setString(const std::string &key, const std::string &value) {
    if (mValues.find(key) == mValues.end()) mKeys.push_back(key);
    mValues[key] = value;
}

std::string Dictionary::getString(const std::string &key, const std::string &defaultValue) const {
    // A key stored with an empty value returns that empty value; the default is for absent keys
    // only.
    const auto it = mValues.find(key);
    return it == mValues.end() ? defaultValue : it->second;
}

bool Dictionary::hasKey(const std::string &key) const { return mValues.find(key) != mValues.end(); }

void Dictionary::remove(const std::string &key) {
    // erase returns the number of entries removed, so the key list is searched only when the key
    // was there.
    if (mValues.erase(key)) mKeys.remove(key);
}

void Dictionary::clear() {
    mKeys.clear();
    mValues.clear();
}

std::list<std::string> Dictionary::getKeys() const { return mKeys; }

size_t Dictionary::size() const { return mKeys.size(); }

// --- AccountDevice ----------------------------------------------------------------------------------------------

namespace {
// 9999-12-31T23:59:59Z: the latest update time a device can have (the text form has four digits for the year).
constexpr int64_t LatestDeviceUpdateTime = 253402300799;
} // namespace

// Turns the items of a devices reply into devices. Items that are not objects are skipped, but a
// bad update time does not cost the device its place: it is kept with time 0, which
// getLastUpdateTime shows as empty text.
std::list<std::shared_ptr<AccountDevice>> devicesFromJson(const Json &json) {
    std::list<std::shared_ptr<AccountDevice>> devices;
    for (const auto &item : json.items) {
        if (item.kind != Json::Kind::Object) continue;
        int64_t updated = 0;
        const Json *t = item.find("update_time");
        // A missing or null time is normal and gives 0 silently. Anything else must be an integer
        // from 0 to the year 9999 limit, or it is logged.
        if (t && t->kind != Json::Kind::Null && !jsonInteger(*t, 0, LatestDeviceUpdateTime, updated)) {
            log::warning("Account manager: the update time of device " + item.string("uuid") +
                         " is not a time, taken as unknown");
            updated = 0;
        }
        devices.push_back(std::make_shared<AccountDevice>(item.string("uuid"), item.string("name"),
                                                          item.string("user_agent"), static_cast<time_t>(updated)));
    }
    return devices;
}

AccountDevice::AccountDevice(std::string uuid, std::string name, std::string userAgent, time_t lastUpdateTimestamp)
    : mUuid(std::move(uuid)), mName(std::move(name)), mUserAgent(std::move(userAgent)),
      mLastUpdateTimestamp(lastUpdateTimestamp) {}

const std::string &AccountDevice::getUUID() const { return mUuid; }
const std::string &AccountDevice::getName() const { return mName; }
const std::string &AccountDevice::getUserAgent() const { return mUserAgent; }
time_t AccountDevice::getLastUpdateTimestamp() const { return mLastUpdateTimestamp; }

std::string AccountDevice::getLastUpdateTime() const {
    // 0 stands for an unknown time. A time of 86400 gives 1970-01-02T00:00:00Z, while 0, a
    // negative value or one past the year 9999 gives empty text.
    if (mLastUpdateTimestamp <= 0 || mLastUpdateTimestamp > LatestDeviceUpdateTime) return {};
    std::tm tm{};
    // The conversion is to UTC, which the Z at the end of the text promises, and gmtime_r fills a
    // local structure instead of one shared between threads.
    if (!gmtime_r(&mLastUpdateTimestamp, &tm)) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0) return {};
    return text;
}

namespace {

// --- requests ----------------------------------------------------------------------------------------------------

using Type = AccountManagerServicesRequest::Type;

// Limit for one reply, 1 MiB. A larger one is treated as no answer at all, whatever its HTTP
// status.
constexpr size_t MaxReplyBytes = 1024 * 1024;

// Wording for the log lines; nothing is decided on these texts.
const char *typeName(Type type) {
    switch (type) {
        case Type::AccountCreationRequestToken:
            return "account-creation request token";
        case Type::AccountCreationTokenFromAccountCreationRequestToken:
            return "account-creation token";
        case Type::CreateAccountUsingToken:
            return "account creation";
        case Type::SendPhoneNumberLinkingCodeBySms:
            return "phone-number code";
        case Type::LinkPhoneNumberUsingCode:
            return "phone-number link";
        case Type::SendEmailLinkingCodeByEmail:
            return "e-mail code";
        case Type::LinkEmailUsingCode:
            return "e-mail link";
        case Type::GetDevicesList:
            return "devices list";
        case Type::DeleteDevice:
            return "device deletion";
        default:
            return "unknown";
    }
}

bool startsWithNoCase(const std::string &text, const char *prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The service's base URL when it may be used: https, or http to this machine only. Sets why not otherwise.
bool checkServiceUrl(const std::string &url, std::string &why) {
    // Any host may be used over https, but http is for the loopback names alone, which the test
    // further down enforces on the parsed host. Comparing the start of the text instead would take
    // a host like localhost.example for this machine.
    const bool https = startsWithNoCase(url, "https://");
    if (!https && !startsWithNoCase(url, "http://")) {
        why = url.empty() ? "no account-manager URL is configured ([account_creator] url)"
                          : "the account-manager URL is not an https URL";
        return false;
    }
    CURLU *parsed = curl_url();
    char *host = nullptr;
    const bool ok = parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host;
    // Copied before curl_free releases the host. It is lowered because host names ignore case, and
    // an IPv6 host comes from curl with its brackets, hence the form [::1] below.
    const std::string h = ok ? toLower(host) : std::string();
    curl_free(host);
    curl_url_cleanup(parsed);
    if (!ok || h.empty()) {
        why = "the account-manager URL cannot be read";
        return false;
    }
    if (!https && h != "127.0.0.1" && h != "localhost" && h != "[::1]") {
        why = "the account-manager URL is not an https URL";
        return false;
    }
    if (url.find_first_of(" \r\n\t") != std::string::npos) {
        why = "the account-manager URL cannot be read";
        return false;
    }
    return true;
}

} // namespace

/// What the worker thread needs and what it gives back. Shared by the request and its worker.
struct AccountServicesJob {
    // In.
    std::string method;
    // The complete address, base and path joined. digestAnswer takes the path back out of it, so
    // the digest covers what is really requested.
    std::string url;
    // Counted among the secrets, because the body of an account creation contains the new
    // password.
    std::string body;
    std::vector<std::string> headers;
    std::string rootCa;
    // Credentials of the account (account requests only): the password, or a HA1 digest valid in ha1Realm.
    std::string username, password, ha1, ha1Realm, ha1Algorithm;

    // Out.
    std::atomic<bool> cancelled{false};
    // Hands the output over without a lock: the worker writes status, reply and error first and
    // sets this last, and the other side reads them only after seeing it true.
    std::atomic<bool> finished{false};
    // The HTTP status, or 0 when there is no usable answer. report() chooses between its two kinds
    // of failure by this value.
    long status = 0;
    std::string reply;
    std::string error;          // no answer: why
    std::function<void()> wake; // called once finished

    // The characters are overwritten before clear(), which by itself only resets the length and
    // leaves them in memory. To be called when no further exchange will be made, since a second
    // one still needs the body and the password.
    void wipeSecrets() {
        std::fill(password.begin(), password.end(), '\0');
        std::fill(ha1.begin(), ha1.end(), '\0');
        std::fill(body.begin(), body.end(), '\0');
        password.clear();
        ha1.clear();
        body.clear();
    }
};

namespace {

// The outcome of one exchange. Every WWW-Authenticate header adds an entry to challenges, as a
// server may offer the same realm once for each algorithm.
struct Transfer {
    std::string body;
    std::vector<std::string> challenges;
};

// Keeps the value of a WWW-Authenticate header.
void readChallenge(Transfer &transfer, const char *data, size_t n) {
    static const char name[] = "www-authenticate:";
    // The length is tested first, because the data is given by pointer and size and need not end
    // with a zero.
    if (n > sizeof name - 1 && strncasecmp(data, name, sizeof name - 1) == 0) {
        std::string value(data + sizeof name - 1, n - (sizeof name - 1));
        // The line break that ends the header is taken off so that it does not become part of the
        // last parameter.
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        transfer.challenges.push_back(value);
    }
}

// One HTTP exchange. Returns false when no answer came (why in job.error).
bool perform(AccountServicesJob &job, const std::string &authorization, Transfer &transfer) {
    http::Options options;
    options.url = job.url;
    options.protocols = "http,https";
    options.maxRedirects = 0; // the service answers where it is asked
    options.method = job.method;
    // Only a pointer is passed, so the job's body must stay unchanged until the transfer returns.
    // Other methods send no body.
    if (job.method == "POST") options.body = &job.body;
    options.headers = job.headers;
    if (!authorization.empty()) options.headers.push_back("Authorization: " + authorization);
    options.connectTimeout = 10;
    options.timeout = 30;
    options.userAgent = "talvio-account-manager";
    options.rootCa = job.rootCa;
    options.maxBodyBytes = MaxReplyBytes;
    options.cancelled = &job.cancelled;
    options.onHeader = [&transfer](const char *data, size_t n) { readChallenge(transfer, data, n); };
    http::Result result = http::transfer(options);
    if (!result.started) {
        job.error = "cannot create an HTTP client";
        return false;
    }
    job.status = result.status;
    transfer.body = std::move(result.body);
    // The failures below put the status back to 0. Without that, an oversized or cancelled reply
    // that began with status 200 would be handled by report() as a success.
    if (result.tooLarge) {
        job.error = "the account manager's answer is too large";
        job.status = 0;
        return false;
    }
    // Tested before performed, so a cancelled exchange is not reported as an unreachable server.
    if (job.cancelled) {
        job.error = "cancelled";
        job.status = 0;
        return false;
    }
    if (!result.performed) {
        job.error = "the account manager cannot be reached: " + result.error;
        job.status = 0;
        return false;
    }
    return true;
}

// The Authorization header answering one of the challenges with the job's credentials; empty when none can.
std::string digestAnswer(const AccountServicesJob &job, const std::vector<std::string> &challenges) {
    // The username is part of every answer, so one that cannot be quoted rules out all of them. A
    // realm, nonce or opaque with the same problem only rules out its own challenge.
    if (job.username.empty() || !quotableAsIs(job.username)) return {};
    std::vector<DigestChallenge> parsed;
    for (const auto &c : challenges) {
        DigestChallenge ch;
        if (parseDigestChallenge(c, ch)) parsed.push_back(ch);
    }
    // SHA-256 first, then MD5.
    for (const char *algorithm : {"SHA-256", "MD5"}) {
        // The algorithm loop is the outer one, so the order of the server's headers does not
        // decide. If MD5 is offered before SHA-256, SHA-256 is still answered first when the
        // credentials allow it; with a stored MD5 digest alone, that pass finds nothing and the
        // MD5 pass answers.
        for (const auto &ch : parsed) {
            if (toLower(ch.algorithm) != toLower(algorithm)) continue;
            if (!quotableAsIs(ch.realm) || !quotableAsIs(ch.nonce) || !quotableAsIs(ch.opaque)) continue;
            std::string ha1;
            if (!job.password.empty()) {
                // HA1 is the hash of username, realm and password joined by colons. With the clear
                // password it can be made for whatever realm and algorithm the server names.
                ha1 = hexDigest(algorithm, job.username + ":" + ch.realm + ":" + job.password);
            } else if (!job.ha1.empty() && job.ha1Realm == ch.realm &&
                       toLower(job.ha1Algorithm.empty() ? std::string("MD5") : job.ha1Algorithm) ==
                               toLower(algorithm)) {
                // A stored digest already has its realm and algorithm built in, so it serves only
                // a challenge with the same two. A digest stored without an algorithm counts as
                // MD5.
                ha1 = job.ha1;
            } else {
                continue;
            }
            CURLU *parsedUrl = curl_url();
            char *path = nullptr;
            // The digest covers the path of the request, not the whole address: a base ending in
            // /api with the devices path gives /api/accounts/me/devices. The slash stands in when
            // no path can be read.
            std::string uri = "/";
            if (parsedUrl && curl_url_set(parsedUrl, CURLUPART_URL, job.url.c_str(), 0) == CURLUE_OK &&
                curl_url_get(parsedUrl, CURLUPART_PATH, &path, 0) == CURLUE_OK && path)
                uri = path;
            curl_free(path);
            curl_url_cleanup(parsedUrl);
            DigestChallenge challenge = ch;
            // Replaces the server's spelling with the one used here, so a challenge naming sha-256
            // is answered with SHA-256.
            challenge.algorithm = algorithm;
            return digestAuthorization(challenge, job.username, ha1, job.method, uri);
        }
    }
    return {};
}

// Body of the worker thread. It makes at most two exchanges: the first without credentials, and a
// second after a 401 if one of the challenges can be answered. If none can, the 401 and its reply
// are what gets reported.
void run(AccountServicesJob &job) {
    Transfer first;
    if (perform(job, {}, first)) {
        job.reply = std::move(first.body);
        if (job.status == 401 && !job.cancelled) {
            const std::string answer = digestAnswer(job, first.challenges);
            if (!answer.empty()) {
                // The second exchange replaces the first in every outcome. A second 401 is final
                // and is reported with its own body, and if no answer comes, the status is 0 and
                // the first reply is cleared.
                Transfer second;
                if (perform(job, answer, second))
                    job.reply = std::move(second.body);
                else
                    job.reply.clear();
            }
        }
    }
    // The order is fixed: once finished is true another thread may use the job, so the secrets are
    // wiped before it, and the wake-up comes after it so that the woken thread finds the job
    // ready.
    job.wipeSecrets();
    job.finished = true;
    if (job.wake) job.wake();
}

} // namespace

// --- AccountManagerServicesRequest -----------------------------------------------------------------------------

class AccountManagerServicesRequest::Private {
public:
    Type type = Type::AccountCreationRequestToken;
    // Weak, so a request kept by the application does not keep the core alive. submit() checks
    // that it still exists.
    std::weak_ptr<Core> core;
    // Weak because the hub holds its pending requests by shared pointers; a strong pointer back
    // would form a cycle.
    std::weak_ptr<AccountServicesHub> hub;
    std::string language;
    std::shared_ptr<const Address> identity;
    std::shared_ptr<const AccountDevice> device;
    // May contain the password of a new account, which is why the destructor overwrites the
    // values.
    std::vector<std::pair<std::string, std::string>> fields; // JSON body fields
    std::string method = "POST";
    std::string path;

    // Guards listeners, submitted and reported.
    std::mutex mutex;
    std::list<std::shared_ptr<AccountManagerServicesRequestListener>> listeners;
    bool submitted = false;
    bool reported = false;
    // Null until submit() gets as far as creating it. It is also created for a request that is
    // refused before sending, to carry the error to report().
    std::shared_ptr<AccountServicesJob> job;
    std::thread worker;

    // Cancels before joining, so that the wait is for an interrupted transfer and not for its 30
    // second timeout.
    ~Private() {
        for (auto &f : fields)
            std::fill(f.second.begin(), f.second.end(), '\0');
        if (job) job->cancelled = true;
        if (worker.joinable()) {
            // A thread cannot join itself, so if the last reference is dropped on the worker, the
            // thread is detached. It can still finish, because its function holds its own
            // reference to the job.
            if (worker.get_id() == std::this_thread::get_id())
                worker.detach();
            else
                worker.join();
        }
    }

    void report(const std::shared_ptr<AccountManagerServicesRequest> &self);
};

AccountManagerServicesRequest::AccountManagerServicesRequest(std::unique_ptr<Private> p) : d(std::move(p)) {}
// Defaulted here, where Private is complete, as unique_ptr needs the full type to delete it.
AccountManagerServicesRequest::~AccountManagerServicesRequest() = default;

AccountManagerServicesRequest::Type AccountManagerServicesRequest::getType() const { return d->type; }

void AccountManagerServicesRequest::addListener(
        const std::shared_ptr<AccountManagerServicesRequestListener> &listener) {
    // A null listener is ignored, and so is one already in the list, so that no listener hears the
    // same result twice.
    if (!listener) return;
    std::lock_guard lock(d->mutex);
    for (const auto &l : d->listeners)
        if (l == listener) return;
    d->listeners.push_back(listener);
}

void AccountManagerServicesRequest::removeListener(
        const std::shared_ptr<AccountManagerServicesRequestListener> &listener) {
    std::lock_guard lock(d->mutex);
    d->listeners.remove(listener);
}

// Sends the request once. The flag is tested and set under the lock, so of two simultaneous calls
// one goes on and the other only logs. A refused attempt counts too: trying again takes a new
// request object.
void AccountManagerServicesRequest::submit() {
    {
        std::lock_guard lock(d->mutex);
        if (d->submitted) {
            log::warning(std::string("Account manager: the ") + typeName(d->type) + " request was already submitted");
            return;
        }
        d->submitted = true;
    }
    // Without the hub nobody would deliver a result, so in this case there is only a log line and
    // no listener is called.
    auto hub = d->hub.lock();
    auto core = d->core.lock();
    if (!hub || !core) {
        log::error(std::string("Account manager: the core is gone, the ") + typeName(d->type) + " request is not sent");
        return;
    }
    // Shared by the request and its worker, so it lasts as long as the longer-lived of the two.
    auto job = std::make_shared<AccountServicesJob>();
    job->wake = hub->wake;
    d->job = job;
    std::string why;
    std::string base = core->getConfig()->getString("account_creator", "url", "");
    // The request paths begin with a slash, so the ones ending the base are removed: a base ending
    // in /api// becomes one ending in /api.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // The three creation steps come before an account exists. The other types act on an existing
    // account and need its address and credentials.
    const bool accountRequest = d->type != Type::AccountCreationRequestToken &&
                                d->type != Type::AccountCreationTokenFromAccountCreationRequestToken &&
                                d->type != Type::CreateAccountUsingToken;
    // A request that fails one of these checks is not sent. Its reason goes into the job with
    // status 0, so the listeners hear of it through report(), just as for a network failure.
    if (!checkServiceUrl(base, why)) {
        job->error = why;
    } else if (accountRequest && (!d->identity || d->identity->getUsername().empty())) {
        job->error = "no account address is given";
    } else if (d->type == Type::DeleteDevice && (!d->device || d->device->getUUID().empty())) {
        job->error = "no device is given";
    } else {
        job->method = d->method;
        job->url = base + d->path;
        // Written out here on the calling thread; the worker uses only the job and never reads the
        // request's fields.
        job->body = d->method == "POST" ? jsonObject(d->fields) : std::string();
        job->rootCa = core->getRootCa();
        job->headers = {"Accept: application/json"};
        if (d->method == "POST") job->headers.push_back("Content-Type: application/json");
        // The language is copied into a header, so a value that could not stand there is left out
        // rather than failing the request. A comma would turn it into a list of languages.
        if (!d->language.empty() && quotableAsIs(d->language) && d->language.find(',') == std::string::npos)
            job->headers.push_back("Accept-Language: " + d->language);
        if (accountRequest) {
            const std::string from = "sip:" + d->identity->getUsername() + "@" + d->identity->getDomain();
            if (quotableAsIs(from)) job->headers.push_back("From: " + from);
            // The account's credentials answer the service's digest challenge.
            if (auto info = core->findAuthInfo("", d->identity->getUsername(), d->identity->getDomain())) {
                // Copied so that the worker does not reach into the core or its credentials while
                // other threads use them. Without matching credentials the request is still sent,
                // but a digest challenge stays unanswered.
                job->username = info->getUsername();
                job->password = info->getPassword();
                job->ha1 = info->getHa1();
                job->ha1Realm = info->getRealm();
                job->ha1Algorithm = info->getAlgorithm();
            }
        }
        log::message(std::string("Account manager: ") + typeName(d->type) + " request " + job->method + " " + job->url);
        static std::once_flag once;
        // curl's global setup has to come before the thread that uses it. curl counts these calls,
        // so another one elsewhere in the program does no harm.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // Added before the worker starts; otherwise a fast worker could finish and wake the core
        // while the hub does not know the request yet. The hub's reference also keeps the request
        // alive when the caller drops its own.
        hub->add(shared_from_this());
        // The thread captures the job and not the request. Holding the request would keep it alive
        // from its own worker.
        d->worker = std::thread([job] { run(*job); });
        return;
    }
    log::error(std::string("Account manager: the ") + typeName(d->type) + " request is not sent: " + job->error);
    // No worker runs for a refused request, so the job is marked finished here. The listeners are
    // called by a later deliver() and never from within submit().
    job->finished = true;
    hub->add(shared_from_this());
}

void AccountManagerServicesRequest::Private::report(const std::shared_ptr<AccountManagerServicesRequest> &self) {
    // deliver() calls this only for a finished job, so the join waits at most for the worker's
    // wake-up call.
    if (worker.joinable()) worker.join();
    std::list<std::shared_ptr<AccountManagerServicesRequestListener>> current;
    {
        // The listeners are copied under the lock and called without it, so that one of them can
        // add or remove listeners without a deadlock. Changes made during the report do not affect
        // it.
        std::lock_guard lock(mutex);
        if (reported) return;
        reported = true;
        current = listeners;
    }
    const std::shared_ptr<const AccountManagerServicesRequest> request = self;
    // Passes a failure to every listener in the copy. errors is null unless the service named
    // individual fields.
    auto fail = [&](int status, const std::string &message, const std::shared_ptr<const Dictionary> &errors) {
        log::warning(std::string("Account manager: ") + typeName(type) + " request failed (" + std::to_string(status) +
                     "): " + message);
        for (const auto &l : current)
            l->onRequestError(request, status, message, errors);
    };
    auto succeed = [&](const std::string &data) {
        log::message(std::string("Account manager: ") + typeName(type) + " request succeeded");
        for (const auto &l : current)
            l->onRequestSuccessful(request, data);
    };
    const int status = int(job->status);
    // No HTTP answer was obtained: the request was refused before sending, cancelled, too large in
    // its reply, or unable to reach the service.
    if (status == 0) {
        fail(0, job->error.empty() ? std::string("no answer from the account manager") : job->error, nullptr);
        return;
    }
    Json json;
    const bool readable = readJson(job->reply, json);
    if (status < 200 || status >= 300) {
        // The service's own message is preferred. A 503 with an HTML page, for example, is not
        // readable JSON and gives the general sentence with the number 503.
        std::string message = readable ? json.string("message") : std::string();
        if (message.empty()) message = "the account manager answered with status " + std::to_string(status);
        std::shared_ptr<Dictionary> errors;
        if (const Json *e = readable ? json.find("errors") : nullptr; e && e->kind == Json::Kind::Object) {
            // Each entry becomes one text for its field, with the strings of an array joined by
            // spaces: username with "taken" and "too short" gives "taken too short". A value of
            // another kind leaves the text empty, but the field is still listed.
            for (const auto &[field, value] : e->members) {
                std::string text;
                if (value.kind == Json::Kind::String)
                    text = value.text;
                else if (value.kind == Json::Kind::Array)
                    for (const auto &item : value.items)
                        if (item.kind == Json::Kind::String) text += (text.empty() ? "" : " ") + item.text;
                // Created with the first field, so an empty errors object reaches the listeners as
                // null.
                if (!errors) errors = std::make_shared<Dictionary>();
                errors->setString(field, text);
            }
        }
        fail(status, message, errors);
        return;
    }
    const std::string unreadable = "the account manager's answer cannot be read";
    // A 2xx status alone is not enough for the types that must return a value. If a 200 reply
    // lacks the expected field, it is reported as an error with status 200.
    switch (type) {
        case Type::AccountCreationRequestToken: {
            const std::string url = readable ? json.string("validation_url") : std::string();
            if (url.empty()) return fail(status, unreadable, nullptr);
            return succeed(url);
        }
        case Type::AccountCreationTokenFromAccountCreationRequestToken: {
            const std::string token = readable ? json.string("token") : std::string();
            if (token.empty()) return fail(status, unreadable, nullptr);
            return succeed(token);
        }
        case Type::CreateAccountUsingToken: {
            const std::string address = readable ? json.string("sip_address") : std::string();
            if (address.empty()) return fail(status, unreadable, nullptr);
            return succeed(address);
        }
        case Type::GetDevicesList: {
            // The device list has its own callback: on success the listeners get
            // onDevicesListFetched and not onRequestSuccessful as well.
            if (!readable || json.kind != Json::Kind::Array) return fail(status, unreadable, nullptr);
            const auto devices = devicesFromJson(json);
            log::message("Account manager: devices list received (" + std::to_string(devices.size()) + " devices)");
            for (const auto &l : current)
                l->onDevicesListFetched(request, devices);
            return;
        }
        default:
            // The remaining types need nothing particular from the reply, so it is handed on as it
            // came, even when empty.
            return succeed(job->reply);
    }
}

// --- AccountServicesHub --------------------------------------------------------------------------------------------

AccountServicesHub::~AccountServicesHub() {
    // Requests still pending are dropped without a report. They are moved out of the shared list
    // first, so that their destructors, which may wait for a worker, run without the lock.
    std::list<std::shared_ptr<AccountManagerServicesRequest>> left;
    {
        std::lock_guard lock(mutex);
        left.swap(pending);
    }
    // All are cancelled before any is released. The workers can then stop side by side, instead of
    // each being told to stop only after the one before it has been joined.
    for (const auto &r : left)
        if (r->getPrivate()->job) r->getPrivate()->job->cancelled = true;
}

// The hub owns the request from here until deliver() takes it out.
void AccountServicesHub::add(const std::shared_ptr<AccountManagerServicesRequest> &request) {
    std::lock_guard lock(mutex);
    pending.push_back(request);
}

// Reports the finished requests and leaves the others for a later call. The reports run after the
// lock is released, because a listener may submit a follow-up request, and that calls add(), which
// takes the same mutex.
void AccountServicesHub::deliver() {
    std::list<std::shared_ptr<AccountManagerServicesRequest>> done;
    {
        std::lock_guard lock(mutex);
        for (auto it = pending.begin(); it != pending.end();) {
            const auto &job = (*it)->getPrivate()->job;
            if (job && job->finished) {
                // Copied to the other list before the erase, which would otherwise drop what may
                // be the last reference.
                done.push_back(*it);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto &r : done)
        r->getPrivate()->report(r);
}

// --- AccountManagerServices ------------------------------------------------------------------------------------

AccountManagerServices::AccountManagerServices(const std::weak_ptr<Core> &core,
                                               const std::weak_ptr<AccountServicesHub> &hub)
    : mCore(core), mHub(hub) {}

// Applies to requests created from now on; make() has already copied the language into earlier
// ones.
void AccountManagerServices::setLanguage(const std::string &language) {
    std::lock_guard lock(mMutex);
    mLanguage = language;
}

std::string AccountManagerServices::getLanguage() const {
    std::lock_guard lock(mMutex);
    return mLanguage;
}

// Common part of all the create methods, which then add the path, fields and method to the request
// it returns. Nothing is sent before submit().
std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::make(int type, const std::shared_ptr<const Address> &identity) {
    auto p = std::make_unique<AccountManagerServicesRequest::Private>();
    p->type = Type(type);
    p->core = mCore;
    p->hub = mHub;
    p->language = getLanguage();
    // A copy, so that later changes to the caller's address do not alter the request. It is null
    // for the creation steps, and submit() refuses a null for the types that need an account.
    p->identity = identity ? identity->clone() : nullptr;
    return std::make_shared<AccountManagerServicesRequest>(std::move(p));
}

std::shared_ptr<AccountManagerServicesRequest> AccountManagerServices::createGetAccountCreationRequestTokenRequest() {
    auto r = make(int(Type::AccountCreationRequestToken), nullptr);
    // Relative to the configured base URL. The method stays the default POST, here with no fields.
    r->getPrivate()->path = "/account_creation_request_tokens";
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createGetAccountCreationTokenFromRequestTokenRequest(const std::string &requestToken) {
    auto r = make(int(Type::AccountCreationTokenFromAccountCreationRequestToken), nullptr);
    r->getPrivate()->path = "/account_creation_tokens/using-account-creation-request-token";
    r->getPrivate()->fields = {{"account_creation_request_token", requestToken}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createNewAccountUsingTokenRequest(const std::string &username, const std::string &password,
                                                          const std::string &algorithm, const std::string &token) {
    auto r = make(int(Type::CreateAccountUsingToken), nullptr);
    r->getPrivate()->path = "/accounts/with-account-creation-token";
    // The password travels in clear text in the JSON body, so it exists both here and in the job;
    // the request's destructor wipes the one and wipeSecrets() the other.
    r->getPrivate()->fields = {{"username", username},
                               {"password", password},
                               {"algorithm", algorithm},
                               {"account_creation_token", token}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createSendPhoneNumberLinkingCodeBySmsRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                                     const std::string &phoneNumber) {
    auto r = make(int(Type::SendPhoneNumberLinkingCodeBySms), sipIdentity);
    r->getPrivate()->path = "/accounts/me/phone/request";
    // First of two steps. The number is given here, and the link request that follows carries only
    // the code.
    r->getPrivate()->fields = {{"phone", phoneNumber}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest> AccountManagerServices::createLinkPhoneNumberToAccountUsingCodeRequest(
        const std::shared_ptr<const Address> &sipIdentity, const std::string &code) {
    auto r = make(int(Type::LinkPhoneNumberUsingCode), sipIdentity);
    r->getPrivate()->path = "/accounts/me/phone";
    r->getPrivate()->fields = {{"code", code}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createSendEmailLinkingCodeByEmailRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                                 const std::string &emailAddress) {
    auto r = make(int(Type::SendEmailLinkingCodeByEmail), sipIdentity);
    r->getPrivate()->path = "/accounts/me/email/request";
    // The e-mail pair works like the phone pair: the address goes with this request, and the code
    // alone with the next.
    r->getPrivate()->fields = {{"email", emailAddress}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createLinkEmailToAccountUsingCodeRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                                 const std::string &code) {
    auto r = make(int(Type::LinkEmailUsingCode), sipIdentity);
    r->getPrivate()->path = "/accounts/me/email";
    r->getPrivate()->fields = {{"code", code}};
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createGetDevicesListRequest(const std::shared_ptr<const Address> &sipIdentity) {
    auto r = make(int(Type::GetDevicesList), sipIdentity);
    // With a method other than POST, submit() leaves out the body and its Content-Type header.
    r->getPrivate()->method = "GET";
    r->getPrivate()->path = "/accounts/me/devices";
    return r;
}

std::shared_ptr<AccountManagerServicesRequest>
AccountManagerServices::createDeleteDeviceRequest(const std::shared_ptr<const Address> &sipIdentity,
                                                  const std::shared_ptr<const AccountDevice> &device) {
    auto r = make(int(Type::DeleteDevice), sipIdentity);
    r->getPrivate()->method = "DELETE";
    // Kept so that submit() can refuse a missing device or an empty UUID. The path built below
    // would then end in a bare slash and name no device.
    r->getPrivate()->device = device;
    // The UUID is encoded because it comes from outside and has to remain a single part of the
    // path.
    r->getPrivate()->path = "/accounts/me/devices/" + http::percentEncoded(device ? device->getUUID() : std::string());
    return r;
}

// --- Core ----------------------------------------------------------------------------------------------------------

std::shared_ptr<AccountManagerServices> Core::createAccountManagerServices() {
    // One hub serves all the service objects of this core and is created with the first of them.
    // Its wake function is set before any request can exist, because submit() copies it into each
    // job.
    if (!d->accountServices) {
        d->accountServices = std::make_shared<AccountServicesHub>();
        d->accountServices->wake = d->wakeup.waker();
    }
    return std::make_shared<AccountManagerServices>(weak_from_this(), d->accountServices);
}

} // namespace talvio
