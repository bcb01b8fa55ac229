// Local conferences: calls of this core mixed on this machine, the local user in or out.
#include "features/calls/call_private.hh"
#include "features/media/media_private.hh"
#include "media/conference_mixer.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"

#include <algorithm>
#include <ctime>

namespace talvio {

namespace {

bool ended(Call::State s) { return s == Call::State::End || s == Call::State::Error || s == Call::State::Released; }

class LocalConference : public Conference, public std::enable_shared_from_this<LocalConference> {
public:
    LocalConference(Core::Private &d, const std::shared_ptr<Core> &core, std::shared_ptr<const Address> me)
        : mCd(&d), mCore(core), mMe(std::make_shared<Participant>(std::move(me), true, std::time(nullptr))),
          mMixer(ConferenceMixer::create()) {}

    State getState() const override { return mState; }
    std::shared_ptr<Participant> getMe() const override { return mMe; }
    std::list<std::shared_ptr<Participant>> getParticipantList() const override {
        std::list<std::shared_ptr<Participant>> out;
        for (const auto &member : mMembers)
            out.push_back(member.participant);
        return out;
    }

    int addParticipant(const std::shared_ptr<Call> &call) override {
        if (!call || mState != State::Created) return -1;
        auto *p = call->priv();
        if (!p->connected || ended(p->state) || p->conference || p->cd != mCd) {
            log::warning("Conference: only a connected call of this core outside any conference can join");
            return -1;
        }
        p->conferenceCard = mMixer->addMember();
        p->conference = shared_from_this();
        p->log->setWasConference(true);
        // Its stream now says what the call's party hears from the others, and plays into the mix.
        p->applyDevices();
        if (p->state == Call::State::Paused) call->resume();
        auto participant = std::make_shared<Participant>(call->getRemoteAddress(), false, std::time(nullptr));
        mMembers.push_back({call, participant});
        log::message("Conference: " + call->getRemoteAddress()->asStringUriOnly() + " joins");
        auto self = shared_from_this();
        tell([self, participant](ConferenceListener &l) { l.onParticipantAdded(self, participant); });
        return 0;
    }

    int removeParticipant(const std::shared_ptr<Call> &call) override {
        auto self = shared_from_this(); // the call may hold the last reference
        auto it =
                std::find_if(mMembers.begin(), mMembers.end(), [&](const Member &m) { return m.call.lock() == call; });
        if (!call || it == mMembers.end()) return -1;
        auto participant = it->participant;
        mMembers.erase(it);
        auto *p = call->priv();
        mMixer->removeMember(p->conferenceCard);
        p->conferenceCard.clear();
        p->conference.reset();
        p->applyDevices(); // back on the call's own devices
        tell([self, participant](ConferenceListener &l) { l.onParticipantRemoved(self, participant); });
        return 0;
    }

    int enter() override {
        auto core = mCore.lock();
        if (!core || mState != State::Created) return -1;
        if (!mMixer->enterLocal(currentCaptureCard(*core), currentPlaybackCard(*core))) {
            log::warning("Conference: the sound devices cannot be opened; the local user stays out");
            return -1;
        }
        return 0;
    }
    int leave() override {
        if (!mMixer->localIn()) return -1;
        mMixer->leaveLocal();
        return 0;
    }
    bool isIn() const override { return mMixer->localIn(); }
    void setMicrophoneMuted(bool muted) override { mMixer->setLocalMuted(muted); }
    bool getMicrophoneMuted() const override { return mMixer->localMuted(); }

    int terminate() override {
        if (mState != State::Created) return -1;
        setState(State::TerminationPending);
        mMixer->leaveLocal();
        const auto members = mMembers;
        for (const auto &member : members)
            if (auto call = member.call.lock()) {
                removeParticipant(call);
                call->terminate();
            }
        setState(State::Terminated);
        return 0;
    }

    void addListener(const std::shared_ptr<ConferenceListener> &listener) override {
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void removeListener(const std::shared_ptr<ConferenceListener> &listener) override { mListeners.remove(listener); }

    void setState(State state) {
        mState = state;
        auto self = shared_from_this();
        tell([self, state](ConferenceListener &l) { l.onStateChanged(self, state); });
        mCd->notify([self, state](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onConferenceStateChanged(core, self, state);
        });
    }

private:
    struct Member {
        std::weak_ptr<Call> call;
        std::shared_ptr<Participant> participant;
    };
    // Delivers to the conference's listeners during the core's iterate.
    void tell(std::function<void(ConferenceListener &)> callback) {
        auto listeners = mListeners;
        mCd->post([listeners, callback](const std::shared_ptr<Core> &) {
            for (const auto &l : listeners)
                callback(*l);
        });
    }

    Core::Private *mCd;
    std::weak_ptr<Core> mCore;
    std::shared_ptr<Participant> mMe;
    std::shared_ptr<ConferenceMixer> mMixer;
    State mState = State::Instantiated;
    std::list<Member> mMembers;
    std::list<std::shared_ptr<ConferenceListener>> mListeners;
};

} // namespace

std::shared_ptr<Conference> callsCreateLocalConference(Core::Private &d, const std::shared_ptr<Core> &core,
                                                       const std::shared_ptr<const Address> &me) {
    auto conference = std::make_shared<LocalConference>(d, core, me);
    conference->setState(Conference::State::Created);
    return conference;
}

void callsLeaveConference(Call::Private &call) {
    auto conference = call.conference;
    auto self = call.self.lock();
    if (conference && self) conference->removeParticipant(self);
}

std::shared_ptr<Conference> Call::getConference() const { return d->conference; }

} // namespace talvio
