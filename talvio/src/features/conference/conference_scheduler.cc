// Meeting scheduling: a conference booked at the account's audio/video conference factory (an INVITE carrying the
// meeting as iCalendar, answered with the new conference's address and ended at once; through CCMP when the account
// names a CCMP server), updated and cancelled at its address the same way, and the invitations sent as iCalendar
// chat messages to the participants, at the pace of the core's bulk requests.
#include "base/text.hh"
#include "features/chat/chat_private.hh"
#include "features/conference/conference_private.hh"
#include "talvio/address.hh"
#include "talvio/chat_message.hh"
#include "talvio/conference_params.hh"
#include "talvio/content.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <random>

namespace talvio {

namespace {

// Draws 32 hexadecimal digits, four random bits each, so the identifier carries 128 bits. The
// random device is static and shared by all calls.
std::string randomUid() {
    static std::random_device device;
    static const char *hex = "0123456789abcdef";
    std::uniform_int_distribution<int> pick(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i)
        id += hex[pick(device)];
    return id;
}

} // namespace

// Holds the scheduler's state behind the public class. The flow is setInfo or cancelConference,
// then ask, then the server's answer, then stored, which ends in Ready. Only from Ready does
// sendInvitations go ahead, and followInvitations then tracks its messages. Any failed booking
// ends in Error, from which setInfo may be called again.
struct ConferenceScheduler::Private {
    Core::Private *cd = nullptr;
    // Weak, so that the private part does not keep its own scheduler alive. It is filled in by
    // createConferenceScheduler, and without it setState and reportInvitations would notify
    // nobody.
    std::weak_ptr<ConferenceScheduler> self;
    std::shared_ptr<Account> account;
    std::shared_ptr<ConferenceInfo> info;
    State state = State::Idle;
    std::list<std::shared_ptr<ConferenceSchedulerListener>> listeners;

    // Invitations on their way: each resolves once its message is delivered or not.
    struct Invitation {
        std::shared_ptr<Address> to;
        std::shared_ptr<ChatRoom> room;
        std::shared_ptr<ChatMessage> message;
        // done means no further progress is expected, and failed is only set together with done.
        // The room may be null only on an invitation that is already done.
        bool sent = false, done = false, failed = false;
    };
    std::vector<std::shared_ptr<Invitation>> invitations;

