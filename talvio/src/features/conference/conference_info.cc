// Meetings: conference information and its participants, read from and written to iCalendar, kept in the core's
// database, received as invitations in chat messages.
#include "base/text.hh"
#include "features/conference/conference_private.hh"
#include "features/conference/icalendar.hh"
#include "store/database.hh"
#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call_log.hh"
#include "talvio/chat_room.hh"
#include "talvio/content.hh"
#include "talvio/core_listener.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"

#include <algorithm>

namespace talvio {

namespace {

// A type whose enumerator value is 2 gives 1u << 2 = 4. The resulting mask is saved as a plain
// number in the capabilities column and decoded there with the same shift, so renumbering
// StreamType would change the meaning of rows already stored.
unsigned int bitOf(StreamType type) { return 1u << static_cast<unsigned int>(type); }

// Roles other than Speaker and Listener give an empty text. roleOf reads an empty text as Speaker,
// so such a role does not survive a trip through the two functions.
std::string roleText(Participant::Role role) {
    switch (role) {
        case Participant::Role::Speaker:
            return "REQ-PARTICIPANT";
        case Participant::Role::Listener:
            return "NON-PARTICIPANT";
        default:
            return {};
    }
}

// A missing role counts as Speaker, in line with iCalendar, where an attendee without a ROLE is a
// required participant. Optional attendees become listeners, although roleText writes listeners as
// NON-PARTICIPANT: an OPT-PARTICIPANT that is read and written again changes its text.
Participant::Role roleOf(const std::string &text) {
    if (text == "NON-PARTICIPANT" || text == "OPT-PARTICIPANT") return Participant::Role::Listener;
    if (text.empty() || text == "REQ-PARTICIPANT" || text == "CHAIR") return Participant::Role::Speaker;
    return Participant::Role::Unknown;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Conference, participants and their devices

std::shared_ptr<Participant> Conference::findParticipant(const std::shared_ptr<const Address> &address) const {
    if (!address) return nullptr;
    // The local participant is tried before the list, so it wins when both would match. Addresses
    // are compared with weakEqual, here and for the list.
    if (auto me = getMe(); me && me->getAddress() && me->getAddress()->weakEqual(address)) return me;
    for (const auto &p : getParticipantList())
        if (p->getAddress() && p->getAddress()->weakEqual(address)) return p;
    return nullptr;
}

// Types without a field of their own report Inactive, which getStreamAvailability then treats as
// not available.
MediaDirection ParticipantDevice::getStreamCapability(StreamType type) const {
    switch (type) {
        case StreamType::Audio:
            return mAudio;
        case StreamType::Video:
            return mVideo;
        case StreamType::Text:
            return mText;
        default:
            return MediaDirection::Inactive;
    }
}

// A type other than audio, video or text matches none of the tests and leaves the device
// unchanged.
void ParticipantDevice::setStreamCapability(StreamType type, MediaDirection direction) {
    if (type == StreamType::Audio) mAudio = direction;
    if (type == StreamType::Video) mVideo = direction;
    if (type == StreamType::Text) mText = direction;
}

// A direction alone is not enough: the device must also be in the conference, and for video
// mVideoStreamed must be set. A device with a SendRecv video capability but no streamed video is
// therefore reported as unavailable, while its capability still reads SendRecv.
bool ParticipantDevice::getStreamAvailability(StreamType type) const {
    const auto direction = getStreamCapability(type);
    if (type == StreamType::Video && !mVideoStreamed) return false;
    return direction != MediaDirection::Inactive && direction != MediaDirection::Invalid && isInConference();
}

// Null listeners and ones already registered are ignored, so adding a listener twice still means
// one entry and a single removeListener takes it out.
void ParticipantDevice::addListener(const std::shared_ptr<ParticipantDeviceListener> &listener) {
    if (!listener) return;
    std::lock_guard lock(mListenersMutex);
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) mListeners.push_back(listener);
}

void ParticipantDevice::removeListener(const std::shared_ptr<ParticipantDeviceListener> &listener) {
    std::lock_guard lock(mListenersMutex);
    mListeners.remove(listener);
}

// Returns a copy taken under the lock. The caller can walk it without holding mListenersMutex, so
// a callback may add or remove listeners without deadlocking or invalidating the iteration. A
// listener removed after the copy was taken can still be called from it.
std::list<std::shared_ptr<ParticipantDeviceListener>> ParticipantDevice::listeners() const {
    std::lock_guard lock(mListenersMutex);
    return mListeners;
}

// ------------------------------------------------------------------------------------------------------------
// ConferenceInfo

std::shared_ptr<ConferenceInfo> ConferenceInfo::clone() const {
    // The copy constructor copies the list of pointers, which leaves both objects sharing the same
    // ParticipantInfo instances. The list is therefore rebuilt from clones, so that changing a
    // participant's role in one does not show in the other.
    auto copy = std::make_shared<ConferenceInfo>(*this);
    copy->mParticipants.clear();
    for (const auto &p : mParticipants)
        copy->mParticipants.push_back(p->clone());
    return copy;
}

// Goes through addParticipant for each entry, so entries without an address are dropped and
// duplicates are merged. For example A as speaker, B, then A as listener ends up as two entries: A
// as listener, then B.
void ConferenceInfo::setParticipantInfos(const std::list<std::shared_ptr<ParticipantInfo>> &participants) {
    mParticipants.clear();
    for (const auto &p : participants)
        addParticipant(p);
}

// Keeps two rules for mParticipants: entries have an address, and no two are weakly equal.
// removeParticipant, getParticipants and store dereference the address without a check and rely on
// the first. The entry is a clone, so the caller's object stays independent.
void ConferenceInfo::addParticipant(const std::shared_ptr<const ParticipantInfo> &participant) {
    if (!participant || !participant->getAddress()) return;
    auto copy = participant->clone();
    for (auto &p : mParticipants)
        if (p->getAddress()->weakEqual(copy->getAddress())) {
            // A participant already listed is replaced where it stands, which keeps its position.
            // That position is what the database stores and what the attendees are written in.
            p = copy;
            return;
        }
    mParticipants.push_back(copy);
}

// Adding an address that is already listed replaces its entry with a fresh ParticipantInfo, so a
// role set on the old entry is not kept.
void ConferenceInfo::addParticipant(const std::shared_ptr<const Address> &address) {
    if (address) addParticipant(std::make_shared<ParticipantInfo>(address));
}

void ConferenceInfo::removeParticipant(const std::shared_ptr<const Address> &address) {
    if (!address) return;
    mParticipants.remove_if([&](const auto &p) { return p->getAddress()->weakEqual(address); });
}

// Hands out clones, so the caller may edit the addresses without touching the meeting.
std::list<std::shared_ptr<Address>> ConferenceInfo::getParticipants() const {
    std::list<std::shared_ptr<Address>> out;
    for (const auto &p : mParticipants)
        out.push_back(p->getAddress()->clone());
    return out;
}

// An unknown zone leaves the current one in place and returns false; readInfo depends on that
// result to fall back. "UTC" and the empty text are the same setting, and both are kept as the
// empty text, so code that tests for UTC has one value to look for.
bool ConferenceInfo::setTimeZone(const std::string &zone) {
    if (!zone.empty() && !isKnownTimeZone(zone)) {
        log::warning("Conference: no time zone of that name; the meeting's zone is unchanged");
        return false;
    }
    mTimeZone = zone == "UTC" ? std::string() : zone;
    return true;
}

bool ConferenceInfo::getCapability(StreamType type) const { return (mCapabilities & bitOf(type)) != 0; }

void ConferenceInfo::setCapability(StreamType type, bool enabled) {
    // Touches the bit of this type alone. With capabilities 5 (binary 101), disabling the type
    // whose bit is 4 leaves 1, and enabling it again gives 5.
    mCapabilities = enabled ? mCapabilities | bitOf(type) : mCapabilities & ~bitOf(type);
}

std::string conferenceInfoToIcalendar(const ConferenceInfo &info) {
    IcalendarEvent e;
    // METHOD and STATUS are set as a pair from the one state, because the reading side takes
    // either of them as a sign of cancellation. New and updated meetings are both a REQUEST; the
    // sequence number tells them apart.
    const bool cancelled = info.getState() == ConferenceInfo::State::Cancelled;
    e.method = cancelled ? "CANCEL" : "REQUEST";
    e.status = cancelled ? "CANCELLED" : "CONFIRMED";
    if (info.getUri()) e.conferenceUri = info.getUri()->asStringUriOnly();
    // Calendar programs recognise a later revision or a cancellation by its UID, so it must stay
    // the same between writes. Without a UID of its own the meeting uses the key form of its
    // address, which is the same each time for the same address. With neither, the UID is left
    // empty.
    e.uid = !info.getIcalendarUid().empty() ? info.getIcalendarUid()
            : info.getUri()                 ? ConferenceInfoStore::keyOf(*info.getUri())
                                            : std::string();
    e.sequence = info.getIcalendarSequence();
    e.start = info.getDateTime();
    e.timeZone = info.getTimeZone();
    e.durationMinutes = info.getDuration();
    e.summary = info.getSubject();
    e.description = info.getDescription();
    if (const auto organizer = info.getOrganizer())
        e.organizer = {organizer->asStringUriOnly(), organizer->getDisplayName(), {}};
    for (const auto &p : info.getParticipantInfos())
        e.attendees.push_back(
                {p->getAddress()->asStringUriOnly(), p->getAddress()->getDisplayName(), roleText(p->getRole())});
    return writeIcalendar(e);
}

std::string ConferenceInfo::getIcalendarString() const { return mUri ? conferenceInfoToIcalendar(*this) : ""; }

// Returns null with a reason in error when the text cannot be read or names no usable conference
// address. method may be null, and is written only on success.
std::shared_ptr<ConferenceInfo> conferenceInfoFromIcalendar(const std::string &text, std::string *method,
                                                            std::string &error) {
    IcalendarEvent e;
    if (!readIcalendar(text, e, error)) return nullptr;
    auto uri = Address::parse(e.conferenceUri);
    if (!uri) {
        error = "no conference address";
        return nullptr;
    }
    if (e.zoneIgnored)
        log::warning("Conference: a meeting's time is given in a time zone that nothing defines; read as UTC");
    auto info = std::make_shared<ConferenceInfo>();
    info->setUri(uri);
    info->setIcalendarUid(e.uid);
    info->setIcalendarSequence(e.sequence);
    info->setDateTime(e.start);
    info->setTimeZone(e.timeZone);
    // The duration is unsigned in the calendar and signed in ConferenceInfo. Without the limit,
    // 3000000000 minutes would turn into a negative number; it becomes 2147483647 instead.
    info->setDuration(static_cast<int>(std::min<unsigned int>(e.durationMinutes, 0x7fffffff)));
    info->setSubject(e.summary);
    info->setDescription(e.description);
    if (auto organizer = Address::parse(e.organizer.address)) {
        if (!e.organizer.name.empty()) organizer->setDisplayName(e.organizer.name);
        info->setOrganizer(organizer);
    }
    for (const auto &a : e.attendees) {
        auto address = Address::parse(a.address);
        if (!address) continue; // an attendee of another kind (mailto:) cannot join by SIP
        if (!a.name.empty()) address->setDisplayName(a.name);
        auto participant = std::make_shared<ParticipantInfo>(address);
        // The role has to be set before addParticipant, which stores a clone: a change made to
        // this object afterwards would not reach the meeting.
        participant->setRole(roleOf(a.role));
        info->addParticipant(participant);
    }
    const bool cancelled = e.method == "CANCEL" || e.status == "CANCELLED";
    // Cancellation wins over the sequence number: a cancelled event of sequence 2 is Cancelled, a
    // live one of sequence 2 is Updated, and a live one of sequence 0 is New.
    // conferenceInvitationReceived adjusts New and Updated later, since this function does not
    // know what is already stored.
    info->setState(cancelled        ? ConferenceInfo::State::Cancelled
                   : e.sequence > 0 ? ConferenceInfo::State::Updated
                                    : ConferenceInfo::State::New);
    // An event with STATUS CANCELLED is reported as CANCEL even if its METHOD says REQUEST, so the
    // caller has a single value to test.
    if (method) *method = cancelled ? "CANCEL" : e.method;
    return info;
}

// ------------------------------------------------------------------------------------------------------------
// Factory

std::shared_ptr<ConferenceInfo> Factory::createConferenceInfo() { return std::make_shared<ConferenceInfo>(); }

std::shared_ptr<ParticipantInfo> Factory::createParticipantInfo(const std::shared_ptr<const Address> &address) {
    return address ? std::make_shared<ParticipantInfo>(address) : nullptr;
}

// Reads the meeting without storing or reporting it. The calendar's method is not asked for, so
// unlike conferenceInvitationReceived this does not turn down methods other than REQUEST and
// CANCEL.
std::shared_ptr<ConferenceInfo>
Factory::createConferenceInfoFromIcalendarContent(const std::shared_ptr<Content> &content) {
    if (!content || !content->isIcalendar()) {
        log::warning("Factory: not an iCalendar content; no meeting read");
        return nullptr;
    }
    std::string error;
    auto info = conferenceInfoFromIcalendar(content->getBody(), nullptr, error);
    if (!info) log::warning("Factory: an iCalendar content is not a meeting: " + error);
    return info;
}

// ------------------------------------------------------------------------------------------------------------
// Storage

std::string ConferenceInfoStore::keyOf(const Address &address) {
    // Works on a clone because the address is const and the edits are destructive. Display name
    // and password are dropped and the domain is lowered, so Example.ORG and example.org give one
    // key. Rows are saved and searched by this exact text: changing the form would make stored
    // meetings unfindable.
    auto copy = address.clone();
    copy->clean();
    copy->setDisplayName("");
    copy->setPassword("");
    copy->setDomain(toLower(copy->getDomain()));
    return copy->asStringUriOnly();
}

// Keeps one row for each pair of meeting address and local key, so two accounts invited to the
// same meeting have separate copies. Returns false without a database or a meeting address. info
// gets its mStorageId only on success.
bool ConferenceInfoStore::store(Core::Private &d, ConferenceInfo &info, const std::string &localKey) {
    if (!d.db || !info.mUri) return false;
    const std::string uri = keyOf(*info.mUri);
    // The meeting and its participants are in two tables. The transaction keeps them in step: a
    // failure in any later step takes back the whole change, including the deletion of the old
    // participants.
    d.db.exec("BEGIN", "Meeting storage");
    // On a conflict the existing row is updated rather than replaced, which keeps its id. The
    // update part reuses the numbered parameters, so each value is bound once; a new column has to
    // be added to the column list, the values, the update part and the binds.
    Statement q(
            d.db,
            "INSERT INTO conference_info(uri, local_address, organizer, subject, description, date_time, "
            "duration, state, uid, sequence, security_level, capabilities, ccmp_uri, time_zone) VALUES (?1, ?2, ?3, "
            "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14) ON CONFLICT(uri, local_address) DO UPDATE SET "
            "organizer = ?3, subject = ?4, description = ?5, date_time = ?6, duration = ?7, state = ?8, uid = ?9, "
            "sequence = ?10, security_level = ?11, capabilities = ?12, ccmp_uri = ?13, time_zone = ?14",
            "Meeting storage");
    q.bind(1, uri)
            .bind(2, localKey)
            .bind(3, info.mOrganizer ? info.mOrganizer->asString() : std::string())
            .bind(4, info.mSubject)
            .bind(5, info.mDescription)
            .bind(6, static_cast<long long>(info.mDateTime))
            .bind(7, static_cast<long long>(info.mDuration))
            .bind(8, static_cast<int>(info.mState))
            .bind(9, info.mUid)
            .bind(10, static_cast<long long>(info.mSequence))
            .bind(11, static_cast<int>(info.mSecurityLevel))
            .bind(12, static_cast<long long>(info.mCapabilities))
            .bind(13, info.mCcmpUri)
            .bind(14, info.mTimeZone);
    bool ok = q.exec();
    int64_t row = 0;
    if (ok) {
        // The id is looked up by key because the statement above may have updated an existing row
        // instead of inserting one, in which case there is no newly inserted id to use.
        Statement id(d.db, "SELECT id FROM conference_info WHERE uri = ?1 AND local_address = ?2", "Meeting storage");
        id.bind(1, uri).bind(2, localKey);
        ok = id.row();
        if (ok) row = id.integer(0);
    }
    if (ok) {
        // Participants are replaced as a whole, not compared with the old ones. This also removes
        // people who are no longer invited, and lets the positions start at 0 again.
        Statement del(d.db, "DELETE FROM conference_info_participant WHERE info_id = ?1", "Meeting storage");
        ok = del.bind(1, static_cast<long long>(row)).exec();
    }
    int position = 0;
    for (const auto &p : info.mParticipants) {
        if (!ok) break;
        Statement ins(d.db,
                      "INSERT INTO conference_info_participant(info_id, position, address, role) "
                      "VALUES (?1, ?2, ?3, ?4)",
                      "Meeting storage");
        ok = ins.bind(1, static_cast<long long>(row))
                     .bind(2, position++)
                     .bind(3, p->getAddress()->asString())
                     .bind(4, static_cast<int>(p->getRole()))
                     .exec();
    }
    d.db.exec(ok ? "COMMIT" : "ROLLBACK", "Meeting storage");
    if (ok) info.mStorageId = row;
    return ok;
}

namespace {

// readInfo reads these columns by index, from id at 0 and uri at 1 to time_zone at 13. A new
// column belongs at the end; one put in the middle would shift the fields after it.
constexpr const char *InfoColumns = "id, uri, organizer, subject, description, date_time, duration, state, uid, "
                                    "sequence, security_level, capabilities, ccmp_uri, time_zone";

// Reads the row q currently stands on without advancing it. Returns null when the meeting's
// address cannot be parsed. mStorageId is left to the callers, which take it from column 0.
std::shared_ptr<ConferenceInfo> readInfo(Core::Private &d, Statement &q) {
    auto uri = Address::parse(q.text(1));
    if (!uri) return nullptr;
    auto info = std::make_shared<ConferenceInfo>();
    info->setUri(uri);
    if (auto organizer = Address::parse(q.text(2))) info->setOrganizer(organizer);
    info->setSubject(q.text(3));
    info->setDescription(q.text(4));
    info->setDateTime(static_cast<time_t>(q.integer(5)));
    // Stored numbers are brought into range before they are narrowed: a duration of -5 becomes 0,
    // and one above 2147483647 becomes 2147483647.
    info->setDuration(static_cast<int>(std::clamp<int64_t>(q.integer(6), 0, 0x7fffffff)));
    const int64_t state = q.integer(7);
    // Casting an arbitrary number to the enumeration could give a value that no switch handles, so
    // anything outside 0 to 2 falls back to New. The security level and the participants' roles
    // below are checked the same way. A new enumerator needs a wider range here, or it would be
    // lost on reading.
    info->setState(state >= 0 && state <= 2 ? static_cast<ConferenceInfo::State>(state) : ConferenceInfo::State::New);
    info->setIcalendarUid(q.text(8));
    info->setIcalendarSequence(static_cast<unsigned int>(std::clamp<int64_t>(q.integer(9), 0, 0x7fffffff)));
    const int64_t level = q.integer(10);
    info->setSecurityLevel(level >= 0 && level <= 2 ? static_cast<Conference::SecurityLevel>(level)
                                                    : Conference::SecurityLevel::None);
    const auto capabilities = static_cast<unsigned int>(q.integer(11));
    // Sets each of the three types on or off explicitly, so the stored mask overrides whatever a
    // new ConferenceInfo starts with. Other bits in the column are not carried over.
    for (auto type : {StreamType::Audio, StreamType::Video, StreamType::Text})
        info->setCapability(type, (capabilities & (1u << static_cast<unsigned int>(type))) != 0);
    info->setCcmpUri(q.text(12));
    if (!info->setTimeZone(q.text(13))) info->setTimeZone({}); // a zone the system no longer has: UTC
    // A second statement runs while q still stands on its row, which must not be advanced before
    // column 0 has been read. Ordering by position restores the order in which store wrote the
    // list.
    Statement p(d.db, "SELECT address, role FROM conference_info_participant WHERE info_id = ?1 ORDER BY position",
                "Meeting storage");
    p.bind(1, static_cast<long long>(q.integer(0)));
    while (p.row())
        if (auto address = Address::parse(p.text(0))) {
            auto participant = std::make_shared<ParticipantInfo>(address);
            const int64_t role = p.integer(1);
            participant->setRole(role >= 0 && role <= 2 ? static_cast<Participant::Role>(role)
                                                        : Participant::Role::Unknown);
            info->addParticipant(participant);
        }
    return info;
}

} // namespace

// With an empty local key the search covers the copies of all accounts and takes the one with the
// lowest id, so the result is the same on each call. With a key, that account's copy alone is
// considered.
std::shared_ptr<ConferenceInfo> ConferenceInfoStore::find(Core::Private &d, const Address &uri,
                                                          const std::string &localKey) {
    if (!d.db) return nullptr;
    const std::string sql = std::string("SELECT ") + InfoColumns + " FROM conference_info WHERE uri = ?1" +
                            (localKey.empty() ? "" : " AND local_address = ?2") + " ORDER BY id LIMIT 1";
    Statement q(d.db, sql.c_str(), "Meeting storage");
    q.bind(1, keyOf(uri));
    // The second parameter exists in the SQL only when a local key was given, so the test here
    // must match the one that builds the text.
    if (!localKey.empty()) q.bind(2, localKey);
    if (!q.row()) return nullptr;
    auto info = readInfo(d, q);
    if (info) info->mStorageId = q.integer(0);
    return info;
}

// Sorted by start time, with the id settling ties between meetings that start together. Rows whose
// address cannot be parsed are skipped, so the list can be shorter than the number of rows.
std::list<std::shared_ptr<ConferenceInfo>> ConferenceInfoStore::list(Core::Private &d, const std::string &localKey) {
    std::list<std::shared_ptr<ConferenceInfo>> out;
    if (!d.db) return out;
    const std::string sql = std::string("SELECT ") + InfoColumns +
                            " FROM conference_info WHERE local_address = ?1 ORDER BY date_time, id";
    Statement q(d.db, sql.c_str(), "Meeting storage");
    q.bind(1, localKey);
    while (q.row())
        if (auto info = readInfo(d, q)) {
            info->mStorageId = q.integer(0);
            out.push_back(info);
        }
    return out;
}

void ConferenceInfoStore::remove(Core::Private &d, const ConferenceInfo &info) {
    if (!d.db) return;
    // An info that was read from or written to the database carries its row id, and just that
    // account's copy goes. Without an id the address is all there is to go by, and the rows under
    // it go for all local addresses.
    if (info.mStorageId) {
        Statement q(d.db, "DELETE FROM conference_info WHERE id = ?1", "Meeting storage");
        q.bind(1, static_cast<long long>(info.mStorageId)).exec();
    } else if (info.mUri) {
        Statement q(d.db, "DELETE FROM conference_info WHERE uri = ?1", "Meeting storage");
        q.bind(1, keyOf(*info.mUri)).exec();
    }
}

// ------------------------------------------------------------------------------------------------------------
// Reports and received invitations

void conferenceInfoChanged(Core::Private &d, const std::string &localKey, const std::shared_ptr<ConferenceInfo> &info) {
    std::shared_ptr<const ConferenceInfo> reported = info;
    d.notify([reported](CoreListener &l, const std::shared_ptr<Core> &core) {
        l.onConferenceInfoReceived(core, reported);
    });
    // Core listeners are told in any case. The account's listeners are told only if the local key
    // parses and leads to an account.
    auto local = Address::parse(localKey);
    auto account = local ? conferenceAccountOf(d, local) : nullptr;
    if (!account) return;
    // The list is read inside the posted function, so it shows the database as it is when that
    // function runs, not when the change was made. The captured pointer keeps the account alive
    // until then.
    d.post([account](const std::shared_ptr<Core> &) {
        const auto infos = account->getConferenceInformationList();
        for (const auto &l : AccountAccess::listeners(*account))
            l->onConferenceInformationUpdated(account, infos);
    });
}

void conferenceInvitationReceived(Core::Private &d, const std::shared_ptr<const Address> &local,
                                  const std::shared_ptr<const Address> &sender, const std::string &calendar) {
    std::string method, error;
    auto info = conferenceInfoFromIcalendar(calendar, &method, error);
    if (!info || !local) {
        log::warning("Conference: a meeting invitation that cannot be read was left aside: " + error);
        return;
    }
    // An empty method is accepted as an invitation. Since conferenceInfoFromIcalendar reports
    // cancelled events as CANCEL, a PUBLISH with STATUS CANCELLED passes here, while a plain
    // PUBLISH or a REPLY is left out.
    if (method != "REQUEST" && method != "CANCEL" && !method.empty()) {
        log::message("Conference: a calendar of method " + method + " is not an invitation; not kept");
        return;
    }
    const std::string localKey = ConferenceInfoStore::keyOf(*local);
    // The search is limited to the receiving account, so a copy held by another account does not
    // make this invitation count as an update.
    auto stored = ConferenceInfoStore::find(d, *info->getUri(), localKey);
    if (stored) {
        // Only the organizer changes or cancels the meeting it sent, and never with an older revision.
        const auto organizer = stored->getOrganizer();
        // A missing sender or a stored meeting without an organizer counts as a mismatch. The
        // comparison uses the stored organizer, not the one named in the new calendar, which its
        // sender could have filled in freely.
        if (!organizer || !sender || !organizer->weakEqual(sender)) {
            log::warning("Conference: a change of the meeting " + info->getUri()->asStringUriOnly() +
                         " from someone else than its organizer was refused");
            return;
        }
        // An equal sequence is let through: with 3 stored, a received 2 is ignored, while another
        // 3 overwrites the stored copy.
        if (info->getIcalendarSequence() < stored->getIcalendarSequence()) {
            log::message("Conference: an older revision of the meeting " + info->getUri()->asStringUriOnly() +
                         " was ignored");
            return;
        }
        // The state follows from what this account already has, not from the sequence alone: a
        // repeated invitation of sequence 0 was read as New, but becomes Updated here because the
        // meeting is known.
        if (info->getState() != ConferenceInfo::State::Cancelled) info->setState(ConferenceInfo::State::Updated);
    } else {
        // A meeting is sent by its organizer: one that names someone else as organizer is not taken at its word.
        const auto organizer = info->getOrganizer();
        if (organizer && (!sender || !organizer->weakEqual(sender))) {
            log::warning("Conference: an invitation to " + info->getUri()->asStringUriOnly() +
                         " whose organizer is not its sender was refused");
            return;
        }
        // The first this account hears of it.
        if (info->getState() == ConferenceInfo::State::Updated) info->setState(ConferenceInfo::State::New);
    }
    // Storing comes before reporting because the account's listeners are given a list read back
    // from the database. A cancelled meeting is stored with its state rather than deleted, so it
    // stays in that list.
    if (!ConferenceInfoStore::store(d, *info, localKey)) {
        log::error("Conference: the meeting " + info->getUri()->asStringUriOnly() + " could not be stored");
        return;
    }
    log::message("Conference: meeting " + info->getUri()->asStringUriOnly() + " received (" +
                 (info->getState() == ConferenceInfo::State::Cancelled ? "cancelled"
                  : stored                                             ? "updated"
                                                                       : "new") +
                 ")");
    conferenceInfoChanged(d, localKey, info);
}

// ------------------------------------------------------------------------------------------------------------
// Core, Account, CallLog

std::shared_ptr<ConferenceInfo>
Core::findConferenceInformationFromUri(const std::shared_ptr<const Address> &uri) const {
    // No local key is passed, so when several accounts hold the meeting the copy with the lowest
    // id is returned.
    return uri ? ConferenceInfoStore::find(*d, *uri) : nullptr;
}

void Core::deleteConferenceInformation(const std::shared_ptr<ConferenceInfo> &info) {
    if (info) ConferenceInfoStore::remove(*d, *info);
}

std::list<std::shared_ptr<ConferenceInfo>> Account::getConferenceInformationList() const {
    auto core = getCore();
    if (!core || !mParams || !mParams->getIdentityAddress()) return {};
    // The identity address has to go through keyOf, as the local address does when an invitation
    // is stored; the query compares the two texts exactly.
    return ConferenceInfoStore::list(*core->d, ConferenceInfoStore::keyOf(*mParams->getIdentityAddress()));
}

// Treats the remote address of the call as a meeting address. The result is null when the core is
// gone, when there is no remote address, or when no stored meeting has that address.
std::shared_ptr<ConferenceInfo> CallLog::getConferenceInfo() const {
    auto core = mCore.lock();
    auto remote = getRemoteAddress();
    return core && remote ? core->findConferenceInformationFromUri(remote) : nullptr;
}

std::shared_ptr<ChatRoom> CallLog::getChatRoom() const {
    auto core = mCore.lock();
    auto remote = getRemoteAddress();
    auto local = getLocalAddress();
    if (!core || !remote) return nullptr;
    for (const auto &room : core->getChatRooms()) {
        auto peer = room ? room->getPeerAddress() : nullptr;
        auto me = room ? room->getLocalAddress() : nullptr;
        // The peer must match the call's remote address. The local addresses are compared only
        // when both are known, so a call log or room without one still matches. The first matching
        // room is returned.
        if (peer && peer->weakEqual(remote) && (!local || !me || me->weakEqual(local))) return room;
    }
    return nullptr;
}

} // namespace talvio
