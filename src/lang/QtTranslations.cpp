#include "lang/QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The one translator installed, owned by the application.
QPointer<QTranslator> installed;

} // namespace

QString qtTranslationsFile(const QString& locale) {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") + locale +
           QStringLiteral(".qm");
}

bool installQtTranslations(const QString& locale) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (locale.isEmpty() || !QFileInfo::exists(qtTranslationsFile(locale)))
        return false;
    auto* translator = new QTranslator(application);
    if (!translator->load(qtTranslationsFile(locale))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
