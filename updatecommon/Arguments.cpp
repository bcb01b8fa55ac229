/*
 * Reads command-line pairs into a map and parses strict decimal numbers.
 */
#include "updatecommon/Arguments.hpp"

namespace update {

std::map<std::string, std::string> parseArgumentPairs(int argc, const char *const *argv) {
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    return options;
}

bool parseUnsigned64(std::string_view text, uint64_t &value) {
    if (text.empty()) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = uint64_t(c - '0');
        // Tested before multiplying, so nothing wraps: after 1844674407370955161 a digit 5 still
        // fits (UINT64_MAX), a 6 is refused.
        if (number > (UINT64_MAX - digit) / 10) return false;
        number = number * 10 + digit;
    }
    // Written only on success; a refused text leaves the caller's value untouched.
    value = number;
    return true;
}

} // namespace update
