/*
 * Keeps a copy of one message's state for the user interface, so that QML never touches the SIP
 * core's objects. The constructor reads everything on the SIP-core thread, then create() connects
 * the object and moves it to the application's thread. From then on requests travel from the l...
 * signals to the message model, and model events are turned into plain values on the SIP-core
 * thread before they are handed to the setters here. The setters store the value and notify.
 * Failure texts, receipt counts and reaction groups are derived from those stored values.
 */
#include "chat/ChatMessageCore.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/InstalledHook.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/ChatModel.hpp"
#include "chat/ChatPopup.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_message_reaction.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/participant.hh"
#include "talvio/participant_imdn_state.hh"

#include <QCoreApplication>
#include <QJSEngine>
#include <QQuickWindow>

DEFINE_ABSTRACT_OBJECT(ChatMessageCore)
DEFINE_ABSTRACT_OBJECT(ChatMessageGui)

namespace {
// Keeps the address as the SIP core gives it, for the peer, sender and recipient fields. Reactions
// and receipts use cleanUriOf instead, so the two forms should not be compared with each other. A
// null address gives an empty string.
QString messageCoreUriOf(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// A displayable copy of a remote address, as text.
QString cleanUriOf(const std::shared_ptr<const talvio::Address> &address) {
    if (!address) return QString();
    // clean() changes the address it is called on, and the one passed in is const, so a clone is
    // cleaned.
    auto copy = address->clone();
    copy->clean();
    return Utils::fromCoreString(copy->asStringUriOnly());
}

// The sender is stored in its cleaned form. removeReactionsFrom compares against that form, so
// both sides have to go through cleanUriOf.
QList<Reaction> readReactions(const std::shared_ptr<talvio::ChatMessage> &message) {
    QList<Reaction> reactions;
    for (const auto &reaction : message->getReactions())
        if (reaction)
            reactions.append(
                    Reaction(Utils::fromCoreString(reaction->getBody()), cleanUriOf(reaction->getFromAddress())));
    return reactions;
}

// An empty string means that we have not reacted. A null message gives the same.
QString readOwnReaction(const std::shared_ptr<talvio::ChatMessage> &message) {
    auto own = message ? message->getOwnReaction() : nullptr;
    return own ? Utils::fromCoreString(own->getBody()) : QString();
}

// One hook shared by all messages. As a static inside a function it is built at first use,
// whatever the order in which other static objects are initialized.
InstalledHook<ChatMessageCore::FirstSendHandler> &firstSendHandler() {
    static InstalledHook<ChatMessageCore::FirstSendHandler> hook;
    return hook;
}
} // namespace

// The handler is looked up at each first send, so installing another one affects the messages sent
// after that.
void ChatMessageCore::setFirstSendHandler(FirstSendHandler handler) { firstSendHandler().install(std::move(handler)); }

QSharedPointer<ChatMessageCore> ChatMessageCore::create(const std::shared_ptr<talvio::ChatMessage> &message) {
    if (!message) return nullptr;
    // The order matters. setSelf needs the shared pointer to exist, so it cannot be called from
    // the constructor. The move comes last, because moveToThread has to be called from the
    // object's current thread and the constructor must run on the SIP-core one.
    QSharedPointer<ChatMessageCore> core(new ChatMessageCore(message), &deleteLaterWhileRunning);
    core->setSelf(core);
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

ChatMessageCore::ChatMessageCore(const std::shared_ptr<talvio::ChatMessage> &message) {
    Thread::mustBeInTalvioThread(getClassName());
    // Without this the QML engine could take ownership of an object handed to it and delete it
    // while shared pointers still hold it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    if (!message) return;
    mChatMessageModel = Utils::makeQObject_ptr<ChatMessageModel>(message);
    // The listener pointer shares the model's reference count while pointing at its listener base,
    // so the model lives as long as either pointer is held.
    mChatMessageModel->setSelf(
            std::shared_ptr<talvio::ChatMessageListener>(mChatMessageModel, mChatMessageModel.get()));
    mText = ToolModel::getMessageFromMessage(message);
    mUtf8Text = mChatMessageModel->getUtf8Text();
    mHasTextContent = mChatMessageModel->hasTextContent();
    mTimestamp = QDateTime::fromSecsSinceEpoch(qint64(message->getTime()));
    auto room = message->getChatRoom();
    mIsOutgoing = message->isOutgoing();
    // Editing and retracting need a room that still accepts messages. Without a room both are off,
    // whatever the message itself allows. connectDelivery applies the same rule again at each
    // state change.
    const bool writable = room && !room->isReadOnly();
    mIsRetractable = mIsOutgoing && message->isRetractable() && writable;
    mIsRetracted = message->isRetracted();
    mIsEditable = mIsOutgoing && message->isEditable() && writable;
    mIsEdited = message->isEdited();
    mFailure = Failure::of(*message);
    // The failure of a refused edit is kept apart from the message's own, since the message may
    // have been delivered while a later edit of it was not.
    if (auto edit = message->getRefusedEdit()) mEditFailure = Failure::of(*edit);
    mIsRemoteMessage = !mIsOutgoing;
    mPeerAddress = messageCoreUriOf(message->getPeerAddress());
    mPeerName = ToolModel::getDisplayName(message->getPeerAddress());
    mFromAddress = messageCoreUriOf(message->getFromAddress());
    mFromName = ToolModel::getDisplayName(message->getFromAddress());
    mToAddress = messageCoreUriOf(message->getToAddress());
    // A message without a room (one being prepared) is not a group message.
    mIsFromChatGroup = room && room->hasCapability(ChatModel::CapabilityConference) &&
                       !room->hasCapability(ChatModel::CapabilityOneToOne);
    mIsRead = message->isRead();
    mMessageState = TalvioEnums::fromTalvio(message->getState());
    mIsEphemeral = message->isEphemeral();
    if (mIsEphemeral) {
        // An expiry time of 0 means the countdown has not started, and the full lifetime is shown:
        // 3600 for one hour. Otherwise the seconds left are shown, so an expiry 90 seconds ahead
        // gives 90 and one already past gives a negative number.
        const qint64 expire = qint64(message->getEphemeralExpireTime());
        mEphemeralDuration = expire != 0
                                     ? int(QDateTime::currentDateTime().secsTo(QDateTime::fromSecsSinceEpoch(expire)))
                                     : int(message->getEphemeralLifetime());
    }
    mMessageId = Utils::fromCoreString(message->getMessageId());
    for (const auto &content : message->getContents()) {
        if (!content) continue;
        auto contentCore = ChatMessageContentCore::create(content, mChatMessageModel);
        mChatMessageContentList.append(contentCore);
        const bool voice = content->isVoiceRecording();
        // A voice recording does not count as a file here, even when its content is one, so the
        // two flags can tell a voice message from an attachment.
        if ((content->isFile() || content->isFileTransfer()) && !voice) mHasFileContent = true;
        if (content->isIcalendar()) mIsCalendarInvite = true;
        if (voice) {
            mIsVoiceRecording = true;
            // If a message holds several recordings, the last one is kept.
            mVoiceRecordingContent = contentCore;
        }
    }
    mTotalReactionsLabel = tr("all_reactions_label");
    mOwnReaction = readOwnReaction(message);
    mReactions = readReactions(message);
    // The first grouping is done directly, because the connection on the next line only covers
    // later changes.
    mReactionsSingleton = groupReactions(mReactions);
    connect(this, &ChatMessageCore::messageReactionChanged, this, &ChatMessageCore::updateReactionsSingleton);
    mIsForward = message->isForward();
    mIsReply = message->isReply();
    mReplyMessageId = Utils::fromCoreString(message->getReplyMessageId());
    if (mIsReply) {
        // The message replied to may no longer be found. The reply flag and its identifier then
        // stay set while the quoted text remains empty. The name is filled in for groups only,
        // which is why mIsFromChatGroup has to be computed earlier.
        if (auto replied = message->getReplyMessage()) {
            mReplyText = ToolModel::getMessageFromMessage(replied);
            if (mIsFromChatGroup) mRepliedToName = ToolModel::getDisplayName(replied->getFromAddress());
        }
    }
    mImdnStatusList = computeDeliveryStatus(message);
}

ChatMessageCore::~ChatMessageCore() {
    // The callbacks of the connection capture this object, so they are cut off before its members
    // are destroyed.
    if (mChatMessageModelConnection) mChatMessageModelConnection->cut();
    // The listener is removed on the model's own thread.
    if (mChatMessageModel) Q_EMIT mChatMessageModel->removeListener();
}

// Lists the receipts as plain values that can be passed to another thread. The participants'
// states can be read only on the SIP-core thread, so the model's handlers call this before they
// hand over the result.
QList<ImdnStatus> ChatMessageCore::computeDeliveryStatus(const std::shared_ptr<talvio::ChatMessage> &message) {
    Thread::mustBeInTalvioThread(QStringLiteral("ChatMessageCore::computeDeliveryStatus"));
    QList<ImdnStatus> list;
    if (!message) return list;
    using State = talvio::ChatMessage::State;
    // The result follows this order, from displayed down to not delivered, and not the order in
    // which the receipts came.
    for (State state : {State::Displayed, State::DeliveredToUser, State::Delivered, State::NotDelivered}) {
        const auto value = TalvioEnums::fromTalvio(state);
        for (const auto &participantState : message->getParticipantsByImdnState(state)) {
            if (!participantState) continue;
            auto participant = participantState->getParticipant();
            const QDateTime time = QDateTime::fromSecsSinceEpoch(qint64(participantState->getStateChangeTime()));
            // A receipt without participant keeps the state it was listed under, with no address.
            list.append(participant ? ImdnStatus(cleanUriOf(participant->getAddress()), value, time)
                                    : ImdnStatus(QString(), value, QDateTime()));
        }
    }
    return list;
}

// Counts the reactions by their body. Each group is a map with "body" and "count", a form that QML
// can read directly.
QList<QVariant> ChatMessageCore::groupReactions(const QList<Reaction> &reactions) {
    QList<QVariant> groups;
    for (const Reaction &reaction : reactions) {
        int found = -1;
        for (int i = 0; i < groups.size(); ++i)
            if (groups.at(i).toMap().value(QStringLiteral("body")).toString() == reaction.getBody()) {
                found = i;
                break;
            }
        if (found < 0) {
            groups.append(QVariantMap{{QStringLiteral("body"), reaction.getBody()}, {QStringLiteral("count"), 1}});
        } else {
            // The group is taken out and appended again with its new count, so the group that grew
            // last stands at the end. The reactions A, B, A give first A 1, B 1 and then B 1, A 2.
            QVariantMap group = groups.takeAt(found).toMap();
            group[QStringLiteral("count")] = group.value(QStringLiteral("count")).toInt() + 1;
            groups.append(group);
        }
    }
    return groups;
}

void ChatMessageCore::setSelf(QSharedPointer<ChatMessageCore> me) {
    if (!mChatMessageModel) return;
    // The connect methods below all use this connection, so it has to exist before they are
    // called. Without a model there is nothing to connect, and the requests of this object have no
    // effect.
    mChatMessageModelConnection = SafeConnection<ChatMessageCore, ChatMessageModel>::create(me, mChatMessageModel);
    connectSendingAndDeletion();
    connectDelivery();
    connectReactions();
    connectFileTransfer();
}

// Sending, deletion, retraction and edits of the message.
void ChatMessageCore::connectSendingAndDeletion() {
    // The pattern of all the handlers below: a request signal is received on this object's side
    // and passed on with invokeToModel, while a model event is received on the SIP-core side and
    // passed back with invokeToCore. Neither side touches the other's data directly.
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lDelete, [this]() {
        mChatMessageModelConnection->invokeToModel([this]() { mChatMessageModel->deleteMessageFromChatRoom(true); });
    });
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lRetract, [this]() {
        mChatMessageModelConnection->invokeToModel([this]() { mChatMessageModel->retract(); });
    });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::messageDeleted, [this](bool deletedByUser) {
        mChatMessageModelConnection->invokeToCore([this, deletedByUser]() {
            // The popup is shown only for a deletion by the user. deleted() is emitted in both
            // cases, so that a message removed for another reason also leaves the views.
            if (deletedByUser) showChatPopup(tr("info_toast_deleted_title"), tr("info_toast_deleted_message"), true);
            Q_EMIT deleted();
        });
    });
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lSend, [this](bool firstTime) {
        mChatMessageModelConnection->invokeToModel([this, firstTime]() {
            mChatMessageModel->send();
            // A message sent again stops here, so the first-send handler does not run for it a
            // second time.
            if (!firstTime) return;
            auto message = mChatMessageModel->getMonitor();
            auto room = message ? message->getChatRoom() : nullptr;
            auto eventLog = message ? message->getEventLog() : nullptr;
            // Without an event log the handler has nothing to work on and is not called. The
            // message has been sent all the same.
            if (!eventLog) return;
            const auto handler = firstSendHandler().get();
            // The work is split between the threads: the handler runs here with the SIP core's
            // objects and returns a function, which then runs on the user interface's side. An
            // empty function means there is nothing to do there.
            auto deliver = handler ? handler(eventLog, room, mChatCore) : std::function<void()>();
            if (deliver) mChatMessageModelConnection->invokeToCore([deliver]() { deliver(); });
        });
    });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::retracted,
                                                    [this](const std::shared_ptr<talvio::ChatMessage> &message) {
                                                        // The text is read before the hop, since only the
                                                        // resulting string may cross to the other thread.
                                                        const QString text = ToolModel::getMessageFromMessage(message);
                                                        mChatMessageModelConnection->invokeToCore([this, text]() {
                                                            setText(text);
                                                            setRetracted();
                                                            // A retracted message can be neither edited nor
                                                            // retracted again. A refused edit no longer matters
                                                            // either, so its failure is cleared along with the
                                                            // rights.
                                                            setEditable(false, false);
                                                            setEditFailure(Failure());
                                                        });
                                                    });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::editRefused, [this](const std::shared_ptr<talvio::ChatMessage> &,
                                                   const std::shared_ptr<const talvio::ChatMessage> &edit) {
                // Without the edit there is no reason to read, and the failure known so far is
                // kept.
                if (!edit) return;
                const Failure failure = Failure::of(*edit);
                mChatMessageModelConnection->invokeToCore([this, failure]() { setEditFailure(failure); });
            });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::contentEdited, [this](const std::shared_ptr<talvio::ChatMessage> &message) {
                const QString text = ToolModel::getMessageFromMessage(message);
                const QString utf8 = message ? Utils::fromCoreString(message->getUtf8Text()) : QString();
                mChatMessageModelConnection->invokeToCore([this, text, utf8]() {
                    // Set before the setters run, so that a handler of textChanged already finds
                    // the message marked as edited.
                    mIsEdited = true;
                    // The other side took this edit: an earlier one it refused is over.
                    setEditFailure(Failure());
                    setText(text);
                    if (mUtf8Text != utf8) {
                        mUtf8Text = utf8;
                        Q_EMIT utf8TextChanged(utf8);
                    }
                    // Comes last and without a comparison: an edit that leaves the text as it was
                    // is still announced.
                    Q_EMIT edited();
                });
            });
}

