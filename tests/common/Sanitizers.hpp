#pragma once

namespace brevane::test {
// Whether this build runs under the address sanitizer, whose allocator is not the one the heap's figures tell of and
// which makes the program several times slower.
constexpr bool addressSanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
} // namespace brevane::test
