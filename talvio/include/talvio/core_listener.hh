/*
 * Declares the interface through which a Core reports events to application code: a subclass
 * overrides the callbacks it cares about and inherits the do-nothing bodies for the rest. Data
 * flows one way, since the callbacks return void and get the Core first, followed by the objects
 * concerned. Overrides run inside the core's own loop, so a slow one delays the iterate or stop
 * call that invoked it. Mark overrides with `override`: a signature that differs slightly would
 * otherwise compile as a new function and the empty default would run instead.
 */
#pragma once

#include "talvio/call.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/core.hh"
#include "talvio/enums.hh"
#include "talvio/types.hh"

#include <cstddef>
#include <list>
#include <memory>
#include <string>

namespace talvio {

/// Listener of a Core (addListener/removeListener may be called from any thread). Every callback is called on the
/// thread that calls Core::iterate, from inside iterate (or from inside stop, which iterates the core until it is off).
/// Every callback has an empty default body.
class CoreListener {
public:
    // Virtual so that deleting a subclass object through a CoreListener pointer runs the subclass
    // destructor too.
    virtual ~CoreListener() = default;

    // GlobalState numbers don't follow the life cycle (Shutdown is 3, Configuring is 4), so
    // compare with named values, not with < or >.
    virtual void onGlobalStateChanged(const std::shared_ptr<Core> &core, GlobalState state,
                                      const std::string &message) {}
    virtual void onConferenceInfoReceived(const std::shared_ptr<Core> &core,
                                          const std::shared_ptr<const ConferenceInfo> &conferenceInfo) {}
    virtual void onCallStateChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call,
                                    Call::State state, const std::string &message) {}
    virtual void onNotifyPresenceReceived(const std::shared_ptr<Core> &core,
                                          const std::shared_ptr<Friend> &talvioFriend) {}
    // Unlike onNotifyPresenceReceived, this passes the URI or number concerned and its presence
    // model, so a listener can tell apart several addresses of one friend.
    virtual void onNotifyPresenceReceivedForUriOrTel(const std::shared_ptr<Core> &core,
                                                     const std::shared_ptr<Friend> &talvioFriend,
                                                     const std::string &uriOrTel,
                                                     const std::shared_ptr<const PresenceModel> &presenceModel) {}
    // AuthInfo is passed as non-const, unlike the read-only objects of other callbacks; method
    // tells which of the four AuthMethod kinds is requested.
    virtual void onAuthenticationRequested(const std::shared_ptr<Core> &core, const std::shared_ptr<AuthInfo> &authInfo,
                                           AuthMethod method) {}
    virtual void onCallLogUpdated(const std::shared_ptr<Core> &core, const std::shared_ptr<CallLog> &callLog) {}
    virtual void onMessageReceived(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &room,
                                   const std::shared_ptr<ChatMessage> &message) {}
    virtual void onNewMessageReaction(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &chatRoom,
                                      const std::shared_ptr<ChatMessage> &message,
                                      const std::shared_ptr<const ChatMessageReaction> &reaction) {}
    // Gets an address instead of a reaction object, so a listener that stored what
    // onNewMessageReaction gave it has to look up its entry by message and address.
    virtual void onReactionRemoved(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &chatRoom,
                                   const std::shared_ptr<ChatMessage> &message,
                                   const std::shared_ptr<const Address> &address) {}
    // Copying the list to keep it copies only the shared pointers; both lists then refer to the
    // same messages.
    virtual void onMessagesReceived(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &room,
                                    const std::list<std::shared_ptr<ChatMessage>> &messages) {}
    virtual void onChatRoomRead(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &chatRoom) {}
    virtual void onIsComposingReceived(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &room) {}
    virtual void onDtmfReceived(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call, int dtmf) {}
    // The flag says only on or off; it doesn't tell which MediaEncryption is in use.
    virtual void onCallEncryptionChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call, bool on,
                                         const std::string &authenticationToken) {}
    // Uses the same Call::State type as onCallStateChanged, so keep the two apart when both feed
    // one handler.
    virtual void onTransferStateChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call,
                                        Call::State state) {}
    virtual void onCallStatsUpdated(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call,
                                    const std::shared_ptr<const CallStats> &stats) {}
    virtual void onConfiguringStatus(const std::shared_ptr<Core> &core, ConfiguringState status,
                                     const std::string &message) {}
    virtual void onLogCollectionUploadStateChanged(const std::shared_ptr<Core> &core,
                                                   Core::LogCollectionUploadState state, const std::string &info) {}
    // Both counts are unsigned integers: with offset 512 and total 2048, offset / total gives 0,
    // while offset * 100 / total gives 25. Check total for zero before dividing.
    virtual void onLogCollectionUploadProgressIndication(const std::shared_ptr<Core> &core, size_t offset,
                                                         size_t total) {}
    virtual void onFriendListCreated(const std::shared_ptr<Core> &core, const std::shared_ptr<FriendList> &friendList) {
    }
    // The shared pointer keeps the list alive during the callback; a listener holding its own copy
    // must release it for the list to be freed.
    virtual void onFriendListRemoved(const std::shared_ptr<Core> &core, const std::shared_ptr<FriendList> &friendList) {
    }
    virtual void onCallCreated(const std::shared_ptr<Core> &core, const std::shared_ptr<Call> &call) {}
    virtual void onVersionUpdateCheckResultReceived(const std::shared_ptr<Core> &core, VersionUpdateCheckResult result,
                                                    const std::string &version, const std::string &url) {}
    virtual void onConferenceStateChanged(const std::shared_ptr<Core> &core,
                                          const std::shared_ptr<Conference> &conference, Conference::State state) {}
    virtual void onChatRoomStateChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<ChatRoom> &chatRoom,
                                        ChatRoom::State state) {}
    virtual void onQrcodeFound(const std::shared_ptr<Core> &core, const std::string &result) {}
    virtual void onFirstCallStarted(const std::shared_ptr<Core> &core) {}
    virtual void onLastCallEnded(const std::shared_ptr<Core> &core) {}
    virtual void onAudioDeviceChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<AudioDevice> &device) {}
    // Carries no devices, so a listener has to fetch the new list itself.
    virtual void onAudioDevicesListUpdated(const std::shared_ptr<Core> &core) {}
    // Done is 1 but DoneNoEcho is 3, with Failed at 2 between them: a test for Done alone misses
    // one of the completed outcomes.
    virtual void onEcCalibrationResult(const std::shared_ptr<Core> &core, EcCalibratorStatus status, int delayMs) {}
    // Refreshing (5) and Failed (4) are both numbered above Ok (2), so a test such as state >= Ok
    // would count a failed registration as registered.
    virtual void onAccountRegistrationStateChanged(const std::shared_ptr<Core> &core,
                                                   const std::shared_ptr<Account> &account, RegistrationState state,
                                                   const std::string &message) {}
    virtual void onDefaultAccountChanged(const std::shared_ptr<Core> &core, const std::shared_ptr<Account> &account) {}
    virtual void onAccountAdded(const std::shared_ptr<Core> &core, const std::shared_ptr<Account> &account) {}
    virtual void onAccountRemoved(const std::shared_ptr<Core> &core, const std::shared_ptr<Account> &account) {}
    virtual void onMessageWaitingIndicationChanged(const std::shared_ptr<Core> &core,
                                                   const std::shared_ptr<Event> &event,
                                                   const std::shared_ptr<const MessageWaitingIndication> &mwi) {}
};

} // namespace talvio