// Reading, delivery state and the ephemeral countdown.
void ChatMessageCore::connectDelivery() {
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lMarkAsRead, [this]() {
        // Reading is reported only once the user has the window in front, so a message that
        // arrives behind another window does not count as read.
        auto mark = [this]() {
            mChatMessageModelConnection->invokeToModel([this]() { mChatMessageModel->markAsRead(); });
        };
        // The window the user looks at: the main window or the calls window, whichever was active last.
        QQuickWindow *window = Utils::getLastActiveWindow();
        if (!window) window = Utils::getMainWindow();
        // With no window to wait for, the message is marked at once. Otherwise the request would
        // never be carried out.
        if (!window) {
            mark();
            return;
        }
        Utils::whenWindowActive(window, this, mark);
    });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::messageRead, [this](const std::shared_ptr<talvio::ChatMessage> &message) {
                const bool read = message && message->isRead();
                mChatMessageModelConnection->invokeToCore([this, read]() { setIsRead(read); });
            });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::msgStateChanged,
            [this](const std::shared_ptr<talvio::ChatMessage> &message, talvio::ChatMessage::State state) {
                // Everything taken from the message is read here on the SIP-core thread and
                // captured by value. A null message gives no receipts and no failure, and neither
                // editing nor retracting is allowed.
                const auto list = computeDeliveryStatus(message);
                const auto value = TalvioEnums::fromTalvio(state);
                const QDateTime time = QDateTime::fromSecsSinceEpoch(message ? qint64(message->getTime()) : 0);
                const Failure failure = message ? Failure::of(*message) : Failure();
                auto room = message ? message->getChatRoom() : nullptr;
                const bool writable = room && !room->isReadOnly();
                // The rights can end with a change of state, so they are worked out again each
                // time instead of being kept from the constructor.
                const bool editable = message && message->isOutgoing() && message->isEditable() && writable;
                const bool retractable = message && message->isOutgoing() && message->isRetractable() && writable;
                mChatMessageModelConnection->invokeToCore([this, list, value, time, failure, editable, retractable]() {
                    setImdnStatusList(list);
                    // The failure is stored before the state, so that listeners of
                    // messageStateChanged and of the failureTextChanged that follows it already
                    // see the new reason. In the other order they would briefly combine the new
                    // state with the old failure.
                    setFailure(failure);
                    setMessageState(value);
                    setTimestamp(time);
                    setEditable(editable, retractable);
                });
            });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::participantImdnStateChanged,
                                                    [this](const std::shared_ptr<talvio::ChatMessage> &message) {
                                                        // The whole list is read again instead of changing
                                                        // one entry, so a participant who moves from
                                                        // delivered to displayed is not listed twice.
                                                        const auto list = computeDeliveryStatus(message);
                                                        mChatMessageModelConnection->invokeToCore(
                                                                [this, list]() { setImdnStatusList(list); });
                                                    });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::ephemeralMessageTimeUpdated,
            [this](const std::shared_ptr<talvio::ChatMessage> &, qint64 expireTime) {
                const qint64 left = QDateTime::currentDateTime().secsTo(QDateTime::fromSecsSinceEpoch(expireTime));
                // secsTo returns 64 bits while the field is an int. The value is clamped, because
                // a distant expiry would otherwise wrap around, perhaps to a negative number of
                // seconds.
                const int seconds = int(qBound(qint64(INT_MIN), left, qint64(INT_MAX)));
                mChatMessageModelConnection->invokeToCore([this, seconds]() { setEphemeralDuration(seconds); });
            });
}

