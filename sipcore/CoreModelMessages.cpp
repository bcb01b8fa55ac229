// Received chat messages: gates, consolidation of conversations reached through a domain alias of the PBX into the
// home-domain conversation with the same extension, and the retransmission index of those copies.
#include "sipcore/CoreModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "sipcore/CoreSettings.hpp"
#include "sipcore/CoreTools.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/chat.h"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/event_log.hh"

#include <QCryptographicHash>
#include <QDebug>
#include <QRegularExpression>

namespace {
constexpr int ChatMessageFilter = 2; // chat messages only
constexpr int HistoryChunk = 256;
const char *const DomainAliasPrefix = "domain-alias:";

bool chatDisabled() {
    auto settings = CoreSettings::get();
    return settings && settings->getDisableChatFeature();
}

QByteArray digest(const std::string &data) {
    return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256);
}

bool accountRegisteredFor(const std::shared_ptr<talvio::ChatMessage> &message) {
    auto account = message ? CoreTools::findAccount(message->getToAddress()) : nullptr;
    return account && account->getState() == talvio::RegistrationState::Ok;
}

std::string makeAppData(const std::shared_ptr<talvio::ChatMessage> &message) {
    const std::string id = message->getMessageId();
    return id.empty() ? std::string() : DomainAliasPrefix + id;
}

} // namespace

QStringList CoreModel::getDomainAliases(const std::shared_ptr<talvio::Config> &config) {
    if (!config) return {};
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    QStringList aliases;
    for (const QString &alias :
         BaseUtils::fromCoreString(config->getString(CoreSettings::AppSection, "domain_aliases", ""))
                 .split(separators, Qt::SkipEmptyParts))
        aliases.append(alias.toLower());
    return aliases;
}

namespace {
bool isSettledRoom(const std::shared_ptr<talvio::ChatRoom> &room) {
    using State = talvio::ChatRoom::State;
    switch (room->getState()) {
        case State::Instantiated:
        case State::CreationPending:
        case State::CreationFailed:
        case State::TerminationPending:
            return false;
        default:
            return true;
    }
}
} // namespace

bool CoreModel::isHiddenDomainAlias(const std::shared_ptr<talvio::ChatRoom> &room,
                                    const std::list<std::shared_ptr<talvio::ChatRoom>> &rooms,
                                    const std::shared_ptr<talvio::Account> &account, const QStringList &aliasDomains) {
    if (!room || aliasDomains.isEmpty()) return false;
    auto peer = room->getPeerAddress();
    auto params = account ? account->getParams() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    const QString home = identity ? BaseUtils::fromCoreString(identity->getDomain()).toLower() : QString();
    if (!peer || home.isEmpty() || peer->getUsername().empty()) return false;
    const QString domain = BaseUtils::fromCoreString(peer->getDomain()).toLower();
    if (domain == home || !aliasDomains.contains(domain)) return false;
    for (const auto &other : rooms) {
        if (!other || other == room || !isSettledRoom(other)) continue;
        auto otherPeer = other->getPeerAddress();
        if (otherPeer && otherPeer->getUsername() == peer->getUsername() &&
            BaseUtils::fromCoreString(otherPeer->getDomain()).toLower() == home)
            return true;
    }
    return false;
}

int CoreModel::getUnreadMessagesOfShownConversations(const std::shared_ptr<talvio::Account> &account,
                                                     const QStringList &aliasDomains) {
    if (!account) return 0;
    const auto rooms = account->getChatRooms();
    int unread = 0;
    for (const auto &room : rooms)
        if (room && !isHiddenDomainAlias(room, rooms, account, aliasDomains)) unread += room->getUnreadMessagesCount();
    return unread;
}

