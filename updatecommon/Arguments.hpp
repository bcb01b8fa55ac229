#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace update {

// Options taken two by two after the program's own path: argument 1 is an option and 2 its value, 3 and 4, and so on.
// A last argument without a value is ignored; a later value of the same option replaces the earlier one.
std::map<std::string, std::string> parseArgumentPairs(int argc, const char *const *argv);
// A whole unsigned decimal number of 64 bits: digits only, at least one, no overflow.
bool parseUnsigned64(std::string_view text, uint64_t &value);

} // namespace update
