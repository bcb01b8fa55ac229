// Chat: one-to-one rooms carried by SIP MESSAGE requests, their messages and contents, and the C layer over them.
#include "talvio/chat.h"
#include "base/text.hh"
#include "base/xml_config.hh"
#include "features/chat/chat_private.hh"
#include "features/chat/cpim.hh"
#include "sip/routes.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/conference_params.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <random>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>

namespace talvio {

namespace {

constexpr size_t MaxIncomingBody = 1024 * 1024;

std::string randomId() {
    static std::random_device device;
    static const char *alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id;
    for (int i = 0; i < 20; ++i)
        id += alphabet[pick(device)];
    return id;
}

std::shared_ptr<Address> cleaned(const std::shared_ptr<const Address> &address) {
    if (!address) return nullptr;
    auto copy = address->clone();
    copy->clean();
    return copy;
}

// The history holds chat messages only: whether the filters let them through.
bool wantsMessages(int filters) {
    return filters == 0 || (filters & static_cast<int>(ChatRoom::HistoryFilter::ChatMessage)) != 0;
}

bool isStored(const EventLog &event) {
    const auto message = event.getChatMessage();
    return message && message->getStorageId() != 0;
}

std::string isoTime(time_t t) {
    char buffer[32];
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

// A CPIM message (RFC 3862) with the notification headers of RFC 5438.
std::string cpimWrap(const std::string &from, const std::string &to, const std::string &messageId,
                     const std::string &notifications, const std::string &contentType, const std::string &body,
                     time_t time) {
    std::string out = "From: <" + from + ">\r\nTo: <" + to + ">\r\nDateTime: " + isoTime(time) +
                      "\r\nNS: imdn <urn:ietf:params:imdn>\r\nimdn.Message-ID: " + messageId + "\r\n";
    if (!notifications.empty()) out += "imdn.Disposition-Notification: " + notifications + "\r\n";
    out += "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
    return out;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Content

std::shared_ptr<Content> Content::clone() const {
    auto copy = std::make_shared<Content>(*this);
    copy->mParts.clear();
    for (const auto &part : mParts)
        copy->mParts.push_back(part->clone());
    return copy;
}

bool Content::isText() const { return toLower(mType) == "text" && toLower(mSubtype) == "plain"; }
bool Content::isFile() const { return !mFilePath.empty() && !mFileTransfer; }
bool Content::isIcalendar() const { return toLower(mType) == "text" && toLower(mSubtype) == "calendar"; }
bool Content::isVoiceRecording() const {
    return toLower(mType) == "audio" && toLower(mParameters).find("voice-recording=yes") != std::string::npos;
}

// ------------------------------------------------------------------------------------------------------------
// ChatMessage

ChatMessage::ChatMessage(std::shared_ptr<ChatRoom> room, Direction direction) : mRoom(room), mDirection(direction) {
    if (room) {
        mLocal = room->getLocalAddress();
        mPeer = room->getPeerAddress();
    }
    mTime = ::time(nullptr);
    mRead = direction == Direction::Outgoing;
}

ChatMessage::~ChatMessage() = default;

void ChatMessage::addContent(const std::shared_ptr<Content> &content) {
    if (content) mContents.push_back(content);
}

void ChatMessage::removeContent(const std::shared_ptr<Content> &content) { mContents.remove(content); }

void ChatMessage::addUtf8TextContent(const std::string &text) {
    auto content = std::make_shared<Content>();
    content->setType("text");
    content->setSubtype("plain");
    content->setParameters("charset=UTF-8");
    content->setUtf8Text(text);
    mContents.push_back(content);
}

void ChatMessage::addFileContent(const std::shared_ptr<Content> &content) {
    if (!content) return;
    auto copy = content->clone();
    copy->setFileTransfer(true);
    mContents.push_back(copy);
}

std::string ChatMessage::getUtf8Text() const {
    for (const auto &content : mContents)
        if (content->isText()) return content->getUtf8Text();
    return {};
}

bool ChatMessage::hasTextContent() const {
    return std::any_of(mContents.begin(), mContents.end(), [](const auto &c) { return c->isText(); });
}

std::shared_ptr<Content> ChatMessage::getFileTransferInformation() const {
    for (const auto &content : mContents)
        if (content->isFileTransfer()) return content;
    return nullptr;
}

void ChatMessage::markAsRead() {
    if (mRead) return;
    mRead = true;
    auto room = mRoom.lock();
    if (room && room->mEngine && mStorageId) room->mEngine->updateMessage(*this);
}

void ChatMessage::send() {
    auto room = mRoom.lock();
    if (!room || !room->mEngine) {
        log::error("Chat: a message without chat room cannot be sent");
        return;
    }
    room->mEngine->send(shared_from_this());
}

void ChatMessage::setAppdata(const std::string &data) {
    mAppdata = data;
    auto room = mRoom.lock();
    if (room && room->mEngine && mStorageId) room->mEngine->updateMessage(*this);
}

int64_t ChatMessage::store() {
    auto room = mRoom.lock();
    if (!room || !room->mEngine || !mToBeStored) return 0;
    if (mStorageId) {
        room->mEngine->updateMessage(*this);
        return mStorageId;
    }
    room->mEngine->addToHistory(*room, shared_from_this());
    return mStorageId;
}

void ChatMessage::addListener(const std::shared_ptr<ChatMessageListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void ChatMessage::removeListener(const std::shared_ptr<ChatMessageListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

// ------------------------------------------------------------------------------------------------------------
// ChatRoom

ChatRoom::ChatRoom(std::shared_ptr<ChatEngine> engine, std::shared_ptr<const Address> local,
                   std::shared_ptr<const Address> peer)
    : mEngine(std::move(engine)), mLocal(std::move(local)), mPeer(std::move(peer)) {
    mCreationTime = mLastUpdateTime = ::time(nullptr);
}

ChatRoom::~ChatRoom() = default;

std::string ChatRoom::getIdentifier() const {
    return (mLocal ? mLocal->asStringUriOnly() : std::string()) + "~" + (mPeer ? mPeer->asStringUriOnly() : "");
}

std::shared_ptr<Core> ChatRoom::getCore() const { return mEngine ? mEngine->core() : nullptr; }

std::shared_ptr<Account> ChatRoom::getAccount() const { return mEngine ? mEngine->accountOf(mLocal) : nullptr; }

bool ChatRoom::hasCapability(int mask) const {
    const int caps = static_cast<int>(Capabilities::Basic) | static_cast<int>(Capabilities::OneToOne);
    return (caps & mask) != 0;
}

void ChatRoom::setSubject(const std::string &subject) {
    mSubject = subject;
    if (mEngine && mStorageId) mEngine->updateRoom(*this);
}

std::list<std::shared_ptr<Participant>> ChatRoom::getParticipants() const {
    return {std::make_shared<Participant>(mPeer, false, mCreationTime)};
}

std::shared_ptr<Participant> ChatRoom::getMe() const {
    return std::make_shared<Participant>(mLocal, false, mCreationTime);
}

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistory(int nLast, int filters) const {
    if (nLast > 0) return getHistoryRange(0, nLast, filters);
    if (!wantsMessages(filters)) return {};
    if (mEngine) mEngine->loadHistory(*this);
    return {mHistory.begin(), mHistory.end()};
}

std::list<std::shared_ptr<EventLog>> ChatRoom::getHistoryRange(int begin, int end, int filters) const {
    // The history holds chat messages only. Counted from the newest.
    if (!wantsMessages(filters)) return {};
    begin = std::max(begin, 0);
    if (end <= begin) return {};
    if (!mEngine || !mEngine->historyStored(*this) || mHistoryLoaded) {
        const int n = static_cast<int>(mHistory.size());
        if (begin >= n) return {};
        return {mHistory.begin() + (n - std::min(end, n)), mHistory.begin() + (n - begin)};
    }
    // The stored page, with the messages that are not stored merged in: each of them moves the page by one.
    std::vector<std::shared_ptr<EventLog>> unstored;
    for (const auto &event : mHistory)
        if (!isStored(*event)) unstored.push_back(event);
    const int offset = std::max(0, begin - static_cast<int>(unstored.size()));
    auto page = mEngine->readHistory(*this, offset, end - offset);
    const bool toTheOldest = static_cast<int>(page.size()) < end - offset;
    for (const auto &event : unstored)
        if (toTheOldest || page.empty() || !ChatEngine::before(*event, *page.front())) page.push_back(event);
    std::stable_sort(page.begin(), page.end(), [](const auto &a, const auto &b) { return ChatEngine::before(*a, *b); });
    // page[i] is at (size - 1 - i) + offset from the newest.
    const int n = static_cast<int>(page.size());
    const int from = std::max(0, n - (end - offset));
    const int to = std::max(from, n - (begin - offset));
    return {page.begin() + from, page.begin() + to};
}

int ChatRoom::getHistorySize(int filters) const {
    if (!wantsMessages(filters)) return 0;
    if (!mEngine || !mEngine->historyStored(*this) || mHistoryLoaded) return static_cast<int>(mHistory.size());
    const auto unstored =
            std::count_if(mHistory.begin(), mHistory.end(), [](const auto &event) { return !isStored(*event); });
    return mEngine->storedHistorySize(*this) + static_cast<int>(unstored);
}

std::shared_ptr<ChatMessage> ChatRoom::getLastMessageInHistory() const {
    const auto last = getHistoryRange(0, 1);
    return last.empty() ? nullptr : last.front()->getChatMessage();
}

std::shared_ptr<ChatMessage> ChatRoom::findMessage(const std::string &messageId) const {
    if (messageId.empty()) return nullptr;
    if (mEngine) mEngine->loadHistory(*this);
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage(); message && message->getMessageId() == messageId) return message;
    return nullptr;
}

std::shared_ptr<EventLog> ChatRoom::searchChatMessageByText(const std::string &text,
                                                            const std::shared_ptr<const EventLog> &from,
                                                            SearchDirection direction) const {
    const std::string needle = toLower(text);
    if (needle.empty()) return nullptr;
    if (mEngine) mEngine->loadHistory(*this);
    const int n = static_cast<int>(mHistory.size());
    int start = direction == SearchDirection::Up ? n - 1 : 0;
    if (from) {
        for (int i = 0; i < n; ++i)
            if (mHistory[i] == from) start = direction == SearchDirection::Up ? i - 1 : i + 1;
    }
    const int step = direction == SearchDirection::Up ? -1 : 1;
    for (int i = start; i >= 0 && i < n; i += step) {
        auto message = mHistory[i]->getChatMessage();
        if (message && toLower(message->getUtf8Text()).find(needle) != std::string::npos) return mHistory[i];
    }
    return nullptr;
}

std::list<std::shared_ptr<Content>> ChatRoom::getDocumentContents() const {
    if (mEngine) mEngine->loadHistory(*this);
    std::list<std::shared_ptr<Content>> out;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage())
            for (const auto &content : message->getContents()) {
                const std::string type = toLower(content->getType());
                if ((content->isFile() || content->isFileTransfer()) && type != "image" && type != "video" &&
                    type != "audio")
                    out.push_back(content);
            }
    return out;
}

std::list<std::shared_ptr<Content>> ChatRoom::getMediaContents() const {
    if (mEngine) mEngine->loadHistory(*this);
    std::list<std::shared_ptr<Content>> out;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage())
            for (const auto &content : message->getContents()) {
                const std::string type = toLower(content->getType());
                if ((content->isFile() || content->isFileTransfer()) && (type == "image" || type == "video"))
                    out.push_back(content);
            }
    return out;
}

int ChatRoom::getUnreadMessagesCount() const {
    // Stored messages are counted in the database (where their read marks are kept), the others here.
    const bool stored = mEngine && mEngine->historyStored(*this) && !mHistoryLoaded;
    int count = stored ? mEngine->storedHistorySize(*this, true) : 0;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage();
            message && !message->isOutgoing() && !message->isRead() && !(stored && isStored(*event)))
            ++count;
    return count;
}

void ChatRoom::markAsRead() {
    bool changed = false;
    std::list<std::shared_ptr<ChatMessage>> displayed;
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage(); message && !message->isOutgoing() && !message->isRead()) {
            message->mRead = true;
            changed = true;
            if (message->mDisplayRequested) displayed.push_back(message);
        }
    // Stored messages not read into memory are marked in the database.
    if (!changed && mEngine && !mHistoryLoaded) changed = mEngine->storedHistorySize(*this, true) > 0;
    if (!changed || !mEngine) return;
    mEngine->markRoomRead(*this);
    for (const auto &message : displayed)
        mEngine->sendImdn(shared_from_this(), message, "displayed");
    if (!mEngine->d) return;
    auto self = shared_from_this();
    mEngine->d->post([self](const std::shared_ptr<Core> &) {
        for (const auto &l : self->listeners())
            l->onChatRoomRead(self);
    });
    mEngine->d->notify([self](CoreListener &l, const std::shared_ptr<Core> &core) { l.onChatRoomRead(core, self); });
}

void ChatRoom::deleteMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message) return;
    auto it = std::find_if(mHistory.begin(), mHistory.end(),
                           [&](const auto &event) { return event->getChatMessage() == message; });
    if (it == mHistory.end()) return;
    mHistory.erase(it);
    if (mEngine) mEngine->deleteMessage(*message);
    message->mStorageId = 0;
    message->mEventLog.reset(); // its history entry holds it: neither outlives the other
}

