// Conference-info documents of the conference event package (RFC 4575): read, written, and followed as a roster of
// the conference's users and devices.
#include "features/conference/conference_event.hh"
#include "base/text.hh"
#include "base/xml_config.hh"
#include "talvio/address.hh"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace talvio {

namespace {

// Reads conference-info documents into a ConferenceEventDocument, writes them back out, and
// applies them to a roster in version order. The reader only checks and copies; its Given flags
// record which parts were present, so that the roster can tell a part that was left out from one
// that is empty. ConferenceRoster::apply first decides whether the version fits, then builds the
// new user map beside the old one and compares the two to fill Changes. Users, devices, the
// speaker and the sharer are all identified by the text that keyOf derives from their address.
constexpr size_t MaxDocument = 1024 * 1024;
// More users, or more endpoints in one user, than the limits allow fail the document, while media
// entries beyond MaxMedia are silently dropped.
constexpr size_t MaxUsers = 1000;
constexpr size_t MaxEndpoints = 50;
constexpr size_t MaxMedia = 10;

// Text made only of spaces lets a reach b and gives an empty string. The casts are needed because
// std::isspace is undefined for negative char values.
std::string trimmedOfSpace(const std::string &text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return text.substr(a, b - a);
}

// Accepts null so that the result of child() can be passed straight in. An absent element and an
// empty one look the same afterwards, hence the separate Given flags.
std::string textOf(const xml::Element *element) { return element ? trimmedOfSpace(element->text) : std::string(); }

bool validState(const std::string &state) { return state == "full" || state == "partial" || state == "deleted"; }

// A missing state counts as "full". The flag ok is only ever cleared here, never set, so one flag
// can run through the whole document and be tested at the end.
std::string stateOf(const xml::Element &element, bool &ok) {
    const std::string *state = element.attribute("state");
    if (!state) return "full";
    if (!validState(*state)) ok = false;
    return *state;
}

// Checks the length before it looks at the characters, so callers may pass a position past the
// end. On failure out is left unset.
bool twoDigits(const std::string &s, size_t at, int &out) {
    if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
        !std::isdigit(static_cast<unsigned char>(s[at + 1])))
        return false;
    out = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

} // namespace

// Gives seconds since the epoch, or -1 when the text is unreadable; a zone is required. For
// "2025-01-31T10:00:00.5+01:00" the fraction moves at from 19 to 21, the zone gives offset 3600
// and moves at to 27, the length of the text, and the result is 09:00:00 UTC.
time_t parseDateTime(const std::string &text) {
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    const std::string s = trimmedOfSpace(text);
    int y1, y2, mo, d, h, mi, se;
    // The shortest valid form has 20 characters, 19 for date and time plus "Z". Testing the size
    // first keeps the fixed positions below in range.
    if (s.size() < 20 || !twoDigits(s, 0, y1) || !twoDigits(s, 2, y2) || s[4] != '-' || !twoDigits(s, 5, mo) ||
        s[7] != '-' || !twoDigits(s, 8, d) || (s[10] != 'T' && s[10] != 't') || !twoDigits(s, 11, h) || s[13] != ':' ||
        !twoDigits(s, 14, mi) || s[16] != ':' || !twoDigits(s, 17, se))
        return -1;
    size_t at = 19;
    if (at < s.size() && s[at] == '.') {
        ++at;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
            ++at;
    }
    long offset = 0;
    if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
        ++at;
    } else if (at < s.size() && (s[at] == '+' || s[at] == '-')) {
        int oh, om;
        if (!twoDigits(s, at + 1, oh) || at + 3 >= s.size() || s[at + 3] != ':' || !twoDigits(s, at + 4, om) ||
            oh > 23 || om > 59)
            return -1;
        offset = (s[at] == '+' ? 1 : -1) * (oh * 3600L + om * 60L);
        at += 6;
    } else {
        return -1;
    }
    // Text left over after the zone is refused. The ranges must be checked before timegm, which
    // would silently carry month 13 into the next year instead of failing.
    if (at != s.size() || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return -1;
    std::tm tm{};
    // The year was read as two pairs of digits and tm_year counts from 1900: 20 and 25 give 125.
    tm.tm_year = y1 * 100 + y2 - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    const time_t t = ::timegm(&tm);
    return t == static_cast<time_t>(-1) ? -1 : t - offset;
}

