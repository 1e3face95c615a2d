#include "workspace/Configurations.h"

#include "base/FileNames.h"
#include "workspace/DirHandle.h"
#include "workspace/NaturalOrder.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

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
constexpr int NameWindowsReserved = 1218;
constexpr int NameWindowsCharacter = 1219;
constexpr int NameTrailingDotOrBlank = 1220;
constexpr int NameDirectionControl = 1221;

// Whether the name, up to its first dot and without the blanks and dots Windows drops, is one of the
// devices Windows reserves in every directory.
bool isReservedDeviceName(const QString& name) {
    QString base = name.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (base == QLatin1String(device))
            return true;
    }
    if (base.size() != 4 || (!base.startsWith(QLatin1String("COM")) && !base.startsWith(QLatin1String("LPT"))))
        return false;
    // COM0 to COM9 and LPT0 to LPT9, and with the superscript digits one to three.
    const QChar last = base.at(3);
    return (last >= QLatin1Char('0') && last <= QLatin1Char('9')) || last == QChar(0x00B9) || last == QChar(0x00B2) ||
           last == QChar(0x00B3);
}

QChar foldAsciiLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}

// A kind given to workEntryName has to be listed here too, or workEntryProcess does not recognise
// its entries and neither leftoverNames nor removeLeftovers finds them.
const QStringList WorkKinds = {QStringLiteral("building"), QStringLiteral("trash"), QStringLiteral("journal")};

// Whether the process with that id still runs; an id that cannot be asked about counts as running.
bool processRuns(qint64 pid) {
    if (pid <= 0)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_WIN
    if (pid > qint64(MAXDWORD))
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (pid > INT_MAX)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// The process id a work entry's name carries: ".trash-1234-<uuid>"; nothing for any other name.
std::optional<qint64> workEntryProcess(const QString& entry) {
    // The temporary file of a work entry being written whole (DirHandle::saveFile) counts as one.
    const QString name = entry.startsWith(QLatin1String("..")) ? entry.mid(1) : entry;
    for (const QString& kind : WorkKinds) {
        const QString prefix = QLatin1Char('.') + kind + QLatin1Char('-');
        if (!name.startsWith(prefix))
            continue;
        // In ".trash-1234-<uuid>" the prefix is 7 characters long and the next dash is at 11, so
        // the 4 characters from 7 on give 1234. Without a second dash the whole rest is tried as
        // the number.
        const qsizetype dash = name.indexOf(QLatin1Char('-'), prefix.size());
        bool ok = false;
        const qint64 pid = name.mid(prefix.size(), dash < 0 ? -1 : dash - prefix.size()).toLongLong(&ok);
        // A name from before the process id was part of it is always a leftover.
        return ok ? pid : 0;
    }
    return std::nullopt;
}

// Removes what saves (DirHandle::saveFile) that a killed run made left in dir: only entries named as
// their temporary files are, whose process is gone, and only regular files; links and anything else
// stay.
void removeTemporariesIn(const DirHandle& dir) {
    for (const QString& name : dir.entryNames()) {
        const std::optional<qint64> pid = DirHandle::temporaryProcess(name);
        if (pid && !processRuns(*pid) && dir.kind(name) == DirHandle::Kind::File)
            (void)dir.removeTree(name);
    }
}

} // namespace

std::optional<int> nameRuleRefusal(const QString& name) {
    if (!isPlainFileName(name))
        return std::nullopt;
    if (name.startsWith(QLatin1Char('.')))
        return NameHidden;
    if (name.toUtf8().size() > MaxNameBytes)
        return NameTooLong;
#ifdef Q_OS_WIN
    return windowsNameRefusal(name);
#else
    return std::nullopt;
#endif
}

std::optional<int> windowsNameRefusal(const QString& name) {
    if (isReservedDeviceName(name))
        return NameWindowsReserved;
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return QStringView(u"<>:\"|?*").contains(c); }))
        return NameWindowsCharacter;
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return NameTrailingDotOrBlank;
    return std::nullopt;
}

std::optional<int> portableNameRefusal(const QString& name) {
    if (const std::optional<int> refused = windowsNameRefusal(name))
        return refused;
    if (std::any_of(name.cbegin(), name.cend(), isTextDirectionControl))
        return NameDirectionControl;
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
    if (const std::optional<int> refused = portableNameRefusal(name))
        return refused;
    if (QFileInfo(projectsDir + QLatin1Char('/') + name).isDir())
        return NameExists;
    return std::nullopt;
}