void ChatRoom::deleteHistory() {
    for (const auto &event : mHistory)
        if (auto message = event->getChatMessage()) {
            message->mStorageId = 0;
            message->mEventLog.reset();
        }
    mHistory.clear();
    if (mEngine) mEngine->deleteHistory(*this);
}

std::shared_ptr<ChatMessage> ChatRoom::createEmptyMessage() {
    return std::make_shared<ChatMessage>(shared_from_this(), ChatMessage::Direction::Outgoing);
}

std::shared_ptr<ChatMessage> ChatRoom::createMessageFromUtf8(const std::string &text) {
    auto message = createEmptyMessage();
    if (!text.empty()) message->addUtf8TextContent(text);
    return message;
}

void ChatRoom::composeTextMessage() {
    if (mEngine) mEngine->sendComposing(shared_from_this());
}

void ChatRoom::addListener(const std::shared_ptr<ChatRoomListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void ChatRoom::removeListener(const std::shared_ptr<ChatRoomListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

std::list<std::shared_ptr<ChatRoomListener>> ChatRoom::listeners() const {
    std::lock_guard lock(mListenersMutex);
    return mListeners;
}

// ------------------------------------------------------------------------------------------------------------
// ChatEngine: rooms

std::shared_ptr<Core> ChatEngine::core() const {
    if (!d || !d->owner) return nullptr;
    try {
        return d->owner->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        return nullptr;
    }
}

std::shared_ptr<Address> ChatEngine::localAddressOf(const std::shared_ptr<Account> &account) const {
    if (account && account->getParams() && account->getParams()->getIdentityAddress())
        return cleaned(account->getParams()->getIdentityAddress());
    if (!d) return nullptr;
    auto address = Address::parse(d->config->getString("sip", "primary_contact", "sip:talvio@unknown-host"));
    if (!address) address = Address::parse("sip:talvio@unknown-host");
    return cleaned(address);
}

std::shared_ptr<Account> ChatEngine::accountOf(const std::shared_ptr<const Address> &local) const {
    if (!d || !local) return nullptr;
    d->ensureAccountsLoaded();
    for (const auto &account : d->accounts) {
        const auto params = account->getParams();
        if (params && params->getIdentityAddress() && params->getIdentityAddress()->weakEqual(local)) return account;
    }
    return nullptr;
}

std::shared_ptr<ChatRoom> ChatEngine::findRoom(const std::shared_ptr<const Address> &local,
                                               const std::shared_ptr<const Address> &peer) const {
    for (const auto &room : rooms)
        if ((!local || room->getLocalAddress()->weakEqual(local)) && room->getPeerAddress()->weakEqual(peer))
            return room;
    return nullptr;
}

std::shared_ptr<ChatRoom> ChatEngine::addRoom(const std::shared_ptr<const Address> &local,
                                              const std::shared_ptr<const Address> &peer, const std::string &subject) {
    auto room = std::make_shared<ChatRoom>(shared_from_this(), cleaned(local), cleaned(peer));
    room->mSubject = subject;
    room->mState = ChatRoom::State::Created;
    storeRoom(*room);
    rooms.push_back(room);
    if (d) {
        d->post([room](const std::shared_ptr<Core> &) {
            for (const auto &l : room->listeners())
                l->onStateChanged(room, ChatRoom::State::Created);
        });
        d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onChatRoomStateChanged(core, room, ChatRoom::State::Created);
        });
    }
    return room;
}