std::shared_ptr<talvio::ChatRoom> CoreModel::findDomainAliasTarget(const std::shared_ptr<talvio::Core> &core,
                                                                   const std::shared_ptr<talvio::ChatRoom> &room,
                                                                   QString &extension) const {
    extension.clear();
    if (!core || !room) return nullptr;
    auto peer = room->getPeerAddress();
    auto account = core->getDefaultAccount();
    auto params = account ? account->getParams() : nullptr;
    auto identity = params ? params->getIdentityAddress() : nullptr;
    if (!peer || !identity) return nullptr;
    const std::string user = peer->getUsername();
    const std::string homeDomain = identity->getDomain();
    if (user.empty() || homeDomain.empty() || peer->getDomain() == homeDomain) return nullptr;
    // Only the tenant's own alias domains: a sender of any other domain keeps its own conversation.
    if (!getDomainAliases(core->getConfig()).contains(BaseUtils::fromCoreString(peer->getDomain()).toLower()))
        return nullptr;
    extension = BaseUtils::fromCoreString(user);
    for (const auto &candidate : core->getChatRooms()) {
        if (!candidate || candidate == room) continue;
        auto candidatePeer = candidate->getPeerAddress();
        if (candidatePeer && candidatePeer->getUsername() == user && candidatePeer->getDomain() == homeDomain)
            return candidate;
    }
    return nullptr;
}

std::shared_ptr<talvio::ChatMessage> CoreModel::addDomainAliasCopy(const std::shared_ptr<talvio::ChatRoom> &target,
                                                                   const std::string &text, time_t time,
                                                                   const std::string &appData) {
    talvio_chat_message_t *message = talvio_chat_room_create_message_2(
            talvio::toC(target), text.c_str(), nullptr, int(talvio::ChatMessage::State::Delivered), time, 0, 1);
    if (!message) return nullptr;
    if (!appData.empty()) talvio_chat_message_set_appdata(message, appData.c_str());
    talvio_chat_message_set_to_be_stored(message, 1);
    std::shared_ptr<talvio::ChatMessage> copy;
    if (talvio_chat_message_store(message) != 0) copy = target->getLastMessageInHistory();
    talvio_chat_message_unref(message);
    return copy;
}

void CoreModel::removeAliasRecord(const std::shared_ptr<talvio::ChatRoom> &room) {
    if (room) mDomainAliasHistoryIndex.remove(room.get());
}

bool CoreModel::isDomainAliasRetransmission(QHash<const talvio::ChatRoom *, DomainAliasHistoryIndex> &index,
                                            const std::shared_ptr<talvio::ChatRoom> &room, const std::string &appData,
                                            const std::string &text, qint64 time, bool compareTextAndTime) {
    for (auto it = index.begin(); it != index.end();) {
        if (it.value().targetRoom.expired())
            it = index.erase(it);
        else
            ++it;
    }
    if (!room) return false;
    DomainAliasHistoryIndex &entry = index[room.get()];
    const int h = room->getHistorySize(ChatMessageFilter);
    auto newest = room->getLastMessageInHistory();
    const std::string newestId = newest ? newest->getMessageId() : std::string();
    const int t = entry.historySize;

    auto scan = [&](int n) {
        for (int v = 0; v < n; v += HistoryChunk) {
            for (const auto &event : room->getHistoryRange(v, std::min(v + HistoryChunk, n), ChatMessageFilter)) {
                auto message = event ? event->getChatMessage() : nullptr;
                if (!message) continue;
                const std::string data = message->getAppdata();
                if (!data.empty()) entry.appDataDigests.insert(digest(data));
                entry.textDigestTimes[digest(message->getUtf8Text())].insert(qint64(message->getTime()));
            }
        }
    };
    auto rebuild = [&]() {
        entry.appDataDigests.clear();
        entry.textDigestTimes.clear();
        scan(h);
    };
    if (t < 0 || h < t) {
        rebuild();
    } else if (h == t) {
        if (newestId != entry.lastMessageId) rebuild();
    } else if (t == 0) {
        scan(h);
    } else {
        const auto events = room->getHistoryRange(h - t, h - t + 1, ChatMessageFilter);
        auto message = events.empty() || !events.front() ? nullptr : events.front()->getChatMessage();
        if (message && message->getMessageId() == entry.lastMessageId)
            scan(h - t);
        else
            rebuild();
    }
    entry.targetRoom = room;
    entry.historySize = h;
    entry.lastMessageId = newestId;

    if (!appData.empty()) return entry.appDataDigests.contains(digest(appData));
    if (!compareTextAndTime) return false;
    auto times = entry.textDigestTimes.constFind(digest(text));
    if (times == entry.textDigestTimes.constEnd()) return false;
    for (qint64 candidate = time - 2; candidate <= time + 2; ++candidate)
        if (times->count(candidate)) return true;
    return false;
}