std::optional<int> create(const QString& projectsDir, const QString& name) {
    if (const std::optional<int> refused = newNameRefusal(projectsDir, name))
        return refused;
    const QString dir = projectsDir + QLatin1Char('/') + name;
    // Fails as well when a file of that name exists, since newNameRefusal looks only for
    // directories; the answer is then 30, not 31.
    if (!QDir().mkdir(dir))
        return NameNotValid;
    QDir().mkpath(dir + QStringLiteral("/bin"));
    return std::nullopt;
}

Result<void> create(const Workspace& ws, const QString& name) {
    // A bad name is reported before the lock is tried. The inner create checks again under the
    // lock, because another writer may have made the directory in the meantime.
    if (const std::optional<int> refused = newNameRefusal(ws.Projects_Dir, name))
        return refusal(ws.text(*refused));
    const WorkspaceLock writer(ws);
    if (!writer.taken())
        return writer.taken();
    if (const std::optional<int> refused = create(ws.Projects_Dir, name))
        return refusal(ws.text(*refused));
    return succeeded();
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
    // The added "/" keeps a sibling such as "PROJECTS2" from passing as inside "PROJECTS". An
    // empty canonical path means that projectsDir does not exist.
    return !projectsReal.isEmpty() && real.startsWith(projectsReal + QLatin1Char('/'));
}

bool isOpenConfigurationValid(const Workspace& ws) {
    return ws.isProjectOpen() && isConfiguration(ws.Projects_Dir, openName(ws));
}

// list gives an empty result both for no configurations and for an unreadable directory, so
// readability is tested first to tell the two apart.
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

// Only A to Z are folded, so "Hall" finds "HALL" but "Ä" does not find "ä". With several matches
// the first in list order wins.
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
    // Relies on Project_Dir being Projects_Dir, one separator and the name: with "/w/PROJECTS" (11
    // characters), "/w/PROJECTS/Hall" is cut at 12 and leaves "Hall".
    return ws.Project_Dir.mid(ws.Projects_Dir.size() + 1);
}

// Does not check the name; isOpenConfigurationValid tells afterwards whether it is a
// configuration. Set_Files comes last, once the directory it belongs to is set.
void open(Workspace& ws, const QString& name) {
    ws.Project_Name = name;
    ws.Project_Dir = name.isEmpty() ? QString() : ws.projectPath(name);
    ws.Set_Files();
}

QString workEntryName(const QString& kind) {
    return QStringLiteral(".%1-%2-%3")
        .arg(kind, QString::number(QCoreApplication::applicationPid()),
             QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QStringList leftoverNames(const DirHandle& projects, const QString& kind) {
    QStringList leftovers;
    const QString prefix = QLatin1Char('.') + kind + QLatin1Char('-');
    for (const QString& name : projects.entryNames()) {
        const std::optional<qint64> pid = workEntryProcess(name);
        if (name.startsWith(prefix) && pid && !processRuns(*pid))
            leftovers.append(name);
    }
    return leftovers;
}

void removeLeftovers(const DirHandle& projects) {
    const QStringList names = projects.entryNames();
    const QLatin1StringView journal(".journal-");
    const QLatin1StringView building(".building-");
    for (const QString& name : names) {
        const std::optional<qint64> pid = workEntryProcess(name);
        if (!pid || processRuns(*pid) || name.startsWith(journal))
            continue;
        // What a journal that is still there staged waits for it to be completed.
        if (name.startsWith(building) && names.contains(journal + name.mid(building.size())))
            continue;
        (void)projects.removeTree(name);
    }
}

void removeStrayTemporaries(const DirHandle& projects) {
    removeTemporariesIn(projects);
    // A configuration's files are saved through temporary files beside them; a run killed while it
    // saved leaves one there. Each directory is opened beneath PROJECTS without following a link.
    for (const QString& name : list(projects.path())) {
        const Result<DirHandle> dir = projects.openDir(name);
        if (!dir)
            continue;
        removeTemporariesIn(*dir);
        if (dir->kind(QStringLiteral("bin")) != DirHandle::Kind::Dir)
            continue;
        if (const Result<DirHandle> bin = dir->openDir(QStringLiteral("bin")))
            removeTemporariesIn(*bin);
    }
}

} // namespace Configurations