void ChatEngine::addToHistory(ChatRoom &room, const std::shared_ptr<ChatMessage> &message) {
    if (!message->mEventLog)
        message->mEventLog =
                std::make_shared<EventLog>(EventLog::Type::ConferenceChatMessage, message->getTime(), message);
    if (std::find(room.mHistory.begin(), room.mHistory.end(), message->mEventLog) == room.mHistory.end()) {
        // Kept in time order (a message added afterwards may be older than the newest one).
        auto at = std::upper_bound(room.mHistory.begin(), room.mHistory.end(), message->mEventLog,
                                   [](const auto &a, const auto &b) { return before(*a, *b); });
        room.mHistory.insert(at, message->mEventLog);
    }
    room.mLastUpdateTime = std::max(room.mLastUpdateTime, message->getTime());
    if (message->mToBeStored) {
        storeMessage(room, *message);
        updateRoom(room);
    }
}

void ChatEngine::setMessageState(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state) {
    if (message->mState == state) return;
    message->mState = state;
    if (message->mStorageId) updateMessage(*message);
    if (!d) return;
    d->post([message, state](const std::shared_ptr<Core> &) {
        std::list<std::shared_ptr<ChatMessageListener>> current;
        {
            std::lock_guard lock(message->mListenersMutex);
            current = message->mListeners;
        }
        for (const auto &l : current)
            l->onMsgStateChanged(message, state);
        auto room = message->getChatRoom();
        if (room && state == ChatMessage::State::Delivered && message->getEventLog())
            for (const auto &l : room->listeners())
                l->onChatMessageSent(room, message->getEventLog());
    });
}