// Reactions, ours and the others'.
void ChatMessageCore::connectReactions() {
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lSendReaction, [this](QString reaction) {
        // Nothing is changed here yet: the own reaction shown follows from the newMessageReaction
        // or reactionRemoved event of the model.
        mChatMessageModelConnection->invokeToModel([this, reaction]() { mChatMessageModel->sendReaction(reaction); });
    });
    mChatMessageModelConnection->makeConnectToCore(&ChatMessageCore::lRemoveReaction, [this]() {
        mChatMessageModelConnection->invokeToModel([this]() { mChatMessageModel->removeReaction(); });
    });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::newMessageReaction, [this](const std::shared_ptr<talvio::ChatMessage> &message) {
                const QString own = readOwnReaction(message);
                const QList<Reaction> reactions = message ? readReactions(message) : QList<Reaction>();
                mChatMessageModelConnection->invokeToCore([this, own, reactions]() {
                    // Both setters can emit messageReactionChanged. The second one always does, so
                    // the groups are built once more from the new list and end up right.
                    setOwnReaction(own);
                    setReactions(reactions);
                });
            });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::reactionRemoved,
                                                    [this](const std::shared_ptr<talvio::ChatMessage> &message,
                                                           const std::shared_ptr<const talvio::Address> &address) {
                                                        const QString own = readOwnReaction(message);
                                                        // Cleaned in the same way as the addresses stored by
                                                        // readReactions. In its raw form the address could
                                                        // carry parameters and match none of them.
                                                        const QString from = cleanUriOf(address);
                                                        mChatMessageModelConnection->invokeToCore([this, own, from]() {
                                                            // Only the reactions of this address go, and the
                                                            // others are kept without being read again. The own
                                                            // reaction is set from the message, so it becomes
                                                            // empty if it was ours that was removed.
                                                            removeReactionsFrom(from);
                                                            setOwnReaction(own);
                                                        });
                                                    });
}

