#pragma once

#include <string>
#include <string_view>

namespace talvio {

/// The text without one pair of surrounding double quotes (a header parameter's value); "" for null.
std::string unquote(const char *text);
/// ASCII lower case.
std::string toLower(std::string_view text);
/// "<status> <phrase>", or the status alone without a phrase.
std::string statusText(int status, const char *phrase);
/// Lower-case hex digest of text with "MD5" (the default) or "SHA-256" (any case), as digest authentication
/// uses them; "" on failure.
std::string hexDigest(const std::string &algorithm, std::string_view text);
/// The text with the five predefined XML entities replaced, in one pass:
/// an entity produced by a replacement is never read again.
std::string xmlUnescape(std::string_view text);
/// Lower-case hex text of bytes.
std::string hexText(const unsigned char *bytes, size_t length);
/// The whole text as a decimal number (ASCII digits only: no sign, space or other character) when it lies within
/// [min, max] (min and max not negative); false otherwise, a number out of range included, which is never converted.
bool decimalInRange(std::string_view text, long long min, long long max, long long &out);

} // namespace talvio
