/*
 * Opens, reads, saves, renames and deletes entries of a directory, refusing symbolic links in
 * their place instead of following them. On Linux a handle holds an open descriptor and its steps
 * start from there, so they stay in the directory that was opened even if its path is renamed or
 * replaced meanwhile; on Windows the handle carries just the path and the steps check what lies
 * there first. The free functions at the end take a full path, decide whether it lies below
 * PROJECTS, open the directory that holds it and pass the last component to the handle. Failures
 * are built by one helper that names the path and the reason, and a settable hook runs ahead of
 * file steps.
 */
#include "workspace/DirHandle.h"

#include "base/BoundedRead.h"
#include "base/SaveFile.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// The text of the table that refuses PROJECTS when it is a link (%1 the directory).
constexpr int ProjectsIsLinkText = 1215;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The verb picks the text: "read" and "write" are looked up for translation, any other verb goes
// into an English sentence. Context and source text together are the lookup key, so they must stay
// identical to those of the reads and saves they stand in for. Path and reason go into one arg
// call, which replaces both places in a single pass; chained calls would take a "%2" inside a path
// for the place of the reason.
Failure cannot(const char* what, const QString& path, const QString& reason) {
    // Reads and writes are said as every read and save says them, in the user's language.
    if (qstrcmp(what, "read") == 0)
        return ioFailure(QCoreApplication::translate("BoundedRead", "Cannot read \"%1\": %2").arg(shown(path), reason));
    if (qstrcmp(what, "write") == 0)
        return ioFailure(QCoreApplication::translate("SaveFile", "Cannot write \"%1\": %2").arg(shown(path), reason));
    return ioFailure(QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(what), shown(path), reason));
}

// The temporary entry of a save: short whatever the file's name, so that every name the file system
// takes can be saved (a name of 250 bytes and the temporary's own would not fit in one entry).
QString temporaryName() {
    // For process 1234 this gives, for example, ".saving-1234-9f3a.part".
    // DirHandle::temporaryProcess parses this shape, with the process id in decimal and the random
    // part in lower-case hex, so a change here must be made there too, or leftovers are no longer
    // recognised.
    return QStringLiteral(".saving-%1-%2.part")
        .arg(QString::number(QCoreApplication::applicationPid()),
             QString::number(QRandomGenerator::global()->generate(), 16));
}

// Runs the hook with the path about to be touched; an empty hook costs one test. It is called
// before the checks of a step, so whatever the hook changes on disk is seen by those checks.
void stepSeam(const QString& path) {
    if (const auto& seam = DirHandle::beforeStep())
        seam(path);
}

#ifdef Q_OS_WIN
// The reason is the thread's last error, which nearly any later system call may overwrite, so this
// must be asked for directly after the call that failed. The same holds for the errno version
// below.
QString systemReason() {
    return qt_error_string(int(GetLastError())).trimmed();
}

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Whether the open file has another name elsewhere (a hard link).
bool handleHasOtherNames(HANDLE file) {
    // A file whose information cannot be read counts as having no other name, and so does a
    // directory.
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           info.nNumberOfLinks > 1;
}
#else
QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens relative beneath the directory dirFd without following a link at any step.
int openBeneath(int dirFd, const QByteArray& relative, int flags, mode_t mode = 0) {
    // The structure starts zeroed because the kernel refuses a request with unknown bits set. It
    // also refuses a mode without O_CREAT, hence the mode is passed on just when a file may be
    // made.
    open_how how{};
    how.flags = static_cast<quint64>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, dirFd, relative.constData(), &how, sizeof how);
    // Only a missing system call leads to the fallback. Any other error, such as ELOOP for a link
    // on the way, is the answer and is left in errno for the caller.
    if (fd >= 0 || errno != ENOSYS)
        return static_cast<int>(fd);
    // A kernel without openat2: one component at a time, none of them a link.
    const QList<QByteArray> parts = relative.split('/');
    // Walks "bin/update.log" as "bin", opened as a directory, and then "update.log", opened with
    // the caller's flags. The first descriptor belongs to the caller, so only those opened here on
    // the way are closed.
    int current = dirFd;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts.at(i);
        const bool last = i == parts.size() - 1;
        // Climbing with ".." or an absolute path, whose first part is empty, would leave the
        // directory. EXDEV is also what openat2 reports for a path that leads out.
        if (part.isEmpty() || part == "." || part == "..") {
            if (current != dirFd)
                ::close(current);
            errno = EXDEV;
            return -1;
        }
        const int next = last ? ::openat(current, part.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                              : ::openat(current, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Closing the previous directory may change errno, so the error of the open is kept aside
        // and put back before returning.
        const int saved = errno;
        if (current != dirFd)
            ::close(current);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        current = next;
    }
    return current;
}

