#pragma once

#include "bridge/AbstractObject.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class ChatMessageContentModel;
namespace talvio {
class Content;
}

// GUI-thread mirror of one message content; holds the content's model for the SIP-core thread.
class ChatMessageContentCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName CONSTANT)
    Q_PROPERTY(QString filePath READ getFilePath CONSTANT)

public:
    // SIP-core thread: the core of the content, handed to the GUI thread. Null for a null content.
    static QSharedPointer<ChatMessageContentCore> create(const std::shared_ptr<talvio::Content> &content);
    explicit ChatMessageContentCore(const std::shared_ptr<talvio::Content> &content);
    ~ChatMessageContentCore() override;

    QString getName() const { return mName; }
    QString getFilePath() const { return mFilePath; }
    std::shared_ptr<ChatMessageContentModel> getModel() const { return mModel; }

private:
    QString mName;
    QString mFilePath;
    std::shared_ptr<ChatMessageContentModel> mModel;

    DECLARE_ABSTRACT_OBJECT
};

// QML handle of a message content.
class ChatMessageContentGui : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(ChatMessageContentCore *core READ getCore CONSTANT)

public:
    explicit ChatMessageContentGui(QSharedPointer<ChatMessageContentCore> core = nullptr);
    ~ChatMessageContentGui() override;
    ChatMessageContentCore *getCore() const { return mCore.get(); }

    QSharedPointer<ChatMessageContentCore> mCore;

    DECLARE_ABSTRACT_OBJECT
};
