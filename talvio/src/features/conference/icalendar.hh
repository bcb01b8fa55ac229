#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace talvio {

/// A meeting as an iCalendar object (RFC 5545) carries it: the first event of the calendar, with what this library
/// uses of it.
struct IcalendarEvent {
    struct Person {
        std::string address; // the calendar user address (a SIP URI for the people of a meeting)
        std::string name;    // CN
        std::string role;    // ROLE (attendees): REQ-PARTICIPANT, OPT-PARTICIPANT, NON-PARTICIPANT, CHAIR
    };
    std::string method; // REQUEST, CANCEL, PUBLISH... (upper case; "" when not given)
    std::string uid;
    unsigned int sequence = 0;
    time_t stamp = 0;  // DTSTAMP
    time_t start = -1; // DTSTART (as an instant, whatever zone it was given in); -1 when not given
    /// The zone DTSTART is given in, a name of the system's time-zone database ("Europe/Paris"); "" for UTC. Read:
    /// the TZID when it names such a zone. Written: the start in that zone, with its VTIMEZONE.
    std::string timeZone;
    unsigned int durationMinutes = 0; // a year at most
    std::string summary;
    std::string description;
    std::string status;        // CONFIRMED, CANCELLED... (upper case)
    std::string conferenceUri; // X-CONFURI (else URL)
    Person organizer;
    std::vector<Person> attendees;
    /// A time given in a time zone that neither the system nor the calendar's VTIMEZONE defines: read as UTC.
    bool zoneIgnored = false;
};

/// Whether the name is a zone of the system's time-zone database ("Europe/Paris", "America/New_York", "UTC").
bool isKnownTimeZone(const std::string &name);

/// Reads a calendar; false with a reason when it is not one (no VCALENDAR, no VEVENT, unbalanced or too deep
/// components, a malformed line or date, over 1 MiB or 1000 attendees).
bool readIcalendar(const std::string &text, IcalendarEvent &out, std::string &error);
/// Writes a calendar with the event: CRLF line ends, lines folded at 75 octets, text values escaped, parameter
/// values quoted, control characters (line breaks of text values become "\n") left out of every value.
std::string writeIcalendar(const IcalendarEvent &event);

} // namespace talvio