    // Null when there is no account or it has no parameters. A non-null result therefore also
    // tells the callers that account and account->getParams() can be dereferenced, which ask
    // relies on.
    std::shared_ptr<const Address> identity() const {
        return account && account->getParams() ? account->getParams()->getIdentityAddress() : nullptr;
    }
    // The state changes at once while the listeners hear of it through a posted task. They get the
    // value captured here, so getState() may already return a later one when the callback runs.
    // The task holds the scheduler, which keeps it alive until the listeners have been called.
    void setState(State newState) {
        state = newState;
        auto scheduler = self.lock();
        if (!scheduler || !cd) return;
        // The list is copied so that a listener may add or remove listeners from its callback
        // without disturbing the loop. A listener removed after this point is still called for
        // this change.
        auto listenersNow = listeners;
        cd->post([scheduler, newState, listenersNow](const std::shared_ptr<Core> &) {
            for (const auto &l : listenersNow)
                l->onStateChanged(scheduler, newState);
        });
    }
    void reportInvitations(const std::list<std::shared_ptr<Address>> &failed) {
        auto scheduler = self.lock();
        if (!scheduler || !cd) return;
        auto listenersNow = listeners;
        cd->post([scheduler, failed, listenersNow](const std::shared_ptr<Core> &) {
            for (const auto &l : listenersNow)
                l->onInvitationsSent(scheduler, failed);
        });
    }
    // Books, updates or cancels the copy at the focus; Ready with it stored, or Error.
    void ask(const std::shared_ptr<ConferenceInfo> &copy, const std::string &target, bool creation);
    // Last step of a successful booking, update or cancellation. The copy must already have its
    // URI. It is written to the database before Ready is announced, so a listener reacting to
    // Ready finds the meeting stored.
    void stored(const std::shared_ptr<ConferenceInfo> &copy) {
        const auto me = identity();
        if (!me || !ConferenceInfoStore::store(*cd, *copy, ConferenceInfoStore::keyOf(*me))) {
            log::error("Conference: the meeting " + copy->getUri()->asStringUriOnly() + " could not be stored");
            setState(State::Error);
            return;
        }
        info = copy;
        conferenceInfoChanged(*cd, ConferenceInfoStore::keyOf(*me), copy);
        setState(State::Ready);
    }
    // The invitations' progress (called by the engine every iterate); true once they are all resolved.
    bool followInvitations();
};

ConferenceScheduler::ConferenceScheduler(std::unique_ptr<Private> p) : d(std::move(p)) {}
// Defined here, where Private is a complete type, because destroying the unique_ptr needs its full
// definition.
ConferenceScheduler::~ConferenceScheduler() = default;

void ConferenceScheduler::setAccount(const std::shared_ptr<Account> &account) { d->account = account; }
std::shared_ptr<Account> ConferenceScheduler::getAccount() const { return d->account; }
std::shared_ptr<ConferenceInfo> ConferenceScheduler::getInfo() const { return d->info; }
ConferenceScheduler::State ConferenceScheduler::getState() const { return d->state; }

// A null listener or one already registered is ignored, so a listener added twice is still called
// once per event.
void ConferenceScheduler::addListener(const std::shared_ptr<ConferenceSchedulerListener> &listener) {
    if (listener && std::find(d->listeners.begin(), d->listeners.end(), listener) == d->listeners.end())
        d->listeners.push_back(listener);
}

void ConferenceScheduler::removeListener(const std::shared_ptr<ConferenceSchedulerListener> &listener) {
    d->listeners.remove(listener);
}

// Callers set the pending state before calling, since this may set Error before it returns. The
// outcome otherwise arrives later through the answered callback, which the CCMP and the INVITE
// paths share.
void ConferenceScheduler::Private::ask(const std::shared_ptr<ConferenceInfo> &copy, const std::string &target,
                                       bool creation) {
    if (!cd->nua || cd->state != GlobalState::On) {
        log::error("Conference: the core is not running; the meeting cannot be booked");
        setState(State::Error);
        return;
    }
    // The callback holds the scheduler weakly, so a request under way does not prolong its life.
    // If the scheduler is gone when the answer comes, the answer is dropped and nothing is stored.
    // The copy is held strongly, because the callback still has to complete it.
    std::weak_ptr<ConferenceScheduler> weak = self;
    auto answered = [weak, copy, creation](int status, const std::string &phrase, const std::string &contact) {
        auto scheduler = weak.lock();
        if (!scheduler) return;
        auto *p = scheduler->priv();
        // Only a 2xx counts as success. CCMP reports 0 when no answer came, which also falls in
        // this branch.
        if (status < 200 || status >= 300) {
            log::error("Conference: the conference server refused the meeting: " + std::to_string(status) + " " +
                       phrase);
            p->setState(State::Error);
            return;
        }
        // Only a creation takes its address from the answer. An update or cancellation keeps the
        // URI it was sent to, whatever contact comes back.
        if (creation) {
            auto uri = Address::parse(contact);
            if (!uri) {
                log::error("Conference: the conference server gave no conference address");
                p->setState(State::Error);
                return;
            }
            uri->clean();
            copy->setUri(uri);
            log::message("Conference: meeting booked at " + uri->asStringUriOnly());
        }
        p->stored(copy);
    };
    // A configured CCMP server takes precedence over the INVITE, and target is then unused. That
    // is why setInfo may pass an empty target when the account has no factory.
    if (!account->getParams()->getCcmpServerUrl().empty()) {
        const auto operation = creation                                               ? CcmpOperation::Create
                               : copy->getState() == ConferenceInfo::State::Cancelled ? CcmpOperation::Delete
                                                                                      : CcmpOperation::Update;
        ccmpSchedule(*cd, account, copy, operation, answered);
        return;
    }
    auto request = conferenceEngine(*cd).request(account, identity(), FocusRequest::Method::Invite, target);
    request->subject = copy->getSubject();
    request->contentType = "text/calendar";
    request->body = conferenceInfoToIcalendar(*copy);
    request->done = answered;
    // A request that could not be sent must end in Error here. Left in AllocationPending or
    // Updating, the scheduler would refuse later calls to setInfo and cancelConference as busy.
    if (!request->send()) {
        request->release();
        setState(State::Error);
    }
}

// The meeting's URI decides the path: without one it is booked as new, with one it is updated at
// that address.
void ConferenceScheduler::setInfo(const std::shared_ptr<ConferenceInfo> &info) {
    if (!info) return;
    // One operation at a time: a second one is refused without changing the state, so the outcome
    // of the first is still reported normally.
    if (d->state == State::AllocationPending || d->state == State::Updating) {
        log::error("Conference: the scheduler is busy with the meeting; nothing changed");
        return;
    }
    if (!d->account && d->cd && d->cd->owner) d->account = d->cd->owner->getDefaultAccount();
    const auto me = d->identity();
    if (!me) {
        log::error("Conference: a meeting is booked through an account; none is set");
        d->setState(State::Error);
        return;
    }
    // Work goes on in a clone, so the caller's object does not receive the UID, sequence, state or
    // address set here. getInfo() returns the clone.
    auto copy = info->clone();
    if (!copy->getOrganizer()) copy->setOrganizer(me);
    if (!copy->getUri()) {
        const auto factory = d->account->getParams()->getAudioVideoConferenceFactoryAddress();
        // Either a factory or a CCMP server is enough to book; this fails only when both are
        // absent.
        if (!factory && d->account->getParams()->getCcmpServerUrl().empty()) {
            log::error("Conference: the account has no audio/video conference factory to book the meeting at");
            d->info = copy;
            d->setState(State::Error);
            return;
        }
        if (copy->getIcalendarUid().empty()) copy->setIcalendarUid(randomUid());
        copy->setIcalendarSequence(0);
        copy->setState(ConferenceInfo::State::New);
        d->info = copy;
        d->setState(State::AllocationPending);
        d->ask(copy, factory ? factory->asStringUriOnly() : std::string(), true);
        return;
    }
    // An update of a booked meeting: a new revision.
    auto stored = ConferenceInfoStore::find(*d->cd, *copy->getUri(), ConferenceInfoStore::keyOf(*me));
    if (stored && copy->getIcalendarUid().empty()) copy->setIcalendarUid(stored->getIcalendarUid());
    // The new revision must be above both the caller's and the stored one, or recipients could
    // take it for an older version. With 2 from the caller and 5 stored it becomes 6; with 0 and
    // nothing stored it becomes 1.
    copy->setIcalendarSequence(std::max(copy->getIcalendarSequence(), stored ? stored->getIcalendarSequence() : 0u) +
                               1);
    copy->setState(ConferenceInfo::State::Updated);
    d->info = copy;
    d->setState(State::Updating);
    d->ask(copy, copy->getUri()->asStringUriOnly(), false);
}

// Follows the same path as an update, through Updating to Ready or Error. A call without a booked
// address is only logged and leaves the state alone.
void ConferenceScheduler::cancelConference(const std::shared_ptr<ConferenceInfo> &info) {
    if (!info || !info->getUri()) {
        log::error("Conference: only a booked meeting (with its conference address) can be cancelled");
        return;
    }
    if (d->state == State::AllocationPending || d->state == State::Updating) {
        log::error("Conference: the scheduler is busy with the meeting; nothing cancelled");
        return;
    }
    if (!d->account && d->cd && d->cd->owner) d->account = d->cd->owner->getDefaultAccount();
    const auto me = d->identity();
    if (!me) {
        d->setState(State::Error);
        return;
    }
    auto copy = info->clone();
    auto stored = ConferenceInfoStore::find(*d->cd, *copy->getUri(), ConferenceInfoStore::keyOf(*me));
    if (stored && copy->getIcalendarUid().empty()) copy->setIcalendarUid(stored->getIcalendarUid());
    copy->setIcalendarSequence(std::max(copy->getIcalendarSequence(), stored ? stored->getIcalendarSequence() : 0u) +
                               1);
    // This state is what later selects the CCMP Delete operation in ask and the CANCEL method in
    // sendInvitations. Once Ready is reached, sendInvitations can therefore tell the participants
    // of the cancellation.
    copy->setState(ConferenceInfo::State::Cancelled);
    d->info = copy;
    d->setState(State::Updating);
    d->ask(copy, copy->getUri()->asStringUriOnly(), false);
}

// The recipients are gathered before any check, because a refusal reports all of them as failed.
// The local identity and the organizer are left out.
void ConferenceScheduler::sendInvitations(const std::shared_ptr<ConferenceParams> &params) {
    std::list<std::shared_ptr<Address>> everyone;
    const auto me = d->identity();
    if (d->info)
        for (const auto &p : d->info->getParticipantInfos()) {
            const auto address = p->getAddress();
            if (!address || (me && address->weakEqual(me)) ||
                (d->info->getOrganizer() && address->weakEqual(d->info->getOrganizer())))
                continue;
            everyone.push_back(address->clone());
        }
    auto core = d->cd && d->cd->owner ? d->cd->owner->shared_from_this() : nullptr;
    if (!core || d->state != State::Ready || !d->info || !d->info->getUri() || !params) {
        log::error("Conference: invitations are sent for a meeting the scheduler has booked (Ready)");
        d->reportInvitations(everyone);
        return;
    }
    if (params->getSecurityLevel() == Conference::SecurityLevel::EndToEnd) {
        log::error("Conference: end-to-end encrypted invitations need an encryption key server (LIME), which is not "
                   "available; no invitation sent");
        d->reportInvitations(everyone);
        return;
    }
    auto chatParams = params->clone();
    chatParams->enableChat(true);
    // Each recipient gets a separate one-to-one room, so one failing room or message does not
    // affect the others.
    chatParams->setGroup(false);
    if (!chatParams->getAccount()) chatParams->setAccount(d->account);
    const std::string calendar = d->info->getIcalendarString();
    d->invitations.clear();
    for (const auto &to : everyone) {
        auto invitation = std::make_shared<Private::Invitation>();
        invitation->to = to;
        invitation->room = core->createChatRoom(chatParams, {to});
        if (invitation->room) {
            auto content = std::make_shared<Content>();
            content->setType("text");
            content->setSubtype("calendar");
            // The method parameter follows the meeting's state: Cancelled gives
            // "method=CANCEL;charset=UTF-8", any other state gives REQUEST.
            content->setParameters(
                    "method=" +
                    std::string(d->info->getState() == ConferenceInfo::State::Cancelled ? "CANCEL" : "REQUEST") +
                    ";charset=UTF-8");
            content->setBody(calendar);
            invitation->message = invitation->room->createEmptyMessage();
            invitation->message->addContent(content);
        } else {
            // Without a room there is nothing to wait for. Marking the invitation done also keeps
            // followInvitations from dereferencing the null room.
            invitation->done = invitation->failed = true;
        }
        d->invitations.push_back(invitation);
    }
    std::weak_ptr<ConferenceScheduler> weak = d->self;
    auto follow = [weak]() {
        auto scheduler = weak.lock();
        // Returning true for a vanished scheduler makes the engine drop this entry.
        return !scheduler || scheduler->priv()->followInvitations();
    };
    // The first pass runs immediately, so rooms that are already created can send now. With no
    // recipients that pass finishes at once and reports an empty failure list. Only unfinished
    // work is queued for the engine.
    if (!follow()) conferenceEngine(*d->cd).pending.push_back(follow);
}

// Each invitation passes two stages: waiting for its room to be created, then waiting for its
// message to be delivered. Each pass looks at every unfinished invitation once and does not block.
bool ConferenceScheduler::Private::followInvitations() {
    using RS = ChatRoom::State;
    using MS = ChatMessage::State;
    for (const auto &inv : invitations) {
        if (inv->done) continue;
        const auto roomState = inv->room->getState();
        if (!inv->sent) {
            if (roomState == RS::CreationFailed || roomState == RS::Terminated || roomState == RS::Deleted) {
                inv->done = inv->failed = true;
            } else if (roomState == RS::Created) {
                // At the pace of the core's bulk requests (the others at a later iterate): a meeting of many
                // participants sends no burst of MESSAGEs, which a proxy's anti-flood takes for an attack.
                if (!cd->pacing.hasRoom(RequestPacing::Kind::Bulk)) continue;
                inv->sent = true;
                inv->message->send();
            }
            // The message's state is first examined in a later pass, after it was sent. Rooms
            // still being created also end up here and are looked at again.
            continue;
        }
        const auto state = inv->message->getState();
        // Any of these three states resolves the invitation. States not named here or below leave
        // it waiting.
        if (state == MS::Delivered || state == MS::DeliveredToUser || state == MS::Displayed) inv->done = true;
        if (state == MS::NotDelivered || state == MS::FileTransferError) inv->done = inv->failed = true;
    }
    // The report waits for the slowest invitation. With ten invitations and nine resolved, nothing
    // is reported yet.
    if (std::any_of(invitations.begin(), invitations.end(), [](const auto &i) { return !i->done; })) return false;
    std::list<std::shared_ptr<Address>> failed;
    for (const auto &inv : invitations)
        if (inv->failed) failed.push_back(inv->to);
    if (!failed.empty())
        log::warning("Conference: " + std::to_string(failed.size()) + " meeting invitations could not be sent");
    invitations.clear();
    reportInvitations(failed);
    return true;
}

std::shared_ptr<ConferenceScheduler> Core::createConferenceScheduler(const std::shared_ptr<Account> &account) {
    auto p = std::make_unique<ConferenceScheduler::Private>();
    p->cd = d.get();
    p->account = account ? account : getDefaultAccount();
    // The plain pointer is taken before the move, which leaves p empty. self can only be set once
    // the shared_ptr exists.
    auto *raw = p.get();
    auto scheduler = std::make_shared<ConferenceScheduler>(std::move(p));
    raw->self = scheduler;
    return scheduler;
}

} // namespace talvio
