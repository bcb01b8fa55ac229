#pragma once

// Conference, ConferenceListener, ParticipantDevice, ParticipantDeviceListener: how it behaves.
//
// **Built:** the nested enums listeners name (`Conference::State`, `SecurityLevel`); local conferences
// (`local_conference.cc`, mixer `media/conference_mixer.cc`): `Core::createConferenceWithParams` with parameters
// without a conference factory gives a conference in state Created (`onConferenceStateChanged`);
// `addParticipant`/`addParticipants` (connected calls of the core in no other conference; a paused call is resumed; the
// number that joined; an address: called with the core's default parameters, joining once its streams run),
// `removeParticipant` (a call: it goes on alone on its own devices; a participant: its call is ended),
// `getParticipantList`/`getParticipantCount` (one `Participant` per call, the remote address), `getMe` (the account's
// identity, admin; without an account the core's `[sip] contact`), `enter`/`leave`/`isIn` (the local user with the
// core's input and output devices, on a thread of the mixer; the local user enters as the first member joins, unless
// `ConferenceParams::enableLocalParticipant(false)` or the local user left), `setMicrophoneMuted`/`getMicrophoneMuted`
// (the local user's voice), `terminate` (ends every call and every invitation still unanswered, each stream stopping at
// once, state TerminationPending then Terminated; a conference whose last member leaves terminates so, unless an
// invitation may still be answered: the local user is out of the mix meanwhile, and it terminates once none is left),
// `inviteParticipants` (calls each address with the given parameters; each call holds the conference and joins it once
// its streams run; -1 when no call could be placed), `setParticipantAdminStatus`; `getCurrentParams` (the parameters it
// was made with, its security level that of its calls: point to point while each call is encrypted, else none);
// `ConferenceListener::onStateChanged`, `onParticipantAdded`, `onParticipantRemoved` during iterate;
// `Call::getConference` (a call keeps its conference alive; an ending call leaves it, a call ended here leaves a local
// conference at once). The calls' streams take part through sound devices of the mixer ("Conference: <mixer>/<member>",
// at real time, never echo-cancelled); the mixer sums at 16 kHz what the others said, each member 100 ms behind the
// talkers, so that each hears the others and never itself. Tested with three cores (`tst_talvio_transfers`): each
// side's file holds the two other tones and not its own, mute and leave silence the host, re-entering brings it back.
// Video: each member call is sent its layout of the others (grid or active speaker, see `Call`), the host's camera
// among them while the host is in; a participant device's window shows what its member sends, its video capability is
// the direction its call receives video in (told to its listeners as the call's offers change, with
// `onStreamCapabilityChanged` and `onStreamAvailabilityChanged`), and the active speaker's device is speaking
// (`onIsSpeakingChanged`); a member that leaves is told `Left`; a local conference shares no screen
// (`ParticipantDevice::screenSharingEnabled` is false) and its layouts are the host's choice per member call (members
// cannot ask for one themselves: plain SIP carries no such request). `getChatRoom` is null for a local conference;
// `Core::limeX3DhEnabled` false.
//
// Conferences a server hosts (`features/conference/remote_conference.cc`, `focus_link.cc`, `conference_event.cc`):
// `Core::createConferenceWithParams` with a conference factory address calls that factory (the subject as Subject
// header; CreationPending), and a call whose answer names a focus (`isfocus` in its Contact) — a call to a conference's
// or a meeting's address — gets its conference (`Call::getConference`; state Created once the focus gave the
// conference's address, CreationFailed when the call ends first or the factory answers as a plain call); the conference
// subscribes to the focus's conference event package (RFC 4575, `application/conference-info+xml`, full and partial
// documents in version order; a gap subscribes again for a full one; a focus out of reach — 408, 480, 5xx — is asked
// again after its Retry-After, else after 5 s and less and less often, every 5 minutes at most) and lists from it the
// participants (`getParticipantList` without the local one, `getMe`, `findParticipant`), their devices
// (`getParticipantDeviceList`, the local ones first; `ParticipantDevice` state, name, time of joining, muted, speaking,
// audio/video capability), administrators, the subject, the active speaker and the screen-sharing device (extension
// elements of the document), each change reported through `ConferenceListener` (participant and device added/removed,
// admin, device state, muted, speaking, media capability/availability, screen sharing, subject, active speaker) and
// `ParticipantDeviceListener`; administrators ask the focus by REFER (RFC 4579): `addParticipant`/`inviteParticipants`
// (the focus calls them; asked once the conference has its address), `removeParticipant` (method=BYE),
// `setParticipantAdminStatus` (admin=1/0); `addParticipant` with a call of ours transfers its party to the conference;
// `enter`/`leave` resume or pause the call, `terminate` ends it (the conference goes on for the others: Terminated
// here); mute through the call. A focus whose available media list a chat ("text" or "message") gives the conference
// its chat room (`getChatRoom`: a room of the `Server` backend at the conference's address, see `ChatRoom`) and
// `getCurrentParams()->chatEnabled()`. Video through the focus: the call to the conference carries video as any call
// does (`CallParams::enableVideo`), and what the focus sends — its layout of the others — reaches the call's window;
// the devices' video capability and availability come from the focus's document. A focus that sends each device's own
// pictures names, in each device's `<media>` entry of its document, the label (RFC 4574, `<label>`) of the stream that
// carries them, and offers one further video line per device with that `a=label`: the call answers each receive-only on
// a stream of its own (`Call::Private::deviceVideo`, call_video.cc; kept in the call's later offers, refused once video
// is off), and `ParticipantDevice::setNativeVideoWindowId` of a hosted device draws the stream of its label
// (`getVideoLabel`); such a device has its video available only while that stream runs (the local device excepted). A
// focus that names no label mixes: its devices' windows stay empty. Sharing our own screen: while a call's parameters
// share a screen (`CallParams::enableScreenSharing`, as the conference's Share asks), its video line is marked as a
// presentation (`a=content:slides`, RFC 4796), and the focus names the device that shares in its document, which every
// side reports as any other share (tested in `tst_talvio_meetings`: B shares and every side, B's included, says so; C
// cannot take it over meanwhile; B stops and nobody shares). Tested against the test focus (`tst_talvio_meetings`:
// three cores joined, each hearing the two others' tones; three cores joined with video, each sending a picture of its
// own colour and receiving the focus's grid of the two others, never its own, with every device's video available on
// every side; the same with a focus that forwards each member's pictures: each device's window on every side shows that
// device's colour at its sender's size, the call's window the grid, a member that takes its video off leaves the
// others' devices on its side without video, and one that leaves has its line taken away while the others go on;
// participants, devices, administrator, active speaker, muting and screen sharing on every side, the conference's chat)
// and SIPp (`tst_talvio_sipp`). Recording and sound devices (`Conference::setRecordFile`, `startRecording`,
// `stopRecording`, `isRecording`; `getInputAudioDevice`, `getOutputAudioDevice`, `setInputAudioDevice`,
// `setOutputAudioDevice` with `ConferenceListener::onAudioDeviceChanged`): a hosted conference is recorded as this core
// takes part in it by recording its call to the focus, which carries the mix of all the others (its record file the
// conference's, or the call parameters'; `isRecording` true while the call records, also when the call itself was asked
// to), and its sound devices are its call's own; a local conference records the whole conference from a member of its
// mixer that says nothing and hears everyone, the host included (16 kHz mono, WAV or Matroska by the file's name), and
// its devices are its own, the host's sound moving to them at once while in (tested in `tst_talvio_meetings` and
// `tst_talvio_transfers`: every voice in the recording, the microphone moved to the Null device silencing the host for
// the others, an unknown device refused).
//
// **Not there yet:** the streams of a hosted conference's devices are not encrypted by ZRTP or DTLS-SRTP (SDES keys
// only, as the call's own video), and their size and bit rate are the focus's choice (no request of ours); the
// conference's layout asked of the focus (plain SIP carries no such request: the focus chooses), end-to-end chat keys