// The transfer of the message's files.
void ChatMessageCore::connectFileTransfer() {
    // File-transfer events name the very content object of this message.
    auto findContent =
            [this](const std::shared_ptr<talvio::Content> &content) -> QSharedPointer<ChatMessageContentCore> {
        // Called from inside invokeToCore, since the list of contents belongs to this object's
        // side.
        for (const auto &contentCore : std::as_const(mChatMessageContentList)) {
            auto model = contentCore ? contentCore->getContentModel() : nullptr;
            // The comparison is by object and not by name, so two attachments with the same file
            // name are not mixed up.
            if (model && model->getContent() == content) return contentCore;
        }
        return nullptr;
    };
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::fileTransferProgressIndication,
            [this, findContent](const std::shared_ptr<talvio::ChatMessage> &,
                                const std::shared_ptr<talvio::Content> &content, size_t offset, size_t) {
                // The content is captured as a shared pointer, which keeps it alive until the
                // lookup runs. It is used only for that comparison, and an unknown content is
                // ignored.
                mChatMessageModelConnection->invokeToCore([findContent, content, offset]() {
                    if (auto core = findContent(content)) core->setFileOffset(offset);
                });
            });
    mChatMessageModelConnection->makeConnectToModel(
            &ChatMessageModel::fileTransferTerminated,
            [this, findContent](const std::shared_ptr<talvio::ChatMessage> &,
                                const std::shared_ptr<talvio::Content> &content) {
                // Where the file landed: the card opens it from there.
                const QString path = content ? Utils::fromCoreString(content->getFilePath()) : QString();
                mChatMessageModelConnection->invokeToCore([findContent, content, path]() {
                    auto core = findContent(content);
                    if (!core) return;
                    // The path comes first, so that whoever reacts to the download flag already
                    // finds the place of the file. An empty path leaves the known one untouched.
                    if (!path.isEmpty()) core->setFilePath(path);
                    core->setWasDownloaded(true);
                });
            });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::fileTransferRecv,
                                                    [this]() { qInfo().noquote() << log().arg("transfer received"); });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::fileTransferSend,
                                                    [this]() { qInfo().noquote() << log().arg("transfer send"); });
    mChatMessageModelConnection->makeConnectToModel(&ChatMessageModel::fileTransferSendChunk, [this]() {
        qInfo().noquote() << log().arg("transfer send chunk");
    });
}

