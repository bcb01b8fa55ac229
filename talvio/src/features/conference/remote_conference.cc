// Conferences a server hosts, as one participant sees them: a call to the conference's focus (to its factory to make
// a new conference, or to its address to join one), and the subscription to its event package, which lists the
// participants, their devices, who is administrator, muted, speaking or sharing a screen. Administrators ask the
// focus by REFER (RFC 4579) to add, remove or promote participants.
#include "features/calls/call_private.hh"
#include "features/conference/conference_private.hh"
#include "talvio/address.hh"
#include "talvio/conference_params.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace talvio {

namespace {

// Words are matched exactly, so case matters. Both dialling directions give one state:
// "dialing-in" and "dialing-out" are each Joining. A word outside this table, or an empty one,
// falls through to Present, so a device whose focus reports no status counts as taking part.
ParticipantDevice::State stateOf(const std::string &status) {
    using S = ParticipantDevice::State;
    if (status == "pending") return S::ScheduledForJoining;
    if (status == "dialing-in" || status == "dialing-out") return S::Joining;
    if (status == "alerting") return S::Alerting;
    if (status == "on-hold") return S::OnHold;
    if (status == "muted-via-focus") return S::MutedByFocus;
    if (status == "disconnecting") return S::Leaving;
    if (status == "disconnected") return S::Left;
    return S::Present; // connected, or said nothing
}

// Media status words use the names of the SDP direction attributes. An unknown word ends as
// Inactive, so a stream the focus describes in terms not known here is never reported as
// available.
MediaDirection directionOf(const std::string &status) {
    if (status == "sendrecv") return MediaDirection::SendRecv;
    if (status == "sendonly") return MediaDirection::SendOnly;
    if (status == "recvonly") return MediaDirection::RecvOnly;
    if (status == "inactive") return MediaDirection::Inactive;
    return MediaDirection::Inactive; // no such stream
}

// Goes from Instantiated to CreationPending when a factory was called, to Created in joined(),
// then through TerminationPending to Terminated in left(). An attempt that never gets in ends in
// CreationFailed. The call owns the conference through its private part, while the conference
// keeps only a weak reference to the call, so neither keeps the other alive in a circle. Instances
// must be held by a shared_ptr, because most methods use shared_from_this().
class RemoteConference : public Conference, public std::enable_shared_from_this<RemoteConference> {
public:
    // The local participant is built from the member mLocal, since the argument has been moved
    // from by then. This relies on mLocal being declared before mMe: members are initialised in
    // declaration order. The user starts without admin rights until a roster grants them.
    RemoteConference(Core::Private &d, std::shared_ptr<const ConferenceParams> params,
                     std::shared_ptr<const Address> local)
        : mCd(&d), mParams(std::move(params)), mLocal(std::move(local)),
          mMe(std::make_shared<Participant>(mLocal, false, ::time(nullptr))) {}
    // left() clears mFocus after unsubscribing, so a conference that ended normally does not
    // unsubscribe twice. The engine is checked because it can be gone from the core by the time
    // the last reference is dropped.
    ~RemoteConference() override {
        if (mFocus && mCd->conferences) mCd->conferences->unsubscribe(mFocus);
    }

    using Conference::addParticipant;
    using Conference::removeParticipant;

