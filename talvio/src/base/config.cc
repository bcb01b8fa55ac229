/*
 * Keeps settings as section, key and value text in two layers: a user layer that can change and a
 * factory layer read at construction. Lookups try the user layer first and fall back to the
 * factory one, except for entries the factory marks read-only. The typed getters and setters
 * convert from and to that text, and the XML loaders go through applyXml(). Changes stay in memory
 * until sync() writes the user layer to its file. mMutex guards both layers, and methods whose
 * names end in Locked expect the caller to hold it.
 */
#include "talvio/config.hh"
#include "base/file_replace.hh"
#include "base/text.hh"
#include "base/xml_config.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <sstream>

namespace talvio {

namespace {

// Returns false only when the file cannot be opened, and then leaves out untouched. An empty file
// gives true and an empty string.
bool readWholeFile(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Text other than the three words counts by its leading number, so "1" and "2" are true while "0",
// "off" and an empty text are false.
bool truthy(const std::string &v) {
    const std::string t = trimmed(v, " \t\r");
    if (t.empty()) return false;
    if (t == "true" || t == "yes" || t == "on") return true;
    char *end = nullptr;
    const long n = std::strtol(t.c_str(), &end, 10);
    return end != t.c_str() && n != 0;
}

// The name must come back unchanged from its "[name]" line: a closing bracket would end the header
// early, a line break would split it, and parse() trims outer blanks.
bool validSection(const std::string &s) {
    return !s.empty() && s.find_first_of("[]\r\n") == std::string::npos && trimmed(s, " \t\r") == s;
}

// parse() ends a key at the first '=' and takes a line starting with '[', '#' or ';' for a header
// or a comment, so such keys could not be read back. k[0] is reached only after the empty test.
bool validKey(const std::string &k) {
    return !k.empty() && k.find_first_of("=\r\n") == std::string::npos && k[0] != '[' && k[0] != '#' && k[0] != ';' &&
           trimmed(k, " \t\r") == k;
}

// An empty value is allowed, and so is one holding '=', since parse() splits a line at the first
// '=' only.
bool validValue(const std::string &v) {
    return v.find_first_of("\r\n") == std::string::npos && trimmed(v, " \t\r") == v;
}
} // namespace

namespace {
// A section of fewer entries is searched in order, without the cost of an index.
constexpr size_t IndexedFrom = 16;
} // namespace

// Returns a pointer into entries, to be used before the section changes again.
const std::string *Config::Section::find(const std::string &key) const {
    // An empty index means a short section that is scanned whole; once the index exists it covers
    // every entry.
    if (index.empty()) {
        for (const auto &e : entries)
            if (e.key == key) return &e.value;
        return nullptr;
    }
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second].value;
}

// An existing key keeps its place in the section and a new one goes to the end, so keys stay
// unique and the file keeps its order.
void Config::Section::set(const std::string &key, const std::string &value) {
    if (index.empty()) {
        for (auto &e : entries)
            if (e.key == key) {
                e.value = value;
                return;
            }
        entries.push_back({key, value});
        // The 16th entry builds the index for all entries so far; later calls take the indexed
        // branch below.
        if (entries.size() >= IndexedFrom)
            for (size_t i = 0; i < entries.size(); ++i)
                index.emplace(entries[i].key, i);
        return;
    }
    // emplace() changes nothing when the key exists, so one lookup serves both cases. The position
    // given is the one the new entry will get: with 16 entries stored, it is 16.
    const auto [it, added] = index.emplace(key, entries.size());
    if (added)
        entries.push_back({key, value});
    else
        entries[it->second].value = value;
}

void Config::Section::erase(const std::string &key) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.key == key; });
    if (found == entries.end()) return;
    entries.erase(found);
    // Erasing moves the later entries down, so their stored positions no longer hold and the index
    // is rebuilt. Going from 16 entries to 15 leaves it empty, and find() scans again.
    index.clear();
    if (entries.size() >= IndexedFrom)
        for (size_t i = 0; i < entries.size(); ++i)
            index.emplace(entries[i].key, i);
}

const Config::Section *Config::Layer::find(const std::string &name) const {
    const auto it = index.find(name);
    return it == index.end() ? nullptr : &sections[it->second];
}

