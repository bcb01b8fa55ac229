#pragma once

#include "talvio/chat_message.hh"
#include "talvio/types.hh"

#include <ctime>
#include <memory>

namespace talvio {

/// How far an outgoing message got with one participant (delivery and display notifications, RFC 5438).
class ParticipantImdnState {
public:
    ParticipantImdnState(std::shared_ptr<const Participant> participant, ChatMessage::State state, time_t time)
        : mParticipant(std::move(participant)), mState(state), mTime(time) {}

    std::shared_ptr<const Participant> getParticipant() const { return mParticipant; }
    ChatMessage::State getState() const { return mState; }
    /// Seconds since the epoch when the participant reached the state.
    time_t getStateChangeTime() const { return mTime; }

private:
    std::shared_ptr<const Participant> mParticipant;
    ChatMessage::State mState;
    time_t mTime;
};

} // namespace talvio
