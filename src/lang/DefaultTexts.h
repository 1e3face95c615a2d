#pragma once

#include <array>

inline constexpr int DefaultTextCount = 368;

// The built-in English user-interface texts in index order.
extern const std::array<const char16_t*, DefaultTextCount> DefaultTexts;

// The English texts of additions, numbered from 1000 upward (Workspace::First_Added_Text) in the
// same language files.
inline constexpr int AddedTextCount = 250;
extern const std::array<const char16_t*, AddedTextCount> AddedTexts;
