/*
 * Reads, edits, compares and writes SIP addresses. Address::parse separates the display name and
 * the parameters after '>' from the URI, and parseUri then cuts the URI into headers, user part,
 * URI parameters, host and port; uriText and asString join the pieces again. The user name and
 * password are held decoded and are escaped on writing, whereas parameters and headers are held as
 * written, escapes included. Parameter and header names are looked up without regard to case.
 * Malformed text gives a null address.
 */
#include "talvio/address.hh"
#include "base/text.hh"
#include "base/uri_user.hh"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>

namespace talvio {

namespace {
std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 0x7f have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// strchr also matches the terminating zero of its string, so a zero character must be excluded
// first.
bool isMark(char c) { return c != '\0' && std::strchr("-_.!~*'()", c) != nullptr; }
bool isUnreserved(char c) { return std::isalnum(static_cast<unsigned char>(c)) || isMark(c); }

// Characters that may stand unescaped in the user part (RFC 3261 user-unreserved) and the password.
bool userChar(char c) { return isUnreserved(c) || (c != 0 && std::strchr("&=+$,;/", c) != nullptr); }
bool passwordChar(char c) { return isUnreserved(c) || (c != 0 && std::strchr("&=+$,", c) != nullptr); }
// Characters allowed in parameters and headers as written (escapes included).
bool paramChar(char c) { return isUnreserved(c) || (c != 0 && std::strchr("[]/:&+$%", c) != nullptr); }
// '&' is missing because it separates headers. '=' is missing here and in paramChar; parseParams
// itself lets it through in values.
bool headerChar(char c) { return isUnreserved(c) || (c != 0 && std::strchr("[]/?:+$%", c) != nullptr); }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes, checking that every other character is allowed. False on a bad escape or character.
bool unescape(const std::string &in, bool (*allowed)(char), std::string &out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%') {
            // Both digits must be present: "%4" at the end of the text is refused.
            if (i + 2 >= in.size()) return false;
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            const char c = static_cast<char>(hi * 16 + lo);
            // An escaped zero byte is refused, so decoded text never contains one.
            if (c == '\0') return false;
            out += c;
            // Skips the two digits, and the loop's own step moves past the '%'. For "%40", 4 * 16
            // + 0 = 64 adds '@'.
            i += 2;
        } else if (allowed(in[i])) {
            out += in[i];
        } else {
            return false;
        }
    }
    return true;
}

std::string escape(const std::string &in, bool (*allowed)(char)) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    for (char c : in) {
        if (allowed(c))
            out += c;
        else {
            // Unsigned, so that both table indexes stay within 0..15; '@' (0x40) becomes "%40" and
            // the byte 0xC3 becomes "%C3".
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// Dotted IPv4 addresses pass too, since digits and dots are allowed. An underscore and a single
// trailing dot are accepted; empty labels, as in "a..b", are not.
bool validHostName(const std::string &host) {
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '.' || host.front() == '-') return false;
    char previous = 0;
    for (char c : host) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_')) return false;
        if (c == '.' && previous == '.') return false;
        previous = c;
    }
    return true;
}

