#pragma once

// ChatRoom, ChatRoomListener, ChatMessage, ChatMessageListener, ChatMessageReaction, ParticipantImdnState, Content,
// EventLog, ConferenceParams, ChatParams, Participant: how it behaves.
//
// Sources in `src/features/chat`: `chat.cc` (objects, rooms, Core and Account entry points, C layer), `chat_sip.cc`
// (MESSAGE traffic), `chat_history.cc` (history queries), `chat_storage.cc` (database), `chat_actions.cc` (forwards,
// replies, edits, retractions, reactions, ephemeral timers), `file_transfer.cc` (uploads and downloads), `cpim.cc` and
// `file_transfer_info.cc` (the documents read from the network).
//
// **Built:** one-to-one rooms of the `Basic` backend: `Core::createConferenceParams` (chat off until `enableChat`),
// `createChatRoom` (chat on, not a group, backend `Basic` 1, exactly one participant; the existing room when there is
// one; the chat parameters' ephemeral mode applied), `searchChatRoom`, `getChatRooms`, `deleteChatRoom`,
// `getUnreadChatMessageCount`, `getUnreadChatMessageCountFromActiveLocals` (the rooms of the core's accounts),
// `Account::getChatRooms`/`getUnreadChatMessageCount`/`filterChatRooms` (subject, peer address, its display name or the
// name of the contact with that address containing the text, ASCII letters in any case; most recently updated first);
// local address: the identity of the parameters' account, else of the default account, else `[sip] primary_contact`;
// `getCapabilities`/`hasCapability` (Basic, OneToOne, Ephemeral), `getBackend`; participants: the peer
// (`getParticipants`), the local user (`getMe`); `addParticipants`, `removeParticipant(s)`, `setParticipantAdminStatus`
// and `leave` log that a one-to-one room has no such thing and change nothing; `getConferenceInfo` null;
// `setMuted`/`getMuted` and `setSubject` kept in the database; `isReadOnly` when the room is not Created or its account
// demands end-to-end encrypted messages (`AccountParams::getInstantMessagingEncryptionMandatory`): nothing is sent from
// it then (the message goes NotDelivered, logged).
//
// Messages: SIP MESSAGE to the peer through the account's routes or server, digest challenges answered from the core's
// credentials (a stored HA1 answer goes in a new MESSAGE); plain text (`text/plain; charset=UTF-8`, Call-ID = message
// id) unless the account's `cpim_in_basic_chat_rooms_enabled` is on, or the message is a reply, a forward, an edit or
// ephemeral: those travel in CPIM (RFC 3862) with `imdn.Message-ID`, a request for delivery and display notifications
// (RFC 5438: `positive-delivery, negative-delivery, display`) and the chat headers of the namespace
// `urn:talvio:params:chat` (`Reply-To-Message-ID`, `Forwarded-From`, `Replaces-Message-ID`, `Retracts-Message-ID`,
// `Reaction-To-Message-ID`, `Ephemeral-Lifetime`); the CPIM reader maps any prefix its NS headers declare; several
// contents go in a `multipart/mixed` body; states Idle → (FileTransferInProgress → FileTransferDone) → InProgress →
// Delivered (2xx) or NotDelivered (error, core stopped; what was on its way when the core stopped is read back as
// NotDelivered) → DeliveredToUser → Displayed, never backwards; a message that was not delivered can be sent again.
// Why it was not (`ChatMessage::getFailure`, with the answer's status and phrase, kept in the database): refused by the
// other side or a server on the way, refused in CPIM by a peer that reads plain text only (415 naming no CPIM), no
// answer, no file server, the file server's refusal, a file that cannot be read, not sent at all.
// Delivery per participant (`getParticipantsByImdnState`, `ParticipantImdnState` with the time of the change, table
// `chat_imdn`): the peer goes InProgress, Delivered (the answer), DeliveredToUser, Displayed (its notifications),
// NotDelivered (an error, or a negative notification: `failed`, `forbidden`, `error`); the message's own state is how
// far every participant got (all displayed: Displayed), reported by `onParticipantImdnStateChanged` and
// `onChatMessageParticipantImdnStateChanged`; the room's `onChatMessageSent` once, when the message first reaches the
// peer. Received MESSAGE → room found by (To, From) or made → stored → `ChatRoomListener` (`onMessageReceived`,
// `onMessagesReceived`, `onChatMessageReceived`, `onNewEvent` …) and
// `CoreListener::onMessageReceived`/`onMessagesReceived`; a repeated message id is dropped (looked up in the database);
// the chat layer answers each received MESSAGE itself: 200 once taken in, 400 for unreadable addresses or a body that
// cannot be read (CPIM, IMDN, is-composing, multipart, file-transfer description), 413 for a body over 1 MiB, 415 for a
// CPIM content without type, 500 when it cannot be stored; a delivery notification is sent at once when asked for, a
// display notification when the message or its room is marked read, also after a restart (the request is kept with the
// message). Only the room with a peer takes that peer's notifications, reactions, edits and retractions, and only of
// messages the peer sent (reactions: any message of the room).
//
// Is-composing (RFC 3994): `composeTextMessage` sends "active" with a refresh time (`[chat] composing_refresh_timeout`,
// 60 s) once, again before the refresh time runs out while typing goes on, and "idle" once the user stopped typing for
// `[chat] composing_idle_timeout` seconds (15); the peer's "active" lasts its refresh time (120 s when it gives none),
// ends with its "idle" or its next message; `isRemoteComposing` and `onIsComposingReceived` (room and core).
//
// Replies, forwards, edits, retractions, reactions (`chat_actions.cc`): `createReplyMessage` (a message of this room
// with an identifier; `isReply`, `getReplyMessageId`, `getReplyMessage` from the room), `createForwardMessage` (copies
// of the contents, files sent again from the file server's address while it keeps them; `isForward`, `getForwardInfo` =
// the first sender), `createReplacesMessage` (an editable message: outgoing, delivered, with text, not retracted; the
// edit's contents replace the message's on both sides once the other side took the edit, `isEdited`, `onContentEdited`,
// `onMessageContentEdited`; the edit itself enters no history and has no event log), `ChatRoom::retractMessage` (a
// delivered outgoing message: its contents go on both sides, it stays in the history as `isRetracted`, `onRetracted`,
// `onMessageRetracted`; its received files go too), `ChatMessage::createReaction` + `ChatMessageReaction::send` (one
// reaction per participant and message, kept in table `chat_reaction`; a new one replaces the participant's earlier
// one, an empty one removes it: `getReactions`, `getOwnReaction`, `onNewMessageReaction` (message, room, core),
// `onReactionRemoved` (message, core)).
//
// Ephemeral messages: `ChatRoom::activateEphemeral(lifetime,
// notReadLifetime)`/`deactivateEphemeral`/`ephemeralEnabled`/`getEphemeralLifetime`/`getEphemeralNotReadLifetime` (kept
// in the database; each change is a notice of the history,
// `ConferenceEphemeralMessageEnabled`/`LifetimeChanged`/`Disabled` with the lifetime, reported by `onEphemeralEvent`
// and `onNewEvent`); the messages sent while it is on carry their lifetime; the timer of a received one starts when it
// is read (and at its arrival with a not-read lifetime), of a sent one when the peer displayed it
// (`getEphemeralExpireTime`, `onEphemeralMessageTimerStarted`); when it runs out the message is deleted from the
// history and the database (`onEphemeralMessageDeleted`, message and room); the expiry times are kept in the database,
// so a message whose time ran out while the core was stopped goes at the first iterate after the start.
//
// History: rooms, messages, notices (a history row of another event type, without contents), contents, states,
// reactions and read marks in the core's database (tables `chat_room`, `chat_message`, `chat_content`, `chat_imdn`,
// `chat_reaction`; columns added to a database of the earlier layout at start; bound parameters only); at start only
// the rooms are read; every history query reads from the database only the rows it needs and keeps them in memory (a
// row read once stays the same object); entries that are not stored (`setToBeStored(false)`) are merged in by time:
// `getHistory(nLast, filters)`, `getHistoryEvents`, `getHistoryRange`/`getHistoryRangeEvents` (counted from the newest,
// index 0, oldest first, `LIMIT`/`OFFSET`), `getHistoryRangeNear(before, after, event, filters)` (up to before older
// entries, the entry, up to after newer ones), `getHistoryRangeBetween(first, last, filters)` (strictly between, either
// order; a null first starts at the oldest, a null last ends at the newest), `getHistorySize`/`getHistoryEventsSize`,
// `getLastMessageInHistory`, `findMessage` (by identifier, in the database), `getUnreadMessagesCount` (partial index),
// filters by `HistoryFilter` bits (ChatMessage 2; Info 8 and InfoNoDevice 16: the notices; 0 everything);
// `searchChatMessageByText(text, from, direction)` in the database (`LIKE` on the text contents, ASCII letters in any
// case, the text's own wildcards escaped; retracted messages left out; Up: the nearest older match, Down: the nearest
// newer one; without an entry the newest going Up, the oldest going Down); `getDocumentContents`/`getMediaContents`
// (files and file transfers; media: images and videos; documents: neither these nor audio); `markAsRead` with
// `onChatRoomRead` (room and core); `deleteMessage`, `deleteHistory`; with `enableChatMessageFilesDeletion` on, the
// received files inside one of `getChatMessageFilesDirectories` go with their message (deleted, retracted, expired,
// history deleted); the files the user sent never.
//
// Files (`file_transfer.cc`, `file_transfer_info.cc`): `Core::createContent`, `Factory::createContentFromFile` (a
// regular file's name, size and a type from its suffix), `ChatMessage::addFileContent` (a copy of a content with a file
// path, name, type and size); sending uploads each file first (FileTransferInProgress, progress through
// `onFileTransferProgressIndication` in bytes of the file) to `Core::setFileTransferServer`/`getFileTransferServer`
// (`[misc] file_transfer_server_url`, http or https; none set: FileTransferError) as a multipart/form-data POST with
// the part "File", on a worker thread with the core's root CA (`[sip] root_ca`); a file over 500 MiB (524,288,000
// bytes) or that cannot be read is refused before anything is sent (FileTransferError); a server that answers 401 with
// a digest challenge gets the account's credentials (password or stored HA1, SHA-256 or MD5; an empty POST goes first
// so that the file is sent once); the server's answer, a file-transfer description
// (`application/vnd.gsma.rcs-ft-http+xml`: file-info of type "file" with size, name, content type and `data
// url`/`until`), gives the file's address; the message then carries its own description of each file (a voice recording
// with `file-disposition="render"`, the `voice-recording=yes` content type and its `am:playing-length`);
// `cancelFileTransfer` during the upload: FileTransferCancelling, then NotDelivered. Received descriptions are
// file-transfer contents (`isFileTransfer`: the file's type, name, size, voice duration; no file path);
// `downloadContent` fetches one on a worker thread (FileTransferInProgress, progress, then FileTransferDone, the
// content a file on disk: `isFile`, its path; `onFileTransferTerminated`), never more bytes than announced,
// redirections only to http(s); the file is written only into the download folder (`Factory::getDownloadDir`), under
// the last part of the path the caller set (else of the sender's name: no folder, no control characters, never "." or
// ".."), made unique as "name (N).ext" and created exclusively (never an existing file or link); a failed or cancelled
// download leaves no file and no path (FileTransferError, or the state before for a cancel), and the content can be
// fetched again; `[app] auto_download_incoming_files_max_size` (0 any size, N up to N bytes, -1 never) fetches received
// files at once; `createVoiceRecordingMessage` (the finished recording of a `Recorder` — Matroska, `audio/x-matroska`,
// or WAV — as a file with "voice-recording=yes" and its duration); `Content::getFileSize`, `exportPlainFile` (files are
// kept in the clear: "").
//
// End-to-end encryption: it needs an encryption key server (LIME) whose protocol this library does not speak:
// `Core::limeX3DhAvailable` and `limeX3DhEnabled` are false, `createChatRoom` refuses parameters with the `EndToEnd`
// security level (logged, null), and `EventLog` security events are never made.
//
// C functions `talvio_chat_room_create_message_2` (on `toC(room)`), `talvio_chat_message_set_appdata`,
// `_set_to_be_stored`, `_store`, `_ref`, `_unref`.
//
// Rooms of a conference server (`chat_group.cc`, backend `Server`): `createChatRoom` with a group (or one-to-one)
// backend `Server` asks the account's conference factory (an INVITE with the participants as a resource list, RFC 5366,
// `one-to-one` list name for a one-to-one room; CreationPending, then Created once the focus's first notification lists
// the local user, CreationFailed on a refusal; an existing one-to-one room with the same participant is given again);
// the focus's invitation (an INVITE with a focus Contact and no session) makes or finds the room; each room follows the
// conference event package (see `Conference`): subject, participants and administrators (`getParticipants`, `getMe`,
// `findParticipant`, `getNbParticipants`), each change stored and then reported as an event (`ConferenceCreated`,
// participant added/removed, set/unset admin, subject changed, `ConferenceTerminated` when the local user is no longer
// listed); administrators ask the focus by REFER: `addParticipants`, `removeParticipant(s)` (method=BYE),
// `setParticipantAdminStatus`; `setSubject` by an INVITE with the Subject; `leave` (TerminationPending, then
// Terminated); deleting a room leaves it. Messages go to the conference's address in CPIM with the sender in its From;
// relayed messages are read with the participant the CPIM names; delivery and display notifications go to the message's
// sender through the focus and are kept per participant (`getParticipantsByImdnState`, the message's state the least
// advanced of them); is-composing names who types (`getComposingAddresses`). A conference a server hosts whose focus
// offers a chat has its room at the conference's address (`Conference::getChatRoom`), whose `getConferenceInfo` is the
// meeting at that address, if any (null for every other room). The rooms and their participants are kept across a
// restart and subscribe again at `start`. Tested with three cores through the test focus (`tst_talvio_group_chat`),
// through kamailio (requests routed and challenged) and against a focus written in SIPp (`tst_talvio_sipp`).
//
// **Not there yet:** end-to-end encryption (see above), a delivery notification that could not be sent is not sent
// again, the file-transfer data callbacks (`onFileTransferRecv`, `onFileTransferSend`, `onFileTransferSendChunk`: files
// are read and written by the core), thumbnails of the file-transfer description (read past)

