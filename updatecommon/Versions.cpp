#include "updatecommon/Versions.hpp"

#include <vector>

namespace update {
namespace {
std::vector<long> parts(std::string_view text) {
    std::vector<long> numbers(1, 0);
    for (char c : text) {
        if (c == '.')
            numbers.push_back(0);
        else
            numbers.back() = numbers.back() * 10 + (c - '0');
    }
    return numbers;
}
} // namespace

bool isVersionText(std::string_view text) {
    int numbers = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > 6) return false;
        } else if (c == '.') {
            if (digits == 0) return false;
            ++numbers;
            digits = 0;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    ++numbers;
    return numbers == 3 || numbers == 4;
}

int compareVersions(std::string_view a, std::string_view b) {
    std::vector<long> left = parts(a), right = parts(b);
    const size_t count = std::max(left.size(), right.size());
    left.resize(count, 0);
    right.resize(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
    return 0;
}

} // namespace update
