#pragma once

#include "core/core_private.hh"
#include "features/chat/cpim.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_message_reaction.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/event_log.hh"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

struct nua_handle_s;
struct sip_s;

namespace talvio {

struct FileTransferJob;

/// A list of n SQL placeholders numbered from first ("?4,?5,...").
std::string placeholders(size_t n, int first);
/// The SQL query of the message rows whose text may hold the phrase (an FTS5 query bound at ?param): those that the
/// text search index finds, and those with a NUL byte in a content (the index reads a text only up to one).
std::string textCandidatesSql(int param);
class ConferenceParams;
class Statement;

/// Chat rooms of a core: storage in the core's database, SIP MESSAGE traffic (chat_sip.cc), file transfers
/// (file_transfer.cc) and the timers of ephemeral messages and is-composing indications. Owned by
/// Core::Private::chat and shared by the rooms (which may outlive the core: d is null then, and the rooms do
/// nothing).
struct ChatEngine : std::enable_shared_from_this<ChatEngine> {
    /// A MESSAGE in flight.
    struct Outgoing : HandleOwner {
        explicit Outgoing(std::weak_ptr<ChatEngine> engine) : engine(std::move(engine)) {}
        void onSipEvent(const SipEvent &event) override;
        std::weak_ptr<ChatEngine> engine;
        std::shared_ptr<ChatMessage> message; // null for a notification, an indication or a reaction
        nua_handle_s *nh = nullptr;
        std::weak_ptr<Account> account;
        Authenticator auth;
        int challengeStatus = 0; // of its last challenge (401, 407)
        // The request: its URI, To, From, Call-ID, route set and body.
        std::string target, to, from, callId, route, contentType, body;
    };

    Core::Private *d = nullptr;
    bool loaded = false;
    time_t composingCheckedAt = 0; // the second of the last look at the composing states
    std::list<std::shared_ptr<ChatRoom>> rooms;
    std::list<std::shared_ptr<Outgoing>> sending;
    std::list<std::shared_ptr<FileTransferJob>> transfers;
    time_t nextExpiry = 0; // the earliest expiry of an ephemeral message, 0 when none is running

    /// The core goes away: the references rooms, messages and the engine hold to each other are dropped.
    void release();
    /// Timers and transfers: called by Core::iterate.
    void iterate();

    // --- storage (chat_storage.cc) -------------------------------------------------------------------------
    void load();
    bool storeRoom(ChatRoom &room);
    void updateRoom(const ChatRoom &room);
    void deleteRoom(const ChatRoom &room);
    /// Inserts the message and its contents (a message already stored is updated instead).
    bool storeMessage(ChatRoom &room, ChatMessage &message);
    /// Writes the message's own fields (state, time, read mark, flags, ephemeral times).
    void updateMessage(const ChatMessage &message);
    /// Writes the message's contents anew (an edit, a retraction).
    bool replaceContents(ChatMessage &message);
    /// Writes what a transfer changed in one content (its file path, address, kind).
    void updateContent(const Content &content);
    /// Inserts a notice of the room (no contents).
    bool storeNotice(ChatRoom &room, EventLog &event);
    void deleteRow(int64_t row);
    void deleteHistory(const ChatRoom &room);
    /// Reads the reactions and the per-participant states of a stored message (once).
    void loadDetails(const ChatMessage &message) const;
    void storeImdn(const ChatMessage &message, const ChatMessage::ImdnEntry &entry);
    void storeReaction(const ChatMessage &message, const ChatMessageReaction &reaction);
    void deleteReaction(const ChatMessage &message, const std::string &sender);
    /// Deletes the received files of the rows from disk when the core deletes chat files ("files deletion" on, the
    /// file inside one of the chat files folders).
    void deleteFilesOf(const std::vector<std::string> &paths) const;

