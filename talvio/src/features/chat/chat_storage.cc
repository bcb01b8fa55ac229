// Chat rooms, messages and contents in the core's SQLite database. Every value goes through bound parameters.
#include "features/chat/chat_private.hh"
#include "store/database.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <cstdint>
#include <map>

namespace talvio {

// The tables are made when the database opens.
bool ChatEngine::ensureSchema() { return d && d->db; }

void ChatEngine::load() {
    if (!ensureSchema()) return;
    loaded = true;
    // Only the rooms: their messages are read when asked for, a page at a time.
    {
        Statement q(d->db, "SELECT id, local_address, peer_address, subject, creation_time, last_update_time "
                           "FROM chat_room ORDER BY id");
        while (q.row()) {
            auto local = Address::parse(q.text(1));
            auto peer = Address::parse(q.text(2));
            if (!local || !peer) continue;
            if (findRoom(local, peer)) continue; // already in memory
            auto room = std::make_shared<ChatRoom>(shared_from_this(), local, peer);
            room->mStorageId = q.integer(0);
            room->mSubject = q.text(3);
            room->mCreationTime = static_cast<time_t>(q.integer(4));
            room->mLastUpdateTime = static_cast<time_t>(q.integer(5));
            room->mState = ChatRoom::State::Created;
            rooms.push_back(room);
        }
    }
    log::message("Chat: " + std::to_string(rooms.size()) + " chat rooms loaded");
}

bool ChatEngine::storeRoom(ChatRoom &room) {
    if (!d || !d->db || !ensureSchema()) return false;
    Statement q(d->db, "INSERT OR IGNORE INTO chat_room(local_address, peer_address, subject, creation_time, "
                       "last_update_time) VALUES (?1, ?2, ?3, ?4, ?5)");
    q.bind(1, room.mLocal->asStringUriOnly())
            .bind(2, room.mPeer->asStringUriOnly())
            .bind(3, room.mSubject)
            .bind(4, static_cast<int64_t>(room.mCreationTime))
            .bind(5, static_cast<int64_t>(room.mLastUpdateTime));
    if (!q.exec()) return false;
    Statement id(d->db, "SELECT id FROM chat_room WHERE local_address = ?1 AND peer_address = ?2");
    id.bind(1, room.mLocal->asStringUriOnly()).bind(2, room.mPeer->asStringUriOnly());
    if (!id.row()) return false;
    room.mStorageId = id.integer(0);
    return true;
}

void ChatEngine::updateRoom(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "UPDATE chat_room SET subject = ?1, last_update_time = ?2 WHERE id = ?3");
    q.bind(1, room.mSubject).bind(2, static_cast<int64_t>(room.mLastUpdateTime)).bind(3, room.mStorageId).exec();
}

void ChatEngine::deleteRoom(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "DELETE FROM chat_room WHERE id = ?1");
    q.bind(1, room.mStorageId).exec();
}

