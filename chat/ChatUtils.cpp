// Conversations for the pages (lookup, creation, opening) and the message actions (forward, reply, edit, voice).
#include "chat/ChatUtils.hpp"

#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "bridge/VariantObject.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "chat/ChatMessageContentCore.hpp"
#include "chat/ChatMessageContentModel.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatMessageModel.hpp"
#include "chat/ChatModel.hpp"
#include "chat/EventLogCore.hpp"
#include "media/RecorderCore.hpp"
#include "media/RecorderGui.hpp"
#include "settings/RecorderModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QQuickWindow>
#include <utility>

namespace {
bool coreStarted() {
    AppContext *app = AppContext::get();
    return app && app->getCoreStarted();
}

std::shared_ptr<talvio::Core> currentCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

QString uriText(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

void postToCoreThread(std::function<void()> function) {
    auto model = CoreModel::getInstance();
    if (!model) {
        qWarning().noquote() << "[Utils] No SIP-core thread to run the request on.";
        return;
    }
    QMetaObject::invokeMethod(model.get(), std::move(function), Qt::QueuedConnection);
}

void postToApp(std::function<void()> function) {
    if (auto app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

// SIP-core thread: the chat object of a room, the one of the chat list when it has it.
QVariant makeChatValue(const std::shared_ptr<talvio::ChatRoom> &room, const QString &notFoundLine) {
    if (!room) return QVariant();
    AppContext *app = AppContext::get();
    QSharedPointer<ChatList> list = app ? app->getChatList() : nullptr;
    // The list's object of the room, made now when there is none: the list takes this one when the room reaches
    // it, not a second conversation.
    bool made = false;
    QSharedPointer<ChatCore> chat = list ? list->chatOfRoom(room, &made) : ChatCore::create(room);
    // A room just made, or one the list has not taken in yet, is the usual case: told for the record, not as a
    // fault.
    if (made || !list) qInfo().noquote() << notFoundLine;
    if (!chat) return QVariant();
    auto gui = new ChatGui(chat);
    if (auto guiApplication = QCoreApplication::instance()) gui->moveToThread(guiApplication->thread());
    return QVariant::fromValue(gui);
}

VariantObject *newLookup() { return new VariantObject(QStringLiteral("lookupCurrentCallChat"), QVariant()); }

// The popup of a message action whose inputs are missing, or whose message the SIP core would not build (in the
// window given, else the main one).
void showActionError(const char *templateId, const char *errorId, QQuickWindow *window = nullptr) {
    Utils::showInformationPopup(Utils::tr("info_popup_error_title"), Utils::tr(templateId).arg(Utils::tr(errorId)),
                                false, window);
}

std::shared_ptr<ChatModel> chatModelOf(ChatGui *chatGui) {
    return chatGui && chatGui->mCore ? chatGui->mCore->getModel() : nullptr;
}

std::shared_ptr<ChatMessageModel> messageModelOf(ChatMessageGui *message) {
    return message && message->mCore ? message->mCore->getModel() : nullptr;
}

QList<std::shared_ptr<ChatMessageContentModel>> contentModelsOf(const QVariantList &files) {
    QList<std::shared_ptr<ChatMessageContentModel>> models;
    for (const QVariant &file : files) {
        auto gui = file.value<ChatMessageContentGui *>();
        if (!gui || !gui->mCore || !gui->mCore->getContentModel()) continue;
        models.append(gui->mCore->getContentModel());
    }
    return models;
}

} // namespace

// ---- Lookups -------------------------------------------------------------------------------------------------

namespace {
// SIP-core thread: the existing one-to-one conversation with the address (interpreted and cleaned), null when there
// is none.
std::shared_ptr<talvio::ChatRoom> findRoomForAddress(const QString &address,
                                                     const std::shared_ptr<talvio::Address> &interpreted) {
    auto core = currentCore();
    if (!core || !interpreted) return nullptr;
    std::shared_ptr<talvio::ChatRoom> room;
    if (!address.contains(QLatin1Char('@'))) {
        // A bare user name or number: the conversation with that user of the same domain (the one the name
        // resolves to), never a namesake of another domain.
        const QString wanted = address.trimmed();
        const std::string domain = interpreted->getDomain();
        for (const auto &candidate : core->getChatRooms()) {
            auto peer = candidate ? candidate->getPeerAddress() : nullptr;
            if (!peer) continue;
            if (Utils::fromCoreString(peer->getUsername()).compare(wanted, Qt::CaseInsensitive) != 0) continue;
            if (peer->getDomain() != domain) continue;
            if (!room || candidate->getHistoryEventsSize() > room->getHistoryEventsSize() ||
                (candidate->getHistoryEventsSize() == room->getHistoryEventsSize() &&
                 candidate->getLastUpdateTime() > room->getLastUpdateTime()))
                room = candidate;
        }
    }
    return room ? room : ToolModel::lookupChatForAddress(interpreted->clone());
}
} // namespace

VariantObject *ChatUtils::findChatForAddress(QString address) {
    if (!coreStarted()) return nullptr;
    auto object = newLookup();
    object->makeRequest([address]() -> QVariant {
        auto interpreted = ToolModel::interpretUrl(address);
        if (interpreted) interpreted->clean();
        auto room = findRoomForAddress(address, interpreted);
        // None: false, so that the page knows the look-up is over.
        if (!room) return QVariant(false);
        return makeChatValue(room, QStringLiteral("Utils::findChatForAddress : chat was not in the chat list yet"));
    });
    object->requestValue();
    return object;
}

namespace {
// The failure to have the one-to-one conversation, told in the window the user asked from (the main window when it
// is gone or none was given). GUI thread.
void tellChatNotMade(const QString &address, const QPointer<QQuickWindow> &window) {
    Utils::showInformationPopup(Utils::tr("information_popup_error_title"),
                                Utils::tr("information_popup_chatroom_creation_error_message").arg(address), false,
                                window.data());
}
} // namespace

VariantObject *ChatUtils::getChatForAddress(QString address, QQuickWindow *window) {
    QPointer<QQuickWindow> asker(window);
    if (!coreStarted()) {
        tellChatNotMade(address.trimmed(), asker);
        return nullptr;
    }
    auto object = newLookup();
    QWeakPointer<VariantObject::Connection> weakConnection = object->getWeakConnection();
    object->makeRequest([address, weakConnection, asker]() -> QVariant {
        auto interpreted = ToolModel::interpretUrl(address);
        if (interpreted) interpreted->clean();
        auto room = interpreted && currentCore() ? findRoomForAddress(address, interpreted) : nullptr;
        const QString notFound =
                QStringLiteral("Utils::getChatForAddress : chat was not found in chat list, create one");
        if (room) return makeChatValue(room, notFound);
        if (interpreted && currentCore()) {
            qInfo().noquote() << "[Utils] Did not find existing chat room, create one";
            room = ToolModel::createChat(interpreted);
            if (room) {
                qInfo().noquote() << "[Utils] Chatroom created with" << uriText(interpreted);
                return makeChatValue(room, notFound);
            }
        }
        const QString shown = interpreted ? uriText(interpreted) : address.trimmed();
        qWarning().noquote() << "[Utils] Failed to create 1-1 conversation with" << shown << "!";
        if (auto connection = weakConnection.toStrongRef())
            connection->invokeToCore([shown, asker]() { tellChatNotMade(shown, asker); });
        // False, so that the caller knows the look-up is over.
        return QVariant(false);
    });
    object->requestValue();
    return object;
}

VariantObject *ChatUtils::lookupChatOfRoom(std::function<std::shared_ptr<talvio::ChatRoom>()> findRoom,
                                           const QString &notFoundLine) {
    if (!coreStarted()) return nullptr;
    auto object = newLookup();
    object->makeRequest([findRoom, notFoundLine]() -> QVariant {
        auto room = findRoom ? findRoom() : nullptr;
        if (!room) return QVariant();
        return makeChatValue(room, notFoundLine);
    });
    object->requestValue();
    return object;
}

VariantObject *ChatUtils::getCallChat(const std::shared_ptr<talvio::Call> &call) {
    return lookupChatOfRoom([call]() { return ToolModel::lookupCurrentCallChat(call); },
                            QStringLiteral("Utils::getCurrentCallChat : chat was not found in chat list"));
}

VariantObject *ChatUtils::startCallChat(const std::shared_ptr<talvio::Call> &call) {
    if (!coreStarted()) return nullptr;
    auto object = newLookup();
    object->makeRequest([call]() -> QVariant {
        const QString notFound = QStringLiteral("Utils::startCallChat : chat was not found in chat list, create one");
        auto room = ToolModel::lookupCurrentCallChat(call);
        if (room) return makeChatValue(room, notFound);
        if (call && !call->getConference()) {
            qInfo().noquote() << "[Utils] Did not find existing chat room, create one";
            room = ToolModel::createCurrentCallChat(call);
        }
        const QString remote = call ? uriText(call->getRemoteAddress()) : QString();
        if (room) {
            qInfo().noquote() << "[Utils] Chatroom created with" << remote;
            return makeChatValue(room, notFound);
        }
        qWarning().noquote() << "[Utils] Failed to create 1-1 conversation with" << remote << "!";
        // Refused (a conference without its own conversation, no room for it on this SIP core): false, which the
        // window tells, where a null value would look like a conversation still on its way.
        return QVariant(false);
    });
    object->requestValue();
    return object;
}

VariantObject *ChatUtils::createGroupChat(QString subject, QStringList participantAddresses) {
    if (!coreStarted()) return nullptr;
    auto object = newLookup();
    object->makeRequest([subject, participantAddresses]() -> QVariant {
        std::list<std::shared_ptr<talvio::Address>> participants;
        for (const QString &text : participantAddresses) {
            auto address = ToolModel::interpretUrl(text);
            if (!address) {
                qWarning().noquote() << "Could not interpret address" << text;
                continue;
            }
            participants.push_back(address);
        }
        auto room = ToolModel::createGroupChat(subject, participants);
        // Refused at once (no room for a group on this SIP core or this account): false, which the page tells the
        // user, where a null value would look like a creation still on its way.
        if (!room) return QVariant(false);
        return makeChatValue(room,
                             QStringLiteral("Utils::createGroupChat : chat was not found in chat list, create one"));
    });
    object->requestValue();
    return object;
}

void ChatUtils::openChat(ChatGui *chat) {
    QQuickWindow *mainWindow = Utils::getMainWindow();
    Utils::smartShowWindow(mainWindow);
    if (!mainWindow || !chat || !chat->mCore) return;
    Q_EMIT chat->mCore->messageOpen();
    const QString localAddress = chat->mCore->getLocalAddress();
    // The conversation is held, not the caller's wrapper, which QML may free meanwhile: the window gets a wrapper
    // of its own, made and handed over on the GUI thread.
    QSharedPointer<ChatCore> chatCore = chat->mCore;
    QPointer<QQuickWindow> window(mainWindow);
    postToCoreThread([localAddress, chatCore, window]() {
        auto account = ToolModel::findAccount(localAddress);
        if (!account) return;
        auto open = [chatCore, window]() {
            postToApp([chatCore, window]() {
                if (!window) return;
                QMetaObject::invokeMethod(window.data(), "openChat", Qt::DirectConnection,
                                          Q_ARG(QVariant, QVariant::fromValue(new ChatGui(chatCore))));
            });
        };
        auto core = currentCore();
        auto defaultAccount = core ? core->getDefaultAccount() : nullptr;
        auto identity = [](const std::shared_ptr<talvio::Account> &a) {
            return a && a->getParams() ? a->getParams()->getIdentityAddress() : nullptr;
        };
        if (defaultAccount && identity(defaultAccount) != identity(account)) {
            QObject::connect(
                    CoreModel::getInstance().get(), &CoreModel::defaultAccountChanged, CoreModel::getInstance().get(),
                    [open]() { open(); },
                    static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
            core->setDefaultAccount(account);
            CoreModel::getInstance()->saveAppliedConfiguration();
        } else {
            open();
        }
    });
}

// ---- Message actions -----------------------------------------------------------------------------------------

void ChatUtils::forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui, QQuickWindow *window) {
    auto chatModel = chatModelOf(chatGui);
    auto messageModel = messageModelOf(message);
    if (!chatModel || !messageModel) {
        showActionError(QT_TRANSLATE_NOOP("Utils", "info_popup_forward_message_error"),
                        chatModel || !messageModel ? QT_TRANSLATE_NOOP("Utils", "chat_message_forward_error")
                                                   : QT_TRANSLATE_NOOP("Utils", "chat_error"),
                        window);
        return;
    }
    QPointer<QQuickWindow> asker(window);
    postToCoreThread([chatModel, messageModel, asker]() {
        Thread::mustBeInTalvioThread(QStringLiteral("[%1]: %2").arg("Utils", QString::fromUtf8(Q_FUNC_INFO)));
        auto forward = chatModel->createForwardMessage(messageModel->getMonitor());
        if (!forward) {
            postToApp([asker]() {
                Utils::showInformationPopup(Utils::tr("info_popup_error_title"),
                                            Utils::tr("info_popup_send_forward_message_error_message"), false,
                                            asker.data());
            });
            return;
        }
        forward->send();
    });
}

namespace {
// Reply and edit: text first, then the files in list order, then sent.
bool fillAndSend(const std::shared_ptr<talvio::ChatMessage> &message, const QString &text,
                 const QList<std::shared_ptr<ChatMessageContentModel>> &files) {
    if (!message) return false;
    message->addUtf8TextContent(Utils::toCoreString(text));
    for (const auto &file : files)
        if (file->getContent()) message->addFileContent(file->getContent());
    message->send();
    return true;
}

// What the user wrote for a reply or an edit, kept for the composer when it does not go (GUI thread).
ChatCore::RefusedComposition compositionOf(ChatMessageGui *message, bool editing, const QString &text,
                                           const QVariantList &files) {
    ChatCore::RefusedComposition composition;
    composition.message = message ? message->mCore : nullptr;
    composition.editing = editing;
    composition.text = text;
    for (const QVariant &file : files) {
        auto gui = file.value<ChatMessageContentGui *>();
        const QString path = gui && gui->mCore ? gui->mCore->getFilePath() : QString();
        if (!path.isEmpty()) composition.files.append(path);
    }
    return composition;
}

// Refused at once (the SIP core would not build or send it): said, and given back to the conversation.
void refuseComposition(const QSharedPointer<ChatCore> &chatCore, const ChatCore::RefusedComposition &composition,
                       const char *messageId) {
    postToApp([chatCore, composition, messageId]() {
        Utils::showInformationPopup(Utils::tr("info_popup_error_title"), Utils::tr(messageId), false);
        if (chatCore) chatCore->keepRefusedComposition(composition);
    });
}

// The outcome of an edit on its way: the other side took it (the message changes), or refused it: the message says
// why (ChatMessageCore follows the SIP core), the user is told and the edit goes back to its conversation. Lives with
// the edit's message, which a refused edit's message keeps (talvio::ChatMessage::getRefusedEdit): once the outcome is
// known it holds neither the conversation nor the message, which would then never go.
class EditOutcome : public talvio::ChatMessageListener {
public:
    EditOutcome(QSharedPointer<ChatCore> chat, ChatCore::RefusedComposition composition)
        : mChat(std::move(chat)), mComposition(std::move(composition)) {}
    void onMsgStateChanged(const std::shared_ptr<talvio::ChatMessage> &edit,
                           talvio::ChatMessage::State state) override {
        using S = talvio::ChatMessage::State;
        if (mDone || (state != S::NotDelivered && state != S::Delivered)) return;
        mDone = true;
        auto chat = std::exchange(mChat, nullptr);
        auto composition = std::exchange(mComposition, {});
        if (state != S::NotDelivered) return;
        const auto failure = ChatMessageCore::Failure::of(*edit);
        postToApp([chat, composition, failure]() {
            Utils::showInformationPopup(
                    Utils::tr("info_popup_error_title"),
                    ChatMessageCore::failureText(failure, TalvioEnums::ChatMessageState::StateNotDelivered, true),
                    false);
            if (chat) chat->keepRefusedComposition(composition);
        });
    }

private:
    QSharedPointer<ChatCore> mChat;
    ChatCore::RefusedComposition mComposition;
    bool mDone = false;
};
} // namespace

bool ChatUtils::sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files) {
    auto chatModel = chatModelOf(chatGui);
    auto messageModel = messageModelOf(message);
    if (!chatModel || !messageModel) {
        showActionError(QT_TRANSLATE_NOOP("Utils", "info_popup_reply_message_error"),
                        chatModel || !messageModel ? QT_TRANSLATE_NOOP("Utils", "chat_message_reply_error")
                                                   : QT_TRANSLATE_NOOP("Utils", "chat_error"));
        return false;
    }
    QSharedPointer<ChatCore> chatCore = chatGui->mCore;
    const auto contents = contentModelsOf(files);
    const auto composition = compositionOf(message, false, text, files);
    postToCoreThread([chatModel, messageModel, chatCore, text, contents, composition]() {
        Thread::mustBeInTalvioThread(QStringLiteral("[%1]: %2").arg("Utils", QString::fromUtf8(Q_FUNC_INFO)));
        auto reply = chatModel->createReplyMessage(messageModel->getMonitor());
        if (!fillAndSend(reply, text, contents)) {
            refuseComposition(chatCore, composition,
                              QT_TRANSLATE_NOOP("Utils", "info_popup_send_reply_message_error_message"));
            return;
        }
        auto eventLog = reply->getEventLog();
        if (!eventLog) {
            qWarning().noquote() << "[Utils] Reply message" << Utils::fromCoreString(reply->getMessageId())
                                 << "has no associated event log !";
            return;
        }
        auto event = EventLogCore::create(eventLog, chatModel->mMonitor);
        postToApp([chatCore, event]() { Q_EMIT chatCore->eventsInserted({event}); });
    });
    return true;
}

bool ChatUtils::sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files) {
    auto chatModel = chatModelOf(chatGui);
    auto messageModel = messageModelOf(message);
    if (!chatModel || !messageModel) {
        showActionError(QT_TRANSLATE_NOOP("Utils", "info_popup_edited_message_error"),
                        chatModel || !messageModel ? QT_TRANSLATE_NOOP("Utils", "chat_message_edit_error")
                                                   : QT_TRANSLATE_NOOP("Utils", "chat_error"));
        return false;
    }
    QSharedPointer<ChatCore> chatCore = chatGui->mCore;
    const auto contents = contentModelsOf(files);
    const auto composition = compositionOf(message, true, text, files);
    postToCoreThread([chatModel, messageModel, chatCore, text, contents, composition]() {
        Thread::mustBeInTalvioThread(QStringLiteral("[%1]: %2").arg("Utils", QString::fromUtf8(Q_FUNC_INFO)));
        auto replacement = chatModel->createReplacesMessage(messageModel->getMonitor());
        if (replacement) replacement->addListener(std::make_shared<EditOutcome>(chatCore, composition));
        if (!fillAndSend(replacement, text, contents))
            refuseComposition(chatCore, composition,
                              QT_TRANSLATE_NOOP("Utils", "info_popup_send_edited_message_error_message"));
    });
    return true;
}

// ---- Voice messages ------------------------------------------------------------------------------------------

VariantObject *ChatUtils::createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    if (!coreStarted()) return nullptr;
    auto object = new VariantObject(QStringLiteral("createVoiceRecordingMessage"), QVariant());
    // The job holds both cores for as long as it may run: the QML wrappers may go meanwhile.
    QSharedPointer<RecorderCore> recorderCore = recorderGui ? recorderGui->mCore : nullptr;
    QSharedPointer<ChatCore> chatCore = chatGui ? chatGui->mCore : nullptr;
    // False when no message can be made (the caller tells it), so that the caller knows it is over.
    object->makeRequest([recorderCore, chatCore]() -> QVariant {
        Thread::mustBeInTalvioThread(QStringLiteral("[%1]: %2").arg("Utils", QString::fromUtf8(Q_FUNC_INFO)));
        if (!recorderCore || !chatCore) return QVariant(false);
        auto recorderModel = recorderCore->getModel();
        auto chatModel = chatCore->getModel();
        if (!recorderModel || !chatModel) return QVariant(false);
        auto message = chatModel->createVoiceRecordingMessage(recorderModel->getRecorder());
        if (!message) return QVariant(false);
        auto messageCore = ChatMessageCore::create(message);
        if (!messageCore) return QVariant(false);
        messageCore->setChatCore(chatCore);
        auto gui = new ChatMessageGui(messageCore);
        if (auto app = QCoreApplication::instance()) gui->moveToThread(app->thread());
        return QVariant::fromValue(gui);
    });
    object->requestValue();
    return object;
}