#include "talvio/participant.hh"
#include "talvio/types.hh"

#include <list>
#include <memory>
#include <string>

namespace talvio {

/// A conference: a local one (the calls of this core mixed on this machine), or one a conference server (a focus)
/// hosts, which this core joins with one call (Core::createConferenceWithParams with a conference factory, or a call
/// to the conference's address). The base's operations refuse what a kind of conference cannot do.
class ConferenceListener;
class ConferenceSchedulerListener;
class ParticipantDevice;

class Conference {
public:
    enum class State {
        None = 0,
        Instantiated = 1,
        CreationPending = 2,
        Created = 3,
        CreationFailed = 4,
        TerminationPending = 5,
        Terminated = 6,
        TerminationFailed = 7,
        Deleted = 8
    };
    /// Video layout of a conference (the default one: Core::setDefaultConferenceLayout).
    enum class Layout { Grid = 0, ActiveSpeaker = 1 };
    /// Security asked of a conference or chat room.
    enum class SecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };

    virtual ~Conference() = default;
    virtual State getState() const { return State::None; }
    /// Adds a running call (its sound then goes through the conference): 0, or -1 when it cannot take part.
    virtual int addParticipant(const std::shared_ptr<Call> &call) {
        (void)call;
        return -1;
    }
    /// Adds the calls in order; the number of calls that joined.
    int addParticipants(const std::list<std::shared_ptr<Call>> &calls) {
        int added = 0;
        for (const auto &call : calls)
            if (addParticipant(call) == 0) ++added;
        return added;
    }
    /// Takes the call out of the conference (the call goes on alone): 0, or -1 when it is not in it.
    virtual int removeParticipant(const std::shared_ptr<Call> &call) {
        (void)call;
        return -1;
    }
    /// Asks the address to join (a hosted conference: the focus calls it; a local one: this core calls it): 0, or -1.
    virtual int addParticipant(const std::shared_ptr<const Address> &address) {
        (void)address;
        return -1;
    }
    /// Takes the participant out (a hosted conference: the focus ends its calls, administrators only): 0, or -1.
    virtual int removeParticipant(const std::shared_ptr<Participant> &participant) {
        (void)participant;
        return -1;
    }
    /// The participant with that address (Address::weakEqual), the local one included; null when none.
    virtual std::shared_ptr<Participant> findParticipant(const std::shared_ptr<const Address> &address) const;
    /// A hosted conference: this core's call to the focus; null for a local conference.
    virtual std::shared_ptr<Call> getCall() const { return nullptr; }
    /// The participant whose device shares its screen, and that device; null when nobody shares.
    virtual std::shared_ptr<Participant> getScreenSharingParticipant() const { return nullptr; }
    virtual std::shared_ptr<ParticipantDevice> getScreenSharingParticipantDevice() const { return nullptr; }
    virtual int getParticipantCount() const { return static_cast<int>(getParticipantList().size()); }
    /// The local user joins (hears and is heard) or leaves the conference: 0, or -1.
    virtual int enter() { return -1; }
    virtual int leave() { return -1; }
    virtual bool isIn() const { return false; }
    virtual void setMicrophoneMuted(bool muted) { (void)muted; }
    virtual bool getMicrophoneMuted() const { return false; }
    /// Ends the conference and every call in it: 0, or -1.
    virtual int terminate() { return -1; }
    virtual void addListener(const std::shared_ptr<ConferenceListener> &listener) { (void)listener; }
    virtual void removeListener(const std::shared_ptr<ConferenceListener> &listener) { (void)listener; }

