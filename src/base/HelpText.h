#pragma once

#include <QString>

// The programs' help is plain text in lines of at most HelpWidth characters.
namespace HelpText {

constexpr int HelpWidth = 100;

// The text in lines of at most HelpWidth characters, each after indent blanks, the first after
// firstIndent; every line ends in a line end.
QString wrapped(const QString& text, int firstIndent, int indent);

} // namespace HelpText
