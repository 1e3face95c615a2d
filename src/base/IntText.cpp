/*
 * Reads a typed number in one pass over blanks, sign, base prefix and digits, and gives nothing at
 * the first character that breaks the rule.
 */
#include "base/IntText.h"

#include <limits>

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // In base 10 the letters, worth 10 or more, are refused here.
    return value < base ? value : -1;
}

} // namespace

std::optional<int> parseIntText(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        base = 16;
        i += 1;
    } else if (rest.startsWith(u"0x")) {
        base = 16;
        i += 2;
    }

    // A lone sign or prefix, such as "-" or "$", has no digits and ends here.
    if (i >= text.size())
        return std::nullopt;

    // Accumulate in 64 bits; anything beyond 32 signed bits is not a number.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Testing after each digit keeps magnitude at 2147483648 or less, so the next
        // multiplication cannot overflow 64 bits.
        if (magnitude > limit)
            return std::nullopt;
    }
    // -2147483648 fits in an int, 2147483648 does not.
    if (!negative && magnitude == limit)
        return std::nullopt;
    return static_cast<int>(negative ? -magnitude : magnitude);
}