    State getState() const override { return mState; }
    std::shared_ptr<Call> getCall() const override { return mCall.lock(); }
    std::shared_ptr<Participant> getMe() const override { return mMe; }
    std::list<std::shared_ptr<Participant>> getParticipantList() const override {
        std::list<std::shared_ptr<Participant>> out;
        // The map includes the local user once the focus lists them, so they are filtered out by
        // object identity; callers get them from getMe().
        for (const auto &[key, p] : mParticipants)
            if (p != mMe) out.push_back(p);
        return out;
    }
    // Every device the focus lists, the local user's first.
    std::list<std::shared_ptr<ParticipantDevice>> getParticipantDeviceList() const override {
        std::list<std::shared_ptr<ParticipantDevice>> out;
        for (const auto &device : mMe->getDevices())
            out.push_back(device);
        for (const auto &[key, p] : mParticipants)
            if (p != mMe)
                for (const auto &device : p->getDevices())
                    out.push_back(device);
        return out;
    }
    std::shared_ptr<ParticipantDevice> getActiveSpeakerParticipantDevice() const override { return mSpeaker; }
    std::shared_ptr<ParticipantDevice> getScreenSharingParticipantDevice() const override { return mSharing; }
    std::shared_ptr<Participant> getScreenSharingParticipant() const override {
        return mSharing ? mSharing->getParticipant() : nullptr;
    }
    std::string getSubject() const override {
        // Once a roster is known its subject wins, even when it is empty. Until then the subject
        // asked for in the parameters is shown.
        return mFocus && mFocus->roster.known ? mFocus->roster.subject : mParams ? mParams->getSubject() : "";
    }
    std::shared_ptr<const Address> getConferenceAddress() const override { return mAddress; }
    std::shared_ptr<const ConferenceParams> getCurrentParams() const override { return mParams; }
    // The room of the conference's chat, once its focus offers one.
    std::shared_ptr<ChatRoom> getChatRoom() const override { return mChatRoom; }
    // The whole conference as this core takes part: the call to the focus carries the mix of everyone else, so
    // recording that call (here or by Call::startRecording) records the conference.
    bool isRecording() const override {
        auto call = mCall.lock();
        return call && call->getCurrentParams() && call->getCurrentParams()->isRecording();
    }
    void setRecordFile(const std::string &path) override {
        // The path goes to the call at once when there is one, and is also kept, so that
        // startRecording() can still apply it to a call whose parameters were not there yet.
        if (auto call = mCall.lock(); call && call->priv()->params) call->priv()->params->setRecordFile(path);
        mRecordFile = path;
    }
    std::string getRecordFile() const override {
        auto call = mCall.lock();
        return call && call->priv()->params ? call->priv()->params->getRecordFile() : mRecordFile;
    }
    int startRecording() override {
        auto call = mCall.lock();
        if (!call || mState != State::Created || isRecording()) return -1;
        // A path set through the conference replaces whatever the call's parameters hold at this
        // moment. With none set here, the call keeps its own path.
        if (!mRecordFile.empty() && call->priv()->params) call->priv()->params->setRecordFile(mRecordFile);
        return call->startRecording();
    }
    int stopRecording() override {
        auto call = mCall.lock();
        return call ? call->stopRecording() : -1;
    }
    // The local user's sound is the call's: the conference's devices are its call's own.
    std::shared_ptr<AudioDevice> getInputAudioDevice() const override {
        auto call = mCall.lock();
        return call ? call->getInputAudioDevice() : nullptr;
    }
    std::shared_ptr<AudioDevice> getOutputAudioDevice() const override {
        auto call = mCall.lock();
        return call ? call->getOutputAudioDevice() : nullptr;
    }
    void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) override { moveSound(device, true); }
    void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) override { moveSound(device, false); }

    // The local user is in while the call to the focus runs.
    int enter() override {
        auto call = mCall.lock();
        if (!call || mState != State::Created) return -1;
        // Only a paused call needs resuming. In any other state, such as StreamsRunning, nothing
        // is done and 0 is returned, so calling enter() twice does no harm.
        return call->getState() == Call::State::Paused ? call->resume() : 0;
    }
    int leave() override {
        auto call = mCall.lock();
        if (!call || mState != State::Created) return -1;
        // Pausing the call is what takes the local user out; the conference stays Created and
        // enter() can bring them back. A call that is not running its streams is left as it is,
        // with 0 returned.
        return call->getState() == Call::State::StreamsRunning ? call->pause() : 0;
    }
    bool isIn() const override {
        auto call = mCall.lock();
        return call && call->getState() == Call::State::StreamsRunning;
    }
    void setMicrophoneMuted(bool muted) override {
        if (auto call = mCall.lock()) call->setMicrophoneMuted(muted);
    }
    bool getMicrophoneMuted() const override {
        auto call = mCall.lock();
        return call && call->getMicrophoneMuted();
    }
    // Leaves the conference: the call to the focus ends (the conference goes on for the others).
    int terminate() override {
        auto call = mCall.lock();
        if (!call || callEnded(call->getState())) return -1;
        // The conference's state does not change here. It moves to Terminated when the end of the
        // call is noticed, by conferencesWatchCalls() or by removeParticipant() for that call,
        // both of which go through left().
        return call->terminate();
    }

    int addParticipant(const std::shared_ptr<const Address> &address) override {
        if (!address || !address->isValid()) return -1;
        // There is no conference address to send a request to yet. The address is cloned because
        // the list outlives this call and the caller may change its object; 0 here means queued,
        // and joined() sends the requests.
        if (mState == State::CreationPending || mState == State::Instantiated) {
            mInvitees.push_back(address->clone()); // asked once the focus gave the conference's address
            return 0;
        }
        return ask(address, "", "") ? 0 : -1;
    }
    int addParticipant(const std::shared_ptr<Call> &call) override {
        // A call of ours joins by calling the conference: its party is asked to call the conference's address.
        if (!call || mState != State::Created || !mAddress || call == mCall.lock()) return -1;
        // Needs a call other than the one to the focus: transferring that one would take the local
        // user out of their own conference.
        return call->transferTo(mAddress);
    }
    int inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                           const std::shared_ptr<const CallParams> &) override {
        // One accepted address is enough for success. With three addresses of which one is
        // invalid, asked ends at 2 and the result is 0; an empty list gives -1.
        int asked = 0;
        for (const auto &address : addresses)
            if (addParticipant(std::shared_ptr<const Address>(address)) == 0) ++asked;
        return asked > 0 ? 0 : -1;
    }
    int removeParticipant(const std::shared_ptr<Participant> &participant) override {
        // The local user's admin flag comes from the roster, so this fails until the focus has
        // reported them as administrator. The local user cannot be removed this way; terminate()
        // is for leaving.
        if (!participant || participant == mMe || !mMe->isAdmin() || mState != State::Created) return -1;
        // The address goes to the focus with the parameter method=BYE, which turns the request
        // from an invitation into a removal. Returning 0 means only that the request was sent: the
        // participant stays listed until a roster change reports them gone.
        return ask(participant->getAddress(), "method", "BYE") ? 0 : -1;
    }
    // The call to the focus callEnded: the local user is out, and the call in no conference any more.
    int removeParticipant(const std::shared_ptr<Call> &call) override {
        if (!call || call != mCall.lock()) return -1;
        auto self = shared_from_this(); // the call may hold the last reference
        // The link is cut only when the call still points to this conference, so a call that has
        // since been given another one keeps it. Resetting it may drop the last owning reference,
        // which is why self is held until left() has run.
        if (call->priv()->conference == self) {
            call->priv()->conference.reset();
            call->priv()->hostedByFocus = false;
        }
        left();
        return 0;
    }
    int setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) override {
        if (!participant || !mMe->isAdmin() || mState != State::Created) return -1;
        // The admin flag is not changed locally. It follows when the focus accepts and the next
        // roster shows the new value, and apply() then tells the listeners.
        return ask(participant->getAddress(), "admin", admin ? "1" : "0") ? 0 : -1;
    }
    std::shared_ptr<Participant> findParticipant(const std::shared_ptr<const Address> &address) const override {
        if (!address) return nullptr;
        // Checked before the map so that the local user is found even before the first roster
        // arrives or after the focus stopped listing them.
        if (mLocal->weakEqual(address)) return mMe;
        for (const auto &[key, p] : mParticipants)
            if (p->getAddress()->weakEqual(address)) return p;
        return nullptr;
    }

    void addListener(const std::shared_ptr<ConferenceListener> &listener) override {
        // A listener added twice would be told everything twice, so a duplicate is ignored, as is
        // a null one.
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
            mListeners.push_back(listener);
    }
    void removeListener(const std::shared_ptr<ConferenceListener> &listener) override { mListeners.remove(listener); }

    // --- life ---------------------------------------------------------------------------------------------------
    // The call to this conference's focus: its labelled further video lines are the devices' pictures.
    void setCall(const std::shared_ptr<Call> &call) {
        // Kept weakly: the call owns the conference, and each use has to lock this reference and
        // cope with the call being gone.
        mCall = call;
        if (!call) return;
        call->priv()->hostedByFocus = true;
        if (call->priv()->log) call->priv()->log->setWasConference(true); // its history entry is the meeting's
    }
    // A device whose pictures come on a stream of their own (the focus names its label) has video available while
    // the call receives that stream; the local user's own device is never sent back.
    void watchDeviceVideo(const Call::Private &call) {
        auto self = shared_from_this();
        for (const auto &entry : mDevices) {
            const auto device = entry.second;
            // An empty label means the device has no stream of its own to wait for, so it counts
            // as streamed. A labelled device of another participant counts only while its label is
            // in the call's set of live streams.
            const std::string label = device->getVideoLabel();
            const bool streamed =
                    label.empty() || device->getParticipant() == mMe || call.deviceVideoLive.count(label) > 0;
            if (streamed == device->getVideoStreamed()) continue;
            // Being streamed is only one part of whether video is available, so availability is
            // read before and after the change. Listeners hear of it only when that overall answer
            // differs.
            const bool before = device->getStreamAvailability(StreamType::Video);
            device->setVideoStreamed(streamed);
            const bool available = device->getStreamAvailability(StreamType::Video);
            if (available == before) continue;
            tell([self, device](ConferenceListener &l) {
                l.onParticipantDeviceMediaAvailabilityChanged(self, device);
            });
            eachDeviceListener(device, [device, available](ParticipantDeviceListener &l) {
                l.onStreamAvailabilityChanged(device, available, StreamType::Video);
            });
        }
    }

    void setAccount(const std::shared_ptr<Account> &account) { mAccount = account; }
    void setState(State state) {
        // Repeated states are dropped here, so callers can set a state without checking and
        // listeners are not told twice. The state is stored before anyone is told, and both the
        // conference's own listeners and the core's are informed.
        if (mState == state) return;
        mState = state;
        auto self = shared_from_this();
        tell([self, state](ConferenceListener &l) { l.onStateChanged(self, state); });
        mCd->notify([self, state](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onConferenceStateChanged(core, self, state);
        });
    }
    // The call reached the focus at the conference's address: followed from now on.
    void joined(const std::string &contact) {
        auto address = Address::parse(contact);
        if (!address) {
            log::error("Conference: the focus gave no usable conference address");
            setState(State::CreationFailed);
            return;
        }
        // The cleaned contact becomes the conference's identity here: it is what is subscribed to,
        // what REFER requests are sent to and what other calls are transferred to.
        address->clean();
        mAddress = address;
        log::message("Conference: in the conference " + address->asStringUriOnly());
        // The subscription is held by this object and keeps these callbacks, so they capture a
        // weak reference. A strong one would form a circle and the conference would never be
        // destroyed.
        std::weak_ptr<RemoteConference> weak = shared_from_this();
        mFocus = conferenceEngine(*mCd).subscribe(mAccount, mLocal, address->asStringUriOnly());
        mFocus->changed = [weak](const ConferenceRoster::Changes &changes) {
            if (auto self = weak.lock()) self->apply(changes);
        };
        mFocus->ended = [weak](int) {
            if (auto self = weak.lock()) self->mFocus.reset();
        };
        // Set only after the address and the subscription are in place, because a listener
        // reacting to Created may at once add participants, which needs the address.
        setState(State::Created);
        // The list is emptied before the loop runs, so each queued invitee is asked once. A
        // request that cannot be sent is not retried.
        for (const auto &address : std::exchange(mInvitees, {}))
            ask(address, "", "");
    }
    void left() {
        // Can be reached for the same end both from removeParticipant() and from
        // conferencesWatchCalls(); the second arrival does nothing.
        if (mState == State::Terminated) return;
        if (mFocus && mCd->conferences) mCd->conferences->unsubscribe(mFocus);
        mFocus.reset();
        // The conference was never entered, so it failed rather than ended: listeners get
        // CreationFailed and neither of the termination states.
        if (mState == State::CreationPending || mState == State::Instantiated) {
            setState(State::CreationFailed);
            return;
        }
        setState(State::TerminationPending);
        setState(State::Terminated);
    }
    bool pending() const { return mState == State::CreationPending; }

