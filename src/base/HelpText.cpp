/*
 * Fills lines greedily with the words of a text, so runs of spaces shrink to one.
 */
#include "base/HelpText.h"

#include <QStringList>

namespace HelpText {

QString wrapped(const QString& text, int firstIndent, int indent) {
    QString result;
    QString line = QString(firstIndent, QLatin1Char(' '));
    bool lineEmpty = true;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space; a line's first word skips this test, so an overlong word
        // gets an overwide line to itself.
        if (!lineEmpty && line.size() + 1 + word.size() > HelpWidth) {
            result += line + QLatin1Char('\n');
            line = QString(indent, QLatin1Char(' '));
            lineEmpty = true;
        }
        if (!lineEmpty)
            line += QLatin1Char(' ');
        line += word;
        lineEmpty = false;
    }
    return result + line + QLatin1Char('\n');
}

} // namespace HelpText
