#include "chat/ChatMessageModel.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/chat_message_reaction.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"

#include <QPointer>

#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <vector>

DEFINE_ABSTRACT_OBJECT(ChatMessageModel)

namespace {
QString messageUriOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// One connection to the SIP core's "room read" signal relays it to the message models of that room: a conversation
// scrolled far back holds about a hundred thousand models, and a connection each made creating and releasing them
// slow. Used on the SIP-core thread only.
struct ReadRelay {
    QPointer<CoreModel> source;
    std::unordered_map<const talvio::ChatRoom *, std::unordered_set<ChatMessageModel *>> models;
};
ReadRelay &readRelay() {
    static ReadRelay relay;
    return relay;
}
} // namespace

void ChatMessageModel::relayRoomRead(const std::shared_ptr<talvio::ChatRoom> &room) {
    auto &relay = readRelay();
    auto found = relay.models.find(room.get());
    if (found == relay.models.end()) return;
    // A receiver may release models meanwhile: each one is looked up again before it is used.
    const std::vector<ChatMessageModel *> models(found->second.begin(), found->second.end());
    for (auto *model : models) {
        auto again = relay.models.find(room.get());
        if (again == relay.models.end()) return;
        if (!again->second.count(model)) continue;
        auto own = model->mChatRoom.lock();
        if (model->mMonitor && own && own == room && model->mMonitor->isRead())
            Q_EMIT model->messageRead(model->mMonitor);
    }
}

ChatMessageModel::ChatMessageModel(const std::shared_ptr<talvio::ChatMessage> &message, QObject *parent)
    : Listener<talvio::ChatMessage, talvio::ChatMessageListener>(message) {
    Q_UNUSED(parent) // held by its ChatMessageCore in a shared pointer
    Thread::mustBeInTalvioThread(getClassName());
    mEphemeralTimer.setInterval(1000);
    mEphemeralTimer.setSingleShot(false);
    if (message && message->getEphemeralExpireTime() != 0) mEphemeralTimer.start();
    if (message) mChatRoom = message->getChatRoom();
    connect(&mEphemeralTimer, &QTimer::timeout, this, [this]() {
        if (mMonitor) Q_EMIT ephemeralMessageTimeUpdated(mMonitor, qint64(mMonitor->getEphemeralExpireTime()));
    });
    connect(this, &ChatMessageModel::ephemeralMessageTimerStarted, this, [this]() { mEphemeralTimer.start(); });
    connect(this, &ChatMessageModel::ephemeralMessageDeleted, this, [this]() {
        mEphemeralTimer.stop();
        deleteMessageFromChatRoom(false);
    });
    auto coreModel = CoreModel::getInstance();
    auto room = mChatRoom.lock();
    if (coreModel && room) {
        auto &relay = readRelay();
        if (relay.source != coreModel.get()) {
            relay.source = coreModel.get();
            connect(coreModel.get(), &CoreModel::chatRoomRead, coreModel.get(),
                    [](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::ChatRoom> &readRoom) {
                        relayRoomRead(readRoom);
                    });
        }
        mReadRelayRoom = room.get();
        relay.models[mReadRelayRoom].insert(this);
    }
}

ChatMessageModel::~ChatMessageModel() {
    Thread::mustBeInTalvioThread(QStringLiteral("~") + getClassName());
    if (mReadRelayRoom) {
        auto &relay = readRelay();
        auto found = relay.models.find(mReadRelayRoom);
        if (found != relay.models.end()) {
            found->second.erase(this);
            if (found->second.empty()) relay.models.erase(found);
        }
    }
    mEphemeralTimer.stop();
}

void ChatMessageModel::send() {
    if (mMonitor) mMonitor->send();
}

void ChatMessageModel::markAsRead() {
    if (!mMonitor) return;
    mMonitor->markAsRead();
    Q_EMIT messageRead(mMonitor);
    if (auto coreModel = CoreModel::getInstance()) Q_EMIT coreModel->messageReadInChatRoom(mMonitor->getChatRoom());
}

void ChatMessageModel::deleteMessageFromChatRoom(bool deletedByUser) {
    auto room = mMonitor ? mMonitor->getChatRoom() : nullptr;
    if (!room) return;
    if (auto coreModel = CoreModel::getInstance()) coreModel->removeAliasRecord(room);
    room->deleteMessage(mMonitor);
    Q_EMIT messageDeleted(deletedByUser);
}

void ChatMessageModel::retract() {
    auto room = mMonitor ? mMonitor->getChatRoom() : nullptr;
    if (!room) return;
    if (auto coreModel = CoreModel::getInstance()) coreModel->removeAliasRecord(room);
    room->retractMessage(mMonitor);
}

void ChatMessageModel::sendReaction(const QString &reaction) {
    if (!mMonitor) return;
    if (auto created = mMonitor->createReaction(Utils::toCoreString(reaction))) created->send();
}

void ChatMessageModel::removeReaction() { sendReaction(QString()); }

talvio::ChatMessage::State ChatMessageModel::getState() const {
    return mMonitor ? mMonitor->getState() : talvio::ChatMessage::State::Idle;
}

bool ChatMessageModel::isRead() const { return mMonitor && mMonitor->isRead(); }