void CoreModel::onMessageReceived(const std::shared_ptr<talvio::Core> &core,
                                  const std::shared_ptr<talvio::ChatRoom> &room,
                                  const std::shared_ptr<talvio::ChatMessage> &message) {
    if (chatDisabled()) return;
    if (!accountRegisteredFor(message)) {
        qInfo().noquote() << log().arg("Account not registered, do not display message notification.");
        return;
    }
    if (message->isOutgoing()) return;
    auto announcedRoom = room;
    auto announcedMessage = message;
    QString extension;
    const std::string text = message->getUtf8Text();
    if (auto target = findDomainAliasTarget(core, room, extension); target && !text.empty()) {
        const std::string appData = makeAppData(message);
        if (!appData.empty() && isDomainAliasRetransmission(mDomainAliasHistoryIndex, target, appData, text,
                                                            qint64(message->getTime()), false)) {
            qInfo().noquote() << "Ignored retransmitted incoming chat domain alias for extension" << extension;
            return;
        }
        if (auto copy = addDomainAliasCopy(target, text, message->getTime(), appData)) {
            announcedRoom = target;
            announcedMessage = copy;
            qInfo().noquote() << "Consolidated incoming chat domain alias for extension" << extension;
        }
    }
    Q_EMIT unreadNotificationsChanged();
    // Announced here alone: the SIP core tells each received message to both callbacks, this one and the batch one.
    Q_EMIT messagesToAnnounce(announcedRoom, {announcedMessage});
    Q_EMIT messageReceived(core, announcedRoom, announcedMessage);
}

void CoreModel::onMessagesReceived(const std::shared_ptr<talvio::Core> &core,
                                   const std::shared_ptr<talvio::ChatRoom> &room,
                                   const std::list<std::shared_ptr<talvio::ChatMessage>> &messages) {
    if (chatDisabled()) return;
    std::list<std::shared_ptr<talvio::ChatMessage>> list;
    for (const auto &message : messages)
        if (message && !message->isOutgoing()) list.push_back(message);
    auto announcedRoom = room;
    QString extension;
    if (!list.empty()) {
        if (auto target = findDomainAliasTarget(core, room, extension)) {
            std::list<std::shared_ptr<talvio::ChatMessage>> copies;
            bool allRetransmitted = true;
            for (const auto &message : list) {
                const std::string text = message->getUtf8Text();
                if (text.empty()) continue;
                const std::string appData = makeAppData(message);
                if (isDomainAliasRetransmission(mDomainAliasHistoryIndex, target, appData, text,
                                                qint64(message->getTime()), true))
                    continue;
                allRetransmitted = false;
                if (auto copy = addDomainAliasCopy(target, text, message->getTime(), appData)) copies.push_back(copy);
            }
            if (!copies.empty()) {
                announcedRoom = target;
                list = copies;
                qInfo().noquote() << "Consolidated incoming chat batch domain alias for extension" << extension;
            } else if (allRetransmitted) {
                qInfo().noquote() << "Ignored retransmitted incoming chat batch domain alias for extension"
                                  << extension;
                return;
            }
        }
    }
    if (!list.empty()) {
        if (!accountRegisteredFor(list.front())) {
            qInfo().noquote() << log().arg("Account not registered, do not display messages notification.");
            return;
        }
        Q_EMIT unreadNotificationsChanged();
        Q_EMIT messagesReceived(core, announcedRoom, list);
    }
}