#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talvio {

struct ChatEngine;
struct FocusSubscription;
class ChatRoomListener;
class EventLog;
class Participant;
class ParticipantImdnState;
class Recorder;

/// A conversation. One-to-one "basic" rooms carry SIP MESSAGE requests between the local address and one peer
/// address (the Basic backend); they are made by Core::createChatRoom, or by the core when a message arrives from a
/// new peer. Rooms of the Server backend are hosted by a conference server (a focus) at a conference address (the
/// room's peer address): made through the account's conference factory by Core::createChatRoom (or when the focus
/// invites the local user), they have participants with administrator rights and a subject, learnt from the
/// conference event package (RFC 4575); messages go to the conference address, which relays them. A group room
/// has the Conference capability, a one-to-one room of that backend OneToOne. Every room is kept in the core's
/// database with its history.
class ChatRoom : public std::enable_shared_from_this<ChatRoom> {
public:
    enum class State {
        None = 0,
        Instantiated = 1,
        CreationPending = 2,
        Created = 3,
        CreationFailed = 4,
        TerminationPending = 5,
        Terminated = 6,
        TerminationFailed = 7,
        Deleted = 8
    };
    enum class Backend { Basic = 1, Server = 2 };
    enum class SecurityLevel { Unsafe = 0, ClearText = 1, Encrypted = 2, Safe = 3 };
    /// Bits of hasCapability.
    enum class Capabilities {
        None = 0,
        Basic = 1,
        RealTimeText = 2,
        Conference = 4,
        Proxy = 8,
        Migratable = 16,
        OneToOne = 32,
        Encrypted = 64,
        Ephemeral = 128
    };
    /// Bits of the history filters (0: everything). Info: the notices of the room; InfoNoDevice: the same without
    /// the participants' device notices.
    enum class HistoryFilter {
        None = 0,
        Call = 1,
        ChatMessage = 2,
        ChatMessageSecurity = 4,
        Info = 8,
        InfoNoDevice = 16
    };
    enum class SearchDirection { Up = 0, Down = 1 };

