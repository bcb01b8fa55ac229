/*
 * Declares class names only, so a header that merely holds pointers or references to these classes
 * can include this instead of their full headers, which also avoids circular includes. Code that
 * calls a member, copies an object or derives from a class still needs the header that defines it.
 */
#pragma once

// Forward declarations of every class of the SIP core library, including those whose parts come later.

namespace talvio {
class Account;
class AccountListener;
class AccountParams;
class Address;
class AudioDevice;
class AuthInfo;
class BearerToken;
class Call;
class CallLog;
class CallParams;
class CallStats;
class ChatMessage;
class ChatMessageReaction;
class ChatRoom;
class Conference;
class ConferenceInfo;
class ConferenceParams;
class ConferenceScheduler;
class Config;
class Content;
class Core;
class ErrorInfo;
class CoreListener;
class Event;
class Factory;
class Friend;
class FriendList;
class Headers;
class InfoMessage;
class LoggingService;
class LoggingServiceListener;
class MagicSearch;
class MessageWaitingIndication;
class MessageWaitingIndicationSummary;
class NatPolicy;
class Participant;
class ParticipantDevice;
class ParticipantInfo;
class PayloadType;
class PresenceActivity;
class PresenceModel;
class PresenceNote;
class PresenceService;
class LdapParams;
class RemoteContactDirectory;
} // namespace talvio