    /// The local participant; null while conferences are not built.
    virtual std::shared_ptr<Participant> getMe() const { return nullptr; }
    /// The conference's chat room: a conference a server hosts has one once its focus offers a chat; null otherwise.
    virtual std::shared_ptr<ChatRoom> getChatRoom() const { return nullptr; }
    virtual std::list<std::shared_ptr<Participant>> getParticipantList() const { return {}; }
    /// The devices of the participants (a local conference: one per participant call), the local one not included.
    virtual std::list<std::shared_ptr<ParticipantDevice>> getParticipantDeviceList() const { return {}; }
    /// The device heard the most over the last second; null when nobody speaks.
    virtual std::shared_ptr<ParticipantDevice> getActiveSpeakerParticipantDevice() const { return nullptr; }
    /// Gives or takes a participant's administrator right: 0, or -1 when it is not a participant.
    virtual int setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool admin) {
        (void)participant;
        (void)admin;
        return -1;
    }
    /// The subject the conference was created with (ConferenceParams::setSubject).
    virtual std::string getSubject() const { return {}; }
    /// The conference's address (a local conference: the local identity that hosts it); null when it has none.
    virtual std::shared_ptr<const Address> getConferenceAddress() const { return nullptr; }
    /// The parameters the conference runs with; null when it has none.
    virtual std::shared_ptr<const ConferenceParams> getCurrentParams() const { return nullptr; }
    /// Whether the conference as a whole is being recorded.
    virtual bool isRecording() const { return false; }
    /// The file a recording of the whole conference goes to (Matroska audio for a ".mkv" or ".mka" name, WAV
    /// otherwise); a hosted conference: by default the record file of its call's parameters.
    virtual void setRecordFile(const std::string &path) { (void)path; }
    virtual std::string getRecordFile() const { return {}; }
    /// Records the whole conference as this core takes part in it: everything the others say and the local user's
    /// voice, mixed. 0, or -1 (no record file, not running, or a recording already running).
    virtual int startRecording() { return -1; }
    virtual int stopRecording() { return -1; }
    /// The sound devices the local user takes part with: the conference's own once set, else the core's current
    /// ones. Setting one moves the sound to it at once (ConferenceListener::onAudioDeviceChanged); a device the
    /// core does not list, or without the capability, is refused.
    virtual std::shared_ptr<AudioDevice> getInputAudioDevice() const { return nullptr; }
    virtual std::shared_ptr<AudioDevice> getOutputAudioDevice() const { return nullptr; }
    virtual void setInputAudioDevice(const std::shared_ptr<AudioDevice> &device) { (void)device; }
    virtual void setOutputAudioDevice(const std::shared_ptr<AudioDevice> &device) { (void)device; }
    /// Invites the addresses with the call parameters: 0 on success, -1 when nobody could be invited.
    virtual int inviteParticipants(const std::list<std::shared_ptr<Address>> &addresses,
                                   const std::shared_ptr<const CallParams> &params) {
        (void)addresses;
        (void)params;
        return -1;
    }