    ChatRoom(std::shared_ptr<ChatEngine> engine, std::shared_ptr<const Address> local,
             std::shared_ptr<const Address> peer);
    ~ChatRoom();

    /// "<local address>~<peer address>" (URIs without parameters).
    std::string getIdentifier() const;
    std::shared_ptr<const Address> getPeerAddress() const { return mPeer; }
    std::shared_ptr<const Address> getLocalAddress() const { return mLocal; }
    std::shared_ptr<Core> getCore() const;
    /// The account whose identity is the local address, null when none.
    std::shared_ptr<Account> getAccount() const;
    State getState() const { return mState; }
    Backend getBackend() const { return mBackend; }
    /// The conference address of a room of the Server backend (its peer address once created); null for a basic room
    /// and before the focus gave one.
    std::shared_ptr<const Address> getConferenceAddress() const;
    /// Capabilities bits: a basic room Basic, OneToOne and Ephemeral; a room of the Server backend Conference,
    /// Ephemeral, and OneToOne when it is not a group.
    unsigned int getCapabilities() const;
    bool hasCapability(int mask) const;
    std::string getSubject() const { return mSubject; }
    /// A basic room keeps the subject; a room of the Server backend asks the focus to change it (administrators
    /// only), and takes the new subject when the focus announces it (onSubjectChanged).
    void setSubject(const std::string &subject);
    /// Nothing can be sent: the room is not Created (a room the local user left is Terminated), or its account
    /// demands end-to-end encrypted messages, which need a key server that is not available.
    bool isReadOnly() const;
    bool isEmpty() const { return getHistorySize() == 0; }
    /// The participants besides the local user: the peer of a basic room; those the focus lists for a room of the
    /// Server backend (the same objects until they change).
    std::list<std::shared_ptr<Participant>> getParticipants() const;
    std::shared_ptr<Participant> getMe() const;
    int getNbParticipants() const { return static_cast<int>(getParticipants().size()); }
    /// The participant with that address (Address::weakEqual), the local user included; null when none.
    std::shared_ptr<Participant> findParticipant(const std::shared_ptr<const Address> &address) const;
    /// A group room of the Server backend asks its focus to add or remove participants, to give or take the
    /// administrator right (the local user must be an administrator), or to let the local user leave (the room goes
    /// TerminationPending, then Terminated, and stays in the history); the changes arrive as events once the focus
    /// announces them. A basic or one-to-one room cannot change its participants: these log it and change nothing
    /// (addParticipants gives false).
    bool addParticipants(const std::list<std::shared_ptr<Address>> &addresses);
    void removeParticipant(const std::shared_ptr<Participant> &participant);
    void removeParticipants(const std::list<std::shared_ptr<Participant>> &participants);
    void setParticipantAdminStatus(const std::shared_ptr<Participant> &participant, bool isAdmin);
    void leave();
    /// The meeting whose conference this room is the chat of (a room of the Server backend at a meeting's conference
    /// address: Core::findConferenceInformationFromUri); null for any other room.
    std::shared_ptr<ConferenceInfo> getConferenceInfo() const;
    /// Seconds since the epoch of the last message (or of the room's creation).
    time_t getLastUpdateTime() const { return mLastUpdateTime; }
    time_t getCreationTime() const { return mCreationTime; }
    /// A muted room's messages are not announced by the application; kept in the database.
    bool getMuted() const { return mMuted; }
    void setMuted(bool muted);

