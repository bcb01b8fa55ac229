// Headers of a request handed to the application, and the INFO requests of a call.
#include "talvio/info_message.hh"
#include "base/text.hh"

#include <algorithm>

namespace talvio {

namespace {

// RFC 3261 token characters: what a header name is made of.
bool tokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-.!%*_+`'~").find(c) != std::string_view::npos;
}

} // namespace

std::string Headers::getValue(const std::string &name) const {
    const std::string wanted = toLower(name);
    for (const auto &[key, value] : mHeaders)
        if (toLower(key) == wanted) return value;
    return {};
}

bool Headers::addHeader(const std::string &name, const std::string &value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), tokenChar)) return false;
    if (value.find_first_of("\r\n") != std::string::npos || value.find('\0') != std::string::npos) return false;
    mHeaders.emplace_back(name, value);
    return true;
}

void Headers::removeHeader(const std::string &name) {
    const std::string wanted = toLower(name);
    mHeaders.remove_if([&](const auto &header) { return toLower(header.first) == wanted; });
}

std::string Headers::asText() const {
    std::string out;
    for (const auto &[key, value] : mHeaders)
        out += key + ": " + value + "\r\n";
    return out;
}

} // namespace talvio
