/*
 * Turns plain text into roff source by escaping it first and then adding what its place needs.
 */
#include "base/Roff.h"

namespace Roff {

QString escaped(const QString& text) {
    QString result = text;
    // Backslashes go first: the other order would turn a dash's own \- into \e-.
    result.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    return result;
}

QString line(const QString& text) {
    QString result = escaped(text);
    if (result.startsWith(QLatin1Char('.')) || result.startsWith(QLatin1Char('\'')))
        result.prepend(QStringLiteral("\\&"));
    return result;
}

QString bold(const QString& word) {
    return QStringLiteral("\\fB%1\\fR").arg(escaped(word));
}

QString italic(const QString& word) {
    return QStringLiteral("\\fI%1\\fR").arg(escaped(word));
}

} // namespace Roff