    // --- history (chat_history.cc) -------------------------------------------------------------------------
    /// History order: by time, then as stored (entries that are not stored after the stored ones of their second).
    static bool before(const EventLog &a, const EventLog &b);
    /// The row of an entry (its message's for a message), 0 when it is not stored.
    static int64_t rowOf(const EventLog &event);
    /// Whether the entry passes the history filters (0: everything).
    static bool passes(const EventLog &event, unsigned int filters);
    /// The SQL condition on the stored rows that the filters give ("" for everything, "0" for nothing).
    static std::string filterSql(unsigned int filters);
    /// Whether the room's history is read from the database (else it is all in memory).
    bool historyStored(const ChatRoom &room) const;
    /// Whether the stored history has its text search index (see Database::hasTextIndex).
    bool textIndexed() const;
    /// The rows of the room's messages that are not retracted and whose text the index finds for the phrase (an FTS5
    /// query), meeting the condition on the message's columns (prefixed "m.", bound from ?4 on by bind), newest first
    /// (oldest first when not newestFirst); false when the index finds the phrase in too many texts for each of them
    /// to be looked at (the caller then reads the room's rows in order instead).
    bool textMatchRows(const ChatRoom &room, const std::string &phrase, const std::string &condition,
                       const std::function<void(Statement &)> &bind, bool newestFirst, std::vector<int64_t> &rows);
    /// Stored rows of the room that meet the condition (SQL over the chat_message columns, bound from ?4 on by
    /// bind), taken in the order asked, at most limit of them (all when negative) after offset, and returned oldest
    /// first; entries already in memory are returned as they are, the others are read and kept in memory.
    std::vector<std::shared_ptr<EventLog>> readRows(const ChatRoom &room, const std::string &condition,
                                                    const std::function<void(Statement &)> &bind, bool newestFirst,
                                                    int limit, int offset = 0);
    /// Number of stored rows of the room that pass the filters (only the incoming unread messages with unreadOnly).
    int storedHistorySize(const ChatRoom &room, unsigned int filters, bool unreadOnly = false);
    /// Reads the whole stored history of the room into memory (once).
    void loadHistory(const ChatRoom &room);
    /// The room's entries that are not stored and pass the filters, in history order.
    static std::vector<std::shared_ptr<EventLog>> unstored(const ChatRoom &room, unsigned int filters);
    /// The message of the room with that identifier (from memory, else from the database), null when none.
    std::shared_ptr<ChatMessage> findMessage(const ChatRoom &room, const std::string &messageId);
    /// Whether a message of one of the rooms has application data that begins with prefix: the stored ones in one
    /// query (a few for very many rooms), the others in memory.
    bool holdsAppdataPrefix(const std::list<std::shared_ptr<ChatRoom>> &rooms, const std::string &prefix);
    void markRoomRead(const ChatRoom &room);
    /// Incoming messages of the room that are unread and whose sender asked for a display notification.
    std::vector<std::shared_ptr<ChatMessage>> unreadWithDisplayRequest(const ChatRoom &room);

