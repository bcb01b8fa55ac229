/* C functions of the chat part of the SIP core library (a thin layer over talvio::ChatRoom / talvio::ChatMessage). */
#ifndef TALVIO_CHAT_H
#define TALVIO_CHAT_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _TalvioChatRoom talvio_chat_room_t;
typedef struct _TalvioChatMessage talvio_chat_message_t;

/* A new message of the room, neither stored nor sent, with one reference held by the caller; null on failure.
 * state: a talvio::ChatMessage::State value; time: seconds since the epoch; is_read/is_incoming: 0 or 1.
 * external_body_url: not supported, must be null. */
talvio_chat_message_t *talvio_chat_room_create_message_2(talvio_chat_room_t *room, const char *message,
                                                         const char *external_body_url, int state, time_t time,
                                                         int is_read, int is_incoming);
void talvio_chat_message_set_appdata(talvio_chat_message_t *message, const char *data);
const char *talvio_chat_message_get_appdata(const talvio_chat_message_t *message);
void talvio_chat_message_set_to_be_stored(talvio_chat_message_t *message, int to_be_stored);
/* Stores the message in its room's history; returns the storage id, 0 when nothing was stored. */
unsigned int talvio_chat_message_store(talvio_chat_message_t *message);
talvio_chat_message_t *talvio_chat_message_ref(talvio_chat_message_t *message);
void talvio_chat_message_unref(talvio_chat_message_t *message);

#ifdef __cplusplus
}

#include <memory>
namespace talvio {
class ChatRoom;
class ChatMessage;
/* The C object of a chat room (valid while the room lives). */
talvio_chat_room_t *toC(const std::shared_ptr<ChatRoom> &room);
/* The C++ message of a C message (null for null). */
std::shared_ptr<ChatMessage> fromC(talvio_chat_message_t *message);
} // namespace talvio
#endif

#endif