    // --- ephemeral messages (kept in the database) ------------------------------------------------------------
    /// The messages sent from now on go away their lifetime (seconds) after the peer read them; unread messages of
    /// the room go away notReadLifetime seconds after they arrived (0: never). A notice enters the history.
    void activateEphemeral(unsigned int lifetime, unsigned int notReadLifetime);
    void deactivateEphemeral();
    bool ephemeralEnabled() const { return mEphemeral; }
    long getEphemeralLifetime() const { return mEphemeralLifetime; }
    long getEphemeralNotReadLifetime() const { return mEphemeralNotReadLifetime; }

    // --- history (oldest first; index 0 of the ranges is the newest entry) ---------------------------------
    /// The nLast newest events that pass the filters (0: all), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistory(int nLast = 0, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryEvents(int nLast = 0) const { return getHistory(nLast, 0); }
    /// Events whose index counted from the newest (0) is in [begin, end), oldest first.
    std::list<std::shared_ptr<EventLog>> getHistoryRange(int begin, int end, int filters = 0) const;
    std::list<std::shared_ptr<EventLog>> getHistoryRangeEvents(int begin, int end) const {
        return getHistoryRange(begin, end, 0);
    }
    /// Up to before events older than the event, the event itself, and up to after events newer than it (those
    /// that pass the filters), oldest first. Empty when the event is not in this room.
    std::list<std::shared_ptr<EventLog>> getHistoryRangeNear(unsigned int before, unsigned int after,
                                                             const std::shared_ptr<EventLog> &event,
                                                             unsigned int filters = 0) const;
    /// The events strictly between the two (in either order), oldest first; a null first starts at the oldest
    /// event, a null last ends with the newest one.
    std::list<std::shared_ptr<EventLog>> getHistoryRangeBetween(const std::shared_ptr<EventLog> &first,
                                                                const std::shared_ptr<EventLog> &last,
                                                                unsigned int filters = 0) const;
    int getHistorySize(int filters = 0) const;
    int getHistoryEventsSize() const { return getHistorySize(0); }
    std::shared_ptr<ChatMessage> getLastMessageInHistory() const;
    std::shared_ptr<ChatMessage> findMessage(const std::string &messageId) const;
    /// The nearest message after (Down: newer) or before (Up: older) the event whose text contains the text
    /// (case-insensitive for ASCII letters), searched in the database; without an event, the oldest match going
    /// Down and the newest going Up. Null when none.
    std::shared_ptr<EventLog> searchChatMessageByText(const std::string &text,
                                                      const std::shared_ptr<const EventLog> &from,
                                                      SearchDirection direction) const;
    /// File contents of the history (documents: not images, audio or video; media: images and videos).
    std::list<std::shared_ptr<Content>> getDocumentContents() const;
    std::list<std::shared_ptr<Content>> getMediaContents() const;
    int getUnreadMessagesCount() const;
    /// Marks every incoming message read (display notifications go to the peer when asked for).
    void markAsRead();
    /// Removes the message from the history and the database (here only: the peer keeps its copy).
    void deleteMessage(const std::shared_ptr<ChatMessage> &message);
    /// Removes every message and notice.
    void deleteHistory();
    /// Withdraws an outgoing message on both sides (ChatMessage::isRetractable): its contents go, it stays in the
    /// history as retracted (ChatMessageListener::onRetracted).
    void retractMessage(const std::shared_ptr<ChatMessage> &message);

