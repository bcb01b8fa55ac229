#pragma once

#include "talvio/types.hh"

#include <ctime>
#include <memory>

namespace talvio {

/// An entry of a chat room's history. Basic chat rooms only have chat-message entries.
class EventLog {
public:
    enum class Type {
        None = 0,
        ConferenceCreated = 1,
        ConferenceTerminated = 2,
        ConferenceCallStarted = 3,
        ConferenceCallEnded = 4,
        ConferenceChatMessage = 5,
        ConferenceParticipantAdded = 6,
        ConferenceParticipantRemoved = 7,
        ConferenceParticipantSetAdmin = 8,
        ConferenceParticipantUnsetAdmin = 9,
        ConferenceParticipantDeviceAdded = 10,
        ConferenceParticipantDeviceRemoved = 11,
        ConferenceSubjectChanged = 12,
        ConferenceSecurityEvent = 13,
        ConferenceEphemeralMessageLifetimeChanged = 14,
        ConferenceEphemeralMessageEnabled = 15,
        ConferenceEphemeralMessageDisabled = 16,
        ConferenceAvailableMediaChanged = 18,
        ConferenceParticipantDeviceMediaAvailabilityChanged = 23
    };

    EventLog(Type type, time_t creationTime, std::shared_ptr<ChatMessage> message)
        : mType(type), mCreationTime(creationTime), mMessage(std::move(message)) {}

    Type getType() const { return mType; }
    /// Seconds since the epoch.
    time_t getCreationTime() const { return mCreationTime; }
    /// The message of a ConferenceChatMessage entry, else null.
    std::shared_ptr<ChatMessage> getChatMessage() const { return mMessage; }
    std::shared_ptr<CallLog> getCallLog() const { return nullptr; }
    std::shared_ptr<const Address> getParticipantAddress() const { return nullptr; }
    long getEphemeralMessageLifetime() const { return 0; }

private:
    Type mType;
    time_t mCreationTime;
    std::shared_ptr<ChatMessage> mMessage;
};

} // namespace talvio
