#include "notifications/Notifier.hpp"

#include "accounts/AccountModel.hpp"
#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatList.hpp"
#include "settings/SettingsCore.hpp"
#include "settings/SettingsModel.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/AccessibilityHelper.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/conference_info.hh"
#include "talvio/content.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"
#include "talvio/player.hh"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>
#include <QtDebug>

DEFINE_ABSTRACT_OBJECT(Notifier)

const QString Notifier::DocumentFolder = QStringLiteral("qrc:/qt/qml/Talvio/view/Control/Popup/Notification/");
const QStringList Notifier::DocumentFiles = {QStringLiteral("NotificationReceivedMessage.qml"),
                                             QStringLiteral("NotificationReceivedCall.qml")};

bool Notifier::checkMainThread(const QString &context) {
    auto app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return true;
    qCritical().noquote() << "[Thread] Not processing in Main thread from " + context;
    return false;
}

Notifier::Notifier(QObject *parent) : QObject(parent) {
    checkMainThread(sFunctionName);
    mMutex = new QMutex();

    mEngine = qobject_cast<QQmlEngine *>(parent);
    if (!mEngine && parent) mEngine = qmlEngine(parent);
    if (!mEngine) qWarning().noquote() << log().arg("No QML engine: notification documents not loaded.");
}

Notifier::~Notifier() {
    checkMainThread(QStringLiteral("~Notifier"));
    delete mMutex;
    mMutex = nullptr;
}

void Notifier::retire() {
    checkMainThread(sFunctionName);
    mRetired = true;
}

// Compiled the first time they are asked for, not at start.
QList<QQmlComponent *> Notifier::getComponents() const {
    if (!mComponentsLoaded && mEngine) {
        mComponentsLoaded = true;
        auto *self = const_cast<Notifier *>(this);
        for (const QString &file : DocumentFiles) {
            auto component = new QQmlComponent(mEngine, QUrl(DocumentFolder + file), self);
            if (component->isError()) {
                qWarning().noquote() << log().arg("Unable to load " + file + ": " + component->errorString());
                delete component;
                component = nullptr;
            }
            mComponents << component;
        }
    }
    return mComponents;
}

bool Notifier::createNotification(AbstractNotificationBackend::NotificationType type, QVariantMap data) {
    QMutexLocker locker(mMutex);
    checkMainThread(sFunctionName);
    qInfo().noquote() << log().arg("Create notification");
    // The application object owns exactly one back end, created as its child.
    AbstractNotificationBackend *backend =
            QCoreApplication::instance() ? QCoreApplication::instance()->findChild<AbstractNotificationBackend *>(
                                                   QString(), Qt::FindDirectChildrenOnly)
                                         : nullptr;
    if (!backend) {
        qWarning() << "Unable to get notification backend, return.";
        // Nobody takes the map: its wrapper goes with it.
        AbstractNotificationBackend::disposeWrappers(data);
        return false;
    }
    backend->send(type, data);
    return true;
}

// ---- Incoming calls and messages -------------------------------------------------------------------------------

namespace {
// A text of the notifier's catalogue; the English text when the catalogue has none.
QString catalogueText(const char *id, const char *english) {
    const QString translated = QCoreApplication::translate("Notifier", id);
    return translated == QLatin1String(id) ? QString::fromUtf8(english) : translated;
}

// The chat sound, once, through a player of the output device; the player is kept until the next sound. A sound
// that cannot be played is said in the log (the player says why).
void playChatSound(const std::shared_ptr<talvio::Core> &core, const std::string &path,
                   std::shared_ptr<talvio::Player> &keep) {
    auto player = core->createLocalPlayer("", "", nullptr);
    if (player && player->open(path) == 0 && player->start() == 0)
        qInfo().noquote() << QStringLiteral("[Notifier]: Chat sound %1").arg(Utils::fromCoreString(path));
    else
        qWarning().noquote()
                << QStringLiteral("[Notifier]: The chat sound %1 cannot be played").arg(Utils::fromCoreString(path));
    keep = player; // playback stops with the player
}

// GUI-side do-not-disturb: the settings object's "dnd" property; off without settings.
bool guiDndEnabled() {
    AppContext *app = AppContext::get();
    auto settings = app ? app->getSettings() : nullptr;
    return settings && settings->getDnd();
}
} // namespace

