/*
 * Holds the settings that describe a conference or chat room, with the chat-specific ones in a
 * separate heap object owned through a shared pointer. That object exists from construction on,
 * but getChatParams hands it out only while chat is enabled, so a caller enables chat first and
 * then edits the chat part in place. Copying, cloning or assigning the outer object duplicates the
 * chat part, while the account and factory address stay shared between the copies.
 */
#pragma once

#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/types.hh"

#include <memory>
#include <string>

namespace talvio {

/// Chat part of the conference parameters.
class ChatParams {
public:
    /// Which kind of room: a one-to-one room over plain SIP MESSAGE (Basic) or a server-based room (Server).
    using Backend = ChatRoom::Backend;

    std::shared_ptr<ChatParams> clone() const { return std::make_shared<ChatParams>(*this); }

    // Stores the value as given; the int overload below maps 2 to Server and any other number,
    // such as 0 or 7, to Basic.
    void setBackend(Backend backend) { mBackend = backend; }
    /// Same, with the backend's number (1 Basic, 2 Server).
    void setBackend(int backend) { mBackend = backend == 2 ? Backend::Server : Backend::Basic; }
    Backend getBackend() const { return mBackend; }
    void activateEphemeral(bool enable) { mEphemeral = enable; }
    // Clears only the switch: the lifetime is kept and applies again after
    // activateEphemeral(true).
    void deactivateEphemeral() { mEphemeral = false; }
    bool ephemeralEnabled() const { return mEphemeral; }
    void setEphemeralLifetime(long seconds) { mEphemeralLifetime = seconds; }
    long getEphemeralLifetime() const { return mEphemeralLifetime; }

private:
    Backend mBackend = Backend::Basic;
    bool mEphemeral = false;
    // In seconds: 24 * 60 * 60, one day.
    long mEphemeralLifetime = 86400;
};

/// Parameters of a conference or chat room (Core::createConferenceParams).
class ConferenceParams {
public:
    // The chat part is allocated even though chat starts disabled, because the copy operations
    // dereference mChatParams without a null check.
    ConferenceParams() : mChatParams(std::make_shared<ChatParams>()) {}
    ConferenceParams(const ConferenceParams &other);
    ConferenceParams &operator=(const ConferenceParams &other);

    std::shared_ptr<ConferenceParams> clone() const { return std::make_shared<ConferenceParams>(*this); }

    // Turning chat off only hides the chat part; turning it on again returns the same object with
    // its earlier settings.
    void enableChat(bool enable) { mChat = enable; }
    bool chatEnabled() const { return mChat; }
    void enableAudio(bool enable) { mAudio = enable; }
    bool audioEnabled() const { return mAudio; }
    void enableVideo(bool enable) { mVideo = enable; }
    bool videoEnabled() const { return mVideo; }
    /// A group room (several participants, server-based) or a one-to-one room.
    void enableGroup(bool enable) { mGroup = enable; }
    // Writes the same flag as enableGroup, so the last call of either wins.
    void setGroup(bool group) { mGroup = group; }
    bool isGroup() const { return mGroup; }
    bool groupEnabled() const { return mGroup; }
    void setSubject(const std::string &subject) { mSubject = subject; }
    std::string getSubject() const { return mSubject; }
    /// Account the room or conference belongs to (its identity is the local address); may be null.
    void setAccount(const std::shared_ptr<Account> &account) { mAccount = account; }
    std::shared_ptr<Account> getAccount() const { return mAccount; }
    void setSecurityLevel(Conference::SecurityLevel level) { mSecurityLevel = level; }
    /// Same, with the level's number (0 None, 1 PointToPoint, 2 EndToEnd).
    void setSecurityLevel(int level) {
        // The range is checked before the cast so that no value outside the enum is stored: 2
        // gives EndToEnd, while 3 and -1 both become None.
        mSecurityLevel = static_cast<Conference::SecurityLevel>(level < 0 || level > 2 ? 0 : level);
    }
    Conference::SecurityLevel getSecurityLevel() const { return mSecurityLevel; }
    void enableLocalParticipant(bool enable) { mLocalParticipant = enable; }
    bool localParticipantEnabled() const { return mLocalParticipant; }
    void enableOneParticipantConference(bool enable) { mOneParticipant = enable; }
    bool oneParticipantConferenceEnabled() const { return mOneParticipant; }
    void setConferenceFactoryAddress(const std::shared_ptr<const Address> &address) { mFactoryAddress = address; }
    std::shared_ptr<const Address> getConferenceFactoryAddress() const { return mFactoryAddress; }
    /// The chat part (never null while chat is enabled; null otherwise).
    std::shared_ptr<ChatParams> getChatParams() const { return mChat ? mChatParams : nullptr; }

private:
    bool mChat = false;
    bool mAudio = true;
    bool mVideo = false;
    bool mGroup = false;
    bool mLocalParticipant = true;
    bool mOneParticipant = false;
    std::string mSubject;
    std::shared_ptr<Account> mAccount;
    Conference::SecurityLevel mSecurityLevel = Conference::SecurityLevel::None;
    std::shared_ptr<const Address> mFactoryAddress;
    std::shared_ptr<ChatParams> mChatParams;
};

// Written by hand because a default copy would share mChatParams, and a change to one object's
// chat settings would show in the other. A new field must be added both here and in operator=.
inline ConferenceParams::ConferenceParams(const ConferenceParams &other)
    : mChat(other.mChat), mAudio(other.mAudio), mVideo(other.mVideo), mGroup(other.mGroup),
      mLocalParticipant(other.mLocalParticipant), mOneParticipant(other.mOneParticipant), mSubject(other.mSubject),
      mAccount(other.mAccount), mSecurityLevel(other.mSecurityLevel), mFactoryAddress(other.mFactoryAddress),
      mChatParams(other.mChatParams->clone()) {}

inline ConferenceParams &ConferenceParams::operator=(const ConferenceParams &other) {
    // Without this check, self-assignment would replace the chat part with a clone and detach
    // pointers already obtained from getChatParams.
    if (this == &other) return *this;
    mChat = other.mChat;
    mAudio = other.mAudio;
    mVideo = other.mVideo;
    mGroup = other.mGroup;
    mLocalParticipant = other.mLocalParticipant;
    mOneParticipant = other.mOneParticipant;
    mSubject = other.mSubject;
    mAccount = other.mAccount;
    mSecurityLevel = other.mSecurityLevel;
    mFactoryAddress = other.mFactoryAddress;
    // Installs a new object, so a pointer taken from getChatParams before the assignment still
    // refers to the old settings.
    mChatParams = other.mChatParams->clone();
    return *this;
}

} // namespace talvio