protected:
    Conference() = default;
};

/// Listener of a Conference; callbacks on the thread that iterates the core, from inside iterate.
class ConferenceListener {
public:
    virtual ~ConferenceListener() = default;
    virtual void onStateChanged(const std::shared_ptr<Conference> &conference, Conference::State state) {}
    virtual void onParticipantAdded(const std::shared_ptr<Conference> &conference,
                                    const std::shared_ptr<Participant> &participant) {}
    virtual void onParticipantRemoved(const std::shared_ptr<Conference> &conference,
                                      const std::shared_ptr<const Participant> &participant) {}
    virtual void onParticipantDeviceAdded(const std::shared_ptr<Conference> &conference,
                                          const std::shared_ptr<ParticipantDevice> &device) {}
    virtual void onParticipantDeviceRemoved(const std::shared_ptr<Conference> &conference,
                                            const std::shared_ptr<const ParticipantDevice> &device) {}
    virtual void onParticipantAdminStatusChanged(const std::shared_ptr<Conference> &conference,
                                                 const std::shared_ptr<const Participant> &participant) {}
    /// Another device speaks the most, or nobody any more (null device).
    virtual void onActiveSpeakerParticipantDevice(const std::shared_ptr<Conference> &conference,
                                                  const std::shared_ptr<const ParticipantDevice> &device) {}
    /// A device's state; in a conference mixed here, also the local user's own device (its address the conference's
    /// own) as the user enters the mix (Present) or leaves it (OnHold).
    virtual void onParticipantDeviceStateChanged(const std::shared_ptr<Conference> &conference,
                                                 const std::shared_ptr<const ParticipantDevice> &device,
                                                 ParticipantDevice::State state) {}
    virtual void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<Conference> &conference,
                                                         const std::shared_ptr<const ParticipantDevice> &device,
                                                         bool enabled) {}
    virtual void onParticipantDeviceMediaAvailabilityChanged(const std::shared_ptr<Conference> &conference,
                                                             const std::shared_ptr<const ParticipantDevice> &device) {}
    virtual void onParticipantDeviceMediaCapabilityChanged(const std::shared_ptr<Conference> &conference,
                                                           const std::shared_ptr<const ParticipantDevice> &device) {}
    virtual void onSubjectChanged(const std::shared_ptr<Conference> &conference, const std::string &subject) {}
    virtual void onParticipantDeviceIsSpeakingChanged(const std::shared_ptr<Conference> &conference,
                                                      const std::shared_ptr<const ParticipantDevice> &device,
                                                      bool isSpeaking) {}
    virtual void onParticipantDeviceIsMuted(const std::shared_ptr<Conference> &conference,
                                            const std::shared_ptr<const ParticipantDevice> &device, bool isMuted) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Conference> &conference,
                                      const std::shared_ptr<const AudioDevice> &device) {}
};

