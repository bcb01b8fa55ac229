// vCard 4.0 reader and writer (RFC 6350), with what a contact of this library needs.
#include "talvio/vcard.hh"
#include "base/text.hh"
#include "talvio/factory.hh"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace talvio {

namespace {

constexpr size_t kMaxCardSize = 1024 * 1024;

bool validUtf8(const std::string &s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool startsWithNoCase(const std::string &s, const std::string &prefix) {
    return s.size() >= prefix.size() && toUpperLocale(s.substr(0, prefix.size())) == toUpperLocale(prefix);
}

// Unescapes a text value; false for a lone backslash at the end.
bool unescape(const std::string &in, std::string &out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size()) return false;
        const char c = in[i];
        out += (c == 'n' || c == 'N') ? '\n' : c;
    }
    return true;
}

// Splits on ';' that are not escaped; the parts keep their escapes.
std::vector<std::string> splitComponents(const std::string &value) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    return parts;
}

std::string escapeText(const std::string &in) {
    std::string out;
    for (char c : in) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A URI value as written in a card: without the text escapes (\\, \;, \, and \n) that vCard 3 and many vCard 4
// writers put in it too (a data URI's "\;base64"). No URI holds a backslash or a line break: any other backslash is
// kept as it stands, a line break dropped.
std::string readUri(const std::string &in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char next = i + 1 < in.size() ? in[i + 1] : '\0';
        if (in[i] == '\\' && (next == '\\' || next == ';' || next == ',')) {
            out += next;
            ++i;
        } else if (in[i] == '\\' && (next == 'n' || next == 'N')) {
            ++i;
        } else if (in[i] != '\r' && in[i] != '\n') {
            out += in[i];
        }
    }
    return out;
}

// A URI value: line breaks cannot stand in it.
std::string cleanUri(const std::string &in) {
    std::string out;
    for (char c : in)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// A URI value as written: with the text escapes of its ',' and ';' (and of a backslash), which readUri takes away
// again. A server that reads the value as a list of texts (radicale) would otherwise keep it only up to its first
// ',' (a data URI's picture lost).
std::string writtenUri(const std::string &in) {
    std::string out;
    for (char c : cleanUri(in)) {
        if (c == '\\' || c == ',' || c == ';') out += '\\';
        out += c;
    }
    return out;
}

std::string paramValue(const std::string &in) {
    std::string v;
    for (char c : in)
        if (c != '"' && c != '\r' && c != '\n') v += c;
    if (v.empty() || v.find_first_of(",;:") != std::string::npos) return '"' + v + '"';
    return v;
}

// Folds a logical line at 75 octets, never inside a UTF-8 character.
void appendFolded(std::string &out, const std::string &line) {
    size_t pos = 0;
    size_t limit = 75;
    while (line.size() - pos > limit) {
        size_t cut = pos + limit;
        while (cut > pos + 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = 74; // the leading space counts
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
}

struct ContentLine {
    std::string name; // toUpperLocale case, group removed
    std::vector<std::pair<std::string, std::string>> params;
    std::string value;
};

bool splitLine(const std::string &line, ContentLine &cl) {
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos || colon == 0) return false;
    cl.value = line.substr(colon + 1);
    const std::string head = line.substr(0, colon);
    std::vector<std::string> pieces(1);
    quoted = false;
    for (char c : head) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    std::string name = pieces[0];
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    cl.name = toUpperLocale(name);
    for (size_t i = 1; i < pieces.size(); ++i) {
        const auto eq = pieces[i].find('=');
        std::string key = toUpperLocale(pieces[i].substr(0, eq));
        std::string val = eq == std::string::npos ? std::string() : pieces[i].substr(eq + 1);
        val.erase(std::remove(val.begin(), val.end(), '"'), val.end());
        cl.params.emplace_back(key, val);
    }
    return true;
}

// The picture of a PHOTO line as a URI: its value, or, for the picture itself written in the line as vCard 3 does
// (ENCODING=b, TYPE=JPEG), a data URI of it.
std::string photoUri(const ContentLine &cl) {
    std::string encoding, type;
    for (const auto &[key, val] : cl.params) {
        if (key == "ENCODING") encoding = toUpperLocale(val);
        if (key == "TYPE" && type.empty()) type = toLowerLocale(val);
    }
    if (encoding != "B" && encoding != "BASE64") return readUri(cl.value);
    if (type.empty()) type = "jpeg";
    if (type.find('/') == std::string::npos) type = "image/" + type;
    std::string data;
    for (char c : cl.value)
        if (!std::isspace(static_cast<unsigned char>(c))) data += c;
    return "data:" + type + ";base64," + data;
}

} // namespace

std::shared_ptr<Vcard> Vcard::parse(const std::string &text) {
    if (text.size() > kMaxCardSize || !validUtf8(text)) return nullptr;
    // Physical lines, then logical (unfolded) lines.
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (lines.empty() || lines.back().empty()) return nullptr;
            lines.back() += line.substr(1);
        } else {
            lines.push_back(std::move(line));
        }
        pos = end + 1;
    }
    auto card = std::make_shared<Vcard>();
    std::unordered_set<std::string> sipAddresses; // those of the card so far: a repeated one is dropped
    enum { Before, Inside, After } where = Before;
    bool version = false;
    for (const auto &line : lines) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (where == After) return nullptr; // one card only
        ContentLine cl;
        if (!splitLine(line, cl)) return nullptr;
        if (where == Before) {
            if (cl.name != "BEGIN" || toUpperLocale(cl.value) != "VCARD") return nullptr;
            where = Inside;
            continue;
        }
        if (cl.name == "BEGIN") return nullptr;
        if (cl.name == "END") {
            if (toUpperLocale(cl.value) != "VCARD") return nullptr;
            where = After;
            continue;
        }
        std::string v;
        if (cl.name == "VERSION") {
            if (cl.value != "4.0" && cl.value != "3.0") return nullptr;
            version = true;
        } else if (cl.name == "FN") {
            if (!unescape(cl.value, card->mFullName)) return nullptr;
        } else if (cl.name == "N") {
            const auto parts = splitComponents(cl.value);
            if (!unescape(parts[0], card->mFamilyName)) return nullptr;
            if (parts.size() > 1 && !unescape(parts[1], card->mGivenName)) return nullptr;
        } else if (cl.name == "ORG") {
            if (!unescape(splitComponents(cl.value)[0], card->mOrganization)) return nullptr;
        } else if (cl.name == "TITLE") {
            if (!unescape(cl.value, card->mJobTitle)) return nullptr;
        } else if (cl.name == "PHOTO") {
            card->mPhoto = photoUri(cl);
        } else if (cl.name == "UID") {
            if (!unescape(cl.value, card->mUid)) return nullptr;
        } else if (cl.name == "TEL") {
            if (!unescape(cl.value, v)) return nullptr;
            if (startsWithNoCase(v, "tel:")) v = v.substr(4);
            std::string label;
            for (const auto &[key, val] : cl.params)
                if (key == "TYPE") label = label.empty() ? val : label + "," + val;
            if (!v.empty()) card->mPhones.emplace_back(v, label);
        } else if (cl.name == "IMPP" || cl.name == "X-SIP") {
            v = readUri(cl.value);
            if (cl.name == "X-SIP" && !startsWithNoCase(v, "sip:") && !startsWithNoCase(v, "sips:")) v = "sip:" + v;
            if (startsWithNoCase(v, "sip:") || startsWithNoCase(v, "sips:")) {
                if (std::string clean = cleanUri(v); !clean.empty() && sipAddresses.insert(clean).second)
                    card->mSipAddresses.push_back(std::move(clean));
            } else
                card->mOther.push_back(line);
        } else {
            card->mOther.push_back(line);
        }
    }
    if (where != After || !version) return nullptr;
    return card;
}

