#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <memory>

namespace talvio {
class Content;
}

// SIP-core-thread side of one content of a message (a text, a file, a voice recording).
class ChatMessageContentModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit ChatMessageContentModel(const std::shared_ptr<talvio::Content> &content, QObject *parent = nullptr);
    ~ChatMessageContentModel() override;

    std::shared_ptr<talvio::Content> getContent() const { return mContent; }

private:
    std::shared_ptr<talvio::Content> mContent;

    DECLARE_ABSTRACT_OBJECT
};
