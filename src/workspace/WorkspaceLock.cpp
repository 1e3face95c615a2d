#include "workspace/WorkspaceLock.h"

#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Journal.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// How often a waiting writer tries again.
constexpr int RetryMs = 20;
// The text of the table that says another program is writing.
constexpr int AnotherWriterText = 1214;

#ifdef Q_OS_WIN
using Handle = HANDLE;
const Handle NoHandle = INVALID_HANDLE_VALUE;
#else
using Handle = int;
constexpr Handle NoHandle = -1;
#endif

// The locks this process holds, by PROJECTS directory, with how many holders share each.
struct Held {
    Handle handle = NoHandle;
    int holders = 0;
};

QMutex heldMutex;
QHash<QString, Held>& held() {
    static QHash<QString, Held> locks;
    return locks;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Why the lock file cannot be used, in the user's language.
Failure lockFileFailure(const QString& path, const QString& reason) {
    return ioFailure(QCoreApplication::translate(
                         "WorkspaceLock", "The workspace's lock file \"%1\" cannot be used: %2. Nothing was changed")
                         .arg(shown(path), reason));
}

#ifdef Q_OS_WIN
Result<Handle> openLockFile(const DirHandle& projects) {
    const QString path = projects.pathOf(WorkspaceLock::FileName);
    // FILE_FLAG_OPEN_REPARSE_POINT: a link in place of the lock file is opened itself, not followed.
    const Handle handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lockFileFailure(path, qt_error_string(int(GetLastError())).trimmed());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(handle);
        return lockFileFailure(path, QStringLiteral("it is not a regular file"));
    }
    return handle;
}

bool tryLock(Handle handle) {
    OVERLAPPED whole{};
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
}

void closeLockFile(Handle handle) {
    CloseHandle(handle);
}
#else
Result<Handle> openLockFile(const DirHandle& projects) {
    // Beneath the handle of PROJECTS, without following a link and without waiting: a link or a FIFO
    // in its place is refused at once.
    const Result<std::unique_ptr<QFile>> file = projects.openFile(WorkspaceLock::FileName, DirHandle::Access::Lock);
    if (!file) {
        const QString& text = file.error();
        const qsizetype colon = text.lastIndexOf(QLatin1String(": "));
        return lockFileFailure(projects.pathOf(WorkspaceLock::FileName), colon < 0 ? text : text.mid(colon + 2));
    }
    const Handle fd = ::fcntl((*file)->handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return lockFileFailure(projects.pathOf(WorkspaceLock::FileName), QString::fromLocal8Bit(std::strerror(errno)));
    return fd;
}

bool tryLock(Handle handle) {
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0;
}

void closeLockFile(Handle handle) {
    ::close(handle);
}
#endif

// The PROJECTS directories whose saves' temporary files this process has looked for.
QSet<QString>& tidied() {
    static QSet<QString> directories;
    return directories;
}

// The writer that now holds the lock puts in order what killed runs left, before it changes anything:
// their journals completed or rolled back, their work entries removed, and, once in a process, the
// temporary files of their saves.
void tidyLeftovers(const Workspace& ws, const DirHandle& projects) {
    Journal::completeLeftovers(projects, ws.warn);
    Configurations::removeLeftovers(projects);
    if (!tidied().contains(ws.Projects_Dir)) {
        tidied().insert(ws.Projects_Dir);
        Configurations::removeStrayTemporaries(projects);
    }
}

} // namespace

WorkspaceLock::WorkspaceLock(const Workspace& ws)
    : m_key(ws.Projects_Dir) {
    const QMutexLocker locker(&heldMutex);
    if (Held& mine = held()[m_key]; mine.holders > 0) {
        ++mine.holders;
        return;
    }
    held().remove(m_key);
    // PROJECTS that is a link is no workspace's: nothing is written there, not even the lock file.
    const Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects) {
        m_taken = projects.failure();
        return;
    }
    const Result<Handle> opened = openLockFile(*projects);
    if (!opened) {
        m_taken = opened.failure();
        return;
    }
    const QDeadlineTimer deadline(std::max(0, ws.writerWaitMs));
    while (!tryLock(*opened)) {
        if (deadline.hasExpired()) {
            closeLockFile(*opened);
            m_taken = refusal(ws.Added_Texts.size() > AnotherWriterText - Workspace::First_Added_Text
                                  ? ws.text(AnotherWriterText)
                                  : QStringLiteral("Another program is writing the workspace"));
            return;
        }
        QThread::msleep(RetryMs);
    }
    held().insert(m_key, Held{*opened, 1});
    tidyLeftovers(ws, *projects);
}

WorkspaceLock::~WorkspaceLock() {
    if (!m_taken)
        return;
    const QMutexLocker locker(&heldMutex);
    const auto mine = held().find(m_key);
    if (mine == held().end() || --mine->holders > 0)
        return;
    // Closing the file lets the lock go.
    closeLockFile(mine->handle);
    held().erase(mine);
}
