#pragma once
// A presence server of the SIP core's tests, written with the SIP stack on 127.0.0.1 (and a registrar of the test's
// choosing beside it).

#include "common/SofiaPeer.hpp"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <vector>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su.h>

namespace talvio_test {

// A presence server on 127.0.0.1: accepts SUBSCRIBE to presence (and to the dialogs of a user, as a team's lamps ask),
// answers with an active NOTIFY carrying the body set for the user, and records every SUBSCRIBE. It takes REGISTER
// too, answered with the status of the test's choice (200 with the request's Contact and the expiry set), each
// recorded, and MESSAGE (200). At the test's choice it challenges SUBSCRIBE and MESSAGE each time with a stale nonce,
// or REGISTER (or SUBSCRIBE) until it carries the nonce of its run; its port can refuse every datagram for a while,
// what it holds kept, and it can forget every subscription and nonce, as a server that restarted. Runs on the test
// thread: step() drives it.
struct Notifier : sofiapeer::Peer {
    struct Request {
        std::string event, accept, to, from, callId;
        int expires = -1;
        qint64 atMs = 0; // when it came, from the notifier's start
    };
    QElapsedTimer clock;
    std::vector<Request> subscribes;
    std::map<std::string, nua_handle_t *> dialogs; // user of the To address -> subscription
    std::map<std::string, std::string> bodies;     // user -> first NOTIFY body
    std::map<std::string, std::string> granted;    // user -> Expires granted ("600" when missing)
    int registerStatus = 200;                      // the answer to REGISTER
    std::string registerExpires = "60";            // granted with a 200
    std::vector<qint64> registers;                 // when each REGISTER came
    std::vector<int> registerAsked;                // the Expires each one asked for (-1: none)
    std::vector<qint64> messages;                  // when each MESSAGE came
    bool challengeRequests = false;                // SUBSCRIBE and MESSAGE answered 401 with a stale nonce, each time
    bool authenticateRegister = false; // REGISTER answered 401 (not stale) unless it carries the nonce of this run
    // SUBSCRIBE answered 401 unless it carries the nonce of this run (stale when it carries one of an earlier run)
    bool authenticateSubscribe = false;
    int runs = 0;                             // restarts (forget) so far: each run has its own nonce
    std::set<nua_handle_t *> made, forgotten; // the subscriptions' handles, and those of before the last forget

