// Chat over SIP MESSAGE: what a room sends (messages, notifications, is-composing indications, reactions,
// retractions) and what the core receives, answered by the chat layer itself.
#include "base/text.hh"
#include "features/chat/chat_private.hh"
#include "features/chat/file_transfer_info.hh"
#include "features/conference/conference_private.hh"
#include "sip/routes.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/logging.hh"

#include <algorithm>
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

// The limit is inclusive: onIncoming tests with "greater than" before it copies the payload, so a
// body of exactly 1048576 bytes is still taken and one byte more is answered 413.
constexpr size_t MaxIncomingBody = 1024 * 1024;
// Counted in bytes of the reaction's text, not in characters; a longer one is answered 400.
constexpr size_t MaxReactionBytes = 1024;
// Sent in the CPIM headers of messages, not of edits. The receiving half of this file looks for
// "positive-delivery" and "display" as substrings of such a list, so the spelling has to match on
// both sides.
constexpr const char *RequestedNotifications = "positive-delivery, negative-delivery, display";

// Makes the ids for messages and control requests. sendRequest also uses them as Call-ID, so the
// characters are kept to plain letters and digits.
std::string randomId() {
    static std::random_device device;
    static const char *alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Both bounds are inclusive: 61 is the index of the last of the 62 characters (10 digits, 26
    // small and 26 capital letters). A change of the alphabet has to change this bound too.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string id;
    for (int i = 0; i < 20; ++i)
        id += alphabet[pick(device)];
    return id;
}

// The parameters are held without a leading semicolon, which is added here: "text", "plain" and
// "charset=utf-8" give "text/plain;charset=utf-8". Empty parameters leave no trailing semicolon.
std::string fullType(const Content &content) {
    std::string type = content.getType() + "/" + content.getSubtype();
    if (!content.getParameters().empty()) type += ";" + content.getParameters();
    return type;
}

// Why a MESSAGE was refused with that final status: a 415 of a request in CPIM whose answer names no CPIM among the
// types it takes says the other side reads plain text only; a 408 (the stack's own when nothing came) is no answer.
ChatMessage::Failure failureOf(int status, const std::string &sentType, const sip_s *sip) {
    if (status == 408) return ChatMessage::Failure::NoAnswer;
    if (status == 415 && sentType == "message/cpim") {
        // An answer without any Accept header also leaves this false, so a bare 415 to a CPIM
        // request counts as PlainTextOnly. The same 415 to a request that was not in CPIM is an
        // ordinary refusal.
        bool takesCpim = false;
        for (const sip_accept_t *accept = sip ? sip->sip_accept : nullptr; accept; accept = accept->ac_next)
            if (accept->ac_type && toLower(accept->ac_type) == "message/cpim") takesCpim = true;
        if (!takesCpim) return ChatMessage::Failure::PlainTextOnly;
    }
    return ChatMessage::Failure::Refused;
}

// Tells the room's listeners and the core's that someone began or stopped typing. A null remote
// stands for the room's peer; rooms of a conference server pass the participant instead. The
// closures hold the room by shared pointer, so it lives until they have run. Callers report
// changes only, so this does not check for repeats.
void reportComposing(Core::Private *d, const std::shared_ptr<ChatRoom> &room, bool composing,
                     std::shared_ptr<const Address> remote = nullptr) {
    if (!d) return;
    if (!remote) remote = room->getPeerAddress();
    d->post([room, remote, composing](const std::shared_ptr<Core> &) {
        for (const auto &l : room->listeners())
            l->onIsComposingReceived(room, remote, composing);
    });
    d->notify([room](CoreListener &l, const std::shared_ptr<Core> &core) { l.onIsComposingReceived(core, room); });
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Sending

bool ChatEngine::usesCpim(const ChatRoom &room) const {
    if (room.getBackend() == ChatRoom::Backend::Server) return true; // the sender is named in the CPIM headers
    // Without an account or its parameters the answer is no. That does not rule CPIM out:
    // sendMessageRequest wraps replies, forwards, edits and ephemeral messages in any case,
    // because their extra data travels in the CPIM headers.
    auto account = room.getAccount();
    return account && account->getParams() && account->getParams()->cpimInBasicChatRoomEnabled();
}

// Takes a new message, or one that failed before, through the checks and then either to the upload
// of its files or straight to sendMessageRequest. A message in any other state, or with a transfer
// running, is left as it is, so that a second call cannot send it twice.
void ChatEngine::send(const std::shared_ptr<ChatMessage> &message) {
    auto room = message->getChatRoom();
    if (!room) return;
    using S = ChatMessage::State;
    if (!message->isOutgoing() ||
        (message->mState != S::Idle && message->mState != S::NotDelivered && message->mState != S::FileTransferError) ||
        transferring(*message)) {
        log::warning("Chat: message " + message->mMessageId + " is not an outgoing message waiting to be sent");
        return;
    }
    if (room->isReadOnly()) {
        log::error("Chat: the room " + room->getIdentifier() +
                   (room->getState() == ChatRoom::State::Created
                            ? " belongs to an account that demands end-to-end encrypted messages, which need an "
                              "encryption key server that is not available; message not sent"
                            : " takes no message; message not sent"));
        setFailure(*message, ChatMessage::Failure::NotSent);
        setMessageState(message, S::NotDelivered);
        return;
    }
    if (message->mContents.empty()) {
        log::error("Chat: an empty message is not sent");
        return;
    }
    // A message sent again keeps its id. A receiver that already has it then recognises the
    // repeat, as onIncoming does, and does not show it twice.
    if (message->mMessageId.empty()) message->mMessageId = randomId();
    message->mTime = ::time(nullptr);
    setFailure(*message, ChatMessage::Failure::None); // sent again: the earlier failure is over
    room->mComposing = false;                         // a message ends the local user's typing for the peer
    if (!message->mReplacesId.empty()) {
        // An edit: the message it replaces takes its contents once the other side has taken the edit (onResponse);
        // the edit itself enters no history.
        auto original = findMessage(*room, message->mReplacesId);
        if (!original || !original->isEditable()) {
            log::error("Chat: the message an edit replaces is gone or cannot be edited; edit not sent");
            setFailure(*message, ChatMessage::Failure::NotSent);
            setMessageState(message, S::NotDelivered);
            return;
        }
    } else {
        // The room's lifetime is taken on the first sending only. A message sent again after a
        // failure is no longer Idle and keeps the lifetime it had, even if the room's setting
        // changed meanwhile.
        if (room->ephemeralEnabled() && message->mState == S::Idle)
            message->mEphemeralLifetime = room->getEphemeralLifetime();
        addToHistory(*room, message);
        if (d && message->mEventLog)
            d->post([room, message](const std::shared_ptr<Core> &) {
                for (const auto &l : room->listeners())
                    l->onChatMessageSending(room, message->getEventLog());
            });
    }
    // Only files that have no address on the file server yet need an upload. With two files of
    // which one got its address before a failure, a new attempt still enters the upload path for
    // the other; with both addressed it goes straight to the request.
    const bool files = std::any_of(message->mContents.begin(), message->mContents.end(),
                                   [](const auto &c) { return c->isFile() && c->mFileUrl.empty(); });
    if (files) {
        setMessageState(message, S::FileTransferInProgress);
        // The request is not sent from here after an upload has started: sendMessageRequest turns
        // down a message with a file that has no address yet.
        if (!uploadNext(message)) setMessageState(message, S::FileTransferError);
        return;
    }
    sendMessageRequest(message);
}

// Turns the contents into body parts, joins them, wraps them in CPIM where needed and hands the
// result to sendRequest. Files go as a small description with their address, everything else with
// its own body.
void ChatEngine::sendMessageRequest(const std::shared_ptr<ChatMessage> &message) {
    auto room = message->getChatRoom();
    if (!room) return;
    std::vector<BodyPart> parts;
    for (const auto &content : message->mContents) {
        if (content->isFile() || content->isFileTransfer()) {
            if (content->mFileUrl.empty()) {
                log::error("Chat: a file of message " + message->mMessageId + " has no address on the file server");
                setMessageState(message, ChatMessage::State::FileTransferError);
                return;
            }
            FileTransferInfo info;
            info.name = content->getName();
            info.contentType = fullType(*content);
            info.size = content->getFileSize();
            info.url = content->mFileUrl;
            info.until = content->mFileValidUntil;
            // A voice recording goes out with a duration of at least 1, because 0 is what other
            // files carry: a recording whose length reads 0 is sent as 1 and stays
            // distinguishable.
            info.durationMs = content->isVoiceRecording() ? std::max(1, content->getFileDuration()) : 0;
            parts.push_back({FileTransferContentType, writeFileTransferInfo(info)});
        } else {
            parts.push_back({fullType(*content), content->getBody()});
        }
    }
    std::string contentType, body;
    // A single part is sent bare under its own type. Otherwise writeMultipart builds the body and
    // also fills in contentType, which has to name the boundary it used.
    if (parts.size() == 1) {
        contentType = parts.front().contentType;
        body = parts.front().body;
    } else {
        body = writeMultipart(parts, contentType);
    }
    const bool edit = !message->mReplacesId.empty();
    // Replies, forwards, edits and ephemeral lifetimes have no place in a plain body, so they
    // force CPIM even where the account does not ask for it. The type and body built above become
    // the inner ones, and the request itself is then message/cpim.
    if (usesCpim(*room) || message->isReply() || message->isForward() || edit || message->isEphemeral()) {
        Cpim cpim;
        cpim.from = room->getLocalAddress()->asStringUriOnly();
        cpim.to = room->getPeerAddress()->asStringUriOnly();
        cpim.messageId = message->mMessageId;
        // No notification is asked for an edit; onIncoming matches this, since it finishes with an
        // edit before the point where a delivery notification is sent.
        if (!edit) cpim.notifications = RequestedNotifications;
        cpim.replyTo = message->mReplyToId;
        cpim.forwardInfo = message->mForwardInfo;
        cpim.replaces = message->mReplacesId;
        cpim.ephemeralLifetime = message->mEphemeralLifetime;
        cpim.contentType = contentType;
        cpim.body = body;
        body = cpimWrite(cpim, message->mTime);
        contentType = "message/cpim";
    }
    // The states are set before the request goes out, because sendRequest may fail on the spot and
    // set them to NotDelivered; the other order would overwrite that failure with InProgress.
    for (const auto &recipient : recipientsOf(*room))
        setParticipantState(message, recipient, ChatMessage::State::InProgress);
    // Setting the recipients' states may already have moved the message itself; it is set here
    // only if it is not InProgress yet, for instance when there are no recipients.
    if (message->mState != ChatMessage::State::InProgress) setMessageState(message, ChatMessage::State::InProgress);
    auto outgoing = std::make_shared<Outgoing>(weak_from_this());
    outgoing->message = message;
    outgoing->account = room->getAccount();
    // The message's id is passed on to become the Call-ID, the one id a receiver sees when the
    // body is not wrapped in CPIM.
    sendRequest(room, outgoing, contentType, body, message->mMessageId);
}

void ChatEngine::sendControl(const std::shared_ptr<ChatRoom> &room, Cpim cpim, const std::string &contentType,
                             const std::string &body, bool wrap) {
    // The same id serves as Call-ID and, when wrapped, as the CPIM message id. Without wrap the
    // cpim argument is ignored altogether.
    const std::string id = randomId();
    std::string type = contentType, text = body;
    if (wrap) {
        cpim.from = room->getLocalAddress()->asStringUriOnly();
        // A recipient set by the caller wins: sendImdn names the message's sender there in a room
        // of a conference server. Otherwise the room's peer is filled in.
        if (cpim.to.empty()) cpim.to = room->getPeerAddress()->asStringUriOnly();
        cpim.messageId = id;
        cpim.contentType = contentType;
        cpim.body = body;
        text = cpimWrite(cpim, ::time(nullptr));
        type = "message/cpim";
    }
    // No message is attached, and that decides the rest of the way: sendRequest sends it at the
    // pace of the bulk requests, and onResponse ends it without telling anyone of a failure.
    auto outgoing = std::make_shared<Outgoing>(weak_from_this());
    outgoing->account = room->getAccount();
    sendRequest(room, outgoing, type, text, id);
}

void ChatEngine::sendComposing(const std::shared_ptr<ChatRoom> &room, bool active) {
    // The configured value is raised to at least 1 before it is sent. On the receiving side a
    // refresh of 0 or less counts as none given and would stand for 120 seconds.
    const int refresh = d ? d->config->getInt("chat", "composing_refresh_timeout", 60) : 60;
    // In a room of a conference server the indication names who types (CPIM).
    sendControl(room, {}, "application/im-iscomposing+xml", writeIsComposing(active, std::max(1, refresh)),
                room->getBackend() == ChatRoom::Backend::Server);
}

void ChatEngine::sendImdn(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<ChatMessage> &message,
                          const std::string &status) {
    if (!d || !d->nua) return;
    // The third argument tells a display notification from a delivery one: "displayed" gives true,
    // "delivered" gives false. Always wrapped in CPIM below, whatever the account's setting.
    const std::string xml = writeImdn(message->getMessageId(), status == "displayed", status,
                                      room->getLocalAddress()->asStringUriOnly(), ::time(nullptr));
    Cpim cpim;
    // In a room of a conference server the notification is for the message's sender, through the focus.
    if (room->getBackend() == ChatRoom::Backend::Server && message->getFromAddress())
        cpim.to = message->getFromAddress()->asStringUriOnly();
    sendControl(room, cpim, "message/imdn+xml", xml, true);
}

// Copies all that the request needs into the Outgoing as strings, so that sendOn can repeat it
// after a challenge without going back to the room or the message. A user's message is sent at
// once and its failure is set on it here; a control request is queued and a failure stays silent.
void ChatEngine::sendRequest(const std::shared_ptr<ChatRoom> &room, const std::shared_ptr<Outgoing> &outgoing,
                             const std::string &contentType, const std::string &body, const std::string &messageId) {
    if (!d || !d->nua || !room->getPeerAddress()) {
        log::warning("Chat: the core is not running or the room has no address; message not sent");
        if (outgoing->message) {
            // The reason is recorded before the states change, so it is in place by the time the
            // message becomes NotDelivered. The same order is kept below, in onResponse and in
            // close.
            setFailure(*outgoing->message, ChatMessage::Failure::NotSent);
            if (!outgoing->message->mReplacesId.empty()) editRefused(outgoing->message);
            for (const auto &recipient : recipientsOf(*room))
                setParticipantState(outgoing->message, recipient, ChatMessage::State::NotDelivered);
        }
        return;
    }
    auto account = outgoing->account.lock();
    // An account that is gone or has no parameters gives an empty route, for which sendOn adds no
    // initial route at all.
    outgoing->route = account && account->getParams() ? routeSetOf(*account->getParams()) : std::string();
    outgoing->to = room->getPeerAddress()->asString();
    outgoing->from = room->getLocalAddress()->asString();
    outgoing->target = room->getPeerAddress()->asStringUriOnly();
    outgoing->callId = messageId; // a message sent as plain text is known by its Call-ID
    outgoing->contentType = contentType;
    outgoing->body = body;
    if (!outgoing->message) {
        // A notification or an is-composing indication: at the pace of the core's bulk requests, so that a
        // conversation read with many messages that asked to be told sends no burst; the user's messages go at once.
        std::weak_ptr<ChatEngine> engine = weak_from_this();
        // The queue holds the engine weakly, so waiting requests do not keep it alive, but holds
        // the Outgoing strongly, as nothing else does until it is sent. False tells the queue that
        // nothing went out, because the core stopped meanwhile or no handle could be made.
        d->pacing.queue([engine, outgoing] {
            auto self = engine.lock();
            if (!self || !self->d || !self->d->nua || !self->sendOn(*outgoing)) return false;
            self->d->pacing.sent(outgoing->nh, nua_r_message);
            // The request enters the list only once it is sent; onResponse ignores the answer to
            // any request it does not find there.
            self->sending.push_back(outgoing);
            return true;
        });
        return;
    }
    const bool sent = sendOn(*outgoing);
    if (sent) d->pacing.sent(outgoing->nh, nua_r_message);
    if (!sent) {
        if (outgoing->message) {
            setFailure(*outgoing->message, ChatMessage::Failure::NotSent);
            if (!outgoing->message->mReplacesId.empty()) editRefused(outgoing->message);
            for (const auto &recipient : recipientsOf(*room))
                setParticipantState(outgoing->message, recipient, ChatMessage::State::NotDelivered);
        }
        return;
    }
    // From here the list owns the request. The stack has only a raw pointer to it, given in
    // sendOn, so an entry must not leave the list while its handle is still bound to it.
    sending.push_back(outgoing);
}

// Sends the request on a fresh handle, the first time without credentials and after a challenge
// with them, under the same Call-ID. The caller must have checked that the core and its stack
// exist. False means that no handle could be made and nothing was sent.
bool ChatEngine::sendOn(Outgoing &outgoing, const std::string &authorization, bool proxy) {
    // The stack gives this pointer back with each event just as it was passed, so it has to be the
    // HandleOwner base and not the Outgoing itself, whose address may differ.
    nua_handle_t *nh =
            nua_handle(d->nua, static_cast<HandleOwner *>(&outgoing), SIPTAG_TO_STR(outgoing.to.c_str()),
                       SIPTAG_FROM_STR(outgoing.from.c_str()), SIPTAG_CALL_ID_STR(outgoing.callId.c_str()), TAG_END());
    if (!nh) return false;
    // The old handle goes only after the new one exists: if none could be made, outgoing.nh still
    // names a valid handle that onResponse can release. It is unbound first, so that a late event
    // of the old attempt does not reach this request.
    if (outgoing.nh) {
        nua_handle_bind(outgoing.nh, nullptr);
        nua_handle_destroy(outgoing.nh);
    }
    outgoing.nh = nh;
    // Without credentials neither header is added. With them proxy picks one: Proxy-Authorization
    // if true, Authorization if false.
    const bool withAuth = !authorization.empty();
    nua_message(nh, NUTAG_URL(URL_STRING_MAKE(outgoing.target.c_str())),
                SIPTAG_CONTENT_TYPE_STR(outgoing.contentType.c_str()), SIPTAG_PAYLOAD_STR(outgoing.body.c_str()),
                TAG_IF(!outgoing.route.empty(), NUTAG_INITIAL_ROUTE_STR(outgoing.route.c_str())),
                TAG_IF(withAuth && !proxy, SIPTAG_AUTHORIZATION_STR(authorization.c_str())),
                TAG_IF(withAuth && proxy, SIPTAG_PROXY_AUTHORIZATION_STR(authorization.c_str())), TAG_END());
    return true;
}

// Handles the answer to a request: a challenge may lead to another attempt, and any other final
// answer ends the request, settles its message and, for an accepted edit, changes the original.
void ChatEngine::onResponse(Outgoing *outgoing, int status, const char *phrase, const sip_s *sip) {
    // The pointer is only compared, not followed, until it is found in the list. An answer for a
    // request that has already ended is dropped here, and so are provisional answers such as 100.
    auto it = std::find_if(sending.begin(), sending.end(), [outgoing](const auto &o) { return o.get() == outgoing; });
    if (it == sending.end() || status < 200) return;
    // A second owner for the rest of the method: erasing the entry below could otherwise destroy
    // the request while it is still being read.
    auto keep = *it;
    if ((status == 401 || status == 407) && sip) { // without the answer: the stack gave the challenged request up
        // Remembered for onSipEvent, which has no status of its own to report when the stack later
        // gives up on the credentials.
        keep->challengeStatus = status;
        auto account = keep->account.lock();
        if (account && d) {
            // The user's message goes again at once; a notification or an is-composing indication at the pace of
            // the bulk requests, as it went.
            std::optional<RequestPacing::Kind> kind;
            // Left unset for a user's message, which means no pacing for its second attempt.
            if (!keep->message) kind = RequestPacing::Kind::Bulk;
            std::weak_ptr<Outgoing> waiting = keep;
            std::weak_ptr<ChatEngine> engine = weak_from_this();
            // Tells whether the resend is still wanted. The handle is compared too, because sendOn
            // replaces it with each attempt: once another attempt is under way, this one no longer
            // counts.
            const Core::Private::Resend resend{nua_r_message, kind, [engine, waiting, nh = keep->nh] {
                                                   auto self = engine.lock();
                                                   auto o = waiting.lock();
                                                   return self && o && o->nh == nh;
                                               }};
            const auto answer =
                    d->authenticate(keep->auth, keep->nh, status, sip, account->getParams()->getIdentityAddress(),
                                    "MESSAGE", keep->target, true, resend);
            // The stack repeats the request itself on the same handle, so the entry stays in the
            // list and waits for the next answer.
            if (answer.kind == Authenticator::Answer::Kind::Stack) return;
            if (answer.kind == Authenticator::Answer::Kind::Header && d->nua) {
                // Sends the request again with a ready-made header on a new handle. It may run
                // later from the queue, so it checks afresh that the engine, the request and the
                // stack are still there; an ended request has no handle and is not revived.
                auto again = [engine, waiting, header = answer.header, proxy = answer.proxy] {
                    auto self = engine.lock();
                    auto o = waiting.lock();
                    if (!self || !o || !self->d || !self->d->nua || !o->nh || !self->sendOn(*o, header, proxy))
                        return false;
                    self->d->pacing.sent(o->nh, nua_r_message);
                    return true;
                };
                // If the second attempt cannot be sent, control falls through and the challenge
                // itself counts as the final answer, so the message does not stay InProgress for
                // ever.
                if (!kind && again()) return;
                if (kind) {
                    // The entry stays in the list while its second attempt waits in the queue; the
                    // closure refers to it weakly, so close can still drop it.
                    d->pacing.queue(*kind, std::move(again));
                    return;
                }
            }
        }
    }
    // The request is over: it leaves the list before any state changes, so a further event for it
    // finds nothing and cannot settle the message twice.
    sending.erase(it);
    if (keep->nh) nua_handle_destroy(keep->nh);
    keep->nh = nullptr;
    // Notifications and is-composing indications end here whatever the status; there is no message
    // to mark.
    if (!keep->message) return;
    const auto &message = keep->message;
    auto room = message->getChatRoom();
    // The answer of a conference server says it took the message for every member.
    std::vector<std::shared_ptr<const Address>> recipients;
    if (room) recipients = recipientsOf(*room);
    // With the room gone, or without recipients, the message's own peer address still gets the
    // outcome.
    if (recipients.empty()) recipients.push_back(message->getPeerAddress());
    // Redirects count as failures too, as nothing here follows them: 202 is a success, while 302
    // and 486 are not.
    if (status >= 300) {
        log::warning("Chat: message " + message->getMessageId() + " not delivered: " + std::to_string(status) + " " +
                     (phrase ? phrase : ""));
        // The other side told already that it has the message (its notification came before this answer, which a
        // server on the way gave): nothing failed.
        const auto got = message->getState();
        if (got != ChatMessage::State::DeliveredToUser && got != ChatMessage::State::Displayed) {
            setFailure(*message, failureOf(status, keep->contentType, sip), status, phrase ? phrase : "");
            if (!message->mReplacesId.empty()) editRefused(message);
        }
    } else if (room && !message->mReplacesId.empty()) {
        // An edit the other side took: the message it replaces changes now (unless it was retracted meanwhile).
        auto original = findMessage(*room, message->mReplacesId);
        if (original && !original->isRetracted()) {
            // The contents are cloned so that the original and the edit do not share objects that
            // a later change to one would alter in the other.
            std::list<std::shared_ptr<Content>> contents;
            for (const auto &content : message->mContents)
                contents.push_back(content->clone());
            applyEdit(room, original, contents);
        }
    }
    for (const auto &recipient : recipients)
        setParticipantState(message, recipient,
                            status < 300 ? ChatMessage::State::Delivered : ChatMessage::State::NotDelivered);
}

// ------------------------------------------------------------------------------------------------------------
// Receiving

bool ChatEngine::contentsOf(const std::string &contentType, const std::string &body,
                            std::list<std::shared_ptr<Content>> &out) {
    // Splits a body into contents, one for each part; a body that is not multipart makes a single
    // part. One unreadable part fails the whole body, and out may then hold the parts before it,
    // so callers must not use it after false.
    std::string type, subtype, parameters;
    splitContentType(contentType, type, subtype, parameters);
    if (type.empty() || subtype.empty()) return false;
    std::vector<BodyPart> parts;
    if (type == "multipart") {
        if (!readMultipart(parameters, body, parts)) return false;
    } else {
        parts.push_back({contentType, body});
    }
    for (const auto &part : parts) {
        std::string t, s, p;
        splitContentType(part.contentType, t, s, p);
        // A multipart inside a multipart is turned down, which keeps the reading to one level.
        if (t.empty() || s.empty() || t == "multipart") return false;
        auto content = std::make_shared<Content>();
        if (t + "/" + s == FileTransferContentType) {
            FileTransferInfo info;
            if (!readFileTransferInfo(part.body, info)) return false;
            std::string ft, fs, fp;
            splitContentType(info.contentType, ft, fs, fp);
            // A description that names no usable type for its file still gives a file: it falls
            // back to application/octet-stream, and the parameters are dropped because they
            // belonged to the unreadable type.
            if (ft.empty() || fs.empty()) {
                ft = "application";
                fs = "octet-stream";
                fp.clear();
            }
            // The content takes the type of the file described, not that of the description, and
            // gets an address in place of a body.
            content->setType(ft);
            content->setSubtype(fs);
            content->setParameters(fp);
            content->setName(info.name);
            content->setSize(static_cast<size_t>(info.size));
            content->setFileDuration(info.durationMs);
            content->setFileTransfer(true);
            content->mFileUrl = info.url;
            content->mFileValidUntil = info.until;
        } else {
            content->setType(t);
            content->setSubtype(s);
            content->setParameters(p);
            content->setBody(part.body);
        }
        out.push_back(content);
    }
    return !out.empty();
}

// Works out the SIP status for a received MESSAGE; onIncomingMessage sends it. The order matters:
// addresses and body are read first, then CPIM is unwrapped, then the sender is settled, then
// indications, notifications and changes to earlier messages are handled, and only what remains
// becomes a new message. 200 is also given for things that are valid but lead to nothing.
int ChatEngine::onIncoming(nua_handle_s *nh, const sip_s *sip) {
    (void)nh;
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
    std::string contentType = "text/plain";
    if (sip->sip_content_type && sip->sip_content_type->c_type && sip->sip_content_type->c_subtype) {
        // The stack's c_type holds the whole "text/plain", with c_subtype naming the part after
        // the slash. Cutting at the slash avoids "text/plain/plain" when the two are joined again.
        std::string type = toLower(sip->sip_content_type->c_type);
        const auto slash = type.find('/');
        if (slash != std::string::npos) type = type.substr(0, slash);
        contentType = type + "/" + toLower(sip->sip_content_type->c_subtype);
        // The list of parameters ends with a null pointer. Each goes behind a semicolon, so
        // "charset=utf-8" gives "text/plain;charset=utf-8".
        if (sip->sip_content_type->c_params)
            for (int i = 0; sip->sip_content_type->c_params[i]; ++i)
                contentType += std::string(";") + sip->sip_content_type->c_params[i];
    }
    std::string body;
    if (sip->sip_payload && sip->sip_payload->pl_data) {
        if (sip->sip_payload->pl_len > MaxIncomingBody) {
            log::warning("Chat: an over-long MESSAGE body was refused");
            return 413;
        }
        body.assign(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
    }
    std::string type, subtype, parameters;
    splitContentType(contentType, type, subtype, parameters);
    Cpim cpim;
    const bool wrapped = type == "message" && subtype == "cpim";
    if (wrapped) {
        if (!cpimRead(body, cpim)) {
            log::warning("Chat: a malformed CPIM message was refused");
            return 400;
        }
        // From here on the type and body are those of the inner content, so the checks below work
        // alike for wrapped and plain requests; wrapped still tells which CPIM headers may be
        // used.
        contentType = cpim.contentType;
        body = cpim.body;
        splitContentType(contentType, type, subtype, parameters);
        if (type.empty() || subtype.empty()) return 415;
    }
    // May be null. Only a real message creates a room, further down; typing, notifications and
    // changes for an unknown room are answered 200 and leave no trace.
    auto room = findRoom(local, peer);
    // In a room of a conference server every request comes from the focus; the CPIM headers name the participant.
    std::shared_ptr<Address> sender = peer;
    const bool server = room && room->getBackend() == ChatRoom::Backend::Server;
    if (server) {
        sender = wrapped ? Address::parse(cpim.from) : nullptr;
        if (!sender) {
            log::warning("Chat: a message of the room " + room->getIdentifier() + " without its sender was refused");
            return 400;
        }
        sender->clean();
        if (sender->weakEqual(local)) return 200; // our own, relayed back
    }
    if (type == "application" && subtype == "im-iscomposing+xml") {
        IsComposing indication;
        if (!readIsComposing(body, indication)) {
            log::warning("Chat: a malformed is-composing indication was refused");
            return 400;
        }
        if (!room) return 200;
        const time_t now = ::time(nullptr);
        // Each participant has an own deadline: with a refresh of 60 at time 1000 it is 1060, and
        // composingTimers ends it from then on if no new indication comes.
        if (server) {
            const std::string who = sender->asStringUriOnly();
            const bool was = room->mComposers.count(who) != 0;
            if (indication.active)
                room->mComposers[who] = now + (indication.refresh > 0 ? indication.refresh : 120);
            else
                room->mComposers.erase(who);
            room->mRemoteComposing = !room->mComposers.empty();
            // Only a change is reported. A repeated "active" merely moves the deadline, and an
            // "idle" from someone not known to be typing is silent.
            if (was != indication.active) reportComposing(d, room, indication.active, sender);
            return 200;
        }
        // Active for its refresh time (RFC 3994 gives 120 s when the peer names none).
        room->mRemoteComposingUntil = indication.active ? now + (indication.refresh > 0 ? indication.refresh : 120) : 0;
        // The deadline above has moved already, so a repeated indication prolongs the typing
        // without telling the listeners again.
        if (room->mRemoteComposing != indication.active) {
            room->mRemoteComposing = indication.active;
            reportComposing(d, room, indication.active);
        }
        return 200;
    }
    if (type == "message" && subtype == "imdn+xml") {
        ImdnNotice notice;
        if (!readImdn(body, notice)) {
            log::warning("Chat: a malformed delivery notification was refused");
            return 400;
        }
        // Only messages of the room with this peer can be acknowledged by it.
        if (!room) return 200;
        auto acknowledged = findMessage(*room, notice.messageId);
        // A notification for an unknown message, or for one that we received ourselves, has
        // nothing to mark; it is answered 200 and dropped.
        if (!acknowledged || !acknowledged->isOutgoing()) return 200;
        using Status = ImdnNotice::Status;
        // Idle stands for "no change" here. A notification that fails for the display alone leaves
        // it Idle, so a message is not marked NotDelivered merely because the display could not be
        // confirmed.
        ChatMessage::State state = ChatMessage::State::Idle;
        if (notice.status == Status::Delivered) state = ChatMessage::State::DeliveredToUser;
        if (notice.status == Status::Displayed) state = ChatMessage::State::Displayed;
        if (!notice.display &&
            (notice.status == Status::Failed || notice.status == Status::Forbidden || notice.status == Status::Error))
            state = ChatMessage::State::NotDelivered;
        // A negative notification: the other side (or its server) refused the message after taking it in.
        const auto got = acknowledged->getState();
        // A message already known to have reached the user gets no failure reason from a later
        // negative notification, for instance one from another participant.
        if (state == ChatMessage::State::NotDelivered && got != ChatMessage::State::DeliveredToUser &&
            got != ChatMessage::State::Displayed)
            setFailure(*acknowledged, ChatMessage::Failure::Refused);
        if (state != ChatMessage::State::Idle) setParticipantState(acknowledged, sender, state);
        return 200;
    }
    // Reactions, retractions and edits name an earlier message of the room.
    if (wrapped && (!cpim.reactionTo.empty() || !cpim.retracts.empty() || !cpim.replaces.empty())) {
        if (!room) return 200;
        // If several of these headers are present, one wins, in this order: reaction, retraction,
        // edit. The tests below follow the same order, so that the id and the action belong
        // together.
        const std::string &id = !cpim.reactionTo.empty() ? cpim.reactionTo
                                : !cpim.retracts.empty() ? cpim.retracts
                                                         : cpim.replaces;
        auto target = findMessage(*room, id);
        if (!target) {
            log::message("Chat: a reaction, retraction or edit of an unknown message was ignored");
            return 200;
        }
        if (!cpim.reactionTo.empty()) {
            // The type is that of the inner content. An empty text passes this check and is left
            // to applyReaction.
            if (body.size() > MaxReactionBytes || type != "text" || subtype != "plain") return 400;
            applyReaction(room, target, sender, body, ::time(nullptr));
            return 200;
        }
        // Only the sender changes its own messages.
        if (target->isOutgoing() || target->isRetracted() || !target->getFromAddress() ||
            !target->getFromAddress()->weakEqual(sender)) {
            log::warning("Chat: a retraction or edit of a message the peer did not send was ignored");
            return 200;
        }
        if (!cpim.retracts.empty()) {
            applyRetraction(room, target);
            return 200;
        }
        // The new contents are read completely before the target is touched, so an edit that
        // cannot be read leaves the message as it was.
        std::list<std::shared_ptr<Content>> contents;
        if (!contentsOf(contentType, body, contents)) return 400;
        applyEdit(room, target, contents);
        return 200;
    }
    std::list<std::shared_ptr<Content>> contents;
    if (!contentsOf(contentType, body, contents)) {
        log::warning("Chat: a message whose body cannot be read was refused");
        return 400;
    }
    // The CPIM id comes first, then the Call-ID, which is where sendRequest puts the id of a
    // message sent as plain text. The random id is the last resort, and with it a repeat of the
    // same request cannot be recognised.
    const std::string messageId = wrapped && !cpim.messageId.empty()           ? cpim.messageId
                                  : sip->sip_call_id && sip->sip_call_id->i_id ? std::string(sip->sip_call_id->i_id)
                                                                               : randomId();
    // A repeat is answered 200 and not refused: the message is here already, and a refusal would
    // make the sender believe that it failed.
    if (room && findMessage(*room, messageId)) {
        log::debug("Chat: message " + messageId + " received again; ignored");
        return 200;
    }
    if (!room) room = addRoom(local, peer, {});
    auto message = std::make_shared<ChatMessage>(room, ChatMessage::Direction::Incoming);
    // Set only in rooms of a conference server, where the room's peer is the focus and not the
    // person who wrote.
    if (server) message->mSender = sender;
    message->mMessageId = messageId;
    message->mContents = std::move(contents);
    message->mState = ChatMessage::State::Delivered;
    message->mDisplayRequested = wrapped && cpim.notifications.find("display") != std::string::npos;
    message->mReplyToId = cpim.replyTo;
    message->mForwardInfo = cpim.forwardInfo;
    message->mEphemeralLifetime = cpim.ephemeralLifetime;
    const time_t now = ::time(nullptr);
    // Gives an unread ephemeral message an end too: received at 1000 with a not-read lifetime of
    // 300, it expires at 1300. A setting of 0 leaves the expiry unset, and no timer is started
    // below.
    if (message->isEphemeral() && room->getEphemeralNotReadLifetime() > 0)
        message->mEphemeralExpireTime = now + room->getEphemeralNotReadLifetime();
    // A message ends its sender's typing. In a server room only that participant is removed, and
    // mRemoteComposing stays true while others type; nothing is reported if the sender was not in
    // the list.
    if (server && room->mComposers.erase(sender->asStringUriOnly())) {
        room->mRemoteComposing = !room->mComposers.empty();
        reportComposing(d, room, false, sender);
    } else if (!server && room->mRemoteComposing) {
        room->mRemoteComposing = false;
        room->mRemoteComposingUntil = 0;
        reportComposing(d, room, false);
    }
    // Accepted (200) only once it is kept: a message that cannot be stored is refused, so that the sender knows.
    if (!storeMessage(*room, *message)) {
        log::error("Chat: a message from " + peer->asStringUriOnly() + " could not be stored; refused (500)");
        return 500;
    }
    addToHistory(*room, message);
    if (message->mEphemeralExpireTime) startEphemeralTimer(message, message->mEphemeralExpireTime);
    // Sent only on request and only after the message is stored, so that the sender is not told of
    // a delivery that was then refused with 500.
    if (wrapped && cpim.notifications.find("positive-delivery") != std::string::npos)
        sendImdn(room, message, "delivered");
    d->post([room, message](const std::shared_ptr<Core> &) {
        const std::list<std::shared_ptr<ChatMessage>> messages{message};
        const std::list<std::shared_ptr<EventLog>> events{message->getEventLog()};
        // Each listener gets the same message in several forms: alone, in a list, and as event
        // logs. A listener that handles more than one of them sees the message more than once.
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
    autoDownload(message);
    // A meeting invitation (or its update or cancellation) is kept as the meeting's information too.
    for (const auto &content : message->mContents)
        if (content->isIcalendar()) conferenceInvitationReceived(*d, local, sender, content->getBody());
    return 200;
}

// Ends typing whose time is up, in both directions: each participant of a server room, the peer of
// other rooms, and the local user after the idle time. It depends on being called repeatedly, as
// it sets no timer itself.
void ChatEngine::composingTimers(time_t now) {
    const int idle = d ? d->config->getInt("chat", "composing_idle_timeout", 15) : 15;
    for (const auto &room : rooms) {
        for (auto it = room->mComposers.begin(); it != room->mComposers.end();) {
            if (now < it->second) {
                ++it;
                continue;
            }
            // The address is read before the erase, since the key is destroyed with its entry. The
            // erase returns the next entry, so the loop must not advance a second time.
            auto who = Address::parse(it->first);
            it = room->mComposers.erase(it);
            room->mRemoteComposing = !room->mComposers.empty();
            if (who) reportComposing(d, room, false, who);
        }
        // Only rooms without a conference server set this deadline; in server rooms it stays 0 and
        // the loop above does the work.
        if (room->mRemoteComposing && room->mRemoteComposingUntil && now >= room->mRemoteComposingUntil) {
            room->mRemoteComposing = false;
            room->mRemoteComposingUntil = 0;
            reportComposing(d, room, false);
        }
        // With the default of 15 and the last keystroke at 1000, the peer is told at 1015. After a
        // message was sent nothing goes out here, because send has cleared mComposing.
        if (room->mComposing && now - room->mLastCompose >= idle) {
            room->mComposing = false;
            sendComposing(room, false);
        }
    }
}

// Lets go of the handles but leaves the requests in the list, without an outcome for their
// messages; close settles those. Entries without a handle are skipped, so a second call does no
// harm.
void ChatEngine::releaseRequests() {
    if (!d || !d->nua) return;
    for (const auto &outgoing : sending) {
        if (!outgoing->nh) continue;
        // The pacing knows the request by its handle, so it is told before the handle is
        // destroyed. The unbinding keeps later events from reaching an Outgoing that may be gone.
        d->pacing.released(outgoing->nh);
        nua_handle_bind(outgoing->nh, nullptr);
        nua_handle_destroy(outgoing->nh);
        outgoing->nh = nullptr;
    }
}

// Ends all requests for good: handles first, then the outcome of each message as NoAnswer, and
// only then is the list emptied, since the loop reads the messages from it.
void ChatEngine::close() {
    releaseRequests(); // a stack still running (the core destroyed without a stop) would wait for their answers
    for (const auto &outgoing : sending) {
        outgoing->nh = nullptr; // let go above, or gone with the stack
        if (outgoing->message)
            if (auto room = outgoing->message->getChatRoom()) {
                setFailure(*outgoing->message, ChatMessage::Failure::NoAnswer);
                if (!outgoing->message->mReplacesId.empty()) editRefused(outgoing->message);
                for (const auto &recipient : recipientsOf(*room))
                    setParticipantState(outgoing->message, recipient, ChatMessage::State::NotDelivered);
            }
    }
    sending.clear();
    cancelTransfers(nullptr);
}

void ChatEngine::Outgoing::onSipEvent(const SipEvent &e) {
    // Besides telling whether the engine is still there, this keeps it alive until the event has
    // been handled.
    auto chat = engine.lock();
    if (!chat) return;
    if (e.event == nua_r_message) {
        // The call may remove this request from the list and drop its last owner, so no member may
        // be touched after it.
        chat->onResponse(this, e.status, e.phrase, e.sip);
    } else if (e.event == nua_r_authenticate && e.status >= 300) {
        // Only ever a failure ("No matching challenge"): the stack gave the challenged MESSAGE up after its own tries
        // from its cache (a server whose nonces are stale each time), and the credentials restart nothing. It failed
        // with its challenge, where nothing else would have ended it.
        if (chat->d && nh) chat->d->pacing.released(nh);
        // The null answer makes onResponse skip another round of authentication and go straight to
        // the failure. A request challenged with 407 fails as 407; if no challenge was recorded,
        // 401 is used.
        chat->onResponse(this, challengeStatus ? challengeStatus : 401, "challenged again after the credentials",
                         nullptr);
    }
}

void Core::Private::onIncomingMessage(nua_handle_s *nh, const sip_s *sip) {
    // The chat layer is opened by the first MESSAGE if nothing has opened it before.
    if (!chat) openChat();
    // The request is answered here (the stack leaves MESSAGE to us): 200 only once it is taken care of.
    const int answer = chat->onIncoming(nh, sip);
    // NUTAG_WITH_THIS ties the response to the request the stack is delivering right now, so it
    // has to be sent within this callback.
    nua_respond(nh, answer, sip_status_phrase(answer), NUTAG_WITH_THIS(nua), TAG_END());
    // The handle the stack made for the request is ours to release (after this callback).
    auto *stack = nua;
    // If the stack was stopped or replaced before this runs, the handle went with the old one and
    // must not be touched; comparing with the stack noted above tells.
    post([stack, nh, this](const std::shared_ptr<Core> &) {
        if (nua == stack) nua_handle_destroy(nh);
    });
}

} // namespace talvio