// ------------------------------------------------------------------------------------------------------------
// ChatEngine: SIP

void ChatEngine::send(const std::shared_ptr<ChatMessage> &message) {
    auto room = message->getChatRoom();
    if (!room) return;
    if (!message->isOutgoing() ||
        (message->mState != ChatMessage::State::Idle && message->mState != ChatMessage::State::NotDelivered)) {
        log::warning("Chat: message " + message->mMessageId + " is not an outgoing message waiting to be sent");
        return;
    }
    if (message->mMessageId.empty()) message->mMessageId = randomId();
    message->mTime = ::time(nullptr);
    addToHistory(*room, message);
    setMessageState(message, ChatMessage::State::InProgress);
    if (d)
        d->post([room, message](const std::shared_ptr<Core> &) {
            for (const auto &l : room->listeners())
                l->onChatMessageSending(room, message->getEventLog());
        });

    std::string contentType = "text/plain; charset=UTF-8";
    std::string body;
    if (message->hasTextContent()) {
        body = message->getUtf8Text();
    } else if (!message->getContents().empty()) {
        // Files need a file server to be uploaded to; there is none yet.
        log::error("Chat: sending files is not available yet");
        setMessageState(message, ChatMessage::State::NotDelivered);
        return;
    }
    if (usesCpim(*room)) {
        body = cpimWrap(room->getLocalAddress()->asStringUriOnly(), room->getPeerAddress()->asStringUriOnly(),
                        message->mMessageId, "positive-delivery, display", contentType, body, message->mTime);
        contentType = "message/cpim";
    }
    auto outgoing = std::make_shared<Outgoing>(weak_from_this());
    outgoing->message = message;
    outgoing->account = room->getAccount();
    sendRequest(room, outgoing, contentType, body, message->mMessageId);
}

