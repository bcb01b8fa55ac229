// Messages built from an earlier message of a room (forwards, replies, edits, voice recordings), the changes made to
// earlier messages (edits, retractions, reactions) and the timers of ephemeral messages.
#include "features/chat/chat_private.hh"
#include "store/database.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"
#include "talvio/recorder.hh"

#include <algorithm>
#include <cctype>
#include <string>

namespace talvio {

// ------------------------------------------------------------------------------------------------------------
// New messages from earlier ones

std::shared_ptr<ChatMessage> ChatRoom::createForwardMessage(const std::shared_ptr<ChatMessage> &message) {
    // Builds an unsent copy of the message in this room. The source is not checked against this
    // room, so it may come from another one. A null or retracted source gives nullptr, as a
    // retraction leaves no contents to copy.
    if (!message || message->isRetracted()) return nullptr;
    auto forward = createEmptyMessage();
    const time_t now = ::time(nullptr);
    for (const auto &content : message->getContents()) {
        if (!content) continue;
        // The clone keeps the source message intact: clearing the URL below touches only the copy.
        // An mFileValidUntil of 0 is never treated as expired, so such a file keeps its URL.
        auto copy = content->clone();
        // A file the server no longer keeps is uploaded again (when it is on disk here).
        if (copy->isFile() && copy->mFileValidUntil != 0 && copy->mFileValidUntil <= now) copy->mFileUrl.clear();
        forward->addContent(copy);
    }
    const auto from = message->getFromAddress();
    // Forwarding a forward passes on the info it already carries, so when A's message is forwarded
    // by B and then by C, the result still names A and not B.
    forward->mForwardInfo = message->isForward() ? message->getForwardInfo()
                            : from               ? from->asStringUriOnly()
                                                 : std::string();
    // Reached when the source has no sender address or its own forward info is empty. The field is
    // thus never left empty on a forward.
    if (forward->mForwardInfo.empty()) forward->mForwardInfo = "unknown";
    return forward;
}

// The reply carries only the id of the answered message, so that message must already have one and
// belong to this room. The caller adds the contents to the returned message.
std::shared_ptr<ChatMessage> ChatRoom::createReplyMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message || message->getChatRoom().get() != this || message->getMessageId().empty()) {
        log::error("Chat: a reply answers a sent or received message of its own room; no reply created");
        return nullptr;
    }
    auto reply = createEmptyMessage();
    reply->mReplyToId = message->getMessageId();
    return reply;
}

// Only prepares the edit: it refers to the original by id and leaves the original unchanged. The
// new contents reach the original through ChatEngine::applyEdit, and a refusal is recorded by
// editRefused.
std::shared_ptr<ChatMessage> ChatRoom::createReplacesMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message || message->getChatRoom().get() != this || !message->isEditable()) {
        log::error("Chat: only a delivered text message of the local user can be edited; no edit created");
        return nullptr;
    }
    auto edit = createEmptyMessage();
    edit->mReplacesId = message->getMessageId();
    return edit;
}