// Finds the section or creates it empty. The reference must not be kept across the adding or
// erasing of another section.
Config::Section &Config::Layer::obtain(const std::string &name) {
    const auto [it, added] = index.emplace(name, sections.size());
    if (added) sections.push_back({name, {}, {}});
    return sections[it->second];
}

void Config::Layer::erase(const std::string &name) {
    const auto it = index.find(name);
    if (it == index.end()) return;
    sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Sections behind the erased one moved down by one, so the positions are computed anew.
    index.clear();
    for (size_t i = 0; i < sections.size(); ++i)
        index.emplace(sections[i].name, i);
}

// A user file that cannot be read simply leaves the user layer empty, while an unreadable factory
// file is logged. An empty path skips its layer.
Config::Config(const std::string &path, const std::string &factoryPath) : mPath(path), mFactoryPath(factoryPath) {
    // What a sync that never reached its end left beside the file.
    if (!mPath.empty()) files::removeLeftovers(mPath);
    std::string text;
    if (!mPath.empty() && readWholeFile(mPath, text)) {
        parse(text, mUser);
        // Set for an empty file too: it tells that the file could be read, not that it held
        // settings.
        mFileRead = true;
    }
    if (!mFactoryPath.empty()) {
        if (readWholeFile(mFactoryPath, text))
            parse(text, mFactory);
        else
            log::warning("Config: cannot read factory file " + mFactoryPath);
    }
}

// Adds the entries of the text to the layer. Repeated sections merge, a repeated key takes the
// last value, and a line that fits no form is skipped without failing the rest.
void Config::parse(const std::string &text, Layer &layer) {
    std::istringstream in(text);
    std::string line;
    Section *current = nullptr; // valid until the next header adds a section
    while (std::getline(in, line)) {
        const std::string t = trimmed(line, " \t\r");
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            if (close == std::string::npos) {
                current = nullptr; // malformed header: ignore its lines rather than mixing them into another section
                continue;
            }
            // For "[ sip ] x" close is 6, the five characters between the brackets are " sip " and
            // the name is "sip"; text after the bracket is ignored.
            const std::string name = trimmed(t.substr(1, close - 1), " \t\r");
            if (name.empty()) {
                current = nullptr;
                continue;
            }
            current = &layer.obtain(name);
            continue;
        }
        // An entry above the first header or below a malformed one belongs to no section and is
        // dropped.
        if (!current) continue;
        // Only the first '=' separates: "url=a=b" gives the key "url" and the value "a=b".
        const auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(t.substr(0, eq), " \t\r");
        const std::string value = trimmed(t.substr(eq + 1), " \t\r");
        if (key.empty()) continue;
        current->set(key, value);
    }
}

const std::string *Config::find(const Layer &layer, const std::string &section, const std::string &key) {
    const Section *s = layer.find(section);
    return s ? s->find(key) : nullptr;
}

// Only the factory layer is asked, so the user file can neither lock nor unlock an entry. With
// "mtu/readonly=1" in the factory section [net], the key mtu of net is read-only.
bool Config::readOnlyLocked(const std::string &section, const std::string &key) const {
    const std::string *flag = find(mFactory, section, key + "/readonly");
    return flag && truthy(*flag);
}

// A user value for a read-only entry is ignored even when the user file holds one. The pointer
// leads into a layer, so it must be used before mMutex is released.
const std::string *Config::lookupLocked(const std::string &section, const std::string &key) const {
    if (!readOnlyLocked(section, key))
        if (const std::string *v = find(mUser, section, key)) return v;
    return find(mFactory, section, key);
}

std::string Config::getString(const std::string &section, const std::string &key,
                              const std::string &defaultValue) const {
    std::lock_guard lock(mMutex);
    const std::string *v = lookupLocked(section, key);
    return v ? *v : defaultValue;
}

int Config::getInt(const std::string &section, const std::string &key, int defaultValue) const {
    const int64_t value = getInt64(section, key, defaultValue);
    // The default is itself an int, so when getInt64() falls back to it this test passes; only a
    // stored number can be out of range.
    if (value < INT_MIN || value > INT_MAX) {
        log::warning("Config: [" + section + "] " + key + " is out of range, " + std::to_string(defaultValue) +
                     " is used");
        return defaultValue;
    }
    return static_cast<int>(value);
}