std::string Vcard::asVcard4String() const {
    std::string out;
    appendFolded(out, "BEGIN:VCARD");
    appendFolded(out, "VERSION:4.0");
    if (!mUid.empty()) appendFolded(out, "UID:" + escapeText(mUid));
    appendFolded(out, "FN:" + escapeText(mFullName));
    if (!mFamilyName.empty() || !mGivenName.empty())
        appendFolded(out, "N:" + escapeText(mFamilyName) + ";" + escapeText(mGivenName) + ";;;");
    if (!mOrganization.empty()) appendFolded(out, "ORG:" + escapeText(mOrganization));
    if (!mJobTitle.empty()) appendFolded(out, "TITLE:" + escapeText(mJobTitle));
    if (!mPhoto.empty()) appendFolded(out, "PHOTO:" + writtenUri(mPhoto));
    for (const auto &[number, label] : mPhones)
        appendFolded(out,
                     "TEL" + (label.empty() ? std::string() : ";TYPE=" + paramValue(label)) + ":" + escapeText(number));
    for (const auto &address : mSipAddresses)
        appendFolded(out, "IMPP:" + writtenUri(address));
    for (const auto &line : mOther)
        appendFolded(out, line);
    appendFolded(out, "END:VCARD");
    return out;
}

void Vcard::addSipAddress(const std::string &address) {
    const std::string clean = cleanUri(address);
    if (clean.empty() || std::find(mSipAddresses.begin(), mSipAddresses.end(), clean) != mSipAddresses.end()) return;
    mSipAddresses.push_back(clean);
}

void Vcard::removeSipAddress(const std::string &address) { mSipAddresses.remove(address); }

void Vcard::editMainSipAddress(const std::string &address) {
    const std::string clean = cleanUri(address);
    if (clean.empty()) return;
    mSipAddresses.remove(clean);
    mSipAddresses.push_front(clean);
}

std::list<std::string> Vcard::getPhoneNumbers() const {
    std::list<std::string> out;
    for (const auto &p : mPhones)
        out.push_back(p.first);
    return out;
}

std::list<std::shared_ptr<FriendPhoneNumber>> Vcard::getPhoneNumbersWithLabel() const {
    std::list<std::shared_ptr<FriendPhoneNumber>> out;
    for (const auto &p : mPhones)
        out.push_back(FriendPhoneNumber::create(p.first, p.second));
    return out;
}

void Vcard::addPhoneNumberWithLabel(const std::shared_ptr<FriendPhoneNumber> &phoneNumber) {
    if (!phoneNumber || phoneNumber->getPhoneNumber().empty()) return;
    mPhones.emplace_back(phoneNumber->getPhoneNumber(), phoneNumber->getLabel());
}

void Vcard::removePhoneNumber(const std::string &phoneNumber) {
    std::erase_if(mPhones, [&](const auto &p) { return p.first == phoneNumber; });
}

std::shared_ptr<FriendPhoneNumber> Factory::createFriendPhoneNumber(const std::string &phoneNumber,
                                                                    const std::string &label) {
    return FriendPhoneNumber::create(phoneNumber, label);
}

} // namespace talvio
