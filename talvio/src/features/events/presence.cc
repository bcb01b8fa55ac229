/*
 * Holds the presence of a user as a model of services, activities and notes, and converts it to
 * and from a PIDF document. The first service stands for the whole model when status or contact is
 * read, while setting the status reaches every service. toPidf() writes one tuple per service,
 * plus a person element when there are activities or notes. fromPidf() builds a new model from
 * such a document and leaves out elements it doesn't know.
 */
#include "talvio/presence.hh"
#include "base/xml_config.hh"

#include <random>

namespace talvio {

namespace {

// The position of a name is the numeric value of its PresenceActivity::Type: toString() indexes
// with the type and fromPidf() casts the index back. Reordering or inserting here without the same
// change in the enum would silently swap activities.
const char *const ActivityNames[] = {"appointment",
                                     "away",
                                     "breakfast",
                                     "busy",
                                     "dinner",
                                     "holiday",
                                     "in-transit",
                                     "looking-for-work",
                                     "lunch",
                                     "meal",
                                     "meeting",
                                     "on-the-phone",
                                     "other",
                                     "performance",
                                     "permanent-absence",
                                     "playing",
                                     "presentation",
                                     "shopping",
                                     "sleeping",
                                     "spectator",
                                     "steering",
                                     "travel",
                                     "tv",
                                     "unknown",
                                     "vacation",
                                     "working",
                                     "worship"};
// Derived from the table, so the range checks follow it when a name is added.
constexpr int ActivityCount = int(sizeof ActivityNames / sizeof ActivityNames[0]);

const char *PidfNs = "urn:ietf:params:xml:ns:pidf";
const char *DataModelNs = "urn:ietf:params:xml:ns:pidf:data-model";
const char *RpidNs = "urn:ietf:params:xml:ns:pidf:rpid";

std::string randomId(char prefix) {
    // Each thread has its own generator, seeded once, so ids can be made on several threads
    // without a lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char *hex = "0123456789abcdef";
    // The leading letter matters: an XML id may not begin with a digit, which the random part can.
    // The result is the prefix and 12 hex digits.
    std::string id(1, prefix);
    for (int i = 0; i < 12; ++i)
        id += hex[rng() & 15];
    return id;
}

// The content and language are escaped but the tag is not, so callers must pass a fixed element
// name.
std::string noteElement(const char *tag, const PresenceNote &note) {
    std::string out = std::string("<") + tag;
    if (!note.getLang().empty()) out += " xml:lang=\"" + xml::escape(note.getLang()) + "\"";
    return out + ">" + xml::escape(note.getContent()) + "</" + tag + ">";
}

std::shared_ptr<PresenceNote> readNote(const xml::Element &e) {
    // A missing language becomes an empty string, the same value for which noteElement() writes no
    // attribute.
    const std::string *lang = e.attribute("lang");
    return std::make_shared<PresenceNote>(e.text, lang ? *lang : std::string());
}

} // namespace

std::string PresenceActivity::toString() const {
    const int i = static_cast<int>(mType);
    // A type outside the table gives "unknown" instead of reading past its end.
    return i >= 0 && i < ActivityCount ? ActivityNames[i] : "unknown";
}

// Keeps one note per language: a second note in the same language takes the place of the first at
// the same index. Returns -1 for null and 0 otherwise.
int PresenceService::addNote(const std::shared_ptr<PresenceNote> &note) {
    if (!note) return -1;
    for (auto &n : mNotes)
        if (n->getLang() == note->getLang()) {
            n = note;
            return 0;
        }
    mNotes.push_back(note);
    return 0;
}

std::shared_ptr<PresenceNote> PresenceService::getNthNote(unsigned index) const {
    return index < mNotes.size() ? mNotes[index] : nullptr;
}

// A new model starts with one service, so its document has a tuple even if nothing is set.
PresenceModel::PresenceModel() : mPersonId(randomId('p')) {
    mServices.push_back(std::make_shared<PresenceService>(randomId('t')));
}

PresenceBasicStatus PresenceModel::getBasicStatus() const {
    // Only the first service counts, even if a later one is open; a model without services is
    // closed.
    return mServices.empty() ? PresenceBasicStatus::Closed : mServices.front()->getBasicStatus();
}

int PresenceModel::setBasicStatus(PresenceBasicStatus status) {
    // A model read from a document without tuples has no service, so one is made to hold the
    // status.
    if (mServices.empty()) mServices.push_back(std::make_shared<PresenceService>(randomId('t')));
    for (auto &s : mServices)
        s->setBasicStatus(status);
    return 0;
}

std::shared_ptr<PresenceActivity> PresenceModel::getActivity() const {
    return mActivities.empty() ? nullptr : mActivities.front();
}

int PresenceModel::setActivity(PresenceActivity::Type type, const std::string &description) {
    const int i = static_cast<int>(type);
    // Checked before the list is cleared, so a refused type leaves the current activities as they
    // were.
    if (i < 0 || i >= ActivityCount) return -1;
    mActivities.clear();
    mActivities.push_back(std::make_shared<PresenceActivity>(type, description));
    return 0;
}

// Adds beside the activities already there, duplicates included, whereas setActivity() replaces
// them all.
int PresenceModel::addActivity(const std::shared_ptr<PresenceActivity> &activity) {
    if (!activity) return -1;
    mActivities.push_back(activity);
    return 0;
}

std::shared_ptr<PresenceService> PresenceModel::getNthService(unsigned index) const {
    return index < mServices.size() ? mServices[index] : nullptr;
}

int PresenceModel::addService(const std::shared_ptr<PresenceService> &service) {
    if (!service) return -1;
    mServices.push_back(service);
    return 0;
}

std::shared_ptr<PresenceNote> PresenceModel::getNote(const std::string &lang) const {
    // An empty language matches any note, so getNote("") returns the first one found.
    auto matches = [&](const std::shared_ptr<PresenceNote> &n) { return lang.empty() || n->getLang() == lang; };
    for (const auto &n : mNotes)
        if (matches(n)) return n;
    // The services' notes are searched only when none of the model's own matches, in the order of
    // the services.
    for (const auto &s : mServices)
        for (unsigned i = 0; i < s->getNbNotes(); ++i)
            if (matches(s->getNthNote(i))) return s->getNthNote(i);
    return nullptr;
}

int PresenceModel::addNote(const std::string &content, const std::string &lang) {
    if (content.empty()) return -1;
    for (auto &n : mNotes)
        if (n->getLang() == lang) {
            // Changes the existing note object, so whoever already holds that note sees the new
            // text. PresenceService::addNote() puts another object in its place instead.
            n->setContent(content);
            return 0;
        }
    mNotes.push_back(std::make_shared<PresenceNote>(content, lang));
    return 0;
}

std::string PresenceModel::getContact() const {
    return mServices.empty() ? std::string() : mServices.front()->getContact();
}

void PresenceModel::setContact(const std::string &contact) {
    // As in setBasicStatus(), a service is made if there is none; the contact then goes to the
    // first service only.
    if (mServices.empty()) mServices.push_back(std::make_shared<PresenceService>(randomId('t')));
    mServices.front()->setContact(contact);
}

std::string PresenceModel::toPidf(const std::string &entity) const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Declares the dm and rpid prefixes on the root, which the person, activity and note elements
    // below depend on.
    out += std::string("<presence xmlns=\"") + PidfNs + "\" xmlns:dm=\"" + DataModelNs + "\" xmlns:rpid=\"" + RpidNs +
           "\" entity=\"" + xml::escape(entity) + "\">\n";
    for (const auto &s : mServices) {
        out += "  <tuple id=\"" + xml::escape(s->getId()) + "\">\n";
        out += std::string("    <status><basic>") +
               (s->getBasicStatus() == PresenceBasicStatus::Open ? "open" : "closed") + "</basic></status>\n";
        // An empty contact is left out rather than written as an empty element.
        if (!s->getContact().empty()) out += "    <contact>" + xml::escape(s->getContact()) + "</contact>\n";
        for (unsigned i = 0; i < s->getNbNotes(); ++i)
            out += "    " + noteElement("note", *s->getNthNote(i)) + "\n";
        out += "  </tuple>\n";
    }
    // Activities and the model's own notes describe the person, not a service; without either, no
    // person element is written.
    if (!mActivities.empty() || !mNotes.empty()) {
        out += "  <dm:person id=\"" + mPersonId + "\">\n";
        if (!mActivities.empty()) {
            out += "    <rpid:activities>";
            for (const auto &a : mActivities) {
                // The name comes from the fixed table, so it needs no escaping. A description set
                // on a type other than Other isn't written and won't survive a round trip.
                const std::string tag = "rpid:" + a->toString();
                // Only "other" carries text in RFC 4480; the others are empty elements.
                if (a->getType() == PresenceActivity::Type::Other && !a->getDescription().empty())
                    out += "<" + tag + ">" + xml::escape(a->getDescription()) + "</" + tag + ">";
                else
                    out += "<" + tag + "/>";
            }
            out += "</rpid:activities>\n";
        }
        for (const auto &n : mNotes)
            out += "    " + noteElement("dm:note", *n) + "\n";
        out += "  </dm:person>\n";
    }
    out += "</presence>\n";
    return out;
}

