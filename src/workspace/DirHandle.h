#pragma once

#include "base/Result.h"
#include "base/SaveFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFile;
struct Workspace;

// A directory of the workspace held open, and its entries reached beneath it without following a
// link at any step. PROJECTS is opened once per step, and a configuration's files are opened,
// written, renamed and removed relative to that handle, so that a check and its use are one step: a
// directory swapped for a link meanwhile makes the step fail instead of sending it elsewhere.
//
// On Linux: openat2(2) with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS, or, on a
// kernel without it, openat(2) with O_NOFOLLOW one component at a time; renameat(2), unlinkat(2) and
// fstatat(2) on the handles. Elsewhere the same steps go by path (docs/windows.md).
class DirHandle {
public:
    DirHandle() = default;
    ~DirHandle();
    DirHandle(DirHandle&& other) noexcept;
    DirHandle& operator=(DirHandle&& other) noexcept;
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    // Opens the workspace's PROJECTS; one that is a symbolic link is refused with text 1215, naming it.
    static Result<DirHandle> openProjects(const Workspace& ws);
    // Opens the directory path; a symbolic link is refused.
    static Result<DirHandle> open(const QString& path);

    // The directory at relative ("Plant" or "Plant/bin") beneath this one.
    Result<DirHandle> openDir(const QString& relative) const;
    // Makes the directory name in this one.
    Result<void> makeDir(const QString& name) const;

    // What kind of entry name is in this one, the entry itself and not what a link points at.
    enum class Kind { Missing, File, Dir, Link, Other };
    Kind kind(const QString& name) const;
    // The names of the entries in this one, hidden ones too, without "." and "..": as the directory held
    // them when it was opened, whatever is now at its path.
    QStringList entryNames() const;
    // Whether other is a handle of this same directory.
    bool sameDirectory(const DirHandle& other) const;

    // Reads the regular file name in this one, at most limit bytes, as readBoundedFile reads a file and
    // with its reasons; a link, at the name or on the way to it, is refused.
    Result<QByteArray> readFile(const QString& name, qint64 limit) const;
    // The last bytes of the regular file name in this one, the whole file when it is not longer; cut
    // tells which. A link is refused.
    Result<QByteArray> readTail(const QString& name, qint64 bytes, bool* cut = nullptr) const;
    // Writes the file name in this one whole or not at all: a temporary entry beside it, written,
    // flushed to the disk, then renamed over it. A link in its place is replaced, never written through.
    Result<void> saveFile(const QString& name, const QByteArray& contents) const;
    // Writes the new file name in this one, which must not exist, for a change staged as a whole: it is
    // not flushed to the disk here but by syncFileSystem() before the change counts. On failure
    // nothing of it stays.
    Result<void> writeNewFile(const QString& name, const QByteArray& contents) const;
    // Opens the regular file name in this one to be read a piece at a time, or makes it new (it must not
    // exist) to be written so; a link is refused. For files too long to be held whole. Lock opens the
    // file, made when missing, to hold a lock on it: a link, a FIFO or anything but a regular file is
    // refused at once, never waited for.
    enum class Access { Read, WriteNew, Lock };
    Result<std::unique_ptr<QFile>> openFile(const QString& name, Access access) const;
    // Flushes what was written to file, opened by openFile, to the disk.
    static Result<void> flushToDisk(QFile& file);
    // Flushes everything written to this directory's file system to the disk (one call for many
    // staged files instead of one flush each).
    Result<void> syncFileSystem() const;
    // Appends bytes to the regular file name in this one, made when it is missing. A link, anything but
    // a regular file and a file with another name elsewhere (a hard link) are refused.
    Result<void> appendFile(const QString& name, const QByteArray& bytes) const;
    // Renames the entry from in this one to to in target (this one when it is not given), replacing a
    // file of that name in the same step. A failure's
    // reason alone, as the system gives it, goes to reason when given.
    Result<void> rename(const QString& from, const QString& to, const DirHandle* target = nullptr,
                        QString* reason = nullptr) const;
    // Removes the entry name with everything below it, however deep; links are removed, never followed.
    Result<void> removeTree(const QString& name) const;
    // Whether the regular file name has more than one name (a hard link elsewhere).
    bool hasOtherNames(const QString& name) const;

    // The directory's path, for messages.
    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // The process that made name as the temporary entry of a save (".saving-1234-5f3a.part"; saves of
    // earlier versions named it after its file, ".ParGen.xml.1234-5f3a.part"); nothing for any other
    // name. What a killed save left is known by it once that process is gone. The name is short
    // whatever the file's, so that every name a file system takes can be saved.
    static std::optional<qint64> temporaryProcess(const QString& name);

    // Test seam: called with the path about to be reached before each step that reaches beneath a
    // handle, so that a test can swap a directory for a link at the worst moment.
    static std::function<void(const QString&)>& beforeStep();

private:
    DirHandle(int fd, QString path)
        : m_fd(fd)
        , m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};

// The directory that holds a file of the workspace, and the file's name in it.
struct WorkspacePlace {
    DirHandle dir;
    QString name;
};
// Where path is: beneath the handle of the workspace's PROJECTS when it lies below it, else in the
// directory opened by its path (a link refused).
Result<WorkspacePlace> workspacePlaceOf(const Workspace& ws, const QString& path);

// Writes path whole or not at all; a path below the workspace's PROJECTS goes beneath its handle.
Result<void> saveWorkspaceFile(const Workspace& ws, const QString& path, const QByteArray& contents);

// Reads the file path, at most limit bytes, as readBoundedFile reads a file: a path below the
// workspace's PROJECTS beneath its handle, without following a link at any step, so that a
// configuration's directory or the file itself swapped for a link is refused, never read; any other
// path in the directory opened by its path. Nothing when there is no entry of that name (nor the
// directory that would hold it).
Result<std::optional<QByteArray>> readWorkspaceFile(const Workspace& ws, const QString& path, qint64 limit);

// Writes a file that the user named (a GSD file, a device picture, the sheet, an export) whole or not
// at all, beneath a handle of its directory: created beside it, flushed and renamed into place, so
// that a failed save leaves nothing of its own. A link in the directory's place or at the name is
// refused (AtLink::Refuse), or, for a file chosen in a file dialog (AtLink::ReplaceTarget), the link
// at the name is resolved once, before anything is written, and its target is saved so; nothing is
// ever written through a link.
Result<void> saveNamedFile(const QString& path, const QByteArray& contents, AtLink atLink);