// Writes all of bytes to fd; what went wrong, or nothing.
QString writeAll(int fd, const QByteArray& bytes) {
    // One write may take only part of the bytes, so the loop goes on from where the last one
    // stopped. Empty contents never enter it and count as written.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write that takes nothing without an error ends the loop with a reason of its own;
        // going on could repeat it forever.
        if (put <= 0)
            return put < 0 ? systemReason() : QStringLiteral("nothing could be written");
        done += put;
    }
    return {};
}

// Makes the file entry in the directory dirFd, which must not exist, and writes bytes into it, flushed
// to the disk when asked; what went wrong, or nothing. On failure nothing of it stays.
QString writeNewEntry(int dirFd, const QByteArray& entry, const QByteArray& bytes, bool flush) {
    // O_EXCL makes the open fail if anything has that name, a link included. When it fails nothing
    // is unlinked, as the entry there is not this call's own; from here on the entry was made here
    // and may be removed on failure.
    const int fd = ::openat(dirFd, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return systemReason();
    QString problem = writeAll(fd, bytes);
    if (problem.isEmpty() && flush && ::fsync(fd) != 0)
        problem = systemReason();
    // Closing can still report a failed write, so its result counts. A problem found earlier is
    // kept, because it is the one that explains the failure.
    if (::close(fd) != 0 && problem.isEmpty())
        problem = systemReason();
    if (!problem.isEmpty())
        ::unlinkat(dirFd, entry.constData(), 0);
    return problem;
}

// Why an entry could not be opened without following a link: a link is said as such (opened as a
// directory, a link gives "not a directory").
QString openReason(int error, bool linkAtName) {
    // With linkAtName the entry itself is the link. ELOOP without it means the link was met in a
    // directory above, and ENOTDIR without it keeps its ordinary text, since a plain file in the
    // way gives the same error.
    if (linkAtName && (error == ELOOP || error == ENOTDIR))
        return QStringLiteral("it is a symbolic link");
    if (error == ELOOP)
        return QStringLiteral("a directory on the way to it is a symbolic link");
    return QString::fromLocal8Bit(std::strerror(error));
}

// How deep a removal holds directories open. A directory below that depth is moved up, to lie
// directly in the entry being removed and be removed from there, so that a tree of any depth goes with
// few descriptors and without following a link or ".." anywhere.
constexpr size_t OpenLevels = 32;

// One directory on the way down of a removal.
struct Level {
    DIR* dir = nullptr;
    QByteArray name;      // its name in the level above (the entry's own name for the first)
    bool changed = false; // whether this pass over its entries removed, moved or entered any
};

// Deletes the entry, and for a directory everything in it first, with a stack of open directories
// instead of recursion. The last element of levels is the directory being emptied; when a full
// pass over it changes nothing it is closed and removed from its parent. An entry that is already
// gone is a success, and a link is unlinked as an entry, its target untouched. A failure midway
// leaves what was not yet deleted.
Result<void> removeBelow(int dirFd, const QByteArray& name, const QString& path) {
    struct stat entry {};
    if (::fstatat(dirFd, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? succeeded() : cannot("delete", path, systemReason());
    if (!S_ISDIR(entry.st_mode)) {
        if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT)
            return cannot("delete", path, systemReason());
        return succeeded();
    }
    std::vector<Level> levels;
    // Opens child as a directory, not through a link, and puts it on the stack. After fdopendir
    // the descriptor belongs to the DIR, so closedir alone releases it; only when fdopendir fails
    // is it closed by hand.
    const auto enter = [&levels](int parent, const QByteArray& child) {
        const int fd = ::openat(parent, child.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return false;
        }
        levels.push_back({dir, child, false});
        return true;
    };
    // Takes the reason before closing the levels, because closedir may change errno.
    const auto failed = [&levels, &path]() {
        const QString reason = systemReason();
        for (const Level& level : levels)
            ::closedir(level.dir);
        return cannot("delete", path, reason);
    };
    if (!enter(dirFd, name))
        return failed();
    quint64 movedUp = 0;
    while (!levels.empty()) {
        Level& level = levels.back();
        const int fd = ::dirfd(level.dir);
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It leaves errno alone at the end, so it must be zero beforehand.
        errno = 0;
        const dirent* child = ::readdir(level.dir);
        if (!child) {
            if (errno != 0)
                return failed();
            // Entries may have come while it was read (moved up from below): one more pass finds them.
            if (level.changed) {
                // A directory holding one file takes two passes: the first deletes the file and
                // sets changed, the second finds nothing and lets the directory be removed.
                level.changed = false;
                ::rewinddir(level.dir);
                continue;
            }
            // The name is copied because pop_back destroys the level that holds it. After the pop
            // the last level is the parent; with none left the parent is the caller's dirFd.
            const QByteArray emptied = level.name;
            ::closedir(level.dir);
            levels.pop_back();
            if (::unlinkat(levels.empty() ? dirFd : ::dirfd(levels.back().dir), emptied.constData(), AT_REMOVEDIR) != 0)
                return failed();
            continue;
        }
        const QByteArray childName(child->d_name);
        if (childName == "." || childName == "..")
            continue;
        struct stat info {};
        if (::fstatat(fd, childName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Someone else deleted the entry between reading its name and looking at it, which is
            // what was wanted anyway.
            if (errno == ENOENT)
                continue;
            return failed();
        }
        // This has to come before enter: its push_back may reallocate the vector and leave the
        // reference to this level dangling. For the same reason enter is followed by continue,
        // which fetches the level anew.
        level.changed = true;
        if (!S_ISDIR(info.st_mode)) {
            if (::unlinkat(fd, childName.constData(), 0) != 0 && errno != ENOENT)
                return failed();
            continue;
        }
        // With 32 levels open, a subdirectory of the deepest one is not entered but renamed into
        // the first as ".deep-1", ".deep-2" and so on. There it sits one level down, and its own
        // contents get the full depth again.
        if (levels.size() < OpenLevels) {
            if (!enter(fd, childName))
                return failed();
            continue;
        }
        Level& top = levels.front();
        for (;;) {
            const QByteArray up = ".deep-" + QByteArray::number(++movedUp);
            if (::renameat(fd, childName.constData(), ::dirfd(top.dir), up.constData()) == 0)
                break;
            // The tree may itself hold a non-empty directory with that name; the next number is
            // tried then. Other errors end the removal.
            if (errno != EEXIST && errno != ENOTEMPTY)
                return failed();
        }
        // The first level may already have been read past the place where the moved directory now
        // appears. Marking it changed forces another pass, without which removing it could fail as
        // not empty.
        top.changed = true;
    }
    return succeeded();
}
#endif

} // namespace

// One hook for the whole program, shared by all handles and handed out by reference so that a
// caller can set or clear it. Nothing here locks it, so it is to be set while no other thread
// works with a handle.
std::function<void(const QString&)>& DirHandle::beforeStep() {
    static std::function<void(const QString&)> seam;
    return seam;
}

// Gives the process id from a temporary file's name, or nothing for a name of any other shape.
// Callers delete files on the strength of this answer, so the match is strict:
// ".saving-1234-9f3a.part" gives 1234, while upper-case hex, a second dash or a missing part gives
// nothing.
std::optional<qint64> DirHandle::temporaryProcess(const QString& name) {
    // ".saving-<process>-<hex>.part", or ".<name>.<process>-<hex>.part" as earlier versions named it.
    const QLatin1StringView suffix(".part");
    const QLatin1StringView saving(".saving-");
    if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix))
        return std::nullopt;
    const QString stem = name.chopped(suffix.size());
    QString tail;
    if (stem.startsWith(saving)) {
        tail = stem.mid(saving.size());
    } else {
        // For ".notes.txt.1234-ab.part" the stem is ".notes.txt.1234-ab", and the part after its
        // last dot is "1234-ab". A last dot at position 0 or 1 means there is no file name in
        // between, as in ".1234-ab.part", which is therefore not taken for a temporary file.
        const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
        if (dot < 2)
            return std::nullopt;
        tail = stem.mid(dot + 1);
    }
    // Both sides of the dash must hold something: "-ab" has no process and "1234-" no random part.
    const qsizetype dash = tail.indexOf(QLatin1Char('-'));
    if (dash <= 0 || dash == tail.size() - 1)
        return std::nullopt;
    // Decimal digits before the dash, lower-case hex digits after it. The test passes over the
    // first dash alone, so another one later on is refused as no hex digit.
    for (qsizetype i = 0; i < tail.size(); ++i) {
        const QChar c = tail.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = digit || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (i == dash || (i < dash ? digit : hex))
            continue;
        return std::nullopt;
    }
    bool ok = false;
    // The digits may still be too many for 64 bits, which clears ok, and zero is no process id.
    const qint64 pid = tail.left(dash).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

DirHandle::~DirHandle() {
#ifndef Q_OS_WIN
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

// The source is left with -1, which its destructor does not close, so each descriptor has one
// owner.
DirHandle::DirHandle(DirHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path)) {}

DirHandle& DirHandle::operator=(DirHandle&& other) noexcept {
    // Without this test, assigning a handle to itself would close the descriptor it goes on using.
    if (this != &other) {
#ifndef Q_OS_WIN
        if (m_fd >= 0)
            ::close(m_fd);
#endif
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

// Opens PROJECTS itself, the starting point for paths of the workspace. A link in its place is
// refused with the user's text before open is tried, which would only give a general failure.
Result<DirHandle> DirHandle::openProjects(const Workspace& ws) {
    const QString& path = ws.Projects_Dir;
    if (QFileInfo(path).isSymLink()) {
        // Added_Texts begins at number First_Added_Text, so text 1215 is there only if the list is
        // longer than the difference. A shorter list gets the English sentence.
        const QString text = ws.Added_Texts.size() > ProjectsIsLinkText - Workspace::First_Added_Text
                                 ? ws.text(ProjectsIsLinkText)
                                 : QStringLiteral("\"%1\" is a symbolic link; it is not used as PROJECTS");
        return refusal(text.arg(shown(path)));
    }
    return open(path);
}

Result<DirHandle> DirHandle::open(const QString& path) {
#ifdef Q_OS_WIN
    if (QFileInfo(path).isSymLink() || QFileInfo(path).isJunction())
        return cannot("open", path, QStringLiteral("it is a symbolic link"));
    if (!QFileInfo(path).isDir())
        return cannot("open", path, QStringLiteral("it is not a directory"));
    // On Windows no descriptor is held: 0 is only a filler, never closed, and later steps build
    // full paths from m_path.
    return DirHandle(0, path);
#else
    // O_NOFOLLOW concerns the last component only; links further up in path are followed. The
    // descriptor then stands for this directory whatever its path later leads to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved first, since the lstat that finds out whether a link was the cause may
        // overwrite it.
        const int error = errno;
        struct stat entry {};
        const bool link = ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
        return cannot("open", path, openReason(error, link));
    }
    return DirHandle(fd, path);
#endif
}

// Opens a directory below this one, also several levels down as in "Dot/bin"; no component may be
// a link. The result has its own descriptor and stays usable after this handle is gone.
Result<DirHandle> DirHandle::openDir(const QString& relative) const {
    const QString path = pathOf(relative);
    stepSeam(path);
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || !info.isDir())
        return cannot("open", path, QStringLiteral("it is not a directory"));
    return DirHandle(0, path);
#else
    const int fd = openBeneath(m_fd, QFile::encodeName(relative), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        const int error = errno;
        return cannot("open", path, openReason(error, kind(relative) == Kind::Link));
    }
    return DirHandle(fd, path);
#endif
}

Result<void> DirHandle::makeDir(const QString& name) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    if (!QDir().mkdir(path))
        return cannot("create", path, QStringLiteral("the directory cannot be made"));
#else
    // An entry that already exists, a directory too, is a failure here. The process's umask is
    // taken off the mode 0755.
    if (::mkdirat(m_fd, QFile::encodeName(name).constData(), 0755) != 0)
        return cannot("create", path, systemReason());
#endif
    return succeeded();
}

