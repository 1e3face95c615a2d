#include "workspace/WorkspaceLock.h"

#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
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

QString lockFile(const Workspace& ws) {
    return ws.Projects_Dir + QLatin1Char('/') + WorkspaceLock::FileName;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_WIN
Result<Handle> openLockFile(const QString& path) {
    // FILE_FLAG_OPEN_REPARSE_POINT: a link in place of the lock file is opened itself, not followed.
    const Handle handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ioFailure(QStringLiteral("Cannot open \"%1\"").arg(shown(path)));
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
Result<Handle> openLockFile(const QString& path) {
    // Read-only is enough for flock, and an existing lock file opens even on a read-only file system,
    // where a step then fails on its own write with the system's reason.
    const Handle fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return ioFailure(
            QStringLiteral("Cannot open \"%1\": %2").arg(shown(path), QString::fromLocal8Bit(std::strerror(errno))));
    return fd;
}

bool tryLock(Handle handle) {
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0;
}

void closeLockFile(Handle handle) {
    ::close(handle);
}
#endif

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
    if (const Result<DirHandle> projects = DirHandle::openProjects(ws); !projects) {
        m_taken = projects.failure();
        return;
    }
    const QString path = lockFile(ws);
    const Result<Handle> opened = openLockFile(path);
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
