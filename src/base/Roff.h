#pragma once

#include <QString>

// Manual pages are written in roff with the man macros; these make text safe to stand in one.
namespace Roff {

// A backslash is written \e, a dash \- (so that it stays a dash that can be copied).
QString escaped(const QString& text);
// A line of text: escaped, and not taken for a request when it begins with a dot or an apostrophe.
QString line(const QString& text);
// A word given as it stands (a command, an option), and a placeholder for the user's own value.
QString bold(const QString& word);
QString italic(const QString& word);

} // namespace Roff