QString Notifier::messageText(const std::shared_ptr<talvio::ChatMessage> &message) {
    if (!message) return {};
    if (auto file = message->getFileTransferInformation())
        return file->isVoiceRecording()
                       ? catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_voice_message"), "Voice message received!")
                       : catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_file_message"), "File received!");
    QString text;
    for (const auto &content : message->getContents())
        if (content && content->isText()) text += Utils::fromCoreString(content->getUtf8Text());
    if (text.isEmpty()) {
        // A meeting invitation: the invitation's own text, made from its first iCalendar content.
        for (const auto &content : message->getContents())
            if (content && content->isIcalendar()) {
                text = ToolModel::getMessageFromContent(content);
                break;
            }
    }
    return text;
}

Notifier::MessageDecision Notifier::decideMessages(bool muted, bool senderIsCurrentAccount, bool notificationsAllowed,
                                                   bool displayContent, const QList<MessageFacts> &messages) {
    MessageDecision decision;
    if (muted || messages.isEmpty()) return decision;
    if (senderIsCurrentAccount) {
        qDebug() << "sender is current account, return";
        return decision;
    }
    if (!notificationsAllowed) {
        qInfo().noquote() << QStringLiteral("[Notifier]: %1")
                                     .arg("Notifications have been disabled for this account - not creating a "
                                          "notification for incoming message");
        return decision;
    }
    if (messages.size() == 1 && displayContent) {
        const MessageFacts &message = messages.first();
        if (message.read) return decision;
        if (message.text.isEmpty()) {
            qDebug() << "empty notif, return";
            return decision;
        }
        decision.text = message.text;
        decision.sender = message.sender;
        decision.senderAddress = message.senderAddress;
        decision.messageIds << message.id;
    } else {
        int unread = 0;
        for (const MessageFacts &message : messages) {
            if (message.read) continue;
            if (unread++ == 0) {
                decision.sender = message.sender;
                decision.senderAddress = message.senderAddress;
            }
            decision.messageIds << message.id;
        }
        if (unread == 0) return decision;
        decision.text = unread == 1 ? catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_chat_room_message"),
                                                    "New message received!")
                                    : catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_chat_room_messages"),
                                                    "New messages received!");
    }
    decision.notify = true;
    return decision;
}

void Notifier::notifyReceivedCall(const std::shared_ptr<talvio::Call> &call) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (!call || mRetired) return;
    auto remote = call->getRemoteAddress();
    if (auto account = ToolModel::findAccount(call->getToAddress())) {
        auto accountModel = new AccountModel(account);
        const bool allowed = accountModel->getNotificationsAllowed();
        const bool forward = accountModel->getForwardToVoicemailInDndPresence();
        const QString voicemail = accountModel->getVoicemailAddress();
        accountModel->deleteLater();
        if (!allowed) {
            qInfo().noquote() << log().arg("Notifications have been disabled for this account - not creating a "
                                           "notification for incoming call");
            if (!forward) return;
            qInfo().noquote() << log().arg("Transferring call to voicemail");
            auto address = voicemail.isEmpty() ? nullptr
                                               : talvio::Factory::get()->createAddress(Utils::toCoreString(voicemail));
            // A call that cannot be handed over (no usable voicemail address, or a transfer the SIP core refuses)
            // must not ring unseen: it is announced after all.
            if (!address) {
                qWarning().noquote()
                        << log().arg("The account has no usable voicemail address `%1`. Announcing the call.")
                                   .arg(voicemail);
            } else if (call->transferTo(address) != -1) {
                return;
            } else {
                qWarning().noquote()
                        << log().arg("The call cannot be transferred to the voicemail `%1`. Announcing it.")
                                   .arg(voicemail);
            }
        }
    }
    // Do-not-disturb in force (the application's switch, or the presence of the account the call came to, of the
    // default account when the call names none of them): the call changes no window; it is missed.
    if (AccountModel::doNotDisturbFor(call)) {
        qInfo().noquote() << log().arg("Do-not-disturb: the incoming call is not announced");
        return;
    }
    auto callCore = CallCore::create(call);
    // A call from a meeting's conference shows the meeting's subject; any other the caller's name.
    QString displayName;
    if (auto callLog = call->getCallLog())
        if (auto conferenceInfo = callLog->getConferenceInfo())
            displayName = Utils::fromCoreString(conferenceInfo->getSubject());
    if (displayName.isEmpty()) displayName = ToolModel::getDisplayName(remote);
    QString remoteAddress = remote ? Utils::fromCoreString(remote->asStringUriOnly()) : QString();
    auto settings = SettingsModel::getInstance();
    if (settings && settings->getHideSipAddresses()) remoteAddress = Utils::getUsername(remoteAddress);

    QMetaObject::invokeMethod(this, [this, callCore, displayName, remoteAddress]() {
        Thread::mustBeInMainThread(getClassName());
        if (mRetired) return;
        qInfo().noquote() << log().arg("Display call notification");
        QVariantMap map;
        map["displayName"] = displayName;
        map["remoteAddress"] = remoteAddress;
        map["call"] = QVariant::fromValue(new CallGui(callCore));
        if (guiDndEnabled()) {
            AbstractNotificationBackend::disposeWrappers(map);
            return;
        }
        createNotification(AbstractNotificationBackend::ReceivedCall, map);
        AccessibilityHelper::announceMessage(
                catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_call_alert_accessible_name"), "New call from %1")
                        .arg(displayName));
    });
}

