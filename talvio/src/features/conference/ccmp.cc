// Meetings booked through a CCMP server (Centralized Conferencing Manipulation Protocol, RFC 6503): conference
// objects created, updated and deleted by HTTP POSTs of CCMP requests holding the meeting in the conference data
// model (RFC 6501: subject, description, its time as iCalendar, the users), on a worker thread.
#include "base/http_transfer.hh"
#include "base/text.hh"
#include "base/xml_config.hh"
#include "features/conference/conference_private.hh"
#include "talvio/address.hh"
#include "talvio/auth_info.hh"
#include "talvio/core.hh"
#include "talvio/logging.hh"

#include <atomic>
#include <thread>

#include <curl/curl.h>

namespace talvio {

namespace {

// Builds a CCMP request on the caller's thread, posts it from a worker thread and hands the
// outcome to the done callback. ccmpSchedule copies all that the transfer needs into a CcmpJob,
// and the worker works only through that job: it stores the result, sets finished and signals the
// core's wakeup. The function queued in the conference engine's pending list then sees the flag,
// joins the thread, reads the answer and calls done. Unusable settings are reported through done
// before ccmpSchedule even returns.
constexpr const char *CcmpNamespace = "urn:ietf:params:xml:ns:xcon-ccmp";
// Serves both as the limit of the download and as the limit given to the XML parser, so an answer
// that was accepted by the one is not too long for the other.
constexpr size_t MaxAnswer = 256 * 1024;

struct CcmpJob {
    std::thread thread;
    // Set after result is written and tested before it is read, which is what lets the two threads
    // share result without a lock.
    std::atomic<bool> finished{false};
    std::string url, body, userAgent, rootCa, username, password;
    WakeupHandle *wakeup = nullptr; // the core's: it outlives the job (joined before the core's handle goes)
    http::Result result;
    ~CcmpJob() {
        // Destroying a std::thread that is still joinable ends the program. A job dropped early
        // therefore waits here until its transfer is over, while the strings the worker reads
        // still exist.
        if (thread.joinable()) thread.join();
    }
};

// The result is not escaped, so callers pass it through xml::escape before it goes into a request.
std::string userIdOf(const Address &identity) {
    return "xcon-userid:" + identity.getUsername() + "@" + identity.getDomain();
}

std::string requestOf(const Address &identity, const ConferenceInfo &info, CcmpOperation operation) {
    const char *op = operation == CcmpOperation::Create   ? "create"
                     : operation == CcmpOperation::Update ? "update"
                                                          : "delete";
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<ccmp:ccmpRequest xmlns:ccmp=\"urn:ietf:params:xml:ns:xcon-ccmp\" "
                    "xmlns:info=\"urn:ietf:params:xml:ns:conference-info\" "
                    "xmlns:xcon=\"urn:ietf:params:xml:ns:xcon-conference-info\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                    "<ccmpRequest xsi:type=\"ccmp:ccmp-conf-request-message-type\">";
    x += "<confUserID>" + xml::escape(userIdOf(identity)) + "</confUserID>";
    // Update and Delete name the object that an earlier Create stored in the meeting; ccmpSchedule
    // has already refused them when that id is empty.
    if (operation != CcmpOperation::Create) x += "<confObjID>" + xml::escape(info.getCcmpUri()) + "</confObjID>";
    x += std::string("<operation>") + op + "</operation>";
    if (operation != CcmpOperation::Delete) {
        // A meeting that is being created has no object id yet, so "xcon:new" takes its place.
        x += "<ccmp:confRequest><confInfo entity=\"" +
             xml::escape(operation == CcmpOperation::Create ? std::string("xcon:new") : info.getCcmpUri()) + "\">";
        x += "<info:conference-description><info:subject>" + xml::escape(info.getSubject()) +
             "</info:subject><info:free-text>" + xml::escape(info.getDescription()) + "</info:free-text>";
        x += "<xcon:conference-time><xcon:entry><xcon:base>" + xml::escape(conferenceInfoToIcalendar(info)) +
             "</xcon:base>";
        // A negative date means that no start is set; the two mixing times are then left out.
        if (info.getDateTime() >= 0) {
            x += "<xcon:mixing-start-time>" + formatDateTime(info.getDateTime()) + "</xcon:mixing-start-time>";
            // The duration is in minutes: 90 puts the end 5400 seconds after the start. The time_t
            // factor keeps the product out of int arithmetic.
            x += "<xcon:mixing-end-time>" + formatDateTime(info.getDateTime() + 60 * time_t(info.getDuration())) +
                 "</xcon:mixing-end-time>";
        }
        x += "</xcon:entry></xcon:conference-time></info:conference-description><info:users>";
        if (const auto organizer = info.getOrganizer())
            x += "<info:user entity=\"" + xml::escape(userIdOf(*organizer)) +
                 "\"><info:roles><info:entry>administrator</info:entry></info:roles></info:user>";
        for (const auto &p : info.getParticipantInfos())
            x += "<info:user entity=\"" + xml::escape(userIdOf(*p->getAddress())) +
                 "\"><info:roles><info:entry>participant</info:entry></info:roles></info:user>";
        x += "</info:users></confInfo></ccmp:confRequest>";
    }
    return x + "</ccmpRequest></ccmp:ccmpRequest>";
}

// The answer: its response code, and for a success the conference object and its SIP address.
bool readAnswer(const std::string &body, int &code, std::string &reason, std::string &object, std::string &uri) {
    std::string error;
    const auto root = xml::parse(body, error, MaxAnswer);
    if (!root || root->name != "ccmpResponse" || root->ns != CcmpNamespace) return false;
    // The outer and the inner element are both called ccmpResponse; the fields are in the inner
    // one.
    const auto *response = child(*root, "ccmpResponse");
    if (!response) return false;
    const auto *codeElement = child(*response, "response-code");
    const std::string codeText = codeElement ? trimmed(codeElement->text) : std::string();
    // With one to three digits and nothing else, std::stoi below can neither throw nor overflow.
    if (codeText.empty() || codeText.size() > 3 || codeText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    code = std::stoi(codeText);
    if (const auto *r = child(*response, "response-string")) reason = trimmed(r->text);
    if (const auto *o = child(*response, "confObjID")) object = trimmed(o->text);
    // A level that is absent makes the rest of the chain null and leaves uri empty. That is no
    // error here, since only Create needs the address.
    const auto *confResponse = child(*response, "confResponse");
    const auto *confInfo = confResponse ? child(*confResponse, "confInfo") : nullptr;
    const auto *description = confInfo ? child(*confInfo, "conference-description") : nullptr;
    const auto *uris = description ? child(*description, "conf-uris") : nullptr;
    if (uris)
        for (const auto &entry : uris->children) {
            const auto *u = entry->name == "entry" ? child(*entry, "uri") : nullptr;
            const std::string text = u ? trimmed(u->text) : std::string();
            // rfind with position 0 is a prefix test. The first SIP address wins and entries with
            // other schemes are passed over.
            if (text.rfind("sip:", 0) == 0 || text.rfind("sips:", 0) == 0) {
                uri = text;
                break;
            }
        }
    return true;
}

} // namespace

void ccmpSchedule(Core::Private &d, const std::shared_ptr<Account> &account,
                  const std::shared_ptr<ConferenceInfo> &info, CcmpOperation operation,
                  std::function<void(int status, const std::string &reason, const std::string &uri)> done) {
    const auto identity = account->getParams()->getIdentityAddress();
    const std::string url = account->getParams()->getCcmpServerUrl();
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        log::error("Conference: the CCMP server address is not an http or https address");
        done(0, "bad CCMP server address", {});
        return;
    }
    if (operation != CcmpOperation::Create && info->getCcmpUri().empty()) {
        log::error("Conference: the meeting was not booked through CCMP; it cannot be changed there");
        done(0, "no CCMP conference object", {});
        return;
    }
    auto job = std::make_shared<CcmpJob>();
    job->url = url;
    job->body = requestOf(*identity, *info, operation);
    job->userAgent = d.userAgentName + "/" + d.userAgentVersion;
    job->rootCa = d.owner ? d.owner->getRootCa() : std::string();
    // The account's password answers a digest challenge of the server (never sent unasked, never over Basic).
    if (d.owner)
        if (auto auth = d.owner->findAuthInfo("", identity->getUsername(), identity->getDomain());
            auth && !auth->getPassword().empty()) {
            job->username = auth->getUsername();
            job->password = auth->getPassword();
        }
    job->wakeup = &d.wakeup;
    // Started last, once the fields it reads are filled. It captures a plain pointer because a
    // shared one could make the worker the last owner, and the destructor would then have the
    // thread join itself.
    job->thread = std::thread([raw = job.get()] {
        http::Options options;
        options.url = raw->url;
        options.method = "POST";
        options.body = &raw->body;
        options.headers = {"Content-Type: application/ccmp+xml", "Accept: application/ccmp+xml"};
        options.userAgent = raw->userAgent;
        options.rootCa = raw->rootCa;
        options.timeout = 15;
        options.maxBodyBytes = MaxAnswer;
        if (!raw->username.empty()) {
            options.username = raw->username;
            options.password = &raw->password;
            options.httpAuth = CURLAUTH_DIGEST;
        }
        // The order matters: a signal sent before finished is set could wake the core, find the
        // job unfinished and not come again. The job stays alive through the signal, because
        // whoever frees it joins this thread first.
        raw->result = http::transfer(options);
        raw->finished = true;
        raw->wakeup->signal();
    });
    log::message("Conference: CCMP request to " + http::forLog(url));
    conferenceEngine(d).pending.push_back([job, info, operation, done]() {
        // False means not finished yet; true is returned once done has been called.
        if (!job->finished) return false;
        job->thread.join();
        const auto &r = job->result;
        if (!r.performed) {
            // Status 0 stands for a failure without a code of its own; otherwise done gets the
            // HTTP status or the CCMP response code.
            done(0, r.error, {});
            return true;
        }
        if (r.status < 200 || r.status >= 300) {
            done(static_cast<int>(r.status), "HTTP status " + std::to_string(r.status), {});
            return true;
        }
        int code = 0;
        std::string reason, object, uri;
        if (!readAnswer(r.body, code, reason, object, uri)) {
            done(0, "the CCMP server's answer cannot be read", {});
            return true;
        }
        // A second check is needed because an HTTP success can still carry a refusal in the CCMP
        // answer.
        if (code < 200 || code >= 300) {
            done(code, reason, {});
            return true;
        }
        if (operation == CcmpOperation::Create) {
            if (object.empty() || uri.empty()) {
                done(0, "the CCMP server gave no conference object or SIP address", {});
                return true;
            }
            // Keeping the object id is what makes a later Update or Delete of this meeting
            // possible.
            info->setCcmpUri(object);
        }
        // Each 2xx response code is reported as plain 200.
        done(200, reason, uri);
        return true;
    });
}

} // namespace talvio