void ChatEngine::sendComposing(const std::shared_ptr<ChatRoom> &room) {
    auto outgoing = std::make_shared<Outgoing>(weak_from_this());
    outgoing->account = room->getAccount();
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\">"
                             "<state>active</state><contenttype>text/plain</contenttype><refresh>60</refresh>"
                             "</isComposing>";
    sendRequest(room, outgoing, "application/im-iscomposing+xml", body, randomId());
}

void ChatEngine::sendRequest(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<Outgoing> &outgoing,
                             const std::string &contentType, const std::string &body, const std::string &messageId) {
    if (!d || !d->nua) {
        log::warning("Chat: the core is not running; message not sent");
        if (outgoing->message) setMessageState(outgoing->message, ChatMessage::State::NotDelivered);
        return;
    }
    auto account = outgoing->account.lock();
    outgoing->route = account && account->getParams() ? routeSetOf(*account->getParams()) : std::string();
    outgoing->to = room->getPeerAddress()->asString();
    outgoing->from = room->getLocalAddress()->asString();
    outgoing->target = room->getPeerAddress()->asStringUriOnly();
    outgoing->callId = messageId;
    outgoing->contentType = contentType;
    outgoing->body = body;
    if (!sendOn(*outgoing)) {
        if (outgoing->message) setMessageState(outgoing->message, ChatMessage::State::NotDelivered);
        return;
    }
    sending.push_back(outgoing);
}

