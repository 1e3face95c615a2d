#pragma once

#include <QString>

// Whether name can only denote an entry directly inside a directory: not empty, no separator ("/" or
// "\"), not "." or "..", and no control character. Names typed by the user and names read from files
// pass the same test before they become part of a path.
inline bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Whether c changes the direction of the text around it (U+202A to U+202E, U+2066 to U+2069, and the
// marks U+200E, U+200F, U+061C): a name that holds one can look like another ("abc", U+202E,
// "dcba.exe" shows as "abcexe.abcd").
inline bool isTextDirectionControl(QChar c) {
    const char16_t code = c.unicode();
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) || code == 0x200E ||
           code == 0x200F || code == 0x061C;
}

// The name as it may be shown on a terminal or in a message: each control character (which could
// move the cursor, clear the screen or hide what follows) is written as \xhh, and each character that
// changes the direction of the text as \uhhhh. Any other name is shown as it is.
inline QString shownName(const QString& name) {
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool control = c.category() == QChar::Other_Control;
        if (!control && !isTextDirectionControl(c)) {
            if (!shown.isEmpty())
                shown += c;
            continue;
        }
        if (shown.isEmpty())
            shown = name.left(i);
        shown += control ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                         : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return shown.isEmpty() ? name : shown;
}