// Writes UTC with a closing "Z", a form that parseDateTime reads back to the same second for
// four-digit years.
std::string formatDateTime(time_t time) {
    std::tm tm{};
    gmtime_r(&time, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

bool readConferenceInfo(const std::string &document, ConferenceEventDocument &out, std::string &error) {
    // Cleared first and then filled step by step, so after a failure it may hold part of the
    // document; use it only when the result is true.
    out = {};
    const auto root = xml::parse(document, error, MaxDocument);
    if (!root) return false;
    if (root->name != "conference-info" || root->ns != ConferenceInfoNamespace) {
        error = "not a conference-info document";
        return false;
    }
    const std::string *entity = root->attribute("entity");
    const std::string *version = root->attribute("version");
    if (!entity || entity->empty() || !version) {
        error = "no entity or version";
        return false;
    }
    // Nineteen digits are at most 9999999999999999999, which is below 2^64, so std::stoull cannot
    // overflow. Signs and spaces are refused as well.
    if (version->empty() || version->size() > 19 ||
        !std::all_of(version->begin(), version->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error = "bad version";
        return false;
    }
    out.entity = *entity;
    out.version = std::stoull(*version);
    bool ok = true;
    out.state = stateOf(*root, ok);
    // "deleted" makes sense for a user or an endpoint but is refused for the document itself, so
    // past this point the state is "full" or "partial".
    if (!ok || out.state == "deleted") {
        error = "bad state";
        return false;
    }
    if (const auto *description = child(*root, "conference-description", ConferenceInfoNamespace)) {
        if (const auto *subject = child(*description, "subject", ConferenceInfoNamespace)) {
            // Set even for an empty element: that clears the subject of the roster, whereas a
            // missing element leaves it alone.
            out.subjectGiven = true;
            out.subject = textOf(subject);
        }
        if (const auto *keywords = child(*description, "keywords", ConferenceInfoNamespace)) {
            out.keywordsGiven = true;
            out.keywords = textOf(keywords);
        }
        if (const auto *media = child(*description, "available-media", ConferenceInfoNamespace)) {
            out.availableMediaGiven = true;
            for (const auto &entry : media->children)
                if (entry->name == "entry" && entry->ns == ConferenceInfoNamespace &&
                    out.availableMedia.size() < MaxMedia)
                    out.availableMedia.push_back(toLower(textOf(child(*entry, "type", ConferenceInfoNamespace))));
        }
    }
    if (const auto *state = child(*root, "conference-state", ConferenceInfoNamespace)) {
        if (const auto *speaker = child(*state, "active-speaker", ConferenceInfoExtNamespace)) {
            out.activeSpeakerGiven = true;
            out.activeSpeaker = textOf(speaker);
        }
        if (const auto *sharing = child(*state, "screen-sharing", ConferenceInfoExtNamespace)) {
            out.screenSharingGiven = true;
            out.screenSharing = textOf(sharing);
        }
    }
    if (const auto *users = child(*root, "users", ConferenceInfoNamespace)) {
        out.usersGiven = true;
        for (const auto &u : users->children) {
            // Elements of other names or namespaces are skipped, not treated as errors, so
            // extensions do not fail the document.
            if (u->name != "user" || u->ns != ConferenceInfoNamespace) continue;
            if (out.users.size() >= MaxUsers) {
                error = "too many users";
                return false;
            }
            ConferenceEventDocument::User user;
            const std::string *userEntity = u->attribute("entity");
            if (!userEntity || userEntity->empty()) {
                error = "a user without entity";
                return false;
            }
            user.entity = *userEntity;
            user.state = stateOf(*u, ok);
            user.displayText = textOf(child(*u, "display-text", ConferenceInfoNamespace));
            if (const auto *roles = child(*u, "roles", ConferenceInfoNamespace)) {
                user.rolesGiven = true;
                // Roles are lower-cased because mergeUser looks for exactly "admin". Those after
                // the sixteenth are ignored.
                for (const auto &r : roles->children)
                    if (r->name == "entry" && user.roles.size() < 16) user.roles.push_back(toLower(textOf(r.get())));
            }
            for (const auto &e : u->children) {
                if (e->name != "endpoint" || e->ns != ConferenceInfoNamespace) continue;
                if (user.endpoints.size() >= MaxEndpoints) {
                    error = "too many endpoints";
                    return false;
                }
                ConferenceEventDocument::Endpoint endpoint;
                const std::string *endpointEntity = e->attribute("entity");
                if (!endpointEntity || endpointEntity->empty()) {
                    error = "an endpoint without entity";
                    return false;
                }
                endpoint.entity = *endpointEntity;
                endpoint.state = stateOf(*e, ok);
                endpoint.displayText = textOf(child(*e, "display-text", ConferenceInfoNamespace));
                endpoint.status = toLower(textOf(child(*e, "status", ConferenceInfoNamespace)));
                if (const auto *joining = child(*e, "joining-info", ConferenceInfoNamespace)) {
                    const time_t when = parseDateTime(textOf(child(*joining, "when", ConferenceInfoNamespace)));
                    // A missing or unreadable time becomes 0, which mergeDevice takes as not
                    // given.
                    endpoint.joined = when > 0 ? when : 0;
                }
                for (const auto &m : e->children) {
                    if (m->name != "media" || m->ns != ConferenceInfoNamespace || endpoint.media.size() >= MaxMedia)
                        continue;
                    ConferenceEventDocument::Media media;
                    if (const std::string *id = m->attribute("id")) media.id = *id;
                    media.type = toLower(textOf(child(*m, "type", ConferenceInfoNamespace)));
                    media.status = toLower(textOf(child(*m, "status", ConferenceInfoNamespace)));
                    media.label = textOf(child(*m, "label", ConferenceInfoNamespace));
                    media.srcId = textOf(child(*m, "src-id", ConferenceInfoNamespace));
                    endpoint.media.push_back(media);
                }
                user.endpoints.push_back(endpoint);
            }
            out.users.push_back(user);
        }
    }
    // Catches a bad state met on any user or endpoint above, since stateOf only clears the flag
    // and lets the loops go on.
    if (!ok) {
        error = "bad state";
        return false;
    }
    return true;
}

std::string writeConferenceInfo(const ConferenceEventDocument &d) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<conference-info xmlns=\"";
    x += ConferenceInfoNamespace;
    x += "\" xmlns:tv=\"";
    x += ConferenceInfoExtNamespace;
    x += "\" entity=\"" + xml::escape(d.entity) + "\" state=\"" + xml::escape(d.state) + "\" version=\"" +
         std::to_string(d.version) + "\">";
    // The wrapper element is written only when it has something to hold. The same flags that the
    // reader sets decide what appears, so a part that was not given stays absent.
    if (d.subjectGiven || d.keywordsGiven || d.availableMediaGiven) {
        x += "<conference-description>";
        if (d.subjectGiven) x += "<subject>" + xml::escape(d.subject) + "</subject>";
        if (d.keywordsGiven) x += "<keywords>" + xml::escape(d.keywords) + "</keywords>";
        if (d.availableMediaGiven) {
            x += "<available-media>";
            // Labels count from 1 in list order: two media types get "1" and "2". The reader does
            // not keep them.
            int label = 0;
            for (const auto &type : d.availableMedia)
                x += "<entry label=\"" + std::to_string(++label) + "\"><type>" + xml::escape(type) + "</type></entry>";
            x += "</available-media>";
        }
        x += "</conference-description>";
    }
    if (d.activeSpeakerGiven || d.screenSharingGiven) {
        x += "<conference-state>";
        if (d.activeSpeakerGiven) x += "<tv:active-speaker>" + xml::escape(d.activeSpeaker) + "</tv:active-speaker>";
        if (d.screenSharingGiven) x += "<tv:screen-sharing>" + xml::escape(d.screenSharing) + "</tv:screen-sharing>";
        x += "</conference-state>";
    }
    if (d.usersGiven) {
        x += "<users>";
        for (const auto &u : d.users) {
            x += "<user entity=\"" + xml::escape(u.entity) + "\" state=\"" + xml::escape(u.state) + "\">";
            if (!u.displayText.empty()) x += "<display-text>" + xml::escape(u.displayText) + "</display-text>";
            // Tests the flag and not the list: an empty roles element tells the receiver that the
            // user has no role left, while omitting it means no change in a partial update.
            if (u.rolesGiven) {
                x += "<roles>";
                for (const auto &r : u.roles)
                    x += "<entry>" + xml::escape(r) + "</entry>";
                x += "</roles>";
            }
            for (const auto &e : u.endpoints) {
                x += "<endpoint entity=\"" + xml::escape(e.entity) + "\" state=\"" + xml::escape(e.state) + "\">";
                if (!e.displayText.empty()) x += "<display-text>" + xml::escape(e.displayText) + "</display-text>";
                if (!e.status.empty()) x += "<status>" + xml::escape(e.status) + "</status>";
                // A joining time of 0 is unknown and is left out instead of being written as 1970.
                if (e.joined > 0) x += "<joining-info><when>" + formatDateTime(e.joined) + "</when></joining-info>";
                for (const auto &m : e.media) {
                    x += "<media id=\"" + xml::escape(m.id) + "\"><type>" + xml::escape(m.type) + "</type>";
                    if (!m.label.empty()) x += "<label>" + xml::escape(m.label) + "</label>";
                    if (!m.srcId.empty()) x += "<src-id>" + xml::escape(m.srcId) + "</src-id>";
                    if (!m.status.empty()) x += "<status>" + xml::escape(m.status) + "</status>";
                    x += "</media>";
                }
                x += "</endpoint>";
            }
            x += "</user>";
        }
        x += "</users>";
    }
    return x + "</conference-info>";
}

// ------------------------------------------------------------------------------------------------------------
// Roster

std::string ConferenceRoster::keyOf(const std::string &address) {
    // An address that cannot be parsed gives an empty key. Users and devices with such a key are
    // skipped; for the speaker or the sharer it means nobody.
    auto parsed = Address::parse(address);
    if (!parsed) return {};
    parsed->clean();
    return parsed->asStringUriOnly();
}

namespace {

using Roster = ConferenceRoster;
using Doc = ConferenceEventDocument;

// With replace the device is rebuilt from the endpoint alone. Without it, empty fields keep what
// was known: a partial endpoint carrying only a status leaves name, joining time and media as they
// were.
void mergeDevice(Roster::Device &device, const Doc::Endpoint &endpoint, bool replace) {
    if (replace) device = Roster::Device{};
    device.entity = endpoint.entity;
    if (replace || !endpoint.displayText.empty()) device.name = endpoint.displayText;
    if (replace || !endpoint.status.empty()) device.status = endpoint.status;
    if (replace || endpoint.joined) device.joined = endpoint.joined;
    for (const auto &m : endpoint.media) {
        // A stream listed without a status counts as "sendrecv". When several have the same type,
        // the last one wins.
        if (m.type == "audio") device.audioStatus = m.status.empty() ? "sendrecv" : m.status;
        if (m.type == "video") {
            device.videoStatus = m.status.empty() ? "sendrecv" : m.status;
            device.videoLabel = m.label;
        }
    }
}

// The joining time is not compared, so a document that changes nothing else updates the stored
// device without reporting it as changed.
bool sameDevice(const Roster::Device &a, const Roster::Device &b) {
    return a.name == b.name && a.status == b.status && a.audioStatus == b.audioStatus &&
           a.videoStatus == b.videoStatus && a.videoLabel == b.videoLabel;
}

// The user as a document describes it, merged into what was known of it (replace: from nothing).
Roster::User mergeUser(const Roster::User *known, const Doc::User &user, bool replace) {
    Roster::User out = known && !replace ? *known : Roster::User{};
    out.entity = user.entity;
    if (replace || !user.displayText.empty()) out.name = user.displayText;
    // Recomputed only when roles were given or the user is replaced; a partial user without roles
    // keeps the admin right, a full one without roles loses it.
    if (replace || user.rolesGiven)
        out.admin = std::find(user.roles.begin(), user.roles.end(), "admin") != user.roles.end();
    for (const auto &endpoint : user.endpoints) {
        const std::string key = Roster::keyOf(endpoint.entity);
        if (key.empty()) continue;
        // A disconnected endpoint is removed like a deleted one, even when its own state is
        // "full".
        if (endpoint.state == "deleted" || endpoint.status == "disconnected") {
            out.devices.erase(key);
            continue;
        }
        // Creates an empty device on first sight, so a partial endpoint that was not known before
        // is merged into blanks.
        auto &device = out.devices[key];
        mergeDevice(device, endpoint, endpoint.state == "full" || replace);
    }
    return out;
}

// Expects a user found both before and after; apply itself reports users that came or went, along
// with their devices.
void diffUser(const std::string &key, const Roster::User &before, const Roster::User &after, Roster::Changes &c) {
    if (before.admin != after.admin) c.adminChanged.push_back(key);
    for (const auto &[dk, device] : before.devices)
        if (!after.devices.count(dk)) c.devicesRemoved.emplace_back(key, dk);
    for (const auto &[dk, device] : after.devices) {
        auto was = before.devices.find(dk);
        if (was == before.devices.end())
            c.devicesAdded.emplace_back(key, dk);
        else if (!sameDevice(was->second, device))
            c.devicesChanged.emplace_back(key, dk);
    }
}

} // namespace

ConferenceRoster::Result ConferenceRoster::apply(const ConferenceEventDocument &document, Changes &changes) {
    changes = {};
    // With version 7 stored, a partial document 8 is applied, 7 is Stale and 9 is a Gap, because 8
    // was missed. A full document needs no predecessor, so 9 is applied, but a full 7 is still
    // Stale. Stale and Gap leave the roster untouched and changes empty.
    const bool full = document.state == "full";
    if (!full) {
        if (!known) return Result::Gap;
        if (document.version <= version) return Result::Stale;
        if (document.version != version + 1) return Result::Gap;
    } else if (known && document.version <= version) {
        return Result::Stale;
    }
    version = document.version;
    if (document.keywordsGiven) keywords = document.keywords;
    // A full document without available-media counts as offering none and turns chat off; a
    // partial one without it leaves chat as it was.
    if (document.availableMediaGiven || full) {
        const auto &media = document.availableMedia;
        const bool offered = std::any_of(media.begin(), media.end(),
                                         [](const std::string &type) { return type == "text" || type == "message"; });
        if (offered != chat) {
            chat = offered;
            changes.chat = true;
        }
    }
    if (document.subjectGiven && document.subject != subject) {
        subject = document.subject;
        changes.subject = true;
    }
    if (full || document.usersGiven) {
        // A full document starts from an empty map, so users it does not list drop out and are
        // reported as removed. A partial one starts from a copy and touches only the users it
        // names.
        std::map<std::string, User> next = full ? std::map<std::string, User>{} : users;
        for (const auto &u : document.users) {
            const std::string key = keyOf(u.entity);
            if (key.empty()) continue;
            if (u.state == "deleted") {
                next.erase(key);
                continue;
            }
            // Looked up in users and not in next, which starts empty for a full document; a user
            // marked partial there still merges into what was known. This local known hides the
            // member flag of the same name.
            auto known = users.find(key);
            next[key] = mergeUser(known == users.end() ? nullptr : &known->second, u, u.state == "full");
        }
        for (const auto &[key, user] : users)
            if (!next.count(key)) {
                // The devices of a removed user are reported one by one too, so a listener that
                // follows only devices misses none.
                changes.usersRemoved.push_back(key);
                for (const auto &[dk, device] : user.devices)
                    changes.devicesRemoved.emplace_back(key, dk);
            }
        for (const auto &[key, user] : next) {
            auto before = users.find(key);
            if (before == users.end()) {
                changes.usersAdded.push_back(key);
                for (const auto &[dk, device] : user.devices)
                    changes.devicesAdded.emplace_back(key, dk);
            } else {
                diffUser(key, before->second, user, changes);
            }
        }
        // Replaced only now, because both loops above compare against the old map.
        users = std::move(next);
    }
    // If given, the document decides; if not, a full document clears the speaker and a partial one
    // keeps the present one. Screen sharing below follows the same rule.
    const std::string speaker = document.activeSpeakerGiven ? keyOf(document.activeSpeaker)
                                : full                      ? std::string()
                                                            : activeSpeaker;
    if (speaker != activeSpeaker) {
        activeSpeaker = speaker;
        changes.activeSpeaker = true;
    }
    const std::string sharing = document.screenSharingGiven ? keyOf(document.screenSharing)
                                : full                      ? std::string()
                                                            : screenSharing;
    if (sharing != screenSharing) {
        screenSharing = sharing;
        changes.screenSharing = true;
    }
    // Until a first full document gets this far, partial ones are answered with Gap, as there is
    // nothing to merge them into.
    known = true;
    return Result::Applied;
}

} // namespace talvio
