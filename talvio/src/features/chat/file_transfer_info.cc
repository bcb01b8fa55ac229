// File-transfer descriptions (application/vnd.gsma.rcs-ft-http+xml): the answer of the file server to an upload and
// the body of the message that announces the file. Read from the network: strict and bounded.
#include "features/chat/file_transfer_info.hh"
#include "base/text.hh"
#include "base/xml_config.hh"

#include <cstdio>
#include <strings.h>

namespace talvio {

namespace {

// Turns a file description into a FileTransferInfo and back. Reading takes the first file-info of
// type "file" and fills a local value, which reaches the caller only once an address has been
// found and the content type has been checked. A bad address fails the whole document, while a
// size, playing length or date that cannot be read is merely left unknown. Writing emits the same
// elements, plus the audio namespace, disposition and playing length when durationMs is above 0.
constexpr const char *FileTransferNamespace = "urn:gsma:params:xml:ns:rcs:rcs:fthttp";
constexpr const char *AudioMessageNamespace = "urn:gsma:params:xml:ns:rcs:rcs:rram";

bool isHttpUrl(const std::string &text) {
    if (strncasecmp(text.c_str(), "https://", 8) != 0 && strncasecmp(text.c_str(), "http://", 7) != 0) return false;
    // The loop variable is unsigned so that UTF-8 bytes above 0x7f pass; as signed chars they
    // would be negative and count as control characters.
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    return text.size() <= 4096;
}

// "2025-01-31T10:00:00Z", "2025-01-31T10:00:00.5+01:00": seconds since the epoch, 0 when unreadable.
time_t readDateTime(const std::string &text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n stores how many characters were read and is not counted in the result, so six fields make
    // a match. "2025-01-31T10:00:00.5+01:00" gives consumed = 19 and leaves ".5+01:00" for the
    // steps below. Second 60 admits a leap second.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        year < 1970 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
        second > 60)
        return 0;
    std::string rest = text.substr(static_cast<size_t>(consumed));
    // The fraction is dropped, not rounded: ".5+01:00" becomes "+01:00".
    if (!rest.empty() && rest[0] == '.') {
        size_t digits = 1;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        rest = rest.substr(digits);
    }
    long offset = 0;
    // A time without a zone is taken as UTC.
    if (rest == "Z" || rest.empty()) {
        offset = 0;
    } else if ((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 && rest[3] == ':') {
        long long h = 0, m = 0;
        if (!decimalInRange(rest.substr(1, 2), 0, 23, h) || !decimalInRange(rest.substr(4, 2), 0, 59, m)) return 0;
        // The offset is how far local time is ahead of UTC, so it is subtracted at the end:
        // "+01:00" gives 3600, and 10:00:00 there is 09:00:00 UTC.
        offset = (rest[0] == '+' ? 1 : -1) * static_cast<long>(h * 3600 + m * 60);
    } else {
        return 0;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC; mktime would shift them by the zone of the machine.
    const time_t utc = timegm(&tm);
    return utc < 0 ? 0 : utc - offset;
}

} // namespace

bool readFileTransferInfo(const std::string &document, FileTransferInfo &out) {
    std::string error;
    const auto root = xml::parse(document, error, 65536);
    if (!root || root->name != "file") return false;
    for (const auto &info : root->children) {
        if (info->name != "file-info") continue;
        const std::string *type = info->attribute("type");
        if (!type || *type != "file") continue; // thumbnails
        FileTransferInfo read;
        bool hasUrl = false;
        for (const auto &field : info->children) {
            if (field->name == "file-name") read.name = trimmed(field->text);
            if (field->name == "content-type") read.contentType = trimmed(field->text);
            long long number = 0;
            // Up to 2^53 bytes; a size that is not a plain number is unknown (0).
            if (field->name == "file-size" && decimalInRange(trimmed(field->text), 0, 9007199254740992LL, number))
                read.size = static_cast<uint64_t>(number);
            // Up to a day of sound.
            if (field->name == "playing-length" && field->ns == AudioMessageNamespace &&
                decimalInRange(trimmed(field->text), 0, 86400000, number))
                read.durationMs = static_cast<int>(number);
            if (field->name == "data") {
                const std::string *url = field->attribute("url");
                // This ends the reading at once, without trying a later file-info, and leaves out
                // as it was.
                if (!url || !isHttpUrl(*url)) return false;
                read.url = *url;
                hasUrl = true;
                if (const std::string *until = field->attribute("until")) read.until = readDateTime(*until);
            }
        }
        if (!hasUrl) return false;
        // Trimming cleared only the ends, so a line break could still sit inside the value.
        for (char c : read.contentType)
            if (static_cast<unsigned char>(c) < ' ') return false;
        out = std::move(read);
        return true;
    }
    return false;
}

std::string writeFileTransferInfo(const FileTransferInfo &info) {
    // This one flag governs the namespace declaration, the disposition and the playing length
    // together: the am: prefix used below would be undeclared without the first.
    const bool audio = info.durationMs > 0;
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<file xmlns=\"") +
                      FileTransferNamespace + "\"" +
                      (audio ? std::string(" xmlns:am=\"") + AudioMessageNamespace + "\"" : std::string()) + ">\r\n";
    xml += std::string("<file-info type=\"file\"") + (audio ? " file-disposition=\"render\"" : "") + ">\r\n";
    xml += "<file-size>" + std::to_string(info.size) + "</file-size>\r\n";
    xml += "<file-name>" + xml::escape(info.name) + "</file-name>\r\n";
    xml += "<content-type>" + xml::escape(info.contentType) + "</content-type>\r\n";
    if (audio) xml += "<am:playing-length>" + std::to_string(info.durationMs) + "</am:playing-length>\r\n";
    xml += "<data url=\"" + xml::escape(info.url) + "\"";
    // An unknown expiry is left out, and reading the document back then yields 0 again.
    if (info.until > 0) xml += " until=\"" + isoTime(info.until) + "\"";
    xml += "/>\r\n</file-info>\r\n</file>\r\n";
    return xml;
}

} // namespace talvio
