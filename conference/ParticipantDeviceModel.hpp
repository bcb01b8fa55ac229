#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/participant.hh"

#include <QString>
#include <memory>

// One device of a conference participant on the SIP-core thread: its getters, whether its video is shown and
// whether it counts as paused, and, once registered as the device's listener, the device's events as signals.
class ParticipantDeviceModel : public Listener<talvio::ParticipantDevice, talvio::ParticipantDeviceListener>,
                               public talvio::ParticipantDeviceListener,
                               public AbstractObject {
    Q_OBJECT
public:
    explicit ParticipantDeviceModel(const std::shared_ptr<talvio::ParticipantDevice> &device);
    ~ParticipantDeviceModel() override;

    QString getAddress() const;
    QString getDisplayName() const;
    QString getName() const;
    bool getIsMuted() const;
    bool getIsSpeaking() const;
    // Outside the conference, or on hold in it.
    bool getPaused() const;
    int getSecurityLevel() const;
    TalvioEnums::ParticipantDeviceState getState() const;
    time_t getTimeOfJoining() const;
    // In the conference, with its video stream there, and sending video.
    bool isVideoEnabled() const;
    static bool isVideoEnabled(const std::shared_ptr<const talvio::ParticipantDevice> &device);

    void onIsSpeakingChanged(const std::shared_ptr<talvio::ParticipantDevice> &device, bool isSpeaking) override;
    void onIsMuted(const std::shared_ptr<talvio::ParticipantDevice> &device, bool isMuted) override;
    void onStateChanged(const std::shared_ptr<talvio::ParticipantDevice> &device,
                        talvio::ParticipantDevice::State state) override;
    void onStreamCapabilityChanged(const std::shared_ptr<talvio::ParticipantDevice> &device,
                                   talvio::MediaDirection direction, talvio::StreamType streamType) override;
    void onStreamAvailabilityChanged(const std::shared_ptr<talvio::ParticipantDevice> &device, bool available,
                                     talvio::StreamType streamType) override;

Q_SIGNALS:
    void isSpeakingChanged(bool speaking);
    void isMutedChanged(bool muted);
    void stateChanged(TalvioEnums::ParticipantDeviceState state);
    void streamCapabilityChanged(talvio::StreamType streamType);
    void streamAvailabilityChanged(talvio::StreamType streamType);

private:
    DECLARE_ABSTRACT_OBJECT
};
