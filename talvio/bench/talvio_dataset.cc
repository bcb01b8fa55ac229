// The data sets of the large-data benchmark and tests (run by the benchmark, by tests and by hand): a user's contacts,
// call history and conversations, made in seconds as the program and its CardDAV server would have kept them.
//
//   talvio_dataset --set empty|medium|large --profile HOME --book FOLDER --book-url URL
//                  [--identity sip:bench@127.0.0.1] [--domain 127.0.0.1] [--manifest FILE] [--seed N]
//                  [--contacts N] [--calls N] [--rooms N] [--messages N] [--large-room N]
//   talvio_dataset --set ... --book-kind local --profile HOME [...]
//
// - The address book: one vCard file per contact in FOLDER (a radicale collection folder, e.g.
//   STORAGE/collection-root/user/contacts), each in the form radicale serves it (its vCard writer's order of
//   properties, folding and escapes, a picture's data URI as `data:image/png\;base64\,...`), so that the server
//   serves the files' bytes as they are and their ETags are the SHA-256 of those bytes.
// - The program's profile under HOME: the SIP core's database (HOME/.local/share/BrevanePBX/talvio.db) holding a
//   local friend list and the CardDAV list of URL as a synchronisation leaves them (each card's friend, its href and
//   ETag), the call history and the conversations of the identity; and HOME/.config/BrevanePBX/talviorc with the
//   book's credentials (user "user", password "secret", realm "contacts", as tests/common/RadicaleServer.hpp makes
//   the server). The caller appends its own sections (the account, the SIP ports) to that file.
// - With --book-kind local, the contacts are in the program's own local book instead (its list "app_friends", as a
//   user who imported a vCard file has them): no CardDAV list, no card on a server (--book and --book-url are not
//   needed), no book credentials.
// - The manifest (--manifest): one line per contact, tab-separated: uid, script, full name, SIP address, numbers
//   (comma-separated), 1 when the card has a picture.
//
// The sets: empty (the book, no contact); medium: 1,000 contacts, 2,000 calls, 50 conversations of 200 messages;
// large: 10,000 contacts, 20,000 calls, one conversation of 20,000 messages and 500 of 40. Half of the calls are
// from or to numbers that no contact has; names are in Latin with diacritics, Cyrillic, Greek, Arabic, Hebrew,
// Devanagari, Chinese, Japanese and Korean; each card has 1-3 numbers and a SIP address, one card in eight a picture.
#include "talvio/talvio.hh"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace talvio;
namespace fs = std::filesystem;