// Expects the address without its square brackets; callers strip them first.
bool validIpv6(const std::string &host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

bool validDomain(const std::string &host) {
    // A host name cannot contain ':', so a colon alone decides that the text must be IPv6.
    if (host.find(':') != std::string::npos) return validIpv6(host);
    return validHostName(host);
}

// Splits text into name and value pairs and appends them to out, which may already hold some of
// them when the result is false. With requireValue (headers) the '=' is needed but the value may
// be empty; without it (parameters) "lr" is accepted and "lr=" is refused.
bool parseParams(const std::string &text, char separator, bool (*allowed)(char),
                 std::vector<std::pair<std::string, std::string>> &out, bool requireValue) {
    size_t pos = 0;
    // The limit is inclusive so that a trailing separator is noticed: "a;" gives a last, empty
    // item at position 2 and fails. Empty text fails in the same way.
    while (pos <= text.size()) {
        size_t next = text.find(separator, pos);
        if (next == std::string::npos) next = text.size();
        const std::string item = text.substr(pos, next - pos);
        if (item.empty()) return false;
        // The first '=' splits the item, so "a=b=c" has the name "a" and the value "b=c".
        const auto eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        if (name.empty() || (requireValue && eq == std::string::npos)) return false;
        for (char c : name)
            if (!allowed(c) || c == '=') return false;
        for (char c : value)
            if (!allowed(c) && c != '=') return false;
        if (eq != std::string::npos && value.empty() && !requireValue) return false;
        out.emplace_back(name, value);
        pos = next + 1;
        if (next == text.size()) break;
    }
    return true;
}

// Returns a pointer into the vector, valid only until the vector changes. Null means absent, which
// callers can tell from a present name with an empty value. Of duplicate names, the first one
// counts.
const std::string *findParam(const std::vector<std::pair<std::string, std::string>> &params, const std::string &name) {
    const std::string n = lower(name);
    for (const auto &p : params)
        if (lower(p.first) == n) return &p.second;
    return nullptr;
}

// Checks values given to the setters, which are stored as they come: with the character sets used
// here, a space must already be written as "%20". An empty value is allowed.
bool validParamText(const std::string &name, const std::string &value, bool (*allowed)(char)) {
    if (name.empty()) return false;
    for (char c : name)
        if (!allowed(c)) return false;
    for (char c : value)
        if (!allowed(c)) return false;
    return true;
}

// An existing entry keeps its place and the spelling of its name; only the first of several
// duplicates is changed, whereas removeParamIn erases them all.
void setParamIn(std::vector<std::pair<std::string, std::string>> &params, const std::string &name,
                const std::string &value) {
    const std::string n = lower(name);
    for (auto &p : params)
        if (lower(p.first) == n) {
            p.second = value;
            return;
        }
    params.emplace_back(name, value);
}

void removeParamIn(std::vector<std::pair<std::string, std::string>> &params, const std::string &name) {
    const std::string n = lower(name);
    params.erase(std::remove_if(params.begin(), params.end(), [&](const auto &p) { return lower(p.first) == n; }),
                 params.end());
}

// Works on a copy, so comparing leaves the address as it is. Sorting makes the order irrelevant:
// ";B=1;a=2" matches ";A=2;b=1". Values still compare exactly, including case.
std::vector<std::pair<std::string, std::string>> normalized(std::vector<std::pair<std::string, std::string>> params) {
    for (auto &p : params)
        p.first = lower(p.first);
    std::sort(params.begin(), params.end());
    return params;
}

void appendParams(std::string &out, const std::vector<std::pair<std::string, std::string>> &params) {
    for (const auto &p : params) {
        out += ';' + p.first;
        // An empty value is written as the bare name, the form in which parseParams accepts a
        // parameter without a value.
        if (!p.second.empty()) out += '=' + p.second;
    }
}
} // namespace

std::string escapeUriUser(const std::string &user) { return escape(user, userChar); }

// Changes a clone, so the identity stays untouched. The scheme, the domain and the port are what
// carries over.
std::shared_ptr<Address> userAtHostOf(const Address &identity, const std::string &user) {
    auto address = identity.clone();
    address->clean();
    address->setDisplayName("");
    address->setPassword("");
    address->setUsername(user);
    return address;
}

