#pragma once

#include <QString>

struct Workspace;

// Installs Qt's own translations (qtbase_<locale>.qm from Qt's translations directory) for the
// locale of the chosen language, in place of those installed before; an empty locale, or one Qt has
// no translations for, leaves Qt's English. The locale also becomes the default one, so that dates,
// numbers and sizes that Qt writes follow the language (an empty locale: the system's). Returns
// whether a translation is now installed.
bool installQtTranslations(const QString& locale);

// Where Qt's translation file for a locale would be.
QString qtTranslationsFile(const QString& locale);

// Serves the table's texts, in ws's language, for the words that reach the user through Qt's
// translation: the frames the lower layers put around a file's name and the system's reason
// ("Cannot write ..."), which cannot see the table, and the words of Qt's own that its translation
// files leave in English (the file dialog's "Folder"). Qt's own translations, installed after it,
// come first.
void installTableTranslations(const Workspace& ws);
