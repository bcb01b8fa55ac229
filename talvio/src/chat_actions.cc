// Messages built from an earlier message of a room: forwards, replies and edits.
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/logging.hh"

namespace talvio {

// A null message gives nullptr, while one without usable contents still gives a message, just an
// empty one. The result is only built here; sending it is left to the caller.
std::shared_ptr<ChatMessage> ChatRoom::createForwardMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message) return nullptr;
    auto forward = createEmptyMessage();
    // Each part is cloned, so the forward holds its own content objects rather than sharing the
    // original's; null entries are skipped.
    for (const auto &content : message->getContents())
        if (content) forward->addContent(content->clone());
    return forward;
}

// The result is nullptr whatever is passed, so callers must test it before use.
std::shared_ptr<ChatMessage> ChatRoom::createReplyMessage(const std::shared_ptr<ChatMessage> &message) {
    (void)message;
    log::error("Chat: replies are not available in basic rooms yet; no reply created");
    return nullptr;
}

std::shared_ptr<ChatMessage> ChatRoom::createReplacesMessage(const std::shared_ptr<ChatMessage> &message) {
    (void)message;
    log::error("Chat: editing a sent message is not available in basic rooms yet; no edit created");
    return nullptr;
}

} // namespace talvio