ChatMessageContentGui *ChatMessageCore::getVoiceRecordingContent() const {
    // Each call makes a new wrapper around the same shared content. For a message without a
    // recording the wrapper holds a null pointer, so callers should check the voice recording flag
    // first.
    return new ChatMessageContentGui(mVoiceRecordingContent);
}

void ChatMessageCore::setTimestamp(const QDateTime &timestamp) {
    // As in most setters here, an equal value returns early. Bindings are then not evaluated again
    // for nothing, and a binding that writes back the same value cannot loop.
    if (mTimestamp == timestamp) return;
    mTimestamp = timestamp;
    Q_EMIT timestampChanged();
}

void ChatMessageCore::setText(const QString &text) {
    if (mText == text) return;
    mText = text;
    Q_EMIT textChanged(text);
}

void ChatMessageCore::setMessageState(TalvioEnums::ChatMessageState state) {
    if (mMessageState == state) return;
    mMessageState = state;
    Q_EMIT messageStateChanged();
    // What the bubble says of a failure follows the state (sent again, delivered after all).
    Q_EMIT failureTextChanged();
}

// The two rights are compared and announced separately, so a change of one does not refresh what
// depends on the other.
void ChatMessageCore::setEditable(bool editable, bool retractable) {
    if (mIsEditable != editable) {
        mIsEditable = editable;
        Q_EMIT isEditableChanged();
    }
    if (mIsRetractable != retractable) {
        mIsRetractable = retractable;
        Q_EMIT isRetractableChanged();
    }
}

