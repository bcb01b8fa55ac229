#include "base/text.hh"
#include "talvio/logging.hh"

#include <openssl/evp.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <utility>
#include <vector>

namespace talvio {

std::string unquote(const char *text) {
    if (!text) return {};
    std::string s(text);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// The C library's Unicode case tables (its C.UTF-8 locale), whatever the process's own locale; null when the system
// has no such locale (ASCII is folded then).
locale_t unicodeCtype() {
    static const locale_t ctype = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return ctype;
}

// A letter's simple case folding: its small letter, and for the letters that have several forms of one small letter
// (final sigma, the Greek symbols, long s, the Greek iota subscript) that one small letter.
char32_t foldCodePoint(char32_t c, locale_t ctype) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    switch (c) {
        case 0x3C2:
            return 0x3C3; // ς
        case 0x3D0:
            return 0x3B2; // ϐ
        case 0x3D1:
            return 0x3B8; // ϑ
        case 0x3D5:
            return 0x3C6; // ϕ
        case 0x3D6:
            return 0x3C0; // ϖ
        case 0x3F0:
            return 0x3BA; // ϰ
        case 0x3F1:
            return 0x3C1; // ϱ
        case 0x3F5:
            return 0x3B5; // ϵ
        case 0x17F:
            return 's'; // ſ
        case 0x345:
        case 0x1FBE:
            return 0x3B9; // ι
        default:
            break;
    }
    return ctype ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), ctype)) : c;
}

void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character of valid UTF-8 at text[i] and its length in bytes; length 0 for anything else (a stray or cut
// sequence, an overlong form, a surrogate).
char32_t decodeUtf8(std::string_view text, size_t i, size_t &length) {
    const auto byte = static_cast<unsigned char>(text[i]);
    length = 0;
    size_t n = 0;
    char32_t c = 0;
    if ((byte & 0xE0) == 0xC0) {
        n = 2;
        c = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        n = 3;
        c = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        n = 4;
        c = byte & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = n;
    return c;
}

} // namespace

std::string foldCase(std::string_view text) {
    const locale_t ctype = unicodeCtype();
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(foldCodePoint(byte, ctype));
            ++i;
            continue;
        }
        size_t length = 0;
        const char32_t c = decodeUtf8(text, i, length);
        if (length == 0) {
            out += text[i++]; // not a character: kept as it is
            continue;
        }
        appendUtf8(out, foldCodePoint(c, ctype));
        i += length;
    }
    return out;
}

namespace {

// The ICU locale of a C library locale's name: its language and territory ("de_DE.UTF-8" gives "de_DE"); the root
// collation (the order of every script that CLDR gives, which English uses as it is) for "C" and "POSIX".
std::string collationLocaleOf(const std::string &name) {
    const std::string base = name.substr(0, name.find_first_of(".@"));
    return base == "C" || base == "POSIX" ? std::string() : base;
}

// The collator of the calling thread, for the process's LC_COLLATE (opened again when that changes). ICU's collators
// must not be used by two threads at once: the SIP core's thread and the GUI's each have their own.
class ThreadCollator {
public:
    ~ThreadCollator() {
        if (mCollator) ucol_close(mCollator);
    }
    UCollator *get() {
        const char *current = std::setlocale(LC_COLLATE, nullptr);
        const std::string name = current ? current : "C";
        if (mOpened && name == mName) return mCollator;
        if (mCollator) ucol_close(mCollator);
        mCollator = nullptr;
        UErrorCode status = U_ZERO_ERROR;
        const std::string locale = collationLocaleOf(name);
        UCollator *collator = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status)) {
            if (collator) ucol_close(collator);
            log::error("Names are ordered by their characters: no collation for the locale " + name + " (" +
                       u_errorName(status) + ")");
        } else {
            mCollator = collator;
        }
        mName = name;
        mOpened = true;
        return mCollator;
    }

private:
    UCollator *mCollator = nullptr;
    std::string mName;
    bool mOpened = false;
};

// The collator's key of the text, without its closing zero (no other byte of it is zero); empty when there is none.
std::string sortKeyOf(UCollator *collator, const std::string &text) {
    if (!collator) return {};
    UChar stack[256];
    std::vector<UChar> heap;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // As UTF-16, a byte that is not UTF-8 as U+FFFD.
    u_strFromUTF8WithSub(stack, 256, &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
    const UChar *chars = stack;
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        heap.resize(size_t(length));
        status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(heap.data(), length, &length, text.data(), int32_t(text.size()), 0xFFFD, nullptr, &status);
        chars = heap.data();
    }
    if (U_FAILURE(status)) return {};
    std::string key(size_t(length) * 3 + 16, '\0');
    int32_t size =
            ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (size > int32_t(key.size())) {
        key.resize(size_t(size));
        size = ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t *>(key.data()), size);
    }
    key.resize(size > 0 ? size_t(size - 1) : 0);
    return key;
}

} // namespace

std::string collationKey(const std::string &text) {
    thread_local ThreadCollator collator;
    std::string key = sortKeyOf(collator.get(), text);
    // Texts the collation does not tell apart keep the order of their bytes; the zero before them, which no key holds,
    // leaves the order of different keys as it was.
    key.push_back('\0');
    key += text;
    return key;
}

std::string toLowerLocale(std::string text) {
    for (auto &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string toUpperLocale(std::string text) {
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(std::string_view text, std::string_view blanks) {
    const auto begin = text.find_first_not_of(blanks);
    if (begin == std::string_view::npos) return {};
    return std::string(text.substr(begin, text.find_last_not_of(blanks) - begin + 1));
}

bool quotableAsIs(std::string_view text) { return text.find_first_of("\"\\\r\n") == std::string_view::npos; }

std::string isoTime(time_t time) {
    char buffer[32];
    std::tm tm{};
    gmtime_r(&time, &tm);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

std::string statusText(int status, const char *phrase) {
    return std::to_string(status) + (phrase && *phrase ? std::string(" ") + phrase : std::string());
}

std::string xmlUnescape(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool replaced = false;
        for (const auto &[entity, c] : entities)
            if (text.compare(i, entity.size(), entity) == 0) {
                out += c;
                i += entity.size();
                replaced = true;
                break;
            }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string hexText(const unsigned char *bytes, size_t length) {
    static const char *hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

std::string hexDigest(const std::string &algorithm, std::string_view text) {
    const EVP_MD *md = toLower(algorithm) == "sha-256" ? EVP_sha256() : EVP_md5();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), out, &len, md, nullptr) != 1) return {};
    return hexText(out, len);
}

bool decimalInRange(std::string_view text, long long min, long long max, long long &out) {
    if (text.empty()) return false;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        if (digit > max || value > (max - digit) / 10) return false; // the next step would pass max
        value = value * 10 + digit;
    }
    if (value < min) return false;
    out = value;
    return true;
}

} // namespace talvio
