#include "workspace/WorkspaceLocation.h"

#include "base/BoundedRead.h"
#include "base/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// The layout of an installed package: <prefix>/bin/fabricator and <prefix>/share/fabricator.
QString installedDataDir(const QString& executableDir) {
    const QDir dir(executableDir);
    // For example, /usr/bin leads to /usr/share/fabricator if that directory exists; an executable
    // directory with another name is not taken for an installed package.
    if (dir.dirName() != QLatin1String("bin"))
        return {};
    const QString data = QDir::cleanPath(executableDir + QStringLiteral("/../share/fabricator"));
    return QFileInfo(data).isDir() ? data : QString();
}

// A folder that the Windows installer filled holds its uninstaller.
bool holdsUninstaller(const QString& executableDir) {
    return QFileInfo(executableDir + QStringLiteral("/" FABRICATOR_UNINSTALLER)).isFile();
}

bool isWritableDirectory(const QString& path) {
    // Permission bits do not tell the whole story (read-only mounts, access lists): try it.
    QTemporaryFile probe(path + QStringLiteral("/.fabricator-write-test-XXXXXX"));
    // The probe file is removed when the object goes out of scope on return.
    return probe.open();
}

} // namespace

WorkspaceLocation locateWorkspace(const QString& executableDir) {
    return locateWorkspace(executableDir, isWritableDirectory(executableDir));
}

WorkspaceLocation locateWorkspace(const QString& executableDir, bool executableDirWritable) {
    WorkspaceLocation location;
    const QString installedData = installedDataDir(executableDir);
    if (installedData.isEmpty() && !holdsUninstaller(executableDir) && executableDirWritable) {
        location.dir = executableDir;
        return location;
    }
    location.perUser = true;
    location.dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    location.firstUse = !QFileInfo::exists(location.dir);
    location.shippedLanguages = shippedLanguagesDir(executableDir);
    return location;
}

QString shippedLanguagesDir(const QString& executableDir) {
    const QString installedData = installedDataDir(executableDir);
    const QString besideExecutable = executableDir + QStringLiteral("/LANGUAGE");
    if (!installedData.isEmpty())
        return installedData + QStringLiteral("/LANGUAGE");
    return QFileInfo(besideExecutable).isDir() ? besideExecutable : QString();
}

void prepareWorkspace(const WorkspaceLocation& location) {
    if (!location.perUser || !location.firstUse)
        return;
    const QString languageDir = location.dir + QStringLiteral("/LANGUAGE");
    QDir().mkpath(languageDir);
    copyShippedLanguages(location.shippedLanguages, languageDir);
}

void copyShippedLanguages(const QString& shippedDir, const QString& languageDir) {
    if (shippedDir.isEmpty())
        return;
    QDir().mkpath(languageDir);
    const QDir shipped(shippedDir);
    const QStringList files = shipped.entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files);
    // Read as every other file is, so that nothing shipped in their place can hold the start.
    for (const QString& name : files) {
        const qint64 limit = name.endsWith(QLatin1String(".bmp")) ? ReadLimit::Picture : ReadLimit::LanguageFile;
        const Result<QByteArray> bytes = readBoundedFile(shipped.filePath(name), limit);
        if (bytes)
            (void)saveFileWhole(languageDir + QLatin1Char('/') + name, *bytes);
    }
}
