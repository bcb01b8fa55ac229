#include "chat/ChatMessageModel.hpp"

DEFINE_ABSTRACT_OBJECT(ChatMessageModel)

ChatMessageModel::ChatMessageModel(const std::shared_ptr<talvio::ChatMessage> &message, QObject *parent)
    : Listener<talvio::ChatMessage, talvio::ChatMessageListener>(message) {
    Q_UNUSED(parent) // held by its ChatMessageCore in a shared pointer
}

ChatMessageModel::~ChatMessageModel() = default;
