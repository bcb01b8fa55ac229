#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/call.hh"
#include "talvio/conference.hh"

#include <memory>

// One running conference of the SIP core (the one a conference call belongs to), on the SIP-core thread: its
// callbacks come back as signals, and the user's conference actions are carried out here.
class ConferenceModel : public Listener<talvio::Conference, talvio::ConferenceListener>,
                        public talvio::ConferenceListener,
                        public AbstractObject {
    Q_OBJECT
public:
    // Registers the new model as the conference's listener.
    static std::shared_ptr<ConferenceModel> create(const std::shared_ptr<talvio::Conference> &conference);
    explicit ConferenceModel(const std::shared_ptr<talvio::Conference> &conference);
    ~ConferenceModel() override;

    // The conference's participant devices as the call views count them: the devices the SIP core lists (a local
    // conference: one per member call) and the user's own device while the conference has a local participant.
    int getParticipantDeviceCount() const;
    static int countDevices(const std::shared_ptr<talvio::Conference> &conference);
    // True for a listed device of the user's own participant: a conference a server hosts lists it among the
    // devices, a local one does not; the program adds its own row once in both cases.
    static bool isOwnDevice(const std::shared_ptr<talvio::Conference> &conference,
                            const std::shared_ptr<talvio::ParticipantDevice> &device);
    // Whether the device sharing a screen is the user's own, and whether anybody shares one (a local conference of
    // the SIP core shares none).
    bool isLocalScreenSharing() const;
    bool isScreenSharingEnabled() const;
    // Starts the user's screen share when nobody shares, stops it when the user shares. The outcome comes back as the
    // conference's screen-sharing events; a share that cannot start (another participant shares, a conference mixed
    // here, a call that is not running) is refused with screenSharingRefused.
    void toggleScreenSharing();
    // Invites the address: false when the SIP core refuses at once (the conference has ended, the address cannot be
    // called).
    bool addParticipant(const std::shared_ptr<talvio::Address> &address);
    // Every participant whose address without parameters is that of the given address.
    void removeParticipant(const std::shared_ptr<talvio::Address> &address);
    void removeParticipant(const std::shared_ptr<talvio::Participant> &participant);
    void setParticipantAdminStatus(const std::shared_ptr<talvio::Participant> &participant, bool status);
    void setMicrophoneMuted(bool muted);
    void terminate();
    // The sound devices the user takes part with: the conference's own once set, else the core's current ones.
    // Setting one moves the sound to it at once and reports the name of the device the conference then uses (a
    // device the core does not list is refused, and the unchanged one is reported).
    std::shared_ptr<const talvio::AudioDevice> getInputAudioDevice() const;
    std::shared_ptr<const talvio::AudioDevice> getOutputAudioDevice() const;
    void setInputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device);
    void setOutputAudioDevice(const std::shared_ptr<talvio::AudioDevice> &device);
    // Recording of the whole conference as the user takes part in it (the others and the user's own voice, mixed),
    // into the record file. Failures are logged: no record file, the conference not running, already recording.
    void setRecordFile(const std::string &path);
    void startRecording();
    void stopRecording();

    void onStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                        talvio::Conference::State state) override;
    void onParticipantAdded(const std::shared_ptr<talvio::Conference> &conference,
                            const std::shared_ptr<talvio::Participant> &participant) override;
    void onParticipantRemoved(const std::shared_ptr<talvio::Conference> &conference,
                              const std::shared_ptr<const talvio::Participant> &participant) override;
    void onParticipantDeviceAdded(const std::shared_ptr<talvio::Conference> &conference,
                                  const std::shared_ptr<talvio::ParticipantDevice> &device) override;
    void onParticipantDeviceRemoved(const std::shared_ptr<talvio::Conference> &conference,
                                    const std::shared_ptr<const talvio::ParticipantDevice> &device) override;
    void onParticipantAdminStatusChanged(const std::shared_ptr<talvio::Conference> &conference,
                                         const std::shared_ptr<const talvio::Participant> &participant) override;
    void onActiveSpeakerParticipantDevice(const std::shared_ptr<talvio::Conference> &conference,
                                          const std::shared_ptr<const talvio::ParticipantDevice> &device) override;
    void onParticipantDeviceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                         const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                         talvio::ParticipantDevice::State state) override;
    void onParticipantDeviceScreenSharingChanged(const std::shared_ptr<talvio::Conference> &conference,
                                                 const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                                 bool enabled) override;
    void onParticipantDeviceMediaAvailabilityChanged(
            const std::shared_ptr<talvio::Conference> &conference,
            const std::shared_ptr<const talvio::ParticipantDevice> &device) override;
    void
    onParticipantDeviceMediaCapabilityChanged(const std::shared_ptr<talvio::Conference> &conference,
                                              const std::shared_ptr<const talvio::ParticipantDevice> &device) override;
    void onSubjectChanged(const std::shared_ptr<talvio::Conference> &conference, const std::string &subject) override;
    void onParticipantDeviceIsSpeakingChanged(const std::shared_ptr<talvio::Conference> &conference,
                                              const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                              bool isSpeaking) override;
    void onParticipantDeviceIsMuted(const std::shared_ptr<talvio::Conference> &conference,
                                    const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                    bool isMuted) override;
    void onAudioDeviceChanged(const std::shared_ptr<talvio::Conference> &conference,
                              const std::shared_ptr<const talvio::AudioDevice> &device) override;

