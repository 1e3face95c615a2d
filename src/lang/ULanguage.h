#pragma once

#include <QByteArray>
#include <QString>

struct Workspace;

// Fills Lang_Texts with the built-in English texts and sets Lang_Count.
void Load_Default_Texts(Workspace& ws);

// Applies the lines of a language file to Lang_Texts; changes only the texts the file names. A file
// that cannot be read (not a regular file, larger than the limit) or decoded changes nothing.
void Load_Language_File(Workspace& ws, const QString& path);

// Whether name can be a language: the plain name of a file in LANGUAGE, without its ".lng".
bool isLanguageName(const QString& name);

// The built-in texts overlaid with the file of Language_Name, or with English.lng when that
// language has no file or its name is not a language name (Language_Name then becomes "English").
void Init_Language(Workspace& ws);

namespace LanguageFile {

// Applies one line by the line rules; returns false when the line is ignored.
bool applyLine(QStringList& texts, int count, QStringView line);

// The table as a language file that loads back to exactly the same texts: "STR<i> = <text>" lines,
// CR LF line ends, UTF-8 with a byte-order mark.
QByteArray write(const QStringList& texts);

} // namespace LanguageFile