ChatMessageCore::Failure ChatMessageCore::Failure::of(const talvio::ChatMessage &message) {
    // Copies the kind, the status and the phrase out of the message, so that the result can cross
    // to the other thread without the message.
    return {int(message.getFailure()), message.getFailureStatus(), Utils::fromCoreString(message.getFailurePhrase())};
}

void ChatMessageCore::setFailure(const Failure &failure) {
    // The text is not stored but computed by getFailureText, so a change of the failure has to
    // announce the text.
    if (mFailure == failure) return;
    mFailure = failure;
    Q_EMIT failureTextChanged();
}

void ChatMessageCore::setEditFailure(const Failure &failure) {
    if (mEditFailure == failure) return;
    mEditFailure = failure;
    Q_EMIT failureTextChanged();
}

QString ChatMessageCore::getFailureText() const {
    if (mIsRemoteMessage) return QString();
    // The message's own failure only while its state says it did not get there: never beside a delivery mark.
    const bool failed = mMessageState == TalvioEnums::ChatMessageState::StateNotDelivered ||
                        mMessageState == TalvioEnums::ChatMessageState::StateFileTransferError;
    // The message's own failure comes before that of a refused edit: if the message never arrived,
    // its edit is of little interest.
    const QString own = failed ? failureText(mFailure, mMessageState, false) : QString();
    if (!own.isEmpty()) return own;
    // Kind 0 stands for no refused edit. The state given here has no influence on the result,
    // because failureText returns for an edit before it looks at the state.
    return mEditFailure.kind != 0 ? failureText(mEditFailure, TalvioEnums::ChatMessageState::StateNotDelivered, true)
                                  : QString();
}

