#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace talvio {

/// The namespace of the conference event package's documents (RFC 4575) and of this library's additions to them:
/// the active speaker and the device that shares its screen (elements of the conference state).
inline constexpr const char *ConferenceInfoNamespace = "urn:ietf:params:xml:ns:conference-info";
inline constexpr const char *ConferenceInfoExtNamespace = "urn:talvio:params:xml:ns:conference-info-ext";

/// A conference-info document (RFC 4575) as read: what this library uses of it. Element states ("full",
/// "partial", "deleted") say whether an element replaces, changes or removes what was known.
struct ConferenceEventDocument {
    struct Media {
        std::string id;
        std::string type;   // audio, video, text...
        std::string status; // sendrecv, sendonly, recvonly, inactive ("" when not given)
        std::string label;  // the label (RFC 4574) of the stream that carries it in the calls with the focus
        std::string srcId;  // its RTP source (SSRC), "" when not given
    };
    struct Endpoint {
        std::string entity; // the device's address
        std::string state = "full";
        std::string displayText;
        std::string status; // connected, on-hold, muted-via-focus, disconnected... ("" when not given)
        time_t joined = 0;  // joining-info/when
        std::vector<Media> media;
    };
    struct User {
        std::string entity; // the participant's address
        std::string state = "full";
        std::string displayText;
        bool rolesGiven = false;
        std::vector<std::string> roles; // "admin", "participant"...
        std::vector<Endpoint> endpoints;
    };
    std::string entity; // the conference's address
    std::string state = "full";
    uint64_t version = 0;
    bool subjectGiven = false;
    std::string subject;
    bool keywordsGiven = false;
    std::string keywords; // conference-description/keywords: "one-to-one" marks a one-to-one chat room
    bool availableMediaGiven = false;
    std::vector<std::string> availableMedia; // conference-description/available-media: the types, lower case
    bool usersGiven = false;
    std::vector<User> users;
    bool activeSpeakerGiven = false;
    std::string activeSpeaker; // a device address, "" for nobody
    bool screenSharingGiven = false;
    std::string screenSharing; // a device address, "" for nobody
};

/// Reads a conference-info document; false with a reason when it is not one (not XML, another root, no entity or
/// version, an unknown state, a user or endpoint without entity, more than 1000 users or 50 endpoints per user).
bool readConferenceInfo(const std::string &document, ConferenceEventDocument &out, std::string &error);
/// Writes a document of what is given (elements not given are left out).
std::string writeConferenceInfo(const ConferenceEventDocument &document);
/// Seconds since the epoch of an XML date-time (RFC 3339, "Z" or an offset); -1 when it is not one.
time_t parseDateTime(const std::string &text);
/// "YYYY-MM-DDTHH:MM:SSZ".
std::string formatDateTime(time_t time);

/// What a conference looks like from its notifications: built up from a full document and changed by partial
/// ones, in version order.
struct ConferenceRoster {
    struct Device {
        std::string entity;
        std::string name;
        std::string status;      // as the focus says ("" when it said nothing)
        std::string audioStatus; // the audio stream's direction ("" when there is none)
        std::string videoStatus;
        /// The label (RFC 4574) of the stream that carries the device's video to the others ("" when the focus
        /// names none: its video reaches the others only mixed).
        std::string videoLabel;
        time_t joined = 0;
    };
    struct User {
        std::string entity;
        std::string name;
        bool admin = false;
        std::map<std::string, Device> devices; // by URI
    };
    /// What one document changed.
    struct Changes {
        bool subject = false;
        bool chat = false;                                               // the conference gained or lost its chat
        std::vector<std::string> usersAdded, usersRemoved, adminChanged; // URIs
        std::vector<std::pair<std::string, std::string>> devicesAdded, devicesRemoved; // (user, device)
        std::vector<std::pair<std::string, std::string>> devicesChanged;               // status or media changed
        bool activeSpeaker = false;
        bool screenSharing = false;
        bool empty() const {
            return !subject && !chat && usersAdded.empty() && usersRemoved.empty() && adminChanged.empty() &&
                   devicesAdded.empty() && devicesRemoved.empty() && devicesChanged.empty() && !activeSpeaker &&
                   !screenSharing;
        }
    };

    bool known = false; // a full document was taken
    uint64_t version = 0;
    std::string subject;
    std::string keywords;
    /// The focus offers a chat (its available media list "text" or "message").
    bool chat = false;
    std::map<std::string, User> users; // by URI (Address::asStringUriOnly of the cleaned address)
    std::string activeSpeaker;         // a device URI
    std::string screenSharing;

    enum class Result { Applied, Stale, Gap };
    /// Takes the document: a full one replaces everything known, a partial one (the next version only) changes it.
    /// Stale: an old version, ignored. Gap: a partial document whose predecessor is missing (subscribe again for a
    /// full one); nothing changed.
    Result apply(const ConferenceEventDocument &document, Changes &changes);
    /// A new subscription: its notifications count their versions from 1 again (what is known stays, so that its
    /// first full document reports only what changed meanwhile).
    void restart() { version = 0; }
    /// The key of an address text in users and devices ("" for text that is not an address).
    static std::string keyOf(const std::string &address);
};

} // namespace talvio
