#pragma once

// Config: how it behaves.
//
// **Built:** `[section]`/`key=value` file with the factory file as defaults beneath; factory `key/readonly=1` makes
// `key` read-only (factory value read, set refused); typed getters with defaults; setters refuse text that would break
// the file (line breaks, `=` in keys); section/key listing, `cleanSection`, `cleanEntry`; `sync` writes a temporary
// file (mode 0600) in the same folder, fsyncs and renames it and syncs the folder, returning -1 on failure with the
// old file untouched; the temporary files of a sync killed before its rename are removed when the file is read;
// `dump`, `readFile`, `loadFromString`; XML configuration documents (`loadFromXmlFile`, `loadFromXmlString`: root
// `config` in any namespace, `section`/`entry` with `overwrite`) read by a strict parser of our own (no DTD, no
// entities but the predefined ones, depth and size bounded) and checked in full before anything is applied; entries
// without `overwrite="true"` only fill keys that have no value; read-only keys are left alone; a provisioning
// document (`loadFromProvisioningXml`) leaves a value changed since it last gave the same one, and the entries its
// caller keeps
//
// **Not there yet:** —

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace talvio {

/// The configuration: a file of "[section]" headers and "key=value" lines, with an optional factory file beneath it
/// that gives defaults. A factory key "name/readonly" set to a true value makes "name" of that section read-only:
/// its factory value is always read and setting it is refused. Only the user layer is written by sync().
class Config {
public:
    /// Reads path (may be missing) with factoryPath (may be empty) as defaults. Removes the temporary files that a
    /// sync of path killed before its rename left beside it ("<path>.writing-XXXXXX").
    Config(const std::string &path, const std::string &factoryPath);

    std::string getString(const std::string &section, const std::string &key, const std::string &defaultValue) const;
    /// Numbers are decimal or "0x" hexadecimal; the default stands for a value that is not a number or lies out of
    /// the type's range (the configuration may come from a provisioning server).
    int getInt(const std::string &section, const std::string &key, int defaultValue) const;
    int64_t getInt64(const std::string &section, const std::string &key, int64_t defaultValue) const;
    bool getBool(const std::string &section, const std::string &key, bool defaultValue) const;
    float getFloat(const std::string &section, const std::string &key, float defaultValue) const;
    std::list<std::string> getStringList(const std::string &section, const std::string &key,
                                         const std::list<std::string> &defaultValue) const;

    /// Setters return false (and log) when the key is read-only or the text cannot be stored in the file format.
    bool setString(const std::string &section, const std::string &key, const std::string &value);
    bool setInt(const std::string &section, const std::string &key, int value);
    bool setInt64(const std::string &section, const std::string &key, int64_t value);
    bool setBool(const std::string &section, const std::string &key, bool value);
    bool setFloat(const std::string &section, const std::string &key, float value);
    bool setStringList(const std::string &section, const std::string &key, const std::list<std::string> &value);

    bool isReadOnly(const std::string &section, const std::string &key) const;
    bool hasSection(const std::string &section) const;
    bool hasEntry(const std::string &section, const std::string &key) const;
    /// Sections of both layers, user file order first.
    std::list<std::string> getSectionsNamesList() const;
    std::list<std::string> getKeysNamesList(const std::string &section) const;
    /// Removes the section from the user layer (factory defaults stay visible beneath).
    void cleanSection(const std::string &section);
    /// Removes the key from the user layer.
    void cleanEntry(const std::string &section, const std::string &key);

    /// Writes the user layer to its file through a temporary file in the same folder renamed over it, the folder
    /// synced after. Returns 0 on success, -1 on failure (the previous file is then left as it was).
    int sync();
    /// Whole configuration (both layers merged, user values winning) in the file format.
    std::string dump() const;
    /// Merges a file of the same format into the user layer. Returns 0 on success, -1 when it cannot be read.
    int readFile(const std::string &path);
    /// Merges text of the same format into the user layer.
    void loadFromString(const std::string &text);
    /// Namespace of XML configuration documents. The loaders below read a document whatever namespace its root has
    /// (the program's own files); a remote-provisioning document must have its root in this namespace.
    static constexpr const char *XmlNamespace = "urn:talvio:xml:config";
    /// Merges an XML configuration document (root "config", "section" elements with a "name", holding "entry"
    /// elements with a "name", an optional "overwrite" and the value as text) from a file. An entry without
    /// overwrite="true" only sets a key that has no value yet; read-only keys are left alone. The whole document is
    /// read and checked before anything is changed: a malformed one changes nothing. Returns "" on success,
    /// otherwise the reason.
    std::string loadFromXmlFile(const std::string &path);
    /// The same from text. Returns 0 on success, -1 when the document was refused (nothing changed).
    int loadFromXmlString(const std::string &buffer);
    /// A remote-provisioning document, fetched again at every start, merged as loadFromXmlString does but for one
    /// thing: an entry whose value the document gave last time too, and which was changed since (a password the
    /// user corrected, a key or a section removed), keeps the newer value (or its absence); a value the document
    /// changed replaces it. What the document gave is recorded, as digests, in the section ProvisionedSection.
    /// The entries of kept (section, key) are not taken from the document: they keep their values, or their
    /// absence, and the log names each one the document gave.
    int loadFromProvisioningXml(const std::string &buffer,
                                const std::vector<std::pair<std::string, std::string>> &kept = {});
    /// The section of the record of loadFromProvisioningXml.
    static constexpr const char *ProvisionedSection = "provisioned_values";

    std::string getPath() const;
    std::string getFactoryPath() const;
    /// True when the user file existed and was read at construction.
    bool fileWasRead() const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    // The entries in file order, found by key through an index once there are many.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, size_t> index; // key -> position in entries (empty for a few entries)

        const std::string *find(const std::string &key) const;
        /// Replaces the value of the key, or adds the key at the end.
        void set(const std::string &key, const std::string &value);
        void erase(const std::string &key);
    };
    // The sections in file order, found by name through an index.
    struct Layer {
        std::vector<Section> sections;
        std::unordered_map<std::string, size_t> index; // name -> position in sections

        const Section *find(const std::string &name) const;
        /// The section of that name, added at the end when there is none.
        Section &obtain(const std::string &name);
        void erase(const std::string &name);
    };

    static void parse(const std::string &text, Layer &layer);
    static const std::string *find(const Layer &layer, const std::string &section, const std::string &key);
    static std::string serialize(const Layer &layer);
    bool readOnlyLocked(const std::string &section, const std::string &key) const;
    const std::string *lookupLocked(const std::string &section, const std::string &key) const;
    void setLocked(const std::string &section, const std::string &key, const std::string &value);
    std::string applyXml(const std::string &document, bool provisioned = false,
                         const std::vector<std::pair<std::string, std::string>> &kept = {});

    mutable std::mutex mMutex;
    std::string mPath;
    std::string mFactoryPath;
    Layer mUser;
    Layer mFactory;
    bool mFileRead = false;
};

} // namespace talvio
