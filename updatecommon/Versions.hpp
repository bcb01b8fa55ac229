#pragma once

#include <string_view>

namespace update {

// A version of the program: three or four dot-separated numbers of one to six digits ("2.0.70", "2.1.0.7").
bool isVersionText(std::string_view text);
// Compares two versions number by number, a missing number counting as 0, so that "2.0.70.0" equals "2.0.70":
// negative, 0 or positive. Both must be version texts.
int compareVersions(std::string_view a, std::string_view b);

} // namespace update
