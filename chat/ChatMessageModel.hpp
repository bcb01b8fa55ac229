#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/chat_message.hh"

#include <QObject>
#include <memory>

// SIP-core-thread side of one message: the talvio::ChatMessage (the Listener base's monitored object).
class ChatMessageModel : public Listener<talvio::ChatMessage, talvio::ChatMessageListener>,
                         public talvio::ChatMessageListener,
                         public AbstractObject {
    Q_OBJECT
public:
    explicit ChatMessageModel(const std::shared_ptr<talvio::ChatMessage> &message, QObject *parent = nullptr);
    ~ChatMessageModel() override;

    std::shared_ptr<talvio::ChatMessage> getMonitor() const { return mMonitor; }

    DECLARE_ABSTRACT_OBJECT
};