// Tells what an entry is without following it, so a link to a directory is Link and not Dir.
DirHandle::Kind DirHandle::kind(const QString& name) const {
#ifdef Q_OS_WIN
    const QFileInfo info(pathOf(name));
    // exists() follows a link and is false for one whose target is gone, so the link is asked
    // about too; otherwise such an entry would pass as missing.
    if (!info.exists() && !info.isSymLink())
        return Kind::Missing;
    if (info.isSymLink() || info.isJunction())
        return Kind::Link;
    return info.isDir() ? Kind::Dir : info.isFile() ? Kind::File : Kind::Other;
#else
    struct stat entry {};
    // Only ENOENT means missing. An entry that cannot be looked at for another reason is Other, so
    // that callers do not take its name for free.
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISDIR(entry.st_mode))
        return Kind::Dir;
    if (S_ISLNK(entry.st_mode))
        return Kind::Link;
    return S_ISREG(entry.st_mode) ? Kind::File : Kind::Other;
#endif
}

QStringList DirHandle::entryNames() const {
#ifdef Q_OS_WIN
    return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
#else
    QStringList names;
    // Opens "." anew instead of duplicating m_fd: a duplicate would share its reading position,
    // and a second listing would start where the first ended. A directory that cannot be opened
    // gives an empty list, just like an empty one.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    return names;
#endif
}