Q_SIGNALS:
    void microphoneMutedChanged(bool isMuted);
    void speakerMutedChanged(bool isMuted);
    void durationChanged(int duration);
    void microphoneVolumeChanged(float volume);
    void remoteVideoEnabledChanged(bool remoteVideoEnabled);
    void localVideoEnabledChanged(bool enabled);
    void recordingChanged(bool recording);
    void speakerVolumeGainChanged(float volume);
    void microphoneVolumeGainChanged(float volume);
    void inputAudioDeviceChanged(const std::string &id);
    void outputAudioDeviceChanged(const std::string &id);
    void isLocalScreenSharingChanged(bool enabled);
    // The user's share could not start, for that reason (the user's words).
    void screenSharingRefused(const QString &reason);
    void isScreenSharingEnabledChanged(bool enabled);
    void participantDeviceCountChanged(const std::shared_ptr<talvio::Conference> &conference, int count);
    void activeSpeakerParticipantDevice(const std::shared_ptr<talvio::Conference> &conference,
                                        const std::shared_ptr<talvio::ParticipantDevice> &participantDevice);
    void participantAdded(const std::shared_ptr<talvio::Participant> &participant);
    void participantRemoved(const std::shared_ptr<const talvio::Participant> &participant);
    void participantAdminStatusChanged(const std::shared_ptr<const talvio::Participant> &participant);
    void participantDeviceAdded(const std::shared_ptr<talvio::ParticipantDevice> &participantDevice);
    void participantDeviceRemoved(const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice);
    void participantDeviceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                       const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                       talvio::ParticipantDevice::State state);
    void
    participantDeviceMediaCapabilityChanged(const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice);
    void participantDeviceMediaAvailabilityChanged(
            const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice);
    void participantDeviceIsSpeakingChanged(const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice,
                                            bool isSpeaking);
    void participantDeviceScreenSharingChanged(const std::shared_ptr<const talvio::ParticipantDevice> &device,
                                               bool enabled);
    void conferenceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                talvio::Conference::State newState);
    void subjectChanged(const std::string &subject);
    void participantDeviceIsMuted(const std::shared_ptr<talvio::Conference> &conference,
                                  const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice,
                                  bool isMuted);

private:
    // A screen share reported in the conference moves a video call in the grid layout to the active speaker.
    void onScreenSharingReported();
    // Watches the conference's call until its streams run again, then reports the share once more.
    class StreamsWatch : public talvio::CallListener {
    public:
        explicit StreamsWatch(ConferenceModel *model) : mModel(model) {}
        void onStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state,
                            const std::string &message) override;

    private:
        ConferenceModel *mModel;
    };
    void waitForStreams(const std::shared_ptr<talvio::Call> &call);
    void stopWaitingForStreams();
    std::shared_ptr<StreamsWatch> mStreamsWatch;
    std::weak_ptr<talvio::Call> mStreamsWatchedCall;

    DECLARE_ABSTRACT_OBJECT
};
