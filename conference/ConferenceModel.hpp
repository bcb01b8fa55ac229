#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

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
    // A local conference of the SIP core (the only kind) shares no screen: nobody shares, and toggling fails with
    // a log line.
    bool isLocalScreenSharing() const { return false; }
    bool isScreenSharingEnabled() const { return false; }
    void toggleScreenSharing();
    void setMicrophoneMuted(bool muted);
    void terminate();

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

Q_SIGNALS:
    void microphoneMutedChanged(bool isMuted);
    void isLocalScreenSharingChanged(bool enabled);
    void isScreenSharingEnabledChanged(bool enabled);
    void participantDeviceCountChanged(const std::shared_ptr<talvio::Conference> &conference, int count);
    void activeSpeakerParticipantDevice(const std::shared_ptr<talvio::Conference> &conference,
                                        const std::shared_ptr<talvio::ParticipantDevice> &participantDevice);
    void participantAdded(const std::shared_ptr<talvio::Participant> &participant);
    void participantRemoved(const std::shared_ptr<const talvio::Participant> &participant);
    void participantAdminStatusChanged(const std::shared_ptr<const talvio::Participant> &participant);
    void participantDeviceAdded(const std::shared_ptr<talvio::ParticipantDevice> &participantDevice);
    void participantDeviceRemoved(const std::shared_ptr<const talvio::ParticipantDevice> &participantDevice);
    void conferenceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                talvio::Conference::State newState);

private:
    DECLARE_ABSTRACT_OBJECT
};
