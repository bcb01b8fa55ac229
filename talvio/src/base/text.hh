#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace talvio {

/// The text without one pair of surrounding double quotes (a header parameter's value); "" for null.
std::string unquote(const char *text);
/// ASCII lower case.
std::string toLower(std::string_view text);
/// The text with its letters in one case for comparisons that ignore case, in every script: each letter's simple
/// case folding (a capital becomes its small letter, the several forms of one small letter that one, "ς" "σ"), by the
/// C library's Unicode tables whatever the process's locale; every other byte is kept, invalid UTF-8 and NUL bytes
/// included.
std::string foldCase(std::string_view text);
/// The key that orders texts as the user's language does (ICU's collation of the language and territory of the
/// process's LC_COLLATE, with its order of every script; the root collation for "C"): two keys compared byte by byte
/// give the order of their texts, texts the collation ties by their bytes. Any thread.
std::string collationKey(const std::string &text);
/// Lower and upper case by the C library (std::tolower, std::toupper: single bytes, the current locale's case).
std::string toLowerLocale(std::string text);
std::string toUpperLocale(std::string text);
/// The text without the leading and trailing characters that are in blanks (by default spaces, tabs and line ends).
std::string trimmed(std::string_view text, std::string_view blanks = " \t\r\n");
/// Whether the text may stand between double quotes as it is: no double quote, backslash or line end.
bool quotableAsIs(std::string_view text);
/// The time in UTC as ISO 8601 with seconds: "2024-05-01T12:00:00Z".
std::string isoTime(time_t time);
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
