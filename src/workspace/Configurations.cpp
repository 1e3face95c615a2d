#include "workspace/Configurations.h"

#include "base/FileNames.h"
#include "workspace/NaturalOrder.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#endif

namespace Configurations {

namespace {

constexpr int NameNotValid = 30;
constexpr int NameExists = 31;
constexpr int NameEmpty = 32;
constexpr int NameHidden = 1208;
constexpr int NameTooLong = 1209;

QChar foldAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}

} // namespace

std::optional<int> nameRuleRefusal(const QString& name) {
    if (!isPlainFileName(name))
        return std::nullopt;
    if (name.startsWith(QLatin1Char('.')))
        return NameHidden;
    if (name.toUtf8().size() > MaxNameBytes)
        return NameTooLong;
    return std::nullopt;
}

bool isSafeName(const QString& name) {
    return isPlainFileName(name) && !nameRuleRefusal(name);
}

std::optional<int> newNameRefusal(const QString& projectsDir, const QString& name) {
    if (name.isEmpty())
        return NameEmpty;
    // Unsafe names are refused before the file system sees them, so nothing can be created (or found)
    // outside projectsDir.
    if (const std::optional<int> refused = nameRuleRefusal(name))
        return refused;
    if (!isSafeName(name))
        return NameNotValid;
    if (QFileInfo(projectsDir + QLatin1Char('/') + name).isDir())
        return NameExists;
    return std::nullopt;
}

std::optional<int> create(const QString& projectsDir, const QString& name) {
    if (const std::optional<int> refused = newNameRefusal(projectsDir, name))
        return refused;
    const QString dir = projectsDir + QLatin1Char('/') + name;
    if (!QDir().mkdir(dir))
        return NameNotValid;
    QDir().mkpath(dir + QStringLiteral("/bin"));
    return std::nullopt;
}

bool isConfiguration(const QString& projectsDir, const QString& name) {
    if (projectsDir.isEmpty() || !isSafeName(name))
        return false;
    const QFileInfo dir(projectsDir + QLatin1Char('/') + name);
    if (dir.isSymLink() || !dir.isDir())
        return false;
    if (QFileInfo(dir.filePath() + QStringLiteral("/bin")).isSymLink())
        return false;
    const QString projectsReal = QFileInfo(projectsDir).canonicalFilePath();
    const QString real = dir.canonicalFilePath();
    return !projectsReal.isEmpty() && real.startsWith(projectsReal + QLatin1Char('/'));
}

bool isOpenConfigurationValid(const Workspace& ws) {
    return ws.isProjectOpen() && isConfiguration(ws.Projects_Dir, openName(ws));
}

Result<QStringList> readList(const QString& projectsDir) {
    const auto unreadable = [&projectsDir](const QString& reason) {
        return ioFailure(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(projectsDir), reason));
    };
#ifdef Q_OS_UNIX
    // The directory's entries are what is asked for: only opening it tells whether they can be read.
    DIR* dir = ::opendir(QFile::encodeName(projectsDir).constData());
    if (!dir)
        return unreadable(QString::fromLocal8Bit(std::strerror(errno)));
    ::closedir(dir);
#else
    const QFileInfo info(projectsDir);
    if (!info.isDir())
        return unreadable(QStringLiteral("it is not a directory"));
    if (!info.isReadable())
        return unreadable(QStringLiteral("it cannot be read"));
#endif
    return list(projectsDir);
}

QStringList list(const QString& projectsDir) {
    if (projectsDir.isEmpty())
        return {};
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([&projectsDir](const QString& name) { return !isConfiguration(projectsDir, name); });
    // The file system's order looks random; with dozens of gateways nobody would find one.
    sortNaturally(names);
    return names;
}

int search(const QStringList& names, const QString& wanted) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (name.size() != wanted.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < name.size() && same; ++k)
            same = foldAsciiLetter(name.at(k)) == foldAsciiLetter(wanted.at(k));
        if (same)
            return static_cast<int>(i);
    }
    return -1;
}

QString openName(const Workspace& ws) {
    if (ws.Project_Dir.isEmpty())
        return {};
    return ws.Project_Dir.mid(ws.Projects_Dir.size() + 1);
}

void open(Workspace& ws, const QString& name) {
    ws.Project_Name = name;
    ws.Project_Dir = name.isEmpty() ? QString() : ws.projectPath(name);
    ws.Set_Files();
}

} // namespace Configurations