// Two paths may lead to one directory, so on Linux the device and inode numbers are compared and
// not the paths. If either side cannot be examined the answer is no.
bool DirHandle::sameDirectory(const DirHandle& other) const {
#ifdef Q_OS_WIN
    const QString mine = QFileInfo(m_path).canonicalFilePath();
    return !mine.isEmpty() && mine.compare(QFileInfo(other.m_path).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat mine {};
    struct stat theirs {};
    return ::fstat(m_fd, &mine) == 0 && ::fstat(other.m_fd, &theirs) == 0 && mine.st_dev == theirs.st_dev &&
           mine.st_ino == theirs.st_ino;
#endif
}

bool DirHandle::hasOtherNames(const QString& name) const {
#ifdef Q_OS_WIN
    // The entry itself, a link too, opened only to read its attributes.
    const HANDLE file = CreateFileW(nativePath(pathOf(name)).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool shared = handleHasOtherNames(file);
    CloseHandle(file);
    return shared;
#else
    struct stat entry {};
    // Only regular files count, because a directory's link count is usually above one on its own
    // account.
    return ::fstatat(m_fd, QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(entry.st_mode) && entry.st_nlink > 1;
#endif
}

Result<QByteArray> DirHandle::readFile(const QString& name, qint64 limit) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    // A missing file is let through, so that the bounded read reports it in its own words.
    if (const Kind there = kind(name); there == Kind::Link || there == Kind::Other || there == Kind::Dir)
        return cannot("read", path,
                      there == Kind::Link ? QStringLiteral("it is a symbolic link")
                                          : QStringLiteral("it is not a regular file"));
    return readBoundedFile(path, limit);
#else
    // O_NONBLOCK keeps the open from waiting for a writer when a FIFO lies there, and O_NOCTTY
    // keeps a terminal device from becoming the controlling one.
    const int fd = openBeneath(m_fd, QFile::encodeName(name), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return cannot("read", path, openReason(error, kind(name) == Kind::Link));
    }
    Result<QByteArray> bytes = readBoundedDescriptor(fd, path, limit);
    ::close(fd);
    return bytes;
#endif
}

// Reads at most the last bytes of a file and tells through cut, which may be null, whether
// something before them was left out. The cut is made at a byte, so the result may begin in the
// middle of a line or of a UTF-8 character.
Result<QByteArray> DirHandle::readTail(const QString& name, qint64 bytes, bool* cut) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    if (kind(name) != Kind::File)
        return cannot("read", path, QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return cannot("read", path, file.errorString());
    const qint64 size = file.size();
    if (cut)
        *cut = size > bytes;
    if (size > bytes && !file.seek(size - bytes))
        return cannot("read", path, file.errorString());
    return file.read(bytes);
#else
    const int fd = openBeneath(m_fd, QFile::encodeName(name), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return cannot("read", path, systemReason());
    struct stat info {};
    QByteArray tail;
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = systemReason();
    else if (!S_ISREG(info.st_mode))
        problem = QStringLiteral("it is not a regular file");
    else {
        // A file that grows meanwhile (an updater still writing) gives what it held when asked.
        const qint64 start = std::max<qint64>(0, info.st_size - bytes);
        // With 1000 bytes in the file and 300 asked for, start is 700 and cut becomes true; with
        // 200 in the file, start is 0, all 200 are read and cut is false.
        tail.resize(static_cast<qsizetype>(info.st_size - start));
        qsizetype done = 0;
        while (done < tail.size()) {
            const ssize_t got = ::pread(fd, tail.data() + done, static_cast<size_t>(tail.size() - done),
                                        static_cast<off_t>(start + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                problem = systemReason();
            // A read of zero means that the file became shorter meanwhile. That is no failure: the
            // tail is truncated to what was read.
            if (got <= 0)
                break;
            done += got;
        }
        tail.truncate(done);
        if (cut)
            *cut = start > 0;
    }
    ::close(fd);
    if (!problem.isEmpty())
        return cannot("read", path, problem);
    return tail;
#endif
}

// Replaces the file as a whole: the contents go to a temporary entry in the same directory, are
// flushed, and that entry is then renamed over the name. A failure before the rename leaves the
// old file as it was. On Linux the result is a new file with mode 0644 less the umask, so the old
// file's permissions and its hard links are not carried over.
Result<void> DirHandle::saveFile(const QString& name, const QByteArray& contents) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    const QFileInfo there(path);
    if (there.isSymLink() || there.isJunction())
        return cannot("write", path, QStringLiteral("it is a symbolic link"));
    // The temporary entry is named as on Linux, so that what a killed save left is known by its name
    // at the next start (temporaryProcess).
    const QString temporary = pathOf(temporaryName());
    QString problem;
    {
        QFile file(temporary);
        // Unbuffered, so that the bytes have reached the system when FlushFileBuffers is called;
        // bytes in Qt's own buffer would not be covered by it. The block closes the file before it
        // is moved, as Windows would not move it while this handle is open.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return cannot("write", path, file.errorString());
        if (file.write(contents) != contents.size())
            problem = file.errorString();
        else if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
            problem = systemReason();
    }
    if (problem.isEmpty() && !MoveFileExW(nativePath(temporary).c_str(), nativePath(path).c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        problem = systemReason();
    if (!problem.isEmpty()) {
        QFile::remove(temporary);
        return cannot("write", path, problem);
    }
    return succeeded();
#else
    // A link that someone else put there is refused, as every save of the workspace refuses it.
    struct stat there {};
    if (::fstatat(m_fd, QFile::encodeName(name).constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(there.st_mode))
        return cannot("write", path, QStringLiteral("it is a symbolic link"));
    const QByteArray temporary = QFile::encodeName(temporaryName());
    // The flush has to come before the rename. In the other order a power loss could leave the new
    // name on a file whose contents never reached the disk.
    if (const QString problem = writeNewEntry(m_fd, temporary, contents, true); !problem.isEmpty())
        return cannot("write", path, problem);
    if (::renameat(m_fd, temporary.constData(), m_fd, QFile::encodeName(name).constData()) != 0) {
        const QString problem = systemReason();
        ::unlinkat(m_fd, temporary.constData(), 0);
        return cannot("write", path, problem);
    }
    return succeeded();
#endif
}

// Creates a file and fails if the name is taken. On Linux it returns without flushing, so a caller
// that writes many files can settle them with one syncFileSystem at the end; until then success
// does not mean that the bytes are on the disk.
Result<void> DirHandle::writeNewFile(const QString& name, const QByteArray& contents) const {
    const QString path = pathOf(name);
#ifdef Q_OS_WIN
    // Saved whole and flushed, as every save there; its temporary entry is known at the next start.
    if (kind(name) != Kind::Missing)
        return cannot("write", path, QStringLiteral("it exists"));
    return saveFile(name, contents);
#else
    // Called in this branch only, because on Windows saveFile makes the call; each write thus runs
    // the hook once.
    stepSeam(path);
    if (const QString problem = writeNewEntry(m_fd, QFile::encodeName(name), contents, false); !problem.isEmpty())
        return cannot("write", path, problem);
    return succeeded();
#endif
}

Result<std::unique_ptr<QFile>> DirHandle::openFile(const QString& name, Access access) const {
    const QString path = pathOf(name);
    stepSeam(path);
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_WIN
    const Kind there = kind(name);
    // Read needs a regular file, Lock takes a regular file or a missing one, which opening then
    // creates, and WriteNew is left to NewOnly, which refuses any existing file.
    if (access != Access::WriteNew && there != Kind::File && (access == Access::Read || there != Kind::Missing))
        return cannot(access == Access::Read ? "read" : "open", path, QStringLiteral("it is not a regular file"));
    const QIODevice::OpenMode mode = access == Access::Read   ? QIODevice::ReadOnly
                                     : access == Access::Lock ? QIODevice::ReadWrite
                                                              : QIODevice::WriteOnly | QIODevice::NewOnly;
    if (!file->open(mode))
        return cannot(access == Access::WriteNew ? "write" : "read", path, file->errorString());
#else
    const char* what = access == Access::Read ? "read" : access == Access::Lock ? "open" : "write";
    const QByteArray entry = QFile::encodeName(name);
    int fd = -1;
    switch (access) {
    case Access::Read:
        fd = openBeneath(m_fd, entry, O_RDONLY | O_NONBLOCK | O_NOCTTY);
        break;
    case Access::WriteNew:
        fd = ::openat(m_fd, entry.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        break;
    case Access::Lock:
        // Read-only is enough for a lock, and an existing file opens even on a read-only file system.
        // Without waiting: a FIFO in its place would hold the open until someone wrote to it.
        fd = ::openat(m_fd, entry.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0644);
        break;
    }
    if (fd < 0) {
        const int error = errno;
        return cannot(what, path, openReason(error, kind(name) == Kind::Link));
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that will be used and
    // not whatever has the name by then. It also catches the FIFOs and devices that the open let
    // through without waiting.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return cannot(what, path, QStringLiteral("it is not a regular file"));
    }
    const QIODevice::OpenMode mode = access == Access::WriteNew ? QIODevice::WriteOnly : QIODevice::ReadOnly;
    // With AutoCloseHandle the QFile owns the descriptor once this succeeds; after a failure it is
    // still ours to close.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannot(what, path, file->errorString());
    }
#endif
    return file;
}

Result<void> DirHandle::flushToDisk(QFile& file) {
    // Two buffers lie before the disk: flush hands Qt's to the system, and the call after it makes
    // the system write its own. In the other order the bytes still held by Qt would be missed.
    if (!file.flush())
        return cannot("write", file.fileName(), file.errorString());
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        return cannot("write", file.fileName(), systemReason());
#else
    if (::fsync(file.handle()) != 0)
        return cannot("write", file.fileName(), systemReason());
#endif
    return succeeded();
}

Result<void> DirHandle::syncFileSystem() const {
#ifdef Q_OS_WIN
    // Every file was flushed to the disk as it was written.
    return succeeded();
#else
    // Writes out everything pending on the file system that holds this directory, other programs'
    // data included, so it may take longer than the files at hand suggest.
    if (::syncfs(m_fd) != 0)
        return cannot("write", m_path, systemReason());
    return succeeded();
#endif
}

// Adds bytes at the end and creates the file when it is missing. Unlike saveFile it writes into
// the existing file, so a failure may leave part of the bytes there.
Result<void> DirHandle::appendFile(const QString& name, const QByteArray& bytes) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction() || (info.exists() && !info.isFile()))
        return cannot("write", path, QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return cannot("write", path, file.errorString());
    if (handleHasOtherNames(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        return cannot("write", path, QStringLiteral("it has another name elsewhere"));
    if (file.write(bytes) != bytes.size())
        return cannot("write", path, file.errorString());
    return succeeded();
#else
    // O_APPEND puts each write at the current end, even if another process has added to the file
    // since it was opened. With O_NONBLOCK a FIFO that nobody reads makes the open fail instead of
    // waiting.
    const int fd = openBeneath(m_fd, QFile::encodeName(name), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK, 0644);
    if (fd < 0)
        return cannot("write", path, systemReason());
    struct stat info {};
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = systemReason();
    else if (!S_ISREG(info.st_mode))
        problem = QStringLiteral("it is not a regular file");
    else if (info.st_nlink > 1)
        problem = QStringLiteral("it has another name elsewhere");
    if (problem.isEmpty())
        problem = writeAll(fd, bytes);
    if (::close(fd) != 0 && problem.isEmpty())
        problem = systemReason();
    if (!problem.isEmpty())
        return cannot("write", path, problem);
    return succeeded();
#endif
}

// Moves an entry within this directory, or into target when one is given. If reason is not null it
// receives the bare cause on failure and is left alone on success. Both directories must be on one
// file system, since nothing is copied.
Result<void> DirHandle::rename(const QString& from, const QString& to, const DirHandle* target, QString* reason) const {
    const DirHandle& into = target ? *target : *this;
    const QString path = pathOf(from);
    stepSeam(path);
    QString problem;
#ifdef Q_OS_WIN
    // As renameat(2) does, a file in the target's place is replaced (QDir::rename would refuse).
    if (!MoveFileExW(nativePath(path).c_str(), nativePath(into.pathOf(to)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        problem = systemReason();
#else
    if (::renameat(m_fd, QFile::encodeName(from).constData(), into.m_fd, QFile::encodeName(to).constData()) != 0)
        problem = systemReason();
#endif
    if (problem.isEmpty())
        return succeeded();
    if (reason)
        *reason = problem;
    return cannot("rename", path, problem);
}

Result<void> DirHandle::removeTree(const QString& name) const {
    const QString path = pathOf(name);
    stepSeam(path);
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    // A link or junction is removed as an entry, before removeRecursively could be asked to go
    // through it.
    if (info.isSymLink() || info.isJunction() || !info.isDir()) {
        if (!QFile::remove(path) && info.exists())
            return cannot("delete", path, QStringLiteral("access denied"));
        return succeeded();
    }
    if (!QDir(path).removeRecursively())
        return cannot("delete", path, QStringLiteral("access denied"));
    return succeeded();
#else
    return removeBelow(m_fd, QFile::encodeName(name), path);
#endif
}

// Splits path into an open directory and the name in it. Below PROJECTS each directory is opened
// without following links; elsewhere only the last directory is held to that. The file itself need
// not exist.
Result<WorkspacePlace> workspacePlaceOf(const Workspace& ws, const QString& path) {
    // The slash at the end keeps neighbours out: with PROJECTS "/w/P", the path "/w/P2/x" does not
    // match "/w/P/". An empty Projects_Dir would make the prefix "/" and match every absolute
    // path, so it is tested separately.
    const QString prefix = ws.Projects_Dir + QLatin1Char('/');
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return cannot("open", path, QStringLiteral("it is no file of a directory"));
    const QString name = path.mid(slash + 1);
    if (ws.Projects_Dir.isEmpty() || !path.startsWith(prefix)) {
        Result<DirHandle> dir = DirHandle::open(path.left(slash));
        if (!dir)
            return dir.failure();
        return WorkspacePlace{std::move(dir).value(), name};
    }
    Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects)
        return projects.failure();
    // The last slash is then the one that ends the prefix, so the file lies directly in PROJECTS
    // and no further directory is opened.
    if (slash < prefix.size())
        return WorkspacePlace{std::move(projects).value(), name};
    // For "/w/P/Dot/bin/a.ini" the prefix has 5 characters and the last slash is at 12, so the 7
    // characters "Dot/bin" are opened and "a.ini" is the name.
    Result<DirHandle> dir = projects->openDir(path.mid(prefix.size(), slash - prefix.size()));
    if (!dir)
        return dir.failure();
    return WorkspacePlace{std::move(dir).value(), name};
}

Result<void> saveWorkspaceFile(const Workspace& ws, const QString& path, const QByteArray& contents) {
    const QString prefix = ws.Projects_Dir + QLatin1Char('/');
    if (ws.Projects_Dir.isEmpty() || !path.startsWith(prefix))
        return saveFileWhole(path, contents);
    const QString relative = path.mid(prefix.size());
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects)
        return projects.failure();
    if (slash < 0)
        return projects->saveFile(relative, contents);
    const Result<DirHandle> dir = projects->openDir(relative.left(slash));
    // Says that the file cannot be written, with the directory's failure as the reason, because
    // the caller asked for a save and not for a directory.
    if (!dir)
        return ioFailure(QStringLiteral("Cannot write \"%1\": %2").arg(shown(path), dir.error()));
    return dir->saveFile(relative.mid(slash + 1), contents);
}

// There are three outcomes: the bytes, an empty optional when the file is not there, and a failure
// when it cannot be told or read. Callers can thus treat a missing file as normal without hiding
// an unreadable one.
Result<std::optional<QByteArray>> readWorkspaceFile(const Workspace& ws, const QString& path, qint64 limit) {
    using Read = Result<std::optional<QByteArray>>;
    const QString prefix = ws.Projects_Dir + QLatin1Char('/');
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    std::optional<DirHandle> dir;
    // The last condition asks for at least one directory below PROJECTS. A file directly in
    // PROJECTS goes the other way, through workspacePlaceOf.
    if (!ws.Projects_Dir.isEmpty() && path.startsWith(prefix) && slash >= prefix.size()) {
        // The configuration's directory must be there: one that is gone, or swapped meanwhile, is no
        // configuration whose file is missing. Below it, a directory that is not there holds nothing.
        const QStringList parts = path.mid(prefix.size(), slash - prefix.size()).split(QLatin1Char('/'));
        Result<DirHandle> projects = DirHandle::openProjects(ws);
        if (!projects)
            return projects.failure();
        Result<DirHandle> configuration = projects->openDir(parts.first());
        if (!configuration)
            return configuration.failure();
        // For "Dot/bin/a.ini" the configuration is "Dot" and below is "bin". For "Dot/a.ini" below
        // is empty and the configuration's own directory is used.
        const QString below = parts.mid(1).join(QLatin1Char('/'));
        if (!below.isEmpty() && configuration->kind(below) == DirHandle::Kind::Missing)
            return Read(std::optional<QByteArray>());
        Result<DirHandle> opened = below.isEmpty() ? std::move(configuration) : configuration->openDir(below);
        if (!opened)
            return opened.failure();
        dir.emplace(std::move(opened).value());
    } else {
        Result<WorkspacePlace> place = workspacePlaceOf(ws, path);
        if (!place) {
            const QFileInfo there(path);
            // Only an input or output failure on a path where nothing lies counts as a missing
            // file. A link whose target is gone does not exist by exists() alone, hence the second
            // test; it stays a failure.
            if (place.failure().kind == Failure::Kind::Io && !there.exists() && !there.isSymLink())
                return Read(std::optional<QByteArray>());
            return place.failure();
        }
        WorkspacePlace found = std::move(place).value();
        dir.emplace(std::move(found.dir));
    }
    const QString name = path.mid(slash + 1);
    if (dir->kind(name) == DirHandle::Kind::Missing)
        return Read(std::optional<QByteArray>());
    Result<QByteArray> bytes = dir->readFile(name, limit);
    if (!bytes)
        return bytes.failure();
    return Read(std::optional<QByteArray>(std::move(bytes).value()));
}

// Saves to a path the user or caller named, which may lie anywhere. Unless atLink asks for the
// target, a link at the path stays in target and saveFile refuses it.
Result<void> saveNamedFile(const QString& path, const QByteArray& contents, AtLink atLink) {
    QString target = QFileInfo(path).absoluteFilePath();
    if (atLink == AtLink::ReplaceTarget) {
        // The link's target as it is named now, through a few links at most; what is saved is that file.
        for (int hops = 0; hops < 8 && QFileInfo(target).isSymLink(); ++hops) {
            // Links that lead in a circle stop after eight steps with target still a link, which
            // saveFile then refuses.
            const QString next = QFileInfo(target).symLinkTarget();
            if (next.isEmpty())
                break;
            target = next;
        }
    }
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    // For a file in the root, such as "/x", the part before the slash is empty and would name no
    // directory.
    const Result<DirHandle> dir = DirHandle::open(slash == 0 ? QStringLiteral("/") : target.left(slash));
    if (!dir)
        return cannot("write", target, dir.error());
    return dir->saveFile(target.mid(slash + 1), contents);
}
