#pragma once

#include <QString>

// Installs Qt's own translations (qtbase_<locale>.qm from Qt's translations directory) for the
// locale of the chosen language, in place of those installed before; an empty locale, or one Qt has
// no translations for, leaves Qt's English. Returns whether a translation is now installed.
bool installQtTranslations(const QString& locale);

// Where Qt's translation file for a locale would be.
QString qtTranslationsFile(const QString& locale);