// Fills out step by step and may leave it half filled on failure, so the caller must discard it
// then. It must start out fresh, because parseParams appends to its lists and a missing port or
// user is not reset.
bool Address::parseUri(const std::string &text, Address &out) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string scheme = lower(text.substr(0, colon));
    if (scheme == "sip")
        out.mSecure = false;
    else if (scheme == "sips")
        out.mSecure = true;
    else
        return false;
    std::string rest = text.substr(colon + 1);
    for (char c : rest)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '<' || c == '>' || c == '"' || c == 0x7f) return false;

    // Headers are cut off first, at the first '?'; a question mark in the user part must therefore
    // be written as "%3F".
    const auto question = rest.find('?');
    if (question != std::string::npos) {
        if (!parseParams(rest.substr(question + 1), '&', headerChar, out.mHeaders, true)) return false;
        rest.resize(question);
    }
    std::string hostPart = rest;
    // The '@' is looked for before any ';' because the user part may itself contain semicolons: in
    // "sip:a;b@host" the user is "a;b" and there are no URI parameters.
    const auto at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string userinfo = rest.substr(0, at);
        hostPart = rest.substr(at + 1);
        // The first colon ends the user name. Neither the name nor the password may contain a bare
        // colon, so one that belongs to them has to be "%3A".
        const auto pwColon = userinfo.find(':');
        const std::string user = userinfo.substr(0, pwColon);
        // "sip:host" is valid without a user, but "sip:@host" is not.
        if (user.empty()) return false;
        if (!unescape(user, userChar, out.mUsername)) return false;
        if (pwColon != std::string::npos && !unescape(userinfo.substr(pwColon + 1), passwordChar, out.mPassword))
            return false;
    }
    const auto semi = hostPart.find(';');
    std::string hostport = hostPart.substr(0, semi);
    if (semi != std::string::npos && !parseParams(hostPart.substr(semi + 1), ';', paramChar, out.mUriParams, false))
        return false;

    std::string portText;
    // IPv6 addresses need brackets, as their colons would otherwise be taken for the port
    // separator. "[::1]:5070" has its ']' at index 4, giving the domain "::1" and the port text
    // "5070". The domain is kept without brackets.
    if (!hostport.empty() && hostport.front() == '[') {
        const auto close = hostport.find(']');
        if (close == std::string::npos) return false;
        out.mDomain = hostport.substr(1, close - 1);
        if (!validIpv6(out.mDomain)) return false;
        const std::string after = hostport.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            portText = after.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        const auto portColon = hostport.find(':');
        out.mDomain = hostport.substr(0, portColon);
        if (!validHostName(out.mDomain)) return false;
        if (portColon != std::string::npos) {
            portText = hostport.substr(portColon + 1);
            if (portText.empty()) return false;
        }
    }
    if (!portText.empty()) {
        // At most five digits reach std::stoi, so it cannot overflow; 99999 is then refused by the
        // range check.
        if (portText.size() > 5) return false;
        for (char c : portText)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const int port = std::stoi(portText);
        if (port < 1 || port > 65535) return false;
        out.mPort = port;
    }
    return true;
}

// Accepts a bare URI or the form with angle brackets. In a bare URI the parameters belong to the
// URI; in the other form those after '>' go to mParams instead.
std::shared_ptr<Address> Address::parse(const std::string &input) {
    const std::string text = trimmed(input, " \t");
    if (text.empty()) return nullptr;
    // The cast lets bytes above 0x7f through, so display names may hold UTF-8 text.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return nullptr;
    auto address = std::make_shared<Address>();
    const auto lt = text.find('<');
    if (lt == std::string::npos) {
        if (text.find('>') != std::string::npos || text.find('"') != std::string::npos) return nullptr;
        if (!parseUri(text, *address)) return nullptr;
        return address;
    }
    std::string display = trimmed(text.substr(0, lt), " \t");
    if (!display.empty() && display.front() == '"') {
        std::string name;
        size_t i = 1;
        bool closed = false;
        for (; i < display.size(); ++i) {
            // A backslash makes the next character literal, so an escaped quote does not end the
            // name. A backslash with nothing after it is an error.
            if (display[i] == '\\') {
                if (i + 1 >= display.size()) return nullptr;
                name += display[++i];
            } else if (display[i] == '"') {
                closed = true;
                break;
            } else {
                name += display[i];
            }
        }
        // The closing quote must be the last character: in the five characters of "Bob" with its
        // quotes it stands at index 4, and 4 + 1 equals the size.
        if (!closed || i + 1 != display.size()) return nullptr;
        display = name;
    } else if (display.find('"') != std::string::npos) {
        return nullptr;
    }
    const auto gt = text.find('>', lt);
    if (gt == std::string::npos) return nullptr;
    if (!parseUri(text.substr(lt + 1, gt - lt - 1), *address)) return nullptr;
    address->mDisplayName = display;
    const std::string after = trimmed(text.substr(gt + 1), " \t");
    if (!after.empty()) {
        if (after[0] != ';') return nullptr;
        if (!parseParams(after.substr(1), ';', paramChar, address->mParams, false)) return nullptr;
    }
    return address;
}