    // --- messages -------------------------------------------------------------------------------------------
    std::shared_ptr<ChatMessage> createEmptyMessage();
    std::shared_ptr<ChatMessage> createMessageFromUtf8(const std::string &text);
    /// A new outgoing message carrying copies of the message's contents, marked as forwarded from its first sender
    /// (chat_actions.cc). Null for null or a retracted message.
    std::shared_ptr<ChatMessage> createForwardMessage(const std::shared_ptr<ChatMessage> &message);
    /// A new, empty outgoing message answering the message (of this room, with an identifier); null otherwise.
    std::shared_ptr<ChatMessage> createReplyMessage(const std::shared_ptr<ChatMessage> &message);
    /// A new, empty outgoing message that replaces the contents of the message once the other side has taken it (an
    /// edit; refused, the message stays as it was): it does not enter the history itself. Null unless the message is
    /// editable (ChatMessage::isEditable).
    std::shared_ptr<ChatMessage> createReplacesMessage(const std::shared_ptr<ChatMessage> &message);
    /// A message holding the recorder's file as a voice recording (audio content with "voice-recording=yes", its
    /// duration). Null without a recorder, with nothing recorded or while it still records.
    std::shared_ptr<ChatMessage> createVoiceRecordingMessage(const std::shared_ptr<Recorder> &recorder);
    /// Tells the peer that the local user is typing (RFC 3994: "active", refreshed while typing goes on, "idle"
    /// once the user stopped for "[chat] composing_idle_timeout" seconds, 15 by default).
    void composeTextMessage();
    /// The peer (in a group room, any participant) is typing: it said so, and neither sent a message nor went idle,
    /// nor let its refresh time pass.
    bool isRemoteComposing() const { return mRemoteComposing; }
    /// The participants of the room who are typing.
    std::list<std::shared_ptr<const Address>> getComposingAddresses() const;

