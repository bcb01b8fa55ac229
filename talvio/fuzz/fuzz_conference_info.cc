// Conference-info documents of the conference event package (RFC 4575), and the roster they build.
#include "features/conference/conference_event.hh"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    talvio::ConferenceEventDocument document;
    std::string error;
    if (!talvio::readConferenceInfo(text, document, error)) return 0;
    // What is read is written again and read back the same.
    talvio::ConferenceEventDocument again;
    if (!talvio::readConferenceInfo(talvio::writeConferenceInfo(document), again, error) ||
        again.entity != document.entity || again.version != document.version ||
        again.users.size() != document.users.size() || again.subject != document.subject)
        __builtin_trap();
    // A roster takes it as a first full document, then again as the next version.
    talvio::ConferenceRoster roster;
    talvio::ConferenceRoster::Changes changes;
    document.state = "full";
    roster.apply(document, changes);
    again.version = document.version + 1;
    roster.apply(again, changes);
    return 0;
}
