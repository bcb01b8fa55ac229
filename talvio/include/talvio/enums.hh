#pragma once

// enums.hh: how it behaves.
//
// **Built:** `GlobalState`, `ConfiguringState`, `VersionUpdateCheckResult`, `AuthMethod`, `CodecPriorityPolicy`,
// `RegistrationState`, `LogLevel`, `LogCollectionState`, `LogCollectionUploadState`, `TransportType`,
// `MediaEncryption`, `EcCalibratorStatus`, `MediaDirection`, `SubscriptionState`, `Reason`
//
// **Not there yet:** —

// Enumerations of the SIP core library. The numbers are part of the interface: callers store and compare them.

namespace talvio {

/// Life cycle of a Core.
enum class GlobalState { Off = 0, Startup = 1, On = 2, Shutdown = 3, Configuring = 4 };

/// Outcome of remote provisioning.
enum class ConfiguringState { Successful = 0, Failed = 1, Skipped = 2 };

/// Outcome of a version update check.
enum class VersionUpdateCheckResult { UpToDate = 0, NewVersionAvailable = 1, Error = 2 };

/// How a server asks to be authenticated.
enum class AuthMethod { HttpDigest = 0, Tls = 1, Bearer = 2, Basic = 3 };

/// How video codecs are ordered.
enum class CodecPriorityPolicy { Basic = 0, Auto = 1 };

/// Registration state of an account.
enum class RegistrationState { None = 0, Progress = 1, Ok = 2, Cleared = 3, Failed = 4, Refreshing = 5 };

/// Log levels; each is one bit so that levels combine into a mask.
enum class LogLevel { Debug = 1, Trace = 2, Message = 4, Warning = 8, Error = 16, Fatal = 32 };

/// State of the log file collection.
enum class LogCollectionState { Disabled = 0, Enabled = 1, EnabledWithoutPreviousLogHandler = 2 };

/// Upload state of the log collection (Core::LogCollectionUploadState).
enum class LogCollectionUploadState { InProgress = 0, Delivered = 1, NotDelivered = 2 };

/// SIP transports.
enum class TransportType { Udp = 0, Tcp = 1, Tls = 2, Dtls = 3 };

/// Media encryption of a call.
enum class MediaEncryption { None = 0, Srtp = 1, Zrtp = 2, Dtls = 3 };

/// Result of an echo canceller calibration.
enum class EcCalibratorStatus { InProgress = 0, Done = 1, Failed = 2, DoneNoEcho = 3 };

/// Direction of a media stream.
enum class MediaDirection { Invalid = -1, Inactive = 0, SendOnly = 1, RecvOnly = 2, SendRecv = 3 };

/// Subscription state of a SUBSCRIBE dialog.
enum class SubscriptionState {
    None = 0,
    OutgoingProgress = 1,
    IncomingReceived = 2,
    Pending = 3,
    Active = 4,
    Terminated = 5,
    Error = 6,
    Expiring = 7
};

/// Reasons attached to SIP failures.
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
    /// Nothing came from the peer's media for the time allowed ([rtp] no_rtp_timeout): the call was ended here.
    MediaTimeout = 26
};

/// The kinds of media stream of a call or conference.
enum class StreamType { Audio = 0, Video = 1, Text = 2, Unknown = 3 };

/// The text telephone tones a call carries: US (45.45 baud) or UK (50 baud) Baudot.
enum class BaudotStandard { Us = 0, Uk = 1 };

/// Errors of the window a call's video is shown in (CallListener::onVideoDisplayErrorOccurred).
enum class VideoDisplayError { UnknownWindow = 1 };

/// Security level of a contact or of one of its devices.
enum class SecurityLevel {
    Unsafe = 0,
    None = 1,
    EndToEndEncrypted = 2,
    EndToEndEncryptedAndVerified = 3,
    PointToPointEncrypted = 4
};

} // namespace talvio