void ChatUtils::sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    auto chatModel = chatModelOf(chatGui);
    std::shared_ptr<RecorderModel> recorderModel =
            recorderGui && recorderGui->mCore ? recorderGui->mCore->getModel() : nullptr;
    if (!chatModel || !recorderModel) {
        showActionError(QT_TRANSLATE_NOOP("Utils", "info_popup_send_voice_message_error_message"),
                        chatModel || !recorderModel ? QT_TRANSLATE_NOOP("Utils", "recorder_error")
                                                    : QT_TRANSLATE_NOOP("Utils", "chat_error"));
        return;
    }
    QSharedPointer<ChatCore> chatCore = chatGui->mCore;
    postToCoreThread([chatModel, recorderModel, chatCore]() {
        Thread::mustBeInTalvioThread(QStringLiteral("[%1]: %2").arg("Utils", QString::fromUtf8(Q_FUNC_INFO)));
        auto message = chatModel->createVoiceRecordingMessage(recorderModel->getRecorder());
        if (!message) {
            postToApp([]() {
                Utils::showInformationPopup(Utils::tr("info_popup_error_title"),
                                            Utils::tr("info_popup_send_voice_message_sending_error_message"), false);
            });
            return;
        }
        message->send();
        // The sent message enters the conversation's history at once.
        if (auto eventLog = message->getEventLog()) {
            auto event = EventLogCore::create(eventLog, chatModel->getMonitor());
            postToApp([chatCore, event]() { Q_EMIT chatCore->eventsInserted({event}); });
        }
    });
}

// ---- Rich text ----------------------------------------------------------------------------------------------

VariantObject *ChatUtils::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                                    const QVariantMap &options, QObject *chat) {
    auto app = AppContext::get();
    if (!app || !app->getCoreStarted()) return nullptr;
    // The conversation's room (its model keeps it for life) resolves the mentions of its participants; without a
    // conversation, mentions stay text while links and escaping apply.
    std::shared_ptr<talvio::ChatRoom> room;
    if (auto gui = qobject_cast<ChatGui *>(chat))
        if (auto core = gui->getCore())
            if (auto model = core->getModel()) room = model->getMonitor();
    auto object = new VariantObject(QStringLiteral("encodeTextToQmlRichFormat"), QVariant());
    object->makeRequest([text, textPartToBold, options, room]() {
        return QVariant(ToolModel::encodeTextToQmlRichFormat(text, textPartToBold, options, room));
    });
    object->requestValue();
    return object;
}
