#include "base/xml_config.hh"
#include "base/text.hh"

#include <cctype>
#include <cstdint>
#include <map>

namespace talvio::xml {

const std::string *Element::attribute(const std::string &localName) const {
    for (const auto &[name, value] : attributes)
        if (name == localName) return &value;
    return nullptr;
}

const Element *child(const Element &element, const std::string &name, const char *ns) {
    for (const auto &c : element.children)
        if (c->name == name && (!ns || c->ns == ns)) return c.get();
    return nullptr;
}

namespace {

constexpr int MaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }

bool isNameChar(unsigned char c) { return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

void appendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string localPart(const std::string &qname) {
    const auto colon = qname.find(':');
    return colon == std::string::npos ? qname : qname.substr(colon + 1);
}

std::string prefixPart(const std::string &qname) {
    const auto colon = qname.find(':');
    return colon == std::string::npos ? std::string() : qname.substr(0, colon);
}

class Reader {
public:
    explicit Reader(const std::string &text) : s(text) {}

    std::unique_ptr<Element> run(std::string &error) {
        std::unique_ptr<Element> root;
        if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
        skipMisc();
        if (failed()) return fail(error);
        if (pos >= s.size() || s[pos] != '<') {
            err = "no root element";
            return fail(error);
        }
        root = element({}, 0);
        if (!root) return fail(error);
        skipMisc();
        if (failed()) return fail(error);
        if (pos != s.size()) {
            err = "content after the root element";
            return fail(error);
        }
        return root;
    }

private:
    using Scope = std::map<std::string, std::string>;

    bool failed() const { return !err.empty(); }
    std::unique_ptr<Element> fail(std::string &error) {
        error = err.empty() ? "malformed document" : err;
        error += " (at byte " + std::to_string(pos) + ")";
        return nullptr;
    }

    bool startsWith(const char *text) const { return s.compare(pos, std::char_traits<char>::length(text), text) == 0; }

    // White space, comments and processing instructions (the XML declaration included) outside the root.
    void skipMisc() {
        for (;;) {
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (startsWith("<!--")) {
                if (!skipComment()) return;
            } else if (startsWith("<?")) {
                const auto end = s.find("?>", pos + 2);
                if (end == std::string::npos) {
                    err = "unterminated processing instruction";
                    return;
                }
                pos = end + 2;
            } else if (startsWith("<!")) {
                err = "document type declarations are not accepted";
                return;
            } else {
                return;
            }
        }
    }

    bool skipComment() {
        const auto end = s.find("-->", pos + 4);
        if (end == std::string::npos) {
            err = "unterminated comment";
            return false;
        }
        pos = end + 3;
        return true;
    }

    std::string name() {
        const size_t start = pos;
        if (pos >= s.size() || !isNameStart(static_cast<unsigned char>(s[pos]))) return {};
        while (pos < s.size() && isNameChar(static_cast<unsigned char>(s[pos])))
            ++pos;
        return s.substr(start, pos - start);
    }

    // Text up to the stop character with the predefined entities and character references resolved.
    bool text(char stop, std::string &out) {
        while (pos < s.size() && s[pos] != stop) {
            const char c = s[pos];
            if (c == '<' && stop != '<') {
                err = "'<' in an attribute value";
                return false;
            }
            if (c != '&') {
                out += c;
                ++pos;
                continue;
            }
            const auto semi = s.find(';', pos);
            if (semi == std::string::npos || semi - pos > 12) {
                err = "malformed entity reference";
                return false;
            }
            const std::string ref = s.substr(pos + 1, semi - pos - 1);
            if (ref == "lt")
                out += '<';
            else if (ref == "gt")
                out += '>';
            else if (ref == "amp")
                out += '&';
            else if (ref == "quot")
                out += '"';
            else if (ref == "apos")
                out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') {
                const bool hex = ref[1] == 'x';
                const std::string digits = ref.substr(hex ? 2 : 1);
                // Range-checked before the conversion: no code point has more than 7 digits.
                if (digits.empty() || digits.size() > 7 ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos) {
                    err = "malformed character reference";
                    return false;
                }
                const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
                if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    err = "invalid character reference";
                    return false;
                }
                appendUtf8(out, static_cast<uint32_t>(cp));
            } else {
                err = "entity references are not accepted";
                return false;
            }
            pos = semi + 1;
        }
        return true;
    }