namespace {

struct Script {
    const char *name;
    bool familyFirst; // the family name written first, without a space (Chinese, Japanese, Korean)
    std::vector<const char *> given, family;
};

// 16 given and 16 family names of each script: every contact's name is unique (a second given name past 256).
const std::vector<Script> &scripts() {
    static const std::vector<Script> all = {
            {"latin",
             false,
             {"Václav", "Łucja", "Zoë", "Jürgen", "Åsa", "Ignacio", "Françoise", "Ömer", "Şerban", "Dagný", "Ľubomír",
              "Grzegorz", "Inês", "Søren", "Mirela", "Émile"},
             {"Çelik", "Łęcki", "Yılmaz", "Müller", "Nováková", "Ødegård", "Šimůnek", "Peña", "Lefèvre",
              "Ármannsdóttir", "Dvořák", "Żukowski", "Ćosić", "Großmann", "Ångström", "Éluard"}},
            {"cyrillic",
             false,
             {"Людмила", "Иван", "Ольга", "Дмитрий", "Татьяна", "Сергей", "Наталья", "Алексей", "Юлия", "Николай",
              "Екатерина", "Михаил", "Ирина", "Владимир", "Светлана", "Андрей"},
             {"Зайцева", "Петров", "Смирнова", "Кузнецов", "Попова", "Васильев", "Соколова", "Михайлов", "Новикова",
              "Фёдоров", "Морозова", "Волков", "Алексеева", "Лебедев", "Семёнова", "Егоров"}},
            {"greek",
             false,
             {"Γιώργος", "Μαρία", "Νίκος", "Ελένη", "Δημήτρης", "Αικατερίνη", "Κώστας", "Σοφία", "Γιάννης", "Αναστασία",
              "Παναγιώτης", "Ευαγγελία", "Χρήστος", "Ιωάννα", "Βασίλης", "Δέσποινα"},
             {"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου", "Καραγιάννης", "Βασιλείου", "Αθανασίου", "Μαυρίδης",
              "Ζαχαρίου", "Σταματίου", "Χατζής", "Λαμπράκης", "Ψαρράς", "Ξενάκης", "Θεοδώρου", "Φωτίου"}},
            {"arabic",
             false,
             {"محمد", "فاطمة", "أحمد", "عائشة", "علي", "مريم", "يوسف", "خديجة", "عمر", "ليلى", "حسن", "زينب", "خالد",
              "نور", "إبراهيم", "سارة"},
             {"العلي", "حداد", "الخطيب", "منصور", "سليمان", "النجار", "عبدالله", "الحسيني", "قاسم", "الشامي", "يونس",
              "البزاز", "ناصر", "الراشد", "عيسى", "حمدان"}},
            {"hebrew",
             false,
             {"אברהם", "שרה", "יצחק", "רבקה", "יעקב", "רחל", "דוד", "מרים", "משה", "לאה", "יוסף", "חנה", "דניאל",
              "נועה", "אריאל", "תמר"},
             {"כהן", "לוי", "מזרחי", "פרץ", "ביטון", "דהן", "אברהמי", "פרידמן", "שפירא", "גולדברג", "אזולאי", "מלכה",
              "חדד", "גבאי", "קליין", "רוזן"}},
            {"devanagari",
             false,
             {"अमित", "प्रिया", "राहुल", "सुनीता", "विकास", "अनीता", "संजय", "कविता", "राजेश", "पूजा", "अजय", "नेहा", "सुरेश",
              "दीपिका", "मनोज", "श्वेता"},
             {"शर्मा", "वर्मा", "गुप्ता", "सिंह", "कुमार", "पटेल", "जोशी", "मिश्रा", "अग्रवाल", "चौहान", "यादव", "त्रिपाठी",
              "पाण्डेय", "श्रीवास्तव", "मेहता", "रेड्डी"}},
            {"chinese",
             true,
             {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "明辉", "婷"},
             {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "欧阳"}},
            {"japanese",
             true,
             {"翔太", "さくら", "大輔", "陽子", "健一", "ゆうき", "美咲", "拓也", "恵美", "直樹", "あおい", "誠",
              "由美", "和也", "ひなた", "花子"},
             {"佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "山本", "中村", "小林", "加藤", "吉田", "山田", "佐々木",
              "山口", "松本", "井上"}},
            {"korean",
             true,
             {"민준", "서연", "도윤", "지우", "하준", "서윤", "은우", "하은", "시우", "지민", "주원", "수아", "예준",
              "지아", "건우", "채원"},
             {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황"}},
    };
    return all;
}

const char *const Texts[] = {
        "Are you free for a call at three?",
        "Sure, I'll call you back in ten minutes.",
        "Привет! Созвонимся завтра утром?",
        "Καλημέρα, τι ώρα είναι η συνάντηση;",
        "مرحبا، هل أنت متاح بعد الظهر؟",
        "שלום, אפשר לדבר מחר?",
        "नमस्ते, कल दस बजे मिलते हैं।",
        "你好，明天下午开会吗？",
        "こんにちは、明日の会議は何時からですか？",
        "안녕하세요, 내일 통화할 수 있을까요?",
        "The offer is attached to the ticket; the customer wants an answer before Friday, and the second line "
        "is still waiting for the new numbers from the carrier. Can you have a look before the meeting?",
        "Ok 👍",
};

struct Contact {
    std::string uid, script, fullName, family, given, sip, card;
    std::vector<std::string> numbers; // as written in the card
    std::vector<std::string> dialled; // the same numbers as a SIP user part
    bool picture = false;
};

// --- the card as radicale serves it -----------------------------------------------------------------------------

size_t utf8Length(const std::string &text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A content line folded as radicale's vCard writer folds it: a line of fewer than 75 characters as it is, a longer one
// broken before the character that would pass 75 octets, each continuation starting with a space.
void foldLine(std::string &out, const std::string &line) {
    if (utf8Length(line) < 75) {
        out += line + "\r\n";
        return;
    }
    size_t counter = 0;
    for (size_t i = 0; i < line.size();) {
        size_t size = 1;
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0)
            size = 4;
        else if (c >= 0xE0)
            size = 3;
        else if (c >= 0xC0)
            size = 2;
        if (counter + size > 75) {
            out += "\r\n ";
            counter = 1;
        }
        out.append(line, i, size);
        counter += size;
        i += size;
    }
    out += "\r\n";
}

uint32_t crc32(const unsigned char *data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A 48x48 PNG of one colour with a lighter disc (the deflate stream stored, not compressed).
std::string picturePng(uint32_t seed) {
    const int size = 48;
    const unsigned char r = 40 + seed % 180, g = 40 + (seed / 7) % 180, b = 40 + (seed / 49) % 180;
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw += '\0';
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2;
            const bool disc = dx * dx + dy * dy < 14 * 14;
            raw += static_cast<char>(disc ? 255 - r / 2 : r);
            raw += static_cast<char>(disc ? 255 - g / 2 : g);
            raw += static_cast<char>(disc ? 255 - b / 2 : b);
        }
    }
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size();) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
    }
    uint32_t a = 1, b2 = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b2 = (b2 + a) % 65521;
    }
    const uint32_t adler = (b2 << 16) | a;
    for (int s = 24; s >= 0; s -= 8)
        z += static_cast<char>((adler >> s) & 0xFF);
    auto be32 = [](uint32_t v) {
        std::string o;
        for (int s = 24; s >= 0; s -= 8)
            o += static_cast<char>((v >> s) & 0xFF);
        return o;
    };
    auto chunk = [&](const char *type, const std::string &data) {
        std::string body = std::string(type, 4) + data;
        return be32(static_cast<uint32_t>(data.size())) + body +
               be32(crc32(reinterpret_cast<const unsigned char *>(body.data()), body.size()));
    };
    std::string header = be32(size) + be32(size) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}

