#pragma once

// ConferenceInfo, ParticipantInfo, ConferenceScheduler, ConferenceSchedulerListener: how it behaves.
//
// **Built:** meetings: organizer, participants (`ParticipantInfo`: address, role), conference address, start (seconds,
// -1 none) and the time zone it is set in (`getTimeZone`/`setTimeZone`: a name of the system's time-zone database read
// through libical, "" for UTC, unknown names refused; kept in the database), duration (minutes), subject, description,
// state (New, Updated, Cancelled), capabilities, security level, iCalendar UID and SEQUENCE, `clone`;
// `getIcalendarString` (RFC 5545, METHOD:REQUEST or CANCEL, CRLF lines folded at 75 octets, texts escaped, the
// conference address as `X-CONFURI`) and `Factory::createConferenceInfoFromIcalendarContent` (a strict reader: lines
// unfolded, texts unescaped, the conference address from `X-CONFURI` or `URL`, each time in its zone: a TZID the
// system's database knows (then the meeting's zone; names that could reach outside the database are never looked up),
// else the calendar's own VTIMEZONE of that TZID, a floating time in this machine's zone, and a zone that nothing
// defines as UTC with a log line; a meeting with a zone is written with DTSTART in that zone and a VTIMEZONE giving the
// zone's offset at the start, a length of a year at most; null with a log line for anything that is not a meeting);
// kept in the core's database per local address (`Core::findConferenceInformationFromUri`,
// `deleteConferenceInformation`, `Account::getConferenceInformationList` by start, `CallLog::getConferenceInfo` of a
// call to a meeting, `ChatRoom::getConferenceInfo` of its chat room). An iCalendar content received in a chat message
// is a meeting invitation: a new meeting sent by the organizer it names (or naming none), or a newer revision (higher
// SEQUENCE) of a known one from its organizer only (Updated; CANCEL: Cancelled); older revisions, changes from anyone
// else and new meetings that name another organizer than their sender are left aside with a log line;
// `CoreListener::onConferenceInfoReceived` and `AccountListener::onConferenceInformationUpdated`.
// `Core::createConferenceScheduler(account)`: `setInfo` books a new meeting at the account's audio/video conference
// factory (an INVITE carrying the meeting as iCalendar; the answer's Contact is the conference's address; the INVITE is
// ended at once) or, when the account has a CCMP server URL, by CCMP (RFC 6503 over HTTP(S) on a worker thread, the
// meeting in the conference data model of RFC 6501; the account's digest credentials when challenged), and updates a
// booked one at its address the same way (a new SEQUENCE); `cancelConference` cancels it; states AllocationPending or
// Updating, then Ready with the meeting stored, or Error (no account, no factory, a refusal, no address in the answer);
// `sendInvitations(params)` sends the meeting as a `text/calendar` chat message to every participant (the chat
// parameters' backend), `onInvitationsSent` with the addresses that failed; end-to-end encrypted invitations are
// refused (no key server). Tested against the test focus and its CCMP server (`tst_talvio_meetings`, with a table of
// received start times: UTC, zones by name in winter and summer and half an hour off, a zone given only by its
// VTIMEZONE, an end in another zone, a floating time, a zone whose rules change every minute, an unknown zone and a
// name pointing out of the database; a meeting set in a zone written, read back by name and by its rules, booked and
// kept across a restart); fuzz targets `conference_info` and `icalendar`.
//
// **Not there yet:** recurring meetings (RRULE is left aside; nothing of the program asks for them)

#include "talvio/conference.hh"
#include "talvio/enums.hh"
#include "talvio/participant.hh"
#include "talvio/types.hh"

#include <cstdint>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace talvio {

/// A person asked to a meeting: an address and a role.
class ParticipantInfo {
public:
    explicit ParticipantInfo(std::shared_ptr<const Address> address) : mAddress(std::move(address)) {}
    std::shared_ptr<ParticipantInfo> clone() const { return std::make_shared<ParticipantInfo>(*this); }

    std::shared_ptr<const Address> getAddress() const { return mAddress; }
    void setAddress(const std::shared_ptr<const Address> &address) { mAddress = address; }
    /// Speaker (the default), Listener or Unknown.
    Participant::Role getRole() const { return mRole; }
    void setRole(Participant::Role role) { mRole = role; }

private:
    std::shared_ptr<const Address> mAddress;
    Participant::Role mRole = Participant::Role::Speaker;
};

/// A meeting: when, how long, what about, who organises it and who is asked, and the conference address that is
/// called to join it. Scheduled by a ConferenceScheduler, received as an iCalendar invitation in a chat message
/// (kept in the core's database), or made by Factory::createConferenceInfo. A plain value object: changing it
/// changes nothing stored until it is given to a scheduler.
class ConferenceInfo {
public:
    enum class State { New = 0, Updated = 1, Cancelled = 2 };

