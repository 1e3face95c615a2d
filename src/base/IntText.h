#pragma once

#include <QStringView>
#include <optional>

// Numbers typed by the user are stored as typed; this is the one rule that turns such a text back
// into a number: leading blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x", "X" or "0x", and nothing after them. The result must fit in 32 signed bits.
std::optional<int> parseIntText(QStringView text);

// The value of the text, or fallback when it is not a number by the rule above.
inline int intTextOr(QStringView text, int fallback) {
    return parseIntText(text).value_or(fallback);
}
