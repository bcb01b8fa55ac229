#pragma once

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace talvio {

/// An entry of a chat room's history: a chat message, or a notice of the room (ephemeral messages switched on or
/// off, their lifetime changed; in rooms of a conference server: the room created or left, a participant added,
/// removed, given or refused the administrator right, the subject changed).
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
    /// A notice of a room of a conference server: the participant it is about, or the new subject.
    EventLog(Type type, time_t creationTime, std::shared_ptr<const Address> participant, std::string subject)
        : mType(type), mCreationTime(creationTime), mParticipant(std::move(participant)), mSubject(std::move(subject)) {
    }

    Type getType() const { return mType; }
    /// Seconds since the epoch.
    time_t getCreationTime() const { return mCreationTime; }
    /// The message of a ConferenceChatMessage entry, else null.
    std::shared_ptr<ChatMessage> getChatMessage() const { return mMessage; }
    std::shared_ptr<CallLog> getCallLog() const { return nullptr; }
    /// The participant a participant notice is about; null for the others.
    std::shared_ptr<const Address> getParticipantAddress() const { return mParticipant; }
    /// The lifetime in seconds an ephemeral notice announces (0 for the others).
    long getEphemeralMessageLifetime() const { return mEphemeralLifetime; }
    /// The new subject of a ConferenceSubjectChanged notice; empty for the others.
    std::string getSubject() const { return mSubject; }
    SecurityEventType getSecurityEventType() const { return SecurityEventType::None; }
    std::shared_ptr<const Address> getSecurityEventFaultyDeviceAddress() const { return nullptr; }

private:
    friend struct ChatEngine;
    Type mType;
    time_t mCreationTime;
    std::shared_ptr<ChatMessage> mMessage;
    long mEphemeralLifetime = 0;
    std::shared_ptr<const Address> mParticipant;
    std::string mSubject;
    int64_t mStorageId = 0; // the row of a stored notice (a message entry is the message's row)
};

} // namespace talvio