private:
    // Sends the focus a REFER about one person. With an empty param it is an invitation; "method"
    // with "BYE" removes, and "admin" with "1" or "0" changes rights. True means the request left,
    // not that the focus agreed, since a refusal arrives later in the done callback.
    bool ask(const std::shared_ptr<const Address> &who, const std::string &param, const std::string &value) {
        if (!mAddress || !mCd->nua || !who) return false;
        // Worked on as a copy, because the parameter added below must not end up in the address of
        // a participant still listed.
        auto target = who->clone();
        target->clean();
        if (!param.empty()) target->setUriParam(param, value);
        auto request = conferenceEngine(*mCd).request(mAccount, mLocal, FocusRequest::Method::Refer,
                                                      mAddress->asStringUriOnly());
        request->referTo = "<" + target->asStringUriOnly() + ">";
        const std::string what = target->asStringUriOnly();
        // Captures only the text of the address and not the conference, so an answer that comes
        // after the conference is gone is still handled. Redirections count as refusals too: 202
        // is silent, 302 and 403 are logged.
        request->done = [what](int status, const std::string &phrase, const std::string &) {
            if (status >= 300)
                log::warning("Conference: the focus refused the request about " + what + ": " + std::to_string(status) +
                             " " + phrase);
        };
        // A request that was not sent gets no answer, so it has to be given back here.
        if (!request->send()) {
            request->release();
            return false;
        }
        return true;
    }

    // Finds or creates the participant for a roster key. The user's display name is used only at
    // creation; a later change of name in the roster does not alter an existing participant.
    std::shared_ptr<Participant> participantOf(const std::string &key, const ConferenceRoster::User &user) {
        if (auto it = mParticipants.find(key); it != mParticipants.end()) return it->second;
        std::shared_ptr<Participant> p;
        // The local user always maps to the one object made in the constructor, so a pointer from
        // getMe() stays valid and gets the devices and admin rights the focus reports.
        if (mLocal->weakEqual(Address::parse(key))) {
            p = mMe;
        } else {
            auto address = Address::parse(key);
            // Nothing is stored for a key that cannot be parsed, so the user is skipped in this
            // pass and tried again at the next change.
            if (!address) return nullptr;
            if (!user.name.empty()) address->setDisplayName(user.name);
            p = std::make_shared<Participant>(address, user.admin, ::time(nullptr));
        }
        mParticipants[key] = p;
        return p;
    }

    // Brings the objects in line with the roster and queues the reports. Order matters: removals
    // come first, devices before their participants; then the listed users are updated; then added
    // devices, subject, speaker and sharing are handled, since these look devices up in the map
    // the earlier steps have brought up to date.
    void apply(const ConferenceRoster::Changes &changes) {
        auto self = shared_from_this();
        const auto &roster = mFocus->roster;
        auto deviceOf = [&](const std::string &key) -> std::shared_ptr<ParticipantDevice> {
            auto it = mDevices.find(key);
            return it == mDevices.end() ? nullptr : it->second;
        };
        // Devices and participants that went.
        for (const auto &[userKey, deviceKey] : changes.devicesRemoved) {
            auto device = deviceOf(deviceKey);
            // A device whose address could not be parsed was never stored, so its removal has
            // nothing to undo or report.
            if (!device) continue;
            mDevices.erase(deviceKey);
            // Listeners and applications may still hold the object, so it is marked as gone and
            // not just dropped from the map.
            device->setState(ParticipantDevice::State::Left);
            device->setVideoLabel({}); // its window leaves the call's streams
            if (device == mSpeaker) mSpeaker.reset();
            if (device == mSharing) {
                mSharing.reset();
                device->setScreenSharing(false);
                tell([self, device](ConferenceListener &l) {
                    l.onParticipantDeviceScreenSharingChanged(self, device, false);
                });
            }
            tell([self, device](ConferenceListener &l) { l.onParticipantDeviceRemoved(self, device); });
        }
        for (const auto &key : changes.usersRemoved) {
            auto it = mParticipants.find(key);
            if (it == mParticipants.end()) continue;
            auto participant = it->second;
            mParticipants.erase(it);
            // Matters most for the local user, whose object lives on: without this their old
            // devices would still appear in getParticipantDeviceList().
            participant->setDevices({});
            if (participant != mMe)
                tell([self, participant](ConferenceListener &l) { l.onParticipantRemoved(self, participant); });
        }
        // Participants, admin rights and devices as the roster has them now.
        for (const auto &[key, user] : roster.users) {
            auto participant = participantOf(key, user);
            if (!participant) continue;
            // Has to be read before the next line overwrites the old value.
            const bool adminChanged = participant->isAdmin() != user.admin;
            participant->setAdmin(user.admin);
            // For a user just added, the rights they come with are part of their arrival, so only
            // the addition is reported and not a change of rights.
            const bool isNew =
                    std::find(changes.usersAdded.begin(), changes.usersAdded.end(), key) != changes.usersAdded.end();
            // Rebuilt from the roster each time, so a participant's list holds the focus's current
            // devices, while the device objects themselves are reused from mDevices and keep their
            // identity and listeners.
            std::list<std::shared_ptr<ParticipantDevice>> devices;
            for (const auto &[deviceKey, d] : user.devices) {
                auto device = deviceOf(deviceKey);
                const bool added = !device;
                if (added) {
                    auto address = Address::parse(d.entity);
                    if (!address) continue;
                    device = std::make_shared<ParticipantDevice>(address, stateOf(d.status));
                    device->setHostedByServer();
                    device->setCall(mCall);
                    device->setParticipant(participant);
                    mDevices[deviceKey] = device;
                }
                // Called for each listed device and not only the changed ones; update() compares
                // old and new values itself and stays quiet when nothing differs.
                update(device, d, added);
                devices.push_back(device);
            }
            participant->setDevices(devices);
            if (isNew && participant != mMe)
                tell([self, participant](ConferenceListener &l) { l.onParticipantAdded(self, participant); });
            if (adminChanged && !isNew)
                tell([self, participant](ConferenceListener &l) {
                    l.onParticipantAdminStatusChanged(self, participant);
                });
        }
        // Done after the whole loop, so that a listener hears of a new participant before their
        // devices, and finds the device already in the participant's list.
        for (const auto &[userKey, deviceKey] : changes.devicesAdded)
            if (auto device = deviceOf(deviceKey))
                tell([self, device](ConferenceListener &l) { l.onParticipantDeviceAdded(self, device); });
        if (changes.subject) {
            // Copied because the callback is posted and must not depend on the subscription's
            // roster, which can change or go away before it runs.
            const std::string subject = roster.subject;
            tell([self, subject](ConferenceListener &l) { l.onSubjectChanged(self, subject); });
        }
        // A removed device may have been the speaker and was cleared above, so the speaker is
        // looked up again then too. If A leaves while the roster names B, mSpeaker is null here
        // and B is switched on. A key with no device gives null, meaning nobody.
        if (changes.activeSpeaker || changes.devicesRemoved.size()) {
            auto speaker = deviceOf(roster.activeSpeaker);
            if (speaker != mSpeaker || changes.activeSpeaker) {
                auto previous = mSpeaker;
                mSpeaker = speaker;
                // The old speaker is switched off before the new one is switched on, so listeners
                // following these reports never see two at once.
                if (previous && previous != speaker) speaking(previous, false);
                if (speaker && speaker != previous) speaking(speaker, true);
                if (previous != speaker)
                    tell([self, speaker](ConferenceListener &l) { l.onActiveSpeakerParticipantDevice(self, speaker); });
            }
        }
        if (changes.screenSharing) {
            auto sharing = deviceOf(roster.screenSharing);
            auto previous = mSharing;
            // Changed before any report is queued, so that getScreenSharingParticipantDevice()
            // already gives the new device when listeners run. As with the speaker, the old device
            // is reported off before the new one is reported on.
            mSharing = sharing;
            if (previous && previous != sharing) {
                previous->setScreenSharing(false);
                tell([self, previous](ConferenceListener &l) {
                    l.onParticipantDeviceScreenSharingChanged(self, previous, false);
                });
                eachDeviceListener(previous, [previous](ParticipantDeviceListener &l) {
                    l.onScreenSharingChanged(previous, false);
                });
            }
            if (sharing && sharing != previous) {
                sharing->setScreenSharing(true);
                tell([self, sharing](ConferenceListener &l) {
                    l.onParticipantDeviceScreenSharingChanged(self, sharing, true);
                });
                eachDeviceListener(
                        sharing, [sharing](ParticipantDeviceListener &l) { l.onScreenSharingChanged(sharing, true); });
            }
        }
        if (changes.chat) chatOffered(roster.chat);
        // The focus no longer lists the local user: put out of the conference.
        if (roster.known && !mParticipants.count(ConferenceRoster::keyOf(mLocal->asStringUriOnly())) &&
            mState == State::Created && !roster.users.empty()) {
            log::message("Conference: the focus no longer lists the local user");
        }
    }

    // The focus offers a chat (or no longer does): the parameters say so, and the conference gets its chat room, whose
    // messages go through the focus like those of any room of a conference server.
    void chatOffered(bool offered) {
        // The current parameters are const and may be in callers' hands, so a changed copy
        // replaces them and the earlier object stays as it was.
        auto params = mParams ? mParams->clone() : std::make_shared<ConferenceParams>();
        params->enableChat(offered);
        mParams = params;
        // A room, once made, is kept: if the chat is withdrawn only the parameters change, and if
        // it is offered again the same room serves.
        if (!offered || mChatRoom || !mAddress) return;
        mChatRoom = groupChatOfConference(*mCd, mLocal, mAddress, getSubject());
        if (!mChatRoom) log::warning("Conference: no chat room for the chat of " + mAddress->asStringUriOnly());
    }

    // A device as the focus describes it now; what changed is reported (not for a device just added).
    void update(const std::shared_ptr<ParticipantDevice> &device, const ConferenceRoster::Device &d, bool added) {
        auto self = shared_from_this();
        const auto state = stateOf(d.status);
        // Muting is derived from the audio direction: a device that sends no sound is muted. With
        // "recvonly" it is muted yet its audio direction is RecvOnly; with no audio status at all
        // it is Inactive but not counted as muted.
        const bool muted = d.audioStatus == "recvonly" || d.audioStatus == "inactive";
        // The old values must all be read before the setters below, or every comparison would find
        // no change.
        const bool wasMuted = device->getIsMuted();
        const auto oldState = device->getState();
        const auto oldAudio = device->getStreamCapability(StreamType::Audio);
        const auto oldVideo = device->getStreamCapability(StreamType::Video);
        const auto audio = d.audioStatus.empty() ? MediaDirection::Inactive : directionOf(d.audioStatus);
        const auto video = d.videoStatus.empty() ? MediaDirection::Inactive : directionOf(d.videoStatus);
        device->setName(d.name);
        device->setTimeOfJoining(d.joined);
        device->setState(state);
        device->setIsMuted(muted);
        device->setStreamCapability(StreamType::Audio, audio);
        device->setStreamCapability(StreamType::Video, video);
        device->setVideoLabel(d.videoLabel);
        // The fields are filled in, but the reports stop here: for a new device apply() sends a
        // single addition instead of a series of changes.
        if (added) return;
        if (state != oldState) {
            tell([self, device, state](ConferenceListener &l) {
                l.onParticipantDeviceStateChanged(self, device, state);
            });
            eachDeviceListener(device,
                               [device, state](ParticipantDeviceListener &l) { l.onStateChanged(device, state); });
        }
        // Asked of the device and not taken from the roster's value, so what is reported is what a
        // listener reading the device would see.
        if (device->getIsMuted() != wasMuted) {
            const bool now = device->getIsMuted();
            tell([self, device, now](ConferenceListener &l) { l.onParticipantDeviceIsMuted(self, device, now); });
            eachDeviceListener(device, [device, now](ParticipantDeviceListener &l) { l.onIsMuted(device, now); });
        }
        for (auto [type, before, after] :
             {std::tuple{StreamType::Audio, oldAudio, audio}, std::tuple{StreamType::Video, oldVideo, video}}) {
            if (before == after) continue;
            // Copies, because C++17 does not let a lambda capture a structured binding. If audio
            // goes from sendrecv to recvonly, the direction reported is RecvOnly and available is
            // still true; only Inactive makes a stream unavailable.
            const auto t = type;
            const auto direction = after;
            const bool available = after != MediaDirection::Inactive;
            tell([self, device](ConferenceListener &l) {
                l.onParticipantDeviceMediaCapabilityChanged(self, device);
                l.onParticipantDeviceMediaAvailabilityChanged(self, device);
            });
            eachDeviceListener(device, [device, t, direction, available](ParticipantDeviceListener &l) {
                l.onStreamCapabilityChanged(device, direction, t);
                l.onStreamAvailabilityChanged(device, available, t);
            });
        }
    }

    void speaking(const std::shared_ptr<ParticipantDevice> &device, bool on) {
        auto self = shared_from_this();
        device->setIsSpeaking(on);
        tell([self, device, on](ConferenceListener &l) { l.onParticipantDeviceIsSpeakingChanged(self, device, on); });
        eachDeviceListener(device, [device, on](ParticipantDeviceListener &l) { l.onIsSpeakingChanged(device, on); });
    }

    void moveSound(const std::shared_ptr<AudioDevice> &device, bool input) {
        auto call = mCall.lock();
        if (!call) return;
        const auto capability =
                input ? AudioDevice::Capabilities::CapabilityRecord : AudioDevice::Capabilities::CapabilityPlay;
        // The device given is looked up among the core's own with the wanted capability, recording
        // for input and playback for output. One that is not found changes nothing and nothing is
        // reported.
        auto found = listedDevice(call->priv()->core.lock(), device, capability);
        if (!found) return;
        input ? call->setInputAudioDevice(found) : call->setOutputAudioDevice(found);
        auto self = shared_from_this();
        tell([self, found](ConferenceListener &l) { l.onAudioDeviceChanged(self, found); });
    }

    // Callbacks run from the core's queue and not inside the roster or call handling that raised
    // them. The list is copied now, so a listener added or removed meanwhile neither disturbs the
    // loop nor changes who hears of this event.
    void tell(std::function<void(ConferenceListener &)> callback) {
        auto listeners = mListeners;
        mCd->post([listeners, callback](const std::shared_ptr<Core> &) {
            for (const auto &l : listeners)
                callback(*l);
        });
    }
    void eachDeviceListener(const std::shared_ptr<ParticipantDevice> &device,
                            std::function<void(ParticipantDeviceListener &)> callback) {
        // Unlike in tell(), the listeners are read when the posted function runs, so one added to
        // the device in between is told as well. The captured pointer keeps the device alive until
        // then, even if it has left the conference.
        mCd->post([device, callback](const std::shared_ptr<Core> &) {
            for (const auto &l : device->listeners())
                callback(*l);
        });
    }

    // Not owned. The core's private part must outlive each conference, since the destructor still
    // uses it.
    Core::Private *mCd;
    std::shared_ptr<const ConferenceParams> mParams;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<Account> mAccount;
    std::shared_ptr<const Address> mAddress;
    std::weak_ptr<Call> mCall;
    std::string mRecordFile; // asked of the conference, given to its call
    // Changed only through setState(), so that each change is reported.
    State mState = State::Instantiated;
    // Null before joined(), after left() and once the subscription has ended by itself, so it is
    // checked before the roster is read for the subject.
    std::shared_ptr<FocusSubscription> mFocus;
    std::shared_ptr<Participant> mMe;
    std::map<std::string, std::shared_ptr<Participant>> mParticipants; // the local user's included
    // Keyed like the roster's devices, for all participants together, so a device is found without
    // knowing whose it is.
    std::map<std::string, std::shared_ptr<ParticipantDevice>> mDevices;
    std::shared_ptr<ParticipantDevice> mSpeaker, mSharing;
    std::shared_ptr<ChatRoom> mChatRoom;
    std::list<std::shared_ptr<ConferenceListener>> mListeners;
    std::list<std::shared_ptr<Address>> mInvitees;
};

