#pragma once

#include "core/core_private.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/event_log.hh"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct nua_handle_s;
struct sip_s;

namespace talvio {

/// Chat rooms of a core: storage in the core's database and SIP MESSAGE traffic. Owned by Core::Private::chat and
/// shared by the rooms (which may outlive the core: d is null then, and the rooms do nothing).
struct ChatEngine : std::enable_shared_from_this<ChatEngine> {
    /// A MESSAGE in flight.
    struct Outgoing : HandleOwner {
        explicit Outgoing(std::weak_ptr<ChatEngine> engine) : engine(std::move(engine)) {}
        void onSipEvent(const SipEvent &event) override;
        std::weak_ptr<ChatEngine> engine;
        std::shared_ptr<ChatMessage> message; // null for an is-composing indication
        nua_handle_s *nh = nullptr;
        std::weak_ptr<Account> account;
        Authenticator auth;
        // The request: its URI, To, From, Call-ID, route set and body.
        std::string target, to, from, callId, route, contentType, body;
    };

    Core::Private *d = nullptr;
    bool loaded = false;
    std::list<std::shared_ptr<ChatRoom>> rooms;
    std::list<std::shared_ptr<Outgoing>> sending;
    /// The core goes away: the references rooms, messages and the engine hold to each other are dropped.
    void release();

    // --- storage (chat_storage.cc) -------------------------------------------------------------------------
    bool ensureSchema();
    void load();
    bool storeRoom(ChatRoom &room);
    void updateRoom(const ChatRoom &room);
    void deleteRoom(const ChatRoom &room);
    bool storeMessage(ChatRoom &room, ChatMessage &message);
    void updateMessage(const ChatMessage &message);
    void deleteMessage(const ChatMessage &message);
    void deleteHistory(const ChatRoom &room);
    /// History order: by time, then as stored (messages that are not stored after the stored ones of their second).
    static bool before(const EventLog &a, const EventLog &b);
    /// Whether the room's history is read from the database (else it is all in memory).
    bool historyStored(const ChatRoom &room) const;
    /// Stored messages of the room, oldest first: limit of them (all when negative) after skipping offset of the
    /// newest. Messages already in memory are returned as they are; the others are read and kept in memory.
    std::vector<std::shared_ptr<EventLog>> readHistory(const ChatRoom &room, int offset, int limit);
    /// Number of stored messages of the room (only the incoming unread ones with unreadOnly).
    int storedHistorySize(const ChatRoom &room, bool unreadOnly = false);
    /// Reads the whole stored history of the room into memory (once).
    void loadHistory(const ChatRoom &room);
    void markRoomRead(const ChatRoom &room);

    // --- rooms and messages (chat.cc) ----------------------------------------------------------------------
    std::shared_ptr<Core> core() const;
    /// The local address of an account (its identity), or of the core without account ("[sip] primary_contact").
    std::shared_ptr<Address> localAddressOf(const std::shared_ptr<Account> &account) const;
    std::shared_ptr<Account> accountOf(const std::shared_ptr<const Address> &local) const;
    std::shared_ptr<ChatRoom> findRoom(const std::shared_ptr<const Address> &local,
                                       const std::shared_ptr<const Address> &peer) const;
    std::shared_ptr<ChatRoom> addRoom(const std::shared_ptr<const Address> &local,
                                      const std::shared_ptr<const Address> &peer, const std::string &subject);
    void addToHistory(ChatRoom &room, const std::shared_ptr<ChatMessage> &message);
    void setMessageState(const std::shared_ptr<ChatMessage> &message, ChatMessage::State state);

    // --- SIP (chat.cc) -------------------------------------------------------------------------------------
    void send(const std::shared_ptr<ChatMessage> &message);
    void sendComposing(const std::shared_ptr<ChatRoom> &room);
    void sendRequest(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<Outgoing> &outgoing,
                     const std::string &contentType, const std::string &body, const std::string &messageId);
    /// Sends a delivery ("delivered") or display ("displayed") notification of the received message.
    void sendImdn(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                  const std::string &status);
    /// Whether messages of the room travel wrapped in CPIM (with delivery and display notifications).
    bool usesCpim(const ChatRoom &room) const;
    /// Sends the MESSAGE of the request on a new handle, with an Authorization (or Proxy-Authorization) header when
    /// one is given; false when no handle could be made.
    bool sendOn(Outgoing &outgoing, const std::string &authorization = {}, bool proxy = false);
    void onResponse(Outgoing *outgoing, int status, const char *phrase, const sip_s *sip);
    /// A received MESSAGE; returns the status to answer with.
    int onIncoming(nua_handle_s *nh, const sip_s *sip);
    /// Fields of a message made outside the SIP traffic (the C layer).
    static void initMessage(ChatMessage &message, ChatMessage::State state, time_t time, bool read) {
        message.mState = state;
        message.mTime = time;
        message.mRead = read;
    }
    /// At stop: messages still in flight are not delivered; their handles go with the stack.
    void close();
};

} // namespace talvio