/// Books meetings on a conference server (Core::createConferenceScheduler): setInfo allocates the conference of a new
/// meeting at the account's audio/video conference factory (through the account's CCMP server when it has one) or
/// updates a booked one, cancelConference cancels it; the outcome comes as states (AllocationPending or Updating,
/// then Ready with the meeting's conference address, or Error). Once Ready, sendInvitations sends the meeting as an
/// iCalendar invitation in a chat message to every participant. Used on the thread that iterates its core.
class ConferenceScheduler : public std::enable_shared_from_this<ConferenceScheduler> {
public:
    enum class State { Idle = 0, Error = 1, AllocationPending = 2, Ready = 3, Updating = 4 };
    struct Private;
    explicit ConferenceScheduler(std::unique_ptr<Private> d);
    ~ConferenceScheduler();
    ConferenceScheduler(const ConferenceScheduler &) = delete;
    ConferenceScheduler &operator=(const ConferenceScheduler &) = delete;

    /// The account that books the meetings and sends the invitations (its identity organises them).
    void setAccount(const std::shared_ptr<Account> &account);
    std::shared_ptr<Account> getAccount() const;
    /// The meeting as booked so far (with its conference address once Ready); null before setInfo.
    std::shared_ptr<ConferenceInfo> getInfo() const;
    /// Books the meeting (no conference address: a new conference; with one: an update of it). The scheduler
    /// works on its own copy, and keeps the result in the core's database once Ready.
    void setInfo(const std::shared_ptr<ConferenceInfo> &info);
    /// Cancels the booked meeting (its conference address): Updating, then Ready with the meeting Cancelled.
    void cancelConference(const std::shared_ptr<ConferenceInfo> &info);
    /// Sends the meeting (Ready) to each participant but the organizer in a one-to-one chat room made with the
    /// parameters; the addresses that could not be sent to come back by onInvitationsSent.
    void sendInvitations(const std::shared_ptr<ConferenceParams> &params);
    State getState() const;

    void addListener(const std::shared_ptr<ConferenceSchedulerListener> &listener);
    void removeListener(const std::shared_ptr<ConferenceSchedulerListener> &listener);

    Private *priv() const { return d.get(); }

private:
    std::unique_ptr<Private> d;
};

/// Listener of a ConferenceScheduler; callbacks on the thread that iterates the core, from inside iterate.
class ConferenceSchedulerListener {
public:
    virtual ~ConferenceSchedulerListener() = default;
    virtual void onStateChanged(const std::shared_ptr<ConferenceScheduler> &scheduler,
                                ConferenceScheduler::State state) {}
    /// The invitations are sent (or failed): the addresses that could not be reached.
    virtual void onInvitationsSent(const std::shared_ptr<ConferenceScheduler> &scheduler,
                                   const std::list<std::shared_ptr<Address>> &failedInvitations) {}
};

} // namespace talvio