// The account's identity address comes first, as that is who the focus should know the user as;
// the call's local address stands in when there is no account or it has no identity.
std::shared_ptr<const Address> identityOf(Core::Private &d, const std::shared_ptr<Account> &account,
                                          const std::shared_ptr<Call> &call) {
    if (account && account->getParams() && account->getParams()->getIdentityAddress())
        return account->getParams()->getIdentityAddress();
    return call ? call->priv()->local : nullptr;
}

} // namespace

std::shared_ptr<Conference> conferencesCreateRemote(Core::Private &d, const std::shared_ptr<Core> &core,
                                                    const std::shared_ptr<const ConferenceParams> &params) {
    auto account = params->getAccount() ? params->getAccount() : core->getDefaultAccount();
    auto callParams = core->createCallParams(nullptr);
    callParams->setAccount(account);
    callParams->enableVideo(params->videoEnabled());
    // The subject travels as a header of the call itself, since no conference exists yet to set it
    // on.
    if (!params->getSubject().empty()) callParams->addCustomHeader("Subject", params->getSubject());
    auto call = core->inviteAddressWithParams(params->getConferenceFactoryAddress(), callParams);
    if (!call) {
        log::error("Conference: the conference factory " + params->getConferenceFactoryAddress()->asStringUriOnly() +
                   " cannot be called; no conference created");
        return nullptr;
    }
    // The parameters are cloned, so the caller changing theirs later does not alter a running
    // conference.
    auto conference = std::make_shared<RemoteConference>(d, params->clone(), identityOf(d, account, call));
    conference->setAccount(account);
    conference->setCall(call);
    call->priv()->conference = conference;
    // Set after the conference is linked to its call, so a listener told of CreationPending finds
    // both. This state is also what makes conferencesWatchCalls() wait for the focus to answer.
    conference->setState(Conference::State::CreationPending);
    conferenceEngine(d).joined.push_back(conference);
    log::message("Conference: asking " + params->getConferenceFactoryAddress()->asStringUriOnly() +
                 " for a new conference");
    return conference;
}

