#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

#include "base/Result.h"

struct Workspace;

// Fills Lang_Texts with the built-in English texts and sets Lang_Count.
void Load_Default_Texts(Workspace& ws);

// Applies the lines of a language file to Lang_Texts; changes only the texts the file names. A file
// that cannot be read (not a regular file, larger than the limit) or decoded changes nothing.
void Load_Language_File(Workspace& ws, const QString& path);
// The same, saying why (naming the file) when the file cannot be read or decoded.
Result<void> readLanguageFile(Workspace& ws, const QString& path);

// The number format of the language: that of the locale its file names in its LOCALE line ("0,6" for
// "de"), the C locale's ("0.6") when it names none. Without group separators, as the whole numbers
// beside such a number are written ("1500,5 ms" next to "1500 ms").
QLocale languageLocale(const Workspace& ws);

// Whether name can be a language: the plain name of a file in LANGUAGE, without its ".lng".
bool isLanguageName(const QString& name);

// The built-in texts overlaid with the file of Language_Name, or with English.lng when that
// language has no file or its name is not a language name (Language_Name then becomes "English").
// When the file of another language than English is missing or cannot be used, Language_Problem says
// so, naming it; it is empty otherwise.
void Init_Language(Workspace& ws);

namespace LanguageFile {

// Applies one line by the line rules to the texts 0 to count - 1; returns false when the line is ignored.
bool applyLine(QStringList& texts, int count, QStringView line);
// Applies one line of a language file to the workspace: a numbered text, a text of additions
// (from Workspace::First_Added_Text upward) or the LOCALE line; false when the line is ignored.
bool applyLine(Workspace& ws, QStringView line);

// The locale that a line "LOCALE = de" names; nothing for any other line. Such lines do not begin
// with "STR", so loaders that know only the numbered texts ignore them.
std::optional<QString> localeOf(QStringView line);

// The table as a language file that loads back to exactly the same texts: the line "LOCALE = <locale>"
// when a locale is given, "STR<i> = <text>" lines, then the texts of additions from 1000 upward, CR LF
// line ends, UTF-8 with a byte-order mark.
QByteArray write(const QStringList& texts, const QStringList& addedTexts = {}, const QString& locale = {});

} // namespace LanguageFile
