// Chat rooms, messages, notices, contents, reactions and delivery states in the core's SQLite database. Every value
// goes through bound parameters; the SQL texts are built from constants only.
#include "features/chat/chat_private.hh"
#include "store/database.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"
#include "talvio/participant.hh"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>

namespace talvio {

std::string placeholders(size_t n, int first) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += (i ? ",?" : "?") + std::to_string(first + static_cast<int>(i));
    return out;
}

std::string textCandidatesSql(int param) {
    return "SELECT c.message_row FROM chat_search s JOIN chat_content c ON c.id = s.rowid WHERE chat_search MATCH ?" +
           std::to_string(param) +
           " UNION SELECT message_row FROM chat_content WHERE instr(CAST(body AS BLOB), X'00') > 0";
}

namespace {

constexpr const char *MessageColumns =
        "id, message_id, outgoing, state, time, is_read, appdata, event_type, reply_to, forward_info, edited, "
        "retracted, ephemeral_lifetime, ephemeral_expire, display_pending, participant, notice_text, failure, "
        "failure_status, failure_phrase";
constexpr const char *ContentColumns = "message_row, type, subtype, parameters, body, name, size, file_path, "
                                       "file_transfer, file_duration, file_url, file_until, id";

void bindContent(Statement &c, int64_t row, int position, const Content &content) {
    c.bind(1, row)
            .bind(2, int64_t(position))
            .bind(3, content.getType())
            .bind(4, content.getSubtype())
            .bind(5, content.getParameters())
            .bindBlob(6, content.getBody())
            .bind(7, content.getName())
            .bind(8, static_cast<int64_t>(content.getFileSize()))
            .bind(9, content.getFilePath())
            .bind(10, int64_t(content.isFileTransfer() ? 1 : 0))
            .bind(11, int64_t(content.getFileDuration()));
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Rooms

void ChatEngine::load() {
    if (!d || !d->db) return;
    loaded = true;
    // Only the rooms: their messages are read when asked for, a page at a time.
    {
        Statement q(d->db, "SELECT id, local_address, peer_address, subject, creation_time, last_update_time, muted, "
                           "ephemeral, ephemeral_lifetime, ephemeral_not_read, backend, is_group, state, me_admin "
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
            room->mMuted = q.integer(6) != 0;
            room->mEphemeral = q.integer(7) != 0;
            room->mEphemeralLifetime = static_cast<long>(q.integer(8));
            room->mEphemeralNotReadLifetime = static_cast<long>(q.integer(9));
            room->mState = ChatRoom::State::Created;
            if (q.integer(10) == static_cast<int64_t>(ChatRoom::Backend::Server)) {
                room->mBackend = ChatRoom::Backend::Server;
                room->mGroup = q.integer(11) != 0;
                // A room that was left stays left; one that was still being made is made again by its conference.
                room->mState = q.integer(12) == static_cast<int64_t>(ChatRoom::State::Terminated)
                                       ? ChatRoom::State::Terminated
                                       : ChatRoom::State::Created;
                room->mSelf = std::make_shared<Participant>(room->mLocal, q.integer(13) != 0, room->mCreationTime);
            }
            rooms.push_back(room);
        }
    }
    // The members of the rooms of conference servers.
    {
        std::map<int64_t, std::shared_ptr<ChatRoom>> byId;
        for (const auto &room : rooms)
            if (room->mBackend == ChatRoom::Backend::Server && room->mStorageId) byId[room->mStorageId] = room;
        Statement q(d->db, "SELECT room_id, address, admin, creation_time FROM chat_room_participant ORDER BY rowid");
        while (!byId.empty() && q.row()) {
            auto room = byId.find(q.integer(0));
            auto address = Address::parse(q.text(1));
            if (room == byId.end() || !address) continue;
            room->second->mMembers.push_back(
                    std::make_shared<Participant>(address, q.integer(2) != 0, static_cast<time_t>(q.integer(3))));
        }
    }
    // Ephemeral messages whose time came while the core was stopped go at the next iterate.
    Statement next(d->db, "SELECT MIN(ephemeral_expire) FROM chat_message WHERE ephemeral_expire > 0");
    if (next.row() && next.integer(0) > 0 && (nextExpiry == 0 || next.integer(0) < nextExpiry))
        nextExpiry = static_cast<time_t>(next.integer(0));
    log::message("Chat: " + std::to_string(rooms.size()) + " chat rooms loaded");
}

bool ChatEngine::storeRoom(ChatRoom &room) {
    if (!d || !d->db) return false;
    if (!room.mPeer) return false; // a room of a conference server has no address yet
    Statement q(d->db, "INSERT OR IGNORE INTO chat_room(local_address, peer_address, subject, creation_time, "
                       "last_update_time, muted, ephemeral, ephemeral_lifetime, ephemeral_not_read, backend, is_group, "
                       "state, me_admin) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    q.bind(1, room.mLocal->asStringUriOnly())
            .bind(2, room.mPeer->asStringUriOnly())
            .bind(3, room.mSubject)
            .bind(4, static_cast<int64_t>(room.mCreationTime))
            .bind(5, static_cast<int64_t>(room.mLastUpdateTime))
            .bind(6, int64_t(room.mMuted ? 1 : 0))
            .bind(7, int64_t(room.mEphemeral ? 1 : 0))
            .bind(8, int64_t(room.mEphemeralLifetime))
            .bind(9, int64_t(room.mEphemeralNotReadLifetime))
            .bind(10, static_cast<int64_t>(room.mBackend))
            .bind(11, int64_t(room.mGroup ? 1 : 0))
            .bind(12, static_cast<int64_t>(room.mState))
            .bind(13, int64_t(room.mSelf && room.mSelf->isAdmin() ? 1 : 0));
    if (!q.exec()) return false;
    Statement id(d->db, "SELECT id FROM chat_room WHERE local_address = ?1 AND peer_address = ?2");
    id.bind(1, room.mLocal->asStringUriOnly()).bind(2, room.mPeer->asStringUriOnly());
    if (!id.row()) return false;
    room.mStorageId = id.integer(0);
    return true;
}

void ChatEngine::updateRoom(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "UPDATE chat_room SET subject = ?1, last_update_time = ?2, muted = ?3, ephemeral = ?4, "
                       "ephemeral_lifetime = ?5, ephemeral_not_read = ?6, is_group = ?8, state = ?9, me_admin = ?10 "
                       "WHERE id = ?7");
    q.bind(1, room.mSubject)
            .bind(2, static_cast<int64_t>(room.mLastUpdateTime))
            .bind(3, int64_t(room.mMuted ? 1 : 0))
            .bind(4, int64_t(room.mEphemeral ? 1 : 0))
            .bind(5, int64_t(room.mEphemeralLifetime))
            .bind(6, int64_t(room.mEphemeralNotReadLifetime))
            .bind(7, room.mStorageId)
            .bind(8, int64_t(room.mGroup ? 1 : 0))
            .bind(9, static_cast<int64_t>(room.mState))
            .bind(10, int64_t(room.mSelf && room.mSelf->isAdmin() ? 1 : 0))
            .exec();
}

void ChatEngine::storeParticipants(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    d->db.exec("BEGIN", "Chat storage");
    Statement del(d->db, "DELETE FROM chat_room_participant WHERE room_id = ?1");
    bool ok = del.bind(1, room.mStorageId).exec();
    for (const auto &p : room.mMembers) {
        if (!ok) break;
        Statement ins(d->db, "INSERT OR REPLACE INTO chat_room_participant(room_id, address, admin, creation_time) "
                             "VALUES (?1, ?2, ?3, ?4)");
        ok = ins.bind(1, room.mStorageId)
                     .bind(2, p->getAddress()->asString())
                     .bind(3, int64_t(p->isAdmin() ? 1 : 0))
                     .bind(4, static_cast<int64_t>(p->getCreationTime()))
                     .exec();
    }
    d->db.exec(ok ? "COMMIT" : "ROLLBACK", "Chat storage");
}

void ChatEngine::deleteRoom(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    Statement q(d->db, "DELETE FROM chat_room WHERE id = ?1");
    q.bind(1, room.mStorageId).exec();
}

// ------------------------------------------------------------------------------------------------------------
// Messages and notices

bool ChatEngine::storeMessage(ChatRoom &room, ChatMessage &message) {
    if (message.mStorageId) {
        updateMessage(message);
        return true;
    }
    if (!d || !d->db) return false;
    if (!room.mStorageId && !storeRoom(room)) return false;
    d->db.exec("BEGIN", "Chat storage");
    Statement q(d->db,
                "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, appdata, event_type, "
                "reply_to, forward_info, edited, retracted, ephemeral_lifetime, ephemeral_expire, display_pending, "
                "participant, failure, failure_status, failure_phrase) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 5, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    q.bind(1, room.mStorageId)
            .bind(2, message.mMessageId)
            .bind(3, int64_t(message.isOutgoing() ? 1 : 0))
            .bind(4, static_cast<int64_t>(message.mState))
            .bind(5, static_cast<int64_t>(message.mTime))
            .bind(6, int64_t(message.mRead ? 1 : 0))
            .bind(7, message.mAppdata)
            .bind(8, message.mReplyToId)
            .bind(9, message.mForwardInfo)
            .bind(10, int64_t(message.mEdited ? 1 : 0))
            .bind(11, int64_t(message.mRetracted ? 1 : 0))
            .bind(12, int64_t(message.mEphemeralLifetime))
            .bind(13, static_cast<int64_t>(message.mEphemeralExpireTime))
            .bind(14, int64_t(message.mDisplayRequested ? 1 : 0))
            .bind(15, message.mSender ? message.mSender->asStringUriOnly() : std::string())
            .bind(16, static_cast<int64_t>(message.mFailure))
            .bind(17, int64_t(message.mFailureStatus))
            .bind(18, message.mFailurePhrase);
    bool ok = q.exec();
    const int64_t row = ok ? d->db.lastInsertId() : 0;
    int position = 0;
    std::vector<std::pair<Content *, int64_t>> rows;
    for (const auto &content : message.mContents) {
        if (!ok) break;
        Statement c(d->db, "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body, name, "
                           "size, file_path, file_transfer, file_duration, file_url, file_until) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        bindContent(c, row, position++, *content);
        c.bind(12, content->mFileUrl).bind(13, static_cast<int64_t>(content->mFileValidUntil));
        ok = c.exec();
        if (ok) rows.emplace_back(content.get(), d->db.lastInsertId());
    }
    // Delivery states recorded before the message was stored.
    for (const auto &entry : message.mImdn) {
        if (!ok) break;
        Statement i(d->db, "INSERT OR REPLACE INTO chat_imdn(message_row, participant, state, time) "
                           "VALUES (?1, ?2, ?3, ?4)");
        ok = i.bind(1, row)
                     .bind(2, entry.participant ? entry.participant->asStringUriOnly() : std::string())
                     .bind(3, static_cast<int64_t>(entry.state))
                     .bind(4, static_cast<int64_t>(entry.time))
                     .exec();
    }
    d->db.exec(ok ? "COMMIT" : "ROLLBACK", "Chat storage");
    if (!ok) return false;
    message.mStorageId = row;
    for (const auto &[content, id] : rows)
        content->mStorageId = id;
    return true;
}

void ChatEngine::updateMessage(const ChatMessage &message) {
    if (!d || !d->db || !message.mStorageId) return;
    Statement q(d->db, "UPDATE chat_message SET message_id = ?1, state = ?2, time = ?3, is_read = ?4, appdata = ?5, "
                       "edited = ?6, retracted = ?7, ephemeral_lifetime = ?8, ephemeral_expire = ?9, "
                       "display_pending = ?10, failure = ?12, failure_status = ?13, failure_phrase = ?14 "
                       "WHERE id = ?11");
    q.bind(1, message.mMessageId)
            .bind(2, static_cast<int64_t>(message.mState))
            .bind(3, static_cast<int64_t>(message.mTime))
            .bind(4, int64_t(message.mRead ? 1 : 0))
            .bind(5, message.mAppdata)
            .bind(6, int64_t(message.mEdited ? 1 : 0))
            .bind(7, int64_t(message.mRetracted ? 1 : 0))
            .bind(8, int64_t(message.mEphemeralLifetime))
            .bind(9, static_cast<int64_t>(message.mEphemeralExpireTime))
            .bind(10, int64_t(message.mDisplayRequested ? 1 : 0))
            .bind(11, message.mStorageId)
            .bind(12, static_cast<int64_t>(message.mFailure))
            .bind(13, int64_t(message.mFailureStatus))
            .bind(14, message.mFailurePhrase)
            .exec();
}

bool ChatEngine::replaceContents(ChatMessage &message) {
    if (!d || !d->db || !message.mStorageId) return true; // nothing stored: nothing to write
    d->db.exec("BEGIN", "Chat storage");
    Statement del(d->db, "DELETE FROM chat_content WHERE message_row = ?1");
    bool ok = del.bind(1, message.mStorageId).exec();
    int position = 0;
    for (const auto &content : message.mContents) {
        if (!ok) break;
        Statement c(d->db, "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body, name, "
                           "size, file_path, file_transfer, file_duration, file_url, file_until) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        bindContent(c, message.mStorageId, position++, *content);
        c.bind(12, content->mFileUrl).bind(13, static_cast<int64_t>(content->mFileValidUntil));
        ok = c.exec();
        if (ok) content->mStorageId = d->db.lastInsertId();
    }
    if (ok) {
        updateMessage(message);
    }
    d->db.exec(ok ? "COMMIT" : "ROLLBACK", "Chat storage");
    return ok;
}

void ChatEngine::updateContent(const Content &content) {
    if (!d || !d->db || !content.mStorageId) return;
    Statement q(d->db, "UPDATE chat_content SET type = ?1, subtype = ?2, parameters = ?3, name = ?4, size = ?5, "
                       "file_path = ?6, file_transfer = ?7, file_duration = ?8, file_url = ?9, file_until = ?10 "
                       "WHERE id = ?11");
    q.bind(1, content.getType())
            .bind(2, content.getSubtype())
            .bind(3, content.getParameters())
            .bind(4, content.getName())
            .bind(5, static_cast<int64_t>(content.getFileSize()))
            .bind(6, content.getFilePath())
            .bind(7, int64_t(content.isFileTransfer() ? 1 : 0))
            .bind(8, int64_t(content.getFileDuration()))
            .bind(9, content.mFileUrl)
            .bind(10, static_cast<int64_t>(content.mFileValidUntil))
            .bind(11, content.mStorageId)
            .exec();
}

bool ChatEngine::storeNotice(ChatRoom &room, EventLog &event) {
    if (!d || !d->db) return false;
    if (!room.mStorageId && !storeRoom(room)) return false;
    Statement q(d->db, "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, event_type, "
                       "ephemeral_lifetime, participant, notice_text) VALUES (?1, '', 0, 0, ?2, 1, ?3, ?4, ?5, ?6)");
    q.bind(1, room.mStorageId)
            .bind(2, static_cast<int64_t>(event.mCreationTime))
            .bind(3, static_cast<int64_t>(event.mType))
            .bind(4, int64_t(event.mEphemeralLifetime))
            .bind(5, event.mParticipant ? event.mParticipant->asStringUriOnly() : std::string())
            .bind(6, event.mSubject);
    if (!q.exec()) return false;
    event.mStorageId = d->db.lastInsertId();
    return true;
}

void ChatEngine::deleteRow(int64_t row) {
    if (!d || !d->db || !row) return;
    Statement q(d->db, "DELETE FROM chat_message WHERE id = ?1");
    q.bind(1, row).exec();
}

void ChatEngine::deleteHistory(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    if (d->chatMessageFilesDeletion) {
        std::vector<std::string> paths;
        Statement files(d->db, "SELECT c.file_path FROM chat_content c JOIN chat_message m ON c.message_row = m.id "
                               "WHERE m.room_id = ?1 AND m.outgoing = 0 AND c.file_path != ''");
        files.bind(1, room.mStorageId);
        while (files.row())
            paths.push_back(files.text(0));
        deleteFilesOf(paths);
    }
    Statement q(d->db, "DELETE FROM chat_message WHERE room_id = ?1");
    q.bind(1, room.mStorageId).exec();
}

void ChatEngine::deleteFilesOf(const std::vector<std::string> &paths) const {
    if (!d || !d->chatMessageFilesDeletion || paths.empty()) return;
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    for (const auto &folder : d->chatMessageFilesDirectories) {
        std::error_code ec;
        if (folder.empty()) continue;
        const auto canonical = fs::weakly_canonical(folder, ec);
        if (!ec) folders.push_back(canonical);
    }
    for (const auto &path : paths) {
        std::error_code ec;
        const auto file = fs::weakly_canonical(path, ec);
        if (ec || !fs::is_regular_file(fs::symlink_status(file, ec))) continue;
        // Only files the chat wrote into its folders: never a file the user sent from elsewhere.
        const bool inside = std::any_of(folders.begin(), folders.end(), [&](const fs::path &folder) {
            const auto relative = file.lexically_relative(folder);
            return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
        });
        if (inside && fs::remove(file, ec)) log::message("Chat: removed the file " + file.string());
    }
}

// ------------------------------------------------------------------------------------------------------------
// Reactions and delivery states

void ChatEngine::loadDetails(const ChatMessage &message) const {
    if (message.mDetailsLoaded) return;
    message.mDetailsLoaded = true;
    if (!d || !d->db || !message.mStorageId) return;
    auto self = std::const_pointer_cast<ChatMessage>(message.shared_from_this());
    {
        Statement q(d->db, "SELECT sender, body, time FROM chat_reaction WHERE message_row = ?1 ORDER BY time, rowid");
        q.bind(1, message.mStorageId);
        while (q.row())
            if (auto sender = Address::parse(q.text(0)))
                message.mReactions.push_back(std::make_shared<ChatMessageReaction>(self, q.text(1), sender,
                                                                                   static_cast<time_t>(q.integer(2))));
    }
    Statement q(d->db, "SELECT participant, state, time FROM chat_imdn WHERE message_row = ?1 ORDER BY rowid");
    q.bind(1, message.mStorageId);
    while (q.row()) {
        const int64_t state = q.integer(1);
        if (state < 0 || state > 10) continue;
        if (auto participant = Address::parse(q.text(0)))
            message.mImdn.push_back(
                    {participant, static_cast<ChatMessage::State>(state), static_cast<time_t>(q.integer(2))});
    }
}

void ChatEngine::storeImdn(const ChatMessage &message, const ChatMessage::ImdnEntry &entry) {
    if (!d || !d->db || !message.mStorageId || !entry.participant) return;
    Statement q(d->db,
                "INSERT OR REPLACE INTO chat_imdn(message_row, participant, state, time) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, message.mStorageId)
            .bind(2, entry.participant->asStringUriOnly())
            .bind(3, static_cast<int64_t>(entry.state))
            .bind(4, static_cast<int64_t>(entry.time))
            .exec();
}

void ChatEngine::storeReaction(const ChatMessage &message, const ChatMessageReaction &reaction) {
    if (!d || !d->db || !message.mStorageId || !reaction.getFromAddress()) return;
    Statement q(d->db, "INSERT OR REPLACE INTO chat_reaction(message_row, sender, body, time) VALUES (?1, ?2, ?3, ?4)");
    q.bind(1, message.mStorageId)
            .bind(2, reaction.getFromAddress()->asStringUriOnly())
            .bind(3, reaction.getBody())
            .bind(4, static_cast<int64_t>(reaction.getTime()))
            .exec();
}

void ChatEngine::deleteReaction(const ChatMessage &message, const std::string &sender) {
    if (!d || !d->db || !message.mStorageId) return;
    Statement q(d->db, "DELETE FROM chat_reaction WHERE message_row = ?1 AND sender = ?2");
    q.bind(1, message.mStorageId).bind(2, sender).exec();
}

// ------------------------------------------------------------------------------------------------------------
// Reading the history

bool ChatEngine::historyStored(const ChatRoom &room) const { return d && d->db && room.mStorageId; }

bool ChatEngine::textIndexed() const { return d && d->db.hasTextIndex(); }

bool ChatEngine::textMatchRows(const ChatRoom &room, const std::string &phrase, const std::string &condition,
                               const std::function<void(Statement &)> &bind, bool newestFirst,
                               std::vector<int64_t> &rows) {
    rows.clear();
    if (!historyStored(room) || !textIndexed()) return true;
    // Up to this many texts that hold the phrase (in every room) are each looked up and sorted by time: a few
    // milliseconds. Beyond, the rows of the room are read in order until one holds it.
    constexpr int64_t FewMatches = 2000;
    {
        Statement count(d->db, "SELECT COUNT(*) FROM (SELECT 1 FROM chat_search WHERE chat_search MATCH ?1 LIMIT ?2)",
                        "Chat search");
        count.bind(1, phrase).bind(2, FewMatches + 1);
        if (!count.row()) return true;
        if (count.integer(0) > FewMatches) return false;
    }
    const std::string order = newestFirst ? " ORDER BY m.time DESC, m.id DESC" : " ORDER BY m.time, m.id";
    // The candidates first, each message then looked up by its row (CROSS JOIN keeps that order).
    const std::string sql = "SELECT m.id FROM (" + textCandidatesSql(1) +
                            ") t CROSS JOIN chat_message m ON m.id = t.message_row WHERE m.room_id = ?2 AND "
                            "m.event_type = 5 AND m.retracted = 0" +
                            (condition.empty() ? std::string() : " AND " + condition) + order;
    Statement q(d->db, sql.c_str(), "Chat search");
    q.bind(1, phrase).bind(2, room.mStorageId);
    if (bind) bind(q);
    while (q.row())
        rows.push_back(q.integer(0));
    return true;
}

std::vector<std::shared_ptr<EventLog>> ChatEngine::readRows(const ChatRoom &room, const std::string &condition,
                                                            const std::function<void(Statement &)> &bind,
                                                            bool newestFirst, int limit, int offset) {
    std::vector<std::shared_ptr<EventLog>> page;
    if (!historyStored(room)) return page;
    const std::string order = newestFirst ? " ORDER BY time DESC, id DESC" : " ORDER BY time, id";
    const std::string sql = std::string("SELECT ") + MessageColumns + " FROM chat_message WHERE room_id = ?1 AND (" +
                            (condition.empty() ? "1" : condition) + ")" + order + " LIMIT ?2 OFFSET ?3";
    auto self = std::const_pointer_cast<ChatRoom>(room.shared_from_this());
    std::map<int64_t, std::shared_ptr<ChatMessage>> read;
    {
        Statement q(d->db, sql.c_str(), "Chat storage");
        q.bind(1, room.mStorageId).bind(2, int64_t(limit)).bind(3, int64_t(std::max(offset, 0)));
        if (bind) bind(q);
        while (q.row()) {
            const int64_t id = q.integer(0);
            if (auto known = room.mByRow.find(id); known != room.mByRow.end()) {
                page.push_back(known->second);
                continue;
            }
            const auto type = static_cast<EventLog::Type>(q.integer(7));
            if (type != EventLog::Type::ConferenceChatMessage) {
                auto notice = std::make_shared<EventLog>(type, static_cast<time_t>(q.integer(4)),
                                                         static_cast<long>(q.integer(12)));
                notice->mStorageId = id;
                notice->mParticipant = Address::parse(q.text(15));
                notice->mSubject = q.text(16);
                page.push_back(notice);
                continue;
            }
            const bool outgoing = q.integer(2) != 0;
            auto message = std::make_shared<ChatMessage>(self, outgoing ? ChatMessage::Direction::Outgoing
                                                                        : ChatMessage::Direction::Incoming);
            message->mStorageId = id;
            message->mMessageId = q.text(1);
            int64_t stateValue = q.integer(3);
            auto state = stateValue < 0 || stateValue > 10 ? ChatMessage::State::NotDelivered
                                                           : static_cast<ChatMessage::State>(stateValue);
            // What was on its way when the core stopped did not get there.
            using S = ChatMessage::State;
            const int64_t failure = q.integer(17);
            if (failure > 0 && failure <= static_cast<int64_t>(ChatMessage::Failure::NotSent))
                setFailure(*message, static_cast<ChatMessage::Failure>(failure), static_cast<int>(q.integer(18)),
                           q.text(19));
            if (outgoing && (state == S::InProgress || state == S::FileTransferInProgress ||
                             state == S::FileTransferCancelling || state == S::Idle)) {
                // No answer came before the core stopped.
                if (state == S::InProgress && message->mFailure == ChatMessage::Failure::None)
                    setFailure(*message, ChatMessage::Failure::NoAnswer);
                state = S::NotDelivered;
            }
            if (!outgoing && (state == S::FileTransferInProgress || state == S::FileTransferCancelling))
                state = S::FileTransferError;
            message->mState = state;
            message->mTime = static_cast<time_t>(q.integer(4));
            message->mRead = q.integer(5) != 0;
            message->mAppdata = q.text(6);
            message->mReplyToId = q.text(8);
            message->mForwardInfo = q.text(9);
            message->mEdited = q.integer(10) != 0;
            message->mRetracted = q.integer(11) != 0;
            message->mEphemeralLifetime = static_cast<long>(q.integer(12));
            message->mEphemeralExpireTime = static_cast<time_t>(q.integer(13));
            message->mDisplayRequested = q.integer(14) != 0;
            if (!outgoing) message->mSender = Address::parse(q.text(15));
            message->mDetailsLoaded = false; // its reactions and delivery states are read when asked for
            message->mEventLog =
                    std::make_shared<EventLog>(EventLog::Type::ConferenceChatMessage, message->mTime, message);
            page.push_back(message->mEventLog);
            read[id] = message;
        }
    }
    // Contents of the messages read now, a chunk of rows at a time.
    std::vector<int64_t> ids;
    for (const auto &[id, message] : read)
        ids.push_back(id);
    for (size_t at = 0; at < ids.size(); at += 500) {
        const size_t n = std::min<size_t>(500, ids.size() - at);
        const std::string contents = std::string("SELECT ") + ContentColumns +
                                     " FROM chat_content WHERE message_row IN (" + placeholders(n, 1) +
                                     ") ORDER BY message_row, position";
        Statement q(d->db, contents.c_str(), "Chat storage");
        for (size_t i = 0; i < n; ++i)
            q.bind(static_cast<int>(i + 1), ids[at + i]);
        while (q.row()) {
            auto it = read.find(q.integer(0));
            if (it == read.end()) continue;
            auto content = std::make_shared<Content>();
            content->setType(q.text(1));
            content->setSubtype(q.text(2));
            content->setParameters(q.text(3));
            content->setBody(q.text(4));
            content->setName(q.text(5));
            content->setSize(static_cast<size_t>(std::max<int64_t>(0, q.integer(6))));
            content->setFilePath(q.text(7));
            content->setFileTransfer(q.integer(8) != 0);
            content->setFileDuration(static_cast<int>(q.integer(9)));
            content->mFileUrl = q.text(10);
            content->mFileValidUntil = static_cast<time_t>(q.integer(11));
            content->mStorageId = q.integer(12);
            it->second->mContents.push_back(content);
        }
    }
    // Kept in memory, so that the application keeps getting the same objects: the new entries are merged into the
    // room's memory in one pass.
    std::vector<std::shared_ptr<EventLog>> fresh;
    for (const auto &event : page)
        if (!room.mByRow.count(rowOf(*event))) {
            fresh.push_back(event);
            room.mByRow[rowOf(*event)] = event;
        }
    if (!fresh.empty()) {
        std::sort(fresh.begin(), fresh.end(), [](const auto &a, const auto &b) { return before(*a, *b); });
        std::vector<std::shared_ptr<EventLog>> merged;
        merged.reserve(room.mHistory.size() + fresh.size());
        std::merge(room.mHistory.begin(), room.mHistory.end(), fresh.begin(), fresh.end(), std::back_inserter(merged),
                   [](const auto &a, const auto &b) { return before(*a, *b); });
        room.mHistory.swap(merged);
    }
    if (newestFirst) std::reverse(page.begin(), page.end());
    return page;
}

int ChatEngine::storedHistorySize(const ChatRoom &room, unsigned int filters, bool unreadOnly) {
    if (!historyStored(room)) return 0;
    std::string sql = "SELECT COUNT(*) FROM chat_message WHERE room_id = ?1";
    if (unreadOnly) {
        sql += " AND outgoing = 0 AND is_read = 0 AND event_type = 5";
    } else if (const std::string filter = filterSql(filters); !filter.empty()) {
        if (filter == "0") return 0;
        sql += " AND " + filter;
    }
    Statement q(d->db, sql.c_str(), "Chat storage");
    q.bind(1, room.mStorageId);
    return q.row() ? static_cast<int>(q.integer(0)) : 0;
}

void ChatEngine::loadHistory(const ChatRoom &room) {
    if (room.mHistoryLoaded) return;
    if (historyStored(room)) readRows(room, {}, {}, false, -1);
    room.mHistoryLoaded = true;
}

std::shared_ptr<ChatMessage> ChatEngine::findMessage(const ChatRoom &room, const std::string &messageId) {
    if (messageId.empty()) return nullptr;
    for (const auto &event : room.mHistory)
        if (auto message = event->getChatMessage(); message && message->getMessageId() == messageId) return message;
    if (!historyStored(room) || room.mHistoryLoaded) return nullptr;
    const auto found = readRows(
            room, "message_id = ?4 AND event_type = 5", [&](Statement &q) { q.bind(4, messageId); }, true, 1);
    return found.empty() ? nullptr : found.front()->getChatMessage();
}

bool ChatEngine::holdsAppdataPrefix(const std::list<std::shared_ptr<ChatRoom>> &rooms, const std::string &prefix) {
    if (prefix.empty()) return false;
    const auto mask = static_cast<unsigned int>(ChatRoom::HistoryFilter::ChatMessage);
    std::vector<int64_t> stored;
    for (const auto &room : rooms) {
        if (!room) continue;
        // What memory holds and the database does not: all of a room without storage, the unstored entries else.
        const auto loose = historyStored(*room) ? unstored(*room, mask) : room->mHistory;
        for (const auto &event : loose)
            if (auto message = event->getChatMessage(); message && message->getAppdata().rfind(prefix, 0) == 0)
                return true;
        if (historyStored(*room)) stored.push_back(room->mStorageId);
    }
    // The rooms' ids go as bound parameters, within SQLite's oldest limit of parameters a statement.
    constexpr size_t RoomsPerQuery = 900;
    for (size_t first = 0; first < stored.size(); first += RoomsPerQuery) {
        const size_t count = std::min(RoomsPerQuery, stored.size() - first);
        const std::string sql = "SELECT 1 FROM chat_message WHERE event_type = 5 AND instr(appdata, ?1) = 1 AND "
                                "room_id IN (" +
                                placeholders(count, 2) + ") LIMIT 1";
        Statement q(d->db, sql.c_str(), "Chat storage");
        q.bind(1, prefix);
        for (size_t i = 0; i < count; ++i)
            q.bind(static_cast<int>(i) + 2, stored[first + i]);
        if (q.row()) return true;
    }
    return false;
}

void ChatEngine::markRoomRead(const ChatRoom &room) {
    if (!d || !d->db || !room.mStorageId) return;
    const time_t now = ::time(nullptr);
    d->db.exec("BEGIN", "Chat storage");
    // Reading starts the timers of the ephemeral messages.
    Statement timers(d->db, "UPDATE chat_message SET ephemeral_expire = ?2 + ephemeral_lifetime WHERE room_id = ?1 "
                            "AND outgoing = 0 AND is_read = 0 AND ephemeral_lifetime > 0 AND "
                            "(ephemeral_expire = 0 OR ephemeral_expire > ?2 + ephemeral_lifetime)");
    timers.bind(1, room.mStorageId).bind(2, static_cast<int64_t>(now)).exec();
    Statement q(d->db, "UPDATE chat_message SET is_read = 1, display_pending = 0 WHERE room_id = ?1 AND outgoing = 0 "
                       "AND is_read = 0");
    q.bind(1, room.mStorageId).exec();
    d->db.exec("COMMIT", "Chat storage");
    Statement next(d->db, "SELECT MIN(ephemeral_expire) FROM chat_message WHERE room_id = ?1 AND ephemeral_expire > 0");
    next.bind(1, room.mStorageId);
    if (next.row() && next.integer(0) > 0 && (nextExpiry == 0 || next.integer(0) < nextExpiry))
        nextExpiry = static_cast<time_t>(next.integer(0));
}

std::vector<std::shared_ptr<ChatMessage>> ChatEngine::unreadWithDisplayRequest(const ChatRoom &room) {
    std::vector<std::shared_ptr<ChatMessage>> out;
    if (historyStored(room) && !room.mHistoryLoaded)
        readRows(room, "outgoing = 0 AND is_read = 0 AND display_pending = 1 AND event_type = 5", {}, false, -1);
    for (const auto &event : room.mHistory)
        if (auto message = event->getChatMessage();
            message && !message->isOutgoing() && !message->isRead() && message->mDisplayRequested)
            out.push_back(message);
    return out;
}

} // namespace talvio
