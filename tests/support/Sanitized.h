#pragma once

// Under AddressSanitizer freed memory is held aside and every run is several times slower: limits of
// memory and time then measure the sanitizer, not the program. Tests keep their other checks there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SanitizedBuild = true;
#else
inline constexpr bool SanitizedBuild = false;
#endif
#else
inline constexpr bool SanitizedBuild = false;
#endif

// A time limit of the program's own, stretched for a sanitized build.
inline constexpr long long timeLimitMs(long long ms) {
    return SanitizedBuild ? 5 * ms : ms;
}