    std::unique_ptr<Element> element(const Scope &parentScope, int depth) {
        if (depth >= MaxDepth) {
            err = "elements nested too deeply";
            return nullptr;
        }
        ++pos; // '<'
        const std::string qname = name();
        if (qname.empty()) {
            err = "malformed start tag";
            return nullptr;
        }
        auto el = std::make_unique<Element>();
        Scope scope = parentScope;
        std::vector<std::pair<std::string, std::string>> rawAttributes;
        bool empty = false;
        for (;;) {
            const size_t before = pos;
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (pos >= s.size()) {
                err = "unterminated start tag";
                return nullptr;
            }
            if (s[pos] == '>') {
                ++pos;
                break;
            }
            if (startsWith("/>")) {
                pos += 2;
                empty = true;
                break;
            }
            if (pos == before) {
                err = "attributes must be separated by white space";
                return nullptr;
            }
            const std::string attr = name();
            if (attr.empty()) {
                err = "malformed attribute";
                return nullptr;
            }
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (pos >= s.size() || s[pos] != '=') {
                err = "attribute without value";
                return nullptr;
            }
            ++pos;
            while (pos < s.size() && isSpace(s[pos]))
                ++pos;
            if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\'')) {
                err = "unquoted attribute value";
                return nullptr;
            }
            const char quote = s[pos++];
            std::string value;
            if (!text(quote, value)) return nullptr;
            if (pos >= s.size()) {
                err = "unterminated attribute value";
                return nullptr;
            }
            ++pos;
            for (const auto &[n, v] : rawAttributes)
                if (n == attr) {
                    err = "duplicate attribute " + attr;
                    return nullptr;
                }
            rawAttributes.emplace_back(attr, value);
            if (attr == "xmlns")
                scope[""] = value;
            else if (attr.rfind("xmlns:", 0) == 0)
                scope[attr.substr(6)] = value;
        }
        for (const auto &[n, v] : rawAttributes)
            if (n != "xmlns" && n.rfind("xmlns:", 0) != 0) el->attributes.emplace_back(localPart(n), v);
        el->name = localPart(qname);
        const std::string prefix = prefixPart(qname);
        const auto found = scope.find(prefix);
        if (found != scope.end())
            el->ns = found->second;
        else if (!prefix.empty()) {
            err = "undeclared namespace prefix " + prefix;
            return nullptr;
        }
        if (empty) return el;

        for (;;) {
            if (pos >= s.size()) {
                err = "unterminated element " + qname;
                return nullptr;
            }
            if (startsWith("</")) {
                pos += 2;
                const std::string closing = name();
                while (pos < s.size() && isSpace(s[pos]))
                    ++pos;
                if (closing != qname || pos >= s.size() || s[pos] != '>') {
                    err = "mismatched end tag for " + qname;
                    return nullptr;
                }
                ++pos;
                return el;
            }
            if (startsWith("<!--")) {
                if (!skipComment()) return nullptr;
                continue;
            }
            if (startsWith("<![CDATA[")) {
                const auto end = s.find("]]>", pos + 9);
                if (end == std::string::npos) {
                    err = "unterminated CDATA section";
                    return nullptr;
                }
                el->text += s.substr(pos + 9, end - pos - 9);
                pos = end + 3;
                continue;
            }
            if (startsWith("<!")) {
                err = "declarations are not accepted inside elements";
                return nullptr;
            }
            if (startsWith("<?")) {
                const auto end = s.find("?>", pos + 2);
                if (end == std::string::npos) {
                    err = "unterminated processing instruction";
                    return nullptr;
                }
                pos = end + 2;
                continue;
            }
            if (s[pos] == '<') {
                auto child = element(scope, depth + 1);
                if (!child) return nullptr;
                el->children.push_back(std::move(child));
                continue;
            }
            if (!text('<', el->text)) return nullptr;
        }
    }

    const std::string &s;
    size_t pos = 0;
    std::string err;
};

bool onlySpace(const std::string &t) { return t.find_first_not_of(" \t\r\n") == std::string::npos; }

} // namespace

std::unique_ptr<Element> parse(const std::string &document, std::string &error, size_t maxBytes) {
    if (document.size() > maxBytes) {
        error = "document too large";
        return nullptr;
    }
    if (document.find('\0') != std::string::npos) {
        error = "NUL byte in document";
        return nullptr;
    }
    return Reader(document).run(error);
}

std::string escape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool parseConfigDocument(const std::string &document, std::vector<ConfigEntry> &entries, std::string &error) {
    auto root = parse(document, error);
    if (!root) return false;
    if (root->name != "config") {
        error = "the root element is not config";
        return false;
    }
    if (!onlySpace(root->text)) {
        error = "text directly inside config";
        return false;
    }
    std::vector<ConfigEntry> out;
    for (const auto &section : root->children) {
        if (section->name != "section") {
            error = "unexpected element " + section->name + " in config";
            return false;
        }
        const std::string *sectionName = section->attribute("name");
        if (!sectionName || trimmed(*sectionName).empty()) {
            error = "section without name";
            return false;
        }
        if (!onlySpace(section->text)) {
            error = "text directly inside section " + *sectionName;
            return false;
        }
        for (const auto &entry : section->children) {
            if (entry->name != "entry") {
                error = "unexpected element " + entry->name + " in section " + *sectionName;
                return false;
            }
            const std::string *key = entry->attribute("name");
            if (!key || trimmed(*key).empty()) {
                error = "entry without name in section " + *sectionName;
                return false;
            }
            if (!entry->children.empty()) {
                error = "element inside entry " + *key;
                return false;
            }
            const std::string *overwrite = entry->attribute("overwrite");
            out.push_back({trimmed(*sectionName), trimmed(*key), trimmed(entry->text),
                           overwrite && (*overwrite == "true" || *overwrite == "1")});
        }
    }
    entries = std::move(out);
    return true;
}

} // namespace talvio::xml