std::shared_ptr<ChatMessage> ChatRoom::createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder) {
    if (!recorder) return nullptr;
    const std::string file = recorder->getFile();
    // A running recorder is still writing its file, so neither the contents nor the duration read
    // below would be final.
    if (file.empty() || recorder->getState() == Recorder::State::Running) {
        log::warning("Chat: no finished voice recording to put in a message");
        return nullptr;
    }
    auto content = std::make_shared<Content>();
    content->setType("audio");
    // The recorder writes WAV for a ".wav" name and Matroska audio otherwise.
    std::string suffix = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
    // Lower-casing makes the test independent of case: "note.WAV" gives ".wav" and the subtype
    // "wav", while "note.mka" gives "x-matroska". The cast is needed because std::tolower is
    // undefined for negative char values. A path of four characters or fewer has an empty suffix
    // and counts as Matroska.
    for (auto &c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    content->setSubtype(suffix == ".wav" ? "wav" : "x-matroska");
    content->setParameters("voice-recording=yes");
    content->setFilePath(file);
    // The message shows only the last path component: "/tmp/rec/note.wav" becomes "note.wav", and
    // a path without a slash is used whole.
    const auto slash = file.find_last_of('/');
    content->setName(slash == std::string::npos ? file : file.substr(slash + 1));
    content->setFileDuration(recorder->getDuration());
    auto message = createEmptyMessage();
    message->addFileContent(content);
    return message;
}

void ChatRoom::retractMessage(const std::shared_ptr<ChatMessage> &message) {
    if (!message || message->getChatRoom().get() != this || !message->isRetractable() || !mEngine) {
        log::error("Chat: only a delivered message of the local user can be retracted");
        return;
    }
    // Checked before anything changes, since otherwise the message would be emptied here while the
    // room accepts no retraction to send.
    if (isReadOnly()) {
        log::error("Chat: the room " + getIdentifier() + " takes no message; nothing retracted");
        return;
    }
    const std::string id = message->getMessageId();
    // The local copy is emptied first, then the control message naming the retracted id goes out.
    // The local retraction does not wait for the outcome of the sending.
    mEngine->applyRetraction(shared_from_this(), message);
    Cpim cpim;
    cpim.retracts = id;
    mEngine->sendControl(shared_from_this(), cpim, "text/plain;charset=UTF-8", "", true);
}

// ------------------------------------------------------------------------------------------------------------
// Changes of earlier messages

void ChatEngine::applyEdit(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &original,
                           const std::list<std::shared_ptr<Content>> &contents) {
    // The in-memory message takes the new contents before the store is tried. A failed store is
    // only logged, so the edit still shows in memory and listeners are still told.
    original->mContents = contents;
    original->mEdited = true;
    original->mRefusedEdit.reset(); // a refused edit before this one is over
    if (!replaceContents(*original))
        log::error("Chat: the edit of message " + original->getMessageId() + " was not stored");
    if (!d) return;
    // The lambda captures the shared pointers by value, which keeps the room and message alive
    // until the callbacks have run, whenever that is.
    d->post([room, original](const std::shared_ptr<Core> &) {
        for (const auto &l : original->listeners())
            l->onContentEdited(original);
        for (const auto &l : room->listeners())
            l->onMessageContentEdited(room, original);
    });
}

// Finds the original through the id held by the edit and attaches the refused edit to it. The
// original's contents stay as they are; the next applyEdit on it drops the refused edit again.
void ChatEngine::editRefused(const std::shared_ptr<ChatMessage> &edit) {
    auto room = edit->getChatRoom();
    auto original = room && !edit->mReplacesId.empty() ? findMessage(*room, edit->mReplacesId) : nullptr;
    if (!original) return;
    original->mRefusedEdit = edit;
    if (!d) return;
    d->post([original, edit](const std::shared_ptr<Core> &) {
        for (const auto &l : original->listeners())
            l->onEditRefused(original, edit);
    });
}

void ChatEngine::applyRetraction(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message) {
    // Transfers are cancelled while the message still has its contents, which are cleared a few
    // lines below.
    cancelTransfers(message);
    std::vector<std::string> files;
    // The paths must be collected before the contents are cleared. Only received messages
    // contribute files to delete; the files of an outgoing message stay on disk.
    if (!message->isOutgoing())
        for (const auto &content : message->mContents)
            if (content->isFile()) files.push_back(content->getFilePath());
    message->mContents.clear();
    message->mRetracted = true;
    if (!replaceContents(*message))
        log::error("Chat: the retraction of message " + message->getMessageId() + " was not stored");
    deleteFilesOf(files);
    if (!d) return;
    d->post([room, message](const std::shared_ptr<Core> &) {
        for (const auto &l : message->listeners())
            l->onRetracted(message);
        for (const auto &l : room->listeners())
            l->onMessageRetracted(room, message);
    });
}

// Keeps at most one reaction per sender: a new body replaces the earlier one, and an empty body
// removes it.
void ChatEngine::applyReaction(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                               const std::shared_ptr<const Address> &sender, const std::string &body, time_t time) {
    if (!sender) return;
    loadDetails(*message);
    auto &reactions = message->mReactions;
    const auto previous = std::find_if(reactions.begin(), reactions.end(), [&](const auto &r) {
        return r->getFromAddress() && r->getFromAddress()->weakEqual(sender);
    });
    // Remembered as a flag because the erase below invalidates the iterator, which may not be
    // compared with end() afterwards.
    const bool had = previous != reactions.end();
    if (had) reactions.erase(previous);
    auto from = sender->clone();
    from->clean();
    if (body.empty()) {
        // Removing a reaction that was not there changes nothing, so neither the store nor the
        // listeners hear of it.
        if (!had) return;
        deleteReaction(*message, from->asStringUriOnly());
        if (!d) return;
        std::shared_ptr<const Address> who = from;
        d->post([message, who](const std::shared_ptr<Core> &) {
            for (const auto &l : message->listeners())
                l->onReactionRemoved(message, who);
        });
        d->notify([room, message, who](CoreListener &l, const std::shared_ptr<Core> &core) {
            l.onReactionRemoved(core, room, message, who);
        });
        return;
    }
    auto reaction = std::make_shared<ChatMessageReaction>(message, body, from, time);
    reactions.push_back(reaction);
    // A replaced reaction gets no deleteReaction call first, so taking the place of the sender's
    // stored one is left to this call.
    storeReaction(*message, *reaction);
    if (!d) return;
    std::shared_ptr<const ChatMessageReaction> reported = reaction;
    d->post([room, message, reported](const std::shared_ptr<Core> &) {
        for (const auto &l : message->listeners())
            l->onNewMessageReaction(message, reported);
        for (const auto &l : room->listeners())
            l->onNewMessageReaction(room, message, reported);
    });
    d->notify([room, message, reported](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onNewMessageReaction(core, room, message, reported);
    });
}

// ------------------------------------------------------------------------------------------------------------
// Ephemeral messages

void ChatEngine::startEphemeralTimer(const std::shared_ptr<ChatMessage> &message, time_t expire) {
    if (!message->isEphemeral() || expire <= 0) return;
    // A running timer can only be shortened. With an expiry of 100 already set, a call with 160 is
    // ignored, while one with 60 replaces it.
    if (message->mEphemeralExpireTime != 0 && message->mEphemeralExpireTime <= expire) return;
    message->mEphemeralExpireTime = expire;
    if (message->mStorageId) updateMessage(*message);
    // nextExpiry holds the earliest known expiry, with 0 meaning that none is pending; hence the
    // separate test for 0.
    if (nextExpiry == 0 || expire < nextExpiry) nextExpiry = expire;
    if (!d) return;
    auto room = message->getChatRoom();
    d->post([message, room](const std::shared_ptr<Core> &) {
        for (const auto &l : message->listeners())
            l->onEphemeralMessageTimerStarted(message);
        if (room && message->getEventLog())
            for (const auto &l : room->listeners())
                l->onEphemeralMessageTimerStarted(room, message->getEventLog());
    });
}

// Works in three steps: collect the due messages, remove and report them, then work out nextExpiry
// anew. Collecting first keeps removeMessage from running while the room histories are being
// walked.
void ChatEngine::expireEphemeral(time_t now) {
    std::vector<std::pair<std::shared_ptr<ChatRoom>, std::shared_ptr<ChatMessage>>> due;
    if (d && d->db) {
        // The row ids are read completely and the statement is closed by the inner block before
        // rows are deleted or read through other statements.
        std::vector<std::pair<int64_t, int64_t>> rows; // room, message
        {
            Statement q(d->db, "SELECT room_id, id FROM chat_message WHERE ephemeral_expire > 0 AND "
                               "ephemeral_expire <= ?1 AND event_type = 5");
            q.bind(1, static_cast<int64_t>(now));
            while (q.row())
                rows.emplace_back(q.integer(0), q.integer(1));
        }
        for (const auto &entry : rows) {
            const int64_t roomRow = entry.first, row = entry.second; // named: the lambdas below capture them
            auto room =
                    std::find_if(rooms.begin(), rooms.end(), [&](const auto &r) { return r->mStorageId == roomRow; });
            // No loaded room owns this row, so there is no message object to report and the row is
            // deleted directly.
            if (room == rooms.end()) {
                deleteRow(row);
                continue;
            }
            std::shared_ptr<EventLog> event;
            // An event already in memory is preferred, because listeners are attached to that very
            // message object; a freshly read one would have none of them.
            if (auto known = (*room)->mByRow.find(row); known != (*room)->mByRow.end()) {
                event = known->second;
            } else {
                const auto read = readRows(
                        **room, "id = ?4", [&](Statement &q) { q.bind(4, row); }, false, 1);
                if (!read.empty()) event = read.front();
            }
            if (event && event->getChatMessage())
                due.emplace_back(*room, event->getChatMessage());
            else
                deleteRow(row);
        }
    }
    // Messages without a storage id cannot be found by the query above. Testing for that id also
    // keeps a stored message from being listed twice.
    for (const auto &room : rooms)
        for (const auto &event : room->mHistory)
            if (auto message = event->getChatMessage(); message && !message->mStorageId &&
                                                        message->mEphemeralExpireTime != 0 &&
                                                        message->mEphemeralExpireTime <= now)
                due.emplace_back(room, message);
    for (const auto &[room, message] : due) {
        // Taken before the removal so that the room's listeners can still be given the event.
        auto event = message->getEventLog();
        removeMessage(*room, message);
        log::message("Chat: the ephemeral message " + message->getMessageId() + " expired");
        if (!d) continue;
        // Structured bindings cannot be captured by a lambda in C++17, hence the named copies,
        // which also keep both objects alive.
        auto r = room;
        auto m = message;
        d->post([r, m, event](const std::shared_ptr<Core> &) {
            for (const auto &l : m->listeners())
                l->onEphemeralMessageDeleted(m);
            if (event)
                for (const auto &l : r->listeners())
                    l->onEphemeralMessageDeleted(r, event);
        });
    }
    // The next one.
    nextExpiry = 0;
    if (d && d->db) {
        Statement next(d->db, "SELECT MIN(ephemeral_expire) FROM chat_message WHERE ephemeral_expire > 0");
        // MIN over no matching rows still returns one row, holding NULL, so the value is tested as
        // well as the row.
        if (next.row() && next.integer(0) > 0) nextExpiry = static_cast<time_t>(next.integer(0));
    }
    // Expiries known only in memory can be earlier than the stored minimum: with 500 from the
    // database and 420 on an unstored message, nextExpiry becomes 420. It stays 0 when nothing is
    // pending.
    for (const auto &room : rooms)
        for (const auto &event : room->mHistory)
            if (auto message = event->getChatMessage(); message && message->mEphemeralExpireTime != 0 &&
                                                        (nextExpiry == 0 || message->mEphemeralExpireTime < nextExpiry))
                nextExpiry = message->mEphemeralExpireTime;
}

} // namespace talvio