// A missing or empty entry, text that is no number and a number too large for 64 bits all give the
// default. Text behind the number is ignored: "20 ms" gives 20.
int64_t Config::getInt64(const std::string &section, const std::string &key, int64_t defaultValue) const {
    const std::string v = getString(section, key, std::string());
    if (v.empty()) return defaultValue;
    char *end = nullptr;
    // strtoll() sets errno on overflow but does not clear it on success, so an older ERANGE would
    // make a good number look too large.
    errno = 0;
    // The base is chosen here so that "010" means ten and not octal eight, while "0x1F" is still
    // read as 31.
    const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
    const long long n = std::strtoll(v.c_str(), &end, hex ? 16 : 10);
    if (end == v.c_str() || errno == ERANGE) return defaultValue;
    return n;
}

bool Config::getBool(const std::string &section, const std::string &key, bool defaultValue) const {
    const std::string v = getString(section, key, std::string());
    if (v.empty()) return defaultValue;
    if (v == "true" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "no" || v == "off") return false;
    // The "1" and "0" written by setBool() are read here. Text that is no number comes back as the
    // default, passed along as 1 or 0.
    return getInt64(section, key, defaultValue ? 1 : 0) != 0;
}

float Config::getFloat(const std::string &section, const std::string &key, float defaultValue) const {
    const std::string v = getString(section, key, std::string());
    if (v.empty()) return defaultValue;
    std::istringstream in(v);
    // The classic locale fixes '.' as the decimal point, as in setFloat(), whatever the global
    // locale is.
    in.imbue(std::locale::classic());
    float f = 0;
    if (!(in >> f)) return defaultValue;
    return f;
}

std::list<std::string> Config::getStringList(const std::string &section, const std::string &key,
                                             const std::list<std::string> &defaultValue) const {
    std::lock_guard lock(mMutex);
    const std::string *v = lookupLocked(section, key);
    // Only a missing entry gives the default: one with an empty value gives an empty list. Blank
    // items are dropped, so "a, ,b" gives "a" and "b".
    if (!v) return defaultValue;
    std::list<std::string> out;
    std::string item;
    std::istringstream in(*v);
    while (std::getline(in, item, ','))
        if (!trimmed(item, " \t\r").empty()) out.push_back(trimmed(item, " \t\r"));
    return out;
}

bool Config::setString(const std::string &section, const std::string &key, const std::string &value) {
    // The file format has no escapes, so text that would read back differently is refused before
    // it gets into the layer; a line break in a value would start a new line of the file.
    if (!validSection(section) || !validKey(key) || !validValue(value)) {
        log::warning("Config: refused to store [" + section + "] " + key + ": text cannot be stored in the file");
        return false;
    }
    std::lock_guard lock(mMutex);
    // Without this test the value would be stored and reported as set, yet lookupLocked() would
    // never return it.
    if (readOnlyLocked(section, key)) {
        log::warning("Config: [" + section + "] " + key + " is read-only");
        return false;
    }
    setLocked(section, key, value);
    return true;
}

bool Config::setInt(const std::string &section, const std::string &key, int value) {
    return setString(section, key, std::to_string(value));
}

bool Config::setInt64(const std::string &section, const std::string &key, int64_t value) {
    return setString(section, key, std::to_string(value));
}

bool Config::setBool(const std::string &section, const std::string &key, bool value) {
    return setString(section, key, value ? "1" : "0");
}

bool Config::setFloat(const std::string &section, const std::string &key, float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The stream keeps six significant digits by default: 0.12345678 is stored as 0.123457.
    out << value;
    return setString(section, key, out.str());
}

bool Config::setStringList(const std::string &section, const std::string &key, const std::list<std::string> &value) {
    std::string joined;
    for (const auto &item : value) {
        // The separator cannot be escaped, so an item "a,b" would come back as two.
        if (item.find(',') != std::string::npos) {
            log::warning("Config: refused list item containing ','");
            return false;
        }
        if (!joined.empty()) joined += ',';
        joined += item;
    }
    return setString(section, key, joined);
}

bool Config::isReadOnly(const std::string &section, const std::string &key) const {
    std::lock_guard lock(mMutex);
    return readOnlyLocked(section, key);
}

