#pragma once

#include "bridge/AbstractObject.hpp"
#include "chat/ChatCore.hpp"

#include <QObject>
#include <QSharedPointer>

// QML handle of a conversation: shares the ownership of its ChatCore.
class ChatGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ChatCore *core READ getCore CONSTANT)

public:
    explicit ChatGui(QSharedPointer<ChatCore> core = nullptr);
    ~ChatGui() override;
    ChatCore *getCore() const { return mCore.get(); }

    QSharedPointer<ChatCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