// Builds the sentence in two steps: first a reason from the kind and the status, then a frame
// around it that says whether the message was not sent, not delivered, or its edit not delivered.
// A refusal with status 486 and the phrase "Busy Here" gives the busy reason followed by "(486
// Busy Here)", inside the "not delivered" frame.
QString ChatMessageCore::failureText(const Failure &failure, TalvioEnums::ChatMessageState state, bool edit) {
    using F = talvio::ChatMessage::Failure;
    using State = TalvioEnums::ChatMessageState;
    const auto kind = static_cast<F>(failure.kind);
    const int status = failure.status;
    // The answer as the other side gave it: its status and its phrase (plain text of someone else's, kept short).
    QString answer = status > 0 ? QString::number(status) : QString();
    // simplified() turns line breaks and runs of spaces into single spaces, so a foreign phrase
    // cannot break the layout. The phrase is used only together with a status and never alone.
    const QString shortPhrase = failure.phrase.simplified().left(60);
    if (!answer.isEmpty() && !shortPhrase.isEmpty()) answer += QLatin1Char(' ') + shortPhrase;
    // A refusal's reason with the answer that gave it.
    const auto withAnswer = [&answer](const QString &text) {
        // Both values go into one arg() call, which replaces the markers in a single pass. A "%1"
        // inside the foreign phrase is therefore left as it is. Without a status no empty brackets
        // are added.
        return answer.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, answer);
    };
    QString reason;
    bool sent = true; // whether it left this program (else: "Not sent")
    switch (kind) {
        case F::None:
            break;
        case F::PlainTextOnly:
            //: The other side of the conversation reads plain messages only (no replies, edits or forwards)
            reason = tr("chat_message_failure_plain_text_only");
            break;
        case F::NoAnswer:
            reason = tr("chat_message_failure_no_answer");
            break;
        case F::NoFileServer:
            sent = false;
            reason = tr("chat_message_failure_no_file_server");
            break;
        case F::FileServer:
            sent = false;
            // Status 0 means that the file server gave no answer. A status from 200 to 299 is a
            // success code, so showing it as a refusal would mislead, and it gets a text of its
            // own without the number. Anything else, for example 413, is shown as a refusal with
            // the answer.
            reason = status == 0                     ? tr("chat_message_failure_file_server_unreachable")
                     : status >= 200 && status < 300 ? tr("chat_message_failure_file_server_answer")
                                                     : withAnswer(tr("chat_message_failure_file_server_refused"));
            break;
        case F::FileUnreadable:
            sent = false;
            reason = tr("chat_message_failure_file_unreadable");
            break;
        case F::NotSent:
            sent = false;
            reason = tr("chat_message_failure_not_sent");
            break;
        case F::Refused:
        // The kind comes from a plain int, so a value without a case of its own is treated as a
        // refusal and still gets a reason from its status.
        default:
            // SIP codes that mean the same to the user share a text: no such recipient, not
            // reachable at the moment, or busy. The exact code stays visible in the brackets, so
            // nothing is lost by grouping them. Other codes get the general refusal.
            switch (status) {
                case 404:
                case 410:
                case 484:
                case 604:
                    reason = withAnswer(tr("chat_message_failure_not_found"));
                    break;
                case 480:
                case 502:
                case 503:
                case 504:
                    reason = withAnswer(tr("chat_message_failure_unreachable"));
                    break;
                case 486:
                case 600:
                    reason = withAnswer(tr("chat_message_failure_busy"));
                    break;
                default:
                    reason = withAnswer(tr("chat_message_failure_refused"));
            }
    }
    // Edits are finished before the kind is tested for None, so an edit without a known reason
    // still gets a sentence about the edit. Whether it left this program is not told apart for
    // edits.
    if (edit)
        return reason.isEmpty() ? tr("chat_message_edit_not_delivered_no_reason")
                                : tr("chat_message_edit_not_delivered").arg(reason);
    if (kind == F::None) {
        // A failure the SIP core has no reason for (an upload cancelled, a message of an earlier release).
        if (state == State::StateNotDelivered) return tr("chat_message_not_delivered_no_reason");
        if (state == State::StateFileTransferError) return tr("chat_message_not_sent_no_reason");
        // No kind and no failed state means there is nothing to say. getFailureText takes the
        // empty text as a sign to look at the edit.
        return QString();
    }
    // A local or file server problem reads as "not sent", since the message never left. The other
    // reasons read as "not delivered".
    return sent ? tr("chat_message_not_delivered").arg(reason) : tr("chat_message_not_sent").arg(reason);
}

void ChatMessageCore::setEphemeralDuration(int duration) {
    if (mEphemeralDuration == duration) return;
    mEphemeralDuration = duration;
    Q_EMIT ephemeralDurationChanged(duration);
}

void ChatMessageCore::setIsRead(bool read) {
    if (mIsRead == read) return;
    mIsRead = read;
    Q_EMIT isReadChanged(read);
}

void ChatMessageCore::setOwnReaction(const QString &reaction) {
    // The signal is shared with the list of reactions, so a change of the own reaction also builds
    // the groups again.
    if (mOwnReaction == reaction) return;
    mOwnReaction = reaction;
    Q_EMIT messageReactionChanged();
}

void ChatMessageCore::setImdnStatusList(const QList<ImdnStatus> &list) {
    // Stored and announced without a comparison, so each receipt event refreshes the views, even
    // when the list is the same.
    mImdnStatusList = list;
    Q_EMIT imdnStatusListChanged();
}

