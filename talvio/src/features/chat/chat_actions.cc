// Messages built from an earlier message of a room: forwards, replies and edits.
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/logging.hh"
#include "talvio/recorder.hh"

#include <cctype>
#include <string>

namespace talvio {

std::shared_ptr<ChatMessage> ChatRoom::createForwardMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message) return nullptr;
    auto forward = createEmptyMessage();
    for (const auto &content : message->getContents())
        if (content) forward->addContent(content->clone());
    return forward;
}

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

std::shared_ptr<ChatMessage> ChatRoom::createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder) {
    if (!recorder) return nullptr;
    const std::string file = recorder->getFile();
    if (file.empty() || recorder->getState() == Recorder::State::Running) {
        log::warning("Chat: no finished voice recording to put in a message");
        return nullptr;
    }
    auto content = std::make_shared<Content>();
    content->setType("audio");
    // The recorder writes WAV for a ".wav" name and Matroska audio otherwise.
    std::string suffix = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
    for (auto &c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    content->setSubtype(suffix == ".wav" ? "wav" : "x-matroska");
    content->setParameters("voice-recording=yes");
    content->setFilePath(file);
    const auto slash = file.find_last_of('/');
    content->setName(slash == std::string::npos ? file : file.substr(slash + 1));
    content->setFileDuration(recorder->getDuration());
    auto message = createEmptyMessage();
    message->addFileContent(content);
    return message;
}

} // namespace talvio
