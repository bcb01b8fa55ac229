/*
 * Declares the enums that C++ and QML share, with their texts, their entries for selection lists
 * and their conversions to the SIP core's types. Q_NAMESPACE and the Q_ENUM_NS after each enum put
 * the names and numbers into one meta-object, which serves QML and the lookups of presences by
 * name. The numbers are the contract with the core, because the conversions cast them; the order
 * of the lines carries no meaning. registerEnumTypes has to run before QML uses the names.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Enumerations shared by the cores, the models and QML (TalvioEnums.CallState.Released in QML).
// Values mirror the SIP core's enums where one exists; declaration order is kept as published.
namespace TalvioEnums {
// Gives the namespace the staticMetaObject that registerEnumTypes hands to QML. The class info
// below keeps enumerators reachable only through their enum: names such as None, Error and
// Declined occur in several enums and would clash if they were put directly under TalvioEnums.
Q_NAMESPACE
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

enum class MediaEncryption { None = 0, Srtp = 1, Zrtp = 2, Dtls = 3 };
// toVariant accepts exactly this range, 0 to 3, so an enumerator added here needs that check and
// the switch in toString extended.
Q_ENUM_NS(MediaEncryption)

enum class FriendCapability { None = 0, GroupChat = 1, LimeX3Dh = 2, EphemeralMessages = 4 };
// The values above None are single bits, so several fit in one number: GroupChat and
// EphemeralMessages together are 1 | 4 = 5, which has no enumerator of its own.
Q_ENUM_NS(FriendCapability)

enum class EventLogType {
    None = 0,
    ConferenceCreated = 1,
    ConferenceTerminated = 2,
    ConferenceCallStarted = 3,
    ConferenceCallEnded = 4,
    ConferenceChatMessage = 5,
    ConferenceParticipantAdded = 6,
    ConferenceParticipantRemoved = 7,
    ConferenceParticipantSetAdmin = 8,
    ConferenceParticipantUnsetAdmin = 9,
    ConferenceParticipantDeviceAdded = 10,
    ConferenceParticipantDeviceRemoved = 11,
    // The number has to be written out, as the lines do not follow numeric order: left to count on
    // from 11, this one would become 12, the number of ConferenceSubjectChanged.
    ConferenceParticipantDeviceMediaAvailabilityChanged = 23,
    ConferenceSubjectChanged = 12,
    ConferenceAvailableMediaChanged = 18,
    ConferenceSecurityEvent = 13,
    ConferenceEphemeralMessageLifetimeChanged = 14,
    ConferenceEphemeralMessageEnabled = 15,
    // 17 and 19 to 22 have no name here, yet a conversion from the core can yield them, so a
    // switch over this enum has to cope with values outside its cases.
    ConferenceEphemeralMessageDisabled = 16
};
Q_ENUM_NS(EventLogType)

enum class ChatMessageState {
    // toString has one case for each state; a state added without one is displayed as an empty
    // text.
    StateIdle = 0,
    StateInProgress = 1,
    StateDelivered = 2,
    StateNotDelivered = 3,
    StateFileTransferError = 4,
    StateFileTransferDone = 5,
    StateDeliveredToUser = 6,
    StateDisplayed = 7,
    StateFileTransferInProgress = 8,
    StatePendingDelivery = 9,
    StateFileTransferCancelling = 10
};
Q_ENUM_NS(ChatMessageState)

enum class ChatRoomState {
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
Q_ENUM_NS(ChatRoomState)

enum class CallState {
    // The numbers are no timeline of a call: IncomingEarlyMedia is 17 and Updating 18, both above
    // End at 14. Compare states for equality, not with less or greater.
    Idle = 0,
    IncomingReceived = 1,
    PushIncomingReceived = 2,
    OutgoingInit = 3,
    OutgoingProgress = 4,
    OutgoingRinging = 5,
    OutgoingEarlyMedia = 6,
    Connected = 7,
    StreamsRunning = 8,
    Pausing = 9,
    Paused = 10,
    Resuming = 11,
    Referred = 12,
    Error = 13,
    End = 14,
    PausedByRemote = 15,
    UpdatedByRemote = 16,
    IncomingEarlyMedia = 17,
    Updating = 18,
    Released = 19,
    EarlyUpdatedByRemote = 20,
    EarlyUpdating = 21
};
Q_ENUM_NS(CallState)

enum class CallStatus {
    // Success is 0 although it is listed third, so a value-initialized CallStatus reads as a
    // successful call.
    Declined = 3,
    Missed = 2,
    Success = 0,
    Aborted = 1,
    EarlyAborted = 4,
    AcceptedElsewhere = 5,
    DeclinedElsewhere = 6
};
Q_ENUM_NS(CallStatus)

enum class SecurityLevel {
    // The numbers do not rank the levels: None is above Unsafe, and PointToPointEncrypted at 4 is
    // above EndToEndEncryptedAndVerified at 3. A test for "at least this level" needs the names.
    None = 1,
    Unsafe = 0,
    EndToEndEncrypted = 2,
    EndToEndEncryptedAndVerified = 3,
    PointToPointEncrypted = 4
};
Q_ENUM_NS(SecurityLevel)

enum class ConferenceSecurityLevel { None = 0, PointToPoint = 1, EndToEnd = 2 };
// Numbered differently from SecurityLevel, where None is 1 and 2 is EndToEndEncrypted, so a value
// of one must not be cast to the other.
Q_ENUM_NS(ConferenceSecurityLevel)

enum class CallDir { Outgoing = 0, Incoming = 1 };
Q_ENUM_NS(CallDir)

enum class Reason {
    None = 0,
    NoResponse = 1,
    Forbidden = 2,
    Declined = 3,
    NotFound = 4,
    NotAnswered = 5,
    Busy = 6,
    UnsupportedContent = 7,
    BadEvent = 8,
    IOError = 9,
    DoNotDisturb = 10,
    Unauthorized = 11,
    NotAcceptable = 12,
    NoMatch = 13,
    MovedPermanently = 14,
    Gone = 15,
    TemporarilyUnavailable = 16,
    AddressIncomplete = 17,
    NotImplemented = 18,
    BadGateway = 19,
    SessionIntervalTooSmall = 20,
    ServerTimeout = 21,
    Unknown = 22,
    Transferred = 23,
    ConditionalRequestFailed = 24,
    SasCheckRequired = 25,
    MediaTimeout = 26
};
Q_ENUM_NS(Reason)

enum class ConferenceLayout { Grid = 0, ActiveSpeaker = 1, AudioOnly = 2 };
// AudioOnly exists on this side only; the other two pass to the core by number.
Q_ENUM_NS(ConferenceLayout)

enum class ConferenceInfoState { New = 0, Updated = 1, Cancelled = 2 };
Q_ENUM_NS(ConferenceInfoState)

enum class ConferenceSchedulerState { Idle = 0, Error = 1, AllocationPending = 2, Ready = 3, Updating = 4 };
// Error is 1, below AllocationPending and Ready, so a higher number does not mean further
// progress.
Q_ENUM_NS(ConferenceSchedulerState)

enum class Presence { Undefined = 0, Online = 1, Busy = 2, DoNotDisturb = 3, Offline = 4, Away = 5 };
// The enumerator names themselves are the texts that toString writes and presenceFromString reads:
// renaming one changes what both understand. Both also need this macro, as QMetaEnum::fromType
// does not work without it.
Q_ENUM_NS(Presence)

enum class MagicSearchAggregation { Friend = 1, None = 0 };
Q_ENUM_NS(MagicSearchAggregation)

enum class MagicSearchSource {
    None = 0,
    Friends = 1,
    CallLogs = 2,
    LdapServers = 4,
    ChatRooms = 8,
    Request = 16,
    FavoriteFriends = 32,
    ConferencesInfo = 64,
    RemoteCardDAV = 128,
    // As an int, -1 has every bit set, so a test for any single source succeeds: All & 16 gives
    // 16, Request. The named sources add up to 255 only. Single sources combine by bits, as
    // Friends and CallLogs make 1 | 2 = 3.
    All = -1
};
Q_ENUM_NS(MagicSearchSource)

enum class ParticipantDeviceState {
    Joining = 0,
    Present = 1,
    Leaving = 2,
    Left = 3,
    ScheduledForJoining = 4,
    ScheduledForLeaving = 5,
    OnHold = 6,
    Alerting = 7,
    MutedByFocus = 8
};
Q_ENUM_NS(ParticipantDeviceState)

enum class ParticipantRole { Speaker = 0, Listener = 1, Unknown = 2 };
// Unknown is 2, not 0: a value-initialized role is Speaker.
Q_ENUM_NS(ParticipantRole)

enum class RegistrationState { None = 0, Progress = 1, Ok = 2, Cleared = 3, Failed = 4, Refreshing = 5 };
Q_ENUM_NS(RegistrationState)

enum class TunnelMode { Disable = 0, Enable = 1, Auto = 2 };
Q_ENUM_NS(TunnelMode)

enum class RecorderState { Closed = 0, Paused = 1, Running = 2 };
Q_ENUM_NS(RecorderState)

enum class TransportType { Dtls = 3, Tcp = 1, Tls = 2, Udp = 0 };
// Udp is 0, and it is also what transportTypeFromString returns for a text it does not know.
Q_ENUM_NS(TransportType)

enum class AccountManagerServicesRequestType {
    SendAccountCreationTokenByPush = 0,
    AccountCreationRequestToken = 1,
    AccountCreationTokenFromAccountCreationRequestToken = 2,
    CreateAccountUsingToken = 3,
    SendPhoneNumberLinkingCodeBySms = 4,
    LinkPhoneNumberUsingCode = 5,
    SendEmailLinkingCodeByEmail = 6,
    LinkEmailUsingCode = 7,
    GetDevicesList = 8,
    DeleteDevice = 9,
    // The numbers jump from 9 to 100 here, so the enum cannot be walked by counting up from 0.
    GetCreationTokenAsAdmin = 100,
    GetAccountInfoAsAdmin = 101,
    DeleteAccountAsAdmin = 102
};
Q_ENUM_NS(AccountManagerServicesRequestType)

enum class VideoSourceScreenSharingType {
    // Listed by name, not by number: the first line is 2, and a value-initialized variable is the
    // display type.
    VideoSourceScreenSharingTypeArea = 2,
    VideoSourceScreenSharingTypeDisplay = 0,
    VideoSourceScreenSharingTypeWindow = 1
};
Q_ENUM_NS(VideoSourceScreenSharingType)

enum class PlaybackState { PlayingState = 0, PausedState = 1, StoppedState = 2, ErrorState = 3 };
// 0 is PlayingState, so a variable meant to start as stopped has to be set explicitly.
Q_ENUM_NS(PlaybackState)

enum class VersionCheckType { Release = 0, Nightly = 1, Custom = 2 };
Q_ENUM_NS(VersionCheckType)

// GUI thread, before the main window's document is loaded: registers the meta-types of the enums that
// cross threads, then the namespace for QML (module Talvio 1.0, uncreatable, "Only enums").
void registerEnumTypes();

// Display and log texts.
QString toString(CallDir dir);                   // translated: "Outgoing"/"Incoming"
// A number without an enumerator gives a null string; this holds for the overloads below too,
// except the one for ConferenceLayout.
QString toString(CallStatus status);             // "Success", "Aborted", ...
QString toString(ChatMessageState state);        // translated
QString toString(ConferenceSecurityLevel level); // "None", "Point to point", "End to end"
QString toString(TransportType type);            // "UDP", "TCP", "TLS", "DTLS"
// Never empty: unknown numbers get the audio-only text.
QString toString(ConferenceLayout layout);       // translated
QString toString(MediaEncryption encryption);    // translated
QString toString(Presence presence);             // enumerator name

// Combo-box entries {"id", "display_name"}.
QVariantMap toVariant(ConferenceLayout layout);
// An empty map for a number outside None to Dtls, so check for the id before using the entry.
QVariantMap toVariant(MediaEncryption encryption);
// The lists keep the order and the length of the input; an empty list gives an empty one.
QVariantList toVariant(QList<ConferenceLayout> layouts);
QVariantList toVariant(QList<MediaEncryption> encryptions);

// Expects the exact enumerator name, including case; anything else gives Undefined.
Presence presenceFromString(const QString &text);
// Ignores case, and gives Udp for anything but the four names.
TransportType transportTypeFromString(const QString &text);
} // namespace TalvioEnums

#include "talvio/enums.hh"

#include <QtGlobal>

namespace TalvioEnums {
// Qt message type to the SIP core's log level: debug Debug, info Message, warning Warning, critical Error,
// fatal Fatal, anything else Trace.
talvio::LogLevel toTalvio(QtMsgType type);
} // namespace TalvioEnums

#include "talvio/call.hh"
#include "talvio/chat_message.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/event_log.hh"
#include "talvio/magic_search.hh"
#include "talvio/participant.hh"
#include "talvio/recorder.hh"
#include "talvio/video_source_descriptor.hh"

// Conversions to and from the SIP core's enums: the numbers pass unchanged, with or without an enumerator.
namespace TalvioEnums {
// Nothing is checked on the way in: the result can be a value that none of the enumerators above
// equals.
CallDir fromTalvio(const talvio::Call::Dir &value);
CallState fromTalvio(const talvio::Call::State &value);
CallStatus fromTalvio(const talvio::Call::Status &value);
ChatRoomState fromTalvio(const talvio::ChatRoom::State &value);
ChatMessageState fromTalvio(const talvio::ChatMessage::State &value);
EventLogType fromTalvio(const talvio::EventLog::Type &value);
ConferenceSecurityLevel fromTalvio(const talvio::Conference::SecurityLevel &value);
ParticipantRole fromTalvio(const talvio::Participant::Role &value);
MediaEncryption fromTalvio(const talvio::MediaEncryption &value);
RegistrationState fromTalvio(const talvio::RegistrationState &value);
TransportType fromTalvio(const talvio::TransportType &value);
ConferenceLayout fromTalvio(const talvio::Conference::Layout &value);
ConferenceSchedulerState fromTalvio(const talvio::ConferenceScheduler::State &value);
ParticipantDeviceState fromTalvio(const talvio::ParticipantDevice::State &value);
RecorderState fromTalvio(const talvio::Recorder::State &value);
SecurityLevel fromTalvio(const talvio::SecurityLevel &value);
VideoSourceScreenSharingType fromTalvio(const talvio::VideoSourceScreenSharingType &value);

// The reverse casts undo the ones above, number for number, so a value from the core survives the
// trip there and back.
talvio::MediaEncryption toTalvio(const MediaEncryption &value);
talvio::TransportType toTalvio(const TransportType &value);
talvio::ChatMessage::State toTalvio(const ChatMessageState &value);
talvio::EventLog::Type toTalvio(const EventLogType &value);
talvio::Conference::SecurityLevel toTalvio(const ConferenceSecurityLevel &value);
talvio::Participant::Role toTalvio(const ParticipantRole &value);
// Goes towards the core only, as a search setting with no conversion back.
talvio::MagicSearch::Aggregation toTalvio(const MagicSearchAggregation &value);
// The SIP core has no audio-only layout: audio only is handed over as the grid layout.
talvio::Conference::Layout toTalvio(const ConferenceLayout &value);
} // namespace TalvioEnums
