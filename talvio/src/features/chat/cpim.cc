// The documents of chat messages: CPIM envelopes (RFC 3862) with the IMDN headers (RFC 5438) and the chat headers of
// this library, IMDN documents, is-composing indications (RFC 3994) and multipart bodies. Every reader takes bytes
// from the network: it bounds what it reads and refuses what it does not understand.
#include "features/chat/cpim.hh"
#include "base/text.hh"
#include "base/xml_config.hh"

#include <map>
#include <random>

namespace talvio {

namespace {

// Matched as an exact string when NS headers are resolved. The XML documents further down use
// another namespace, urn:ietf:params:xml:ns:imdn, and the two are not interchangeable.
constexpr const char *ImdnNamespace = "urn:ietf:params:imdn";
// Applies to each header block on its own, so a message may carry 64 message headers and another
// 64 content headers.
constexpr size_t MaxHeaderLines = 64;
constexpr size_t MaxParts = 64;

// A header value on one line, without the characters that would end it or break an address in angle brackets.
std::string oneLine(const std::string &value, bool address = false) {
    // Offending characters are dropped, not replaced, so "a\r\nb" becomes "ab". Without this, a
    // value holding a line break would start a header line of its own in what is written.
    std::string out;
    for (char c : value)
        if (c != '\r' && c != '\n' && (!address || (c != '<' && c != '>'))) out += c;
    return out;
}

// The header block that starts at from: each "Name: value" line in order; end is set past the blank line that ends
// it. False when there is no blank line or too many lines.
bool headerBlock(const std::string &text, size_t from, size_t &end,
                 std::vector<std::pair<std::string, std::string>> &headers) {
    // end is assigned only on success, while headers may already hold some lines when false is
    // returned, so callers must use neither after a failure.
    size_t at = from;
    while (true) {
        const size_t eol = text.find('\n', at);
        // A line counts only once its line feed is there, so text that stops in the middle of the
        // headers is refused.
        if (eol == std::string::npos) return false;
        std::string line = text.substr(at, eol - at);
        // Lines ending in a bare line feed are accepted as well as CRLF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = eol + 1;
        if (line.empty()) break;
        // Tested before the append: 64 headers followed by the blank line pass, and any further
        // line that is not blank fails the block.
        if (headers.size() >= MaxHeaderLines) return false;
        const size_t colon = line.find(':');
        // A line without a colon is skipped and does not fail the block.
        if (colon == std::string::npos) continue;
        // Only the first colon splits the line, so "From: <sip:a@b>" keeps the colon inside its
        // URI.
        headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    end = at;
    return true;
}

// "<uri>" or "Name <uri>": the URI.
std::string angleAddress(const std::string &value) {
    const auto open = value.find('<');
    // The closing bracket is looked for after the opening one, so a stray '>' in the display name
    // cannot make the length below wrap around. In "Bob <sip:b@x>" the brackets are at 4 and 12,
    // which gives 7 characters from position 5: "sip:b@x".
    const auto close = value.find('>', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return trimmed(value);
    return value.substr(open + 1, close - open - 1);
}

// The value of a "name=value" parameter of a content type's parameters text (quotes removed), "" when absent.
std::string parameter(const std::string &parameters, const std::string &name) {
    // Items are tried from left to right and the first match wins. The name in the text is lowered
    // before the comparison, so callers must pass theirs in lower case; the value keeps its case,
    // which a multipart boundary depends on.
    size_t at = 0;
    while (at < parameters.size()) {
        size_t semi = parameters.find(';', at);
        if (semi == std::string::npos) semi = parameters.size();
        const std::string item = trimmed(parameters.substr(at, semi - at));
        const size_t eq = item.find('=');
        if (eq != std::string::npos && toLower(trimmed(item.substr(0, eq))) == name) {
            std::string value = trimmed(item.substr(eq + 1));
            // The size test keeps a value that is one lone quote from being taken as a quoted
            // pair, which would make the length below negative.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        at = semi + 1;
    }
    return {};
}

} // namespace

// "Text/Plain; charset=UTF-8" gives "text", "plain" and "charset=UTF-8". Only the part before the
// semicolon is lowered, because parameter values such as a boundary are case-sensitive.
void splitContentType(const std::string &full, std::string &type, std::string &subtype, std::string &parameters) {
    // When there is no semicolon this is npos, and substr(0, npos) then takes the whole text; the
    // slash below relies on the same behaviour.
    const size_t semicolon = full.find(';');
    const std::string mime = toLower(trimmed(full.substr(0, semicolon)));
    const size_t slash = mime.find('/');
    type = trimmed(mime.substr(0, slash));
    subtype = slash == std::string::npos ? std::string() : trimmed(mime.substr(slash + 1));
    parameters = semicolon == std::string::npos ? std::string() : trimmed(full.substr(semicolon + 1));
}

// Two header blocks are read back to back, the second starting where the first ended. Fields whose
// header is absent are left as they were, so pass a fresh Cpim. When a header is repeated, the
// last one wins.
bool cpimRead(const std::string &text, Cpim &out) {
    std::vector<std::pair<std::string, std::string>> message, content;
    size_t end = 0, bodyStart = 0;
    if (!headerBlock(text, 0, end, message) || !headerBlock(text, end, bodyStart, content)) return false;
    // Prefixes declared by NS headers ("NS: prefix <uri>"); "imdn" is taken as IMDN's even when undeclared.
    std::map<std::string, std::string> prefixes{{"imdn", ImdnNamespace}};
    // Prefixes are collected in a pass of their own, so a header may stand before the NS line that
    // declares its prefix.
    for (const auto &[name, value] : message)
        if (toLower(name) == "ns") {
            // For "chat <urn:talvio:params:chat>" the cut is at 4: "chat" becomes the prefix and
            // the rest goes through angleAddress. Stopping at '<' also copes with a missing space.
            // A value with none of these characters declares nothing.
            const auto space = value.find_first_of(" \t<");
            if (space == std::string::npos) continue;
            prefixes[toLower(trimmed(value.substr(0, space)))] = angleAddress(value.substr(space));
        }
    for (const auto &[name, value] : message) {
        const std::string lower = toLower(name);
        if (lower == "from") out.from = angleAddress(value);
        if (lower == "to") out.to = angleAddress(value);
        const auto dot = lower.find('.');
        if (dot == std::string::npos) continue;
        // Headers are recognised by namespace, not by the prefix the sender picked. A header with
        // an undeclared prefix is ignored and does not fail the message.
        const auto ns = prefixes.find(lower.substr(0, dot));
        if (ns == prefixes.end()) continue;
        const std::string local = lower.substr(dot + 1);
        if (ns->second == ImdnNamespace) {
            if (local == "message-id") out.messageId = value;
            if (local == "disposition-notification") out.notifications = toLower(value);
        } else if (ns->second == ChatHeadersNamespace) {
            if (local == "reply-to-message-id") out.replyTo = value;
            if (local == "forwarded-from") out.forwardInfo = angleAddress(value);
            if (local == "replaces-message-id") out.replaces = value;
            if (local == "retracts-message-id") out.retracts = value;
            if (local == "reaction-to-message-id") out.reactionTo = value;
            long long lifetime = 0;
            // Up to ten years.
            if (local == "ephemeral-lifetime" && decimalInRange(value, 0, 315360000, lifetime))
                out.ephemeralLifetime = static_cast<long>(lifetime);
        }
    }
    // The content type is the only content header used. Content-Length is not consulted: the body
    // is everything after the second blank line.
    for (const auto &[name, value] : content)
        if (toLower(name) == "content-type") out.contentType = value;
    out.body = text.substr(bodyStart);
    // The other fields are already filled in when this returns false, so the result decides
    // whether out may be used.
    return !out.contentType.empty();
}

std::string cpimWrite(const Cpim &in, time_t dateTime) {
    // Each value taken from in, except the body, goes through oneLine; addresses also lose their
    // angle brackets, since they are written between a pair of them.
    std::string out;
    if (!in.from.empty()) out += "From: <" + oneLine(in.from, true) + ">\r\n";
    if (!in.to.empty()) out += "To: <" + oneLine(in.to, true) + ">\r\n";
    out += "DateTime: " + isoTime(dateTime) + "\r\n";
    out += std::string("NS: imdn <") + ImdnNamespace + ">\r\n";
    if (!in.messageId.empty()) out += "imdn.Message-ID: " + oneLine(in.messageId) + "\r\n";
    if (!in.notifications.empty()) out += "imdn.Disposition-Notification: " + oneLine(in.notifications) + "\r\n";
    // The chat namespace is declared only when at least one chat header follows. A new chat header
    // has to be added to this condition too, or it would be left out whenever it is the only one
    // set.
    const bool chat = !in.replyTo.empty() || !in.forwardInfo.empty() || !in.replaces.empty() || !in.retracts.empty() ||
                      !in.reactionTo.empty() || in.ephemeralLifetime > 0;
    if (chat) {
        out += std::string("NS: chat <") + ChatHeadersNamespace + ">\r\n";
        if (!in.replyTo.empty()) out += "chat.Reply-To-Message-ID: " + oneLine(in.replyTo) + "\r\n";
        if (!in.forwardInfo.empty()) out += "chat.Forwarded-From: <" + oneLine(in.forwardInfo, true) + ">\r\n";
        if (!in.replaces.empty()) out += "chat.Replaces-Message-ID: " + oneLine(in.replaces) + "\r\n";
        if (!in.retracts.empty()) out += "chat.Retracts-Message-ID: " + oneLine(in.retracts) + "\r\n";
        if (!in.reactionTo.empty()) out += "chat.Reaction-To-Message-ID: " + oneLine(in.reactionTo) + "\r\n";
        if (in.ephemeralLifetime > 0)
            out += "chat.Ephemeral-Lifetime: " + std::to_string(in.ephemeralLifetime) + "\r\n";
    }
    // The leading line break closes the message headers with the blank line cpimRead looks for.
    // The length counts bytes, not characters. An empty content type is written as such, and
    // cpimRead then refuses the message.
    out += "\r\nContent-Type: " + oneLine(in.contentType) + "\r\nContent-Length: " + std::to_string(in.body.size()) +
           "\r\n\r\n" + in.body;
    return out;
}

// out is filled step by step, so after false it may hold a message id or recipient from a document
// that was refused.
bool readImdn(const std::string &document, ImdnNotice &out) {
    std::string error;
    const auto root = xml::parse(document, error, 65536);
    if (!root || root->name != "imdn" || root->ns != "urn:ietf:params:xml:ns:imdn") return false;
    const auto *id = child(*root, "message-id");
    if (!id || trimmed(id->text).empty()) return false;
    out.messageId = trimmed(id->text);
    if (const auto *recipient = child(*root, "recipient-uri")) out.recipient = trimmed(recipient->text);
    // A delivery notification is looked for first and wins if both kinds are present. A document
    // with neither kind is refused.
    const xml::Element *notification = child(*root, "delivery-notification");
    out.display = false;
    if (!notification) {
        notification = child(*root, "display-notification");
        out.display = notification != nullptr;
    }
    if (!notification) return false;
    const auto *status = child(*notification, "status");
    // The status is told by the name of an element, as in <status><delivered/></status>; only the
    // first child is looked at.
    if (!status || status->children.empty()) return false;
    const std::string &value = status->children.front()->name;
    using S = ImdnNotice::Status;
    // "delivered" and "failed" count only in a delivery notification and "displayed" only in a
    // display one, while "forbidden" and "error" fit both. A mismatch such as "displayed" in a
    // delivery notification ends as None, and the document is refused.
    out.status = value == "delivered" && !out.display  ? S::Delivered
                 : value == "displayed" && out.display ? S::Displayed
                 : value == "failed" && !out.display   ? S::Failed
                 : value == "forbidden"                ? S::Forbidden
                 : value == "error"                    ? S::Error
                                                       : S::None;
    return out.status != S::None;
}

std::string writeImdn(const std::string &messageId, bool display, const std::string &status,
                      const std::string &recipient, time_t dateTime) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\"><message-id>" +
                      xml::escape(messageId) + "</message-id><datetime>" + isoTime(dateTime) + "</datetime>";
    if (!recipient.empty()) xml += "<recipient-uri>" + xml::escape(recipient) + "</recipient-uri>";
    const char *kind = display ? "display-notification" : "delivery-notification";
    // status becomes an element name, so it has to be one, such as "displayed". Its match with
    // display is not checked here: display set with "delivered" gives a document that readImdn
    // refuses.
    xml += std::string("<") + kind + "><status><" + xml::escape(status) + "/></status></" + kind + "></imdn>";
    return xml;
}

bool readIsComposing(const std::string &document, IsComposing &out) {
    std::string error;
    const auto root = xml::parse(document, error, 16384);
    if (!root || root->name != "isComposing" || root->ns != "urn:ietf:params:xml:ns:im-iscomposing") return false;
    const auto *state = child(*root, "state");
    if (!state) return false;
    const std::string value = toLower(trimmed(state->text));
    if (value != "active" && value != "idle") return false;
    // Nothing is written to out before the state has been accepted, so a refused document leaves
    // it untouched.
    out.active = value == "active";
    // Cleared first so that an absent or out-of-range time, such as 90000, does not leave an
    // earlier value in out.
    out.refresh = 0;
    long long refresh = 0;
    // A refresh time of up to a day; anything else is taken as absent.
    if (const auto *r = child(*root, "refresh"); r && decimalInRange(trimmed(r->text), 1, 86400, refresh))
        out.refresh = static_cast<int>(refresh);
    return true;
}

std::string writeIsComposing(bool active, int refresh) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\"><state>";
    xml += active ? "active" : "idle";
    xml += "</state><contenttype>text/plain</contenttype>";
    // A refresh time is written only with the active state; for idle the argument is ignored.
    if (active && refresh > 0) xml += "<refresh>" + std::to_string(refresh) + "</refresh>";
    return xml + "</isComposing>";
}

bool readMultipart(const std::string &contentTypeParameters, const std::string &body, std::vector<BodyPart> &out) {
    // The boundary is needed to find anything in the body, so a missing or overlong one ends the
    // reading here.
    const std::string boundary = parameter(contentTypeParameters, "boundary");
    if (boundary.empty() || boundary.size() > 200) return false;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    // The first delimiter must open the body or follow a line feed. Text before it is skipped.
    if (at == std::string::npos || (at > 0 && body[at - 1] != '\n')) return false;
    at += delimiter.size();
    std::vector<BodyPart> parts;
    while (true) {
        // at stands just past a delimiter found in the body, so it is at most body.size(), which
        // compare accepts. Anything else up to the line's end is ignored.
        if (body.compare(at, 2, "--") == 0) break; // the closing delimiter
        const size_t eol = body.find('\n', at);
        if (eol == std::string::npos) return false;
        const size_t start = eol + 1;
        // With boundary "b", the body "--b\r\n\r\nhi\r\n--b--" starts its part at 5 and finds next
        // at 10. The carriage return at 9 is dropped, which leaves "\r\nhi", then the body "hi";
        // at becomes 14, where "--" ends the loop.
        const size_t next = body.find("\n" + delimiter, start);
        if (next == std::string::npos) return false;
        size_t end = next;
        // The line break before a delimiter belongs to the delimiter, so exactly one is removed
        // and further ones stay in the part.
        if (end > start && body[end - 1] == '\r') --end;
        if (parts.size() >= MaxParts) return false;
        const std::string part = body.substr(start, end - start);
        BodyPart bodyPart;
        std::vector<std::pair<std::string, std::string>> headers;
        size_t partBody = 0;
        // A part that begins with a blank line has no headers and gets the default type below. Any
        // other part must have a full header block, or the whole body is refused.
        if (part.compare(0, 2, "\r\n") == 0 || part.compare(0, 1, "\n") == 0) {
            partBody = part[0] == '\r' ? 2 : 1;
        } else if (!headerBlock(part, 0, partBody, headers)) {
            return false;
        }
        for (const auto &[name, value] : headers)
            if (toLower(name) == "content-type") bodyPart.contentType = value;
        if (bodyPart.contentType.empty()) bodyPart.contentType = "text/plain";
        bodyPart.body = part.substr(partBody);
        parts.push_back(std::move(bodyPart));
        at = next + 1 + delimiter.size();
    }
    if (parts.empty()) return false;
    // out is replaced only once the closing delimiter has been reached, so a failure leaves the
    // caller's list as it was.
    out = std::move(parts);
    return true;
}

std::string writeMultipart(const std::vector<BodyPart> &parts, std::string &contentType) {
    static std::random_device device;
    std::string boundary;
    bool clash = true;
    // The boundary is drawn again until no part's body contains it; otherwise readMultipart could
    // cut a part in two.
    while (clash) {
        boundary = "boundary-";
        for (int i = 0; i < 4; ++i) {
            const unsigned value = device();
            boundary += hexText(reinterpret_cast<const unsigned char *>(&value), sizeof value);
        }
        clash = false;
        for (const auto &part : parts)
            if (part.body.find(boundary) != std::string::npos) clash = true;
    }
    std::string out;
    for (const auto &part : parts)
        out += "--" + boundary + "\r\nContent-Type: " + oneLine(part.contentType) + "\r\n\r\n" + part.body + "\r\n";
    out += "--" + boundary + "--\r\n";
    contentType = "multipart/mixed;boundary=" + boundary;
    return out;
}

} // namespace talvio
