#pragma once

#include "talvio/types.hh"

#include <ctime>
#include <memory>
#include <string>

namespace talvio {

/// A participant's reaction to a chat message: a short text (usually one emoji). Each participant has at most one
/// reaction per message; a new one replaces it, an empty one removes it.
class ChatMessageReaction {
public:
    ChatMessageReaction(std::weak_ptr<ChatMessage> message, std::string body, std::shared_ptr<const Address> from,
                        time_t time)
        : mMessage(std::move(message)), mBody(std::move(body)), mFrom(std::move(from)), mTime(time) {}

    /// The reaction's UTF-8 text; empty for the removal of a reaction.
    std::string getBody() const { return mBody; }
    /// Who reacted.
    std::shared_ptr<const Address> getFromAddress() const { return mFrom; }
    /// The identifier of the message reacted to.
    std::string getMessageId() const;
    /// Seconds since the epoch.
    time_t getTime() const { return mTime; }
    /// Sends the local user's reaction (made by ChatMessage::createReaction) to the room's peer and keeps it with
    /// the message at once (ChatMessageListener::onNewMessageReaction, or onReactionRemoved for an empty body).
    void send();

private:
    std::weak_ptr<ChatMessage> mMessage;
    std::string mBody;
    std::shared_ptr<const Address> mFrom;
    time_t mTime;
};

} // namespace talvio
