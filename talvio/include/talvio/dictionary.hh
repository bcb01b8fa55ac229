#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

namespace talvio {

/// Text values by key. Keys are listed in the order they were first set.
class Dictionary {
public:
    Dictionary() = default;

    std::shared_ptr<Dictionary> clone() const;

    /// Sets (or replaces) the value of the key.
    void setString(const std::string &key, const std::string &value);
    /// The value of the key; the default when there is none.
    std::string getString(const std::string &key, const std::string &defaultValue = {}) const;
    bool hasKey(const std::string &key) const;
    void remove(const std::string &key);
    void clear();
    /// Keys in the order they were first set.
    std::list<std::string> getKeys() const;
    size_t size() const;

private:
    std::list<std::string> mKeys;
    std::map<std::string, std::string> mValues;
};

} // namespace talvio
