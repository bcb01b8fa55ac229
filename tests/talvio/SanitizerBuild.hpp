#pragma once
// Whether the test runs in a build with the sanitizers, where every step is several times slower: time bounds meant
// for the build the program ships get looser there. GCC names such a build with its macros; clang answers
// __has_feature.

namespace talvio_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr bool sanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitizerBuild = true;
#else
inline constexpr bool sanitizerBuild = false;
#endif
#else
inline constexpr bool sanitizerBuild = false;
#endif

} // namespace talvio_test