std::shared_ptr<PresenceModel> PresenceModel::fromPidf(const std::string &document) {
    std::string error;
    auto root = xml::parse(document, error, 262144);
    // Both the name and the namespace of the root must match; otherwise the caller gets null, as
    // for a document that doesn't parse.
    if (!root || root->name != "presence" || root->ns != PidfNs) return nullptr;
    auto model = std::make_shared<PresenceModel>();
    // Drops the service made by the constructor. Left in place it would stay first, and
    // getBasicStatus() and getContact() would answer from it instead of from the document.
    model->mServices.clear();
    for (const auto &child : root->children) {
        if (child->name == "tuple" && child->ns == PidfNs) {
            const std::string *id = child->attribute("id");
            // A tuple without an id gets a random one, and a tuple without a basic status stays
            // closed.
            auto service = std::make_shared<PresenceService>(id ? *id : randomId('t'), PresenceBasicStatus::Closed);
            for (const auto &t : child->children) {
                if (t->name == "status")
                    for (const auto &b : t->children)
                        if (b->name == "basic")
                            service->setBasicStatus(b->text == "open" ? PresenceBasicStatus::Open
                                                                      : PresenceBasicStatus::Closed);
                if (t->name == "contact") service->setContact(t->text);
                // Goes through addNote(), so of several notes in one language within a tuple the
                // last is kept.
                if (t->name == "note") service->addNote(readNote(*t));
            }
            model->mServices.push_back(service);
        } else if (child->name == "person") {
            // The person and its children are matched by local name alone, in whatever namespace
            // they come. The id of the person isn't read: the model keeps the one it generated.
            for (const auto &p : child->children) {
                // An element name found in the table becomes the type with that index, so
                // "meeting" becomes type 10; names not in the table are dropped.
                if (p->name == "activities")
                    for (const auto &a : p->children)
                        for (int i = 0; i < ActivityCount; ++i)
                            if (a->name == ActivityNames[i])
                                model->mActivities.push_back(std::make_shared<PresenceActivity>(
                                        static_cast<PresenceActivity::Type>(i), a->text));
                // Appended directly, so unlike a tuple's notes, several in one language are all
                // kept, and getNote() returns the first.
                if (p->name == "note") model->mNotes.push_back(readNote(*p));
            }
        }
    }
    return model;
}

} // namespace talvio
