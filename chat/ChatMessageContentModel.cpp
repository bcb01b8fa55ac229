#include "chat/ChatMessageContentModel.hpp"

DEFINE_ABSTRACT_OBJECT(ChatMessageContentModel)

ChatMessageContentModel::ChatMessageContentModel(const std::shared_ptr<talvio::Content> &content, QObject *parent)
    : QObject(parent), mContent(content) {}

ChatMessageContentModel::~ChatMessageContentModel() = default;
