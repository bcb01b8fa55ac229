#include "chat/ChatModel.hpp"

#include "chat/ChatMessageContentModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/chat_message.hh"

DEFINE_ABSTRACT_OBJECT(ChatModel)

ChatModel::ChatModel(const std::shared_ptr<talvio::ChatRoom> &chatRoom, QObject *parent)
    : Listener<talvio::ChatRoom, talvio::ChatRoomListener>(chatRoom) {
    Q_UNUSED(parent) // held by its ChatCore in a shared pointer, never by a Qt parent
}

ChatModel::~ChatModel() = default;

std::shared_ptr<talvio::ChatMessage> ChatModel::createTextMessage(const QString &text) {
    return mMonitor ? mMonitor->createMessageFromUtf8(Utils::toCoreString(text)) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createMessage(const QString &text, const QList<std::shared_ptr<ChatMessageContentModel>> &contents) {
    if (!mMonitor) return nullptr;
    auto message = mMonitor->createEmptyMessage();
    for (const auto &content : contents)
        if (content && content->getContent()) message->addFileContent(content->getContent());
    if (!text.isEmpty()) message->addUtf8TextContent(Utils::toCoreString(text));
    return message;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createReplyMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createReplyMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createForwardMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createForwardMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createReplacesMessage(const std::shared_ptr<talvio::ChatMessage> &message) {
    return mMonitor ? mMonitor->createReplacesMessage(message) : nullptr;
}

std::shared_ptr<talvio::ChatMessage>
ChatModel::createVoiceRecordingMessage(const std::shared_ptr<talvio::Recorder> &recorder) {
    return mMonitor ? mMonitor->createVoiceRecordingMessage(recorder) : nullptr;
}

QString ChatModel::getIdentifier() const {
    return mMonitor ? Utils::fromCoreString(mMonitor->getIdentifier()) : QString();
}

QString ChatModel::getPeerAddress() const {
    auto peer = mMonitor ? mMonitor->getPeerAddress() : nullptr;
    return peer ? Utils::fromCoreString(peer->asStringUriOnly()) : QString();
}

QString ChatModel::getLocalAddress() const {
    auto local = mMonitor ? mMonitor->getLocalAddress() : nullptr;
    return local ? Utils::fromCoreString(local->asStringUriOnly()) : QString();
}

void ChatModel::markAsRead() {
    if (!mMonitor) return;
    mMonitor->markAsRead();
    Q_EMIT messagesRead();
}