    bool start() {
        clock.start();
        return startPeer(&Notifier::callback, this, NUTAG_ALLOW("SUBSCRIBE, NOTIFY, REGISTER, MESSAGE"),
                         NUTAG_ALLOW_EVENTS("presence, dialog"), NUTAG_APPL_METHOD("SUBSCRIBE, REGISTER, MESSAGE"));
    }
    // As a server that restarted: it knows nothing of before, a refresh of any subscription made so far answered 481
    // and the nonces it gave unknown (its stack stays, so that no goodbye of a shut-down reaches the subscribers).
    void forget() {
        for (const auto nh : made) {
            forgotten.insert(nh);
            // A refresh on it comes to the callback (the stack answers one by itself otherwise).
            nua_set_hparams(nh, NUTAG_APPL_EVENT("presence, dialog"), TAG_END());
        }
        made.clear();
        dialogs.clear();
        pending.clear();
        ++runs;
    }
    // Every datagram to its port refused (on: its socket takes only what comes from a port nobody sends from, so the
    // system refuses the others as for a closed port), or taken again; what it holds stays.
    bool refuse(bool on) {
        const int fd = socketOfPort();
        if (fd < 0) return false;
        sockaddr_in to{};
        to.sin_family = on ? AF_INET : AF_UNSPEC;
        to.sin_port = htons(9);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0;
    }
    std::string nonce() const { return "run" + std::to_string(runs); }
    // First NOTIFY of each new subscription, sent 50 ms after the 202 so that the answer arrives first.
    struct Pending {
        nua_handle_t *nh;
        std::string state, body;
        QElapsedTimer since;
    };
    std::vector<Pending> pending;
    void step() {
        su_root_step(root, 0);
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->since.elapsed() < 50) {
                ++it;
                continue;
            }
            nua_notify(it->nh, SIPTAG_SUBSCRIPTION_STATE_STR(it->state.c_str()),
                       TAG_IF(!it->body.empty(), SIPTAG_CONTENT_TYPE_STR("application/pidf+xml")),
                       TAG_IF(!it->body.empty(), SIPTAG_PAYLOAD_STR(it->body.c_str())), TAG_END());
            it = pending.erase(it);
        }
    }
    void notify(const std::string &user, const std::string &body, const char *type = "application/pidf+xml") {
        nua_notify(dialogs.at(user), NUTAG_SUBSTATE(nua_substate_active), SIPTAG_CONTENT_TYPE_STR(type),
                   SIPTAG_PAYLOAD_STR(body.c_str()), TAG_END());
    }
    // Subscriptions (dialogs) to the user's presence that were made (ending false) or ended (ending true). The stack
    // may repeat an un-SUBSCRIBE: each dialog counts once.
    void end(const std::string &user, const std::string &reason) {
        const std::string state = "terminated;reason=" + reason;
        nua_notify(dialogs.at(user), SIPTAG_SUBSCRIPTION_STATE_STR(state.c_str()), TAG_END());
    }
    int count(const std::string &user, bool ending) const {
        std::set<std::string> dialogs;
        for (const auto &r : subscribes)
            if (r.to == user && (r.expires == 0) == ending) dialogs.insert(r.callId);
        return int(dialogs.size());
    }
    int requests(const std::string &callId) const {
        int n = 0;
        for (const auto &r : subscribes)
            n += r.callId == callId && r.expires != 0;
        return n;
    }

    static void callback(nua_event_t event, int status, char const *, nua_t *nua, nua_magic_t *magic, nua_handle_t *nh,
                         nua_hmagic_t *, sip_t const *sip, tagi_t[]) {
        auto *self = reinterpret_cast<Notifier *>(magic);
        if (event == nua_r_shutdown && status >= 200) self->shutDown = true;
        if (event == nua_i_message && sip) {
            self->messages.push_back(self->clock.elapsed());
            if (self->challengeRequests)
                self->challenge(nh, nua, true);
            else
                nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), TAG_END());
            nua_handle_destroy(nh);
            return;
        }
        if (event == nua_i_register && sip) {
            self->registers.push_back(self->clock.elapsed());
            self->registerAsked.push_back(sip->sip_expires ? int(sip->sip_expires->ex_delta) : -1);
            const char *nonce =
                    sip->sip_authorization ? msg_params_find(sip->sip_authorization->au_params, "nonce=") : nullptr;
            if (self->authenticateRegister && self->registerStatus == 200 &&
                (!nonce || std::string(nonce).rfind("\"" + self->nonce() + ".", 0) != 0))
                self->challenge(nh, nua, false);
            else if (self->registerStatus == 200)
                nua_respond(nh, SIP_200_OK, NUTAG_WITH_THIS(nua), SIPTAG_CONTACT(sip->sip_contact),
                            SIPTAG_EXPIRES_STR(self->registerExpires.c_str()), TAG_END());
            else if (self->registerStatus == 401) {
                const std::string challenge =
                        "Digest realm=\"tests\", nonce=\"n" + std::to_string(self->registers.size()) + "\", stale=true";
                nua_respond(nh, SIP_401_UNAUTHORIZED, NUTAG_WITH_THIS(nua),
                            SIPTAG_WWW_AUTHENTICATE_STR(challenge.c_str()), TAG_END());
            } else
                nua_respond(nh, self->registerStatus, "Refused by the test", NUTAG_WITH_THIS(nua), TAG_END());
            nua_handle_destroy(nh);
            return;
        }
        if (event != nua_i_subscribe || !sip) return;
        Request r;
        if (sip->sip_event) r.event = sip->sip_event->o_type;
        if (sip->sip_accept && sip->sip_accept->ac_type) r.accept = sip->sip_accept->ac_type;
        if (sip->sip_to && sip->sip_to->a_url->url_user) r.to = sip->sip_to->a_url->url_user;
        if (sip->sip_from && sip->sip_from->a_url->url_user) r.from = sip->sip_from->a_url->url_user;
        if (sip->sip_call_id) r.callId = sip->sip_call_id->i_id;
        if (sip->sip_expires) r.expires = int(sip->sip_expires->ex_delta);
        r.atMs = self->clock.elapsed();
        self->subscribes.push_back(r);
        if (self->challengeRequests) {
            self->challenge(nh, nua, true);
            nua_handle_destroy(nh);
            return;
        }
        if (self->authenticateSubscribe) {
            const char *nonce =
                    sip->sip_authorization ? msg_params_find(sip->sip_authorization->au_params, "nonce=") : nullptr;
            if (!nonce || std::string(nonce).rfind("\"" + self->nonce() + ".", 0) != 0) {
                self->challenge(nh, nua, nonce != nullptr);
                // A refresh's handle is its dialog's (kept); a first request's is of no dialog yet.
                if (!sip->sip_to->a_tag) nua_handle_destroy(nh);
                return;
            }
        }
        if (self->forgotten.count(nh)) {
            nua_respond(nh, SIP_481_NO_TRANSACTION, NUTAG_WITH_THIS(nua), TAG_END());
            return;
        }
        self->made.insert(nh);
        const bool ending = r.expires == 0;
        const std::string expires = ending                           ? "0"
                                    : self->granted.count(r.to) != 0 ? self->granted[r.to]
                                                                     : std::string("600");
        // The stack answers a refresh itself (200, the time asked for up to this limit): it grants the same time.
        if (!ending) nua_set_hparams(nh, NUTAG_SUB_EXPIRES(unsigned(std::stoul(expires))), TAG_END());
        nua_respond(nh, SIP_202_ACCEPTED, NUTAG_WITH_THIS(nua), SIPTAG_EXPIRES_STR(expires.c_str()), TAG_END());
        if (ending) {
            nua_notify(nh, NUTAG_SUBSTATE(nua_substate_terminated), TAG_END());
            return;
        }
        self->dialogs[r.to] = nh;
        const std::string body = self->bodies.count(r.to) ? self->bodies[r.to] : std::string();
        if (sip->sip_to->a_tag) return;                       // a refresh in the dialog: no new NOTIFY
        Pending p{nh, "active;expires=" + expires, body, {}}; // the NOTIFY repeats the time granted
        p.since.start();
        self->pending.push_back(p);
    }

private:
    void challenge(nua_handle_t *nh, nua_t *nua, bool stale) {
        const std::string challenge = "Digest realm=\"tests\", nonce=\"" + nonce() + "." +
                                      std::to_string(registers.size() + subscribes.size() + messages.size()) + "\"" +
                                      (stale ? ", stale=true" : "");
        nua_respond(nh, SIP_401_UNAUTHORIZED, NUTAG_WITH_THIS(nua), SIPTAG_WWW_AUTHENTICATE_STR(challenge.c_str()),
                    TAG_END());
    }
    // The descriptor of its UDP socket (-1 when none is found).
    int socketOfPort() const {
        DIR *dir = ::opendir("/proc/self/fd");
        if (!dir) return -1;
        int found = -1;
        while (const dirent *entry = ::readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            sockaddr_in address{};
            socklen_t length = sizeof address;
            int type = 0;
            socklen_t typeLength = sizeof type;
            if (fd <= 2 || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
                address.sin_family != AF_INET || ntohs(address.sin_port) != port ||
                ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM)
                continue;
            found = fd;
            break;
        }
        ::closedir(dir);
        return found;
    }
};

} // namespace talvio_test