std::shared_ptr<Address> Address::clone() const { return std::make_shared<Address>(*this); }

// Writes the parts in the order parseUri expects. A password is written only along with a user
// name, and a port of 0 means that none is set.
std::string Address::uriText(bool withHeaders) const {
    std::string out = getScheme() + ":";
    if (!mUsername.empty()) {
        out += escape(mUsername, userChar);
        if (!mPassword.empty()) out += ':' + escape(mPassword, passwordChar);
        out += '@';
    }
    // The domain is held without brackets, so an IPv6 address gets them back here.
    if (mDomain.find(':') != std::string::npos)
        out += '[' + mDomain + ']';
    else
        out += mDomain;
    if (mPort > 0) out += ':' + std::to_string(mPort);
    appendParams(out, mUriParams);
    if (withHeaders && !mHeaders.empty()) {
        char separator = '?';
        for (const auto &h : mHeaders) {
            // Headers are already in escaped form; escaping them again would turn "%20" into
            // "%2520".
            out += separator + h.first + '=' + h.second;
            separator = '&';
        }
    }
    return out;
}

std::string Address::asString() const {
    const std::string uri = uriText(true);
    // With parameters of its own the address needs the angle brackets, or they would be read back
    // as parameters of the URI.
    if (mDisplayName.empty() && mParams.empty()) return uri;
    std::string out;
    if (!mDisplayName.empty()) {
        out += '"';
        for (char c : mDisplayName) {
            // Undone by the backslash handling in parse.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += "\" ";
    }
    out += '<' + uri + '>';
    appendParams(out, mParams);
    return out;
}

// Leaves out the headers, the display name and the address parameters, but keeps the URI
// parameters.
std::string Address::asStringUriOnly() const { return uriText(false); }

void Address::clean() {
    mUriParams.clear();
    mHeaders.clear();
    mParams.clear();
}

// The strict comparison: the scheme, display name and password count, and the port is compared as
// held, so "sip:a@b" differs from "sip:a@b:5060". Only the domain and the names of parameters and
// headers ignore case.
bool Address::equal(const std::shared_ptr<const Address> &other) const {
    if (!other) return false;
    return mSecure == other->mSecure && mDisplayName == other->mDisplayName && mUsername == other->mUsername &&
           mPassword == other->mPassword && lower(mDomain) == lower(other->mDomain) && mPort == other->mPort &&
           normalized(mUriParams) == normalized(other->mUriParams) &&
           normalized(mHeaders) == normalized(other->mHeaders) && normalized(mParams) == normalized(other->mParams);
}

bool Address::weakEqual(const std::shared_ptr<const Address> &other) const {
    if (!other) return false;
    // A missing port counts as the scheme's default, so "sip:a@b" matches "sip:a@b:5060". The
    // scheme itself is not compared: "sips:a@b" matches "sip:a@b:5061".
    const int port = mPort ? mPort : (mSecure ? 5061 : 5060);
    const int otherPort = other->mPort ? other->mPort : (other->mSecure ? 5061 : 5060);
    return mUsername == other->mUsername && lower(mDomain) == lower(other->mDomain) && port == otherPort;
}

std::string Address::weakKey() const {
    const int port = mPort ? mPort : (mSecure ? 5061 : 5060);
    // The user is kept whole (it may hold any character); the domain and the port cannot hold a line break.
    return lower(mDomain) + ':' + std::to_string(port) + '\n' + mUsername;
}

// Looser than weakEqual, since ports are ignored. A null address gives false.
bool Address::sameUserAndDomain(const std::shared_ptr<const Address> &other) const {
    return other && mUsername == other->mUsername && lower(mDomain) == lower(other->mDomain);
}

// Control characters are dropped rather than refused, which keeps line breaks out of the text
// asString writes. Without the cast, UTF-8 bytes could be negative and would be dropped as well.
void Address::setDisplayName(const std::string &displayName) {
    mDisplayName.clear();
    for (char c : displayName)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) mDisplayName += c;
}