    void addListener(const std::shared_ptr<ChatRoomListener> &listener);
    void removeListener(const std::shared_ptr<ChatRoomListener> &listener);
    std::list<std::shared_ptr<ChatRoomListener>> listeners() const;

private:
    friend struct ChatEngine;
    friend class ChatMessage;
    friend class ChatMessageReaction;
    friend class Core;
    friend struct GroupChat;
    std::shared_ptr<ChatEngine> mEngine;
    std::shared_ptr<const Address> mLocal;
    std::shared_ptr<const Address> mPeer;
    int64_t mStorageId = 0;
    State mState = State::Instantiated;
    std::string mSubject;
    time_t mCreationTime = 0;
    time_t mLastUpdateTime = 0;
    bool mMuted = false;
    bool mEphemeral = false;
    long mEphemeralLifetime = 86400;
    long mEphemeralNotReadLifetime = 0;
    bool mRemoteComposing = false;
    time_t mRemoteComposingUntil = 0; // the peer's "active" expires then
    bool mComposing = false;          // we told the peer we are typing
    time_t mComposingSince = 0;       // when we last told it
    time_t mLastCompose = 0;          // when the local user last typed
    // Rooms of the Server backend.
    Backend mBackend = Backend::Basic;
    bool mGroup = false;                              // a group (else a one-to-one room of the backend)
    std::list<std::shared_ptr<Participant>> mMembers; // the others, as the focus lists them
    std::shared_ptr<Participant> mSelf;               // the local user, with its administrator right
    std::map<std::string, time_t> mComposers;         // who is typing (URI), until when
    std::shared_ptr<FocusSubscription> mFocus;        // the subscription to the conference's events
    // The messages in memory, oldest first: those read from the database so far (in pages, or all once
    // mHistoryLoaded), and those that are not stored.
    mutable std::vector<std::shared_ptr<EventLog>> mHistory;
    mutable bool mHistoryLoaded = false;
    // Stored messages and notices read so far, by row.
    mutable std::map<int64_t, std::shared_ptr<EventLog>> mByRow;
    mutable std::mutex mListenersMutex;
    std::list<std::shared_ptr<ChatRoomListener>> mListeners;
};