QVariantList ChatMessageCore::getImdnStatusAsSingletons() const {
    using State = TalvioEnums::ChatMessageState;
    QVariantList entries;
    // The four known states always come first and in this order, with a count of 0 if nobody is in
    // them, so the view can rely on their places. The receipts displayed, delivered, delivered
    // give the counts 1, 0, 2, 0.
    for (State state :
         {State::StateDisplayed, State::StateDeliveredToUser, State::StateDelivered, State::StateNotDelivered})
        entries.append(
                QVariantMap{{QStringLiteral("state"), QVariant::fromValue(state)}, {QStringLiteral("count"), 0}});
    for (const ImdnStatus &status : mImdnStatusList) {
        bool found = false;
        for (QVariant &entry : entries) {
            QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("state")).value<State>() != status.getState()) continue;
            map[QStringLiteral("count")] = map.value(QStringLiteral("count")).toInt() + 1;
            // toMap() returned a copy, so the changed map has to be written back for the count to
            // take effect.
            entry = map;
            found = true;
            break;
        }
        // A state outside the four gets an entry of its own at the end, and later receipts of that
        // state are counted into it. Without an address such a receipt is left out, while one in
        // the four states is counted even without an address.
        if (!found && !status.getAddress().isEmpty())
            entries.append(QVariantMap{{QStringLiteral("state"), QVariant::fromValue(status.getState())},
                                       {QStringLiteral("count"), 1}});
    }
    return entries;
}

QStringList ChatMessageCore::getImdnStatusListAsString() const {
    QStringList texts;
    // One text per entry, in the same order, with the zero counts included, so a position here
    // matches the same position in getImdnStatusAsSingletons.
    for (const QVariant &entry : getImdnStatusAsSingletons()) {
        const QVariantMap map = entry.toMap();
        texts.append(QStringLiteral("%1 %2").arg(
                TalvioEnums::toString(map.value(QStringLiteral("state")).value<TalvioEnums::ChatMessageState>()),
                QString::number(map.value(QStringLiteral("count")).toInt())));
    }
    return texts;
}

void ChatMessageCore::setReactions(const QList<Reaction> &reactions) {
    // The reactions belong to the user interface's side after create(), so a caller on the
    // SIP-core thread has to go through invokeToCore.
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    mReactions = reactions;
    // Emitted even for an equal list. It also runs updateReactionsSingleton through the connection
    // made in the constructor, so the groups need no update here.
    Q_EMIT messageReactionChanged();
}

void ChatMessageCore::removeReactionsFrom(const QString &address) {
    const qsizetype removed =
            mReactions.removeIf([&address](const Reaction &reaction) { return reaction.getAddress() == address; });
    // Nothing is announced when the address had no reaction, and the groups then stay as they are.
    if (removed > 0) Q_EMIT messageReactionChanged();
}

void ChatMessageCore::updateReactionsSingleton() {
    // The groups are built anew from the whole list instead of being adjusted, so they cannot
    // drift away from it. singletonReactionMapChanged comes after the assignment, so its listeners
    // read the new groups.
    mReactionsSingleton = groupReactions(mReactions);
    Q_EMIT singletonReactionMapChanged();
}

QStringList ChatMessageCore::getReactionsSingletonAsStrings() const {
    QStringList texts;
    int total = 0;
    for (const QVariant &group : mReactionsSingleton) {
        const QVariantMap map = group.toMap();
        const int count = map.value(QStringLiteral("count")).toInt();
        total += count;
        texts.append(QStringLiteral("%1 %2").arg(map.value(QStringLiteral("body")).toString()).arg(count));
    }
    // The total is known only after the loop, so its line is put in front at the end. Groups of B
    // 1 and A 2 give the label with 3, then "B 1", then "A 2". Without reactions only the label
    // with 0 remains.
    texts.prepend(QStringLiteral("%1 %2").arg(mTotalReactionsLabel).arg(total));
    return texts;
}

void ChatMessageCore::setRetracted() {
    // Nothing here takes a retraction back, so only the first call has an effect.
    if (mIsRetracted) return;
    mIsRetracted = true;
    Q_EMIT isRetractedChanged();
    // The state value itself has not changed, but views that follow it have to refresh for a
    // retracted message as well.
    Q_EMIT messageStateChanged();
}

ChatMessageGui::ChatMessageGui(QSharedPointer<ChatMessageCore> core) : mCore(std::move(core)) {
    // The opposite of ChatMessageCore: this wrapper is made for QML and may be collected by its
    // engine, while the core it points to lives on through the shared pointer.
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // A wrapper made on the SIP-core thread is moved to the application's thread, where QML uses
    // it and where the destructor requires it to be destroyed.
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

ChatMessageGui::~ChatMessageGui() { Thread::mustBeInMainThread(QStringLiteral("~") + getClassName()); }

// The chat is handed to the first-send handler, so it has to be set before lSend is emitted for
// the first time. Nothing is announced, as no view depends on it here.
void ChatMessageCore::setChatCore(const QSharedPointer<ChatCore> &chat) { mChatCore = chat; }
