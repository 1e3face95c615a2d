#include "base/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace Modules {

namespace {

QStringList moduleDirectories() {
    QStringList directories = QCoreApplication::libraryPaths();
    directories.append(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(FABRICATOR_MODULE_DIR)));
    return directories;
}

} // namespace

QFunctionPointer resolve(const char* fileBaseName, const char* entryPoint, QStringList* failures) {
    for (const QString& directory : moduleDirectories()) {
        // A loaded library stays loaded when its QLibrary goes: the Qt modules keep global state.
        QLibrary library(QDir(directory).filePath(QLatin1String(fileBaseName)));
        if (const QFunctionPointer entry = library.resolve(entryPoint))
            return entry;
        failures->append(library.errorString());
    }
    return nullptr;
}

} // namespace Modules
