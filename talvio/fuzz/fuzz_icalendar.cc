// iCalendar objects (RFC 5545) of meeting invitations.
#include "features/conference/icalendar.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::IcalendarEvent event;
    std::string error;
    if (!talvio::readIcalendar(text, event, error)) return 0;
    // What is read is written again and read back: the same meeting (values without control characters).
    talvio::IcalendarEvent again;
    const std::string written = talvio::writeIcalendar(event);
    if (!talvio::readIcalendar(written, again, error) || again.uid.size() > event.uid.size() ||
        again.sequence != event.sequence || again.durationMinutes != event.durationMinutes ||
        again.attendees.size() != event.attendees.size() || again.timeZone != event.timeZone)
        __builtin_trap();
    // The start at the same instant (in a zone, a clock time that the zone shows twice may come back as the other).
    const long long drift = static_cast<long long>(again.start) - static_cast<long long>(event.start);
    if (event.timeZone.empty() ? drift != 0 : (drift < -7200 || drift > 7200)) __builtin_trap();
    // No line of what is written is longer than 75 octets.
    size_t start = 0;
    for (size_t i = 0; i + 1 < written.size(); ++i)
        if (written[i] == '\r' && written[i + 1] == '\n') {
            if (i - start > 75) __builtin_trap();
            start = i + 2;
        }
    return 0;
}
