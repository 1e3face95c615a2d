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