bool ChatEngine::sendOn(Outgoing &outgoing, const std::string &authorization, bool proxy) {
    nua_handle_t *nh =
            nua_handle(d->nua, static_cast<HandleOwner *>(&outgoing), SIPTAG_TO_STR(outgoing.to.c_str()),
                       SIPTAG_FROM_STR(outgoing.from.c_str()), SIPTAG_CALL_ID_STR(outgoing.callId.c_str()), TAG_END());
    if (!nh) return false;
    if (outgoing.nh) {
        nua_handle_bind(outgoing.nh, nullptr);
        nua_handle_destroy(outgoing.nh);
    }
    outgoing.nh = nh;
    const bool withAuth = !authorization.empty();
    nua_message(nh, NUTAG_URL(URL_STRING_MAKE(outgoing.target.c_str())),
                SIPTAG_CONTENT_TYPE_STR(outgoing.contentType.c_str()), SIPTAG_PAYLOAD_STR(outgoing.body.c_str()),
                TAG_IF(!outgoing.route.empty(), NUTAG_INITIAL_ROUTE_STR(outgoing.route.c_str())),
                TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    return true;
}

void ChatEngine::onResponse(Outgoing *outgoing, int status, const char *phrase, const sip_s *sip) {
    auto it = std::find_if(sending.begin(), sending.end(), [outgoing](const auto &o) { return o.get() == outgoing; });
    if (it == sending.end() || status < 200) return;
    auto keep = *it;
    if (status == 401 || status == 407) {
        auto account = keep->account.lock();
        if (account && d) {
            const auto answer = d->authenticate(keep->auth, keep->nh, status, sip,
                                                account->getParams()->getIdentityAddress(), "MESSAGE", keep->target);
            if (answer.kind == Authenticator::Answer::Kind::Stack) return;
            if (answer.kind == Authenticator::Answer::Kind::Header && d->nua &&
                sendOn(*keep, answer.header, answer.proxy))
                return;
        }
    }
    sending.erase(it);
    if (keep->nh) nua_handle_destroy(keep->nh);
    keep->nh = nullptr;
    if (!keep->message) return;
    if (status < 300) {
        // A delivery or display notification may have come before the answer: never go back.
        const auto current = keep->message->getState();
        if (current != ChatMessage::State::DeliveredToUser && current != ChatMessage::State::Displayed)
            setMessageState(keep->message, ChatMessage::State::Delivered);
    } else {
        log::warning("Chat: message " + keep->message->getMessageId() + " not delivered: " + std::to_string(status) +
                     " " + (phrase ? phrase : ""));
        setMessageState(keep->message, ChatMessage::State::NotDelivered);
    }
}

int ChatEngine::onIncoming(nua_handle_s *nh, const sip_s *sip) {
    if (!d) return 480;
    if (!sip || !sip->sip_from || !sip->sip_to) return 400;
    char buffer[1024];
    url_e(buffer, sizeof buffer, sip->sip_from->a_url);
    auto peer = Address::parse(buffer);
    url_e(buffer, sizeof buffer, sip->sip_to->a_url);
    auto local = Address::parse(buffer);
    if (!peer || !local) {
        log::warning("Chat: a MESSAGE with unreadable addresses was refused");
        return 400;
    }
    if (sip->sip_from->a_display) peer->setDisplayName(unquote(sip->sip_from->a_display));
    std::string type = "text", subtype = "plain", parameters;
    if (sip->sip_content_type && sip->sip_content_type->c_type && sip->sip_content_type->c_subtype) {
        type = toLower(sip->sip_content_type->c_type);
        const auto slash = type.find('/');
        if (slash != std::string::npos) type = type.substr(0, slash);
        subtype = toLower(sip->sip_content_type->c_subtype);
        if (sip->sip_content_type->c_params)
            for (int i = 0; sip->sip_content_type->c_params[i]; ++i)
                parameters += std::string(parameters.empty() ? "" : ";") + sip->sip_content_type->c_params[i];
    }
    std::string body;
    if (sip->sip_payload && sip->sip_payload->pl_data) {
        if (sip->sip_payload->pl_len > MaxIncomingBody) {
            log::warning("Chat: an over-long MESSAGE body was refused");
            return 413;
        }
        body.assign(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
    }
    Cpim cpim;
    const bool wrapped = type == "message" && subtype == "cpim";
    if (wrapped) {
        if (!cpimRead(body, cpim)) {
            log::warning("Chat: a malformed CPIM message was refused");
            return 400;
        }
        const std::string full = cpim.contentType;
        const size_t semicolon = full.find(';');
        std::string mime = toLower(full.substr(0, semicolon));
        mime.erase(mime.find_last_not_of(" \t") + 1);
        const size_t slash = mime.find('/');
        if (slash == std::string::npos) return 415;
        type = mime.substr(0, slash);
        subtype = mime.substr(slash + 1);
        parameters = semicolon == std::string::npos ? std::string() : full.substr(semicolon + 1);
        parameters.erase(0, parameters.find_first_not_of(" \t"));
        body = cpim.body;
    }
    auto room = findRoom(local, peer);
    if (type == "application" && subtype == "im-iscomposing+xml") {
        if (!room) return 200;
        const bool composing = body.find("<state>active</state>") != std::string::npos;
        room->mRemoteComposing = composing;
        auto remote = room->getPeerAddress();
        d->post([room, remote, composing](const std::shared_ptr<Core> &) {
            for (const auto &l : room->listeners())
                l->onIsComposingReceived(room, remote, composing);
        });
        d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) { l.onIsComposingReceived(core, room); });
        return 200;
    }
    if (type == "message" && subtype == "imdn+xml") {
        // Only messages of the room with this peer can be acknowledged by it.
        if (!room) return 200;
        const ImdnNotice notice = readImdn(body);
        auto acknowledged = room->findMessage(notice.messageId);
        if (!acknowledged || !acknowledged->isOutgoing()) return 200;
        const auto state = notice.displayed   ? ChatMessage::State::Displayed
                           : notice.delivered ? ChatMessage::State::DeliveredToUser
                                              : ChatMessage::State::Idle;
        const auto current = acknowledged->getState();
        if (state == ChatMessage::State::Idle || current == ChatMessage::State::Displayed ||
            (state == ChatMessage::State::DeliveredToUser && current == ChatMessage::State::DeliveredToUser))
            return 200;
        setMessageState(acknowledged, state);
        return 200;
    }
    if (!room) room = addRoom(local, peer, {});
    auto message = std::make_shared<ChatMessage>(room, ChatMessage::Direction::Incoming);
    message->mMessageId = wrapped && !cpim.messageId.empty()           ? cpim.messageId
                          : sip->sip_call_id && sip->sip_call_id->i_id ? std::string(sip->sip_call_id->i_id)
                                                                       : randomId();
    if (auto existing = room->findMessage(message->mMessageId)) {
        log::debug("Chat: message " + message->mMessageId + " received again; ignored");
        return 200;
    }
    auto content = std::make_shared<Content>();
    content->setType(type);
    content->setSubtype(subtype);
    content->setParameters(parameters);
    content->setBody(body);
    if (subtype == "vnd.gsma.rcs-ft-http+xml") content->setFileTransfer(true);
    message->mContents.push_back(content);
    message->mState = ChatMessage::State::Delivered;
    room->mRemoteComposing = false;
    message->mDisplayRequested = wrapped && cpim.notifications.find("display") != std::string::npos;
    // Accepted (200) only once it is kept: a message that cannot be stored is refused, so that the sender knows.
    if (!storeMessage(*room, *message)) {
        log::error("Chat: a message from " + peer->asStringUriOnly() + " could not be stored; refused (500)");
        return 500;
    }
    addToHistory(*room, message);
    if (wrapped && cpim.notifications.find("positive-delivery") != std::string::npos)
        sendImdn(room, message, "delivered");
    (void)nh;
    d->post([room, message](const std::shared_ptr<Core> &) {
        const std::list<std::shared_ptr<ChatMessage>> messages{message};
        const std::list<std::shared_ptr<EventLog>> events{message->getEventLog()};
        for (const auto &l : room->listeners()) {
            l->onMessageReceived(room, message);
            l->onMessagesReceived(room, messages);
            l->onChatMessageReceived(room, message->getEventLog());
            l->onChatMessagesReceived(room, events);
            l->onNewEvent(room, message->getEventLog());
        }
    });
    d->notify([room, message](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onMessageReceived(core, room, message);
        l.onMessagesReceived(core, room, {message});
    });
    return 200;
}

