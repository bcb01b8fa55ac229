// iCalendar objects (RFC 5545) of meeting invitations: a reader of what other writers send and a writer of ours.
#include "features/conference/icalendar.hh"
#include "base/text.hh"
#include "talvio/logging.hh"

#include <libical/ical.h>

#include <dlfcn.h>
#include <type_traits>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

namespace talvio {

namespace {

constexpr size_t MaxText = 1024 * 1024;
constexpr size_t MaxAttendees = 1000;
constexpr int MaxDepth = 10;
// A meeting lasts a year at most: longer lengths are taken as that.
constexpr long long MaxDurationMinutes = 366LL * 24 * 60;
constexpr size_t MaxZones = 16;

struct Property {
    std::string name;                                        // upper case
    std::vector<std::pair<std::string, std::string>> params; // names upper case, values unquoted
    std::string value;
    std::string param(const std::string &key) const {
        for (const auto &[k, v] : params)
            if (k == key) return v;
        return {};
    }
};

std::string upper(std::string s) {
    for (auto &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The content lines of the text, unfolded (a line break followed by a space or tab continues the line).
std::vector<std::string> unfold(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
                ++i; // folded: the space goes with the break
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// name *(";" param) ":" value, param = name "=" value *("," value) (values quoted or not).
bool parseLine(const std::string &line, Property &out) {
    size_t at = 0;
    while (at < line.size() && nameChar(line[at]))
        ++at;
    if (at == 0) return false;
    out.name = upper(line.substr(0, at));
    while (at < line.size() && line[at] == ';') {
        ++at;
        const size_t start = at;
        while (at < line.size() && nameChar(line[at]))
            ++at;
        if (at == start || at >= line.size() || line[at] != '=') return false;
        std::string key = upper(line.substr(start, at - start));
        ++at;
        std::string value;
        for (;;) {
            if (at < line.size() && line[at] == '"') {
                const size_t close = line.find('"', at + 1);
                if (close == std::string::npos) return false;
                value += line.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                const size_t start2 = at;
                while (at < line.size() && line[at] != ';' && line[at] != ':' && line[at] != ',')
                    ++at;
                value += line.substr(start2, at - start2);
            }
            if (at < line.size() && line[at] == ',') {
                value += ',';
                ++at;
                continue;
            }
            break;
        }
        out.params.emplace_back(std::move(key), std::move(value));
    }
    if (at >= line.size() || line[at] != ':') return false;
    out.value = line.substr(at + 1);
    return true;
}

std::string unescapeText(const std::string &value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            out += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

bool digits(const std::string &s, size_t at, size_t n, int &out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// DATE-TIME ("YYYYMMDDTHHMMSS" with "Z" for UTC) or DATE ("YYYYMMDD"); -1 when it is neither.
time_t parseIcalTime(const std::string &value, bool &utc) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    utc = false;
    if (!digits(value, 0, 4, y) || !digits(value, 4, 2, mo) || !digits(value, 6, 2, d)) return -1;
    if (value.size() == 8) {
        utc = true; // a whole day: its start, wherever
    } else {
        if (value.size() < 15 || (value[8] != 'T' && value[8] != 't') || !digits(value, 9, 2, h) ||
            !digits(value, 11, 2, mi) || !digits(value, 13, 2, s))
            return -1;
        if (value.size() == 16 && (value[15] == 'Z' || value[15] == 'z'))
            utc = true;
        else if (value.size() != 15)
            return -1;
    }
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return -1;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return ::timegm(&tm);
}

// dur-value (RFC 5545 3.3.6): [+/-]P(nW | nD [T nH nM nS] | T nH nM nS), in seconds; false when malformed.
bool parseDuration(const std::string &value, long long &seconds) {
    size_t at = 0;
    bool negative = false;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
    if (at >= value.size() || (value[at] != 'P' && value[at] != 'p')) return false;
    ++at;
    bool time = false, any = false;
    long long total = 0;
    while (at < value.size()) {
        if (value[at] == 'T' || value[at] == 't') {
            if (time) return false;
            time = true;
            ++at;
            continue;
        }
        long long n = 0;
        const size_t start = at;
        while (at < value.size() && std::isdigit(static_cast<unsigned char>(value[at]))) {
            if (n > 100000000) return false;
            n = n * 10 + (value[at++] - '0');
        }
        if (at == start || at >= value.size()) return false;
        const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(value[at++])));
        if (!time && unit == 'W')
            total += n * 7 * 86400;
        else if (!time && unit == 'D')
            total += n * 86400;
        else if (time && unit == 'H')
            total += n * 3600;
        else if (time && unit == 'M')
            total += n * 60;
        else if (time && unit == 'S')
            total += n;
        else
            return false;
        any = true;
    }
    if (!any) return false;
    seconds = negative ? -total : total;
    return true;
}

// A calendar user address: "mailto:..." and the like are kept as they are; a value without scheme too.
IcalendarEvent::Person personOf(const Property &p) { return {p.value, p.param("CN"), upper(p.param("ROLE"))}; }

// A value without control characters (a line break would start another property for the readers).
std::string clean(const std::string &value) {
    std::string out;
    for (unsigned char c : value)
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    return out;
}

std::string escapeText(const std::string &value) {
    std::string out;
    for (unsigned char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ';':
                out += "\\;";
                break;
            case ',':
                out += "\\,";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
        }
    }
    return out;
}

// A parameter value: quoted (quotes cannot stand in one and are left out) when it holds ":", ";" or ",".
std::string paramValue(const std::string &value) {
    std::string out;
    for (char c : clean(value))
        if (c != '"') out += c;
    return out.find_first_of(":;,") == std::string::npos ? out : "\"" + out + "\"";
}

// One content line, folded at 75 octets without splitting a UTF-8 sequence.
void line(std::string &out, const std::string &content) {
    size_t at = 0, width = 75;
    while (content.size() - at > width) {
        size_t cut = at + width;
        while (cut > at + 1 && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80)
            --cut;
        out += content.substr(at, cut - at) + "\r\n ";
        at = cut;
        width = 74; // the leading space counts
    }
    out += content.substr(at) + "\r\n";
}

std::string utcTime(time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Time zones: the system's time-zone database (through libical, which reads it), or the VTIMEZONE a calendar gives.

// libical is loaded the first time a meeting needs a time zone, not with the library: a core that never reads a
// meeting's zone (a call, most of its life) does not map it, nor the ICU libraries it brings.
struct Libical {
    bool loaded = false;
    decltype(&icalerror_set_errors_are_fatal) setErrorsAreFatal = nullptr;
    decltype(&icaltimezone_get_utc_timezone) utcZone = nullptr;
    decltype(&icaltimezone_get_builtin_timezone) builtinZone = nullptr;
    decltype(&icalcomponent_new_from_string) componentFromString = nullptr;
    decltype(&icalcomponent_isa) componentIsa = nullptr;
    decltype(&icalcomponent_free) componentFree = nullptr;
    decltype(&icaltimezone_new) zoneNew = nullptr;
    decltype(&icaltimezone_set_component) zoneSetComponent = nullptr;
    decltype(&icaltimezone_free) zoneFree = nullptr;
    decltype(&icaltime_null_time) nullTime = nullptr;
    decltype(&icaltime_as_timet_with_zone) asTimetWithZone = nullptr;
    decltype(&icaltime_from_timet_with_zone) fromTimetWithZone = nullptr;
};

// The library, loaded once (errors made quiet); null, and said once, when it cannot be.
const Libical *libical() {
    static Libical library;
    static std::once_flag once;
    std::call_once(once, [] {
        void *handle = ::dlopen("libical.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *error = ::dlerror();
            log::error(std::string("Conference: libical cannot be loaded (") + (error ? error : "unknown error") +
                       "): meetings' time zones are left aside");
            return;
        }
        bool all = true;
        auto load = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            if (!function) all = false;
        };
        load(library.setErrorsAreFatal, "icalerror_set_errors_are_fatal");
        load(library.utcZone, "icaltimezone_get_utc_timezone");
        load(library.builtinZone, "icaltimezone_get_builtin_timezone");
        load(library.componentFromString, "icalcomponent_new_from_string");
        load(library.componentIsa, "icalcomponent_isa");
        load(library.componentFree, "icalcomponent_free");
        load(library.zoneNew, "icaltimezone_new");
        load(library.zoneSetComponent, "icaltimezone_set_component");
        load(library.zoneFree, "icaltimezone_free");
        load(library.nullTime, "icaltime_null_time");
        load(library.asTimetWithZone, "icaltime_as_timet_with_zone");
        load(library.fromTimetWithZone, "icaltime_from_timet_with_zone");
        if (!all) {
            log::error("Conference: libical lacks functions the meetings use: their time zones are left aside");
            return; // stays loaded: the process may hold its pointers elsewhere
        }
        library.setErrorsAreFatal(0);
        library.loaded = true;
    });
    return library.loaded ? &library : nullptr;
}

// A name that can stand in the system's zone database: letters, digits, "_", "+", "-", and "/" between names;
// nothing that could reach a file outside it.
bool plausibleZoneName(const std::string &name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/' ||
        name.find("..") != std::string::npos || name.find("//") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '-' || c == '/';
    });
}

// The zone of the system's database with that name (the database's zones live as long as the process); null when
// there is none.
icaltimezone *systemZone(const std::string &name) {
    if (!plausibleZoneName(name)) return nullptr;
    const Libical *ical = libical();
    if (!ical) return nullptr;
    if (name == "UTC") return ical->utcZone();
    return ical->builtinZone(name.c_str());
}

// The zone UTC of the system's database (null without libical).
icaltimezone *utcZone() {
    const Libical *ical = libical();
    return ical ? ical->utcZone() : nullptr;
}

// Whether the rules of a VTIMEZONE are those of a time zone: observances that recur yearly at most a few times a
// year, and not too many of them. A zone's changes are worked out from its first observance to the year asked for, so
// a rule that recurs every minute (or every year many times over) would hold up the reading of one message for hours.
bool boundedZoneRules(const std::vector<std::string> &lines) {
    constexpr int MaxObservances = 200, MaxDates = 2000, MaxValues = 7;
    int observances = 0, dates = 0;
    for (const auto &raw : lines) {
        Property p;
        if (!parseLine(raw, p)) return false;
        if (p.name == "BEGIN" && ++observances > MaxObservances + 1) return false;
        if (p.name == "RDATE") {
            dates += 1 + static_cast<int>(std::count(p.value.begin(), p.value.end(), ','));
            if (dates > MaxDates) return false;
        }
        if (p.name != "RRULE") continue;
        bool yearly = false;
        size_t at = 0;
        while (at <= p.value.size()) {
            const size_t end = std::min(p.value.find(';', at), p.value.size());
            const std::string part = upper(p.value.substr(at, end - at));
            at = end + 1;
            if (part.empty()) continue;
            const size_t eq = part.find('=');
            if (eq == std::string::npos) return false;
            const std::string key = part.substr(0, eq), value = part.substr(eq + 1);
            const int values = 1 + static_cast<int>(std::count(value.begin(), value.end(), ','));
            if (key == "FREQ") {
                if (value != "YEARLY") return false;
                yearly = true;
            } else if (key == "INTERVAL") {
                int n = 0;
                if (value.empty() || value.size() > 3 || !digits(value, 0, value.size(), n) || n < 1) return false;
            } else if (key == "BYMONTH") {
                if (values != 1) return false;
            } else if (key == "BYDAY" || key == "BYMONTHDAY") {
                if (values > MaxValues) return false;
            } else if (key != "UNTIL" && key != "COUNT" && key != "WKST") {
                return false; // BYHOUR, BYMINUTE, BYSETPOS...: no zone changes that way
            }
        }
        if (!yearly) return false;
    }
    return true;
}

// A zone a calendar defines with its VTIMEZONE component (its rules checked first: see boundedZoneRules).
struct CalendarZone {
    icaltimezone *zone = nullptr;
    const Libical *ical = nullptr;
    explicit CalendarZone(const std::string &text) {
        std::vector<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find("\r\n", at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        if (!boundedZoneRules(lines)) {
            log::warning("Conference: a meeting's time zone has rules no time zone has; left aside");
            return;
        }
        ical = libical();
        if (!ical) return;
        icalcomponent *component = ical->componentFromString(text.c_str());
        if (!component) return;
        if (ical->componentIsa(component) != ICAL_VTIMEZONE_COMPONENT) {
            ical->componentFree(component);
            return;
        }
        zone = ical->zoneNew();
        if (!ical->zoneSetComponent(zone, component)) { // the component stays ours
            ical->zoneFree(zone, 1);
            ical->componentFree(component);
            zone = nullptr;
        }
    }
    ~CalendarZone() {
        if (zone) ical->zoneFree(zone, 1);
    }
    CalendarZone(const CalendarZone &) = delete;
    CalendarZone &operator=(const CalendarZone &) = delete;
};

// The instant at which the clock of the zone shows the time (given as the seconds its fields make in UTC).
time_t instantInZone(time_t clock, icaltimezone *zone) {
    std::tm tm{};
    gmtime_r(&clock, &tm);
    const Libical *ical = libical(); // there: the zone came from it
    icaltimetype tt = ical->nullTime();
    tt.year = tm.tm_year + 1900;
    tt.month = tm.tm_mon + 1;
    tt.day = tm.tm_mday;
    tt.hour = tm.tm_hour;
    tt.minute = tm.tm_min;
    tt.second = tm.tm_sec;
    return ical->asTimetWithZone(tt, zone);
}

// The clock of the zone at the instant, as the seconds its fields make in UTC.
time_t clockInZone(time_t instant, icaltimezone *zone) {
    const icaltimetype tt = libical()->fromTimetWithZone(instant, 0, zone); // there: the zone came from it
    std::tm tm{};
    tm.tm_year = tt.year - 1900;
    tm.tm_mon = tt.month - 1;
    tm.tm_mday = tt.day;
    tm.tm_hour = tt.hour;
    tm.tm_min = tt.minute;
    tm.tm_sec = tt.second;
    return ::timegm(&tm);
}

// A floating time (no zone, no "Z"): the clock of wherever it is read, this machine's.
time_t instantHere(time_t clock) {
    std::tm tm{};
    gmtime_r(&clock, &tm);
    tm.tm_isdst = -1;
    return ::mktime(&tm);
}

// A DATE-TIME value as read, before its zone is applied.
struct TimeValue {
    bool given = false;
    time_t clock = -1; // the value's fields as seconds in UTC
    bool utc = true;   // "Z", or a whole day
    std::string tzid;
};

std::string offsetText(long long seconds) {
    const char sign = seconds < 0 ? '-' : '+';
    if (seconds < 0) seconds = -seconds;
    char buffer[16];
    if (seconds % 60)
        std::snprintf(buffer, sizeof buffer, "%c%02lld%02lld%02lld", sign, seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%c%02lld%02lld", sign, seconds / 3600, seconds / 60 % 60);
    return buffer;
}

std::string clockText(time_t clock) {
    std::tm tm{};
    gmtime_r(&clock, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%S", &tm);
    return buffer;
}

} // namespace

bool isKnownTimeZone(const std::string &name) { return systemZone(name) != nullptr; }

bool readIcalendar(const std::string &text, IcalendarEvent &out, std::string &error) {
    out = {};
    if (text.size() > MaxText) {
        error = "calendar too long";
        return false;
    }
    std::vector<std::string> stack;
    bool calendar = false, event = false, eventDone = false;
    TimeValue startValue, endValue;
    bool haveDuration = false;
    std::map<std::string, std::string> zones; // TZID → the VTIMEZONE's lines
    std::string zoneText, zoneId;
    for (const auto &raw : unfold(text)) {
        Property p;
        if (!parseLine(raw, p)) {
            error = "malformed line";
            return false;
        }
        const bool inZone = stack.size() >= 2 && stack[1] == "VTIMEZONE";
        if (inZone || (stack.size() == 1 && p.name == "BEGIN" && upper(p.value) == "VTIMEZONE")) {
            zoneText += raw + "\r\n";
            if (stack.size() == 2 && p.name == "TZID") zoneId = p.value;
            if (stack.size() == 2 && p.name == "END" && upper(p.value) == "VTIMEZONE") {
                if (!zoneId.empty() && zones.size() < MaxZones) zones.emplace(zoneId, zoneText);
                zoneText.clear();
                zoneId.clear();
            }
        }
        if (p.name == "BEGIN") {
            const std::string component = upper(p.value);
            if (stack.empty() && component != "VCALENDAR") {
                error = "not a calendar";
                return false;
            }
            if (static_cast<int>(stack.size()) >= MaxDepth) {
                error = "components nested too deep";
                return false;
            }
            stack.push_back(component);
            if (component == "VCALENDAR") calendar = true;
            if (component == "VEVENT" && stack.size() == 2 && !eventDone) event = true;
            continue;
        }
        if (p.name == "END") {
            if (stack.empty() || stack.back() != upper(p.value)) {
                error = "unbalanced components";
                return false;
            }
            if (stack.back() == "VEVENT" && event && stack.size() == 2) {
                event = false;
                eventDone = true;
            }
            stack.pop_back();
            continue;
        }
        if (stack.empty()) {
            error = "a property outside the calendar";
            return false;
        }
        if (stack.size() == 1 && p.name == "METHOD") out.method = upper(p.value);
        if (!event || stack.size() != 2) continue;
        if (p.name == "UID") {
            out.uid = p.value;
        } else if (p.name == "SEQUENCE") {
            int n = 0;
            if (p.value.empty() || p.value.size() > 9 || !digits(p.value, 0, p.value.size(), n)) {
                error = "bad sequence";
                return false;
            }
            out.sequence = static_cast<unsigned int>(n);
        } else if (p.name == "DTSTAMP") {
            bool utc;
            const time_t t = parseIcalTime(p.value, utc);
            out.stamp = t > 0 ? t : 0;
        } else if (p.name == "DTSTART" || p.name == "DTEND") {
            bool utc;
            const time_t t = parseIcalTime(p.value, utc);
            if (t < 0) {
                error = "bad " + p.name;
                return false;
            }
            (p.name == "DTSTART" ? startValue : endValue) = {true, t, utc, p.param("TZID")};
        } else if (p.name == "DURATION") {
            long long seconds = 0;
            if (!parseDuration(p.value, seconds) || seconds < 0) {
                error = "bad duration";
                return false;
            }
            out.durationMinutes = static_cast<unsigned int>(std::min<long long>(seconds / 60, MaxDurationMinutes));
            haveDuration = true;
        } else if (p.name == "SUMMARY") {
            out.summary = unescapeText(p.value);
        } else if (p.name == "DESCRIPTION") {
            out.description = unescapeText(p.value);
        } else if (p.name == "STATUS") {
            out.status = upper(p.value);
        } else if (p.name == "X-CONFURI") {
            out.conferenceUri = p.value;
        } else if (p.name == "URL") {
            if (out.conferenceUri.empty()) out.conferenceUri = p.value;
        } else if (p.name == "ORGANIZER") {
            out.organizer = personOf(p);
        } else if (p.name == "ATTENDEE") {
            if (out.attendees.size() >= MaxAttendees) {
                error = "too many attendees";
                return false;
            }
            out.attendees.push_back(personOf(p));
        }
    }
    if (!stack.empty() || !calendar) {
        error = "unbalanced components";
        return false;
    }
    if (!eventDone) {
        error = "no event";
        return false;
    }
    // Each time in its zone: a zone of the system's database by its name first, else the calendar's VTIMEZONE of that
    // TZID; a zone that neither defines leaves the time read as UTC.
    const auto instant = [&](const TimeValue &v, std::string *zoneName) -> time_t {
        if (!v.given) return -1;
        if (v.utc) return v.clock;
        if (v.tzid.empty()) return instantHere(v.clock);
        if (icaltimezone *zone = systemZone(v.tzid)) {
            if (zoneName) *zoneName = v.tzid;
            return instantInZone(v.clock, zone);
        }
        if (const auto it = zones.find(v.tzid); it != zones.end()) {
            const CalendarZone zone(it->second);
            if (zone.zone) return instantInZone(v.clock, zone.zone);
        }
        out.zoneIgnored = true;
        return v.clock;
    };
    out.start = instant(startValue, &out.timeZone);
    const time_t end = instant(endValue, nullptr);
    if (!haveDuration && end >= 0 && out.start >= 0 && end > out.start)
        out.durationMinutes =
                static_cast<unsigned int>(std::min<long long>((end - out.start) / 60, MaxDurationMinutes));
    return true;
}

std::string writeIcalendar(const IcalendarEvent &e) {
    std::string out;
    line(out, "BEGIN:VCALENDAR");
    line(out, "METHOD:" + clean(e.method.empty() ? std::string("REQUEST") : upper(e.method)));
    line(out, "PRODID:-//talvio//meetings//EN");
    line(out, "VERSION:2.0");
    // The start in the meeting's zone, which the VTIMEZONE defines by its offset at that time (a reader that knows the
    // zone by its name takes it from its own database).
    icaltimezone *zone = e.start >= 0 && !e.timeZone.empty() ? systemZone(e.timeZone) : nullptr;
    if (zone == utcZone()) zone = nullptr;
    const time_t startClock = zone ? clockInZone(e.start, zone) : e.start;
    if (zone) {
        line(out, "BEGIN:VTIMEZONE");
        line(out, "TZID:" + e.timeZone);
        line(out, "BEGIN:STANDARD");
        line(out, "DTSTART:19700101T000000");
        const std::string offset = offsetText(static_cast<long long>(startClock) - e.start);
        line(out, "TZOFFSETFROM:" + offset);
        line(out, "TZOFFSETTO:" + offset);
        line(out, "END:STANDARD");
        line(out, "END:VTIMEZONE");
    }
    line(out, "BEGIN:VEVENT");
    if (!e.conferenceUri.empty()) line(out, "X-CONFURI:" + clean(e.conferenceUri));
    line(out, "DTSTAMP:" + utcTime(e.stamp > 0 ? e.stamp : ::time(nullptr)));
    line(out, "UID:" + clean(e.uid));
    line(out, "SEQUENCE:" + std::to_string(e.sequence));
    if (!e.organizer.address.empty()) {
        std::string p = "ORGANIZER";
        if (!e.organizer.name.empty()) p += ";CN=" + paramValue(e.organizer.name);
        line(out, p + ":" + clean(e.organizer.address));
    }
    for (const auto &a : e.attendees) {
        std::string p = "ATTENDEE";
        if (!a.name.empty()) p += ";CN=" + paramValue(a.name);
        if (!a.role.empty()) p += ";ROLE=" + paramValue(a.role);
        line(out, p + ";RSVP=TRUE:" + clean(a.address));
    }
    if (zone)
        line(out, "DTSTART;TZID=" + paramValue(e.timeZone) + ":" + clockText(startClock));
    else if (e.start >= 0)
        line(out, "DTSTART:" + utcTime(e.start));
    if (e.durationMinutes > 0)
        line(out, "DURATION:PT" + std::to_string(std::min<long long>(e.durationMinutes, MaxDurationMinutes)) + "M");
    if (!e.summary.empty()) line(out, "SUMMARY:" + escapeText(e.summary));
    if (!e.description.empty()) line(out, "DESCRIPTION:" + escapeText(e.description));
    line(out, "STATUS:" + clean(e.status.empty() ? std::string("CONFIRMED") : upper(e.status)));
    line(out, "END:VEVENT");
    line(out, "END:VCALENDAR");
    return out;
}

} // namespace talvio