bool ChatEngine::storeMessage(ChatRoom &room, ChatMessage &message) {
    if (message.mStorageId) {
        updateMessage(message);
        return true;
    }
    if (!d || !d->db) return false;
    if (!room.mStorageId && !storeRoom(room)) return false;
    d->db.exec("BEGIN", "Chat storage");
    Statement q(d->db, "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, appdata) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    q.bind(1, room.mStorageId)
            .bind(2, message.mMessageId)
            .bind(3, int64_t(message.isOutgoing() ? 1 : 0))
            .bind(4, static_cast<int64_t>(message.mState))
            .bind(5, static_cast<int64_t>(message.mTime))
            .bind(6, int64_t(message.mRead ? 1 : 0))
            .bind(7, message.mAppdata);
    bool ok = q.exec();
    const int64_t row = ok ? d->db.lastInsertId() : 0;
    int position = 0;
    for (const auto &content : message.mContents) {
        if (!ok) break;
        Statement c(d->db, "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body, name, "
                           "size, file_path, file_transfer, file_duration) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
        c.bind(1, row)
                .bind(2, int64_t(position++))
                .bind(3, content->getType())
                .bind(4, content->getSubtype())
                .bind(5, content->getParameters())
                .bindBlob(6, content->getBody())
                .bind(7, content->getName())
                .bind(8, static_cast<int64_t>(content->getSize()))
                .bind(9, content->getFilePath())
                .bind(10, int64_t(content->isFileTransfer() ? 1 : 0))
                .bind(11, int64_t(content->getFileDuration()));
        ok = c.exec();
    }
    d->db.exec(ok ? "COMMIT" : "ROLLBACK", "Chat storage");
    if (ok) message.mStorageId = row;
    return ok;
}

void ChatEngine::updateMessage(const ChatMessage &message) {
    if (!d || !d->db || !message.mStorageId) return;
    Statement q(d->db, "UPDATE chat_message SET message_id = ?1, state = ?2, time = ?3, is_read = ?4, appdata = ?5 "
                       "WHERE id = ?6");
    q.bind(1, message.mMessageId)
            .bind(2, static_cast<int64_t>(message.mState))
            .bind(3, static_cast<int64_t>(message.mTime))
            .bind(4, int64_t(message.mRead ? 1 : 0))
            .bind(5, message.mAppdata)
            .bind(6, message.mStorageId)
            .exec();
}

void ChatEngine::deleteMessage(const ChatMessage &message) {
    if (!d || !d->db || !message.mStorageId) return;
    Statement q(d->db, "DELETE FROM chat_message WHERE id = ?1");
    q.bind(1, message.mStorageId).exec();
}

void ChatEngine::deleteHistory(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "DELETE FROM chat_message WHERE room_id = ?1");
    q.bind(1, room.mStorageId).exec();
}

bool ChatEngine::before(const EventLog &a, const EventLog &b) {
    if (a.getCreationTime() != b.getCreationTime()) return a.getCreationTime() < b.getCreationTime();
    auto rank = [](const EventLog &e) {
        const auto message = e.getChatMessage();
        return message && message->getStorageId() ? message->getStorageId() : INT64_MAX;
    };
    return rank(a) < rank(b);
}

bool ChatEngine::historyStored(const ChatRoom &room) const { return d && d->db && room.mStorageId; }

int ChatEngine::storedHistorySize(const ChatRoom &room, bool unreadOnly) {
    if (!historyStored(room)) return 0;
    Statement q(d->db, unreadOnly
                               ? "SELECT COUNT(*) FROM chat_message WHERE room_id = ?1 AND outgoing = 0 AND is_read = 0"
                               : "SELECT COUNT(*) FROM chat_message WHERE room_id = ?1");
    q.bind(1, room.mStorageId);
    return q.row() ? static_cast<int>(q.integer(0)) : 0;
}

std::vector<std::shared_ptr<EventLog>> ChatEngine::readHistory(const ChatRoom &room, int offset, int limit) {
    std::vector<std::shared_ptr<EventLog>> page;
    if (!historyStored(room)) return page;
    // The page is the newest rows after the offset; read newest first, returned oldest first.
    static const char *const Page = "SELECT id FROM chat_message WHERE room_id = ?1 ORDER BY time DESC, id DESC "
                                    "LIMIT ?2 OFFSET ?3";
    std::map<int64_t, std::shared_ptr<EventLog>> inMemory;
    for (const auto &event : room.mHistory)
        if (auto message = event->getChatMessage(); message && message->mStorageId)
            inMemory[message->mStorageId] = event;
    std::map<int64_t, std::shared_ptr<ChatMessage>> read;
    auto self = std::const_pointer_cast<ChatRoom>(room.shared_from_this());
    {
        Statement q(d->db,
                    (std::string("SELECT id, message_id, outgoing, state, time, is_read, appdata FROM chat_message "
                                 "WHERE id IN (") +
                     Page + ") ORDER BY time, id")
                            .c_str());
        q.bind(1, room.mStorageId).bind(2, int64_t(limit)).bind(3, int64_t(std::max(offset, 0)));
        while (q.row()) {
            const int64_t id = q.integer(0);
            if (auto known = inMemory.find(id); known != inMemory.end()) {
                page.push_back(known->second);
                continue;
            }
            auto message = std::make_shared<ChatMessage>(self, q.integer(2) ? ChatMessage::Direction::Outgoing
                                                                            : ChatMessage::Direction::Incoming);
            message->mStorageId = id;
            message->mMessageId = q.text(1);
            auto state = static_cast<ChatMessage::State>(q.integer(3));
            // A message that was on its way when the core stopped did not get an answer.
            if (state == ChatMessage::State::InProgress) state = ChatMessage::State::NotDelivered;
            message->mState = state;
            message->mTime = static_cast<time_t>(q.integer(4));
            message->mRead = q.integer(5) != 0;
            message->mAppdata = q.text(6);
            message->mEventLog =
                    std::make_shared<EventLog>(EventLog::Type::ConferenceChatMessage, message->mTime, message);
            page.push_back(message->mEventLog);
            read[id] = message;
        }
    }
    if (read.empty()) return page;
    Statement q(d->db, (std::string("SELECT message_row, type, subtype, parameters, body, name, size, file_path, "
                                    "file_transfer, file_duration FROM chat_content WHERE message_row IN (") +
                        Page + ") ORDER BY message_row, position")
                               .c_str());
    q.bind(1, room.mStorageId).bind(2, int64_t(limit)).bind(3, int64_t(std::max(offset, 0)));
    while (q.row()) {
        auto it = read.find(q.integer(0));
        if (it == read.end()) continue;
        auto content = std::make_shared<Content>();
        content->setType(q.text(1));
        content->setSubtype(q.text(2));
        content->setParameters(q.text(3));
        content->setBody(q.text(4));
        content->setName(q.text(5));
        content->setSize(static_cast<size_t>(q.integer(6)));
        content->setFilePath(q.text(7));
        content->setFileTransfer(q.integer(8) != 0);
        content->setFileDuration(static_cast<int>(q.integer(9)));
        it->second->mContents.push_back(content);
    }
    // Kept in memory in time order, so that the application keeps getting the same objects.
    for (const auto &[id, message] : read) {
        auto at = std::upper_bound(room.mHistory.begin(), room.mHistory.end(), message->mEventLog,
                                   [](const auto &a, const auto &b) { return before(*a, *b); });
        room.mHistory.insert(at, message->mEventLog);
    }
    return page;
}

void ChatEngine::loadHistory(const ChatRoom &room) {
    if (room.mHistoryLoaded) return;
    if (historyStored(room)) readHistory(room, 0, -1);
    room.mHistoryLoaded = true;
}

void ChatEngine::markRoomRead(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "UPDATE chat_message SET is_read = 1 WHERE room_id = ?1 AND outgoing = 0");
    q.bind(1, room.mStorageId).exec();
}

} // namespace talvio