bool ChatEngine::usesCpim(const ChatRoom &room) const {
    auto account = room.getAccount();
    return account && account->getParams() && account->getParams()->cpimInBasicChatRoomEnabled();
}

void ChatEngine::sendImdn(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                          const std::string &status) {
    if (!d || !d->nua) return;
    const time_t now = ::time(nullptr);
    const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\"><message-id>" +
            xml::escape(message->getMessageId()) + "</message-id><datetime>" + isoTime(now) + "</datetime>" +
            (status == "displayed" ? "<display-notification><status><displayed/></status></display-notification>"
                                   : "<delivery-notification><status><delivered/></status></delivery-notification>") +
            "</imdn>";
    const std::string id = randomId();
    const std::string body = cpimWrap(room->getLocalAddress()->asStringUriOnly(),
                                      room->getPeerAddress()->asStringUriOnly(), id, "", "message/imdn+xml", xml, now);
    auto outgoing = std::make_shared<Outgoing>(weak_from_this());
    outgoing->account = room->getAccount();
    sendRequest(room, outgoing, "message/cpim", body, id);
}

void ChatEngine::close() {
    for (const auto &outgoing : sending) {
        // A stack still running keeps the handle until it goes down: its events no longer reach the request.
        if (outgoing->nh && d && d->nua) nua_handle_bind(outgoing->nh, nullptr);
        outgoing->nh = nullptr; // destroyed with the stack
        if (outgoing->message) setMessageState(outgoing->message, ChatMessage::State::NotDelivered);
    }
    sending.clear();
}

// ------------------------------------------------------------------------------------------------------------
// Core::Private hooks

void Core::Private::openChat() {
    if (!chat) {
        chat = std::make_shared<ChatEngine>();
        chat->d = this;
    }
    if (!chat->loaded && db) chat->load();
}

void Core::Private::closeChat() {
    if (chat) chat->close();
}

void Core::Private::detachChat() {
    if (chat) {
        chat->close();
        chat->release();
        chat->d = nullptr;
    }
}

void ChatEngine::release() {
    // Rooms hold the engine and their history; messages and their history entries hold each other. The core is
    // going: rooms the application still holds keep their addresses, nothing else.
    for (const auto &room : rooms) {
        for (const auto &event : room->mHistory)
            if (auto message = event->getChatMessage()) message->mEventLog.reset();
        room->mHistory.clear();
        room->mEngine.reset();
    }
    rooms.clear();
}

void ChatEngine::Outgoing::onSipEvent(const SipEvent &e) {
    if (e.event != nua_r_message) return;
    if (auto chat = engine.lock()) chat->onResponse(this, e.status, e.phrase, e.sip);
}

void Core::Private::onIncomingMessage(nua_handle_s *nh, const sip_s *sip) {
    if (!chat) openChat();
    // The request is answered here (the stack leaves MESSAGE to us): 200 only once it is taken care of.
    const int answer = chat->onIncoming(nh, sip);
    nua_respond(nh, answer, sip_status_phrase(answer), NUTAG_WITH_THIS(nua), TAG_END());
    // The handle the stack made for the request is ours to release (after this callback).
    auto *stack = nua;
    post([stack, nh, this](const std::shared_ptr<Core> &) {
        if (nua == stack) nua_handle_destroy(nh);
    });
}

// ------------------------------------------------------------------------------------------------------------
// Core

std::shared_ptr<ConferenceParams> Core::createConferenceParams(const std::shared_ptr<Conference> &conference) {
    (void)conference; // conferences come later: their parameters would be copied here
    auto params = std::make_shared<ConferenceParams>();
    params->setAccount(getDefaultAccount());
    return params;
}

std::shared_ptr<ChatRoom> Core::createChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                               const std::list<std::shared_ptr<Address>> &participants) {
    if (!params || !params->chatEnabled() || !params->getChatParams()) {
        log::error("Chat: a chat room needs parameters with chat enabled");
        return nullptr;
    }
    if (params->isGroup() || params->getChatParams()->getBackend() != ChatRoom::Backend::Basic) {
        log::error("Chat: only one-to-one basic chat rooms are available");
        return nullptr;
    }
    if (participants.size() != 1 || !participants.front() || !participants.front()->isValid()) {
        log::error("Chat: a one-to-one chat room needs exactly one participant");
        return nullptr;
    }
    d->openChat();
    auto local = d->chat->localAddressOf(params->getAccount() ? params->getAccount() : getDefaultAccount());
    if (!local) return nullptr;
    if (auto existing = d->chat->findRoom(local, participants.front())) return existing;
    return d->chat->addRoom(local, participants.front(), params->getSubject());
}