// Also true for a section emptied with cleanEntry(), which leaves the section itself in place.
bool Config::hasSection(const std::string &section) const {
    std::lock_guard lock(mMutex);
    return mUser.find(section) || mFactory.find(section);
}

bool Config::hasEntry(const std::string &section, const std::string &key) const {
    std::lock_guard lock(mMutex);
    return lookupLocked(section, key) != nullptr;
}

std::list<std::string> Config::getSectionsNamesList() const {
    std::lock_guard lock(mMutex);
    std::list<std::string> names;
    for (const auto &s : mUser.sections)
        names.push_back(s.name);
    // Factory sections follow the user ones and are added only when the user layer lacks them, so
    // no name appears twice.
    for (const auto &s : mFactory.sections)
        if (!mUser.find(s.name)) names.push_back(s.name);
    return names;
}

std::list<std::string> Config::getKeysNamesList(const std::string &section) const {
    std::lock_guard lock(mMutex);
    std::list<std::string> keys;
    const Section *user = mUser.find(section);
    if (user)
        for (const auto &e : user->entries)
            keys.push_back(e.key);
    // Flags such as "mtu/readonly" are ordinary factory entries and are listed too.
    if (const Section *factory = mFactory.find(section))
        for (const auto &e : factory->entries)
            if (!user || !user->find(e.key)) keys.push_back(e.key);
    return keys;
}

// Only user values are removed; the factory values of the section show through again afterwards.
void Config::cleanSection(const std::string &section) {
    std::lock_guard lock(mMutex);
    mUser.erase(section);
}

void Config::cleanEntry(const std::string &section, const std::string &key) {
    std::lock_guard lock(mMutex);
    // The index is asked directly because obtain() would create a missing section.
    if (const auto it = mUser.index.find(section); it != mUser.index.end()) mUser.sections[it->second].erase(key);
}

// Writes the form that parse() reads, in stored order with a blank line between sections. A layer
// holds no comment lines, so those of the user file do not survive a sync().
std::string Config::serialize(const Layer &layer) {
    std::string out;
    for (const auto &s : layer.sections) {
        if (!out.empty()) out += '\n';
        out += '[' + s.name + "]\n";
        for (const auto &e : s.entries)
            out += e.key + '=' + e.value + '\n';
    }
    return out;
}

int Config::sync() {
    std::string text;
    std::string path;
    {
        // The lock covers only the making of the text, so other threads can use the settings
        // during the slower file access.
        std::lock_guard lock(mMutex);
        text = serialize(mUser);
        path = mPath;
    }
    if (path.empty()) {
        log::warning("Config: nothing to sync to, the configuration has no file");
        return -1;
    }
    const std::string error = files::replace(path, text);
    if (!error.empty()) {
        log::error("Config: " + error);
        return -1;
    }
    return 0;
}

std::string Config::dump() const {
    std::lock_guard lock(mMutex);
    // User values are laid over a copy of the factory layer, without those lookupLocked() would
    // ignore, so the text shows the values in force.
    Layer merged = mFactory;
    for (const auto &us : mUser.sections) {
        Section &target = merged.obtain(us.name);
        for (const auto &e : us.entries)
            if (!readOnlyLocked(us.name, e.key)) target.set(e.key, e.value);
    }
    return serialize(merged);
}

// Adds to the user layer rather than replacing it. A result of 0 means that the file was read,
// even if setString() refused some of its entries.
int Config::readFile(const std::string &path) {
    std::string text;
    if (!readWholeFile(path, text)) {
        log::warning("Config: cannot read " + path);
        return -1;
    }
    loadFromString(text);
    return 0;
}

void Config::loadFromString(const std::string &text) {
    // Parsing into a separate layer lets each entry pass the checks of setString(); parse()
    // applies neither the read-only rule nor the text rules.
    Layer incoming;
    parse(text, incoming);
    for (const auto &s : incoming.sections)
        for (const auto &e : s.entries)
            setString(s.name, e.key, e.value);
}

void Config::setLocked(const std::string &section, const std::string &key, const std::string &value) {
    mUser.obtain(section).set(key, value);
}

namespace {
// A short digest: the record tells values apart, it does not keep them (some are passwords).
std::string recordDigest(const std::string &text) { return hexDigest("SHA-256", text).substr(0, 32); }
} // namespace

