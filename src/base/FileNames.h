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

// The name as it may be shown on a terminal or in a message: each control character (which could
// move the cursor, clear the screen or hide what follows) is written as \xhh. Any other name is shown
// as it is.
inline QString shownName(const QString& name) {
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.category() != QChar::Other_Control) {
            if (!shown.isEmpty())
                shown += c;
            continue;
        }
        if (shown.isEmpty())
            shown = name.left(i);
        shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return shown.isEmpty() ? name : shown;
}
