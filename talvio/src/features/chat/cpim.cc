#include "features/chat/cpim.hh"
#include "base/text.hh"

namespace talvio {

namespace {

std::string between(const std::string &text, const std::string &open, const std::string &close) {
    const size_t a = text.find(open);
    if (a == std::string::npos) return {};
    const size_t b = text.find(close, a + open.size());
    return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

} // namespace

// Reads a CPIM message: message headers, a blank line, content headers, a blank line, the body.
bool cpimRead(const std::string &text, Cpim &out) {
    auto headerBlock = [&](size_t from, size_t &end, auto &&each) {
        end = text.find("\r\n\r\n", from);
        size_t sep = 4;
        if (end == std::string::npos) {
            end = text.find("\n\n", from);
            sep = 2;
        }
        if (end == std::string::npos) return false;
        size_t at = from;
        while (at < end) {
            size_t eol = text.find('\n', at);
            if (eol == std::string::npos || eol > end) eol = end;
            std::string line = text.substr(at, eol - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                each(toLower(line.substr(0, colon)), value);
            }
            at = eol + 1;
        }
        end += sep;
        return true;
    };
    size_t end = 0;
    if (!headerBlock(0, end, [&](const std::string &name, const std::string &value) {
            if (name == "imdn.message-id") out.messageId = value;
            if (name == "imdn.disposition-notification") out.notifications = toLower(value);
        }))
        return false;
    size_t bodyStart = 0;
    if (!headerBlock(end, bodyStart, [&](const std::string &name, const std::string &value) {
            if (name == "content-type") out.contentType = value;
        }))
        return false;
    out.body = text.substr(bodyStart);
    return !out.contentType.empty();
}

ImdnNotice readImdn(const std::string &document) {
    ImdnNotice notice;
    notice.messageId = xmlUnescape(between(document, "<message-id>", "</message-id>"));
    notice.displayed = document.find("<displayed") != std::string::npos;
    notice.delivered = document.find("<delivered") != std::string::npos;
    return notice;
}

} // namespace talvio