std::string base64(const std::string &bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n =
            EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                            reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string etagOf(const std::string &text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    std::string out = "\"";
    static const char hex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out + "\"";
}

// The card as a vCard 4.0 client writes it and radicale keeps and serves it: VERSION and UID first, then the
// properties by name (FN, IMPP, N, PHOTO, TEL), lines folded but the picture's, a picture's data URI with the text
// escapes of ';' and ','.
std::string cardOf(const Contact &c, uint32_t seed) {
    std::string out;
    foldLine(out, "BEGIN:VCARD");
    foldLine(out, "VERSION:4.0");
    foldLine(out, "UID:" + c.uid);
    foldLine(out, "FN:" + c.fullName);
    foldLine(out, "IMPP:" + c.sip);
    foldLine(out, "N:" + c.family + ";" + c.given + ";;;");
    // The server's writer folds no PHOTO line.
    if (c.picture) out += "PHOTO:data:image/png\\;base64\\," + base64(picturePng(seed)) + "\r\n";
    static const char *const types[] = {"cell", "work", "home"};
    for (size_t i = 0; i < c.numbers.size(); ++i)
        foldLine(out, std::string("TEL;TYPE=") + types[i % 3] + ":" + c.numbers[i]);
    foldLine(out, "END:VCARD");
    return out;
}

// --- the sets --------------------------------------------------------------------------------------------------

struct Sizes {
    int contacts = 0, calls = 0, rooms = 0, messages = 0, largeRoom = 0;
};

bool sizesOf(const std::string &set, Sizes &out) {
    if (set == "empty")
        out = {};
    else if (set == "medium")
        out = {1000, 2000, 50, 200, 0};
    else if (set == "large")
        out = {10000, 20000, 500, 40, 20000};
    else
        return false;
    return true;
}

std::vector<Contact> makeContacts(int count, const std::string &domain, std::mt19937 &random) {
    std::vector<Contact> out;
    out.reserve(static_cast<size_t>(count));
    const auto &all = scripts();
    for (int i = 0; i < count; ++i) {
        const Script &s = all[static_cast<size_t>(i) % all.size()];
        const size_t k = static_cast<size_t>(i) / all.size(), nGiven = s.given.size(), nFamily = s.family.size();
        Contact c;
        char uid[32];
        std::snprintf(uid, sizeof uid, "bench-%05d", i);
        c.uid = uid;
        c.script = s.name;
        c.given = s.given[k % nGiven];
        c.family = s.family[(k / nGiven) % nFamily];
        if (k >= nGiven * nFamily)
            c.given += std::string(s.familyFirst ? "" : " ") + s.given[(k / (nGiven * nFamily) + k) % nGiven];
        c.fullName = s.familyFirst ? c.family + c.given : c.given + " " + c.family;
        char user[48];
        std::snprintf(user, sizeof user, "contact.%05d", i);
        c.sip = std::string("sip:") + user + "@" + domain;
        const int numbers = 1 + static_cast<int>(random() % 3);
        for (int n = 0; n < numbers; ++n) {
            // Numbers of contacts start with +33 6, +49 151 or +420 6; no number of the unknown callers does.
            char pretty[40], digits[32];
            const unsigned serial = static_cast<unsigned>(i * 3 + n);
            switch (n) {
                case 0:
                    std::snprintf(pretty, sizeof pretty, "+33 6 %02u %02u %02u %02u", serial / 1000000 % 100,
                                  serial / 10000 % 100, serial / 100 % 100, serial % 100);
                    std::snprintf(digits, sizeof digits, "+336%08u", serial);
                    break;
                case 1:
                    std::snprintf(pretty, sizeof pretty, "+49 151 %08u", serial);
                    std::snprintf(digits, sizeof digits, "+49151%08u", serial);
                    break;
                default:
                    std::snprintf(pretty, sizeof pretty, "+420 6%02u %03u %03u", serial / 1000000 % 100,
                                  serial / 1000 % 1000, serial % 1000);
                    std::snprintf(digits, sizeof digits, "+4206%08u", serial);
                    break;
            }
            c.numbers.push_back(pretty);
            c.dialled.push_back(digits);
        }
        c.picture = i % 8 == 3;
        c.card = cardOf(c, static_cast<uint32_t>(i * 2654435761u));
        out.push_back(std::move(c));
    }
    return out;
}

bool exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    std::fprintf(stderr, "talvio_dataset: %s\n", error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return false;
}

class Insert {
public:
    Insert(sqlite3 *db, const char *sql) : mDb(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "talvio_dataset: %s\n", sqlite3_errmsg(db));
    }
    ~Insert() { sqlite3_finalize(mStmt); }
    Insert &text(int i, const std::string &value) {
        sqlite3_bind_text(mStmt, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &blob(int i, const std::string &value) {
        sqlite3_bind_blob(mStmt, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &integer(int i, long long value) {
        sqlite3_bind_int64(mStmt, i, value);
        return *this;
    }
    Insert &real(int i, double value) {
        sqlite3_bind_double(mStmt, i, value);
        return *this;
    }
    // The new row's id, 0 on failure.
    long long run() {
        const bool ok = mStmt && sqlite3_step(mStmt) == SQLITE_DONE;
        if (!ok) std::fprintf(stderr, "talvio_dataset: %s\n", sqlite3_errmsg(mDb));
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
        return ok ? sqlite3_last_insert_rowid(mDb) : 0;
    }

private:
    sqlite3 *mDb;
    sqlite3_stmt *mStmt = nullptr;
};

std::string addressText(const std::string &uri, const std::string &displayName) {
    auto address = Factory::get()->createAddress(uri);
    if (!address) return uri;
    if (!displayName.empty()) address->setDisplayName(displayName);
    return address->asString();
}

std::string percentEncoded(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr("-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: talvio_dataset --set empty|medium|large --profile HOME --book FOLDER --book-url URL "
                         "[--identity URI] [--domain HOST] [--manifest FILE] [--seed N] [--contacts N] [--calls N] "
                         "[--rooms N] [--messages N] [--large-room N]\n"
                         "       talvio_dataset --set empty|medium|large --book-kind local --profile HOME [...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string set, profile, book, bookUrl, identity = "sip:bench@127.0.0.1", domain = "127.0.0.1", manifest,
                                             bookKind = "carddav";
    unsigned seed = 86;
    Sizes sizes;
    bool sized = false;
    std::vector<std::pair<const char *, int *>> counts = {{"--contacts", &sizes.contacts},
                                                          {"--calls", &sizes.calls},
                                                          {"--rooms", &sizes.rooms},
                                                          {"--messages", &sizes.messages},
                                                          {"--large-room", &sizes.largeRoom}};
    std::vector<std::pair<const char *, int>> overrides;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--set") {
            set = value;
            sized = sizesOf(set, sizes);
            if (!sized) return usage();
        } else if (arg == "--profile")
            profile = value;
        else if (arg == "--book")
            book = value;
        else if (arg == "--book-url")
            bookUrl = value;
        else if (arg == "--book-kind")
            bookKind = value;
        else if (arg == "--identity")
            identity = value;
        else if (arg == "--domain")
            domain = value;
        else if (arg == "--manifest")
            manifest = value;
        else if (arg == "--seed")
            seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        else {
            bool known = false;
            for (const auto &[name, target] : counts)
                if (arg == name) {
                    overrides.emplace_back(name, std::atoi(value.c_str()));
                    known = true;
                }
            if (!known) return usage();
        }
    }
    const bool local = bookKind == "local";
    if (!local && bookKind != "carddav") return usage();
    if (!sized || profile.empty() || (!local && (book.empty() || bookUrl.empty()))) return usage();
    for (const auto &[name, value] : overrides)
        for (const auto &[known, target] : counts)
            if (!std::strcmp(name, known)) *target = std::max(0, value);
    if (!local && bookUrl.back() != '/') bookUrl += '/';

    const auto started = std::chrono::steady_clock::now();
    LoggingService::get()->setLogLevelMask(static_cast<unsigned>(LogLevel::Error) |
                                           static_cast<unsigned>(LogLevel::Fatal));
    std::mt19937 random(seed);
    const fs::path data = fs::path(profile) / ".local/share/BrevanePBX",
                   config = fs::path(profile) / ".config/BrevanePBX";
    std::error_code ec;
    fs::create_directories(data, ec);
    fs::create_directories(config, ec);
    if (!local) fs::create_directories(book, ec);
    fs::permissions(data, fs::perms::owner_all, ec);
    const std::string database = (data / "talvio.db").string();
    if (fs::exists(database)) {
        std::fprintf(stderr, "talvio_dataset: %s exists already: give a new profile\n", database.c_str());
        return 1;
    }

    // The address book (on the server, unless the contacts are in the local book).
    const auto contacts = makeContacts(sizes.contacts, domain, random);
    if (!local && !fs::exists(fs::path(book) / ".Radicale.props"))
        std::ofstream(fs::path(book) / ".Radicale.props") << "{\"tag\": \"VADDRESSBOOK\"}";
    for (const auto &c : local ? std::vector<Contact>() : contacts) {
        std::ofstream file(fs::path(book) / (c.uid + ".vcf"), std::ios::binary);
        file << c.card;
        if (!file) {
            std::fprintf(stderr, "talvio_dataset: cannot write the card %s in %s\n", c.uid.c_str(), book.c_str());
            return 1;
        }
    }
    if (!manifest.empty()) {
        std::ofstream out(manifest, std::ios::binary);
        for (const auto &c : contacts) {
            out << c.uid << '\t' << c.script << '\t' << c.fullName << '\t' << c.sip << '\t';
            for (size_t i = 0; i < c.numbers.size(); ++i)
                out << (i ? "," : "") << c.numbers[i];
            out << '\t' << (c.picture ? 1 : 0) << '\n';
        }
    }

    // The SIP core makes its tables at its first start, as the program's first start does; the rows are written
    // while it is stopped.
    {
        Factory::get()->setDataDir(data.string());
        const std::string rc = (fs::path(profile) / "dataset-rc").string();
        std::ofstream(rc) << "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n[storage]\nuri=" << database
                          << "\n";
        auto core = Factory::get()->createCore(rc, "", nullptr);
        if (!core || core->start() != 0) {
            std::fprintf(stderr, "talvio_dataset: the SIP core did not start on %s\n", database.c_str());
            return 1;
        }
        core->stop();
        fs::remove(rc, ec);
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) return 1;
    bool ok = exec(db, "BEGIN");
    // Friend lists: the SIP core's default one, then the address book as its synchronisation left it, or the
    // program's local book (the list the program makes for the contacts the user saves) that holds the contacts.
    Insert list(db, "INSERT INTO friend_lists(name, uri, type, subscriptions) VALUES (?1, ?2, ?3, 1)");
    ok = ok && list.text(1, "default").text(2, "").integer(3, static_cast<int>(FriendList::Type::Default)).run();
    const long long bookId = local ? list.text(1, "app_friends")
                                             .text(2, "")
                                             .integer(3, static_cast<int>(FriendList::Type::Default))
                                             .run()
                                   : list.text(1, "Company directory")
                                             .text(2, bookUrl)
                                             .integer(3, static_cast<int>(FriendList::Type::CardDAV))
                                             .run();
    ok = ok && bookId;
    {
        Insert addFriend(db, "INSERT INTO friends(list_id, vcard, ref_key, starred) VALUES (?1, ?2, '', 0)");
        Insert addState(db,
                        "INSERT INTO carddav_cards(list_id, friend_id, href, etag, dirty) VALUES (?1, ?2, ?3, ?4, 0)");
        for (const auto &c : contacts) {
            if (!ok) break;
            auto vcard = Vcard::parse(c.card);
            if (!vcard) {
                std::fprintf(stderr, "talvio_dataset: the SIP core cannot read the card %s\n", c.uid.c_str());
                ok = false;
                break;
            }
            const long long id = addFriend.integer(1, bookId).text(2, vcard->asVcard4String()).run();
            ok = id && (local || addState.integer(1, bookId)
                                         .integer(2, id)
                                         .text(3, bookUrl + c.uid + ".vcf")
                                         .text(4, etagOf(c.card))
                                         .run());
        }
    }

    // The call history: the newest first in time, spread over the last two years; half with a contact (by its SIP
    // address, or one of its numbers as a caller's number), half with numbers of nobody in the book.
    const long long now = static_cast<long long>(std::time(nullptr));
    {
        Insert call(db, "INSERT INTO call_logs(call_id, direction, status, from_addr, to_addr, start_date, duration, "
                        "quality, error_info, was_conference) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '', 0)");
        const std::string local = addressText(identity, "");
        const long long span = 2LL * 365 * 86400;
        for (int i = 0; ok && i < sizes.calls; ++i) {
            std::string remote;
            if (i % 2 == 0 && !contacts.empty()) {
                const Contact &c = contacts[random() % contacts.size()];
                if (random() % 3 == 0)
                    remote = addressText("sip:" + c.dialled[random() % c.dialled.size()] + "@" + domain, "");
                else
                    remote = addressText(c.sip, random() % 2 ? c.fullName : "");
            } else {
                char number[32];
                std::snprintf(number, sizeof number, "+1555%07u", static_cast<unsigned>(random() % 10000000));
                remote = addressText("sip:" + std::string(number) + "@" + domain, "");
            }
            const bool incoming = random() % 100 < 55;
            const unsigned roll = random() % 100;
            // Call::Status: 0 success, 1 aborted, 2 missed, 3 declined.
            const int status = incoming ? (roll < 70 ? 0 : roll < 90 ? 2 : 3) : (roll < 80 ? 0 : roll < 95 ? 1 : 3);
            const long long start = now - span + span * (sizes.calls - i) / (sizes.calls + 1) - 600 + random() % 600;
            char callId[40];
            std::snprintf(callId, sizeof callId, "%08x%08x@bench", static_cast<unsigned>(random()),
                          static_cast<unsigned>(i));
            ok = call.text(1, callId)
                         .integer(2, incoming ? 1 : 0)
                         .integer(3, status)
                         .text(4, incoming ? remote : local)
                         .text(5, incoming ? local : remote)
                         .integer(6, start)
                         .integer(7, status == 0 ? 5 + random() % 1800 : 0)
                         .real(8, status == 0 ? 4.2 + (random() % 7) / 10.0 : -1.0)
                         .run();
        }
    }

    // The conversations, each with a contact: the large one first, then the others; two messages a minute, every one
    // read but the last two of each.
    {
        Insert room(db, "INSERT INTO chat_room(local_address, peer_address, subject, creation_time, last_update_time, "
                        "muted, ephemeral, ephemeral_lifetime, ephemeral_not_read, backend, is_group, state, me_admin) "
                        "VALUES (?1, ?2, '', ?3, ?4, 0, 0, 86400, 0, 1, 0, 3, 0)");
        Insert message(db, "INSERT INTO chat_message(room_id, message_id, outgoing, state, time, is_read, appdata, "
                           "event_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, '', 5)");
        Insert content(db, "INSERT INTO chat_content(message_row, position, type, subtype, parameters, body, name, "
                           "size, file_path, file_transfer, file_duration) VALUES (?1, 0, 'text', 'plain', "
                           "'charset=UTF-8', ?2, '', 0, '', 0, 0)");
        auto localUri = Factory::get()->createAddress(identity);
        const std::string local = localUri ? localUri->asStringUriOnly() : identity;
        std::vector<int> lengths;
        if (sizes.largeRoom > 0) lengths.push_back(sizes.largeRoom);
        for (int r = 0; r < sizes.rooms; ++r)
            lengths.push_back(sizes.messages);
        for (size_t r = 0; ok && r < lengths.size() && !contacts.empty(); ++r) {
            const Contact &peer = contacts[(r * 7) % contacts.size()];
            auto peerUri = Factory::get()->createAddress(peer.sip);
            const int count = lengths[r];
            const long long first = now - 30LL * 86400 - count * 30LL - static_cast<long long>(r) * 3600;
            const long long roomId = room.text(1, local)
                                             .text(2, peerUri ? peerUri->asStringUriOnly() : peer.sip)
                                             .integer(3, first)
                                             .integer(4, first + count * 30LL)
                                             .run();
            ok = roomId != 0;
            for (int m = 0; ok && m < count; ++m) {
                const bool outgoing = random() % 2;
                char id[48];
                std::snprintf(id, sizeof id, "bench%04zu%06d%08x", r, m, static_cast<unsigned>(random()));
                // ChatMessage::State: 7 displayed (an outgoing message read), 2 delivered (an incoming one).
                const long long row = message.integer(1, roomId)
                                              .text(2, id)
                                              .integer(3, outgoing ? 1 : 0)
                                              .integer(4, outgoing ? 7 : 2)
                                              .integer(5, first + m * 30LL)
                                              .integer(6, outgoing || m < count - 2 ? 1 : 0)
                                              .run();
                std::string text = Texts[random() % (sizeof Texts / sizeof *Texts)];
                if (m % 97 == 0) text += " (" + std::to_string(m) + ")";
                ok = row && content.integer(1, row).blob(2, text).run();
            }
        }
    }
    ok = ok && exec(db, "COMMIT") && exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    if (!ok) return 1;

    // The book's credentials as the program's settings keep them: the password (a realm named), and which
    // credentials are the book's own. A local book has none; the caller still adds its account to the file.
    if (local) {
        std::ofstream rc(config / "talviorc", std::ios::app);
        if (!rc) return 1;
        fs::permissions(config / "talviorc", fs::perms::owner_read | fs::perms::owner_write, ec);
    } else {
        std::ofstream rc(config / "talviorc", std::ios::app);
        const std::string host = "127.0.0.1";
        rc << "[auth_info_0]\nusername=user\nrealm=contacts\ndomain=" << host << "\npasswd=secret\n"
           << "[carddav_credentials]\n"
           << percentEncoded(bookUrl) << "=user contacts " << host << "\n";
        if (!rc) return 1;
        fs::permissions(config / "talviorc", fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int pictures = 0;
    for (const auto &c : contacts)
        pictures += c.picture;
    std::printf("%s: %d contacts (%d with a picture, %s), %d calls, %d conversations (%d messages) in %.1f s\n",
                set.c_str(), sizes.contacts, pictures, local ? "local book" : "CardDAV book", sizes.calls,
                sizes.rooms + (sizes.largeRoom > 0), sizes.rooms * sizes.messages + sizes.largeRoom, seconds);
    return 0;
}