// For a call already connected to a focus, whose contact is the conference's address. There is no
// pending phase: the conference goes from Instantiated straight to Created, or to CreationFailed
// when that contact cannot be parsed.
std::shared_ptr<Conference> conferencesJoinedBy(Core::Private &d, const std::shared_ptr<Call> &call,
                                                const std::shared_ptr<const ConferenceParams> &params) {
    auto *p = call->priv();
    auto account = p->params ? p->params->getAccount() : nullptr;
    if (!account) account = conferenceAccountOf(d, p->local);
    auto conferenceParams = params ? params->clone() : std::make_shared<ConferenceParams>();
    conferenceParams->setAccount(account);
    auto conference = std::make_shared<RemoteConference>(d, conferenceParams, identityOf(d, account, call));
    conference->setAccount(account);
    conference->setCall(call);
    // Linked before joined() runs. Even if joining fails the call then has a conference, so the
    // next pass of conferencesWatchCalls() does not make another for it.
    p->conference = conference;
    conferenceEngine(d).joined.push_back(conference);
    conference->joined(p->remoteContact);
    return conference;
}

// Compares the calls with the conferences and can be run again at any time: each step first checks
// whether it has already been done. The first loop lets conferences in, the second follows those
// let in or waiting and drops the finished ones.
void conferencesWatchCalls(Core::Private &d) {
    if (!d.callRegistry) return;
    for (const auto &call : d.callRegistry->calls) {
        auto *p = call->priv();
        if (!p->log->hasCore() && d.owner) p->log->setCore(d.owner->weak_from_this());
        // A call counts only once it is connected, its far end is a focus and it has not ended;
        // until then its contact is not taken as a conference address.
        if (!p->remoteIsFocus || !p->connected || callEnded(p->state)) continue;
        if (!p->conference) {
            conferencesJoinedBy(d, call, nullptr);
            continue;
        }
        // The call may belong to another kind of conference, which the cast filters out. Being
        // pending holds only until joined() sets a new state, so the focus is subscribed to once.
        if (auto remote = std::dynamic_pointer_cast<RemoteConference>(p->conference); remote && remote->pending())
            remote->joined(p->remoteContact);
    }
    // A conference whose call callEnded before it reached the focus failed.
    if (!d.conferences) return;
    auto &joined = d.conferences->joined;
    for (auto it = joined.begin(); it != joined.end();) {
        auto conference = std::dynamic_pointer_cast<RemoteConference>(it->lock());
        // The list holds weak references, so it does not keep conferences alive; an entry whose
        // conference has been destroyed is removed here.
        if (!conference) {
            it = joined.erase(it);
            continue;
        }
        auto call = conference->getCall();
        if (call && !callEnded(call->getState())) conference->watchDeviceVideo(*call->priv());
        // A conference still pending becomes CreationFailed in left(), and one already entered
        // becomes Terminated. Either way the entry is erased at the end of this round.
        if (!call || callEnded(call->getState())) {
            conference->left();
        } else if (conference->pending() && call->priv()->connected && !call->priv()->remoteIsFocus) {
            log::error("Conference: the conference factory answered as a plain call, not as a conference's focus");
            conference->left();
            // left() changes only the conference, so the call has to be ended separately;
            // otherwise the user would stay in a plain call they never asked for.
            call->terminate();
        }
        // Finished conferences are not visited again. erase() returns the next entry, so the
        // iterator is advanced only when nothing was erased.
        if (conference->getState() == Conference::State::Terminated ||
            conference->getState() == Conference::State::CreationFailed)
            it = joined.erase(it);
        else
            ++it;
    }
}

} // namespace talvio