    // --- rooms and messages (chat.cc) ----------------------------------------------------------------------
    std::shared_ptr<Core> core() const;
    /// The local address of an account (its identity), or of the core without account ("[sip] primary_contact").
    std::shared_ptr<Address> localAddressOf(const std::shared_ptr<Account> &account) const;
    std::shared_ptr<Account> accountOf(const std::shared_ptr<const Address> &local) const;
    std::shared_ptr<ChatRoom> findRoom(const std::shared_ptr<const Address> &local,
                                       const std::shared_ptr<const Address> &peer) const;
    std::shared_ptr<ChatRoom> addRoom(const std::shared_ptr<const Address> &local,
                                      const std::shared_ptr<const Address> &peer, const std::string &subject);
    /// Puts the message in the room's history (in time order) and stores it when it is to be stored.
    void addToHistory(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    /// Puts an entry read from the database or just stored into the room's memory (once).
    static void remember(const ChatRoom &room, const std::shared_ptr<EventLog> &event);
    /// Takes the entry out of the room's memory.
    static void forget(const ChatRoom &room, const std::shared_ptr<EventLog> &event);
    /// Stores and reports a new state of the message.
    void setMessageState(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state);
    /// Records why the message did not get there (stored with its next state); None clears it.
    static void setFailure(ChatMessage &message, ChatMessage::Failure failure, int status = 0,
                           const std::string &phrase = {}) {
        message.mFailure = failure;
        message.mFailureStatus = status;
        message.mFailurePhrase = phrase;
    }
    /// A participant of an outgoing message reached a state: stored, reported, and the message's own state follows
    /// (every participant displayed: Displayed; every one delivered to the user: DeliveredToUser).
    void setParticipantState(const std::shared_ptr<ChatMessage> &message,
                             const std::shared_ptr<const Address> &participant, ChatMessage::State state);
    /// Adds a notice to the room's history (stored), reported as a new event and an ephemeral event.
    void addNotice(const std::shared_ptr<ChatRoom> &room, EventLog::Type type, long lifetime);
    /// Removes the message from its room and the database (its received files too when the core deletes them).
    void removeMessage(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    /// Calls every listener of the message.
    static void eachListener(const std::shared_ptr<ChatMessage> &message,
                             const std::function<void(ChatMessageListener &)> &call);

    /// A new state of the room: stored, reported to its listeners and the core's.
    void setRoomState(const std::shared_ptr<ChatRoom> &room, ChatRoom::State state);
    /// Adds a notice of a room of a conference server (a participant added, removed, made administrator or not, the
    /// subject changed, the room created or left) to its history (stored) and reports it.
    void addRoomNotice(const std::shared_ptr<ChatRoom> &room, EventLog::Type type,
                       const std::shared_ptr<const Address> &participant, const std::string &subject);
    /// The participants an outgoing message of the room goes to: the peer of a basic room, the members of a room of
    /// a conference server.
    static std::vector<std::shared_ptr<const Address>> recipientsOf(const ChatRoom &room);
    /// Writes the members of a room of a conference server (and the local user's administrator right).
    void storeParticipants(const ChatRoom &room);

    // --- actions on earlier messages (chat_actions.cc) -----------------------------------------------------
    /// The local user changed a message: an edit replaced its contents, or it was retracted. Stored, reported.
    void applyEdit(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &original,
                   const std::list<std::shared_ptr<Content>> &contents);
    void applyRetraction(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message);
    /// An edit of the local user did not get there: the message it replaces keeps its contents and learns of it.
    void editRefused(const std::shared_ptr<ChatMessage> &edit);
    /// A reaction (empty body: a removal) of the sender to the message: stored, reported.
    void applyReaction(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                       const std::shared_ptr<const Address> &sender, const std::string &body, time_t time);

    // --- ephemeral messages (chat_actions.cc) --------------------------------------------------------------
    /// Starts the message's timer (its lifetime from now) unless it runs already.
    void startEphemeralTimer(const std::shared_ptr<ChatMessage> &message, time_t expire);
    /// Deletes the ephemeral messages whose time has come, from every room.
    void expireEphemeral(time_t now);

    // --- SIP (chat_sip.cc) ---------------------------------------------------------------------------------
    void send(const std::shared_ptr<ChatMessage> &message);
    /// The MESSAGE of a message whose files are uploaded (or that has none).
    void sendMessageRequest(const std::shared_ptr<ChatMessage> &message);
    /// A MESSAGE of the room that is no message of the history (a reaction, a retraction, a notification, an
    /// indication), in CPIM when cpim is set.
    void sendControl(const std::shared_ptr<ChatRoom> &room, Cpim cpim, const std::string &contentType,
                     const std::string &body, bool wrap);
    void sendComposing(const std::shared_ptr<ChatRoom> &room, bool active);
    void sendRequest(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<Outgoing> &outgoing,
                     const std::string &contentType, const std::string &body, const std::string &messageId);
    /// Sends a delivery ("delivered") or display ("displayed") notification of the received message.
    void sendImdn(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                  const std::string &status);
    /// Whether the messages of the room travel wrapped in CPIM (with delivery and display notifications): the
    /// account's choice. Replies, forwards, edits, retractions, reactions and ephemeral messages always do.
    bool usesCpim(const ChatRoom &room) const;
    /// Sends the MESSAGE of the request on a new handle, with an Authorization (or Proxy-Authorization) header when
    /// one is given; false when no handle could be made.
    bool sendOn(Outgoing &outgoing, const std::string &authorization = {}, bool proxy = false);
    void onResponse(Outgoing *outgoing, int status, const char *phrase, const sip_s *sip);
    /// A received MESSAGE; returns the status to answer with.
    int onIncoming(nua_handle_s *nh, const sip_s *sip);
    /// The contents of a received body (a multipart body gives its parts; a file-transfer description, a file
    /// transfer); false for a body that cannot be read.
    static bool contentsOf(const std::string &contentType, const std::string &body,
                           std::list<std::shared_ptr<Content>> &out);
    /// The composing states of the rooms: the peer's "active" that lapsed, our "idle" once the user stopped.
    void composingTimers(time_t now);
    /// Fields of a message made outside the SIP traffic (the C layer).
    static void initMessage(ChatMessage &message, ChatMessage::State state, time_t time, bool read) {
        message.mState = state;
        message.mTime = time;
        message.mRead = read;
    }
    /// At stop, before the stack shuts down: the requests still unanswered are let go (their handles destroyed), as the
    /// stack's shutdown would wait for each answer, up to a transaction's 32 s.
    void releaseRequests();
    /// At stop: messages still in flight are not delivered, transfers stop.
    void close();

    // --- file transfer (file_transfer.cc) ------------------------------------------------------------------
    /// Starts uploading the next file of the message that has not been uploaded; false when none is left.
    bool uploadNext(const std::shared_ptr<ChatMessage> &message);
    bool download(const std::shared_ptr<ChatMessage> &message, const std::shared_ptr<Content> &content);
    void cancelTransfers(const std::shared_ptr<ChatMessage> &message);
    /// Reports the progress of the transfers and ends those that finished.
    void transfersIterate();
    /// Fetches the files of a received message whose size is within "[app] auto_download_incoming_files_max_size".
    void autoDownload(const std::shared_ptr<ChatMessage> &message);
    bool transferring(const ChatMessage &message) const;
};

/// Rooms of conference servers (chat_group.cc): made through the account's conference factory or on the focus's
/// invitation, kept in step with the conference's notifications, changed by asking the focus.
struct GroupChat {
    /// A new room of the Server backend for the parameters (a group, or a one-to-one room with its one participant),
    /// asked of the account's conference factory; null when it cannot be asked.
    static std::shared_ptr<ChatRoom> create(ChatEngine &engine, const std::shared_ptr<Account> &account,
                                            const std::shared_ptr<const Address> &local, const ConferenceParams &params,
                                            const std::list<std::shared_ptr<Address>> &participants);
    /// The chat room of a conference a server hosts (its focus offers a chat): the room at the conference's address,
    /// found again or made, followed through the conference event package; null when the core cannot make it.
    static std::shared_ptr<ChatRoom> ofConference(ChatEngine &engine, const std::shared_ptr<const Address> &local,
                                                  const std::shared_ptr<const Address> &conference,
                                                  const std::string &subject);
    /// The one-to-one room of the Server backend of the local address with the participant; null when none.
    static std::shared_ptr<ChatRoom> findOneToOne(const ChatEngine &engine, const std::shared_ptr<const Address> &local,
                                                  const std::shared_ptr<const Address> &participant);
    /// Subscribes the room to its conference's events (once).
    static void subscribe(ChatEngine &engine, const std::shared_ptr<ChatRoom> &room);
    static void setSubject(ChatRoom &room, const std::string &subject);
    static bool addParticipants(ChatRoom &room, const std::list<std::shared_ptr<Address>> &addresses);
    static void removeParticipant(ChatRoom &room, const std::shared_ptr<Participant> &participant);
    static void setAdmin(ChatRoom &room, const std::shared_ptr<Participant> &participant, bool admin);
    static void leave(ChatRoom &room);
    /// The room is deleted: it stops following its conference (leaving it first when it was in).
    static void deleted(ChatRoom &room);
    /// A focus invites the local user into a room (groupChatInvited); the core started (groupChatsStarted).
    static int invited(Core::Private &d, const sip_s *sip);
    static void started(Core::Private &d);
};

} // namespace talvio
