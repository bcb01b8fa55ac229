#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace talvio {

struct JsonMember;

/// A JSON value (RFC 8259) as read by readJson.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;         // array
    std::vector<JsonMember> members; // object, in document order

    /// The member of an object with that name (the first one), or null.
    const Json *find(const std::string &key) const;
    /// The string member with that name, or "".
    std::string string(const std::string &key) const;
};

struct JsonMember {
    std::string key;
    Json value;
};

/// Reads a whole JSON text (nesting bounded, numbers within the range of a double, strings as UTF-8); false when
/// it is not one.
bool readJson(const std::string &text, Json &out);
/// A number as an integer (its fraction dropped) when it lies within [min, max]; false for another kind of value or a
/// number out of range, which is never converted.
bool jsonInteger(const Json &value, int64_t min, int64_t max, int64_t &out);
/// The text as a JSON string, quoted and escaped.
std::string jsonQuote(const std::string &text);
/// A JSON object of string members, in order.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>> &fields);

} // namespace talvio
