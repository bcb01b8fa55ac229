#pragma once

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <memory>

namespace talvio {

/// An entry of a chat room's history: a chat message, or a notice of the room (ephemeral messages switched on or
/// off, their lifetime changed).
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
    /// Security events come with end-to-end encryption, which is not available: always None.
    enum class SecurityEventType {
        None = 0,
        SecurityLevelDowngraded = 1,
        ParticipantMaxDeviceCountExceeded = 2,
        EncryptionIdentityKeyChanged = 3,
        ManInTheMiddleDetected = 4
    };

    /// A chat-message entry.
    EventLog(Type type, time_t creationTime, std::shared_ptr<ChatMessage> message)
        : mType(type), mCreationTime(creationTime), mMessage(std::move(message)) {}
    /// A notice of the room; an ephemeral notice carries the lifetime in seconds.
    EventLog(Type type, time_t creationTime, long ephemeralLifetime)
        : mType(type), mCreationTime(creationTime), mEphemeralLifetime(ephemeralLifetime) {}

    Type getType() const { return mType; }
    /// Seconds since the epoch.
    time_t getCreationTime() const { return mCreationTime; }
    /// The message of a ConferenceChatMessage entry, else null.
    std::shared_ptr<ChatMessage> getChatMessage() const { return mMessage; }
    std::shared_ptr<CallLog> getCallLog() const { return nullptr; }
    /// One-to-one rooms have no participant notices: null.
    std::shared_ptr<const Address> getParticipantAddress() const { return nullptr; }
    /// The lifetime in seconds an ephemeral notice announces (0 for the others).
    long getEphemeralMessageLifetime() const { return mEphemeralLifetime; }
    /// One-to-one rooms have no subject notices: empty.
    std::string getSubject() const { return {}; }
    SecurityEventType getSecurityEventType() const { return SecurityEventType::None; }
    std::shared_ptr<const Address> getSecurityEventFaultyDeviceAddress() const { return nullptr; }

private:
    friend struct ChatEngine;
    Type mType;
    time_t mCreationTime;
    std::shared_ptr<ChatMessage> mMessage;
    long mEphemeralLifetime = 0;
    int64_t mStorageId = 0; // the row of a stored notice (a message entry is the message's row)
};

} // namespace talvio