    ConferenceInfo() = default;
    /// A copy (with copies of the participant infos).
    std::shared_ptr<ConferenceInfo> clone() const;

    std::shared_ptr<const Address> getOrganizer() const { return mOrganizer; }
    void setOrganizer(const std::shared_ptr<const Address> &organizer) { mOrganizer = organizer; }
    /// The participant infos in the order they were added (the organizer is not among them unless added).
    std::list<std::shared_ptr<ParticipantInfo>> getParticipantInfos() const { return mParticipants; }
    void setParticipantInfos(const std::list<std::shared_ptr<ParticipantInfo>> &participants);
    /// Adds the participant (replacing one of the same address, Address::weakEqual).
    void addParticipant(const std::shared_ptr<const ParticipantInfo> &participant);
    void addParticipant(const std::shared_ptr<const Address> &address);
    void removeParticipant(const std::shared_ptr<const Address> &address);
    /// The participants' addresses.
    std::list<std::shared_ptr<Address>> getParticipants() const;

    /// The conference address called to join; null until the conference is allocated.
    std::shared_ptr<const Address> getUri() const { return mUri; }
    void setUri(const std::shared_ptr<const Address> &uri) { mUri = uri; }
    /// Start, in seconds since the epoch (UTC); -1 for none.
    time_t getDateTime() const { return mDateTime; }
    void setDateTime(time_t dateTime) { mDateTime = dateTime < 0 ? -1 : dateTime; }
    /// The time zone the meeting is set in: a name of the system's time-zone database ("Europe/Paris"), "" for UTC.
    /// Invitations give the start in that zone (DTSTART with its TZID and VTIMEZONE), and a received invitation whose
    /// start names such a zone gives it here; the start itself is always the instant. A name the database does not
    /// hold is refused (the zone stays as it was, with a log line): false.
    std::string getTimeZone() const { return mTimeZone; }
    bool setTimeZone(const std::string &zone);
    /// Length in minutes (0 for none; negative values are taken as 0).
    unsigned int getDuration() const { return mDuration; }
    void setDuration(int minutes) { mDuration = minutes < 0 ? 0u : static_cast<unsigned int>(minutes); }
    std::string getSubject() const { return mSubject; }
    void setSubject(const std::string &subject) { mSubject = subject; }
    std::string getDescription() const { return mDescription; }
    void setDescription(const std::string &description) { mDescription = description; }
    State getState() const { return mState; }
    void setState(State state) { mState = state; }
    /// Media the meeting offers (audio by default).
    bool getCapability(StreamType type) const;
    void setCapability(StreamType type, bool enabled);
    Conference::SecurityLevel getSecurityLevel() const { return mSecurityLevel; }
    void setSecurityLevel(Conference::SecurityLevel level) { mSecurityLevel = level; }

    /// The iCalendar identifier of the meeting (made when first sent) and the revision its invitations carry
    /// (SEQUENCE, raised by each update and by the cancellation).
    std::string getIcalendarUid() const { return mUid; }
    void setIcalendarUid(const std::string &uid) { mUid = uid; }
    unsigned int getIcalendarSequence() const { return mSequence; }
    void setIcalendarSequence(unsigned int sequence) { mSequence = sequence; }
    /// The conference object of a meeting booked through a CCMP server (its confObjID, RFC 6503); "" otherwise.
    std::string getCcmpUri() const { return mCcmpUri; }
    void setCcmpUri(const std::string &uri) { mCcmpUri = uri; }
    /// The meeting as an iCalendar object (RFC 5545): METHOD:REQUEST, or METHOD:CANCEL for a cancelled meeting; "" for
    /// a meeting without conference address.
    std::string getIcalendarString() const;

    /// The row in the core's database, 0 while not stored.
    int64_t getStorageId() const { return mStorageId; }

private:
    friend struct ConferenceInfoStore;
    std::shared_ptr<const Address> mOrganizer;
    std::list<std::shared_ptr<ParticipantInfo>> mParticipants;
    std::shared_ptr<const Address> mUri;
    time_t mDateTime = -1;
    std::string mTimeZone;
    unsigned int mDuration = 0;
    std::string mSubject;
    std::string mDescription;
    State mState = State::New;
    unsigned int mCapabilities = 1; // bit per StreamType: audio
    Conference::SecurityLevel mSecurityLevel = Conference::SecurityLevel::None;
    std::string mUid;
    unsigned int mSequence = 0;
    std::string mCcmpUri;
    int64_t mStorageId = 0;
};

} // namespace talvio