bool Address::setDomain(const std::string &domain) {
    std::string d = domain;
    // Accepts "[::1]" as well as "::1" and stores the latter, the form uriText relies on.
    if (d.size() > 2 && d.front() == '[' && d.back() == ']') d = d.substr(1, d.size() - 2);
    if (!validDomain(d)) return false;
    mDomain = d;
    return true;
}

bool Address::setPort(int port) {
    // 0 is allowed here and removes the port, although parseUri refuses a written ":0".
    if (port < 0 || port > 65535) return false;
    mPort = port;
    return true;
}

TransportType Address::getTransport() const {
    const std::string *t = findParam(mUriParams, "transport");
    if (!t) return mSecure ? TransportType::Tls : TransportType::Udp;
    const std::string v = lower(*t);
    // On a sips address, TCP is reported as TLS. A value not recognised below reads as UDP.
    if (v == "tcp") return mSecure ? TransportType::Tls : TransportType::Tcp;
    if (v == "tls") return TransportType::Tls;
    if (v == "dtls") return TransportType::Dtls;
    return TransportType::Udp;
}

void Address::setTransport(TransportType transport) {
    switch (transport) {
        case TransportType::Udp:
            removeParamIn(mUriParams, "transport");
            break;
        case TransportType::Tcp:
            setParamIn(mUriParams, "transport", "tcp");
            break;
        case TransportType::Tls:
            // A sips address without the parameter already reads as TLS in getTransport, so the
            // parameter is needed only for sip.
            if (mSecure)
                removeParamIn(mUriParams, "transport");
            else
                setParamIn(mUriParams, "transport", "tls");
            break;
        case TransportType::Dtls:
            setParamIn(mUriParams, "transport", "dtls");
            break;
    }
}

bool Address::hasUriParam(const std::string &name) const { return findParam(mUriParams, name) != nullptr; }
std::string Address::getUriParam(const std::string &name) const {
    const std::string *v = findParam(mUriParams, name);
    return v ? *v : std::string();
}
void Address::setUriParam(const std::string &name, const std::string &value) {
    // A name or value with a character that is not allowed is ignored silently; the existing
    // parameter then stays.
    if (validParamText(name, value, paramChar)) setParamIn(mUriParams, name, value);
}
void Address::removeUriParam(const std::string &name) { removeParamIn(mUriParams, name); }
bool Address::hasParam(const std::string &name) const { return findParam(mParams, name) != nullptr; }
std::string Address::getParam(const std::string &name) const {
    const std::string *v = findParam(mParams, name);
    return v ? *v : std::string();
}
void Address::setParam(const std::string &name, const std::string &value) {
    if (validParamText(name, value, paramChar)) setParamIn(mParams, name, value);
}
void Address::removeParam(const std::string &name) { removeParamIn(mParams, name); }
// An absent header and one with an empty value both give an empty string.
std::string Address::getHeader(const std::string &name) const {
    const std::string *v = findParam(mHeaders, name);
    return v ? *v : std::string();
}
void Address::setHeader(const std::string &name, const std::string &value) {
    if (validParamText(name, value, headerChar)) setParamIn(mHeaders, name, value);
}

} // namespace talvio