// Reads and checks the whole document first; only a document that can be stored entirely is applied.
std::string Config::applyXml(const std::string &document, bool provisioned,
                             const std::vector<std::pair<std::string, std::string>> &kept) {
    std::vector<xml::ConfigEntry> entries;
    std::string error;
    if (!xml::parseConfigDocument(document, entries, error)) return error;
    for (const auto &e : entries)
        if (!validSection(e.section) || !validKey(e.key) || !validValue(e.value))
            return "[" + e.section + "] " + e.key + ": text cannot be stored in the configuration";
    std::lock_guard lock(mMutex);
    // What the document gave last, by entry: a value changed since (a password the user corrected, a key or a
    // section removed) stays while the document still gives what it gave then.
    Section before;
    // A copy is taken because the loop below writes to mUser, which can move its sections.
    if (provisioned)
        if (const Section *record = mUser.find(ProvisionedSection)) before = *record;
    Section record{ProvisionedSection, {}, {}};
    for (const auto &e : entries) {
        // Entries the caller protects are neither written nor recorded.
        if (std::find(kept.begin(), kept.end(), std::make_pair(e.section, e.key)) != kept.end()) {
            log::warning("Config: [" + e.section + "] " + e.key + " is not taken from this document, left as it is");
            continue;
        }
        if (readOnlyLocked(e.section, e.key)) {
            log::warning("Config: [" + e.section + "] " + e.key + " is read-only, left as it is");
            continue;
        }
        // Looked up anew for each entry, since setLocked() can move stored values; the pointer is
        // not used after that call.
        const std::string *current = lookupLocked(e.section, e.key);
        if (provisioned && e.section != ProvisionedSection) {
            // The checks above rule out line breaks in both parts, so two different pairs cannot
            // give the same joined text.
            const std::string entry = recordDigest(e.section + '\n' + e.key);
            const std::string value = recordDigest(e.value);
            const std::string *given = before.find(entry);
            // Say the document gave 5060 and the user then chose 5070. The same document again
            // leaves 5070 and keeps the record; one that gives 5080 with overwrite set no longer
            // matches the record, and 5080 is written.
            if (given && *given == value && (!current || *current != e.value)) {
                record.set(entry, value);
                continue;
            }
            // Recorded when in force: an entry that only fills a key gives nothing when the key has a value.
            if (e.overwrite || !current || *current == e.value) record.set(entry, value);
        }
        // A factory value counts as current too, so an entry that only fills gaps does not hide
        // it.
        if (!e.overwrite && current) continue;
        setLocked(e.section, e.key, e.value);
    }
    if (provisioned) {
        // The record is rebuilt from this document alone: entries it no longer gives are
        // forgotten, and anything it wrote into this section itself is dropped. Being part of the
        // user layer, the record reaches the file with sync().
        mUser.erase(ProvisionedSection);
        if (!record.entries.empty()) {
            Section &kept = mUser.obtain(ProvisionedSection);
            for (const auto &entry : record.entries)
                kept.set(entry.key, entry.value);
        }
    }
    return {};
}

// Returns the error text, empty on success, where the two loaders below return 0 or -1.
std::string Config::loadFromXmlFile(const std::string &path) {
    std::string text;
    if (!readWholeFile(path, text)) {
        log::error("Config: cannot read the XML configuration " + path);
        return "cannot read " + path;
    }
    const std::string error = applyXml(text);
    if (!error.empty()) log::error("Config: XML configuration " + path + " refused, nothing changed: " + error);
    return error;
}

int Config::loadFromXmlString(const std::string &buffer) {
    const std::string error = applyXml(buffer);
    if (error.empty()) return 0;
    log::error("Config: XML configuration refused, nothing changed: " + error);
    return -1;
}

int Config::loadFromProvisioningXml(const std::string &buffer,
                                    const std::vector<std::pair<std::string, std::string>> &kept) {
    // Passing true turns on the record of given values, which lets later local changes outlast a
    // repeat of the same document.
    const std::string error = applyXml(buffer, true, kept);
    if (error.empty()) return 0;
    log::error("Config: provisioning document refused, nothing changed: " + error);
    return -1;
}

std::string Config::getPath() const { return mPath; }
std::string Config::getFactoryPath() const { return mFactoryPath; }
bool Config::fileWasRead() const { return mFileRead; }

} // namespace talvio