std::shared_ptr<ChatRoom> Core::searchChatRoom(const std::shared_ptr<const ConferenceParams> &params,
                                               const std::shared_ptr<const Address> &localAddress,
                                               const std::shared_ptr<const Address> &remoteAddress,
                                               const std::list<std::shared_ptr<Address>> &participants) const {
    if (!d->chat) return nullptr;
    if (params && (params->isGroup() ||
                   (params->getChatParams() && params->getChatParams()->getBackend() != ChatRoom::Backend::Basic)))
        return nullptr;
    std::shared_ptr<const Address> peer = remoteAddress;
    if (!peer && participants.size() == 1) peer = participants.front();
    if (!peer) return nullptr;
    std::shared_ptr<const Address> local = localAddress;
    if (!local && params && params->getAccount()) local = d->chat->localAddressOf(params->getAccount());
    return d->chat->findRoom(local, peer);
}

std::list<std::shared_ptr<ChatRoom>> Core::getChatRooms() const {
    return d->chat ? d->chat->rooms : std::list<std::shared_ptr<ChatRoom>>{};
}

void Core::deleteChatRoom(const std::shared_ptr<ChatRoom> &room) {
    if (!room || !d->chat) return;
    auto &rooms = d->chat->rooms;
    if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) return;
    room->deleteHistory();
    d->chat->deleteRoom(*room);
    rooms.remove(room);
    room->mState = ChatRoom::State::Deleted;
    d->post([room](const std::shared_ptr<Core> &) {
        for (const auto &l : room->listeners())
            l->onStateChanged(room, ChatRoom::State::Deleted);
    });
    d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onChatRoomStateChanged(core, room, ChatRoom::State::Deleted);
    });
}

int Core::getUnreadChatMessageCount() const {
    int count = 0;
    for (const auto &room : getChatRooms())
        count += room->getUnreadMessagesCount();
    return count;
}

// ------------------------------------------------------------------------------------------------------------
// Account

std::list<std::shared_ptr<ChatRoom>> Account::getChatRooms() const {
    std::list<std::shared_ptr<ChatRoom>> out;
    auto core = getCore();
    if (!core || !mParams || !mParams->getIdentityAddress()) return out;
    for (const auto &room : core->getChatRooms())
        if (room->getLocalAddress()->weakEqual(mParams->getIdentityAddress())) out.push_back(room);
    return out;
}

int Account::getUnreadChatMessageCount() const {
    int count = 0;
    for (const auto &room : getChatRooms())
        count += room->getUnreadMessagesCount();
    return count;
}

// ------------------------------------------------------------------------------------------------------------
// C layer

struct CMessage {
    std::shared_ptr<ChatMessage> message;
    std::atomic<int> refs{1};
};

talvio_chat_room_t *toC(const std::shared_ptr<ChatRoom> &room) {
    return reinterpret_cast<talvio_chat_room_t *>(room.get());
}

std::shared_ptr<ChatMessage> fromC(talvio_chat_message_t *message) {
    return message ? reinterpret_cast<CMessage *>(message)->message : nullptr;
}

} // namespace talvio

using talvio::CMessage;

extern "C" {

talvio_chat_message_t *talvio_chat_room_create_message_2(talvio_chat_room_t *room, const char *message,
                                                         const char *external_body_url, int state, time_t time,
                                                         int is_read, int is_incoming) {
    if (!room || external_body_url) return nullptr;
    auto *cpp = reinterpret_cast<talvio::ChatRoom *>(room);
    std::shared_ptr<talvio::ChatRoom> shared;
    try {
        shared = cpp->shared_from_this();
    } catch (const std::bad_weak_ptr &) {
        return nullptr;
    }
    if (state < 0 || state > 10) return nullptr;
    auto chatMessage = std::make_shared<talvio::ChatMessage>(
            shared, is_incoming ? talvio::ChatMessage::Direction::Incoming : talvio::ChatMessage::Direction::Outgoing);
    if (message && *message) chatMessage->addUtf8TextContent(message);
    auto *out = new CMessage;
    out->message = chatMessage;
    talvio::ChatEngine::initMessage(*chatMessage, static_cast<talvio::ChatMessage::State>(state), time, is_read != 0);
    return reinterpret_cast<talvio_chat_message_t *>(out);
}

void talvio_chat_message_set_appdata(talvio_chat_message_t *message, const char *data) {
    if (auto m = talvio::fromC(message)) m->setAppdata(data ? data : "");
}

const char *talvio_chat_message_get_appdata(const talvio_chat_message_t *message) {
    if (!message) return nullptr;
    auto *m = reinterpret_cast<const CMessage *>(message);
    thread_local std::string text;
    text = m->message->getAppdata();
    return text.c_str();
}

void talvio_chat_message_set_to_be_stored(talvio_chat_message_t *message, int to_be_stored) {
    if (auto m = talvio::fromC(message)) m->setToBeStored(to_be_stored != 0);
}

unsigned int talvio_chat_message_store(talvio_chat_message_t *message) {
    auto m = talvio::fromC(message);
    return m ? static_cast<unsigned int>(m->store()) : 0;
}

talvio_chat_message_t *talvio_chat_message_ref(talvio_chat_message_t *message) {
    if (message) ++reinterpret_cast<CMessage *>(message)->refs;
    return message;
}

void talvio_chat_message_unref(talvio_chat_message_t *message) {
    if (!message) return;
    auto *m = reinterpret_cast<CMessage *>(message);
    if (--m->refs == 0) delete m;
}
}
