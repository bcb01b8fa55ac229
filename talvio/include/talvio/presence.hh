#pragma once

// PresenceModel, PresenceService, PresenceNote, PresenceActivity, PresenceBasicStatus: how it behaves.
//
// **Built:** basic status, activities of RFC 4480 (numbers as the application stores them: Away 1, Busy 3, Other 12,
// PermanentAbsence 14, …), notes with language; written as PIDF with the data-model and RPID namespaces; read back from
// PIDF (same strict parser); `Core::createPresenceModel`, `createPresenceNote`, `getPresenceModel` (the default
// account's, else the core's), `setPresenceModel`; `Account::setPresenceModel`: for an account with publish on
// (registered, or registration off) the core PUBLISHes its presence (else the core's, else open) as
// application/pidf+xml to the identity address through the account's routes or server, publishes again on the same
// handle when the document changes, and withdraws it (Expires 0) when publish goes off, the account goes or the core
// stops; a publication refused in a way that will not change (403, 404, 405, 489, 501, a 6xx without Retry-After) is
// sent again after 10 minutes, twice as long at each refusal in a row, up to 4 hours, another failure after 30 s or the
// server's Retry-After; presence of friends: see `Friend`
//
// **Not there yet:** answering SUBSCRIBE requests for our own presence (left to a presence server)

#include "talvio/types.hh"

#include <memory>
#include <string>
#include <vector>

namespace talvio {

/// Basic status of a presence tuple (PIDF "basic").
enum class PresenceBasicStatus { Open = 0, Closed = 1 };

/// A note in a language ("" when the language is not given).
class PresenceNote {
public:
    PresenceNote(std::string content, std::string lang) : mContent(std::move(content)), mLang(std::move(lang)) {}
    std::string getContent() const { return mContent; }
    void setContent(const std::string &content) { mContent = content; }
    std::string getLang() const { return mLang; }
    void setLang(const std::string &lang) { mLang = lang; }

private:
    std::string mContent;
    std::string mLang;
};

/// What the person is doing (the activities of RFC 4480), with an optional free-text description.
class PresenceActivity {
public:
    enum class Type {
        Appointment = 0,
        Away = 1,
        Breakfast = 2,
        Busy = 3,
        Dinner = 4,
        Holiday = 5,
        InTransit = 6,
        LookingForWork = 7,
        Lunch = 8,
        Meal = 9,
        Meeting = 10,
        OnThePhone = 11,
        Other = 12,
        Performance = 13,
        PermanentAbsence = 14,
        Playing = 15,
        Presentation = 16,
        Shopping = 17,
        Sleeping = 18,
        Spectator = 19,
        Steering = 20,
        Travel = 21,
        TV = 22,
        Unknown = 23,
        Vacation = 24,
        Working = 25,
        Worship = 26
    };
    PresenceActivity(Type type, std::string description) : mType(type), mDescription(std::move(description)) {}
    Type getType() const { return mType; }
    std::string getDescription() const { return mDescription; }
    void setDescription(const std::string &description) { mDescription = description; }
    /// The activity's element name in PIDF ("away", "busy", "other", "permanent-absence", ...).
    std::string toString() const;

private:
    Type mType;
    std::string mDescription;
};

/// A presence tuple: a basic status, an optional contact and notes.
class PresenceService {
public:
    explicit PresenceService(std::string id, PresenceBasicStatus status = PresenceBasicStatus::Open)
        : mId(std::move(id)), mStatus(status) {}
    std::string getId() const { return mId; }
    PresenceBasicStatus getBasicStatus() const { return mStatus; }
    void setBasicStatus(PresenceBasicStatus status) { mStatus = status; }
    std::string getContact() const { return mContact; }
    void setContact(const std::string &contact) { mContact = contact; }
    /// Adds the note (replacing a note of the same language). Returns 0, -1 for a null note.
    int addNote(const std::shared_ptr<PresenceNote> &note);
    unsigned getNbNotes() const { return unsigned(mNotes.size()); }
    std::shared_ptr<PresenceNote> getNthNote(unsigned index) const;

private:
    std::string mId;
    PresenceBasicStatus mStatus;
    std::string mContact;
    std::vector<std::shared_ptr<PresenceNote>> mNotes;
};

/// The presence of one person: services (tuples) with their basic status and notes, and the person's activity.
/// Written as a PIDF document (RFC 3863, activities of RFC 4480) for PUBLISH.
class PresenceModel {
public:
    /// A model with one open service and no activity.
    PresenceModel();

    /// Basic status of the first service (Closed without services).
    PresenceBasicStatus getBasicStatus() const;
    /// Sets the basic status of every service (making one when there is none). Returns 0.
    int setBasicStatus(PresenceBasicStatus status);
    /// The first activity, null when none.
    std::shared_ptr<PresenceActivity> getActivity() const;
    unsigned getNbActivities() const { return unsigned(mActivities.size()); }
    /// Replaces the activities by this one (none for a description-less Type::Unknown cleared with clearActivities).
    int setActivity(PresenceActivity::Type type, const std::string &description);
    int addActivity(const std::shared_ptr<PresenceActivity> &activity);
    void clearActivities() { mActivities.clear(); }
    unsigned getNbServices() const { return unsigned(mServices.size()); }
    std::shared_ptr<PresenceService> getNthService(unsigned index) const;
    int addService(const std::shared_ptr<PresenceService> &service);
    /// The note in the language ("" for any language): notes of the person first, then of the services.
    std::shared_ptr<PresenceNote> getNote(const std::string &lang) const;
    /// Adds a note on the person. Returns 0, -1 for empty content.
    int addNote(const std::string &content, const std::string &lang);
    std::string getContact() const;
    void setContact(const std::string &contact);

    /// The PIDF document for the entity (a SIP address text).
    std::string toPidf(const std::string &entity) const;
    /// Reads a PIDF document (statuses, notes, activities). Null for a document that is not well-formed PIDF.
    static std::shared_ptr<PresenceModel> fromPidf(const std::string &document);

private:
    std::vector<std::shared_ptr<PresenceService>> mServices;
    std::vector<std::shared_ptr<PresenceActivity>> mActivities;
    std::vector<std::shared_ptr<PresenceNote>> mNotes;
    std::string mPersonId;
};

} // namespace talvio
