#pragma once

#include <array>

inline constexpr int DefaultTextCount = 368;

// The built-in English user-interface texts in index order.
extern const std::array<const char16_t*, DefaultTextCount> DefaultTexts;
