#pragma once

#include <QStringView>

// The text without the blanks and control characters at both ends (every character up to U+0020),
// as language file lines and the version server's answer are read.
inline QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