/// Listener of a chat room. Called on the thread that iterates the core. Every callback has an empty default body
/// (one-to-one rooms have no participants to add or remove, no subject, device, conference or security events:
/// those are not called).
class ChatRoomListener {
public:
    using EventLogPtr = std::shared_ptr<const EventLog>;
    using RoomPtr = std::shared_ptr<ChatRoom>;

    virtual ~ChatRoomListener() = default;
    virtual void onIsComposingReceived(const RoomPtr &chatRoom, const std::shared_ptr<const Address> &remoteAddress,
                                       bool isComposing) {}
    virtual void onMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onMessagesReceived(const RoomPtr &chatRoom,
                                    const std::list<std::shared_ptr<ChatMessage>> &chatMessages) {}
    virtual void onNewEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onNewEvents(const RoomPtr &chatRoom, const std::list<std::shared_ptr<EventLog>> &eventLogs) {}
    virtual void onChatMessageReceived(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onChatMessagesReceived(const RoomPtr &chatRoom,
                                        const std::list<std::shared_ptr<EventLog>> &eventLogs) {}
    virtual void onChatMessageSending(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onChatMessageSent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantAdminStatusChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onStateChanged(const RoomPtr &chatRoom, ChatRoom::State newState) {}
    virtual void onSecurityEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onSubjectChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onUndecryptableMessageReceived(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onParticipantDeviceAdded(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantDeviceRemoved(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onParticipantDeviceMediaAvailabilityChanged(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceJoined(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceLeft(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralEvent(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralMessageTimerStarted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onEphemeralMessageDeleted(const RoomPtr &chatRoom, const EventLogPtr &eventLog) {}
    virtual void onConferenceAddressGeneration(const RoomPtr &chatRoom) {}
    virtual void
    onParticipantRegistrationSubscriptionRequested(const RoomPtr &chatRoom,
                                                   const std::shared_ptr<const Address> &participantAddress) {}
    virtual void
    onParticipantRegistrationUnsubscriptionRequested(const RoomPtr &chatRoom,
                                                     const std::shared_ptr<const Address> &participantAddress) {}
    virtual void onChatMessageShouldBeStored(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onChatMessageParticipantImdnStateChanged(const RoomPtr &chatRoom,
                                                          const std::shared_ptr<ChatMessage> &message,
                                                          const std::shared_ptr<const ParticipantImdnState> &state) {}
    virtual void onChatRoomRead(const RoomPtr &chatRoom) {}
    virtual void onNewMessageReaction(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message,
                                      const std::shared_ptr<const ChatMessageReaction> &reaction) {}
    virtual void onMessageContentEdited(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
    virtual void onMessageRetracted(const RoomPtr &chatRoom, const std::shared_ptr<ChatMessage> &message) {}
};

} // namespace talvio