bool ChatMessageModel::hasTextContent() const {
    if (!mMonitor) return false;
    for (const auto &content : mMonitor->getContents())
        if (content && content->isText() && !content->isFile() && !content->isFileTransfer()) return true;
    return false;
}

QString ChatMessageModel::getUtf8Text() const {
    return mMonitor ? Utils::fromCoreString(mMonitor->getUtf8Text()) : QString();
}

QString ChatMessageModel::getText() const { return ToolModel::getMessageFromMessage(mMonitor); }

QString ChatMessageModel::getMessageId() const {
    return mMonitor ? Utils::fromCoreString(mMonitor->getMessageId()) : QString();
}

QString ChatMessageModel::getOwnReaction() const {
    auto own = mMonitor ? mMonitor->getOwnReaction() : nullptr;
    return own ? Utils::fromCoreString(own->getBody()) : QString();
}

QDateTime ChatMessageModel::getTimestamp() const {
    return QDateTime::fromSecsSinceEpoch(mMonitor ? qint64(mMonitor->getTime()) : 0);
}

QString ChatMessageModel::getFromAddress() const {
    return mMonitor ? messageUriOf(mMonitor->getFromAddress()) : QString();
}
QString ChatMessageModel::getToAddress() const { return mMonitor ? messageUriOf(mMonitor->getToAddress()) : QString(); }
QString ChatMessageModel::getPeerAddress() const {
    return mMonitor ? messageUriOf(mMonitor->getPeerAddress()) : QString();
}

// ---- Listener callbacks --------------------------------------------------------------------------------------------

void ChatMessageModel::onMsgStateChanged(const std::shared_ptr<talvio::ChatMessage> &message,
                                         talvio::ChatMessage::State state) {
    Q_EMIT msgStateChanged(message, state);
}
void ChatMessageModel::onNewMessageReaction(const std::shared_ptr<talvio::ChatMessage> &message,
                                            const std::shared_ptr<const talvio::ChatMessageReaction> &reaction) {
    Q_EMIT newMessageReaction(message, reaction);
}
void ChatMessageModel::onReactionRemoved(const std::shared_ptr<talvio::ChatMessage> &message,
                                         const std::shared_ptr<const talvio::Address> &address) {
    Q_EMIT reactionRemoved(message, address);
}
void ChatMessageModel::onContentEdited(const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT contentEdited(message);
}
void ChatMessageModel::onEditRefused(const std::shared_ptr<talvio::ChatMessage> &message,
                                     const std::shared_ptr<const talvio::ChatMessage> &edit) {
    Q_EMIT editRefused(message, edit);
}
void ChatMessageModel::onRetracted(const std::shared_ptr<talvio::ChatMessage> &message) { Q_EMIT retracted(message); }
void ChatMessageModel::onFileTransferTerminated(const std::shared_ptr<talvio::ChatMessage> &message,
                                                const std::shared_ptr<talvio::Content> &content) {
    Q_EMIT fileTransferTerminated(message, content);
}
void ChatMessageModel::onFileTransferRecv(const std::shared_ptr<talvio::ChatMessage> &message,
                                          const std::shared_ptr<talvio::Content> &content,
                                          const std::shared_ptr<const talvio::Buffer> &buffer) {
    Q_EMIT fileTransferRecv(message, content, buffer);
}
std::shared_ptr<talvio::Buffer>
ChatMessageModel::onFileTransferSend(const std::shared_ptr<talvio::ChatMessage> &message,
                                     const std::shared_ptr<talvio::Content> &content, size_t offset, size_t size) {
    Q_EMIT fileTransferSend(message, content, offset, size);
    return nullptr; // the SIP core reads the file itself
}
void ChatMessageModel::onFileTransferSendChunk(const std::shared_ptr<talvio::ChatMessage> &message,
                                               const std::shared_ptr<talvio::Content> &content, size_t offset,
                                               size_t size, const std::shared_ptr<talvio::Buffer> &buffer) {
    Q_EMIT fileTransferSendChunk(message, content, offset, size, buffer);
}
void ChatMessageModel::onFileTransferProgressIndication(const std::shared_ptr<talvio::ChatMessage> &message,
                                                        const std::shared_ptr<talvio::Content> &content, size_t offset,
                                                        size_t total) {
    try {
        Q_EMIT fileTransferProgressIndication(message, content, offset, total);
    } catch (const std::exception &e) {
        // A receiver's failure is reported, never allowed to end the program inside the SIP core's callback.
        qCritical().noquote()
                << log().arg("Exception has been catch in signal fileTransferProgressIndication : %1").arg(e.what());
    }
}
void ChatMessageModel::onParticipantImdnStateChanged(const std::shared_ptr<talvio::ChatMessage> &message,
                                                     const std::shared_ptr<const talvio::ParticipantImdnState> &state) {
    Q_EMIT participantImdnStateChanged(message, state);
}
void ChatMessageModel::onEphemeralMessageTimerStarted(const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT ephemeralMessageTimerStarted(message);
}
void ChatMessageModel::onEphemeralMessageDeleted(const std::shared_ptr<talvio::ChatMessage> &message) {
    Q_EMIT ephemeralMessageDeleted(message);
}
