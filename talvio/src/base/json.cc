#include "base/json.hh"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace talvio {

namespace {

class JsonReader {
public:
    explicit JsonReader(const std::string &text) : s(text) {}

    bool read(Json &out) {
        if (!value(out, 0)) return false;
        space();
        return i == s.size();
    }

private:
    static constexpr int MaxDepth = 32;
    const std::string &s;
    size_t i = 0;

    void space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'))
            ++i;
    }
    bool literal(const char *word) {
        const size_t n = std::strlen(word);
        if (s.compare(i, n, word) != 0) return false;
        i += n;
        return true;
    }
    static void appendUtf8(std::string &out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(unsigned &cp) {
        if (i + 4 > s.size()) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i++];
            cp <<= 4;
            if (c >= '0' && c <= '9')
                cp |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                cp |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                cp |= unsigned(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    bool string(std::string &out) {
        if (i >= s.size() || s[i] != '"') return false;
        ++i;
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) return false;
            const char e = s[i++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }
    bool value(Json &out, int depth) {
        if (depth > MaxDepth) return false;
        space();
        if (i >= s.size()) return false;
        const char c = s[i];
        if (c == '{') {
            ++i;
            out.kind = Json::Kind::Object;
            space();
            if (i < s.size() && s[i] == '}') {
                ++i;
                return true;
            }
            for (;;) {
                space();
                std::string key;
                if (!string(key)) return false;
                space();
                if (i >= s.size() || s[i++] != ':') return false;
                Json member;
                if (!value(member, depth + 1)) return false;
                out.members.push_back(JsonMember{std::move(key), std::move(member)});
                space();
                if (i >= s.size()) return false;
                if (s[i] == ',') {
                    ++i;
                    continue;
                }
                if (s[i++] == '}') return true;
                return false;
            }
        }
        if (c == '[') {
            ++i;
            out.kind = Json::Kind::Array;
            space();
            if (i < s.size() && s[i] == ']') {
                ++i;
                return true;
            }
            for (;;) {
                Json item;
                if (!value(item, depth + 1)) return false;
                out.items.push_back(std::move(item));
                space();
                if (i >= s.size()) return false;
                if (s[i] == ',') {
                    ++i;
                    continue;
                }
                if (s[i++] == ']') return true;
                return false;
            }
        }
        if (c == '"') {
            out.kind = Json::Kind::String;
            return string(out.text);
        }
        if (literal("true")) {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (literal("false")) {
            out.kind = Json::Kind::Bool;
            return true;
        }
        if (literal("null")) return true;
        const size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' ||
                                s[i] == 'E' || s[i] == '+' || s[i] == '-'))
            ++i;
        if (i == start) return false;
        try {
            size_t used = 0;
            out.number = std::stod(s.substr(start, i - start), &used);
            if (used != i - start) return false;
        } catch (...) {
            return false;
        }
        out.kind = Json::Kind::Number;
        return true;
    }
};

} // namespace

const Json *Json::find(const std::string &key) const {
    if (kind != Kind::Object) return nullptr;
    for (const auto &[k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

std::string Json::string(const std::string &key) const {
    const Json *v = find(key);
    return v && v->kind == Kind::String ? v->text : std::string();
}

bool readJson(const std::string &text, Json &out) { return JsonReader(text).read(out); }

bool jsonInteger(const Json &value, int64_t min, int64_t max, int64_t &out) {
    if (value.kind != Json::Kind::Number) return false;
    // Compared as doubles before any conversion (NaN and infinities fail here): what lies strictly between min - 1
    // and max + 1 converts, its fraction dropped; bounds that are not exact as doubles are checked again after.
    const double low = static_cast<double>(min) - 1.0, high = static_cast<double>(max) + 1.0;
    if (!(value.number > low && value.number < high)) return false;
    const auto whole = static_cast<int64_t>(value.number);
    if (whole < min || whole > max) return false;
    out = whole;
    return true;
}

std::string jsonQuote(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string jsonObject(const std::vector<std::pair<std::string, std::string>> &fields) {
    std::string out = "{";
    for (const auto &[k, v] : fields) {
        if (out.size() > 1) out += ",";
        out += jsonQuote(k) + ":" + jsonQuote(v);
    }
    return out + "}";
}

} // namespace talvio