void Notifier::notifyReceivedMessages(const std::shared_ptr<talvio::ChatRoom> &chatRoom,
                                      const std::list<std::shared_ptr<talvio::ChatMessage>> &messages) {
    Thread::mustBeInTalvioThread(sFunctionName);
    if (mRetired || !chatRoom || chatRoom->getMuted() || messages.empty()) return;
    auto message = messages.front();
    bool senderIsMe = false, allowed = true;
    if (auto account = message ? ToolModel::findAccount(message->getToAddress()) : nullptr) {
        auto senderAccount = ToolModel::findAccount(message->getFromAddress());
        auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
        auto defaultAccount = core ? core->getDefaultAccount() : nullptr;
        auto senderContact = senderAccount ? senderAccount->getContactAddress() : nullptr;
        auto defaultContact = defaultAccount ? defaultAccount->getContactAddress() : nullptr;
        senderIsMe = senderContact && defaultContact && senderContact->weakEqual(defaultContact);
        if (!senderIsMe) {
            auto accountModel = new AccountModel(account);
            allowed = accountModel->getNotificationsAllowed();
            accountModel->deleteLater();
        }
    }
    auto settings = SettingsModel::getInstance();
    const bool displayContent = !settings || settings->getDisplayNotificationContent();
    QList<MessageFacts> facts;
    for (const auto &each : messages) {
        if (!each) continue;
        MessageFacts fact;
        fact.read = each->isRead();
        fact.id = Utils::fromCoreString(each->getMessageId());
        // Read messages contribute nothing: their text is not even looked at.
        if (!fact.read) {
            fact.sender = ToolModel::getDisplayName(each->getFromAddress());
            if (auto from = each->getFromAddress()) fact.senderAddress = Utils::fromCoreString(from->asStringUriOnly());
            fact.text = messageText(each);
        }
        facts.append(fact);
    }
    const MessageDecision decision = decideMessages(false, senderIsMe, allowed, displayContent, facts);
    if (!decision.notify) return;

    auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
    if (settings && core && !settings->dndEnabled())
        playChatSound(core, Utils::toCoreString(settings->getChatNotificationSoundPath()), mChatSoundPlayer);

    // Which conversation the window shows and which the chat list holds belong to the GUI thread: both are
    // looked at there. A conversation of our own is prepared here in case the list has none.
    const QString identifier = Utils::fromCoreString(chatRoom->getIdentifier());
    QVariantMap roomData;
    const QString subject = Utils::fromCoreString(chatRoom->getSubject());
    roomData["chatRoomName"] = subject.isEmpty() ? ToolModel::getDisplayName(chatRoom->getPeerAddress()) : subject;
    roomData["chatRoomAddress"] = chatRoom->getPeerAddress()
                                          ? Utils::fromCoreString(chatRoom->getPeerAddress()->asStringUriOnly())
                                          : QString();
    roomData["avatarUri"] = QString();
    roomData["isGroupChat"] = !chatRoom->hasCapability(int(talvio::ChatRoom::Capabilities::OneToOne)) &&
                              chatRoom->hasCapability(int(talvio::ChatRoom::Capabilities::Conference));
    const QString text = decision.text, sender = decision.sender, senderAddress = decision.senderAddress;
    const QStringList messageIds = decision.messageIds;

    QMetaObject::invokeMethod(this, [this, chatRoom, identifier, text, sender, senderAddress, roomData, messageIds]() {
        Thread::mustBeInMainThread(getClassName());
        if (mRetired) return;
        AppContext *app = AppContext::get();
        ChatGui *current = app ? app->getCurrentChat() : nullptr;
        // The window that shows the conversation (the calls window, the main window) must be the active one.
        QQuickWindow *window = app ? app->getCurrentChatWindow() : nullptr;
        if (!window && app) window = app->getMainWindow();
        if (current && current->getCore() && window && window->isActive() &&
            current->getCore()->getIdentifier().toUtf8() == identifier.toUtf8()) {
            qInfo().noquote() << log().arg("Chat is currently displayed in the view, do not show notification");
            return;
        }
        QSharedPointer<ChatCore> chatCore;
        QSharedPointer<ChatList> list = app ? app->getChatList() : nullptr;
        if (list) chatCore = list->findChatByIdentifier(identifier);
        if (!chatCore) {
            // The list's object of the room (the open conversation may be filtered out), made on the SIP-core thread
            // only when there is none, then the notification goes on here. A conversation that the list has not taken
            // in yet (its first message) is the usual case, not a fault.
            qInfo() << "chat was not found in chat list, create one";
            auto coreModel = CoreModel::getInstance();
            if (!coreModel) return;
            // The SIP-core thread does not touch the notifier, which the GUI thread may be destroying meanwhile: the
            // answer goes to the application, and the notifier is looked for on the GUI thread.
            QPointer<Notifier> self(this);
            QMetaObject::invokeMethod(coreModel.get(), [self, list, chatRoom, text, sender, senderAddress, roomData,
                                                        identifier, messageIds]() {
                auto made = list ? list->chatOfRoom(chatRoom) : ChatCore::create(chatRoom);
                QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, made, text, sender, senderAddress, roomData, identifier, messageIds]() {
                            if (self)
                                self->notifyMessages(made, text, sender, senderAddress, roomData, identifier,
                                                     messageIds);
                        },
                        Qt::QueuedConnection);
            });
            return;
        }
        notifyMessages(chatCore, text, sender, senderAddress, roomData, identifier, messageIds);
    });
}

void Notifier::notifyMessages(const QSharedPointer<ChatCore> &chatCore, const QString &text, const QString &sender,
                              const QString &senderAddress, const QVariantMap &roomData, const QString &identifier,
                              const QStringList &messageIds) {
    Thread::mustBeInMainThread(getClassName());
    if (mRetired) return;
    // The conversation's own properties when it has them, else what the SIP core said of the room.
    auto property = [&](const char *name, const QString &key) {
        const QVariant value = chatCore ? chatCore->property(name) : QVariant();
        return value.isValid() ? value : roomData.value(key);
    };
    QVariantMap map;
    map["message"] = text;
    map["remoteAddress"] = sender;
    map["senderAddress"] = senderAddress;
    map["chatRoomName"] = property("title", "chatRoomName");
    map["chatRoomAddress"] = property("chatRoomAddress", "chatRoomAddress");
    map["avatarUri"] = property("avatarUri", "avatarUri");
    map["isGroupChat"] = property("isGroupChat", "isGroupChat").toBool();
    // What a held notification is checked against at unlock: it is shown then only if still unread.
    map["chatRoomIdentifier"] = identifier;
    map["messageIds"] = messageIds;
    AccessibilityHelper::announceMessage(
            catalogueText(QT_TRANSLATE_NOOP("Notifier", "new_message_alert_accessible_name"),
                          "New message on chatroom %1")
                    .arg(map.value("chatRoomName").toString()));
    map["chat"] = QVariant::fromValue(new ChatGui(chatCore));
    if (guiDndEnabled()) {
        AbstractNotificationBackend::disposeWrappers(map);
        return;
    }
    createNotification(AbstractNotificationBackend::ReceivedMessage, map);
}
